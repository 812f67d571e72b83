/*
 * Brings out-of-range settings into the range their getters promise, or ignores them, so readers
 * need no checks of their own.
 */
#include "engine/platform/Platform.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Device::batteryLevel(float level) {
  // NaN is tested by name because it compares false with everything and std::min would return it.
  if (std::isnan(level) || level < 0.f)
    batteryLevel_ = -1.f;
  else
    batteryLevel_ = std::min(level, 1.f);
}

QualitySettings::QualitySettings() : names_{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"} {}

void QualitySettings::qualityLevel(int level) {
  qualityLevel_ = std::clamp(level, 0, static_cast<int>(names_.size()) - 1);
}

void QualitySettings::names(std::vector<std::string> n) {
  if (n.empty()) return;
  names_ = std::move(n);
  // Fits the old level to the new list: level 3 with two names becomes 1.
  qualityLevel(qualityLevel_);
}

void QualitySettings::antiAliasing(int samples) {
  antiAliasing_ = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 0;
}

void QualitySettings::resolutionScale(float s) {
  if (!std::isnan(s)) resolutionScale_ = std::clamp(s, 0.25f, 1.f);
}

}  // namespace engine
