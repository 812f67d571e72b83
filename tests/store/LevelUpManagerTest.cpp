/*
 * Checks how written points become levels and what a level-up sets off. The fixture saves points
 * and a level, builds the level manager with the store, HUD, sound, mess field and register around
 * it, then runs one frame so that start-up reads the saved values. A test writes points through
 * Xp, which stores them, takes thresholds off and raises the level as often as the points allow.
 * The results are read back from the preferences, the texts, the bar, the clip count and the
 * objects a level-up switches. Timed effects, the bar's slide and the cut-scene, are checked by
 * letting seconds pass.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <vector>

#include "engine/anim/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/GarbageHandler.h"
#include "sdk/Firebase.h"
#include "sdk/Sandbox.h"
#include "services/FirebaseManager.h"
#include "store/CashCounterManager.h"
#include "store/LevelUpManager.h"
#include "store/StoreFixture.h"

namespace e = engine;
using game::LevelUpManager;

namespace {

// Length given to the timeline. The canvases stay hidden for this long, so the tests look just
// before and just after it.
constexpr float kCutSceneSeconds = 4.f;
// Not zero, so that adding to the mess can be told from overwriting it: 0.1 + 0.55 gives 0.65, not
// 0.55.
constexpr float kMessBefore = 0.1f;

}  // namespace

class LevelUp : public store_test::StoreFixture {
 protected:
  // The level manager with its bar and texts, and what a level-up reaches:
  // the store (wall and cut-scene), the HUD (notice box, canvases, hygiene
  // meter), the sound (the notice plays the level-up clip, so its plays count
  // the notices), the mess field and the register's membership buttons.
  // Started from the saved points and level.
  void Build(std::vector<int> thresholds, int xp = 0, int level = 0) {
    // The saved values have to be in place before the frame at the end of Build, because the
    // components take them up at start-up.
    prefs().SetInt("xp", xp);
    prefs().SetInt("level", level);
    prefs().SetFloat("Garbage", kMessBefore);
    {
      // Objects are created and their fields wired inside this scope. It closes before the first
      // frame runs, so start-up finds the pointers set.
      e::World::BuildScope scope(world());
      store = &MakeStore();
      cutScene = &world().CreateObject("GymExpansionTimeline");
      cutScene->AddComponent<e::Timeline>().duration(kCutSceneSeconds);
      // Starts inactive, because ExpansionOpened takes an active cut-scene as the sign that the
      // expansion was opened.
      cutScene->SetActive(false);
      store->GymExpansionTimeline = cutScene;

      ui = &MakeHud();
      ui->GarbageFill =
          &world().CreateObject("GarbageFill", &ui->PlayerCanvas->transform()).AddComponent<e::Image>();
      // The meter begins at the same value as the saved "Garbage", so both can be compared with
      // one expected sum later.
      ui->GarbageFill->fillAmount(kMessBefore);
      game::SfxManager& sfx = MakeSound();
      sfx.levelUp = game::SoundBank::Get().levelUp;
      mess = &world().CreateObject("Mess").AddComponent<game::GarbageHandler>();

      auto& counterObject = world().CreateObject("Counter");
      counter = &counterObject.AddComponent<game::CashCounterManager>();
      // The tests look at index 1 after reaching level 1 and at index 2 after reaching level 2, so
      // the index matches the stored level.
      for (std::size_t i = 0; i < 3; ++i)
        counter->membershipButton[i] =
            &world().CreateObject("Membership", &counterObject.transform()).AddComponent<e::Button>();

      auto& go = world().CreateObject("Levels");
      levels = &go.AddComponent<LevelUpManager>();
      levels->LevelBar = &world().CreateObject("LevelBar", &go.transform()).AddComponent<e::Image>();
      // A full bar at the start means that a later 0 or 0.2 must have been written by the manager
      // and is not a leftover default.
      levels->LevelBar->fillAmount(1.f);
      levels->XpText = &world().CreateObject("XpText", &go.transform()).AddComponent<e::Text>();
      levels->LevelText = &world().CreateObject("LevelText", &go.transform()).AddComponent<e::Text>();
      // Entry n holds the points needed to leave stored level n. With {100, 200}, level 0 asks for
      // 100 and level 1 for 200.
      levels->LevelXp = std::move(thresholds);
    }
    Frames(1);
  }

  std::uint64_t Notices() { return Plays("levelUp"); }
  // The box is the parent of the text, so its own active flag tells whether the notice is up. The
  // wording is compared too, since other notices share this text.
  bool NoticeShown() {
    return ui->NotificationText->transform().parent()->gameObject().activeSelf() &&
           ui->NotificationText->text() == "Reached New Level!";
  }
  // Both halves are needed: with a saved level of 2 or more the wall is already gone at start-up,
  // and then the cut-scene alone tells whether an award opened the area.
  bool ExpansionOpened() { return !store->GymWall->activeSelf() && cutScene->activeSelf(); }
  float Mess() { return ui->GarbageFill->fillAmount(); }
  std::string XpText() { return levels->XpText->text(); }
  std::string LevelText() { return levels->LevelText->text(); }

  // These pointers are set by Build and null before it, so a test has to call Build first. The
  // objects belong to the world, not to the fixture.
  game::Recycling_Manager* store = nullptr;
  game::UIManager* ui = nullptr;
  game::GarbageHandler* mess = nullptr;
  game::CashCounterManager* counter = nullptr;
  LevelUpManager* levels = nullptr;
  e::GameObject* cutScene = nullptr;
};

TEST_F(LevelUp, AFreshGameShowsNoPointsOfTheFirstLevel) {
  Build({100, 200});
  EXPECT_EQ(LevelUpManager::instance, levels);
  EXPECT_EQ(XpText(), "0 / 100");
  // The stored level counts from 0 and the text from 1, so stored level 0 reads "Level 1".
  EXPECT_EQ(LevelText(), "Level 1");
  // The slide takes half a second; 0.6 seconds lets it finish before the exact comparison.
  Seconds(0.6);
  EXPECT_FLOAT_EQ(levels->LevelBar->fillAmount(), 0.f);
}

TEST_F(LevelUp, StartShowsTheSavedPointsAndLevel) {
  Build({100, 200, 300}, /*xp=*/40, /*level=*/1);
  EXPECT_EQ(XpText(), "40 / 200");
  EXPECT_EQ(LevelText(), "Level 2");
  Seconds(0.6);
  // 40 of 200 points is 0.2.
  EXPECT_FLOAT_EQ(levels->LevelBar->fillAmount(), 0.2f);
}

