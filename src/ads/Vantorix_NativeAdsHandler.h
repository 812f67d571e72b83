#pragma once
// The package's side of a native ad in the game's interface: one per place
// that shows one, beside the native-ad package's holder (sdk/NativeAd.h).
//
// When first ticked:
//  1. the low-memory stop: logged, the holder left as it is
//  2. FirebaseManager's EnableNativeAds off: the holder's object hidden
//     (so it never loads), nothing subscribed, "NativeAds are Disabled."
//  3. otherwise the holder's object shown and its paid, failed, loaded and
//     clicked events subscribed, "NativeAds are Enabled."
// Events (each reaches this component through the main-thread queue):
//   clicked   "Native Ad Clicked."; the open-ad pause set and its 15 s
//             release started (the advertiser's page is an outside screen)
//   loaded / failed   logged
//   paid      the AdMob value reported to attribution (format NativeAds)
//             and as the ad event AdPaid, NativeAds, placeholder Menu,
//             sub-placeholder "UI"
// The subscriptions end with this component.
#include "engine/object/World.h"
#include "sdk/NativeAd.h"

namespace pkg {

class Vantorix_NativeAdsHandler : public engine::Component {
 public:
  sdk::NativeAdHolder* holder = nullptr;  // scene setting

  bool subscribed() const { return paid_ != 0; }

  void Start() override;
  void OnDestroy() override;

 private:
  void OnPaid(const sdk::AdValue& value);
  void OnClicked();

  engine::Ref<sdk::NativeAdHolder> subscribedTo_;
  engine::ListenerId paid_ = 0, failed_ = 0, loaded_ = 0, clicked_ = 0;
};

}  // namespace pkg
