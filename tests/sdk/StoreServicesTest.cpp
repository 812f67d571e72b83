// The sandbox's store and phone services: the review flow's tickets and
// sheet, the in-app update's screen and download, the notification store
// that outlives a run, and the phone presets.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/object/World.h"
#include "engine/platform/Platform.h"
#include "sdk/AppUpdate.h"
#include "sdk/Notifications.h"
#include "sdk/Phone.h"
#include "sdk/Review.h"
#include "sdk/Sandbox.h"
#include "services/FirebaseManager.h"
#include "services/QualityAdjuster.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

// Each test installs a sandbox through Make, calls a service directly, runs frames until the
// callbacks answer, and then reads the results. Calls that change the service's state, such as
// launching a sheet or starting an update, are checked straight away, while answers given to
// callbacks are read after a frame. NextRun replaces the whole world but keeps dir_, so only what
// was written to the data folder passes from one run to the next. References taken from the
// earlier world must not be used after it.
class StoreServices : public testing_support::EngineTest {
 public:
  sdk::Sandbox& Make(sdk::Profile profile = sdk::Immediate()) {
    sdk::SandboxOptions o;
    o.profile = std::move(profile);
    o.dataDir = dir_.path();
    return world().Install<sdk::Sandbox>(std::move(o));
  }
  // A later run of the game on the same data folder.
  sdk::Sandbox& NextRun(sdk::Profile profile = sdk::Immediate()) {
    // The old world goes before SetUp builds the next one, so no state in memory can be mistaken
    // for state read back from the folder. dir_ belongs to the fixture and outlives both worlds.
    world_.reset();
    SetUp();
    return Make(std::move(profile));
  }
  // The review sheet and the update screen both take the focus from the game, so this shows
  // whether they cover it and give it back.
  bool Focused() { return world().platform().application().focused(); }
  testing_support::TempDir dir_{"store-services"};
};

TEST_F(StoreServices, AReviewTicketLaunchesOneSheetAndIsSpentByIt) {
  sdk::Review& review = Make().review();
  std::optional<sdk::ReviewFlowResult> flow;
  review.RequestReviewFlow([&](const sdk::ReviewFlowResult& r) { flow = r; });
  Frames(1);
  ASSERT_TRUE(flow && flow->ticket);
  std::vector<sdk::ReviewErrorCode> answers;
  // All three launches share this callback, so the vector also records the order in which they are
  // answered.
  const auto hear = [&](sdk::ReviewErrorCode c) { answers.push_back(c); };
  review.LaunchReviewFlow(*flow->ticket, hear);
  EXPECT_TRUE(review.sheetUp());
  EXPECT_FALSE(Focused());
  review.LaunchReviewFlow(*flow->ticket, hear);          // spent
  review.LaunchReviewFlow(sdk::ReviewTicket{99}, hear);  // never issued
  // The two refusals arrive within a frame, but the accepted launch stays silent while its sheet
  // is up. That is why only two answers are expected here, although the valid launch came first.
  Frames(1);
  EXPECT_EQ(answers, (std::vector<sdk::ReviewErrorCode>{sdk::ReviewErrorCode::InvalidTicket,
                                                        sdk::ReviewErrorCode::InvalidTicket}));
  review.CloseSheet(9);  // more stars than there are count as five
  Frames(1);
  EXPECT_FALSE(review.sheetUp());
  EXPECT_TRUE(Focused());
  EXPECT_EQ(answers.back(), sdk::ReviewErrorCode::NoError);
  // A single rating: the two refused launches left none behind.
  EXPECT_EQ(review.ratings(), std::vector<int>{5});
  EXPECT_EQ(sdk::Name(static_cast<sdk::ReviewErrorCode>(42)), "ErrorUnknown");
}

