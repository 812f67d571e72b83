// The daily reminder: asked for, cancelled and scheduled again at every start
// of the app, once a run, whatever the player answered.
#include <gtest/gtest.h>

#include "engine/platform/Platform.h"
#include "sdk/Notifications.h"
#include "sdk/Sandbox.h"
#include "services/DailyNotification.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

// Plays one or more starts of the app and checks what the reminder component asks of the
// notification service and writes to the log. Start builds each run in order: new world, clock,
// sandbox, scene, then two frames for the component to act. The data folder links the runs, so a
// reminder scheduled by one start is there to be cancelled by the next. The service that Start
// returns belongs to the current world and must not be used after another Start.
constexpr double kHour = 3600;

class Reminder : public testing_support::EngineTest {
 public:
  // A start of the app at `localTime` (wall-clock seconds): a new world on
  // the same data folder, its sandbox, and the scene with the component.
  sdk::Notifications& Start(double localTime, sdk::Profile profile = sdk::Immediate(), int hours = 24) {
    world_.reset();
    SetUp();
    // The clock is set before the component exists, so the firing time is reckoned from localTime.
    world().platform().wallClock().Simulate(localTime);
    sdk::SandboxOptions o;
    o.profile = std::move(profile);
    o.dataDir = dir_.path();
    sdk::Notifications& service = world().Install<sdk::Sandbox>(std::move(o)).notifications();
    Scene(hours);
    Frames(2);
    return service;
  }
  void Scene(int hours) {
    auto& n = world().CreateObject("Reminder").AddComponent<pkg::DailyNotification>();
    // The fields are set after AddComponent, so the component has to read them in a later frame,
    // not while it is being created.
    n.Hours = hours;
    n.MessageText = "Customers are waiting.";
  }
  double Local() { return world().platform().wallClock().LocalNow(); }
  testing_support::TempDir dir_{"reminder"};
};

TEST_F(Reminder, EachStartMovesTheOneNotificationToHoursAfterIt) {
  const double t0 = engine::WallClock::kDefaultStart;
  sdk::Notifications& first = Start(t0);
  ASSERT_EQ(first.scheduled().size(), 1u);
  // This is a copy because the second Start destroys the service that the list belongs to, and
  // n.fireTime is compared again after it.
  const sdk::ScheduledNotification n = first.scheduled()[0];
  EXPECT_EQ(n.id, 1234);
  EXPECT_EQ(n.channel, "DailyNotification");
  EXPECT_EQ(n.title, world().platform().application().productName());
  EXPECT_EQ(n.text, "Customers are waiting.");
  // The frames run by Start move the clock a little between scheduling and this reading, hence the
  // tolerance of one second.
  EXPECT_NEAR(n.fireTime, Local() + 24 * kHour, 1);  // local wall-clock time
  EXPECT_DOUBLE_EQ(n.repeatSeconds, 24 * kHour);
  ASSERT_EQ(first.channels().size(), 1u);
  EXPECT_EQ(first.channels()[0].name, "DailyNotificationCH");
  EXPECT_EQ(first.channels()[0].importance, 3);
  EXPECT_EQ(first.channels()[0].description, "Generic notifications");
  EXPECT_EQ(first.permissionsRequested(), std::vector<std::string>{"android.permission.POST_NOTIFICATIONS"});

  sdk::Notifications& second = Start(t0 + 5 * kHour);  // the next start, five hours later
  // The first reminder was due at t0 + 24 h and the second at t0 + 29 h. Finding one entry, five
  // hours later than before, shows a replacement and not an addition.
  ASSERT_EQ(second.scheduled().size(), 1u);
  EXPECT_NEAR(second.scheduled()[0].fireTime, Local() + 24 * kHour, 1);
  EXPECT_NEAR(second.scheduled()[0].fireTime - n.fireTime, 5 * kHour, 1);
  // The log is the second world's own, so these counts cover the second start alone.
  EXPECT_EQ(world_->log().Count("Notification: Daily Notification Canceled."), 1u);
  EXPECT_EQ(world_->log().Count("Notification: Scheduled Success."), 1u);
}

TEST_F(Reminder, ALaterSceneInTheSameRunSchedulesNothing) {
  sdk::Notifications& service = Start(engine::WallClock::kDefaultStart);
  EXPECT_TRUE(pkg::DailyNotification::isOnceDone());
  Scene(24);  // the menu visited again
  Frames(2);
  // The one send and the one cancel are those of Start; the second component added neither.
  EXPECT_EQ(service.sends(), 1);
  EXPECT_EQ(service.cancels(), 1);
}

TEST_F(Reminder, ARefusedOrUnansweredPermissionStillSchedules) {
  // A granted permission is kept in the data folder, so an answer that grants it would carry over
  // into the next pass of this loop.
  for (sdk::Step answer : {sdk::Answers("denied"), sdk::NeverAnswers()}) {
    sdk::Profile p = sdk::Immediate();
    p.notifications.permission = {answer};
    sdk::Notifications& service = Start(engine::WallClock::kDefaultStart, p);
    EXPECT_NE(service.permission(), sdk::NotificationPermission::Granted);
    EXPECT_EQ(service.scheduled().size(), 1u) << answer.outcome;
  }
}

TEST_F(Reminder, ServiceErrorsAreLoggedAndTheOtherStepsGoOn) {
  sdk::Profile p = sdk::Immediate();
  p.notifications.cancel = {sdk::Fails(1, "the service is busy")};
  sdk::Notifications& busy = Start(engine::WallClock::kDefaultStart, p);
  EXPECT_EQ(world_->log().Count("Notification: Exception in Scheduling...the service is busy"), 1u);
  EXPECT_EQ(busy.scheduled().size(), 1u);

  p = sdk::Immediate();
  p.notifications.send = {sdk::Fails(2, "no notification slot")};
  // The folder still holds the reminder from the busy start. Here the cancel works and the send
  // fails, so the list ends up empty.
  sdk::Notifications& full = Start(engine::WallClock::kDefaultStart + kHour, p);
  EXPECT_EQ(world_->log().Count("Notification: Exception in Creating...no notification slot"), 1u);
  EXPECT_TRUE(full.scheduled().empty());  // cancelled, and nothing new
  // The run counts as done even though its send failed.
  EXPECT_TRUE(pkg::DailyNotification::isOnceDone());
}

// A repeat of 0 hours would fire at once and forever.
TEST_F(Reminder, NoHoursSchedulesNothing) {
  for (int hours : {0, -3}) {
    sdk::Notifications& service = Start(engine::WallClock::kDefaultStart, sdk::Immediate(), hours);
    EXPECT_TRUE(service.scheduled().empty());
    // The refusal comes before the service is called, for zero and for negative hours alike.
    EXPECT_EQ(service.sends(), 0);
    EXPECT_EQ(world_->log().CountContaining("no notification is scheduled"), 1u);
  }
}

}  // namespace
