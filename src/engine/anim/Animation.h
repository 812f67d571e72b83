#pragma once
// STUB: to be replaced by the module's real implementation.
namespace engine {
class Animation {
 public:
  void IKPass() {}
};
}  // namespace engine
