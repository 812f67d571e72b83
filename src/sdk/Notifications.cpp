/*
 * Simulates a notification service whose channels, schedule and permission grant survive between
 * runs in a JSON file. The constructor loads that file into store_, and the methods that change
 * the store write it back whole through Save. Permission requests, cancels and sends each draw
 * from their own script cursor, so one kind of call does not move another's position. file_
 * doubles as the switch for persistence: while it is empty, everything works in memory.
 */
#include "sdk/Notifications.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>

#include "engine/object/World.h"
#include "sdk/Sandbox.h"

namespace sdk {

namespace {

// The message is dropped when no world is current, so the callers need no check of their own.
void LogError(const std::string& text) {
  if (engine::World* w = engine::World::currentOrNull()) w->log().Error(text);
}

nlohmann::json ToJson(const Notifications::Store& s) {
  nlohmann::json channels = nlohmann::json::array();
  for (const NotificationChannel& c : s.channels)
    channels.push_back(
        {{"id", c.id}, {"name", c.name}, {"importance", c.importance}, {"description", c.description}});
  nlohmann::json scheduled = nlohmann::json::array();
  for (const ScheduledNotification& n : s.scheduled)
    scheduled.push_back({{"id", n.id},
                         {"channel", n.channel},
                         {"title", n.title},
                         {"text", n.text},
                         {"fireTime", n.fireTime},
                         {"repeatSeconds", n.repeatSeconds}});
  return {{"channels", channels}, {"scheduled", scheduled}, {"permissionGranted", s.permissionGranted}};
}

}  // namespace

std::string_view Name(NotificationPermission p) {
  switch (p) {
    case NotificationPermission::NotAsked:
      return "NotAsked";
    case NotificationPermission::NotAnswered:
      return "NotAnswered";
    case NotificationPermission::Granted:
      return "Granted";
    case NotificationPermission::Denied:
      return "Denied";
  }
  return "NotAsked";
}

Notifications::Notifications(Sandbox& sandbox) : sandbox_(sandbox) {
  if (sandbox_.options().dataDir.empty()) return;
  const std::filesystem::path path = sandbox_.options().dataDir / kStoreFile;
  const engine::json::ParseResult parsed = engine::json::ParseFile(path.string());
  if (parsed.notFound) {
    // A missing file counts as an empty store; keeping the path lets the first Save create it.
    file_ = path;
    return;
  }
  engine::json::ReadResult read =
      parsed ? engine::json::Read(parsed.value, store_) : engine::json::ReadResult{{parsed.error}};
  if (!read) {
    LogError(engine::Str("Sandbox notifications: ", path.string(), " cannot be read (", read.message(),
                         "); it is left as it is and this run keeps its notifications in memory"));
    // Clears anything a failed read may have left behind. Returning with file_ still empty turns
    // Save into a no-op, which keeps the unreadable file from being overwritten.
    store_ = {};
    return;
  }
  file_ = path;
  // Only a grant is restored: a stored false could mean either refused or not yet granted, so it
  // leaves permission_ as it was.
  if (store_.permissionGranted) permission_ = NotificationPermission::Granted;
}

// Writes to a sibling file first, so the current store is not touched while the new text goes out.
// The inner block closes the stream before the rename.
void Notifications::Save() {
  if (file_.empty()) return;
  std::filesystem::path temp = file_;
  temp += ".new";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << ToJson(store_).dump(2) << "\n";
    if (!out) {
      LogError(engine::Str("Sandbox notifications: cannot write ", temp.string()));
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, file_, ec);
  if (ec) LogError(engine::Str("Sandbox notifications: cannot replace ", file_.string(), ": ", ec.message()));
}

void Notifications::RequestPermission(std::string_view permission) {
  requested_.emplace_back(permission);
  if (permission_ == NotificationPermission::Granted) return;
  // Only the first request makes this move; asking again after a denial keeps Denied until a new
  // answer arrives.
  if (permission_ == NotificationPermission::NotAsked) permission_ = NotificationPermission::NotAnswered;
  const Answer a = sandbox_.Draw(sandbox_.profile().notifications.permission, permissionCursor_);
  // Any other outcome stops here, so a first request stays at NotAnswered.
  if (a.outcome != Outcome::Answer) return;
  const bool granted = a.value == "granted";
  sandbox_.Deliver(a, [this, granted] {
    permission_ = granted ? NotificationPermission::Granted : NotificationPermission::Denied;
    // Skips needless writes: a first denial finds the flag already false and saves nothing.
    if (granted != store_.permissionGranted) {
      store_.permissionGranted = granted;
      Save();
    }
  });
}

void Notifications::RegisterChannel(const NotificationChannel& channel) {
  auto found = std::find_if(store_.channels.begin(), store_.channels.end(),
                            [&](const NotificationChannel& c) { return c.id == channel.id; });
  if (found != store_.channels.end())
    *found = channel;
  else
    store_.channels.push_back(channel);
  Save();
}

// Returns nullopt on success and the reason on failure. A scripted error leaves before the
// schedule is touched; channels and permission are kept either way.
std::optional<std::string> Notifications::CancelAll() {
  ++cancels_;
  const Answer a = sandbox_.Draw(sandbox_.profile().notifications.cancel, cancelCursor_);
  if (a.outcome == Outcome::Error) return a.message.empty() ? "the notification service failed" : a.message;
  store_.scheduled.clear();
  Save();
  return std::nullopt;
}

// Every check comes before the store changes, so a refused notification alters nothing. One with
// an id already scheduled replaces the earlier entry in place.
std::optional<std::string> Notifications::Send(const ScheduledNotification& notification) {
  ++sends_;
  const Answer a = sandbox_.Draw(sandbox_.profile().notifications.send, sendCursor_);
  if (a.outcome == Outcome::Error) return a.message.empty() ? "the notification service failed" : a.message;
  const bool known = std::any_of(store_.channels.begin(), store_.channels.end(),
                                 [&](const NotificationChannel& c) { return c.id == notification.channel; });
  if (!known) return engine::Str("no notification channel '", notification.channel, "' is registered");
  // NaN would slip past the < 0 test, hence the isfinite checks. A repeat of 0 is accepted and
  // means a single firing.
  if (!std::isfinite(notification.fireTime) || !std::isfinite(notification.repeatSeconds) ||
      notification.repeatSeconds < 0)
    return std::string("the notification's fire time or repeat interval is not a time");
  auto found = std::find_if(store_.scheduled.begin(), store_.scheduled.end(),
                            [&](const ScheduledNotification& n) { return n.id == notification.id; });
  if (found != store_.scheduled.end())
    *found = notification;
  else
    store_.scheduled.push_back(notification);
  Save();
  return std::nullopt;
}

// Gives the first firing at or after now, except that a single notification returns its fire time
// even when that has passed.
double Notifications::NextFiring(const ScheduledNotification& n, double now) {
  if (now <= n.fireTime || n.repeatSeconds <= 0) return n.fireTime;
  // With fireTime 100, a repeat of 60 and now 250, 150 / 60 = 2.5 rounds up to 3, giving 280. At
  // now 220 the quotient is exactly 2, so the result is 220 itself.
  const double repeats = std::ceil((now - n.fireTime) / n.repeatSeconds);
  return n.fireTime + repeats * n.repeatSeconds;
}

}  // namespace sdk
