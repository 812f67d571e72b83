// The tutorial's part of the gameplay scene: TutorialManager and every field
// it drives, the practice trash bags (lifted by their own control, thrown
// into a garbage container), the footprints the broom sweeps, the door zone
// and its door button, and the station the tutorial buys.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "clock/TimeManager.h"
#include "core/Layers.h"
#include "core/Types.h"
#include "engine/anim/Animator.h"
#include "engine/input/TouchLook.h"
#include "engine/input/VirtualJoystick.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UI.h"
#include "player/CameraRaycast.h"
#include "player/GarbageHandler.h"
#include "player/PlayerManager.h"
#include "player/TrackPad.h"
#include "player/broomHandler.h"
#include "scenes/SceneFixture.h"
#include "scenes/TrellwickConfig.h"
#include "scenes/TutorialAids.h"
#include "store/Recycling_Manager.h"
#include "store/Recycling_Mechine.h"
#include "support/AllocationCounter.h"
#include "tutorial/TutorialManager.h"
#include "ui/UIManager.h"

using namespace game;
using engine::Vec2;
using engine::Vec3;
using scenes::TrellwickConfig;

namespace {

using scenes_test::ShippedConfig;

bool Shown(const engine::GameObject& go) { return go.activeInHierarchy(); }

std::size_t RegistryIndex(const engine::World& w, const engine::Component* c) {
  const auto& r = w.componentRegistry();
  return static_cast<std::size_t>(std::find(r.begin(), r.end(), c) - r.begin());
}

}  // namespace

class TrellwickTutorial : public scenes_test::SceneTest {
 protected:
  // A fresh game (the tutorial runs) or one after it, at the first frame.
  void Load(bool tutorialDone) {
    if (tutorialDone) world().prefs().SetInt("IsTutorial", 1);
    LoadTrellwick();
    Frames(2);
  }

  TutorialManager& tutorial() { return *TutorialManager::instance; }
  UIManager& hud() { return *UIManager::instance; }
  PlayerManager& hands() { return *PlayerManager::instance; }
  engine::TouchLook& Look() { return Get<engine::TouchLook>("Player"); }

  // Puts the body at `at` facing `yaw` degrees, the view level.
  void Stand(Vec3 at, float yaw) {
    Obj("Player").transform().SetPositionAndRotation(at, engine::math::Euler({0, yaw, 0}));
    Look().ResetRotation();
  }
  // Pitches the view at `point` with one look-pad drag (the body already
  // faces it) and lets the ray look along the new view.
  void PitchAt(Vec3 point) {
    const Vec3 d = point - Get<engine::Camera>("PlayerCamera").transform().position();
    const float pitch = std::atan2(d.y, glm::length(Vec2{d.x, d.z})) * engine::math::kRad2Deg;
    const float perPixel = engine::TouchLook::kDegreesPerPixel;
    Get<TrackPad>("TouchLook").OnDrag({{1400, 540}, {0, pitch / (Look().sensitivityY * perPixel)}, 1});
    Frames(2);
  }
  // Frames until the tutorial's camera guidance has handed the look back.
  void Settle() {
    for (int i = 0; i < 600 && Shown(Obj("CamBlock")); ++i) Frames(1);
    ASSERT_FALSE(Shown(Obj("CamBlock"))) << "the guidance never ended";
  }
};

