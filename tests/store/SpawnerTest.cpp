#include <gtest/gtest.h>

#include <set>
#include <string>

#include "store/CustomerFixture.h"
#include "support/AllocationCounter.h"

namespace e = engine;
using store_test::YardOptions;

class Spawner : public store_test::CustomerFixture {
 protected:
  // The timed spawner on, at an hour, with a billboard count.
  void Open(float hour, float multiplier, int templates = 1) {
    prefs().SetFloat("CustomerMultiplier", multiplier);
    YardOptions o;
    o.stopCustomers = false;
    o.hour = hour;
    o.templates = templates;
    BuildYard(o);
  }
  std::size_t Inside() const { return store->CustomersSpawned.size(); }
};

TEST_F(Spawner, WaitsTwentyFiveSecondsLessFivePerBillboard) {
  for (int billboards = 0; billboards <= 4; ++billboards) {
    const double w = 25.0 - 5.0 * billboards;
    SCOPED_TRACE(billboards);
    Fresh();
    Open(12.f, static_cast<float>(billboards));
    EXPECT_FLOAT_EQ(store->CustomerMultiplier(), static_cast<float>(billboards));

    Seconds(w - 0.1);
    EXPECT_EQ(Inside(), 0u);
    Seconds(0.2);
    EXPECT_EQ(Inside(), 1u);
    Seconds(w - 0.2);
    EXPECT_EQ(Inside(), 1u);
    Seconds(0.2);
    EXPECT_EQ(Inside(), 2u);
  }
}

TEST_F(Spawner, FromFiveBillboardsACustomerEveryFrameUpToTen) {
  for (float billboards : {5.f, 6.f}) {
    SCOPED_TRACE(billboards);
    Fresh();
    Open(12.f, billboards, /*templates=*/2);
    Frames(1);
    EXPECT_EQ(Inside(), 1u);
    Frames(8);
    EXPECT_EQ(Inside(), 9u);
    Frames(1);
    EXPECT_EQ(Inside(), 10u);
    Seconds(2);
    EXPECT_EQ(Inside(), 10u) << "a full store makes the spawner skip its cycles";

    // The templates are drawn: both looks come in.
    std::set<std::string> looks;
    for (const game::Customer* c : store->CustomersSpawned) looks.insert(c->gameObject().name());
    EXPECT_EQ(looks, (std::set<std::string>{"Customer0", "Customer1"}));
  }
}

// The spawner's cycles are one routine: one that cycles every frame (five
// billboards, a full store, or outside the hours) costs no allocation.
TEST_F(Spawner, CyclingEveryFrameAllocatesNothing) {
  for (float hour : {12.f, 21.f}) {
    SCOPED_TRACE(hour);
    Fresh();
    prefs().SetFloat("CustomerMultiplier", 5.f);
    BuildYard({.hour = hour, .stopCustomers = true});
    Frames(60);
    const std::size_t routines = world().routines().size();
    testing_support::AllocationCounter allocations;
    Frames(600);
    EXPECT_EQ(allocations.count(), 0u);
    EXPECT_EQ(world().routines().size(), routines);
  }
}

// The closing fires before the closing hour (the clock's tolerance): from
// then on nobody comes who would only be sent home again.
TEST_F(Spawner, CreatesNobodyOnceTheClosingHasFired) {
  Open(17.9f, 5.f);
  Frames(1);
  ASSERT_EQ(Inside(), 1u);
  store->DayEnded();
  Seconds(3);
  EXPECT_EQ(Inside(), 0u) << "the one inside went home";
  EXPECT_EQ(world().FindObjectsOfType<game::Customer>().size(), 1u) << "and nobody else came";
  store->DayStarted();  // a skipped night: the next day opens
  Frames(2);
  EXPECT_EQ(Inside(), 2u);
}

