// One whole open day in the real gameplay scene, played as a player would:
// open the doors, step up to the register and answer every request with the
// matching membership button, from 08:30 through the closing send-home.
//
// Checked on every frame:
//  - no station is claimed by two customers. A customer's claim is derived
//    from where it is going, not from the stations' flags: the machine it
//    works at (currentMach), else the station whose standing place is its
//    navigation destination (or, with its agent off, where it stands). Every
//    claimed station is owned and flagged occupied;
//  - everyone in the changing-room line (and at the counter) is still in the
//    store and has not started to leave;
//  - the hygiene meter and its saved level stay within [0, 1];
//  - no more than 10 customers are in the store.
// At the end: every customer who entered has left (none in the store's
// lists, no customer object left), every station and place is free, and the
// cash equals the starting cash plus the sum of every change the store
// reported through onCashChanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "clock/TimeManager.h"
#include "core/Types.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/UI.h"
#include "player/GarbageHandler.h"
#include "scenes/SceneFixture.h"
#include "store/CashCounterManager.h"
#include "store/Customer.h"
#include "store/Recycling_Manager.h"
#include "store/Recycling_Mechine.h"
#include "ui/UIManager.h"

using namespace game;
using engine::Vec3;

namespace {

struct DayCase {
  const char* what;
  float billboards;                 // CustomerMultiplier: spawns every 25 - 5 * this seconds
  std::vector<const char*> bought;  // stations bought in earlier games
  bool shuffled = false;            // components update in a new order every frame
};
void PrintTo(const DayCase& c, std::ostream* os) { *os << c.what; }

constexpr float kStartCash = 100;
constexpr std::array kPrices{50.f, 70.f, 100.f};  // Paper, Metal, Plastic
constexpr float kStartHour = 8.5f;
constexpr double kAnswerAfter = 0.5;       // game seconds the player takes to answer
constexpr float kClaimRadius = 0.6f;       // metres from a standing place that count as going there
constexpr double kAfterClosing = 11;       // game seconds past the closing hour: the last leaver is gone
constexpr long kMaxFrames = 60L * 60 * 8;  // a guard far beyond a 360 s day

float Flat(const Vec3& a, const Vec3& b) { return glm::distance(Vec3{a.x, 0, a.z}, Vec3{b.x, 0, b.z}); }

}  // namespace

class OpenDay : public scenes_test::SceneTest, public ::testing::WithParamInterface<DayCase> {
 protected:
  Recycling_Manager& store() { return *Recycling_Manager::instance; }
  CashCounterManager& counter() { return *CashCounterManager::Instance; }

  // The station a customer holds, or null.
  Recycling_Mechine* ClaimOf(const Customer& c) const {
    if (c.currentMach) return c.currentMach;
    const auto* agent = c.GetComponent<engine::NavMeshAgent>();
    const Vec3 target =
        agent && agent->isActiveAndEnabled() ? agent->destination() : c.transform().position();
    for (Recycling_Mechine* m : Recycling_Manager::instance->Machines)
      if (m->pos && Flat(m->pos->position(), target) < kClaimRadius) return m;
    return nullptr;
  }

