/*
 * Turns mouse, stick and keyboard input into looking and walking. Each Update passes the mouse
 * movement to the look pad as a drag, adds stick and key axes into move_, and moves the
 * CharacterController along the object's horizontal facing. With no game time passing it ignores
 * input and move_ stays zero.
 */
#include "engine/input/FirstPersonController.h"

#include "engine/input/Input.h"
#include "engine/object/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Button.h"

namespace engine {

namespace {

bool Shown(const Component& c) { return c.isActiveAndEnabled(); }

}  // namespace

void FirstPersonController::Awake() { controller_ = GetComponent<CharacterController>(); }

bool FirstPersonController::sprinting() const {
  const Button* b = sprintButton.get();
  return sprint || (b && b->held()) || (keyboard && input().sprintHeld());
}

void FirstPersonController::Update() {
  move_ = Vec2(0, 0);
  const float dt = time().deltaTime();
  if (dt <= 0.f) return;

  Input* in = keyboard ? &input() : nullptr;
  TouchLook* lookPad = look.get();
  if (in && lookPad && in->lookDelta() != Vec2(0, 0)) {
    PointerEventData e;
    e.delta = in->lookDelta();
    e.pointerId = -1;  // the mouse
    lookPad->OnDrag(e);
  }

  VirtualJoystick* stick = joystick.get();
  const bool stickShown = stick && Shown(*stick);
  Vec2 move = stickShown ? stick->axes() : Vec2(0, 0);
  if (in && (!stick || stickShown)) {
    const Vec2 keys = in->moveAxes();
    // Raised when the keys change to a new direction, not on every frame they are held.
    if (keys != lastKeys_ && keys != Vec2(0, 0) && stick) stick->onDrag.Invoke(keys);
    lastKeys_ = keys;
    move += keys;
  } else {
    lastKeys_ = Vec2(0, 0);
  }
  const float len = glm::length(move);
  // Caps the sum without lifting small input: stick (0, 1) plus keys (1, 0) becomes about (0.71,
  // 0.71), while a half-pushed stick still walks at half speed.
  if (len > 1.f) move /= len;
  move_ = move;
  if (len <= 0.f) return;

  if (!controller_) controller_ = GetComponent<CharacterController>();
  CharacterController* cc = controller_.get();
  if (!cc) return;
  Vec3 forward = transform().forward();
  forward.y = 0;
  const float flat = glm::length(forward);
  if (flat < 1e-4f) return;  // facing straight up or down: no walking direction
  // Restores unit length, so looking up or down does not slow the walk.
  forward /= flat;
  // Left-handed, y up: up x forward points to the right.
  const Vec3 right = glm::cross(Vec3(0, 1, 0), forward);
  const float speed = walkSpeed * (sprinting() ? sprintMultiplier : 1.f);
  cc->Move((right * move.x + forward * move.y) * (speed * dt));
}

}  // namespace engine