// Every scene reference of the tutorial, and what it must be.
TEST_F(TrellwickTutorial, EveryFieldIsWiredToWhatTheStepsSwitch) {
  LoadTrellwick();
  ASSERT_NE(TutorialManager::instance, nullptr);
  EXPECT_EQ(world().log().CountContaining("Scene index:"), 0u) << "every name is kept once";
  const TutorialManager& t = tutorial();
  const UIManager& h = hud();
  EXPECT_TRUE(t.isTurtorial_1) << "the store variant";

  struct Field {
    const char* name;
    const void* actual;
    const void* expected;  // null: only set
  };
  auto go = [this](const char* n) -> const void* { return &Obj(n); };
  auto button = [this](const char* n) -> const void* { return &Get<engine::Button>(n); };
  const std::vector<Field> fields{
      {"objective", t.objective, go("objective")},
      {"objText", t.objText, &Get<engine::Text>("objText")},
      {"DoorLeft", t.DoorLeft, go("DoorLeft")},
      {"DoorRight", t.DoorRight, go("DoorRight")},
      {"OpenSign", t.OpenSign, go("OpenSign")},
      {"CloseSign", t.CloseSign, go("CloseSign")},
      {"ForSaleBoard", t.ForSaleBoard, go("GymForSale")},
      {"TrashBags", t.TrashBags, go("TrashBags")},
      {"DummyTrashBags", t.DummyTrashBags, go("DummyTrashBags")},
      {"Footprints", t.Footprints, go("Footprints")},
      {"DummyFootprints", t.DummyFootprints, go("DummyFootprints")},
      {"Smell", t.Smell, go("PracticeSmell")},
      {"Broom", t.Broom, go("YardBroom")},
      {"Spray", t.Spray, go("YardSpray")},
      {"Wrench", t.Wrench, go("YardWrench")},
      {"RepairMachine", t.RepairMachine, nullptr},
      {"RepairMachineIndicator", t.RepairMachineIndicator, go("RepairMachineIndicator")},
      {"SaleBoardPointer", t.SaleBoardPointer, go("SaleBoardPointer")},
      {"DoorPointer", t.DoorPointer, go("DoorPointer")},
      {"CounterPointer", t.CounterPointer, go("CounterPointer")},
      {"GarbagePointer", t.GarbagePointer, go("GarbagePointer")},
      {"GarbageOutline", t.GarbageOutline, go("GarbageOutline")},
      {"interactFinger", t.interactFinger, go("interactFinger")},
      {"membershipFinger", t.membershipFinger, go("membershipFinger")},
      {"itemFinger", t.itemFinger, go("itemFinger")},
      {"ADItemFinger", t.ADItemFinger, go("ADItemFinger")},
      {"RentItemFinger", t.RentItemFinger, go("RentItemFinger")},
      {"PurchaseFinger", t.PurchaseFinger, go("PurchaseFinger")},
      {"DoorFinger", t.DoorFinger, go("DoorFinger")},
      {"StoreFinger", t.StoreFinger, go("StoreFinger")},
      {"AdsFinger", t.AdsFinger, go("AdsFinger")},
      {"RentFinger", t.RentFinger, go("RentFinger")},
      {"toolsBtnFinger", t.toolsBtnFinger, go("toolsBtnFinger")},
      {"BroomButtonFinger", t.BroomButtonFinger, go("BroomButtonFinger")},
      {"SprayButtonFinger", t.SprayButtonFinger, go("SprayButtonFinger")},
      {"WrenchButtonFinger", t.WrenchButtonFinger, go("WrenchButtonFinger")},
      {"SkipBtn", t.SkipBtn, button("SkipBtn")},
      {"StoreButton", t.StoreButton, button("CatalogueTab")},
      {"AdsButton", t.AdsButton, button("AdvertsTab")},
      {"RentButton", t.RentButton, button("BillsTab")},
      {"BroomButton", t.BroomButton, button("BroomToolButton")},
      {"SprayButton", t.SprayButton, button("SprayToolButton")},
      {"WrenchButton", t.WrenchButton, button("WrenchToolButton")},
      {"adItemButton", t.adItemButton, button("AdvertButton0")},
      {"StoreScroll", t.StoreScroll, &Get<engine::ScrollRect>("CatalogueList")},
      {"AdScroll", t.AdScroll, &Get<engine::ScrollRect>("AdvertsList")},
      {"CamTutorial", t.CamTutorial, go("CamTutorial")},
      {"MoveTutorial", t.MoveTutorial, go("MoveTutorial")},
      {"Joystick", t.Joystick, go("Joystick")},
      {"SprintButton", t.SprintButton, go("SprintButton")},
      {"cameraLook", t.cameraLook, &Look()},
      {"CamBlock", t.CamBlock, go("CamBlock")},
  };
  for (const Field& f : fields) {
    SCOPED_TRACE(f.name);
    EXPECT_NE(f.actual, nullptr);
    if (f.expected) {
      EXPECT_EQ(f.actual, f.expected);
    }
  }
  EXPECT_EQ(t.rotationSpeed, 5.f);
  EXPECT_EQ(t.stopThreshold, 1.f);
  EXPECT_NE(t.objective->GetComponent<engine::Animator>(), nullptr) << "the banner's attention animation";
  EXPECT_EQ(t.Joystick->GetComponent<engine::VirtualJoystick>(), &Get<engine::VirtualJoystick>("Joystick"));
  EXPECT_EQ(t.Smell->tag(), "smell");
  EXPECT_NE(t.Smell->GetComponentInChildren<engine::ParticleSystem>(true), nullptr);

  // The held-back buttons: never the ones a step asks for before the end.
  const std::vector<engine::Button*> disabled{&Get<engine::Button>("pauseButton"), h.TabletButton,
                                              t.AdsButton, t.RentButton};
  EXPECT_EQ(t.buttonsTodisable, disabled);
  const std::vector<engine::Button*> other{&Get<engine::Button>("MembershipTab"),
                                           t.StoreButton,
                                           &Get<engine::Button>("SkipWaitBtn"),
                                           &Get<engine::Button>("PlaceAdBtn"),
                                           &Get<engine::Button>("SkipTimeBtn"),
                                           h.FreeCashBtn,
                                           h.UnlockWithADBtn,
                                           &Get<engine::Button>("skipTimeBtn")};
  EXPECT_EQ(t.otherButtons, other);

  // The advert cards other than board 0's are the ones the groups hold back.
  const std::size_t boards = ShippedConfig().billboards.size();
  ASSERT_EQ(t.adItems.size(), boards - 1);
  for (std::size_t i = 0; i < t.adItems.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(&t.adItems[i]->gameObject(), &Obj("AdvertItem" + std::to_string(i + 1)));
    EXPECT_FALSE(t.adItems[i]->enabled());
    EXPECT_FALSE(t.adItems[i]->interactable());
  }

  // Created after the store, the clock and the mess field: their start-up
  // (which reads "IsTutorial") runs before the tutorial's.
  const std::size_t at = RegistryIndex(world(), &t);
  EXPECT_GT(at, RegistryIndex(world(), Recycling_Manager::instance));
  EXPECT_GT(at, RegistryIndex(world(), TimeManager::instance));
  EXPECT_GT(at, RegistryIndex(world(), GarbageHandler::Instance));
}