  void CheckFrame() {
    const std::vector<Customer*> live = world().FindObjectsOfType<Customer>(true);
    for (Customer* c : live)
      if (std::none_of(seen_.begin(), seen_.end(), [c](const auto& r) { return r.get() == c; }))
        seen_.emplace_back(c);

    std::map<Recycling_Mechine*, int> claims;
    for (const Customer* c : live) {
      if (c->hasLeft()) continue;
      if (Recycling_Mechine* m = ClaimOf(*c)) {
        ++claims[m];
        claimedKinds_.insert(IsWorkingMachine(m->type) ? MachineType::MetalMachine : m->type);
        EXPECT_TRUE(m->isPurchased) << m->gameObject().name() << " at frame " << frame_;
        // The send-home frees every station at once, also those of customers
        // who are sent home later in the same frame: from closing on only
        // the single claim is checked.
        if (!store().GymTimeEnded) {
          EXPECT_TRUE(m->isOccupied) << m->gameObject().name() << " is used unclaimed at frame " << frame_;
        }
      }
    }
    // In creation order the clock ticks before every customer, so all of
    // them are sent home in the frame of the closing event. In another order
    // the customers that ticked before the clock keep walking through that
    // frame, after an earlier send-home has freed every station: one of them
    // may take a station another of them still heads for, until both are
    // sent home on the next frame. That one frame is not checked there.
    if (store().GymTimeEnded && closingFrame_ < 0) closingFrame_ = frame_;
    const bool closingRace = GetParam().shuffled && frame_ == closingFrame_;
    for (const auto& [m, n] : claims) {
      if (!closingRace) {
        EXPECT_LE(n, 1) << m->gameObject().name() << " at frame " << frame_;
      }
    }

    const auto& inside = store().CustomersSpawned;
    auto inStore = [&inside](const Customer* c) {
      return c && !c->hasLeft() && std::find(inside.begin(), inside.end(), c) != inside.end();
    };
    for (const Customer* c : store().ChangingQueue)
      EXPECT_TRUE(inStore(c)) << "a customer in the changing line has left, at frame " << frame_;
    for (const Customer* c : counter().CustomerQueue)
      EXPECT_TRUE(inStore(c)) << "a customer at the counter has left, at frame " << frame_;
    EXPECT_LE(inside.size(), 10u);

    const float fill = UIManager::instance->GarbageFill->fillAmount();
    const float saved = GarbageHandler::Instance->garbageValue();
    EXPECT_TRUE(fill >= 0.f && fill <= 1.f) << fill;
    EXPECT_TRUE(saved >= 0.f && saved <= 1.f) << saved;
  }

  // The player at the register: answers the request shown for the head of
  // the line with its button, a moment after it appears.
  void PlayTheRegister() {
    CashCounterManager& reg = counter();
    const Customer* head = reg.CustomerQueue.empty() ? nullptr : reg.CustomerQueue.front();
    if (!head || !reg.PopUpMessage->activeInHierarchy()) {
      asking_ = nullptr;
      return;
    }
    const double now = world().time().time();
    if (head != asking_) {
      asking_ = head;
      askedAt_ = now;
    }
    if (now - askedAt_ < kAnswerAfter) return;
    const auto sub = static_cast<std::size_t>(reg.sub);
    ASSERT_LT(sub, kPrices.size());
    const float before = Recycling_Manager::Cash();
    ASSERT_TRUE(reg.membershipButton[sub]->Click()) << "the request's button can be pressed, request " << sub;
    EXPECT_EQ(Recycling_Manager::Cash() - before, kPrices[sub])
        << "the button sells the membership asked for";
    ++sales_;
    asking_ = nullptr;
  }

  std::vector<engine::Ref<Customer>> seen_;
  std::set<MachineType> claimedKinds_;  // changing room, rack, working machine (as MetalMachine)
  const Customer* asking_ = nullptr;
  double askedAt_ = 0;
  int sales_ = 0;
  long frame_ = 0;
  long closingFrame_ = -1;  // the frame in which the closing event fired
};

