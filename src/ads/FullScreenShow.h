#pragma once
// Bookkeeping shared by the full-screen formats (interstitials, rewarded
// ads, rewarded interstitials; app-open ads may use it too).
//
// ShowLog: the recent shows of one format, each keyed by the fill it showed
// (AdMob: the ad object's serial; MAX: the creative id its events carry).
// Every event of a show counts once: Take*() is true the first time for
// that show and false after (the caller logs and drops the duplicate). An
// event of a fill that is not among the recent shows is an earlier ad's,
// late: dropped. So a reward belongs to the ad it came from, and a late
// reward can never pay for a later ad closed early.
//
// The close watchdog (CloseOverdue): a shown ad whose close event never
// comes. Once the application has focus again and the network has nothing
// on screen for kCloseWatchSeconds of real time, the ad counts as closed
// without reward (once): the caller runs its close path.
//
// UnitLoad: one ad unit's loads. At most one in flight (a request while one
// is in flight is the caller's to skip); a load with no answer after
// kLoadTimeoutSeconds counts as failed (TimedOut, once); at most one
// delayed reload pending (reload holds its routine).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/time/Routine.h"

namespace pkg {

class ShowLog {
 public:
  static constexpr double kCloseWatchSeconds = 3;  // real seconds in focus with nothing on screen

  struct Show {
    std::string fill;   // the fill shown; "" while none
    int unit = 0;       // the caller's tag: which of its units showed it
    bool open = false;  // put on screen, not yet closed or failed
    bool rewarded = false;
    bool paid = false;
    bool closed = false;
    double goneSince = -1;  // real seconds; the watchdog's start, below 0 when not watching
  };

  // A new show of `fill` begins (replacing the oldest record).
  Show& Begin(std::string_view fill);
  // The show of that fill among the recent ones, or null.
  Show* Find(std::string_view fill);
  // The latest show, if it is still open.
  Show* Open();
  // The latest show, open or not (null before the first).
  Show* Latest() { return any_ ? &shows_[latest_] : nullptr; }

  static bool TakeReward(Show& s) { return Take(s.rewarded); }
  static bool TakePaid(Show& s) { return Take(s.paid); }
  // Ends the show: false when it had ended already.
  static bool TakeClose(Show& s) {
    s.open = false;
    return Take(s.closed);
  }
  // Ends the show without a close (it failed to show).
  static void Fail(Show& s) {
    s.open = false;
    s.closed = true;
  }

  // True once for the open show when its close is overdue (header).
  bool CloseOverdue(double now, bool focused, bool networkShowing);

 private:
  static bool Take(bool& flag) {
    if (flag) return false;
    flag = true;
    return true;
  }
  std::array<Show, 4> shows_{};
  std::size_t latest_ = 0;
  bool any_ = false;
};

struct UnitLoad {
  static constexpr double kLoadTimeoutSeconds = 90;  // real seconds; the networks give up after about 60

  bool inFlight = false;
  double startedAt = 0;  // real seconds
  std::uint64_t token = 0;
  engine::RoutineHandle reload;  // the delayed reload pending

  std::uint64_t Begin(double now) {
    inFlight = true;
    startedAt = now;
    return ++token;
  }
  // The answer to load `t`: false when it is stale (timed out or superseded).
  bool End(std::uint64_t t) {
    if (!inFlight || t != token) return false;
    inFlight = false;
    return true;
  }
  void End() { inFlight = false; }
  bool TimedOut(double now) {
    if (!inFlight || now - startedAt < kLoadTimeoutSeconds) return false;
    inFlight = false;
    ++token;
    return true;
  }
  bool ReloadPending() const;
};

// The delay of the n-th consecutive reload: 2 to the power min(6, n) seconds.
double RetryDelay(int attempt);

}  // namespace pkg
