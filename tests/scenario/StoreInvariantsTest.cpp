// The invariant checker itself, on the real gameplay scene with a busy
// store: an untouched store passes frame after frame, and each kind of
// breach, made by hand in an otherwise sound store, is reported with what
// broke.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "app/RunFixture.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/UI.h"
#include "scenario/StoreInvariants.h"
#include "scenes/SceneFixture.h"
#include "store/CashCounterManager.h"
#include "store/Customer.h"
#include "store/Recycling_Manager.h"
#include "store/Recycling_Mechine.h"
#include "ui/MainMenu.h"
#include "ui/UIManager.h"

using game::Customer;
using game::Recycling_Manager;
using game::Recycling_Mechine;
using scenario_test::StoreInvariants;

namespace {

constexpr double kWarmUp = 12;   // game seconds of a sound store before the fault
constexpr float kOpenHour = 10;  // well inside the shipped yard's opening hours (9-18)
// 22.5 game seconds before the closing hour, 18:00 (the shipped day: 15 s
// an hour); the closing event may come a little early, and the warm-up
// ends well before it.
constexpr float kBeforeClosing = 16.5f;

}  // namespace

class Invariants : public scenes_test::SceneTest {
 protected:
  // The busy store at `hour`, loaded straight into the yard, the checker on.
  void OpenYard(float hour) {
    for (const auto& [key, value] : app_test::kBusyStore) {
      if (const int* i = std::get_if<int>(&value))
        world().prefs().SetInt(key, *i);
      else
        world().prefs().SetFloat(key, std::get<float>(value));
    }
    world().prefs().SetFloat("Time", hour);
    LoadTrellwick();
    checker_.emplace(world());
  }

  // Steps and checks up to `seconds` of game time; the first breach, or "".
  std::string Run(double seconds) {
    const double until = world().time().time() + seconds;
    while (world().time().time() < until) {
      Frames(1);
      if (std::string b = checker_->Check(); !b.empty()) return b;
    }
    return {};
  }

  // What the fault cases reach for.
 public:
  Recycling_Manager& store() { return *Recycling_Manager::instance; }
  // The customers who have not started to leave.
  std::vector<Customer*> Walking() {
    std::vector<Customer*> out;
    for (Customer* c : world().FindObjectsOfType<Customer>(true))
      if (!c->hasLeft()) out.push_back(c);
    return out;
  }
  // One of them in neither line (the counter's, the changing rooms').
  Customer* Unqueued() {
    const auto& counter = game::CashCounterManager::Instance->CustomerQueue;
    const auto& changing = store().ChangingQueue;
    for (Customer* c : Walking())
      if (std::find(counter.begin(), counter.end(), c) == counter.end() &&
          std::find(changing.begin(), changing.end(), c) == changing.end())
        return c;
    ADD_FAILURE() << "everyone is in a line";
    return nullptr;
  }
  Recycling_Mechine* OwnedMachine(bool occupied) {
    for (Recycling_Mechine* m : store().PurchasedMachines)
      if (game::IsWorkingMachine(m->type) && m->isOccupied == occupied) return m;
    return nullptr;
  }

 protected:
  void TearDown() override {
    checker_.reset();
    SceneTest::TearDown();
  }

  std::optional<StoreInvariants> checker_;
};

// A fault made by hand in a store that ran soundly for a while, and what the
// checker must say about it.
struct FaultCase {
  const char* what;
  float hour;
  std::function<void(Invariants&)> fault;
  double thenRun;      // game seconds stepped after the fault (0: checked at once)
  const char* report;  // a fragment of the breach
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.what; }

class InvariantFaults : public Invariants, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(InvariantFaults, AreReportedWithWhatBroke) {
  const FaultCase& c = GetParam();
  OpenYard(c.hour);
  ASSERT_EQ(Run(kWarmUp), "") << "the sound store already breaks an invariant";
  ASSERT_GE(Walking().size(), 2u) << "the busy store has customers by now";
  c.fault(*this);
  if (HasFatalFailure()) return;
  const std::string breach = c.thenRun > 0 ? Run(c.thenRun) : checker_->Check();
  EXPECT_NE(breach.find(c.report), std::string::npos) << "reported: '" << breach << "'";
  EXPECT_EQ(breach.rfind("frame ", 0), 0u) << "the report names the frame: " << breach;
}

