// A game restarted at any saved hour is the game continuous play has at that
// hour, and stays that game through the next day change.
//
// One world plays on from a first run at 09:00 for two and a half days,
// recording what a player can see after every frame and keeping a copy of
// the save at chosen frames: every tenth of an hour of a whole day, and the
// frames on both sides of every event window's edges, of midnight and of the
// re-arm. From each copy a new world starts (a restart at that frame's hour)
// and must show, frame for frame, what the continuous world showed, until
// past its next day change.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "clock/ClockFixture.h"
#include "clock/TimeManager.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/UI.h"
#include "scenes/ClockEvents.h"
#include "scenes/TrellwickConfig.h"
#include "store/CashCounterManager.h"
#include "store/Recycling_Manager.h"
#include "ui/BillItem.h"
#include "ui/BillsHandler.h"
#include "ui/UIManager.h"

namespace {

using Table = engine::MemoryPrefBackend::Table;

constexpr float kCycleSeconds = 24.f;  // one game hour per real second: 60 frames an hour

// What a player can tell about the store's day.
struct Observed {
  float hour = 0;
  int day = 0;
  int bills = 0;           // saved bills of the finished days
  float billed = 0;        // their amounts, summed
  bool dayEnded = false;   // GymTimeEnded: customers inside are sent home
  bool skipNight = false;  // the HUD's skip offer
  bool registerSkipNight = false;
  bool registerSkipWait = false;
  bool closedBanner = false;
  bool unpaidIndicator = false;
  bool openingArmed = false;
  bool closingArmed = false;
  bool dayChangeArmed = false;

  // The hour is where the two runs are, not what they show.
  bool SameStore(const Observed& o) const {
    return day == o.day && bills == o.bills && billed == o.billed && dayEnded == o.dayEnded &&
           skipNight == o.skipNight && registerSkipNight == o.registerSkipNight &&
           registerSkipWait == o.registerSkipWait && closedBanner == o.closedBanner &&
           unpaidIndicator == o.unpaidIndicator && openingArmed == o.openingArmed &&
           closingArmed == o.closingArmed && dayChangeArmed == o.dayChangeArmed;
  }
};

std::ostream& operator<<(std::ostream& os, const Observed& o) {
  return os << "{hour " << o.hour << ", day " << o.day << ", bills " << o.bills << " (" << o.billed
            << "), dayEnded " << o.dayEnded << ", skipNight " << o.skipNight << ", register skip night "
            << o.registerSkipNight << " wait " << o.registerSkipWait << ", closed banner " << o.closedBanner
            << ", unpaid " << o.unpaidIndicator << ", armed open/close/day " << o.openingArmed
            << o.closingArmed << o.dayChangeArmed << "}";
}

class Restart : public ::testing::Test {
 protected:
  // A world on a copy of `save`, with the store, the clock and its events as
  // the scene wires them, the HUD, the bills and the register.
  void Open(const Table& save) {
    world_.reset();
    engine::WorldOptions o;
    o.prefs = std::make_unique<engine::MemoryPrefBackend>(std::make_shared<Table>(save));
    world_ = std::make_unique<engine::World>(std::move(o));
    engine::World& w = *world_;
    engine::World::BuildScope scope(w);
    store_ = &w.CreateObject("Store").AddComponent<game::Recycling_Manager>();
    clock_ = &w.CreateObject("Clock").AddComponent<game::TimeManager>();
    clock_->Preset = clock_test::LinearPreset();
    clock_->CycleDuration = kCycleSeconds;

    hud_ = &w.CreateObject("HUD").AddComponent<game::UIManager>();
    engine::Transform& canvas = w.CreateObject("MainCanvas").transform();
    hud_->MainCanvas = &canvas.gameObject();
    hud_->skipTimeBtn = &w.CreateObject("skipTimeBtn", &canvas);
    hud_->skipTimeBtn->SetActive(false);
    hud_->UnPaidBill = &w.CreateObject("UnPaidBill", &canvas);
    hud_->UnPaidBillTab = &w.CreateObject("UnPaidBillTab", &canvas);
    hud_->customerTimingText = &w.CreateObject("Banner", &canvas).AddComponent<engine::Text>();
    hud_->dayText = &w.CreateObject("Day", &canvas).AddComponent<engine::Text>();
    engine::GameObject& box = w.CreateObject("NoticeBox", &canvas);
    hud_->NotificationText = &w.CreateObject("Notice", &box.transform()).AddComponent<engine::Text>();

    bills_ = &w.CreateObject("Bills").AddComponent<game::BillsHandler>();
    bills_->GymRent = 100;
    bills_->Grid = &w.CreateObject("Grid", &canvas).transform();
    bills_->TabGrid = &w.CreateObject("TabGrid", &canvas).transform();
    bills_->ItemPrefab = {"BillRow", []() -> engine::GameObject& {
                            engine::GameObject& row = engine::CreateObject("BillRow");
                            auto& item = row.AddComponent<game::BillItem>();
                            item.button =
                                &engine::CreateObject("Pay", &row.transform()).AddComponent<engine::Button>();
                            item.paid = &engine::CreateObject("Paid", &row.transform());
                            return row;
                          }};

    register_ = &w.CreateObject("Counter").AddComponent<game::CashCounterManager>();
    register_->SkipTimeBtn = &w.CreateObject("SkipTimeBtn", &canvas).AddComponent<engine::Button>();
    register_->SkipWaitBtn = &w.CreateObject("SkipWaitBtn", &canvas).AddComponent<engine::Button>();

    game::scenes::WireClockEvents(*clock_, *store_, *hud_, game::scenes::ClockConfig{}.events);
  }

