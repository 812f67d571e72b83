// The sandbox services: scripted answers in their delivery modes on the
// sandbox's own clock and random source, the analytics record, Remote Config
// and consent, and profiles.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "engine/object/World.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Platform.h"
#include "sdk/Consent.h"
#include "sdk/Firebase.h"
#include "sdk/Networks.h"
#include "sdk/Sandbox.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace {

// Checks how the sandbox turns scripted steps into answers, and how the analytics record, Remote
// Config, consent and network start-up behave on top of that. Make installs a sandbox into the
// fixture's world with a temporary data folder, where analytics.jsonl is written and
// remote-config.json is looked for, so a test puts its files there before calling it. Draw takes
// the next step of a script through a cursor the caller owns, and Deliver hands that step's answer
// to a callback. The profile tests at the end only read text and files, and need no world.
class SandboxServices : public testing_support::EngineTest {
 public:
  // The seed has a constant default, so that jitter repeats from run to run; a test that replays
  // the draws passes its own.
  sdk::Sandbox& Make(sdk::Profile profile = {}, bool offline = false, std::uint64_t seed = 5) {
    sdk::SandboxOptions o;
    o.seed = seed;
    o.profile = std::move(profile);
    o.offline = offline;
    o.dataDir = dir_.path();
    return world().Install<sdk::Sandbox>(std::move(o));
  }
  // Gives each row of a looped test a world of its own, so no sandbox state carries over. The old
  // world is destroyed before the new one is made, so references into it, such as an earlier
  // Sandbox&, are dead after this call. Capture is set again because the new world has its own
  // log. The folder dir_ stays, with the files in it.
  void FreshWorld() {
    world_.reset();
    world_ = std::make_unique<engine::World>();
    world_->log().Capture(true);
  }
  testing_support::TempDir dir_{"sandbox"};
};

// What one callback observed. The time starts at -1, so an answer that never came cannot pass for
// one that came at zero.
struct Heard {
  int calls = 0;
  double at = -1;  // real seconds
  bool onMain = false;
};

TEST_F(SandboxServices, AnswersComeInTheirModeAtTheirTimeOnRealSecondsEvenWhilePaused) {
  sdk::Sandbox& s = Make();
  world().time().timeScale(0);  // latencies keep running
  Heard posted, worker, inlined;
  // One cursor for each script, so that drawing from one does not move another.
  std::size_t c1 = 0, c2 = 0, c3 = 0;
  // Builds a callback that writes into the given record by reference, so the record must outlive
  // the delivery. The thread is checked inside the callback, since only there can it be seen who
  // is calling.
  const auto hear = [this](Heard& h) {
    return [this, &h] {
      ++h.calls;
      h.at = world().time().unscaledTime();
      h.onMain = world().mainThread().OnMainThread();
    };
  };
  s.Deliver(s.Draw(sdk::Script{sdk::Answers("", 0.5, "posted")}, c1), hear(posted));
  s.Deliver(s.Draw(sdk::Script{sdk::Answers("", 0.25, "worker")}, c2), hear(worker));
  s.Deliver(s.Draw(sdk::Script{sdk::Answers("", 9, "inline")}, c3), hear(inlined));
  EXPECT_EQ(inlined.calls, 1);  // inside the call, whatever the latency
  EXPECT_TRUE(inlined.onMain);
  // 0.4 s lies between the worker's 0.25 s and the posted answer's 0.5 s, so just one of the two
  // has come.
  Seconds(0.4);
  EXPECT_EQ(worker.calls, 1);
  EXPECT_FALSE(worker.onMain);  // a real worker thread
  EXPECT_EQ(posted.calls, 0);
  Seconds(0.2);
  EXPECT_EQ(posted.calls, 1);
  EXPECT_TRUE(posted.onMain);
  // Time moves in whole frames, so an answer can be seen a little after it is due; the tolerance
  // is one and a half frames at 60 a second, 0.025 s.
  EXPECT_NEAR(posted.at, 0.5, 1.5 / 60);
  EXPECT_NEAR(worker.at, 0.25, 1.5 / 60);
}

