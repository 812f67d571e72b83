#include "clock/Lighting.h"

namespace game {

engine::Color Gradient::Evaluate(float t) const {
  if (keys.empty()) return engine::Color::White();
  // `!(t > first)` also catches NaN, which then reads as the first key.
  if (!(t > keys.front().first)) return keys.front().second;
  if (t >= keys.back().first) return keys.back().second;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const auto& [t1, c1] = keys[i];
    if (t > t1) continue;
    const auto& [t0, c0] = keys[i - 1];
    const float width = t1 - t0;
    return engine::Lerp(c0, c1, width > 0 ? (t - t0) / width : 1.f);
  }
  return keys.back().second;
}

}  // namespace game
