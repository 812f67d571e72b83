/*
 * Records toasts and static platform calls, and answers the tracking prompt from the profile's
 * script.
 */
#include "sdk/Device.h"

#include <charconv>
#include <string>

#include "sdk/Sandbox.h"

namespace sdk {

void Toast::Show(std::string_view text) {
  if (!sandbox_.profile().toast.activity) return;
  shown_.push_back({std::string(text), sandbox_.now()});
}

const std::string* Toast::current() const {
  if (shown_.empty()) return nullptr;
  const Shown& last = shown_.back();
  // With 2 seconds in the profile, a toast shown at 10 is current until just before 12.
  return sandbox_.now() - last.t < sandbox_.profile().toast.seconds ? &last.text : nullptr;
}

int TrackingStatus(std::string_view value) {
  int status = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), status);
  // The whole text must be a number: "2" gives 2, while "2x", an empty text or a number too large
  // for int gives kTrackingAuthorized.
  return error == std::errc{} && end == value.data() + value.size() ? status : kTrackingAuthorized;
}

void Tracking::RequestAuthorization(std::function<void(int status)> callback) {
  ++requests_;
  const Answer a = sandbox_.Draw(sandbox_.profile().tracking.request, cursor_);
  const int status = TrackingStatus(a.value);
  sandbox_.Deliver(a, [status, callback = std::move(callback)] {
    if (callback) callback(status);
  });
}

void PlatformClasses::CallStatic(std::string_view className, std::string_view method) {
  calls_.push_back(std::string(className) + "." + std::string(method));
}

}  // namespace sdk
