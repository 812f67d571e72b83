/*
 * Turns drags into a body's yaw and a camera's pitch. Accepted drag events only gather in a
 * pending delta. The late update consumes the sum once and writes the transforms.
 */
#include "engine/input/TouchLook.h"

#include <algorithm>

#include "engine/object/GameObject.h"

namespace engine {

void TouchLook::body(Transform* t) { body_ = t ? &t->gameObject() : nullptr; }

Transform* TouchLook::body() const {
  if (GameObject* go = body_.get()) return &go->transform();
  return &transform();
}

void TouchLook::camera(Transform* t) { camera_ = t ? &t->gameObject() : nullptr; }

Transform* TouchLook::camera() const {
  GameObject* go = camera_.get();
  return go ? &go->transform() : nullptr;
}

bool TouchLook::isBlocked() const {
  const GameObject* overlay = blocker.get();
  return blocked || (overlay && overlay->activeInHierarchy());
}

void TouchLook::OnDrag(const PointerEventData& e) {
  if (isBlocked() || !isActiveAndEnabled()) return;
  pending_ += e.delta;
  onDrag.Invoke(e.delta);
}

void TouchLook::ResetRotation() {
  pending_ = Vec2(0, 0);
  yaw_ = 0;
  pitch_ = 0;
  if (Transform* cam = camera()) cam->localRotation(math::Identity());
}

void TouchLook::LateUpdate() {
  if (pending_ == Vec2(0, 0)) return;
  const Vec2 delta = pending_;
  // Cleared before the blocked check, so motion gathered before an overlay appeared is dropped,
  // not applied once it closes.
  pending_ = Vec2(0, 0);
  if (isBlocked()) return;

  const float yaw = delta.x * sensitivityX * kDegreesPerPixel;
  if (yaw != 0.f) {
    Transform* b = body();
    // Multiplying on the left turns about the world's up axis even when the body is tilted.
    b->rotation(math::AngleAxis(yaw, Vec3(0, 1, 0)) * b->rotation());
    yaw_ += yaw;
  }
  const float limit = std::max(0.f, maxPitch);
  const float vertical = invertY ? -delta.y : delta.y;
  // With the defaults, 100 pixels up add 100 x 12 x 0.01 = 12 degrees, so a pitch of 75 stops at
  // 80.
  pitch_ = std::clamp(pitch_ + vertical * sensitivityY * kDegreesPerPixel, -limit, limit);
  // Positive x turns the view down in this left-handed frame, hence the minus.
  if (Transform* cam = camera()) cam->localRotation(math::Euler(-pitch_, 0, 0));
}

}  // namespace engine
