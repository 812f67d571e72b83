// The player's round in the real gameplay scene, played through the on-screen
// controls as a person would: a piece of garbage lies in the yard and the
// store's first machine is broken. The player walks to the garbage with the
// joystick, turning with the look pad, looks down at it, presses the pickup
// button when it shows and watches it fly into the can; then walks to the
// broken machine, opens the tool belt, takes the wrench and holds the repair
// button for 3 s.
//
// The test only drags the joystick and the look pad and presses buttons it
// finds on screen under the pointer; it never moves the player. Checked on
// every frame: the body moves no faster than walking allows (no jumps).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "engine/input/FirstPersonController.h"
#include "engine/input/TouchLook.h"
#include "engine/input/VirtualJoystick.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "player/GarbageHandler.h"
#include "player/PlayerManager.h"
#include "player/TrackPad.h"
#include "player/WrenchHandler.h"
#include "scenario/Fingers.h"
#include "scenes/SceneFixture.h"
#include "store/LevelUpManager.h"
#include "store/Recycling_Manager.h"
#include "store/Recycling_Mechine.h"
#include "ui/UIManager.h"

using namespace game;
using engine::Vec2;
using engine::Vec3;

using scenario_test::Flat;

namespace {

constexpr double kGiveUp = 30;  // game seconds for any one leg of the round

}  // namespace

// Components update in creation order, or in a new order every frame:
// nothing promises one, and the round must hold in any.
struct WalkCase {
  const char* what;
  bool shuffled;
};
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.what; }

class PlayerWalk : public scenario_test::FingerTest, public ::testing::WithParamInterface<WalkCase> {
 protected:
  PlayerWalk() : FingerTest(kGiveUp) {}

  void SetUp() override {
    SceneTest::SetUp();
    if (GetParam().shuffled) {
      world_.reset();
      engine::WorldOptions o;
      o.seed = 1;
      o.shuffleUpdates = true;
      o.shuffleSeed = 7;
      world_ = std::make_unique<engine::World>(std::move(o));
      world().log().Capture(true);
      game::scenes::RegisterScenes(world().scenes());
    }
    world().prefs().SetInt("IsTutorial", 1);  // a game after the tutorial
    world().prefs().SetFloat("Time", 12.f);
    LoadTrellwick();
    Frames(2);
    BindControls();
  }

  // The button a finger at the middle of `button` on screen would press.
  engine::Button& Under(engine::Button& button) {
    const Vec2 at = button.GetComponent<engine::Rect>()->ScreenRect(screen_).center();
    engine::Button* pressed = engine::PickButton(world(), at, screen_);
    EXPECT_EQ(pressed, &button) << button.gameObject().name() << " cannot be pressed where it is shown";
    return pressed ? *pressed : button;
  }
  // Waits (a few frames at most) for the button to show.
  bool WaitShown(const engine::Button& button) {
    for (int i = 0; i < 10 && !button.gameObject().activeInHierarchy(); ++i) Frame();
    return button.gameObject().activeInHierarchy();
  }
};

TEST_P(PlayerWalk, PicksUpGarbageThenRepairsABrokenMachineWithTheWrench) {
  GarbageHandler& mess = *GarbageHandler::Instance;
  UIManager& hud = *UIManager::instance;
  LevelUpManager& levels = *LevelUpManager::instance;
  const Vec3 start = body_->position();

  // A cardboard box on the floor ahead and to the right, placed as the mess
  // field places a piece (the meter rises by one step).
  const Vec3 spot{2.5f, 0, -6.5f};
  engine::Ref<engine::GameObject> garbage =
      &engine::Instantiate(mess.garbagePrefabs.at(1), spot, engine::math::Identity());
  mess.AddGarbage(GarbageHandler::kStep);
  Recycling_Mechine* machine = nullptr;
  for (Recycling_Mechine* m : Recycling_Manager::instance->Machines)
    if (m->type == MachineType::MetalMachine && m->Id == 2) machine = m;
  ASSERT_NE(machine, nullptr);
  ASSERT_TRUE(machine->isPurchased);
  machine->health(0);
  ASSERT_FALSE(machine->isRepaired);
  Frame();
  const float meter = mess.Fill();
  const int xp = levels.Xp();

  // To the garbage, then a look down at it.
  WalkTo(spot, 1.3f);
  LookAt(spot + Vec3{0, 0.15f, 0});
  ASSERT_TRUE(WaitShown(*hud.PickupButton)) << "no pickup offered";
  ASSERT_TRUE(Under(*hud.PickupButton).Click());
  EXPECT_TRUE(PlayerManager::instance->HoldingSomthing);
  EXPECT_EQ(PlayerManager::instance->garbage_item.get(), garbage.get()) << "the piece looked at";

  // The arc into the can takes 0.7 s.
  Seconds(0.6);
  ASSERT_TRUE(garbage) << "still flying";
  EXPECT_TRUE(garbage->transform().IsChildOf(PlayerManager::instance->GarbageCan->transform()));
  Seconds(0.2);
  EXPECT_FALSE(garbage) << "thrown away on arrival";
  EXPECT_FALSE(PlayerManager::instance->HoldingSomthing);
  EXPECT_NEAR(mess.Fill(), meter - GarbageHandler::kStep, 1e-4f);
  EXPECT_EQ(levels.Xp(), xp + GarbageHandler::kCleanPoints);
  last_ = body_->position();

  // To the broken machine's front, facing it.
  LookAt(Eye() + body_->forward());  // the view level again
  WalkTo(machine->pos->position(), 0.25f);
  LookAt(machine->transform().position() + Vec3{0, 1.f, 0});

  // The tool belt, the wrench, and the repair held for 3 s.
  ASSERT_TRUE(Under(*hud.ToolsButton).Click());
  ASSERT_TRUE(Under(Get<engine::Button>("WrenchToolButton")).Click());
  EXPECT_EQ(PlayerManager::instance->EquipedTool, 3);
  ASSERT_TRUE(WaitShown(*hud.RepairButton)) << "no repair offered at the broken machine";
  engine::Button& repair = Under(*hud.RepairButton);
  ASSERT_TRUE(repair.PointerDown());
  Seconds(3.05);
  repair.PointerUp();

  EXPECT_EQ(machine->health(), 3);
  EXPECT_TRUE(machine->isRepaired);
  EXPECT_FALSE(hud.RepairButton->gameObject().activeInHierarchy());
  EXPECT_NEAR(mess.Fill(), meter - GarbageHandler::kStep, 1e-4f) << "the meter stays down";
  EXPECT_EQ(levels.Xp(), xp + GarbageHandler::kCleanPoints + WrenchHandler::kRepairPoints);
  EXPECT_GT(Flat(start, body_->position()), 10.f) << "the player walked the whole way";
}

INSTANTIATE_TEST_SUITE_P(Table, PlayerWalk,
                         ::testing::Values(WalkCase{"InCreationOrder", false},
                                           WalkCase{"InShuffledOrder", true}),
                         [](const auto& row) { return std::string(row.param.what); });
