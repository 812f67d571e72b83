/*
 * Checks how a camera converts between pixels and world points, how it keeps its lens settings in
 * range, and which camera is picked as the main one. Expected values come from the camera's
 * transform, from plain trigonometry or from the view and projection matrices, so the conversions
 * are not only tested against each other. The pixel numbers assume a 1280 x 720 screen with its
 * origin at the bottom left, except where a test resizes it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

constexpr float kEps = 1e-4f;

float AngleDeg(const Vec3& a, const Vec3& b) {
  // Both vectors are normalized first, so the ray's length does not affect the angle.
  const float c = glm::dot(glm::normalize(a), glm::normalize(b));
  // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN; the
  // clamp prevents that.
  return std::acos(std::clamp(c, -1.f, 1.f)) * math::kRad2Deg;
}

void ExpectNear(const Vec3& actual, const Vec3& expected, float eps = kEps) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

}  // namespace

class CameraView : public testing_support::EngineTest {
 protected:
  // A camera turned away from every axis, so a mix-up of axes or handedness
  // shows in every check.
  Camera& MakeCamera(const Vec3& position = {1, 2, 3}, const Vec3& euler = {20, 35, 10}) {
    auto& go = world().CreateObject("cam");
    go.transform().position(position);
    go.transform().eulerAngles(euler);
    return go.AddComponent<Camera>();
  }
  // The platform's own screen, so a size set here is what the camera under test reads.
  Screen& screen() { return world().platform().screen(); }
};

TEST_F(CameraView, RayThroughTheScreenCentreRunsAlongTheForward) {
  Camera& cam = MakeCamera();
  const Transform& t = cam.transform();
  const Ray ray = cam.ScreenPointToRay(Vec3(640, 360, 0));
  ExpectNear(ray.direction, t.forward());
  // The ray starts on the near plane, not at the eye: 0.3 units along the forward with the default
  // near plane.
  ExpectNear(ray.origin, t.position() + t.forward() * cam.nearClipPlane());
}

TEST_F(CameraView, EdgeAndCornerRaysSpanTheFieldOfView) {
  Camera& cam = MakeCamera();
  const Transform& t = cam.transform();
  const float w = 1280, h = 720;
  const float halfV = 30.f;  // half of the default 60 degrees
  // The field of view is vertical, and the aspect ratio scales its tangent, not its angle: tan 30
  // * 1280 / 720 is about 1.026, so the horizontal half angle is about 45.7 degrees.
  const float halfH = std::atan(std::tan(halfV * math::kDeg2Rad) * w / h) * math::kRad2Deg;

  const Ray top = cam.ScreenPointToRay(Vec3(w / 2, h, 0));
  EXPECT_NEAR(AngleDeg(top.direction, t.forward()), halfV, 1e-3f);
  EXPECT_GT(glm::dot(top.direction, t.up()), 0.f);  // y grows upwards
  EXPECT_NEAR(glm::dot(top.direction, t.right()), 0.f, kEps);

  const Ray right = cam.ScreenPointToRay(Vec3(w, h / 2, 0));
  EXPECT_NEAR(AngleDeg(right.direction, t.forward()), halfH, 1e-3f);
  EXPECT_GT(glm::dot(right.direction, t.right()), 0.f);  // x grows to the right

  // Bottom-left pixel corner: left and down by the tangents of both half angles.
  const Ray corner = cam.ScreenPointToRay(Vec3(0, 0, 0));
  // In the camera's own space z runs along the forward, so x / z and y / z are the tangents
  // sought, whatever the direction's length.
  const Vec3 local = glm::inverse(t.rotation()) * corner.direction;
  EXPECT_NEAR(local.x / local.z, -std::tan(halfH * math::kDeg2Rad), kEps);
  EXPECT_NEAR(local.y / local.z, -std::tan(halfV * math::kDeg2Rad), kEps);
}

TEST_F(CameraView, FollowsTheScreenSizeOfThePlatform) {
  Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  screen().width(720);
  screen().height(1280);  // a portrait phone
  EXPECT_NEAR(cam.aspect(), 720.f / 1280.f, 1e-6f);
  const Ray right = cam.ScreenPointToRay(Vec3(720, 640, 0));
  // A narrower screen keeps the vertical angle and shrinks the horizontal one: 0.577 * 0.5625 is
  // about 0.325. The camera is not turned, so the world x / z can be compared directly.
  const float expected = std::tan(30.f * math::kDeg2Rad) * 720.f / 1280.f;
  EXPECT_NEAR(right.direction.x / right.direction.z, expected, kEps);
}

TEST_F(CameraView, WorldToScreenPointInvertsTheRayAndMatchesTheMatrices) {
  Camera& cam = MakeCamera();
  // Differs from the default 60, so a conversion that ignored the setting would disagree with the
  // others.
  cam.fieldOfView(50);
  const Mat4 viewProj = cam.projectionMatrix() * cam.viewMatrix();
  const Vec3 pixels[] = {{640, 360, 0}, {0, 0, 0}, {1280, 720, 0}, {100, 600, 0}, {1100, 50, 0}};
  for (const Vec3& px : pixels) {
    SCOPED_TRACE(testing::Message() << "pixel " << px.x << ", " << px.y);
    const Ray ray = cam.ScreenPointToRay(px);
    const Vec3 world = ray.GetPoint(25.f);
    const Vec3 back = cam.WorldToScreenPoint(world);
    EXPECT_NEAR(back.x, px.x, 1e-2f);
    EXPECT_NEAR(back.y, px.y, 1e-2f);
    // z is the distance along the forward, not along the ray.
    const float along = glm::dot(world - cam.transform().position(), cam.transform().forward());
    EXPECT_NEAR(back.z, along, 1e-3f);

    // The window's matrices put the point on the same pixel, inside the
    // clip volume.
    const Vec4 clip = viewProj * Vec4(world, 1.f);
    // The perspective divide; each visible axis then runs from -1 to 1. Pixel x = 100 corresponds
    // to 100 / 640 - 1 = -0.84375, which the next check maps back.
    const Vec3 ndc = Vec3(clip) / clip.w;
    EXPECT_NEAR((ndc.x + 1.f) * 0.5f * 1280.f, px.x, 1e-2f);
    EXPECT_NEAR((ndc.y + 1.f) * 0.5f * 720.f, px.y, 1e-2f);
    EXPECT_GT(ndc.z, -1.f);
    EXPECT_LT(ndc.z, 1.f);
  }
}

TEST_F(CameraView, PointsBehindTheCameraHaveNegativeDepth) {
  Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  EXPECT_LT(cam.WorldToScreenPoint(Vec3(0, 0, -5)).z, 0.f);
  // Level with the camera the depth is zero, so a plain perspective divide would give infinities
  // here.
  const Vec3 onPlane = cam.WorldToScreenPoint(Vec3(3, 1, 0));
  EXPECT_FLOAT_EQ(onPlane.z, 0.f);
  EXPECT_TRUE(std::isfinite(onPlane.x) && std::isfinite(onPlane.y));
}

TEST_F(CameraView, ClipPlanesAndFieldOfViewStayUsable) {
  Camera& cam = MakeCamera();
  EXPECT_FLOAT_EQ(cam.fieldOfView(), 60.f);
  EXPECT_FLOAT_EQ(cam.nearClipPlane(), 0.3f);
  EXPECT_FLOAT_EQ(cam.farClipPlane(), 1000.f);
  // Out-of-range values must be pulled into 1 to 179 degrees; the checks fix the limits, not the
  // exact result.
  cam.fieldOfView(0);
  EXPECT_GE(cam.fieldOfView(), 1.f);
  cam.fieldOfView(400);
  EXPECT_LE(cam.fieldOfView(), 179.f);
  cam.nearClipPlane(-1);
  EXPECT_GT(cam.nearClipPlane(), 0.f);
  // Beyond the default far plane of 1000. Whichever plane is set, the far one must end up behind
  // the near one; the checks leave open which of them gives way.
  cam.nearClipPlane(2000);
  EXPECT_GT(cam.farClipPlane(), cam.nearClipPlane());
  cam.farClipPlane(1);
  EXPECT_GT(cam.farClipPlane(), cam.nearClipPlane());
  // Read after all the extreme settings: equal clip planes, for example, would divide by zero in
  // the matrix.
  const Mat4 p = cam.projectionMatrix();
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(p[c][r]));
}

class MainCamera : public testing_support::EngineTest {
 protected:
  Camera& Make(const char* name, bool tagged) {
    auto& go = world().CreateObject(name);
    if (tagged) go.tag("MainCamera");
    return go.AddComponent<Camera>();
  }
};

TEST_F(MainCamera, PrefersTheTaggedCameraAndSkipsDisabledOnes) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& plain = Make("plain", false);
  EXPECT_EQ(Camera::main(), &plain);  // no tagged camera: the first enabled one
  Camera& tagged = Make("tagged", true);
  EXPECT_EQ(Camera::main(), &tagged);  // created later, still preferred

  // Disabling the component and deactivating its object are separate switches, and either one must
  // rule the camera out.
  tagged.enabled(false);
  EXPECT_EQ(Camera::main(), &plain);
  tagged.enabled(true);
  tagged.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), &plain);
  tagged.gameObject().SetActive(true);
  EXPECT_EQ(Camera::main(), &tagged);

  // Nothing is cached: a tag change and a destroy are seen at once.
  tagged.gameObject().tag("Untagged");
  EXPECT_EQ(Camera::main(), &plain);
  Camera& second = Make("second", true);
  world().DestroyImmediate(plain.gameObject());
  EXPECT_EQ(Camera::main(), &second);
  // The camera in tagged lost its tag above; it is found now as the one enabled camera left.
  second.enabled(false);
  EXPECT_EQ(Camera::main(), &tagged);
}
