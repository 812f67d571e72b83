#pragma once
// A value in a range, set by code or by a player's drag.
//
//  1. The stored value always lies in [min(minValue, maxValue),
//     max(minValue, maxValue)] and, with wholeNumbers, is a whole number
//     (rounded half away from zero, then clamped); NaN stores minValue.
//  2. value(v) stores the processed v and runs onValueChanged with the stored
//     value only when the stored value changed. SetValueWithoutNotify stores
//     it without running the listeners.
//  3. Changing minValue, maxValue or wholeNumbers processes the current value
//     again and notifies as value(v) does.
//  4. Drag is the player's input: refused when the slider is hidden, not
//     interactable or under a group that refuses input (see CanvasGroup.h).
#include "engine/object/Component.h"
#include "engine/object/Event.h"

namespace engine {

class Slider : public Component {
 public:
  Slider() { HitTestable(); }
  float minValue() const { return min_; }
  void minValue(float v);
  float maxValue() const { return max_; }
  void maxValue(float v);
  bool wholeNumbers() const { return whole_; }
  void wholeNumbers(bool on);

  float value() const { return value_; }
  void value(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  // The value as a fraction of the range, 0 at minValue (0 for an empty range).
  float normalizedValue() const;
  void normalizedValue(float t);

  bool interactable() const { return interactable_; }
  void interactable(bool on) { interactable_ = on; }
  bool pressable() const;
  // A player's drag to the fraction t of the range; false when refused.
  bool Drag(float t);

  Event<float> onValueChanged;

 private:
  void Set(float v, bool notify);
  float Process(float v) const;

  float min_ = 0;
  float max_ = 1;
  bool whole_ = false;
  float value_ = 0;
  bool interactable_ = true;
};

}  // namespace engine