TEST_F(LevelUp, ReachingTheThresholdRaisesTheLevelAndKeepsTheSurplus) {
  Build({100, 200, 300}, /*xp=*/95);
  // 95 + 10 = 105 reaches the 100 of level 0. Taking 100 off leaves 5, now measured against the
  // 200 of level 1.
  levels->Xp(levels->Xp() + 10);

  EXPECT_EQ(prefs().GetInt("xp", -1), 5);
  EXPECT_EQ(prefs().GetInt("level", -1), 1);
  EXPECT_EQ(XpText(), "5 / 200");
  EXPECT_EQ(LevelText(), "Level 2");
  EXPECT_EQ(Notices(), 1u);
  EXPECT_TRUE(NoticeShown());
  EXPECT_TRUE(counter->membershipButton[1]->interactable());  // Metal opens
  EXPECT_FALSE(counter->membershipButton[2]->interactable());
  EXPECT_FALSE(ExpansionOpened());
  EXPECT_FLOAT_EQ(Mess(), kMessBefore);

  // The bar slides to 5 / 200 in half a second.
  Seconds(0.25);
  // Strict bounds on both sides show a bar still on its way down from full, neither jumped to 5 /
  // 200 = 0.025 nor left standing.
  EXPECT_GT(levels->LevelBar->fillAmount(), 0.025f);
  EXPECT_LT(levels->LevelBar->fillAmount(), 1.f);
  Seconds(0.3);
  EXPECT_FLOAT_EQ(levels->LevelBar->fillAmount(), 0.025f);
}

TEST_F(LevelUp, OneAwardCanRaiseSeveralLevelsAgainstTheThresholdItWasMadeAt) {
  Build({10, 20});
  levels->Xp(25);

  EXPECT_EQ(levels->Level(), 2);
  EXPECT_EQ(levels->Xp(), 5);  // 25 - 10 - 10, not 25 - 10 - 20
  EXPECT_EQ(Notices(), 2u);
  // Stored level 2 lies past the two entries, so the last one, 20, is shown as the next threshold.
  EXPECT_EQ(XpText(), "5 / 20");
  EXPECT_EQ(LevelText(), "Level 3");
  EXPECT_TRUE(counter->membershipButton[2]->interactable());  // Plastic opens
}

