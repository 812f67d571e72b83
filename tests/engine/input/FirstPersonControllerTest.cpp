/*
 * Puts stick, key, mouse and look-pad input into a small world, lets simulated time run, and
 * compares where the player body ends up with positions worked out by hand. Input is set first and
 * sampled when frames run, so a check made before a frame would still see the old state. The
 * expected distances rest on a walking speed of 3 units per second and a sprint factor of 2. Turns
 * come out as pixels times a sensitivity of 12 times the degrees per pixel. The stick, the keys
 * and the mouse end in the same movement and look path, which is why some tests count the drag
 * events raised.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input/ControlsFixture.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "support/AllocationCounter.h"

using engine::Key;
using engine::Vec2;
using engine::Vec3;
using namespace controls_test;

class FirstPersonController : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    walker = &Walker();
  }
  // Replaces the whole rotation rather than adding to it. Yaw 0 faces +z and yaw 90 faces +x,
  // which the expected directions below depend on.
  void FaceYaw(float degrees) { body->transform().rotation(engine::math::Euler(0, degrees, 0)); }
  // Ground distance covered since `from`.
  Vec3 Moved(const Vec3& from) const {
    // This is the straight line between two points, not the path walked: going out and back gives
    // zero. Height is dropped so that vertical settling cannot disturb a comparison.
    Vec3 d = BodyAt() - from;
    d.y = 0;
    return d;
  }

  engine::FirstPersonController* walker = nullptr;
};

TEST_F(FirstPersonController, WalksAlongTheBodysFacingAtWalkSpeed) {
  struct Case {
    float yaw;
    Vec2 stick;  // handle offset from the centre, in radii
    Vec3 direction;
  };
  const float s = std::sqrt(0.5f);
  // Yaw -45 with the stick forward heads for (-0.707, 0, 0.707), so one second at speed 3 gives
  // about -2.12 in x and 2.12 in z. At yaw 90 the body faces +x, so its right is -z.
  for (const Case& c :
       {Case{0, {0, 1}, {0, 0, 1}}, Case{90, {0, 1}, {1, 0, 0}}, Case{-45, {0, 1}, {-s, 0, s}},
        Case{90, {1, 0}, {0, 0, -1}}, Case{0, {0, -1}, {0, 0, -1}}, Case{180, {-1, 0}, {1, 0, 0}}}) {
    SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " stick " << c.stick.x << "," << c.stick.y);
    // The cases share one body, so position and yaw are set anew for each.
    body->transform().position({0, 1, 0});
    FaceYaw(c.yaw);
    HoldStickAt(kStickCentre + c.stick * kStickRadius);
    const Vec3 from = BodyAt();
    Seconds(1.0);
    const Vec3 moved = Moved(from);
    EXPECT_NEAR(moved.x, 3.f * c.direction.x, 1e-3f);
    EXPECT_NEAR(moved.z, 3.f * c.direction.z, 1e-3f);
    stick->OnPointerUp({kStickCentre});
    // One frame runs after the release so that the controller has read the centred stick before
    // the resting position is recorded.
    Frames(1);
    EXPECT_EQ(walker->moveInput(), Vec2(0, 0));
    const Vec3 stopped = BodyAt();
    Frames(10);
    EXPECT_EQ(BodyAt(), stopped);  // released: stands still
  }
}

TEST_F(FirstPersonController, HalfAStickWalksAtHalfSpeedWhateverTheFrameRate) {
  for (const double step : {1.0 / 30, 1.0 / 60, 1.0 / 144}) {
    SCOPED_TRACE(step);
    world().fixedStep(step);
    body->transform().position({0, 1, 0});
    HoldStickAt(kStickCentre + Vec2(0, 0.5f * kStickRadius));
    const Vec3 from = BodyAt();
    // Two seconds make 60, 120 or 288 frames for the three steps. At half speed each run should
    // cover 1.5 x 2 = 3 units.
    const int frames = static_cast<int>(std::lround(2.0 / step));
    Frames(frames);
    // The time is taken from the frames really run, so rounding the frame count cannot shift the
    // expectation.
    EXPECT_NEAR(Moved(from).z, 0.5f * 3.f * static_cast<float>(frames * step), 1e-3f);
    stick->OnPointerUp({kStickCentre});
  }
}

TEST_F(FirstPersonController, SprintsFromTheFlagTheHeldButtonOrShift) {
  auto& button = world().CreateObject("SprintButton").AddComponent<engine::Button>();
  walker->sprintButton = &button;
  HoldStickAt(kStickCentre + Vec2(0, kStickRadius));
  // Measures from wherever the body stands now, so the checks can follow one another without
  // putting it back.
  const auto walkedInASecond = [&] {
    const Vec3 from = BodyAt();
    Seconds(1.0);
    return Moved(from).z;
  };
  EXPECT_NEAR(walkedInASecond(), 3.f, 1e-3f);
  walker->sprint = true;
  EXPECT_NEAR(walkedInASecond(), 6.f, 1e-3f);
  // The flag has to be off before the button is tried, or the 6 units could come from the flag
  // alone.
  walker->sprint = false;
  ASSERT_TRUE(button.PointerDown());
  EXPECT_NEAR(walkedInASecond(), 6.f, 1e-3f);
  button.PointerUp();
  EXPECT_NEAR(walkedInASecond(), 3.f, 1e-3f);
  // Hidden while held: the button forgets the hold, so the sprint ends.
  ASSERT_TRUE(button.PointerDown());
  button.gameObject().SetActive(false);
  EXPECT_NEAR(walkedInASecond(), 3.f, 1e-3f);
  engine::input().Hold(Key::Shift);
  // Changed after the earlier sprints to show that the factor is read while walking: 3 x 1.5 =
  // 4.5.
  walker->sprintMultiplier = 1.5f;
  EXPECT_NEAR(walkedInASecond(), 4.5f, 1e-3f);
}

TEST_F(FirstPersonController, StopsAtAWall) {
  auto& wall = world().CreateObject("wall");
  wall.transform().position({0, 1, 3});
  wall.AddComponent<engine::BoxCollider>().size({10, 2, 1});  // face at z = 2.5
  HoldStickAt(kStickCentre + Vec2(0, kStickRadius));
  // Unhindered, three seconds would reach z = 9, well beyond the wall, so stopping at 2 is the
  // collider's doing.
  Seconds(3.0);
  EXPECT_NEAR(BodyAt().z, 2.f, 1e-3f);  // the face less the body's radius
  EXPECT_NEAR(BodyAt().x, 0.f, 1e-4f);
  // Pushing diagonally into it slides along it.
  stick->OnPointerUp({kStickCentre});
  HoldStickAt(kStickCentre + Vec2(kStickRadius, kStickRadius));
  Seconds(1.0);
  EXPECT_NEAR(BodyAt().z, 2.f, 1e-3f);
  // Just the sideways part of the diagonal is left, 3 x 0.707 = 2.12; the blocked part is not
  // turned into extra sideways speed. The wall reaches from x = -5 to 5, so the body is still in
  // front of it.
  EXPECT_NEAR(BodyAt().x, 3.f * std::sqrt(0.5f), 1e-3f);
}

TEST_F(FirstPersonController, StandsStillAndIgnoresTheMouseWhileTimeStandsStill) {
  HoldStickAt(kStickCentre + Vec2(0, kStickRadius));
  engine::input().Hold(Key::W);
  world().time().timeScale(0);
  const Vec3 from = BodyAt();
  // Thirty frames of 50 pixels would add up to 180 degrees if they counted.
  for (int i = 0; i < 30; ++i) {
    engine::input().AddLookDelta({50, 0});
    Frames(1);
  }
  EXPECT_EQ(BodyAt(), from);
  EXPECT_EQ(BodyYaw(), 0.f);
  world().time().timeScale(1);
  // Walking +z once time runs again also shows that no motion from the frozen frames was saved up;
  // a late half turn would send the body to -z.
  Seconds(1.0);
  EXPECT_NEAR(Moved(from).z, 3.f, 1e-3f);  // stick and key together: still unit input
}

TEST_F(FirstPersonController, WalksWithTheKeysWhileTheJoystickIsShown) {
  std::vector<Vec2> drags;
  stick->onDrag.AddListener([&](Vec2 a) { drags.push_back(a); });
  auto& in = engine::input();
  FaceYaw(90);
  in.Hold(Key::W);
  Vec3 from = BodyAt();
  Seconds(1.0);
  EXPECT_NEAR(Moved(from).x, 3.f, 1e-3f);
  // The key press counts as one drag of the joystick, not one per frame.
  EXPECT_EQ(drags, (std::vector<Vec2>{{0, 1}}));

  // The body faces +x, so its left is +z and both expected distances are positive. The changed
  // direction counts as a second drag.
  in.Hold(Key::Left);  // forward and left: a unit diagonal
  from = BodyAt();
  Seconds(1.0);
  EXPECT_NEAR(Moved(from).x, 3.f * std::sqrt(0.5f), 1e-3f);
  EXPECT_NEAR(Moved(from).z, 3.f * std::sqrt(0.5f), 1e-3f);
  EXPECT_EQ(drags.size(), 2u);

  // The keys stay held here, so standing still must come from the hidden joystick.
  stick->gameObject().SetActive(false);  // walking not offered yet
  from = BodyAt();
  Seconds(1.0);
  EXPECT_EQ(BodyAt(), from);
  stick->gameObject().SetActive(true);
  // Clears both keys before time runs again; otherwise the body would walk as soon as the joystick
  // is back.
  in.Reset();
  Seconds(1.0);
  EXPECT_EQ(drags.size(), 2u);
  EXPECT_EQ(Moved(from), Vec3(0, 0, 0));
}

TEST_F(FirstPersonController, TurnsWithTheMouseThroughTheTouchLook) {
  std::vector<Vec2> drags;
  look->onDrag.AddListener([&](Vec2 d) { drags.push_back(d); });
  auto& in = engine::input();
  in.AddLookDelta({60, 0});
  // Both motions fall in one frame and add up to (100, 20): 12 degrees of yaw and 2.4 of pitch,
  // reported as a single drag.
  in.AddLookDelta({40, 20});
  Frames(1);
  EXPECT_NEAR(BodyYaw(), 100 * 12 * engine::TouchLook::kDegreesPerPixel, 1e-3f);
  EXPECT_NEAR(CameraPitch(), 20 * 12 * engine::TouchLook::kDegreesPerPixel, 1e-3f);
  EXPECT_EQ(drags, (std::vector<Vec2>{{100, 20}}));
  EXPECT_EQ(in.lookDelta(), Vec2(0, 0));  // each motion turns the view once
  // Idle frames must not raise drags of zero length.
  Frames(5);
  EXPECT_EQ(drags.size(), 1u);

  // Blocked look: the mouse is ignored like a drag on the pad.
  look->blocked = true;
  const float yaw = BodyYaw();
  in.AddLookDelta({300, 0});
  Frames(1);
  EXPECT_EQ(BodyYaw(), yaw);
}

TEST_F(FirstPersonController, InvertedLookTurnsTheMouseAndThePadTheOtherWayUpAndDown) {
  look->invertY = true;
  std::vector<Vec2> drags;
  look->onDrag.AddListener([&](Vec2 d) { drags.push_back(d); });
  const float perPixel = 12 * engine::TouchLook::kDegreesPerPixel;
  engine::input().AddLookDelta({30, -20});  // the mouse moved right and down
  Frames(1);
  EXPECT_NEAR(CameraPitch(), 20 * perPixel, 1e-3f) << "a downward motion looks up";
  EXPECT_NEAR(BodyYaw(), 30 * perPixel, 1e-3f) << "the horizontal turn is not inverted";
  LookDrag({0, 10});  // a finger up the look pad
  Frames(1);
  // The mouse left the pitch at +2.4 degrees and the inverted pad takes 1.2 away, which leaves 10
  // pixels' worth.
  EXPECT_NEAR(CameraPitch(), 10 * perPixel, 1e-3f);
  EXPECT_EQ(drags, (std::vector<Vec2>{{30, -20}, {0, 10}})) << "the drags are reported as they came";
}

TEST_F(FirstPersonController, TurnsWithTheLookPadThenWalksTheNewWay) {
  // Like a person: a quarter turn on the look pad, then the stick forward.
  look->OnDrag({{900, 300}, {750, 0}, 1});  // 750 px x 12 x 0.01 = 90 degrees
  // The turn is applied when a frame runs, so this comes before the walk is measured.
  Frames(1);
  HoldStickAt(kStickCentre + Vec2(0, kStickRadius));
  const Vec3 from = BodyAt();
  Seconds(1.0);
  EXPECT_NEAR(Moved(from).x, 3.f, 1e-3f);
  EXPECT_NEAR(Moved(from).z, 0.f, 1e-3f);
}

TEST_F(FirstPersonController, AFrameOfWalkingAndLookingDoesNotAllocate) {
  auto& wall = world().CreateObject("wall");
  wall.transform().position({0, 1, 30});
  wall.AddComponent<engine::BoxCollider>().size({10, 2, 1});
  int drags = 0;
  stick->onDrag.AddListener([this, &drags](Vec2) { ++drags; });
  auto& in = engine::input();
  HoldStickAt(kStickCentre + Vec2(20, kStickRadius));
  in.Hold(Key::Shift);
  // These frames run before the counter exists, so whatever is allocated on first use stays out of
  // the count.
  Frames(10);
  testing_support::AllocationCounter allocations;
  for (int i = 0; i < 120; ++i) {
    stick->OnDrag({kStickCentre + Vec2(static_cast<float>(i % 40), kStickRadius)});
    // The pad's +1 and the mouse's -1 cancel in yaw, so the body keeps heading the same way while
    // pitch still changes every frame.
    LookDrag({1, 0.5f});
    in.AddLookDelta({-1, 0});
    Frames(1);
  }
  EXPECT_EQ(allocations.count(), 0u);
  EXPECT_GT(BodyAt().z, 10.f);  // it really walked
  EXPECT_EQ(drags, 2 + 120);    // the press and first slide, then one per frame
}
