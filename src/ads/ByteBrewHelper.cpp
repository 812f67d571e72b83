/*
 * Turns game, level and ad events into ByteBrew custom events whose parameters travel as one
 * "key=value;" text. An event passes its guards first, then its body runs inside a try block,
 * where the values are gathered, joined and sent. logLevelProgression stores the level number and
 * type that later ad and power-up events attach. Paid ads raise two totals, which a level start
 * zeroes and a level end reports. Apart from that, Start begins a fetch loop that repeats through
 * RetryFetch until ByteBrew is initialised, the network is gone or the retries are spent.
 */
#include "ads/ByteBrewHelper.h"

#include <exception>

#include "ads/MainThread.h"
#include "ads/Vantorix.h"
#include "engine/platform/Platform.h"
#include "sdk/Attribution.h"
#include "sdk/Sandbox.h"

namespace pkg {

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// One name for text, double and int, so a parameter list can mix them and still hold strings.
std::string Text(std::string_view s) { return std::string(s); }
std::string Text(double v) { return engine::Str(v); }
std::string Text(int v) { return std::to_string(v); }

// Keeps the order given and ends every pair with ";", the last one too: LevelNo 7 and LevelType
// Default give "LevelNo=7;LevelType=Default;". An empty list gives an empty text.
std::string Joined(const Params& params) {
  std::string out;
  for (const auto& [k, v] : params) out += k + "=" + v + ";";
  return out;
}

// Without a registered facade the day is sent as "0", so the event still goes out with its usual
// keys.
std::string CurrentDay() {
  const Vantorix* v = Vantorix::Registered();
  return std::to_string(v ? v->UserDayPlayingTheGame : 0);
}

sdk::ByteBrew& Service() { return sdk::Sandbox::Get().byteBrew(); }

}  // namespace

ByteBrewHelper::ByteBrewHelper() = default;

ByteBrewHelper::~ByteBrewHelper() {
  // A duplicate that is destroyed must not unregister the helper that is still in use, hence the
  // comparison.
  if (instance_ == this) instance_ = nullptr;
}

void ByteBrewHelper::Log(std::string_view text) { engine::log().Info(engine::Str(kPrefix, text)); }

void ByteBrewHelper::Awake() {
  // Tested before the settings are read: a duplicate returns here, leaving both instance_ and the
  // FirebaseManager mirror pointing at the first helper.
  if (instance_ && instance_ != this) {
    engine::Destroy(gameObject());
    return;
  }
  const Vantorix* v = Vantorix::Registered();
  // With the switch off the component stays on its object but never becomes instance_, which also
  // makes Start do nothing.
  if (!v || !v->EnableByteBrew) return;
  instance_ = this;
  FirebaseManager::Instance().byteBrew = this;
}

void ByteBrewHelper::OnDestroy() {
  // The mirror is a raw pointer, so it has to be cleared before this object goes. The comparison
  // keeps a dying duplicate from cutting off the registered helper.
  if (FirebaseManager* fm = FirebaseManager::IfExists(); fm && fm->byteBrew == this) fm->byteBrew = nullptr;
  // A retry still waiting would otherwise resume and call FetchRemoteValues on a component that
  // has been destroyed.
  if (retry_) StopRoutine(retry_);
  retry_ = {};
}

void ByteBrewHelper::Start() {
  // Stops a helper that did not register in Awake from initialising the service.
  if (instance_ != this) return;
  // Initialisation has to come before the fetch, which asks IsByteBrewInitialized and falls back
  // to the timed retry while the answer is no.
  Service().InitializeByteBrew(gameId, sdkKey);
  FetchRemoteValues();
}

double ByteBrewHelper::TimeTakenInSeconds() const {
  // Wall-clock difference, so time spent in the background counts too: a start at 1000 and an end
  // at 1042.5 give 42.5 seconds. It needs an earlier LevelStart, which sets LevelStartTime.
  return engine::platform().wallClock().UtcNow() - LevelStartTime;
}

// ------------------------------------------------------- remote values ---

