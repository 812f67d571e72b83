#pragma once
// STUB: to be replaced by the module's real implementation.
namespace engine {
class Platform {
 public:
  
};
}  // namespace engine
