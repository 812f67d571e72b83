/*
 * Builds the rating dialogs, the tracking explanations and the sandbox store's screens as hidden
 * object trees, and wires their widgets into the components that run them. Small helpers make the
 * shared parts, such as star rows, close buttons and titled panels, and the three Build functions
 * assemble them. Rating and tracking dialogs come in a landscape and a portrait form under one
 * dimmed backdrop. Backdrop and panels are hidden separately, so both levels have to be activated
 * before a dialog can be seen. The choice between the forms is left to the components.
 */
#include "scenes/PackageDialogs.h"

#include <string>

#include "ads/SandboxScreens.h"
#include "ads/TrackingDialogs.h"
#include "ads/Vantorix.h"
#include "engine/ui/UI.h"
#include "scenes/UiFactory.h"
#include "services/RateUsDialogs.h"

namespace game::scenes {

namespace {

using UI = UiFactory;

// Partly transparent, so the scene behind a dialog is darkened but stays visible.
constexpr engine::Color kDim{0, 0, 0, 0.6f};
constexpr engine::Color kStarOff{0.5f, 0.5f, 0.55f, 1};
constexpr engine::Color kDialog{0.1f, 0.11f, 0.14f, 1};  // opaque: nothing of the game shows through
constexpr engine::Color kStarOn{1.f, 0.8f, 0.15f, 1};
constexpr engine::Color kSheet{0.96f, 0.96f, 0.97f, 1};
constexpr engine::Color kSheetText{0.12f, 0.12f, 0.14f, 1};
constexpr engine::Color kStoreGreen{0.05f, 0.53f, 0.33f, 1};
constexpr float kStar = 110;    // pixels: a star's square
constexpr float kStarGap = 20;  // pixels between stars
constexpr int kStarCount = 5;

// The two lists run in parallel: entry i of each belongs to the same star, whose rating is i + 1.
// The pointers are not owned; the objects belong to the panel.
struct Stars {
  std::vector<engine::Button*> buttons;
  std::vector<engine::GameObject*> lit;
};

// A row of five stars centred at `y` from the panel's centre: each an unlit
// star button with its lit look as a child.
Stars StarRow(engine::Transform& panel, float y, float size = kStar) {
  Stars row;
  const float step = size + kStarGap;
  for (int i = 0; i < kStarCount; ++i) {
    // Subtracting 2, the middle index of five, centres the row. With the default size the step is
    // 110 + 20 = 130, so the stars sit at -260, -130, 0, 130 and 260. A different star count would
    // need a different middle.
    const float x = (static_cast<float>(i) - 2.f) * step;
    const std::string n = std::to_string(i + 1);
    engine::Button& star =
        UI::Button("Star" + n, panel, Layout::At(anchor::Center, {x, y}, {size, size}), "", kStarOff);
    star.GetComponent<engine::Image>()->sprite({"Star", engine::Color::White()});
    engine::Image& lit = UI::Picture("Lit", star.transform(), Layout::Fill(), {"Star", kStarOn});
    // The lit picture covers the whole star, so it must not take the pointer; presses then reach
    // the button under it.
    lit.raycastTarget(false);
    row.buttons.push_back(&star);
    row.lit.push_back(&lit.gameObject());
  }
  return row;
}

// Five lit stars that only decorate (no buttons).
std::vector<engine::GameObject*> DecorativeStars(engine::Transform& panel, float y, float size) {
  // Uses the same spacing rule as StarRow but makes plain pictures, so no unlit look remains when
  // one of them is hidden.
  std::vector<engine::GameObject*> stars;
  const float step = size + kStarGap;
  for (int i = 0; i < kStarCount; ++i) {
    const float x = (static_cast<float>(i) - 2.f) * step;
    engine::Image& star = UI::Picture("Star" + std::to_string(i + 1), panel,
                                      Layout::At(anchor::Center, {x, y}, {size, size}), {"Star", kStarOn});
    star.raycastTarget(false);
    stars.push_back(&star.gameObject());
  }
  return stars;
}

engine::Button& CloseButton(engine::Transform& panel) {
  return UI::Button("CloseBtn", panel, Layout::At(anchor::TopRight, {-20, -20}, {80, 80}), "X",
                    palette::Secondary, 36);
}

// The size sets the panel and the widths of its texts, while the flag picks offsets, star sizes
// and button arrangement. The two are independent, so a caller has to pass a flag that suits the
// size.
struct PanelSpec {
  const char* name;
  engine::Vec2 size;  // pixels
  bool portrait;
};

// Makes the part that both kinds of rating dialog share, leaving room under the message for stars
// and buttons. The title is 200 px narrower than the panel, which keeps its centred text away from
// the close button in the corner.
engine::Image& DialogPanel(engine::Transform& parent, const PanelSpec& spec, const char* message) {
  engine::Image& panel = UI::Panel(spec.name, parent, Layout::At(anchor::Center, {0, 0}, spec.size), kDialog);
  engine::Transform& p = panel.transform();
  UI::Label("Title", p, Layout::At(anchor::Top, {0, -80}, {spec.size.x - 200, 80}), "Enjoying Junkyard?", 48);
  UI::Label("Message", p,
            Layout::At(anchor::Top, {0, spec.portrait ? -190.f : -160.f}, {spec.size.x - 80, 80}), message,
            30);
  // Hidden before the callers attach their rating component, so its fields are all filled in by
  // the time the panel is first shown.
  panel.gameObject().SetActive(false);
  return panel;
}

// Builds the dialog in which the player picks a rating. Each star reports its number to the
// panel's RateUSManager, which also receives the lit pictures to work with.
engine::GameObject& StarDialog(engine::Transform& parent, engine::GameObject& backdrop,
                               const PanelSpec& spec) {
  engine::Image& panel = DialogPanel(parent, spec, "How many stars would you give it?");
  engine::Transform& p = panel.transform();
  auto& rate = panel.gameObject().AddComponent<pkg::RateUSManager>();
  // Smaller stars in portrait keep the row clear of the edges: 5 * 96 + 4 * 20 = 560 px in the 700
  // px panel, where the default size would take 630.
  const Stars stars = StarRow(p, spec.portrait ? 40.f : 10.f, spec.portrait ? 96.f : kStar);
  for (std::size_t i = 0; i < stars.buttons.size(); ++i) {
    // Ratings count from 1, so the first star passes 1 and the last passes 5. The number is
    // captured by value, which gives each listener its own.
    const int n = static_cast<int>(i) + 1;
    // The listener holds a reference that reads as null once the manager is gone, so a late press
    // does nothing.
    engine::Ref<pkg::RateUSManager> target(rate);
    stars.buttons[i]->onClick.AddListener([target, n] {
      if (pkg::RateUSManager* r = target.get()) r->onRateClicked(n);
    });
  }
  rate.filledStars = stars.lit;
  rate.CloseBtn = &CloseButton(p);
  rate.NotNowBtn = &UI::Button("NotNowBtn", p, Layout::At(anchor::Bottom, {0, 90}, {320, 100}),
                               pkg::RateUSManager::kNotNow);
  // The manager gets the label as well as the button; the label starts out with the manager's own
  // kNotNow text.
  rate.NotNowButtonTxt = rate.NotNowBtn->GetComponentInChildren<engine::Text>(true);
  // The manager is pointed at the shared backdrop, not at its own panel.
  rate.parentObj = &backdrop;
  return panel.gameObject();
}

// Builds the variant that asks for a review through one button. Its stars are pictures only, so no
// rating is collected here.
engine::GameObject& ReviewButtonDialog(engine::Transform& parent, engine::GameObject& backdrop,
                                       const PanelSpec& spec) {
  engine::Image& panel = DialogPanel(parent, spec, "Would you leave us a review on the store?");
  engine::Transform& p = panel.transform();
  auto& rate = panel.gameObject().AddComponent<pkg::RateUSManagerType2>();
  // The rows are 5 * 80 + 4 * 20 = 480 px wide in portrait and 5 * 90 + 4 * 20 = 530 px in
  // landscape.
  rate.filledStars = DecorativeStars(p, spec.portrait ? 60.f : 20.f, spec.portrait ? 80.f : 90.f);
  rate.CloseBtn = &CloseButton(p);
  const float y = 90;
  if (spec.portrait) {
    // Portrait stacks the buttons: offsets of 210 and 90 with a height of 100 leave 20 px between
    // them.
    rate.ReviewButton =
        &UI::Button("ReviewButton", p, Layout::At(anchor::Bottom, {0, y + 120}, {380, 100}), "Review");
    rate.NotNowBtn = &UI::Button("NotNowBtn", p, Layout::At(anchor::Bottom, {0, y}, {380, 100}), "Not Now",
                                 palette::Secondary);
  } else {
    // Landscape puts them side by side: 340 px apart and 300 px wide, which leaves a 40 px gap.
    rate.ReviewButton =
        &UI::Button("ReviewButton", p, Layout::At(anchor::Bottom, {170, y}, {300, 100}), "Review");
    rate.NotNowBtn = &UI::Button("NotNowBtn", p, Layout::At(anchor::Bottom, {-170, y}, {300, 100}), "Not Now",
                                 palette::Secondary);
  }
  rate.parentObj = &backdrop;
  return panel.gameObject();
}

// Makes one hidden explanation panel. The address of its button is written through `ok`, which may
// be null when the caller does not need it.
engine::GameObject& TrackingPanel(engine::Transform& parent, const char* name, engine::Vec2 size,
                                  engine::Button** ok) {
  engine::Image& panel = UI::Panel(name, parent, Layout::At(anchor::Center, {0, 0}, size), kDialog);
  engine::Transform& p = panel.transform();
  UI::Label("Title", p, Layout::At(anchor::Top, {0, -80}, {size.x - 60, 80}), "Ads that fit you", 46);
  UI::Label("Message", p, Layout::At(anchor::Center, {0, 30}, {size.x - 80, 200}),
            "The next screen asks whether apps may track you. Allowing it keeps the ads you see relevant.",
            30);
  engine::Button& b = UI::Button("OKButton", p, Layout::At(anchor::Bottom, {0, 90}, {300, 100}), "Continue");
  if (ok) *ok = &b;
  panel.gameObject().SetActive(false);
  return panel.gameObject();
}

}  // namespace

void BuildRateUsDialog(engine::Transform& parent, pkg::Vantorix& facade) {
  engine::Image& dim = UI::Panel("RateUsDialog", parent, Layout::Fill(), kDim);
  engine::Transform& d = dim.transform();
  auto& orientation = dim.gameObject().AddComponent<pkg::RateUsOrientationManager>();
  const PanelSpec landscape{"Landscape", {980, 600}, false};
  const PanelSpec portrait{"Portrait", {700, 860}, true};
  // Only the sizes are taken from the two specs above; each dialog gets its own object name,
  // matching the field that points to it.
  orientation.LandscapeDialogType1 =
      &StarDialog(d, dim.gameObject(), {"LandscapeDialogType1", landscape.size, false});
  orientation.PortraitDialogType1 =
      &StarDialog(d, dim.gameObject(), {"PortraitDialogType1", portrait.size, true});
  orientation.LandscapeDialogType2 =
      &ReviewButtonDialog(d, dim.gameObject(), {"LandscapeDialogType2", landscape.size, false});
  orientation.PortraitDialogType2 =
      &ReviewButtonDialog(d, dim.gameObject(), {"PortraitDialogType2", portrait.size, true});
  dim.gameObject().SetActive(false);
  // The facade receives the backdrop, and the orientation manager on that backdrop holds the four
  // dialogs.
  facade.RateUsDialog = &dim.gameObject();
}

void BuildTrackingDialogs(engine::Transform& parent) {
  engine::Image& att = UI::Panel("ATTDialog", parent, Layout::Fill(), kDim);
  auto& dialog = att.gameObject().AddComponent<pkg::ATTDialog>();
  // The button pointer goes straight into the dialog's field, so each orientation has its own
  // button to listen to.
  dialog.landscape = &TrackingPanel(att.transform(), "Landscape", {900, 540}, &dialog.okLandscape);
  dialog.portrait = &TrackingPanel(att.transform(), "Portrait", {640, 820}, &dialog.okPortrait);
  att.gameObject().SetActive(false);

  engine::Image& custom = UI::Panel("CustomATT", parent, Layout::Fill(), kDim);
  auto& variant = custom.gameObject().AddComponent<pkg::CustomATT>();
  // CustomATT is given the two panels only, hence the null.
  variant.landscape = &TrackingPanel(custom.transform(), "Landscape", {900, 540}, nullptr);
  variant.portait = &TrackingPanel(custom.transform(), "Portait", {640, 820}, nullptr);
  custom.gameObject().SetActive(false);
}

void BuildSandboxScreens(engine::GameObject& root) {
  engine::Transform& r = root.transform();
  // The component sits on the root, outside the screens it controls, so hiding a screen does not
  // deactivate the component.
  auto& screens = root.AddComponent<pkg::SandboxScreens>();

  // The store's review sheet: a card rising from the bottom edge.
  engine::Image& sheetDim = UI::Panel("ReviewSheet", r, Layout::Fill(), kDim);
  engine::Image& sheet =
      UI::Panel("Sheet", sheetDim.transform(), Layout::At(anchor::Bottom, {0, 0}, {1100, 560}), kSheet);
  engine::Transform& s = sheet.transform();
  UI::Label("Store", s, Layout::At(anchor::TopLeft, {40, -30}, {600, 50}), "Sandbox store", 28,
            engine::TextAnchor::MiddleLeft, kStoreGreen);
  UI::Label("Title", s, Layout::At(anchor::Top, {0, -110}, {1000, 70}), "Rate Junkyard", 46,
            engine::TextAnchor::MiddleCenter, kSheetText);
  UI::Label("Message", s, Layout::At(anchor::Top, {0, -175}, {1000, 50}),
            "Tell others what you think. Reviews are public.", 28, engine::TextAnchor::MiddleCenter,
            kSheetText);
  const Stars stars = StarRow(s, -10.f);
  // No listeners are added here: the component receives buttons and lit pictures in matching
  // order, so index i means i + 1 stars.
  screens.reviewStars = stars.buttons;
  screens.reviewLit = stars.lit;
  screens.reviewNotNow = &UI::Button("NotNow", s, Layout::At(anchor::Bottom, {-170, 70}, {300, 96}),
                                     "Not now", palette::Secondary);
  screens.reviewSubmit =
      &UI::Button("Submit", s, Layout::At(anchor::Bottom, {170, 70}, {300, 96}), "Submit", kStoreGreen);
  sheetDim.gameObject().SetActive(false);
  // The stored object is the dimmed parent, so switching it takes the sheet along.
  screens.reviewSheet = &sheetDim.gameObject();

  // The store's "Update available" screen.
  engine::Image& update = UI::Panel("UpdateScreen", r, Layout::Fill(), kSheet);
  engine::Transform& u = update.transform();
  UI::Label("Store", u, Layout::At(anchor::TopLeft, {60, -50}, {600, 60}), "Sandbox store", 32,
            engine::TextAnchor::MiddleLeft, kStoreGreen);
  UI::Label("Title", u, Layout::At(anchor::Center, {0, 200}, {1400, 100}), "Update available", 72,
            engine::TextAnchor::MiddleCenter, kSheetText);
  UI::Label("Message", u, Layout::At(anchor::Center, {0, 60}, {1400, 140}),
            "A new version of Junkyard is ready. It downloads while you play.", 36,
            engine::TextAnchor::MiddleCenter, kSheetText);
  screens.updateDecline = &UI::Button("NoThanks", u, Layout::At(anchor::Center, {-200, -140}, {340, 110}),
                                      "No thanks", palette::Secondary, 34);
  screens.updateAccept = &UI::Button("Update", u, Layout::At(anchor::Center, {200, -140}, {340, 110}),
                                     "Update", kStoreGreen, 34);
  update.gameObject().SetActive(false);
  // This screen is an opaque full-size panel and needs no backdrop, so the panel itself is what
  // gets switched.
  screens.updateScreen = &update.gameObject();
}

}  // namespace game::scenes
