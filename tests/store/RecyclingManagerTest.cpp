/*
 * Tests the store's central object: its start-up from saved values, the cash account, the doors
 * with the routines tied to them, the start and end of the day, and the cut-scene guard. Build
 * puts the store, HUD and sound into a world and runs one frame; tests that need a part left out
 * or another creation order build their own set. Cash is reached through static calls backed by
 * the preferences, so it also works with no store present. Door requests stop the routines running
 * on the store, which the tests observe with a counting routine of their own. Loops over several
 * cases mostly begin with Fresh(), before the preferences of the case are written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "core/Format.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "store/StoreFixture.h"

namespace e = engine;
using game::MachineType;
using game::Recycling_Manager;
using store_test::Station;

namespace {

// Runs until stopped; counts its resumptions.
e::Routine Ticker(int* ticks) {
  // The loop suspends before it counts, so starting the routine adds nothing and each later frame
  // adds one. It has no end of its own, so the counter must outlive the routine or the routine
  // must be stopped first.
  for (;;) {
    co_await e::NextFrame();
    ++*ticks;
  }
}

// Stands in for the level manager, which runs the cut-scene guard on itself.
class Host : public e::Component {};

// Counts the enable-time set-up of a player component.
class EnableRecorder : public e::Component {
 public:
  // The first activation counts as well, so a recorder that has started normally stands at one
  // enable and no disable.
  int enables = 0;
  int disables = 0;
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
};

// How far apart two rotations are, by where they send forward and up.
float Apart(const e::Quat& a, const e::Quat& b) {
  // Comparing directions avoids the double cover of quaternions, where q and -q are the same
  // rotation. Two axes are needed because a turn about one of them leaves that one in place: a
  // half turn about y moves forward by 2 and up by 0, which gives 2.
  return glm::length(a * e::Vec3(0, 0, 1) - b * e::Vec3(0, 0, 1)) +
         glm::length(a * e::Vec3(0, 1, 0) - b * e::Vec3(0, 1, 0));
}

}  // namespace

class RecyclingManager : public store_test::StoreFixture {
 protected:
  // The store, the HUD and the sound, built and started (one frame).
  void Build() {
    {
      // The first frame is run after this scope has closed, so the store starts with the HUD and
      // sound already there.
      e::World::BuildScope scope(world());
      store = &MakeStore();
      ui = &MakeHud();
      MakeSound();
    }
    Frames(1);
  }
  // A stand-in for a customer: the store only counts and compares pointers.
  void AddCustomer() {
    // Each call adds the same address, which is enough to make the list non-empty.
    store->CustomersSpawned.push_back(reinterpret_cast<game::Customer*>(&customerToken_));
  }
  float DoorLeftApart(float yDegrees) {
    return Apart(store->DoorLeft->transform().localRotation(), e::math::Euler(0, yDegrees, 0));
  }
  float DoorRightApart(float yDegrees) {
    return Apart(store->DoorRight->transform().localRotation(), e::math::Euler(0, yDegrees, 0));
  }

  Recycling_Manager* store = nullptr;
  game::UIManager* ui = nullptr;

 private:
  alignas(16) unsigned char customerToken_[16] = {};
};

// ------------------------------------------------------------------ start-up

TEST_F(RecyclingManager, InstallsItsSlotAndClearsItWhenDestroyed) {
  Build();
  EXPECT_EQ(Recycling_Manager::instance, store);
  // Destroying the store must empty the static slot, or it would go on pointing at a dead object.
  world().DestroyImmediate(store->gameObject());
  EXPECT_EQ(Recycling_Manager::instance, nullptr);
}

TEST_F(RecyclingManager, TutorialRunsUntilTheSavedFlagSaysDone) {
  // A missing key and a saved 0 both mean that the tutorial is still to be done; the saved 1 ends
  // it.
  const struct {
    bool hasKey;
    int saved;
    bool tutorial;
  } cases[] = {{false, 0, true}, {true, 0, true}, {true, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.hasKey << " value " << c.saved);
    Fresh();
    if (c.hasKey) prefs().SetInt("IsTutorial", c.saved);
    Build();
    EXPECT_EQ(store->IsTutorial, c.tutorial);
  }
}

TEST_F(RecyclingManager, ExpansionAreaStaysClosedBelowLevelTwo) {
  // Levels 1 and 2 stand on either side of the limit. While the area is closed, the wall and the
  // garbage behind it are both active.
  const struct {
    int level;
    bool closed;
  } cases[] = {{0, true}, {1, true}, {2, false}, {5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    Fresh();
    prefs().SetInt("level", c.level);
    Build();
    EXPECT_EQ(store->GymWall->activeSelf(), c.closed);
    EXPECT_EQ(store->ExpansionGarbage->activeSelf(), c.closed);
  }
}

TEST_F(RecyclingManager, CloudsShowAtNightOnceAtStartUp) {
  // The rows at 19 and 5 pin the edges of the night, both of which count as night; 5.5 is already
  // day. The night runs across midnight, so 22.5 and 3 both have to match.
  const struct {
    float hour;
    bool clouds;
  } cases[] = {{22.5f, true}, {3.f, true}, {12.f, false}, {19.f, true}, {5.f, true}, {5.5f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hour);
    Fresh();
    prefs().SetFloat("Time", c.hour);
    {
      e::World::BuildScope scope(world());
      store = &MakeStore();
      store->clouds->SetActive(!c.clouds);  // the opposite, so start-up must set it
      MakeClock();
    }
    Frames(1);
    EXPECT_EQ(store->clouds->activeSelf(), c.clouds);
    // Later hours do not change them again.
    prefs().SetFloat("Time", c.clouds ? 12.f : 23.f);
    Frames(2);
    EXPECT_EQ(store->clouds->activeSelf(), c.clouds);
  }
}

// Owned stations: one owned by the scene, one by its saved key, one not owned.
// Whichever starts first, each owned station is listed once, in Machines order
// when the store lists them.
TEST_F(RecyclingManager, ListsEachOwnedStationOnceWhateverStartsFirst) {
  for (bool storeFirst : {true, false}) {
    SCOPED_TRACE(storeFirst ? "store starts first" : "stations start first");
    Fresh();
    // Makes the second station owned through its key. The first is owned by the scene, and the
    // third by neither until it is bought below.
    prefs().SetInt("Treadmill_purchased_1", 1);
    std::vector<Station> stations;
    {
      e::World::BuildScope scope(world());
      if (storeFirst) store = &MakeStore();
      stations.push_back(MakeStation(MachineType::MetalMachine, 0, /*sceneOwned=*/true));
      stations.push_back(MakeStation(MachineType::Treadmill, 1));
      stations.push_back(MakeStation(MachineType::Weight, 0));
      if (!storeFirst) store = &MakeStore();
      // The list is filled once all stations exist, so its order is the same in both runs and just
      // the order of creation differs.
      for (const Station& s : stations) store->Machines.push_back(s.station);
    }
    Frames(2);
    const std::vector<game::Recycling_Mechine*> expected{stations[0].station, stations[1].station};
    EXPECT_EQ(store->PurchasedMachines, expected);

    // Bought twice on purpose: the second call must not list the station again, so the size stays
    // at 3.
    stations[2].station->Purchase();
    stations[2].station->Purchase();
    EXPECT_EQ(store->PurchasedMachines.size(), 3u);
    EXPECT_EQ(store->PurchasedMachines.back(), stations[2].station);
  }
}