TEST_F(SandboxServices, ScriptsAdvanceCallByCallAndTheirLastStepRepeats) {
  sdk::Sandbox& s = Make();
  const sdk::Script script{sdk::Answers("a"), sdk::Fails(4, "b"), sdk::NeverAnswers()};
  std::size_t cursor = 0;
  std::vector<sdk::Outcome> outcomes;
  // Five draws from three steps: the first three walk through the script, and the fourth and fifth
  // stay on the last one, which gives Never three times in all.
  for (int i = 0; i < 5; ++i) outcomes.push_back(s.Draw(script, cursor).outcome);
  EXPECT_EQ(outcomes,
            (std::vector<sdk::Outcome>{sdk::Outcome::Answer, sdk::Outcome::Error, sdk::Outcome::Never,
                                       sdk::Outcome::Never, sdk::Outcome::Never}));
  int heard = 0;
  // The cursor has already moved beyond a script of one step, so this draw too relies on the last
  // step repeating.
  s.Deliver(s.Draw(sdk::Script{sdk::NeverAnswers()}, cursor), [&] { ++heard; });
  sdk::Step twice = sdk::Answers();
  twice.duplicate = true;
  std::size_t c = 0;
  s.Deliver(s.Draw(sdk::Script{twice}, c), [&] { ++heard; });
  Frames(2);
  EXPECT_EQ(heard, 2);  // the duplicated answer, twice; the other never
}

// The jitter comes from the sandbox's own source: the same seed gives the
// same delays, and the game's source is never drawn from.
TEST_F(SandboxServices, JitterIsDrawnFromTheSandboxsOwnSeededSource) {
  // The delay is the latency plus the jitter times a random draw: with 1 and 2, a draw of 0.25
  // gives 1.5 s.
  sdk::Step jittery = sdk::Answers("", 1);
  jittery.jitter = 2;
  const sdk::Script script{jittery};
  std::vector<double> delays;
  sdk::Sandbox& s = Make({}, false, 77);
  std::size_t cursor = 0;
  for (int i = 0; i < 3; ++i) delays.push_back(s.Draw(script, cursor).delay);
  // A second generator with the same seed replays the draws. The three delays match only if each
  // Draw takes one value and nothing else has used the sandbox's source before, so an extra draw
  // anywhere in the sandbox's start breaks this test.
  engine::Random same(77);
  for (int i = 0; i < 3; ++i)
    EXPECT_DOUBLE_EQ(delays[static_cast<std::size_t>(i)], 1 + 2 * static_cast<double>(same.value()));
  EXPECT_NE(delays[0], delays[1]);
  // The world's generator must still stand at the start of the sequence for seed 1; a single draw
  // by the sandbox would put it one value ahead.
  engine::Random game(1);
  EXPECT_EQ(world().random().Next(), game.Next());
}

TEST_F(SandboxServices, OfflineTurnsReachabilityOffAndNeverOn) {
  // Switched off before the sandbox is installed, because the installation is the step that could
  // wrongly turn it on again.
  world().platform().reachability(engine::NetworkReachability::NotReachable);
  Make();  // reachable profile: the device's own setting stands
  EXPECT_EQ(world().platform().reachability(), engine::NetworkReachability::NotReachable);
}

TEST_F(SandboxServices, OfflineOptionOrProfileMakesTheDeviceUnreachable) {
  sdk::Profile p;
  // The offline option keeps its default of false, so the profile's flag alone has to cut the
  // network.
  p.reachable = false;
  Make(p);
  EXPECT_EQ(world().platform().reachability(), engine::NetworkReachability::NotReachable);
}

// ------------------------------------------------------------ the record ---

TEST_F(SandboxServices, TheRecordKeepsEveryEventAndWritesReadableLinesInBatches) {
  sdk::Sandbox& s = Make();
  s.record().session(3);
  // Moves the clock to a known time, which then appears as t in both lines; no frame runs between
  // the two events, so they share it.
  Seconds(1.5);
  // Covers text, a whole number and a fraction, as well as text that looks like a number:
  // CurrentDay must keep its quotes while LevelNo has none. The parameters are written in the
  // order given here, not sorted.
  s.analytics().LogEvent("LevelStart", {{"LevelType", std::string("Classic")},
                                        {"LevelNo", 2LL},
                                        {"Ratio", 0.5},
                                        {"CurrentDay", std::string("2")}});
  s.analytics().LogEvent("SDKInfo", "Version", "Vantorix_4.9");
  const auto path = dir_.path() / "analytics.jsonl";
  EXPECT_FALSE(std::filesystem::exists(path));  // not on every event
  Frames(1);
  std::ifstream in(path);
  std::string first, second, extra;
  std::getline(in, first);
  std::getline(in, second);
  // The whole line is compared, so the order of the keys and the format of the numbers are fixed
  // too.
  EXPECT_EQ(
      first,
      R"({"session":3,"t":1.5,"sink":"Firebase","event":"LevelStart","params":{"LevelType":"Classic","LevelNo":2,"Ratio":0.5,"CurrentDay":"2"}})");
  EXPECT_EQ(
      second,
      R"({"session":3,"t":1.5,"sink":"Firebase","event":"SDKInfo","params":{"Version":"Vantorix_4.9"}})");
  // No third line: each event was written once.
  EXPECT_FALSE(std::getline(in, extra));
  EXPECT_EQ(s.record().Count("LevelStart", "Firebase"), 1u);
}

