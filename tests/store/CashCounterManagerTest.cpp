/*
 * Runs the store's cash register in a scene built in code and checks what the player sees and
 * earns. A test calls Build, puts customers in line with Arrive, steps up with StartRegister and
 * answers through the membership buttons. The register presents a random request to the head of
 * the line, and the answer decides the cash, points, sounds and where that customer goes, after
 * which the rest move up. Customer line, saved values and world log are shared between helpers and
 * register, so Build has to come first, and log counts are totals since the world began.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/object/Object.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "store/CashCounterManager.h"
#include "store/Customer.h"
#include "store/LevelUpManager.h"
#include "store/StoreFixture.h"
#include "support/AllocationCounter.h"

namespace e = engine;
using game::CashCounterManager;
using game::Customer;
using game::SubscriptionType;

namespace {

const e::Vec3 kHead(5.f, 0.f, 3.f);   // the head place of the line
constexpr float kMoveUpDelay = 1.2f;  // delay_For_MoveInQueue of these tests, game seconds

float XOf(const Customer& c) { return c.transform().position().x; }

}  // namespace

// The pointers stay null until Build has run and do not own their objects, which belong to the
// world. After a test destroys the register, counter must not be dereferenced.
class CashCounter : public store_test::StoreFixture {
 protected:
  // Tests fill this with designated initialisers, which C++ accepts only in declaration order, so
  // reordering the fields breaks calls such as {.level, .tutorial}.
  struct Setup {
    int level = 0;
    bool tutorial = false;
    float hour = 12.f;
  };

  // The register with every widget, the HUD parts it switches, the store (its
  // line head faces +x), the clock, the sound, the level manager and one owned
  // changing room, built in one scope and started (one frame).
  void Build(Setup s) {
    // The saved values are written before any component exists, so the register and its neighbours
    // start from them.
    prefs().SetInt("level", s.level);
    // The saved flag is inverted: 0 means the tutorial is still running, 1 that it is over.
    prefs().SetInt("IsTutorial", s.tutorial ? 0 : 1);
    prefs().SetFloat("Time", s.hour);
    {
      // All references are wired inside this scope, which closes before the first frame, so the
      // register does not start with half its widgets missing.
      e::World::BuildScope scope(world());
      store = &MakeStore();
      auto& head = world().CreateObject("CashCounterQueue");
      head.transform().SetPositionAndRotation(kHead, e::math::Euler(0, 90, 0));
      store->CashCounterQueue = &head.transform();
      // The one place a paying customer can be sent to; the tests read isOccupied on it to tell a
      // sale from a dismissal.
      room = MakeStation(game::MachineType::ChangeRoom, 1, /*sceneOwned=*/true);
      room.station->pos = &world().CreateObject("RoomPos").transform();
      store->Machines.push_back(room.station);

      ui = &MakeHud();
      e::Transform* canvas = &ui->PlayerCanvas->transform();
      ui->LeaveCounter = &Button("LeaveCounter", canvas, false);
      ui->ZoomButton = &Button("ZoomButton", canvas, false);
      ui->UnZoomButton = &Button("UnZoomButton", canvas, false);
      ui->TabletButton = &Button("TabletButton", canvas, true);
      ui->HygieneMeter = &world().CreateObject("HygieneMeter", canvas);
      ui->FPController = &world().CreateObject("FPController", canvas);
      ui->PurchasePanel = &world().CreateObject("PurchasePanel", &ui->MainCanvas->transform());
      // Plays the part of a binding left in the scene. The register must replace it when it
      // starts, so the count has to stay 0 after a click.
      ui->LeaveCounter->onClick.AddListener([this] { ++staleLeaveClicks; });

      game::SfxManager& sfx = MakeSound();
      sfx.typing = game::SoundBank::Get().typing;
      sfx.error = game::SoundBank::Get().error;
      clock = &MakeClock();

      levels = &world().CreateObject("Levels").AddComponent<game::LevelUpManager>();
      levels->LevelXp = {100, 200, 300};

      auto& go = world().CreateObject("Counter");
      counter = &go.AddComponent<CashCounterManager>();
      counter->WaitingScreen = &world().CreateObject("WaitingScreen", &go.transform());
      counter->NextCustomerTimer =
          &world().CreateObject("NextCustomerTimer", &go.transform()).AddComponent<e::Text>();
      counter->SkipWaitBtn = &Button("SkipWaitBtn", &go.transform(), true);
      counter->PlaceAdBtn = &Button("PlaceAdBtn", &go.transform(), true);
      counter->SkipTimeBtn = &Button("SkipTimeBtn", &go.transform(), true);
      counter->TouchProtection = &world().CreateObject("TouchProtection", &go.transform());
      // Starts hidden, so that finding it shown after the first frame proves the register switched
      // it on.
      counter->TouchProtection->SetActive(false);
      counter->PopUpMessage = &world().CreateObject("PopUpMessage", &go.transform());
      counter->PopUpMessage->SetActive(false);
      counter->popUpText =
          &world().CreateObject("popUpText", &counter->PopUpMessage->transform()).AddComponent<e::Text>();
      for (int i = 0; i < 3; ++i) {
        counter->Screens.push_back(&world().CreateObject("Screen" + std::to_string(i), &go.transform()));
        counter->HeaderButtons.push_back(&Button("Tab" + std::to_string(i), &go.transform(), true));
      }
      counter->CounterCamera = &world().CreateObject("CounterCamera");
      counter->CounterCamera->SetActive(false);
      counter->ZoomedCamera = &world().CreateObject("ZoomedCamera");
      counter->ZoomedCamera->SetActive(false);
      for (int i = 0; i < 3; ++i) {
        e::Button& b = Button("Membership" + std::to_string(i), &go.transform(), true);
        // The button's index is also the SubscriptionType value: 0 Paper, 1 Metal, 2 Plastic. It
        // is captured by copy because the loop variable is gone by the time of a click.
        b.onClick.AddListener([this, i] { counter->SelectSubsciption(i); });
        counter->membershipButton[static_cast<std::size_t>(i)] = &b;
      }
      // Paper has no lock, so a lock's index is its button's index minus one.
      counter->membershipButtonlock = {&world().CreateObject("MetalLock", &go.transform()),
                                       &world().CreateObject("PlasticLock", &go.transform())};
      counter->delay_For_MoveInQueue = kMoveUpDelay;
    }
    Frames(1);
  }

  e::Button& Button(const std::string& name, e::Transform* parent, bool shown) {
    auto& go = world().CreateObject(name, parent);
    go.SetActive(shown);
    return go.AddComponent<e::Button>();
  }

  // A customer reaching the counter, the way the customer itself joins: at
  // its place in line (the head place moved n units along -x), facing like
  // the head place, appended to the line. Its own route is switched off, so
  // only the register moves it.
  Customer& Arrive() {
    // The prefab is static and outlives the world of a single test, so its factory captures
    // nothing from the fixture.
    static const e::Prefab customerTemplate{"Customer", []() -> e::GameObject& {
                                              auto& go = e::CreateObject("Customer");
                                              go.AddComponent<Customer>().enabled(false);
                                              return go;
                                            }};
    // Read before the push, so the first arrival gets n = 0 and stands at x = 5, the second at 4
    // and the third at 3.
    const float n = static_cast<float>(counter->CustomerQueue.size());
    e::GameObject& go = e::Instantiate(customerTemplate, kHead - e::Vec3(n, 0, 0), e::math::Euler(0, 90, 0));
    Customer* c = go.GetComponent<Customer>();
    counter->CustomerQueue.push_back(c);
    return *c;
  }

  // Presents the head's request again until it asks for `type` (the draw is
  // random; every presentation is a real one).
  void Present(SubscriptionType type) {
    // The type must be possible at the current level, or all 500 draws miss and the assertion
    // fails. From level 2 on, the rarest type has a chance of 1/6, so 500 misses in a row are
    // practically impossible. Each redraw logs another request, so compare Requests() with a count
    // taken after this call.
    for (int i = 0; i < 500 && counter->sub != static_cast<int>(type); ++i) counter->NewCustomer();
    ASSERT_EQ(counter->sub, static_cast<int>(type));
    ASSERT_EQ(counter->popUpText->text(), game::Name(type));
  }

  // Looks at the object's own switch and ignores its parents, so a widget under a hidden canvas
  // can still count as shown.
  static bool Shown(const e::GameObject* go) { return go->activeSelf(); }
  static bool Shown(const e::Button* b) { return b->gameObject().activeSelf(); }
  float Cash() { return game::Recycling_Manager::Cash(); }
  int Vibrations() { return world().platform().device().vibrationCount(); }
  // A running total of presentations, one log line each, not the number of customers waiting.
  std::size_t Requests() { return world().log().CountContaining("popUpText: I Would like "); }

  game::Recycling_Manager* store = nullptr;
  game::UIManager* ui = nullptr;
  game::TimeManager* clock = nullptr;
  game::LevelUpManager* levels = nullptr;
  CashCounterManager* counter = nullptr;
  store_test::Station room;
  int staleLeaveClicks = 0;
};