// What the steps show starts hidden, in a first game and in a later one.
TEST_F(TrellwickTutorial, EverythingTheStepsShowStartsHidden) {
  LoadTrellwick();
  for (const char* name : {"objective",
                           "TrashBags",
                           "DummyTrashBags",
                           "Footprints",
                           "DummyFootprints",
                           "PracticeSmell",
                           "RepairMachineIndicator",
                           "SaleBoardPointer",
                           "DoorPointer",
                           "CounterPointer",
                           "GarbagePointer",
                           "GarbageOutline",
                           "interactFinger",
                           "membershipFinger",
                           "itemFinger",
                           "ADItemFinger",
                           "RentItemFinger",
                           "PurchaseFinger",
                           "DoorFinger",
                           "StoreFinger",
                           "AdsFinger",
                           "RentFinger",
                           "toolsBtnFinger",
                           "BroomButtonFinger",
                           "SprayButtonFinger",
                           "WrenchButtonFinger",
                           "CamTutorial",
                           "MoveTutorial",
                           "LiftButton",
                           "SkipBtn"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Obj(name).activeSelf());
  }
  // No finger or hint stops the pointer over what it points at.
  for (const char* name : {"interactFinger", "itemFinger", "PurchaseFinger", "CamTutorial", "MoveTutorial"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Get<engine::Image>(name).raycastTarget());
  }
}

// The first frame of a fresh game runs step 0; a later game never starts it,
// and its Skip button (which would run step 0 again) is not shown.
struct StartCase {
  const char* what;
  bool done;
  int step;
  bool skipShown, lookHintShown, joystickShown, dummiesShown;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.what; }

class TrellwickTutorialStart : public TrellwickTutorial, public ::testing::WithParamInterface<StartCase> {};

