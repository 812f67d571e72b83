/*
 * Keeps the latest four shows in a ring that Begin fills and Find searches, times a missing close,
 * and works out reload delays.
 */
#include "ads/FullScreenShow.h"

#include <algorithm>
#include <cmath>

#include "engine/object/World.h"

namespace pkg {

ShowLog::Show& ShowLog::Begin(std::string_view fill) {
  // The first show takes slot 0, the next ones 1, 2 and 3, and the fifth overwrites slot 0.
  latest_ = any_ ? (latest_ + 1) % shows_.size() : 0;
  any_ = true;
  Show& s = shows_[latest_];
  s = Show{};
  s.fill.assign(fill);
  s.open = true;
  return s;
}

ShowLog::Show* ShowLog::Find(std::string_view fill) {
  if (!any_ || fill.empty()) return nullptr;
  // Newest first: a fill shown twice (never, but a network may misreport)
  // belongs to its latest show.
  for (std::size_t k = 0; k < shows_.size(); ++k) {
    // Adding the size keeps the unsigned index from going below zero: latest_ 1 and k 3 give slot
    // 2, the oldest.
    Show& s = shows_[(latest_ + shows_.size() - k) % shows_.size()];
    if (s.fill == fill) return &s;
  }
  return nullptr;
}

ShowLog::Show* ShowLog::Open() {
  if (!any_) return nullptr;
  Show& s = shows_[latest_];
  return s.open ? &s : nullptr;
}

bool ShowLog::CloseOverdue(double now, bool focused, bool networkShowing) {
  Show* s = Open();
  if (!s) return false;
  if (!focused || networkShowing) {
    // Any interruption restarts the wait, so the seconds must be unbroken.
    s->goneSince = -1;
    return false;
  }
  if (s->goneSince < 0) s->goneSince = now;
  return now - s->goneSince >= kCloseWatchSeconds;
}

bool UnitLoad::ReloadPending() const {
  const engine::World* w = engine::World::currentOrNull();
  return reload && w && const_cast<engine::World*>(w)->routines().IsRunning(reload);
}

// Attempt 3 gives 8 seconds; 6 and above give 64.
double RetryDelay(int attempt) { return std::pow(2.0, std::min(6, std::max(0, attempt))); }

}  // namespace pkg
