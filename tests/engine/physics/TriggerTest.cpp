/*
 * Checks which trigger callbacks colliders get, in which order, and that the physics keeps its
 * contact list in step with them. Recorder components append each call as text to the shared list
 * heard; a test changes the scene, runs a frame and compares the list with the expected calls.
 * Creation order matters, because the older collider of a pair is told first. The last two tests
 * replace fixed scripts with random scenes: one compares the reported pairs with a check of every
 * pair, the other lets the callbacks themselves change the scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/physics/Shape.h"

using namespace engine;

namespace {

using Calls = std::vector<std::string>;

// Writes "receiver:Kind:other" for every trigger callback. Reading the other
// collider's name makes a dangling reference fail under AddressSanitizer.
class TriggerRecorder : public Component {
 public:
  TriggerRecorder(Calls* heard, std::string name) : heard_(heard), name_(std::move(name)) {}
  void OnTriggerEnter(Collider& o) override { Add("Enter", o); }
  void OnTriggerStay(Collider& o) override { Add("Stay", o); }
  void OnTriggerExit(Collider& o) override { Add("Exit", o); }
  // Optional action run on Enter, used to change the scene from inside the dispatch.
  std::function<void(Collider&)> onEnter;

 private:
  void Add(const char* kind, Collider& o) {
    // Recorded before onEnter runs, so an Exit caused by that action lands after this Enter in the
    // list.
    heard_->push_back(name_ + ":" + kind + ":" + o.gameObject().name());
    // The second letter tells the kinds apart: 'n' occurs there only in "Enter", against 't' in
    // "Stay" and 'x' in "Exit".
    if (onEnter && kind[1] == 'n') onEnter(o);
  }
  // Not owned; the list has to outlive every recorder that may still get a callback.
  Calls* heard_;
  std::string name_;
};

}  // namespace

class TriggerContacts : public physics_test::PhysicsTest {
 protected:
  // A static trigger zone 2 m wide at the origin and a 1 m cart on a
  // kinematic body, 5 m to the left, each with a recorder.
  void MakeZoneAndCart() {
    // The zone is made before the cart, which makes it the older collider; the expected lists
    // therefore name the zone's call first.
    zone = &Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    zone->gameObject().AddComponent<TriggerRecorder>(&heard, "zone");
    cart = &Box("cart", {-5, 0, 0}, {1, 1, 1});
    cart->gameObject().AddComponent<Rigidbody>().isKinematic(true);
    cartRecorder = &cart->gameObject().AddComponent<TriggerRecorder>(&heard, "cart");
  }
  // Runs one frame and returns only what was heard during it. Calls made earlier, such as an Exit
  // sent straight from a setter, are wiped by the clear, so a test that cares about those must
  // look at heard first.
  Calls Frame() {
    heard.clear();
    Frames(1);
    return heard;
  }

  Calls heard;
  BoxCollider* zone = nullptr;
  BoxCollider* cart = nullptr;
  TriggerRecorder* cartRecorder = nullptr;
};

TEST_F(TriggerContacts, EnterStayExitFollowAMovingKinematicBody) {
  MakeZoneAndCart();
  const Calls none;
  const Calls enter{"zone:Enter:cart", "cart:Enter:zone"};
  const Calls stay{"zone:Stay:cart", "cart:Stay:zone"};
  const Calls exit{"zone:Exit:cart", "cart:Exit:zone"};
  struct Step {
    float x;  // cart centre; the cart spans x +- 0.5, the zone -1..1
    Calls expected;
  };
  // At -1.6 the cart's right edge is at -1.1, still outside; at -1.4 it is at -0.9, which is
  // inside. The jumps from 3 to -1.4 and from -1.45 to -9 show that a large move still gives one
  // plain Enter or Exit.
  const std::vector<Step> steps{{-3.f, none}, {-1.6f, none}, {-1.4f, enter}, {0.f, stay},    {1.4f, stay},
                                {1.6f, exit}, {3.f, none},   {-1.4f, enter}, {-1.45f, stay}, {-9.f, exit}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.x);
    cart->transform().position({s.x, 0, 0});
    EXPECT_EQ(Frame(), s.expected);
  }
}

TEST_F(TriggerContacts, ExitsComeBeforeEntersWithinAStep) {
  // The younger zone is left as the older one is entered: the exit still
  // comes first, so code that tracks "the zone I am in" ends up right.
  auto& ahead = Box("ahead", {3, 0, 0}, {2, 2, 2}, true);
  Box("here", {0, 0, 0}, {2, 2, 2}, true);
  auto& mover = Box("cart", {0, 0, 0}, {1, 1, 1});
  mover.gameObject().AddComponent<TriggerRecorder>(&heard, "cart");
  // Uses up the Enter for the zone the cart starts in, so that only the calls caused by the move
  // remain to be compared.
  Frames(1);
  heard.clear();
  // The cart now spans 2.5 to 3.5, inside the zone at 2 to 4 and clear of the one at -1 to 1, so
  // one step both ends a contact and begins another.
  mover.transform().position(ahead.transform().position());
  EXPECT_EQ(Frame(), (Calls{"cart:Exit:here", "cart:Enter:ahead"}));
}

TEST_F(TriggerContacts, NoEventsWhileGameTimeStandsStill) {
  MakeZoneAndCart();
  cart->transform().position({0, 0, 0});
  world().time().timeScale(0);
  // The two overlap already, but the Enter has to wait; it is neither sent now nor lost, and
  // arrives once time runs again.
  EXPECT_TRUE(Frame().empty());
  world().time().timeScale(1);
  EXPECT_EQ(Frame(), (Calls{"zone:Enter:cart", "cart:Enter:zone"}));
}

TEST_F(TriggerContacts, LeavingPhysicsEndsTheContactAndComingBackEntersAgain) {
  struct Case {
    const char* name;
    std::function<void()> end;
    bool atOnce;                    // the exits arrive inside the call, not at the frame's destroy phase
    bool ownSideHears;              // the cart's own recorder gets the exit
    std::function<void()> restore;  // empty when the cart is gone for good
  };
  // Switching off takes effect within the call, while Destroy waits for the end of the frame. When
  // the whole object is destroyed its recorder goes too, so only the zone hears the Exit; when
  // just the collider goes, the cart's recorder is still there to hear it.
  const std::vector<Case> cases{
      {"collider disabled", [this] { cart->enabled(false); }, true, true, [this] { cart->enabled(true); }},
      {"object deactivated", [this] { cart->gameObject().SetActive(false); }, true, true,
       [this] { cart->gameObject().SetActive(true); }},
      {"collider destroyed", [this] { world().Destroy(*cart); }, false, true, nullptr},
      {"object destroyed", [this] { world().Destroy(cart->gameObject()); }, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeZoneAndCart();
    cart->transform().position({0, 0, 0});
    // The first frame sends Enter and the second Stay, so the contact is well established before
    // it is ended.
    Frames(2);
    ASSERT_EQ(physics().contactCount(), 1u);
    heard.clear();
    c.end();
    Calls exits{"zone:Exit:cart"};
    if (c.ownSideHears) exits.push_back("cart:Exit:zone");
    if (c.atOnce) {
      EXPECT_EQ(heard, exits);
      // The Exits were already sent inside the call, so the frame must not send them again.
      EXPECT_EQ(Frame(), Calls{});
    } else {
      Frames(1);  // a last Stay, then the exits in the destroy phase
      ASSERT_GE(heard.size(), exits.size());
      // Only the tail is compared, because the Stay calls of the same frame come before the Exits.
      EXPECT_EQ(Calls(heard.end() - static_cast<std::ptrdiff_t>(exits.size()), heard.end()), exits);
    }
    EXPECT_EQ(physics().contactCount(), 0u);
    EXPECT_EQ(Frame(), Calls{});
    if (c.restore) {
      c.restore();
      EXPECT_TRUE(heard.empty());  // entry is reported by the next step
      EXPECT_EQ(Frame(), (Calls{"zone:Enter:cart", "cart:Enter:zone"}));
    }
    world().DestroyImmediate(zone->gameObject());
    // In the cases without a restore the collider behind cart has been destroyed, so the pointer
    // must not be followed.
    if (c.restore) world().DestroyImmediate(cart->gameObject());
    heard.clear();
  }
}

TEST_F(TriggerContacts, EventsReachEveryEnabledComponentOfTheCollidersObject) {
  MakeZoneAndCart();
  auto& second = cart->gameObject().AddComponent<TriggerRecorder>(&heard, "cart2");
  cart->gameObject().AddComponent<TriggerRecorder>(&heard, "cart3").enabled(false);
  auto& child = world().CreateObject("child", &cart->transform());
  child.AddComponent<TriggerRecorder>(&heard, "child");
  cart->transform().position({0, 0, 0});
  // Calls go to the components of the collider's own object, in the order they were added. The
  // disabled "cart3" and the recorder on the child object hear nothing.
  EXPECT_EQ(Frame(), (Calls{"zone:Enter:cart", "cart:Enter:zone", "cart2:Enter:zone"}));
  second.enabled(false);
  EXPECT_EQ(Frame(), (Calls{"zone:Stay:cart", "cart:Stay:zone"}));
}

TEST_F(TriggerContacts, OnlyPairsWithATriggerOnDifferentObjectsAndBodiesTouch) {
  struct Case {
    const char* name;
    std::function<void()> make;
    std::size_t contacts;
  };
  // Each case names its objects "a" and, where there is a second root, "b", which the cleanup
  // below relies on.
  const std::vector<Case> cases{
      {"two solids",
       [this] {
         Box("a", {0, 0, 0}, {1, 1, 1});
         Box("b", {0.5f, 0, 0}, {1, 1, 1});
       },
       0},
      {"two triggers",
       [this] {
         Box("a", {0, 0, 0}, {1, 1, 1}, true);
         Sphere("b", {0.5f, 0, 0}, 1, true);
       },
       1},
      {"trigger and static solid, no bodies",
       [this] {
         Sphere("a", {0, 0, 0}, 1, true);
         // The box starts at x = 0.9 and the sphere reaches 1.0, so they overlap by 0.1 m although
         // neither has a body.
         Box("b", {1.4f, 0, 0}, {1, 1, 1});
       },
       1},
      {"trigger and solid on one object",
       [this] {
         Box("a", {0, 0, 0}, {1, 1, 1}).gameObject().AddComponent<SphereCollider>().isTrigger(true);
       },
       0},
      {"parent and child colliders of one body",
       [this] {
         auto& a = Box("a", {0, 0, 0}, {1, 1, 1});
         // This body also takes in the child's collider, and colliders of one body do not touch
         // each other.
         a.gameObject().AddComponent<Rigidbody>().isKinematic(true);
         world().CreateObject("child", &a.transform()).AddComponent<SphereCollider>().isTrigger(true);
       },
       0},
      {"touching faces count",
       [this] {
         Box("a", {0, 0, 0}, {1, 1, 1}, true);
         // Both faces lie at x = 0.5. Unlike support for a falling body, which needs real overlap,
         // a shared face is enough for a trigger contact.
         Box("b", {1, 0, 0}, {1, 1, 1});
       },
       1},
      {"a millimetre apart",
       [this] {
         Box("a", {0, 0, 0}, {1, 1, 1}, true);
         Box("b", {1.001f, 0, 0}, {1, 1, 1});
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    Frames(1);
    EXPECT_EQ(physics().contactCount(), c.contacts);
    // Some cases have no "b", hence the null check; child objects go together with their parent.
    for (const char* name : {"b", "a"})
      if (GameObject* go = world().Find(name)) world().DestroyImmediate(*go);
    EXPECT_EQ(physics().colliderCount(), 0u);
  }
}

TEST_F(TriggerContacts, ChangingTheTriggerFlagStartsAndEndsContacts) {
  auto& a = Box("a", {0, 0, 0}, {1, 1, 1});
  a.gameObject().AddComponent<TriggerRecorder>(&heard, "a");
  Box("b", {0.5f, 0, 0}, {1, 1, 1});
  EXPECT_EQ(Frame(), Calls{});
  a.isTrigger(true);
  // Frame clears the list before it steps, so this Enter, like the Exit below, is sent by the step
  // and not by the flag's setter.
  EXPECT_EQ(Frame(), Calls{"a:Enter:b"});
  a.isTrigger(false);
  EXPECT_EQ(Frame(), Calls{"a:Exit:b"});
}

TEST_F(TriggerContacts, DestroyingOneSideInsideItsOwnEnterIsSafe) {
  // Destroys its own object on entering; nothing of it is touched after.
  struct Dirt : Component {
    // Points to a list outside the component, because the test reads it after the component is
    // gone.
    Calls* heard = nullptr;
    bool immediate = false;
    void OnTriggerEnter(Collider& o) override {
      // Has to come before the destruction: after DestroyImmediate this component and its members
      // no longer exist.
      heard->push_back("dirt:Enter:" + o.gameObject().name());
      if (immediate)
        gameObject().world().DestroyImmediate(gameObject());
      else
        gameObject().world().Destroy(gameObject());
    }
  };
  struct Case {
    const char* name;
    bool dirtFirst;  // the dirt's collider is older, so it hears the Enter first
    bool immediate;  // DestroyImmediate instead of Destroy
    Calls tool;      // what the tool hears over the next frames
  };
  // The tool is owed an Exit exactly when it heard the Enter. With Destroy the dirt survives until
  // the end of the frame, so both sides are told whatever their order, and no Stay fits in
  // between. With DestroyImmediate the order decides.
  const std::vector<Case> cases{
      {"deferred, dirt first", true, false, {"tool:Enter:dirt", "tool:Exit:dirt"}},
      {"deferred, tool first", false, false, {"tool:Enter:dirt", "tool:Exit:dirt"}},
      // Gone before the tool was told: the tool never hears of it.
      {"immediate, dirt first", true, true, {}},
      {"immediate, tool first", false, true, {"tool:Enter:dirt", "tool:Exit:dirt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Calls dirtHeard;
    auto makeDirt = [&] {
      auto& d = Sphere("dirt", {3, 0, 0}, 0.3f, true).gameObject().AddComponent<Dirt>();
      d.heard = &dirtHeard;
      d.immediate = c.immediate;
    };
    auto makeTool = [&]() -> BoxCollider& {
      auto& t = Box("tool", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, true);
      t.gameObject().AddComponent<Rigidbody>().isKinematic(true);
      t.gameObject().AddComponent<TriggerRecorder>(&heard, "tool");
      return t;
    };
    BoxCollider* tool = nullptr;
    // The order of creation decides which collider is older, and with it who hears the Enter
    // first.
    if (c.dirtFirst) {
      makeDirt();
      tool = &makeTool();
    } else {
      tool = &makeTool();
      makeDirt();
    }
    // Lets both colliders pass a step while 3 m apart, so the move below is what starts the
    // contact.
    Frames(1);
    heard.clear();
    tool->transform().position({3, 0, 0});
    Frames(3);
    // Exactly one Enter in three frames, so the dying object is never called a second time.
    EXPECT_EQ(dirtHeard, Calls{"dirt:Enter:tool"});
    EXPECT_EQ(heard, c.tool);
    EXPECT_EQ(world().Find("dirt"), nullptr);
    EXPECT_EQ(physics().contactCount(), 0u);
    world().DestroyImmediate(tool->gameObject());
    heard.clear();
  }
}

TEST_F(TriggerContacts, DisablingTheOtherSideWhileItsEnterIsSentTellsOnlyWhoHeardIt) {
  // The bouncer is older, so it hears each Enter first; it switches the
  // visitor off before the visitor hears anything.
  auto& bouncer = Box("bouncer", {0, 0, 0}, {2, 2, 2}, true);
  auto& rec = bouncer.gameObject().AddComponent<TriggerRecorder>(&heard, "bouncer");
  rec.onEnter = [](Collider& other) { other.enabled(false); };
  auto& visitor = Box("visitor", {0, 0, 0}, {1, 1, 1});
  visitor.gameObject().AddComponent<TriggerRecorder>(&heard, "visitor");
  // The visitor was switched off before its turn, so its Enter is dropped and it gets no Exit,
  // while the bouncer, which did hear an Enter, gets one.
  EXPECT_EQ(Frame(), (Calls{"bouncer:Enter:visitor", "bouncer:Exit:visitor"}));
  EXPECT_EQ(Frame(), Calls{});
  visitor.enabled(true);
  EXPECT_EQ(Frame(), (Calls{"bouncer:Enter:visitor", "bouncer:Exit:visitor"}));
}

TEST_F(TriggerContacts, AnExitThatInterruptsAnEnterReachesOnlyTheComponentsThatHadIt) {
  MakeZoneAndCart();
  // The cart's recorder switches the cart off on entering; the component
  // behind it heard no Enter, so it must hear no Exit either.
  cart->gameObject().AddComponent<TriggerRecorder>(&heard, "behind");
  cartRecorder->onEnter = [this](Collider&) { cart->gameObject().SetActive(false); };
  cart->transform().position({0, 0, 0});
  // Switching the cart off ends the contact in the middle of the Enter calls. The zone and the
  // cart's first recorder had theirs and are each sent an Exit; "behind" is skipped for both
  // calls.
  EXPECT_EQ(Frame(), (Calls{"zone:Enter:cart", "cart:Enter:zone", "zone:Exit:cart", "cart:Exit:zone"}));
  EXPECT_EQ(physics().contactCount(), 0u);
}

TEST_F(TriggerContacts, ShutdownDropsContactsWithoutCallbacks) {
  MakeZoneAndCart();
  cart->transform().position({0, 0, 0});
  Frames(1);
  ASSERT_EQ(physics().contactCount(), 1u);
  heard.clear();
  physics().Shutdown();
  EXPECT_EQ(physics().contactCount(), 0u);
  world_.reset();  // tears every collider down
  // The world is torn down while heard still exists, so a stray Exit from a collider's destruction
  // would show up here.
  EXPECT_TRUE(heard.empty());
}

// Sort and sweep with its incremental order must find exactly the pairs a
// check of every pair finds, while colliders move, turn, appear, disappear
// and change their trigger flag.
TEST_F(TriggerContacts, BroadPhaseFindsExactlyThePairsAFullCheckFinds) {
  struct Tracker : Component {
    // Holds (own collider, other collider) for each contact this side has been told of. Both sides
    // write to the same set, so one contact makes two entries.
    std::set<std::pair<std::uint64_t, std::uint64_t>>* live = nullptr;
    std::string* failure = nullptr;
    std::uint64_t Self() const { return GetComponent<Collider>()->instanceId(); }
    void OnTriggerEnter(Collider& o) override {
      // insert reports false when the pair is already there, which means a second Enter without an
      // Exit between.
      if (!live->insert({Self(), o.instanceId()}).second) *failure = "second Enter";
    }
    void OnTriggerStay(Collider& o) override {
      if (!live->count({Self(), o.instanceId()})) *failure = "Stay without Enter";
    }
    void OnTriggerExit(Collider& o) override {
      if (!live->erase({Self(), o.instanceId()})) *failure = "Exit without Enter";
    }
  };
  std::set<std::pair<std::uint64_t, std::uint64_t>> live;
  std::string failure;
  std::vector<Collider*> all;
  Random& r = world().random();
  for (int i = 0; i < 90; ++i) {
    const Vec3 p(r.Range(-20.f, 20.f), r.Range(-1.f, 1.f), r.Range(-20.f, 20.f));
    Collider* c = nullptr;
    // Spheres are triggers when i is a multiple of 6, boxes when it is a multiple of 4; the rest
    // start solid, so the scene also holds pairs that must not be reported.
    if (i % 3 == 0)
      c = &Sphere("s", p, r.Range(0.2f, 1.5f), i % 2 == 0);
    else
      c = &Box("b", p, {r.Range(0.2f, 6.f), r.Range(0.5f, 2.f), r.Range(0.2f, 3.f)}, i % 4 == 0);
    // Every fifth collider is tilted by 30 degrees as well as turned, so not all boxes stand
    // upright.
    c->transform().eulerAngles({0, r.Range(0.f, 360.f), i % 5 == 0 ? 30.f : 0.f});
    auto& t = c->gameObject().AddComponent<Tracker>();
    t.live = &live;
    t.failure = &failure;
    all.push_back(c);
  }
  std::size_t maxLive = 0;
  for (int frame = 0; frame < 240; ++frame) {
    for (Collider* c : all) {
      // Rolls below 40 shift the collider, 40 turns it, 41 switches it off or on, 42 flips its
      // trigger flag, and the others leave it alone.
      const int roll = r.Range(0, 100);
      if (roll < 40) c->transform().Translate({r.Range(-0.6f, 0.6f), 0, r.Range(-0.6f, 0.6f)});
      if (roll == 40) c->transform().Rotate({0, r.Range(-30.f, 30.f), 0});
      if (roll == 41) c->enabled(!c->enabled());
      if (roll == 42) c->isTrigger(!c->isTrigger());
    }
    Frames(1);
    ASSERT_EQ(failure, "") << "frame " << frame;
    // Rebuilt from nothing each frame, with both orders of every pair, to match the way the
    // trackers fill live. Each collider has its own object and no body, so no pair needs to be
    // left out for sharing one.
    std::set<std::pair<std::uint64_t, std::uint64_t>> expected;
    for (std::size_t i = 0; i < all.size(); ++i)
      for (std::size_t j = 0; j < all.size(); ++j) {
        Collider& a = *all[i];
        Collider& b = *all[j];
        if (i == j || !a.isActiveAndEnabled() || !b.isActiveAndEnabled()) continue;
        if (!a.isTrigger() && !b.isTrigger()) continue;
        if (shape::Overlap(a.worldShape(), b.worldShape())) expected.insert({a.instanceId(), b.instanceId()});
      }
    // live changes only through callbacks, so equality rules out missed contacts as well as extra
    // ones.
    ASSERT_EQ(live, expected) << "frame " << frame;
    ASSERT_EQ(physics().contactCount() * 2, expected.size());
    maxLive = std::max(maxLive, live.size());
  }
  EXPECT_GT(maxLive, 10u);  // the scene really had contacts to find
  world_.reset();           // while the trackers' sets still exist
}

// Callbacks that switch colliders and objects off and on and destroy them,
// from inside the dispatch: no call may reach a dead object (AddressSanitizer)
// and every component hears Enter, Stay and Exit in a consistent order.
TEST_F(TriggerContacts, CallbacksThatChangeTheSceneKeepEverySequenceConsistent) {
  struct Actor : Component {
    std::vector<Ref<GameObject>>* cast = nullptr;
    // Maps (this component, other collider) to whether they are in contact. Entries stay after an
    // Exit with the value false.
    std::map<std::pair<std::uint64_t, std::uint64_t>, bool>* inContact = nullptr;
    std::string* failure = nullptr;
    void Hear(int kind, Collider& o) {
      const auto key = std::make_pair(instanceId(), o.instanceId());
      // A pair not seen before is created as false, so its first call must be an Enter.
      bool& in = (*inContact)[key];
      if (kind == 0 && in) *failure = "second Enter";
      if (kind != 0 && !in) *failure = kind == 1 ? "Stay without Enter" : "Exit without Enter";
      in = kind != 2;
      (void)o.gameObject().name();
      // An Exit is only noted. Otherwise an action that ends contacts would set off further
      // actions through the Exits it causes.
      if (kind == 2) return;
      Act();  // the last thing: the action may end this very component
    }
    void Act() {
      const int roll = rng().Range(0, 100);
      // Any object of the cast may be picked, including this one or one that is already gone; the
      // latter comes back as null and is skipped.
      GameObject* target =
          (*cast)[static_cast<std::size_t>(rng().Range(0, static_cast<int>(cast->size())))].get();
      if (!target) return;
      // Rolls 0 to 7 toggle a collider, 8 to 13 a whole object, 14 and 15 destroy at once, 16 to
      // 18 destroy at the end of the frame, and the rest do nothing.
      if (roll < 8) {
        if (auto* c = target->GetComponent<Collider>()) c->enabled(!c->enabled());
      } else if (roll < 14) {
        target->SetActive(!target->activeSelf());
      } else if (roll < 16) {
        // The actor never destroys its own object at once here, though it may switch it off or
        // destroy it with the deferred call below.
        if (target != &gameObject()) gameObject().world().DestroyImmediate(*target);
      } else if (roll < 19) {
        gameObject().world().Destroy(*target);
      }
    }
    void OnTriggerEnter(Collider& o) override { Hear(0, o); }
    void OnTriggerStay(Collider& o) override { Hear(1, o); }
    void OnTriggerExit(Collider& o) override { Hear(2, o); }
  };
  // Callbacks only read this list; it shrinks and grows between frames, never during the dispatch.
  std::vector<Ref<GameObject>> cast;
  std::map<std::pair<std::uint64_t, std::uint64_t>, bool> inContact;
  std::string failure;
  Random& r = world().random();
  auto spawn = [&] {
    const Vec3 p(r.Range(-4.f, 4.f), 0, r.Range(-4.f, 4.f));
    // The cast gives both branches the type Collider&, as a sphere and a box collider share no
    // type the conditional could pick by itself.
    Collider& c = r.Range(0, 2) == 0
                      ? static_cast<Collider&>(Sphere("s", p, r.Range(0.3f, 1.2f), true))
                      : Box("b", p, {r.Range(0.4f, 2.f), 1, r.Range(0.4f, 2.f)}, r.Range(0, 3) > 0);
    auto& a = c.gameObject().AddComponent<Actor>();
    a.cast = &cast;
    a.inContact = &inContact;
    a.failure = &failure;
    cast.emplace_back(&c.gameObject());
  };
  for (int i = 0; i < 40; ++i) spawn();
  int lastContacts = 0;
  for (int frame = 0; frame < 300; ++frame) {
    // Dead entries are dropped first and then replaced, so every frame starts with a cast of at
    // least 40.
    std::erase_if(cast, [](const Ref<GameObject>& g) { return !g; });
    while (cast.size() < 40) spawn();
    for (auto& g : cast) {
      if (!g) continue;
      g->transform().Translate({r.Range(-0.3f, 0.3f), 0, r.Range(-0.3f, 0.3f)});
      // Actions come only from Enter and Stay, so a scene that was mostly switched off would fall
      // silent; this now and then wakes objects and colliders up again.
      if (r.Range(0, 50) == 0) g->SetActive(true);
      if (r.Range(0, 50) == 0)
        if (auto* c = g->GetComponent<Collider>()) c->enabled(true);
    }
    Frames(1);
    ASSERT_EQ(failure, "") << "frame " << frame;
    // Since entries are never removed, this is the number of distinct pairs that have met so far,
    // not of those touching now.
    lastContacts = static_cast<int>(inContact.size());
  }
  EXPECT_GT(lastContacts, 100);
  world_.reset();  // while the actors' maps still exist
}
