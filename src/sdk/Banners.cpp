/*
 * Keeps the banners of two ad networks on one board and plays their loads, clicks and payments
 * from the sandbox's profile. Each network front takes a slot from BannerBoard::Add, sets its
 * hooks and then calls Load; the board changes the slot's state and calls the hooks, which raise
 * that network's own events. A slot is on screen when it is both visible and loaded, the test that
 * Shown, Click and Tick share. Payments happen only inside Tick, so it has to run regularly.
 */
#include "sdk/Banners.h"

#include <algorithm>

#include "engine/object/World.h"
#include "engine/platform/Platform.h"
#include "sdk/AdProfile.h"
#include "sdk/Sandbox.h"

namespace sdk {

namespace {

constexpr const char* kAdmobNetwork = "AdMob";
constexpr const char* kMaxNetwork = "AppLovin MAX";

bool Offline() { return engine::platform().reachability() == engine::NetworkReachability::NotReachable; }

AdValue ValueOf(double revenueUsd) {
  // The amount is in whole millionths of a dollar: 0.0125 becomes 12500. Rounding keeps a product
  // that lands just under a whole number from losing a unit.
  return AdValue{static_cast<long long>(std::llround(revenueUsd * 1e6)), "USD", 3};
}

}  // namespace

// Anchors are fractions: x runs from 0 at the left to 1 at the right, y from 0 at the bottom to 1
// at the top. The line after the switch puts a value outside the enum at bottom centre.
void AnchorOf(MobileAds::AdPosition position, float& x, float& y) {
  using P = MobileAds::AdPosition;
  switch (position) {
    case P::Top:
      x = 0.5f, y = 1;
      return;
    case P::Bottom:
      x = 0.5f, y = 0;
      return;
    case P::TopLeft:
      x = 0, y = 1;
      return;
    case P::TopRight:
      x = 1, y = 1;
      return;
    case P::BottomLeft:
      x = 0, y = 0;
      return;
    case P::BottomRight:
      x = 1, y = 0;
      return;
    case P::Center:
      x = 0.5f, y = 0.5f;
      return;
  }
  x = 0.5f, y = 0;
}

void AnchorOf(MaxSdk::BannerPosition position, float& x, float& y) {
  const int p = static_cast<int>(position);
  // TopLeft TopCenter TopRight Centered CenterLeft CenterRight BottomLeft BottomCenter BottomRight
  static constexpr float kX[] = {0, 0.5f, 1, 0.5f, 0, 1, 0, 0.5f, 1};
  // Both tables follow the enum's order, so a new position needs an entry in each and a higher
  // bound below. BottomCenter is 7 and gives 0.5, 0.
  static constexpr float kY[] = {1, 1, 1, 0.5f, 0.5f, 0.5f, 0, 0, 0};
  if (p < 0 || p > 8) {
    x = 0.5f, y = 0;
    return;
  }
  x = kX[p], y = kY[p];
}

// ------------------------------------------------------------- the board ---

std::shared_ptr<BannerSlot> BannerBoard::Add(std::string network, bool mrec, std::string unitId) {
  auto slot = std::make_shared<BannerSlot>();
  slot->handle = ++nextHandle_;
  slot->network = std::move(network);
  slot->mrec = mrec;
  slot->unitId = std::move(unitId);
  if (mrec) slot->width = 300, slot->height = 250;
  slots_.push_back(slot);
  ++created_;
  return slot;
}

void BannerBoard::Remove(const std::shared_ptr<BannerSlot>& slot) {
  const auto it = std::find(slots_.begin(), slots_.end(), slot);
  if (it == slots_.end()) return;
  // Others may still hold the slot, so it is also made inert: a pending load answer finds loading
  // false, and a Tick walking its copy finds the slot not due.
  slot->visible = slot->loaded = slot->loading = false;
  slot->loadedHook = slot->paidHook = slot->clickedHook = slot->returnedHook = nullptr;
  slot->failedHook = nullptr;
  slots_.erase(it);
  ++removed_;
}

void BannerBoard::Load(const std::shared_ptr<BannerSlot>& slot, const AdUnitProfile& profile) {
  std::size_t cursor = 0;  // every banner request answers from the start of its script
  Answer a = sandbox_.Draw(profile.load, cursor);
  // Being offline overrides the scripted outcome, Never included, but keeps the step's delivery
  // timing.
  if (Offline()) {
    a.outcome = Outcome::Error;
    a.code = slot->network == kMaxNetwork ? MaxSdk::kNoNetwork : MobileAds::kNetworkError;
    a.message = "Network error.";
  }
  slot->loading = true;
  slot->loaded = false;
  // A newer Load changes loadToken, so an older answer is ignored when it arrives. The first
  // answer clears loading, which also stops a duplicate delivery.
  const std::uint64_t token = ++nextToken_;
  slot->loadToken = token;
  if (a.outcome == Outcome::Never) return;
  const bool ok = a.outcome == Outcome::Answer;
  std::weak_ptr<BannerSlot> weak = slot;
  Sandbox& sb = sandbox_;
  sandbox_.Deliver(a, [weak, token, ok, code = a.code, message = a.message, &sb] {
    const std::shared_ptr<BannerSlot> s = weak.lock();
    if (!s || s->loadToken != token || !s->loading) return;  // destroyed or replaced
    s->loading = false;
    if (ok) {
      s->loaded = true;
      // Makes the first payment due at once: the next Tick that finds the banner visible pays it.
      s->nextPaidAt = sb.now();
      if (s->loadedHook) s->loadedHook();
    } else if (s->failedHook) {
      s->failedHook(code, message);
    }
  });
}

std::vector<const BannerSlot*> BannerBoard::Shown() const {
  std::vector<const BannerSlot*> out;
  for (const auto& s : slots_)
    if (s->visible && s->loaded) out.push_back(s.get());
  return out;
}

bool BannerBoard::Click(std::uint64_t handle) {
  for (const auto& s : slots_) {
    if (s->handle != handle) continue;
    if (!s->visible || !s->loaded) return false;
    if (s->clickedHook) s->clickedHook();
    // The outside screen the click opens (a browser, the store).
    engine::platform().application().SetFocus(false);
    Answer back;
    back.delay = sandbox_.profile().banners.awaySeconds;
    std::weak_ptr<BannerSlot> weak = s;
    // The slot is held weakly, so a banner destroyed while the player is away skips its hook, yet
    // the focus still comes back. Tying the focus to the slot would leave the application
    // unfocused.
    sandbox_.Deliver(back, [weak] {
      engine::platform().application().SetFocus(true);
      if (const auto slot = weak.lock(); slot && slot->returnedHook) slot->returnedHook();
    });
    return true;
  }
  return false;
}

void BannerBoard::Tick() {
  if (slots_.empty()) return;
  const double now = sandbox_.now();
  const auto due = [now](const BannerSlot& s) { return s.visible && s.loaded && now >= s.nextPaidAt; };
  if (std::none_of(slots_.begin(), slots_.end(), [&](const auto& s) { return due(*s); })) return;
  const double refresh = std::max(1.0, sandbox_.profile().banners.refreshSeconds);
  // A hook may add or remove views: walk a copy (only on a frame that pays).
  const std::vector<std::shared_ptr<BannerSlot>> walk = slots_;
  for (const std::shared_ptr<BannerSlot>& s : walk) {
    // Tested again because an earlier hook in this walk may have hidden or removed this banner.
    if (!due(*s)) continue;
    // Counted from now, not from the missed due time, so a long gap pays once: due at 10 with a
    // refresh of 30, a tick at 50 pays once and sets 80.
    s->nextPaidAt = now + refresh;
    ++s->paidCount;
    if (s->paidHook) s->paidHook();
  }
}

// ------------------------------------------------------------------ AdMob ---

std::shared_ptr<BannerView> MobileAds::CreateBannerView(const std::string& adUnitId, AdSize size,
                                                        AdPosition position) {
  return std::make_shared<BannerView>(sandbox_, adUnitId, size, position);
}

// Hooks are not set here, because weak_from_this is empty until a shared_ptr owns the view; LoadAd
// attaches them. A view therefore has to be created under a shared_ptr, as CreateBannerView does.
BannerView::BannerView(Sandbox& sandbox, std::string unitId, AdSize size, MobileAds::AdPosition position)
    : sandbox_(sandbox), unitId_(std::move(unitId)), size_(size), position_(position) {
  slot_ = sandbox_.banners().Add(kAdmobNetwork, size.width == 300 && size.height == 250, unitId_);
  slot_->width = size.adaptive ? AdSize::kFullWidth : size.width;
  slot_->height = size.height;
  slot_->adaptive = size.adaptive;
  AnchorOf(position, slot_->anchorX, slot_->anchorY);
}

BannerView::~BannerView() { Destroy(); }

void BannerView::Destroy() {
  if (!slot_) return;
  sandbox_.banners().Remove(slot_);
  slot_.reset();
}

// The view owns the slot and the slot owns its hooks, so the hooks hold the view weakly; a strong
// pointer would close a cycle and the destructor would not run.
void BannerView::Attach() {
  std::weak_ptr<BannerView> self = weak_from_this();
  slot_->loadedHook = [self] {
    if (auto v = self.lock()) {
      // An AdMob banner shows itself once loaded, while a MAX view waits for ShowBanner or
      // ShowMRec. This comes before the event, so handlers already find it visible.
      v->slot_->visible = true;
      v->OnBannerAdLoaded.Invoke();
    }
  };
  slot_->failedHook = [self](int code, const std::string& message) {
    if (auto v = self.lock()) v->OnBannerAdLoadFailed.Invoke(AdError{code, message});
  };
  const double revenue = sandbox_.admob().BannerProfile(unitId_, slot_->mrec).revenue;
  slot_->paidHook = [self, revenue] {
    if (auto v = self.lock()) v->OnAdPaid.Invoke(ValueOf(revenue));
  };
  slot_->clickedHook = [self] {
    if (auto v = self.lock()) {
      v->OnAdClicked.Invoke();
      v->OnAdFullScreenContentOpened.Invoke();
    }
  };
  slot_->returnedHook = [self] {
    if (auto v = self.lock()) v->OnAdFullScreenContentClosed.Invoke();
  };
}

void BannerView::LoadAd(const AdRequest& request) {
  if (!slot_) return;
  const auto it = request.Extras.find("collapsible");
  slot_->collapsible = it == request.Extras.end() ? "" : it->second;
  Attach();
  sandbox_.banners().Load(slot_, sandbox_.admob().BannerProfile(unitId_, slot_->mrec));
}

const AdUnitProfile& MobileAds::BannerProfile(const std::string& adUnitId, bool mrec) const {
  const AdmobProfile& p = sandbox_.profile().admob;
  return UnitProfile(p.units, mrec ? p.mediumRectangle : p.banner, adUnitId);
}

// -------------------------------------------------------------------- MAX ---

const AdUnitProfile& MaxSdk::ViewProfile(const std::string& adUnitId, bool mrec) const {
  const MaxProfile& p = sandbox_.profile().max;
  return UnitProfile(p.units, mrec ? p.mrec : p.banner, adUnitId);
}

void MaxSdk::CreateView(const std::string& id, BannerPosition position, bool mrec) {
  // Keyed by format and id, so one id can have a banner and an MREC side by side. Creating a view
  // again replaces its slot, and extras or a colour set earlier are not carried over.
  std::shared_ptr<BannerSlot>& slot = views_[{mrec, id}];
  if (slot) sandbox_.banners().Remove(slot);
  slot = sandbox_.banners().Add(kMaxNetwork, mrec, id);
  AnchorOf(position, slot->anchorX, slot->anchorY);
  MaxAdViewEvents& events = mrec ? MRec : Banner;
  // The slot already exists here, so later settings are kept on it, but no load is started; the
  // view has to be created again after initialisation.
  if (!initialized_) {
    sandbox_.Deliver(Answer{}, [&events, id] {
      events.OnAdLoadFailedEvent.Invoke(id,
                                        MaxErrorInfo{kNotInitialized, "The SDK has not been initialized."});
    });
    return;
  }
  const AdUnitProfile& profile = ViewProfile(id, mrec);
  const MaxAdInfo info{id, mrec ? "MREC" : "BANNER", profile.networkName, profile.revenue, ""};
  BannerSlot& s = *slot;
  s.loadedHook = [&events, id, info] { events.OnAdLoadedEvent.Invoke(id, info); };
  s.failedHook = [&events, id](int code, const std::string& message) {
    events.OnAdLoadFailedEvent.Invoke(id, MaxErrorInfo{code, message});
  };
  s.paidHook = [&events, id, info] { events.OnAdRevenuePaidEvent.Invoke(id, info); };
  s.clickedHook = [&events, id, info] { events.OnAdClickedEvent.Invoke(id, info); };
  sandbox_.banners().Load(slot, profile);
}

// Null for an id without a view, which is why settings and Show or Hide calls made before creation
// or after destruction do nothing.
BannerSlot* MaxSdk::ViewOf(const std::string& id, bool mrec) {
  const auto it = views_.find({mrec, id});
  return it == views_.end() ? nullptr : it->second.get();
}

void MaxSdk::DestroyView(const std::string& id, bool mrec) {
  const auto it = views_.find({mrec, id});
  if (it == views_.end()) return;
  sandbox_.banners().Remove(it->second);
  views_.erase(it);
}

void MaxSdk::CreateBanner(const std::string& id, BannerPosition position) { CreateView(id, position, false); }
void MaxSdk::SetBannerExtraParameter(const std::string& id, const std::string& key,
                                     const std::string& value) {
  if (BannerSlot* s = ViewOf(id, false)) {
    s->extras[key] = value;
    if (key == "adaptive_banner") {
      s->adaptive = value == "true";
      // Exactly "true" gives the full width; other text goes back to the fixed 320.
      s->width = s->adaptive ? AdSize::kFullWidth : 320;
    }
  }
}
void MaxSdk::SetBannerBackgroundColor(const std::string& id, std::uint32_t rgba) {
  if (BannerSlot* s = ViewOf(id, false)) s->background = rgba;
}
void MaxSdk::ShowBanner(const std::string& id) {
  if (BannerSlot* s = ViewOf(id, false)) s->visible = true;
}
void MaxSdk::HideBanner(const std::string& id) {
  if (BannerSlot* s = ViewOf(id, false)) s->visible = false;
}
void MaxSdk::DestroyBanner(const std::string& id) { DestroyView(id, false); }
void MaxSdk::CreateMRec(const std::string& id, BannerPosition position) { CreateView(id, position, true); }
void MaxSdk::ShowMRec(const std::string& id) {
  if (BannerSlot* s = ViewOf(id, true)) s->visible = true;
}
void MaxSdk::DestroyMRec(const std::string& id) { DestroyView(id, true); }

}  // namespace sdk
