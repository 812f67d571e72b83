/*
 * Tests a single station: who owns it, how its health is saved, and how its look follows from both
 * its health and its type. Start builds one station beside a store and the sound, lists it with
 * the store and runs a frame, so saved keys have to be written before that call. Writing health
 * stores the value and switches the station between broken at 0 and working above it. Buying a
 * station stores its key, shows the model and lists it with the store. A parameterised test then
 * goes through the types to see which part of the look changes.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "store/StoreFixture.h"

namespace e = engine;
using game::MachineType;
using game::Recycling_Mechine;
using store_test::Look;
using store_test::LookOf;
using store_test::Station;

class RecyclingMechine : public store_test::StoreFixture {
 protected:
  // One station, with the store and the sound beside it, started.
  Station Start(MachineType type, int id, bool sceneOwned) {
    // Type and id together form the saved keys: MetalMachine with id 2 uses
    // "MetalMachine2_Health", and Treadmill with id 3 uses "Treadmill_purchased_3".
    Station s;
    {
      e::World::BuildScope scope(world());
      store = &MakeStore();
      MakeSound();
      s = MakeStation(type, id, sceneOwned);
      // Listed by hand before the first frame, so that the store can find the station among its
      // Machines when it starts.
      store->Machines.push_back(s.station);
    }
    Frames(1);
    return s;
  }
  // A customer's crushing run ends.
  static void Wear(Recycling_Mechine& m) { m.health(m.health() - 1); }

  game::Recycling_Manager* store = nullptr;
};

TEST_F(RecyclingMechine, MetalMachineWornThreeTimesIsSavedBrokenAndShowsItsIndicator) {
  Station s = Start(MachineType::MetalMachine, 2, /*sceneOwned=*/true);
  EXPECT_EQ(s.station->health(), 3);
  EXPECT_TRUE(s.station->isRepaired);
  EXPECT_FALSE(s.repairError->activeSelf());
  EXPECT_FALSE(s.modelCollider->enabled());

  Wear(*s.station);
  Wear(*s.station);
  // With no key saved the station starts at 3, so two runs leave 1, which still counts as working.
  EXPECT_EQ(prefs().GetInt("MetalMachine2_Health", -1), 1);
  EXPECT_TRUE(s.station->isRepaired);
  EXPECT_FALSE(s.repairError->activeSelf());
  Wear(*s.station);

  EXPECT_EQ(prefs().GetInt("MetalMachine2_Health", -1), 0);
  EXPECT_FALSE(s.station->isRepaired);
  EXPECT_TRUE(s.repairError->activeSelf());
  EXPECT_TRUE(s.modelCollider->enabled());  // the wrench aims at it

  // Writing the health is enough to repair: the flag, the indicator and the collider follow from
  // the setter.
  s.station->health(3);  // repaired
  EXPECT_TRUE(s.station->isRepaired);
  EXPECT_FALSE(s.repairError->activeSelf());
  EXPECT_FALSE(s.modelCollider->enabled());
}

TEST_F(RecyclingMechine, SavedBrokenHealthGivesTheBrokenLookAtStartUp) {
  // Written before Start, so the broken look has to come from start-up itself and not from a later
  // write of health.
  prefs().SetInt("Weight4_Health", 0);
  Station s = Start(MachineType::Weight, 4, /*sceneOwned=*/true);
  EXPECT_FALSE(s.station->isRepaired);
  EXPECT_EQ(s.animator->currentState(), "Used");
  EXPECT_FALSE(s.animator->enabled());
  EXPECT_TRUE(s.modelCollider->enabled());
}

TEST_F(RecyclingMechine, SceneOwnedStationIsOwnedWhateverItsKeyAndNeverWritesIt) {
  for (bool keyWritten : {false, true}) {
    SCOPED_TRACE(keyWritten);
    Fresh();
    // A saved 0 says "not owned" and contradicts the scene; the scene has to win.
    if (keyWritten) prefs().SetInt("Treadmill_purchased_3", 0);
    Station s = Start(MachineType::Treadmill, 3, /*sceneOwned=*/true);
    Frames(2);
    EXPECT_TRUE(s.station->isPurchased);
    EXPECT_TRUE(s.model->activeSelf());
    EXPECT_FALSE(s.locked->activeSelf());
    EXPECT_TRUE(s.ownCollider->enabled());
    EXPECT_EQ(s.station->purchasedPref, "Treadmill_purchased_3");
    EXPECT_EQ(prefs().HasKey("Treadmill_purchased_3"), keyWritten);
    // The default of -1 tells a missing key from a saved 0, so both runs show that the preferences
    // were left as they were.
    EXPECT_EQ(prefs().GetInt("Treadmill_purchased_3", -1), keyWritten ? 0 : -1);
  }
}

