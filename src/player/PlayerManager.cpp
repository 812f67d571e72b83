/*
 * Moves one item at a time through the player's hands. Both pick-ups start with Take and differ in
 * how they end: garbage disposes of itself when its arc completes, while a package stays until
 * DropPackage or DisposePackage is called. garbage_item is the lock that refuses a second item,
 * and both exits release it. HoldingSomthing cannot stand in for that lock, because the tools set
 * it too.
 */
#include "player/PlayerManager.h"

#include <utility>
#include <vector>

#include "core/Show.h"
#include "core/Singleton.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "player/CameraRaycast.h"
#include "player/GarbageHandler.h"
#include "store/Recycling_Manager.h"
#include "tutorial/TutorialManager.h"
#include "ui/UIManager.h"

namespace game {

namespace {

// Without a store object the game counts as outside the tutorial, so a picked-up package still
// gets its drop button.
bool InTutorial() {
  const Recycling_Manager* store = Recycling_Manager::instance;
  return store && store->IsTutorial;
}

// The tutorial manager while the tutorial runs, else null.
TutorialManager* RunningTutorial() { return InTutorial() ? TutorialManager::instance : nullptr; }

}  // namespace

PlayerManager::PlayerManager() { InstallSlot(instance, this); }

PlayerManager::~PlayerManager() { ClearSlot(instance, this); }

void PlayerManager::Take(engine::GameObject& item) {
  if (engine::Collider* collider = item.GetComponent<engine::Collider>()) collider->enabled(false);
  // Assigned even when the item has no body, so pkgRb cannot keep an earlier item's body and have
  // it released by the next drop.
  pkgRb = item.GetComponent<engine::Rigidbody>();
  if (engine::Rigidbody* body = pkgRb.get()) body->isKinematic(true);
}

// Kills all three tweens, so the callers need not know which pick-up moved the item. An arc killed
// here does not reach its completion: a drop in mid-flight brings no disposal and no points.
void PlayerManager::StopCarryTweens() {
  arc_.Kill();
  liftMove_.Kill();
  liftTurn_.Kill();
}

void PlayerManager::PickGarbage(engine::GameObject* _item) {
  if (!_item || garbage_item) return;
  if (GarbageCan) GarbageCan->SetActive(true);
  Take(*_item);
  garbage_item = _item;
  HoldingSomthing = true;
  engine::Transform* can = GarbageCan ? &GarbageCan->transform() : nullptr;
  if (can) _item->transform().SetParent(can, true);
  // The item itself is the arc's start, so the curve begins where the item lay. The completion
  // reaches the manager through a Ref and does nothing if the manager is gone by then.
  Animate_Des(&_item->transform(), can, _item, 0.f, kGarbageFlightSeconds,
              [self = engine::Ref<PlayerManager>(this)] {
                if (PlayerManager* hands = self.get()) hands->DisposePackage();
              });
}

void PlayerManager::Animate_Des(engine::Transform* Start_Pos, engine::Transform* Target_Pos,
                                engine::GameObject* Items, float /*UpHight*/, float Time,
                                std::function<void()> action) {
  if (!Items) return;
  std::vector<engine::Vec3> points;
  points.reserve(3);
  for (const engine::Transform* point : {Start_Pos, Garbagepoint, Target_Pos})
    if (point) points.push_back(point->position());
  // Keeps the path from being empty when all three points are missing. PickGarbage passes the item
  // as the start, so this matters only to other callers.
  if (points.empty()) points.push_back(Items->transform().position());
  arc_ = engine::tw::Path(Items->transform(), std::move(points), Time, kArcResolution)
             .Ease(engine::Ease::OutQuad)
             .OnComplete(std::move(action));
}

void PlayerManager::PickUpPackage(engine::GameObject* _item) {
  if (!_item || garbage_item) return;
  Take(*_item);
  garbage_item = _item;
  // With no PickupPoint the item is still held, but it keeps its place and parent.
  if (PickupPoint) {
    engine::Transform& t = _item->transform();
    t.SetParent(PickupPoint, true);
    liftMove_ = engine::tw::MoveLocal(t, engine::Vec3(0, 0, 0), kLiftSeconds);
    liftTurn_ = engine::tw::RotateLocal(t, engine::math::Identity(), kLiftSeconds);
  }
  if (UIManager* ui = UIManager::instance) {
    if (!InTutorial()) Show(ui->DropButton, true);
    if (engine::Button* drop = ui->DropButton) {
      // The button outlives each package, so the old listener goes first; otherwise the second
      // package's button press would call DropPackage twice.
      drop->onClick.RemoveAllListeners();
      drop->onClick.AddListener([] {
        if (PlayerManager* hands = PlayerManager::instance) hands->DropPackage();
      });
    }
  }
  HoldingSomthing = true;
  if (TutorialManager* tutorial = RunningTutorial()) tutorial->pickedTrash();
}

void PlayerManager::DropPackage() {
  if (engine::GameObject* item = garbage_item.get()) {
    // A drop during the lift must not leave the slide writing local values
    // that are now relative to the scene root.
    StopCarryTweens();
    item->transform().SetParent(nullptr, true);
    if (engine::Collider* collider = item->GetComponent<engine::Collider>()) collider->enabled(true);
    if (engine::Rigidbody* body = pkgRb.get()) body->isKinematic(false);
  }
  // Runs with empty hands as well, so a stale flag or a leftover button is cleared by any drop.
  garbage_item.reset();
  pkgRb.reset();
  if (UIManager* ui = UIManager::instance) Show(ui->DropButton, false);
  HoldingSomthing = false;
}

void PlayerManager::DisposePackage() {
  engine::GameObject* item = garbage_item.get();
  if (item) {
    // The item goes at the frame's end; its tweens must not finish before.
    StopCarryTweens();
    engine::Destroy(*item);
  }
  garbage_item.reset();
  pkgRb.reset();
  if (UIManager* ui = UIManager::instance) {
    Show(ui->interactButton, false);
    Show(ui->DropButton, false);
  }
  HoldingSomthing = false;
  // From here item only tells whether something was held; the object is already marked for
  // destruction and is not touched again.
  if (item) {
    if (TutorialManager* tutorial = RunningTutorial()) tutorial->ItemTrashed();
    if (GarbageHandler* mess = GarbageHandler::Instance) mess->RemoveGarbage();
  }
  if (CameraRaycast* ray = CameraRaycast::instance) ray->lastHighlightedObject.reset();
}

}  // namespace game
