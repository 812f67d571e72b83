/*
 * Both components poll shared singletons in LateUpdate and switch objects on or off to match.
 * PackageLift sends the per-frame check and the press through Offered(), so button and lift obey
 * one rule.
 */
#include "scenes/TutorialAids.h"

#include "engine/ui/Button.h"
#include "player/CameraRaycast.h"
#include "player/PlayerManager.h"
#include "store/Recycling_Manager.h"

namespace game::scenes {

engine::GameObject* PackageLift::Offered() const {
  const PlayerManager* hands = PlayerManager::instance;
  const CameraRaycast* ray = CameraRaycast::instance;
  if (!hands || hands->HoldingSomthing || !ray) return nullptr;
  engine::GameObject* looked = ray->lastHighlightedObject.get();
  if (!looked) return nullptr;
  // `looked` is non-null here, so an entry whose reference yields null cannot match.
  for (const engine::Ref<engine::GameObject>& p : packages)
    if (p.get() == looked) return looked;
  return nullptr;
}

void PackageLift::Lift() {
  // Asked afresh, because target or hands may have changed since the last LateUpdate. A non-null
  // answer also proves that PlayerManager::instance is set.
  engine::GameObject* package = Offered();
  if (package) PlayerManager::instance->PickUpPackage(package);
  ShowButton(false);
}

void PackageLift::LateUpdate() { ShowButton(Offered() != nullptr); }

void PackageLift::OnDisable() { ShowButton(false); }

void PackageLift::ShowButton(bool on) {
  engine::Button* b = button.get();
  if (b && b->gameObject().activeSelf() != on) b->gameObject().SetActive(on);
}

namespace {
bool TutorialRuns() {
  const Recycling_Manager* store = Recycling_Manager::instance;
  return store && store->IsTutorial;
}
}  // namespace

void ShownWhileTutorial::Start() {
  running_ = TutorialRuns();
  ShowAll(running_);
}

void ShownWhileTutorial::LateUpdate() {
  // running_ only falls here, so ShowAll(false) runs once.
  if (!running_ || TutorialRuns()) return;
  running_ = false;
  ShowAll(false);
}

void ShownWhileTutorial::ShowAll(bool on) {
  for (const engine::Ref<engine::GameObject>& go : objects)
    if (engine::GameObject* g = go.get()) g->SetActive(on);
}

}  // namespace game::scenes
