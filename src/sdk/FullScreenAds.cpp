/*
 * Plays out full-screen ads for two networks without contacting them: load and show results come
 * from the profile's scripts, and callbacks go through Sandbox::Deliver. AdMob hands the caller a
 * single-use ad object, while MAX keeps the fill on its unit and reports through events shared by
 * a format. Both open the same AdScreen, so an ad of one network blocks a show of the other. A
 * load must be delivered before its ad can be shown, and Tick must keep running to release loads
 * whose script never answers.
 */
#include "sdk/FullScreenAds.h"

#include <cmath>

#include "engine/log/Log.h"
#include "engine/object/World.h"
#include "engine/platform/Platform.h"
#include "sdk/AdScreen.h"
#include "sdk/Sandbox.h"

namespace sdk {

namespace {

constexpr const char* kAdmobNetwork = "AdMob";
constexpr const char* kMaxNetwork = "AppLovin MAX";

bool Offline() { return engine::platform().reachability() == engine::NetworkReachability::NotReachable; }

const ShowStep& DrawShow(const std::vector<ShowStep>& steps, std::size_t& cursor) {
  // Static because a reference to it is returned.
  static const ShowStep kDefault{};
  if (steps.empty()) return kDefault;
  // The last step repeats once the script runs out: with two steps, cursors 0, 1 and 2 give the
  // first, the second and the second again.
  const ShowStep& s = steps[std::min(cursor, steps.size() - 1)];
  if (cursor < steps.size()) ++cursor;
  return s;
}

// An answer delivered at once (in the default delivery), for refusals the
// network makes without consulting a script.
Answer Prompt() { return Answer{}; }

AdValue ValueOf(double revenueUsd) {
  // AdMob counts in millionths of the currency: 0.0125 USD becomes 12500. Rounding keeps a product
  // just under a whole number from losing a unit.
  return AdValue{static_cast<long long>(std::llround(revenueUsd * 1e6)), "USD", 3};
}

const char* AdmobFormatName(AdmobFullScreenAd::Format f) {
  switch (f) {
    case AdmobFullScreenAd::Format::Interstitial:
      return "Interstitial";
    case AdmobFullScreenAd::Format::Rewarded:
      return "Rewarded";
    case AdmobFullScreenAd::Format::RewardedInterstitial:
      return "Rewarded interstitial";
  }
  return "Interstitial";
}

}  // namespace

namespace detail {

Delivery DeliveryOf(const std::string& word) {
  // A word other than "worker" and "inline", the empty one included, means Posted.
  return word == "worker" ? Delivery::Worker : word == "inline" ? Delivery::Inline : Delivery::Posted;
}

void DeliverShowEvent(Sandbox& sandbox, const ShowStep& step, const EventScript& event,
                      std::function<void()> raise) {
  // A missing event is dropped without a trace. Otherwise the delay and the duplicate flag come
  // from the event and the thread from the step, so a late event can arrive after ones raised
  // behind it.
  if (event.missing) return;
  Answer a;
  a.delay = event.late;
  a.delivery = DeliveryOf(step.delivery);
  a.duplicate = event.duplicate;
  sandbox.Deliver(a, std::move(raise));
}

}  // namespace detail

std::string ResponseInfo::ToString() const {
  return "{ResponseId: " + responseId + ", MediationAdapterClassName: " + mediationAdapterClassName + "}";
}

// ------------------------------------------------------------------ AdMob ---

AdmobFullScreenAd::AdmobFullScreenAd(Sandbox& sandbox, Format format, std::string unitId,
                                     std::uint64_t serial)
    : sandbox_(sandbox), format_(format), unitId_(std::move(unitId)), serial_(serial) {
  response_.responseId = engine::Str("sandbox-admob-", serial_);
  response_.mediationAdapterClassName =
      sandbox_.admob().ProfileOf(unitId_, static_cast<int>(format_)).networkName;
}

bool AdmobFullScreenAd::CanShowAd() const {
  if (shown_ || destroyed_) return false;
  const double expiry = sandbox_.admob().ProfileOf(unitId_, static_cast<int>(format_)).expirySeconds;
  // An expiry of 0 or less means the ad does not expire. With 3600 and a fill at 100, the ad can
  // be shown until just before 3700.
  return expiry <= 0 || sandbox_.now() - filledAt_ < expiry;
}

void AdmobFullScreenAd::Present(std::function<void(AdmobReward)> onReward) {
  // The ad must be owned by a shared_ptr, as Load makes it. The callbacks hold self, which keeps
  // the ad alive until its last event even if the caller drops it.
  std::shared_ptr<AdmobFullScreenAd> self = shared_from_this();
  Sandbox& sb = sandbox_;
  // Failures use a default EventScript, so the step sets only their delivery thread; the per-event
  // scripts do not apply.
  const auto fail = [&](int code, std::string message, const ShowStep& step) {
    detail::DeliverShowEvent(sb, step, EventScript{}, [self, e = AdError{code, std::move(message)}] {
      self->OnAdFullScreenContentFailed.Invoke(e);
    });
  };
  if (!CanShowAd()) {
    fail(MobileAds::kAdNotReady, "The ad is not ready to be shown.", ShowStep{});
    return;
  }
  // Both refusals come before the step is drawn and before shown_ is set, so an ad turned away
  // because of another one can still be shown later.
  if (sb.screen().showing()) {
    fail(MobileAds::kAnotherAdShowing, "Another full-screen ad is showing.", ShowStep{});
    return;
  }
  const AdUnitProfile& profile = sb.admob().ProfileOf(unitId_, static_cast<int>(format_));
  // Copied, because the hooks use the step after this method has returned. The cursor belongs to
  // the unit, not the ad, so successive ads of a unit walk through one show script.
  const ShowStep step = DrawShow(profile.show, sb.admob().showCursor(unitId_));
  shown_ = true;  // single use, whether it goes up or not
  if (step.outcome == "error") {
    fail(step.code, step.message, step);
    return;
  }
  AdScreen::Ad ad{kAdmobNetwork, AdmobFormatName(format_), unitId_, profile.revenue,
                  onReward ? AdScreen::Kind::Rewarded : AdScreen::Kind::Interstitial};
  AdScreen::Hooks hooks;
  // The reward callback alone decides the kind: without it the ad opens as an interstitial and has
  // no reward hook.
  if (onReward)
    hooks.rewardDue = [&sb, step, onReward] {
      detail::DeliverShowEvent(sb, step, step.reward, [onReward] { onReward(AdmobReward{}); });
    };
  // The hook's flag is ignored: the closed event follows the step's script either way, and
  // independently of the reward.
  hooks.closed = [&sb, step, self](bool) {
    detail::DeliverShowEvent(sb, step, step.closed, [self] { self->OnAdFullScreenContentClosed.Invoke(); });
  };
  // The screen opens before any event is sent, so even handlers delivered inline run after it.
  sb.screen().Open(std::move(ad), std::move(hooks));
  detail::DeliverShowEvent(sb, step, step.opened, [self] { self->OnAdFullScreenContentOpened.Invoke(); });
  detail::DeliverShowEvent(sb, step, step.impression, [self] { self->OnAdImpressionRecorded.Invoke(); });
  detail::DeliverShowEvent(sb, step, step.paid,
                           [self, v = ValueOf(profile.revenue)] { self->OnAdPaid.Invoke(v); });
  if (step.click) detail::DeliverShowEvent(sb, step, step.clicked, [self] { self->OnAdClicked.Invoke(); });
}

const AdUnitProfile& MobileAds::ProfileOf(const std::string& adUnitId, int format) const {
  const AdmobProfile& p = sandbox_.profile().admob;
  const auto f = static_cast<AdmobFullScreenAd::Format>(format);
  const AdUnitProfile& own = f == AdmobFullScreenAd::Format::Interstitial ? p.interstitial
                             : f == AdmobFullScreenAd::Format::Rewarded   ? p.rewarded
                                                                          : p.rewardedInterstitial;
  return UnitProfile(p.units, own, adUnitId);
}

int MobileAds::loadsRequested(const std::string& adUnitId) const {
  // A lookup with find keeps a query from creating a unit.
  const auto it = units_.find(adUnitId);
  return it == units_.end() ? 0 : it->second.loads;
}

template <class Ad>
void MobileAds::Load(const std::string& id, int format,
                     std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)> done) {
  // Every call counts as a requested load, including those refused below. Refusals draw no step,
  // so they do not shift the load script.
  Unit& unit = units_[id];
  ++unit.loads;
  const auto refuse = [&](int code, const char* message) {
    sandbox_.Deliver(Prompt(), [done, e = AdError{code, message}] { done(nullptr, e); });
  };
  if (!initialized_) return refuse(kInternalError, "Mobile Ads has not been initialized.");
  if (unit.loading) return refuse(kInvalidRequest, "An ad is already loading for this ad unit.");
  // The step is drawn even when offline, so the script moves on. Its delay and delivery still
  // apply, and a step that would never answer becomes a network error that does.
  Answer a = sandbox_.Draw(ProfileOf(id, format).load, unit.loadCursor);
  if (Offline()) {  // whatever the script says
    a.outcome = Outcome::Error;
    a.code = kNetworkError;
    a.message = "Network error.";
  }
  unit.loading = true;
  unit.loadStartedAt = sandbox_.now();
  const std::uint64_t token = ++nextToken_;
  unit.loadToken = token;
  unit.neverAnswers = a.outcome == Outcome::Never;
  // The unit stays in loading, refusing further loads, until Tick releases it; done is not called
  // for this load.
  if (unit.neverAnswers) return;  // the network gives up by itself (Tick)
  std::shared_ptr<Ad> ad;
  // The ad object exists from here, but its fill time is set on delivery, so the script's latency
  // does not eat into its expiry.
  if (a.outcome == Outcome::Answer)
    ad = std::make_shared<Ad>(sandbox_, static_cast<AdmobFullScreenAd::Format>(format), id, ++nextSerial_);
  const std::optional<AdError> error =
      a.outcome == Outcome::Error ? std::optional<AdError>(AdError{a.code, a.message}) : std::nullopt;
  sandbox_.Deliver(a, [this, id, token, ad, error, done] {
    Unit& u = units_[id];
    // Only the newest load may clear the flag. If load 1 is delivered twice and its first delivery
    // starts load 2, the second delivery must not mark load 2 as finished.
    if (u.loadToken == token) u.loading = false;
    // The zero check keeps the first delivery's time, so a duplicate does not extend the ad's
    // life.
    if (ad && static_cast<AdmobFullScreenAd&>(*ad).filledAt_ == 0)
      static_cast<AdmobFullScreenAd&>(*ad).filledAt_ = sandbox_.now();
    // Called after the flag is cleared, so the callback can start the next load of the same unit.
    done(ad, error);
  });
}

