#pragma once
// The sandbox platform services: the toast and the platform classes reached
// through static calls.
//
// Toast: Show records the text and shows it for the profile's seconds of
// real time (current() gives what is up now); without an activity to show
// it on (the profile's toast.activity false) nothing is shown or recorded.
// PlatformClasses: CallStatic records "Class.method", in order.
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

class PlatformClasses {
 public:
  void CallStatic(std::string_view className, std::string_view method);
  const std::vector<std::string>& calls() const { return calls_; }

 private:
  std::vector<std::string> calls_;
};

}  // namespace sdk