TEST_F(SandboxServices, ARecordFileThatCannotBeWrittenIsReportedOnceAndTheRecordGoesOn) {
  // A directory under the file's name makes opening it for writing fail without any change to
  // permissions. It has to be there before the sandbox first writes.
  std::filesystem::create_directory(dir_.path() / "analytics.jsonl");  // a folder in the way
  sdk::Sandbox& s = Make();
  for (int i = 0; i < 3; ++i) {
    s.analytics().LogEvent("E");
    // The pauses spread the events over time, so a report for each failed write would show up as
    // more than one log line.
    Seconds(1.1);
  }
  EXPECT_EQ(world().log().CountContaining("analytics record: cannot write"), 1u);
  // Counting does not depend on the file: all three events are in the record although none could
  // be written.
  EXPECT_EQ(s.record().Count("E"), 3u);
}

// ---------------------------------------------------------- Remote Config ---

TEST_F(SandboxServices, RemoteConfigServesTheDocumentTypedWithDefaultsAndACache) {
  // Every value is text, as the document requires; the type is chosen by the reader, so "42" is
  // read as a long, "2.5" as a double and "yes" as true.
  dir_.Write("remote-config.json", R"({"AdsConfig":"{}","Speed":"42","Ratio":"2.5","Flag":"yes"})");
  sdk::Sandbox& s = Make(sdk::Immediate());
  sdk::RemoteConfig& rc = s.remoteConfig();
  // Speed is also in the document and Only is not, so one default gets replaced and the other has
  // to survive. Defaults can be read at once, before any frame runs.
  rc.SetDefaultsAsync({{"Speed", "1"}, {"Only", "default"}}, [] {});
  EXPECT_EQ(rc.GetValue("Speed").source, sdk::ValueSource::DefaultValue);
  std::optional<sdk::FetchResult> fetched;
  rc.FetchAsync(12 * 3600, [&](const sdk::FetchResult& r) { fetched = r; });
  Frames(1);
  ASSERT_TRUE(fetched && fetched->succeeded());
  EXPECT_EQ(rc.GetValue("Speed").LongValue(), 1);  // fetched, not active yet
  bool changed = false;
  // Fetched values are held back until this call; with it Speed goes from the default 1 to the
  // document's 42.
  rc.ActivateAsync([&](bool c) { changed = c; });
  Frames(1);
  EXPECT_TRUE(changed);
  EXPECT_EQ(rc.GetValue("Speed").LongValue(), 42);
  EXPECT_EQ(rc.GetValue("Speed").source, sdk::ValueSource::RemoteValue);
  EXPECT_DOUBLE_EQ(rc.GetValue("Ratio").DoubleValue(), 2.5);
  EXPECT_TRUE(rc.GetValue("Flag").BooleanValue());
  EXPECT_EQ(rc.GetValue("Only").StringValue(), "default");
  // A value that does not parse as a whole number gives 0; 2.5 is not cut down to 2.
  EXPECT_EQ(rc.GetValue("Ratio").LongValue(), 0);  // not a whole number
  // With neither a fetched value nor a default, the key still gives a value, marked as static, so
  // callers need no check for a missing key.
  EXPECT_EQ(rc.GetValue("Nothing").source, sdk::ValueSource::StaticValue);

  // Within the cache's 12 hours a fetch does not read the document again.
  rc.FetchAsync(12 * 3600, [&](const sdk::FetchResult& r) { fetched = r; });
  Frames(1);
  EXPECT_TRUE(fetched->succeeded());
  EXPECT_EQ(rc.documentReads(), 1);
  // A cache time of 0 accepts no earlier fetch, so the document is read again. The read happens
  // inside the call: the count is already 2 before another frame runs.
  rc.FetchAsync(0, [&](const sdk::FetchResult& r) { fetched = r; });
  EXPECT_EQ(rc.documentReads(), 2);
}

