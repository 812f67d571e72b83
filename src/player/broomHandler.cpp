/*
 * Sweeping rests on two pieces of shared state: the flag set by the button handlers and the decal
 * tracked by the trigger callbacks. Update needs both before it fades anything, and it keeps the
 * progress in the sprite's own colour. A finished decal is reported to the garbage handler and,
 * during the tutorial's mud step, to the tutorial's counter.
 */
#include "player/broomHandler.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "player/GarbageHandler.h"
#include "player/PlayerManager.h"
#include "player/ToolParts.h"
#include "store/Recycling_Manager.h"
#include "tutorial/TutorialManager.h"
#include "ui/UIManager.h"

namespace game {

namespace {

constexpr const char* kDirtTag = "dirt";
constexpr const char* kCleanParam = "clean";
constexpr int kSweptBeforeLast = 2;  // decals counted before the one that completes it
// Alphas this close to 0 count as swept away (see the header, item 3).
constexpr float kGoneBelow = broomHandler::kAlphaPerFrame / 2;

void BroomWidgets(bool on) {
  if (UIManager* ui = UIManager::instance) {
    Show(ui->BroomButton, on);
    Show(ui->Animated_CrossHair, on);
  }
}

}  // namespace

void broomHandler::EquipBroom() {
  if (TutorialManager* tutorial = tools::TutorialAt(TutorialStep::EquipBroom)) tutorial->Continue();
  BroomWidgets(true);
  tools::Holding(true);
  Show(Broom, true);
}

void broomHandler::UnEquipBroom() {
  if (BroomAnim) BroomAnim->SetBool(kCleanParam, false);
  BroomWidgets(false);
  tools::Holding(false);
  Show(Broom, false);
  Show(Particles, false);
  // dirtTemp stays set here, so this flag is what stops Update from fading a decal still under the
  // broom.
  brooming = false;
}

void broomHandler::startBrooming() { Clean(true); }

void broomHandler::stopBrooming() { Clean(false); }

void broomHandler::Clean(bool on) {
  if (BroomAnim) BroomAnim->SetBool(kCleanParam, on);
  Show(Particles, on);
  brooming = on;
}

void broomHandler::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag(kDirtTag)) return;
  dirtTemp = other.gameObject().GetComponentInChildren<engine::SpriteRenderer>();
  engine::log().Info("DIRT");
}

void broomHandler::OnTriggerExit(engine::Collider& other) {
  if (!other.gameObject().CompareTag(kDirtTag)) return;
  if (dirtTemp == other.gameObject().GetComponentInChildren<engine::SpriteRenderer>(true)) dirtTemp = nullptr;
}

void broomHandler::Update() {
  if (!brooming) return;
  engine::SpriteRenderer* sprite = dirtTemp.get();
  if (!sprite) return;

  engine::Color color = sprite->color();
  color.a -= kAlphaPerFrame;
  // The limit is 0.005: from alpha 0.016 one step leaves 0.006 and another frame is needed, while
  // from 0.014 it leaves 0.004 and the decal goes at once.
  const bool gone = color.a <= kGoneBelow;
  if (gone) color.a = 0;
  sprite->color(color);
  tools::LogInfo("", color.a);
  if (!gone) return;

  if (GarbageHandler* mess = GarbageHandler::Instance) mess->RemoveGarbage();
  // Restarting the trigger sends the exit of this decal, which untracks it.
  tools::RestartTrigger(*this);
  // Uses the local pointer, since the exit caused by the restart may already have cleared
  // dirtTemp.
  engine::Transform* root = sprite->transform().parent();
  engine::Destroy(root ? root->gameObject() : sprite->gameObject());
  dirtTemp = nullptr;
  if (TutorialManager* tutorial = tools::TutorialAt(TutorialStep::SweepMud)) {
    // Compared before the increment: counting from 0, the third decal finds 2 and moves the
    // tutorial on.
    const int sweptBefore = tutorial->CleanCounter++;
    if (sweptBefore == kSweptBeforeLast) tutorial->Continue();
  }
}

}  // namespace game