void MobileAds::LoadInterstitialAd(const std::string& adUnitId, const AdRequest&, InterstitialLoaded done) {
  Load<InterstitialAd>(adUnitId, static_cast<int>(AdmobFullScreenAd::Format::Interstitial), std::move(done));
}

void MobileAds::LoadRewardedAd(const std::string& adUnitId, const AdRequest&, RewardedLoaded done) {
  Load<RewardedAd>(adUnitId, static_cast<int>(AdmobFullScreenAd::Format::Rewarded), std::move(done));
}

void MobileAds::LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest&,
                                           RewardedInterstitialLoaded done) {
  Load<RewardedInterstitialAd>(adUnitId, static_cast<int>(AdmobFullScreenAd::Format::RewardedInterstitial),
                               std::move(done));
}

void MobileAds::Tick() {
  const double now = sandbox_.now();
  // Only the flag is cleared and no callback is made; the caller has to ask for a new load itself.
  for (auto& [id, unit] : units_)
    if (unit.loading && unit.neverAnswers && now - unit.loadStartedAt >= kOwnLoadTimeoutSeconds)
      unit.loading = false;
}

// -------------------------------------------------------------------- MAX ---

const AdUnitProfile& MaxSdk::ProfileOf(const std::string& id, bool rewarded) const {
  const MaxProfile& p = sandbox_.profile().max;
  return UnitProfile(p.units, rewarded ? p.rewarded : p.interstitial, id);
}

