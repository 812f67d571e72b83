// The whole first-game tutorial (the store variant) in the real gameplay
// scene, from a fresh save, played as a new player plays it: drag the look
// pad, drag the joystick, walk to the sale board and buy the store, close the
// rename panel, lift three trash bags and throw each into the garbage
// container, pick up the broom and sweep three footprints, the spray and the
// smell, the wrench and the repair, serve the first customer at the
// register, buy catalogue entry 0, place billboard 0 and pay the practice
// bill. Then the game is started again on the same save.
//
// The test only drags the look pad and the joystick and presses buttons that
// are shown, interactable and under the pointer where they are drawn; it
// never moves or turns the player (the tutorial's camera guidance turns the
// body itself, and the player waits while it does). Checked on every frame:
// the body moves no faster than walking allows. Checked after every
// instruction: the tutorial moved on by exactly one step, with the next
// instruction on its banner, and the cash is what the steps gave minus what
// was spent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "core/Types.h"
#include "engine/input/FirstPersonController.h"
#include "engine/input/TouchLook.h"
#include "engine/input/VirtualJoystick.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "player/PlayerManager.h"
#include "player/TrackPad.h"
#include "scenario/Fingers.h"
#include "scenes/SceneFixture.h"
#include "scenes/TrellwickConfig.h"
#include "store/CashCounterManager.h"
#include "store/Recycling_Manager.h"
#include "store/Recycling_Mechine.h"
#include "tutorial/TutorialManager.h"
#include "ui/BillItem.h"
#include "ui/BillsHandler.h"
#include "ui/ShopItem.h"
#include "ui/ShopManager.h"
#include "ui/UIManager.h"

using namespace game;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr double kGiveUp = 40;  // game seconds for any one leg or wait

// What the tutorial's steps give (the store's price at "Purchase store!" is
// the grant of the first step) and the counter's first sale: the first
// customer of the tutorial always asks for Paper.
constexpr float kGrant = 10000, kStepReward = 100, kPaperSale = 50;

using scenes_test::ShippedConfig;

}  // namespace

// Components update in creation order, or in a new order every frame:
// nothing promises one, and the tutorial must hold in any.
struct PlayCase {
  const char* what;
  bool shuffled;
};
void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.what; }

class Tutorial : public scenario_test::FingerTest, public ::testing::WithParamInterface<PlayCase> {
 protected:
  Tutorial() : FingerTest(kGiveUp) {}

  void SetUp() override {
    SceneTest::SetUp();
    Restart();
  }

  // A new run of the game on the same save: a new world, the scene loaded,
  // its first frames run.
  void Restart() {
    world_.reset();  // the store's last writes reach the save as it closes
    engine::WorldOptions o;
    o.seed = 1;
    o.prefs = std::make_unique<engine::MemoryPrefBackend>(save_);
    o.shuffleUpdates = GetParam().shuffled;
    o.shuffleSeed = 7;
    world_ = std::make_unique<engine::World>(std::move(o));
    world().log().Capture(true);
    game::scenes::RegisterScenes(world().scenes());
    LoadTrellwick();
    Frames(2);
    BindControls();
    block_ = &Obj("CamBlock");
  }

  TutorialManager& tutorial() { return *TutorialManager::instance; }
  UIManager& hud() { return *UIManager::instance; }
  float Cash() const { return Recycling_Manager::Cash(); }

  void For(double seconds) {
    const double until = world().time().time() + seconds;
    while (world().time().time() < until) Frame();
  }

  // The camera guidance holds the look (CamBlock shown): the player waits.
  bool Guided() const override { return block_->activeInHierarchy(); }
  void WaitForTheView() {
    const double until = world().time().time() + kGiveUp;
    while (Guided()) {
      ASSERT_LT(world().time().time(), until) << "the guidance never handed the view back";
      Thumb(false);
      Frame();
    }
  }

  Vec3 CentreOf(const char* name) { return Obj(name).GetComponent<engine::Collider>()->bounds().center; }

  // Waits (a few seconds at most) for the object to show.
  bool WaitShown(const engine::GameObject& go, double seconds = 3) {
    const double until = world().time().time() + seconds;
    while (!go.activeInHierarchy() && world().time().time() < until) Frame();
    return go.activeInHierarchy();
  }

