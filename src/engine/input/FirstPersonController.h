#pragma once
// Walks a first-person body with its CharacterController from the on-screen
// joystick and the window's keys, and feeds the window's mouse look to the
// touch look.
//
// Each Update:
//  1. Nothing happens while game time stands still (time scale 0): the body
//     neither walks nor turns from the mouse.
//  2. Mouse look: a non-zero Input look delta of this frame goes to the
//     touch look as one drag event (so it is blocked, counted and reported
//     like a drag on the look pad).
//  3. Walking input = the joystick's axes while it is shown, plus the keys
//     (W A S D / arrows) while the joystick is shown or there is none: the
//     keys stand in for the joystick, so the frame on which the key axes
//     change to a non-zero value raises the joystick's onDrag with them. The
//     sum is cut to unit length.
//  4. The body moves by (right x input.x + forward x input.y) x speed x
//     scaled frame seconds through CharacterController::Move (sliding along
//     walls, standing on the floor), where forward is the body's forward
//     flattened onto the floor and right is 90 degrees clockwise from it.
//     speed = walkSpeed, times sprintMultiplier while sprinting: the sprint
//     flag is set, the sprint button is held, or shift is held.
//  5. Without a CharacterController on the object the body does not walk.
#include "engine/input/TouchLook.h"
#include "engine/input/VirtualJoystick.h"
#include "engine/math/Math.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {

class Button;
class CharacterController;

class FirstPersonController : public Component {
 public:
  float walkSpeed = 3.f;         // metres per game second
  float sprintMultiplier = 2.f;  // speed factor while sprinting
  bool sprint = false;           // set by scripts (a hold button, a toggle)
  bool keyboard = true;          // read the window's keys and mouse from Input

  Ref<VirtualJoystick> joystick;  // optional
  Ref<TouchLook> look;            // optional; receives the mouse look
  Ref<Button> sprintButton;       // optional; sprints while held

  bool sprinting() const;
  // The walking input of the last Update, in the unit circle.
  Vec2 moveInput() const { return move_; }

  void Awake() override;
  void Update() override;

 private:
  Ref<CharacterController> controller_;
  Vec2 move_{0, 0};
  Vec2 lastKeys_{0, 0};
};

}  // namespace engine
