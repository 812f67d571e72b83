#pragma once
// A player's fingers on the gameplay scene, for scenario tests that play as a
// person plays: a thumb on the joystick, a drag on the look pad, a finger on a
// button where it is drawn. The tests never move or turn the player
// themselves; every frame they step checks that the body only walked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/ScriptedPlayer.h"
#include "engine/input/FirstPersonController.h"
#include "engine/input/TouchLook.h"
#include "engine/input/VirtualJoystick.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "player/TrackPad.h"
#include "scenes/SceneFixture.h"

namespace scenario_test {

using engine::Vec2;
using engine::Vec3;

inline float Wrap(float degrees) { return std::remainder(degrees, 360.f); }
inline float YawOf(Vec3 d) { return std::atan2(d.x, d.z) * engine::math::kRad2Deg; }
inline float Flat(Vec3 a, Vec3 b) { return glm::distance(Vec2{a.x, a.z}, Vec2{b.x, b.z}); }

class FingerTest : public scenes_test::SceneTest {
 protected:
  // The scripted player's fingers: the tests play with the same thumbs.
  static constexpr float kMaxTurnPerFrame = app::ScriptedPlayer::kMaxTurnPerFrame;
  static constexpr float kWalkWithin = app::ScriptedPlayer::kWalkWithin;
  static constexpr float kAimed = app::ScriptedPlayer::kAimed;
  static constexpr int kStickFinger = app::ScriptedPlayer::kStickFinger;
  static constexpr int kPadFinger = app::ScriptedPlayer::kPadFinger;

  // Game seconds any one walk or look may take.
  explicit FingerTest(double giveUp) : giveUp_(giveUp) {}

  // Finds the player and its controls in the loaded scene.
  void BindControls() {
    body_ = &Obj("Player").transform();
    look_ = &Get<engine::TouchLook>("Player");
    walk_ = &Get<engine::FirstPersonController>("Player");
    stick_ = &Get<engine::VirtualJoystick>("Joystick");
    pad_ = &Get<game::TrackPad>("TouchLook");
    const engine::Screen& s = engine::platform().screen();
    screen_ = {static_cast<float>(s.width()), static_cast<float>(s.height())};
    stickCentre_ = Get<engine::Rect>("Joystick").ScreenRect(screen_).center();
    padRect_ = Get<engine::Rect>("TouchLook").ScreenRect(screen_);
    padFinger_ = padRect_.center();
    last_ = body_->position();
  }

  // Whether something else holds the view now (the player waits meanwhile).
  virtual bool Guided() const { return false; }

  // One frame, checking that the body only walked.
  void Frame() {
    Frames(1);
    const Vec3 now = body_->position();
    const float allowed =
        walk_->walkSpeed * walk_->sprintMultiplier * static_cast<float>(world().fixedStep());
    EXPECT_LE(Flat(last_, now), allowed * 1.01f) << "the player jumped";
    last_ = now;
  }

  float Yaw() const { return YawOf(body_->forward()); }
  Vec3 Eye() { return Get<engine::Camera>("PlayerCamera").transform().position(); }

  // A thumb drag on the look pad toward the wanted turn, at most a few
  // degrees a frame; the finger starts again from the middle at the pad's edge.
  void DragLook(float yawError, float pitchError) {
    const float perPixel = engine::TouchLook::kDegreesPerPixel;
    const float yaw = std::clamp(yawError, -kMaxTurnPerFrame, kMaxTurnPerFrame);
    const float pitch = std::clamp(pitchError, -kMaxTurnPerFrame, kMaxTurnPerFrame);
    const Vec2 delta{yaw / (look_->sensitivityX * perPixel), pitch / (look_->sensitivityY * perPixel)};
    if (!padRect_.Contains(padFinger_ + delta)) padFinger_ = padRect_.center();
    padFinger_ += delta;
    pad_->OnDrag({padFinger_, delta, kPadFinger});
  }

  // The walking thumb: pushed to the top of the stick, or let go.
  void Thumb(bool forward) {
    if (forward && !stick_->held()) {
      ASSERT_TRUE(stick_->OnPointerDown({stickCentre_, {0, 0}, kStickFinger})) << "the joystick is not there";
      const Vec2 top{0, stick_->radiusPixels()};
      stick_->OnDrag({stickCentre_ + top, top, kStickFinger});
    } else if (!forward && stick_->held()) {
      stick_->OnPointerUp({stickCentre_, {0, 0}, kStickFinger});
    }
  }

  // Walks until the body is within `stopAt` metres (on the floor) of target:
  // turning toward it, walking while roughly facing it, waiting while the
  // view is held.
  void WalkTo(Vec3 target, float stopAt) {
    const double until = world().time().time() + giveUp_;
    while (Flat(body_->position(), target) > stopAt) {
      ASSERT_LT(world().time().time(), until) << "the player did not get there";
      if (Guided()) {
        Thumb(false);
        Frame();
        continue;
      }
      const float error = Wrap(YawOf(target - body_->position()) - Yaw());
      if (std::abs(error) > 0.5f) DragLook(error, 0);
      Thumb(std::abs(error) < kWalkWithin);
      Frame();
    }
    Thumb(false);
    Frame();
  }

  // Turns and pitches the view until the screen centre is on `point`.
  void LookAt(Vec3 point) {
    const double until = world().time().time() + giveUp_;
    for (;;) {
      ASSERT_LT(world().time().time(), until) << "the player could not look there";
      if (Guided()) {
        Frame();
        continue;
      }
      const Vec3 d = point - Eye();
      const float yawError = Wrap(YawOf(d) - Yaw());
      const float pitch = std::atan2(d.y, glm::length(Vec2{d.x, d.z})) * engine::math::kRad2Deg;
      const float pitchError = pitch - look_->vertical();
      if (std::abs(yawError) < kAimed && std::abs(pitchError) < kAimed) break;
      DragLook(yawError, pitchError);
      Frame();
    }
    Frame();  // the ray looks along the new view
  }

  const double giveUp_;
  engine::Transform* body_ = nullptr;
  engine::TouchLook* look_ = nullptr;
  engine::FirstPersonController* walk_ = nullptr;
  engine::VirtualJoystick* stick_ = nullptr;
  game::TrackPad* pad_ = nullptr;
  Vec2 screen_{0, 0}, stickCentre_{0, 0}, padFinger_{0, 0};
  engine::PixelRect padRect_;
  Vec3 last_{0, 0, 0};
};

}  // namespace scenario_test
