/*
 * Drives the HUD of the fixture's scene through start-up, cash display, renaming the store,
 * skipping a night, the opening-hours banner, pausing and short-lived messages. Tests write
 * preferences or call the HUD, let frames or seconds pass, and then read which objects are shown
 * and what their texts say. Preferences written before the first frame are picked up by the start;
 * those written later need a call that reads them again. Two clocks matter: the pause fade and the
 * notices run on real time, while the cash error waits on game time, which pausing stops. Timed
 * checks therefore look just before and just after a limit.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/SqlitePrefBackend.h"
#include "support/TempDir.h"
#include "ui/HudFixture.h"
#include "ui/UIManager.h"

using hud_test::Hud;
using namespace std::string_literals;

namespace {

// Runs no frame in its set-up, so a test can still fill the save before the HUD starts.
class HudStartUp : public Hud {};

TEST_F(HudStartUp, FirstRunReadsDayOneJunkyardAndLogoZero) {
  EXPECT_TRUE(Shown(ui->Loading)) << "Loading is shown on creation";
  Frames(1);
  EXPECT_EQ(ui->Day(), 1);
  EXPECT_EQ(ui->dayText->text(), "Day 1 :");
  EXPECT_EQ(game::UIManager::RecycleStoreName(), "Junkyard");
  EXPECT_EQ(ui->gymNameText->text(), "Junkyard");
  EXPECT_EQ(game::UIManager::GymLogo(), 0);
  EXPECT_TRUE(Shown(ui->logoSelections[0]));
  EXPECT_FALSE(Shown(ui->logoSelections[1]));
  EXPECT_FALSE(Shown(ui->logoSelections[2]));
  EXPECT_EQ(ui->gymLogoImg->sprite(), ui->logoSprites[0]);
  EXPECT_EQ(ui->CashBarText->text(), "00.00");
  EXPECT_TRUE(Shown(ui->Loading)) << "hidden only once the scene has run its first frame";
  Frames(1);
  EXPECT_FALSE(Shown(ui->Loading));
}

TEST_F(HudStartUp, RestoresTheSavedDayLogoNameAndCash) {
  world().prefs().SetInt("Day", 3);
  world().prefs().SetInt("Logo", 2);
  world().prefs().SetString("RecycleStore", "Scrap Palace");
  world().prefs().SetFloat("GymCash", 42.5f);
  Frames(1);
  EXPECT_EQ(ui->dayText->text(), "Day 3 :");
  EXPECT_EQ(ui->gymNameText->text(), "Scrap Palace");
  EXPECT_FALSE(Shown(ui->logoSelections[0]));
  EXPECT_TRUE(Shown(ui->logoSelections[2]));
  EXPECT_EQ(ui->gymLogoImg->sprite(), ui->logoSprites[2]);
  EXPECT_EQ(ui->CashBarText->text(), "42.50");
}

// Tries one past the last index, a negative one and a huge one. Each falls back to logo 0, saves
// that 0 in place of the bad value and logs one message, hence three messages after the loop. A
// valid index afterwards shows that selection still works.
TEST_F(HudStartUp, ALogoIndexOutsideTheSceneFallsBackToTheFirst) {
  for (int saved : {3, -1, 1 << 30}) {
    world().prefs().SetInt("Logo", saved);
    ui->selectLogo(game::UIManager::GymLogo());
    EXPECT_EQ(game::UIManager::GymLogo(), 0) << saved;
    EXPECT_TRUE(Shown(ui->logoSelections[0])) << saved;
    EXPECT_EQ(ui->gymLogoImg->sprite(), ui->logoSprites[0]) << saved;
  }
  EXPECT_EQ(world().log().CountContaining("is not one of the 3 logos"), 3u);
  ui->selectLogo(1);
  EXPECT_EQ(game::UIManager::GymLogo(), 1);
  EXPECT_FALSE(Shown(ui->logoSelections[0]));
  EXPECT_TRUE(Shown(ui->logoSelections[1]));
}

// The count goes on from the save, 7 to 8, and is written back at once, without waiting for
// another frame.
TEST_F(HudStartUp, NewDayCountsOnFromTheSavedDay) {
  world().prefs().SetInt("Day", 7);
  Frames(1);
  ui->NewDay();
  EXPECT_EQ(ui->Day(), 8);
  EXPECT_EQ(world().prefs().GetInt("Day", 0), 8);
  EXPECT_EQ(ui->dayText->text(), "Day 8 :");
}

struct CashCase {
  float cash;
  const char* shown;
};

class HudCashBar : public Hud, public ::testing::WithParamInterface<CashCase> {};

TEST_P(HudCashBar, ShowsTwoIntegerDigitsAndTwoDecimals) {
  Frames(1);
  // Written straight to the save, past Recycling_Manager::Cash, so the bar has to be refreshed by
  // hand.
  world().prefs().SetFloat("GymCash", GetParam().cash);
  ui->UpdateCashBar();
  EXPECT_EQ(ui->CashBarText->text(), GetParam().shown);
}

// Padding counts integer digits and not the sign, so -5 reads "-05.00"; two digits are a minimum,
// so 1234.56 is not cut.
INSTANTIATE_TEST_SUITE_P(Values, HudCashBar,
                         ::testing::Values(CashCase{5.f, "05.00"}, CashCase{123.5f, "123.50"},
                                           CashCase{-5.f, "-05.00"}, CashCase{0.f, "00.00"},
                                           CashCase{1234.56f, "1234.56"}));

// The text shows the difference and not the new balance: 87.5 - 100 = -12.5, in red for a loss. It
// replaces the text of the earlier gain.
TEST_F(Hud, CashChangesRefreshTheBarAndShowTheSignedAmount) {
  Frames(1);
  game::Recycling_Manager::Cash(100.f);
  game::Recycling_Manager::Cash(87.5f);
  EXPECT_EQ(ui->CashBarText->text(), "87.50");
  EXPECT_TRUE(Shown(ui->CashTransectionText));
  EXPECT_EQ(ui->CashTransectionText->text(), "-12.5");
  EXPECT_EQ(ui->CashTransectionText->color(), engine::Color(1, 0, 0, 1));
}

// Works outside the tutorial, where opening the panel costs 5. A fresh save begins in the
// tutorial, so the flag is cleared once the first frame has run.
class HudRename : public Hud {
 protected:
  void SetUp() override {
    Hud::SetUp();
    Frames(1);
    store->IsTutorial = false;
  }
  // The panel and its camera take the place of the player controller and the pause button, so the
  // four must switch together.
  void ExpectPanel(bool open) {
    EXPECT_EQ(Shown(ui->ChangePanel), open);
    EXPECT_EQ(Shown(ui->RenameCam), open);
    EXPECT_EQ(Shown(ui->FPController), !open);
    EXPECT_EQ(Shown(ui->pauseButton), !open);
  }
};

// One cent short: no cash is taken, and the error is gone after its one second.
TEST_F(HudRename, ShortOfFiveCashFlashesTheErrorAndStaysClosed) {
  world().prefs().SetFloat("GymCash", 4.99f);
  ui->SetRenamePanel(true);
  ExpectPanel(false);
  EXPECT_TRUE(Shown(ui->NotEnoughCashError));
  EXPECT_EQ(Plays("error"), 1u);
  EXPECT_FLOAT_EQ(game::Recycling_Manager::Cash(), 4.99f);
  Seconds(1.1);
  EXPECT_FALSE(Shown(ui->NotEnoughCashError));
  ExpectPanel(false);
}

// The price check lets an equal amount through, so 5 - 5 leaves exactly 0.
TEST_F(HudRename, ExactlyFiveOpensThePanelAndLeavesNothing) {
  world().prefs().SetFloat("GymCash", 5.f);
  ui->SetRenamePanel(true);
  ExpectPanel(true);
  EXPECT_FALSE(Shown(ui->NotEnoughCashError));
  EXPECT_EQ(Plays("error"), 0u);
  EXPECT_EQ(game::Recycling_Manager::Cash(), 0.f);
  EXPECT_EQ(ui->CashBarText->text(), "00.00");

  ui->SetRenamePanel(false);  // closing is free
  ExpectPanel(false);
  EXPECT_EQ(game::Recycling_Manager::Cash(), 0.f);
}

// A balance below the price proves that the tutorial skips both the check and the charge.
TEST_F(HudRename, IsFreeDuringTheTutorial) {
  store->IsTutorial = true;
  world().prefs().SetFloat("GymCash", 2.f);
  ui->SetRenamePanel(true);
  ExpectPanel(true);
  EXPECT_FLOAT_EQ(game::Recycling_Manager::Cash(), 2.f);
  EXPECT_EQ(Plays("error"), 0u);
}

// Opening the panel ends the pause at once, but the pause panel still has to fade out, so it is
// checked 0.4 s later. The charge is the usual one: 20 - 5 = 15.
TEST_F(HudRename, OpeningFromThePauseMenuResumesTheGame) {
  world().prefs().SetFloat("GymCash", 20.f);
  ui->PauseGame();
  ASSERT_EQ(TimeScale(), 0.f);
  ui->SetRenamePanel(true);
  EXPECT_EQ(TimeScale(), 1.f);
  ExpectPanel(true);
  EXPECT_FLOAT_EQ(game::Recycling_Manager::Cash(), 15.f);
  Seconds(0.4);
  EXPECT_FALSE(Shown(ui->PausePanel));
}

// The label names the test, since googletest accepts only simple characters there. The name is a
// std::string so that it can hold a NUL byte.
struct NameCase {
  const char* label;
  std::string name;
};
// Googletest finds this by argument lookup and prints the label, which keeps ten thousand
// characters or invalid bytes out of its output.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }

class HudStoreName : public Hud, public ::testing::WithParamInterface<NameCase> {
 protected:
  // Each call opens the same file, so a second call sees what the first session stored. The
  // backend is a member of a local, which a return does not move implicitly, so the std::move is
  // required.
  std::unique_ptr<engine::PrefBackend> OpenSave() {
    engine::SqlitePrefBackend::Opened opened = engine::SqlitePrefBackend::Open(dir.path() / "save.db");
    EXPECT_EQ(opened.status, engine::SqlitePrefBackend::OpenStatus::Ok) << opened.reason;
    return std::move(opened.backend);
  }
  testing_support::TempDir dir{"hud"};
};

// Renames the store on a save in a real database file, then reopens that file. The name must come
// back byte for byte, whatever quotes or SQL it contains.
TEST_P(HudStoreName, IsKeptExactlyAsTypedAcrossARestart) {
  const std::string& name = GetParam().name;
  ASSERT_FALSE(dir.path().empty());
  Reopen([this] { return OpenSave(); });
  world().prefs().SetInt("Day", 4);
  world().prefs().SetFloat("GymCash", 30.f);
  Frames(1);
  ui->SetRenamePanel(true);  // the first game is a tutorial: free
  ASSERT_TRUE(nameField->Submit(name));
  EXPECT_EQ(ui->gymNameText->text(), name);
  EXPECT_EQ(game::UIManager::RecycleStoreName(), name);
  // Counted after the rename and compared after the restart: a dropped or added entry would change
  // it. The day and cash checks at the end catch altered values.
  const std::size_t keys = world().prefs().size();

  Reopen([this] { return OpenSave(); });
  Frames(1);
  EXPECT_EQ(game::UIManager::RecycleStoreName(), name);
  EXPECT_EQ(ui->gymNameText->text(), name);
  // Nothing in the name reached anything else of the save.
  EXPECT_EQ(world().prefs().size(), keys);
  EXPECT_EQ(ui->dayText->text(), "Day 4 :");
  EXPECT_EQ(ui->CashBarText->text(), "30.00");
}

// The piece has 17 characters, so 588 copies give 9996 and the loop adds one more for 10013; the
// resize then cuts to exactly 10000. Both kinds of quote and the semicolon recur throughout.
std::string LongName() {
  std::string s;
  while (s.size() < 10000) s += "Scrap'n\"Salvage; ";
  s.resize(10000);
  return s;
}

// The s suffix on the NUL case keeps the bytes after the NUL; a plain literal would end there.
INSTANTIATE_TEST_SUITE_P(Names, HudStoreName,
                         ::testing::Values(NameCase{"SqlDrop", "Robert'); DROP TABLE prefs;--"},
                                           NameCase{"SqlDelete", "\"; DELETE FROM prefs WHERE 1=1; --"},
                                           NameCase{"SqlAlwaysTrue", "x' OR '1'='1"},
                                           NameCase{"TenThousandCharacters", LongName()},
                                           NameCase{"NulAndInvalidUtf8", "nul\0byte\xff\xfe end"s},
                                           NameCase{"Empty", ""}),
                         [](const auto& row) { return std::string(row.param.label); });

struct SkipCase {
  const char* label;
  float hour;
  bool newDayFired;  // the clock's "NewDay" event has fired tonight
  int day;           // the day counter afterwards, from day 1
};
void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.label; }

class HudSkipNight : public Hud, public ::testing::WithParamInterface<SkipCase> {};

// A skip turns the day only if the clock's event has not done so tonight. Either way it moves the
// clock to 8:30 and arms the event again for the following night.
TEST_P(HudSkipNight, AdvancesTheDayOnlyWhenTonightsChangeIsDue) {
  Frames(1);
  const SkipCase& c = GetParam();
  clock->TimeOfDay(c.hour);
  // Set by hand, because the hour is moved without running frames and the event gets no chance to
  // fire.
  clock->events[0].executed = c.newDayFired;
  ui->SkipTimeReward();
  EXPECT_EQ(ui->Day(), c.day);
  EXPECT_EQ(ui->dayText->text(), "Day " + std::to_string(c.day) + " :");
  EXPECT_FALSE(Shown(ui->skipTimeBtn));
  EXPECT_FLOAT_EQ(clock->TimeOfDay(), 8.5f);
  EXPECT_TRUE(clock->IsEventArmed("NewDay"));
}

// The two cases after midnight differ in the event: at 0:15 it is still to come, so the skip
// counts the day, while at 2:00 it has fired and the day stays.
INSTANTIATE_TEST_SUITE_P(Hours, HudSkipNight,
                         ::testing::Values(SkipCase{"At2100", 21.f, false, 2},
                                           SkipCase{"AtClosingHour", 18.f, false, 2},
                                           SkipCase{"At1900BeforeTwenty", 19.f, false, 2},
                                           SkipCase{"At0200AfterTheDayChange", 2.f, true, 1},
                                           SkipCase{"AfterMidnightBeforeTheDayChange", 0.25f, false, 2}),
                         [](const auto& row) { return std::string(row.param.label); });

// Follows the day count through two nights. The event turns day 1 to 2, the first skip leaves it,
// the evening skip makes it 3, and the event of the night after makes it 4.
TEST_F(Hud, SkippingANightWithTheClockRunningNeitherLosesNorDoublesADay) {
  clock->Preset = std::make_shared<game::LightingPreset>();
  clock->CycleDuration = 24.f;  // one game hour per real second
  world().prefs().SetFloat("Time", 23.5f);
  Frames(1);
  Seconds(2.5);  // past midnight: the clock's NewDay event at 00:30 turns the day
  // 23.5 + 2.5 hours wraps round to about 2:00; the bounds leave room for frame steps.
  ASSERT_GT(clock->TimeOfDay(), 1.5f);
  ASSERT_LT(clock->TimeOfDay(), 3.f);
  ASSERT_EQ(ui->Day(), 2);
  ui->SkipTimeReward();
  EXPECT_EQ(ui->Day(), 2);
  EXPECT_NEAR(clock->TimeOfDay(), 8.5f, 1e-4f);

  // No frame runs between this and the skip, so the event is still armed and the skip itself has
  // to turn the day.
  clock->TimeOfDay(21.f);  // the next evening, skipped
  ui->SkipTimeReward();
  EXPECT_EQ(ui->Day(), 3);
  Seconds(17.f);  // on to 01:30 of the following night: the re-armed event turns the day once
  EXPECT_EQ(ui->Day(), 4);
}

// Leaves the first frame to the tests, so that the closing hour can be changed before the banner
// text is made.
class HudBanner : public Hud {};

TEST_F(HudBanner, NamesTheOpeningHours) {
  Frames(1);
  EXPECT_EQ(ui->customerTimingText->text(), "Customer timings (9:00AM - 6:00PM)");
}

// The closing hour is shown less 12: 18 reads 6:00PM, and 12 reads 0:00PM.
TEST_F(HudBanner, ClosingAtNoonReadsZeroPm) {
  store->ShopCloseTime = 12;
  Frames(1);
  EXPECT_EQ(ui->customerTimingText->text(), "Customer timings (9:00AM - 0:00PM)");
}

// The opening hour counts as open and the closing hour as closed, so 9 hides the banner and 18
// shows it. The final 9 checks that it hides again after having been shown.
TEST_F(HudBanner, IsShownOnlyOutsideTheOpeningHours) {
  Frames(1);
  const struct {
    float hour;
    bool shown;
  } cases[] = {{0.f, true},     {8.99f, true}, {9.f, false},  {12.f, false},
               {17.99f, false}, {18.f, true},  {23.5f, true}, {9.f, false}};
  for (const auto& c : cases) {
    clock->TimeOfDay(c.hour);
    // The HUD compares the hour as frames run, so the new hour shows only after one.
    Frames(1);
    EXPECT_EQ(Shown(ui->customerTimingText), c.shown) << c.hour;
  }
}

class HudPause : public Hud {
 protected:
  void SetUp() override {
    Hud::SetUp();
    Frames(1);
  }
};

// The fade has to advance on real time, since the time scale is 0: partly visible at 0.15 s and
// complete by 0.35 s. Game time is compared exactly because it must not move at all, while the
// radio's position must.
TEST_F(HudPause, FadesInWhileGameTimeStandsStill) {
  sfx->GymMusicSource->clip(game::SoundBank::Get().songs[0]);
  sfx->GymMusicSource->loop(true);
  sfx->GymMusicSource->Play();
  const double gameTime = world().time().time();
  ui->PauseGame();
  EXPECT_TRUE(Shown(ui->PausePanel));
  EXPECT_FALSE(Shown(ui->PlayerCanvas));
  EXPECT_EQ(TimeScale(), 0.f);
  EXPECT_EQ(pauseGroup->alpha(), 0.f);
  const double radioAt = sfx->GymMusicSource->time();
  Seconds(0.15);
  EXPECT_GT(pauseGroup->alpha(), 0.2f);
  EXPECT_LT(pauseGroup->alpha(), 1.f);
  Seconds(0.2);
  EXPECT_EQ(pauseGroup->alpha(), 1.f);
  EXPECT_EQ(world().time().time(), gameTime);
  EXPECT_TRUE(sfx->GymMusicSource->isPlaying()) << "pausing does not silence the radio";
  EXPECT_GT(sfx->GymMusicSource->time(), radioAt);
}

// Time and the player canvas return at once. The panel stays active until its fade ends, since
// hiding it earlier would cut the fade short.
TEST_F(HudPause, ResumeHidesThePanelWhenTheFadeEnds) {
  ui->PauseGame();
  Seconds(0.5);
  ui->ResumeGame();
  EXPECT_EQ(TimeScale(), 1.f);
  EXPECT_TRUE(Shown(ui->PlayerCanvas));
  Seconds(0.15);
  EXPECT_TRUE(Shown(ui->PausePanel)) << "still fading out";
  EXPECT_LT(pauseGroup->alpha(), 1.f);
  EXPECT_GT(pauseGroup->alpha(), 0.f);
  Seconds(0.2);
  EXPECT_FALSE(Shown(ui->PausePanel));
  EXPECT_EQ(pauseGroup->alpha(), 0.f);
}

// The second pause comes 0.1 s into the fade-out. If that fade were left to finish, it would hide
// the panel of a paused game; half a second is long enough for this to show.
TEST_F(HudPause, PausingAgainDuringTheFadeOutKeepsThePanel) {
  ui->PauseGame();
  Seconds(0.5);
  ui->ResumeGame();
  Seconds(0.1);
  ui->PauseGame();
  Seconds(0.5);
  EXPECT_TRUE(Shown(ui->PausePanel));
  EXPECT_EQ(pauseGroup->alpha(), 1.f);
  EXPECT_EQ(TimeScale(), 0.f);
}

// The time scale is restored within the call, before the scene changes, or the menu would start
// frozen. The scene itself is built in the next frame, after which the HUD's instance is cleared
// and the checks no longer go through `ui`.
TEST_F(HudPause, MainMenuRestoresTheTimeScaleAndLeavesTheScene) {
  bool menuBuilt = false;
  world().scenes().Register("MainMenu", [&](engine::Scene&) {
    menuBuilt = true;
    world().CreateObject("MenuCanvas");
  });
  ui->PauseGame();
  ui->MainMenu();
  EXPECT_EQ(TimeScale(), 1.f);
  Frames(1);
  EXPECT_TRUE(menuBuilt);
  EXPECT_EQ(world().scenes().activeScene()->name(), "MainMenu");
  EXPECT_EQ(game::UIManager::instance, nullptr);
}

class HudTransient : public Hud {
 protected:
  void SetUp() override {
    Hud::SetUp();
    Frames(1);
  }
};

TEST_F(HudTransient, NoticeShowsItsTextPlaysTheClipAndLeavesAfterTwoSeconds) {
  ui->showNotification("JunkYard Opened!");
  EXPECT_TRUE(Shown(noticeBox));
  EXPECT_EQ(ui->NotificationText->text(), "JunkYard Opened!");
  EXPECT_EQ(Plays("levelUp"), 1u);
  Seconds(1.9);
  EXPECT_TRUE(Shown(noticeBox));
  Seconds(0.2);
  EXPECT_FALSE(Shown(noticeBox));
}

// The first notice would end at 2.0 s, only half a second after the second appears. Still being
// shown at 3.4 s proves that the old timer no longer counts.
TEST_F(HudTransient, ANewerNoticeRestartsTheTimerAndItRunsOnRealTime) {
  ui->showNotification("JunkYard Closed!");
  Seconds(1.5);
  ui->PauseGame();
  ui->showNotification("Reached New Level!");
  EXPECT_EQ(Plays("levelUp"), 2u);
  Seconds(1.9);  // 3.4 s after the first
  EXPECT_TRUE(Shown(noticeBox));
  EXPECT_EQ(ui->NotificationText->text(), "Reached New Level!");
  Seconds(0.2);
  EXPECT_FALSE(Shown(noticeBox)) << "hidden while paused: real time";
}

// Each change starts the 1.5 s anew: at 2.4 s the first change's time is long over but the
// second's is not, and at 2.6 s it is. The amounts are differences, 0 to 50 and then 50 to 40.
TEST_F(HudTransient, TransactionTextLeavesOneAndAHalfSecondsAfterTheLastChange) {
  game::Recycling_Manager::Cash(50.f);
  EXPECT_TRUE(Shown(ui->CashTransectionText));
  EXPECT_EQ(ui->CashTransectionText->text(), "+50");
  Seconds(1.0);
  game::Recycling_Manager::Cash(40.f);
  EXPECT_EQ(ui->CashTransectionText->text(), "-10");
  Seconds(1.4);  // 2.4 s after the first change
  EXPECT_TRUE(Shown(ui->CashTransectionText));
  Seconds(0.2);
  EXPECT_FALSE(Shown(ui->CashTransectionText));
  ui->ShowTransaction("+5", engine::Color(0, 1, 0, 1));
  EXPECT_TRUE(Shown(ui->CashTransectionText)) << "shown again by the next change";
}

// Starts cash-error flashes on its own object, as the spending panels do.
class Spender : public engine::Component {
 public:
  // The routine comes from the HUD but runs on this component, so it stops with this object and
  // not with the HUD.
  void Spend() { StartRoutine(game::UIManager::instance->ShowCashError()); }
};

// Unlike the notice, a second error does not extend the first. Each routine hides the shared
// object when its own second ends, so it is hidden at 1.05 s although the later routine runs until
// 1.5 s.
TEST_F(HudTransient, OverlappingCashErrorsEndWithTheEarliest) {
  ui->StartRoutine(ui->ShowCashError());
  Seconds(0.5);
  ui->StartRoutine(ui->ShowCashError());
  EXPECT_TRUE(Shown(ui->NotEnoughCashError));
  EXPECT_EQ(Plays("error"), 2u);
  Seconds(0.55);  // the first has run its second
  EXPECT_FALSE(Shown(ui->NotEnoughCashError));
  EXPECT_EQ(ui->runningRoutines(), 1u);
  Seconds(0.5);
  EXPECT_EQ(ui->runningRoutines(), 0u);
  EXPECT_FALSE(Shown(ui->NotEnoughCashError));
}

TEST_F(HudTransient, CashErrorWaitsOnGameTime) {
  ui->StartRoutine(ui->ShowCashError());
  ui->PauseGame();
  Seconds(2.0);
  EXPECT_TRUE(Shown(ui->NotEnoughCashError)) << "paused: the second has not passed";
  ui->ResumeGame();
  Seconds(1.05);
  EXPECT_FALSE(Shown(ui->NotEnoughCashError));
}

// The routine is stopped 0.3 s into its second and never reaches the end of its wait. Hiding the
// error must therefore happen when the routine is stopped too, or it would stay on screen.
TEST_F(HudTransient, CashErrorOfAClosedPanelDoesNotStayOnScreen) {
  engine::GameObject* panel = nullptr;
  Spender* spender = nullptr;
  {
    engine::World::BuildScope scope(world());
    panel = &Obj("PurchasePanel");
    spender = &panel->AddComponent<Spender>();
  }
  Frames(1);
  spender->Spend();
  EXPECT_TRUE(Shown(ui->NotEnoughCashError));
  Seconds(0.3);
  panel->SetActive(false);  // closing the panel stops its routines
  EXPECT_FALSE(Shown(ui->NotEnoughCashError));
}

}  // namespace