bool MaxSdk::Expired(const Unit& unit, const std::string& id) const {
  const double expiry = ProfileOf(id, unit.rewarded).expirySeconds;
  // The fill expires at the exact limit, and an expiry of 0 or less keeps it for good.
  return expiry > 0 && sandbox_.now() - unit.filledAt >= expiry;
}

bool MaxSdk::Ready(const std::string& id, bool rewarded) const {
  const auto it = units_.find(id);
  // The format must match too: a unit filled as rewarded is not ready as an interstitial.
  return it != units_.end() && it->second.rewarded == rewarded && it->second.ready &&
         !Expired(it->second, id);
}

int MaxSdk::loadsRequested(const std::string& adUnitId) const {
  const auto it = units_.find(adUnitId);
  return it == units_.end() ? 0 : it->second.loads;
}

void MaxSdk::Load(const std::string& id, bool rewarded) {
  Unit& unit = units_[id];
  unit.rewarded = rewarded;
  ++unit.loads;
  MaxFullScreenEvents& events = EventsOf(rewarded);
  const auto refuse = [&](int code, const char* message) {
    sandbox_.Deliver(Prompt(), [&events, id, e = MaxErrorInfo{code, message}] {
      events.OnAdLoadFailedEvent.Invoke(id, e);
    });
  };
  if (!initialized_) return refuse(kNotInitialized, "The SDK has not been initialized.");
  if (unit.loading) return refuse(kAlreadyLoading, "An ad load is already in progress for this ad unit.");
  // A unit that still holds a good fill reports it again without drawing a step. An expired fill
  // fails this test and goes on to a real load.
  if (Ready(id, rewarded)) {
    sandbox_.Deliver(Prompt(), [&events, id, info = unit.info] { events.OnAdLoadedEvent.Invoke(id, info); });
    return;
  }
  StartLoad(unit, id);
}

