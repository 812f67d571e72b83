/*
 * Builds the main menu's object tree under one root, then hands the MainMenu component pointers to
 * the widgets it drives. The root also carries the SceneIndex, filled while the widgets are made,
 * and the daily reminder. Creation order matters on the canvas: the backdrop comes first and the
 * loading overlay last, so that the overlay covers the rest. The native ad's card is a subtree of
 * its own, with a holder for the ad's parts and a handler beside it. LowMemory alone gets a
 * separate root, as it has to outlive the scene.
 */
#include "scenes/MainMenuScene.h"

#include <string>

#include "ads/Vantorix_NativeAdsHandler.h"
#include "engine/object/World.h"
#include "engine/ui/UI.h"
#include "scenes/SceneIndex.h"
#include "scenes/UiFactory.h"
#include "sdk/NativeAd.h"
#include "services/DailyNotification.h"
#include "ui/LowMemory.h"
#include "ui/MainMenu.h"

namespace game::scenes {

namespace {

using UI = UiFactory;

constexpr engine::Color kBackdrop{0.1f, 0.12f, 0.1f, 1};
constexpr engine::Color kBarBack{0.2f, 0.2f, 0.22f, 1};
constexpr engine::Color kCard{0.93f, 0.93f, 0.9f, 1};
constexpr engine::Color kCardText{0.12f, 0.12f, 0.14f, 1};
constexpr engine::Color kAdBadge{0.95f, 0.75f, 0.2f, 1};

// The daily reminder (the product's own words and rhythm).
constexpr int kReminderHours = 24;
constexpr const char* kReminderText = "Your junkyard is filling up! Customers are waiting at the register.";

// The native ad's card, in the bottom-left corner clear of the buttons: the
// holder (sdk) draws into it, the handler (the package) decides whether it
// shows.
void NativeAdCard(engine::Transform& canvas, SceneIndex& index) {
  // The slot and the card are separate objects on purpose: the handler sits on the slot and the
  // holder on the card. Hiding the card at the end therefore leaves the handler's own object
  // active, so it can still show the card later.
  engine::GameObject& slot =
      UI::Box("NativeAdSlot", canvas, Layout::At(anchor::BottomLeft, {30, 30}, {390, 300}));
  engine::Image& card = UI::Panel("NativeAdCard", slot.transform(), Layout::Fill(), kCard);
  index.Add(card.gameObject().name(), card.gameObject());
  engine::Transform& k = card.transform();
  auto& holder = card.gameObject().AddComponent<sdk::NativeAdHolder>();
  // The placeholder and the content box both fill the card as siblings. The holder gets a pointer
  // to each, apart from the pointers to the single texts.
  holder.placeholder = &UI::Label("Placeholder", k, Layout::Fill(20), "Sponsored", 28,
                                  engine::TextAnchor::MiddleCenter, kCardText)
                            .gameObject();
  engine::GameObject& content = UI::Box("Content", k, Layout::Fill());
  engine::Transform& t = content.transform();
  engine::Image& badge = UI::Panel("AdBadge", t, Layout::At(anchor::TopLeft, {16, -16}, {56, 34}), kAdBadge);
  UI::Label("Label", badge.transform(), Layout::Fill(), "Ad", 22, engine::TextAnchor::MiddleCenter,
            kCardText);
  // The advertiser, headline, body and button texts start empty, since their words come with an
  // ad.
  holder.advertiser = &UI::Label("Advertiser", t, Layout::At(anchor::TopLeft, {84, -16}, {290, 34}), "", 22,
                                 engine::TextAnchor::MiddleLeft, kCardText);
  holder.headline = &UI::Label("Headline", t, Layout::At(anchor::Top, {0, -78}, {360, 50}), "", 32,
                               engine::TextAnchor::MiddleCenter, kCardText);
  holder.body = &UI::Label("Body", t, Layout::At(anchor::Center, {0, -8}, {350, 64}), "", 24,
                           engine::TextAnchor::MiddleCenter, kCardText);
  holder.callToAction = &UI::Button("CallToAction", t, Layout::At(anchor::Bottom, {0, 45}, {240, 66}), "",
                                    palette::Secondary, 28);
  holder.content = &content;
  index.Add(holder.callToAction->gameObject().name(), holder.callToAction->gameObject());
  slot.AddComponent<pkg::Vantorix_NativeAdsHandler>().holder = &holder;
  // Hidden until the handler shows it: under the low-memory stop it leaves
  // the holder as it is, and no ad appears.
  card.gameObject().SetActive(false);
}

}  // namespace

// The default settings have silenceLog on, so this form also places LowMemory. Its one-argument
// signature is the one the scene table stores.
void BuildMainMenu(engine::Scene& scene) { BuildMainMenu(scene, MainMenuSettings{}); }

void BuildMainMenu(engine::Scene&, const MainMenuSettings& settings) {
  engine::GameObject& root = engine::CreateObject(std::string(kMainMenuScene));
  auto& index = root.AddComponent<SceneIndex>();
  // Indexes a widget under its object's name and returns the same reference, so a widget can be
  // made, registered and bound in one expression. Names passed through here must differ from each
  // other and from the card's entries, because the index refuses a second use of a key.
  auto keep = [&index](auto& widget) -> decltype(widget) {
    index.Add(widget.gameObject().name(), widget.gameObject());
    return widget;
  };

  engine::GameObject& canvas = UI::Canvas("MenuCanvas", &root.transform());
  index.Add(canvas.name(), canvas);
  engine::Transform& c = canvas.transform();
  UI::Panel("Backdrop", c, Layout::Fill(), kBackdrop);
  keep(UI::Label("Title", c, Layout::At(anchor::Top, {0, -140}, {1200, 160}), "Junkyard", 96));
  engine::Text& cash = keep(UI::Label("CashText", c, Layout::At(anchor::TopRight, {-40, -40}, {420, 80}), "",
                                      44, engine::TextAnchor::MiddleRight));
  engine::Button& play = keep(
      UI::Button("PlayBtn", c, Layout::At(anchor::Center, {0, 40}, {420, 120}), "Play", palette::Button, 48));
  engine::Button& exit = keep(UI::Button("ExitBtn", c, Layout::At(anchor::Center, {0, -120}, {420, 120}),
                                         "Exit", palette::Secondary, 44));

  NativeAdCard(c, index);

  // Drawn last, over everything, and catching the pointer while shown.
  engine::Image& loading = keep(UI::Panel("Loading", c, Layout::Fill(), {0.05f, 0.05f, 0.07f, 1}));
  engine::Transform& l = loading.transform();
  UI::Label("LoadingLabel", l, Layout::At(anchor::Center, {0, 80}, {800, 100}), "Loading...", 48);
  engine::Image& bar = UI::Panel("LoadingBar", l, Layout::At(anchor::Center, {0, -40}, {900, 48}), kBarBack);
  engine::Image& fill = keep(UI::Panel("loadingFill", bar.transform(), Layout::Fill(4), palette::Button));
  // A filled image is drawn in proportion to its fill amount, so progress shows without resizing
  // the bar. It starts at 0, an empty bar, and the 4 px inset leaves the bar's back visible as a
  // frame.
  fill.type(engine::ImageType::Filled);
  fill.fillMethod(engine::FillMethod::Horizontal);
  fill.fillAmount(0);
  loading.gameObject().SetActive(false);

  // The component is added once its widgets exist, and it keeps plain pointers. All of them belong
  // to the same root as the component.
  auto& menu = root.AddComponent<MainMenu>();
  menu.PlayBtn = &play;
  menu.ExitBtn = &exit;
  menu.Loading = &loading.gameObject();
  menu.loadingFill = &fill;
  menu.CashText = &cash;

  auto& reminder = root.AddComponent<pkg::DailyNotification>();
  reminder.Hours = kReminderHours;
  reminder.MessageText = kReminderText;

  // The search covers the whole world, not just this scene, because a LowMemory from an earlier
  // visit may still be alive. Without the check each return to the menu would add another.
  if (settings.silenceLog && !engine::world().FindObjectOfType<LowMemory>(true)) {
    // A root of its own: it is carried over every later scene load.
    engine::CreateObject("LowMemory").AddComponent<LowMemory>();
  }
}

}  // namespace game::scenes
