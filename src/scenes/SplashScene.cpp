/*
 * Builds the loading screen and, on the first visit of a run, the long-lived object that carries
 * the ad, review and dialog components. BuildSplash makes the canvas and the bar, then calls
 * BuildPackageObject unless the facade already has an instance. BuildPackageObject puts most
 * components on one canvas root, copies the settings into the facade and hands it pointers to the
 * child objects it needs. The children are made in drawing order, so moving a call changes what
 * covers what.
 */
#include "scenes/SplashScene.h"

#include "ads/AdmobRVInter.h"
#include "ads/InterestitialsManager.h"
#include "ads/NoInternetDialog.h"
#include "ads/OpenAdsManager.h"
#include "ads/PreemptANRs.h"
#include "ads/RVManager.h"
#include "ads/SandboxAdView.h"
#include "ads/ToastView.h"
#include "ads/Vantorix.h"
#include "engine/object/World.h"
#include "engine/platform/Platform.h"
#include "engine/ui/UI.h"
#include "scenes/PackageDialogs.h"
#include "scenes/SceneIndex.h"
#include "scenes/UiFactory.h"
#include "services/GooglePlayReviewManager.h"
#include "services/QualityAdjuster.h"
#include "ui/Splash.h"

namespace game::scenes {

namespace {

using UI = UiFactory;

constexpr engine::Color kBackdrop{0.1f, 0.12f, 0.1f, 1};
constexpr engine::Color kBarBack{0.2f, 0.2f, 0.22f, 1};
// At alpha 0.6 the cover leaves 40 % of what lies behind it visible, unlike the opaque ad
// backdrop.
constexpr engine::Color kDim{0, 0, 0, 0.6f};
constexpr engine::Color kAdBackdrop{0.06f, 0.07f, 0.16f, 1};
constexpr float kLowResolutionScale = 0.5f;  // of the back buffer, while the frame rate is low

// One panel of the no-internet dialog, with its two buttons.
engine::GameObject& DialogPanel(const char* name, engine::Transform& parent, engine::Vec2 size,
                                engine::Button*& retry, engine::Button*& quit) {
  engine::Image& panel = UI::Panel(name, parent, Layout::At(anchor::Center, {0, 0}, size));
  engine::Transform& p = panel.transform();
  // Text widths follow the panel's: 900 across gives a title of 840 and a message of 820, 620
  // across gives 560 and 540.
  UI::Label("Title", p, Layout::At(anchor::Top, {0, -70}, {size.x - 60, 80}), "No Internet Connection", 48);
  UI::Label("Message", p, Layout::At(anchor::Center, {0, 20}, {size.x - 80, 120}),
            "Connect to the internet to continue.", 32);
  const std::string n(name);
  // retry and quit are references to the caller's pointers, so these two assignments wire the
  // dialog's fields directly. The panel's name is appended to tell the buttons apart, as in
  // RetryButtonLandscape and RetryButtonPortrait. Offsets 300 apart and widths of 260 leave a gap
  // of 40 between the two.
  retry = &UI::Button("RetryButton" + n, p, Layout::At(anchor::Bottom, {-150, 90}, {260, 100}), "Retry");
  quit = &UI::Button("QuitButton" + n, p, Layout::At(anchor::Bottom, {150, 90}, {260, 100}), "Quit",
                     palette::Secondary);
  return panel.gameObject();
}

// The sandbox networks' full-screen ad, as the phone would draw their own
// activity: it covers everything and catches every press.
void AdPanel(engine::Transform& r, pkg::SandboxAdView& view) {
  engine::Image& panel = UI::Panel("SandboxAdPanel", r, Layout::Fill(), kAdBackdrop);
  engine::Transform& p = panel.transform();
  view.panel = &panel.gameObject();
  view.title =
      &UI::Label("SandboxAdTitle", p, Layout::At(anchor::Center, {0, 260}, {1200, 140}), "Sandbox ad", 96);
  view.network = &UI::Label("SandboxAdNetwork", p, Layout::At(anchor::Center, {0, 120}, {1400, 70}), "", 44);
  view.placeholder =
      &UI::Label("SandboxAdPlaceholder", p, Layout::At(anchor::Center, {0, 40}, {1400, 60}), "", 36);
  view.revenue = &UI::Label("SandboxAdRevenue", p, Layout::At(anchor::Center, {0, -30}, {1400, 60}), "", 36);
  view.countdown =
      &UI::Label("SandboxAdCountdown", p, Layout::At(anchor::Center, {0, -160}, {1000, 90}), "", 56);
  engine::Button& close =
      UI::Button("SandboxAdClose", p, Layout::At(anchor::TopRight, {-40, -40}, {460, 100}), "Close",
                 palette::Secondary, 36);
  view.closeButton = &close;
  // UI::Button returns only the button, so its caption is looked up among the children.
  view.closeLabel = close.GetComponentInChildren<engine::Text>(true);
  // The button is switched off by itself as well as with the panel, so activating the panel does
  // not bring it up; it needs its own activation.
  close.gameObject().SetActive(false);
  panel.gameObject().SetActive(false);
}

}  // namespace

// Makes a new object on every call without looking for an existing one; BuildSplash does that
// check before it calls. The returned root is active, while the dialog, the ad panel and the toast
// under it start hidden.
engine::GameObject& BuildPackageObject(const PackageSettings& settings) {
  engine::GameObject& root = UI::Canvas("Vantorix");
  root.AddComponent<engine::Canvas>().sortingOrder(engine::Canvas::kPackageOrder);
  engine::Transform& r = root.transform();

  auto& facade = root.AddComponent<pkg::Vantorix>();
  root.AddComponent<pkg::OpenAdsManager>();
  root.AddComponent<pkg::InterestitialsManager>();
  root.AddComponent<pkg::RVManager>();
  facade.SplashSceneName = settings.splashScene;
  facade.MainMenuSceneName = settings.mainMenuScene;
  facade.isChildDirected = settings.isChildDirected;
  facade.AdmobInterID = settings.admobInterstitial;
  facade.AdmobRVideoID = settings.admobRewarded;
  facade.AdmobRVInterID = settings.admobRewardedInterstitial;
  facade.ApplovoinInterestitialUnitID = settings.maxInterstitial;
  // The setting and the field are named differently here: the second interstitial's id is the one
  // the facade holds as WithoutAdmob.
  facade.ApplovoinInterestitialUnitIDWithoutAdmob = settings.maxSecondInterstitial;
  facade.ApplovoinRewardedVideoUnitID = settings.maxRewarded;

  root.AddComponent<pkg::GooglePlayReviewManager>();

  engine::GameObject& adjuster = engine::CreateObject("QualityAdjuster", &r);
  auto& quality = adjuster.AddComponent<pkg::QualityAdjuster>();
  // The dynamic resolution: the window draws the 3D view at half the back
  // buffer's resolution while a lower one is wanted.
  quality.ResolutionChanged = [](bool lower) {
    // A call with false puts the scale back to 1. The lambda captures nothing, so it stays valid
    // after this function returns.
    engine::platform().quality().resolutionScale(lower ? kLowResolutionScale : 1.f);
  };
  facade.QualityAdjusterObj = &adjuster;

  // The component has a child object to itself, so it can be switched off without touching the
  // components on the root.
  engine::GameObject& rvInter = engine::CreateObject("RVInterObj", &r);
  rvInter.AddComponent<pkg::AdmobRVInter>();
  rvInter.SetActive(false);  // enabelRVInterAds activates it
  facade.RVInterObj = &rvInter;

  // The no-internet dialog: a dimmed cover that catches every press, with a
  // panel for each orientation.
  engine::Image& dim = UI::Panel("NoInternetDialog", r, Layout::Fill(), kDim);
  engine::Transform& d = dim.transform();
  // The component sits on the cover itself, so deactivating the cover below hides the component
  // and both panels together.
  auto& dialog = dim.gameObject().AddComponent<pkg::NoInternetDialog>();
  // Each call fills two button fields through its reference arguments and returns the panel. Both
  // panels stay active under the hidden cover; nothing here picks one by orientation.
  dialog.landscape = &DialogPanel("Landscape", d, {900, 520}, dialog.retryLandscape, dialog.quitLandscape);
  dialog.portrait = &DialogPanel("Portrait", d, {620, 760}, dialog.retryPortrait, dialog.quitPortrait);
  dim.gameObject().SetActive(false);
  facade.NoInternetDialog = &dim.gameObject();

  // Later children draw over earlier ones, so these dialogs come after the no-internet dialog and
  // before the ad panel.
  BuildRateUsDialog(r, facade);
  BuildTrackingDialogs(r);
  BuildSandboxScreens(root);
  // The sandbox networks' ad, over every dialog and screen of the package.
  AdPanel(r, root.AddComponent<pkg::SandboxAdView>());

  // The toast: a strip near the bottom that lets presses through.
  engine::Image& toast =
      UI::Panel("Toast", r, Layout::At(anchor::Bottom, {0, 160}, {900, 90}), {0.1f, 0.1f, 0.1f, 0.9f});
  toast.raycastTarget(false);
  engine::Text& toastText = UI::Label("ToastText", toast.transform(), Layout::Fill(10), "", 32);
  toast.gameObject().SetActive(false);
  // The view is on the root, not on the strip, so hiding the strip does not deactivate it.
  auto& toastView = root.AddComponent<pkg::ToastView>();
  toastView.panel = &toast.gameObject();
  toastView.label = &toastText;
  return root;
}

void BuildSplash(engine::Scene&) {
  engine::GameObject& root = engine::CreateObject(std::string(kSplashScene));
  auto& index = root.AddComponent<SceneIndex>();
  engine::GameObject& canvas = UI::Canvas("SplashCanvas", &root.transform());
  index.Add(canvas.name(), canvas);
  engine::Transform& c = canvas.transform();
  UI::Panel("Backdrop", c, Layout::Fill(), kBackdrop);
  UI::Label("Title", c, Layout::At(anchor::Center, {0, 120}, {1200, 160}), "Junkyard", 110);
  engine::Image& bar = UI::Panel("LoadingBar", c, Layout::At(anchor::Bottom, {0, 160}, {900, 48}), kBarBack);
  engine::Image& fill = UI::Panel("loadingFill", bar.transform(), Layout::Fill(4), palette::Button);
  // The fill amount counts only for a Filled image: at 0 nothing of it is drawn, at 0.5 half its
  // width.
  fill.type(engine::ImageType::Filled);
  fill.fillMethod(engine::FillMethod::Horizontal);
  fill.fillAmount(0);
  index.Add(fill.gameObject().name(), fill.gameObject());
  root.AddComponent<Splash>().loadingFill = &fill;

  // The package's object is made once a run: a later visit of the splash
  // (there is none in the game) would find it alive.
  if (!pkg::Vantorix::Instance()) {
    // Neither object is given the splash root as parent, so they do not go away with it. One check
    // guards both, so they are made together or not at all.
    BuildPackageObject();
    engine::CreateObject("PreemptANRs").AddComponent<pkg::PreemptANRs>();
  }
}

}  // namespace game::scenes