TEST_F(RecyclingMechine, SavedPurchaseKeyOwnsTheStation) {
  prefs().SetInt("Bicycle_purchased_1", 1);
  Station s = Start(MachineType::Bicycle, 1, /*sceneOwned=*/false);
  EXPECT_TRUE(s.station->isPurchased);
  EXPECT_TRUE(s.model->activeSelf());
  EXPECT_FALSE(s.locked->activeSelf());
  EXPECT_TRUE(s.ownCollider->enabled());
  // A station owned through its key is also listed with the store at start-up, without a call to
  // Purchase.
  EXPECT_EQ(store->PurchasedMachines, std::vector<Recycling_Mechine*>{s.station});
}

TEST_F(RecyclingMechine, BuyingShowsTheModelAndWritesTheKey) {
  Station s = Start(MachineType::PaperMechine, 5, /*sceneOwned=*/false);
  EXPECT_FALSE(s.station->isPurchased);
  EXPECT_FALSE(s.model->activeSelf());
  EXPECT_TRUE(s.locked->activeSelf());
  EXPECT_FALSE(s.ownCollider->enabled());
  EXPECT_FALSE(s.repairError->activeSelf());
  EXPECT_TRUE(store->PurchasedMachines.empty());
  EXPECT_FALSE(prefs().HasKey("PaperMechine_purchased_5"));
  // Taken while the station is still locked, to be compared after the purchase.
  const Look before = LookOf(s);

  s.station->Purchase();

  EXPECT_TRUE(s.station->isPurchased);
  EXPECT_TRUE(s.model->activeSelf());
  EXPECT_FALSE(s.locked->activeSelf());
  EXPECT_TRUE(s.ownCollider->enabled());
  EXPECT_EQ(prefs().GetInt("PaperMechine_purchased_5", 0), 1);
  EXPECT_EQ(Plays("checkout"), 1u);
  EXPECT_EQ(store->PurchasedMachines, std::vector<Recycling_Mechine*>{s.station});
  EXPECT_EQ(LookOf(s), before);  // the look is not re-applied on purchase
}

TEST_F(RecyclingMechine, ChangingRoomLookNeverChanges) {
  Station s = Start(MachineType::ChangeRoom, 0, /*sceneOwned=*/true);
  const Look before = LookOf(s);
  // Begins and ends with a break, so going from working to broken and back are both covered; for
  // this type none of them may change anything.
  for (bool fix : {false, true, false}) {
    s.station->RepairStatus(fix);
    EXPECT_EQ(LookOf(s), before);
  }
}

// Which part of the look each type changes, broken then repaired.
struct LookCase {
  MachineType type;
  // ThirdChild means that a child object is shown while broken, Animator that the animator is sent
  // to another state, and Indicator that neither happens and the shared parts alone change.
  enum Part { ThirdChild, Indicator, Animator } part;
};

// Gives GoogleTest the type's name to print for a failing row.
void PrintTo(const LookCase& c, std::ostream* os) { *os << game::Name(c.type); }

class RecyclingMechineLooks : public RecyclingMechine, public testing::WithParamInterface<LookCase> {};

TEST_P(RecyclingMechineLooks, BrokenAndWorkingLooksFollowTheType) {
  const LookCase c = GetParam();
  Station s = Start(c.type, 1, /*sceneOwned=*/true);
  // Start-up may already have played a state, so the history is emptied and later entries come
  // from the two health writes alone.
  s.animator->ClearPlayHistory();
  // For types that do not use this child, its state must be the same after the break and after the
  // repair.
  const bool childBefore = s.brokenChild->activeSelf();

  s.station->health(0);
  // The collider, the animator's enabled flag and the repair indicator are checked for every row;
  // the type decides just what comes on top.
  EXPECT_TRUE(s.modelCollider->enabled());
  EXPECT_FALSE(s.animator->enabled());
  EXPECT_TRUE(s.repairError->activeSelf());
  if (c.part == LookCase::ThirdChild) {
    EXPECT_TRUE(s.brokenChild->activeSelf());
  } else {
    EXPECT_EQ(s.brokenChild->activeSelf(), childBefore);
  }
  if (c.part == LookCase::Animator) {
    EXPECT_EQ(s.animator->currentState(), "Used");
  } else {
    // The animator is switched off for this type too, but no state may be played on it.
    EXPECT_TRUE(s.animator->playHistory().empty());
  }

  s.station->health(3);
  EXPECT_FALSE(s.modelCollider->enabled());
  EXPECT_TRUE(s.animator->enabled());
  EXPECT_FALSE(s.repairError->activeSelf());
  if (c.part == LookCase::ThirdChild) {
    EXPECT_FALSE(s.brokenChild->activeSelf());
  } else {
    EXPECT_EQ(s.brokenChild->activeSelf(), childBefore);
  }
  if (c.part == LookCase::Animator) {
    EXPECT_EQ(s.animator->currentState(), "Idle");
    // One play for the break, "Used", and one for the repair, "Idle"; a third would mean that a
    // look was applied twice.
    EXPECT_EQ(s.animator->playHistory().size(), 2u);
  } else {
    EXPECT_TRUE(s.animator->playHistory().empty());
  }
}

