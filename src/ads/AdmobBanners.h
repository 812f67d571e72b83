#pragma once
// AdMob's banner and medium rectangle, on the package's object.
//
// ShowBanner(size, position, collapsible, adaptive):
//  1. bannerHideCallSent := false; size, adaptive flag and position stored
//  2. adaptive: the anchored adaptive size at the screen's full width
//  3. an existing view is detached from its handlers and destroyed
//  4. a new view for AdmobBannerID at the size and position, a new request
//  5. collapsible (asked for and AreExpandableBanner): the request's extra
//     "collapsible" is "top" for Top, TopLeft, TopRight and "bottom" for
//     Bottom, BottomLeft, BottomRight; a centred banner gets none
//  6. handlers attached, the request loaded, the ad event AdRequest
// showBigBanner(position): the same for AdmobBigBannerID at 300 x 250,
// never adaptive or collapsible. hideBanner / hideBigBanner destroy and
// forget the view.
// Load results: loaded with the hide flag set (a hide asked for while it
// loaded) hides it again and clears the flag, else the facade's
// bannerBeingShown / BigbannerBeingShown; failed: logged, no retry.
// A click (the view's opened event) sets the open-ad pause and
// isBannerClicked and sends AdClick; each paid event goes to attribution
// (format Banner or MedRect) and as AdPaid. Banners are not full-screen ads:
// they never touch lastAdShownTime or AdShowingAtTheMoment.
// Every handler runs on the main thread.
#include <memory>

#include "engine/object/World.h"
#include "sdk/Banners.h"

namespace pkg {

class AdmobBanners : public engine::Component {
 public:
  using AdPosition = sdk::MobileAds::AdPosition;

  AdmobBanners();
  ~AdmobBanners() override;
  static AdmobBanners* Instance();
  static AdmobBanners* Registered() { return instance_; }

  std::shared_ptr<sdk::BannerView> SimplebannerView, BigBannerView;
  bool AreExpandableBanner = false;
  sdk::AdRequest SimpleBannerRequest, BigBannerRequest;
  sdk::AdSize CurrentSimpleBannerSize = sdk::AdSize::Banner();
  AdPosition CurrentSimpleBannerPosition = AdPosition::Bottom;
  AdPosition CurrentBigBannerPosition = AdPosition::BottomLeft;
  bool isCurrentoverRideFirebaseSize = false;

  void ShowBanner(sdk::AdSize size, AdPosition position, bool collapsible, bool adaptive);
  void hideBanner();
  void showBigBanner(AdPosition position);
  void hideBigBanner();

  void OnDestroy() override;

 private:
  void Attach(const std::shared_ptr<sdk::BannerView>& view, bool mrec);
  static void Detach(std::shared_ptr<sdk::BannerView>& view);
  void OnLoaded(bool mrec);

  static inline AdmobBanners* instance_ = nullptr;
};

}  // namespace pkg