TEST_F(StoreServices, AnUpdateIsOfferedDownloadedForItsFramesAndNeverInstalled) {
  sdk::Profile p = sdk::Immediate();
  p.update.info = {sdk::Answers("available")};
  p.update.stalenessDays = 12;
  p.update.priority = 4;
  // The count starts at Accept, not at StartUpdate. The 100 frames spent waiting on the screen use
  // none of it; after 29 more the request is still running and the 30th finishes it.
  p.update.downloadFrames = 30;
  sdk::AppUpdate& store = Make(p).appUpdate();
  std::optional<sdk::AppUpdateInfoResult> info;
  store.GetAppUpdateInfo([&](const sdk::AppUpdateInfoResult& r) { info = r; });
  Frames(1);
  ASSERT_TRUE(info && std::holds_alternative<sdk::AppUpdateInfo>(*info));
  const sdk::AppUpdateInfo& i = std::get<sdk::AppUpdateInfo>(*info);
  EXPECT_EQ(i.availability, sdk::UpdateAvailability::UpdateAvailable);
  EXPECT_EQ(i.clientVersionStalenessDays, 12);
  EXPECT_EQ(i.updatePriority, 4);

  // Every field but issuedBy stays as the store gave it, so the refusal can only come from that
  // field.
  sdk::AppUpdateInfo forged = i;
  forged.issuedBy = 0;  // information the store never gave
  // A refused start still returns a request, already failed, so the result can be dereferenced
  // without waiting a frame.
  EXPECT_EQ(store.StartUpdate(forged, {})->Error(), sdk::AppUpdateErrorCode::ErrorUpdateUnavailable);

  const auto request = store.StartUpdate(i, {});
  EXPECT_TRUE(store.screenUp());
  EXPECT_FALSE(Focused());
  // The refused second start gets its own failed request and leaves the first one alone, which
  // goes on to download below.
  EXPECT_EQ(store.StartUpdate(i, {})->Status(), sdk::AppUpdateStatus::Failed);  // one at a time
  Frames(100);
  EXPECT_FALSE(request->IsDone());  // the screen waits for the player
  store.Accept();
  EXPECT_TRUE(Focused());
  EXPECT_EQ(request->Status(), sdk::AppUpdateStatus::Downloading);
  Frames(29);
  EXPECT_FALSE(request->IsDone());
  Frames(1);
  EXPECT_EQ(request->Status(), sdk::AppUpdateStatus::Downloaded);

  // With the download finished, the answer is that installing is not allowed. Without a download
  // the same call answers ErrorDownloadNotPresent, as the next test checks.
  std::optional<sdk::AppUpdateErrorCode> completed;
  store.CompleteUpdate([&](sdk::AppUpdateErrorCode c) { completed = c; });
  Frames(1);
  EXPECT_EQ(completed, sdk::AppUpdateErrorCode::ErrorInstallNotAllowed);
}

TEST_F(StoreServices, NoUpdateOrADeclinedOneEndsTheRequestAtOnce) {
  sdk::AppUpdate& none = Make().appUpdate();
  std::optional<sdk::AppUpdateInfoResult> info;
  none.GetAppUpdateInfo([&](const sdk::AppUpdateInfoResult& r) { info = r; });
  Frames(1);
  // The store answers with information even when there is no update, so std::get finds its type.
  // The refusal is then immediate and no screen opens.
  const auto request = none.StartUpdate(std::get<sdk::AppUpdateInfo>(*info), {});
  EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(request->Error(), sdk::AppUpdateErrorCode::ErrorUpdateUnavailable);
  EXPECT_FALSE(none.screenUp());
  std::optional<sdk::AppUpdateErrorCode> completed;
  none.CompleteUpdate([&](sdk::AppUpdateErrorCode c) { completed = c; });
  Frames(1);
  EXPECT_EQ(completed, sdk::AppUpdateErrorCode::ErrorDownloadNotPresent);

  sdk::Profile p = sdk::Immediate();
  p.update.info = {sdk::Answers("available")};
  sdk::AppUpdate& offered = NextRun(p).appUpdate();
  // info still holds the first run's answer until this callback overwrites it, so the frame must
  // run before StartUpdate reads it.
  offered.GetAppUpdateInfo([&](const sdk::AppUpdateInfoResult& r) { info = r; });
  Frames(1);
  const auto declined = offered.StartUpdate(std::get<sdk::AppUpdateInfo>(*info), {});
  // Declining ends the request inside the call; no frame runs before the checks.
  offered.Decline();
  EXPECT_EQ(declined->Status(), sdk::AppUpdateStatus::Canceled);
  EXPECT_EQ(declined->Error(), sdk::AppUpdateErrorCode::ErrorUserCanceled);
  EXPECT_TRUE(Focused());
}