void ByteBrewHelper::FetchRemoteValues() {
  sdk::ByteBrew& bb = Service();
  if (bb.IsByteBrewInitialized()) {
    Log("Fetching Byte Brew Remote Values");
    // The answer may arrive after this component is gone. The callback therefore holds a Ref and
    // checks it, instead of capturing this.
    engine::Ref<ByteBrewHelper> self(this);
    bb.RemoteConfigsUpdated(OnMainThread([self] {
      if (ByteBrewHelper* h = self.get()) h->OnRemoteValues();
    }));
    if (retry_) StopRoutine(retry_);
    retry_ = {};
    return;
  }
  Log("Remote fetch failed. Retrying...");
  const bool online = engine::platform().reachability() != engine::NetworkReachability::NotReachable;
  // Being offline or having spent the counter schedules nothing, which ends the loop. With
  // kMaxRetries at 11 and the network up, the first fetch plus 11 retries make 12 attempts, spread
  // over about 33 seconds.
  if (online && retryCounter < kMaxRetries) {
    ++retryCounter;
    if (retry_) StopRoutine(retry_);
    retry_ = StartRoutine(RetryFetch());
  }
}

engine::Routine ByteBrewHelper::RetryFetch() {
  co_await engine::WaitRealtime(kRetrySeconds);
  // Cleared before the fetch because FetchRemoteValues stops whatever retry_ holds, and here that
  // would be the very routine that is running.
  retry_ = {};
  FetchRemoteValues();
}

void ByteBrewHelper::OnRemoteValues() {
  Log("Byte Brew Update Started");
  // The callback stays stored after it has run. With none set, the arrival of the values is just
  // logged.
  if (customRemoteValuesMethod)
    customRemoteValuesMethod();
  else
    Log("Bytebrew Remote Values are not set.");
  Log("Byte Brew Update End");
}

void ByteBrewHelper::setRemoteConfigOnSuccess(std::function<void()> callback) {
  if (!Enabled("setRemoteConfigOnSuccess")) return;
  // Replaces an earlier callback. It is stored, not run, so it has to be set before the remote
  // values arrive to be called for them.
  customRemoteValuesMethod = std::move(callback);
}

// -------------------------------------------------------------- guards ---

bool ByteBrewHelper::Enabled(std::string_view what) const {
  // Read anew for every event, so a changed switch counts from the next one. No registered facade
  // counts as disabled.
  const Vantorix* v = Vantorix::Registered();
  if (v && v->EnableByteBrew) return true;
  Log(engine::Str("ByteBrew is Disabled: ", what, " not sent."));
  return false;
}

bool ByteBrewHelper::Initialised(std::string_view what) const {
  // An event that comes before initialisation is dropped with a log line; nothing queues it for
  // later.
  if (Service().IsByteBrewInitialized()) return true;
  Vantorix::Log(engine::Str("ByteBrew has issues, ", what, " not sent."));
  return false;
}

bool ByteBrewHelper::RevenueAllowed(std::string_view what) const {
  // This switch is written by the SendRevDataToBB row of the settings copy. Both ad loggers ask it
  // for every status, so turning it off also stops requests and failures, not just paid events.
  if (FirebaseManager::Instance().SendRevDataToBB) return true;
  Log(engine::Str("Revenue Data to ByteBrew is Disabled: ", what, " not sent."));
  return false;
}

// ---------------------------------------------------------------- events ---

void ByteBrewHelper::logEvent(std::string_view name) {
  if (!Enabled(name)) return;
  // An SDK exception ends here as a log line, so that reporting cannot interrupt the game code
  // that called it.
  try {
    Service().NewCustomEvent(std::string(name));
  } catch (const std::exception& e) {
    Log(engine::Str("Error in BB logEvent ", e.what()));
  }
}

void ByteBrewHelper::logCustomEvent(std::string_view name, std::string_view key, std::string_view value) {
  if (!Enabled(name)) return;
  try {
    Service().NewCustomEvent(std::string(name), Joined({{Text(key), Text(value)}}));
  } catch (const std::exception& e) {
    Log(engine::Str("Error in BB logCustomEvent ", e.what()));
  }
}