  // A finger on the middle of the button as drawn: it must be the button
  // that takes the press, and the press must be accepted.
  void Press(engine::Button& button) {
    const std::string name = button.gameObject().name();
    ASSERT_TRUE(button.gameObject().activeInHierarchy()) << name << " is not shown";
    const Vec2 at = button.GetComponent<engine::Rect>()->ScreenRect(screen_).center();
    engine::Button* under = engine::PickButton(world(), at, screen_);
    EXPECT_EQ(under, &button) << name << " cannot be pressed where it is drawn"
                              << (under ? ": " + under->gameObject().name() + " is over it" : std::string());
    ASSERT_TRUE(button.Click()) << name << " refused the press";
    Frame();
  }
  void Press(const char* name) { Press(Get<engine::Button>(name)); }
  // Holds a hold button until `done` or for `seconds` at most.
  template <class Done>
  void Hold(engine::Button& button, double seconds, Done done) {
    ASSERT_TRUE(WaitShown(button.gameObject())) << button.gameObject().name() << " is not offered";
    ASSERT_TRUE(button.PointerDown());
    const double until = world().time().time() + seconds;
    while (!done() && world().time().time() < until) Frame();
    button.PointerUp();
    Frame();
  }

  // The step the next Continue performs, and the banner's instruction.
  void ExpectStep(int step, const char* instruction) {
    EXPECT_EQ(tutorial().step, step);
    if (instruction) {
      EXPECT_EQ(tutorial().objText->text(), instruction);
    }
  }

  // Interact at a tool lying in the yard, from a little in front of it.
  void PickUpYardTool(const char* name) {
    const Vec3 at = Obj(name).transform().position();
    WalkTo(at + Vec3{0.9f, 0, -0.9f}, 0.3f);
    LookAt(CentreOf(name));
    ASSERT_TRUE(WaitShown(hud().interactButton->gameObject())) << "no interact at " << name;
    Press(*hud().interactButton);
  }
  // The tool belt: the tools button, then the tool's button.
  void Equip(const char* toolButton) {
    Press(*hud().ToolsButton);
    Press(toolButton);
  }

  std::shared_ptr<engine::MemoryPrefBackend::Table> save_ =
      std::make_shared<engine::MemoryPrefBackend::Table>();
  engine::GameObject* block_ = nullptr;
};