TEST_P(TrellwickTutorialStart, ShowsTheTutorialOnlyInAFreshGame) {
  const StartCase& c = GetParam();
  Load(c.done);
  EXPECT_EQ(tutorial().step, c.step);
  EXPECT_EQ(Recycling_Manager::instance->IsTutorial, !c.done);
  EXPECT_EQ(Shown(Obj("SkipBtn")), c.skipShown);
  EXPECT_EQ(Shown(Obj("CamTutorial")), c.lookHintShown);
  EXPECT_EQ(Shown(Obj("Joystick")), c.joystickShown);
  EXPECT_EQ(Shown(Obj("DummyTrashBags")), c.dummiesShown);
  EXPECT_EQ(Shown(Obj("DummyFootprints")), c.dummiesShown);
}

INSTANTIATE_TEST_SUITE_P(Table, TrellwickTutorialStart,
                         ::testing::Values(StartCase{"FreshGame", false, 1, true, true, false, true},
                                           StartCase{"AfterTheTutorial", true, 0, false, false, true, false}),
                         [](const auto& row) { return std::string(row.param.what); });

// The gym variant's first step hides the Skip button, and nothing in the
// scene shows it again; the store variant keeps it until the tutorial ends.
TEST_F(TrellwickTutorial, TheSkipButtonIsTheFirstStepsToHide) {
  LoadTrellwick();
  tutorial().isTurtorial_1 = false;  // the gym variant, before its first step
  Frames(3);
  ASSERT_EQ(tutorial().step, 1);
  EXPECT_EQ(tutorial().objText->text(), "Purchase Gym!");
  EXPECT_FALSE(Shown(Obj("SkipBtn")));

  world_.reset();
  SetUp();
  Load(false);
  EXPECT_TRUE(Shown(Obj("SkipBtn")));
  Recycling_Manager::instance->IsTutorial = false;  // the tutorial's last step
  Frames(1);
  EXPECT_FALSE(Shown(Obj("SkipBtn"))) << "gone once the tutorial is done";
}

// Catalogue entry 0 is what the tutorial buys; the repair practice uses an
// owned working machine that customers use too; a store can still serve.
TEST_F(TrellwickTutorial, TheStationsGiveTheTutorialAMachineToBuyAndOneToRepair) {
  Load(false);
  const auto& machines = Recycling_Manager::instance->Machines;
  ASSERT_FALSE(machines.empty());
  EXPECT_EQ(machines[0]->type, MachineType::MetalMachine);
  EXPECT_EQ(machines[0]->Id, 0);
  EXPECT_FALSE(machines[0]->isPurchased);
  Recycling_Mechine* repair = tutorial().RepairMachine;
  ASSERT_NE(repair, nullptr);
  EXPECT_NE(repair, machines[0]);
  EXPECT_TRUE(repair->isPurchased);
  EXPECT_TRUE(IsWorkingMachine(repair->type));
  const auto& owned = Recycling_Manager::instance->PurchasedMachines;
  EXPECT_NE(std::find(owned.begin(), owned.end(), repair), owned.end());
  bool room = false, rack = false;
  for (const Recycling_Mechine* m : owned) {
    room |= m->type == MachineType::ChangeRoom;
    rack |= m->type == MachineType::Rack;
  }
  EXPECT_TRUE(room && rack) << "customers can change and take a helmet";
  // Its purchase key is reset while the tutorial is not done, so a scene
  // that owned it would keep it from being bought.
  EXPECT_FALSE(ShippedConfig().stations[0].owned);
}

