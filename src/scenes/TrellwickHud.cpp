// The HUD: UIManager on the HUD root, the player's canvas (controls and
// contextual buttons, hidden whenever a panel or a cut-scene covers the game)
// and the main canvas (read-outs, notices and the panels). The main canvas is
// made second so it draws over the player's canvas.
//
// Start states follow the components that drive the widgets: contextual
// buttons, the crosshair, indicators, notices and panels start hidden and are
// shown by their owners; Loading starts shown and UIManager hides it after
// the first frame.
#include <array>
#include <string>

#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "scenes/Bindings.h"
#include "scenes/HudLayout.h"
#include "scenes/TrellwickBuilder.h"
#include "scenes/UiFactory.h"
#include "store/Recycling_Manager.h"
#include "ui/UIManager.h"

namespace game::scenes {

namespace {

using engine::Vec2;
using UI = UiFactory;
using hud_layout::InRow;
namespace column = hud_layout::left_column;

// Builds the widget tree of the HUD and hands UIManager a pointer to each widget it has to drive.
// Hud() makes the root, the manager and both canvases, then PlayerCanvas and MainCanvas fill them;
// MainCanvas calls a builder for each larger panel. Both canvases must exist before either is
// filled, because PlayerCanvas also puts the register's buttons on the main one. Creation order
// matters throughout, since a later sibling draws over an earlier one. Presses are bound here
// where UIManager handles them; other widgets are only created and published through the context
// or the manager.
struct LogoArt {
  // Used as the sprite's name, both on the selection button and on the store badge.
  const char* name;
  engine::Color color;
};
// The selectable store logos, in the order of UIManager::logoSprites.
constexpr std::array kLogos{
    LogoArt{"LogoGear", {0.93f, 0.62f, 0.16f, 1}},
    LogoArt{"LogoCrusher", {0.8f, 0.25f, 0.2f, 1}},
    LogoArt{"LogoRecycle", {0.25f, 0.7f, 0.3f, 1}},
    LogoArt{"LogoMagnet", {0.25f, 0.45f, 0.85f, 1}},
};
// Sprite names in radio order: entry i becomes the picture "musicOption" + i and element i of
// UIManager::musicOptions.
constexpr std::array kSongPictures{"Song1", "Song2", "Song3"};

// A contextual action button of the bottom-right cluster (HudLayout.h).
engine::Button& ActionButton(TrellwickContext& ctx, engine::Transform& parent, const char* name,
                             const char* label, int column, int row, bool shown) {
  engine::Button& b = UI::Button(name, parent, hud_layout::action_buttons::At(column, row), label);
  b.gameObject().SetActive(shown);
  return ctx.Keep(b);
}

// Makes a warning mark that starts hidden. It takes no raycasts, so a press on it reaches whatever
// lies beneath.
engine::Image& Indicator(TrellwickContext& ctx, engine::Transform& parent, const char* name,
                         const Layout& layout) {
  engine::Image& i = ctx.Keep(UI::Panel(name, parent, layout, palette::Danger));
  i.sprite({"Alert", engine::Color::White()});
  i.raycastTarget(false);
  i.gameObject().SetActive(false);
  return i;
}

// Fills the player's canvas and stores the widgets in hud. It also reads ctx.mainCanvas, so it
// cannot run before that canvas is made.
void PlayerCanvas(TrellwickContext& ctx, UIManager& hud) {
  engine::Transform& canvas = ctx.playerCanvas->transform();

  // One parent for the joystick and the look pad, so hiding FPController takes both away together.
  // It fills the canvas and is made first, which leaves the buttons made after it on top.
  engine::GameObject& controls = ctx.Keep(UI::Box("FPController", canvas, Layout::Fill()));
  ctx.Keep(
      UI::Panel("Joystick", controls.transform(), hud_layout::controls::Joystick.layout(), {1, 1, 1, 0.25f}));
  ctx.Keep(UI::Box("TouchLook", controls.transform(), hud_layout::controls::LookPad));
  hud.FPController = &controls;

  engine::Button& pause =
      ctx.Keep(UI::Button("pauseButton", canvas, hud_layout::top_bar::Pause.layout(), "II"));
  Bind(pause, hud, [](UIManager& u) { u.PauseGame(); });
  hud.pauseButton = &pause.gameObject();

  // The two numbers are the column and row in the button cluster. These start hidden; each sits in
  // its own cell, so several can be shown at once without overlapping.
  hud.interactButton = &ActionButton(ctx, canvas, "interactButton", "Interact", 0, 1, false);
  hud.DropButton = &ActionButton(ctx, canvas, "DropButton", "Drop", 1, 1, false);
  hud.DoorButton = &ActionButton(ctx, canvas, "DoorButton", "Door", 2, 1, false);
  hud.PickupButton = &ActionButton(ctx, canvas, "PickupButton", "Pick up", 0, 2, false);
  hud.PlaceButton = &ActionButton(ctx, canvas, "PlaceButton", "Place", 1, 2, false);
  hud.RepairButton = &ActionButton(ctx, canvas, "RepairButton", "Repair", 0, 3, false);
  hud.BroomButton = &ActionButton(ctx, canvas, "BroomButton", "Sweep", 1, 3, false);
  hud.SprayButton = &ActionButton(ctx, canvas, "SprayButton", "Spray", 2, 3, false);
  // The register's own buttons live on the main canvas: a purchase panel
  // opened at the register hides the player's canvas until the register is
  // left, and the way out must stay on screen.
  engine::Transform& main = ctx.mainCanvas->transform();
  // Row 4 is not used by any button on the player's canvas, so the register's buttons keep their
  // own cells while both canvases are showing.
  hud.LeaveCounter = &ActionButton(ctx, main, "LeaveCounter", "Leave", 0, 4, false);
  hud.ZoomButton = &ActionButton(ctx, main, "ZoomButton", "Zoom", 1, 4, false);
  hud.UnZoomButton = &ActionButton(ctx, main, "UnZoomButton", "Unzoom", 2, 4, false);
  // Row 0 holds the two buttons that are shown from the start.
  hud.ToolsButton = &ActionButton(ctx, canvas, "ToolsButton", "Tools", 0, 0, true);
  hud.TabletButton = &ActionButton(ctx, canvas, "TabletButton", "Tablet", 1, 0, true);
  // A child of the canvas and not of a button, so hiding a button does not hide the mark; its
  // owner has to switch it.
  hud.UnPaidBill =
      &Indicator(ctx, canvas, "UnPaidBill", hud_layout::action_buttons::UnpaidBill.layout()).gameObject();

  // The name differs from the register's "SkipTimeBtn" only in the case of its first letter. The
  // register's button is looked up by name, so keep the two spellings distinct. No press handler
  // is bound here.
  engine::Button& skip =
      ctx.Keep(UI::Button("skipTimeBtn", canvas, hud_layout::top_bar::SkipNight.layout(), "Skip the night"));
  skip.gameObject().SetActive(false);
  hud.skipTimeBtn = &skip.gameObject();

  engine::Image& meter =
      ctx.Keep(UI::Panel("HygieneMeter", canvas, InRow(column::HygieneMeter, column::kLeft, column::kWidth)));
  engine::Image& fill = ctx.Keep(UI::Panel("GarbageFill", meter.transform(),
                                           Layout::Fill(hud_layout::kMeterInset), {0.55f, 0.4f, 0.2f, 1}));
  // Filled horizontally, the image shows only the fillAmount share of its width: 0 is an empty
  // meter, 0.25 a quarter and 1 a full one.
  fill.type(engine::ImageType::Filled);
  fill.fillMethod(engine::FillMethod::Horizontal);
  fill.fillAmount(0);
  // Added after the fill so the text stays readable when the bar grows beneath it.
  UI::Label("HygieneLabel", meter.transform(), hud_layout::MeterLabel, "Mess", 24,
            engine::TextAnchor::MiddleLeft);
  // The manager gets the whole meter to show or hide, and the fill image separately to set the
  // level.
  hud.HygieneMeter = &meter.gameObject();
  hud.GarbageFill = &fill;

  engine::Image& crosshair = ctx.Keep(UI::Panel(
      "Animated_CrossHair", canvas, hud_layout::controls::Crosshair.layout(), engine::Color::White()));
  crosshair.sprite({"CrossHair", engine::Color::White()});  // a dot, not the panel's square
  // The crosshair lies over the look pad and must not swallow the touches meant for it.
  crosshair.raycastTarget(false);
  crosshair.gameObject().SetActive(false);
  hud.Animated_CrossHair = &crosshair.gameObject();

  engine::Image& badge = ctx.Keep(
      UI::Panel("DoubleXPBadge", canvas, hud_layout::top_bar::DoubleXp.layout(), palette::Secondary));
  UI::Label("Label", badge.transform(), Layout::Fill(hud_layout::kBadgeInset), "2x XP", 24);
  badge.gameObject().SetActive(false);
  hud.DoubleXPBadge = &badge.gameObject();
}

// Builds the full-screen pause menu, with the settings and the radio inside it. The panel is
// switched off before its children are added, so the whole menu is assembled under an inactive
// parent.
void PausePanel(TrellwickContext& ctx, UIManager& hud) {
  engine::Transform& canvas = ctx.mainCanvas->transform();
  engine::Image& panel =
      ctx.Keep(UI::Panel("PausePanel", canvas, Layout::Fill(), {0.05f, 0.05f, 0.07f, 0.92f}));
  // A CanvasGroup acts on the panel and everything under it as one, so the children need no
  // separate handling.
  panel.gameObject().AddComponent<engine::CanvasGroup>();
  panel.gameObject().SetActive(false);
  hud.PausePanel = &panel.gameObject();
  engine::Transform& p = panel.transform();

  namespace pausing = hud_layout::pause_panel;
  UI::Label("PauseTitle", p, pausing::Title.layout(), "Paused", 56);
  Bind(ctx.Keep(UI::Button("ResumeButton", p, pausing::Button(0), "Resume")), hud,
       [](UIManager& u) { u.ResumeGame(); });
  // Opens the panel that RenamePanel builds; the Done button there makes the matching call with
  // false.
  Bind(ctx.Keep(UI::Button("RenameButton", p, pausing::Button(1), "Rename store")), hud,
       [](UIManager& u) { u.SetRenamePanel(true); });
  Bind(ctx.Keep(UI::Button("MainMenuButton", p, pausing::Button(2), "Main menu")), hud,
       [](UIManager& u) { u.MainMenu(); });

  // Settings: the controls are plain widgets here; the settings component
  // binds them.
  engine::GameObject& settings = ctx.Keep(UI::Box("Settings", p, pausing::Settings.layout()));
  // Published so that the settings component can find the controls made below.
  ctx.settingsPanel = &settings;
  engine::Transform& s = settings.transform();
  // One settings row. The name is also the key by which the slider is looked up later, so renaming
  // a row means changing that look-up too.
  struct SliderRow {
    const char* name;
    const char* label;
    float min, max;
    // True restricts the slider to whole values: a range of 0 to 2 gives three choices, and 0 to 1
    // works as an on/off switch.
    bool whole;
  };
  constexpr std::array kRows{
      SliderRow{"MusicSlider", "Music", 0, 1, false},
      SliderRow{"SoundSlider", "Sound", 0, 1, false},
      SliderRow{"FrameRateSlider", "Frame rate", 0, 2, true},
      SliderRow{"ShadowsSlider", "Shadows", 0, 1, true},
      SliderRow{"CamSensSlider", "Look speed", 2, 30, false},
  };
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    // Rows step downwards from kRowTop: row 0 sits at kRowTop and row 3 three steps below it. The
    // label hangs from the left edge and the slider from the right at the same y, so they stay
    // level whatever the box's width.
    const float y = pausing::kRowTop - pausing::kRowStep * static_cast<float>(i);
    UI::Label(std::string(kRows[i].name) + "Label", s,
              Layout::At(anchor::TopLeft, {0, y}, pausing::kLabelSize), kRows[i].label, 28,
              engine::TextAnchor::MiddleLeft);
    ctx.Keep(UI::Slider(kRows[i].name, s, Layout::At(anchor::TopRight, {0, y}, pausing::kSliderSize),
                        kRows[i].min, kRows[i].max, kRows[i].whole));
  }
  // These look-ups go by the names in kRows and must follow the loop that creates the sliders. The
  // music and sound sliders are not handed to the manager.
  hud.FrameRateSlider = ctx.index->Get<engine::Slider>("FrameRateSlider");
  hud.ShadowsSlider = ctx.index->Get<engine::Slider>("ShadowsSlider");
  hud.CamSensSlider = ctx.index->Get<engine::Slider>("CamSensSlider");
  // The invert-look toggle, a row of its own under the sliders (the
  // settings component binds it).
  const float toggleY = pausing::kRowTop - pausing::kRowStep * static_cast<float>(kRows.size());
  // The row index equals the number of sliders, so with five of them the toggle takes row 5, and
  // it moves down by itself when a slider is added.
  UI::Label("InvertLookRowLabel", s, Layout::At(anchor::TopLeft, {0, toggleY}, pausing::kLabelSize),
            "Vertical look", 28, engine::TextAnchor::MiddleLeft);
  // The button sits kToggleDrop below the top of its label's row. Its text is only a starting
  // value.
  ctx.Keep(UI::Button("InvertLookButton", s,
                      Layout::At(anchor::TopRight, {0, toggleY - pausing::kToggleDrop}, pausing::kToggleSize),
                      "Invert look: Off", palette::Secondary));

