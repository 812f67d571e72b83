/*
 * Shows the door button while a collider tagged Player stays in the trigger and hides it on exit;
 * both callbacks share one helper, which ignores other colliders and a missing UI or button.
 */
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "tutorial/TutorialManager.h"
#include "ui/UIManager.h"

namespace game {

namespace {

void DoorButtonShown(const engine::Collider& other, bool on) {
  if (!other.gameObject().CompareTag("Player")) return;
  UIManager* ui = UIManager::instance;
  if (ui && ui->DoorButton) ui->DoorButton->gameObject().SetActive(on);
}

}  // namespace

void TutorialTrigger::OnTriggerStay(engine::Collider& other) { DoorButtonShown(other, true); }

void TutorialTrigger::OnTriggerExit(engine::Collider& other) { DoorButtonShown(other, false); }

}  // namespace game