// ---------------------------------------------------------------------- cash

TEST_F(RecyclingManager, WritingCashShowsTheSignedChangeAndPlaysTheSound) {
  // The text is the new value minus the old one with its sign: 87.5 - 100 gives -12.5 in red. No
  // change counts as a gain, so it reads "+0" in green.
  const struct {
    float before, after;
    const char* text;
    e::Color color;
  } cases[] = {
      {100.f, 87.5f, "-12.5", e::Color(1, 0, 0, 1)},
      {100.f, 100.f, "+0", e::Color(0, 1, 0, 1)},
      {20.f, 70.f, "+50", e::Color(0, 1, 0, 1)},
      {3.f, -2.f, "-5", e::Color(1, 0, 0, 1)},  // cash has no lower bound here
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Fresh();
    prefs().SetFloat("GymCash", c.before);
    Build();
    // The text must be hidden at first, or the later check that it is shown would prove nothing
    // about the write.
    ASSERT_FALSE(ui->CashTransectionText->gameObject().activeSelf());
    // Taken as a baseline, so that plays from before the write do not count.
    const auto playsBefore = Plays("cardSuccess");

    Recycling_Manager::Cash(c.after);

    EXPECT_EQ(ui->CashTransectionText->text(), c.text);
    EXPECT_EQ(ui->CashTransectionText->color(), c.color);
    EXPECT_TRUE(ui->CashTransectionText->gameObject().activeSelf());
    EXPECT_EQ(prefs().GetFloat("GymCash", -1.f), c.after);
    EXPECT_EQ(Recycling_Manager::Cash(), c.after);
    EXPECT_EQ(ui->CashBarText->text(), game::FixedMoney(c.after));
    EXPECT_EQ(Plays("cardSuccess"), playsBefore + 1);
  }
}

