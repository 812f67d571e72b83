/*
 * Turns a time fraction into a progress fraction through a table of curve functions indexed by the
 * enumeration's value. EaseValue settles both ends itself, so a curve function called through it
 * sees only t strictly between 0 and 1. The row order is checked at compile time, because a lookup
 * trusts the position and not the ease stored in the row.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;  // overshoot of OutBack (about 10 %)

float Linear(float t) { return t; }
float InQuad(float t) { return t * t; }
float OutQuad(float t) { return 1.f - (1.f - t) * (1.f - t); }
// Two half parabolas that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
float InOutQuad(float t) { return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t); }
float InCubic(float t) { return t * t * t; }
float OutCubic(float t) {
  const float u = 1.f - t;
  return 1.f - u * u * u;
}
float InOutCubic(float t) {
  if (t < 0.5f) return 4.f * t * t * t;
  const float u = 1.f - t;
  return 1.f - 4.f * u * u * u;
}
float InSine(float t) { return 1.f - std::cos(t * kPi * 0.5f); }
float OutSine(float t) { return std::sin(t * kPi * 0.5f); }
float InOutSine(float t) { return 0.5f * (1.f - std::cos(t * kPi)); }
// With u = t - 1 in [-1, 0], the square term outweighs the cubic near the end: t = 0.5 gives 1 -
// 0.338 + 0.425, about 1.088.
float OutBack(float t) {
  const float u = t - 1.f;
  return 1.f + (kBack + 1.f) * u * u * u + kBack * u * u;
}

struct EaseRow {
  Ease ease;
  std::string_view name;
  float (*fn)(float);
};

// Indexed by the enumeration's value.
constexpr std::array<EaseRow, 11> kEases{{
    {Ease::Linear, "Linear", Linear},
    {Ease::InQuad, "InQuad", InQuad},
    {Ease::OutQuad, "OutQuad", OutQuad},
    {Ease::InOutQuad, "InOutQuad", InOutQuad},
    {Ease::InCubic, "InCubic", InCubic},
    {Ease::OutCubic, "OutCubic", OutCubic},
    {Ease::InOutCubic, "InOutCubic", InOutCubic},
    {Ease::InSine, "InSine", InSine},
    {Ease::OutSine, "OutSine", OutSine},
    {Ease::InOutSine, "InOutSine", InOutSine},
    {Ease::OutBack, "OutBack", OutBack},
}};

constexpr bool TableInEnumOrder() {
  for (std::size_t i = 0; i < kEases.size(); ++i)
    if (static_cast<std::size_t>(kEases[i].ease) != i) return false;
  return true;
}
static_assert(TableInEnumOrder(), "kEases rows must follow the order of Ease");

// A value outside the enumeration falls back to row 0, Linear, instead of reading past the table.
const EaseRow& Row(Ease e) {
  const auto i = static_cast<std::size_t>(e);
  return kEases[i < kEases.size() ? i : 0];
}

}  // namespace

float EaseValue(Ease e, float t) {
  if (!(t > 0.f)) return 0.f;  // also NaN
  if (t >= 1.f) return 1.f;
  return Row(e).fn(t);
}

std::string_view EaseName(Ease e) { return Row(e).name; }

}  // namespace engine