  engine::GameObject& radio = ctx.Keep(UI::Box("MusicOptions", s, pausing::Radio.layout()));
  // Emptied first so that the list's positions match the picture numbers, starting at 0.
  hud.musicOptions.clear();
  for (std::size_t i = 0; i < kSongPictures.size(); ++i)
    hud.musicOptions.push_back(&ctx.Keep(UI::Picture(
        "musicOption" + std::to_string(i), radio.transform(),
        Layout::At(anchor::Left, {static_cast<float>(i) * pausing::kSongStep, 0}, pausing::kSongSize),
        {kSongPictures[i], engine::Color::White()})));
  // A single mark for the whole radio, made after the pictures and hidden until it is needed.
  engine::Image& mute =
      ctx.Keep(UI::Panel("mute", radio.transform(), pausing::Mute.layout(), palette::Danger));
  mute.gameObject().SetActive(false);
  hud.mute = &mute.gameObject();

  hud.versionText = &ctx.Keep(UI::Label("versionText", s, pausing::Version.layout(), "", 22));
}

// Builds the store's name and logo panel, plus the scene camera that goes with it. Both start
// switched off.
void RenamePanel(TrellwickContext& ctx, UIManager& hud) {
  engine::Image& panel = ctx.Keep(
      UI::Panel("ChangePanel", ctx.mainCanvas->transform(), hud_layout::rename_panel::Panel.layout()));
  panel.gameObject().SetActive(false);
  hud.ChangePanel = &panel.gameObject();
  engine::Transform& p = panel.transform();

  namespace rename = hud_layout::rename_panel;
  UI::Label("RenameTitle", p, rename::Title.layout(), "Your store", 44);
  engine::GameObject& logos = ctx.Keep(UI::Box("Logos", p, rename::Logos.layout()));
  // Cleared together because the two lists run in parallel: logoSprites[i], logoSelections[i] and
  // the number passed to selectLogo all mean logo i.
  hud.logoSprites.clear();
  hud.logoSelections.clear();
  for (std::size_t i = 0; i < kLogos.size(); ++i) {
    const engine::Sprite sprite{kLogos[i].name, kLogos[i].color};
    hud.logoSprites.push_back(sprite);
    engine::Button& button = ctx.Keep(UI::Button(
        "LogoButton" + std::to_string(i), logos.transform(),
        Layout::At(anchor::Left, {rename::kLogoLeft + rename::kLogoStep * static_cast<float>(i), 0},
                   rename::kLogoSize),
        "", palette::Panel));
    // Copied into the handler by value, since the press comes long after the loop variable is
    // gone.
    const int logo = static_cast<int>(i);
    Bind(button, hud, [logo](UIManager& u) { u.selectLogo(logo); });
    // The negative inset makes the marker larger than its button on every side, so it shows as a
    // green border around the chosen logo.
    engine::Image& marker =
        ctx.Keep(UI::Panel("LogoSelection" + std::to_string(i), button.transform(),
                           Layout::Fill(-rename::kSelectionOutset), {0.3f, 0.9f, 0.3f, 0.6f}));
    marker.raycastTarget(false);
    marker.gameObject().SetActive(false);
    hud.logoSelections.push_back(&marker.gameObject());
    // Added after the marker so the logo is drawn over the green, and it ignores raycasts so the
    // press lands on the button itself.
    UI::Picture("Logo", button.transform(), Layout::Fill(rename::kLogoInset), sprite).raycastTarget(false);
  }

  engine::InputField& name = ctx.Keep(UI::Input("NameInput", p, rename::Name.layout()));
  // Runs when editing ends, not on each keystroke, so changeName receives the finished text.
  // CallingWith is used because this event carries an argument, unlike a button press.
  name.onEndEdit.AddListener(CallingWith<const std::string&>(
      hud, [](UIManager& u, const std::string& text) { u.changeName(text); }));
  Bind(ctx.Keep(UI::Button("RenameCloseButton", p, rename::Done.layout(), "Done")), hud,
       [](UIManager& u) { u.SetRenamePanel(false); });

  // The camera that shows the store front while the panel is open.
  const YardConfig& y = ctx.config.yard;
  // Made without a parent: it is a camera in the world, not a widget on the canvas.
  engine::GameObject& cam = ctx.Keep(engine::CreateObject("RenameCam"));
  cam.AddComponent<engine::Camera>().depth(camera_depth::Rename);
  // Stands 6 units beyond half the yard's depth on the -Z side, in line with the entrance. The
  // yard's size.y is measured along world Z: a depth of 40 gives z = -20 - 6 = -26.
  cam.transform().localPosition({y.entrance.x, 2.2f, -y.size.y / 2 - 6.f});
  // Must follow the position, because the direction to the signs is worked out from where the
  // camera stands.
  cam.transform().LookAt(y.signs.position);
  cam.SetActive(false);
  hud.RenameCam = &cam;
}

// Builds the purchase panel with empty texts and no press handlers; the manager receives the texts
// and buttons to fill and bind. It belongs to the main canvas, so it can stay up while the
// player's canvas is hidden.
void PurchasePanel(TrellwickContext& ctx, UIManager& hud) {
  engine::Image& panel = ctx.Keep(
      UI::Panel("PurchasePanel", ctx.mainCanvas->transform(), hud_layout::purchase_panel::Panel.layout()));
  panel.gameObject().SetActive(false);
  hud.PurchasePanel = &panel.gameObject();
  engine::Transform& p = panel.transform();
  namespace purchase = hud_layout::purchase_panel;
  hud.nameText = &ctx.Keep(UI::Label("nameText", p, purchase::Name.layout(), "", 40));
  hud.Price = &ctx.Keep(UI::Label("Price", p, purchase::Price.layout(), "", 36));
  hud.FreeCashBtn =
      &ctx.Keep(UI::Button("FreeCashBtn", p, purchase::FreeCash.layout(), "Free cash", palette::Secondary));
  hud.PurchaseBtn = &ctx.Keep(UI::Button("PurchaseBtn", p, purchase::Buy.layout(), "Buy"));
  hud.UnlockWithADBtn = &ctx.Keep(
      UI::Button("UnlockWithADBtn", p, purchase::Video.layout(), "Watch a video", palette::Secondary));
}

// Fills the main canvas from back to front: read-outs, notices, panels, the ad break, the tablet
// and finally the loading cover. Moving a block changes what it covers.
void MainCanvas(TrellwickContext& ctx, UIManager& hud) {
  engine::Transform& canvas = ctx.mainCanvas->transform();

  engine::Image& cashBar =
      ctx.Keep(UI::Panel("CashBar", canvas, InRow(column::CashBar, column::kLeft, column::kWidth)));
  hud.CashBarText =
      &ctx.Keep(UI::Label("CashBarText", cashBar.transform(), Layout::Fill(hud_layout::kBarTextInset),
                          "00.00", 34, engine::TextAnchor::MiddleRight));
  engine::Text& transaction = ctx.Keep(UI::Label("CashTransectionText", canvas,
                                                 InRow(column::CashChange, column::kLeft, column::kWidth), "",
                                                 30, engine::TextAnchor::MiddleRight));
  transaction.gameObject().SetActive(false);
  hud.CashTransectionText = &transaction;

  engine::Image& badge =
      ctx.Keep(UI::Panel("StoreBadge", canvas, InRow(column::StoreBadge, column::kLeft, column::kWidth)));
  // Shows the first logo until another one is set.
  hud.gymLogoImg =
      &ctx.Keep(UI::Picture("gymLogoImg", badge.transform(), hud_layout::store_badge::Logo.layout(),
                            {kLogos[0].name, kLogos[0].color}));
  hud.gymNameText =
      &ctx.Keep(UI::Label("gymNameText", badge.transform(), hud_layout::store_badge::Name.layout(), "", 28,
                          engine::TextAnchor::MiddleLeft));

  hud.dayText = &ctx.Keep(UI::Label("dayText", canvas, hud_layout::top_bar::Day.layout(), "", 36));
  hud.clockText = &ctx.Keep(UI::Label("clockText", canvas, hud_layout::top_bar::Clock.layout(), "", 36,
                                      engine::TextAnchor::MiddleRight));
  hud.customerTimingText = &ctx.Keep(
      UI::Label("customerTimingText", canvas, hud_layout::top_bar::CustomerTiming.layout(), "", 28));

  engine::Image& notice =
      ctx.Keep(UI::Panel("NotificationBox", canvas, hud_layout::top_bar::Notification.layout()));
  hud.NotificationText = &ctx.Keep(
      UI::Label("NotificationText", notice.transform(), Layout::Fill(hud_layout::kNoticeInset), "", 36));
  // A notice only informs: on a small screen it lies over the top row of the
  // action buttons, and a press there must still reach them.
  notice.raycastTarget(false);
  notice.gameObject().SetActive(false);

  engine::Image& cashError =
      ctx.Keep(UI::Panel("NotEnoughCashError", canvas, hud_layout::CashError.layout(), palette::Danger));
  UI::Label("Label", cashError.transform(), Layout::Fill(hud_layout::kNoticeInset), "Not enough cash!", 36);
  cashError.gameObject().SetActive(false);
  hud.NotEnoughCashError = &cashError.gameObject();

  LevelHud(ctx);
  DayReportHud(ctx);
  PurchasePanel(ctx, hud);
  // Before RenamePanel, because the rename panel is opened from the pause menu and has to appear
  // over its full-screen background.
  PausePanel(ctx, hud);
  RenamePanel(ctx, hud);

  // The ad-break countdown of the store.
  engine::Image& adBreak = ctx.Keep(UI::Panel("Ad_Break_Panel", canvas, Layout::Fill(), {0, 0, 0, 0.8f}));
  engine::Text& countdown =
      ctx.Keep(UI::Label("coundownText", adBreak.transform(), hud_layout::AdCountdown.layout(), "", 56));
  adBreak.gameObject().SetActive(false);
  // The store may be null. The panel is then still built but stays hidden with nobody to drive it,
  // so the store has to be in the context before Hud() runs for the countdown to be connected.
  if (ctx.store) {
    ctx.store->Ad_Break_Panel = &adBreak.gameObject();
    ctx.store->coundownText = &countdown;
  }

  // The tablet's screen; its component and contents come with the tool belt.
  engine::Image& tablet = ctx.Keep(UI::Panel("Tablet", canvas, hud_layout::Tablet.layout()));
  // A child of the tablet, so it can be seen only while the tablet is open, even when its own
  // state is on.
  hud.UnPaidBillTab =
      &Indicator(ctx, tablet.transform(), "UnPaidBillTab", hud_layout::TabletUnpaidBill.layout())
           .gameObject();
  tablet.gameObject().SetActive(false);

  // Last, so it covers everything until the first frame has run.
  engine::Image& loading = ctx.Keep(UI::Panel("Loading", canvas, Layout::Fill(), {0.05f, 0.05f, 0.07f, 1}));
  UI::Label("Label", loading.transform(), Layout::Fill(), "Loading...", 48);
  // The one cover that is not switched off here.
  hud.Loading = &loading.gameObject();
}

}  // namespace

// Makes the root, the manager and the canvases in dependency order, and publishes them in the
// context for the builders that run later, such as Counter(), which binds the zoom buttons through
// ctx_.hud.
void TrellwickBuilder::Hud() {
  ctx_.hudRoot = &ctx_.Keep(engine::CreateObject("HUD"));
  ctx_.hud = &ctx_.hudRoot->AddComponent<UIManager>();
  ctx_.playerCanvas = &ctx_.Keep(UI::Canvas("PlayerCanvas", &ctx_.hudRoot->transform()));
  ctx_.mainCanvas = &ctx_.Keep(UI::Canvas("MainCanvas", &ctx_.hudRoot->transform()));
  ctx_.hud->PlayerCanvas = ctx_.playerCanvas;
  ctx_.hud->MainCanvas = ctx_.mainCanvas;
  // Runs first, so the register's buttons become the earliest children of the main canvas and its
  // notices and panels draw over them.
  PlayerCanvas(ctx_, *ctx_.hud);
  MainCanvas(ctx_, *ctx_.hud);
}

}  // namespace game::scenes
