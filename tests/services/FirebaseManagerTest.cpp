// The analytics events as FirebaseManager builds them, under each of the
// switches that hold them back, the remote lookups and the LTV thresholds.
#include <functional>

#include "ads/PackageFixture.h"
#include "services/QualityAdjuster.h"

namespace {

using namespace package_test;
using FM = pkg::FirebaseManager;
using Params = std::vector<sdk::Param>;

// Calls the analytics methods directly and compares what reaches the sandbox's record, the
// captured log and the queue of pending revenue. SetUp goes through the normal start-up to the
// menu and then empties the record and the log, so each test counts just its own events. Switches,
// cached values and revenue are split between Firebase() and Facade(), and a test often sets one
// and reads the other. EventSwitches sends one table of calls under each switch, while the other
// tests look at parameters, remote values and LTV thresholds in detail.
class Analytics : public PackageTest {
 public:
  void SetUp() override {
    PackageTest::SetUp();
    Sandbox(sdk::Immediate());
    StartSplash();
    RunUntilMenu();
    // A fatal failure in SetUp keeps the test body from running, so no test reports missing events
    // when the real trouble was start-up.
    ASSERT_TRUE(Firebase().isFirebaseOkToUse());
    Seconds(1);  // the networks' start and its "SDKStartTime"
    // Clearing has to come last. Start-up sends events of its own, and several tests expect an
    // empty record or an exact number of entries.
    Services().record().Clear();
    world_->log().ClearCaptured();
  }
  // Looks at everything recorded since the last Clear, so sending the same event twice without
  // clearing counts as a failure. A wrong count is reported without ending the test and gives
  // nullptr, so callers assert the pointer before using it. The pointer refers to an entry of the
  // record and should not be kept across a Clear.
  const sdk::RecordEntry* Only(std::string_view event) {
    const auto found = Services().record().Events(event, "Firebase");
    EXPECT_EQ(found.size(), 1u) << event;
    return found.size() == 1 ? found[0] : nullptr;
  }
  // Static, so that the captureless lambdas in kOperations can call it without a fixture.
  static sdk::MaxAdInfo Info() { return {"max-unit-7", "REWARDED", "SandboxNet", 0.0125, ""}; }
};

// None is the control case, in which every call must get through. SwitchName uses the values as
// array indexes, so a new value needs a name at the same position there and an entry in the
// suite's list.
enum class Switch { None, FirebaseLogsOff, LowMemoryStop, NotReady };
// The two flags give the expected result under their switch. NotReady needs no flag because it
// holds back every call.
struct Operation {
  const char* name;
  const char* event;
  std::function<void(FM&)> send;
  bool sentWhenLogsOff, sentUnderLowMemory;
};

// The trailing flags are sentWhenLogsOff, then sentUnderLowMemory. The plain event passes both
// switches, the int and text events stop only on low memory, level and power-up events stop on
// either, and ad events stop only when the logs are off. Each row has its own event name, which is
// what the test counts.
const Operation kOperations[] = {
    {"logEvent", "Plain", [](FM& f) { f.logEvent("Plain"); }, true, true},
    {"int", "WithInt", [](FM& f) { f.logEventWithIntValueParameter("WithInt", "n", 3); }, true, false},
    {"text", "WithText", [](FM& f) { f.LogEventWithStringValueParameter("WithText", "s", "v"); }, true,
     false},
    {"level", "LevelStart",
     [](FM& f) {
       f.logLevelProgression(pkg::LevelStatus::LevelStart, pkg::LevelType::Classic, 4,
                             pkg::LevelFailReason::NotApplicable);
     },
     false, false},
    {"powerUp", "PowerUpUsed", [](FM& f) { f.logPowerUpUsage(pkg::PowerUpNames::PowerUp2, "Broom"); }, false,
     false},
    {"admob", "AdClick",
     [](FM& f) {
       f.logAdmobData(pkg::AdStatus::AdClick, pkg::AdFormats::Interestitial, pkg::Placeholders::GamePlay,
                      "sub");
     },
     false, true},
    {"max", "AdPaid",
     [](FM& f) {
       f.logMaxAdData(pkg::AdStatus::AdPaid, pkg::AdFormats::RewardedVideo, pkg::Placeholders::Reward, "sub",
                      Analytics::Info());
     },
     false, true},
};

class EventSwitches : public Analytics, public ::testing::WithParamInterface<Switch> {};

TEST_P(EventSwitches, HoldBackExactlyTheEventsTheyCover) {
  const Switch s = GetParam();
  if (s == Switch::FirebaseLogsOff) Facade().enableFirebaseLogs = false;
  if (s == Switch::LowMemoryStop) {
    // The stop is set up from both flags together with the Poor level, which is set directly here
    // instead of waiting for a benchmark.
    Firebase().EnableQualityAdjuster = Firebase().DisableSDKOnLowMemory = true;
    pkg::QualityAdjuster::Instance()->SetPoorQuality();
  }
  // SetUp has already brought Firebase up, so this flag is the only thing that differs from the
  // control case.
  if (s == Switch::NotReady) Firebase()._FirebaseOkToUse = false;
  for (const Operation& op : kOperations) {
    // Cleared for each call, so the count below is one or zero for that call alone.
    Services().record().Clear();
    op.send(Firebase());
    const bool expected = s == Switch::None              ? true
                          : s == Switch::FirebaseLogsOff ? op.sentWhenLogsOff
                          : s == Switch::LowMemoryStop   ? op.sentUnderLowMemory
                                                         : false;
    EXPECT_EQ(Services().record().Count(op.event), expected ? 1u : 0u) << op.name;
  }
  if (s == Switch::LowMemoryStop) {
    // Four rows are held back under low memory: int, text, level and powerUp. Each writes this
    // line once.
    EXPECT_EQ(Logged("Vantorix: Device Quality Poor : SDK Working Stopped."), 4u);
  }
  if (s == Switch::FirebaseLogsOff) {
    EXPECT_EQ(Logged("Firebase Custom Logs are Disabled. No Custom event will be logged."),
              2u);  // the ad events
    // Logs off holds back four calls but these messages add up to three: two for the ads and one
    // for the level. The power-up event is dropped without either.
    EXPECT_EQ(
        Logged("Vantorix: Firebase Custom Logs are Disabled, Cannot Log Progression Event to Firebase."), 1u);
  }
  if (s == Switch::NotReady) {
    // All seven calls are held back, but only three of them write this line.
    EXPECT_EQ(Logged("Vantorix: [Firebase] Firebase is not ready for analytics logging."), 3u);
  }
}

std::string SwitchName(const ::testing::TestParamInfo<Switch>& info) {
  static const char* const names[] = {"None", "FirebaseLogsOff", "LowMemoryStop", "NotReady"};
  return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Analytics, EventSwitches,
                         ::testing::Values(Switch::None, Switch::FirebaseLogsOff, Switch::LowMemoryStop,
                                           Switch::NotReady),
                         SwitchName);

TEST_F(Analytics, AdEventsCarryTheLastLevelAndTheirParametersInOrder) {
  // No level has been logged and no paid amount is passed, so the event shows the fallbacks: level
  // -1, type "Default", and "N.A" for source, currency and value. The parameters are compared as a
  // whole list, so their order counts too.
  Firebase().logAdmobData(pkg::AdStatus::AdPaid, pkg::AdFormats::Banner, pkg::Placeholders::Menu, "UI");
  const sdk::RecordEntry* unpaid = Only("AdPaid");
  ASSERT_TRUE(unpaid);
  EXPECT_EQ(unpaid->params, (Params{{"Placeholder", std::string("Menu")},
                                    {"SubPlaceholder", std::string("UI")},
                                    {"LevelNo", -1LL},
                                    {"AdSource", std::string("N.A")},
                                    {"AdPlatform", std::string("Admob")},
                                    {"LevelType", std::string("Default")},
                                    {"AdFormat", std::string("Banner")},
                                    {"CurrentDay", std::string("0")},
                                    {"Currency", std::string("N.A")},
                                    {"value", std::string("N.A")}}));
  // An AdPaid event without an amount must not queue any revenue.
  EXPECT_TRUE(Facade().pendingRevenue.empty());

  // Besides sending its own event, this call sets the level that later ad events carry: the paid
  // ad below reports level 3 and "Boss". The fail reason is sent even for a completed level.
  Firebase().logLevelProgression(pkg::LevelStatus::LevelComplete, pkg::LevelType::Boss, 3,
                                 pkg::LevelFailReason::OutOfTime);
  EXPECT_EQ(Only("LevelComplete")->params, (Params{{"LevelType", std::string("Boss")},
                                                   {"LevelNo", 3LL},
                                                   {"LevelFailReason", std::string("OutOfTime")},
                                                   {"CurrentDay", std::string("0")}}));

  // The unpaid AdPaid is still in the record, and a second one would make Only fail.
  Services().record().Clear();
  // The amount is in millionths of the currency: 1500000 / 1000000 = 1.5 EUR, both in the event
  // and in the queued revenue.
  Firebase().logAdmobData(pkg::AdStatus::AdPaid, pkg::AdFormats::Interestitial, pkg::Placeholders::AdBreak,
                          "Break", sdk::AdValue{1500000, "EUR", 1});
  const sdk::RecordEntry* paid = Only("AdPaid");
  ASSERT_TRUE(paid);
  EXPECT_EQ(*paid->Find("LevelNo"), (sdk::Param{"LevelNo", 3LL}));
  EXPECT_EQ(*paid->Find("LevelType"), (sdk::Param{"LevelType", std::string("Boss")}));
  EXPECT_EQ(*paid->Find("AdSource"), (sdk::Param{"AdSource", std::string("Admob")}));
  // Read by index to hold currency and value to the same places as in the unpaid event. The value
  // is now a number where the unpaid event had the text "N.A".
  EXPECT_EQ(paid->params[8], (sdk::Param{"Currency", std::string("EUR")}));
  EXPECT_EQ(paid->params[9], (sdk::Param{"value", 1.5}));
  ASSERT_EQ(Facade().pendingRevenue.size(), 1u);
  EXPECT_DOUBLE_EQ(Facade().pendingRevenue[0].amount, 1.5);
  EXPECT_EQ(Facade().pendingRevenue[0].format, "Interestitial");
}

TEST_F(Analytics, MaxEventsFollowTheirOwnFilters) {
  Firebase().logAdRequests = false;
  Firebase().logMaxAdData(pkg::AdStatus::AdRequest, pkg::AdFormats::Interestitial, pkg::Placeholders::AdBreak,
                          "x");
  // The two filters are tried separately: the first call is a request but not a banner, this one a
  // banner but not a request. Both write the same message, hence the count of two.
  Firebase().logBannerAdData = false;
  Firebase().logMaxAdData(pkg::AdStatus::AdClick, pkg::AdFormats::Banner, pkg::Placeholders::Menu, "x",
                          Info());
  EXPECT_TRUE(Services().record().entries().empty());
  EXPECT_EQ(Logged("Vantorix: Not logging ADREQUESTS and BannerData to Firebase"), 2u);

  // Both filters are still off, but a rewarded video that failed to show is neither a request nor
  // a banner. The call passes no ad info, and the expected event has "N.A" even for the
  // placeholder and sub-placeholder given here. Unlike an unpaid Admob event, it has currency
  // "USD" and a numeric value of 0.
  Firebase().logMaxAdData(pkg::AdStatus::AdFailedToShow, pkg::AdFormats::RewardedVideo,
                          pkg::Placeholders::Reward, "Skip_Customer_Wait");
  EXPECT_EQ(Only("AdFailedToShow")->params, (Params{{"Placeholder", std::string("N.A")},
                                                    {"SubPlaceholder", std::string("N.A")},
                                                    {"LevelNo", -1LL},
                                                    {"AdSource", std::string("N.A")},
                                                    {"AdPlatform", std::string("Max")},
                                                    {"AdUnitName", std::string("N.A")},
                                                    {"Currency", std::string("USD")},
                                                    {"value", 0.0},
                                                    {"LevelType", std::string("Default")},
                                                    {"AdFormat", std::string("RewardedVideo")},
                                                    {"CurrentDay", std::string("0")}}));
  Firebase().logMaxAdData(pkg::AdStatus::AdPaid, pkg::AdFormats::RewardedVideo, pkg::Placeholders::Reward,
                          "x", Info());
  const sdk::RecordEntry* paid = Only("AdPaid");
  ASSERT_TRUE(paid);
  EXPECT_EQ(*paid->Find("AdUnitName"), (sdk::Param{"AdUnitName", std::string("max-unit-7")}));
  // The event keeps the revenue in double precision, while the queued amount has been through a
  // float. 0.0125 has no exact float, so the check below must compare with 0.0125f widened to
  // double; plain 0.0125 would not match.
  EXPECT_EQ(*paid->Find("value"), (sdk::Param{"value", 0.0125}));
  ASSERT_EQ(Facade().pendingRevenue.size(), 1u);
  EXPECT_DOUBLE_EQ(Facade().pendingRevenue[0].amount, static_cast<double>(0.0125f));  // single precision
}

TEST_F(Analytics, EmptyParametersSendTheEventBare) {
  // An empty parameter name drops the value 5 but not the event. In the next call it is the empty
  // value that leaves the event bare.
  Firebase().logEventWithIntValueParameter("Bare", "", 5);
  Firebase().LogEventWithStringValueParameter("BareToo", "p", "");
  EXPECT_TRUE(Only("Bare")->params.empty());
  EXPECT_TRUE(Only("BareToo")->params.empty());
  EXPECT_EQ(Logged("Vantorix: [Firebase] Event Logged (without parameters): Bare"), 1u);
}

TEST_F(Analytics, RemoteLookupsAnswerOnceFirebaseIsReadyAndDefaultsBefore) {
  // These are the service's own defaults, held as text and converted by each lookup. The second
  // argument of a lookup is a separate fallback, chosen here to differ from the stored value so
  // that the result shows where it came from.
  Services().remoteConfig().SetDefaultsAsync(
      {{"Speed", "12"}, {"Ratio", "0.25"}, {"On", "true"}, {"Name", "yard"}}, nullptr);
  EXPECT_EQ(Facade().getRemoteLong("Speed", 1), 12);
  EXPECT_DOUBLE_EQ(Facade().getValueDouble("Ratio", 1), 0.25);
  EXPECT_TRUE(Facade().getRemoteValuebool("On", false));
  EXPECT_EQ(Facade().getValueString("Name", "x"), "yard");
  // Once Firebase is ready, the caller's fallback of 8 is ignored even for an unknown key. It
  // counts only before Firebase is ready, as the checks below show.
  EXPECT_EQ(Facade().getRemoteLong("Missing", 8), 0);  // Firebase's static value
  EXPECT_EQ(Logged("Vantorix: Retrieved remote value for key: Speed. Value: 12"), 1u);
  Firebase()._FirebaseOkToUse = false;
  EXPECT_EQ(Facade().getRemoteLong("Speed", 1), 1);
  EXPECT_EQ(Facade().getValueString("Name", "x"), "x");
  EXPECT_EQ(Logged("Vantorix: Firebase not ready. Returning default value for key: Speed"), 1u);
}

TEST_F(Analytics, TheThresholdsAreSinglePrecisionAndABadDocumentLeavesThem) {
  // This is the float nearest to 0.035132, widened to double, so an exact comparison works where
  // the short decimal would not.
  EXPECT_EQ(Firebase().LtvDay1Top10, 0.03513199836015701);
  const double top50 = Firebase().LtvDay1Top50;
  // Three ways to be refused: broken syntax, a negative threshold, and 1e40, which fits a double
  // but is beyond the largest float of about 3.4e38.
  for (const char* bad : {"{not json", R"({"ltvjson":{"AdLTV_OneDay_Top50Percent":-1}})",
                          R"({"ltvjson":{"AdLTV_OneDay_Top50Percent":1e40}})"}) {
    Firebase().LTVjson = bad;
    Firebase().loadLTVData();
    EXPECT_EQ(Firebase().LtvDay1Top50, top50) << bad;
  }
  EXPECT_EQ(LoggedContaining("LTV thresholds refused"), 3u);
  // After the refusals a good document still loads, even with a single threshold in it. 0.5 is
  // exact in a float, so the equality holds.
  Firebase().LTVjson = R"({"ltvjson":{"AdLTV_OneDay_Top50Percent":0.5}})";
  Firebase().loadLTVData();
  EXPECT_EQ(Firebase().LtvDay1Top50, 0.5);
}

// Every amount counts, in order, and each threshold crossed is reported
// once; reaching a threshold exactly crosses it.
TEST_F(Analytics, RevenueCrossingThresholdsReportsEachOnceLowestFirst) {
  const FM& f = Firebase();
  Facade().previousOnedayAdRevenueCache = 0.003;  // between Top50 and Top40
  // 0.003 + 0.001 = 0.004 passes Top40 and stays below Top30. Top50 was already behind the cached
  // total, so it is not reported again.
  Facade().updateUserLevelLTV(0.001, "Interestitial");
  Frames(1);
  ASSERT_EQ(Services().record().Count("AdLTV_OneDay_Top40Percent"), 1u);
  EXPECT_EQ(Services().record().entries().size(), 1u);

  Services().record().Clear();
  // The total stands at 0.004, so adding Top30 - 0.004 lands on the threshold itself. Both amounts
  // are handed over before the frame runs, so they must be worked through one by one and in order.
  Facade().updateUserLevelLTV(f.LtvDay1Top30 - 0.004, "RewardedVideo");  // exactly to Top30
  Facade().updateUserLevelLTV(1.0, "Banner");                            // and past all the rest
  Frames(1);
  std::vector<std::string> events;
  for (const sdk::RecordEntry& e : Services().record().entries()) events.push_back(e.event);
  EXPECT_EQ(events, (std::vector<std::string>{"AdLTV_OneDay_Top30Percent", "AdLTV_OneDay_Top20Percent",
                                              "AdLTV_OneDay_Top10Percent"}));
  // The Top30 event names the format of the amount that reached it. Had the two amounts been added
  // up first, that link to the rewarded video would be lost.
  EXPECT_EQ(*Services().record().entries()[0].Find("Format"),
            (sdk::Param{"Format", std::string("RewardedVideo")}));
  // The stored total includes the 0.001 from the first part: 0.003 + 0.001 + (Top30 - 0.004) +
  // 1.0, which is Top30 + 1. The preference is a float, hence the tolerance.
  EXPECT_NEAR(world().prefs().GetFloat("userLevelLTV"), 0.004 + (f.LtvDay1Top30 - 0.004) + 1.0, 1e-6);
  EXPECT_TRUE(Facade().pendingRevenue.empty());
}

}  // namespace
