#pragma once
// AppLovin MAX's banner and MREC, on the package's object. Its MAX
// callbacks (banner and MREC: loaded, load failed, revenue paid, clicked)
// are registered on its first tick and removed when it goes.
//
// ShowBanner(position, adaptive): bannerHideCallSent := false; the position
// stored; before initVantorix the request is remembered
// (bannerCalledBeforeInit; initVantorix shows it) and nothing more; else the
// banner of ApplovinBannerUnitID is created at the position (adaptive: the
// extra "adaptive_banner" = "true"; otherwise an opaque black background),
// shown, and the ad event AdRequest sent.
// showBigBanner(position): before initVantorix dropped with its line; else
// AdRequest, the MREC of ApplovinBigBannerUnitID created and shown.
// hideBanner / hideBigBanner destroy them. Load results, clicks and paid
// events as AdmobBanners (AdmobBanners.h), a failed load also clearing the
// being-shown flag; a paid event sends the "ad_impression" event and AdPaid
// while Firebase is usable, and always goes to attribution.
#include <vector>

#include "engine/object/World.h"
#include "sdk/Networks.h"

namespace pkg {

class MaxBanners : public engine::Component {
 public:
  using BannerPosition = sdk::MaxSdk::BannerPosition;

  MaxBanners();
  ~MaxBanners() override;
  static MaxBanners* Instance();
  static MaxBanners* Registered() { return instance_; }

  BannerPosition CurrentSimpleBannerPosition = BannerPosition::TopCenter;
  BannerPosition CurrentBigBannerPosition = BannerPosition::BottomLeft;

  void ShowBanner(BannerPosition position, bool adaptive);
  void hideBanner();
  void showBigBanner(BannerPosition position);
  void hideBigBanner();

  void Start() override;
  void OnDestroy() override;

 private:
  void OnLoaded(bool mrec, const sdk::MaxAdInfo& info);
  void OnFailed(bool mrec, const sdk::MaxErrorInfo& error);
  void OnPaid(bool mrec, const sdk::MaxAdInfo& info);
  void OnClicked(bool mrec, const sdk::MaxAdInfo& info);

  static inline MaxBanners* instance_ = nullptr;
  std::vector<engine::ListenerId> listeners_;
};

}  // namespace pkg
