// The settings controls. The sliders, the song pictures, the mute marker and
// the version label sit in the pause panel's settings (made with the HUD);
// here the sliders are bound to the HUD's settings, the frame-rate slider
// gets its five choices, and the radio button and the link buttons are added:
// in the pause panel, and again on the tablet's "TabletSettingsScreen" (when
// the tablet has one), which the pause panel cannot be reached from. The
// invert-look toggle (made with the pause panel's sliders, and again on the
// tablet) is bound to the HUD's ToggleInvertLook, its labels handed to the HUD.
#include <array>
#include <string>
#include <utility>

#include "engine/ui/UI.h"
#include "scenes/Bindings.h"
#include "scenes/HudLayout.h"
#include "scenes/TrellwickBuilder.h"
#include "scenes/UiFactory.h"
#include "ui/UIManager.h"

namespace game::scenes {

namespace {

using UI = UiFactory;

// Frame-rate choices 0 to 4: 30, up to 60, the display's rate, 120, 150.
constexpr float kLastFrameRateChoice = 4;

struct LinkArt {
  const char* button;
  const char* label;
  const char* url;
};
constexpr std::array kLinks{
    LinkArt{"HelpLinkButton", "Help", "https://example.com/junkyard/help"},
    LinkArt{"PrivacyLinkButton", "Privacy", "https://example.com/junkyard/privacy"},
};

template <class F>
void BindSlider(engine::Slider* slider, UIManager& hud, F f) {
  if (!slider) return;
  slider->onValueChanged.RemoveAllListeners();
  slider->onValueChanged.AddListener(CallingWith<float>(hud, std::move(f)));
}

void RadioButton(TrellwickContext& ctx, const std::string& name, engine::Transform& parent,
                 const Layout& layout) {
  Bind(ctx.Keep(UI::Button(name, parent, layout, "Next song", palette::Secondary)), *ctx.hud,
       [](UIManager& u) { u.ChangeRadio(); });
}

// An invert-look toggle: bound to the HUD, its label read by it.
void InvertLookToggle(TrellwickContext& ctx, engine::Button& toggle) {
  Bind(toggle, *ctx.hud, [](UIManager& u) { u.ToggleInvertLook(); });
  if (auto* label = toggle.transform().Find("Label"))
    ctx.hud->InvertLookLabels.push_back(label->gameObject().GetComponent<engine::Text>());
}

// The link buttons in a column from `top`, `step` pixels apart.
void LinkButtons(TrellwickContext& ctx, const std::string& prefix, engine::Transform& parent,
                 engine::Vec2 anchor, engine::Vec2 top, float step, engine::Vec2 size) {
  for (std::size_t i = 0; i < kLinks.size(); ++i) {
    const LinkArt& link = kLinks[i];
    engine::Button& b = ctx.Keep(UI::Button(
        prefix + link.button, parent, Layout::At(anchor, {top.x, top.y - step * static_cast<float>(i)}, size),
        link.label, palette::Secondary));
    const std::string url = link.url;
    Bind(b, *ctx.hud, [url](UIManager& u) { u.OpenURL(url); });
  }
}

}  // namespace

void TrellwickBuilder::Settings() {
  UIManager& hud = *ctx_.hud;
  if (hud.FrameRateSlider) {
    hud.FrameRateSlider->minValue(0);
    hud.FrameRateSlider->maxValue(kLastFrameRateChoice);
    hud.FrameRateSlider->wholeNumbers(true);
  }
  BindSlider(hud.FrameRateSlider, hud, [](UIManager& u, float v) { u.SetFrameRate(v); });
  BindSlider(hud.ShadowsSlider, hud, [](UIManager& u, float v) { u.SetShadows(v); });
  BindSlider(hud.CamSensSlider, hud, [](UIManager& u, float v) { u.SetCamSensitivity(v); });

  // Beside the song pictures, and the links under the pause panel's buttons.
  namespace pausing = hud_layout::pause_panel;
  if (ctx_.settingsPanel)
    RadioButton(ctx_, "RadioButton", ctx_.settingsPanel->transform(),
                Layout::At(anchor::TopRight, {0, pausing::Radio.position.y}, pausing::kRadioButtonSize));
  if (hud.PausePanel)  // in the column of the pause panel's buttons, under them
    LinkButtons(ctx_, "", hud.PausePanel->transform(), anchor::Center,
                {pausing::kButtonsX, pausing::kButtonsTop - 3 * pausing::kButtonsStep}, pausing::kButtonsStep,
                pausing::kButtonSize);
  hud.InvertLookLabels.clear();
  if (engine::Button* toggle = ctx_.index->Get<engine::Button>("InvertLookButton"))
    InvertLookToggle(ctx_, *toggle);

  if (engine::GameObject* screen = ctx_.index->Find("TabletSettingsScreen")) {
    engine::Transform& s = screen->transform();
    RadioButton(ctx_, "TabRadioButton", s, Layout::At(anchor::Center, {0, 120}, {360, 90}));
    InvertLookToggle(
        ctx_, ctx_.Keep(UI::Button("TabInvertLookButton", s, Layout::At(anchor::Center, {0, 250}, {440, 90}),
                                   "Invert look: Off", palette::Secondary)));
    LinkButtons(ctx_, "Tab", s, anchor::Center, {0, -20}, 120, {360, 90});
  }
}

}  // namespace game::scenes
