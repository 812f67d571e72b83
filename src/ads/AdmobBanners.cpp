/*
 * Runs two independent AdMob views, a banner and a medium rectangle, and turns their events into
 * facade flags, log lines and revenue reports. A show call replaces the old view, attaches
 * handlers and starts a load; the answer comes back later through OnMainThread to OnLoaded. The
 * hide flags live on Vantorix and link the two halves: hiding sets one, showing clears it, and
 * OnLoaded obeys it. Without a Vantorix instance a show call does nothing.
 */
#include "ads/AdmobBanners.h"

#include "ads/AdRevenue.h"
#include "ads/MainThread.h"
#include "ads/Vantorix.h"
#include "sdk/Sandbox.h"
#include "services/FirebaseManager.h"

namespace pkg {

namespace {

void Log(std::string_view text) { Vantorix::Log(text); }

// The collapsible extra of a position: "" for a centred banner.
const char* CollapsibleSide(sdk::MobileAds::AdPosition p) {
  using P = sdk::MobileAds::AdPosition;
  switch (p) {
    case P::Top:
    case P::TopLeft:
    case P::TopRight:
      return "top";
    case P::Bottom:
    case P::BottomLeft:
    case P::BottomRight:
      return "bottom";
    case P::Center:
      return "";
  }
  // Reached only by a value outside the listed positions, which is then treated like a centred
  // banner.
  return "";
}

}  // namespace

// The first object constructed keeps the registration; a later one leaves it alone, and the
// destructor clears it only for the object that holds it.
AdmobBanners::AdmobBanners() {
  if (!instance_) instance_ = this;
}

AdmobBanners::~AdmobBanners() {
  if (instance_ == this) instance_ = nullptr;
}

// With nothing registered, searches the current world and caches what it finds, for instance a
// second component that outlived the registered one. Returns null when there is no world or no
// such component.
AdmobBanners* AdmobBanners::Instance() {
  if (!instance_)
    if (engine::World* w = engine::World::currentOrNull()) instance_ = w->FindObjectOfType<AdmobBanners>();
  return instance_;
}

void AdmobBanners::OnDestroy() {
  Detach(SimplebannerView);
  Detach(BigBannerView);
}

// Takes the pointer by reference so that the member itself ends up empty. Listeners go first, so
// an event raised by Destroy finds no handler. An empty view is accepted, which lets callers skip
// the check.
void AdmobBanners::Detach(std::shared_ptr<sdk::BannerView>& view) {
  if (!view) return;
  view->OnBannerAdLoaded.RemoveAllListeners();
  view->OnBannerAdLoadFailed.RemoveAllListeners();
  view->OnAdPaid.RemoveAllListeners();
  view->OnAdFullScreenContentOpened.RemoveAllListeners();
  view->OnAdFullScreenContentClosed.RemoveAllListeners();
  view->Destroy();
  view.reset();
}

void AdmobBanners::ShowBanner(sdk::AdSize size, AdPosition position, bool collapsible, bool adaptive) {
  engine::RequireMainThread("AdmobBanners::ShowBanner");
  Vantorix* v = Vantorix::Instance();
  if (!v) return;
  // Cancels an earlier hide; if the flag stayed set, OnLoaded would throw away the banner
  // requested here.
  v->bannerHideCallSent = false;
  // Keeps the size the caller asked for, because the adaptive branch below overwrites the local
  // size.
  CurrentSimpleBannerSize = size;
  isCurrentoverRideFirebaseSize = adaptive;
  CurrentSimpleBannerPosition = position;
  if (adaptive) {
    size = sdk::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(sdk::AdSize::kFullWidth);
    Log("Showing Adaptive Banner");
  } else {
    Log("Showing Custom Size Banner");
  }
  Detach(SimplebannerView);
  sdk::Sandbox& sb = sdk::Sandbox::Get();
  SimplebannerView = sb.admob().CreateBannerView(v->AdmobBannerID, size, position);
  SimpleBannerRequest = {};
  if (collapsible && AreExpandableBanner) {
    Log("Banners are Collapseable");
    // The key is written only for a non-empty side, so a centred banner's request has no
    // "collapsible" entry at all, not an empty one.
    if (const char* side = CollapsibleSide(position); *side) SimpleBannerRequest.Extras["collapsible"] = side;
  }
  // Handlers are attached before the load starts, so even an immediate answer finds its listener.
  Attach(SimplebannerView, false);
  SimplebannerView->LoadAd(SimpleBannerRequest);
  FirebaseManager::Instance().logAdmobData(AdStatus::AdRequest, AdFormats::Banner, v->Placeholder_Banner,
                                           v->banner_subPlaceholder());
}

void AdmobBanners::showBigBanner(AdPosition position) {
  engine::RequireMainThread("AdmobBanners::showBigBanner");
  Vantorix* v = Vantorix::Instance();
  if (!v) return;
  v->bigBannerHideCallSent = false;
  CurrentBigBannerPosition = position;
  Detach(BigBannerView);
  BigBannerView = sdk::Sandbox::Get().admob().CreateBannerView(v->AdmobBigBannerID,
                                                               sdk::AdSize::MediumRectangle(), position);
  BigBannerRequest = {};
  Attach(BigBannerView, true);
  BigBannerView->LoadAd(BigBannerRequest);
  FirebaseManager::Instance().logAdmobData(AdStatus::AdRequest, AdFormats::MedRect, v->Placeholder_BigBanner,
                                           v->Bigbanner_subPlaceholder());
}

void AdmobBanners::hideBanner() {
  if (Vantorix* v = Vantorix::Instance()) {
    // Set even when no view exists, and left set until ShowBanner or OnLoaded clears it.
    v->bannerHideCallSent = true;
    v->bannerBeingShown = false;
  }
  if (SimplebannerView) Log("Hiding BannerAds");
  Detach(SimplebannerView);
}

void AdmobBanners::hideBigBanner() {
  if (Vantorix* v = Vantorix::Instance()) {
    v->bigBannerHideCallSent = true;
    v->BigbannerBeingShown = false;
  }
  Detach(BigBannerView);
  Log("Hiding BigBannerAds: ");
}

// The handlers capture an engine::Ref, not a bare this, and test it first, because an event can
// reach the main thread after the component is gone. The mrec flag picks the format once, so both
// views share this code.
void AdmobBanners::Attach(const std::shared_ptr<sdk::BannerView>& view, bool mrec) {
  engine::Ref<AdmobBanners> self(this);
  const AdFormats format = mrec ? AdFormats::MedRect : AdFormats::Banner;
  view->OnBannerAdLoaded.AddListener(OnMainThread([self, mrec] {
    if (AdmobBanners* b = self.get()) b->OnLoaded(mrec);
  }));
  view->OnBannerAdLoadFailed.AddListener(OnMainThread([self, mrec](const sdk::AdError& error) {
    if (self) Log(engine::Str(mrec ? "BigBanner" : "Banner", " failed to load: ", error.message));
  }));
  view->OnAdFullScreenContentOpened.AddListener(OnMainThread([self, format] {
    if (!self) return;
    Log("BannerAd Clicked");
    Vantorix* v = Vantorix::Instance();
    if (!v) return;
    v->pauseOpenAdsTemporarily();
    v->isBannerClicked = true;
    const bool big = format == AdFormats::MedRect;
    FirebaseManager::Instance().logAdmobData(
        AdStatus::AdClick, format, big ? v->Placeholder_BigBanner : v->Placeholder_Banner,
        big ? v->Bigbanner_subPlaceholder() : v->banner_subPlaceholder());
  }));
  view->OnAdFullScreenContentClosed.AddListener(OnMainThread([self] {
    if (self) Log("Banner's outside screen closed.");
  }));
  view->OnAdPaid.AddListener(OnMainThread([self, format](const sdk::AdValue& value) {
    if (!self) return;
    const Vantorix* v = Vantorix::Instance();
    if (!v) return;
    // The SDK gives millionths of the currency unit: 2500000 becomes 2.5. The amount is used for
    // the log lines; the reports receive the untouched value.
    const double amount = static_cast<double>(value.valueMicros) / 1000000.0;
    const bool big = format == AdFormats::MedRect;
    if (big) {
      TrackAdmobRevenue(value, format);
      Log(engine::Str("onBigBannerAdPaid ", amount, " ", value.currencyCode));
    } else {
      Log(engine::Str("onBannerAdPaid ", amount, " ", value.currencyCode));
      TrackAdmobRevenue(value, format);
    }
    FirebaseManager::Instance().logAdmobData(
        AdStatus::AdPaid, format, big ? v->Placeholder_BigBanner : v->Placeholder_Banner,
        big ? v->Bigbanner_subPlaceholder() : v->banner_subPlaceholder(), value);
  }));
}

void AdmobBanners::OnLoaded(bool mrec) {
  Vantorix* v = Vantorix::Instance();
  if (!v) return;
  // A reference, so clearing it below changes the facade's own flag for the matching view.
  bool& hideSent = mrec ? v->bigBannerHideCallSent : v->bannerHideCallSent;
  if (hideSent) {
    // A hide asked for while the ad loaded wins.
    hideSent = false;
    Detach(mrec ? BigBannerView : SimplebannerView);
    return;
  }
  (mrec ? v->BigbannerBeingShown : v->bannerBeingShown) = true;
  Log(mrec ? "BigBanner loaded." : "Banner loaded.");
}

}  // namespace pkg
