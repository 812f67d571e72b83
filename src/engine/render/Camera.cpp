/*
 * Finds cameras by scanning the component registry and converts between world space and screen
 * pixels. ScreenPointToRay, WorldToScreenPoint and projectionMatrix share one field of view and
 * aspect(), so a change to the scaling in one must be made in the others, or picking no longer
 * matches the drawn image. The screen size is read on each call, so a resize takes effect at once.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/object/World.h"
#include "engine/platform/Platform.h"

namespace engine {

namespace {
constexpr float kMinNear = 1e-4f;  // world units
}

Camera* Camera::main() {
  Camera* firstEnabled = nullptr;
  for (Component* c : World::current().componentRegistry()) {
    if (!c || !c->isActiveAndEnabled()) continue;
    auto* cam = dynamic_cast<Camera*>(c);
    if (!cam) continue;
    if (cam->gameObject().CompareTag("MainCamera")) return cam;
    // Only remembered, not returned, because a tagged camera may still come later in the registry.
    if (!firstEnabled) firstEnabled = cam;
  }
  return firstEnabled;
}

Camera* Camera::Drawn(const World& world) {
  Camera* best = nullptr;
  for (Component* c : world.componentRegistry()) {
    if (!c || !c->isActiveAndEnabled()) continue;
    auto* cam = dynamic_cast<Camera*>(c);
    // The registry is in creation order: >= lets a later camera win a tie.
    if (cam && (!best || cam->depth() >= best->depth())) best = cam;
  }
  return best;
}

void Camera::fieldOfView(float degrees) {
  // std::clamp would pass a NaN through, hence the finite test first.
  if (std::isfinite(degrees)) fieldOfView_ = std::clamp(degrees, 1.f, 179.f);
}

void Camera::nearClipPlane(float d) {
  if (!std::isfinite(d)) return;
  near_ = std::max(d, kMinNear);
  // Moves far along: with far at 1000, a near of 1500 makes far 3000. To set both planes, set near
  // first, since farClipPlane clamps against the current near.
  if (far_ <= near_) far_ = near_ * 2.f;
}

void Camera::farClipPlane(float d) {
  if (!std::isfinite(d)) return;
  far_ = std::max(d, near_ * 1.001f);
}

float Camera::aspect() const {
  const Screen& s = gameObject().world().platform().screen();
  return static_cast<float>(s.width()) / static_cast<float>(s.height());
}

Ray Camera::ScreenPointToRay(const Vec3& screenPoint) const {
  const Screen& s = gameObject().world().platform().screen();
  // Maps 0..width to -1..1: at width 1920, x = 1440 gives 0.5.
  const float ndcX = 2.f * screenPoint.x / static_cast<float>(s.width()) - 1.f;
  const float ndcY = 2.f * screenPoint.y / static_cast<float>(s.height()) - 1.f;
  const float tanHalf = std::tan(fieldOfView_ * 0.5f * math::kDeg2Rad);
  // Direction in camera space through the pixel, on the plane z = 1.
  const Vec3 local(ndcX * tanHalf * aspect(), ndcY * tanHalf, 1.f);
  const Quat rot = transform().rotation();
  // local has z = 1, so scaling by near_ puts the origin on the flat near plane for off-centre
  // pixels too.
  return Ray(transform().position() + rot * (local * near_), rot * local);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& worldPoint) const {
  const Screen& s = gameObject().world().platform().screen();
  const Vec3 local = glm::inverse(transform().rotation()) * (worldPoint - transform().position());
  const float tanHalf = std::tan(fieldOfView_ * 0.5f * math::kDeg2Rad);
  float ndcX = 0.f, ndcY = 0.f;
  if (std::abs(local.z) > 1e-7f) {
    ndcX = local.x / (local.z * tanHalf * aspect());
    ndcY = local.y / (local.z * tanHalf);
  }
  return {(ndcX + 1.f) * 0.5f * static_cast<float>(s.width()),
          (ndcY + 1.f) * 0.5f * static_cast<float>(s.height()), local.z};
}

Mat4 Camera::viewMatrix() const {
  const Vec3 eye = transform().position();
  const Quat rot = transform().rotation();
  // lookAtLH takes a target point, not a direction, hence eye plus forward.
  return glm::lookAtLH(eye, eye + rot * Vec3(0, 0, 1), rot * Vec3(0, 1, 0));
}

Mat4 Camera::projectionMatrix() const {
  return glm::perspectiveLH_NO(fieldOfView_ * math::kDeg2Rad, aspect(), near_, far_);
}

}  // namespace engine
