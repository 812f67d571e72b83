/*
 * Starts tweens on objects in a stepped world and checks what they write, when they complete and
 * when they let go of their targets. A maker in tw returns a handle whose chained calls set ease,
 * delay, start value, clock and completion; the world then advances the tween once per frame until
 * it ends, is killed or loses its target. A parameterized test puts the makers through the same
 * ending checks, and the remaining tests take one behaviour each. Frames last 1/60 s, so 30 of
 * them make the half second that many durations and midpoints here rely on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/World.h"
#include "engine/tween/Tween.h"
#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"

namespace e = engine;
namespace tw = engine::tw;
using engine::Quat;
using engine::Vec3;

namespace {

// One frame's length, for the test that advances the tweens by hand instead of stepping the world.
constexpr float kStep = 1.f / 60.f;

// A component whose float a Float tween drives.
class Gauge : public e::Component {
 public:
  float value = 0;
  // Counts setter calls, which shows whether a tween wrote at all, even where the value would look
  // the same.
  int writes = 0;
};

float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

// How far apart two rotations are, by where they send the forward and up
// axes (math::Angle rounds turns below a fifth of a degree to 0).
float Apart(const Quat& a, const Quat& b) {
  // Two axes are needed, because a turn about one axis leaves that axis where it was and would
  // read as no difference.
  return Distance(a * Vec3(0, 0, 1), b * Vec3(0, 0, 1)) + Distance(a * Vec3(0, 1, 0), b * Vec3(0, 1, 0));
}

}  // namespace

class Tweens : public testing_support::EngineTest {
 protected:
  // The position is local, so under a parent it is relative to that parent.
  e::GameObject& Make(const char* name, const Vec3& position = Vec3(0.f), e::Transform* parent = nullptr) {
    auto& go = world().CreateObject(name, parent);
    go.transform().localPosition(position);
    return go;
  }
  // A parent that is moved, turned and scaled, so world and local values differ.
  e::GameObject& Rig() {
    auto& p = Make("rig", Vec3(4, 1, -2));
    p.transform().localRotation(e::math::Euler(0, 90, 0));
    p.transform().localScale(Vec3(2.f));
    return p;
  }
  // Both lambdas hold the gauge by reference, so it must outlive every call the tween makes to
  // them.
  e::Tween FloatOn(Gauge& g, float to, float seconds) {
    return tw::Float(
        g, [&g] { return g.value; },
        [&g](float v) {
          g.value = v;
          ++g.writes;
        },
        to, seconds);
  }
};

// ---------------------------------------------------------------- ending ---

namespace {

// One row per maker. Starting and measuring are functions, so a single test body can drive tweens
// of different value types.
struct EndCase {
  const char* name;
  // Starts the tween on `go` (a child of a moved, turned and scaled rig).
  std::function<e::Tween(e::GameObject& go)> start;
  // How far the object is from the tween's end value.
  std::function<float(e::GameObject& go)> miss;
  float tolerance;  // 0: the end value must be written exactly
};

// Start and end values chosen so that start + (end - start) x 1 rounds off
// the end value in float: only writing the end value itself hits it.
const Vec3 kStart(0.2f, 0.3f, 2.f);
const Vec3 kTo(-0.35f, 1.9f, 0.3f);
const Vec3 kScaleTo(0.3f, 1.9f, 0.3f);
const Quat kTurn = e::math::Euler(20, 70, 0);

// Rows with tolerance 0 read back the very value that was written. World positions go through the
// rig's transform and rotations are compared through rotated axes, so those rows allow 1e-5. The
// MoveLocalY row also expects x and z to keep their start values of 0.2 and 2.
std::vector<EndCase> EndCases() {
  return {
      {"Move", [](e::GameObject& go) { return tw::Move(go.transform(), kTo, 0.5f); },
       [](e::GameObject& go) { return Distance(go.transform().position(), kTo); }, 1e-5f},
      {"MoveLocal", [](e::GameObject& go) { return tw::MoveLocal(go.transform(), kTo, 0.5f); },
       [](e::GameObject& go) { return Distance(go.transform().localPosition(), kTo); }, 0.f},
      {"MoveLocalY", [](e::GameObject& go) { return tw::MoveLocalY(go.transform(), 1.9f, 0.5f); },
       [](e::GameObject& go) { return Distance(go.transform().localPosition(), Vec3(0.2f, 1.9f, 2.f)); },
       0.f},
      {"Scale", [](e::GameObject& go) { return tw::Scale(go.transform(), kScaleTo, 0.5f); },
       [](e::GameObject& go) { return Distance(go.transform().localScale(), kScaleTo); }, 0.f},
      {"Rotate", [](e::GameObject& go) { return tw::Rotate(go.transform(), kTurn, 0.5f); },
       [](e::GameObject& go) { return Apart(go.transform().rotation(), kTurn); }, 1e-5f},
      {"RotateLocal", [](e::GameObject& go) { return tw::RotateLocal(go.transform(), kTurn, 0.5f); },
       [](e::GameObject& go) { return Apart(go.transform().localRotation(), kTurn); }, 1e-5f},
      {"Path",
       [](e::GameObject& go) {
         return tw::Path(go.transform(), {Vec3(0, 0, 0), Vec3(1, 2, 0), kTo}, 0.5f);
       },
       [](e::GameObject& go) { return Distance(go.transform().position(), kTo); }, 1e-5f},
      {"Float",
       [](e::GameObject& go) {
         // The pointer is copied into both lambdas, since this local is gone by the time the tween
         // calls them.
         auto* g = go.GetComponent<Gauge>();
         return tw::Float(
             *g, [g] { return g->value; }, [g](float v) { g->value = v; }, -0.35f, 0.5f);
       },
       [](e::GameObject& go) { return std::abs(go.GetComponent<Gauge>()->value + 0.35f); }, 0.f},
  };
}

// GoogleTest finds this by argument lookup and prints the row's name on a failure instead of the
// raw bytes of the struct.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

// The engine fixture is already a GoogleTest fixture, so the parameter is added through the
// interface class rather than through TestWithParam.
class TweenEnd : public testing_support::EngineTest, public ::testing::WithParamInterface<EndCase> {};

}  // namespace

TEST_P(TweenEnd, ReachesItsEndValueExactlyAtItsDurationAndCompletesOnce) {
  const EndCase& c = GetParam();
  auto& rig = world().CreateObject("rig");
  rig.transform().localPosition(Vec3(4, 1, -2));
  rig.transform().localRotation(e::math::Euler(0, 90, 0));
  rig.transform().localScale(Vec3(2.f));
  auto& go = world().CreateObject("target", &rig.transform());
  // The start values are set before the tween is made and differ from each row's end value, so
  // every row has a distance to cover.
  go.transform().localPosition(kStart);
  go.transform().localScale(Vec3(2.f, 0.3f, 2.f));
  go.AddComponent<Gauge>().value = 0.2f;

  int completions = 0;
  e::Tween t = c.start(go).OnComplete([&completions] { ++completions; });
  EXPECT_TRUE(t.active());
  EXPECT_FLOAT_EQ(t.duration(), 0.5f);

  world().StepFrames(29);  // a frame short of 0.5 s
  // At 29 of 30 frames the default OutQuad is 1 - (1/30) x (1/30) = 0.9989 of the way. The
  // shortest distance, 0.55 in the Float row, still misses by about 0.0006, which is more than the
  // margin asked for here.
  EXPECT_GT(c.miss(go), c.tolerance + 1e-4f);
  EXPECT_TRUE(t.active());
  EXPECT_EQ(completions, 0);

  world().Step();
  // With tolerance 0 the check is for equality, so a result that is merely close fails.
  if (c.tolerance == 0.f)
    EXPECT_EQ(c.miss(go), 0.f);
  else
    EXPECT_LE(c.miss(go), c.tolerance);
  EXPECT_FALSE(t.active());
  EXPECT_FLOAT_EQ(t.elapsed(), 0.5f);
  EXPECT_EQ(completions, 1);

  // An ended tween writes nothing more.
  go.transform().localPosition(Vec3(9, 9, 9));
  // Every property that a row might drive is moved away, so the same lines serve all rows.
  go.transform().localRotation(e::math::Identity());
  go.transform().localScale(Vec3(1.f));
  go.GetComponent<Gauge>()->value = -1;
  // The distance is taken after the disturbance. If it is unchanged ten frames later, the tween
  // has not written again.
  const float moved = c.miss(go);
  world().StepFrames(10);
  EXPECT_EQ(c.miss(go), moved);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(world().tweens().count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Makers, TweenEnd, ::testing::ValuesIn(EndCases()),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Tweens, FollowsItsEaseWithOutQuadByDefault) {
  auto& a = Make("a");
  auto& b = Make("b");
  // The returned handle is dropped at once and the tween still runs: the world keeps it going, not
  // the handle.
  tw::MoveLocal(a.transform(), Vec3(8, 0, 0), 1.f).Ease(e::Ease::Linear);
  e::Tween byDefault = tw::MoveLocal(b.transform(), Vec3(8, 0, 0), 1.f);
  EXPECT_EQ(byDefault.ease(), e::Ease::OutQuad);
  Frames(30);
  EXPECT_NEAR(a.transform().localPosition().x, 4.f, 1e-3f);
  EXPECT_NEAR(b.transform().localPosition().x, 6.f, 1e-3f);  // 8 x OutQuad(0.5)
}

TEST_F(Tweens, ZeroDurationCompletesOnTheNextAdvance) {
  auto& go = Make("a");
  int completions = 0;
  tw::MoveLocal(go.transform(), Vec3(1, 2, 3), 0.f).OnComplete([&completions] { ++completions; });
  // Making the tween writes nothing, even with no time to wait. The end value and the completion
  // both come with the next frame.
  EXPECT_EQ(go.transform().localPosition(), Vec3(0.f));
  EXPECT_EQ(completions, 0);
  Frames(1);
  EXPECT_EQ(go.transform().localPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(completions, 1);
}

// ----------------------------------------------------- delay, from, clock ---

TEST_F(Tweens, WaitsForItsDelayAndCapturesItsStartThen) {
  auto& go = Make("a");
  int completions = 0;
  e::Tween t = tw::MoveLocal(go.transform(), Vec3(10, 0, 0), 1.f)
                   .Ease(e::Ease::Linear)
                   .Delay(0.5f)
                   .OnComplete([&completions] { ++completions; });
  EXPECT_FLOAT_EQ(t.delay(), 0.5f);
  Frames(15);
  EXPECT_EQ(go.transform().localPosition().x, 0.f);
  // Elapsed time leaves the delay out, so it stays at 0 until the tween proper begins.
  EXPECT_EQ(t.elapsed(), 0.f);
  go.transform().localPosition(Vec3(6, 0, 0));  // moved during the delay: the tween starts from here
  // The first 15 frames finish the half-second delay and the next 30 cover half of the 1 s
  // duration: 6 + (10 - 6) x 0.5 = 8.
  Frames(15 + 30);                              // the delay, then half the duration
  EXPECT_NEAR(go.transform().localPosition().x, 8.f, 1e-3f);
  EXPECT_NEAR(t.elapsed(), 0.5f, 1e-4f);
  // Brings the total to 89 frames, one short of the 90 that delay and duration take together.
  Frames(29);
  EXPECT_EQ(completions, 0);
  Frames(1);
  EXPECT_EQ(go.transform().localPosition().x, 10.f);
  EXPECT_EQ(completions, 1);
}

TEST_F(Tweens, FromIsWrittenAtOnceAndIsTheStartValue) {
  auto& mover = Make("mover");
  auto& turner = Make("turner");
  auto& g = Make("gauge").AddComponent<Gauge>();
  const Quat from = e::math::Euler(0, 40, 0), to = e::math::Euler(0, 100, 0);

  tw::MoveLocal(mover.transform(), Vec3(10, 0, 0), 1.f).Ease(e::Ease::Linear).From(Vec3(2, 0, 0));
  tw::RotateLocal(turner.transform(), to, 1.f).Ease(e::Ease::Linear).From(from);
  FloatOn(g, 1.f, 1.f).Ease(e::Ease::Linear).From(5.f);
  // Written before any frame.
  EXPECT_EQ(mover.transform().localPosition(), Vec3(2, 0, 0));
  EXPECT_LT(e::math::Angle(turner.transform().localRotation(), from), 1e-2f);
  EXPECT_EQ(g.value, 5.f);

  // Halfway on a linear ease each value is the mean of its two ends: (2 + 10) / 2 = 6, (40 + 100)
  // / 2 = 70 and (5 + 1) / 2 = 3.
  Frames(30);
  EXPECT_NEAR(mover.transform().localPosition().x, 6.f, 1e-3f);
  EXPECT_NEAR(turner.transform().localEulerAngles().y, 70.f, 0.05f);
  EXPECT_NEAR(g.value, 3.f, 1e-3f);
}

TEST_F(Tweens, FromHoldsAsTheStartThroughTheDelay) {
  auto& go = Make("a");
  tw::MoveLocal(go.transform(), Vec3(10, 0, 0), 1.f).Ease(e::Ease::Linear).Delay(0.5f).From(Vec3(2, 0, 0));
  EXPECT_EQ(go.transform().localPosition().x, 2.f);
  Frames(10);
  go.transform().localPosition(Vec3(-4, 0, 0));  // moved during the delay: the given start still holds
  // The last 20 frames of the delay and half the duration give 2 + 8 x 0.5 = 6. Had the start been
  // captured at -4, the result would be 3.
  Frames(20 + 30);
  EXPECT_NEAR(go.transform().localPosition().x, 6.f, 1e-3f);
}

TEST_F(Tweens, FromOfTheWrongTypeIsLoggedAndIgnored) {
  auto& go = Make("a", Vec3(1, 1, 1));
  // A float is handed to a tween of Vec3 values. The tween must survive the mistake and run as
  // though From had not been called.
  tw::MoveLocal(go.transform(), Vec3(3, 1, 1), 1.f).Ease(e::Ease::Linear).From(7.f);
  EXPECT_EQ(go.transform().localPosition(), Vec3(1, 1, 1));
  EXPECT_EQ(world().log().CountLevel("Tween.From: the value's type does not match the tween; ignored",
                                     e::LogLevel::Error),
            1u);
  Frames(30);
  EXPECT_NEAR(go.transform().localPosition().x, 2.f, 1e-3f);  // from where it stood
}

TEST_F(Tweens, UnscaledTweensRunWhileTimeStandsStillAndScaledOnesWait) {
  auto& a = Make("unscaled");
  auto& b = Make("scaled");
  int aDone = 0, bDone = 0;
  e::Tween ta =
      tw::MoveLocal(a.transform(), Vec3(1, 0, 0), 0.5f).Unscaled().OnComplete([&aDone] { ++aDone; });
  e::Tween tb = tw::MoveLocal(b.transform(), Vec3(1, 0, 0), 0.5f).OnComplete([&bDone] { ++bDone; });
  EXPECT_TRUE(ta.unscaled());
  EXPECT_FALSE(tb.unscaled());
  world().time().timeScale(0.f);
  // At scale 0 these 30 frames amount to 0.5 s of unscaled time and no scaled time, so one tween
  // finishes while the other has not begun to move.
  Frames(30);
  EXPECT_EQ(a.transform().localPosition().x, 1.f);
  EXPECT_EQ(aDone, 1);
  EXPECT_EQ(b.transform().localPosition().x, 0.f);
  EXPECT_EQ(tb.elapsed(), 0.f);
  EXPECT_TRUE(tb.active());

  world().time().timeScale(0.5f);  // half speed: 0.5 s of tween takes 1 s
  // Each frame now adds half of 1/60 s, so 59 frames fall just short of 0.5 s and the 60th reaches
  // it.
  Frames(59);
  EXPECT_EQ(bDone, 0);
  Frames(1);
  EXPECT_EQ(b.transform().localPosition().x, 1.f);
  EXPECT_EQ(bDone, 1);
}

// ------------------------------------------------------------------ kill ---

TEST_F(Tweens, KillStopsWhereItIsOrJumpsToTheEndAndCompletes) {
  auto& a = Make("a");
  auto& b = Make("b");
  int aDone = 0, bDone = 0;
  e::Tween ta =
      tw::MoveLocal(a.transform(), Vec3(10, 0, 0), 1.f).Ease(e::Ease::Linear).OnComplete([&] { ++aDone; });
  e::Tween tb =
      tw::MoveLocal(b.transform(), Vec3(10, 0, 0), 1.f).Ease(e::Ease::Linear).OnComplete([&] { ++bDone; });
  Frames(30);
  // Kept to show later that the killed tween left the object exactly where it stood.
  const float aAt = a.transform().localPosition().x;

  ta.Kill();
  tb.Kill(true);
  EXPECT_FALSE(ta.active());
  EXPECT_FALSE(tb.active());
  EXPECT_EQ(aDone, 0);
  EXPECT_EQ(bDone, 1);
  EXPECT_EQ(b.transform().localPosition().x, 10.f);
  // A plain kill freezes the elapsed time where it was, while a kill with completion moves it on
  // to the full duration.
  EXPECT_NEAR(ta.elapsed(), 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(tb.elapsed(), 1.f);

  Frames(40);
  ta.Kill(true);  // already ended: nothing happens
  tb.Kill(true);
  EXPECT_EQ(a.transform().localPosition().x, aAt);
  EXPECT_EQ(aDone, 0);
  EXPECT_EQ(bDone, 1);
  EXPECT_EQ(world().tweens().count(), 0u);

  // A handle that was never given a tween accepts the same calls and tests false.
  e::Tween empty;
  empty.Kill(true);
  EXPECT_FALSE(empty.active());
  EXPECT_FALSE(static_cast<bool>(empty));
}

TEST_F(Tweens, KillWithCompletionDuringTheDelayJumpsToTheEnd) {
  auto& go = Make("a");
  int done = 0;
  e::Tween t = tw::MoveLocalY(go.transform(), 3.f, 1.f).Delay(2.f).OnComplete([&done] { ++done; });
  // Ten frames are far less than the 2 s delay, so the tween is killed before it has captured a
  // start value and must still write its end value.
  Frames(10);
  t.Kill(true);
  EXPECT_EQ(go.transform().localPosition().y, 3.f);
  EXPECT_EQ(done, 1);
}

TEST_F(Tweens, KillAllEndsTheTweensOfOneObjectAndItsComponentsOnly) {
  auto& a = Make("a");
  auto& b = Make("b");
  auto& ga = a.AddComponent<Gauge>();
  int done = 0;
  auto count = [&done] { ++done; };
  tw::MoveLocal(a.transform(), Vec3(1, 0, 0), 1.f).OnComplete(count);
  FloatOn(ga, 1.f, 1.f).OnComplete(count);
  e::Tween other = tw::MoveLocal(b.transform(), Vec3(1, 0, 0), 1.f).OnComplete(count);
  // Counting by object takes in the tweens on its transform and on its other components, whereas
  // counting by component takes in just that component's own.
  EXPECT_EQ(world().tweens().CountFor(a), 2u);
  EXPECT_EQ(world().tweens().CountFor(ga), 1u);

  // Returns how many tweens it ended. Without the second argument they end where they are and
  // their completions do not run.
  EXPECT_EQ(tw::KillAll(a), 2);
  EXPECT_EQ(world().tweens().CountFor(a), 0u);
  EXPECT_TRUE(other.active());
  Frames(60);
  EXPECT_EQ(done, 1);  // only b's
  EXPECT_EQ(a.transform().localPosition().x, 0.f);
  EXPECT_EQ(b.transform().localPosition().x, 1.f);

  // With completion, and by component target.
  tw::MoveLocal(a.transform(), Vec3(5, 0, 0), 1.f).OnComplete(count);
  FloatOn(ga, 9.f, 1.f).OnComplete(count);
  // Given the component, it ends the gauge's tween alone, writes its end value of 9 and runs its
  // completion.
  EXPECT_EQ(tw::KillAll(ga, true), 1);
  EXPECT_EQ(ga.value, 9.f);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(world().tweens().CountFor(a), 1u);  // the move goes on
}

// ---------------------------------------------------------- target death ---

TEST_F(Tweens, DiesWithItsTargetWithoutCompletionOrFurtherWrites) {
  auto& go = Make("a");
  auto& holder = Make("holder");
  auto* g = &holder.AddComponent<Gauge>();
  int done = 0;
  e::Tween move = tw::MoveLocal(go.transform(), Vec3(5, 0, 0), 1.f).OnComplete([&done] { ++done; });
  // The setter reaches the component through a raw pointer: any call after
  // the component died would be a use after free that the sanitizer reports.
  e::Tween fill = tw::Float(
                      *g, [g] { return g->value; },
                      [g](float v) {
                        g->value = v;
                        ++g->writes;
                      },
                      1.f, 1.f)
                      .OnComplete([&done] { ++done; });
  Frames(20);
  EXPECT_GT(g->writes, 0);

  // The two targets die in different ways: one with its whole object, the other as a single
  // component whose object lives on.
  world().Destroy(go);
  world().Destroy(*g);
  Frames(1);  // destroyed in this frame's destroy phase, after the tweens advanced
  EXPECT_FALSE(move.active());
  EXPECT_FALSE(fill.active());
  EXPECT_EQ(world().tweens().count(), 0u);
  Frames(60);
  // Asking for completion here would write to a destroyed target if the tween still counted as
  // running.
  move.Kill(true);  // the handle outlives the target safely
  fill.Kill(true);
  EXPECT_EQ(done, 0);
}

// ------------------------------------------------------------- callbacks ---

TEST_F(Tweens, CallbacksMayStartAndKillTweensDuringAdvance) {
  auto& go = Make("chain");
  auto& other = Make("other");
  auto& k = Make("killer");
  auto& g = Make("gauge").AddComponent<Gauge>();
  int backDone = 0, victimDone = 0, finishedDone = 0, killerDone = 0;

  // A completion that starts the next leg: the new tween first moves in the next Advance.
  tw::MoveLocal(go.transform(), Vec3(2, 0, 0), 0.5f).OnComplete([&] {
    tw::MoveLocal(go.transform(), Vec3(0, 0, 0), 0.5f).Ease(e::Ease::Linear).OnComplete([&] { ++backDone; });
  });
  // A completion that ends two tweens later in the list, before they advance
  // in the same Advance, and then itself again.
  e::Tween victim, finished;
  // The killer is made before its two victims, so its completion comes first within the Advance.
  // They last 0.6 s against its 0.5 s, so at frame 30 they can only have ended through it.
  e::Tween killer = tw::MoveLocal(k.transform(), Vec3(1, 0, 0), 0.5f);
  killer.OnComplete([&, killer] {
    ++killerDone;
    victim.Kill();
    finished.Kill(true);
    killer.Kill(true);  // already ended: nothing
  });
  victim = tw::MoveLocalY(other.transform(), 3.f, 0.6f).OnComplete([&] { ++victimDone; });
  finished = tw::Scale(other.transform(), Vec3(2.f), 0.6f).OnComplete([&] { ++finishedDone; });
  // A setter that kills its own tween on its first write.
  e::Tween selfKill;
  // The setter is first called in an Advance, after the assignment, so selfKill already names this
  // tween. A single write shows that the tween stopped there, without going on to its end value.
  selfKill = tw::Float(
      g, [&g] { return g.value; },
      [&g, &selfKill](float v) {
        g.value = v;
        ++g.writes;
        selfKill.Kill();
      },
      10.f, 1.f);

  Frames(30);
  EXPECT_EQ(go.transform().localPosition().x, 2.f);  // the return leg has not moved yet
  EXPECT_EQ(killerDone, 1);
  EXPECT_FALSE(victim.active());
  EXPECT_EQ(victimDone, 0);
  EXPECT_EQ(finishedDone, 1);
  EXPECT_EQ(other.transform().localScale(), Vec3(2.f));
  EXPECT_FALSE(selfKill.active());
  EXPECT_EQ(g.writes, 1);

  // The return leg was started in frame 30 and lasts 30 frames, so it ends exactly with this run.
  Frames(30);
  EXPECT_EQ(go.transform().localPosition().x, 0.f);
  EXPECT_EQ(backDone, 1);
  EXPECT_EQ(killerDone, 1);
  EXPECT_EQ(victimDone, 0);
  EXPECT_EQ(world().tweens().count(), 0u);
}

TEST_F(Tweens, CallbacksHoldingTheirOwnHandleAreReleased) {
  auto& go = Make("a");
  auto token = std::make_shared<int>(0);
  // Each weak pointer watches a token held by one completion, and it expires once that completion
  // has been destroyed.
  std::weak_ptr<int> completedWatch = token, killedWatch, droppedWatch, leftWatch;
  // Each completion holds its own tween's handle (a cycle through the tween's state).
  e::Tween completed = tw::MoveLocal(go.transform(), Vec3(1, 0, 0), 0.1f);
  completed.OnComplete([completed, token] {});
  auto killedToken = std::make_shared<int>(1);
  killedWatch = killedToken;
  e::Tween killed = tw::MoveLocalY(go.transform(), 1.f, 1.f);
  killed.OnComplete([killed, killedToken] {});
  auto& doomed = Make("doomed");
  auto droppedToken = std::make_shared<int>(2);
  droppedWatch = droppedToken;
  e::Tween dropped = tw::Scale(doomed.transform(), Vec3(2.f), 1.f);
  dropped.OnComplete([dropped, droppedToken] {});
  // Drops the test's own references, which leaves the captured copies as the last ones.
  token.reset();
  killedToken.reset();
  droppedToken.reset();

  // The three tweens end in three ways: killed here, lost with their target below, or completed,
  // as 0.1 s takes 6 of the 10 frames. Their handles are still held by the locals, so the tokens
  // can expire only if the tween gives up its callback when it ends.
  killed.Kill();
  world().Destroy(doomed);
  Frames(10);
  EXPECT_TRUE(completedWatch.expired());
  EXPECT_TRUE(killedWatch.expired());
  EXPECT_TRUE(droppedWatch.expired());

  // One still running when the world ends.
  auto leftToken = std::make_shared<int>(3);
  leftWatch = leftToken;
  e::Tween left = tw::MoveLocal(go.transform(), Vec3(9, 0, 0), 10.f);
  left.OnComplete([left, leftToken] {});
  leftToken.reset();
  // With the local handle gone, the running tween is held by the world and by the handle inside
  // its own completion.
  left = {};
  // Ends the world with the tween still running. This has to come last, since the references to
  // its objects are dead afterwards.
  world_.reset();
  EXPECT_TRUE(leftWatch.expired());
}

// -------------------------------------------------------------- rotation ---

TEST_F(Tweens, RotationTurnsTheShortWay) {
  // Yaw 350 to 10 must pass through 0, not sweep back through 180.
  for (bool local : {true, false}) {
    SCOPED_TRACE(local ? "RotateLocal" : "Rotate under a turned parent");
    auto& parent = Make("parent");
    parent.transform().localRotation(e::math::Euler(0, 90, 0));
    auto& go = Make("turner", Vec3(0.f), &parent.transform());
    auto yaw = [&] { return local ? go.transform().localEulerAngles().y : go.transform().eulerAngles().y; };
    const Quat from = e::math::Euler(0, 350, 0), to = e::math::Euler(0, 10, 0);
    if (local) {
      go.transform().localRotation(from);
      tw::RotateLocal(go.transform(), to, 0.5f).Ease(e::Ease::Linear);
    } else {
      go.transform().rotation(from);
      tw::Rotate(go.transform(), to, 0.5f).Ease(e::Ease::Linear);
    }
    float nearestToZero = 360.f;
    for (int f = 0; f < 30; ++f) {
      Frames(1);
      const float y = yaw();
      EXPECT_TRUE(y >= 349.99f || y <= 10.01f) << "frame " << f << " yaw " << y;
      // Measures the distance to 0 from either side: a yaw of 359.3 counts as 0.7. The turn covers
      // 20 degrees in 30 frames, about 0.67 a frame, so frame 15 should land almost on 0.
      nearestToZero = std::min(nearestToZero, std::min(y, 360.f - y));
    }
    EXPECT_LT(nearestToZero, 0.5f);
    EXPECT_NEAR(yaw(), 10.f, 0.01f);
    // Removes the parent at once, before the next pass builds its own objects.
    world().DestroyImmediate(parent);
  }
}

// ------------------------------------------------------------------ path ---

TEST_F(Tweens, PathPassesThroughEveryWaypointAtConstantSpeedAndEndsOnTheLast) {
  // Legs of 2, 6 and 6 m: a curve walked at a uniform curve parameter would
  // run three times faster on the long legs.
  const std::vector<Vec3> points{{0, 0, 0}, {2, 0, 0}, {2, 0, 6}, {8, 0, 6}};
  // The cart stands away from the first waypoint. The path starts at its own first point, not from
  // where the object is, so the first step is measured from points.front() below.
  auto& go = Make("cart", Vec3(-5, 0, 0));
  int done = 0;
  tw::Path(go.transform(), points, 2.f).Ease(e::Ease::Linear).OnComplete([&done] { ++done; });

  std::vector<float> nearest(points.size(), std::numeric_limits<float>::max());
  std::vector<int> nearestFrame(points.size(), -1);
  std::vector<float> steps;
  Vec3 last = points.front();
  for (int f = 0; f < 120; ++f) {
    Frames(1);
    const Vec3 p = go.transform().position();
    steps.push_back(Distance(p, last));
    last = p;
    for (std::size_t k = 0; k < points.size(); ++k) {
      if (Distance(p, points[k]) < nearest[k]) {
        // Keeps the closest approach to each waypoint and the frame it happened in, for the
        // distance and order checks after the run.
        nearest[k] = Distance(p, points[k]);
        nearestFrame[k] = f;
      }
    }
  }
  const auto [minStep, maxStep] = std::minmax_element(steps.begin(), steps.end());
  EXPECT_GT(*minStep, 0.9f * *maxStep);  // constant speed along the curve
  // Frames sample the travel, so a waypoint is missed by at most half a
  // frame's step; the first one by a whole step, as it is left before the
  // first frame is seen.
  for (std::size_t k = 0; k < points.size(); ++k) {
    EXPECT_LE(nearest[k], (k == 0 ? 1.f : 0.5f) * *maxStep + 1e-4f) << "waypoint " << k;
    if (k > 0) {
      // Strictly rising frames show that the waypoints are passed in the order given.
      EXPECT_GT(nearestFrame[k], nearestFrame[k - 1]) << "waypoint " << k;
    }
  }
  EXPECT_EQ(go.transform().position(), points.back());
  EXPECT_EQ(done, 1);
}

TEST_F(Tweens, PathEaseShapesTheFractionOfItsLength) {
  const std::vector<Vec3> points{{0, 0, 0}, {2, 0, 0}, {2, 0, 6}, {8, 0, 6}};
  auto& go = Make("cart");
  tw::Path(go.transform(), points, 2.f);  // OutQuad: 3/4 of the way at half time
  float travelled = 0, atHalf = 0;
  Vec3 last = points.front();
  for (int f = 0; f < 120; ++f) {
    Frames(1);
    travelled += Distance(go.transform().position(), last);
    last = go.transform().position();
    // Index 59 is the 60th frame, which is 1 s into the 2 s. Comparing with the total travelled
    // means the curve's length need not be known.
    if (f == 59) atHalf = travelled;
  }
  EXPECT_NEAR(atHalf / travelled, 0.75f, 0.01f);
}

TEST_F(Tweens, MakersRefuseMissingArguments) {
  auto& go = Make("a");
  auto& g = go.AddComponent<Gauge>();
  // One call has no waypoints and the other has neither getter nor setter. Each is logged and
  // gives back an empty handle instead of failing later during an Advance.
  e::Tween path = tw::Path(go.transform(), {}, 1.f);
  e::Tween fl = tw::Float(g, {}, {}, 1.f, 1.f);
  EXPECT_FALSE(path.active());
  EXPECT_FALSE(fl.active());
  EXPECT_EQ(world().tweens().count(), 0u);
  EXPECT_EQ(world().log().CountContaining("no tween started"), 2u);
  path.Ease(e::Ease::Linear).Delay(1).OnComplete([] {});  // harmless on an empty handle
}

// ------------------------------------------------------------ allocation ---

TEST_F(Tweens, AdvanceDoesNotAllocateWhileNoTweenStartsOrEnds) {
  auto& parent = Rig();
  std::vector<e::Tween> all;
  // Eight objects each carry one tween from every maker, on both clocks and with several eases, so
  // each kind of write runs under the counter.
  for (int i = 0; i < 8; ++i) {
    auto& go = Make("t", Vec3(0.f), &parent.transform());
    auto& g = go.AddComponent<Gauge>();
    // The 10 s durations far outlast the roughly one second run here, so no tween ends while
    // allocations are counted.
    all.push_back(tw::Move(go.transform(), Vec3(1, 2, 3), 10.f));
    all.push_back(tw::MoveLocal(go.transform(), Vec3(1, 2, 3), 10.f).Ease(e::Ease::OutBack));
    all.push_back(tw::MoveLocalY(go.transform(), 2.f, 10.f).Unscaled());
    all.push_back(tw::Rotate(go.transform(), e::math::Euler(0, 90, 0), 10.f));
    all.push_back(tw::RotateLocal(go.transform(), e::math::Euler(0, 45, 0), 10.f).Ease(e::Ease::InOutSine));
    all.push_back(tw::Scale(go.transform(), Vec3(2.f), 10.f));
    all.push_back(tw::Path(go.transform(), {Vec3(0.f), Vec3(1, 0, 0), Vec3(1, 0, 1)}, 10.f));
    all.push_back(FloatOn(g, 1.f, 10.f));
  }
  Frames(2);  // every tween has started and captured its start values
  std::size_t allocations = 0;
  {
    testing_support::AllocationCounter counter;
    // Calls the tweens directly rather than stepping the world, so work done elsewhere in a frame
    // does not enter the count.
    for (int i = 0; i < 60; ++i) world().tweens().Advance(kStep, kStep);
    // Read out before the checks, so that nothing the test macros allocate is counted.
    allocations = counter.count();
  }
  EXPECT_EQ(allocations, 0u);
  for (const auto& t : all) EXPECT_TRUE(t.active());

  // The counter does see allocations: starting a tween makes its state.
  testing_support::AllocationCounter counter;
  tw::MoveLocal(parent.transform(), Vec3(0.f), 1.f);
  EXPECT_GT(counter.count(), 0u);
}
