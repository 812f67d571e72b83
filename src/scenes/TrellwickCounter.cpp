// The cash counter and the register's screen.
//
// The counter is a box on the Interactable layer tagged "CashCounter" (what
// the look ray finds) carrying CashCounterManager; its local +Z side faces
// the line. Its children: the desk and till looks, and the register's two
// camera views (hidden; the register shows one while in use).
//
// The register's screen is its own canvas ("RegisterScreen"), a root made
// before the HUD so the HUD's buttons draw over it; RegisterScreenView shows
// it only while a register camera is on. On it:
//   PopUpMessage (hidden) with popUpText: the customer's request bubble
//   Monitor:
//     the tab buttons (HeaderButtons) over the tab screens (Screens): the
//       memberships (the three answer buttons, the locks over Metal and
//       Plastic, and WaitingScreen with NextCustomerTimer over them), then
//       the catalogue, adverts and bills screens that later areas fill
//     the footer: SkipWaitBtn, PlaceAdBtn, SkipTimeBtn (the offers: the
//       billboards and the package's hook bind them)
//     TouchProtection, over everything on the monitor
#include <array>
#include <string>

#include "core/Layers.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "scenes/Bindings.h"
#include "scenes/RegisterScreenView.h"
#include "scenes/ShapeFactory.h"
#include "scenes/Tabs.h"
#include "scenes/TrellwickBuilder.h"
#include "scenes/UiFactory.h"
#include "store/CashCounterManager.h"
#include "ui/UIManager.h"

