/*
 * Connects the buttons of both panels to the sandbox store once, on waking, then compares each
 * panel with the store's state every frame and switches it on a difference. A button only sends
 * its answer to the sandbox; the panel goes down when a later Update sees that state change.
 */
#include "ads/SandboxScreens.h"

#include "engine/ui/Button.h"
#include "sdk/AppUpdate.h"
#include "sdk/Review.h"
#include "sdk/Sandbox.h"

namespace pkg {

namespace {

template <class F>
void Bind(engine::Button* button, F action) {
  if (!button) return;
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener(std::move(action));
}

}  // namespace

void SandboxScreens::Awake() {
  for (std::size_t i = 0; i < reviewStars.size(); ++i)
    Bind(reviewStars[i], [this, i] { Choose(static_cast<int>(i) + 1); });
  Bind(reviewSubmit, [this] { sdk::Sandbox::Get().review().CloseSheet(stars_); });
  Bind(reviewNotNow, [] { sdk::Sandbox::Get().review().CloseSheet(0); });
  Bind(updateAccept, [] { sdk::Sandbox::Get().appUpdate().Accept(); });
  Bind(updateDecline, [] { sdk::Sandbox::Get().appUpdate().Decline(); });
}

void SandboxScreens::Choose(int stars) {
  stars_ = stars;
  // With 3 stars, indices 0 to 2 are lit and the rest go dark; 0 darkens them all.
  for (std::size_t i = 0; i < reviewLit.size(); ++i)
    if (reviewLit[i]) reviewLit[i]->SetActive(static_cast<int>(i) < stars);
}

void SandboxScreens::Update() {
  sdk::Sandbox& sandbox = sdk::Sandbox::Get();
  const bool sheet = sandbox.review().sheetUp();
  if (reviewSheet && reviewSheet->activeSelf() != sheet) {
    // Reached only as the sheet comes up, so a rating left from an earlier showing is cleared
    // first.
    if (sheet) Choose(0);
    reviewSheet->SetActive(sheet);
  }
  const bool update = sandbox.appUpdate().screenUp();
  if (updateScreen && updateScreen->activeSelf() != update) updateScreen->SetActive(update);
}

}  // namespace pkg
