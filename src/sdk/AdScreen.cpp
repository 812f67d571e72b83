/*
 * Runs one full-screen ad at a time on the sandbox's clock. Open stores the ad with its hooks and
 * pauses the application, Tick marks the reward, and Close resumes the game and reports the
 * result.
 */
#include "sdk/AdScreen.h"

#include <algorithm>

#include "engine/object/World.h"
#include "engine/platform/Platform.h"
#include "sdk/Sandbox.h"

namespace sdk {

bool AdScreen::Open(Ad ad, Hooks hooks) {
  if (showing_) return false;
  ad_ = std::move(ad);
  hooks_ = std::move(hooks);
  showing_ = true;
  rewardEarned_ = false;
  openedAt_ = sandbox_.now();
  ++opened_;
  // The network's activity covers the game, as on a phone.
  engine::Application& app = engine::platform().application();
  app.SetFocus(false);
  app.SetPaused(true);
  return true;
}

double AdScreen::shownFor() const { return showing_ ? sandbox_.now() - openedAt_ : 0; }

double AdScreen::secondsLeft() const {
  if (!showing_) return 0;
  const AdScreenProfile& p = sandbox_.profile().adScreen;
  const double until = ad_.kind == Kind::Interstitial ? p.closeAfter : p.rewardAfter;
  // With closeAfter 5, an interstitial up for 3.2 s has 1.8 s left; past the limit it stays at 0.
  return std::max(0.0, until - shownFor());
}

bool AdScreen::closable() const {
  if (!showing_) return false;
  return ad_.kind == Kind::Rewarded || shownFor() >= sandbox_.profile().adScreen.closeAfter;
}

void AdScreen::Tick() {
  if (!showing_ || rewardEarned_ || ad_.kind != Kind::Rewarded) return;
  if (shownFor() < sandbox_.profile().adScreen.rewardAfter) return;
  // Set before the hook runs, so a Tick reached from inside it cannot pay twice.
  rewardEarned_ = true;
  if (hooks_.rewardDue) hooks_.rewardDue();
}

void AdScreen::Close() {
  if (!closable()) return;
  Tick();  // watched out this very frame: the reward is due first
  const bool earned = rewardEarned_;
  lastCloseEarned_ = earned;
  // The hooks are moved out and the state reset before `closed` runs, so that hook may Open the
  // next ad at once.
  Hooks hooks = std::move(hooks_);
  hooks_ = {};
  showing_ = false;
  rewardEarned_ = false;
  engine::Application& app = engine::platform().application();
  app.SetPaused(false);
  app.SetFocus(true);
  if (hooks.closed) hooks.closed(earned);
}

}  // namespace sdk
