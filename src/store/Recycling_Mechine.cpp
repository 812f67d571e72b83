/*
 * Keeps each station's ownership and health in the preferences and brings its scene objects into
 * line with them. Start and Purchase both go through SetUpMachine, which settles ownership before
 * it switches colliders and models. A health write goes on to RepairStatus, so isRepaired and the
 * look follow the saved number.
 */
#include "store/Recycling_Mechine.h"

#include <cstddef>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PrefStore.h"
#include "store/Recycling_Manager.h"
#include "tutorial/TutorialManager.h"
#include "ui/SfxManager.h"
#include "ui/ShopManager.h"

namespace game {

namespace {

// A type added later (or a value outside the table) gets the animator look.
BrokenLook LookOf(MachineType t) {
  const MachineTypeRow* row = RowOf(t);
  return row ? row->broken : BrokenLook::Animator;
}

constexpr std::size_t kBrokenChildIndex = 2;

}  // namespace

// Type and Id together identify a station's save, so two stations of one type must not share an
// Id. With Id 4 the keys end in "_purchased_4" and "4_Health"; changing either format orphans
// existing saves.
std::string Recycling_Mechine::PurchaseKey() const { return engine::Str(Name(type), "_purchased_", Id); }

std::string Recycling_Mechine::healthPref() const { return engine::Str(Name(type), Id, "_Health"); }

int Recycling_Mechine::health() const {
  const std::string key = healthPref();
  const int saved = engine::prefs().GetInt(key, kFullHealth);
  if (saved >= 0) return saved;
  // Only a damaged or hand-edited save holds a negative health; writing 0
  // back means the line is logged once.
  engine::prefs().SetInt(key, 0);
  engine::log().Error(engine::Str(key, " held ", saved, "; reset to 0"));
  return 0;
}

void Recycling_Mechine::health(int v) {
  engine::prefs().SetInt(healthPref(), v);
  // Read back through the getter, so a negative v settles at 0: writing -1 stores -1, then the
  // getter logs it, stores 0 and returns 0.
  const int h = health();
  isRepaired = h > 0;
  RepairStatus(h > 0);
}

void Recycling_Mechine::Start() {
  purchasedPref = PurchaseKey();
  // Must come before the isPurchased test, because a bought station learns from the save here that
  // it is owned.
  SetUpMachine();
  if (isPurchased) {
    isRepaired = health() > 0;
    RepairStatus(isRepaired);
  } else if (type != MachineType::ChangeRoom && RepairError) {
    RepairError->SetActive(false);
  }
}

void Recycling_Mechine::SetUpMachine() {
  // Ownership only ever turns on here, so a repeated call cannot undo a scene flag or a purchase
  // just made.
  if (!isPurchased) isPurchased = engine::prefs().GetInt(PurchaseKey(), 0) == 1;
  if (auto* collider = GetComponent<engine::Collider>()) collider->enabled(isPurchased);
  if (Model) Model->SetActive(isPurchased);
  if (Locked) Locked->SetActive(!isPurchased);
  if (isPurchased && Recycling_Manager::instance) Recycling_Manager::instance->AddPurchased(this);
}

// No cash moves here: PurchasePrice is neither checked nor deducted, so payment is up to the
// caller.
void Recycling_Mechine::Purchase() {
  isPurchased = true;
  if (SfxManager* sfx = SfxManager::instance; sfx && sfx->audioSource && sfx->checkout)
    sfx->audioSource->PlayOneShot(sfx->checkout);
  // A purchase before start-up (the key not built yet) still saves under the right key.
  if (purchasedPref.empty()) purchasedPref = PurchaseKey();
  engine::prefs().SetInt(purchasedPref, 1);
  SetUpMachine();
  if (Recycling_Manager* store = Recycling_Manager::instance; store && store->IsTutorial)
    if (TutorialManager* tutorial = TutorialManager::instance) tutorial->Continue();
  if (ShopManager* shop = ShopManager::instance) shop->MarkPurchased(*this);
}

void Recycling_Mechine::RepairStatus(bool fix) {
  const BrokenLook look = LookOf(type);
  // Leaves before the shared part below, so such a station's model collider, animator and
  // indicator stay untouched.
  if (look == BrokenLook::None) return;

  auto* modelCollider = Model ? Model->GetComponent<engine::Collider>() : nullptr;
  auto* modelAnimator = Model ? Model->GetComponent<engine::Animator>() : nullptr;
  switch (look) {
    case BrokenLook::ThirdChild:
      if (Model)
        if (engine::Transform* child = Model->transform().GetChild(kBrokenChildIndex))
          child->gameObject().SetActive(!fix);
      break;
    case BrokenLook::Indicator:
      if (RepairError) RepairError->SetActive(!fix);
      break;
    case BrokenLook::Animator:
      if (modelAnimator) modelAnimator->Play(fix ? "Idle" : "Used");
      break;
    case BrokenLook::None:
      break;
  }

  if (modelCollider) modelCollider->enabled(!fix);
  if (modelAnimator) modelAnimator->enabled(fix);
  if (RepairError) RepairError->SetActive(!fix);
}

}  // namespace game
