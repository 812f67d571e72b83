#pragma once
// The daily reminder: one repeating local notification that invites the
// player back, always counted from the last start of the app.
//
// Start, once a run (isOnceDone; a later scene with the component, or a
// second component, does nothing):
//  1. the permission "android.permission.POST_NOTIFICATIONS" requested (the
//     answer is neither awaited nor read: a refusal still schedules)
//  2. the channel registered (channelID, channelName, the default
//     importance, "Generic notifications")
//  3. every notification of the app cancelled; an error is logged and the
//     steps go on
//  4. ScheduleCustom: title the product's name, text MessageText, first
//     firing Hours after now (local wall clock), repeating every Hours, on
//     channelID with the id NotificationID. Hours <= 0 schedules nothing
//     (a repeat of 0 would fire at once and forever).
// A run is a world: isOnceDone lives in the world, not in the program.
#include <string>

#include "engine/object/World.h"

namespace pkg {

class DailyNotification : public engine::Component {
 public:
  static constexpr const char* kPermission = "android.permission.POST_NOTIFICATIONS";
  static constexpr double kSecondsPerHour = 3600;

  // The work has been done in this run.
  static bool isOnceDone();
  static void isOnceDone(bool done);

  std::string channelID = "DailyNotification";
  std::string channelName = "DailyNotificationCH";
  int NotificationID = 1234;
  int Hours = 0;            // scene setting: hours to the first firing and between firings
  std::string MessageText;  // scene setting

  void ScheduleCustom();
  void Start() override;
};

}  // namespace pkg
