#pragma once
// The sandbox attribution and game-analytics services: AppsFlyer (with its
// ad-revenue connector) and ByteBrew. What they are sent goes to the
// analytics record under the sinks "AppsFlyer" and "ByteBrew"; keys they are
// given are kept, never recorded.
//
// AppsFlyer: initSDK(key, app id) then startSDK; once started, the
// conversion callbacks answer (posted, after the profile's
// appsFlyer.conversion script) to the listener given at init. Before
// startSDK nothing is recorded (the real client queues; here a report
// before the start is the caller's fault and is counted in
// droppedBeforeStart). logAdRevenue records "ad_revenue" with the
// monetisation network, mediation network, currency, revenue and the
// additional parameters; sendEvent records the event; the uninstall token
// is recorded as "uninstall_token" without the token's text.
// ByteBrew: InitializeByteBrew(game id, key) reports itself initialised
// after the profile's byteBrew.init script (or never);
// RemoteConfigsUpdated(callback) answers after byteBrew.remote once
// initialised, never before. Custom events ("name", or "name" with
// "k=v;" parameters), progression events and ad events are recorded as
// sent, initialised or not.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sdk/AnalyticsRecord.h"

namespace sdk {

class Sandbox;

class AppsFlyer {
 public:
  static constexpr const char* kSink = "AppsFlyer";
  struct ConsentData {
    bool isUserSubjectToGDPR = false;
    bool hasConsentForDataUsage = false;
    bool hasConsentForAdsPersonalization = false;
  };
  struct AdRevenueData {
    std::string monetizationNetwork;
    std::string mediationNetwork;  // "GoogleAdMob", "ApplovinMax"
    std::string currencyIso4217Code;
    double eventRevenue = 0;
  };

  explicit AppsFlyer(Sandbox& sandbox) : sandbox_(sandbox) {}

  void setIsDebug(bool on) { debug_ = on; }
  void enableTCFDataCollection(bool on) { tcf_ = on; }
  void setConsentData(ConsentData data) { consent_ = data; }
  void initSDK(std::string devKey, std::string appId, std::function<void(const std::string&)> conversion);
  void startSDK();
  void startAdRevenueConnector(bool debug);
  void logAdRevenue(const AdRevenueData& data, const std::map<std::string, std::string>& additional);
  void sendEvent(const std::string& name, const std::map<std::string, std::string>& values);
  void updateServerUninstallToken(const std::string& token);

  bool started() const { return started_; }
  bool debug() const { return debug_; }
  bool tcf() const { return tcf_; }
  const ConsentData& consent() const { return consent_; }
  bool connectorStarted() const { return connector_; }
  bool keyGiven() const { return !devKey_.empty(); }
  int droppedBeforeStart() const { return dropped_; }

 private:
  bool Ready();
  Sandbox& sandbox_;
  std::string devKey_, appId_;
  std::function<void(const std::string&)> conversion_;
  std::size_t cursor_ = 0;
  bool debug_ = false, tcf_ = true, started_ = false, connector_ = false;
  ConsentData consent_{};
  int dropped_ = 0;
};

class ByteBrew {
 public:
  static constexpr const char* kSink = "ByteBrew";
  enum class ProgressionType { Started, Completed, Failed };
  enum class AdType { Interstitial, Reward, Banner };

  explicit ByteBrew(Sandbox& sandbox) : sandbox_(sandbox) {}

  void InitializeByteBrew(std::string gameId, std::string key);
  bool IsByteBrewInitialized() const { return initialized_; }
  void RemoteConfigsUpdated(std::function<void()> done);
  void NewCustomEvent(const std::string& name);
  void NewCustomEvent(const std::string& name, const std::string& parameters);  // "k=v;k2=v2;"
  void NewProgressionEvent(ProgressionType type, const std::string& environment, const std::string& stage);
  void TrackAdEvent(AdType type, const std::string& location);

  int initializeCalls() const { return initializeCalls_; }
  int remoteFetches() const { return remoteFetches_; }

 private:
  Sandbox& sandbox_;
  std::string gameId_, key_;
  std::size_t initCursor_ = 0, remoteCursor_ = 0;
  bool initialized_ = false;
  int initializeCalls_ = 0;
  int remoteFetches_ = 0;
};

}  // namespace sdk
