/*
 * Steps the game clock frame by frame and checks the hour it keeps in the prefs, the twelve-hour
 * text it shows, and the events it fires, re-arms at midnight or resumes after a restart. A test
 * normally saves an hour first, then builds the clock, then adds events, because the first frame
 * decides from the saved hour which events count as already fired. Without a saved hour the clock
 * treats the game as a first run. Tests that loop over rows call Restart before each one, so that
 * no saved hour or log line carries over. Frame counts rest on the default day, where 900 frames
 * are one game hour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "clock/ClockFixture.h"
#include "store/Recycling_Manager.h"

using clock_test::ClockTest;
using game::TimeManager;

namespace {
// Hours that one 1/60 s frame adds with the default 360 s day.
constexpr float kFrameHours = 1.f / 60.f / 360.f * 24.f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
}  // namespace

class Clock : public ClockTest {};

// Minutes are cut off, not rounded: 18.999 h is 59.94 minutes past six and must read 06:59 PM,
// since rounding would give a sixtieth minute. Hours 0 and 12 both print as 12.
TEST_F(Clock, HudShowsTheTimeAsTwelveHourText) {
  struct Row {
    float hours;
    const char* text;
  };
  const Row rows[] = {
      {0.f, "12:00 AM"},    {0.5f, "12:30 AM"},    {9.25f, "09:15 AM"},
      {11.99f, "11:59 AM"}, {12.f, "12:00 PM"},    {12.99f, "12:59 PM"},
      {13.f, "01:00 PM"},   {18.999f, "06:59 PM"}, {23.999f, "11:59 PM"},
  };
  // With the cycle off a frame adds no time, so the hour can be compared exactly after it.
  Build([](TimeManager& c) { c.IsDayCycleOn = false; });
  for (const Row& r : rows) {
    SCOPED_TRACE(r.hours);
    EXPECT_EQ(TimeManager::ClockText(r.hours), r.text);
    clock->TimeOfDay(r.hours);
    Frames(1);
    EXPECT_EQ(Shown(), r.text);
    EXPECT_EQ(clock->TimeOfDay(), r.hours);  // the clock stands still with the cycle off
  }
  // Out-of-range input to the text helper wraps instead of misprinting.
  EXPECT_EQ(TimeManager::ClockText(25.5f), "01:30 AM");
  // The helper turns NaN into midnight, while a NaN read from the save becomes the opening hour
  // (see DamagedSavedTimeIsRepairedOnceWhenRead).
  EXPECT_EQ(TimeManager::ClockText(kNaN), "12:00 AM");
}

TEST_F(Clock, FirstRunStartsAtTheStoresOpeningHour) {
  Build();
  EXPECT_FALSE(engine::prefs().HasKey("Time"));
  EXPECT_EQ(clock->TimeOfDay(), 9.f);  // no store: 9
  EXPECT_FALSE(engine::prefs().HasKey("Time")) << "reading does not save";
  Frames(1);
  EXPECT_EQ(Shown(), "09:00 AM");
  EXPECT_NEAR(SavedTime(), 9.f + kFrameHours, 1e-5f);
}

// Opening at 7 differs from the fallback of 9, so the result can only have come from the store.
// The store is created before the clock is built and first asked for its hour.
TEST_F(Clock, FirstRunTakesTheOpeningHourFromTheStore) {
  {
    engine::World::BuildScope scope(world());
    world().CreateObject("Store").AddComponent<game::Recycling_Manager>().ShopOpenTime = 7;
  }
  Build();
  EXPECT_EQ(clock->TimeOfDay(), 7.f);
  Frames(1);
  EXPECT_EQ(Shown(), "07:00 AM");
  EXPECT_NEAR(SavedTime(), 7.f + kFrameHours, 1e-5f);
}

// Hours gained are scaled seconds / CycleDuration * 24. 900 frames last 15 s, so a 36 s day gives
// 15 / 36 * 24 = 10 hours, and half speed on a 360 s day gives 7.5 / 360 * 24 = 0.5.
TEST_F(Clock, AdvancesTwentyFourHoursPerCycleDurationOfScaledTime) {
  struct Row {
    float cycleSeconds;
    float timeScale;
    int frames;
    float expectedHours;  // from 6.0
  };
  const Row rows[] = {
      {360.f, 1.f, 900, 7.f},    // 15 s: one hour
      {36.f, 1.f, 900, 16.f},    // 15 s: ten hours
      {360.f, 0.5f, 900, 6.5f},  // half speed
      {360.f, 0.f, 900, 6.f},    // paused
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.cycleSeconds);
    SCOPED_TRACE(r.timeScale);
    Restart();
    SaveTime(6.f);
    Build([&](TimeManager& c) { c.CycleDuration = r.cycleSeconds; });
    world().time().timeScale(r.timeScale);
    Frames(r.frames);
    // The tolerance is just under two frames of play and absorbs the rounding of 900 small
    // additions.
    EXPECT_NEAR(clock->TimeOfDay(), r.expectedHours, 2e-3f);
  }
}

TEST_F(Clock, PausedClockStandsStillButKeepsWritingItsText) {
  SaveTime(14.5f);
  Build();
  world().time().timeScale(0.f);
  Frames(10);
  EXPECT_EQ(SavedTime(), 14.5f);
  // Blanking the text shows that a paused frame writes it again, rather than leaving the old one
  // in place.
  clockText->text("");
  Frames(1);
  EXPECT_EQ(Shown(), "02:30 PM");
  EXPECT_EQ(SavedTime(), 14.5f);
}

TEST_F(Clock, CycleSwitchedOffHoldsTheTime) {
  SaveTime(10.f);
  Build([](TimeManager& c) { c.IsDayCycleOn = false; });
  // Ten seconds would add 0.67 h if the cycle were running, so the exact comparison below would
  // notice it.
  Frames(600);
  EXPECT_EQ(clock->TimeOfDay(), 10.f);
  clock->IsDayCycleOn = true;  // the tutorial switches it back on
  Frames(900);
  EXPECT_NEAR(clock->TimeOfDay(), 11.f, 2e-3f);
}

TEST_F(Clock, WrapsPastMidnightAndReArmsOnce) {
  SaveTime(23.9f);
  Build();
  // About 1.5 s of play brings the clock to midnight.
  const int frames = StepUntil([&] { return clock->TimeOfDay() < 1.f; }, 120);
  // The missing 0.1 h takes 0.1 / 0.00111 = 90 frames; the bounds leave room for rounding.
  ASSERT_GT(frames, 80);
  ASSERT_LT(frames, 100);
  EXPECT_GE(clock->TimeOfDay(), 0.f);
  EXPECT_LT(clock->TimeOfDay(), 2 * kFrameHours);
  EXPECT_EQ(Shown(), "12:00 AM");
  // The flag stays set while the hour is below ResetEventsTime, which keeps the re-arm from
  // repeating on each of those frames. It clears above that hour, ready for the next midnight.
  EXPECT_TRUE(clock->DayCycleCompleted);
  EXPECT_EQ(world().log().Count("Day completed + reset"), 1u);

  // Below ResetEventsTime for about 5 more seconds, then above it.
  Frames(600);
  EXPECT_GT(clock->TimeOfDay(), clock->ResetEventsTime);
  EXPECT_FALSE(clock->DayCycleCompleted);
  EXPECT_EQ(world().log().Count("Day completed + reset"), 1u);
}

TEST_F(Clock, EventFiresOnceWithinToleranceUntilReArmed) {
  SaveTime(17.7f);
  Build();
  AddEvent("Closing", 18.f);
  const int frames = StepUntil([&] { return fired["Closing"] > 0; }, 200);
  ASSERT_GT(frames, 0);
  // Fired on the first frame within 0.2 h of 18, that is as the clock passed 17.8.
  EXPECT_GE(clock->TimeOfDay(), 17.8f - 1e-4f);
  EXPECT_LT(clock->TimeOfDay(), 17.8f + kFrameHours + 1e-4f);
  EXPECT_EQ(world().log().Count("Event: Closing"), 1u);
  EXPECT_FALSE(clock->IsEventArmed("Closing"));

  Frames(300);  // through 18 and beyond the window
  // Being inside the window is not enough to fire: the event stays marked as fired until something
  // re-arms it.
  clock->TimeOfDay(17.9f);
  Frames(60);
  EXPECT_EQ(fired["Closing"], 1) << "set back into the window, still fired";

  clock->ResetEvents();
  EXPECT_TRUE(clock->IsEventArmed("Closing"));
  // The clock stands near 17.97 by now, still inside the window that opens at 17.8, so one frame
  // is enough after the re-arm.
  Frames(1);
  EXPECT_EQ(fired["Closing"], 2);
  EXPECT_EQ(world().log().Count("Event: Closing"), 2u);
}

// Windows reach 0.2 h either way, so 20.9 lies inside both First (from 20.8) and Second (from
// 20.85), and both fire in one frame.
TEST_F(Clock, EventsFireInListOrderBeforeTheTextWhichShowsWhatTheyDid) {
  SaveTime(20.9f);
  Build();
  AddEvent("First", 21.f);
  AddEvent("Unknown hour", 3.f);
  AddEvent("Second", 21.05f);
  std::string order;
  // These start at values the checks below reject, so a listener that never ran cannot pass
  // unnoticed.
  bool armedDuringListener = true;
  std::size_t loggedBeforeListener = 99;
  clock->events[0].Event.AddListener([&] {
    order += "1";
    armedDuringListener = clock->IsEventArmed("First");
    loggedBeforeListener = world().log().Count("Event: First");
  });
  clock->events[2].Event.AddListener([&] {
    order += "2";
    clock->TimeOfDay(8.5f);  // moves the clock like the skip-night reward
  });
  Frames(1);  // a resumed game inside the windows: nothing fires at start
  EXPECT_EQ(order, "");
  // The first frame marked both events as fired, because the saved hour was already inside their
  // windows. They have to be armed again before the order can be seen.
  clock->ResetEvents();
  clock->TimeOfDay(20.9f);
  Frames(1);
  EXPECT_EQ(order, "12");
  EXPECT_FALSE(armedDuringListener) << "marked fired before its listeners run";
  EXPECT_EQ(loggedBeforeListener, 0u) << "logged after its listeners";
  EXPECT_EQ(Shown(), "08:30 AM") << "the text is written after the events";
  EXPECT_EQ(fired["Unknown hour"], 0);
  EXPECT_TRUE(clock->IsEventArmed("Unknown hour"));
  EXPECT_FALSE(clock->IsEventArmed("No such event"));
}

// The distance is the plain difference of the hours: at 0.05 h an event at 23.95 is 23.9 h away,
// not 0.1 h. Wrapping it would fire the event a second time, since midnight has just re-armed it.
TEST_F(Clock, EventDistanceDoesNotWrapAroundMidnight) {
  SaveTime(23.5f);
  Build();
  AddEvent("Late", 23.95f);
  const int frames = StepUntil([&] { return fired["Late"] > 0; }, 400);
  ASSERT_GT(frames, 0);
  EXPECT_GE(clock->TimeOfDay(), 23.75f - 1e-4f);

  StepUntil([&] { return clock->TimeOfDay() < 1.f; }, 400);
  EXPECT_EQ(world().log().Count("Day completed + reset"), 1u);
  EXPECT_TRUE(clock->IsEventArmed("Late"));
  Frames(900);  // to about 1 AM: 0.05 h from 23.95 across midnight, never fired
  EXPECT_EQ(fired["Late"], 1);
  EXPECT_TRUE(clock->IsEventArmed("Late"));
}

TEST_F(Clock, EventJustAfterMidnightFiresOnTheFrameAfterTheReArm) {
  SaveTime(23.9f);
  Build();
  AddEvent("Dawn", 0.05f);
  // The first frame settles which events count as fired, so the flag is set by hand only after it.
  Frames(1);
  clock->events[0].executed = true;  // fired yesterday
  const int wrapFrame = StepUntil([&] { return clock->TimeOfDay() < 1.f; }, 120);
  ASSERT_GT(wrapFrame, 0);
  EXPECT_EQ(fired["Dawn"], 0) << "checked before the re-arm of the same frame";
  EXPECT_EQ(world().log().Count("Day completed + reset"), 1u);
  Frames(1);
  EXPECT_EQ(fired["Dawn"], 1);
  // Dawn's window lasts until 0.25 h. A second re-arm inside it would fire the event again.
  Frames(600);  // the rest of the time below ResetEventsTime: no second re-arm
  EXPECT_EQ(fired["Dawn"], 1);
  EXPECT_EQ(world().log().Count("Day completed + reset"), 1u);
}

// Switching events off also stops the re-arm at midnight, but the hour still runs and wraps: 300
// frames add 0.33 h, taking 23.9 to about 0.23. The text is still written.
TEST_F(Clock, EventsOffNeitherFireNorReArm) {
  SaveTime(23.9f);
  Build([](TimeManager& c) { c.IsEventsOn = false; });
  AddEvent("Late", 23.95f);
  Frames(300);
  EXPECT_LT(clock->TimeOfDay(), 1.f);
  EXPECT_EQ(fired["Late"], 0);
  EXPECT_EQ(world().log().Count("Day completed + reset"), 0u);
  EXPECT_NE(Shown(), "");
}

// Without a preset a frame changes nothing: not the hour, the events, the text or the lighting.
// The odd text and light intensity are markers that any write would replace. Setting a preset
// later is enough to start the clock, with no rebuild.
TEST_F(Clock, MissingPresetFreezesEverything) {
  SaveTime(17.9f);
  Build([](TimeManager& c) { c.Preset = nullptr; });
  AddEvent("Closing", 18.f);
  clockText->text("--");
  const engine::Color ambient = engine::render().ambientLight();
  sun->intensity(0.7f);
  Frames(120);
  EXPECT_EQ(SavedTime(), 17.9f);
  EXPECT_EQ(fired["Closing"], 0);
  EXPECT_EQ(Shown(), "--");
  EXPECT_EQ(engine::render().ambientLight(), ambient);
  EXPECT_EQ(sun->intensity(), 0.7f);

  clock->ResetEvents();  // resumed inside the window: armed again by hand
  clock->Preset = clock_test::LinearPreset();
  Frames(1);
  EXPECT_EQ(fired["Closing"], 1);
  EXPECT_EQ(Shown(), "05:54 PM");
}

TEST_F(Clock, RandomStartTimeDrawsFromTheWorldsRandomSource) {
  auto startAt = [&](std::uint64_t seed) {
    Restart(seed);
    SaveTime(5.f);
    Build([](TimeManager& c) { c.RandomStartTime = true; });
    world().time().timeScale(0.f);  // the first frame shows the start time itself
    Frames(1);
    const float start = clock->TimeOfDay();
    EXPECT_GE(start, 0.f);
    EXPECT_LT(start, 24.f);
    EXPECT_EQ(world().log().Count(engine::Str("Random Start Time: ", start)), 1u);
    EXPECT_EQ(Shown(), TimeManager::ClockText(start));
    return start;
  };
  const float a = startAt(7);
  EXPECT_EQ(startAt(7), a);
  EXPECT_NE(startAt(8), a);
  EXPECT_NE(a, 5.f);
}

TEST_F(Clock, RandomStartTimeNeedsTheCycle) {
  SaveTime(5.f);
  Build([](TimeManager& c) {
    c.RandomStartTime = true;
    c.IsDayCycleOn = false;
  });
  Frames(1);
  EXPECT_EQ(clock->TimeOfDay(), 5.f);
  EXPECT_EQ(world().log().CountContaining("Random Start Time"), 0u);
}

// Finite hours are wrapped into 0 up to but not including 24: 25.5 becomes 1.5 and -1 becomes 23.
// Adding 24 to -1e-9 rounds to exactly 24 in a float, which is outside the range, so it must end
// as 0. Non-finite values have no hour to recover and become the opening hour, 9.
TEST_F(Clock, DamagedSavedTimeIsRepairedOnceWhenRead) {
  struct Row {
    float saved;
    float repaired;
  };
  const Row rows[] = {
      {25.5f, 1.5f}, {-1.f, 23.f}, {24.f, 0.f}, {48.f, 0.f},
      {-1e-9f, 0.f}, {kNaN, 9.f},  {kInf, 9.f}, {-kInf, 9.f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.saved);
    Restart();
    SaveTime(r.saved);
    Build([](TimeManager& c) { c.IsDayCycleOn = false; });
    EXPECT_EQ(clock->TimeOfDay(), r.repaired);
    // The second read finds the repaired value in the save, so it must not log another error.
    EXPECT_EQ(clock->TimeOfDay(), r.repaired);
    EXPECT_EQ(SavedTime(), r.repaired) << "written back";
    Frames(2);
    EXPECT_EQ(Shown(), TimeManager::ClockText(r.repaired));
    EXPECT_EQ(ErrorsContaining("\"Time\""), 1u);
    EXPECT_EQ(ErrorsContaining(""), 1u) << "one line in all";
  }
}

TEST_F(Clock, OrdinarySavedTimesAreUntouched) {
  for (float saved : {0.f, 0.05f, 12.f, 23.99f}) {
    SCOPED_TRACE(saved);
    Restart();
    SaveTime(saved);
    Build([](TimeManager& c) { c.IsDayCycleOn = false; });
    Frames(2);
    EXPECT_EQ(SavedTime(), saved);
    EXPECT_EQ(ErrorsContaining(""), 0u);
  }
}

TEST_F(Clock, ResumingInsideAnEventsWindowDoesNotFireItAgain) {
  // The game was closed at 0.35 h, just after the day change at 0.3 h fired.
  SaveTime(0.35f);
  Build();
  AddEvent("NewDay", 0.3f);
  AddEvent("Opening", 9.f);
  // 120 frames take the clock from 0.35 to about 0.48, still short of the window's end at 0.5, so
  // NewDay could have fired on any of them.
  Frames(120);
  EXPECT_EQ(fired["NewDay"], 0);
  EXPECT_FALSE(clock->IsEventArmed("NewDay"));
  EXPECT_TRUE(clock->IsEventArmed("Opening"));
}

// The counterpart of resuming inside a window: with no saved hour nothing counts as fired, so the
// opening event goes off on the first frame.
TEST_F(Clock, FirstRunAtTheOpeningHourStillOpens) {
  Build();  // no saved time: starts at 9.0, inside the opening event's window
  AddEvent("Opening", 9.f);
  Frames(1);
  EXPECT_EQ(fired["Opening"], 1);
}

// A restart puts each event where continuous play has it: fired since
// midnight or armed, and its Resume run in the order the events last fired
// (yesterday's first), so the last to fire decides what they restore.
TEST_F(Clock, ARestartResumesEveryEventInTheOrderItLastFired) {
  struct Row {
    float savedHour;
    const char* resumed;  // Resume calls, in order
    const char* fired;    // events marked as fired since midnight, in list order
    bool reArmDone;
  };
  // An event counts from the start of its window: O from 8.8, C from 17.8, T from 0.1. At 12.0, C
  // last fired yesterday and T and O today, giving CTO with O and T marked. At 8.8 O has just
  // fired; at 8.7 its last time was yesterday. At 0.05 nothing has fired since midnight, and the
  // re-arm counts as done.
  const Row rows[] = {
      {12.f, "CTO", "OT", false},   {2.f, "OCT", "T", false},   {0.05f, "TOC", "", true},
      {17.9f, "TOC", "OCT", false}, {8.8f, "CTO", "OT", false}, {8.7f, "OCT", "T", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.savedHour);
    Restart();
    SaveTime(r.savedHour);
    Build();
    std::string resumed;
    // An hour of 30 is never reached, so that event must be neither resumed nor marked as fired.
    for (auto [name, hour] : {std::pair{"O", 9.f}, {"C", 18.f}, {"T", 0.3f}, {"Never", 30.f}}) {
      AddEvent(name, hour);
      // The listener runs after this loop has ended, so it holds its own copy of the name.
      clock->events.back().Resume.AddListener([&resumed, name = std::string(name)] { resumed += name; });
    }
    world().StepFrames(1);
    EXPECT_EQ(resumed, r.resumed);
    std::string executed;
    for (const game::EventInfo& e : clock->events)
      if (e.executed) executed += e.eventName;
    EXPECT_EQ(executed, r.fired);
    EXPECT_EQ(clock->DayCycleCompleted, r.reArmDone);
    EXPECT_EQ(world().log().Count("Day completed + reset"), 0u) << "the re-arm does not run again";
  }

  Restart();
  Build();  // a first run has nothing to resume
  std::string resumed;
  AddEvent("O", 9.f);
  clock->events.back().Resume.AddListener([&resumed] { resumed += "O"; });
  world().StepFrames(1);
  EXPECT_EQ(resumed, "");
  EXPECT_EQ(fired["O"], 1) << "it opens at 09:00";
}
