#pragma once
// The ray's yard (RayFixture) on a fresh save, so the tutorial runs, with a
// tutorial manager beside it. The manager is made after the yard's first
// frame and starts on the next one, so its first step has run when a test
// begins. Its garbage pointer (over the container) is a scene object a test
// can see.
// A test sets the step it plays; each Continue moves `step` on by one.
#include <gtest/gtest.h>

#include "player/RayFixture.h"
#include "tutorial/TutorialManager.h"

namespace ray_test {

class TutorialYard : public Yard {
 protected:
  // A step past the store variant's last row: Continue only counts it.
  static constexpr int kNoRow = 40;

  // A fresh save: the tutorial runs.
  void SetUp() override {
    EngineTest::SetUp();
    Build({.tutorial = true});
    AddTutorial();
  }

  // A fresh yard, with the tutorial running or done, and its manager.
  void Restart(bool runs) {
    Rebuild({.tutorial = runs});
    AddTutorial();
  }

  void AddTutorial() {
    {
      engine::World::BuildScope scope(world());
      tutorial = &world().CreateObject("Tutorial").AddComponent<game::TutorialManager>();
      // Over the garbage container, as in the scene.
      garbagePointer = &world().CreateObject("GarbagePointer");
      garbagePointer->transform().position(container->transform().position() + engine::Vec3(0, 0.5f, 0));
      garbagePointer->SetActive(false);
      tutorial->GarbagePointer = garbagePointer;
    }
    Frames(1);
  }

  // Looks away, then at `target`: a new look target for the ray. The log
  // then holds only what the new look wrote.
  void LookAnew(const engine::GameObject& target) {
    LookAway();
    Frames(1);
    world().log().ClearCaptured();
    LookAndFrame(target);
  }

  game::TutorialManager* tutorial = nullptr;
  engine::GameObject* garbagePointer = nullptr;
};

}  // namespace ray_test
