/*
 * Mirrors the sandbox's ad screen onto a panel by polling it each tick. Update shows or hides the
 * panel, has Fill write the texts that stay fixed for an ad when a different one opens, then
 * refreshes the countdown only when it would read differently. Pressing the close button only
 * tells the screen to close; the panel goes once Update finds no current ad.
 */
#include "ads/SandboxAdView.h"

#include <cmath>
#include <cstdio>

#include "ads/Vantorix.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "sdk/AdScreen.h"
#include "sdk/Sandbox.h"

namespace pkg {

namespace {

void Set(engine::Text* text, const std::string& value) {
  if (text && text->text() != value) text->text(value);
}

void Show(engine::GameObject* go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}

}  // namespace

void SandboxAdView::Start() {
  if (closeButton) {
    closeButton->onClick.RemoveAllListeners();
    closeButton->onClick.AddListener([] { sdk::Sandbox::Get().screen().Close(); });
  }
  Show(panel, false);
}

bool SandboxAdView::shown() const { return panel && panel->activeInHierarchy(); }

bool SandboxAdView::rewardStillToCome() const {
  const sdk::AdScreen& screen = sdk::Sandbox::Get().screen();
  const sdk::AdScreen::Ad* ad = screen.current();
  return ad && ad->kind == sdk::AdScreen::Kind::Rewarded && !screen.rewardEarned();
}

void SandboxAdView::Fill() {
  const sdk::AdScreen::Ad& ad = *sdk::Sandbox::Get().screen().current();
  Set(title, "Sandbox ad");
  Set(network, ad.network + " - " + ad.format);
  std::string where = "Placeholder: ";
  if (const Vantorix* v = Vantorix::Registered()) {
    if (ad.format == "Interstitial")
      where += std::string(Name(v->Placeholder_Inter)) + " / " + v->Inter_subPlaceholder();
    else if (ad.format == "Rewarded")
      where += std::string(Name(v->Placeholder_RV)) + " / " + v->RV_subPlaceholder();
    else
      where += std::string(Name(v->Placeholder_RVInter)) + " / " + v->RVInter_subPlaceholder();
  }
  Set(placeholder, where);
  char money[48];
  std::snprintf(money, sizeof money, "Simulated revenue: $%.4f", ad.revenue);
  Set(revenue, money);
  // Neither value occurs in a real countdown, so the Update that called Fill goes on to write it
  // even when the new ad starts at the same second as the last.
  lastSeconds_ = -1;
  lastState_ = -1;
}

void SandboxAdView::Update() {
  const sdk::AdScreen& screen = sdk::Sandbox::Get().screen();
  const sdk::AdScreen::Ad* ad = screen.current();
  Show(panel, ad != nullptr);
  if (!ad) return;
  if (shownAd_ != screen.opened()) {
    shownAd_ = screen.opened();
    Fill();
  }
  const bool rewarded = ad->kind == sdk::AdScreen::Kind::Rewarded;
  const int state = rewarded ? (screen.rewardEarned() ? 2 : 0) : (screen.closable() ? 1 : 0);
  // Rounding up keeps the count from reading 0 while time remains: 4.2 s left shows as 5, and 0.3
  // s as 1.
  const int seconds = static_cast<int>(std::ceil(screen.secondsLeft()));
  // Seconds matter only in state 0, since the texts of the other two states contain no number.
  if (state == lastState_ && (state != 0 || seconds == lastSeconds_)) return;
  lastState_ = state;
  lastSeconds_ = seconds;
  if (state == 0)
    Set(countdown, engine::Str(rewarded ? "Reward in " : "Close in ", seconds, " s"));
  else
    Set(countdown, state == 2 ? "Reward earned" : "");
  if (closeButton) Show(&closeButton->gameObject(), screen.closable());
  Set(closeLabel, rewarded && state == 0 ? "Close (no reward)" : "Close");
}

}  // namespace pkg
