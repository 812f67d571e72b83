#pragma once
// The sandbox local-notification service, as the phone's system keeps it:
// channels, the permission to post, and the scheduled notifications, which
// outlive the app. They are kept in DATA_DIR/notifications.json (in memory
// only without a data folder), so a later run finds what an earlier one
// scheduled, as on a phone.
//
//  RequestPermission(name)   asks the player (the answer is not awaited):
//      by the profile's notifications.permission step, "granted" or
//      "denied" after its latency; "never" leaves it unanswered. A
//      permission granted once stays granted in later runs.
//  RegisterChannel(channel)  adds or replaces the channel of that id.
//  CancelAll()   removes every scheduled notification; the profile's
//      notifications.cancel step may fail it ("error": nothing is removed,
//      the step's message is the error). Answers at once.
//  Send(notification)   schedules it under its id (replacing one of the
//      same id); fails when its channel is not registered, or as the
//      notifications.send step says. Answers at once.
// Fire times are local wall-clock seconds (engine/platform/WallClock.h).
//
// The store file is read once when the sandbox is made and written after
// every change. An unreadable file is reported in one error line, left as
// it is, and this run keeps its notifications in memory only.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/JsonRecord.h"

namespace sdk {

class Sandbox;

enum class NotificationPermission { NotAsked, NotAnswered, Granted, Denied };
std::string_view Name(NotificationPermission p);

struct NotificationChannel {
  std::string id;
  std::string name;
  int importance = 3;  // the service's default level
  std::string description;
};
JY_JSON_RECORD(NotificationChannel, id, name, importance, description)

struct ScheduledNotification {
  int id = 0;
  std::string channel;
  std::string title;
  std::string text;
  double fireTime = 0;       // local wall-clock seconds of the first firing
  double repeatSeconds = 0;  // 0: fires once
};
JY_JSON_RECORD(ScheduledNotification, id, channel, title, text, fireTime, repeatSeconds)

class Notifications {
 public:
  static constexpr const char* kStoreFile = "notifications.json";

  explicit Notifications(Sandbox& sandbox);

  void RequestPermission(std::string_view permission);
  NotificationPermission permission() const { return permission_; }
  const std::vector<std::string>& permissionsRequested() const { return requested_; }

  void RegisterChannel(const NotificationChannel& channel);
  const std::vector<NotificationChannel>& channels() const { return store_.channels; }

  // The error text, or nothing when it worked.
  std::optional<std::string> CancelAll();
  std::optional<std::string> Send(const ScheduledNotification& notification);
  const std::vector<ScheduledNotification>& scheduled() const { return store_.scheduled; }
  // When a scheduled notification next fires at or after `now` (local
  // wall-clock seconds): its first firing, or the next repeat after it.
  static double NextFiring(const ScheduledNotification& n, double now);

  int cancels() const { return cancels_; }
  int sends() const { return sends_; }
  const std::filesystem::path& file() const { return file_; }

  struct Store {
    std::vector<NotificationChannel> channels;
    std::vector<ScheduledNotification> scheduled;
    bool permissionGranted = false;
  };

 private:
  void Save();

  Sandbox& sandbox_;
  std::filesystem::path file_;  // empty: in memory only
  Store store_;
  NotificationPermission permission_ = NotificationPermission::NotAsked;
  std::size_t permissionCursor_ = 0, cancelCursor_ = 0, sendCursor_ = 0;
  std::vector<std::string> requested_;
  int cancels_ = 0, sends_ = 0;
};
JY_JSON_RECORD(Notifications::Store, channels, scheduled, permissionGranted)

}  // namespace sdk