// ChangeRoom has no row because its look does not change at all. The last row casts the type count
// to a type, a value past the named ones, and expects it to fall back to the animator look.
INSTANTIATE_TEST_SUITE_P(EveryType, RecyclingMechineLooks,
                         testing::Values(LookCase{MachineType::Treadmill, LookCase::ThirdChild},
                                         LookCase{MachineType::Bicycle, LookCase::ThirdChild},
                                         LookCase{MachineType::LatPulldown, LookCase::ThirdChild},
                                         LookCase{MachineType::RowMachine, LookCase::ThirdChild},
                                         LookCase{MachineType::MassageChair, LookCase::ThirdChild},
                                         LookCase{MachineType::MetalMachine, LookCase::Indicator},
                                         LookCase{MachineType::Weight, LookCase::Animator},
                                         LookCase{MachineType::BenchPress, LookCase::Animator},
                                         LookCase{MachineType::Rack, LookCase::Animator},
                                         LookCase{MachineType::PaperMechine, LookCase::Animator},
                                         LookCase{static_cast<MachineType>(game::kMachineTypeCount),
                                                  LookCase::Animator}),
                         [](const testing::TestParamInfo<LookCase>& row) {
                           // The value past the named types is expected to be named "11", and the
                           // test gets a readable suffix instead. If a type is added, this number
                           // has to follow, or the row is listed under its plain name.
                           return std::string(game::Name(row.param.type)) == "11"
                                      ? std::string("LaterType")
                                      : std::string(game::Name(row.param.type));
                         });

TEST_F(RecyclingMechine, StationWithoutOptionalPartsStillWorks) {
  Recycling_Mechine* m = nullptr;
  {
    e::World::BuildScope scope(world());
    store = &MakeStore();
    auto& go = world().CreateObject("BareStation");
    // No model, collider, animator, indicator or sound is attached, so buying, wearing and
    // breaking the station must cope with all of these being absent.
    m = &go.AddComponent<Recycling_Mechine>();
    m->type = MachineType::Treadmill;
    m->Id = 9;
  }
  Frames(1);
  m->Purchase();
  Wear(*m);
  // Goes from 2 straight to 0: a station breaks on reaching zero, whatever the size of the step.
  m->health(0);
  EXPECT_TRUE(m->isPurchased);
  EXPECT_FALSE(m->isRepaired);
  EXPECT_EQ(prefs().GetInt("Treadmill_purchased_9", 0), 1);
  EXPECT_EQ(prefs().GetInt("Treadmill9_Health", -1), 0);
  EXPECT_EQ(store->PurchasedMachines.size(), 1u);
}

TEST_F(RecyclingMechine, NegativeSavedHealthReadsAsZeroWithOneLogLine) {
  prefs().SetInt("RowMachine7_Health", -4);
  Station s = Start(MachineType::RowMachine, 7, /*sceneOwned=*/true);
  EXPECT_EQ(s.station->health(), 0);
  // The repaired value is written back, which is why later reads find a valid 0 and one log line
  // is all there is.
  EXPECT_EQ(prefs().GetInt("RowMachine7_Health", -1), 0);
  EXPECT_FALSE(s.station->isRepaired);
  EXPECT_TRUE(s.brokenChild->activeSelf());
  EXPECT_EQ(world().log().CountContaining("RowMachine7_Health"), 1u);
}

TEST_F(RecyclingMechine, OrdinaryHealthIsReadUntouched) {
  Station s = Start(MachineType::Treadmill, 0, /*sceneOwned=*/true);
  // 7 lies above the 3 a new station starts with and must come back unchanged, so reading sets no
  // upper limit.
  for (int saved : {0, 2, 3, 7}) {
    // Written past the station after it has started; health() must return it, so the value is read
    // from the preferences on each call and not kept in the station.
    prefs().SetInt("Treadmill0_Health", saved);
    EXPECT_EQ(s.station->health(), saved);
  }
  EXPECT_EQ(world().log().CountContaining("_Health"), 0u);
}
