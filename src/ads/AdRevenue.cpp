/*
 * Sends the revenue of a paid ad impression to two places: Firebase analytics for MAX, and the
 * attribution wrapper for both AdMob and MAX. No state is kept here; Firebase's readiness and the
 * wrapper pointer are read afresh on each call, so a change in either takes effect with the next
 * impression.
 */
#include "ads/AdRevenue.h"

#include "ads/Vantorix.h"
#include "sdk/Firebase.h"
#include "sdk/Sandbox.h"
#include "services/FirebaseManager.h"

namespace pkg {

namespace {
constexpr const char* kNoAttribution =
    "Either AppsFlyer SDK is not Inited or AppsFlyer Vantorix Obj is Not Placed in Scene";
}

// An impression that arrives while Firebase is unusable is dropped, not queued: the check returns
// before the analytics object is touched.
void SendMaxImpression(const sdk::MaxAdInfo& info) {
  engine::RequireMainThread("SendMaxImpression");
  if (!FirebaseManager::Instance().isFirebaseOkToUse()) return;
  sdk::Sandbox::Get().analytics().LogEvent("ad_impression", {{"ad_platform", std::string("AppLovin")},
                                                             {"ad_source", info.networkName},
                                                             {"ad_unit_name", info.adUnitIdentifier},
                                                             {"ad_format", info.adFormat},
                                                             {"value", info.revenue},
                                                             {"currency", std::string("USD")}});
}

void TrackAdmobRevenue(const sdk::AdValue& value, AdFormats format) {
  if (AppsFlyerRevenue* af = FirebaseManager::Instance().appsFlyerRevenue)
    af->trackAdmobRevenue(value, format);
  else
    Vantorix::Log(kNoAttribution);
}

void TrackMaxRevenue(const sdk::MaxAdInfo& info, AdFormats format) {
  if (AppsFlyerRevenue* af = FirebaseManager::Instance().appsFlyerRevenue)
    af->trackMaxRevenue(info, format);
  else
    Vantorix::Log(kNoAttribution);
}

}  // namespace pkg
