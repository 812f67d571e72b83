/*
 * Posts work to a world's main thread queue, from another thread and from the work itself, and
 * checks when and in what order it runs. In the extension test small types write what happens to
 * them into one shared list, which shows the order of a frame and of the world's end. The last
 * test, built only without NDEBUG, expects a guarded call off the main thread to end the process.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/object/World.h"
#include "support/EngineFixture.h"

using namespace engine;

class MainThread : public testing_support::EngineTest {};

TEST_F(MainThread, WorkFromOtherThreadsRunsOnTheMainThreadAtTheNextFrameInPostOrder) {
  std::vector<int> ran;
  std::vector<bool> onMain;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i)
      world().mainThread().Post([&, i] {
        ran.push_back(i);
        onMain.push_back(world().mainThread().OnMainThread());
      });
  });
  // Joined before the vectors are read: the posted work fills them on this thread, so they need no
  // lock.
  worker.join();
  EXPECT_TRUE(ran.empty());  // posting never runs the work
  EXPECT_EQ(world().mainThread().pending(), 3u);
  Frames(1);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(onMain, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(world().mainThread().pending(), 0u);
}

// Work that posts more work (a callback that hands on to the next step) runs
// to its end in one drain, up to the round limit.
TEST_F(MainThread, WorkPostedWhileDrainingRunsInTheSameDrainUpToTheRoundLimit) {
  int depth = 0;
  std::function<void()> chain = [&] {
    ++depth;
    world().mainThread().Post(chain);
  };
  world().mainThread().Post(chain);
  EXPECT_EQ(world().mainThread().Drain(), static_cast<std::size_t>(MainThreadQueue::kMaxRounds));
  EXPECT_EQ(depth, MainThreadQueue::kMaxRounds);
  EXPECT_EQ(world().mainThread().pending(), 1u);  // the next link waits for the next frame
  // The waiting link refers to chain and depth, so it must be dropped before these locals end.
  world().mainThread().Clear();
}

namespace {

struct Recorder {
  std::vector<std::string> calls;
};
// Destructors write through this pointer, so it must stay set until the world is gone.
Recorder* gRecorder = nullptr;

struct Ticker : WorldExtension {
  std::string name;
  explicit Ticker(std::string n = "ticker") : name(std::move(n)) {}
  ~Ticker() override { gRecorder->calls.push_back(name + " destroyed"); }
  void OnFrameBegin() override {
    gRecorder->calls.push_back(name + " frame begins");
    // An answer posted here runs in the same frame's drain.
    World::current().mainThread().Post([n = name] { gRecorder->calls.push_back(n + " answer"); });
  }
};
struct Other : WorldExtension {
  ~Other() override { gRecorder->calls.push_back("other destroyed"); }
};
struct User : Component {
  void Update() override { gRecorder->calls.push_back("update"); }
  void OnDestroy() override {
    gRecorder->calls.push_back(World::current().FindExtension<Ticker>() ? "destroy sees ticker" : "gone");
  }
};

}  // namespace

TEST(WorldExtensions, OneOfEachTypeTicksBeforeTheDrainAndOutlivesTheComponents) {
  Recorder rec;
  gRecorder = &rec;
  {
    World w;
    Ticker& t = w.Install<Ticker>("ticker");
    EXPECT_EQ(&w.Extension<Ticker>(), &t);  // made once
    EXPECT_THROW(w.Install<Ticker>("again"), std::logic_error);
    EXPECT_EQ(w.FindExtension<Other>(), nullptr);
    w.Extension<Other>();
    w.CreateObject("user").AddComponent<User>();
    w.Step();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"ticker frame begins", "ticker answer", "update"}));
    // Cleared just before the scope ends, so that the list below holds only what the world's end
    // adds: components go first, then the extensions, the last made first.
    rec.calls.clear();
  }
  EXPECT_EQ(rec.calls,
            (std::vector<std::string>{"destroy sees ticker", "other destroyed", "ticker destroyed"}));
  gRecorder = nullptr;
}

#ifndef NDEBUG
TEST(MainThreadDeathTest, GuardedStateTouchedFromAnotherThreadEndsTheProgram) {
  // This style runs the test binary anew for the child process, which suits a statement that
  // starts threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        World w;
        RequireMainThread("the package");  // fine here
        std::thread t([] { RequireMainThread("the package"); });
        t.join();
      },
      "the package: called off the main thread");
}
#endif
