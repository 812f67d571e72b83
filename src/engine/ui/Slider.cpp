/*
 * Every write to the slider's value goes through Set, which processes it first and then compares
 * it with the stored one. The range and whole-number setters push the current value through the
 * same path, so it follows the new limits.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/CanvasGroup.h"

namespace engine {

void Slider::minValue(float v) {
  if (std::isnan(v) || v == min_) return;
  min_ = v;
  Set(value_, true);
}

void Slider::maxValue(float v) {
  if (std::isnan(v) || v == max_) return;
  max_ = v;
  Set(value_, true);
}

void Slider::wholeNumbers(bool on) {
  if (on == whole_) return;
  whole_ = on;
  Set(value_, true);
}

float Slider::Process(float v) const {
  // The limits may be given in either order, but std::clamp needs lo <= hi.
  const float lo = std::min(min_, max_);
  const float hi = std::max(min_, max_);
  if (std::isnan(v)) v = min_;
  if (whole_) v = std::round(v);
  return std::clamp(v, lo, hi);
}

void Slider::Set(float v, bool notify) {
  const float stored = Process(v);
  if (stored == value_) return;
  value_ = stored;
  if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  if (max_ == min_) return 0;
  // Also holds for a reversed range: min 10, max 0, value 7 gives -3 / -10 = 0.3.
  return (value_ - min_) / (max_ - min_);
}

void Slider::normalizedValue(float t) {
  if (std::isnan(t)) t = 0;
  value(min_ + (max_ - min_) * math::Clamp01(t));
}

bool Slider::pressable() const {
  return interactable_ && isActiveAndEnabled() && CanvasGroup::AllowsInputAt(gameObject());
}

bool Slider::Drag(float t) {
  if (!pressable()) return false;
  normalizedValue(t);
  return true;
}

}  // namespace engine