TEST_F(Spawner, CreatesAtTheSpawnPointAtTheSceneRoot) {
  Open(12.f, 5.f);
  store->CustomerSpawn->position({1, 0, -9});
  store->CustomerSpawn->eulerAngles({0, 30, 0});
  Frames(1);
  ASSERT_EQ(Inside(), 1u);
  const e::Transform& t = store->CustomersSpawned[0]->transform();
  EXPECT_EQ(t.parent(), nullptr);
  EXPECT_LT(Flat(t.position(), {1, 0, -9}), 1e-3f);
  EXPECT_NEAR(t.eulerAngles().y, 30.f, 1e-3f);
}

// [ShopOpenTime, ShopCloseTime) as floating-point hours.
TEST_F(Spawner, CreatesOnlyInsideTheHalfOpenWindow) {
  const struct {
    float hour;
    std::size_t created;
  } cases[] = {{8.99f, 0}, {9.f, 1}, {12.f, 1}, {17.99f, 1}, {18.f, 0}, {23.f, 0}, {2.f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hour);
    Fresh();
    Open(c.hour, 4.f);
    Seconds(5.2);
    EXPECT_EQ(Inside(), c.created);
  }
}

// Outside the window a cycle waits 5 s more before the next one starts, so
// the hour is tested every 5 + w seconds: at 25 s (closed), then at 55 s.
TEST_F(Spawner, OutsideHoursRetestsTheHourEveryFivePlusTheWait) {
  Open(8.f, 0.f);
  Seconds(26);
  prefs().SetFloat("Time", 10.f);  // the store opens between two tests
  Seconds(54.9 - 26 - 1.0 / 60);
  EXPECT_EQ(Inside(), 0u);
  Seconds(0.2);
  EXPECT_EQ(Inside(), 1u);
}

TEST_F(Spawner, StopCustomersKeepsTheTimedSpawnerFromCreating) {
  Open(12.f, 4.f);
  store->stopCustomers = true;
  Seconds(11);
  EXPECT_EQ(Inside(), 0u);
}

// GenerateCustomerNow ignores the hour, the cap and stopCustomers, always
// uses the first template and makes the spawner's wait start again.
TEST_F(Spawner, GenerateCustomerNowCreatesTheFirstTemplateWhateverTheState) {
  Open(12.f, 5.f, /*templates=*/2);
  Frames(12);
  ASSERT_EQ(Inside(), 10u);
  store->GenerateCustomerNow();
  EXPECT_EQ(Inside(), 11u);
  EXPECT_EQ(store->CustomersSpawned.back()->gameObject().name(), "Customer0");
  Frames(3);
  EXPECT_EQ(Inside(), 11u);

  Fresh();
  Open(23.f, 0.f, /*templates=*/2);
  store->stopCustomers = true;
  for (int i = 0; i < 4; ++i) store->GenerateCustomerNow();
  ASSERT_EQ(Inside(), 4u);
  for (const game::Customer* c : store->CustomersSpawned) EXPECT_EQ(c->gameObject().name(), "Customer0");
}

TEST_F(Spawner, GenerateCustomerNowRestartsTheWait) {
  Open(12.f, 0.f);
  Seconds(20);
  store->GenerateCustomerNow();
  ASSERT_EQ(Inside(), 1u);
  Seconds(24.8);  // the old cycle would have created one at 25 s
  EXPECT_EQ(Inside(), 1u);
  Seconds(0.4);
  EXPECT_EQ(Inside(), 2u);
}

// The doors: opening restarts the spawner's wait, closing stops it.
TEST_F(Spawner, DoorsRestartAndStopTheSpawner) {
  Open(12.f, 0.f);
  Seconds(20);
  store->ShopStatus(true);
  Seconds(24.8);
  EXPECT_EQ(Inside(), 0u);
  Seconds(0.4);
  EXPECT_EQ(Inside(), 1u);

  store->CustomersSpawned[0]->CustomerDone(10.f);  // nobody inside, so the doors may close
  store->ShopStatus(false);
  ASSERT_FALSE(store->isShopOpen);
  Seconds(60);
  EXPECT_EQ(Inside(), 0u);
  store->CustomersStatus(true);
  Seconds(25.2);
  EXPECT_EQ(Inside(), 1u);
}
