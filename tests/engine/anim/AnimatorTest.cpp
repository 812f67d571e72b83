/*
 * Checks the animator as a store of typed parameters, played states and limb goals, and then the
 * IK pass that hands those goals to components. In a frame the LateUpdate calls come first; the
 * pass then visits each enabled animator on an active object and calls OnAnimatorIK on the enabled
 * components beside it. The later tests change the world from inside such a callback, so the pass
 * has to cope with animators that vanish or appear while it runs. Two tests also count
 * allocations, since lookups and the pass must make none once set up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/object/World.h"
#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"

namespace e = engine;
using engine::AvatarIKGoal;
using engine::Vec3;

class Animator : public testing_support::EngineTest {
 protected:
  // The object's name matters: the error messages checked below quote it.
  e::Animator& Make() { return world().CreateObject("body").AddComponent<e::Animator>(); }
};

// ------------------------------------------------------------ parameters ---

TEST_F(Animator, ParametersRoundTripAndMissingOnesReadAsDefaults) {
  auto& a = Make();
  EXPECT_EQ(a.GetFloat("Speed"), 0.f);
  EXPECT_FALSE(a.GetBool("Holding"));
  EXPECT_EQ(a.GetInteger("Tool"), 0);
  // The reads above returned defaults without creating the parameter.
  EXPECT_FALSE(a.HasParameter("Speed"));

  a.SetFloat("Speed", 2.5f);
  a.SetBool("Holding", true);
  a.SetInteger("Tool", 7);
  EXPECT_EQ(a.GetFloat("Speed"), 2.5f);
  EXPECT_TRUE(a.GetBool("Holding"));
  EXPECT_EQ(a.GetInteger("Tool"), 7);
  a.SetFloat("Speed", -1.f);
  a.SetBool("Holding", false);
  a.SetInteger("Tool", 3);
  EXPECT_EQ(a.GetFloat("Speed"), -1.f);
  EXPECT_FALSE(a.GetBool("Holding"));
  EXPECT_EQ(a.GetInteger("Tool"), 3);

  EXPECT_TRUE(a.HasParameter("Speed"));
  EXPECT_TRUE(a.HasParameter("Speed", e::AnimatorParameterType::Float));
  EXPECT_FALSE(a.HasParameter("Speed", e::AnimatorParameterType::Int));
  EXPECT_EQ(a.parameterCount(), 3u);
  EXPECT_TRUE(world().log().captured().empty());  // missing parameters are not errors
}

// The first set fixes the type. Later sets of another type are dropped, and reads of another type
// give that type's default.
TEST_F(Animator, AParameterKeepsItsTypeAndAMismatchIsLogged) {
  auto& a = Make();
  a.SetFloat("Speed", 1.5f);
  a.SetBool("Speed", true);
  a.SetInteger("Speed", 4);
  EXPECT_EQ(a.GetFloat("Speed"), 1.5f);
  EXPECT_FALSE(a.GetBool("Speed"));
  EXPECT_EQ(a.GetInteger("Speed"), 0);
  EXPECT_EQ(a.parameterCount(), 1u);
  // Two errors per wrong type: one from the set and one from the get.
  EXPECT_EQ(world().log().CountLevel("Animator of 'body': parameter 'Speed' is of type Float, not Bool",
                                     e::LogLevel::Error),
            2u);
  EXPECT_EQ(world().log().CountLevel("Animator of 'body': parameter 'Speed' is of type Float, not Int",
                                     e::LogLevel::Error),
            2u);
}

// A trigger outlives any number of frames, and GetBool can look at it without clearing it.
// ConsumeTrigger reports true once and clears it, so a second call finds nothing.
TEST_F(Animator, ATriggerStaysSetUntilResetOrConsumed) {
  auto& a = Make();
  a.SetTrigger("Throw");
  EXPECT_TRUE(a.HasParameter("Throw", e::AnimatorParameterType::Trigger));
  world().StepFrames(3);
  EXPECT_TRUE(a.GetBool("Throw"));
  EXPECT_TRUE(a.ConsumeTrigger("Throw"));
  EXPECT_FALSE(a.ConsumeTrigger("Throw"));
  EXPECT_FALSE(a.GetBool("Throw"));
  a.SetTrigger("Throw");
  a.ResetTrigger("Throw");
  EXPECT_FALSE(a.ConsumeTrigger("Throw"));
  EXPECT_FALSE(a.ConsumeTrigger("Missing"));
  EXPECT_TRUE(world().log().captured().empty());
}

TEST_F(Animator, LookupsOfExistingParametersDoNotAllocate) {
  auto& a = Make();
  // Names longer than a short-string buffer, so a temporary string would allocate.
  a.SetFloat("WalkSpeedMultiplierOfTheBody", 1.f);
  a.SetBool("HoldingSomethingHeavyInHands", false);
  a.SetInteger("SelectedToolSlotIndexNumber", 0);
  a.SetTrigger("ThrowTheHeldThingRightNowPlease");
  // Counting starts only after each parameter exists, because creating one may allocate.
  testing_support::AllocationCounter counter;
  float sum = 0;
  for (int i = 0; i < 100; ++i) {
    a.SetFloat("WalkSpeedMultiplierOfTheBody", static_cast<float>(i));
    a.SetBool("HoldingSomethingHeavyInHands", i % 2 == 0);
    a.SetInteger("SelectedToolSlotIndexNumber", i);
    a.SetTrigger("ThrowTheHeldThingRightNowPlease");
    sum += a.GetFloat("WalkSpeedMultiplierOfTheBody") +
           static_cast<float>(a.GetInteger("SelectedToolSlotIndexNumber"));
    sum += a.HasParameter("HoldingSomethingHeavyInHands") ? 1.f : 0.f;
    sum += a.ConsumeTrigger("ThrowTheHeldThingRightNowPlease") ? 1.f : 0.f;
  }
  EXPECT_EQ(counter.count(), 0u);
  // Each round adds i twice, once as float and once as integer, plus 1 for the parameter found and
  // 1 for the trigger consumed: 2 * (0 + ... + 99) + 2 * 100 = 10100. This proves that the lookups
  // returned real values.
  EXPECT_EQ(sum, 2.f * 4950.f + 200.f);
}

// ---------------------------------------------------------------- states ---

TEST_F(Animator, PlayRecordsTheCurrentStateAndAShortHistory) {
  auto& a = Make();
  EXPECT_EQ(a.currentState(), "");
  a.Play("Idle");
  a.Play("Used");
  a.enabled(false);  // recorded while disabled too
  a.Play("Idle");
  EXPECT_EQ(a.currentState(), "Idle");
  EXPECT_TRUE(a.IsInState("Idle"));
  EXPECT_EQ(std::vector<std::string>(a.playHistory().begin(), a.playHistory().end()),
            (std::vector<std::string>{"Idle", "Used", "Idle"}));

  for (int i = 0; i < 20; ++i) {
    std::string state(1, 'S');
    state += std::to_string(i);
    a.Play(state);
  }
  // Three plays came before these twenty. Keeping S4 to S19 means the history holds 16 entries,
  // and the oldest seven are gone.
  ASSERT_EQ(a.playHistory().size(), e::Animator::kHistoryLength);
  EXPECT_EQ(a.playHistory().front(), "S4");  // the oldest ones fell off
  EXPECT_EQ(a.playHistory().back(), "S19");
  EXPECT_EQ(a.currentState(), "S19");
  // Clearing the history leaves the current state alone, so the state is not derived from the
  // history.
  a.ClearPlayHistory();
  EXPECT_TRUE(a.playHistory().empty());
  EXPECT_EQ(a.currentState(), "S19");
}

// ----------------------------------------------------------------- goals ---

TEST_F(Animator, IKGoalsRoundTripPerLimbAndWeightsAreClamped) {
  auto& a = Make();
  const AvatarIKGoal goals[] = {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftHand,
                                AvatarIKGoal::RightHand};
  EXPECT_EQ(a.GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.f);
  EXPECT_EQ(a.GetIKRotation(AvatarIKGoal::LeftHand), e::math::Identity());
  // Each limb gets different values, so a goal stored under the wrong limb would show. The weights
  // stay within 0 to 1 here and must come back exact.
  for (int i = 0; i < 4; ++i) {
    a.SetIKPosition(goals[i], Vec3(static_cast<float>(i), 1, 2));
    a.SetIKRotation(goals[i], e::math::Euler(0, 10.f * static_cast<float>(i + 1), 0));
    a.SetIKPositionWeight(goals[i], 0.25f * static_cast<float>(i));
    a.SetIKRotationWeight(goals[i], 0.2f * static_cast<float>(i));
  }
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a.GetIKPosition(goals[i]), Vec3(static_cast<float>(i), 1, 2));
    // Rotations are compared by the angle between them, which tolerates small rounding in their
    // components.
    EXPECT_LT(
        e::math::Angle(a.GetIKRotation(goals[i]), e::math::Euler(0, 10.f * static_cast<float>(i + 1), 0)),
        1e-3f);
    EXPECT_EQ(a.GetIKPositionWeight(goals[i]), 0.25f * static_cast<float>(i));
    EXPECT_EQ(a.GetIKRotationWeight(goals[i]), 0.2f * static_cast<float>(i));
  }
  // Weights are limited to 0 to 1 when out of range: 1.5 reads back as 1 and -0.5 as 0.
  a.SetIKPositionWeight(AvatarIKGoal::RightHand, 1.5f);
  a.SetIKRotationWeight(AvatarIKGoal::RightHand, -0.5f);
  EXPECT_EQ(a.GetIKPositionWeight(AvatarIKGoal::RightHand), 1.f);
  EXPECT_EQ(a.GetIKRotationWeight(AvatarIKGoal::RightHand), 0.f);
  EXPECT_TRUE(a.ikPass());
}

// --------------------------------------------------------------- IK pass ---

namespace {

// Where Limbs components write their calls. Only the AnimatorIK fixture sets it; in other tests it
// stays null and the components just count.
std::vector<std::string>* g_calls = nullptr;

// Records its LateUpdate and IK calls, with the left-hand goal it sees.
class Limbs : public e::Component {
 public:
  explicit Limbs(std::string n) : name_(std::move(n)) {}
  void LateUpdate() override { Add(name_ + ":Late"); }
  void OnAnimatorIK(int layer) override {
    ++ikCalls;
    if (auto* a = GetComponent<e::Animator>()) seen = a->GetIKPosition(AvatarIKGoal::LeftHand);
    Add(name_ + ":IK" + std::to_string(layer));
    // Runs last, so the call is already counted and recorded when the callback starts changing the
    // world.
    if (onIK) onIK();
  }
  int ikCalls = 0;
  Vec3 seen{0.f};
  std::function<void()> onIK;

 private:
  void Add(std::string s) {
    if (g_calls) g_calls->push_back(std::move(s));
  }
  std::string name_;
};

}  // namespace

class AnimatorIK : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_calls = &calls;
  }
  void TearDown() override {
    EngineTest::TearDown();
    // The vector belongs to the fixture, so the pointer must not outlive it into the next test.
    g_calls = nullptr;
  }
  // Plain pointers to things the world owns. They dangle once the object is destroyed.
  struct Body {
    e::GameObject* go;
    e::Animator* animator;
    Limbs* limbs;
  };
  Body MakeBody(const std::string& name) {
    auto& go = world().CreateObject(name);
    auto& a = go.AddComponent<e::Animator>();
    auto& l = go.AddComponent<Limbs>(name);
    return {&go, &a, &l};
  }
  std::vector<std::string> calls;
};

TEST_F(AnimatorIK, PassReachesTheComponentsOfTheAnimatorsObjectAfterLateUpdate) {
  Body body = MakeBody("body");
  auto& off = body.go->AddComponent<Limbs>("off");
  off.enabled(false);
  auto& elsewhere = world().CreateObject("elsewhere").AddComponent<Limbs>("elsewhere");
  body.animator->SetIKPosition(AvatarIKGoal::LeftHand, Vec3(1, 2, 3));
  world().Step();
  // All LateUpdate calls come before the first IK call, even for an object created after the
  // animator's. The disabled component gets neither call, and the one without an animator beside
  // it gets no IK call.
  EXPECT_EQ(calls, (std::vector<std::string>{"body:Late", "elsewhere:Late", "body:IK0"}));
  EXPECT_EQ(body.limbs->seen, Vec3(1, 2, 3));
  EXPECT_EQ(off.ikCalls, 0);
  EXPECT_EQ(elsewhere.ikCalls, 0);
  world().StepFrames(4);
  // One call from the first step and four from these.
  EXPECT_EQ(body.limbs->ikCalls, 5);
  EXPECT_EQ(world().animation().animatorCount(), 1u);
  // Destroying the object takes its animator off the list at once, without waiting for another
  // frame.
  world().DestroyImmediate(*body.go);
  EXPECT_EQ(world().animation().animatorCount(), 0u);
}

namespace {
struct SkipCase {
  const char* name;
  std::function<void(e::GameObject&, e::Animator&)> setup;
  int expectedCalls;  // over 3 frames
};
// Lets a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.name; }

class AnimatorIKSkip : public testing_support::EngineTest, public ::testing::WithParamInterface<SkipCase> {};
}  // namespace

TEST_P(AnimatorIKSkip, PassRunsOnlyForEnabledAnimatorsOnActiveObjectsWithIKPass) {
  auto& go = world().CreateObject("body");
  auto& a = go.AddComponent<e::Animator>();
  auto& l = go.AddComponent<Limbs>("body");
  GetParam().setup(go, a);
  world().StepFrames(3);
  EXPECT_EQ(l.ikCalls, GetParam().expectedCalls);
}

// Each row's name becomes part of the test's name, where GoogleTest accepts only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimatorIKSkip,
    ::testing::Values(
        SkipCase{"Enabled", [](e::GameObject&, e::Animator&) {}, 3},
        SkipCase{"AnimatorDisabled", [](e::GameObject&, e::Animator& a) { a.enabled(false); }, 0},
        SkipCase{"IKPassOff", [](e::GameObject&, e::Animator& a) { a.ikPass(false); }, 0},
        SkipCase{"ObjectInactive", [](e::GameObject& go, e::Animator&) { go.SetActive(false); }, 0},
        SkipCase{"DisabledThenEnabled",
                 [](e::GameObject&, e::Animator& a) {
                   // Both calls happen before the first frame, so no pass is missed and all three
                   // frames count.
                   a.enabled(false);
                   a.enabled(true);
                 },
                 3}),
    [](const auto& row) { return std::string(row.param.name); });

// Enabled and active are checked again before each component, not once per object: after the first
// callback switches its animator or object off, the second component on that object is not called
// in the same pass.
TEST_F(AnimatorIK, CallbacksMayDisableDeactivateDestroyAndCreateDuringThePass) {
  Body disabler = MakeBody("disabler");
  auto& afterDisable = disabler.go->AddComponent<Limbs>("afterDisable");
  disabler.limbs->onIK = [&] { disabler.animator->enabled(false); };

  Body deactivator = MakeBody("deactivator");
  auto& afterDeactivate = deactivator.go->AddComponent<Limbs>("afterDeactivate");
  deactivator.limbs->onIK = [&] { deactivator.go->SetActive(false); };

  Body destroyer = MakeBody("destroyer");
  Body victim = MakeBody("victim");  // later in the registry than its destroyer
  Limbs* victimLimbs = victim.limbs;
  int victimCallsBefore = -1;
  Body* made = nullptr;
  Body newcomer{};
  destroyer.limbs->onIK = [&] {
    // The callback runs again on the second step, when the victim is already gone. Without this
    // return it would read and destroy a dead object.
    if (victimCallsBefore >= 0) return;
    victimCallsBefore = victimLimbs->ikCalls;
    world().DestroyImmediate(*victim.go);
    newcomer = MakeBody("newcomer");
    made = &newcomer;
  };

  world().Step();
  EXPECT_EQ(disabler.limbs->ikCalls, 1);
  EXPECT_EQ(afterDisable.ikCalls, 0);
  EXPECT_EQ(deactivator.limbs->ikCalls, 1);
  EXPECT_EQ(afterDeactivate.ikCalls, 0);
  // Zero shows that the victim was destroyed before its own turn, so the pass still had it ahead
  // and had to skip it.
  EXPECT_EQ(victimCallsBefore, 0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(newcomer.limbs->ikCalls, 0);               // made during the pass: joins the next one
  EXPECT_EQ(world().animation().animatorCount(), 4u);  // disabler, deactivator, destroyer, newcomer

  calls.clear();
  world().Step();
  // These two stay at 1 because nothing switched them back on; the destroyer reaches 2.
  EXPECT_EQ(disabler.limbs->ikCalls, 1);
  EXPECT_EQ(deactivator.limbs->ikCalls, 1);
  EXPECT_EQ(newcomer.limbs->ikCalls, 1);
  EXPECT_EQ(destroyer.limbs->ikCalls, 2);
}

TEST_F(AnimatorIK, PassDoesNotAllocate) {
  struct Counter : e::Component {
    int calls = 0;
    void OnAnimatorIK(int) override { ++calls; }
  };
  std::vector<Counter*> counters;
  for (int i = 0; i < 8; ++i) {
    auto& go = world().CreateObject("body");
    go.AddComponent<e::Animator>();
    counters.push_back(&go.AddComponent<Counter>());
    counters.push_back(&go.AddComponent<Counter>());
  }
  // One full step first, so that any storage the pass keeps for reuse has grown before counting
  // begins. Calling IKPass directly then leaves the rest of the frame out of the count.
  world().Step();
  testing_support::AllocationCounter allocations;
  for (int i = 0; i < 50; ++i) world().animation().IKPass();
  EXPECT_EQ(allocations.count(), 0u);
  // One call from the step and fifty from the loop. Two counters per object check that every
  // component beside an animator is reached.
  for (Counter* c : counters) EXPECT_EQ(c->calls, 51);
}
