#pragma once
// An on-screen joystick: a widget with a Rect that turns a drag into walking
// axes.
//
// Contract:
//  1. OnPointerDown is accepted when the joystick is shown (active and
//     enabled), not already held, has a Rect and the point lies inside it. The
//     pressing pointer then holds it; events of other pointers are ignored
//     until it is released.
//  2. The accepted press and each OnDrag of the holding pointer place the
//     handle and raise onDrag with the new axes (a press is the drag's first
//     sample). Drags outside the Rect still count while held.
//  3. axes() = (point - centre of the Rect) / radius, where radius =
//     handleRange x half the Rect's smaller side (pixels); a longer vector is
//     cut to unit length (the unit circle), and one shorter than deadZone
//     reads as (0, 0). Inside the circle the axes are not rescaled: they are
//     where the handle is.
//  4. OnPointerUp of the holding pointer, or the joystick being hidden or
//     disabled, releases it and sets the axes to (0, 0) without raising onDrag.
#include "engine/input/PointerEventData.h"
#include "engine/input/PointerHandler.h"
#include "engine/math/Math.h"
#include "engine/object/Component.h"
#include "engine/object/Event.h"

namespace engine {

class VirtualJoystick : public Component, public PointerHandler {
 public:
  float deadZone = 0.1f;    // fraction of the radius that reads as no input
  float handleRange = 1.f;  // radius as a fraction of half the Rect's smaller side

  Event<Vec2> onDrag;  // the axes after each drag sample

  bool OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

  Vec2 axes() const { return axes_; }  // in the unit circle
  bool held() const { return held_; }
  // Radius of the handle's travel on the current screen (pixels); 0 without a Rect.
  float radiusPixels() const;

  void OnDisable() override;

 private:
  void Place(Vec2 screenPoint);

  Vec2 axes_{0, 0};
  int pointerId_ = 0;
  bool held_ = false;
};

}  // namespace engine
