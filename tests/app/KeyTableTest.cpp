// The desktop keys press the HUD's own buttons, and only those a person
// could press there and then.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/KeyTable.h"
#include "engine/platform/Platform.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/UI.h"
#include "scenes/SceneFixture.h"
#include "ui/UIManager.h"

// Loads the yard for each test and asks the key table which button a key would press at that
// moment. Target looks the key up with FindBinding, then KeyTarget answers from the current state
// of the world, so a test changes the HUD and asks again.
class KeyTable : public scenes_test::SceneTest {
 protected:
  // The base SetUp comes first because world() is used right after it. Screen size and prefs are
  // in place before the scene loads, and three frames run before a test looks at the HUD.
  void SetUp() override {
    SceneTest::SetUp();
    world().platform().screen().width(1920);
    world().platform().screen().height(1080);
    world().prefs().SetInt("IsTutorial", 1);
    world().prefs().SetFloat("Time", 12.f);
    LoadTrellwick();
    Frames(3);
  }
  game::UIManager& hud() { return *game::UIManager::instance; }
  // A null answer means the key is bound but has nothing to press now. An unbound key also gives
  // null but records a failure, so a misspelt key cannot pass a test that expects null.
  engine::Button* Target(const char* key) {
    const app::KeyBinding* b = app::FindBinding(key);
    if (!b) ADD_FAILURE() << "no key " << key;
    return b ? app::KeyTarget(world(), *b) : nullptr;
  }
};

TEST_F(KeyTable, EveryKeyIsBoundOnceAndNamesButtonsTheYardHas) {
  // One set takes both tables, so a key that is both a walk key and a button key fails on its
  // second insert.
  std::set<std::string> keys;
  for (const app::WalkKey& k : app::WalkKeys()) EXPECT_TRUE(keys.insert(k.key).second) << k.key;
  for (const app::KeyBinding& b : app::KeyBindings()) {
    EXPECT_TRUE(keys.insert(b.key).second) << b.key;
    ASSERT_NE(b.buttons[0], nullptr) << b.key;
    for (const char* name : b.buttons)
      if (name && std::string(name) != "PlayBtn") {  // the main menu's
        EXPECT_NE(index_->Find(name), nullptr) << b.key << " presses " << name << ", which the yard lacks";
      }
  }
  EXPECT_EQ(app::FindWalkKey("W"), engine::Key::W);
  EXPECT_EQ(app::FindWalkKey("Right Shift"), engine::Key::Shift);
  EXPECT_EQ(app::FindWalkKey("E"), std::nullopt);
}

TEST_F(KeyTable, PressesOnlyButtonsShownPressableAndUncovered) {
  EXPECT_EQ(Target("E"), nullptr);  // nothing under the crosshair: hidden
  // Each obstacle is undone and the key asked again, so a null can only come from the one
  // condition just changed.
  hud().interactButton->gameObject().SetActive(true);
  EXPECT_EQ(Target("E"), hud().interactButton);
  hud().interactButton->interactable(false);
  EXPECT_EQ(Target("E"), nullptr);
  hud().interactButton->interactable(true);
  engine::GameObject& cover = Obj("TabletBackdrop");  // a full-screen panel over the player's canvas
  cover.SetActive(true);
  EXPECT_EQ(Target("E"), nullptr);
  cover.SetActive(false);
  EXPECT_EQ(Target("E"), hud().interactButton);
}

TEST_F(KeyTable, EscapePausesInTheYardAndResumesOnThePausePanel) {
  engine::PointerRouter router(world());
  engine::Button* pause = Target("Escape");
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ(pause->gameObject().name(), "pauseButton");
  ASSERT_TRUE(router.Tap(*pause));
  EXPECT_EQ(world().time().timeScale(), 0.f);
  Seconds(0.5);
  engine::Button* resume = Target("Escape");
  ASSERT_NE(resume, nullptr);
  EXPECT_EQ(resume->gameObject().name(), "ResumeButton");
  ASSERT_TRUE(router.Tap(*resume));
  EXPECT_EQ(world().time().timeScale(), 1.f);
}

TEST_F(KeyTable, HoldKeysHoldTheirButtonUntilReleased) {
  engine::PointerRouter router(world());
  EXPECT_EQ(Target("R"), nullptr);
  hud().RepairButton->gameObject().SetActive(true);
  engine::Button* repair = Target("R");
  ASSERT_EQ(repair, hud().RepairButton);
  ASSERT_TRUE(app::FindBinding("R")->hold);
  // Pointer id 1 ties this hold to the Release below; the ten frames between show that the hold
  // lasts without being renewed.
  ASSERT_TRUE(router.Hold(1, *repair));
  Frames(10);
  EXPECT_TRUE(repair->held());
  router.Release(1);
  EXPECT_FALSE(repair->held());
}
