#pragma once
// STUB: to be replaced by the module's real implementation.
namespace engine {
class Tweens {
 public:
  void Advance(float dt, float unscaledDt) { (void)dt; (void)unscaledDt; }
};
}  // namespace engine
