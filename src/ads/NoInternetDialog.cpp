/*
 * Connects the buttons of two panels, one per screen layout, to two actions and shows the panel
 * that fits the screen. The buttons are wired once in Awake; each enable then picks the panel
 * afresh. Both actions work through the Vantorix facade, and both tolerate its absence.
 */
#include "ads/NoInternetDialog.h"

#include "ads/Vantorix.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"

namespace pkg {

namespace {

void Bind(engine::Button* button, NoInternetDialog* dialog, void (NoInternetDialog::*action)()) {
  // A panel may lack a button. Clearing the listeners first keeps one press from running an action
  // twice.
  if (!button) return;
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([dialog, action] { (dialog->*action)(); });
}

}  // namespace

void NoInternetDialog::Awake() {
  Bind(retryLandscape, this, &NoInternetDialog::retry);
  Bind(retryPortrait, this, &NoInternetDialog::retry);
  Bind(quitLandscape, this, &NoInternetDialog::quite);
  Bind(quitPortrait, this, &NoInternetDialog::quite);
}

engine::GameObject* NoInternetDialog::Current() const {
  return engine::platform().screen().orientation() == engine::ScreenOrientation::LandscapeLeft ? landscape
                                                                                               : portrait;
}

// Also brings back a panel that a successful retry had hidden. Orientation is read only here, not
// while the dialog stays open.
void NoInternetDialog::OnEnable() {
  engine::GameObject* shown = Current();
  if (landscape) landscape->SetActive(shown == landscape);
  if (portrait) portrait->SetActive(shown == portrait);
}

void NoInternetDialog::retry() {
  Vantorix* v = Vantorix::Instance();
  if (v && v->checkForInternetOnly()) {
    if (engine::GameObject* panel = Current()) panel->SetActive(false);
    v->disableNoInternetDialog();
    return;
  }
  if (!v) return;
  v->logEvent("RetryInternetCheck");
  v->log("There is No Network Connection.");
  v->_ShowAndroidToastMessage("Please Check Your Internet Connection Before Retrying.");
}

void NoInternetDialog::quite() {
  // The event goes out before Quit, while the facade is still there to send it.
  if (Vantorix* v = Vantorix::Instance()) v->logEvent("AppQuitNoInternet");
  engine::platform().application().Quit();
}

}  // namespace pkg
