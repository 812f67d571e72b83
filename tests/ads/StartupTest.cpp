// The package's start-up from the splash to the main menu: every way the
// outside services can answer reaches the menu exactly once, from the place
// that decided, with the start-up's log lines.
#include <functional>
#include <string>
#include <vector>

#include "ads/PackageFixture.h"
#include "sdk/Consent.h"
#include "sdk/Networks.h"

namespace {

using namespace package_test;

// With the 50-character case below, this brackets the length limit: padded to 51 the text is read
// and its 20 takes effect, at 50 it is ignored and the shipped 30 stays. Changing either number
// loses the edge.
const std::string kValid51 = Padded(R"({"Configs":{"Config":{"SDK_adTimerInter":20}}})", 51);

// Builds well-formed JSON, with every bracket closed, so that the refusal expected from it comes
// from its depth and not from a parse error.
std::string TooDeep() {
  // The 60 letters carry the text well past 50 characters; a shorter document would be ignored for
  // its length before its depth mattered.
  std::string doc = R"({"Default":{"Name":")" + std::string(60, 'x') + R"("},"Extra":)";
  // Forty arrays inside the root object make 41 levels, clear of the 32 named in the expected
  // refusal.
  doc += std::string(40, '[') + std::string(40, ']') + "}";
  return doc;
}

// One row of the start-up table. The defaults describe a healthy start, so a row names only what
// differs from it. Rows use designated initialisers, which must follow the order of declaration
// here: moving a field breaks the rows that set it together with its neighbours.
struct StartupCase {
  const char* name;
  // Edits a fresh profile before the sandbox receives it; the default leaves each service
  // answering as the profile's own defaults say.
  std::function<void(sdk::Profile&)> profile = [](sdk::Profile&) {};
  bool offline = false;
  // When empty, the test sets no remote text at all, which is different from setting a short or
  // invalid one.
  std::optional<std::string> remoteAdsConfig = std::nullopt;  // the remote "AdsConfig" text
  // Compared with the whole list of releases, so a second release fails the case even if it comes
  // from this same place.
  const char* place = "Default";                              // where the release was decided
  const char* caller = "Call from Default";                   // who handed over
  // Each entry must match exactly one log line. A step that runs twice and logs twice therefore
  // fails, and an entry must not be so short that it matches a second message.
  std::vector<std::string> lines = {};                        // log lines (or parts of them) that must appear
  // Rows that wait for a fail-safe raise this: a consent answer that never comes needs 7, the 12 s
  // hand-over deadline needs 15.
  double within = 3;                                          // real seconds to the menu, at most
  // Runs last, after ten more seconds of play, so it sees the state once late and duplicate
  // answers have arrived.
  std::function<void(PackageTest&)> check = [](PackageTest&) {};
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StartupCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const StartupCase& c, std::ostream* os) { *os << c.name; }
// The name becomes the test's suffix, so each row needs a unique one made of letters, digits and
// underscores.
std::string CaseName(const ::testing::TestParamInfo<StartupCase>& param) { return param.param.name; }

class Startup : public PackageTest, public ::testing::WithParamInterface<StartupCase> {
 public:
  // The shipped configuration asking for a launch app-open ad from the first session.
  static std::string LaunchAdConfig() {
    // The session number of 0 is already passed by the first run, which the test below expects to
    // be session 1, so the launch ad is wanted at once.
    return ShippedWith(
        {{"OpenAds", {{"OpenAd", {{"ShowOnLaunch", true}, {"LaunchOpenAdSessionNumber", 0}}}}}});
  }
};

// Plays one row from splash to menu. The order matters: the profile is finished before the sandbox
// takes it, and the remote text is in place before the splash starts the services that fetch it.
TEST_P(Startup, ReachesTheMainMenuExactlyOnceFromItsPlace) {
  const StartupCase& c = GetParam();
  sdk::Profile profile;
  c.profile(profile);
  Sandbox(profile, c.offline);
  if (c.remoteAdsConfig) RemoteAdsConfig(*c.remoteAdsConfig);
  StartSplash();

  const double seconds = RunUntilMenu();
  // Stops here if the menu never came, since the checks below would only add noise; the captured
  // log shows how far the start-up got.
  ASSERT_TRUE(MenuUp()) << CapturedLog();
  EXPECT_LE(seconds, c.within);
  Seconds(10);  // late answers change nothing
  EXPECT_TRUE(MenuUp());
  // Read after the extra ten seconds, so a late answer that releases the menu again shows up as a
  // second entry.
  EXPECT_EQ(Releases(), std::vector<std::string>{c.place}) << CapturedLog();
  EXPECT_EQ(Logged(std::string("Vantorix: CanCallStartupScene from ") + c.caller), 1u) << CapturedLog();
  EXPECT_TRUE(HandOver().mainMenuSet);
  // Session 1 also proves that the case began on an empty save, with nothing carried over from the
  // row before.
  EXPECT_EQ(Logged("Vantorix: User Session No is 1"), 1u);
  for (const std::string& line : c.lines)
    EXPECT_EQ(LoggedContaining(line), 1u) << line << "\n" << CapturedLog();
  c.check(*this);
}

// Makes a profile edit that answers the dependency check with the given value after 0.2 s, from a
// worker thread. The lambda keeps only the pointer, so pass a string literal that outlives the
// table.
const auto kDeps = [](const char* value) {
  return [value](sdk::Profile& p) { p.firebase.dependencies = {sdk::Answers(value, 0.2, "worker")}; };
};

INSTANTIATE_TEST_SUITE_P(
    Services, Startup,
    ::testing::Values(
        StartupCase{.name = "Offline",
                    .offline = true,
                    .place = "FailSafeOpenAds",
                    .lines = {"OpenAdsManager: Fail Safe for OpenAds No Internet."},
                    .check =
                        [](PackageTest& run) {
                          EXPECT_EQ(run.Services().consent().updates(), 0);  // no consent without network
                          EXPECT_FALSE(run.Firebase().isFirebaseOkToUse());
                          // The check was not even started, unlike in DependenciesMissing, where
                          // it ran and answered badly.
                          EXPECT_EQ(run.Services().firebaseApp().checks(), 0);
                        }},
        StartupCase{.name = "ConsentAnswered",
                    .lines = {"Vantorix: Consent Started.", "Vantorix: Firebase is ready",
                              "Vantorix: Placeholder Json Read from Remote Successfully"},
                    .check =
                        [](PackageTest& run) {
                          EXPECT_TRUE(run.Firebase().isFirebaseOkToUse());
                          EXPECT_TRUE(run.Firebase().remoteConfigApplied());
                          // The optional tells an explicit "not under age" from a tag that was
                          // never set; the consent flags below work the same way.
                          EXPECT_EQ(run.Services().consent().underAgeTag(), std::optional<bool>(false));
                          EXPECT_EQ(run.Services().max().hasUserConsent(), std::optional<bool>(true));
                          EXPECT_EQ(run.Services().admob().userConsent(), std::optional<bool>(true));
                          EXPECT_TRUE(run.Services().admob().raiseAdEventsOnMainThread());
                          // The answer came in time, so the fail-safe timer must stay silent.
                          EXPECT_EQ(run.LoggedContaining("Consent Fail Safe Applied."), 0u);
                        }},
        StartupCase{.name = "ConsentLate",
                    .profile = [](sdk::Profile& p) { p.consent.update = {sdk::Answers("", 6)}; },
                    .lines = {"Vantorix: Consent Fail Safe Applied.",
                              "Consent answered after its fail-safe; the answer is ignored."},
                    .within = 7,
                    .check = [](PackageTest& run) { EXPECT_EQ(run.Services().consent().formsShown(), 0); }},
        StartupCase{
            .name = "ConsentError",
            .profile = [](sdk::Profile& p) { p.consent.update = {sdk::Fails(2, "no consent service", 0.3)}; },
            .lines = {"Vantorix: Error in OnConsentInfoUpdated no consent service"},
            .check =
                [](PackageTest& run) {
                  // The player gave no consent: the networks are told so.
                  EXPECT_EQ(run.Services().max().hasUserConsent(), std::optional<bool>(false));
                }},
        StartupCase{.name = "ConsentNever",
                    .profile = [](sdk::Profile& p) { p.consent.update = {sdk::NeverAnswers()}; },
                    .lines = {"Vantorix: Consent Fail Safe Applied."},
                    .within = 7},
        StartupCase{.name = "ConsentFormRequired",
                    .profile = [](sdk::Profile& p) { p.consent.formRequired = true; },
                    .within = 4,
                    .check =
                        [](PackageTest& run) {
                          EXPECT_EQ(run.Services().consent().formsShown(), 1);
                          EXPECT_EQ(run.Services().consent().status(), sdk::ConsentStatus::Obtained);
                          EXPECT_EQ(run.Services().max().hasUserConsent(), std::optional<bool>(true));
                        }},
        StartupCase{.name = "ConsentAdsNotAllowed",
                    .profile =
                        [](sdk::Profile& p) {
                          // A form is shown but yields no consent, and ad requests are barred. The
                          // menu must still come by the normal path, with both networks told false
                          // and not left without an answer.
                          p.consent.formRequired = true;
                          p.consent.obtained = false;
                          p.consent.canRequestAds = false;
                        },
                    .lines = {"Consent: ads may not be requested; Firebase starts all the same."},
                    .within = 4,
                    .check =
                        [](PackageTest& run) {
                          EXPECT_EQ(run.Services().max().hasUserConsent(), std::optional<bool>(false));
                          EXPECT_EQ(run.Services().admob().userConsent(), std::optional<bool>(false));
                        }},
        StartupCase{.name = "ConsentFormError",
                    .profile =
                        [](sdk::Profile& p) {
                          p.consent.formRequired = true;
                          // The code 7 and the message both return in the expected log line. The
                          // release stays at Default, so a broken form does not hold up the menu.
                          p.consent.form = {sdk::Fails(7, "form failed to load", 0.5)};
                        },
                    .lines = {"Vantorix: Consent form error 7: form failed to load"}},
        StartupCase{.name = "DependenciesMissing",
                    .profile = kDeps("missing"),
                    .lines = {"Vantorix: Could not resolve all Firebase dependencies: UnavailableMissing",
                              "Vantorix: Network Aavailable."},
                    .check =
                        [](PackageTest& run) {
                          EXPECT_FALSE(run.Firebase().isFirebaseOkToUse());
                          // With the dependencies unresolved, no fetch may be attempted.
                          EXPECT_EQ(run.Services().remoteConfig().fetches(), 0);
                        }},
        StartupCase{.name = "FetchOk",
                    .remoteAdsConfig = PackageTest::ShippedWith({{"Configs",
                                                                  {{"Config", {{"SDK_adTimerInter", 45}}}}}}),
                    .check =
                        [](PackageTest& run) {
                          // The shipped value is 30, so 45 can only have come from the remote
                          // text.
                          EXPECT_EQ(run.Facade().adTimerInter, 45);
                          EXPECT_EQ(run.Services().remoteConfig().lastFetchStatus(),
                                    sdk::LastFetchStatus::Success);
                        }},
        StartupCase{
            .name = "FetchFailed",
            .profile = [](sdk::Profile& p) { p.firebase.fetch = {sdk::Fails(-2, "backend error", 0.5)}; },
            .check =
                [](PackageTest& run) {
                  // The apply step ran with the defaults: the shipped document's values.
                  EXPECT_TRUE(run.Firebase().remoteConfigApplied());
                  EXPECT_EQ(run.Facade().adTimerInter, 30);
                  // The fetch is recorded as failed even though the apply step ran; the two are
                  // separate facts.
                  EXPECT_EQ(run.Services().remoteConfig().lastFetchStatus(), sdk::LastFetchStatus::Failure);
                }},
        StartupCase{.name = "FetchNeverAnswers",
                    .profile = [](sdk::Profile& p) { p.firebase.fetch = {sdk::NeverAnswers()}; },
                    .caller = "Call from Timer Logic",
                    .lines = {"Vantorix: Firebase Fail Safe Applied."},
                    .within = 7,
                    .check = [](PackageTest& run) { EXPECT_FALSE(run.Firebase().remoteConfigApplied()); }},
        StartupCase{.name = "RemoteAdsConfigOf50Characters",
                    .remoteAdsConfig = Padded(R"({"Configs":{"Config":{"SDK_adTimerInter":20}}})", 50),
                    .check =
                        [](PackageTest& run) {
                          EXPECT_EQ(run.LoggedContaining("Placeholder Json Read from Remote"), 0u);
                          EXPECT_EQ(run.Facade().adTimerInter, 30);  // the shipped document's
                          // Enabled in the shipped document but absent from the short remote text,
                          // so true shows that the shipped tree is still in use. The 51-character
                          // case expects the opposite.
                          EXPECT_TRUE(pkg::PlaceholderReader::Instance().root->Default.Inter.Enabled);
                        }},
        StartupCase{.name = "RemoteAdsConfigOf51Characters",
                    .remoteAdsConfig = kValid51,
                    .lines = {"Vantorix: Placeholder Json Read from Remote Successfully"},
                    .check =
                        [](PackageTest& run) {
                          EXPECT_EQ(run.Facade().adTimerInter, 20);
                          // The remote tree replaced the whole shipped one.
                          EXPECT_FALSE(pkg::PlaceholderReader::Instance().root->Default.Inter.Enabled);
                        }},
        StartupCase{.name = "RemoteAdsConfigInvalid",
                    .remoteAdsConfig = Padded(R"({"Configs":{"Config":{"SDK_adTimerInter":)", 60),
                    .lines = {"Placeholder Json from Remote refused: (root): parse error"},
                    .check = [](PackageTest& run) { EXPECT_EQ(run.Facade().adTimerInter, 30); }},
        StartupCase{.name = "RemoteAdsConfigOversized",
                    .remoteAdsConfig = R"({"Default":{"Name":")" + std::string(300 * 1024, 'x') + R"("}})",
                    .lines = {"Placeholder Json from Remote refused: (root): too large"}},
        StartupCase{.name = "RemoteAdsConfigTooDeep",
                    .remoteAdsConfig = TooDeep(),
                    .lines = {"Placeholder Json from Remote refused: (root): nested deeper than 32 levels"}},
        StartupCase{.name = "RemoteAdsConfigOutOfRange",
                    .remoteAdsConfig = PackageTest::ShippedWith(
                        {{"Configs", {{"Config", {{"SDKmaxWaitToShowOpenAd", 61}}}}}}),
                    .lines = {"Configs.Config.SDKmaxWaitToShowOpenAd: 61 is outside [0, 60] seconds"},
                    .check = [](PackageTest& run) { EXPECT_FLOAT_EQ(run.Facade().maxWaitToShowOpenAd, 7); }},
        // Every answer twice, and from worker threads: each step still happens once.
        StartupCase{.name = "DuplicatedAnswersFromWorkers",
                    .profile =
                        [](sdk::Profile& p) {
                          // Pointers, so that the loop changes the profile's own scripts and not
                          // copies. Steps are edited in place and keep their values and delays.
                          for (sdk::Script* s : {&p.consent.update, &p.consent.form, &p.firebase.dependencies,
                                                 &p.firebase.setDefaults, &p.firebase.fetch,
                                                 &p.firebase.activate, &p.max.init, &p.admob.init})
                            for (sdk::Step& step : *s) {
                              step.duplicate = true;
                              step.delivery = "worker";
                            }
                          // Without a required form, the doubled form answer would never be put to
                          // the test.
                          p.consent.formRequired = true;
                        },
                    .lines = {"Vantorix: Firebase is ready", "Vantorix: FirebaseFetchData RM :Complete:",
                              "Consent answered twice; the second answer is ignored.",
                              "The dependency check answered twice; the second answer is ignored.",
                              "The remote configuration fetch answered twice; the second answer is ignored."},
                    .within = 4,
                    .check =
                        [](PackageTest& run) {
                          // The counters prove that each second answer was dropped before it could
                          // start the next step again.
                          EXPECT_EQ(run.Services().consent().formsShown(), 1);
                          EXPECT_EQ(run.Services().remoteConfig().fetches(), 1);
                          EXPECT_EQ(run.Services().firebaseApp().checks(), 1);
                          EXPECT_TRUE(run.HandOver().MaxSDKInitted);
                          EXPECT_EQ(run.LoggedContaining("Max SDK Initted."), 1u);
                        }},
        StartupCase{.name = "LaunchAdWantedTheWaitReleases",
                    .remoteAdsConfig = Startup::LaunchAdConfig(),
                    .place = "MaxWaitToSwitchScenes",
                    .lines = {"OpenAdsManager: Scene Switched after Waiting for Ad. 7S"},
                    .within = 10,
                    .check = [](PackageTest& run) { EXPECT_TRUE(run.HandOver().TimerOverForOpenAdToShow); }},
        StartupCase{
            .name = "LaunchAdWantedNoNetworkStarts",
            .profile =
                [](sdk::Profile& p) {
                  // Neither network ever finishes starting, so the hand-over cannot complete and
                  // its 12 s deadline releases the menu. In the row above the networks do start,
                  // and the 7 s wait for the ad ends first.
                  p.max.init = {sdk::NeverAnswers()};
                  p.admob.init = {sdk::NeverAnswers()};
                },
            .remoteAdsConfig = Startup::LaunchAdConfig(),
            .place = "HandOverDeadline",
            .lines = {"OpenAdsManager: The hand-over did not end within 12 s; releasing the main menu."},
            .within = 15}),
    CaseName);

}  // namespace
