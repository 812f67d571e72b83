#pragma once
// A screen area whose drags turn the view: each drag event goes unchanged to
// the player's touch-look control.
#include "engine/object/World.h"

namespace engine {
struct PointerEventData;
}

namespace game {

class TrackPad : public engine::Component {
 public:
  void OnDrag(const engine::PointerEventData& eventData);
};

}  // namespace game
