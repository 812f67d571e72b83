#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/UI.h"
#include "scenes/MainMenuScene.h"
#include "scenes/SceneIndex.h"
#include "support/EngineFixture.h"
#include "ui/LowMemory.h"
#include "ui/MainMenu.h"

namespace e = engine;

// A menu made by hand: two buttons, the overlay with its bar, the cash text.
class MainMenuTest : public testing_support::EngineTest {
 protected:
  void Build() {
    e::World::BuildScope scope(world());
    menu = &world().CreateObject("Menu").AddComponent<game::MainMenu>();
    menu->PlayBtn = &world().CreateObject("Play").AddComponent<e::Button>();
    menu->ExitBtn = &world().CreateObject("Exit").AddComponent<e::Button>();
    menu->Loading = &world().CreateObject("Loading");
    menu->Loading->SetActive(false);
    menu->loadingFill = &world().CreateObject("Fill", &menu->Loading->transform()).AddComponent<e::Image>();
    menu->loadingFill->fillAmount(0.7f);  // whatever the scene left there
    menu->CashText = &world().CreateObject("Cash").AddComponent<e::Text>();
  }
  // The gameplay scene as a marker object, so a test sees when it replaced the menu.
  void RegisterYard() {
    world().scenes().Register("Trellwick", [](e::Scene&) { e::CreateObject("YardMarker"); });
  }
  std::string ActiveScene() { return world().scenes().activeScene()->name(); }

  game::MainMenu* menu = nullptr;
};

TEST_F(MainMenuTest, ShowsTheSavedCashInTheGeneralFormat) {
  struct Case {
    const char* what;
    bool saved;
    float cash;
    const char* shown;
  };
  for (const Case& c : {Case{"a new player", false, 0, "0$"}, Case{"fractional", true, 250.5f, "250.5$"},
                        Case{"whole", true, 1200.f, "1200$"}, Case{"in debt", true, -12.25f, "-12.25$"}}) {
    SCOPED_TRACE(c.what);
    world_.reset();
    EngineTest::SetUp();
    if (c.saved) world().prefs().SetFloat("GymCash", c.cash);
    Build();
    Frames(1);
    EXPECT_EQ(menu->CashText->text(), c.shown);
  }
}

TEST_F(MainMenuTest, EachButtonIsBoundToItsOneAction) {
  Build();
  int stale = 0;
  menu->PlayBtn->onClick.AddListener([&stale] { ++stale; });
  menu->ExitBtn->onClick.AddListener([&stale] { ++stale; });
  Frames(1);
  EXPECT_EQ(menu->PlayBtn->onClick.listenerCount(), 1u);
  EXPECT_EQ(menu->ExitBtn->onClick.listenerCount(), 1u);

  EXPECT_TRUE(menu->ExitBtn->Click());
  EXPECT_TRUE(world().platform().application().quitRequested());
  EXPECT_FALSE(menu->Loading->activeSelf()) << "exit starts no game";
  EXPECT_EQ(stale, 0);
}

TEST_F(MainMenuTest, PlayShowsTheOverlayAndTheYardReplacesTheMenuAsSoonAsItIsLoaded) {
  RegisterYard();
  Build();
  Frames(1);
  e::Ref<e::GameObject> menuObject(menu->gameObject());
  ASSERT_TRUE(menu->PlayBtn->Click());
  EXPECT_TRUE(menu->Loading->activeSelf());
  EXPECT_EQ(menu->loadingFill->fillAmount(), 0.f) << "the bar starts empty";
  EXPECT_FALSE(world().platform().application().quitRequested());
  // The loader has the scene by the end of the next frame, long before the
  // bar has moved: the yard does not wait for it.
  Frames(1);
  EXPECT_EQ(ActiveScene(), "Trellwick");
  EXPECT_FALSE(menuObject);
  EXPECT_NE(world().Find("YardMarker"), nullptr);
  Seconds(2);  // the bar's tween died with the menu
}

