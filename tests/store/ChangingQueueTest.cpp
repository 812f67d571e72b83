#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "store/CustomerFixture.h"

namespace e = engine;
using game::Customer;

class ChangingQueue : public store_test::CustomerFixture {
 protected:
  // The only room is taken, so customers sent on from the counter line up.
  void BuildWithRoomTaken() {
    BuildYard();
    rooms[0]->isOccupied = true;
  }
  // A counter customer sent on to the changing rooms, as after a sale.
  Customer& SentOn() {
    Customer& c = NewCustomer();
    c.Registered();
    return c;
  }
  // Joins and walks to its place; returns when it stands there.
  Customer& Standing() {
    Customer& c = SentOn();
    EXPECT_TRUE(Arrive(c));
    return c;
  }
  e::Transform* Place(std::size_t i) const { return store->changingQueueSlots[i]; }
  double Now() { return world().time().time(); }
};

TEST_F(ChangingQueue, HoldsFiveAndTurnsTheSixthAway) {
  BuildWithRoomTaken();
  std::vector<Customer*> line;
  for (int i = 0; i < 5; ++i) line.push_back(&Standing());
  EXPECT_EQ(store->ChangingQueue, line);
  for (std::size_t i = 0; i < line.size(); ++i) {
    SCOPED_TRACE(i);
    const e::Transform& t = line[i]->transform();
    EXPECT_EQ(t.parent(), Place(i));
    EXPECT_LT(Flat(t.position(), Place(i)->position()), 1e-3f);
    EXPECT_NEAR(t.eulerAngles().y, 90.f, 1e-2f);
    EXPECT_FALSE(line[i]->agent->enabled());
  }
  Seconds(1);
  EXPECT_FLOAT_EQ(Blend(*line[4]), 0.f) << "standing idle";

  Customer& sixth = SentOn();
  e::Ref<e::GameObject> sixthObject(sixth.gameObject());
  EXPECT_TRUE(sixth.hasLeft());
  EXPECT_EQ(store->ChangingQueue, line);
  EXPECT_EQ(std::count(store->CustomersSpawned.begin(), store->CustomersSpawned.end(), &sixth), 0);
  EXPECT_LT(Flat(sixth.agent->destination(), store->moveOutTransform->position()), 0.1f);
  Seconds(kLeaveSeconds - 0.1);
  EXPECT_TRUE(sixthObject);
  Seconds(0.2);
  EXPECT_FALSE(sixthObject);
}

// The head goes on the frame a room frees; 1.2 s later the rest are made
// children of their new places: those within 5 units slide there in 0.5 s,
// one still walking from afar is only re-parented and walks on.
TEST_F(ChangingQueue, HeadGoesAtOnceAndTheRestMoveUpLater) {
  BuildWithRoomTaken();
  Customer& a = Standing();
  Customer& b = Standing();
  Customer& c = Standing();
  Customer& d = NewCustomer();  // on its way to the counter, far from the line
  world().log().ClearCaptured();

  rooms[0]->isOccupied = false;
  Frames(1);
  const double released = Now();
  EXPECT_EQ(a.transform().parent(), nullptr);
  EXPECT_TRUE(rooms[0]->isOccupied) << "claimed by the head";
  EXPECT_TRUE(a.canDetectDistance);
  EXPECT_TRUE(a.agent->enabled());
  EXPECT_LT(Flat(a.agent->destination(), rooms[0]->pos->position()), 0.1f);
  EXPECT_EQ(store->ChangingQueue, (std::vector<Customer*>{&b, &c}));
  EXPECT_EQ(b.transform().parent(), Place(1));
  EXPECT_EQ(c.transform().parent(), Place(2));

  Seconds(1.0);
  d.Registered();  // no room: joins as third, walking from afar
  ASSERT_EQ(store->ChangingQueue.size(), 3u);
  ASSERT_GT(Flat(d.transform().position(), Place(2)->position()), 5.f);
  EXPECT_EQ(b.transform().parent(), Place(1)) << "nobody moves up before 1.2 s";

  ASSERT_TRUE(RunUntil([&] { return b.transform().parent() == Place(0); }, 1));
  EXPECT_NEAR(Now() - released, 1.2, 0.03);
  EXPECT_EQ(c.transform().parent(), Place(1));
  EXPECT_EQ(d.transform().parent(), Place(2));
  EXPECT_NEAR(b.transform().eulerAngles().y, 90.f, 1e-2f);
  EXPECT_EQ(world().log().CountContaining("Difference: "), 3u);
  EXPECT_EQ(world().log().CountContaining("Distance: "), 3u);

  Seconds(0.25);  // sliding
  const float halfway = Flat(b.transform().position(), Place(0)->position());
  EXPECT_GT(halfway, 0.05f);
  EXPECT_LT(halfway, 1.2f);
  Seconds(0.3);
  EXPECT_LT(Flat(b.transform().position(), Place(0)->position()), 1e-3f);
  EXPECT_LT(Flat(c.transform().position(), Place(1)->position()), 1e-3f);
  EXPECT_GT(Flat(d.transform().position(), Place(2)->position()), 1.f) << "no slide from afar";
  EXPECT_TRUE(d.canDetectDistance) << "still walking to its place";
  EXPECT_TRUE(d.agent->enabled());
}

