// The first game's tutorial: TutorialManager (the store variant) on its own
// object, made after every other area so that its start-up follows the
// store's and the mess field's (both read "IsTutorial" first), with every
// field it drives, and the objects made for it:
//
//   in the yard (all hidden; the steps show them)
//     TrashBags        PackageLift; TrashBag0..2, packages (BoxCollider,
//                      Rigidbody, Mess layer) that LiftButton lifts into the
//                      hands and a "Garbage" container takes (the ray's rule 4)
//     DummyTrashBags   their look-alikes without collider or body
//     Footprints       three dirt decals from the mess field's dirt template
//                      (tag "dirt", trigger), so the broom sweeps them
//     DummyFootprints  the same decals with their trigger off and no tag
//     PracticeSmell    a smell from the mess field's smell template
//     SaleBoardPointer, DoorPointer, CounterPointer, GarbagePointer  3D
//                      markers over the sale board, the entrance, the counter
//                      and garbage container 0; RepairMachineIndicator over
//                      the repair machine; GarbageOutline round container 0
//     DoorZone         TutorialTrigger with a trigger box across the entrance
//   on the HUD
//     objective        the instruction banner (Animator: state "Attention"
//                      restarts its attention animation) with objText
//     SkipBtn          "Skip", shown only while the tutorial runs
//     CamTutorial, MoveTutorial  the look and walk hints
//     LiftButton       the trash bags' pick-up control
//     hint fingers     pictures on (or beside) the widgets they point at
//     adItems          a disabled, non-interactable CanvasGroup on every
//                      advert card of the register's list but board 0's: the
//                      step that enables them leaves only board 0 to press
//
// Buttons held back (non-interactable) for the whole tutorial
// (buttonsTodisable): the pause button, so neither the main menu nor the
// rename panel can cut in; the tablet button; the register's Adverts and
// Bills tabs until their steps. From the counter step on (otherButtons): the
// register's Members and Store tabs, its skip-wait, advert and skip-night
// offers, and the purchase panel's two video offers, so the tutorial is
// played with its own cash. The register's Store, Adverts and Bills tabs are
// the tutorial's StoreButton, AdsButton and RentButton; the tool belt's
// buttons its BroomButton, SprayButton and WrenchButton.
//
// The HUD's DoorButton, shown by DoorZone, toggles the doors as the look
// ray's door rule does; during the tutorial the steps move the doors, so it
// does nothing then.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/Layers.h"
#include "core/Types.h"
#include "engine/anim/Animator.h"
#include "engine/input/TouchLook.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UI.h"
#include "player/GarbageHandler.h"
#include "scenes/Bindings.h"
#include "scenes/HudLayout.h"
#include "scenes/ShapeFactory.h"
#include "scenes/TrellwickBuilder.h"
#include "scenes/TutorialAids.h"
#include "scenes/UiFactory.h"
#include "store/Recycling_Manager.h"
#include "store/Recycling_Mechine.h"
#include "tutorial/TutorialManager.h"
#include "ui/UIManager.h"

