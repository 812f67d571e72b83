#pragma once
// A picture by name. There are no image files: the window draws a sprite as
// its colour (and may label it with its name); tests compare sprites by value.
#include <string>

#include "engine/math/Math.h"

namespace engine {

struct Sprite {
  std::string name;  // empty: no picture
  Color color = Color::White();

  bool empty() const { return name.empty(); }
  bool operator==(const Sprite&) const = default;
};

}  // namespace engine
