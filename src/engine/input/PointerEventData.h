#pragma once
// One pointer event as a widget receives it: where the pointer is and how far
// it moved since the previous event of the same pointer.
#include "engine/math/Math.h"

namespace engine {

struct PointerEventData {
  Vec2 position{0, 0};  // screen pixels, origin bottom-left, y up (see ui/Rect.h)
  Vec2 delta{0, 0};     // pixels moved since this pointer's previous event
  int pointerId = 0;    // which finger (or the mouse); a widget follows the one that pressed it
};

}  // namespace engine