void MaxSdk::StartLoad(Unit& unit, const std::string& id) {
  const AdUnitProfile& profile = ProfileOf(id, unit.rewarded);
  // Tick also comes here to replace expired fills, so the load script can advance further than
  // loadsRequested shows; that counts Load calls alone.
  Answer a = sandbox_.Draw(profile.load, unit.loadCursor);
  if (Offline()) {  // whatever the script says
    a.outcome = Outcome::Error;
    a.code = kNoNetwork;
    a.message = "No network connection.";
  }
  // The old fill is given up as soon as the new load starts, so the unit is not ready while it
  // waits.
  unit.ready = false;
  unit.loading = true;
  unit.loadStartedAt = sandbox_.now();
  const std::uint64_t token = ++nextToken_;
  unit.loadToken = token;
  unit.neverAnswers = a.outcome == Outcome::Never;
  if (unit.neverAnswers) return;
  const bool ok = a.outcome == Outcome::Answer;
  // Built once per load, so a duplicated delivery reports the same creative.
  MaxAdInfo info{id, unit.rewarded ? "REWARDED" : "INTER", profile.networkName, profile.revenue,
                 engine::Str("sandbox-max-", ++nextCreative_)};
  const MaxErrorInfo error{a.code, a.message};
  sandbox_.Deliver(a, [this, id, token, ok, info, error] {
    Unit& u = units_[id];
    // Testing loading as well as the token stops a duplicate from refilling the unit. If the ad
    // was shown between two deliveries, the second finds loading false and leaves the unit empty,
    // though its event is still raised below.
    if (u.loadToken == token && u.loading) {
      u.loading = false;
      if (ok) {
        u.ready = true;
        u.filledAt = sandbox_.now();
        u.info = info;
      }
    }
    MaxFullScreenEvents& events = EventsOf(u.rewarded);
    if (ok)
      events.OnAdLoadedEvent.Invoke(id, info);
    else
      events.OnAdLoadFailedEvent.Invoke(id, error);
  });
}

