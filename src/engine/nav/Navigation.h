#pragma once
// STUB: to be replaced by the module's real implementation.
namespace engine {
class Navigation {
 public:
  void Step(float dt) { (void)dt; }
};
}  // namespace engine