TEST_F(SandboxServices, AFetchFailsOfflineOrOnABadDocumentAndNeverAnswersWhenScriptedSo) {
  struct Case {
    const char* document;
    bool offline;
    sdk::Step step;
    const char* error;  // "" when the fetch never answers
  };
  // Each row has a single cause, with its other columns harmless. The first document holds a
  // number where text is needed, and the second is valid JSON but not an object; then come a cut
  // network, a scripted error and a step that never answers.
  for (const Case& c : {Case{R"({"AdsConfig":1})", false, sdk::Answers(), "AdsConfig: expected a text value"},
                        Case{"[1,2]", false, sdk::Answers(), "expected an object of remote keys"},
                        Case{"{}", true, sdk::Answers(), "the network is unreachable"},
                        Case{"{}", false, sdk::Fails(-2, "throttled"), "throttled"},
                        Case{"{}", false, sdk::NeverAnswers(), ""}}) {
    FreshWorld();
    // The folder is shared by all rows, so each one writes its document over the last, before its
    // sandbox is made.
    dir_.Write("remote-config.json", c.document);
    sdk::Profile p = sdk::Immediate();
    p.firebase.fetch = {c.step};
    sdk::Sandbox& s = Make(p, c.offline);
    std::optional<sdk::FetchResult> result;
    s.remoteConfig().FetchAsync(0, [&](const sdk::FetchResult& r) { result = r; });
    Frames(2);
    // In the row that never answers the callback must not have run, and the row ends here, because
    // the checks below read the result.
    if (*c.error == '\0') {
      EXPECT_FALSE(result.has_value());
      continue;
    }
    ASSERT_TRUE(result.has_value()) << c.document;
    EXPECT_TRUE(result->faulted);
    EXPECT_NE(result->error.find(c.error), std::string::npos) << result->error;
    // The failure is also kept as a status, for code that asks later instead of listening.
    EXPECT_EQ(s.remoteConfig().lastFetchStatus(), sdk::LastFetchStatus::Failure);
  }
}

// ----------------------------------------------------------------- consent ---

TEST_F(SandboxServices, ConsentGivesTheStatusThePlayersChoiceLeaves) {
  struct Case {
    bool formRequired, obtained;
    sdk::ConsentStatus status;
    bool given;
  };
  // Whether a form is required decides first: the first row reports NotRequired although consent
  // was obtained, and consent then counts as given. The choice itself matters only in the rows
  // where a form is required.
  for (const Case& c : {Case{false, true, sdk::ConsentStatus::NotRequired, true},
                        Case{true, true, sdk::ConsentStatus::Obtained, true},
                        Case{true, false, sdk::ConsentStatus::Required, false}}) {
    FreshWorld();
    sdk::Profile p = sdk::Immediate();
    p.consent.formRequired = c.formRequired;
    p.consent.obtained = c.obtained;
    sdk::Sandbox& s = Make(p);
    int answers = 0;
    EXPECT_FALSE(s.consent().CanRequestAds());  // nothing asked yet
    // The form is requested inside the update's callback, since only the update tells whether one
    // is required. The true passed here is the under-age tag, read back below.
    s.consent().Update({true}, [&](std::optional<sdk::FormError> e) {
      EXPECT_FALSE(e);
      s.consent().LoadAndShowConsentFormIfRequired([&](std::optional<sdk::FormError> f) {
        EXPECT_FALSE(f);
        ++answers;
      });
    });
    // The update and the form answer one after the other, so a single frame might not be enough.
    Frames(3);
    // The form's callback comes once in every row, also when no form is shown, so a caller can
    // always continue from it.
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(s.consent().status(), c.status);
    EXPECT_EQ(s.consent().consentGiven(), c.given);
    EXPECT_EQ(s.consent().formsShown(), c.formRequired ? 1 : 0);
    EXPECT_EQ(s.consent().underAgeTag(), std::optional<bool>(true));
    // This holds in the last row too, where consent was not given: being allowed to request ads
    // and having consent are separate answers.
    EXPECT_TRUE(s.consent().CanRequestAds());
  }
}

TEST_F(SandboxServices, TheNetworksStartOnceAndRecordWhatTheyWereTold) {
  sdk::Sandbox& s = Make(sdk::Immediate());
  int started = 0;
  s.max().AddSdkInitializedListener([&](const sdk::MaxSdk::SdkConfiguration& c) {
    EXPECT_TRUE(c.isSuccessfullyInitialized);
    ++started;
  });
  // Consent is set before the start and has to be readable after it.
  s.max().SetHasUserConsent(false);
  s.max().InitializeSdk();
  // The second call is counted but starts nothing: initializeCalls reaches 2 while the listener
  // hears one start.
  s.max().InitializeSdk();
  Frames(2);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(s.max().initializeCalls(), 2);
  EXPECT_TRUE(s.max().IsInitialized());
  EXPECT_EQ(s.max().hasUserConsent(), std::optional<bool>(false));
}

// ---------------------------------------------------------------- profiles ---

