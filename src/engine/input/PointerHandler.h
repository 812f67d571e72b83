#pragma once
// What a widget that follows a pointer implements (the joystick, the look
// pad): the pointer router (ui/PointerRouter.h) sends each pointer's down,
// drags and up to the handler it went down on.
//
// Contract:
//  1. OnPointerDown returns whether the handler takes the pointer; only then
//     does it receive that pointer's OnDrag and OnPointerUp events.
//  2. Each pointer is captured on its own: a handler may receive events of
//     other pointers, and ignores those of pointers it did not take.
//  3. OnPointerUp also ends a capture that the router cancels (focus lost),
//     with the pointer's last position.
#include "engine/input/PointerEventData.h"

namespace engine {

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual bool OnPointerDown(const PointerEventData& e) = 0;
  virtual void OnDrag(const PointerEventData& e) = 0;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};

}  // namespace engine
