/*
 * Drives store customers through a small yard of changing rooms, racks, machines and a counter,
 * and checks where they walk, what they claim, wear, pay and leave behind. A visit goes from a
 * changing room to a rack and a machine, back to a room and out to the exit. Tests enter it
 * partway by calling Registered, MoveToMachine or CustomerDone, then let simulated time run until
 * a state or a limit is reached. The shared state is the isOccupied claim on the stations in
 * store->Machines, next to the counter and changing queues. Each test builds its yard before
 * making customers, and writes saved machine health before that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "store/CustomerFixture.h"
#include "support/AllocationCounter.h"

namespace e = engine;
using game::MachineType;
using store_test::YardOptions;

// Inside the tests the plain name Customer means this fixture, so the character under test has to
// be written game::Customer.
class Customer : public store_test::CustomerFixture {
 protected:
  double Now() { return world().time().time(); }
  // Changing rooms sit in store->Machines beside the working machines, so one pass over that list
  // covers their claims too.
  bool AnyStationClaimed() const {
    for (const game::Recycling_Mechine* m : store->Machines)
      if (m->isOccupied) return true;
    return false;
  }
  // A seed whose first draw in [0, 4) is 0: the next crushing run picks up a smell.
  static std::uint64_t SmellSeed() {
    // Each candidate seed gets a generator of its own, because the first draw is what counts. The
    // loop has no upper bound and ends at the first match. A caller has to seed the world's
    // generator right before the roll it wants to steer, as any draw in between uses up the 0.
    for (std::uint64_t s = 1;; ++s) {
      e::Random r(s);
      if (r.Range(0, 4) == 0) return s;
    }
  }
};

// ------------------------------------------------------------------ start-up

TEST_F(Customer, DuringTheTutorialEveryCustomerGoesToTheCounter) {
  BuildYard();
  for (int sub = 0; sub < 3; ++sub) {
    SCOPED_TRACE(sub);
    game::Customer& c = NewCustomer(SeedFor(sub));  // a member outside the tutorial
    EXPECT_FALSE(c.feePending());
    EXPECT_LT(Flat(c.agent->destination(), store->CashCounterQueue->position()), 0.1f);
  }
  // The spelling has to match the logged text exactly. A corrected word here would count 0
  // whatever the customer did, and the check for 1 below would fail.
  EXPECT_EQ(world().log().Count("subcribed"), 0u);
  EXPECT_FALSE(rooms[0]->isOccupied);

  Fresh();
  YardOptions o;
  o.tutorial = false;
  BuildYard(o);
  game::Customer& member = NewCustomer(SeedFor(1));
  EXPECT_EQ(world().log().Count("subcribed"), 1u);
  EXPECT_TRUE(member.feePending());
  EXPECT_TRUE(rooms[0]->isOccupied) << "a member goes straight to a changing room";
  EXPECT_LT(Flat(member.agent->destination(), rooms[0]->pos->position()), 0.1f);
  // The member still holds the only room at this point. The buyer's target is the counter itself,
  // with no fee pending, so seed -1 stands for a customer without a membership.
  game::Customer& buyer = NewCustomer(SeedFor(-1));
  EXPECT_FALSE(buyer.feePending());
  EXPECT_LT(Flat(buyer.agent->destination(), store->CashCounterQueue->position()), 0.1f);
}

// Customer n of the line walks to, and stands at, the head place moved n
// units along -x, turned like the head place.
TEST_F(Customer, TheCounterLineGrowsAlongMinusX) {
  BuildYard();
  const e::Vec3 head = store->CashCounterQueue->position();
  std::vector<game::Customer*> line;
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    game::Customer& c = NewCustomer();
    const e::Vec3 place = head - e::Vec3(static_cast<float>(n), 0, 0);
    EXPECT_LT(Flat(c.agent->destination(), place), 0.1f);
    // Arriving before the next customer is made means customer n finds exactly n others in line.
    // The third one, n = 2, therefore stands at head - (2, 0, 0).
    ASSERT_TRUE(Arrive(c));
    line.push_back(&c);
    EXPECT_LT(glm::distance(c.transform().position(), place), 1e-4f);
    EXPECT_NEAR(c.transform().eulerAngles().y, 180.f, 1e-2f);
    EXPECT_FALSE(c.agent->enabled());
  }
  // Compares pointers in order, so the queue has to hold the customers in the order they arrived,
  // not merely the same set.
  EXPECT_EQ(counter->CustomerQueue, line);
  EXPECT_EQ(world().log().Count("Shopping complete. Moving to cash counter."), 3u);
  // The last arrival needs time to blend from walking to standing; a check in the arrival frame
  // would catch the blend midway.
  Seconds(1);
  EXPECT_FLOAT_EQ(Blend(*line[2]), 0.f);
}

// The fee is a due time, not a routine: the closing send-home, which stops
// the customer's routines, does not cancel it.
TEST_F(Customer, AMemberPaysItsFeeFourSecondsAfterStartUp) {
  const float fees[] = {10.f, 15.f, 20.f};
  for (int sub = 0; sub < 3; ++sub) {
    for (bool closesInBetween : {false, true}) {
      SCOPED_TRACE(testing::Message() << "membership " << sub << (closesInBetween ? ", closing at 2 s" : ""));
      Fresh();
      YardOptions o;
      o.tutorial = false;
      BuildYard(o);
      // Set before the listener is added, so that the ledger holds fee payments and not this
      // opening write.
      game::Recycling_Manager::Cash(100.f);
      std::vector<std::pair<float, float>> ledger;
      store->onCashChanged.AddListener([&ledger](float was, float now) { ledger.emplace_back(was, now); });

      game::Customer& c = NewCustomer(SeedFor(sub));
      const double started = Now();
      EXPECT_EQ(c.subsciption, sub);
      if (closesInBetween) {
        Seconds(2);
        store->DayEnded();
        // One frame lets the closing take effect before its results are checked.
        Frames(1);
        ASSERT_TRUE(c.hasLeft());
        ASSERT_FALSE(AnyStationClaimed());
      }
      // The limit counts from here. Without a closing the fee falls due after 4 s of it, with one
      // after about 2 s, since 2 s have already passed.
      ASSERT_TRUE(RunUntil([&ledger] { return !ledger.empty(); }, 5));
      EXPECT_NEAR(Now() - started, 4.0, 0.02);
      // The extra seconds would expose a second payment. For membership 1 the ledger must hold the
      // single entry {100, 115}.
      Seconds(3);
      EXPECT_EQ(ledger, (std::vector<std::pair<float, float>>{{100.f, 100.f + fees[sub]}}));
      EXPECT_FLOAT_EQ(game::Recycling_Manager::Cash(), 100.f + fees[sub]);
    }
  }
}

// ------------------------------------------------------------ station search

TEST_F(Customer, WithTwoFreeRoomsTheEarlierInMachinesIsTaken) {
  YardOptions o;
  o.rooms = 2;
  BuildYard(o);
  // The farther room first in the list: list order decides, not distance.
  auto& list = store->Machines;
  // Afterwards rooms[1] stands before rooms[0] in the list, so the first customer must take
  // rooms[1] and the second gets what is left.
  std::iter_swap(std::find(list.begin(), list.end(), rooms[0]),
                 std::find(list.begin(), list.end(), rooms[1]));

  game::Customer& first = NewCustomer();
  first.Registered();
  EXPECT_TRUE(rooms[1]->isOccupied);
  EXPECT_FALSE(rooms[0]->isOccupied);
  EXPECT_LT(Flat(first.agent->destination(), rooms[1]->pos->position()), 0.1f);
  game::Customer& second = NewCustomer();
  second.Registered();
  EXPECT_TRUE(rooms[0]->isOccupied);
  EXPECT_TRUE(store->ChangingQueue.empty());
}

// Only owned, free, repaired working machines are drawn, uniformly.
TEST_F(Customer, ABrokenMachineIsNeverChosen) {
  // Has to be written before BuildYard, which brings the machine up with this health; the
  // assertion after it confirms that the machine starts out broken.
  prefs().SetInt("MetalMachine0_Health", 0);
  YardOptions o;
  o.machines = {MachineType::MetalMachine, MachineType::Weight, MachineType::PaperMechine,
                MachineType::Treadmill};
  BuildYard(o);
  ASSERT_FALSE(machines[0]->isRepaired);
  // Each ruled-out machine fails a different condition: 0 is broken, 2 is taken and 3 is not
  // owned. Only machine 1 stays eligible.
  machines[2]->isOccupied = true;
  machines[3]->isPurchased = false;
  game::Customer& c = NewCustomer();

  // Drawing does not claim: the same free machine comes back 40 times. If a second machine were
  // eligible with equal chance, missing it in all 40 draws would have a probability of 2^-40.
  for (int i = 0; i < 40; ++i) ASSERT_EQ(c.FindAvailableMachines(), machines[1]);
  c.MoveToMachine();
  EXPECT_TRUE(machines[1]->isOccupied);
  EXPECT_FALSE(machines[0]->isOccupied);

  // MoveToMachine claimed this machine, so the claim is taken back by hand to make it eligible
  // again.
  machines[1]->isOccupied = false;
  machines[0]->health(game::Recycling_Mechine::kFullHealth);  // repaired
  std::set<game::Recycling_Mechine*> drawn;
  for (int i = 0; i < 40; ++i) drawn.insert(c.FindAvailableMachines());
  EXPECT_EQ(drawn, (std::set<game::Recycling_Mechine*>{machines[0], machines[1]}));
}

TEST_F(Customer, LeavesRightAfterItsHelmetWhenNoMachineIsFree) {
  prefs().SetInt("MetalMachine0_Health", 0);
  BuildYard();
  game::Customer& c = NewCustomer();
  // The reference c is dead once the object is removed. This handle turns false instead, which
  // makes the removal something the test can check.
  e::Ref<e::GameObject> object(c.gameObject());
  c.Registered();
  ASSERT_TRUE(RunUntil([&c] { return c.Helmet->activeSelf(); }, 30));
  const double fitted = Now();
  // With the one machine broken there is nowhere to go after the rack, so the customer leaves one
  // second after the helmet goes on and frees the rack.
  ASSERT_TRUE(RunUntil([&c] { return c.hasLeft(); }, 2));
  EXPECT_NEAR(Now() - fitted, 1.0, 0.03);
  EXPECT_FALSE(racks[0]->isOccupied);
  EXPECT_TRUE(c.Helmet->activeSelf()) << "it leaves in its work outfit";
  EXPECT_TRUE(c.Jecket->activeSelf());
  EXPECT_EQ(c.skinnedMeshRenderer->material(), gymOutfit);
  EXPECT_LT(Flat(c.agent->destination(), store->moveOutTransform->position()), 0.1f);
  Seconds(kLeaveSeconds + 0.1);
  EXPECT_FALSE(object);
}

// ---------------------------------------------------------------- activities

TEST_F(Customer, AFirstChangeTakesFourSecondsWithTheRoomClaimedThroughout) {
  BuildYard();
  game::Customer& c = NewCustomer();
  c.Registered();
  EXPECT_TRUE(rooms[0]->isOccupied) << "claimed when it sets off";
  ASSERT_TRUE(Arrive(c));
  const double arrived = Now();
  // Below 0 means the jacket has not been seen yet, so only the first frame that shows it is
  // recorded.
  double jacketOn = -1;
  bool roomHeld = true;
  ASSERT_TRUE(RunUntil(
      [&] {
        if (jacketOn < 0 && c.Jecket->activeSelf()) jacketOn = Now();
        // The room is sampled while the rack is still unclaimed. In the frame that claims the rack
        // the room may already be free, and counting that frame would fail a correct handover.
        if (!racks[0]->isOccupied) roomHeld = roomHeld && rooms[0]->isOccupied;
        return racks[0]->isOccupied;
      },
      6));
  EXPECT_NEAR(Now() - arrived, 4.0, 0.03);
  // The jacket goes on after 3 s and the customer stays one more second, which gives the 4 s in
  // the room.
  EXPECT_NEAR(jacketOn - arrived, 3.0, 0.03);
  EXPECT_TRUE(roomHeld);
  EXPECT_FALSE(rooms[0]->isOccupied) << "released as it starts for the rack";
  EXPECT_LT(Flat(c.agent->destination(), racks[0]->pos->position()), 0.1f);
}

// A run takes 10 + 10 s; the recycling machines blend the customer to
// working, other types keep the blend it arrived with.
TEST_F(Customer, ACrushingRunEndsTwentySecondsAfterArrivalAndWearsTheMachine) {
  const struct {
    MachineType type;
    bool working;
  } cases[] = {
      {MachineType::MetalMachine, true}, {MachineType::PaperMechine, true}, {MachineType::Weight, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(game::Name(k.type)));
    Fresh();
    YardOptions o;
    o.machines = {k.type};
    BuildYard(o);
    game::Recycling_Mechine& m = *machines[0];
    game::Customer& c = NewCustomer();
    c.MoveToMachine();
    EXPECT_TRUE(m.isOccupied);
    ASSERT_TRUE(Arrive(c));
    const double arrived = Now();
    EXPECT_EQ(c.currentMach, &m);
    EXPECT_FALSE(c.agent->enabled());
    EXPECT_FALSE(c.Garbage_item->activeSelf());
    EXPECT_TRUE(Hidden(m.thingToOff));
    EXPECT_EQ(world().log().CountLevel("........", e::LogLevel::Info), k.working ? 1u : 0u);
    // Long enough for the blend started on arrival to finish, so the exact comparison below sees
    // its end value.
    Seconds(0.6);
    EXPECT_FLOAT_EQ(Blend(c), k.working ? c.excersice : c.walk);
    if (k.working) {
      EXPECT_FLOAT_EQ(c.animator->GetFloat("excersice"), 0.1f);
    }

    // Health falling to 2 marks the end of the run. The limit leaves one second beyond the
    // expected 20, and the check after it holds the time to 0.03 s.
    ASSERT_TRUE(RunUntil([&m] { return m.health() == 2; }, 21));
    EXPECT_NEAR(Now() - arrived, 20.0, 0.03);
    EXPECT_TRUE(Shown(m.thingToOff));
    EXPECT_FALSE(m.isOccupied);
    EXPECT_TRUE(c.returning);
    EXPECT_EQ(c.currentMach, nullptr);
    EXPECT_TRUE(rooms[0]->isOccupied) << "back to a changing room";
  }
}

// own clothes -> jacket -> jacket, helmet and work clothes -> own clothes
// again without jacket or helmet; a smell picked up at the machine travels
// with the customer and goes with it.
TEST_F(Customer, AVisitChangesTheOutfitAndCarriesItsSmellOut) {
  BuildYard();
  game::Customer& c = NewCustomer();
  e::Ref<e::GameObject> object(c.gameObject());
  EXPECT_FALSE(c.Jecket->activeSelf()) << "hidden when it becomes active";
  EXPECT_FALSE(c.Helmet->activeSelf());
  EXPECT_TRUE(c.Garbage_item->activeSelf());
  EXPECT_EQ(c.skinnedMeshRenderer->material(), ownOutfit);

  c.Registered();
  ASSERT_TRUE(RunUntil([&c] { return c.Jecket->activeSelf(); }));
  EXPECT_FALSE(c.Helmet->activeSelf());
  EXPECT_EQ(c.skinnedMeshRenderer->material(), ownOutfit);

  ASSERT_TRUE(RunUntil([&c] { return c.Helmet->activeSelf(); }));
  EXPECT_TRUE(c.Jecket->activeSelf());
  EXPECT_EQ(c.skinnedMeshRenderer->material(), gymOutfit);
  EXPECT_EQ(c.backupOutfit, ownOutfit);

  ASSERT_TRUE(RunUntil([&c] { return c.currentMach != nullptr; }));
  // Seeded only once the customer is at its machine: choosing a machine draws random numbers too
  // and would use up the 0 meant for the smell roll.
  world().random().Seed(SmellSeed());
  e::Ref<e::GameObject> smell;
  ASSERT_TRUE(RunUntil(
      [&] {
        // Filters by parent, because a smell counts here only when it is attached to this
        // customer.
        for (e::GameObject* s : Made("smell"))
          if (s->transform().parent() == &c.transform()) smell = e::Ref<e::GameObject>(s);
        return static_cast<bool>(smell);
      },
      11));
  EXPECT_LT(glm::distance(smell->transform().position(), c.transform().position() + e::Vec3(0, 1.5f, 0)),
            1e-4f);
  EXPECT_FALSE(c.Garbage_item->activeSelf());

  // Checking returning alone would stop too early. It is already set when the run ends, while the
  // customer still wears the jacket on its way back to the room.
  ASSERT_TRUE(RunUntil([&c] { return c.returning && !c.Jecket->activeSelf(); }, 40));
  EXPECT_FALSE(c.Helmet->activeSelf());
  EXPECT_EQ(c.skinnedMeshRenderer->material(), ownOutfit);
  const double changedBack = Now();
  ASSERT_TRUE(RunUntil([&c] { return c.hasLeft(); }, 2));
  EXPECT_NEAR(Now() - changedBack, 1.0, 0.03);
  EXPECT_FALSE(AnyStationClaimed());
  EXPECT_EQ(smell->transform().parent(), &c.transform());
  EXPECT_EQ(machines[0]->health(), 2);

  Seconds(kLeaveSeconds + 0.1);
  // The smell is a child of the customer, so removing the customer's object removes it as well.
  EXPECT_FALSE(object);
  EXPECT_FALSE(smell);
}

// The first argument of PlayAnimation is the blend to reach; the second ends up in the animator's
// "excersice" value. Two blends running at once both write, and the one that ends last decides
// both values.
TEST_F(Customer, OverlappingBlendsEachEndAtTheirOwnTarget) {
  BuildYard();
  game::Customer& c = NewCustomer();
  ASSERT_TRUE(Arrive(c));  // standing at the counter
  Seconds(1);
  ASSERT_FLOAT_EQ(Blend(c), 0.f);

  c.StartRoutine(c.PlayAnimation(1.f, 0.1f));
  // Half of a blend of about 0.5 s, so going from 0 to 1 it stands near 0.5.
  Seconds(0.25);
  EXPECT_NEAR(Blend(c), 0.5f, 0.05f);
  c.StartRoutine(c.PlayAnimation(0.f, 0.7f));
  // Now 0.55 s after the first start and 0.3 s after the second. The first has left its 0.1
  // behind, and the second replaces it with 0.7 when it ends about 0.2 s later.
  Seconds(0.3);  // the first has ended; the second still writes
  EXPECT_FLOAT_EQ(c.animator->GetFloat("excersice"), 0.1f);
  EXPECT_GT(Blend(c), 0.05f);
  EXPECT_LT(Blend(c), 0.45f);
  Seconds(0.25);
  EXPECT_FLOAT_EQ(Blend(c), 0.f);
  EXPECT_FLOAT_EQ(c.animator->GetFloat("excersice"), 0.7f);

  c.StartRoutine(c.PlayAnimation(1.f, 0.3f));
  // The two waits bracket the end of the blend: still below 1 at 0.45 s and exactly 1 at 0.55 s.
  Seconds(0.45);
  EXPECT_LT(Blend(c), 1.f);
  Seconds(0.1);
  EXPECT_FLOAT_EQ(Blend(c), 1.f) << "a blend lasts duration seconds";
  EXPECT_FLOAT_EQ(c.animator->GetFloat("excersice"), 0.3f);
}

// ------------------------------------------------------------------- leaving

// 0 nothing, 1-3 garbage, 4-7 dirt, 8-9 smell at a machine: over many leaves
// the pieces come in about those proportions.
TEST_F(Customer, EachLeavingCustomerRollsForMess) {
  BuildYard();
  const int leaves = 60;
  // CustomerDone is called directly and the pieces are counted without running a frame, so each
  // roll has to leave its piece within the call.
  for (int i = 0; i < leaves; ++i) NewCustomer().CustomerDone(kLeaveSeconds);
  const std::size_t garbage = Made("GarbageItem").size();
  const std::size_t dirt = Made("dirt").size();
  const std::size_t smells = Made("smell").size();
  // Of 60 leaves about 18 should give garbage, 24 dirt and 12 a smell, with 6 leaving nothing. The
  // bounds lie 9, 10 and 8 to either side, wide enough for chance but too narrow for two kinds to
  // be mixed up unnoticed in the long run.
  EXPECT_GE(garbage, 9u);
  EXPECT_LE(garbage, 27u);
  EXPECT_GE(dirt, 14u);
  EXPECT_LE(dirt, 34u);
  EXPECT_GE(smells, 4u);
  EXPECT_LE(smells, 20u);
  EXPECT_LT(garbage + dirt + smells, static_cast<std::size_t>(leaves)) << "some leave nothing";
}

// Catches one customer in each of three situations: in the middle of a run, standing at the
// counter and changing in a room. Closing has to undo what each holds, whatever routine it is in.
TEST_F(Customer, AtClosingEveryoneLeavesAtOnceAndTheStationsAreFreed) {
  BuildYard();
  game::Recycling_Mechine& m = *machines[0];
  game::Customer& worker = NewCustomer();
  worker.MoveToMachine();
  ASSERT_TRUE(Arrive(worker));
  game::Customer& waiting = NewCustomer();
  ASSERT_TRUE(Arrive(waiting));
  game::Customer& changer = NewCustomer();
  changer.Registered();
  ASSERT_TRUE(Arrive(changer));
  // No customer here claimed the rack, yet it must be free afterwards: closing clears the claims
  // on the stations themselves, not just those its customers hold.
  racks[0]->isOccupied = true;  // held by somebody else
  ASSERT_EQ(worker.currentMach, &m) << "still in the middle of its run";
  ASSERT_EQ(counter->CustomerQueue, std::vector<game::Customer*>{&waiting});
  std::vector<e::Ref<e::GameObject>> objects;
  for (game::Customer* c : {&worker, &waiting, &changer}) objects.emplace_back(c->gameObject());

  store->DayEnded();
  Frames(1);
  for (game::Customer* c : {&worker, &waiting, &changer}) {
    EXPECT_TRUE(c->hasLeft());
    EXPECT_TRUE(c->calledOnce);
    EXPECT_TRUE(c->agent->enabled());
    EXPECT_LT(Flat(c->agent->destination(), store->moveOutTransform->position()), 0.1f);
  }
  EXPECT_TRUE(Shown(m.thingToOff));
  // A run cut short still costs its wear, and at once. The same check after the wait makes sure
  // that it is not charged a second time.
  EXPECT_EQ(m.health(), 2);
  EXPECT_EQ(worker.currentMach, nullptr);
  EXPECT_FALSE(AnyStationClaimed());
  EXPECT_TRUE(counter->CustomerQueue.empty());
  EXPECT_TRUE(store->CustomersSpawned.empty());

  Seconds(kLeaveSeconds - 0.1);
  for (const auto& o : objects) EXPECT_TRUE(o);
  EXPECT_EQ(m.health(), 2) << "the stopped run never finishes";
  EXPECT_FALSE(AnyStationClaimed());
  // Carries the time from 0.1 s before the removal to 0.1 s after it, so the objects must vanish
  // inside that gap.
  Seconds(0.2);
  for (const auto& o : objects) EXPECT_FALSE(o);
}

// A game restarted at a saved hour sends home exactly the customers that
// continuous play would: inside the closing's window and through the night,
// at once; before it, when the clock reaches the window.
TEST_F(Customer, ARestartedGameSendsHomeWhomContinuousPlayWould) {
  struct Row {
    float savedHour;
    double sentHomeAfter;  // game seconds after arriving; below 0: not within 20 s
  };
  // The rows 17.7 and 17.9 lie on either side of the closing, 8.7 and 8.9 on either side of the
  // end of the night.
  const Row rows[] = {
      {17.7f, 1.47},  // the closing fires at 17.8 h: 0.1 h (1.5 s of a 360 s day) after the start
      {17.9f, 0.0},  {18.1f, 0.0}, {18.3f, 0.0}, {2.f, 0.0}, {8.7f, 0.0}, {8.9f, -1}, {12.f, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.savedHour);
    Fresh();
    BuildYard({.hour = r.savedHour, .runningClock = true});
    game::Customer& c = NewCustomer();
    const double arrived = Now();
    // At 15 s per game hour, 20 s cover about 1.3 hours. A start at 8.9 reaches roughly 10.2 and
    // one at 12 roughly 13.3, both far from the closing at 17.8.
    const bool sent = RunUntil([&c] { return c.calledOnce; }, 20);
    if (r.sentHomeAfter < 0) {
      EXPECT_FALSE(sent);
    } else {
      ASSERT_TRUE(sent);
      EXPECT_NEAR(Now() - arrived, r.sentHomeAfter, 0.05);
    }
  }
}

// Unlike a worker caught during its run, a customer still on its way has not begun one. Its claim
// is released, but the machine keeps full health and the customer keeps its garbage item, which a
// run would have hidden.
TEST_F(Customer, AWalkerSentHomeDoesNothingWhereItArrives) {
  BuildYard();
  game::Recycling_Mechine& m = *machines[0];
  game::Customer& c = NewCustomer();
  c.MoveToMachine();
  Seconds(0.5);
  store->DayEnded();
  Frames(1);
  EXPECT_FALSE(m.isOccupied);
  // The limit of 9 s and the second after it must together stay below the removal time, because c
  // is read again afterwards.
  ASSERT_TRUE(RunUntil(
      [&] { return Flat(c.transform().position(), store->moveOutTransform->position()) < 0.2f; }, 9));
  Seconds(1);
  EXPECT_EQ(m.health(), game::Recycling_Mechine::kFullHealth);
  EXPECT_TRUE(Shown(m.thingToOff));
  EXPECT_EQ(c.currentMach, nullptr);
  EXPECT_TRUE(c.Garbage_item->activeSelf());
  EXPECT_EQ(world().log().Count("........"), 0u);
  EXPECT_FALSE(AnyStationClaimed());
}

// Sent home while already leaving: it walks to the exit again, and the
// first removal time stands.
TEST_F(Customer, ACustomerAlreadyLeavingAtClosingKeepsItsRemovalTime) {
  BuildYard();
  game::Customer& c = NewCustomer();
  e::Ref<e::GameObject> object(c.gameObject());
  c.CustomerDone(kLeaveSeconds);
  const double left = Now();
  // Closing comes 3 s into the leave. If it restarted the wait, the removal would come 3 s late,
  // far outside the 0.03 s allowed below.
  Seconds(3);
  store->DayEnded();
  Frames(1);
  EXPECT_TRUE(c.calledOnce);
  EXPECT_LT(Flat(c.agent->destination(), store->moveOutTransform->position()), 0.1f);
  ASSERT_TRUE(RunUntil([&object] { return !object; }, 12));
  EXPECT_NEAR(Now() - left, kLeaveSeconds, 0.03);
}

TEST_F(Customer, ARemovedCustomerIsInNoListAnyMore) {
  BuildYard();
  // With the only room taken, Registered has to put the second customer into the changing queue,
  // which gives the test a queue entry to lose.
  rooms[0]->isOccupied = true;
  game::Customer& atCounter = NewCustomer();
  ASSERT_TRUE(Arrive(atCounter));
  game::Customer& inLine = NewCustomer();
  inLine.Registered();
  ASSERT_EQ(store->ChangingQueue.size(), 1u);
  // The objects go at once, without the usual walk out, so their own removal has to clear the
  // lists. Neither reference may be used after this.
  world().DestroyImmediate(atCounter.gameObject());
  world().DestroyImmediate(inLine.gameObject());
  EXPECT_TRUE(store->CustomersSpawned.empty());
  EXPECT_TRUE(store->ChangingQueue.empty());
  EXPECT_TRUE(counter->CustomerQueue.empty());
  // Lets the store and the counter update without the two, which would bring out a pointer to them
  // kept elsewhere.
  Frames(2);
}

// Standing, waiting and working customers cost no allocation per frame.
TEST_F(Customer, WaitingCustomersDoNotAllocatePerFrame) {
  BuildYard();
  game::Customer& worker = NewCustomer();
  worker.MoveToMachine();
  ASSERT_TRUE(Arrive(worker));
  // Taken only after the worker has settled, so that the two registered customers below have to
  // wait for a room.
  rooms[0]->isOccupied = true;
  game::Customer& atCounter = NewCustomer();
  ASSERT_TRUE(Arrive(atCounter));
  for (int i = 0; i < 2; ++i) {
    game::Customer& c = NewCustomer();
    c.Registered();
    ASSERT_TRUE(Arrive(c));
  }
  Seconds(1);
  // Created after the set-up and a settling second, so that spawning, walking and the blends on
  // arrival stay out of the count.
  testing_support::AllocationCounter allocations;
  Frames(120);
  EXPECT_EQ(allocations.count(), 0u);
}