// ------------------------------------------------------------------ start-up and the register

TEST_F(CashCounter, StartsIdleOnTheFirstTabWithItsLeaveButtonBoundAlone) {
  Build({});
  EXPECT_EQ(CashCounterManager::Instance, counter);
  EXPECT_TRUE(Shown(counter->TouchProtection));
  EXPECT_TRUE(Shown(counter->Screens[0]));
  EXPECT_FALSE(Shown(counter->Screens[1]));
  EXPECT_FALSE(Shown(counter->Screens[2]));
  // The open tab's own button is the locked one, so the player cannot press it again.
  EXPECT_FALSE(counter->HeaderButtons[0]->interactable());
  EXPECT_TRUE(counter->HeaderButtons[1]->interactable());
  EXPECT_TRUE(counter->CustomerQueue.empty());
  EXPECT_TRUE(Shown(counter->WaitingScreen));

  counter->StartRegister();
  ui->LeaveCounter->Click();
  EXPECT_TRUE(Shown(counter->TouchProtection));  // closed by the leave button
  EXPECT_EQ(staleLeaveClicks, 0);                // the scene's old binding is gone
  // Exactly one listener: the old binding was removed, not merely joined by the register's own.
  EXPECT_EQ(ui->LeaveCounter->onClick.listenerCount(), 1u);

  // The HUD outlives a register torn down first: its button must not call
  // into it any more.
  world().DestroyImmediate(counter->gameObject());
  EXPECT_EQ(CashCounterManager::Instance, nullptr);
  EXPECT_EQ(ui->LeaveCounter->onClick.listenerCount(), 0u);
  // The button is shown again so that a leftover listener would be reached by the click. The last
  // line needs no check after it: it must simply not call into the destroyed register.
  ui->LeaveCounter->gameObject().SetActive(true);
  ui->LeaveCounter->Click();
}

