/*
 * Drives a component's coroutines through a stepped world and checks at which frame or time they
 * resume. A test passes one of Waiter's coroutines to StartRoutine, which runs it at once up to
 * its first suspension, then advances the world and reads the counters or the trace the coroutine
 * left behind. Time moves in whole frames, so timed checks look shortly before and shortly after
 * the due moment. Other tests stop routines by handle, by component, by deactivation or by
 * destruction, and then run on long enough to show that nothing resumes late.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Waiter : public Component {
 public:
  int resumed = 0;
  // Starts at -1 so that a wait that has not ended cannot be mistaken for one that ended at time
  // 0.
  double resumedAt = -1;
  std::vector<std::string> trace;

  Routine WaitGame(float s) {
    co_await Wait(s);
    ++resumed;
    resumedAt = time().time();
  }
  Routine WaitReal(float s) {
    co_await WaitRealtime(s);
    ++resumed;
  }
  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) co_await NextFrame();
    ++resumed;
  }
  Routine Child(int depth) {
    trace.push_back("child" + std::to_string(depth) + ":begin");
    co_await Wait(1.f);
    trace.push_back("child" + std::to_string(depth) + ":end");
  }
  // Awaits one child as a temporary and the other through a named variable, which has to be moved
  // into the await.
  Routine Parent() {
    trace.push_back("parent:begin");
    co_await Child(1);
    trace.push_back("parent:middle");
    Routine r = Child(2);
    co_await std::move(r);
    trace.push_back("parent:end");
  }
  Routine Instant() { co_return; }
  Routine ManyInstant(int n) {
    for (int i = 0; i < n; ++i) co_await Instant();
    ++resumed;
  }
  Routine StopsItself() {
    StopAllRoutines();
    trace.push_back("after stop");  // runs: the stop takes effect at the next suspension
    co_await NextFrame();
    trace.push_back("never");
  }
  // The guard lives in the coroutine's frame, so its destructor sets the flag when the frame is
  // destroyed, even though the 100 s wait has not ended.
  Routine Guarded(bool* destroyed) {
    struct Guard {
      bool* d;
      ~Guard() { *d = true; }
    } g{destroyed};
    co_await Wait(100.f);
  }
  Routine EndOfFrameThenNext() {
    co_await EndOfFrame();
    trace.push_back("eof:" + std::to_string(time().frameCount()));
    co_await NextFrame();
    trace.push_back("next:" + std::to_string(time().frameCount()));
  }
};

}  // namespace

class Routines : public testing_support::EngineTest {
 protected:
  // Each call makes a new object, so deactivating or destroying one waiter's object leaves the
  // others running.
  Waiter& Make() { return world().CreateObject("w").AddComponent<Waiter>(); }
};

TEST_F(Routines, WaitResumesAfterItsGameTime) {
  auto& w = Make();
  Frames(1);
  const double start = time().time();
  w.StartRoutine(w.WaitGame(3.f));
  Seconds(2.95);
  EXPECT_EQ(w.resumed, 0);
  Seconds(0.1);
  EXPECT_EQ(w.resumed, 1);
  // The wait can only end on a frame, so it may overshoot 3 s by up to one frame of 1/60 s.
  EXPECT_NEAR(w.resumedAt - start, 3.0, 1.0 / 60 + 1e-6);
}

TEST_F(Routines, WaitNeverResumesWhileTimeScaleIsZero) {
  auto& w = Make();
  w.StartRoutine(w.WaitGame(3.f));
  time().timeScale(0);
  Seconds(10);
  EXPECT_EQ(w.resumed, 0);
  time().timeScale(1);
  // The 10 s at scale 0 counted for nothing, so the full 3 s are still to be waited here.
  Seconds(3.05);
  EXPECT_EQ(w.resumed, 1);
}

// A paused application (under another activity, as a full-screen ad is)
// has no game time, whatever the scale; real-time waits go on.
TEST_F(Routines, APausedApplicationHoldsGameTimeButNotRealTime) {
  auto& game = Make();
  auto& real = Make();
  game.StartRoutine(game.WaitGame(3.f));
  real.StartRoutine(real.WaitReal(3.f));
  world().platform().application().SetPaused(true);
  Seconds(10);
  EXPECT_EQ(game.resumed, 0);
  EXPECT_EQ(real.resumed, 1);
  EXPECT_EQ(time().deltaTime(), 0.f);
  EXPECT_EQ(time().timeScale(), 1.f) << "the scale is the game's own";
  world().platform().application().SetPaused(false);
  Seconds(3.05);
  EXPECT_EQ(game.resumed, 1);
}

TEST_F(Routines, RealtimeWaitIgnoresTheTimeScale) {
  auto& w = Make();
  w.StartRoutine(w.WaitReal(1.f));
  time().timeScale(0);
  Seconds(1.05);
  EXPECT_EQ(w.resumed, 1);
}

TEST_F(Routines, ZeroWaitResumesOnTheNextFrame) {
  auto& w = Make();
  w.StartRoutine(w.WaitGame(0.f));
  EXPECT_EQ(w.resumed, 0);
  Frames(1);
  EXPECT_EQ(w.resumed, 1);
  // A negative wait acts like a zero one: it still suspends, and resumes one frame later.
  w.StartRoutine(w.WaitGame(-5.f));
  EXPECT_EQ(w.resumed, 1);
  Frames(1);
  EXPECT_EQ(w.resumed, 2);
}

TEST_F(Routines, StoppedComponentRoutinesNeverResumeWhileOthersGoOn) {
  auto& a = Make();
  auto& b = Make();
  a.StartRoutine(a.WaitGame(3.f));
  b.StartRoutine(b.WaitGame(3.f));
  a.StopAllRoutines();
  Seconds(4);
  EXPECT_EQ(a.resumed, 0);
  EXPECT_EQ(b.resumed, 1);
}

TEST_F(Routines, StopOneByHandle) {
  auto& a = Make();
  RoutineHandle h1 = a.StartRoutine(a.WaitGame(1.f));
  // The second routine is identical and its handle is dropped, so a count of 1 shows that the stop
  // hit just the one named by h1.
  a.StartRoutine(a.WaitGame(1.f));
  a.StopRoutine(h1);
  Seconds(1.5);
  EXPECT_EQ(a.resumed, 1);
}

TEST_F(Routines, DeactivationAndDestructionStopRoutines) {
  auto& a = Make();
  auto& b = Make();
  a.StartRoutine(a.WaitGame(1.f));
  b.StartRoutine(b.WaitGame(1.f));
  a.gameObject().SetActive(false);
  world().Destroy(b.gameObject());
  Frames(1);
  a.gameObject().SetActive(true);
  Seconds(2);
  // Reactivating the object does not bring its stopped routine back. The reference b is left alone
  // here, since its object has been destroyed.
  EXPECT_EQ(a.resumed, 0);
}

TEST_F(Routines, StoppingDestroysLocalsAndSkipsTheRest) {
  auto& a = Make();
  bool destroyed = false;
  a.StartRoutine(a.Guarded(&destroyed));
  EXPECT_FALSE(destroyed);
  a.StopAllRoutines();
  EXPECT_TRUE(destroyed);
}

TEST_F(Routines, RoutineThatStopsItselfRunsToItsNextSuspension) {
  auto& a = Make();
  a.StartRoutine(a.StopsItself());
  Frames(3);
  EXPECT_EQ(a.trace, (std::vector<std::string>{"after stop"}));
  EXPECT_EQ(a.runningRoutines(), 0u);
}

TEST_F(Routines, NestedRoutinesRunInOrder) {
  auto& a = Make();
  a.StartRoutine(a.Parent());
  Seconds(2.5);
  std::vector<std::string> expected{"parent:begin", "child1:begin", "child1:end", "parent:middle",
                                    "child2:begin", "child2:end",   "parent:end"};
  EXPECT_EQ(a.trace, expected);
}

TEST_F(Routines, StoppingAParentDestroysItsChild) {
  auto& a = Make();
  a.StartRoutine(a.Parent());
  Frames(1);
  a.StopAllRoutines();
  Seconds(3);
  EXPECT_EQ(a.trace, (std::vector<std::string>{"parent:begin", "child1:begin"}));
}

TEST_F(Routines, ManySynchronouslyFinishingAwaitsDoNotGrowTheStack) {
  auto& a = Make();
  // No frame is stepped: the million awaits finish inside StartRoutine. If each one left a call on
  // the stack, it would overflow.
  a.StartRoutine(a.ManyInstant(1'000'000));
  EXPECT_EQ(a.resumed, 1);
}

TEST_F(Routines, EndOfFrameResumesInTheSameFrame) {
  auto& a = Make();
  Frames(1);
  // One frame has already run, so the end-of-frame wait resumes in frame 2 and the next-frame wait
  // in frame 3.
  a.StartRoutine(a.EndOfFrameThenNext());
  Frames(2);
  EXPECT_EQ(a.trace, (std::vector<std::string>{"eof:2", "next:3"}));
}

TEST_F(Routines, WaitUntilResumesOnTheFirstFrameThePredicateHolds) {
  struct U : Component {
    bool flag = false;
    int resumed = 0;
    Routine R() {
      // As a local of the coroutine, the predicate stays alive in its frame while the wait is
      // suspended.
      auto pred = [this] { return flag; };
      co_await WaitUntil(pred);
      ++resumed;
    }
  };
  auto& u = world().CreateObject("u").AddComponent<U>();
  u.StartRoutine(u.R());
  Frames(5);
  EXPECT_EQ(u.resumed, 0);
  u.flag = true;
  Frames(1);
  EXPECT_EQ(u.resumed, 1);
}

TEST_F(Routines, InactiveObjectCannotStartRoutines) {
  auto& a = Make();
  a.gameObject().SetActive(false);
  // The refused start returns a handle that tests false, and the routine is not kept for when the
  // object becomes active again.
  EXPECT_FALSE(a.StartRoutine(a.WaitGame(0.f)));
  a.gameObject().SetActive(true);
  Frames(2);
  EXPECT_EQ(a.resumed, 0);
}

// Routines that finish (or are stopped) are cleared away without an
// allocation of the runner's own once it has done so before.
TEST_F(Routines, FinishedAndStoppedRoutinesAreClearedWithoutAllocating) {
  auto& go = world().CreateObject("waiter");
  Waiter& w = go.AddComponent<Waiter>();
  const auto batch = [&w] {
    for (int i = 0; i < 50; ++i) w.StartRoutine(w.Frames(2));
    // Adds a stopped routine to the batch, so both ways of ending are cleared under the counter.
    w.StopRoutine(w.StartRoutine(w.WaitGame(10.f)));
  };
  batch();
  Frames(3);  // the first batch finishes: the runner's list grows once
  ASSERT_EQ(w.resumed, 50);
  batch();
  // Each routine needs two resumptions. The first happens here, outside the counter, so the last
  // one and the clearing fall inside it.
  Frames(1);
  {
    testing_support::AllocationCounter allocations;
    Frames(2);  // the second batch finishes and is cleared
    EXPECT_EQ(allocations.count(), 0u);
  }
  EXPECT_EQ(w.resumed, 100);
  EXPECT_EQ(world().routines().size(), 0u);
}
