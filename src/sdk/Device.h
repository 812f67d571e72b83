#pragma once
// The sandbox platform services: the toast and the platform classes reached
// through static calls.
//
// Toast: Show records the text and shows it for the profile's seconds of
// real time (current() gives what is up now); without an activity to show
// it on (the profile's toast.activity false) nothing is shown or recorded.
// PlatformClasses: CallStatic records "Class.method", in order.
// Tracking: the platform's tracking-permission prompt. RequestAuthorization
// asks; the profile's tracking.request step answers with its value as the
// status (a whole number; "" reads 3, authorised), in its delivery mode.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

class Sandbox;

class Toast {
 public:
  struct Shown {
    std::string text;
    double t;  // real seconds since the program started
  };
  explicit Toast(Sandbox& sandbox) : sandbox_(sandbox) {}

  void Show(std::string_view text);
  // The toast on screen now, if any (a newer toast replaces an older one).
  const std::string* current() const;
  const std::vector<Shown>& shown() const { return shown_; }

 private:
  Sandbox& sandbox_;
  std::vector<Shown> shown_;
};

inline constexpr int kTrackingAuthorized = 3;
// A tracking step's value as a status: a whole number, else authorised.
int TrackingStatus(std::string_view value);

class Tracking {
 public:
  explicit Tracking(Sandbox& sandbox) : sandbox_(sandbox) {}
  void RequestAuthorization(std::function<void(int status)> callback);
  int requests() const { return requests_; }

 private:
  Sandbox& sandbox_;
  std::size_t cursor_ = 0;
  int requests_ = 0;
};

class PlatformClasses {
 public:
  void CallStatic(std::string_view className, std::string_view method);
  const std::vector<std::string>& calls() const { return calls_; }

 private:
  std::vector<std::string> calls_;
};

}  // namespace sdk