TEST_F(RecyclingManager, EveryCashWritePlaysTheSoundAgain) {
  Build();
  const auto before = Plays("cardSuccess");
  Recycling_Manager::Cash(10.f);
  // Writing the same amount again still plays the sound. The last write is shown against the 10
  // before it: 4 - 10 = -6.
  Recycling_Manager::Cash(10.f);
  Recycling_Manager::Cash(4.f);
  EXPECT_EQ(Plays("cardSuccess"), before + 3);
  EXPECT_EQ(ui->CashTransectionText->text(), "-6");
}

// The ledger: every write reports the value before and after, once stored.
TEST_F(RecyclingManager, EveryCashWriteIsReportedWithItsOldAndNewValue) {
  prefs().SetFloat("GymCash", 40.f);
  Build();
  std::vector<std::pair<float, float>> ledger;
  std::vector<float> storedWhenReported;
  store->onCashChanged.AddListener([&](float was, float now) {
    ledger.emplace_back(was, now);
    // Reading the cash back inside the listener shows the order: the new value is already stored
    // when the report goes out.
    storedWhenReported.push_back(Recycling_Manager::Cash());
  });
  Recycling_Manager::Cash(52.5f);
  // A write that changes nothing is reported too, as the pair 52.5 and 52.5.
  Recycling_Manager::Cash(52.5f);
  Recycling_Manager::Cash(-3.f);
  EXPECT_EQ(ledger, (std::vector<std::pair<float, float>>{{40.f, 52.5f}, {52.5f, 52.5f}, {52.5f, -3.f}}));
  EXPECT_EQ(storedWhenReported, (std::vector<float>{52.5f, 52.5f, -3.f}));
}

TEST_F(RecyclingManager, CashIsStoredWithoutHudOrSound) {
  prefs().SetFloat("GymCash", 8.f);
  // Build is not called here, so there is no store, HUD or sound. The write must still reach the
  // preferences and must not depend on any of them.
  Recycling_Manager::Cash(20.f);
  EXPECT_EQ(prefs().GetFloat("GymCash", 0.f), 20.f);
  EXPECT_EQ(world().audio().playLog().total(), 0u);
}

TEST_F(RecyclingManager, DamagedCashReadsAsZeroWithOneLogLine) {
  // None of these values could be repaired by arithmetic: NaN or an infinity plus any finite
  // amount stays what it is.
  const float damaged[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()};
  for (float saved : damaged) {
    SCOPED_TRACE(saved);
    Fresh();
    prefs().SetFloat("GymCash", saved);
    Build();
    EXPECT_EQ(Recycling_Manager::Cash(), 0.f);
    // The second read must find the repaired 0 and stay quiet. The count of one log line below
    // covers start-up and both reads together.
    EXPECT_EQ(Recycling_Manager::Cash(), 0.f);
    EXPECT_EQ(prefs().GetFloat("GymCash", -1.f), 0.f);
    EXPECT_EQ(world().log().CountContaining("GymCash"), 1u);

    Recycling_Manager::Cash(25.f);  // the change is counted from the repaired 0
    EXPECT_EQ(ui->CashTransectionText->text(), "+25");
  }
}

