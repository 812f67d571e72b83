// The scripted player in the gameplay scene, facing what a person may do to
// the game while it plays: pause it mid-task, or leave for the main menu.
#include <gtest/gtest.h>

#include "app/ScriptedPlayer.h"
#include "engine/object/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Button.h"
#include "scenes/SceneFixture.h"
#include "store/Recycling_Manager.h"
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

}  // namespace