TEST_F(CashCounter, SteppingUpSwitchesToTheRegisterViewAndLeavingRestoresThePlayer) {
  Build({.level = 2});
  // Moves off the first tab, so that the return to tab 0 on closing can be seen.
  counter->ShowScreen(2);
  counter->StartRegister();
  EXPECT_TRUE(Shown(ui->LeaveCounter));
  EXPECT_TRUE(Shown(ui->ZoomButton));
  EXPECT_FALSE(Shown(ui->UnZoomButton));
  EXPECT_FALSE(Shown(ui->HygieneMeter));
  EXPECT_FALSE(Shown(ui->FPController));
  EXPECT_FALSE(Shown(ui->TabletButton));
  EXPECT_FALSE(Shown(counter->TouchProtection));
  EXPECT_TRUE(Shown(counter->CounterCamera));
  EXPECT_FALSE(Shown(counter->ZoomedCamera));

  // The two cameras and the two zoom buttons swap as pairs, leaving one of each active at a time.
  counter->ZoomScreen();
  EXPECT_TRUE(Shown(counter->ZoomedCamera));
  EXPECT_FALSE(Shown(counter->CounterCamera));
  EXPECT_TRUE(Shown(ui->UnZoomButton));
  EXPECT_FALSE(Shown(ui->ZoomButton));
  counter->UnZoomScreen();
  EXPECT_TRUE(Shown(counter->CounterCamera));
  EXPECT_FALSE(Shown(counter->ZoomedCamera));
  EXPECT_FALSE(Shown(ui->UnZoomButton));
  EXPECT_TRUE(Shown(ui->ZoomButton));
  // Zooms in once more, so that closing starts from the zoomed view and has to switch off that
  // camera as well.
  counter->ZoomScreen();

  ui->PlayerCanvas->SetActive(false);  // as after the expansion's cut-scene
  // Opened by hand to give CloseRegister a panel to shut.
  ui->PurchasePanel->SetActive(true);
  counter->CloseRegister();
  EXPECT_TRUE(Shown(ui->FPController));
  EXPECT_FALSE(Shown(ui->LeaveCounter));
  EXPECT_FALSE(Shown(counter->CounterCamera));
  EXPECT_FALSE(Shown(counter->ZoomedCamera));
  EXPECT_FALSE(Shown(ui->UnZoomButton));
  EXPECT_FALSE(Shown(ui->ZoomButton));
  EXPECT_TRUE(Shown(counter->TouchProtection));
  EXPECT_FALSE(Shown(ui->PurchasePanel));
  EXPECT_TRUE(Shown(counter->Screens[0]));
  EXPECT_FALSE(Shown(counter->Screens[2]));
  EXPECT_TRUE(Shown(ui->PlayerCanvas));
  EXPECT_TRUE(Shown(ui->TabletButton));
  EXPECT_TRUE(Shown(ui->HygieneMeter));
}

