// The facade's banner and medium-rectangle requests.
#include "ads/AdmobBanners.h"
#include "ads/MaxBanners.h"
#include "ads/PlaceholderReader.h"
#include "ads/Vantorix.h"
#include "services/LowMemoryStop.h"

namespace pkg {

namespace {
// The Network value that selects AdmobBanners; with another value the request goes to MaxBanners.
constexpr int kAdmobNetwork = 2;
}

// The placeholder is stored for analytics only: banners always read the
// BannerAds entry.
void Vantorix::ShowBanner(Placeholders placeholder, std::string_view subPlaceholder, sdk::AdSize size,
                          sdk::MobileAds::AdPosition admobPosition, sdk::MaxSdk::BannerPosition maxPosition,
                          bool collapsible) {
  engine::RequireMainThread("Vantorix::ShowBanner");
  try {
    // Banners use the plain connection check, where the full-screen requests go through
    // checkForNoInternetDialog. An offline request leaves the stored placement as it was.
    if (!checkForInternetOnly()) {
      log("No Internet to Show Banner Ads");
      return;
    }
    if (LowMemoryStop()) return;
    // Written before the JSON tests, so a request that is then refused as disabled or too early
    // has still replaced the placement and BannerExpandable.
    Placeholder_Banner = placeholder;
    banner_subPlaceholder(std::string(subPlaceholder));
    BannerExpandable = collapsible;
    const Placeholder* entry = PlaceholderReader::Instance().getPlceHolderObj("BannerAds");
    if (!entry) {
      log("Banners Json Object is Null. Check JSON");
      return;
    }
    const AdType& banner = entry->SimpleBanner;
    if (!banner.Enabled) {
      log("Banners are Disabled from Json");
      return;
    }
    // StartFromSession is the first session that gets banners: with 3, sessions 1 and 2 are
    // refused and session 3 passes.
    if (SDKsessionNumber < banner.StartFromSession) {
      log(engine::Str("Banners Cannot be Shown Due to Session Number.", banner.StartFromSession, "/",
                      SDKsessionNumber));
      return;
    }
    // Only the AdMob side receives size and collapsible; MaxBanners gets its own position type and
    // the adaptive switch, so those two arguments have no effect on its call. A missing manager
    // ends the request silently.
    if (banner.Network == kAdmobNetwork) {
      if (AdmobBanners* b = AdmobBanners::Instance())
        b->ShowBanner(size, admobPosition, collapsible, banner.Adaptive);
    } else if (MaxBanners* b = MaxBanners::Instance()) {
      b->ShowBanner(maxPosition, banner.Adaptive);
    }
  } catch (const std::exception& e) {
    log(engine::Str("Exception While Showing Banner ", e.what()));
  }
}

// Asks both networks without reading the JSON, because the facade does not record here which one
// showed the banner. There is no connection or memory guard, so a banner can be hidden in states
// where showing one is refused.
void Vantorix::hideBanner() {
  engine::RequireMainThread("Vantorix::hideBanner");
  if (AdmobBanners* b = AdmobBanners::Instance()) b->hideBanner();
  if (MaxBanners* b = MaxBanners::Instance()) b->hideBanner();
}

// Follows ShowBanner but reads the MedRect part of the same BannerAds entry, so the rectangle has
// its own switch, first session and network. It also demands initialization, which ShowBanner does
// not ask for itself.
void Vantorix::showBigBanner(Placeholders placeholder, std::string_view subPlaceholder,
                             sdk::MobileAds::AdPosition admobPosition,
                             sdk::MaxSdk::BannerPosition maxPosition) {
  engine::RequireMainThread("Vantorix::showBigBanner");
  try {
    if (!checkForInternetOnly()) {
      log("No Internet to Show MRect Banner Ads");
      return;
    }
    if (LowMemoryStop()) return;
    Placeholder_BigBanner = placeholder;
    Bigbanner_subPlaceholder(std::string(subPlaceholder));
    // Comes after the placement is stored, so a request made too early still leaves its placement
    // in the fields.
    if (!RequireInitialized()) return;
    const Placeholder* entry = PlaceholderReader::Instance().getPlceHolderObj("BannerAds");
    if (!entry) {
      log("MedRect Json Object is Null. Check JSON");
      return;
    }
    const AdType& mrec = entry->MedRect;
    if (!mrec.Enabled) {
      log("MedRect are Disabled from Json");
      return;
    }
    // Same rule as for banners: the session equal to StartFromSession is the first one let
    // through.
    if (SDKsessionNumber < mrec.StartFromSession) {
      log("MedRect Cannot be Shown Due to Session Number.");
      return;
    }
    if (mrec.Network == kAdmobNetwork) {
      if (AdmobBanners* b = AdmobBanners::Instance()) b->showBigBanner(admobPosition);
    } else if (MaxBanners* b = MaxBanners::Instance()) {
      b->showBigBanner(maxPosition);
    }
  } catch (const std::exception& e) {
    log(engine::Str("Exception While Showing BigBanner ", e.what()));
  }
}

// Goes to both networks for the same reason as hideBanner, and leaves the simple banner alone: the
// two kinds are hidden independently.
void Vantorix::hideBigBanner() {
  engine::RequireMainThread("Vantorix::hideBigBanner");
  if (AdmobBanners* b = AdmobBanners::Instance()) b->hideBigBanner();
  if (MaxBanners* b = MaxBanners::Instance()) b->hideBigBanner();
}

}  // namespace pkg
