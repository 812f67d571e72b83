#include "player/WrenchHandler.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "player/PlayerManager.h"
#include "player/ToolParts.h"
#include "store/LevelUpManager.h"
#include "store/Recycling_Manager.h"
#include "store/Recycling_Mechine.h"
#include "tutorial/TutorialManager.h"
#include "ui/SfxManager.h"
#include "ui/UIManager.h"

namespace game {

namespace {

constexpr const char* kMachineTag = "machine";
constexpr const char* kRepairParam = "repair";

void RepairWidgets(bool on) {
  if (UIManager* ui = UIManager::instance) {
    Show(ui->RepairButton, on);
    Show(ui->Animated_CrossHair, on);
  }
}

Recycling_Mechine* MachineOf(const engine::Collider& c) {
  return c.gameObject().GetComponentInParent<Recycling_Mechine>();
}

}  // namespace

void WrenchHandler::EquipWrench() {
  if (TutorialManager* tutorial = tools::TutorialAt(TutorialStep::EquipWrench)) tutorial->Continue();
  if (PlayerManager* player = PlayerManager::instance) player->HoldingSomthing = true;
  Show(Wrench, true);
}

void WrenchHandler::UnEquipWrench() {
  // The repair button is hidden below, and a button hidden while held never
  // sends its release: a repair in progress ends here, as a release would
  // (otherwise its bar would stay on screen, and it could finish with the
  // wrench put away).
  if (repairing) stopRepairing();
  if (PlayerManager* player = PlayerManager::instance) player->HoldingSomthing = false;
  RepairWidgets(false);
  Show(Wrench, false);
}

void WrenchHandler::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag(kMachineTag)) return;
  machTemp = MachineOf(other);
  const Recycling_Mechine* machine = machTemp.get();
  if (!machine || machine->isRepaired) return;
  engine::log().Info("KHARAB MACHINE");
  RepairWidgets(true);
}

void WrenchHandler::OnTriggerExit(engine::Collider& other) {
  if (!other.gameObject().CompareTag(kMachineTag)) return;
  // Only the tracked machine's leaving counts: with two machines touched,
  // leaving the other one must not take the button away from this one.
  if (machTemp && machTemp != MachineOf(other)) return;
  machTemp = nullptr;
  RepairWidgets(false);
}

void WrenchHandler::startRepairing() {
  repairing = true;
  if (WrenchAnim) WrenchAnim->SetBool(kRepairParam, true);
  if (!machTemp) return;
  // A press always starts from an empty bar: a repair still waiting (its
  // button was hidden while held, so no release came) is dropped first.
  AbandonRepair();
  StartRoutine(Repairing());
}

void WrenchHandler::stopRepairing() {
  Show(RepairFill, false);
  repairing = false;
  if (sound) sound->Stop();
  if (WrenchAnim) WrenchAnim->SetBool(kRepairParam, false);
  AbandonRepair();
}

void WrenchHandler::AbandonRepair() {
  fill_.Kill();
  StopAllRoutines();
}

engine::Routine WrenchHandler::Repairing() {
  if (engine::Image* bar = RepairFill) {
    Show(bar, true);
    auto setFill = [bar](float v) { bar->fillAmount(v); };
    fill_ = engine::tw::Float(*bar, {}, setFill, 1.f, kRepairSeconds).From(0.f);
  }
  if (sound) sound->Play();

  co_await engine::Wait(kRepairSeconds);

  if (sound) sound->Stop();
  Show(RepairFill, false);
  Recycling_Mechine* machine = machTemp.get();
  if (!machine) {
    // The machine was left during the wait: nothing is repaired or rewarded;
    // its leaving already hid the button.
    stopRepairing();
    co_return;
  }
  // The machine's model stops being a collider once it works again, so this
  // write may end the contact and clear machTemp; it is not read again.
  machine->health(Recycling_Mechine::kFullHealth);
  RepairWidgets(false);
  stopRepairing();
  if (LevelUpManager* levels = LevelUpManager::instance) levels->Xp(levels->Xp() + kRepairPoints);
  if (SfxManager* sfx = SfxManager::instance) sfx->Play(sfx->points);
  if (TutorialManager* tutorial = tools::TutorialAt(TutorialStep::RepairMachine)) tutorial->Continue();
  tools::RestartTrigger(*this);
}

}  // namespace game
