/*
 * Chooses the layout for the screen's orientation each time a dialog is enabled, and carries the
 * press of OK through the platform's prompt to the facade.
 */
#include "ads/TrackingDialogs.h"

#include "ads/MainThread.h"
#include "ads/Vantorix.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "sdk/Device.h"
#include "sdk/Sandbox.h"

namespace pkg {

namespace {

void Show(engine::GameObject* chosen, engine::GameObject* other) {
  // When both fields hold the same object it is not switched off and on again.
  if (other && other != chosen) other->SetActive(false);
  if (chosen) chosen->SetActive(true);
}

}  // namespace

void ATTDialog::Awake() {
  // Either layout may be the one on screen, so both buttons lead to the same handler.
  for (engine::Button* b : {okPortrait, okLandscape}) {
    if (!b) continue;
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([this] { OKClicked(); });
  }
}

void ATTDialog::OnEnable() {
  const bool upright = engine::platform().screen().orientation() == engine::ScreenOrientation::Portrait;
  Show(upright ? portrait : landscape, upright ? landscape : portrait);
}

void ATTDialog::OKClicked() {
  Vantorix::Log("Showing ATT Dialog.");
  gameObject().SetActive(false);
  // The answer can arrive after this dialog is gone, so the callback keeps a Ref, not the bare
  // pointer, and drops the status when it is empty.
  engine::Ref<ATTDialog> self(this);
  sdk::Sandbox::Get().tracking().RequestAuthorization(OnMainThread([self](int status) {
    if (ATTDialog* d = self.get()) d->AuthorizationTrackingReceived(status);
  }));
}

void ATTDialog::AuthorizationTrackingReceived(int status) {
  if (Vantorix* v = Vantorix::Instance()) v->ATTStatusRecieved(status);
}

void CustomATT::OnEnable() {
  const bool left = engine::platform().screen().orientation() == engine::ScreenOrientation::LandscapeLeft;
  Show(left ? landscape : portait, left ? portait : landscape);
}

}  // namespace pkg
