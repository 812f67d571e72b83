#pragma once
// Easing curves: maps of the time fraction t in [0, 1] to a progress fraction.
// Every curve gives exactly 0 at t <= 0 and exactly 1 at t >= 1; OutBack
// overshoots 1 on the way.
#include <cstdint>
#include <string_view>

namespace engine {

enum class Ease : std::uint8_t {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  OutBack,
};

float EaseValue(Ease e, float t);
std::string_view EaseName(Ease e);

}  // namespace engine