TEST_F(RecyclingManager, OrdinaryCashIsReadUntouched) {
  // Negative cash is valid, so reading must not raise it to 0. The cases share one world, so the
  // single log check after the loop covers all three.
  for (float saved : {-7.5f, 0.f, 123456.75f}) {
    SCOPED_TRACE(saved);
    prefs().SetFloat("GymCash", saved);
    EXPECT_EQ(Recycling_Manager::Cash(), saved);
  }
  EXPECT_EQ(world().log().CountContaining("GymCash"), 0u);
}

// --------------------------------------------------------------------- doors

TEST_F(RecyclingManager, OpeningAndClosingTurnTheDoorsAndSwapTheSigns) {
  Build();
  ASSERT_FALSE(store->isShopOpen);

  store->ShopStatus(true);
  EXPECT_TRUE(store->isShopOpen);
  EXPECT_TRUE(store->OpenSign->activeSelf());
  EXPECT_FALSE(store->CloseSign->activeSelf());
  Seconds(0.5);  // halfway: still turning
  // A distance from both the open and the closed position shows a door in motion, neither jumped
  // to its end nor still at its start.
  EXPECT_GT(DoorLeftApart(135.f), 0.05f);
  EXPECT_GT(DoorLeftApart(0.f), 0.05f);
  // Brings the total to 1.1 seconds, just past the one-second turn.
  Seconds(0.6);
  EXPECT_LT(DoorLeftApart(135.f), 1e-4f);
  EXPECT_LT(DoorRightApart(-135.f), 1e-4f);

  store->ShopStatus(false);
  EXPECT_FALSE(store->isShopOpen);
  EXPECT_FALSE(store->OpenSign->activeSelf());
  EXPECT_TRUE(store->CloseSign->activeSelf());
  Seconds(1.1);
  EXPECT_LT(DoorLeftApart(0.f), 1e-4f);
  EXPECT_LT(DoorRightApart(0.f), 1e-4f);
}

TEST_F(RecyclingManager, CloseIsRefusedWhileACustomerIsInside) {
  Build();
  store->ShopStatus(true);
  Seconds(1.1);
  // One entry in CustomersSpawned is enough to make the store refuse to close.
  AddCustomer();
  int ticks = 0;
  // Acts as a witness: an accepted request would stop this routine, so its ticking on shows that
  // the refusal left the store's routines alone.
  store->StartRoutine(Ticker(&ticks));

  store->ShopStatus(false);
  Seconds(1.1);

  EXPECT_TRUE(store->isShopOpen);
  EXPECT_TRUE(store->OpenSign->activeSelf());
  EXPECT_FALSE(store->CloseSign->activeSelf());
  EXPECT_LT(DoorLeftApart(135.f), 1e-4f);
  EXPECT_LT(DoorRightApart(-135.f), 1e-4f);
  EXPECT_EQ(store->runningRoutines(), 2u) << "the spawner and the ticker run on";
  EXPECT_GT(ticks, 0);
  EXPECT_EQ(store->CustomersSpawned.size(), 1u);
}

TEST_F(RecyclingManager, EveryAcceptedDoorRequestStopsTheStoresRoutines) {
  Build();
  const bool requests[] = {true, true, false};  // open, open again while open, close
  for (bool open : requests) {
    SCOPED_TRACE(open);
    // This counter lives for one pass of the loop while the ticker holds its address. The door
    // request below stops the ticker before the counter goes out of scope.
    int ticks = 0;
    store->StartRoutine(Ticker(&ticks));
    Frames(2);
    ASSERT_EQ(ticks, 2);
    store->ShopStatus(open);
    // Two more frames would raise the count to 4 if the ticker still ran; it has to stay at 2.
    Frames(2);
    EXPECT_EQ(store->runningRoutines(), open ? 1u : 0u) << "opening starts a fresh spawner";
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(store->isShopOpen, open);
  }
}