// The three practice bags: looked at with free hands, the lift control
// offers one; lifted, it rides in the hands and the garbage container by the
// entrance takes it. During the tutorial each throw counts, the third ends
// the trash step.
TEST_F(TrellwickTutorial, TrashBagsAreLiftedByTheirControlAndThrownIntoTheContainer) {
  const TrellwickConfig config = ShippedConfig();
  Load(false);
  // Up to "Clean Trash!": look, walk, buy the store, close the rename panel.
  for (int i = 0; i < 3; ++i) tutorial().Continue();
  ASSERT_TRUE(Get<engine::Button>("RenameCloseButton").Click());
  ASSERT_EQ(tutorial().step, 5);
  ASSERT_TRUE(Shown(Obj("TrashBags")));
  Settle();

  engine::Button& lift = Get<engine::Button>("LiftButton");
  engine::GameObject& bin = Obj("GarbageContainer0");
  const Vec3 binAt = bin.transform().position();
  for (std::size_t i = 0; i < scenes::kTutorialPieces; ++i) {
    SCOPED_TRACE(i);
    engine::GameObject& bag = Obj("TrashBag" + std::to_string(i));
    engine::Ref<engine::GameObject> alive = &bag;
    ASSERT_NE(bag.GetComponent<engine::Collider>(), nullptr);
    ASSERT_NE(bag.GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_NE(bag.tag(), "GarbageItem") << "a package, not garbage for the can";
    const Vec3 at = bag.transform().position();
    EXPECT_NEAR(at.x, config.tutorial.trashBags[i].x, 1e-4f);
    EXPECT_NEAR(at.z, config.tutorial.trashBags[i].z, 1e-4f);

    Stand(at + Vec3{0, 0, 1.3f}, 180);
    EXPECT_FALSE(Shown(lift.gameObject())) << "offered only while looked at";
    PitchAt(at + Vec3{0, 0.25f, 0});
    ASSERT_EQ(CameraRaycast::instance->lastHighlightedObject.get(), &bag);
    ASSERT_TRUE(Shown(lift.gameObject()));
    ASSERT_TRUE(lift.Click());
    EXPECT_EQ(hands().garbage_item.get(), &bag);
    EXPECT_TRUE(hands().HoldingSomthing);
    Frames(1);
    EXPECT_FALSE(Shown(lift.gameObject())) << "hands full";
    Seconds(0.6);
    EXPECT_TRUE(bag.transform().IsChildOf(*hands().PickupPoint));
    EXPECT_TRUE(Shown(Obj("GarbageOutline")));
    EXPECT_TRUE(Shown(Obj("GarbagePointer")));
    Settle();

    Stand({binAt.x, 0, binAt.z + 1.2f}, 180);
    PitchAt(bin.GetComponent<engine::Collider>()->bounds().center);
    ASSERT_EQ(CameraRaycast::instance->lastHighlightedObject.get(), &bin);
    ASSERT_TRUE(Shown(hud().interactButton->gameObject()));
    ASSERT_TRUE(hud().interactButton->Click());
    Frames(1);
    EXPECT_FALSE(alive) << "thrown away";
    EXPECT_FALSE(hands().HoldingSomthing);
    EXPECT_FALSE(Shown(Obj("GarbageOutline")));
    EXPECT_EQ(tutorial().trashCounter, static_cast<int>(i) + 1);
    EXPECT_EQ(tutorial().step, i + 1 < scenes::kTutorialPieces ? 5 : 6);
    Settle();
  }
  EXPECT_EQ(tutorial().objText->text(), "PickUp vaccume!");
}

// With a tool in hand the bag is not offered: the hands are not free. The
// control goes with the bags.
TEST_F(TrellwickTutorial, ABagIsOfferedOnlyToFreeHandsAndOnlyWhileTheBagsAreShown) {
  Load(true);
  Obj("TrashBags").SetActive(true);
  engine::GameObject& bag = Obj("TrashBag0");
  const Vec3 at = bag.transform().position();
  Stand(at + Vec3{0, 0, 1.3f}, 180);
  PitchAt(at + Vec3{0, 0.25f, 0});
  engine::Button& lift = Get<engine::Button>("LiftButton");
  ASSERT_TRUE(Shown(lift.gameObject()));

  ASSERT_TRUE(hud().ToolsButton->Click());
  ASSERT_TRUE(Get<engine::Button>("BroomToolButton").Click());
  Frames(1);
  EXPECT_FALSE(Shown(lift.gameObject())) << "a tool in hand";
  lift.gameObject().SetActive(true);  // a press that was on its way lifts nothing
  ASSERT_TRUE(lift.Click());
  EXPECT_EQ(hands().garbage_item.get(), nullptr);
  EXPECT_FALSE(Shown(lift.gameObject()));

  ASSERT_TRUE(hud().ToolsButton->Click());
  ASSERT_TRUE(Get<engine::Button>("NoToolButton").Click());
  Frames(2);
  ASSERT_TRUE(Shown(lift.gameObject())) << "hands free again";
  Obj("TrashBags").SetActive(false);
  EXPECT_FALSE(Shown(lift.gameObject())) << "hidden with the bags";
}

// The tutorial area's per-frame aids allocate nothing in steady state,
// offering a bag or not.
TEST_F(TrellwickTutorial, ItsPerFrameAidsAllocateNothing) {
  Load(false);
  Obj("TrashBags").SetActive(true);
  const Vec3 at = Obj("TrashBag0").transform().position();
  Settle();
  Stand(at + Vec3{0, 0, 1.3f}, 180);
  PitchAt(at + Vec3{0, 0.25f, 0});
  auto& lift = Get<scenes::PackageLift>("TrashBags");
  auto& skip = Get<scenes::ShownWhileTutorial>("Tutorial");
  ASSERT_TRUE(Shown(Obj("LiftButton")));
  {
    testing_support::AllocationCounter counter;
    for (int frame = 0; frame < 3; ++frame) {
      lift.LateUpdate();
      skip.LateUpdate();
    }
    EXPECT_EQ(counter.count(), 0u) << "offering";
  }
  CameraRaycast::instance->lastHighlightedObject.reset();  // as the ray does when it sees nothing
  lift.LateUpdate();
  ASSERT_FALSE(Shown(Obj("LiftButton")));
  testing_support::AllocationCounter counter;
  for (int frame = 0; frame < 3; ++frame) lift.LateUpdate();
  EXPECT_EQ(counter.count(), 0u) << "not offering";
}

// The footprints are dirt decals the broom sweeps; their stand-ins are not.
TEST_F(TrellwickTutorial, FootprintsAreDecalsTheBroomSweepsAndTheirStandInsAreNot) {
  const TrellwickConfig config = ShippedConfig();
  Load(true);
  GarbageHandler& mess = *GarbageHandler::Instance;
  for (std::size_t i = 0; i < scenes::kTutorialPieces; ++i) {
    SCOPED_TRACE(i);
    engine::GameObject& print = Obj("Footprint" + std::to_string(i));
    engine::GameObject& dummy = Obj("DummyFootprint" + std::to_string(i));
    EXPECT_EQ(print.tag(), "dirt");
    EXPECT_EQ(print.layer(), layers::Mess);
    ASSERT_NE(print.GetComponent<engine::Collider>(), nullptr);
    EXPECT_TRUE(print.GetComponent<engine::Collider>()->isTrigger());
    EXPECT_TRUE(print.GetComponent<engine::Collider>()->enabled());
    EXPECT_NE(print.GetComponentInChildren<engine::SpriteRenderer>(true), nullptr);
    EXPECT_NE(dummy.tag(), "dirt");
    EXPECT_FALSE(dummy.GetComponent<engine::Collider>()->enabled());
    EXPECT_EQ(dummy.GetComponentInChildren<engine::SpriteRenderer>(true)->sprite(),
              print.GetComponentInChildren<engine::SpriteRenderer>(true)->sprite());
    EXPECT_NEAR(print.transform().position().x, config.tutorial.footprints[i].x, 1e-4f);
    EXPECT_NEAR(print.transform().position().z, config.tutorial.footprints[i].z, 1e-4f);
  }

  // Swept with the broom, one after the other, as the tutorial shows them.
  Obj("Footprints").SetActive(true);
  mess.AddGarbage(0.35f);
  ASSERT_TRUE(hud().ToolsButton->Click());
  ASSERT_TRUE(Get<engine::Button>("BroomToolButton").Click());
  const float meter = mess.Fill();
  for (std::size_t i = 0; i < scenes::kTutorialPieces; ++i) {
    SCOPED_TRACE(i);
    engine::Ref<engine::GameObject> print = &Obj("Footprint" + std::to_string(i));
    Stand(print->transform().position() + Vec3{0, 0, -0.6f}, 0);
    Frames(1);
    ASSERT_TRUE(Shown(hud().BroomButton->gameObject()));
    ASSERT_TRUE(hud().BroomButton->PointerDown());
    for (int f = 0; f < 200 && print; ++f) Frames(1);
    hud().BroomButton->PointerUp();
    EXPECT_FALSE(print) << "swept away";
  }
  EXPECT_NEAR(mess.Fill(), meter - 3 * GarbageHandler::kStep, 1e-4f);
  Obj("DummyFootprints").SetActive(true);
  Frames(2);
  EXPECT_EQ(Get<broomHandler>("Broom").dirtTemp.get(), nullptr) << "nothing to sweep in a stand-in";
}

// The door zone across the entrance shows the door button to the player
// standing in it; the button toggles the doors, except during the tutorial,
// whose steps move them.
struct DoorCase {
  const char* what;
  bool done;
  bool opens;
};
void PrintTo(const DoorCase& c, std::ostream* os) { *os << c.what; }

class TrellwickTutorialDoor : public TrellwickTutorial, public ::testing::WithParamInterface<DoorCase> {};

TEST_P(TrellwickTutorialDoor, TheZoneShowsTheDoorButton) {
  const DoorCase& c = GetParam();
  world().prefs().SetFloat("Time", 12.f);
  Load(c.done);
  const TrellwickConfig config = ShippedConfig();
  const float hz = config.yard.size.y / 2;
  engine::GameObject& zone = Obj("DoorZone");
  ASSERT_NE(zone.GetComponent<TutorialTrigger>(), nullptr);
  ASSERT_TRUE(zone.GetComponent<engine::Collider>()->isTrigger());
  engine::Button& door = *hud().DoorButton;
  Recycling_Manager& store = *Recycling_Manager::instance;
  store.ShopStatus(false);
  Seconds(1.1);
  EXPECT_FALSE(Shown(door.gameObject()));

  Stand({config.yard.entrance.x, 0, -hz + 1.f}, 180);
  Frames(2);
  ASSERT_TRUE(Shown(door.gameObject())) << "inside the zone";
  EXPECT_TRUE(door.Click());
  EXPECT_EQ(store.isShopOpen, c.opens);
  Seconds(1.1);
  EXPECT_NEAR(Obj("DoorLeft").transform().localEulerAngles().y, c.opens ? 135.f : 0.f, 0.5f);

  Stand({config.yard.entrance.x, 0, -hz + 4.f}, 180);  // still facing the doors, out of the zone
  Frames(2);
  EXPECT_FALSE(Shown(door.gameObject())) << "left the zone";
}

INSTANTIATE_TEST_SUITE_P(Table, TrellwickTutorialDoor,
                         ::testing::Values(DoorCase{"AfterTheTutorial", true, true},
                                           DoorCase{"DuringTheTutorial", false, false}),
                         [](const auto& row) { return std::string(row.param.what); });

// Practice mess the steps could not count to three, or could not reach.
struct BadTutorialConfig {
  const char* what;
  void (*spoil)(TrellwickConfig&);
  const char* expected;  // part of the one message
};
void PrintTo(const BadTutorialConfig& c, std::ostream* os) { *os << c.what; }

class TrellwickTutorialConfig : public ::testing::TestWithParam<BadTutorialConfig> {};

TEST_P(TrellwickTutorialConfig, IsRefusedNamingTheMember) {
  TrellwickConfig config;
  ASSERT_TRUE(scenes::Validate(config).empty());
  GetParam().spoil(config);
  const std::vector<std::string> errors = scenes::Validate(config);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(GetParam().expected), std::string::npos) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrellwickTutorialConfig,
    ::testing::Values(BadTutorialConfig{"TwoBags",
                                        [](TrellwickConfig& c) { c.tutorial.trashBags.pop_back(); },
                                        "tutorial.trashBags: 2 places"},
                      BadTutorialConfig{"FourFootprints",
                                        [](TrellwickConfig& c) {
                                          c.tutorial.footprints.push_back({0, 0, 0});
                                        },
                                        "tutorial.footprints: 4 places"},
                      BadTutorialConfig{"BagOnTheStreet",
                                        [](TrellwickConfig& c) {
                                          c.tutorial.trashBags[1] = {0, 0, -14};
                                        },
                                        "tutorial.trashBags[1]"},
                      BadTutorialConfig{"SmellOnTheFloor", [](TrellwickConfig& c) { c.tutorial.smell.y = 0; },
                                        "tutorial.smell"},
                      BadTutorialConfig{"SmellOverTheSpray",
                                        [](TrellwickConfig& c) { c.tutorial.smell.y = 2.5f; },
                                        "tutorial.smell: its height"}),
    [](const auto& row) { return std::string(row.param.what); });
