#pragma once
// The sandbox networks' banners and medium rectangles, and the board of the
// ad views on screen (drawn by pkg::SandboxBannerView).
//
// AdMob: MobileAds::CreateBannerView makes a view of a unit at its size and
// position; LoadAd(request) draws the unit's load script (offline: an error
// whatever it says): OnBannerAdLoaded (the view shows) or
// OnBannerAdLoadFailed. The request's "collapsible" extra and the size's
// adaptive flag are recorded on the view. Destroy takes it off the screen;
// no event of a destroyed view comes after.
// MAX: CreateBanner / CreateMRec make the unit's ad view and start its load
// (before the start: OnAdLoadFailedEvent NotInitialized); ShowBanner /
// ShowMRec make it visible, HideBanner hides it, DestroyBanner / DestroyMRec
// remove it. A second create of a unit replaces its view.
//
// Both networks (the board's frame step, BannerBoard::Tick):
//  1. a loaded, visible view pays when it first shows and after every
//     `banners.refreshSeconds` of real time on screen (a refresh):
//     AdMob OnAdPaid, MAX OnAdRevenuePaidEvent
//  2. a press on a loaded, visible view (Click) is a click: AdMob
//     OnAdFullScreenContentOpened, MAX OnAdClickedEvent; the outside screen
//     it opens takes the application's focus for `banners.awaySeconds` of
//     real time, then gives it back (AdMob then OnAdFullScreenContentClosed)
// Events are raised on the main thread (the board's step or the sandbox's
// delivery). Sizes are in density-independent points (dp).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/Event.h"
#include "sdk/FullScreenAds.h"
#include "sdk/Networks.h"

namespace sdk {

class Sandbox;
struct AdUnitProfile;

// An AdMob ad size (dp). Adaptive sizes span the screen's full width.
struct AdSize {
  int width = 320;
  int height = 50;
  bool adaptive = false;
  static AdSize Banner() { return {320, 50, false}; }
  static AdSize MediumRectangle() { return {300, 250, false}; }
  static AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
    return {width, 50, true};
  }
  static constexpr int kFullWidth = -1;
  bool operator==(const AdSize&) const = default;
};

// One ad view on the board.
struct BannerSlot {
  std::uint64_t handle = 0;
  std::string network;  // "AdMob", "AppLovin MAX"
  bool mrec = false;    // a medium rectangle (300 x 250)
  std::string unitId;
  float anchorX = 0.5f, anchorY = 0;  // where it sits: 0 left / bottom .. 1 right / top
  int width = 320, height = 50;       // dp; AdSize::kFullWidth: the screen's width
  bool adaptive = false;
  std::string collapsible;                    // the request's "collapsible" extra ("" without)
  std::map<std::string, std::string> extras;  // MAX extra parameters
  std::uint32_t background = 0;               // MAX background colour, 0xRRGGBBAA (0: none)
  bool visible = false;
  bool loaded = false;
  bool loading = false;
  std::uint64_t loadToken = 0;
  double nextPaidAt = 0;  // real seconds
  int paidCount = 0;
  std::function<void()> loadedHook, paidHook, clickedHook, returnedHook;
  std::function<void(int code, const std::string& message)> failedHook;
};

class BannerBoard {
 public:
  explicit BannerBoard(Sandbox& sandbox) : sandbox_(sandbox) {}

  std::shared_ptr<BannerSlot> Add(std::string network, bool mrec, std::string unitId);
  void Remove(const std::shared_ptr<BannerSlot>& slot);
  // Starts the slot's load from the unit's script.
  void Load(const std::shared_ptr<BannerSlot>& slot, const AdUnitProfile& profile);
  // The views a person sees (loaded and visible), in creation order.
  std::vector<const BannerSlot*> Shown() const;
  const std::vector<std::shared_ptr<BannerSlot>>& slots() const { return slots_; }
  // The person presses the view: false when it is not shown.
  bool Click(std::uint64_t handle);
  void Tick();
  int created() const { return created_; }
  int removed() const { return removed_; }

 private:
  Sandbox& sandbox_;
  std::vector<std::shared_ptr<BannerSlot>> slots_;
  std::uint64_t nextHandle_ = 0;
  std::uint64_t nextToken_ = 0;
  int created_ = 0, removed_ = 0;
};

// AdMob's banner view (also the medium rectangle).
class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  BannerView(Sandbox& sandbox, std::string unitId, AdSize size, MobileAds::AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  engine::Event<> OnBannerAdLoaded;
  engine::Event<AdError> OnBannerAdLoadFailed;
  engine::Event<AdValue> OnAdPaid;
  engine::Event<> OnAdFullScreenContentOpened;  // a click opened an outside screen
  engine::Event<> OnAdFullScreenContentClosed;  // the person came back from it
  engine::Event<> OnAdClicked;

  void LoadAd(const AdRequest& request);
  void Destroy();

  const std::string& adUnitId() const { return unitId_; }
  AdSize size() const { return size_; }
  MobileAds::AdPosition position() const { return position_; }
  bool destroyed() const { return !slot_; }
  const BannerSlot* slot() const { return slot_.get(); }

 private:
  void Attach();
  Sandbox& sandbox_;
  std::string unitId_;
  AdSize size_;
  MobileAds::AdPosition position_;
  std::shared_ptr<BannerSlot> slot_;
};

// Where a network's position puts a view (anchor fractions, 0 left / bottom).
void AnchorOf(MobileAds::AdPosition position, float& x, float& y);
void AnchorOf(MaxSdk::BannerPosition position, float& x, float& y);

}  // namespace sdk
