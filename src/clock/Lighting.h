#pragma once
// Lighting data of the day-night clock: colour gradients over the day fraction
// [0, 1] (0 midnight, 0.5 noon) and the preset that holds three of them.
#include <memory>
#include <utility>
#include <vector>

#include "engine/math/Math.h"

namespace game {

struct Gradient {
  std::vector<std::pair<float, engine::Color>> keys;  // (time in [0, 1], colour), sorted by time
  // Linear blend between the surrounding keys; clamps outside the first and
  // last (NaN reads as the first key). No keys: white. Never allocates.
  engine::Color Evaluate(float t) const;
};

struct LightingPreset {
  Gradient AmbientColor;
  Gradient DirectionalColor;
  Gradient FogColor;
};

enum class RotationAxis : int { X = 0, Y = 1 };

}  // namespace game
