/*
 * Copies settings from the parsed configuration into the live components through a table of rows.
 * Each row pairs a key with a small function that reads one member of Root and writes it to its
 * target: the facade, FirebaseManager, the review manager, the banners, the open-ad manager or the
 * platform's screen. Rows picks the list for the requested order; CopyConfigs runs that list and
 * CopyKeys names it, so the reported keys follow the rows that run.
 */
#include "ads/ConfigCopy.h"

#include "ads/AdmobBanners.h"
#include "ads/OpenAdsManager.h"
#include "ads/Vantorix.h"
#include "engine/platform/Platform.h"
#include "services/FirebaseManager.h"
#include "services/GooglePlayReviewManager.h"

namespace pkg {

namespace {

// One setting: the member it reads and where it writes. The AdMob banners'
// collapsible switch gets its row with that component.
struct Row {
  // The key is a label for CopyKeys and plays no part in finding the value, so a change to the
  // member read by apply needs the same change here. As apply is a plain function pointer, the row
  // lambdas cannot capture anything.
  std::string_view key;
  void (*apply)(const Root&);
};

template <class F>
void OnFacade(F f) {
  // The callback runs at once and is not kept, which is why the rows may capture the configuration
  // by reference.
  if (Vantorix* v = Vantorix::Instance()) f(*v);
}
// Rows that use this have no existence check, since Instance returns a reference and not a
// pointer.
FirebaseManager& Fm() { return FirebaseManager::Instance(); }
const AdType& Config(const Root& r) { return r.Configs.Config; }

const Row kEnableLogs{"SDKEnableLogs", [](const Root& r) {
                        OnFacade([&](Vantorix& v) { v.EnableLogs = Config(r).SDKEnableLogs; });
                      }};
const Row kDoubleBanner{"SDKDoubleBannerAds", [](const Root& r) {
                          OnFacade([&](Vantorix& v) { v.DoubleBannerAds = Config(r).SDKDoubleBannerAds; });
                        }};
const Row kQualityControl{
    "SDKEnableQualityControl", [](const Root& r) {
      OnFacade([&](Vantorix& v) { v.EnableQualityControl = Config(r).SDKEnableQualityControl; });
    }};
const Row kAdTimer{"SDK_adTimerInter", [](const Root& r) {
                     OnFacade([&](Vantorix& v) { v.adTimerInter = Config(r).SDK_adTimerInter; });
                   }};
const Row kFirebaseLogs{
    "SDKEnableFirebaseLogs", [](const Root& r) {
      OnFacade([&](Vantorix& v) { v.enableFirebaseLogs = Config(r).SDKEnableFirebaseLogs; });
    }};
const Row kMaxWait{"SDKmaxWaitToShowOpenAd", [](const Root& r) {
                     OnFacade([&](Vantorix& v) {
                       // The configured number is converted to float before it is stored, so
                       // digits beyond float precision are lost.
                       v.maxWaitToShowOpenAd = static_cast<float>(Config(r).SDKmaxWaitToShowOpenAd);
                     });
                   }};
const Row kReviewLevel{"UserReviewLevelNo", [](const Root& r) {
                         OnFacade([&](Vantorix& v) { v.UserReviewLevelNo = Config(r).UserReviewLevelNo; });
                       }};
template <class F>
void OnReviews(F f) {
  // While there is no review manager, the dialog type and the in-app switch are skipped. The
  // review level is still copied, because it lives on the facade.
  if (GooglePlayReviewManager* m = GooglePlayReviewManager::Instance()) f(*m);
}
const Row kReviewType{
    "ReviewDialogType", [](const Root& r) {
      OnReviews([&](GooglePlayReviewManager& m) { m.ReviewDialogType = Config(r).ReviewDialogType; });
    }};
const Row kInAppReview{
    "SDKEnableInAppReview", [](const Root& r) {
      OnReviews([&](GooglePlayReviewManager& m) { m.EnableInAppReview = Config(r).SDKEnableInAppReview; });
    }};
const Row kNativeAds{"EnableNativeAds",
                     [](const Root& r) { Fm().EnableNativeAds = Config(r).EnableNativeAds; }};
const Row kAdjuster{"EnableQualityAdjuster",
                    [](const Root& r) { Fm().EnableQualityAdjuster = Config(r).EnableQualityAdjuster; }};
const Row kDisableSdk{"DisableSDKOnLowMemory",
                      [](const Root& r) { Fm().DisableSDKOnLowMemory = Config(r).DisableSDKOnLowMemory; }};
// ByteBrewHelper reads this switch for every ad event, so a remote change takes effect from the
// next one.
const Row kRevToBB{"SendRevDataToBB",
                   [](const Root& r) { Fm().SendRevDataToBB = Config(r).SendRevDataToBB; }};
const Row kTestMode{"SDKTestMode", [](const Root& r) {
                      OnFacade([&](Vantorix& v) { v.isTestModeEnabled = Config(r).SDKTestMode; });
                    }};
const Row kNoInternet{
    "SDKEnableNoInternetCheck", [](const Root& r) {
      OnFacade([&](Vantorix& v) { v.EnableNoInternetCheck = Config(r).SDKEnableNoInternetCheck; });
    }};
const Row kAfExtra{"LogAFExtraEvents", [](const Root& r) {
                     OnFacade([&](Vantorix& v) { v.LogAFExtraEvents = Config(r).LogAFExtraEvents; });
                   }};
const Row kAdRequests{"LogAdRequests", [](const Root& r) { Fm().logAdRequests = Config(r).LogAdRequests; }};
const Row kBannerData{"LogBannerAdData",
                      [](const Root& r) { Fm().logBannerAdData = Config(r).LogBannerAdData; }};
const Row kAdBreak{"SDKEnableAdBreak", [](const Root& r) {
                     OnFacade([&](Vantorix& v) { v.EnableAdBreak = Config(r).SDKEnableAdBreak; });
                   }};
const Row kAdBreakTimer{"SDKAdBreakTimer", [](const Root& r) {
                          OnFacade([&](Vantorix& v) { v.AdBreakTimer = Config(r).SDKAdBreakTimer; });
                        }};
const Row kBypass{
    "byPassCutomRateUsDialog", [](const Root& r) {
      OnFacade([&](Vantorix& v) { v.byPassCutomRateUsDialog = Config(r).byPassCutomRateUsDialog; });
    }};
// Reads the SimpleBanner entry instead of Config, hence the longer key.
const Row kExpandable{"Configs.SimpleBanner.ExpandableBanner", [](const Root& r) {
                        if (AdmobBanners* b = AdmobBanners::Instance())
                          b->AreExpandableBanner = r.Configs.SimpleBanner.ExpandableBanner;
                      }};
// The value sits one level deeper than the key suggests, in OpenAds.OpenAd.
const Row kPreload{"OpenAds.PreLoadOpenAd", [](const Root& r) {
                     if (OpenAdsManager* m = OpenAdsManager::Instance())
                       m->preLoadOpenAd = r.OpenAds.OpenAd.PreLoadOpenAd;
                   }};
const Row kNeverSleep{"ScreenNeverSleep", [](const Root& r) {
                        // Works in one direction: true keeps the screen awake, while false leaves
                        // the current timeout as it is and does not restore an earlier one.
                        if (Config(r).ScreenNeverSleep)
                          engine::platform().screen().sleepTimeout(engine::SleepTimeout::NeverSleep);
                      }};
const Row kForceUpdate{"SDKEnableForceUpdate", [](const Root& r) {
                         OnFacade([&](Vantorix& v) { v.EnableForceUpdate = Config(r).SDKEnableForceUpdate; });
                       }};

const std::vector<Row>& Rows(CopyOrder order) {
  // Both lists are built on the first call and then reused. The local one holds 24 rows; the
  // remote one holds the same 24 in another order plus kNeverSleep. A new setting has to be added
  // to both lists, or one of the two copies will leave it out.
  static const std::vector<Row> local{kEnableLogs, kDoubleBanner, kQualityControl, kAdTimer,    kFirebaseLogs,
                                      kMaxWait,    kReviewLevel,  kReviewType,     kNativeAds,  kAdjuster,
                                      kDisableSdk, kRevToBB,      kTestMode,       kNoInternet, kInAppReview,
                                      kAfExtra,    kAdRequests,   kBannerData,     kAdBreak,    kAdBreakTimer,
                                      kBypass,     kExpandable,   kPreload,        kForceUpdate};
  static const std::vector<Row> remote{
      kEnableLogs,   kDoubleBanner, kQualityControl, kAdTimer,    kFirebaseLogs, kMaxWait,    kReviewLevel,
      kTestMode,     kNoInternet,   kInAppReview,    kAfExtra,    kAdRequests,   kBannerData, kAdBreak,
      kAdBreakTimer, kBypass,       kReviewType,     kNativeAds,  kAdjuster,     kDisableSdk, kRevToBB,
      kExpandable,   kPreload,      kNeverSleep,     kForceUpdate};
  return order == CopyOrder::Local ? local : remote;
}

}  // namespace

void CopyConfigs(const Root& root, CopyOrder order) {
  // Every run overwrites its targets, so the remote copy replaces what the local one wrote. A
  // skipped row is not remembered: a component created later gets its value from the next copy.
  for (const Row& row : Rows(order)) row.apply(root);
}

std::vector<std::string_view> CopyKeys(CopyOrder order) {
  std::vector<std::string_view> keys;
  // The views point at string literals, so they stay valid after the returned vector is gone.
  for (const Row& row : Rows(order)) keys.push_back(row.key);
  return keys;
}

}  // namespace pkg