namespace game::scenes {

namespace {

using engine::Color;
using engine::Vec3;
using Shapes = ShapeFactory;
using UI = UiFactory;

struct MembershipArt {
  const char* button;
  const char* label;
  Color color;       // the request colour of the type
  const char* lock;  // null: never locked
};
// One row per SubscriptionType, in its order.
constexpr std::array kMemberships{
    MembershipArt{"PaperButton", "Paper", {0, 1, 0, 1}, nullptr},
    MembershipArt{"MetalButton", "Metal", {0, 0, 1, 1}, "MetalLock"},
    MembershipArt{"PlasticButton", "Plastic", {0, 1, 1, 1}, "PlasticLock"},
};

constexpr engine::Vec2 kMonitorSize{1000, 600};  // pixels
constexpr float kTabHeight = 80, kFooterHeight = 100;

engine::GameObject& Camera(TrellwickContext& ctx, const char* name, engine::Transform& counter, Vec3 local,
                           Vec3 lookAtLocal) {
  engine::GameObject& go = ctx.Keep(Shapes::Point(name, &counter, local));
  auto& cam = go.AddComponent<engine::Camera>();
  cam.depth(camera_depth::Register);
  go.transform().LookAt(counter.TransformPoint(lookAtLocal));
  go.SetActive(false);
  return go;
}

}  // namespace

void TrellwickBuilder::RegisterScreen() {
  engine::GameObject& canvas = ctx_.Keep(UI::Canvas("RegisterScreen"));
  ctx_.registerScreen = &canvas;
  engine::Transform& c = canvas.transform();

  engine::Image& bubble = ctx_.Keep(UI::Panel(
      "PopUpMessage", c, Layout::At(anchor::Center, {0, 200}, {640, 120}), {0.1f, 0.1f, 0.12f, 0.92f}));
  ctx_.Keep(UI::Label("popUpText", bubble.transform(), Layout::Fill(10), "", 44));
  bubble.gameObject().SetActive(false);

  engine::Image& monitor =
      ctx_.Keep(UI::Panel("Monitor", c, Layout::At(anchor::Bottom, {0, 40}, kMonitorSize)));
  engine::Transform& m = monitor.transform();

  const float tabWidth = (kMonitorSize.x - 20) / static_cast<float>(RegisterTabs().size());
  const Layout content{{0, 0},
                       {1, 1},
                       {0.5f, 0.5f},
                       {0, (kFooterHeight - kTabHeight) / 2},
                       {-20, -(kTabHeight + kFooterHeight)}};
  for (std::size_t i = 0; i < RegisterTabs().size(); ++i) {
    ctx_.Keep(UI::Button(RegisterTabs()[i].button, m,
                         Layout::At(anchor::TopLeft, {10 + tabWidth * static_cast<float>(i), -8},
                                    {tabWidth - 8, kTabHeight - 12}),
                         RegisterTabs()[i].label, palette::Secondary));
    engine::GameObject& screen = ctx_.Keep(UI::Box(RegisterTabs()[i].screen, m, content));
    if (i > 0)
      UI::Label("Title", screen.transform(), Layout::At(anchor::Top, {0, -10}, {600, 60}),
                RegisterTabs()[i].label, 36);
  }

  engine::Transform& members = ctx_.index->Find(RegisterTabs()[0].screen)->transform();
  UI::Label("Title", members, Layout::At(anchor::Top, {0, -10}, {600, 60}), "Which membership?", 36);
  for (std::size_t i = 0; i < kMemberships.size(); ++i) {
    const MembershipArt& art = kMemberships[i];
    engine::Button& b = ctx_.Keep(UI::Button(
        art.button, members, Layout::At(anchor::Center, {(static_cast<float>(i) - 1) * 310, -30}, {280, 200}),
        art.label, art.color, 40));
    if (art.lock) {
      engine::Image& lock = ctx_.Keep(UI::Panel(art.lock, b.transform(), Layout::Fill(), {0, 0, 0, 0.6f}));
      lock.raycastTarget(false);
      UI::Label("Label", lock.transform(), Layout::Fill(), "Locked", 32);
    }
  }
  // Opaque: the answers it hides must not show through while nobody asks.
  engine::Color cover = palette::Panel;
  cover.a = 1;
  engine::Image& waiting = ctx_.Keep(UI::Panel("WaitingScreen", members, Layout::Fill(), cover));
  ctx_.Keep(UI::Label("NextCustomerTimer", waiting.transform(), Layout::Fill(20), "", 40));

  constexpr std::array kFooter{std::array{"SkipWaitBtn", "Skip the wait"},
                               std::array{"PlaceAdBtn", "Place an advert"},
                               std::array{"SkipTimeBtn", "Skip the night"}};
  for (std::size_t i = 0; i < kFooter.size(); ++i) {
    engine::Button& b = ctx_.Keep(UI::Button(
        kFooter[i][0], m,
        Layout::At(anchor::Bottom, {(static_cast<float>(i) - 1) * 320, 15}, {300, kFooterHeight - 30}),
        kFooter[i][1], palette::Secondary));
    b.gameObject().SetActive(false);  // the register shows them by the hour
  }

  // Last on the monitor, so it covers everything on it.
  ctx_.Keep(UI::Panel("TouchProtection", m, Layout::Fill(), {0, 0, 0, 0.35f}));
}

void TrellwickBuilder::Counter() {
  const CounterConfig& k = ctx_.config.counter;
  engine::GameObject& counter = ctx_.Keep(Shapes::Point("Counter", nullptr, k.position, k.yaw));
  counter.tag("CashCounter");
  counter.layer(layers::Interactable);
  Shapes::AddBoxCollider(counter, k.size, {0, k.size.y / 2, 0});
  Shapes::Box("Desk", &counter.transform(), {0, k.size.y / 2, 0}, k.size, {0.42f, 0.3f, 0.2f, 1});
  Shapes::Box("Till", &counter.transform(), {0, k.size.y + 0.2f, -k.size.z * 0.15f}, {0.5f, 0.4f, 0.35f},
              {0.15f, 0.15f, 0.17f, 1});
  ctx_.counter = &counter;

  // The cashier stands on the local -Z side: the normal view looks over the
  // desk at the line, the zoomed one down at the till.
  engine::Transform& t = counter.transform();
  engine::GameObject& normal =
      Camera(ctx_, "CounterCamera", t, {0, 1.7f, -k.size.z / 2 - 0.6f}, {0, 1.2f, k.size.z / 2 + 1.5f});
  engine::GameObject& zoomed = Camera(ctx_, "ZoomedCamera", t, {0, k.size.y + 0.7f, -k.size.z / 2 - 0.2f},
                                      {0, k.size.y + 0.2f, -k.size.z * 0.15f});

  auto& reg = counter.AddComponent<CashCounterManager>();
  ctx_.cashCounter = &reg;
  const SceneIndex& index = *ctx_.index;
  reg.WaitingScreen = index.Find("WaitingScreen");
  reg.NextCustomerTimer = index.Get<engine::Text>("NextCustomerTimer");
  reg.SkipWaitBtn = index.Get<engine::Button>("SkipWaitBtn");
  reg.PlaceAdBtn = index.Get<engine::Button>("PlaceAdBtn");
  reg.SkipTimeBtn = index.Get<engine::Button>("SkipTimeBtn");
  reg.TouchProtection = index.Find("TouchProtection");
  reg.PopUpMessage = index.Find("PopUpMessage");
  reg.popUpText = index.Get<engine::Text>("popUpText");
  reg.Screens.clear();
  reg.HeaderButtons.clear();
  for (std::size_t i = 0; i < RegisterTabs().size(); ++i) {
    reg.Screens.push_back(index.Find(RegisterTabs()[i].screen));
    engine::Button* tab = index.Get<engine::Button>(RegisterTabs()[i].button);
    reg.HeaderButtons.push_back(tab);
    const int screen = static_cast<int>(i);
    Bind(*tab, reg, [screen](CashCounterManager& r) { r.ShowScreen(screen); });
  }
  reg.CounterCamera = &normal;
  reg.ZoomedCamera = &zoomed;
  for (std::size_t i = 0; i < kMemberships.size(); ++i) {
    engine::Button* b = index.Get<engine::Button>(kMemberships[i].button);
    reg.membershipButton[i] = b;
    const int answer = static_cast<int>(i);
    Bind(*b, reg, [answer](CashCounterManager& r) { r.SelectSubsciption(answer); });
  }
  reg.membershipButtonlock = {index.Find("MetalLock"), index.Find("PlasticLock")};
  reg.delay_For_MoveInQueue = k.delay_For_MoveInQueue;

  UIManager& hud = *ctx_.hud;
  Bind(*hud.ZoomButton, reg, [](CashCounterManager& r) { r.ZoomScreen(); });
  Bind(*hud.UnZoomButton, reg, [](CashCounterManager& r) { r.UnZoomScreen(); });

  auto& view = counter.AddComponent<RegisterScreenView>();
  view.screen = ctx_.registerScreen;
  view.cameras = {&normal, &zoomed};
  ctx_.registerScreen->SetActive(false);
}

}  // namespace game::scenes