namespace game::scenes {

namespace {

using engine::Color;
using engine::Vec3;
using Shapes = ShapeFactory;
using UI = UiFactory;

constexpr Vec3 kBagSize{0.5f, 0.55f, 0.5f};  // metres
constexpr Color kBagColor{0.1f, 0.12f, 0.1f, 1};
constexpr Color kPointerColor{1, 0.85f, 0.1f, 1};
constexpr Color kOutlineColor{1, 0.85f, 0.1f, 0.35f};
constexpr float kOutlineGrowth = 1.08f;  // the outline's size over the container's
const engine::Sprite kFinger{"Finger", Color::White()};
constexpr engine::Vec2 kFingerSize{72, 72};  // pixels

// A bag's look: the sack and its knot, on the Mess layer.
void BagLook(engine::GameObject& bag) {
  Shapes::Shape("Sack", &bag.transform(), engine::MeshShape::Sphere, {0, kBagSize.y * 0.45f, 0},
                kBagSize * Vec3{1, 0.9f, 1}, kBagColor)
      .layer(layers::Mess);
  Shapes::Shape("Knot", &bag.transform(), engine::MeshShape::Sphere, {0, kBagSize.y * 0.95f, 0},
                {0.12f, 0.1f, 0.12f}, kBagColor)
      .layer(layers::Mess);
}

engine::GameObject& Bag(TrellwickContext& ctx, std::string name, engine::Transform& parent, Vec3 at,
                        bool package) {
  engine::GameObject& bag = ctx.Keep(Shapes::Point(std::move(name), &parent, at));
  bag.layer(layers::Mess);
  if (package) {
    Shapes::AddBoxCollider(bag, kBagSize, {0, kBagSize.y / 2, 0});
    bag.AddComponent<engine::Rigidbody>();
  }
  BagLook(bag);
  return bag;
}

// A dirt decal from the mess field's template at `at`, turned by `yaw`.
engine::GameObject& Decal(TrellwickContext& ctx, const std::string& name, engine::Transform& parent, Vec3 at,
                          float yaw) {
  const std::vector<engine::Prefab>& dirt = ctx.mess->dirtPrefabs;
  engine::GameObject& decal =
      dirt.empty() ? Shapes::Point(name, &parent, at, yaw)
                   : engine::Instantiate(dirt.front(), at, engine::math::Euler({0, yaw, 0}), &parent);
  decal.name(name);
  return ctx.Keep(decal);
}

// A hidden 3D marker over what it marks: a ball just above `at` under a
// stem. No collider, so the look ray and the walking body pass through it.
engine::GameObject& Pointer(TrellwickContext& ctx, const char* name, engine::Transform& parent, Vec3 at) {
  engine::GameObject& p = ctx.Keep(Shapes::Point(name, &parent, at));
  Shapes::Shape("Stem", &p.transform(), engine::MeshShape::Cylinder, {0, 0.55f, 0}, {0.12f, 0.5f, 0.12f},
                kPointerColor);
  Shapes::Shape("Head", &p.transform(), engine::MeshShape::Sphere, {0, 0.15f, 0}, {0.3f, 0.3f, 0.3f},
                kPointerColor);
  p.SetActive(false);
  return p;
}

// A hidden hint finger on `parent` (usually the widget it points at).
engine::GameObject& Finger(TrellwickContext& ctx, const char* name, engine::Transform& parent,
                           const Layout& layout) {
  engine::Image& finger = ctx.Keep(UI::Picture(name, parent, layout, kFinger));
  finger.raycastTarget(false);
  finger.gameObject().SetActive(false);
  return finger.gameObject();
}
// Just above the widget, pointing down at it.
engine::GameObject& FingerOn(TrellwickContext& ctx, const char* name, engine::GameObject* widget) {
  engine::Transform& at = widget ? widget->transform() : ctx.mainCanvas->transform();
  return Finger(ctx, name, at, Layout::At(anchor::Top, {0, kFingerSize.y}, kFingerSize));
}

// A hidden hint: a see-through panel with its text, stopping no pointer.
engine::GameObject& Hint(TrellwickContext& ctx, const char* name, engine::Transform& parent, const Layout& at,
                         const char* text) {
  engine::Image& hint = ctx.Keep(UI::Panel(name, parent, at, {0, 0, 0, 0.45f}));
  hint.raycastTarget(false);
  UI::Label("Label", hint.transform(), Layout::Fill(8), text, 34);
  hint.gameObject().SetActive(false);
  return hint.gameObject();
}

engine::Button* ButtonNamed(const SceneIndex& index, const char* name) {
  return index.Get<engine::Button>(name);
}

// Buttons by name, skipping any the scene lacks.
std::vector<engine::Button*> Buttons(const SceneIndex& index, std::initializer_list<const char*> names) {
  std::vector<engine::Button*> out;
  for (const char* n : names)
    if (engine::Button* b = ButtonNamed(index, n)) out.push_back(b);
  return out;
}

Recycling_Mechine* FirstOwnedWorkingMachine(const std::vector<Recycling_Mechine*>& stations) {
  for (Recycling_Mechine* m : stations)
    if (m && m->isPurchased && IsWorkingMachine(m->type)) return m;
  return nullptr;
}

using T = TutorialManager;

// The scene's objects the steps show and hide, by name.
struct ObjectLookup {
  engine::GameObject* T::*field;
  const char* name;
};
constexpr ObjectLookup kSceneObjects[] = {
    {&T::DoorLeft, "DoorLeft"},         {&T::DoorRight, "DoorRight"},     {&T::OpenSign, "OpenSign"},
    {&T::CloseSign, "CloseSign"},       {&T::ForSaleBoard, "GymForSale"}, {&T::Broom, "YardBroom"},
    {&T::Spray, "YardSpray"},           {&T::Wrench, "YardWrench"},       {&T::Joystick, "Joystick"},
    {&T::SprintButton, "SprintButton"}, {&T::CamBlock, "CamBlock"},
};

// The buttons the steps switch and bind, by name.
struct ButtonLookup {
  engine::Button* T::*field;
  const char* name;
};
constexpr ButtonLookup kSceneButtons[] = {
    {&T::StoreButton, "CatalogueTab"},    {&T::AdsButton, "AdvertsTab"},
    {&T::RentButton, "BillsTab"},         {&T::BroomButton, "BroomToolButton"},
    {&T::SprayButton, "SprayToolButton"}, {&T::WrenchButton, "WrenchToolButton"},
    {&T::adItemButton, "AdvertButton0"},
};

// The hint fingers, each just above the widget it points at.
struct FingerPlacement {
  engine::GameObject* T::*field;
  const char* name;
  const char* widget;
};
constexpr FingerPlacement kFingers[] = {
    {&T::interactFinger, "interactFinger", "interactButton"},
    {&T::membershipFinger, "membershipFinger", "PaperButton"},
    {&T::ADItemFinger, "ADItemFinger", "AdvertButton0"},
    {&T::PurchaseFinger, "PurchaseFinger", "PurchaseBtn"},
    {&T::DoorFinger, "DoorFinger", "DoorButton"},
    {&T::StoreFinger, "StoreFinger", "CatalogueTab"},
    {&T::AdsFinger, "AdsFinger", "AdvertsTab"},
    {&T::RentFinger, "RentFinger", "BillsTab"},
    {&T::toolsBtnFinger, "toolsBtnFinger", "ToolsButton"},
    {&T::BroomButtonFinger, "BroomButtonFinger", "BroomToolButton"},
    {&T::SprayButtonFinger, "SprayButtonFinger", "SprayToolButton"},
    {&T::WrenchButtonFinger, "WrenchButtonFinger", "WrenchToolButton"},
};

// What covers the game, moved over the banner and the Skip button in this order.
// The ad break's countdown covers every panel: it catches every press.
constexpr const char* kDrawnOverTheBanner[] = {"PausePanel",    "ChangePanel",        "TabletBackdrop",
                                               "PurchasePanel", "NotEnoughCashError", "Ad_Break_Panel",
                                               "Loading"};

// The practice mess: the trash bags (and the LiftButton that lifts them),
// the footprints and the smell, each beside its stand-in.
void PracticeMess(TrellwickContext& ctx, T& t) {
  const TutorialConfig& c = ctx.config.tutorial;
  engine::Transform& yard = ctx.yard->transform();
  engine::GameObject& bags = ctx.Keep(Shapes::Point("TrashBags", &yard, {0, 0, 0}));
  engine::GameObject& dummyBags = ctx.Keep(Shapes::Point("DummyTrashBags", &yard, {0, 0, 0}));
  auto& lift = bags.AddComponent<PackageLift>();
  for (std::size_t i = 0; i < c.trashBags.size(); ++i) {
    lift.packages.emplace_back(
        &Bag(ctx, "TrashBag" + std::to_string(i), bags.transform(), c.trashBags[i], true));
    Bag(ctx, "DummyTrashBag" + std::to_string(i), dummyBags.transform(), c.trashBags[i], false);
  }
  engine::Button& liftButton =
      ctx.Keep(UI::Button("LiftButton", ctx.playerCanvas->transform(),
                          Layout::At(anchor::BottomRight, {-460, 340}, {180, 110}), "Lift"));
  liftButton.gameObject().SetActive(false);
  lift.button = &liftButton;
  Bind(liftButton, lift, [](PackageLift& l) { l.Lift(); });
  bags.SetActive(false);
  dummyBags.SetActive(false);
  t.TrashBags = &bags;
  t.DummyTrashBags = &dummyBags;

  engine::GameObject& prints = ctx.Keep(Shapes::Point("Footprints", &yard, {0, 0, 0}));
  engine::GameObject& dummyPrints = ctx.Keep(Shapes::Point("DummyFootprints", &yard, {0, 0, 0}));
  for (std::size_t i = 0; i < c.footprints.size(); ++i) {
    const float yaw = i % 2 == 0 ? -12.f : 12.f;  // left, right, left
    Decal(ctx, "Footprint" + std::to_string(i), prints.transform(), c.footprints[i], yaw);
    engine::GameObject& dummy =
        Decal(ctx, "DummyFootprint" + std::to_string(i), dummyPrints.transform(), c.footprints[i], yaw);
    dummy.tag("Untagged");
    for (engine::Collider* zone : dummy.GetComponents<engine::Collider>()) zone->enabled(false);
  }
  prints.SetActive(false);
  dummyPrints.SetActive(false);
  t.Footprints = &prints;
  t.DummyFootprints = &dummyPrints;

  if (!ctx.mess->smellPrefabs.empty()) {
    engine::GameObject& smell =
        engine::Instantiate(ctx.mess->smellPrefabs.front(), c.smell, engine::math::Identity(), &yard);
    smell.name("PracticeSmell");
    ctx.Keep(smell);
    smell.SetActive(false);
    t.Smell = &smell;
  }
}

// The repair practice (the first owned working machine), the 3D pointers and
// the container's outline.
void Pointers(TrellwickContext& ctx, T& t) {
  const YardConfig& y = ctx.config.yard;
  const SceneIndex& index = *ctx.index;
  engine::Transform& pointers =
      ctx.Keep(Shapes::Point("TutorialPointers", &ctx.yard->transform(), {0, 0, 0})).transform();
  t.RepairMachine = FirstOwnedWorkingMachine(ctx.stations);
  if (Recycling_Mechine* m = t.RepairMachine) {
    const Vec3 over = m->RepairError ? m->RepairError->transform().position() : m->transform().position();
    t.RepairMachineIndicator = &Pointer(ctx, "RepairMachineIndicator", pointers, over + Vec3{0, 0.4f, 0});
  }

  const float hz = y.size.y / 2;
  if (t.ForSaleBoard)
    t.SaleBoardPointer = &Pointer(ctx, "SaleBoardPointer", pointers,
                                  t.ForSaleBoard->transform().position() + Vec3{0, 2.3f, 0});
  t.DoorPointer =
      &Pointer(ctx, "DoorPointer", pointers, {y.entrance.x, y.entrance.doorHeight + 0.4f, -hz + 1.f});
  if (ctx.counter)
    t.CounterPointer =
        &Pointer(ctx, "CounterPointer", pointers,
                 ctx.counter->transform().position() + Vec3{0, ctx.config.counter.size.y + 0.9f, 0});
  if (engine::GameObject* bin = index.Find("GarbageContainer0")) {
    t.GarbagePointer =
        &Pointer(ctx, "GarbagePointer", pointers, bin->transform().position() + Vec3{0, 1.6f, 0});
    if (const auto* box = bin->GetComponent<engine::BoxCollider>()) {
      engine::GameObject& outline = ctx.Keep(Shapes::Box("GarbageOutline", &bin->transform(), box->center(),
                                                         box->size() * kOutlineGrowth, kOutlineColor));
      outline.SetActive(false);
      t.GarbageOutline = &outline;
    }
  }
}

// The door zone, and the HUD's door button, which does nothing while the
// tutorial moves the doors.
void DoorZone(TrellwickContext& ctx) {
  const YardConfig& y = ctx.config.yard;
  engine::GameObject& zone =
      ctx.Keep(Shapes::Point("DoorZone", &ctx.yard->transform(), {y.entrance.x, 0, -y.size.y / 2}));
  Shapes::AddBoxCollider(zone, {y.entrance.width + 1, y.entrance.doorHeight, 4},
                         {0, y.entrance.doorHeight / 2, 0})
      .isTrigger(true);
  zone.AddComponent<TutorialTrigger>();
  Bind(*ctx.hud->DoorButton, *ctx.store, [](Recycling_Manager& store) {
    if (!store.IsTutorial) store.ShopStatus(!store.isShopOpen);
  });
}

// The banner, the Skip button and the control hints. The first two are the
// last row of the HUD's left column (HudLayout.h), left of the register's
// monitor and above the joystick, so the Skip button covers nothing a step
// asks for; the banner takes no pointer.
void BannerAndHints(TrellwickContext& ctx, engine::GameObject& root, T& t) {
  namespace column = hud_layout::left_column;
  engine::Transform& main = ctx.mainCanvas->transform();
  engine::Image& banner = ctx.Keep(UI::Panel(
      "objective", main, hud_layout::InRow(column::Tutorial, column::kBannerLeft, column::kBannerWidth),
      palette::Panel));
  banner.raycastTarget(false);
  banner.gameObject().AddComponent<engine::Animator>();
  t.objText = &ctx.Keep(UI::Label("objText", banner.transform(), Layout::Fill(12), "", 34));
  banner.gameObject().SetActive(false);
  t.objective = &banner.gameObject();

  engine::Button& skip = ctx.Keep(UI::Button(
      "SkipBtn", main,
      hud_layout::InRow({column::Tutorial.top, column::kSkipHeight}, column::kLeft, column::kSkipWidth),
      "Skip", palette::Secondary, 24));
  skip.gameObject().SetActive(false);
  t.SkipBtn = &skip;
  root.GetComponent<ShownWhileTutorial>()->objects.emplace_back(&skip.gameObject());

  engine::Transform& controls = ctx.index->Find("FPController")->transform();
  t.CamTutorial = &Hint(ctx, "CamTutorial", controls, Layout::At(anchor::Right, {-200, 0}, {560, 160}),
                        "Drag here to look around");
  t.MoveTutorial = &Hint(ctx, "MoveTutorial", controls, Layout::At(anchor::BottomLeft, {60, 400}, {420, 110}),
                         "Drag the stick to walk");
}

// The buttons held back and the lists whose scrolling the steps switch.
void HeldBack(TrellwickContext& ctx, T& t) {
  const SceneIndex& index = *ctx.index;
  t.buttonsTodisable = Buttons(index, {"pauseButton", "TabletButton", "AdvertsTab", "BillsTab"});
  t.otherButtons = Buttons(index, {"MembershipTab", "CatalogueTab", "SkipWaitBtn", "PlaceAdBtn",
                                   "SkipTimeBtn", "FreeCashBtn", "UnlockWithADBtn", "skipTimeBtn"});
  t.StoreScroll = index.Get<engine::ScrollRect>("CatalogueList");
  t.AdScroll = index.Get<engine::ScrollRect>("AdvertsList");
  // Board 0's card is the one to press: the groups hold the other cards back.
  for (std::size_t i = 1; i < ctx.config.billboards.size(); ++i) {
    engine::GameObject* card = index.Find("AdvertItem" + std::to_string(i));
    if (!card) continue;
    auto& group = card->AddComponent<engine::CanvasGroup>();
    group.interactable(false);
    group.alpha(0.5f);
    group.enabled(false);
    t.adItems.push_back(&group);
  }
}

// The hint fingers on the widgets they point at. The first catalogue row and
// the first bill are made at run time: their fingers lie in the lists where
// those rows' buttons come.
void Fingers(TrellwickContext& ctx, T& t) {
  const SceneIndex& index = *ctx.index;
  for (const FingerPlacement& f : kFingers) t.*f.field = &FingerOn(ctx, f.name, index.Find(f.widget));
  // Catalogue cards are 225 x 260 px, 10 px apart; a card's buy button sits
  // at its bottom centre. Bill rows are 70 px high, 8 px apart, their pay
  // button at the right end.
  engine::Transform& main = ctx.mainCanvas->transform();
  engine::GameObject* catalogue = index.Find("CatalogueList");
  t.itemFinger = &Finger(ctx, "itemFinger", catalogue ? catalogue->transform() : main,
                         Layout::At(anchor::TopLeft, {10 + 112.5f - kFingerSize.x / 2, -140}, kFingerSize));
  engine::GameObject* billsList = index.Find("BillsList");
  t.RentItemFinger = &Finger(ctx, "RentItemFinger", billsList ? billsList->transform() : main,
                             Layout::At(anchor::TopRight, {-240, 0}, kFingerSize));
}

}  // namespace

void TrellwickBuilder::Tutorial() {
  const SceneIndex& index = *ctx_.index;
  engine::GameObject& root = ctx_.Keep(engine::CreateObject("Tutorial"));
  // Before the tutorial, so that it starts first: what it shows, the first
  // step may hide (the gym variant hides the Skip button).
  root.AddComponent<ShownWhileTutorial>();
  auto& t = root.AddComponent<TutorialManager>();
  t.isTurtorial_1 = true;

  for (const ObjectLookup& o : kSceneObjects) t.*o.field = index.Find(o.name);
  for (const ButtonLookup& b : kSceneButtons) t.*b.field = ButtonNamed(index, b.name);
  PracticeMess(ctx_, t);
  Pointers(ctx_, t);
  DoorZone(ctx_);
  BannerAndHints(ctx_, root, t);
  HeldBack(ctx_, t);
  Fingers(ctx_, t);
  t.cameraLook = ctx_.player->GetComponent<engine::TouchLook>();
  for (const char* name : kDrawnOverTheBanner) UI::DrawOnTop(index.Find(name));
}

}  // namespace game::scenes
