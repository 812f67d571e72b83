// The scripted player in the gameplay scene, facing what a person may do to
// the game while it plays: pause it mid-task, or leave for the main menu.
#include <gtest/gtest.h>

#include "app/ScriptedPlayer.h"
#include "engine/object/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Button.h"
#include "scenes/SceneFixture.h"
#include "store/Recycling_Manager.h"
#include "support/AllocationCounter.h"
#include "ui/MainMenu.h"
#include "ui/UIManager.h"

namespace {

class ScriptedPlayerScene : public scenes_test::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // The tutorial done, a morning with customers on their way.
    world().prefs().SetInt("IsTutorial", 1);
    world().prefs().SetFloat("Time", 8.8f);
    world().prefs().SetFloat("CustomerMultiplier", 4.f);
    {
      engine::World::BuildScope scope(world());
      engine::GameObject& persistent = world().CreateObject("ScriptedPlayer");
      world().scenes().DontDestroyOnLoad(persistent);
      app::ScriptedPlayerFactory(3)(persistent);
      player_ = persistent.GetComponent<app::ScriptedPlayer>();
    }
    LoadTrellwick();
  }
  game::Recycling_Manager& store() { return *game::Recycling_Manager::instance; }
  game::UIManager& hud() { return *game::UIManager::instance; }
  // Runs until `done` or for `seconds` of frames.
  template <class Done>
  bool RunUntil(double seconds, Done done) {
    for (double t = 0; t < seconds; t += world().fixedStep()) {
      if (done()) return true;
      world().Step();
    }
    return done();
  }
  // A hold button (broom, spray, wrench) is held down.
  bool Held() {
    for (engine::Button* b : {hud().BroomButton, hud().SprayButton, hud().RepairButton})
      if (b && b->held()) return true;
    return false;
  }
  app::ScriptedPlayer* player_ = nullptr;
};

TEST_F(ScriptedPlayerScene, APauseMidTaskIsResumedAndTheDayGoesOn) {
  ASSERT_NE(player_, nullptr);
  ASSERT_TRUE(RunUntil(60, [&] { return store().isShopOpen; })) << "the player opens the doors";
  ASSERT_TRUE(
      RunUntil(60, [&] { return !player_->task().empty() && player_->task() != "press ResumeButton"; }));

  engine::Button* pause = hud().pauseButton->GetComponent<engine::Button>();
  ASSERT_TRUE(pause && pause->Click());
  ASSERT_TRUE(hud().PausePanel->activeInHierarchy());
  ASSERT_EQ(world().time().timeScale(), 0.f);
  ASSERT_TRUE(RunUntil(3, [&] { return !hud().PausePanel->activeInHierarchy(); })) << "never resumed";
  EXPECT_EQ(world().time().timeScale(), 1.f);
  const int presses = player_->counts().presses;
  RunUntil(20, [] { return false; });
  EXPECT_GT(player_->counts().presses, presses) << "the player went on playing";
}

TEST_F(ScriptedPlayerScene, BackFromTheMainMenuItPressesPlayAndPlaysOn) {
  ASSERT_TRUE(RunUntil(60, [&] { return store().isShopOpen; }));
  engine::Button* pause = hud().pauseButton->GetComponent<engine::Button>();
  ASSERT_TRUE(pause && pause->Click());
  engine::GameObject* toMenu = world().Find("MainMenuButton");
  ASSERT_NE(toMenu, nullptr);
  ASSERT_TRUE(toMenu->GetComponent<engine::Button>()->Click());
  ASSERT_TRUE(RunUntil(10, [&] { return world().FindObjectOfType<game::MainMenu>() != nullptr; }));
  EXPECT_EQ(game::UIManager::instance, nullptr);
  ASSERT_TRUE(RunUntil(20, [&] { return game::UIManager::instance != nullptr; })) << "Play was not pressed";
  ASSERT_TRUE(RunUntil(60, [&] { return store().isShopOpen; })) << "the player opens the doors again";
}

// Once the store runs, neither a plan nor a task's frame allocates. Only the
// player's own share of each frame is counted: it is called by hand before
// the world's frame, with the log off as the headless game runs it; a frame
// in which it presses or lets go of a button is left out, since what the
// game does in answer is the game's.
TEST_F(ScriptedPlayerScene, PlansAndPlaysWithoutAllocatingOnceTheStoreRuns) {
  world().log().enabled(false);
  ASSERT_TRUE(RunUntil(60, [&] { return store().isShopOpen; }));
  RunUntil(30, [] { return false; });  // the path and the lists reach their size
  player_->enabled(false);
  const app::ScriptedPlayer::Counts before = player_->counts();
  std::size_t allocations = 0, counted = 0, frames = 0;
  for (double t = 0; t < 240; t += world().fixedStep(), ++frames) {
    const int presses = player_->counts().presses;
    const bool held = Held();
    std::size_t made = 0;
    {
      testing_support::AllocationCounter counter;
      player_->Update();
      made = counter.count();
    }
    if (player_->counts().presses == presses && !(held && !Held())) {
      allocations += made;
      ++counted;
    }
    world().Step();
  }
  const app::ScriptedPlayer::Counts& after = player_->counts();
  EXPECT_GT(after.plans, before.plans + 20) << "the player planned while counted";
  EXPECT_GT(after.sales, before.sales) << "and served the line";
  EXPECT_GT(counted, frames * 9 / 10);
  EXPECT_EQ(allocations, 0u);
}

}  // namespace