// Released from the line a customer always goes through a changing room,
// even when it had joined because no helmet rack was free.
TEST_F(ChangingQueue, ACustomerWaitingForARackIsReleasedToARoom) {
  BuildYard();
  racks[0]->isOccupied = true;
  Customer& c = SentOn();
  ASSERT_TRUE(Arrive(c));
  ASSERT_TRUE(RunUntil([&] { return !store->ChangingQueue.empty(); }, 5)) << "after its change, no rack";
  EXPECT_TRUE(c.Jecket->activeSelf());
  EXPECT_FALSE(rooms[0]->isOccupied);

  Frames(1);
  EXPECT_TRUE(store->ChangingQueue.empty());
  EXPECT_TRUE(rooms[0]->isOccupied);
  EXPECT_LT(Flat(c.agent->destination(), rooms[0]->pos->position()), 0.1f);

  racks[0]->isOccupied = false;
  ASSERT_TRUE(Arrive(c));
  const double arrived = Now();
  ASSERT_TRUE(RunUntil([&] { return racks[0]->isOccupied; }, 6)) << "changes again, then takes the rack";
  EXPECT_NEAR(Now() - arrived, 4.0, 0.05);
}

// Whatever the reason a customer leaves, it is out of the line at once, its
// place is free, and the rest move up; after closing nobody is released.
TEST_F(ChangingQueue, ALeavingCustomerLeavesTheLineAndIsNeverReleased) {
  BuildWithRoomTaken();
  Customer& a = Standing();
  Customer& b = Standing();
  Customer& c = Standing();

  b.CustomerDone(kLeaveSeconds);
  EXPECT_EQ(store->ChangingQueue, (std::vector<Customer*>{&a, &c}));
  EXPECT_EQ(b.transform().parent(), nullptr);
  EXPECT_EQ(Place(1)->childCount(), 0u);
  Seconds(1.8);
  EXPECT_EQ(c.transform().parent(), Place(1));
  EXPECT_LT(Flat(c.transform().position(), Place(1)->position()), 1e-3f);

  std::vector<e::Ref<e::GameObject>> objects{e::Ref<e::GameObject>(a.gameObject()),
                                             e::Ref<e::GameObject>(c.gameObject())};
  store->DayEnded();
  Frames(1);
  EXPECT_TRUE(store->ChangingQueue.empty());
  for (Customer* x : {&a, &c}) {
    EXPECT_TRUE(x->hasLeft());
    EXPECT_EQ(x->transform().parent(), nullptr);
  }
  EXPECT_FALSE(rooms[0]->isOccupied) << "the send-home frees every station";
  // A free room and nobody who may take it.
  for (int i = 0; i < 60 * 9; ++i) {
    Frames(1);
    ASSERT_FALSE(rooms[0]->isOccupied) << "frame " << i;
  }
  Seconds(1.2);
  for (const auto& o : objects) EXPECT_FALSE(o);
}
