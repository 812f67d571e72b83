// The game's flow through its real scenes, as a player presses through it:
// the main menu, Play, the yard, pause, "Main menu", and Play again, several
// times over in one run.
#include <gtest/gtest.h>

#include <string>

#include "core/Format.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/UI.h"
#include "scenes/SceneFixture.h"
#include "store/Recycling_Manager.h"
#include "ui/LowMemory.h"
#include "ui/MainMenu.h"
#include "ui/UIManager.h"

class GameFlow : public scenes_test::SceneTest {
 protected:
  std::string ActiveScene() { return world().scenes().activeScene()->name(); }
  game::MainMenu* Menu() { return world().FindObjectOfType<game::MainMenu>(); }

  // The gameplay scene's widget by its index name.
  engine::Button& YardButton(std::string_view name) {
    index_ = world().FindObjectOfType<game::scenes::SceneIndex>(true);
    return Get<engine::Button>(name);
  }
};

TEST_F(GameFlow, MenuToYardToMenuAndBackAgain) {
  world().prefs().SetInt("IsTutorial", 1);  // the store as a returning player finds it
  ASSERT_TRUE(world().scenes().LoadImmediately("MainMenu"));
  Frames(1);
  std::size_t menuObjects = 0;
  float cash = 0;

  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(ActiveScene(), "MainMenu");
    game::MainMenu* menu = Menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->CashText->text(), game::Dollars(cash));
    // Each later visit to the menu leaves the world as the second one did:
    // no survivor piles up (LowMemory is made once and carried along; the
    // first yard adds the input's own survivor).
    if (round == 1) menuObjects = world().objectCount();
    if (round > 1) {
      EXPECT_EQ(world().objectCount(), menuObjects);
    }
    EXPECT_EQ(world().FindObjectsOfType<game::LowMemory>(true).size(), 1u);

    ASSERT_TRUE(menu->PlayBtn->Click());
    EXPECT_TRUE(menu->Loading->activeSelf());
    Frames(1);
    ASSERT_EQ(ActiveScene(), "Trellwick");
    EXPECT_EQ(Menu(), nullptr);
    ASSERT_NE(game::UIManager::instance, nullptr);
    ASSERT_NE(game::Recycling_Manager::instance, nullptr);
    Frames(30);

    cash += 12.5f;  // earned in the yard
    game::Recycling_Manager::Cash(cash);
    ASSERT_TRUE(YardButton("pauseButton").Click());
    Frames(1);
    EXPECT_EQ(world().time().timeScale(), 0.f);
    Seconds(game::UIManager::kPauseFadeSeconds + 0.1);
    ASSERT_TRUE(YardButton("MainMenuButton").Click());
    Frames(1);
    EXPECT_EQ(world().time().timeScale(), 1.f);
    EXPECT_EQ(game::UIManager::instance, nullptr);
    Frames(1);  // the menu's first frame
  }
  EXPECT_EQ(world().prefs().GetFloat("GymCash"), cash);
}