TEST_F(CashCounter, ShowsExactlyOneTabAndLocksItsButton) {
  Build({});
  counter->ShowScreen(1);
  EXPECT_FALSE(Shown(counter->Screens[0]));
  EXPECT_TRUE(Shown(counter->Screens[1]));
  EXPECT_FALSE(Shown(counter->Screens[2]));
  EXPECT_TRUE(counter->HeaderButtons[0]->interactable());
  EXPECT_FALSE(counter->HeaderButtons[1]->interactable());
  EXPECT_TRUE(counter->HeaderButtons[2]->interactable());

  counter->ShowScreen(7);  // no such tab: every screen hidden, every tab free
  for (e::GameObject* s : counter->Screens) EXPECT_FALSE(Shown(s));
  for (e::Button* b : counter->HeaderButtons) EXPECT_TRUE(b->interactable());
}

TEST_F(CashCounter, InTheTutorialTabButtonsAreOnlyEverLocked) {
  Build({.tutorial = true});
  // Sets up a mix the register would not produce itself: tabs 0 and 1 locked, tab 2 free. Outside
  // the tutorial ShowScreen(1) would free tab 0; here it may only lock tab 1 and must leave the
  // other two as they are.
  for (e::Button* b : counter->HeaderButtons) b->interactable(false);
  counter->HeaderButtons[2]->interactable(true);
  counter->ShowScreen(1);
  EXPECT_TRUE(Shown(counter->Screens[1]));
  EXPECT_FALSE(counter->HeaderButtons[0]->interactable());  // the tutorial keeps it locked
  EXPECT_FALSE(counter->HeaderButtons[1]->interactable());
  EXPECT_TRUE(counter->HeaderButtons[2]->interactable());
}