// The phone keeps what an app scheduled: a later run finds it, and the
// permission once granted.
TEST_F(StoreServices, NotificationsOutliveTheRunThatScheduledThem) {
  sdk::Notifications& first = Make().notifications();
  first.RequestPermission("android.permission.POST_NOTIFICATIONS");
  EXPECT_EQ(first.permission(), sdk::NotificationPermission::NotAnswered);
  Frames(1);
  EXPECT_EQ(first.permission(), sdk::NotificationPermission::Granted);
  first.RegisterChannel({"Daily", "Daily reminders", 3, "Generic notifications"});
  // Send returns an empty optional on success and an error otherwise, hence EXPECT_FALSE for the
  // accepted one. It first fires at 1000 and repeats every 3600 seconds.
  EXPECT_FALSE(first.Send({7, "Daily", "Junkyard", "Come back", 1000, 3600}));
  // No channel "Nightly" was registered, so this one is refused and must not turn up in the later
  // run's list.
  EXPECT_TRUE(first.Send({8, "Nightly", "Junkyard", "No channel", 1000, 0}).has_value());

  sdk::Notifications& later = NextRun().notifications();
  // The later run never asks for the permission, so Granted can only have come from the data
  // folder.
  EXPECT_EQ(later.permission(), sdk::NotificationPermission::Granted);
  ASSERT_EQ(later.scheduled().size(), 1u);
  EXPECT_EQ(later.scheduled()[0].text, "Come back");
  EXPECT_DOUBLE_EQ(sdk::Notifications::NextFiring(later.scheduled()[0], 500), 1000);
  EXPECT_DOUBLE_EQ(sdk::Notifications::NextFiring(later.scheduled()[0], 1000), 1000);
  // A firing time equal to now still counts as the next one. One second past it, the next is 1000
  // + 3600 = 4600.
  EXPECT_DOUBLE_EQ(sdk::Notifications::NextFiring(later.scheduled()[0], 1001), 4600);
  EXPECT_FALSE(later.CancelAll());
  // Another run shows that the cancellation reached the folder too, not just the list in memory.
  EXPECT_TRUE(NextRun().notifications().scheduled().empty());
}

TEST_F(StoreServices, AnUnreadableNotificationStoreIsReportedAndLeftAsItIs) {
  // The text is well-formed JSON; what makes it unreadable is an id that is a string instead of a
  // number.
  const std::string junk = "{\"scheduled\": [{\"id\": \"seven\"}]}";
  // The file has to exist before Make, because the store is read while the sandbox is installed:
  // the log is checked with no frame in between.
  dir_.Write(sdk::Notifications::kStoreFile, junk);
  sdk::Notifications& n = Make().notifications();
  EXPECT_EQ(world_->log().CountContaining("notifications.json cannot be read"), 1u);
  n.RegisterChannel({"Daily", "Daily reminders", 3, ""});
  // Scheduling still succeeds in this run, yet nothing may be saved over the file that could not
  // be read.
  EXPECT_FALSE(n.Send({7, "Daily", "Junkyard", "Come back", 1000, 3600}));
  std::ifstream in(dir_.path() / sdk::Notifications::kStoreFile);
  // The extra parentheses around the first iterator keep this line from being parsed as a function
  // declaration.
  const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, junk);
}

// Each preset presents its class: the start-up benchmark and the re-check's
// rules agree on it, as README says.
TEST_F(StoreServices, EachPhonePresetHoldsItsQualityClassPastTheFirstRecheck) {
  using Level = pkg::QualityAdjuster::DeviceQualityLevel;
  struct Case {
    const char* preset;
    Level level;
  };
  for (const Case& c : {Case{"poor", Level::Poor}, Case{"low", Level::Low}, Case{"medium", Level::Medium},
                        Case{"high", Level::High}, Case{"ultra", Level::UltraHigh}}) {
    SCOPED_TRACE(c.preset);
    // Each preset needs a fresh world: a second adjuster in the same one would destroy its own
    // object, and the settings of the preset before would linger.
    NextRun();
    const std::optional<sdk::DeviceProfile> phone = sdk::DevicePreset(c.preset);
    ASSERT_TRUE(phone);
    EXPECT_EQ(sdk::CheckDevice(*phone, "device"), "");
    sdk::ApplyDevice(*phone, world().platform());
    // Without this switch the adjuster does nothing and stays at Medium, so the medium case would
    // pass without testing anything.
    pkg::FirebaseManager::Instance().EnableQualityAdjuster = true;
    auto& q = world().CreateObject("Adjuster").AddComponent<pkg::QualityAdjuster>();
    // The benchmark runs in the first frame; the 31 seconds below then carry the adjuster past its
    // 30 s re-check.
    Frames(1);
    EXPECT_EQ(q.CurrentQuality, c.level);
    Seconds(31);
    EXPECT_EQ(q.CurrentQuality, c.level);
    // While the battery is low the re-check changes nothing, so a level that held would say
    // nothing about the preset.
    EXPECT_FALSE(q.isBatteryLow);
  }
  EXPECT_FALSE(sdk::DevicePreset("tablet"));
}

}  // namespace
