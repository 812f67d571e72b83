/*
 * Clears the app's notifications and schedules a single repeating one through the sandbox's
 * notification service. Start does this once per world, guarded by a flag kept in a world
 * extension, and leaves the scheduling itself to ScheduleCustom, which can also be called alone.
 */
#include "services/DailyNotification.h"

#include "engine/object/WorldExtension.h"
#include "engine/platform/Platform.h"
#include "sdk/Notifications.h"
#include "sdk/Sandbox.h"

namespace pkg {

namespace {

// The run's "done" flag.
struct NotificationRun : engine::WorldExtension {
  bool done = false;
};

}  // namespace

bool DailyNotification::isOnceDone() {
  engine::World* w = engine::World::currentOrNull();
  // Looks the flag up without creating it, so asking is harmless with no world; the setter below
  // does create the extension.
  const NotificationRun* run = w ? w->FindExtension<NotificationRun>() : nullptr;
  return run && run->done;
}

void DailyNotification::isOnceDone(bool done) { engine::world().Extension<NotificationRun>().done = done; }

void DailyNotification::Start() {
  if (isOnceDone()) return;
  sdk::Notifications& service = sdk::Sandbox::Get().notifications();
  service.RequestPermission(kPermission);
  service.RegisterChannel({channelID, channelName, 3, "Generic notifications"});
  if (std::optional<std::string> error = service.CancelAll())
    engine::log().Error("Notification: Exception in Scheduling..." + *error);
  else
    engine::log().Info("Notification: Daily Notification Canceled.");
  ScheduleCustom();
  // Set even when ScheduleCustom scheduled nothing or failed, so a later Start in the same world
  // does not try again.
  isOnceDone(true);
}

void DailyNotification::ScheduleCustom() {
  if (Hours <= 0) {
    engine::log().Info(engine::Str("Notification: Hours is ", Hours, "; no notification is scheduled."));
    return;
  }
  engine::Platform& p = engine::platform();
  // Used both as the first delay and as the repeat: 24 hours give 86400 seconds.
  const double interval = Hours * kSecondsPerHour;
  sdk::ScheduledNotification n;
  n.id = NotificationID;
  n.channel = channelID;
  n.title = p.application().productName();
  n.text = MessageText;
  n.fireTime = p.wallClock().LocalNow() + interval;
  n.repeatSeconds = interval;
  if (std::optional<std::string> error = sdk::Sandbox::Get().notifications().Send(n)) {
    engine::log().Error("Notification: Exception in Creating..." + *error);
    return;
  }
  engine::log().Info("Notification: Scheduled Success.");
}

}  // namespace pkg
