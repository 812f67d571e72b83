/*
 * Wears a smell down while the player sprays it. Two independent conditions meet in Update: the
 * button methods set spraying and the trigger methods set smellTemp, so it does not matter whether
 * the press or the contact comes first.
 */
#include "player/SprayHandler.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "player/GarbageHandler.h"
#include "player/PlayerManager.h"
#include "player/ToolParts.h"
#include "store/Recycling_Manager.h"
#include "tutorial/TutorialManager.h"
#include "ui/UIManager.h"

namespace game {

namespace {

constexpr const char* kSmellTag = "smell";

void SprayWidgets(bool on) {
  if (UIManager* ui = UIManager::instance) {
    Show(ui->SprayButton, on);
    Show(ui->Animated_CrossHair, on);
  }
}

}  // namespace

void SprayHandler::EquipSpray() {
  if (TutorialManager* tutorial = tools::TutorialAt(TutorialStep::EquipSpray)) tutorial->Continue();
  SprayWidgets(true);
  tools::Holding(true);
  Show(Spray, true);
}

void SprayHandler::UnEquipSpray() {
  tools::Holding(false);
  SprayWidgets(false);
  Show(Spray, false);
  Show(Particles, false);
  // Tested before the flag is cleared below; in the other order the sound would play on after the
  // spray is put away.
  if (spraying && spraySound) spraySound->Stop();
  spraying = false;
}

void SprayHandler::startSpraying() {
  Show(Particles, true);
  spraying = true;
  if (spraySound) spraySound->Play();
}

void SprayHandler::stopSpraying() {
  Show(Particles, false);
  spraying = false;
  if (spraySound) spraySound->Stop();
}

void SprayHandler::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag(kSmellTag)) return;
  smellTemp = other.gameObject().GetComponentInChildren<engine::ParticleSystem>();
  engine::log().Info("Smell");  // a trace of normal play, not an error
}

void SprayHandler::OnTriggerExit(engine::Collider& other) {
  if (!other.gameObject().CompareTag(kSmellTag)) return;
  if (smellTemp == other.gameObject().GetComponentInChildren<engine::ParticleSystem>(true))
    smellTemp = nullptr;
}

void SprayHandler::Update() {
  if (!spraying) return;
  engine::ParticleSystem* emitter = smellTemp.get();
  if (!emitter) return;

  // The step is per frame, not per second: a maximum of 60 lasts one second at 60 frames per
  // second and two at 30.
  emitter->maxParticles(emitter->maxParticles() - 1);
  const int left = emitter->maxParticles();
  tools::LogInfo("smell :", left);
  if (left > 0) return;

  if (GarbageHandler* mess = GarbageHandler::Instance) mess->RemoveGarbage();
  // Restarting the trigger sends the exit of this smell, which untracks it.
  tools::RestartTrigger(*this);
  // Works from the local emitter, since the restart above may already have cleared smellTemp
  // through OnTriggerExit.
  engine::Transform* root = emitter->transform().parent();
  engine::Destroy(root ? root->gameObject() : emitter->gameObject());
  // Still needed when the tool has no enabled collider: RestartTrigger then returns early and no
  // exit clears the reference.
  smellTemp = nullptr;
  if (TutorialManager* tutorial = tools::TutorialAt(TutorialStep::RemoveSmell)) tutorial->Continue();
}

}  // namespace game
