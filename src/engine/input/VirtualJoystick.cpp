/*
 * Maps a held pointer's position to walking axes. A press inside the widget's rectangle claims the
 * pointer, and its id then filters later drags and releases. Press and drag share one placement
 * step, which recomputes the axes from the absolute position.
 */
#include "engine/input/VirtualJoystick.h"

#include <algorithm>

#include "engine/object/World.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Rect.h"

namespace engine {

namespace {

Vec2 ScreenSize() {
  const Screen& s = platform().screen();
  return Vec2(static_cast<float>(s.width()), static_cast<float>(s.height()));
}

}  // namespace

float VirtualJoystick::radiusPixels() const {
  const Rect* rect = GetComponent<Rect>();
  if (!rect) return 0.f;
  const PixelRect r = rect->ScreenRect(ScreenSize());
  return std::max(0.f, handleRange * 0.5f * std::min(r.width(), r.height()));
}

bool VirtualJoystick::OnPointerDown(const PointerEventData& e) {
  if (held_ || !isActiveAndEnabled()) return false;
  const Rect* rect = GetComponent<Rect>();
  if (!rect || !rect->Contains(e.position, ScreenSize())) return false;
  held_ = true;
  pointerId_ = e.pointerId;
  Place(e.position);
  onDrag.Invoke(axes_);
  return true;
}

void VirtualJoystick::OnDrag(const PointerEventData& e) {
  if (!held_ || e.pointerId != pointerId_) return;
  Place(e.position);
  onDrag.Invoke(axes_);
}

void VirtualJoystick::OnPointerUp(const PointerEventData& e) {
  if (!held_ || e.pointerId != pointerId_) return;
  held_ = false;
  axes_ = Vec2(0, 0);
}

// Without this, a widget disabled mid-drag would keep its last axes until the pointer's release.
void VirtualJoystick::OnDisable() {
  held_ = false;
  axes_ = Vec2(0, 0);
}

void VirtualJoystick::Place(Vec2 screenPoint) {
  const Rect* rect = GetComponent<Rect>();
  const float radius = radiusPixels();
  // A zero radius must stop here, before the division below.
  if (!rect || radius <= 0.f) {
    axes_ = Vec2(0, 0);
    return;
  }
  Vec2 v = (screenPoint - rect->ScreenRect(ScreenSize()).center()) / radius;
  const float len = glm::length(v);
  if (len > 1.f) v /= len;
  // The dead zone tests the length before the cut: at radius 50, a point 4 pixels out has length
  // 0.08, under the default 0.1.
  axes_ = len < deadZone ? Vec2(0, 0) : v;
}

}  // namespace engine