TEST(SandboxProfile, TheShippedProfileIsTheBuiltInOne) {
  const sdk::ProfileLoad shipped = sdk::ReadProfileFile(sdk::DefaultProfilePath());
  // Stops the test on a failed read, because the next line dereferences the profile.
  ASSERT_TRUE(shipped.ok()) << shipped.error;
  const sdk::Profile& p = *shipped.profile;
  // The same defaults are written down twice, in the shipped file and in Profile itself; changing
  // one of the compared values in only one place fails here.
  const sdk::Profile built;
  EXPECT_EQ(p.firebase.dependencies[0].delivery, built.firebase.dependencies[0].delivery);
  EXPECT_DOUBLE_EQ(p.firebase.fetch[0].latency, built.firebase.fetch[0].latency);
  EXPECT_DOUBLE_EQ(p.consent.update[0].latency, built.consent.update[0].latency);
  EXPECT_DOUBLE_EQ(p.max.init[0].latency, built.max.init[0].latency);
  EXPECT_DOUBLE_EQ(p.admob.init[0].latency, built.admob.init[0].latency);
  EXPECT_TRUE(p.reachable && p.consent.canRequestAds && !p.consent.formRequired);
  // The slow profile only has to be readable; its values are not checked.
  EXPECT_TRUE(sdk::ReadProfileFile(engine::AssetPath("sandbox/slow.json")).ok());
  EXPECT_FALSE(p.device.has_value());  // the machine's own facts
  const sdk::ProfileLoad update = sdk::ReadProfileFile(engine::AssetPath("sandbox/update.json"));
  ASSERT_TRUE(update.ok()) << update.error;
  EXPECT_EQ(update.profile->update.info[0].value, "available");
}

TEST(SandboxProfile, AFaultyProfileIsRefusedWholeWithEveryFaultNamed) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Each row breaks one rule and expects the error to name the place by its path: section, field
  // and index, as in firebase.fetch[0].outcome. The faults are unknown words, numbers outside
  // their range, a wrong type and JSON that breaks off. One depends on two fields: 2048 MB of heap
  // in use is refused beside 1024 MB of system memory.
  for (const Case& c :
       {Case{R"({"firebase":{"fetch":[{"outcome":"maybe"}]}})", "firebase.fetch[0].outcome: 'maybe'"},
        Case{R"({"consent":{"update":[{"delivery":"carrier pigeon"}]}})", "consent.update[0].delivery"},
        Case{R"({"max":{"init":[{"latency":-1}]}})", "max.init[0].latency: -1 is outside [0, 3600]"},
        Case{R"({"admob":{"init":[{"jitter":4000}]}})", "admob.init[0].jitter: 4000"},
        Case{R"({"firebase":{"dependencies":[{"value":"sometimes"}]}})", "firebase.dependencies[0].value"},
        Case{R"({"toast":{"seconds":99}})", "toast.seconds: 99"},
        Case{R"({"reachable":"yes"})", "reachable: expected true or false"},
        Case{R"({"consent":{"formRequired":true)", "parse error"},
        Case{R"({"review":{"launch":[{"value":"maybe"}]}})", "review.launch[0].value: 'maybe' is not one of"},
        Case{R"({"update":{"info":[{"value":"soon"}]}})", "update.info[0].value: 'soon'"},
        Case{R"({"update":{"priority":9}})", "update.priority: 9 is outside [0, 5]"},
        Case{R"({"notifications":{"permission":[{"value":"yes"}]}})", "notifications.permission[0].value"},
        Case{R"({"tracking":{"request":[{"value":"3a"}]}})",
             "tracking.request[0].value: '3a' is not a whole number"},
        Case{R"({"device":{"systemMemoryMB":1024,"heapInUseMB":2048}})", "device.heapInUseMB: 2048"},
        Case{R"({"device":{"batteryStatus":"dying"}})", "device.batteryStatus: 'dying' is not unknown"},
        Case{R"({"device":{"batteryLevel":1.5}})", "device.batteryLevel: 1.5"}}) {
    const sdk::ProfileLoad load = sdk::ReadProfileText(c.text);
    EXPECT_FALSE(load.ok()) << c.text;
    // A search, not an equality, so the message may say more than the part given in the row.
    EXPECT_NE(load.error.find(c.error), std::string::npos) << load.error;
  }
  // The two faults lie in different sections, so this fails if reading stops at the first; naming
  // both lets a profile be corrected in one pass.
  const sdk::ProfileLoad two =
      sdk::ReadProfileText(R"({"max":{"init":[{"latency":-1}]},"admob":{"init":[{"outcome":"x"}]}})");
  EXPECT_NE(two.error.find("max.init"), std::string::npos);
  EXPECT_NE(two.error.find("admob.init"), std::string::npos);
}

}  // namespace
