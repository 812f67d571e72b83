// The facade's hand-over to attribution and game analytics at the menu's
// release, and the buffer of the splash's revenue.
#include "ads/ByteBrewHelper.h"
#include "ads/Vantorix.h"
#include "ads/Vantorix_AppsFlyer.h"

namespace pkg {

// Has two routes. If the helper exists the callback goes to it at once; otherwise it is parked in
// byteBrewRemoteValues_ until EnableByteBrewAndAppsFlyer switches the helper's object on. There is
// one parking place, so a second call before that replaces the first callback.
void Vantorix::setByteFuntionsForGameLogic(std::function<void()> callback) {
  if (!EnableByteBrew) {
    log("ByteBrew is Disabled, its remote values are not asked for.");
    return;
  }
  if (ByteBrewHelper* helper = ByteBrewHelper::Instance()) {
    helper->setRemoteConfigOnSuccess(std::move(callback));
    byteBrewRemoteHandedOver_ = true;
    return;
  }
  byteBrewRemoteValues_ = std::move(callback);
  // Lowered again so that the newly parked callback is handed over even if an earlier one had been
  // already.
  byteBrewRemoteHandedOver_ = false;
}

// Activates the two objects first and flushes the revenue buffer afterwards. The order matters:
// the trackers are looked up after activation, and Vantorix_AppsFlyer refuses revenue until
// initAppsFlyer has run.
void Vantorix::EnableByteBrewAndAppsFlyer() {
  // An object that is already active skips the block, so a repeated call does not hand the
  // callback over or initialize a second time.
  if (EnableByteBrew && ByteBrewHelperObj && !ByteBrewHelperObj->activeSelf()) {
    ByteBrewHelperObj->SetActive(true);
    log("ByteBrew Enabled");
    if (byteBrewRemoteValues_ && !byteBrewRemoteHandedOver_) {
      byteBrewRemoteHandedOver_ = true;
      if (ByteBrewHelper* helper = ByteBrewHelper::Instance())
        helper->setRemoteConfigOnSuccess(std::move(byteBrewRemoteValues_));
      log("ByteBrew Remote is Set.");
    }
  } else {
    log("ByteBrew is Disabled.");
  }
  if (EnableAppsflyer && AppsFlyerObj && !AppsFlyerObj->activeSelf()) {
    AppsFlyerObj->SetActive(true);
    if (Vantorix_AppsFlyer* af = AppsFlyerObj->GetComponent<Vantorix_AppsFlyer>()) af->initAppsFlyer();
    log("AppsFlyer Enabled");
  } else {
    log("AppsFlyer is Disabled.");
  }
  // The buffer: revenue of the splash, reported now in the order it came.
  log(engine::Str("Buffer Data List Size is ", adDataList.size()));
  Vantorix_AppsFlyer* af = Vantorix_AppsFlyer::Registered();
  ByteBrewHelper* bb = ByteBrewHelper::Instance();
  // An entry is reported when exactly one of AdmobData and MaxAdData is set; with both or neither,
  // just its status line is logged. Each service is tested separately, so a missing AppsFlyer
  // object does not keep ByteBrew from getting the entry.
  for (const AdData& d : adDataList) {
    engine::log().Info(engine::Str("Ad Status: ", Name(d.AdStatus), ", Ad Format: ", Name(d.AdFormat),
                                   ", Placeholder: ", Name(d.PlaceholderName)));
    if (d.AdmobData && !d.MaxAdData) {
      if (EnableAppsflyer && af) af->trackAdmobRevenue(*d.AdmobData, d.AdFormat);
      if (EnableByteBrew && bb)
        bb->logAdmobData(d.AdStatus, d.AdFormat, Name(d.PlaceholderName), d.SubPlaceholder, d.AdmobData);
      log("Buffer Entry Admob Done");
    } else if (d.MaxAdData && !d.AdmobData) {
      log("Buffer Entry Max Done");
      if (EnableAppsflyer && af) af->trackMaxRevenue(*d.MaxAdData, d.AdFormat);
      if (EnableByteBrew && bb)
        bb->logMaxAdData(d.AdStatus, d.AdFormat, Name(d.PlaceholderName), d.SubPlaceholder, d.MaxAdData);
    }
  }
  // Emptied whether or not a tracker took the entries, so a later call cannot report the same
  // revenue twice.
  adDataList.clear();
}

}  // namespace pkg
