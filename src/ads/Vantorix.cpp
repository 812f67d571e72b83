/*
 * Keeps the single registered facade and carries its everyday services: logging, the network
 * check, the open-ad pause, ad revenue and plain calls passed on to FirebaseManager. Revenue moves
 * in two steps: updateUserLevelLTV queues an amount, and ApplyRevenue later works through the
 * queue, saves the total and reports crossed thresholds. The no-internet dialog and the open-ad
 * pause are pairs of calls, one setting the state and the other lifting it.
 */
#include "ads/Vantorix.h"

#include <cmath>

#include "ads/NoInternetDialog.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefStore.h"
#include "sdk/Device.h"
#include "sdk/Firebase.h"
#include "sdk/Sandbox.h"
#include "services/FirebaseManager.h"

namespace pkg {

Vantorix::Vantorix() {
  if (!instance_) instance_ = this;
}

Vantorix::~Vantorix() {
  // Destroying an unregistered second component must leave the registered one in place.
  if (instance_ == this) instance_ = nullptr;
}

Vantorix* Vantorix::Instance() {
  // A constructor fills an empty slot, so this search matters once the registered component was
  // destroyed while another one still lives.
  if (!instance_)
    if (engine::World* w = engine::World::currentOrNull())
      if (Vantorix* found = w->FindObjectOfType<Vantorix>()) {
        instance_ = found;
        w->scenes().DontDestroyOnLoad(found->gameObject());
      }
  return instance_;
}

void Vantorix::Log(std::string_view text) {
  if (Vantorix* v = Instance())
    v->log(text);
  else if (engine::World* w = engine::World::currentOrNull())
    w->log().Info(engine::Str(kLogPrefix, text));
}

// With logs off, the first call prints the disabled notice in place of its text, and later calls
// print nothing.
void Vantorix::log(std::string_view text) {
  if (EnableLogs) {
    engine::log().Info(engine::Str(kLogPrefix, text));
    return;
  }
  if (logOnce) {
    logOnce = false;
    engine::log().Info(kLogsDisabled);
  }
}

void Vantorix::LogException(const std::exception* exception, std::string_view text) {
  if (!text.empty()) log(engine::Str("Exception Helper Message: ", text));
  if (exception) log(engine::Str("Exception: ", exception->what()));
}

bool Vantorix::RequireInitialized() {
  if (AdsSDKInitialized) return true;
  // Goes straight to the device log, so the error shows even with EnableLogs off.
  engine::log().Error(engine::Str(kLogPrefix, kNotInitialized));
  return false;
}

// ------------------------------------------------------ common services ---

bool Vantorix::checkForInternetOnly() const {
  return engine::platform().reachability() != engine::NetworkReachability::NotReachable;
}

bool Vantorix::checkForNoInternetDialog() {
  engine::RequireMainThread("Vantorix::checkForNoInternetDialog");
  if (checkForInternetOnly()) {
    log("Network Aavailable.");
    return true;
  }
  // The event goes out at the first failed check of this component's life, whether or not the
  // dialog is enabled.
  if (logNoInternetOnceOnly) {
    logNoInternetOnceOnly = false;
    logEvent("NoInternetConnection");
  }
  // With the check off the caller may carry on, so a result of true does not prove there is a
  // network.
  if (!EnableNoInternetCheck) return true;
  if (NoInternetDialog) NoInternetDialog->SetActive(true);
  engine::time().timeScale(kNoInternetTimeScale);
  return false;
}

void Vantorix::disableNoInternetDialog() {
  // Sets normal speed outright; the scale in force before the dialog is not remembered.
  engine::time().timeScale(1);
  if (NoInternetDialog) NoInternetDialog->SetActive(false);
}

void Vantorix::_ShowAndroidToastMessage(std::string_view text) { sdk::Sandbox::Get().toast().Show(text); }

void Vantorix::pauseOpenAdsTemporarily() {
  pauseOpenAds = true;
  log("Temporary OpenAds Paused Enabled");
}

void Vantorix::enableOpenAdsWhichWereTemporarilyPaused() {
  // Restarts the countdown: a second call 10 seconds after the first ends the pause at 25 seconds,
  // not 15. Without the stop, the older routine would lift it early.
  if (openAdPauseRelease_) StopRoutine(openAdPauseRelease_);
  openAdPauseRelease_ = StartRoutine(OpenAdPauseRelease());
}

engine::Routine Vantorix::OpenAdPauseRelease() {
  co_await engine::WaitRealtime(kOpenAdPauseSeconds);
  // Clears the handle as the routine ends, so a later call does not try to stop a finished one.
  openAdPauseRelease_ = {};
  pauseOpenAds = false;
  log("Temporary OpenAds Paused Disabled");
}

int Vantorix::getSessionNumber() {
  const Vantorix* v = Instance();
  return v ? v->SDKsessionNumber : 0;
}

void Vantorix::enabelRVInterAds() {
  if (RVInterObj) RVInterObj->SetActive(true);
}

// ------------------------------------------------------------- revenue ---

void Vantorix::updateUserLevelLTV(double revenue, std::string_view format) {
  // Only queues the amount; the total stays as it is until ApplyRevenue runs.
  pendingRevenue.push_back({revenue, std::string(format)});
  logLTV = true;
}

// Every amount reported since the last tick, in the order reported: the
// device's total grows by each, and each threshold crossed on the way is
// reported once, lowest first.
void Vantorix::ApplyRevenue() {
  FirebaseManager& fm = FirebaseManager::Instance();
  struct Threshold {
    double value;
    const char* name;
  };
  const Threshold thresholds[] = {{fm.LtvDay1Top50, "AdLTV_OneDay_Top50Percent"},
                                  {fm.LtvDay1Top40, "AdLTV_OneDay_Top40Percent"},
                                  {fm.LtvDay1Top30, "AdLTV_OneDay_Top30Percent"},
                                  {fm.LtvDay1Top20, "AdLTV_OneDay_Top20Percent"},
                                  {fm.LtvDay1Top10, "AdLTV_OneDay_Top10Percent"}};
  for (const Revenue& r : pendingRevenue) {
    // Each entry starts from the total the one before it left, so two amounts in one tick cannot
    // report the same threshold twice.
    const double previous = previousOnedayAdRevenueCache;
    userLevelLTV = previous + r.amount;
    // Only the saved copy is narrowed to float; the sums within a run stay in double.
    engine::prefs().SetFloat(kLtvKey, static_cast<float>(userLevelLTV));
    for (const Threshold& t : thresholds) {
      // The lower bound is strict and the upper inclusive. Going from 0.10 to 0.30 crosses
      // thresholds at 0.20 and 0.30; the next amount starts at 0.30, so that one is not reported
      // again.
      if (!(previous < t.value && t.value <= userLevelLTV)) continue;
      if (fm.isFirebaseOkToUse()) {
        sdk::Sandbox::Get().analytics().LogEvent(t.name, {{"value", userLevelLTV}, {"Format", r.format}});
        log(engine::Str("LTV Logged: ", userLevelLTV, ": With Event: : ", t.name));
      } else {
        // The total still moves on below, so a crossing met here is not reported later in the run.
        log("Firebase not Working.");
      }
    }
    log(engine::Str("*** ", previous, " : ", r.amount, " : ", userLevelLTV));
    previousOnedayAdRevenueCache = userLevelLTV;
  }
  pendingRevenue.clear();
}

// ---------------------------------------------------------- forwarding ---

void Vantorix::logEvent(std::string_view name) { FirebaseManager::Instance().logEvent(name); }

void Vantorix::logEventWithStringValueParameter(std::string_view name, std::string_view parameter,
                                                std::string_view value) {
  FirebaseManager::Instance().LogEventWithStringValueParameter(name, parameter, value);
}

void Vantorix::logEventWithIntValueParameter(std::string_view name, std::string_view parameter, int value) {
  FirebaseManager::Instance().logEventWithIntValueParameter(name, parameter, value);
}

void Vantorix::logLevelProgression(LevelStatus status, LevelType type, int number, LevelFailReason reason) {
  FirebaseManager::Instance().logLevelProgression(status, type, number, reason);
}

void Vantorix::logPowerUpUsage(PowerUpNames standard, std::string_view gameName) {
  FirebaseManager::Instance().logPowerUpUsage(standard, gameName);
}

long long Vantorix::getRemoteLong(std::string_view key, long long fallback) {
  return FirebaseManager::Instance().GetRemoteLong(key, fallback);
}

bool Vantorix::getRemoteValuebool(std::string_view key, bool fallback) {
  return FirebaseManager::Instance().GetRemoteValueBool(key, fallback);
}

double Vantorix::getValueDouble(std::string_view key, double fallback) {
  return FirebaseManager::Instance().GetRemoteValueDouble(key, fallback);
}

std::string Vantorix::getValueString(std::string_view key, std::string fallback) {
  return FirebaseManager::Instance().GetRemoteValueString(key, std::move(fallback));
}

void Vantorix::setFirebaseRemoteFuntionsForGameLogic(
    std::function<void(std::map<std::string, std::string>&)> defaults, std::function<void()> afterApply) {
  FirebaseManager::Instance().setFirebaseRemoteValuesGameLogicFN(std::move(defaults), std::move(afterApply));
}

}  // namespace pkg
