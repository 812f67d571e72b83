/*
 * Drives a real world through the fixture frame by frame and checks the rules that game components
 * rely on: hook order, activation, destruction, transforms, events and the per-frame update lists.
 * Recorder components append their hooks to the vector behind g_calls, which the ObjectModel
 * fixture points at its own log, and most of the hook-order tests compare that log with a literal
 * list. Tests that need a state between frames look at it before calling Frames or Seconds, since
 * that is where Start, the updates and the delayed destroys happen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/Event.h"
#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Not owned. It points at the running fixture's log from SetUp to TearDown; while it is null,
// Recorder still counts its updates but logs nothing.
std::vector<std::string>* g_calls = nullptr;

// Records every hook it receives as "name:Hook".
class Recorder : public Component {
 public:
  explicit Recorder(std::string n) : n_(std::move(n)) {}
  void Awake() override { Add("Awake"); }
  void OnEnable() override { Add("OnEnable"); }
  void Start() override { Add("Start"); }
  // The counter runs on each call, the log only on request, so a test can step many frames and
  // still compare a short list of the other hooks.
  void Update() override {
    ++updates;
    if (logUpdates) Add("Update");
  }
  void LateUpdate() override {
    if (logUpdates) Add("LateUpdate");
  }
  void OnDisable() override { Add("OnDisable"); }
  void OnDestroy() override { Add("OnDestroy"); }
  int updates = 0;
  bool logUpdates = false;

 private:
  void Add(const char* hook) {
    if (g_calls) g_calls->push_back(n_ + ":" + hook);
  }
  std::string n_;
};

class Singleton : public Component {
 public:
  static inline Singleton* instance = nullptr;
  Singleton() { instance = this; }
  // Clears the slot only when it still points here: if a second instance has taken the slot over,
  // destroying the first must not wipe it.
  ~Singleton() override {
    if (instance == this) instance = nullptr;
  }
};

}  // namespace

class ObjectModel : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_calls = &calls;
  }
  // The base goes first so that a hook fired while it tears down still finds a live log; the
  // pointer is dropped before the vector dies with the fixture.
  void TearDown() override {
    EngineTest::TearDown();
    g_calls = nullptr;
  }
  std::vector<std::string> calls;
};

TEST_F(ObjectModel, StartRunsOnceBeforeTheFirstUpdate) {
  auto& go = world().CreateObject("a");
  auto& r = go.AddComponent<Recorder>("a");
  // Set before the first frame, so all three frames are logged: three one-time hooks plus three
  // Update and LateUpdate pairs make the nine entries below.
  r.logUpdates = true;
  Frames(3);
  std::vector<std::string> expected{"a:Awake",  "a:OnEnable",   "a:Start",  "a:Update",    "a:LateUpdate",
                                    "a:Update", "a:LateUpdate", "a:Update", "a:LateUpdate"};
  EXPECT_EQ(calls, expected);
}

TEST_F(ObjectModel, BuildScopeHoldsBackAwakeUntilTheTreeIsWired) {
  {
    // Leaving this block releases the held hooks. They then run object by object, parent first: p
    // gets both Awake and OnEnable before c gets its Awake.
    World::BuildScope scope(world());
    auto& parent = world().CreateObject("p");
    parent.AddComponent<Recorder>("p");
    auto& child = world().CreateObject("c", &parent.transform());
    child.AddComponent<Recorder>("c");
    EXPECT_TRUE(calls.empty());
  }
  std::vector<std::string> expected{"p:Awake", "p:OnEnable", "c:Awake", "c:OnEnable"};
  EXPECT_EQ(calls, expected);
}

TEST_F(ObjectModel, InactiveObjectAwakesOnlyWhenActivated) {
  auto& go = world().CreateObject("a");
  // Must come before AddComponent: on an active object the component would be awake already and
  // the empty log below would fail.
  go.SetActive(false);
  auto& r = go.AddComponent<Recorder>("a");
  Frames(2);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(r.updates, 0);
  go.SetActive(true);
  Frames(1);
  // The frame also ran one Update, but logUpdates is off, so it shows only in the counter checked
  // below.
  std::vector<std::string> expected{"a:Awake", "a:OnEnable", "a:Start"};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(r.updates, 1);
}

TEST_F(ObjectModel, DeactivatingAParentDisablesTheSubtree) {
  auto& parent = world().CreateObject("p");
  auto& child = world().CreateObject("c", &parent.transform());
  auto& rc = child.AddComponent<Recorder>("c");
  Frames(1);
  // Drops the Awake, OnEnable and Start entries, leaving the log to the two switches of the
  // parent.
  calls.clear();
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  Frames(2);
  // Still the one update from before the parent was switched off; the two frames since added none.
  EXPECT_EQ(rc.updates, 1);
  parent.SetActive(true);
  // Compared with no frame run after the parent came back, so both hooks fire inside SetActive
  // itself. Awake does not repeat.
  std::vector<std::string> expected{"c:OnDisable", "c:OnEnable"};
  EXPECT_EQ(calls, expected);
}

TEST_F(ObjectModel, DestroyHappensAtTheEndOfTheFrameWithChildren) {
  auto& parent = world().CreateObject("p");
  auto& child = world().CreateObject("c", &parent.transform());
  child.AddComponent<Recorder>("c");
  // A Ref turns false once its object is gone, so it can be asked after the destroy, when the
  // plain reference child may no longer be used.
  Ref<GameObject> childRef(&child);
  Frames(1);
  calls.clear();
  world().Destroy(parent);
  EXPECT_TRUE(childRef);  // still there until the destroy phase
  Frames(1);
  EXPECT_FALSE(childRef);
  // Only the parent was passed to Destroy, yet the child's component gets the full shutdown,
  // OnDisable before OnDestroy, and no object remains in the world.
  std::vector<std::string> expected{"c:OnDisable", "c:OnDestroy"};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(world().objectCount(), 0u);
}

TEST_F(ObjectModel, DelayedDestroyWaitsForGameTime) {
  auto& go = world().CreateObject("a");
  Ref<GameObject> ref(&go);
  // Checked at 0.9 s and at 0.9 + 0.2 = 1.1 s, a tenth of a second either side of the delay, so
  // frame rounding does not decide the result.
  world().Destroy(go, 1.f);
  Seconds(0.9);
  EXPECT_TRUE(ref);
  Seconds(0.2);
  EXPECT_FALSE(ref);
}

TEST_F(ObjectModel, StaticInstanceSlotIsClearedWhenItsComponentIsDestroyed) {
  auto& go = world().CreateObject("a");
  auto& s = go.AddComponent<Singleton>();
  EXPECT_EQ(Singleton::instance, &s);
  world().Destroy(go);
  Frames(1);
  // Only the destructor clears the slot, so null here proves that the component itself was
  // destructed within the frame, not merely marked as destroyed.
  EXPECT_EQ(Singleton::instance, nullptr);
}

TEST_F(ObjectModel, ComponentsMadeDuringUpdateStartNextFrame) {
  struct Spawner : Component {
    Recorder* made = nullptr;
    void Update() override {
      // The guard keeps it to one recorder however many frames run.
      if (!made) made = &gameObject().AddComponent<Recorder>("late");
    }
  };
  auto& go = world().CreateObject("a");
  auto& sp = go.AddComponent<Spawner>();
  Frames(2);  // frame 1: Spawner starts; its Update makes the recorder
  ASSERT_NE(sp.made, nullptr);
  Frames(1);
  // Three frames have run: the first created the recorder, the second and third updated it. A
  // count of 3 would mean that it joined the frame that made it.
  EXPECT_EQ(sp.made->updates, 2);
}

TEST_F(ObjectModel, ShuffledUpdateOrderIsRepeatableForASeed) {
  // Builds a world of its own for each seed and returns the ids in the order they were updated: 8
  // components over 3 frames give 24 entries.
  auto run = [](std::uint64_t shuffleSeed) {
    // Declared before the world so that it outlives it; each Tick keeps a raw pointer to this
    // vector.
    std::vector<int> order;
    struct Tick : Component {
      std::vector<int>* out;
      int id;
      Tick(std::vector<int>* o, int i) : out(o), id(i) {}
      void Update() override { out->push_back(id); }
    };
    WorldOptions o;
    o.shuffleUpdates = true;
    o.shuffleSeed = shuffleSeed;
    World w(std::move(o));
    for (int i = 0; i < 8; ++i) w.CreateObject("t").AddComponent<Tick>(&order, i);
    w.StepFrames(3);
    return order;
  };
  // Drops the fixture's world first. As run destroys its world on return, no two worlds exist at
  // once in this test.
  world_.reset();
  auto a = run(7), b = run(7), c = run(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // The first eight entries are the first frame. Sorted, they must be 0 to 7, so the shuffle
  // neither skips a component nor runs one twice.
  std::vector<int> sorted(a.begin(), a.begin() + 8);
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(ObjectModel, TransformKeepsWorldPoseWhenReparented) {
  auto& a = world().CreateObject("a");
  a.transform().position({1, 2, 3});
  a.transform().rotation(math::Euler(0, 90, 0));
  auto& b = world().CreateObject("b");
  b.transform().position({5, 0, 0});
  // The second argument asks for the world pose to be kept: b stays at (5, 0, 0) although its new
  // parent is moved and turned by 90 degrees.
  b.transform().SetParent(&a.transform(), true);
  EXPECT_NEAR(b.transform().position().x, 5, 1e-5);
  EXPECT_NEAR(b.transform().position().y, 0, 1e-5);
  EXPECT_NEAR(b.transform().position().z, 0, 1e-5);
  // Raises a by 1 in y only. Its turn is about y, so b rises by the same 1, from 0 to 1.
  a.transform().position({1, 3, 3});
  EXPECT_NEAR(b.transform().position().y, 1, 1e-5);
  EXPECT_FALSE(a.transform().SetParent(&b.transform()));  // a cycle is refused
}

TEST_F(ObjectModel, EventListenerRemovedByIdentityNoLongerRuns) {
  Event<> e;
  int a = 0, b = 0, c = 0;
  e.AddListener([&] { ++a; });
  // The id is the handle for removal, as two lambdas cannot be compared. Removing it a second time
  // must report false.
  ListenerId idB = e.AddListener([&] { ++b; });
  e.AddListener([&] { ++c; });
  e.Invoke();
  EXPECT_TRUE(e.RemoveListener(idB));
  e.Invoke();
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 2);
  EXPECT_FALSE(e.RemoveListener(idB));
}

TEST_F(ObjectModel, EventListenerMayReplaceTheListenersWhileRunning) {
  Event<> e;
  int first = 0, replaced = 0;
  e.AddListener([&] {
    ++first;
    // This destroys the registration of the listener that is running, and the next line still
    // reads its captures, so the event has to keep a running listener alive until it returns.
    e.RemoveAllListeners();
    e.AddListener([&] { ++replaced; });
  });
  e.Invoke();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(replaced, 0);  // added during the invoke: not called by it
  e.Invoke();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(replaced, 1);
}

TEST_F(ObjectModel, CachedWorldPoseFollowsEveryChangeInTheChain) {
  auto& a = world().CreateObject("a");
  auto& b = world().CreateObject("b", &a.transform());
  auto& c = world().CreateObject("c", &b.transform());
  c.transform().localPosition({0, 0, 1});
  EXPECT_NEAR(c.transform().position().z, 1, 1e-6);
  // Taken after a read of the position, so the cached pose is current. Moving the grandparent must
  // change this number although c's own local values stay the same.
  const auto v = c.transform().version();
  a.transform().position({10, 0, 0});
  EXPECT_NE(c.transform().version(), v);
  EXPECT_NEAR(c.transform().position().x, 10, 1e-5);
  // The turn takes c's local +z to world +x, so its offset of 1 moves from z to x: 10 + 1 = 11.
  b.transform().localRotation(math::Euler(0, 90, 0));
  EXPECT_NEAR(c.transform().position().x, 11, 1e-5);
  EXPECT_NEAR(c.transform().position().z, 0, 1e-5);
  // The scale doubles the offset from a but not a's own position: 10 + 2 * 1 = 12.
  a.transform().localScale({2, 2, 2});
  EXPECT_NEAR(c.transform().position().x, 12, 1e-5);
  // Re-parenting keeps the world pose and later moves of the new parent carry it.
  auto& d = world().CreateObject("d");
  c.transform().SetParent(&d.transform(), true);
  EXPECT_NEAR(c.transform().position().x, 12, 1e-5);
  d.transform().position({0, 5, 0});
  EXPECT_NEAR(c.transform().position().y, 5, 1e-5);
  const auto read = c.transform().version();
  (void)c.transform().position();
  EXPECT_EQ(c.transform().version(), read);  // reading alone changes nothing
}

// The frame walks only components that can run and override the hook:
// hidden or disabled updaters and classes without Update cost nothing.
TEST_F(ObjectModel, UpdateListsHoldOnlyComponentsThatCanRunAndOverrideTheHook) {
  // Three ways to relate to the hooks: none overridden, only LateUpdate overridden, and both
  // inherited from a base that overrides them.
  struct Plain : Component {};
  struct LateOnly : Component {
    int lates = 0;
    void LateUpdate() override { ++lates; }
  };
  struct Derived : Recorder {  // overrides through its base
    Derived() : Recorder("derived") {}
  };
  auto& hidden = world().CreateObject("hidden");
  std::vector<Recorder*> asleep;
  for (int i = 0; i < 50; ++i)
    asleep.push_back(&world().CreateObject("row", &hidden.transform()).AddComponent<Recorder>("row"));
  // The rows were added while their parent was active, so they have to be taken out of the update
  // list again, not just kept from joining it.
  hidden.SetActive(false);
  for (int i = 0; i < 50; ++i) world().CreateObject("widget").AddComponent<Plain>();
  auto& late = world().CreateObject("late").AddComponent<LateOnly>();
  auto& derived = world().CreateObject("derived").AddComponent<Derived>();
  auto& off = world().CreateObject("off").AddComponent<Recorder>("off");
  off.enabled(false);
  Frames(2);
  // The 50 rows are hidden, off is disabled, and Plain and LateOnly have no Update, which leaves
  // one. Recorder also overrides LateUpdate, so derived counts in both lists.
  EXPECT_EQ(world().updatingComponents(), 1u) << "only the derived recorder";
  EXPECT_EQ(world().lateUpdatingComponents(), 2u) << "the derived recorder and LateOnly";
  EXPECT_EQ(derived.updates, 2);
  EXPECT_EQ(late.lates, 2);

  hidden.SetActive(true);
  off.enabled(true);
  Frames(1);
  // 50 rows, derived and off.
  EXPECT_EQ(world().updatingComponents(), 52u);
  for (Recorder* r : asleep) EXPECT_EQ(r->updates, 1);
  EXPECT_EQ(off.updates, 1);

  hidden.SetActive(false);
  world().Destroy(derived.gameObject());
  Frames(1);
  // The rows are hidden and derived is destroyed, so off alone remains; it has run once in each of
  // the two frames since it was enabled.
  EXPECT_EQ(world().updatingComponents(), 1u);
  EXPECT_EQ(off.updates, 2);
  for (Recorder* r : asleep) EXPECT_EQ(r->updates, 1) << "hidden again";
}

// Joining and leaving during the walk: a component switched on later in
// creation order than the running one runs this frame, an earlier one next
// frame; one that switches itself off does not make the walk skip the next.
TEST_F(ObjectModel, ComponentsSwitchedDuringTheWalkKeepCreationOrder) {
  struct Switcher : Component {
    std::vector<Component*> on, off;
    bool self = false;
    // Changes the update list while the world is walking it, itself included when self is set.
    void Update() override {
      for (Component* c : on) c->enabled(true);
      for (Component* c : off) c->enabled(false);
      if (self) enabled(false);
    }
  };
  auto& early = world().CreateObject("early").AddComponent<Recorder>("early");
  auto& switcher = world().CreateObject("switch").AddComponent<Switcher>();
  auto& next = world().CreateObject("next").AddComponent<Recorder>("next");
  auto& later = world().CreateObject("later").AddComponent<Recorder>("later");
  Frames(1);  // everyone started and updated once
  // From here the creation order early, switch, next, later decides the outcome: the switcher runs
  // after early and before the other two.
  early.enabled(false);
  later.enabled(false);
  switcher.on = {&early, &later};
  switcher.off = {&next};
  Frames(1);
  EXPECT_EQ(early.updates, 1) << "earlier than the switch: from the next frame";
  EXPECT_EQ(next.updates, 1) << "switched off before its turn";
  EXPECT_EQ(later.updates, 2) << "later than the switch: this frame";

  switcher.on = {&next};
  switcher.off = {};
  switcher.self = true;
  Frames(1);
  // early was enabled during the last frame after its turn had passed, so this is its first run
  // since. next is switched on before its turn and runs at once.
  EXPECT_EQ(early.updates, 2);
  EXPECT_EQ(next.updates, 2) << "the walk goes on after a component that switched itself off";
  EXPECT_EQ(later.updates, 3);
  // early, next and later; the switcher has left the list.
  EXPECT_EQ(world().updatingComponents(), 3u);
}

// Showing and hiding a tree, and moving it under another parent, cost no
// allocation once the world has done it before.
TEST_F(ObjectModel, ShowingHidingAndReparentingATreeAllocateNothing) {
  auto& root = world().CreateObject("root");
  auto& other = world().CreateObject("other");
  for (int i = 0; i < 5; ++i) {
    auto& branch = world().CreateObject("branch", &root.transform());
    for (int j = 0; j < 5; ++j)
      world().CreateObject("leaf", &branch.transform()).AddComponent<Recorder>("leaf");
  }
  // Recorder builds a string for each hook it logs, which would count as an allocation.
  g_calls = nullptr;  // the recorders' own log is not what is measured
  Frames(1);
  // Ends in the state it began in, active and without a parent, so the second run repeats exactly
  // the work of the first.
  const auto cycle = [&] {
    root.SetActive(false);
    root.SetActive(true);
    root.transform().SetParent(&other.transform());
    root.transform().SetParent(nullptr);
  };
  // The unmeasured first run lets the world's containers grow to the size they need; the counter
  // starts only after it.
  cycle();
  testing_support::AllocationCounter allocations;
  cycle();
  // Inside the measured stretch on purpose, so that work the switches leave for the next frame is
  // counted too.
  Frames(1);
  EXPECT_EQ(allocations.count(), 0u);
  // The last leaf of the last branch: the tree came through the cycle whole and switched on.
  EXPECT_TRUE(root.transform().GetChild(4)->GetChild(4)->gameObject().activeInHierarchy());
}