TEST_F(LevelUp, ArrivingAtTheThirdLevelOpensTheExpansionBehindItsCutScene) {
  Build({10, 20});
  // Shown beforehand because the cut-scene brings the player canvas back only if it was visible
  // when it began.
  ui->PlayerCanvas->SetActive(true);
  levels->Xp(25);

  EXPECT_FALSE(store->GymWall->activeSelf());
  EXPECT_TRUE(cutScene->activeSelf());
  EXPECT_TRUE(cutScene->GetComponent<e::Timeline>()->playing());
  EXPECT_NEAR(Mess(), kMessBefore + 0.55f, 1e-6f);
  EXPECT_NEAR(prefs().GetFloat("Garbage", 0.f), kMessBefore + 0.55f, 1e-6f);
  EXPECT_FALSE(ui->PlayerCanvas->activeSelf());
  EXPECT_FALSE(ui->MainCanvas->activeSelf());

  // 3.9 seconds in, the canvases are still hidden; the next step goes to 4.1 seconds, past the
  // end.
  Seconds(kCutSceneSeconds - 0.1);
  EXPECT_FALSE(ui->MainCanvas->activeSelf());
  Seconds(0.2);
  EXPECT_TRUE(ui->MainCanvas->activeSelf());
  EXPECT_TRUE(ui->PlayerCanvas->activeSelf());
}

TEST_F(LevelUp, TheExpansionOpensOnceEvenWhenAnAwardPassesThroughIt) {
  Build({10, 10, 10, 10});
  // 35 - 10 - 10 - 10 leaves 5. The award ends at level 3, so the expansion has to be triggered by
  // the rise to level 2 on the way, not by the level finally reached.
  levels->Xp(35);  // levels 1, 2 and 3 in one award
  EXPECT_EQ(levels->Level(), 3);
  EXPECT_EQ(levels->Xp(), 5);
  EXPECT_EQ(Notices(), 3u);
  EXPECT_TRUE(ExpansionOpened());
  EXPECT_NEAR(Mess(), kMessBefore + 0.55f, 1e-6f);

  Seconds(kCutSceneSeconds + 0.1);
  // The wall is put back by hand so that a second opening would show: if the rise to level 4
  // opened the area again, the wall would be switched off once more.
  store->GymWall->SetActive(true);
  levels->Xp(levels->Xp() + 10);  // level 4
  EXPECT_EQ(levels->Level(), 4);
  EXPECT_TRUE(store->GymWall->activeSelf());
  EXPECT_NEAR(Mess(), kMessBefore + 0.55f, 1e-6f);
  EXPECT_TRUE(ui->MainCanvas->activeSelf());
}

TEST_F(LevelUp, WritingZeroOnlySavesAndRefreshes) {
  Build({100, 200}, /*xp=*/40, /*level=*/1);
  // Zero replaces the saved 40 points without touching the level, so the text goes from 40 / 200
  // to 0 / 200.
  levels->Xp(0);
  EXPECT_EQ(prefs().GetInt("xp", -1), 0);
  EXPECT_EQ(levels->Level(), 1);
  EXPECT_EQ(XpText(), "0 / 200");
  EXPECT_EQ(LevelText(), "Level 2");
  EXPECT_EQ(Notices(), 0u);
  Seconds(0.6);
  EXPECT_FLOAT_EQ(levels->LevelBar->fillAmount(), 0.f);
}

TEST_F(LevelUp, WritingTheLevelOnlySavesIt) {
  Build({10, 20});
  // Level 2 is where an award would open the expansion. Setting it directly brings no notice, no
  // opening and no new text, so those effects hang on writing points.
  levels->Level(2);
  EXPECT_EQ(prefs().GetInt("level", -1), 2);
  EXPECT_EQ(Notices(), 0u);
  EXPECT_FALSE(ExpansionOpened());
  EXPECT_EQ(LevelText(), "Level 1");
}

