#pragma once
// The sandbox networks' full-screen ads: AdMob's ad objects (interstitial,
// rewarded, rewarded interstitial) and the shapes both networks' events
// carry. MAX's units are reached through MaxSdk (Networks.h), AdMob's loads
// through MobileAds.
//
// AdMob: every load makes a new ad object (or an error); an object is single
// use: CanShowAd() is true from its fill until it is shown, destroyed or
// expired. Its events are raised on the object, in the delivery its show
// step scripts (AdProfile.h):
//   Show (can show, nothing else up, the step answers)
//       OnAdFullScreenContentOpened, OnAdImpressionRecorded, OnAdPaid, then
//       (rewarded formats) the reward callback given to Show once watched
//       out, OnAdFullScreenContentClosed once the person closes it
//   Show refused (cannot show, another ad up, or the step is an error)
//       OnAdFullScreenContentFailed with the code
// Error codes (AdMob's style): loads InternalError 0, InvalidRequest 1
// (also "already loading": a load for a unit while one is in flight),
// NetworkError 2 (offline, whatever the script says), NoFill 3; shows AdNotReady 1 (spent, destroyed
// or expired), AnotherAdShowing 3, or the step's own.
//
// The objects live as long as their holders and the sandbox's pending
// answers; their events may be raised on a worker thread when scripted so.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/object/Event.h"
#include "sdk/AdProfile.h"
#include "sdk/Networks.h"

namespace sdk {

class Sandbox;

struct AdRequest {};

struct AdError {
  int code = 0;
  std::string message;
};

struct AdmobReward {
  std::string type = "coins";
  double amount = 1;
};

// The network's description of the fill behind an ad.
struct ResponseInfo {
  std::string responseId;
  std::string mediationAdapterClassName;
  std::string ToString() const;
};

class AdmobFullScreenAd : public std::enable_shared_from_this<AdmobFullScreenAd> {
 public:
  enum class Format { Interstitial, Rewarded, RewardedInterstitial };

  AdmobFullScreenAd(Sandbox& sandbox, Format format, std::string unitId, std::uint64_t serial);
  virtual ~AdmobFullScreenAd() = default;

  engine::Event<> OnAdFullScreenContentOpened;
  engine::Event<> OnAdImpressionRecorded;
  engine::Event<> OnAdClicked;
  engine::Event<> OnAdFullScreenContentClosed;
  engine::Event<AdError> OnAdFullScreenContentFailed;
  engine::Event<AdValue> OnAdPaid;

  bool CanShowAd() const;
  void Destroy() { destroyed_ = true; }
  const ResponseInfo& GetResponseInfo() const { return response_; }
  Format format() const { return format_; }
  const std::string& adUnitId() const { return unitId_; }
  std::uint64_t serial() const { return serial_; }  // the sandbox's number of this fill

 protected:
  void Present(std::function<void(AdmobReward)> onReward);

 private:
  friend class MobileAds;
  Sandbox& sandbox_;
  Format format_;
  std::string unitId_;
  std::uint64_t serial_;
  ResponseInfo response_;
  double filledAt_ = 0;  // real seconds
  bool shown_ = false;
  bool destroyed_ = false;
};

class InterstitialAd : public AdmobFullScreenAd {
 public:
  using AdmobFullScreenAd::AdmobFullScreenAd;
  void Show() { Present(nullptr); }
};

class RewardedAd : public AdmobFullScreenAd {
 public:
  using AdmobFullScreenAd::AdmobFullScreenAd;
  void Show(std::function<void(AdmobReward)> onUserEarnedReward) { Present(std::move(onUserEarnedReward)); }
};

class RewardedInterstitialAd : public AdmobFullScreenAd {
 public:
  using AdmobFullScreenAd::AdmobFullScreenAd;
  void Show(std::function<void(AdmobReward)> onUserEarnedReward) { Present(std::move(onUserEarnedReward)); }
};

template <class Ad>
using AdmobLoadCallback = std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)>;

namespace detail {
// Delivers one scripted event of a show (AdProfile.h) through the sandbox.
void DeliverShowEvent(Sandbox& sandbox, const ShowStep& step, const EventScript& event,
                      std::function<void()> raise);
Delivery DeliveryOf(const std::string& word);
}  // namespace detail

}  // namespace sdk
