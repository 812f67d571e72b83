/*
 * Checks that look-pad drags turn the body sideways and tilt the camera up and down. A drag is
 * first added to a pending delta, and the next frame turns by it and clears it, so tests drag, run
 * a frame and then read the angles. The turn in degrees is pixels times sensitivity times
 * kDegreesPerPixel. ResetRotation levels the camera but leaves the body's yaw alone, so a test
 * that needs a fresh start also resets the body.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/ControlsFixture.h"

using engine::Vec2;
using namespace controls_test;

namespace {
constexpr float kDegreesPerPixel = engine::TouchLook::kDegreesPerPixel;
}

class TouchLook : public ControlsTest {};

TEST_F(TouchLook, TurnsBodyRightAndCameraUpByDragTimesSensitivity) {
  struct Case {
    float sensitivity;
    Vec2 drag;
  };
  for (const Case& c : {Case{12, {100, 0}}, Case{12, {-50, 40}}, Case{6, {0, -30}}, Case{30, {20, 10}}}) {
    SCOPED_TRACE(testing::Message() << "sensitivity " << c.sensitivity << " drag " << c.drag.x << ","
                                    << c.drag.y);
    look->ResetRotation();
    body->transform().rotation(engine::math::Identity());
    look->sensitivityX = look->sensitivityY = c.sensitivity;
    LookDrag(c.drag);
    Frames(1);
    // At sensitivity 12 the drag (-50, 40) gives -6 degrees of yaw and 4.8 of pitch.
    const float yaw = c.drag.x * c.sensitivity * kDegreesPerPixel;
    const float pitch = c.drag.y * c.sensitivity * kDegreesPerPixel;
    EXPECT_NEAR(BodyYaw(), yaw, 1e-3f);
    EXPECT_NEAR(look->horizontal(), yaw, 1e-4f);
    EXPECT_NEAR(CameraPitch(), pitch, 1e-3f);
    EXPECT_NEAR(look->vertical(), pitch, 1e-4f);
    // The body only yaws: it stays upright.
    EXPECT_NEAR(body->transform().up().y, 1.f, 1e-5f);
    // The drag was used up: further frames turn nothing.
    Frames(3);
    EXPECT_NEAR(BodyYaw(), yaw, 1e-3f);
    EXPECT_NEAR(CameraPitch(), pitch, 1e-3f);
  }
}

TEST_F(TouchLook, DoublingTheSensitivityDoublesTheTurn) {
  LookDrag({80, 25});
  Frames(1);
  const float yaw1 = BodyYaw(), pitch1 = CameraPitch();
  // Both resets are needed: without them the second drag would add to the first and read three
  // times the turn.
  look->ResetRotation();
  body->transform().rotation(engine::math::Identity());
  look->sensitivityX = look->sensitivityY = 24;
  LookDrag({80, 25});
  Frames(1);
  // Without these guards two turns of zero would pass the doubling check.
  ASSERT_GT(yaw1, 1.f);
  ASSERT_GT(pitch1, 1.f);
  EXPECT_NEAR(BodyYaw(), 2 * yaw1, 1e-3f);
  EXPECT_NEAR(CameraPitch(), 2 * pitch1, 1e-3f);
}

TEST_F(TouchLook, AddsDragsOfOneFrameAndTurnsOnTopOfTheBodysOwnRotation) {
  body->transform().rotation(engine::math::Euler(0, 30, 0));  // a script turned the body
  LookDrag({60, 0});
  LookDrag({40, 0});
  EXPECT_EQ(look->pendingDelta(), Vec2(100, 0));
  Frames(1);
  // The script's 30 degrees stay and the summed drags add 12, which makes 42.
  EXPECT_NEAR(BodyYaw(), 30.f + 100 * 12 * kDegreesPerPixel, 1e-3f);
  EXPECT_EQ(look->pendingDelta(), Vec2(0, 0));
}

TEST_F(TouchLook, ClampsTheAccumulatedPitch) {
  LookDrag({0, 400});
  LookDrag({0, 400});  // 96 degrees up in all
  Frames(1);
  EXPECT_FLOAT_EQ(look->vertical(), 80.f);
  EXPECT_NEAR(CameraPitch(), 80.f, 1e-3f);
  LookDrag({0, -100});  // from the clamp, not from 96
  Frames(1);
  // 80 less 12 degrees. Had the full 96 been kept, the result would be 84, clamped to 80.
  EXPECT_NEAR(CameraPitch(), 68.f, 1e-3f);
  LookDrag({0, -5000});
  Frames(1);
  EXPECT_FLOAT_EQ(look->vertical(), -80.f);
  EXPECT_NEAR(CameraPitch(), -80.f, 1e-3f);
}

TEST_F(TouchLook, ResetKeepsTheBodysYawAndLevelsTheCamera) {
  LookDrag({150, 50});
  Frames(1);
  const float yaw = BodyYaw();
  ASSERT_GT(yaw, 1.f);
  ASSERT_GT(CameraPitch(), 1.f);
  LookDrag({30, 30});  // pending when the reset comes: dropped
  look->ResetRotation();
  EXPECT_EQ(look->pendingDelta(), Vec2(0, 0));
  // This angle counts the turn since the last reset, so it is zero although the body still stands
  // at 18 degrees.
  EXPECT_EQ(look->horizontal(), 0.f);
  EXPECT_EQ(look->vertical(), 0.f);
  // If the pending drag had merely been put off, these frames would apply it.
  Frames(2);
  EXPECT_NEAR(BodyYaw(), yaw, 1e-3f);
  EXPECT_EQ(camera->transform().localRotation(), engine::math::Identity());
  // The camera looks straight ahead along the body.
  EXPECT_NEAR(glm::dot(camera->transform().forward(), body->transform().forward()), 1.f, 1e-5f);
  // Pitch starts again from level.
  LookDrag({0, 10});
  Frames(1);
  EXPECT_NEAR(CameraPitch(), 10 * 12 * kDegreesPerPixel, 1e-3f);
}

TEST_F(TouchLook, IgnoresDragsWhileBlockedAndRaisesOnDragOtherwise) {
  std::vector<Vec2> seen;
  look->onDrag.AddListener([&](Vec2 d) { seen.push_back(d); });
  auto& overlay = world().CreateObject("CamBlock");
  look->blocker = &overlay;

  LookDrag({100, 100});  // the overlay is shown
  // With the overlay hidden, the second drag is stopped by the flag alone, so each way of blocking
  // is tried by itself.
  overlay.SetActive(false);
  look->blocked = true;
  LookDrag({100, 100});
  Frames(1);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(BodyYaw(), 0.f);
  EXPECT_EQ(camera->transform().localRotation(), engine::math::Identity());

  look->blocked = false;
  LookDrag({10, 0});
  LookDrag({0, 0});  // reported too: listeners judge the movement themselves
  EXPECT_EQ(seen, (std::vector<Vec2>{{10, 0}, {0, 0}}));
  // Blocked after the drag but before the frame consumed it: dropped.
  look->blocked = true;
  Frames(1);
  look->blocked = false;
  // A second frame, now unblocked, shows that the drag was thrown away and not held back;
  // otherwise the body would turn by 1.2 degrees.
  Frames(1);
  EXPECT_EQ(BodyYaw(), 0.f);
}
