#pragma once
// A fresh world with every scene registered, loading the gameplay scene as
// the game does (LoadImmediately with the shipped asset file), plus a
// temporary folder for asset files made by a test.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/input/TouchLook.h"
#include "engine/ui/Button.h"
#include "player/TrackPad.h"
#include "scenes/SceneIndex.h"
#include "scenes/SceneRegistry.h"
#include "scenes/TrellwickConfig.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"
#include "ui/UIManager.h"

namespace scenes_test {

namespace fs = std::filesystem;

using testing_support::TempDir;

// Points JY_ASSET_DIR somewhere else for the life of the guard.
class AssetDirOverride {
 public:
  explicit AssetDirOverride(const std::string& dir) {
    if (const char* old = std::getenv("JY_ASSET_DIR")) old_ = old;
    ::setenv("JY_ASSET_DIR", dir.c_str(), 1);
  }
  ~AssetDirOverride() {
    if (old_)
      ::setenv("JY_ASSET_DIR", old_->c_str(), 1);
    else
      ::unsetenv("JY_ASSET_DIR");
  }
  AssetDirOverride(const AssetDirOverride&) = delete;
  AssetDirOverride& operator=(const AssetDirOverride&) = delete;

 private:
  std::optional<std::string> old_;
};

// The yard's shipped settings (a failure, and the built-in settings, when the
// file does not load).
inline game::scenes::TrellwickConfig ShippedConfig() {
  auto load = game::scenes::LoadTrellwickConfig(game::scenes::TrellwickConfigPath());
  if (!load.ok()) ADD_FAILURE() << load.error;
  return load.ok() ? *load.config : game::scenes::TrellwickConfig{};
}

class SceneTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game::scenes::RegisterScenes(world().scenes());
  }

  // Builds the gameplay scene; its components wake, nothing has ticked yet.
  void LoadTrellwick() {
    ASSERT_TRUE(world().scenes().LoadImmediately("Trellwick"));
    index_ = world().FindObjectOfType<game::scenes::SceneIndex>(true);
    ASSERT_NE(index_, nullptr);
  }

  // An object the builder made, by its index name (the test fails when missing).
  engine::GameObject& Obj(std::string_view name) {
    engine::GameObject* go = index_ ? index_->Find(name) : nullptr;
    if (!go) {
      ADD_FAILURE() << "no object named " << name << " in the scene index";
      throw std::runtime_error("missing scene object");
    }
    return *go;
  }
  template <class T>
  T& Get(std::string_view name) {
    T* c = Obj(name).GetComponent<T>();
    if (!c) {
      ADD_FAILURE() << name << " lacks the component asked for";
      throw std::runtime_error("missing component");
    }
    return *c;
  }

  // Stands the player behind the counter, looks at it and presses Interact,
  // as a player starts the register; true when the register is in use.
  bool StartTheRegister();

  game::scenes::SceneIndex* index_ = nullptr;
};

inline bool SceneTest::StartTheRegister() {
  engine::GameObject& counter = Obj("Counter");
  const engine::Vec3 till =
      counter.transform().TransformPoint({0, 0, -ShippedConfig().counter.size.z / 2 - 0.6f});
  const engine::Vec3 f = counter.transform().forward();
  Obj("Player").transform().SetPositionAndRotation(
      {till.x, 0, till.z}, engine::math::Euler({0, std::atan2(f.x, f.z) * engine::math::kRad2Deg, 0}));
  auto& look = Get<engine::TouchLook>("Player");
  look.ResetRotation();
  Get<game::TrackPad>("TouchLook")
      .OnDrag({{960, 360}, {0, -45 / (look.sensitivityY * look.kDegreesPerPixel)}, 1});
  Frames(2);
  game::UIManager& hud = *game::UIManager::instance;
  if (!hud.interactButton->gameObject().activeInHierarchy() || !hud.interactButton->Click()) return false;
  Frames(2);
  return hud.LeaveCounter->gameObject().activeInHierarchy();
}

}  // namespace scenes_test