void ByteBrewHelper::logLevelProgression(LevelStatus status, LevelType type, int number,
                                         LevelFailReason reason) {
  if (!Enabled("logLevelProgression") || !Initialised("logLevelProgression")) return;
  try {
    // Stored before anything is sent, because ad and power-up events read these members later. A
    // progression stopped by the guards above leaves the previous level's values in place.
    currentLevelNumber = number;
    currentLevelType = Text(Name(type));
    currentLevelStatus = Text(Name(status));
    const std::string level = Text(number);
    Params p{{"LevelNo", level}, {"LevelType", currentLevelType}};
    sdk::ByteBrew& bb = Service();
    switch (status) {
      case LevelStatus::LevelStart:
        // The clock and both ad totals restart together, so that TimeTaken, InterWatched and
        // RVWatched at the level's end cover the same span.
        LevelStartTime = engine::platform().wallClock().UtcNow();
        totalInterestitialAds = totalRewardedVideoAds = 0;
        p.push_back({"CurrentDay", CurrentDay()});
        bb.NewCustomEvent("LevelStart", Joined(p));
        bb.NewProgressionEvent(sdk::ByteBrew::ProgressionType::Started, currentLevelType, level);
        return;
      case LevelStatus::LevelComplete:
      case LevelStatus::LevelFailed:
      case LevelStatus::LevelSkip:
        // Complete, failed and skipped levels share these values. A level started at 1000 and
        // ended at 1095 with one interstitial paid reports 95 seconds, InterWatched 1 and
        // RVWatched 0.
        p.push_back({"TimeTaken", Text(TimeTakenInSeconds())});
        p.push_back({"InterWatched", Text(totalInterestitialAds)});
        p.push_back({"RVWatched", Text(totalRewardedVideoAds)});
        p.push_back({"CurrentDay", CurrentDay()});
        // The reason argument is ignored for every other status.
        if (status == LevelStatus::LevelFailed) p.push_back({"FailReason", Text(Name(reason))});
        bb.NewCustomEvent(Text(Name(status)), Joined(p));
        // A skipped level sends its custom event but no progression event, so the Started one sent
        // for it gets neither Completed nor Failed.
        if (status == LevelStatus::LevelComplete)
          bb.NewProgressionEvent(sdk::ByteBrew::ProgressionType::Completed, currentLevelType, level);
        else if (status == LevelStatus::LevelFailed)
          bb.NewProgressionEvent(sdk::ByteBrew::ProgressionType::Failed, currentLevelType, level);
        return;
    }
  } catch (const std::exception& e) {
    Log(engine::Str("Error in BB logLevelProgression ", e.what()));
  }
}

void ByteBrewHelper::AdPaidCounters(AdFormats format, std::string_view placeholder) {
  // Rewarded videos and rewarded interstitials share one total. Banners are tracked below but not
  // counted, while a rewarded interstitial is counted but not tracked.
  if (format == AdFormats::Interestitial) ++totalInterestitialAds;
  if (format == AdFormats::RewardedVideo || format == AdFormats::RewardedInterestitial)
    ++totalRewardedVideoAds;
  sdk::ByteBrew& bb = Service();
  const std::string where(placeholder);
  if (format == AdFormats::Banner) bb.TrackAdEvent(sdk::ByteBrew::AdType::Banner, where);
  if (format == AdFormats::Interestitial) bb.TrackAdEvent(sdk::ByteBrew::AdType::Interstitial, where);
  if (format == AdFormats::RewardedVideo) bb.TrackAdEvent(sdk::ByteBrew::AdType::Reward, where);
}

