#pragma once
// A screen area whose drags turn the view: each drag event goes unchanged to
// the player's touch-look control. Any pointer may go down on it, several at
// once; only drags turn the view.
#include "engine/input/PointerHandler.h"
#include "engine/object/World.h"

namespace game {

class TrackPad : public engine::Component, public engine::PointerHandler {
 public:
  bool OnPointerDown(const engine::PointerEventData& eventData) override;
  void OnDrag(const engine::PointerEventData& eventData) override;
  void OnPointerUp(const engine::PointerEventData&) override {}
};

}  // namespace game
