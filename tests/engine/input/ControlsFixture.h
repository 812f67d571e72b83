#pragma once
// A world with the controls of a first-person player: a joystick widget, a
// body with a camera child, the touch look and, on request, the walking
// controller.
#include "engine/input/FirstPersonController.h"
#include "engine/input/Input.h"
#include "engine/input/TouchLook.h"
#include "engine/input/VirtualJoystick.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Rect.h"
#include "support/EngineFixture.h"

namespace controls_test {

// The joystick's square: 200 pixels wide, centred at (200, 200) on the
// default 1280 x 720 screen, so its radius is 100 pixels.
inline constexpr engine::Vec2 kStickCentre{200, 200};
inline constexpr float kStickRadius = 100.f;

class ControlsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto& pad = world().CreateObject("Joystick");
    auto& rect = pad.AddComponent<engine::Rect>();
    rect.anchorMin({0, 0});
    rect.anchorMax({0, 0});
    rect.anchoredPosition(kStickCentre);
    rect.sizeDelta({2 * kStickRadius, 2 * kStickRadius});
    stick = &pad.AddComponent<engine::VirtualJoystick>();

    body = &world().CreateObject("Player");
    body->transform().position({0, 1, 0});
    camera = &world().CreateObject("Camera", &body->transform());
    camera->transform().localPosition({0, 0.7f, 0});
    look = &body->AddComponent<engine::TouchLook>();
    look->camera(&camera->transform());
  }

  // Adds the character controller and the walking controller to the body.
  engine::FirstPersonController& Walker() {
    auto& cc = body->AddComponent<engine::CharacterController>();
    cc.radius(0.5f);
    cc.height(2.f);
    auto& fp = body->AddComponent<engine::FirstPersonController>();
    fp.joystick = stick;
    fp.look = look;
    return fp;
  }

  // A finger that goes down at the stick's centre and slides to a point.
  void HoldStickAt(engine::Vec2 point) {
    ASSERT_TRUE(stick->OnPointerDown({kStickCentre}));
    stick->OnDrag({point, point - kStickCentre});
  }
  void LookDrag(engine::Vec2 delta) { look->OnDrag({{640, 360}, delta, 1}); }

  float BodyYaw() const {
    const engine::Vec3 f = body->transform().forward();
    return std::atan2(f.x, f.z) * engine::math::kRad2Deg;
  }
  // Degrees the camera looks above level.
  float CameraPitch() const {
    const engine::Vec3 f = camera->transform().forward();
    return std::asin(std::clamp(f.y, -1.f, 1.f)) * engine::math::kRad2Deg;
  }
  engine::Vec3 BodyAt() const { return body->transform().position(); }

  engine::VirtualJoystick* stick = nullptr;
  engine::GameObject* body = nullptr;
  engine::GameObject* camera = nullptr;
  engine::TouchLook* look = nullptr;
};

}  // namespace controls_test