TEST_P(OpenDay, EveryoneWhoCameHasLeftAndTheCashAddsUp) {
  if (GetParam().shuffled) {
    // Nothing promises an update order between components: the day must
    // hold in any.
    world_.reset();
    engine::WorldOptions o;
    o.seed = 1;
    o.shuffleUpdates = true;
    o.shuffleSeed = 7;
    world_ = std::make_unique<engine::World>(std::move(o));
    world_->log().Capture(true);
    game::scenes::RegisterScenes(world().scenes());
  }
  engine::PrefStore& prefs = world().prefs();
  prefs.SetInt("IsTutorial", 1);
  prefs.SetFloat("Time", kStartHour);
  prefs.SetFloat("GymCash", kStartCash);
  prefs.SetFloat("CustomerMultiplier", GetParam().billboards);
  for (const char* key : GetParam().bought) prefs.SetInt(key, 1);
  LoadTrellwick();

  double changes = 0;
  int cashWrites = 0;
  const engine::ListenerId ledger = store().onCashChanged.AddListener([&](float old, float now) {
    changes += static_cast<double>(now) - static_cast<double>(old);
    ++cashWrites;
  });
  Frames(1);
  store().ShopStatus(true);
  counter().StartRegister();

  // The closing event fires up to the clock's tolerance before the closing
  // hour and the spawner may still create a customer until that hour; its
  // removal comes 10 s later.
  const TimeManager& clock = *TimeManager::instance;
  const auto closingHour = static_cast<float>(store().ShopCloseTime);
  bool sentHome = false;
  double closedAt = -1;
  std::size_t mostInLine = 0;
  for (; frame_ < kMaxFrames; ++frame_) {
    Frames(1);
    CheckFrame();
    PlayTheRegister();
    mostInLine = std::max(mostInLine, store().ChangingQueue.size());
    sentHome = sentHome || store().GymTimeEnded;
    if (closedAt < 0 && sentHome && clock.TimeOfDay() >= closingHour) closedAt = world().time().time();
    if (closedAt >= 0 && world().time().time() - closedAt > kAfterClosing) break;
    if (HasFatalFailure() || (HasFailure() && frame_ % 600 == 0)) break;
  }
  ASSERT_TRUE(sentHome) << "the closing event never fired";
  ASSERT_GE(closedAt, 0) << "the day never reached the closing hour";

  // Everyone who entered has left.
  EXPECT_GE(seen_.size(), 4u);
  for (const auto& c : seen_) EXPECT_EQ(c.get(), nullptr) << "a customer is still in the yard";
  EXPECT_TRUE(world().FindObjectsOfType<Customer>(true).empty());
  EXPECT_TRUE(store().CustomersSpawned.empty());
  EXPECT_TRUE(store().ChangingQueue.empty());
  EXPECT_TRUE(counter().CustomerQueue.empty());
  for (const Recycling_Mechine* m : store().Machines) EXPECT_FALSE(m->isOccupied) << m->gameObject().name();
  for (const engine::Transform* place : store().changingQueueSlots) EXPECT_EQ(place->childCount(), 0u);

  // The day was played: memberships sold, every kind of station seen in use
  // (so the claims above were really derived), and machines worn.
  EXPECT_EQ(claimedKinds_,
            (std::set<MachineType>{MachineType::ChangeRoom, MachineType::Rack, MachineType::MetalMachine}));
  EXPECT_GT(sales_, 0);
  EXPECT_GE(cashWrites, sales_);
  int wear = 0;
  for (const Recycling_Mechine* m : store().PurchasedMachines)
    if (IsWorkingMachine(m->type)) wear += Recycling_Mechine::kFullHealth - m->health();
  EXPECT_GT(wear, 0) << "nobody got to a machine";
  if (GetParam().billboards >= 4) {
    EXPECT_GT(mostInLine, 0u) << "a busy day fills the changing line";
  }

  store().onCashChanged.RemoveListener(ledger);
  EXPECT_NEAR(Recycling_Manager::Cash(), kStartCash + changes, 1e-3);
  EXPECT_GT(Recycling_Manager::Cash(), kStartCash);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OpenDay,
    ::testing::Values(DayCase{"NewStore", 0, {}},
                      DayCase{"BusyStore",
                              4,
                              {"ChangeRoom_purchased_1", "Rack_purchased_1", "MetalMachine_purchased_0",
                               "PaperMechine_purchased_0", "Weight_purchased_0", "Treadmill_purchased_0"}},
                      DayCase{"BusyStoreInAnyUpdateOrder",
                              4,
                              {"ChangeRoom_purchased_1", "Rack_purchased_1", "MetalMachine_purchased_0",
                               "PaperMechine_purchased_0", "Weight_purchased_0", "Treadmill_purchased_0"},
                              true}),
    [](const auto& row) { return std::string(row.param.what); });
