/*
 * Plays a table of customer visits and checks how the day's record tallies each one. A case pairs
 * yard options with a function that acts out the visit, plus the totals and, where one applies,
 * the single figure expected afterwards. The loop gives each case its own world and attaches the
 * stats component before the visit is played, then reads today's record. The fixture's helpers
 * bring the yard to the two starting points that several cases share: a customer at the register
 * and a full changing-room line.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "store/CustomerFixture.h"
#include "store/StoreStats.h"

using game::Customer;
using store_test::YardOptions;

class StoreStats : public store_test::CustomerFixture {
 protected:
  // A customer standing at the counter, the register started and its
  // request shown (Paper, during the tutorial).
  Customer& AtTheRegister() {
    Customer& c = NewCustomer();
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function returning a reference.
    EXPECT_TRUE(Arrive(c));
    counter->StartRegister();
    Frames(1);
    EXPECT_EQ(counter->sub, 0);
    return c;
  }
  // Five customers standing in the changing-room line, the only room taken.
  void FullLine() {
    rooms[0]->isOccupied = true;
    for (int i = 0; i < 5; ++i) {
      Customer& c = NewCustomer();
      c.Registered();
      EXPECT_TRUE(Arrive(c));
    }
    // A failure here leaves only this helper; the case that called it plays on.
    ASSERT_EQ(store->ChangingQueue.size(), 5u);
  }
};

// Each way a visit is counted, and the ways that are not: the figure that
// counts it (none for the ways that are not counted) and the totals.
TEST_F(StoreStats, CountsServedAndTurnedAwayCustomers) {
  using game::Stat;
  struct Case {
    const char* what;
    YardOptions yard;
    std::function<void()> play;
    int served, turnedAway;
    std::optional<Stat> figure;
  };
  const YardOptions tutorial{};
  YardOptions members;
  members.tutorial = false;
  // The functions capture this, so counter, rooms and machines are read when a case is played,
  // after BuildYard has set up that round's yard.
  const std::vector<Case> cases{
      {"a right answer at the register", tutorial,
       [this] {
         AtTheRegister();
         // AtTheRegister has checked that the request is 0, so answer 0 is a sale and answer 2 in
         // the next case is a wrong one.
         counter->SelectSubsciption(0);
       },
       1, 0, Stat::SoldPaper},
      {"a wrong answer at the register", tutorial,
       [this] {
         AtTheRegister();
         counter->SelectSubsciption(2);
       },
       0, 1, Stat::AwayWrongAnswer},
      {"an answer with nobody in line", tutorial, [this] { counter->SelectSubsciption(1); }, 0, 0, {}},
      {"a member's fee", members,
       [this] {
         NewCustomer(SeedFor(1));
         Seconds(4.5);
       },
       1, 0, Stat::MemberFees},
      {"no free machine after the helmet", tutorial,
       [this] {
         machines[0]->isRepaired = false;
         Customer& c = NewCustomer();
         c.Registered();
         ASSERT_TRUE(RunUntil([&c] { return c.hasLeft(); }, 30));
       },
       0, 1, Stat::AwayNoMachine},
      {"a full line on the way in", tutorial,
       [this] {
         FullLine();
         Customer& sixth = NewCustomer();
         sixth.Registered();
         ASSERT_TRUE(sixth.hasLeft());
       },
       0, 1, Stat::AwayLineFull},
      {"a full line on the way out",
       tutorial,
       [this] {
         FullLine();
         Customer& done = NewCustomer();
         // Set before the move, so the full line is met on the way out: the customer leaves, yet
         // turnedAway stays 0, where the sixth customer above makes it 1.
         done.returning = true;  // back from its machine
         done.MoveToChangeRoom();
         ASSERT_TRUE(done.hasLeft());
       },
       0,
       0,
       {}},
      {"the closing send-home",
       tutorial,
       [this] {
         NewCustomer().Registered();
         store->DayEnded();
         Frames(1);
       },
       0,
       0,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    BuildYard(c.yard);
    engine::GameObject& holder = world().CreateObject("Stats");
    const game::StoreStats& stats = holder.AddComponent<game::StoreStats>();
    c.play();
    const game::DayRecord& day = stats.today();
    EXPECT_EQ(day.served(), c.served);
    EXPECT_EQ(day.turnedAway(), c.turnedAway);
    if (c.figure) {
      EXPECT_EQ(day[*c.figure], 1);
    }
    // Destroyed at once so that the instance check below sees the result in this world. The
    // references stats and day end here, so they are read before this line.
    world().DestroyImmediate(holder);
    EXPECT_EQ(game::StoreStats::instance, nullptr);
  }
}
