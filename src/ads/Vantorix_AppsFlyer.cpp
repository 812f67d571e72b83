/*
 * Sends ad revenue and level events to AppsFlyer on behalf of the facade. The first component
 * constructed registers itself, and its Awake makes it known to FirebaseManager. initAppsFlyer
 * must then run before anything is sent: it configures and starts the SDK and raises
 * AppsFlyerInit_Sent. The revenue and level methods pass through Allowed, which refuses and logs
 * until both that flag and ObjAddedToScene are set. The optional extra events also depend on the
 * facade's LogAFExtraEvents switch.
 */
#include "ads/Vantorix_AppsFlyer.h"

#include "ads/MainThread.h"
#include "ads/Vantorix.h"
#include "sdk/Attribution.h"
#include "sdk/Firebase.h"
#include "sdk/Sandbox.h"

namespace pkg {

namespace {
void Log(std::string_view text) { Vantorix::Log(text); }
}  // namespace

// The first instance wins; a later one leaves the registration alone and is turned away in Awake.
Vantorix_AppsFlyer::Vantorix_AppsFlyer() {
  if (!instance_) instance_ = this;
}

// Only the registered instance clears the pointer, so destroying a duplicate does not unregister
// the one in use.
Vantorix_AppsFlyer::~Vantorix_AppsFlyer() {
  if (instance_ == this) instance_ = nullptr;
}

void Vantorix_AppsFlyer::Awake() {
  if (instance_ != this) return;
  ObjAddedToScene = true;
  FirebaseManager& fm = FirebaseManager::Instance();
  fm.appsFlyerRevenue = this;
  fm.appsFlyer = this;
}

void Vantorix_AppsFlyer::OnDestroy() {
  // IfExists, because the manager may already be gone during teardown. The comparisons keep this
  // object from clearing a registration that belongs to another.
  if (FirebaseManager* fm = FirebaseManager::IfExists()) {
    if (fm->appsFlyerRevenue == this) fm->appsFlyerRevenue = nullptr;
    if (fm->appsFlyer == this) fm->appsFlyer = nullptr;
  }
}

void Vantorix_AppsFlyer::initAppsFlyer() {
  const Vantorix* v = Vantorix::Instance();
  if (!ObjAddedToScene || !v || !v->EnableAppsflyer) {
    Log("AppsFlyer Obj is Not Added to Scene.");
    return;
  }
  sdk::Sandbox& sb = sdk::Sandbox::Get();
  sdk::AppsFlyer& af = sb.appsFlyer();
  af.setIsDebug(v->isTestModeEnabled);
  // The consent settings are applied ahead of initSDK and startSDK, so they are in force before
  // the SDK starts its work.
  if (v->isChildDirected) {
    af.enableTCFDataCollection(false);
    af.setConsentData(sdk::AppsFlyer::ConsentData{true, false, false});
  }
  af.initSDK(v->AppsFlyerID, v->ItunesID, OnMainThread([](const std::string& data) {
               engine::log().Info(engine::Str("AppsFlyer: ", data));
             }));
  af.startAdRevenueConnector(v->isTestModeEnabled);
  af.startSDK();
  if (FirebaseManager::Instance().isFirebaseOkToUse())
    sb.messaging().OnTokenReceived(OnMainThread([](const std::string& token) {
      // The token can arrive at any later time, even after the world has ended. The lambda
      // therefore captures nothing and looks up the world and the sandbox when it runs, dropping
      // the token if either is missing.
      if (engine::World* w = engine::World::currentOrNull())
        if (sdk::Sandbox* s = w->FindExtension<sdk::Sandbox>())
          s->appsFlyer().updateServerUninstallToken(token);
    }));
  // Raised last, so Allowed lets nothing through until the SDK has been started.
  AppsFlyerInit_Sent = true;
}

bool Vantorix_AppsFlyer::Allowed() {
  if (AppsFlyerInit_Sent && ObjAddedToScene) return true;
  Log(kRefused);
  return false;
}

void Vantorix_AppsFlyer::ExtraAdView(AdFormats format) {
  const Vantorix* v = Vantorix::Instance();
  // Compares the enum by number: OpenAd and the formats declared after it pass, those before it do
  // not. Reordering AdFormats would change which formats send this event.
  if (static_cast<int>(format) < static_cast<int>(AdFormats::OpenAd) || !v || !v->LogAFExtraEvents) return;
  sdk::Sandbox::Get().appsFlyer().sendEvent("af_ad_view", {{"ad_type", std::string(Name(format))}});
}

void Vantorix_AppsFlyer::trackAdmobRevenue(const sdk::AdValue& value, AdFormats format) {
  if (!Allowed()) return;
  // AdMob gives the value in millionths of the currency unit: 12500 micros become 0.0125. The
  // currency code travels with it, so nothing is converted.
  const double revenue = static_cast<double>(value.valueMicros) / 1000000.0;
  sdk::Sandbox::Get().appsFlyer().logAdRevenue({"Admob", "GoogleAdMob", value.currencyCode, revenue},
                                               {{"ad_type", std::string(Name(format))}});
  ExtraAdView(format);
  Log("MMP Request Data Log Successful for Admob Impression Data");
}

// The revenue is passed on as it is, with the currency fixed to USD. The ad_type sent here is the
// text from the ad info, while ExtraAdView goes by the format argument.
void Vantorix_AppsFlyer::trackMaxRevenue(const sdk::MaxAdInfo& info, AdFormats format) {
  if (!Allowed()) return;
  sdk::Sandbox::Get().appsFlyer().logAdRevenue(
      {info.networkName, "ApplovinMax", "USD", info.revenue},
      {{"ad_unit", info.adUnitIdentifier}, {"ad_type", info.adFormat}});
  ExtraAdView(format);
  Log("MMP Request Data Log Successful for Max Impression Data");
}

// Sends two events for a completed level and none for another status. Completing level 7 gives
// af_level_achieved with af_level 7, then af_level_achieved_7 with the level type as Mode. A
// refusal by Allowed is logged before the status is looked at.
void Vantorix_AppsFlyer::logAppsFlyerLevelAchieved(LevelStatus status, LevelType type, int number) {
  if (!Allowed()) return;
  const Vantorix* v = Vantorix::Instance();
  if (status != LevelStatus::LevelComplete || !v || !v->LogAFExtraEvents) return;
  sdk::AppsFlyer& af = sdk::Sandbox::Get().appsFlyer();
  af.sendEvent("af_level_achieved", {{"af_level", std::to_string(number)}});
  Log(engine::Str("AF Level Achieve Event Sent with Value ", number));
  af.sendEvent("af_level_achieved_" + std::to_string(number), {{"Mode", std::string(Name(type))}});
}

}  // namespace pkg