struct LockCase {
  int level;
  bool metalOpen, metalLock, plasticOpen, plasticLock;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// without it a failure would print the parameter as raw bytes.
void PrintTo(const LockCase& c, std::ostream* os) { *os << "level " << c.level; }

class CashCounterLocks : public CashCounter, public testing::WithParamInterface<LockCase> {};

TEST_P(CashCounterLocks, MembershipButtonsFollowTheLevel) {
  const LockCase c = GetParam();
  Build({.level = c.level});
  // Switched off by hand, so that an update which also wrote to the Paper button would be noticed.
  counter->membershipButton[0]->interactable(false);
  counter->updateMemberShip();
  EXPECT_EQ(counter->membershipButton[1]->interactable(), c.metalOpen);
  EXPECT_EQ(Shown(counter->membershipButtonlock[0]), c.metalLock);
  EXPECT_EQ(counter->membershipButton[2]->interactable(), c.plasticOpen);
  EXPECT_EQ(Shown(counter->membershipButtonlock[1]), c.plasticLock);
  EXPECT_FALSE(counter->membershipButton[0]->interactable());  // Paper is left alone
}

// Metal opens at level 1 and Plastic at level 2. The row for level 5 shows that both stay open
// above their thresholds.
INSTANTIATE_TEST_SUITE_P(Levels, CashCounterLocks,
                         testing::Values(LockCase{0, false, true, false, true},
                                         LockCase{1, true, false, false, true},
                                         LockCase{2, true, false, true, false},
                                         LockCase{5, true, false, true, false}));

// ------------------------------------------------------------------ offers by the hour

struct HourCase {
  float hour;
  // The night skip and the open-hours offers are not shown together, but both can be absent, as at
  // 8.5 and at exactly 18.
  bool skipNight;
  bool openOffers;  // skip-wait and advert
  const char* timerText;
};
void PrintTo(const HourCase& c, std::ostream* os) { *os << c.hour << " h"; }

class CashCounterHours : public CashCounter, public testing::WithParamInterface<HourCase> {};

TEST_P(CashCounterHours, OffersAndTimerTextFollowTheClock) {
  const HourCase c = GetParam();
  Build({.hour = 12.f});
  // The register was built at noon and is already running, so each row tests a change of hour
  // picked up within one frame, not the state at start.
  clock->TimeOfDay(c.hour);
  Frames(1);
  EXPECT_EQ(Shown(counter->SkipTimeBtn), c.skipNight);
  EXPECT_EQ(Shown(counter->SkipWaitBtn), c.openOffers);
  EXPECT_EQ(Shown(counter->PlaceAdBtn), c.openOffers);
  EXPECT_EQ(counter->NextCustomerTimer->text(), c.timerText);
}

// The shop is open from 9 inclusive to 18 exclusive. The night skip has gone by 8.5, although it
// is still there at 8.3, and it returns just after 18: at 18 sharp the shop is closed and nothing
// is offered yet.
INSTANTIATE_TEST_SUITE_P(Day, CashCounterHours,
                         testing::Values(HourCase{0.5f, true, false, "Shop Closed!"},
                                         HourCase{8.3f, true, false, "Shop Closed!"},
                                         HourCase{8.5f, false, false, "Shop Closed!"},
                                         HourCase{9.f, false, true, "Waiting For Customers!"},
                                         HourCase{17.99f, false, true, "Waiting For Customers!"},
                                         HourCase{18.f, false, false, "Shop Closed!"},
                                         HourCase{18.01f, true, false, "Shop Closed!"},
                                         HourCase{23.5f, true, false, "Shop Closed!"}));

TEST_F(CashCounter, WaitingScreenShowsWhileTheLineIsEmpty) {
  Build({});
  EXPECT_TRUE(Shown(counter->WaitingScreen));
  // Nobody has stepped up to the register here, so the screen follows the line itself, whether or
  // not the player is serving.
  Arrive();
  Frames(1);
  EXPECT_FALSE(Shown(counter->WaitingScreen));
  // Clears the line without telling the register, which has to notice on its next frame.
  counter->CustomerQueue.clear();  // the closing send-home
  Frames(1);
  EXPECT_TRUE(Shown(counter->WaitingScreen));
}

TEST_F(CashCounter, FramesOfAnIdleOrPollingRegisterDoNotAllocate) {
  Build({.hour = 8.f});
  Seconds(2);  // past the save's first write-behind
  {
    // Counts from its construction, so it is created after the settling time and read before the
    // clock is changed.
    testing_support::AllocationCounter idle;
    Seconds(1);
    EXPECT_EQ(idle.count(), 0u);
  }
  clock->TimeOfDay(12.f);  // open: the texts and offers change once
  counter->StartRegister();
  // Lets the one-time changes of opening and stepping up happen before the second count begins.
  // The line is empty, so the register keeps polling throughout the measured 3 s.
  Seconds(2);
  testing_support::AllocationCounter polling;
  Seconds(3);
  EXPECT_EQ(polling.count(), 0u);
}

// ------------------------------------------------------------------ requests

struct OddsCase {
  int level;
  bool tutorial;
  std::array<double, 3> odds;  // Paper, Metal, Plastic
};
void PrintTo(const OddsCase& c, std::ostream* os) {
  *os << "level " << c.level << (c.tutorial ? " in the tutorial" : "");
}

class CashCounterOdds : public CashCounter, public testing::WithParamInterface<OddsCase> {};

TEST_P(CashCounterOdds, RequestsFollowTheLevelInTheirColours) {
  const OddsCase c = GetParam();
  Build({.level = c.level, .tutorial = c.tutorial});
  // One customer is enough for all the draws, because NewCustomer asks the head again without
  // taking it out of the line.
  Arrive();
  const std::array<e::Color, 3> colours{e::Color(0, 1, 0, 1), e::Color(0, 0, 1, 1), e::Color(0, 1, 1, 1)};
  // Large enough to tell the odds apart: for a chance of 1/2 the standard deviation of the share
  // is about 0.0065, so the tolerance of 0.025 below is nearly four of them.
  constexpr int kDraws = 6000;
  std::array<int, 3> seen{};
  for (int i = 0; i < kDraws; ++i) {
    counter->NewCustomer();
    const int s = counter->sub;
    ASSERT_GE(s, 0);
    ASSERT_LT(s, 3);
    ++seen[static_cast<std::size_t>(s)];
    ASSERT_EQ(counter->popUpText->text(), game::Name(static_cast<SubscriptionType>(s)));
    ASSERT_EQ(counter->popUpText->color(), colours[static_cast<std::size_t>(s)]);
  }
  EXPECT_TRUE(Shown(counter->PopUpMessage));
  for (std::size_t t = 0; t < 3; ++t) {
    EXPECT_NEAR(static_cast<double>(seen[t]) / kDraws, c.odds[t], 0.025)
        << game::Name(static_cast<SubscriptionType>(t));
    // The tolerance alone would let up to 150 of the 6000 draws go to a type that is still locked,
    // so a zero chance is checked exactly.
    if (c.odds[t] == 0.0) {
      EXPECT_EQ(seen[t], 0);
    }
  }
  // The register was not stepped up to, so the loop made all the presentations and the log totals
  // must match its counts.
  EXPECT_EQ(world().log().Count("popUpText: I Would like Paper Subscription."),
            static_cast<std::size_t>(seen[0]));
  EXPECT_EQ(world().log().CountContaining("sub:"), static_cast<std::size_t>(kDraws));
}

// In the tutorial the request is Paper even at level 2. Level 1 splits 60 to 40, and from level 2
// the shares are 3:2:1, about 3000, 2000 and 1000 of the 6000 draws.
INSTANTIATE_TEST_SUITE_P(Levels, CashCounterOdds,
                         testing::Values(OddsCase{0, false, {1.0, 0.0, 0.0}},
                                         OddsCase{2, true, {1.0, 0.0, 0.0}},
                                         OddsCase{1, false, {0.6, 0.4, 0.0}},
                                         OddsCase{2, false, {1.0 / 2, 1.0 / 3, 1.0 / 6}},
                                         OddsCase{4, false, {1.0 / 2, 1.0 / 3, 1.0 / 6}}));

TEST_F(CashCounter, TheRegisterPollsOnceASecondAndPresentsTheFirstArrival) {
  Build({.level = 1});
  counter->StartRegister();
  EXPECT_FALSE(Shown(counter->PopUpMessage));
  Seconds(0.3);
  Arrive();
  Seconds(0.55);  // 0.85 s after stepping up: the next look is at 1 s
  EXPECT_FALSE(Shown(counter->PopUpMessage));
  EXPECT_EQ(Requests(), 0u);
  // 0.85 + 0.25 = 1.1 s after stepping up, just past the second look, which finds the customer who
  // came at 0.3 s.
  Seconds(0.25);
  EXPECT_TRUE(Shown(counter->PopUpMessage));
  EXPECT_EQ(Requests(), 1u);
  Seconds(3);
  EXPECT_EQ(Requests(), 1u);  // one request, then it waits for the answer
}

TEST_F(CashCounter, LeavingHidesTheRequestAndSteppingUpAgainDrawsANewOne) {
  Build({.level = 2});
  Arrive();
  counter->StartRegister();
  EXPECT_TRUE(Shown(counter->PopUpMessage));  // someone was waiting: presented at once
  EXPECT_EQ(Requests(), 1u);

  ui->LeaveCounter->Click();
  EXPECT_FALSE(Shown(counter->PopUpMessage));
  // Two seconds would cover two looks, so an unchanged count shows that the poll has stopped.
  Seconds(2);
  EXPECT_EQ(Requests(), 1u);

  counter->StartRegister();
  EXPECT_TRUE(Shown(counter->PopUpMessage));
  // It is the same customer, asked afresh: the request is drawn again, not remembered, as the
  // second "sub:" line confirms.
  EXPECT_EQ(Requests(), 2u);
  EXPECT_EQ(world().log().CountContaining("sub:"), 2u);
}

TEST_F(CashCounter, LeavingStopsThePollAndAPendingMoveUp) {
  Build({.level = 0});
  Arrive();
  Customer& second = Arrive();
  counter->StartRegister();
  // At level 0 the request can only be Paper, so button 0 is the right answer without calling
  // Present.
  counter->membershipButton[0]->Click();  // a Paper sale
  ASSERT_EQ(counter->CustomerQueue.size(), 1u);
  // Leaves before the 1.2 s delay is over, while the move-up is still pending.
  ui->LeaveCounter->Click();

  Arrive();  // someone joins while nobody is at the register
  // 2.7 s in all: long enough for the delay, the slide and a further look, had any of them still
  // been running.
  Seconds(kMoveUpDelay + 1.5);
  EXPECT_FLOAT_EQ(XOf(second), kHead.x - 1.f);  // never moved up
  EXPECT_FALSE(Shown(counter->PopUpMessage));   // and never called
}

// ------------------------------------------------------------------ answers

struct SaleCase {
  SubscriptionType type;
  float price;
};
void PrintTo(const SaleCase& c, std::ostream* os) { *os << game::Name(c.type); }

class CashCounterSales : public CashCounter, public testing::WithParamInterface<SaleCase> {};

TEST_P(CashCounterSales, TheRightAnswerSellsTheMembershipAndSendsTheCustomerOn) {
  const SaleCase c = GetParam();
  Build({.level = 2});
  // A starting balance shows that the price is added and does not replace the cash: from 30, Paper
  // gives 80, Metal 100 and Plastic 130.
  prefs().SetFloat("GymCash", 30.f);
  Customer& head = Arrive();
  counter->StartRegister();
  // Needs level 2, the lowest at which all three types can be requested.
  Present(c.type);

  EXPECT_TRUE(counter->membershipButton[static_cast<std::size_t>(c.type)]->Click());
  EXPECT_FLOAT_EQ(Cash(), 30.f + c.price);
  EXPECT_EQ(levels->Xp(), 10);
  EXPECT_EQ(Plays("typing"), 1u);
  EXPECT_EQ(Plays("error"), 0u);
  EXPECT_EQ(Vibrations(), 0);
  EXPECT_TRUE(counter->CustomerQueue.empty());
  EXPECT_FALSE(Shown(counter->PopUpMessage));
  EXPECT_TRUE(room.station->isOccupied);  // on its way to the changing room
  // A buyer leaves the line but not the gym; hasLeft is for those sent away.
  EXPECT_FALSE(head.hasLeft());
}

INSTANTIATE_TEST_SUITE_P(Memberships, CashCounterSales,
                         testing::Values(SaleCase{SubscriptionType::Paper, 50.f},
                                         SaleCase{SubscriptionType::Metal, 70.f},
                                         SaleCase{SubscriptionType::Plastic, 100.f}));

TEST_F(CashCounter, AWrongAnswerSendsTheHeadAwayWithAnErrorAndOneVibration) {
  Build({.level = 1});
  prefs().SetFloat("GymCash", 30.f);
  // Held as a Ref, which can be tested, because this customer is about to be sent away and is read
  // again afterwards.
  e::Ref<Customer> head = &Arrive();
  Customer& second = Arrive();
  counter->StartRegister();
  Present(SubscriptionType::Metal);
  // Taken after Present, whose redraws log an unpredictable number of requests.
  const std::size_t requests = Requests();

  // Button 0 answers Paper to a request for Metal.
  EXPECT_TRUE(counter->membershipButton[0]->Click());
  EXPECT_FLOAT_EQ(Cash(), 30.f);
  EXPECT_EQ(levels->Xp(), 0);
  EXPECT_EQ(Plays("error"), 1u);
  EXPECT_EQ(Plays("typing"), 0u);
  EXPECT_EQ(Vibrations(), 1);
  ASSERT_TRUE(head);
  EXPECT_TRUE(head->hasLeft());
  EXPECT_FALSE(room.station->isOccupied);
  ASSERT_EQ(counter->CustomerQueue.size(), 1u);
  EXPECT_EQ(counter->CustomerQueue.front(), &second);
  EXPECT_TRUE(Shown(counter->PopUpMessage));  // the next one is asked at once
  // The next request comes within the click itself, before any poll and before the line has moved
  // up.
  EXPECT_EQ(Requests(), requests + 1);
}

TEST_F(CashCounter, AnAnswerWithNobodyInLineDoesNothing) {
  Build({.level = 2});
  prefs().SetFloat("GymCash", 30.f);
  counter->StartRegister();
  // Click returns true even with nobody to serve, so it reports the press and not a sale; the
  // checks below tell the difference.
  for (e::Button* b : counter->membershipButton) EXPECT_TRUE(b->Click());
  EXPECT_FLOAT_EQ(Cash(), 30.f);
  EXPECT_EQ(levels->Xp(), 0);
  EXPECT_EQ(Plays("typing"), 0u);
  EXPECT_EQ(Plays("error"), 0u);
  EXPECT_EQ(Vibrations(), 0);
  EXPECT_FALSE(Shown(counter->PopUpMessage));
  EXPECT_EQ(Requests(), 0u);

  Arrive();  // still polling
  // Just over one polling interval, so the ignored answers must not have stopped the poll.
  Seconds(1.1);
  EXPECT_TRUE(Shown(counter->PopUpMessage));
}

TEST_F(CashCounter, ASaleAddsItsPointsThroughTheLevels) {
  Build({.level = 0});
  // Level 0 needs 100 points. The sale adds 10, so 95 becomes 105: the level rises to 1 and the 5
  // left over are carried into it.
  levels->Xp(95);
  Arrive();
  counter->StartRegister();
  counter->membershipButton[0]->Click();
  EXPECT_EQ(levels->Level(), 1);
  EXPECT_EQ(levels->Xp(), 5);
  EXPECT_TRUE(counter->membershipButton[1]->interactable());  // Metal unlocked by the level-up
}

// ------------------------------------------------------------------ the line moves up

class CashCounterMoveUp : public CashCounter, public testing::WithParamInterface<bool> {};

TEST_P(CashCounterMoveUp, TheLineSlidesUpAfterTheDelay) {
  const bool rightAnswer = GetParam();
  Build({.level = 1});
  Arrive();
  Customer& second = Arrive();
  Customer& third = Arrive();
  // Turned away from the line's heading of 90 degrees, so that the check during the slide can
  // prove the customer was turned back.
  second.transform().rotation(e::math::Euler(0, 10, 0));
  ASSERT_FLOAT_EQ(XOf(third), kHead.x - 2.f);
  counter->StartRegister();
  Present(SubscriptionType::Paper);
  // With Paper requested, button 0 is the right answer. Button 1 is wrong but can be pressed, as
  // Metal is open from level 1.
  ASSERT_TRUE(counter->membershipButton[rightAnswer ? 0 : 1]->Click());
  ASSERT_EQ(counter->CustomerQueue.size(), 2u);

  // 1.15 s after the answer, 0.05 s short of the delay: the second customer still stands at x = 4
  // and the third at x = 3.
  Seconds(kMoveUpDelay - 0.05);
  EXPECT_FLOAT_EQ(XOf(second), kHead.x - 1.f);
  EXPECT_FLOAT_EQ(XOf(third), kHead.x - 2.f);

  // 1.45 s after the answer, so about 0.25 s into the slide: both are strictly between their old
  // and new places, which rules out a jump.
  Seconds(0.3);  // moving
  EXPECT_GT(XOf(second), kHead.x - 1.f);
  EXPECT_LT(XOf(second), kHead.x);
  EXPECT_GT(XOf(third), kHead.x - 2.f);
  EXPECT_LT(XOf(third), kHead.x - 1.f);
  // The heading is already right halfway through, so the turn does not wait for the end of the
  // slide.
  EXPECT_LT(e::math::Angle(second.transform().rotation(), e::math::Euler(0, 90, 0)), 0.01f);

  Seconds(0.3);  // 0.5 s after the start of the slide
  const e::Vec3 secondAt = second.transform().position();
  const e::Vec3 thirdAt = third.transform().position();
  // The second customer ends on the head place at x = 5 and the third at x = 4, where the second
  // stood. The full distance is compared, so a drift in height or sideways fails too.
  EXPECT_NEAR(glm::length(secondAt - kHead), 0.f, 1e-4f);
  EXPECT_NEAR(glm::length(thirdAt - (kHead - e::Vec3(1, 0, 0))), 0.f, 1e-4f);
  // Two customers remained in line, and two lines are logged for the move.
  EXPECT_EQ(world().log().CountContaining("CashCounterQueue: "), 2u);
}

// The slide must be the same whether the head bought a membership or was sent away.
INSTANTIATE_TEST_SUITE_P(AfterEitherAnswer, CashCounterMoveUp, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& i) {
                           return i.param ? "Sale" : "WrongAnswer";
                         });
