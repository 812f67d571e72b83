#include "ui/initSDK.h"

#include "ads/Vantorix.h"

namespace game {

void initSDK::Start() {
  pkg::Vantorix* facade = pkg::Vantorix::Instance();
  if (!facade || facade->SDKInitCallSent) return;
  facade->initVantorix(sdk::MobileAds::AdPosition::Bottom, sdk::MaxSdk::BannerPosition::BottomCenter, false);
}

}  // namespace game
