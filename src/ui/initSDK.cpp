/*
 * Starts ads from a scene component: the facade's flag tells whether its init call already went
 * out, so a later start shows a banner instead of initialising again.
 */
#include "ui/initSDK.h"

#include "ads/Vantorix.h"

namespace game {

void initSDK::Start() {
  pkg::Vantorix* facade = pkg::Vantorix::Instance();
  if (!facade) return;
  if (facade->SDKInitCallSent) {
    facade->ShowBanner(pkg::Placeholders::GamePlay, "GamePlay", sdk::AdSize::Banner(),
                       sdk::MobileAds::AdPosition::Bottom, sdk::MaxSdk::BannerPosition::BottomCenter, false);
    return;
  }
  facade->initVantorix(sdk::MobileAds::AdPosition::Bottom, sdk::MaxSdk::BannerPosition::BottomCenter, false);
}

}  // namespace game