INSTANTIATE_TEST_SUITE_P(
    Table, InvariantFaults,
    ::testing::Values(FaultCase{"CashWrittenPastTheLedger", kOpenHour,
                                [](Invariants&) {
                                  engine::prefs().SetFloat("GymCash", Recycling_Manager::Cash() + 5);
                                },
                                0, "the cash is"},
                      FaultCase{"ACashChangeThatSkipsAStep", kOpenHour,
                                [](Invariants& fixture) {
                                  const float cash = Recycling_Manager::Cash();
                                  fixture.store().onCashChanged.Invoke(cash + 1, cash + 1);
                                },
                                0, "but the previous one ended at"},
                      FaultCase{"TwoCustomersAtOneMachine", kOpenHour,
                                [](Invariants& fixture) {
                                  Recycling_Mechine* m = fixture.OwnedMachine(false);
                                  ASSERT_NE(m, nullptr);
                                  m->isOccupied = true;
                                  const std::vector<Customer*> in = fixture.Walking();
                                  in[0]->currentMach = m;
                                  in[1]->currentMach = m;
                                },
                                0, "is claimed by two customers"},
                      FaultCase{"AMachineInUseButFree", kOpenHour,
                                [](Invariants& fixture) {
                                  Recycling_Mechine* m = fixture.OwnedMachine(false);
                                  ASSERT_NE(m, nullptr);
                                  fixture.Walking()[0]->currentMach = m;
                                },
                                0, "which is not flagged occupied"},
                      FaultCase{"TheChangingLineKeepsALeaver", kOpenHour,
                                [](Invariants& fixture) {
                                  Customer* c = fixture.Unqueued();
                                  ASSERT_NE(c, nullptr);
                                  c->CustomerDone(StoreInvariants::kLeaverRemovalSeconds);
                                  fixture.store().ChangingQueue.push_back(c);
                                },
                                0, "changing-room line holds"},
                      FaultCase{"TheSavedHygieneLevelOverflows", kOpenHour,
                                [](Invariants&) { engine::prefs().SetFloat("Garbage", 1.5f); }, 0,
                                "the saved hygiene level is"},
                      FaultCase{"ALeaverWhoIsNeverRemoved", kOpenHour,
                                [](Invariants& fixture) {
                                  Customer* c = fixture.Unqueued();
                                  ASSERT_NE(c, nullptr);
                                  c->CustomerDone(1000);
                                },
                                StoreInvariants::kGraceSeconds + 1, "started to leave"},
                      FaultCase{"ACustomerTheClosingMisses", kBeforeClosing,
                                [](Invariants& fixture) {
                                  for (Customer* c : fixture.Walking()) c->calledOnce = true;
                                },
                                30, "after the closing"}),
    [](const auto& row) { return std::string(row.param.what); });

// An untouched day's end: everyone goes within the grace, and the closing is
// counted as verified only once its grace has run out.
TEST_F(Invariants, ASoundClosingIsVerifiedOnceItsGraceRunsOut) {
  OpenYard(kBeforeClosing);
  const double until = world().time().time() + 2 * kWarmUp;
  while (!store().GymTimeEnded && world().time().time() < until) ASSERT_EQ(Run(0.1), "");
  ASSERT_TRUE(store().GymTimeEnded) << "the closing never came";
  ASSERT_EQ(Run(1), "");
  const StoreInvariants::Stats early = checker_->stats();
  EXPECT_EQ(early.closingsSeen, 1);
  EXPECT_EQ(early.closingsVerified, 0) << "the leavers' time is not up yet";
  // Customers made in the closing's last frames leave a grace after they
  // came: two graces cover them all.
  ASSERT_EQ(Run(2 * StoreInvariants::kGraceSeconds), "");
  EXPECT_EQ(checker_->stats().closingsVerified, 1);
  EXPECT_TRUE(world().FindObjectsOfType<Customer>(true).empty());
  EXPECT_GT(checker_->stats().customersSeen, 2);
  EXPECT_GT(checker_->stats().claimFrames, 0u);
}

// Menu, yard, menu, yard: the checker follows each new store, and money made
// in the yard adds up; cash that changes while no store exists is a breach.
TEST_F(Invariants, FollowTheStoreAcrossSceneLoads) {
  world().prefs().SetInt("IsTutorial", 1);
  ASSERT_TRUE(world().scenes().LoadImmediately("MainMenu"));
  StoreInvariants checker(world());
  auto step = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      if (std::string b = checker.Check(); !b.empty()) return b;
    }
    return std::string();
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(step(2), "");
    game::MainMenu* menu = world().FindObjectOfType<game::MainMenu>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->PlayBtn->Click());
    ASSERT_EQ(step(30), "");
    ASSERT_NE(Recycling_Manager::instance, nullptr);
    Recycling_Manager::Cash(Recycling_Manager::Cash() + 25);
    ASSERT_EQ(step(1), "");
    game::UIManager::instance->MainMenu();
    ASSERT_EQ(step(2), "");
    ASSERT_EQ(Recycling_Manager::instance, nullptr);
  }
  EXPECT_EQ(checker.stats().attachments, 2);
  EXPECT_EQ(checker.stats().cashChanges, 2u);

  engine::prefs().SetFloat("GymCash", Recycling_Manager::Cash() + 1);
  ASSERT_TRUE(world().FindObjectOfType<game::MainMenu>()->PlayBtn->Click());
  const std::string breach = step(3);
  EXPECT_NE(breach.find("the cash changed while no store existed"), std::string::npos) << breach;
}