TEST_F(RecyclingManager, CustomersStatusOffStopsTheStoresRoutinesOnOnlyStartsThem) {
  Build();
  int ticks = 0;
  store->StartRoutine(Ticker(&ticks));
  // Switching on does not look for a spawner that is already running, so a second one joins the
  // first and the count is 3, not 2.
  store->CustomersStatus(true);
  Frames(1);
  EXPECT_EQ(store->runningRoutines(), 3u) << "the start-up spawner, the ticker and a second spawner";
  EXPECT_EQ(ticks, 1);
  // Stops all three routines, including the ticker that has nothing to do with customers.
  store->CustomersStatus(false);
  Frames(1);
  EXPECT_EQ(store->runningRoutines(), 0u);
  EXPECT_EQ(ticks, 1);
}

// ----------------------------------------------------------------------- day

TEST_F(RecyclingManager, ClosingThenOpeningEventsEndAndStartTheDay) {
  Build();
  // Besides setting the flag, the end of the day offers the button to skip the night, which the
  // start of the next day takes away again.
  store->DayEnded();
  EXPECT_TRUE(store->GymTimeEnded);
  EXPECT_EQ(ui->NotificationText->text(), "JunkYard Closed!");
  EXPECT_TRUE(ui->skipTimeBtn->activeSelf());

  store->DayStarted();
  EXPECT_FALSE(store->GymTimeEnded);
  EXPECT_EQ(ui->NotificationText->text(), "JunkYard Opened!");
  EXPECT_FALSE(ui->skipTimeBtn->activeSelf()) << "no skip of a night that is over";
}

TEST_F(RecyclingManager, DayEventsWithoutHudStillSetTheFlag) {
  {
    e::World::BuildScope scope(world());
    store = &MakeStore();
  }
  Frames(1);
  // With no HUD there is nowhere to show the notice or the button, and the flag must change all
  // the same.
  store->DayEnded();
  EXPECT_TRUE(store->GymTimeEnded);
  store->DayStarted();
  EXPECT_FALSE(store->GymTimeEnded);
}

TEST_F(RecyclingManager, PlayerResetRerunsTheEnableTimeSetUp) {
  EnableRecorder* recorder = nullptr;
  {
    e::World::BuildScope scope(world());
    store = &MakeStore();
    // Placed on a child of the player object, so it records that the reset reaches the components
    // below the player as well.
    recorder =
        &world().CreateObject("Body", &store->PlayerObject->transform()).AddComponent<EnableRecorder>();
  }
  Frames(1);
  ASSERT_EQ(recorder->enables, 1);

  store->PlayerReset();
  // One disable and one more enable mean that the object was switched off and on again exactly
  // once.
  EXPECT_EQ(recorder->disables, 1);
  EXPECT_EQ(recorder->enables, 2);
  EXPECT_TRUE(store->PlayerObject->activeSelf());
}

// The level manager runs the guard on itself: the store's own stops do not
// cut it short, and the player canvas comes back only if it was shown.
TEST_F(RecyclingManager, CutSceneHidesTheCanvasesForItsLength) {
  for (bool playerCanvasShown : {true, false}) {
    SCOPED_TRACE(playerCanvasShown);
    Fresh();
    Host* host = nullptr;
    {
      e::World::BuildScope scope(world());
      store = &MakeStore();
      ui = &MakeHud();
      host = &world().CreateObject("LevelUp").AddComponent<Host>();
    }
    Frames(1);
    ui->PlayerCanvas->SetActive(playerCanvasShown);

    host->StartRoutine(store->Level3Anim(3.f));
    // No frame has passed since the start of the routine: it runs up to its first wait at once, so
    // the canvases vanish without a delay.
    EXPECT_FALSE(ui->PlayerCanvas->activeSelf());
    EXPECT_FALSE(ui->MainCanvas->activeSelf());
    // An accepted door request stops the store's own routines. The guard runs on the host, so it
    // must survive this and still bring the canvases back.
    store->ShopStatus(true);
    // The two steps look at 2.8 and 3.1 seconds, on either side of the 3-second length.
    Seconds(2.8);
    EXPECT_FALSE(ui->MainCanvas->activeSelf());
    Seconds(0.3);
    EXPECT_TRUE(ui->MainCanvas->activeSelf());
    EXPECT_EQ(ui->PlayerCanvas->activeSelf(), playerCanvasShown);
    EXPECT_EQ(host->runningRoutines(), 0u);
  }
}
