/*
 * Puts up and takes down the MAX banner and the larger MREC, and reports their clicks and revenue.
 * Start registers the same four handlers for both formats, told apart by the mrec argument, and
 * they run on the main thread. What is shown or hidden is kept in flags on the Vantorix facade,
 * not here. Since a load can finish after a hide, the hide methods leave a request that OnLoaded
 * carries out, and a new show call withdraws it.
 */
#include "ads/MaxBanners.h"

#include "ads/AdRevenue.h"
#include "ads/MainThread.h"
#include "ads/Vantorix.h"
#include "sdk/Sandbox.h"
#include "services/FirebaseManager.h"

namespace pkg {

namespace {

void Log(std::string_view text) { Vantorix::Log(text); }
constexpr std::uint32_t kOpaqueBlack = 0x000000FF;

}  // namespace

// The first instance registers itself and a duplicate doesn't replace it; the destructor in turn
// clears only its own registration.
MaxBanners::MaxBanners() {
  if (!instance_) instance_ = this;
}

MaxBanners::~MaxBanners() {
  if (instance_ == this) instance_ = nullptr;
}

MaxBanners* MaxBanners::Instance() {
  if (!instance_)
    if (engine::World* w = engine::World::currentOrNull()) instance_ = w->FindObjectOfType<MaxBanners>();
  return instance_;
}

void MaxBanners::Start() {
  sdk::MaxSdk& max = sdk::Sandbox::Get().max();
  engine::Ref<MaxBanners> self(this);
  // Plain banners come first, then MRECs, so ids 0 to 3 belong to Banner and 4 to 7 to MRec.
  // OnDestroy walks the list in this same order, and the two loops have to be changed together.
  for (const bool mrec : {false, true}) {
    sdk::MaxAdViewEvents& e = mrec ? max.MRec : max.Banner;
    listeners_.push_back(e.OnAdLoadedEvent.AddListener(
        OnMainThread([self, mrec](const std::string&, const sdk::MaxAdInfo& info) {
          if (MaxBanners* b = self.get()) b->OnLoaded(mrec, info);
        })));
    listeners_.push_back(e.OnAdLoadFailedEvent.AddListener(
        OnMainThread([self, mrec](const std::string&, const sdk::MaxErrorInfo& error) {
          if (MaxBanners* b = self.get()) b->OnFailed(mrec, error);
        })));
    listeners_.push_back(e.OnAdRevenuePaidEvent.AddListener(
        OnMainThread([self, mrec](const std::string&, const sdk::MaxAdInfo& info) {
          if (MaxBanners* b = self.get()) b->OnPaid(mrec, info);
        })));
    listeners_.push_back(e.OnAdClickedEvent.AddListener(
        OnMainThread([self, mrec](const std::string&, const sdk::MaxAdInfo& info) {
          if (MaxBanners* b = self.get()) b->OnClicked(mrec, info);
        })));
  }
}

void MaxBanners::OnDestroy() {
  sdk::Sandbox* sb = engine::world().FindExtension<sdk::Sandbox>();
  // Eight is two formats times four events. With another size, such as the empty list before Start
  // has run, the running index would go past the end or pair an id with the wrong event.
  if (sb && listeners_.size() == 8) {
    std::size_t i = 0;
    for (const bool mrec : {false, true}) {
      sdk::MaxAdViewEvents& e = mrec ? sb->max().MRec : sb->max().Banner;
      e.OnAdLoadedEvent.RemoveListener(listeners_[i++]);
      e.OnAdLoadFailedEvent.RemoveListener(listeners_[i++]);
      e.OnAdRevenuePaidEvent.RemoveListener(listeners_[i++]);
      e.OnAdClickedEvent.RemoveListener(listeners_[i++]);
    }
  }
  listeners_.clear();
}

void MaxBanners::ShowBanner(BannerPosition position, bool adaptive) {
  engine::RequireMainThread("MaxBanners::ShowBanner");
  Vantorix* v = Vantorix::Instance();
  if (!v) return;
  // Withdraws an earlier hide. Without this, a hide, then a show, then the load event would end
  // with OnLoaded destroying the banner just asked for.
  v->bannerHideCallSent = false;
  CurrentSimpleBannerPosition = position;
  if (!v->AdsSDKInitialized) {
    // Leaves a mark that a banner was wanted, along with the position stored above. showBigBanner
    // keeps only the position in this case.
    v->bannerCalledBeforeInit = true;
    Log(" Calling Show Banner SDK is not Initialized. Make sure you have called init funtion.");
    return;
  }
  sdk::MaxSdk& max = sdk::Sandbox::Get().max();
  const std::string& id = v->ApplovinBannerUnitID;
  if (adaptive) {
    max.CreateBanner(id, position);
    max.SetBannerExtraParameter(id, "adaptive_banner", "true");
    Log("Showing Adaptive Banner");
  } else {
    Log("Showing Banner: Size Banner");
    max.CreateBanner(id, position);
    max.SetBannerBackgroundColor(id, kOpaqueBlack);
  }
  max.ShowBanner(id);
  FirebaseManager::Instance().logMaxAdData(AdStatus::AdRequest, AdFormats::Banner, v->Placeholder_Banner,
                                           v->banner_subPlaceholder());
}

void MaxBanners::showBigBanner(BannerPosition position) {
  engine::RequireMainThread("MaxBanners::showBigBanner");
  Vantorix* v = Vantorix::Instance();
  if (!v) return;
  v->bigBannerHideCallSent = false;
  CurrentBigBannerPosition = position;
  if (!v->AdsSDKInitialized) {
    Log("SDK is not Initialized. Make sure you have called init function.");
    return;
  }
  // Logged only past the initialization test, so a refused call doesn't count as a request.
  FirebaseManager::Instance().logMaxAdData(AdStatus::AdRequest, AdFormats::MedRect, v->Placeholder_BigBanner,
                                           v->Bigbanner_subPlaceholder());
  sdk::MaxSdk& max = sdk::Sandbox::Get().max();
  max.CreateMRec(v->ApplovinBigBannerUnitID, position);
  max.ShowMRec(v->ApplovinBigBannerUnitID);
}

void MaxBanners::hideBanner() {
  Vantorix* v = Vantorix::Instance();
  if (!v) return;
  // Stays set after the destroy, so that a load event already on its way is caught in OnLoaded.
  // Both flags are written before the SDK call, so they hold even if it throws; the exception is
  // logged below and goes no further.
  v->bannerHideCallSent = true;
  v->bannerBeingShown = false;
  Log("Hiding BannerAds");
  try {
    sdk::Sandbox::Get().max().DestroyBanner(v->ApplovinBannerUnitID);
  } catch (const std::exception& e) {
    engine::log().Error(engine::Str(Vantorix::kLogPrefix, "Exception while Hiding Max Banner: ", e.what()));
  }
}

void MaxBanners::hideBigBanner() {
  Vantorix* v = Vantorix::Instance();
  if (!v) return;
  // Flags first here too, but an exception from the SDK passes on to the caller.
  v->bigBannerHideCallSent = true;
  v->BigbannerBeingShown = false;
  sdk::Sandbox::Get().max().DestroyMRec(v->ApplovinBigBannerUnitID);
  Log("Hiding BigBannerAds: ");
}

void MaxBanners::OnLoaded(bool mrec, const sdk::MaxAdInfo& info) {
  Vantorix* v = Vantorix::Instance();
  if (!v) return;
  // A reference, so that clearing it writes back to the facade. The request is spent on one load
  // event: that ad is destroyed and its shown flag isn't raised.
  bool& hideSent = mrec ? v->bigBannerHideCallSent : v->bannerHideCallSent;
  if (hideSent) {
    hideSent = false;
    sdk::MaxSdk& max = sdk::Sandbox::Get().max();
    if (mrec)
      max.DestroyMRec(v->ApplovinBigBannerUnitID);
    else
      max.DestroyBanner(v->ApplovinBannerUnitID);
    return;
  }
  (mrec ? v->BigbannerBeingShown : v->bannerBeingShown) = true;
  Log(engine::Str(mrec ? "MREC" : "Banner", " loaded from ", info.networkName));
}

// Touches only the shown flag; a hide request still waiting stays in place for a later load.
void MaxBanners::OnFailed(bool mrec, const sdk::MaxErrorInfo& error) {
  Log(engine::Str(mrec ? "MREC" : "Banner", " failed to load: ", error.Message));
  if (Vantorix* v = Vantorix::Instance()) (mrec ? v->BigbannerBeingShown : v->bannerBeingShown) = false;
}

void MaxBanners::OnPaid(bool mrec, const sdk::MaxAdInfo& info) {
  const Vantorix* v = Vantorix::Instance();
  if (!v) return;
  const AdFormats format = mrec ? AdFormats::MedRect : AdFormats::Banner;
  FirebaseManager& fm = FirebaseManager::Instance();
  // Firebase's state gates the impression and the AdPaid entry only; the revenue report below goes
  // out regardless. There is no once-per-ad test as for interstitials, so each paid event counts.
  if (fm.isFirebaseOkToUse()) {
    SendMaxImpression(info);
    fm.logMaxAdData(AdStatus::AdPaid, format, mrec ? v->Placeholder_BigBanner : v->Placeholder_Banner,
                    mrec ? v->Bigbanner_subPlaceholder() : v->banner_subPlaceholder(), info);
  }
  TrackMaxRevenue(info, format);
}

void MaxBanners::OnClicked(bool mrec, const sdk::MaxAdInfo& info) {
  Log("BannerAd Clicked");
  Vantorix* v = Vantorix::Instance();
  if (!v) return;
  // Nothing in this class lifts the pause or resets isBannerClicked, so don't look for a matching
  // release in the other handlers.
  v->pauseOpenAdsTemporarily();
  v->isBannerClicked = true;
  FirebaseManager::Instance().logMaxAdData(AdStatus::AdClick, mrec ? AdFormats::MedRect : AdFormats::Banner,
                                           mrec ? v->Placeholder_BigBanner : v->Placeholder_Banner,
                                           mrec ? v->Bigbanner_subPlaceholder() : v->banner_subPlaceholder(),
                                           info);
}

}  // namespace pkg