TEST_P(Tutorial, ANewPlayerPlaysItThroughAndTheNextGameStartsWithoutIt) {
  const scenes::TrellwickConfig config = ShippedConfig();
  ASSERT_FALSE(config.stations.empty());
  ASSERT_FALSE(config.billboards.empty());
  const float entryPrice = config.stations[0].price;
  const float boardPrice = static_cast<float>(config.billboards[0].price);
  Recycling_Manager& store = *Recycling_Manager::instance;

  // The first frame: the look hint, no joystick yet, the grant in hand.
  ASSERT_TRUE(store.IsTutorial);
  ExpectStep(1, nullptr);
  EXPECT_TRUE(Obj("CamTutorial").activeInHierarchy());
  EXPECT_FALSE(Obj("Joystick").activeInHierarchy());
  EXPECT_FALSE(Obj("SprintButton").activeInHierarchy());
  EXPECT_EQ(Cash(), kGrant);

  // Look around, then walk.
  DragLook(4, 0);
  Frame();
  ExpectStep(2, nullptr);
  EXPECT_TRUE(Obj("MoveTutorial").activeInHierarchy());
  ASSERT_TRUE(Obj("Joystick").activeInHierarchy());
  Thumb(true);
  Frame();
  Thumb(false);
  ExpectStep(3, "Purchase store!");
  WaitForTheView();

  // The sale board: interact buys the store with the grant.
  engine::GameObject& board = Obj("GymForSale");
  WalkTo(board.transform().position() + Vec3{0, 0, 1.3f}, 0.3f);
  LookAt(CentreOf("GymForSale"));
  ASSERT_TRUE(WaitShown(hud().interactButton->gameObject())) << "no interact at the sale board";
  Press(*hud().interactButton);
  ExpectStep(4, "Set store Logo & Name!");
  EXPECT_EQ(Cash(), 0.f);
  EXPECT_FALSE(board.activeInHierarchy());
  ASSERT_TRUE(hud().ChangePanel->activeInHierarchy());
  Press("RenameCloseButton");
  ExpectStep(5, "Clean Trash!");
  ASSERT_TRUE(Obj("TrashBags").activeInHierarchy());

  // Three bags, each lifted and thrown into the container by the entrance.
  engine::GameObject& bin = Obj("GarbageContainer0");
  const Vec3 binFront = bin.transform().position() + Vec3{0, 0, 1.2f};
  for (int i = 0; i < static_cast<int>(scenes::kTutorialPieces); ++i) {
    SCOPED_TRACE(i);
    WaitForTheView();
    engine::Ref<engine::GameObject> bag = &Obj("TrashBag" + std::to_string(i));
    const Vec3 at = bag->transform().position();
    WalkTo(at, 1.3f);
    LookAt(at + Vec3{0, 0.25f, 0});
    ASSERT_TRUE(WaitShown(Obj("LiftButton"))) << "the bag is not offered";
    Press("LiftButton");
    EXPECT_EQ(PlayerManager::instance->garbage_item.get(), bag.get());
    EXPECT_TRUE(Obj("GarbageOutline").activeInHierarchy()) << "the container lights up";
    WaitForTheView();
    WalkTo(binFront, 0.3f);
    LookAt(CentreOf("GarbageContainer0"));
    ASSERT_TRUE(WaitShown(hud().interactButton->gameObject())) << "the container takes nothing";
    Press(*hud().interactButton);
    EXPECT_FALSE(bag) << "thrown away";
    ExpectStep(i < 2 ? 5 : 6, i < 2 ? "Clean Trash!" : "PickUp vaccume!");
  }
  WaitForTheView();

  // The broom, equipped from the tool belt, and the three footprints.
  PickUpYardTool("YardBroom");
  ExpectStep(7, "Equip vaccume!");
  Equip("BroomToolButton");
  ExpectStep(8, "Clean Mud!");
  ASSERT_TRUE(Obj("Footprints").activeInHierarchy());
  for (int i : {2, 1, 0}) {  // nearest first
    SCOPED_TRACE(i);
    WaitForTheView();
    engine::Ref<engine::GameObject> print = &Obj("Footprint" + std::to_string(i));
    WalkTo(print->transform().position(), 0.6f);
    Hold(*hud().BroomButton, 4, [&print] { return !print; });
    EXPECT_FALSE(print) << "not swept";
  }
  ExpectStep(9, "PickUp Spray!");
  EXPECT_EQ(Cash(), kStepReward);
  WaitForTheView();

  // The spray and the smell.
  PickUpYardTool("YardSpray");
  ExpectStep(10, "Equip Spray!");
  Equip("SprayToolButton");
  ExpectStep(11, "Remove Smell!");
  WaitForTheView();
  engine::Ref<engine::GameObject> smell = &Obj("PracticeSmell");
  ASSERT_TRUE(smell->activeInHierarchy());
  const Vec3 smellAt = smell->transform().position();
  WalkTo({smellAt.x, 0, smellAt.z}, 0.9f);
  Hold(*hud().SprayButton, 4, [&smell] { return !smell; });
  EXPECT_FALSE(smell) << "not sprayed away";
  ExpectStep(12, "PickUp Wrench!");
  EXPECT_EQ(Cash(), 2 * kStepReward);
  WaitForTheView();

  // The wrench and the repair of the machine the tutorial breaks.
  PickUpYardTool("YardWrench");
  ExpectStep(13, "Equip Wrench!");
  Equip("WrenchToolButton");
  ExpectStep(14, "Repair Machine!");
  Recycling_Mechine& machine = *tutorial().RepairMachine;
  EXPECT_FALSE(machine.isRepaired);
  WaitForTheView();
  WalkTo(machine.pos->position(), 0.25f);
  LookAt(machine.transform().position() + Vec3{0, 1.f, 0});
  Hold(*hud().RepairButton, 3.2, [&machine] { return machine.isRepaired; });
  EXPECT_TRUE(machine.isRepaired);
  ExpectStep(15, "Go to Counter!");
  EXPECT_EQ(Cash(), 3 * kStepReward);
  WaitForTheView();

  // The register, from the till side of the counter, and the first customer.
  engine::GameObject& counter = Obj("Counter");
  const Vec3 till = counter.transform().TransformPoint({0, 0, -config.counter.size.z / 2 - 0.6f});
  WalkTo({till.x, 0, till.z}, 0.25f);
  LookAt(counter.transform().TransformPoint({0, config.counter.size.y - 0.2f, 0.1f}));
  ASSERT_TRUE(WaitShown(hud().interactButton->gameObject())) << "no interact at the counter";
  Press(*hud().interactButton);
  ExpectStep(16, nullptr);
  EXPECT_FALSE(hud().LeaveCounter->gameObject().activeInHierarchy()) << "no leaving during the tutorial";
  ASSERT_TRUE(WaitShown(Obj("PopUpMessage"), kGiveUp)) << "no customer asked";
  EXPECT_EQ(Get<engine::Text>("popUpText").text(), "Paper");
  Press("PaperButton");
  EXPECT_EQ(Cash(), 3 * kStepReward + kPaperSale);
  ExpectStep(17, "Open Store!");

  // Catalogue entry 0, the only row to press, then the panel's buy button.
  Press("CatalogueTab");
  ExpectStep(18, "Purchase a Machine!");
  const auto& rows = ShopManager::instance->shopItems;
  ASSERT_GE(rows.size(), 2u);
  for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_FALSE(rows[i]->button->pressable()) << "row " << i;
  Press(*rows[0]->button);
  ExpectStep(19, nullptr);
  Press(*hud().PurchaseBtn);
  EXPECT_TRUE(rows[0]->machine->isPurchased);
  EXPECT_EQ(Cash(), 3 * kStepReward + kPaperSale - entryPrice);
  ExpectStep(20, "Open Ads Tab!");

  // Billboard 0, the only advert to press, then buy.
  Press("AdvertsTab");
  ExpectStep(21, "Place Ad!\r\nTo Boost Customers");
  EXPECT_FALSE(Get<engine::Button>("AdvertButton1").pressable()) << "the other boards wait";
  Press("AdvertButton0");
  ExpectStep(22, nullptr);
  Press(*hud().PurchaseBtn);
  EXPECT_EQ(world().prefs().GetInt("BillBoardStatus0", 0), 1);
  EXPECT_EQ(Cash(), 3 * kStepReward + kPaperSale - entryPrice - boardPrice);
  ExpectStep(23, "Open Bills Tab!");

  // The practice bill: its pay button, then the panel's buy button.
  Press("BillsTab");
  ExpectStep(24, "Pay Unpaid Bill!\r\nto Avoid Legal Action");
  ASSERT_FALSE(BillsHandler::instance->Bills.empty());
  Frame();  // the new row is laid out
  Press(*BillsHandler::instance->Bills.front()->button);
  ExpectStep(25, nullptr);
  Press(*hud().PurchaseBtn);
  ExpectStep(26, nullptr);

  // Done: saved, and the store's own game is back.
  const float earned = kGrant - kGrant + 3 * kStepReward + kPaperSale;
  const float spent = entryPrice + boardPrice + BillsHandler::kTutorialPrice;
  EXPECT_EQ(world().prefs().GetInt("IsTutorial", 0), 1);
  EXPECT_FALSE(store.IsTutorial);
  EXPECT_EQ(Cash(), earned - spent);
  EXPECT_GE(Cash(), 0.f) << "the tutorial pays for itself without any video";
  EXPECT_FALSE(tutorial().objective->activeInHierarchy());
  EXPECT_TRUE(hud().LeaveCounter->gameObject().activeInHierarchy());
  EXPECT_FALSE(Obj("SkipBtn").activeInHierarchy());
  for (engine::Button* b : tutorial().buttonsTodisable)
    EXPECT_TRUE(b->interactable()) << b->gameObject().name();
  const float cash = Cash();

  // The next game: no tutorial, the purchases of this one kept.
  Restart();
  EXPECT_FALSE(Recycling_Manager::instance->IsTutorial);
  ExpectStep(0, nullptr);
  EXPECT_EQ(Cash(), cash);
  EXPECT_FALSE(Obj("SkipBtn").activeInHierarchy());
  EXPECT_FALSE(Obj("CamTutorial").activeInHierarchy());
  EXPECT_FALSE(Obj("GymForSale").activeInHierarchy());
  EXPECT_TRUE(Obj("Joystick").activeInHierarchy());
  EXPECT_TRUE(Recycling_Manager::instance->Machines.at(0)->isPurchased) << "catalogue entry 0 stays bought";
  EXPECT_EQ(world().prefs().GetInt("BillBoardStatus0", 0), 1) << "billboard 0 stays placed";
  EXPECT_TRUE(Get<engine::Button>("pauseButton").interactable());
}

INSTANTIATE_TEST_SUITE_P(Table, Tutorial,
                         ::testing::Values(PlayCase{"InCreationOrder", false},
                                           PlayCase{"InShuffledOrder", true}),
                         [](const auto& row) { return std::string(row.param.what); });