void MaxSdk::Show(const std::string& id, bool rewarded) {
  MaxFullScreenEvents& events = EventsOf(rewarded);
  auto it = units_.find(id);
  const auto fail = [&](int code, const char* message, const ShowStep& step, const MaxAdInfo& info) {
    detail::DeliverShowEvent(sandbox_, step, EventScript{},
                             [&events, id, e = MaxErrorInfo{code, message}, info] {
                               events.OnAdDisplayFailedEvent.Invoke(id, e, info);
                             });
  };
  // With no usable fill there is no ad to describe, so the event carries just the unit and the
  // format.
  if (it == units_.end() || !Ready(id, rewarded)) {
    fail(kNotReady, "The ad is not ready.", ShowStep{},
         MaxAdInfo{id, rewarded ? "REWARDED" : "INTER", "", 0, ""});
    return;
  }
  Unit& unit = it->second;
  // The fill is kept and no step is drawn, so the same ad can be shown once the screen is free.
  if (sandbox_.screen().showing()) {
    fail(kAlreadyShowing, "Another full-screen ad is showing.", ShowStep{}, unit.info);
    return;
  }
  const ShowStep step = DrawShow(ProfileOf(id, rewarded).show, unit.showCursor);
  // A copy, because a new load can replace the unit's info while this ad is still on screen, and
  // its later events must describe the ad that was shown.
  const MaxAdInfo info = unit.info;
  unit.ready = false;  // the fill is used
  // The fill is already spent here, so a scripted display error costs the ad and the unit needs a
  // new load.
  if (step.outcome == "error") {
    detail::DeliverShowEvent(sandbox_, step, EventScript{},
                             [&events, id, e = MaxErrorInfo{step.code, step.message}, info] {
                               events.OnAdDisplayFailedEvent.Invoke(id, e, info);
                             });
    return;
  }
  // The hooks run later and hold the sandbox and the events by reference, so both must outlive the
  // ad on screen.
  Sandbox& sb = sandbox_;
  AdScreen::Hooks hooks;
  // Here the method called decides the kind, where AdMob goes by the reward callback.
  if (rewarded)
    hooks.rewardDue = [&sb, &events, step, id, info] {
      detail::DeliverShowEvent(sb, step, step.reward, [&events, id, info] {
        events.OnAdReceivedRewardEvent.Invoke(id, MaxReward{}, info);
      });
    };
  hooks.closed = [&sb, &events, step, id, info](bool) {
    detail::DeliverShowEvent(sb, step, step.closed,
                             [&events, id, info] { events.OnAdHiddenEvent.Invoke(id, info); });
  };
  sandbox_.screen().Open({kMaxNetwork, rewarded ? "Rewarded" : "Interstitial", id, info.revenue,
                          rewarded ? AdScreen::Kind::Rewarded : AdScreen::Kind::Interstitial},
                         std::move(hooks));
  detail::DeliverShowEvent(sb, step, step.opened,
                           [&events, id, info] { events.OnAdDisplayedEvent.Invoke(id, info); });
  detail::DeliverShowEvent(sb, step, step.paid,
                           [&events, id, info] { events.OnAdRevenuePaidEvent.Invoke(id, info); });
  if (step.click)
    detail::DeliverShowEvent(sb, step, step.clicked,
                             [&events, id, info] { events.OnAdClickedEvent.Invoke(id, info); });
}

// In these wrappers the flag picks the format, false for interstitial and true for rewarded, and
// with it the profile and the set of events.
void MaxSdk::LoadInterstitial(const std::string& adUnitId) { Load(adUnitId, false); }
bool MaxSdk::IsInterstitialReady(const std::string& adUnitId) const { return Ready(adUnitId, false); }
void MaxSdk::ShowInterstitial(const std::string& adUnitId) { Show(adUnitId, false); }
void MaxSdk::LoadRewardedAd(const std::string& adUnitId) { Load(adUnitId, true); }
bool MaxSdk::IsRewardedAdReady(const std::string& adUnitId) const { return Ready(adUnitId, true); }
void MaxSdk::ShowRewardedAd(const std::string& adUnitId) { Show(adUnitId, true); }

void MaxSdk::Tick() {
  const double now = sandbox_.now();
  for (auto& [id, unit] : units_) {
    // Releasing a silent load raises no event. If that load was replacing an expired fill, the
    // unit stays empty until the caller loads again, since the reload below needs a fill that is
    // ready.
    if (unit.loading && unit.neverAnswers && now - unit.loadStartedAt >= kOwnLoadTimeoutSeconds)
      unit.loading = false;
    // An expired fill is reloaded by the network itself.
    if (unit.ready && Expired(unit, id)) StartLoad(unit, id);
  }
}

}  // namespace sdk