  Observed Observe() const {
    Observed o;
    o.hour = clock_->TimeOfDay();
    o.day = hud_->Day();
    for (int d = 1; d < o.day; ++d) {
      const std::string key = "BillPrice " + std::to_string(d);
      o.bills += world_->prefs().HasKey(key);
      o.billed += world_->prefs().GetFloat(key, 0);
    }
    o.dayEnded = store_->GymTimeEnded;
    o.skipNight = hud_->skipTimeBtn->activeSelf();
    o.registerSkipNight = register_->SkipTimeBtn->gameObject().activeSelf();
    o.registerSkipWait = register_->SkipWaitBtn->gameObject().activeSelf();
    o.closedBanner = hud_->customerTimingText->gameObject().activeSelf();
    o.unpaidIndicator = hud_->UnPaidBill->activeSelf();
    o.openingArmed = clock_->IsEventArmed("DayStarted");
    o.closingArmed = clock_->IsEventArmed("DayEnded");
    o.dayChangeArmed = clock_->IsEventArmed("NewDay");
    return o;
  }

  Table Save() {
    world_->prefs().Flush();
    return *static_cast<engine::MemoryPrefBackend&>(world_->prefs().backend()).table();
  }

  void TearDown() override { world_.reset(); }

  std::unique_ptr<engine::World> world_;
  game::Recycling_Manager* store_ = nullptr;
  game::TimeManager* clock_ = nullptr;
  game::UIManager* hud_ = nullptr;
  game::BillsHandler* bills_ = nullptr;
  game::CashCounterManager* register_ = nullptr;
};

TEST_F(Restart, AtAnySavedHourIsTheGameThatContinuousPlayHasAndStaysItThroughTheNextDayChange) {
  // Continuous play from a first run (09:00 of day 1, the tutorial done).
  Table fresh;
  fresh["IsTutorial"] = engine::PrefValue::Int(1);
  Open(fresh);
  const int frames = static_cast<int>(std::lround(65.0 * 60.0));  // 65 game hours
  std::vector<Observed> played;
  played.reserve(static_cast<std::size_t>(frames) + 1);
  played.push_back(Observe());  // before the first frame: never compared
  for (int f = 1; f <= frames; ++f) {
    world_->Step();
    played.push_back(Observe());
  }
  ASSERT_EQ(played.back().day, 4) << "two day changes and a third at the end: " << played.back();

  // The frames to restart from: the second whole day (09:00 of day 2 to 09:00
  // of day 3), every tenth of an hour, and around every edge.
  const game::scenes::ClockConfig config;
  std::vector<float> edges{0.f, config.ResetEventsTime};
  for (const game::EventInfo& e : clock_->events) {
    edges.push_back(e.Time - config.eventsTolerance);
    edges.push_back(e.Time + config.eventsTolerance);
  }
  std::size_t first = 0, last = 0;
  for (std::size_t k = 1; k < played.size(); ++k) {
    if (!first && played[k].day == 2 && played[k].hour >= 9.f) first = k;
    if (played[k].day == 3 && played[k].hour >= 9.f) {
      last = k;
      break;
    }
  }
  ASSERT_GT(first, 0u);
  ASSERT_GT(last, first);
  std::set<std::size_t> chosen;
  for (std::size_t k = first; k <= last; ++k) {
    const float was = played[k - 1].hour, now = played[k].hour;
    if (std::floor(now * 10.f) != std::floor(was * 10.f)) chosen.insert(k);
    for (float edge : edges) {
      const bool crossed = now < was ? (edge >= was || edge <= now) : (was < edge && edge <= now);
      if (crossed)
        for (std::size_t j = k - 1; j <= k + 1; ++j) chosen.insert(j);
    }
  }

  // Replay: the save of each chosen frame, as a quit at that frame leaves it.
  // Saving flushes only, so the continuous run is the same with or without it.
  std::vector<std::pair<std::size_t, Table>> saves;
  Open(fresh);
  for (std::size_t k = 1; k <= last + 1; ++k) {
    world_->Step();
    ASSERT_TRUE(Observe().SameStore(played[k])) << "the replay is the run";
    if (chosen.count(k)) saves.emplace_back(k, Save());
  }
  ASSERT_GT(saves.size(), 250u);

  for (const auto& [k, save] : saves) {
    Open(save);
    const int savedDay = played[k].day;
    // Frame by frame through the restart's next day change and a second past it.
    int afterChange = -1;
    for (std::size_t f = k + 1; f < played.size() && afterChange < 30; ++f) {
      world_->Step();
      const Observed now = Observe();
      ASSERT_EQ(now.hour, played[f].hour) << "restarted at " << played[k].hour;
      ASSERT_TRUE(now.SameStore(played[f]))
          << "restarted at " << played[k].hour << " (day " << savedDay << "), " << (f - k)
          << " frames later:\n restart    " << now << "\n continuous " << played[f];
      if (now.day > savedDay) ++afterChange;
    }
    ASSERT_GE(afterChange, 30) << "restarted at " << played[k].hour << ": no day change to compare";
  }
}

}  // namespace