// With a loader that never delivers (no such scene), the bar is seen whole:
// empty for half a second, then full one second later.
TEST_F(MainMenuTest, TheBarFillsInOneSecondAfterHalfASecond) {
  Build();
  Frames(1);
  menu->PlayBtn->Click();
  struct Sample {
    double at;  // game seconds after the press
    float low, high;
  };
  double t = 0;
  for (const Sample& s : {Sample{0.45, 0, 0}, Sample{0.75, 0.05f, 0.6f}, Sample{1.3, 0.6f, 0.999f},
                          Sample{1.55, 1, 1}, Sample{3, 1, 1}}) {
    SCOPED_TRACE(s.at);
    Seconds(s.at - t);
    t = s.at;
    EXPECT_GE(menu->loadingFill->fillAmount(), s.low);
    EXPECT_LE(menu->loadingFill->fillAmount(), s.high);
  }
  EXPECT_EQ(ActiveScene(), "Untitled");
}

// LowMemory: the log goes quiet for good and its object outlives scene loads.
TEST_F(MainMenuTest, LowMemorySilencesTheLogAndSurvivesSceneLoads) {
  world().scenes().Register("Other", [](e::Scene&) { e::CreateObject("Marker"); });
  e::GameObject& holder = world().CreateObject("Silencer");
  holder.AddComponent<game::LowMemory>();
  e::Ref<e::GameObject> kept(holder);
  world().log().Info("before");
  Frames(1);
  world().log().Info("after");
  world().log().Error("an error too");
  EXPECT_EQ(world().log().Count("before"), 1u);
  EXPECT_EQ(world().log().Count("after"), 0u);
  EXPECT_EQ(world().log().Count("an error too"), 0u);

  ASSERT_TRUE(world().scenes().LoadImmediately("Other"));
  ASSERT_TRUE(world().scenes().LoadImmediately("Other"));
  EXPECT_TRUE(kept);
  EXPECT_FALSE(world().log().enabled());
}

// The scene builder wires the menu to its own widgets and starts the overlay
// hidden and empty; LowMemory is there only when asked for, and once.
TEST_F(MainMenuTest, TheSceneWiresItsMenuAndPlacesLowMemoryOnce) {
  struct Case {
    bool silenceLog;
    std::size_t lowMemories;
  };
  for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
    SCOPED_TRACE(c.silenceLog);
    world_.reset();
    EngineTest::SetUp();
    world().scenes().Register("MainMenu", [c](e::Scene& s) {
      game::scenes::BuildMainMenu(s, game::scenes::MainMenuSettings{.silenceLog = c.silenceLog});
    });
    for (int visit = 0; visit < 2; ++visit) {
      ASSERT_TRUE(world().scenes().LoadImmediately("MainMenu"));
      Frames(1);
    }
    auto* index = world().FindObjectOfType<game::scenes::SceneIndex>(true);
    ASSERT_NE(index, nullptr);
    game::MainMenu* m = world().FindObjectOfType<game::MainMenu>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->PlayBtn, index->Get<e::Button>("PlayBtn"));
    EXPECT_EQ(m->ExitBtn, index->Get<e::Button>("ExitBtn"));
    EXPECT_EQ(m->Loading, index->Find("Loading"));
    EXPECT_EQ(m->loadingFill, index->Get<e::Image>("loadingFill"));
    EXPECT_EQ(m->CashText, index->Get<e::Text>("CashText"));
    EXPECT_FALSE(m->Loading->activeSelf());
    EXPECT_EQ(m->loadingFill->fillAmount(), 0.f);
    EXPECT_EQ(m->loadingFill->type(), e::ImageType::Filled);
    EXPECT_TRUE(m->PlayBtn->pressable());
    EXPECT_TRUE(m->ExitBtn->pressable());
    EXPECT_EQ(m->CashText->text(), "0$");
    EXPECT_EQ(world().FindObjectsOfType<game::LowMemory>(true).size(), c.lowMemories);
    EXPECT_EQ(world().log().enabled(), !c.silenceLog);
  }
}