void ByteBrewHelper::logAdmobData(AdStatus status, AdFormats format, std::string_view placeholder,
                                  std::string_view subPlaceholder, const std::optional<sdk::AdValue>& value) {
  // The guards run left to right and stop at the first refusal, so a dropped event logs one
  // reason.
  if (!Enabled("logAdmobData") || !Initialised("logAdmobData") || !RevenueAllowed("logAdmobData")) return;
  try {
    const std::string level = Text(currentLevelNumber);
    if (status == AdStatus::AdPaid) {
      if (!value) return;  // a paid event without its value sends nothing
      // AdMob gives the value in millionths of the currency unit: 12500 micros become 0.0125.
      const double revenue = static_cast<double>(value->valueMicros) / 1000000.0;
      Service().NewCustomEvent("AdPaid", Joined({{"Placeholder", Text(placeholder)},
                                                 {"SubPlaceholder", Text(subPlaceholder)},
                                                 {"LevelNo", level},
                                                 {"AdPlatform", "Admob"},
                                                 {"Currency", value->currencyCode},
                                                 {"Revenue", Text(revenue)},
                                                 {"LevelType", currentLevelType},
                                                 {"AdFormat", Text(Name(format))},
                                                 {"CurrentDay", CurrentDay()}}));
      // Runs after the event is sent, so an exception from the send leaves the totals unchanged.
      AdPaidCounters(format, placeholder);
      return;
    }
    // Statuses other than paid carry no revenue, currency, sub-placeholder or day, and need no
    // value.
    Service().NewCustomEvent(Text(Name(status)), Joined({{"Placeholder", Text(placeholder)},
                                                         {"LevelNo", level},
                                                         {"AdPlatform", "Admob"},
                                                         {"LevelType", currentLevelType},
                                                         {"AdFormat", Text(Name(format))}}));
  } catch (const std::exception& e) {
    Log(engine::Str("Error in BB logAdmobData ", e.what()));
  }
}

void ByteBrewHelper::logMaxAdData(AdStatus status, AdFormats format, std::string_view placeholder,
                                  std::string_view subPlaceholder,
                                  const std::optional<sdk::MaxAdInfo>& info) {
  if (!Enabled("logMaxAdData") || !Initialised("logMaxAdData") || !RevenueAllowed("logMaxAdData")) return;
  try {
    const std::string level = Text(currentLevelNumber);
    // These two statuses are handled before the check on info, because they read nothing from it
    // and may come without it.
    if (status == AdStatus::AdRequest || status == AdStatus::AdFailedToShow) {
      Service().NewCustomEvent(Text(Name(status)), Joined({{"LevelNo", level},
                                                           {"AdPlatform", "Max"},
                                                           {"Currency", "USD"},
                                                           {"LevelType", currentLevelType},
                                                           {"AdFormat", Text(Name(format))}}));
      return;
    }
    // From here on the event needs the ad unit name and the revenue, so without info nothing is
    // sent.
    if (!info) {
      Log("Critical Issue Found, Max Data is Null and AdStatus is not Requesting. Check Integration.");
      return;
    }
    // Unlike the AdMob value, the revenue goes out undivided, and the currency is the fixed text
    // "USD".
    Service().NewCustomEvent(Text(Name(status)), Joined({{"Placeholder", Text(placeholder)},
                                                         {"SubPlaceholder", Text(subPlaceholder)},
                                                         {"LevelNo", level},
                                                         {"AdPlatform", "Max"},
                                                         {"AdUnitName", info->adUnitIdentifier},
                                                         {"Currency", "USD"},
                                                         {"Revenue", Text(info->revenue)},
                                                         {"LevelType", currentLevelType},
                                                         {"AdFormat", Text(Name(format))},
                                                         {"CurrentDay", CurrentDay()}}));
    // Other statuses also report revenue above, but a paid one alone may raise the totals, or one
    // ad would count several times.
    if (status == AdStatus::AdPaid) AdPaidCounters(format, placeholder);
  } catch (const std::exception& e) {
    Log(engine::Str("Error in BB logMaxAdData ", e.what()));
  }
}

void ByteBrewHelper::logPowerUpUsage(PowerUpNames standard, std::string_view gameName) {
  // Needs just the main switch, not an initialised service. Before the first level progression the
  // event carries level 0 and type "Default".
  if (!Enabled("logPowerUpUsage")) return;
  try {
    Service().NewCustomEvent("PowerUpUsed", Joined({{"StandardPowerUpName", Text(Name(standard))},
                                                    {"LevelNo", Text(currentLevelNumber)},
                                                    {"LevelType", currentLevelType},
                                                    {"GamePowerUpName", Text(gameName)},
                                                    {"CurrentDay", CurrentDay()}}));
  } catch (const std::exception& e) {
    Log(engine::Str("Error in BB logPowerUpUsage ", e.what()));
  }
}

}  // namespace pkg
