/*
 * Brings up Firebase and remote configuration, then sends the game's ad, level and custom events.
 * Start-up is a chain of callbacks posted to the main thread: dependency check, defaults, fetch,
 * activation, then setUpSDKAfterFBInit, which applies the fetched texts and hands over to the
 * open-ad logic. Paths that give up early hand over as well, so ads do not depend on Firebase.
 * _FirebaseOkToUse, set once the defaults are in, gates the Firebase events and the remote
 * getters. The level fields written by logLevelProgression are attached to later ad and power-up
 * events.
 */
#include "services/FirebaseManager.h"

#include <cmath>

#include "ads/ConfigCopy.h"
#include "ads/MainThread.h"
#include "ads/OpenAdsManager.h"
#include "ads/PlaceholderReader.h"
#include "ads/Vantorix.h"
#include "engine/json/JsonRecord.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefStore.h"
#include "sdk/Firebase.h"
#include "sdk/Sandbox.h"
#include "services/GooglePlayReviewManager.h"
#include "services/LowMemoryStop.h"

namespace pkg {

namespace {

constexpr const char* kCallFromDefault = "Call from Default";

// Thresholds as read from a JSON text. Both readers below fill a local copy first and copy it into
// the manager's own fields only after a successful read, so a bad text cannot leave half of them
// changed.
struct LTVData {
  float AdLTV_OneDay_Top10Percent = 0;
  float AdLTV_OneDay_Top20Percent = 0;
  float AdLTV_OneDay_Top30Percent = 0;
  float AdLTV_OneDay_Top40Percent = 0;
  float AdLTV_OneDay_Top50Percent = 0;
};
JY_JSON_RECORD(LTVData, AdLTV_OneDay_Top10Percent, AdLTV_OneDay_Top20Percent, AdLTV_OneDay_Top30Percent,
               AdLTV_OneDay_Top40Percent, AdLTV_OneDay_Top50Percent)
struct RootObject {
  LTVData ltvjson;
};
JY_JSON_RECORD(RootObject, ltvjson)

// The facade's settings that events read, with the facade's defaults when
// there is no facade.
bool FirebaseLogsOn() {
  // Without a facade the custom events count as switched on; only an existing facade can turn them
  // off.
  const Vantorix* v = Vantorix::Instance();
  return !v || v->enableFirebaseLogs;
}
std::string CurrentDay() {
  const Vantorix* v = Vantorix::Instance();
  return std::to_string(v ? v->UserDayPlayingTheGame : 0);
}
// Does nothing when there is no facade, so the start-up paths can call it without checking first.
void HandOver(std::string_view caller) {
  if (Vantorix* v = Vantorix::Instance()) v->StartOpenAdLogic(caller);
}
// Makes an owned string for event parameters, so that they do not point into a caller's buffer. It
// is separate from engine::Str, which joins several values into one text.
std::string Str(std::string_view s) { return std::string(s); }

}  // namespace

// Sets the thresholds from the built-in text, so there are values to keep when loadLTVData later
// refuses a text.
FirebaseManager::FirebaseManager() {
  RootObject ltv;
  if (engine::json::ReadText(kDefaultLtvJson, ltv)) {
    LtvDay1Top10 = ltv.ltvjson.AdLTV_OneDay_Top10Percent;
    LtvDay1Top20 = ltv.ltvjson.AdLTV_OneDay_Top20Percent;
    LtvDay1Top30 = ltv.ltvjson.AdLTV_OneDay_Top30Percent;
    LtvDay1Top40 = ltv.ltvjson.AdLTV_OneDay_Top40Percent;
    LtvDay1Top50 = ltv.ltvjson.AdLTV_OneDay_Top50Percent;
  }
}

FirebaseManager& FirebaseManager::Instance() { return engine::world().Extension<FirebaseManager>(); }

// For callers that must not bring the manager into being: unlike Instance, it gives null when
// there is no world or when the world has no manager yet.
FirebaseManager* FirebaseManager::IfExists() {
  engine::World* w = engine::World::currentOrNull();
  return w ? w->FindExtension<FirebaseManager>() : nullptr;
}

void FirebaseManager::log(std::string_view text) { Vantorix::Log(text); }

// ------------------------------------------------------------ start-up ---

void FirebaseManager::InitializeFirebase() {
  engine::RequireMainThread("FirebaseManager::InitializeFirebase");
  if (initialized_) {
    log("Firebase initialisation was asked for again; it runs once a run.");
    return;
  }
  // Set before any of the work, so a second call returns above even while the first chain is still
  // waiting for its answers.
  initialized_ = true;
  // Both texts must be in place before the dependency check is asked for, because OnDependencies
  // builds the remote defaults from LTVjson and AdsJson.
  loadLTVData();
  AdsJson = PlaceholderReader::ShippedText();
  const Vantorix* v = Vantorix::Instance();
  // On this path the chain never starts: _FirebaseOkToUse stays false, so events stop short of
  // Firebase and the remote getters return their fallbacks, while the open-ad logic still begins.
  if (!v || !v->checkForInternetOnly()) {
    HandOver(kCallFromDefault);
    return;
  }
  // Started before the check, because a scripted service may never answer. The pointer is fetched
  // again since v is const, and the test above has already ruled out null.
  if (canCallStartUpScene) Vantorix::Instance()->startFirebaseBackupCoroutine();
  sdk::Sandbox::Get().firebaseApp().CheckAndFixDependenciesAsync(
      OnMainThread([this](sdk::DependencyStatus status) { OnDependencies(status); }));
}

void FirebaseManager::OnDependencies(sdk::DependencyStatus status) {
  if (dependenciesAnswered_) {
    log("The dependency check answered twice; the second answer is ignored.");
    return;
  }
  // Marked on the first answer whatever its status, so a duplicated answer cannot set the defaults
  // or hand over twice.
  dependenciesAnswered_ = true;
  if (status == sdk::DependencyStatus::Available) {
    defaults = Defaults{{kLtvKey, LTVjson}, {kAdsConfigKey, AdsJson}};
    if (!defaults) {
      log("Firebase Default Set Values Funtion is Null, is this intentional?");
    } else {
      // The hook gets the defaults by reference and runs before they are passed on, so keys the
      // game adds or changes here are part of what SetDefaultsAsync receives.
      if (customRemoteValuesFuntion) customRemoteValuesFuntion(*defaults);
      log("Custom Default Values Set.");
    }
    sdk::Sandbox::Get().remoteConfig().SetDefaultsAsync(*defaults, OnMainThread([this] { OnDefaultsSet(); }));
    return;
  }
  log(engine::Str("Could not resolve all Firebase dependencies: ", sdk::Name(status)));
  // The chain ends here with _FirebaseOkToUse still false, so the hand-over has to happen now:
  // OnDefaultsSet and the steps after it will not run.
  HandOver(kCallFromDefault);
  if (Vantorix* v = Vantorix::Instance()) v->checkForNoInternetDialog();
}

void FirebaseManager::OnDefaultsSet() {
  if (_FirebaseOkToUse) return;  // a duplicated answer
  // From here events go out and the getters read remote configuration, though the fetch has only
  // just been asked for. A getter called before activation can therefore see a default instead of
  // the fetched value.
  _FirebaseOkToUse = true;
  log("Firebase is ready");
  sdk::Sandbox::Get().remoteConfig().FetchAsync(
      kFetchCacheSeconds, OnMainThread([this](const sdk::FetchResult& result) { OnFetched(result); }));
}

void FirebaseManager::OnFetched(const sdk::FetchResult& result) {
  if (fetchAnswered_) {
    log("The remote configuration fetch answered twice; the second answer is ignored.");
    return;
  }
  fetchAnswered_ = true;
  // The result is captured by copy because the activation answer may come after this call has
  // returned and the reference is gone. The activation's own bool is ignored; OnActivated decides
  // by the fetch result.
  sdk::Sandbox::Get().remoteConfig().ActivateAsync(
      OnMainThread([this, result](bool) { OnActivated(result); }));
}

// The fetch task has always finished here, so the apply step always runs:
// with freshly fetched, previously activated or default values.
void FirebaseManager::OnActivated(const sdk::FetchResult& result) {
  if (remoteApplied_) return;
  if (result.completed)
    setUpSDKAfterFBInit();
  else if (result.cancelled || result.faulted)
    HandOver(kCallFromDefault);
  // Must come after setUpSDKAfterFBInit, which puts the remote text into LTVjson. When the fetch
  // was cancelled or faulted, LTVjson is unchanged and this reads the earlier text again.
  loadLTVData();
}

void FirebaseManager::setUpSDKAfterFBInit() {
  engine::RequireMainThread("FirebaseManager::setUpSDKAfterFBInit");
  if (remoteApplied_) return;
  // Closes the apply step for the rest of the run. Since the step is also guarded here, a direct
  // call and the one from OnActivated cannot both apply the values and move lastAdShownTime twice.
  remoteApplied_ = true;
  sdk::RemoteConfig& rc = sdk::Sandbox::Get().remoteConfig();
  PlaceholderReader& reader = PlaceholderReader::Instance();

  AdsJson = rc.GetValue(kAdsConfigKey).StringValue();
  // A text no longer than kMinRemoteAdsConfig is not given to the reader, so whatever root it
  // already holds stays in use and is what gets copied below.
  if (AdsJson.size() > kMinRemoteAdsConfig) reader.setRemoteJson(AdsJson);
  if (reader.root) CopyConfigs(*reader.root, CopyOrder::Remote);
  LTVjson = rc.GetValue(kLtvKey).StringValue();

  Vantorix* v = Vantorix::Instance();
  if (v) {
    // Kept in the preferences as 1 or 0 and saved at once, so the choice is on record before the
    // game's hook and the ad start run.
    engine::prefs().SetInt(Vantorix::kNoInternetCheckKey, v->EnableNoInternetCheck ? 1 : 0);
    engine::prefs().Save();
  }
  // Runs after the configuration has been copied and before the hand-over, so the game can read
  // remote values and adjust settings before the open-ad logic starts.
  if (setGameLogicRemoteValuesFuntion) setGameLogicRemoteValuesFuntion();

  if (v) {
    // A default-built entry that the references below fall back on when there is no root, so the
    // summary can be logged without a null check for each field.
    const AdType none;
    const AdType& config = reader.root ? reader.root->Configs.Config : none;
    const AdType& banner = reader.root ? reader.root->Configs.SimpleBanner : none;
    const AdType& openAd = reader.root ? reader.root->OpenAds.OpenAd : none;
    const GooglePlayReviewManager* reviews = GooglePlayReviewManager::Instance();
    // The review manager's own settings win when it exists; the configuration's are shown only
    // without it.
    const bool enableReview = reviews ? reviews->EnableInAppReview : config.SDKEnableInAppReview;
    const int reviewType = reviews ? reviews->ReviewDialogType : config.ReviewDialogType;
    log(engine::Str(
        "FirebaseFetchData RM :Complete: EnableLogs:", v->EnableLogs, " TestMode:", v->isTestModeEnabled,
        " MoreBanner: ", v->DoubleBannerAds, " QC: ", v->EnableQualityControl, " AdTimer: ", v->adTimerInter,
        "S enableFirebaseLogs:", v->enableFirebaseLogs, " maxWaitToShowOpenAd:", v->maxWaitToShowOpenAd,
        " EnableReview:", enableReview, " UserReviewLevelNo:", v->UserReviewLevelNo,
        " ForceUpdate:", v->EnableForceUpdate, " EnableNoInternetCheck:", v->EnableNoInternetCheck,
        " logAdRequests:", logAdRequests, " logBannerAdData:", logBannerAdData,
        " EnableAdBreak:", v->EnableAdBreak, " AdBreakTimer:", v->AdBreakTimer,
        " ByPassDialog:", v->byPassCutomRateUsDialog, " LogExEventstraAf:", v->LogAFExtraEvents,
        " RDType:", reviewType, " SPTime:", config.ScreenNeverSleep, " ExpBanner:", banner.ExpandableBanner,
        " PreloadOA:", openAd.PreLoadOpenAd, " OAMaxWaitTime:", v->maxWaitToShowOpenAd, " Adjuster:",
        EnableQualityAdjuster, " DisableSDK:", DisableSDKOnLowMemory, " SendRevDataToBB:", SendRevDataToBB));
    // The unit ids are replaced before HandOver, so the open-ad logic starts with the test units.
    // Both banner sizes share one test id.
    if (v->isTestModeEnabled) {
      v->AdmobBannerID = sdk::MobileAds::kTestBannerId;
      v->AdmobBigBannerID = sdk::MobileAds::kTestBannerId;
      v->AdmobOpenAdID = sdk::MobileAds::kTestAppOpenId;
      v->AdmobInterID = sdk::MobileAds::kTestInterstitialId;
      v->AdmobRVideoID = sdk::MobileAds::kTestRewardedId;
      v->AdmobRVInterID = sdk::MobileAds::kTestRewardedInterstitialId;
    }
    // Moves the last ad back by one interval, so the time since it reads longer. With an interval
    // of 30, an ad shown 10 seconds ago counts as 40 seconds old in
    // shouldShowOpenAdOnAppStateChanged.
    v->lastAdShownTime -= v->adTimerInter;
  }
  // Last on purpose: the configuration, the game's hook and the test ids have to be settled before
  // the open-ad logic begins.
  HandOver(kCallFromDefault);
}

// Takes all five thresholds from LTVjson or none of them. It runs at start-up and again after
// activation, so the text may be a different one the second time.
void FirebaseManager::loadLTVData() {
  RootObject ltv;
  const engine::json::ReadResult r = engine::json::ReadText(LTVjson, ltv);
  const LTVData& d = ltv.ltvjson;
  std::string problem = r ? "" : r.message();
  // Written as !(f >= 0) so that a NaN is refused as well as a negative number; zero is allowed.
  // The first problem found is the one reported, and a read error comes before any threshold.
  for (const float f : {d.AdLTV_OneDay_Top10Percent, d.AdLTV_OneDay_Top20Percent, d.AdLTV_OneDay_Top30Percent,
                        d.AdLTV_OneDay_Top40Percent, d.AdLTV_OneDay_Top50Percent})
    if (problem.empty() && !(f >= 0)) problem = engine::Str("a threshold of ", f, " is below 0");
  if (!problem.empty()) {
    engine::log().Error(std::string(Vantorix::kLogPrefix) + "LTV thresholds refused: " + problem +
                        "; the thresholds stay");
    return;
  }
  LtvDay1Top10 = d.AdLTV_OneDay_Top10Percent;
  LtvDay1Top20 = d.AdLTV_OneDay_Top20Percent;
  LtvDay1Top30 = d.AdLTV_OneDay_Top30Percent;
  LtvDay1Top40 = d.AdLTV_OneDay_Top40Percent;
  LtvDay1Top50 = d.AdLTV_OneDay_Top50Percent;
}

// -------------------------------------------------------------- events ---

void FirebaseManager::SendEvent(std::string_view name, std::vector<sdk::Param> params) {
  sdk::Sandbox::Get().analytics().LogEvent(name, std::move(params));
}

void FirebaseManager::logAdmobData(AdStatus status, AdFormats format, Placeholders placeholder,
                                   std::string_view subPlaceholder,
                                   const std::optional<sdk::AdValue>& value) {
  engine::RequireMainThread("FirebaseManager::logAdmobData");
  // Listeners and ByteBrew are told before the Firebase checks, so they hear of the ad even when
  // Firebase is not ready or its custom logs are off.
  onAdData.Invoke(status, format);
  if (byteBrew) byteBrew->logAdmobData(status, format, Name(placeholder), subPlaceholder, value);
  if (!FirebaseLogsOn()) {
    engine::log().Info("Firebase Custom Logs are Disabled. No Custom event will be logged.");
    return;
  }
  if (!_FirebaseOkToUse) {
    log("Firebase has issues, cannot log event.");
    return;
  }
  std::vector<sdk::Param> p{{"Placeholder", Str(Name(placeholder))},
                            {"SubPlaceholder", Str(subPlaceholder)},
                            {"LevelNo", static_cast<long long>(currentLevelNumber)},
                            {"AdSource", Str(value ? "Admob" : "N.A")},
                            {"AdPlatform", Str("Admob")},
                            {"LevelType", currentLevelType},
                            {"AdFormat", Str(Name(format))},
                            {"CurrentDay", CurrentDay()}};
  // Only a paid event that carries a value has an amount: 2500000 micros become 2.5. A paid event
  // without one takes the other branch, sends the text "N.A" for both currency and value, and adds
  // nothing to the user's LTV.
  if (status == AdStatus::AdPaid && value) {
    const double amount = static_cast<double>(value->valueMicros) / 1000000.0;
    p.push_back({"Currency", value->currencyCode.empty() ? Str("N.A") : value->currencyCode});
    p.push_back({"value", amount});
    SendEvent(Name(AdStatus::AdPaid), std::move(p));
    if (Vantorix* v = Vantorix::Instance()) v->updateUserLevelLTV(amount, Name(format));
  } else {
    p.push_back({"Currency", Str("N.A")});
    p.push_back({"value", Str("N.A")});
    SendEvent(Name(status), std::move(p));
  }
  log(engine::Str("Admob Data Log Successful for Firebase for AdStatus ", Name(status),
                  ": Placeholder: ", Name(placeholder), ": SubPlaceholder: ", subPlaceholder));
}

void FirebaseManager::logMaxAdData(AdStatus status, AdFormats format, Placeholders placeholder,
                                   std::string_view subPlaceholder,
                                   const std::optional<sdk::MaxAdInfo>& info) {
  engine::RequireMainThread("FirebaseManager::logMaxAdData");
  onAdData.Invoke(status, format);
  if (byteBrew) byteBrew->logMaxAdData(status, format, Name(placeholder), subPlaceholder, info);
  if (!FirebaseLogsOn()) {
    engine::log().Info("Firebase Custom Logs are Disabled. No Custom event will be logged.");
    return;
  }
  // Either switch is enough to stop the event. With logBannerAdData off, banner events of every
  // status end here, paid ones included, so they do not reach updateUserLevelLTV below either.
  if ((status == AdStatus::AdRequest && !logAdRequests) ||
      (format == AdFormats::Banner && !logBannerAdData)) {
    log("Not logging ADREQUESTS and BannerData to Firebase");
    return;
  }
  if (!_FirebaseOkToUse) {
    log("Firebase has issues cannot log Event.");
    return;
  }
  // Requests and failed shows are sent with "N.A" in place of the placeholder names, while clicks
  // and paid events carry the real ones. The log line at the end prints the real names in both
  // cases.
  const bool anonymous = status == AdStatus::AdRequest || status == AdStatus::AdFailedToShow;
  // Unlike the Admob event, the value is a number here even when nothing was earned: 0.0 without
  // an info. The currency is sent as USD throughout.
  SendEvent(Name(status), {{"Placeholder", anonymous ? Str("N.A") : Str(Name(placeholder))},
                           {"SubPlaceholder", anonymous ? Str("N.A") : Str(subPlaceholder)},
                           {"LevelNo", static_cast<long long>(currentLevelNumber)},
                           {"AdSource", info ? info->networkName : Str("N.A")},
                           {"AdPlatform", Str("Max")},
                           {"AdUnitName", info ? info->adUnitIdentifier : Str("N.A")},
                           {"Currency", Str("USD")},
                           {"value", info ? info->revenue : 0.0},
                           {"LevelType", currentLevelType},
                           {"AdFormat", Str(Name(format))},
                           {"CurrentDay", CurrentDay()}});
  // The revenue is rounded to single precision before it is added to the LTV, while the event
  // above carries the full double. An amount such as 0.1 therefore differs slightly between the
  // two.
  if (status == AdStatus::AdPaid && info)
    if (Vantorix* v = Vantorix::Instance())
      v->updateUserLevelLTV(static_cast<double>(static_cast<float>(info->revenue)), Name(format));
  log(engine::Str("Max Data Log Successful for Firebase for AdStatus ", Name(status),
                  ": Placeholder: ", Name(placeholder), ": SubPlaceholder: ", subPlaceholder));
}

void FirebaseManager::logLevelProgression(LevelStatus status, LevelType type, int number,
                                          LevelFailReason reason) {
  engine::RequireMainThread("FirebaseManager::logLevelProgression");
  // Returns before the current level is updated, so events logged while the stop is on still carry
  // the level from the last accepted call.
  if (LowMemoryStop()) return;
  log(engine::Str("ProgressionEvent::", Name(status), ":", Name(type), ":", number, ": ", Name(reason)));
  // Stored before the Firebase checks, because ad and power-up events read these fields later. A
  // level started before Firebase is ready is thus still named correctly in the events that
  // follow.
  currentLevelNumber = number;
  currentLevelStatus = Str(Name(status));
  currentLevelType = Str(Name(type));
  if (appsFlyer) appsFlyer->logAppsFlyerLevelAchieved(status, type, number);
  if (byteBrew) byteBrew->logLevelProgression(status, type, number, reason);
  if (!_FirebaseOkToUse) {
    log("Firebase has issues cannot log Event, Cannot Log Progression Event to Firebase.");
    return;
  }
  if (!FirebaseLogsOn()) {
    log("Firebase Custom Logs are Disabled, Cannot Log Progression Event to Firebase.");
    return;
  }
  // The status itself is the event name, so a failed level is sent as "LevelFailed". The reason
  // goes along with every status, not just with failures.
  SendEvent(Name(status), {{"LevelType", Str(Name(type))},
                           {"LevelNo", static_cast<long long>(number)},
                           {"LevelFailReason", Str(Name(reason))},
                           {"CurrentDay", CurrentDay()}});
}

void FirebaseManager::logPowerUpUsage(PowerUpNames standard, std::string_view gameName) {
  engine::RequireMainThread("FirebaseManager::logPowerUpUsage");
  log(engine::Str("PowerUp Used::: ", Name(standard), " ::: ", gameName, " ", "LevelNo: ", currentLevelNumber,
                  ", LevelType: ", currentLevelType));
  // Comes after the log line, so a use is still written to the log while the low-memory stop keeps
  // it from both ByteBrew and Firebase.
  if (LowMemoryStop()) return;
  if (byteBrew) byteBrew->logPowerUpUsage(standard, gameName);
  if (!FirebaseLogsOn()) {
    engine::log().Info("Firebase Custom Logs are disabled. No custom event will be logged.");
    return;
  }
  if (!_FirebaseOkToUse) {
    log("Firebase has issues, cannot log event.");
    return;
  }
  // Two names are sent: the standard one, which comes from a fixed list, and the game's own text.
  // The level comes from the last logLevelProgression call.
  SendEvent("PowerUpUsed", {{"LevelType", currentLevelType},
                            {"LevelNo", static_cast<long long>(currentLevelNumber)},
                            {"StandardPowerUpName", Str(Name(standard))},
                            {"GamePowerUpName", Str(gameName)}});
}

void FirebaseManager::logEvent(std::string_view name) {
  engine::RequireMainThread("FirebaseManager::logEvent");
  if (byteBrew) byteBrew->logEvent(name);
  // Readiness is the only condition for Firebase here; this method asks neither LowMemoryStop nor
  // enableFirebaseLogs.
  if (!_FirebaseOkToUse) {
    log("[Firebase] Firebase is not ready for analytics logging.");
    return;
  }
  sdk::Sandbox::Get().analytics().LogEvent(name);
  log(engine::Str("[Firebase] Event Logged: ", name));
}

void FirebaseManager::logEventWithIntValueParameter(std::string_view name, std::string_view parameter,
                                                    int value) {
  engine::RequireMainThread("FirebaseManager::logEventWithIntValueParameter");
  if (LowMemoryStop()) return;
  // ByteBrew gets the number as text, while Firebase below gets it as a 64-bit integer. This call
  // comes before the readiness check, so ByteBrew has the event either way.
  if (byteBrew) byteBrew->logCustomEvent(name, parameter, std::to_string(value));
  if (!_FirebaseOkToUse) {
    log("[Firebase] Firebase is not ready for analytics logging.");
    return;
  }
  sdk::Analytics& analytics = sdk::Sandbox::Get().analytics();
  // An event without a parameter name is still sent, by its name alone, and the value is dropped.
  if (parameter.empty()) {
    analytics.LogEvent(name);
    log(engine::Str("[Firebase] Event Logged (without parameters): ", name));
    return;
  }
  analytics.LogEvent(name, parameter, static_cast<long long>(value));
  log(engine::Str("[Firebase] Parameterized Event Logged: ", name, " | ", parameter, " = ", value));
}

void FirebaseManager::LogEventWithStringValueParameter(std::string_view name, std::string_view parameter,
                                                       std::string_view value) {
  engine::RequireMainThread("FirebaseManager::LogEventWithStringValueParameter");
  if (LowMemoryStop()) return;
  if (byteBrew) byteBrew->logCustomEvent(name, parameter, value);
  if (!_FirebaseOkToUse) {
    log("[Firebase] Firebase is not ready for analytics logging.");
    return;
  }
  sdk::Analytics& analytics = sdk::Sandbox::Get().analytics();
  // An empty value counts the same as an empty parameter name: for "shop" with the parameter
  // "item" and no value, only the event "shop" goes out.
  if (parameter.empty() || value.empty()) {
    analytics.LogEvent(name);
    log(engine::Str("[Firebase] Event Logged (without parameters): ", name));
    return;
  }
  analytics.LogEvent(name, parameter, value);
  log(engine::Str("[Firebase] Parameterized Event Logged: ", name, " | ", parameter, " = ", value));
}

// ------------------------------------------------------- remote values ---

long long FirebaseManager::GetRemoteLong(std::string_view key, long long fallback) {
  // The fallback serves only while Firebase is not ready. After that the answer comes from remote
  // configuration, so a key needs its default set through the custom defaults hook; the fallback
  // passed here is no longer looked at. The three getters below follow the same rule.
  if (!_FirebaseOkToUse) {
    log(engine::Str("Firebase not ready. Returning default value for key: ", key));
    return fallback;
  }
  const long long v = sdk::Sandbox::Get().remoteConfig().GetValue(key).LongValue();
  log(engine::Str("Retrieved remote value for key: ", key, ". Value: ", v));
  return v;
}

bool FirebaseManager::GetRemoteValueBool(std::string_view key, bool fallback) {
  if (!_FirebaseOkToUse) {
    log(engine::Str("Firebase not ready. Returning default value for key: ", key));
    return fallback;
  }
  const bool v = sdk::Sandbox::Get().remoteConfig().GetValue(key).BooleanValue();
  log(engine::Str("Retrieved remote boolean value for key: ", key, ". Value: ", v));
  return v;
}

double FirebaseManager::GetRemoteValueDouble(std::string_view key, double fallback) {
  if (!_FirebaseOkToUse) {
    log(engine::Str("Firebase not ready. Returning default value for key: ", key));
    return fallback;
  }
  const double v = sdk::Sandbox::Get().remoteConfig().GetValue(key).DoubleValue();
  log(engine::Str("Retrieved remote double value for key: ", key, ". Value: ", v));
  return v;
}

std::string FirebaseManager::GetRemoteValueString(std::string_view key, std::string fallback) {
  if (!_FirebaseOkToUse) {
    log(engine::Str("Firebase not ready. Returning default value for key: ", key));
    return fallback;
  }
  std::string v = sdk::Sandbox::Get().remoteConfig().GetValue(key).StringValue();
  log(engine::Str("Retrieved remote string value for key: ", key, ". Value: ", v));
  return v;
}

void FirebaseManager::setFirebaseRemoteValuesGameLogicFN(std::function<void(Defaults&)> customDefaults,
                                                         std::function<void()> afterApply) {
  // Both hooks are replaced together, and an empty one is skipped when its moment comes. The first
  // has to be set before OnDependencies runs and the second before setUpSDKAfterFBInit; set later
  // than that, they are not called.
  customRemoteValuesFuntion = std::move(customDefaults);
  setGameLogicRemoteValuesFuntion = std::move(afterApply);
}

// ------------------------------------------------------------ sessions ---

bool FirebaseManager::shouldShowOpenAdsOnStartUpBasedOnSessionNumber() {
  const Placeholder* entry = PlaceholderReader::Instance().getPlceHolderObj("OpenAds");
  const Vantorix* v = Vantorix::Instance();
  // No facade counts as session 0, so it passes only when the configured launch session is 0 or
  // lower.
  const int session = v ? v->SDKsessionNumber : 0;
  // The session limit is inclusive: with LaunchOpenAdSessionNumber at 2, session 1 is refused and
  // session 2 passes if ShowOnLaunch is set. A missing "OpenAds" entry refuses too, and logs the
  // same message as a session that is too early.
  if (entry && session >= entry->OpenAd.LaunchOpenAdSessionNumber && entry->OpenAd.ShowOnLaunch) {
    log("Session Check Matched for OpenAds. Should Show OpenAds.");
    return true;
  }
  log("OpenAds are Disabled because of Session Numbers.");
  return false;
}

bool FirebaseManager::shouldShowOpenAdOnAppStateChanged() {
  const Vantorix* v = Vantorix::Instance();
  if (!v) return false;
  // lastAdShownTime is compared with the UTC wall clock, so code that sets it has to use that
  // clock as well.
  const double since = engine::platform().wallClock().UtcNow() - v->lastAdShownTime;
  log(engine::Str("Pause OpenAds Value is:", v->pauseOpenAds ? "True" : "False",
                  " & LastAdShow Time: ", since));
  const Placeholder* entry = PlaceholderReader::Instance().getPlceHolderObj("OpenAds");
  // A missing entry sets no session limit beyond 0, in contrast to the start-up check above, where
  // it means no ad.
  const int needed = entry ? entry->OpenAd.ResumeOpenAdSessionNumber : 0;
  // The wait is strict: exactly kResumeAfterSeconds since the last ad is still too soon. All three
  // conditions must hold.
  return since > kResumeAfterSeconds && !v->pauseOpenAds && v->SDKsessionNumber >= needed;
}

void FirebaseManager::updateSessionNumber() {
  Vantorix* v = Vantorix::Instance();
  if (!v) return;
  // A damaged count reads as no sessions; the count stops at its largest value.
  const int saved = engine::prefs().GetInt(Vantorix::kSessionKey, v->SDKsessionNumber);
  const int before = saved < 0 ? 0 : saved;
  // A saved 4 becomes 5, and a saved -3 is read as 0 and becomes 1. At the largest int the count
  // stays put, because adding one would overflow.
  v->SDKsessionNumber = before == std::numeric_limits<int>::max() ? before : before + 1;
  engine::prefs().SetInt(Vantorix::kSessionKey, v->SDKsessionNumber);
  sdk::Sandbox::Get().record().session(v->SDKsessionNumber);
  log(engine::Str("User Session No is ", v->SDKsessionNumber));
}

}  // namespace pkg
