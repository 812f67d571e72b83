#include "sdk/Device.h"

#include "sdk/Sandbox.h"

namespace sdk {

void Toast::Show(std::string_view text) {
  if (!sandbox_.profile().toast.activity) return;
  shown_.push_back({std::string(text), sandbox_.now()});
}

const std::string* Toast::current() const {
  if (shown_.empty()) return nullptr;
  const Shown& last = shown_.back();
  return sandbox_.now() - last.t < sandbox_.profile().toast.seconds ? &last.text : nullptr;
}

void PlatformClasses::CallStatic(std::string_view className, std::string_view method) {
  calls_.push_back(std::string(className) + "." + std::string(method));
}

}  // namespace sdk
