#pragma once
// STUB: to be replaced by the module's real implementation.
namespace engine {
class Audio {
 public:
  void Update(float unscaledDt) { (void)unscaledDt; }
};
}  // namespace engine
