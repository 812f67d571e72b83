#pragma once
// Touch look: drags on a look pad turn a body about the world's up axis and
// pitch a camera under it.
//
// Contract:
//  1. OnDrag adds the event's delta (pixels) to a pending delta and raises
//     onDrag with that delta, unless the look is blocked (blocked set, or the
//     blocker object shown) or the component is not active and enabled: then
//     the event is ignored altogether.
//  2. LateUpdate consumes the pending delta (so drags from the front end and
//     from every Update of the frame count in that frame, whatever the
//     update order):
//       yaw   = delta.x x sensitivityX x kDegreesPerPixel  (drag right: turn right)
//       pitch = delta.y x sensitivityY x kDegreesPerPixel  (drag up: look up;
//               with invertY, drag down: look up)
//     The body turns by yaw about the world up axis, on top of whatever
//     rotation it has (code may turn the body too). The accumulated pitch is
//     clamped to [-maxPitch, maxPitch] and the camera's local rotation becomes
//     that pitch about its x axis; the camera is written only in frames that
//     consumed a delta. A pending delta left while blocked is dropped.
//  3. ResetRotation zeroes the pending delta and the accumulated yaw and
//     pitch and sets the camera's local rotation to identity; the body keeps
//     its rotation, so the camera then looks straight ahead from the body.
//  4. Without a body the look turns its own object; without a camera only
//     the body turns. The look keeps no time: a drag turns the same whatever
//     the frame rate or time scale.
//  5. Every drag meets here, the look pad's and the mouse's (the first-person
//     controller hands the mouse's motion to OnDrag), so invertY turns both;
//     onDrag reports the delta as it came, before the inversion.
#include "engine/input/PointerEventData.h"
#include "engine/math/Math.h"
#include "engine/object/Component.h"
#include "engine/object/Event.h"
#include "engine/object/Object.h"

namespace engine {

class TouchLook : public Component {
 public:
  // Degrees per pixel of drag for each unit of sensitivity: at the default
  // sensitivity of 12, a drag across a 1280-pixel screen turns ~154 degrees.
  static constexpr float kDegreesPerPixel = 0.01f;

  float sensitivityX = 12.f;  // horizontal sensitivity (see kDegreesPerPixel)
  float sensitivityY = 12.f;  // vertical sensitivity
  float maxPitch = 80.f;      // degrees above and below level
  bool invertY = false;       // vertical drags turn the other way (a setting)
  bool blocked = false;       // drags are ignored while set
  Ref<GameObject> blocker;    // drags are ignored while this object is shown (an overlay)

  Event<Vec2> onDrag;  // the delta of each accepted drag event (pixels)

  void OnDrag(const PointerEventData& e);
  void ResetRotation();

  // The body turned (null: this object) and the camera pitched (optional).
  void body(Transform* t);
  Transform* body() const;
  void camera(Transform* t);
  Transform* camera() const;

  bool isBlocked() const;
  Vec2 pendingDelta() const { return pending_; }  // pixels not yet applied
  float horizontal() const { return yaw_; }       // degrees turned since the last reset
  float vertical() const { return pitch_; }       // degrees of pitch, up positive

  void LateUpdate() override;

 private:
  Ref<GameObject> body_;
  Ref<GameObject> camera_;
  Vec2 pending_{0, 0};
  float yaw_ = 0;
  float pitch_ = 0;
};

}  // namespace engine
