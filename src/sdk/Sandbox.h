#pragma once
// The sandbox: honest stand-ins of the outside services the monetisation
// package calls (Firebase, consent, the two ad networks' start, the toast,
// the platform classes), answering as a profile scripts them (Profile.h,
// Script.h) and recording what they were sent. One per world; the package
// reaches it through Sandbox::Get().
//
// Contract:
//  1. Its own random source, seeded from its options and nothing else: the
//     game's random source (World::random) is never drawn from, so adding
//     the package changes no replay of the game.
//  2. Its own clock: answers fall due on the world's unscaled time, so they
//     keep coming while the game is paused or slowed.
//  3. Each frame, in world phase 0 (before the main-thread queue drains), the
//     full screen and the ad networks take their step (a reward falls due,
//     an expired fill is reloaded), then it delivers every answer that has
//     fallen due, in the order they fell due
//     (calls made earlier first when two fall due together), each in its
//     delivery mode; then it writes the analytics record's new lines at most
//     once a second. With nothing due it costs two comparisons.
//     The store's update screen counts its download frames there too, and
//     a profile's device raises the system's low-memory warning there once
//     its moment has come.
//  4. Offline (the option, or a profile with "reachable": false) sets the
//     device's network reachability off; the sandbox never turns it on, so a
//     test's own setting stands.
//  5. Services of later package features add themselves the same way: a
//     class that holds the Sandbox, reads its part of the Profile, schedules
//     through Deliver and records through record().
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "engine/object/WorldExtension.h"
#include "sdk/AnalyticsRecord.h"
#include "sdk/Profile.h"

namespace sdk {

class FirebaseApp;
class RemoteConfig;
class Analytics;
class Messaging;
class Consent;
class MaxSdk;
class MobileAds;
class Toast;
class AdScreen;
class PlatformClasses;
class Review;
class AppUpdate;
class Notifications;
class NativeAds;
class Tracking;

struct SandboxOptions {
  std::uint64_t seed = 1;  // the sandbox's own random source
  Profile profile{};
  bool offline = false;
  // Where analytics.jsonl is written and remote-config.json is read; empty:
  // no record file, no remote document.
  std::filesystem::path dataDir{};
  // The remote document, in place of dataDir/remote-config.json.
  std::optional<std::filesystem::path> remoteConfig{};
  std::string appsFlyerId = "0000000000000-0000000";  // the device's attribution id
};

class Sandbox : public engine::WorldExtension {
 public:
  static constexpr const char* kRecordFile = "analytics.jsonl";
  static constexpr const char* kRemoteConfigFile = "remote-config.json";

  explicit Sandbox(SandboxOptions options = {});
  ~Sandbox() override;

  // The current world's sandbox, made with the default options (the
  // built-in profile, no files) when the world has none yet.
  static Sandbox& Get();

  const SandboxOptions& options() const { return options_; }
  const Profile& profile() const { return options_.profile; }
  engine::Random& random() { return random_; }
  double now() const;  // real seconds since the world started

  // Draws the next step of a script (advancing its cursor) into an answer.
  Answer Draw(const Script& script, std::size_t& cursor);
  // Delivers `callback` as the answer says: never, inside this call, or once
  // it falls due on the main thread or on a worker thread (twice when the
  // answer is duplicated).
  void Deliver(const Answer& answer, std::function<void()> callback);
  std::size_t pendingAnswers() const { return pending_.size(); }

  AnalyticsRecord& record() { return record_; }
  std::filesystem::path remoteConfigPath() const;

  FirebaseApp& firebaseApp() { return *firebaseApp_; }
  RemoteConfig& remoteConfig() { return *remoteConfig_; }
  Analytics& analytics() { return *analytics_; }
  Messaging& messaging() { return *messaging_; }
  Consent& consent() { return *consent_; }
  MaxSdk& max() { return *max_; }
  MobileAds& admob() { return *admob_; }
  Toast& toast() { return *toast_; }
  AdScreen& screen() { return *screen_; }
  PlatformClasses& platformClasses() { return *platformClasses_; }
  Review& review() { return *review_; }
  AppUpdate& appUpdate() { return *appUpdate_; }
  Notifications& notifications() { return *notifications_; }
  NativeAds& nativeAds() { return *nativeAds_; }
  Tracking& tracking() { return *tracking_; }

  void OnFrameBegin() override;

 private:
  struct Pending {
    double due;
    std::uint64_t order;
    Delivery delivery;
    std::function<void()> callback;
  };
  void Run(Delivery delivery, std::function<void()>& callback);

  SandboxOptions options_;
  engine::Random random_;
  AnalyticsRecord record_;
  std::vector<Pending> pending_;
  std::vector<Pending> due_;  // scratch of OnFrameBegin
  std::uint64_t nextOrder_ = 0;

  std::unique_ptr<FirebaseApp> firebaseApp_;
  std::unique_ptr<RemoteConfig> remoteConfig_;
  std::unique_ptr<Analytics> analytics_;
  std::unique_ptr<Messaging> messaging_;
  std::unique_ptr<Consent> consent_;
  std::unique_ptr<MaxSdk> max_;
  std::unique_ptr<MobileAds> admob_;
  std::unique_ptr<Toast> toast_;
  std::unique_ptr<AdScreen> screen_;
  std::unique_ptr<PlatformClasses> platformClasses_;
  std::unique_ptr<Review> review_;
  std::unique_ptr<AppUpdate> appUpdate_;
  std::unique_ptr<Notifications> notifications_;
  std::unique_ptr<NativeAds> nativeAds_;
  std::unique_ptr<Tracking> tracking_;
  bool lowMemoryRaised_ = false;
};

}  // namespace sdk
