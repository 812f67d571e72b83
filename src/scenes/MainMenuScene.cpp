#include "scenes/MainMenuScene.h"

#include <string>

#include "engine/object/World.h"
#include "engine/ui/UI.h"
#include "scenes/SceneIndex.h"
#include "scenes/UiFactory.h"
#include "ui/LowMemory.h"
#include "ui/MainMenu.h"

namespace game::scenes {

namespace {

using UI = UiFactory;

constexpr engine::Color kBackdrop{0.1f, 0.12f, 0.1f, 1};
constexpr engine::Color kBarBack{0.2f, 0.2f, 0.22f, 1};

}  // namespace

void BuildMainMenu(engine::Scene& scene) { BuildMainMenu(scene, MainMenuSettings{}); }

void BuildMainMenu(engine::Scene&, const MainMenuSettings& settings) {
  engine::GameObject& root = engine::CreateObject(std::string(kMainMenuScene));
  auto& index = root.AddComponent<SceneIndex>();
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

  // Drawn last, over everything, and catching the pointer while shown.
  engine::Image& loading = keep(UI::Panel("Loading", c, Layout::Fill(), {0.05f, 0.05f, 0.07f, 1}));
  engine::Transform& l = loading.transform();
  UI::Label("LoadingLabel", l, Layout::At(anchor::Center, {0, 80}, {800, 100}), "Loading...", 48);
  engine::Image& bar = UI::Panel("LoadingBar", l, Layout::At(anchor::Center, {0, -40}, {900, 48}), kBarBack);
  engine::Image& fill = keep(UI::Panel("loadingFill", bar.transform(), Layout::Fill(4), palette::Button));
  fill.type(engine::ImageType::Filled);
  fill.fillMethod(engine::FillMethod::Horizontal);
  fill.fillAmount(0);
  loading.gameObject().SetActive(false);

  auto& menu = root.AddComponent<MainMenu>();
  menu.PlayBtn = &play;
  menu.ExitBtn = &exit;
  menu.Loading = &loading.gameObject();
  menu.loadingFill = &fill;
  menu.CashText = &cash;

  if (settings.silenceLog && !engine::world().FindObjectOfType<LowMemory>(true)) {
    // A root of its own: it is carried over every later scene load.
    engine::CreateObject("LowMemory").AddComponent<LowMemory>();
  }
}

}  // namespace game::scenes