TEST_F(LevelUp, PastTheLastEntryTheLastThresholdRepeats) {
  Build({10, 20}, /*xp=*/0, /*level=*/5);
  EXPECT_EQ(XpText(), "0 / 20");
  EXPECT_EQ(LevelText(), "Level 6");

  // One point short of the repeated threshold of 20, so the level stays at 5.
  levels->Xp(19);
  EXPECT_EQ(levels->Level(), 5);
  // Xp sets the total and does not add to it: 45 replaces the 19, and 45 - 20 - 20 leaves 5 after
  // two rises.
  levels->Xp(45);
  EXPECT_EQ(levels->Level(), 7);
  EXPECT_EQ(levels->Xp(), 5);
  EXPECT_EQ(XpText(), "5 / 20");
  EXPECT_EQ(LevelText(), "Level 8");
  EXPECT_EQ(Notices(), 2u);
  // Levels 6 and 7 lie beyond the opening level, so rising through them does not start the
  // cut-scene.
  EXPECT_FALSE(ExpansionOpened());
}

// A broken asset must not stall the game: an award always comes to an end.
struct TableCase {
  std::vector<int> thresholds;
  // The level is saved before start-up and the award is written as the total points; the last two
  // are what must remain afterwards.
  int level, award, levelAfter, xpAfter;
};
// GoogleTest finds this function by argument-dependent lookup and uses it to describe a failing
// row. It therefore has to stay in the same namespace as TableCase.
void PrintTo(const TableCase& c, std::ostream* os) {
  *os << c.thresholds.size() << " entries, level " << c.level << ", award " << c.award;
}

class LevelUpTables : public LevelUp, public testing::WithParamInterface<TableCase> {};

TEST_P(LevelUpTables, ThresholdsOfAnyTableAreReadWithinIt) {
  const TableCase c = GetParam();
  Build(c.thresholds, 0, c.level);
  levels->Xp(c.award);
  EXPECT_EQ(levels->Level(), c.levelAfter);
  EXPECT_EQ(levels->Xp(), c.xpAfter);
}

// Worked through: 250 - 100 - 100 leaves 50 at level 2; 15 - 10 leaves 5 at level 1, counted up
// from 0 and not from -3; an empty table turns 3 points into 3 levels. In the row {0, 10} both
// rises cost 1, since the threshold is fixed at level 0 where the award was made; the 10 of level
// 1 is not used.
INSTANTIATE_TEST_SUITE_P(Tables, LevelUpTables,
                         testing::Values(TableCase{{100}, 0, 250, 2, 50},     // one entry repeats at once
                                         TableCase{{10, 20}, -3, 15, 1, 5},   // a damaged level reads as 0
                                         TableCase{{}, 0, 3, 3, 0},           // no table: 1 point a level
                                         TableCase{{0, 10}, 0, 2, 2, 0},      // a zero entry: 1 point
                                         TableCase{{10, 20}, 0, -5, 0, 0}));  // no points below 0

// The level events go to the package's analytics manager when there is one:
// LevelStart with the level held at start, LevelComplete with the level
// being left, before each rise.
TEST_F(LevelUp, ReportsTheLevelsStartedAndCompletedToTheAnalyticsManager) {
  // The recorder and the manager have to exist before Build, because LevelStart is reported during
  // start-up.
  sdk::Sandbox& services = world().Install<sdk::Sandbox>(sdk::SandboxOptions{.profile = sdk::Immediate()});
  pkg::FirebaseManager::Instance()._FirebaseOkToUse = true;
  Build({10, 20}, /*xp=*/0, /*level=*/0);
  levels->Xp(25);
  levels->Xp(levels->Xp() + 10);  // 15 of 20: no level-up
  std::vector<std::pair<std::string, long long>> events;
  // Every recorded event is expected to carry a LevelNo held as long long; std::get throws if the
  // value has another type.
  for (const sdk::RecordEntry& e : services.record().entries())
    events.emplace_back(e.event, std::get<long long>(e.Find("LevelNo")->value));
  // The reported numbers count from 1 like the text: leaving stored level 0 reports 1 and leaving
  // stored level 1 reports 2.
  EXPECT_EQ(events, (std::vector<std::pair<std::string, long long>>{
                        {"LevelStart", 1}, {"LevelComplete", 1}, {"LevelComplete", 2}}));
  EXPECT_EQ(pkg::FirebaseManager::Instance().currentLevelNumber, 2);
}

TEST_F(LevelUp, WithoutTheAnalyticsManagerNothingIsReported) {
  Build({10, 20});
  levels->Xp(25);
  // Checked after the award, which shows that neither start-up nor two level-ups create the
  // manager by themselves.
  EXPECT_EQ(pkg::FirebaseManager::IfExists(), nullptr);
  EXPECT_EQ(levels->Level(), 2);
}
