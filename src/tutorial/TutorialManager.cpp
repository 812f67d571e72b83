/*
 * Runs the tutorial one table row per Continue call and turns the player's body toward what a row
 * points at. Start hooks the skip button, look pad and joystick to Continue, rows hook further
 * buttons through Bind, and the third ItemTrashed call also advances. Since step moves on once a
 * row has run, it reads n + 1 while the player carries out row n. Guide starts a timed routine
 * that hands Update its target, and hasReachedTarget tells Update when to turn. Listeners capture
 * this, so Unhook must run before the object goes away.
 */
#include "tutorial/TutorialManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ads/ByteBrewHelper.h"
#include "core/Show.h"
#include "core/Singleton.h"
#include "core/Types.h"
#include "engine/anim/Animator.h"
#include "engine/input/TouchLook.h"
#include "engine/input/VirtualJoystick.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "player/CameraRaycast.h"
#include "store/Recycling_Manager.h"
#include "tutorial/TutorialSteps.h"

namespace game {

namespace {

constexpr const char* kDoneKey = "IsTutorial";  // 1 once the tutorial was completed
constexpr int kPracticeBoard = 0;               // the billboard the tutorial places
constexpr int kPracticeMachineId = 0;           // the MetalMachine the tutorial buys
constexpr int kTrashToClear = 3;                // items thrown away to end the trash step
constexpr float kTrashGuideSeconds = 1.f;       // wait before turning to the can or back to the door
constexpr float kAlignedCosine = 0.999999f;     // |dot| above this: the rotations are the same
constexpr float kDegreesPerRadian = 57.29578f;

// Without a store this is false. It is asked again on each drag, so the hooks fall silent once the
// flag is cleared, though they stay registered until Unhook.
bool TutorialRuns() {
  const Recycling_Manager* store = Recycling_Manager::instance;
  return store && store->IsTutorial;
}

}  // namespace

TutorialManager::TutorialManager() { InstallSlot(instance, this); }

TutorialManager::~TutorialManager() {
  Unhook();
  ClearSlot(instance, this);
}

void TutorialManager::Continue() {
  if (pkg::ByteBrewHelper* bb = pkg::ByteBrewHelper::Instance())
    bb->logCustomEvent("TutorialStep", "StepNumber", std::to_string(step));
  const std::vector<TutorialRow>& rows = isTurtorial_1 ? StoreTutorialSteps() : GymTutorialSteps();
  if (step >= 0 && static_cast<std::size_t>(step) < rows.size())
    for (const TutorialAction& action : rows[static_cast<std::size_t>(step)]) action(*this);
  // Only after the row, so an action that reads step sees its own row's number; a Continue made
  // from inside an action would run the same row again.
  ++step;
}

void TutorialManager::pickedTrash() {
  Show(GarbageOutline, true);
  Show(GarbagePointer, true);
  if (isTurtorial_1) Guide(GarbagePointer, kTrashGuideSeconds);
}

void TutorialManager::ItemTrashed() {
  Show(GarbageOutline, false);
  Show(GarbagePointer, false);
  ++trashCounter;
  if (isTurtorial_1) Guide(DoorPointer, kTrashGuideSeconds);
  // Equality lets only the third item advance the tutorial; a fourth raises the count to 4 and
  // moves no step.
  if (trashCounter == kTrashToClear) Continue();
}

engine::Routine TutorialManager::RotateCameraToPoint(engine::Transform* pos, float wait) {
  Show(CamBlock, true);
  co_await engine::Wait(wait);
  // Set only after the wait, so a turn already under way keeps its old target until then. The raw
  // pointer is held across the wait and the turn: its object must outlive both.
  target = pos;
  hasReachedTarget = false;
  ResetCameraRotation();
}

void TutorialManager::ResetCameraRotation() {
  if (cameraLook) cameraLook->ResetRotation();
}

void TutorialManager::Say(std::string_view text) {
  if (objText) objText->text(std::string(text));
}

void TutorialManager::RestartBanner() {
  if (!objective) return;
  if (engine::Animator* attention = objective->GetComponent<engine::Animator>()) attention->Play("Attention");
}

void TutorialManager::Guide(engine::GameObject* to, float waitSeconds) {
  if (to) StartRoutine(RotateCameraToPoint(&to->transform(), waitSeconds));
}

void TutorialManager::Bind(TutorialBinding slot, engine::Button* button) {
  // Comes before the null check, so binding a null button still leaves the slot empty.
  Unbind(slot);
  if (!button) return;
  Hook& hook = bindings_[static_cast<std::size_t>(slot)];
  hook.button = button;
  hook.id = button->onClick.AddListener([this] { Continue(); });
}

void TutorialManager::Unbind(TutorialBinding slot) {
  Hook& hook = bindings_[static_cast<std::size_t>(slot)];
  if (engine::Button* button = hook.button.get()) button->onClick.RemoveListener(hook.id);
  hook = {};
}

bool TutorialManager::IsBound(TutorialBinding slot) const {
  const Hook& hook = bindings_[static_cast<std::size_t>(slot)];
  const engine::Button* button = hook.button.get();
  return button && button->onClick.HasListener(hook.id);
}

void TutorialManager::Awake() {
  // A tutorial interrupted after its purchase or advert steps must be able to
  // buy the machine and place the board again.
  engine::PrefStore& prefs = engine::prefs();
  if (prefs.GetInt(kDoneKey, 0) != 0) return;
  prefs.SetInt(engine::Str("BillBoardStatus", kPracticeBoard), 0);
  prefs.SetInt(engine::Str(Name(MachineType::MetalMachine), "_purchased_", kPracticeMachineId), 0);
}

void TutorialManager::Start() {
  engine::platform().cursor().lockState(engine::CursorLockMode::None);
  if (SkipBtn) {
    skipHook_.button = SkipBtn;
    skipHook_.id = SkipBtn->onClick.AddListener([this] { Continue(); });
  }
  if (cameraLook) {
    // Remembered apart from cameraLook, so Unhook finds the pad that holds the listener even if
    // the field changes.
    lookHooked_ = cameraLook;
    lookListener_ = cameraLook->onDrag.AddListener([this](engine::Vec2 delta) { OnLookDrag(delta); });
  }
  if (engine::VirtualJoystick* stick =
          Joystick ? Joystick->GetComponentInChildren<engine::VirtualJoystick>(true) : nullptr) {
    joystickHooked_ = stick;
    joystickListener_ = stick->onDrag.AddListener([this](engine::Vec2) { OnJoystickDrag(); });
  }
  if (CameraRaycast* ray = CameraRaycast::instance) playerObject = &ray->gameObject();
  if (TutorialRuns()) Continue();
}

void TutorialManager::Update() {
  if (hasReachedTarget) return;
  engine::GameObject* body = playerObject;
  if (!body || !target) {
    // Nothing to turn: the guidance ends rather than block the look for good.
    hasReachedTarget = true;
    Show(CamBlock, false);
    return;
  }
  engine::Transform& turned = body->transform();
  engine::Vec3 along = target->position() - turned.position();
  along.y = 0;  // a turn about the vertical only: the body never tilts
  const engine::Quat desired = engine::math::LookRotation(along, engine::Vec3(0, 1, 0));
  const engine::Quat current = turned.rotation();
  // q and -q are the same rotation, hence abs; min keeps a value rounded above 1 from making acos
  // return NaN.
  const float c = std::min(std::abs(glm::dot(desired, current)), 1.f);
  // A dot of 0.9999 gives about 1.62 degrees, so the body still turns at the default threshold;
  // 0.99999 gives about 0.51 and ends the turn.
  const float angle = c > kAlignedCosine ? 0.f : 2.f * std::acos(c) * kDegreesPerRadian;
  if (angle > stopThreshold) {
    // Covers a fraction of the remaining angle: at speed 5 and a 0.02 s frame, 40 degrees become
    // 36, then 32.4. Such steps shrink without arriving, hence the threshold.
    turned.rotation(engine::math::Slerp(current, desired, rotationSpeed * engine::time().deltaTime()));
  } else {
    hasReachedTarget = true;
    Show(CamBlock, false);
  }
}

void TutorialManager::OnDestroy() { Unhook(); }

// Runs from both OnDestroy and the destructor; each handle is cleared, so a second pass removes
// nothing.
void TutorialManager::Unhook() {
  for (std::size_t i = 0; i < bindings_.size(); ++i) Unbind(static_cast<TutorialBinding>(i));
  if (engine::Button* skip = skipHook_.button.get()) skip->onClick.RemoveListener(skipHook_.id);
  skipHook_ = {};
  if (engine::TouchLook* look = lookHooked_.get()) look->onDrag.RemoveListener(lookListener_);
  lookHooked_.reset();
  if (engine::VirtualJoystick* stick = joystickHooked_.get()) stick->onDrag.RemoveListener(joystickListener_);
  joystickHooked_.reset();
}

void TutorialManager::OnLookDrag(engine::Vec2 delta) {
  // Continue moves step off LookAround, so further drag events of the same gesture don't match
  // here again.
  if (TutorialRuns() && At(TutorialStep::LookAround) && delta != engine::Vec2(0.f)) Continue();
}

void TutorialManager::OnJoystickDrag() {
  if (TutorialRuns() && At(TutorialStep::Walk)) Continue();
}

}  // namespace game
