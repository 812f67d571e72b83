#pragma once
// A perspective camera. The engine is left-handed with Y up: the camera looks
// along its object's +Z (transform().forward()), +X is screen right.
//
// Screen points are in pixels of platform().screen(), origin at the bottom
// left, x to the right, y up; their z is a distance in world units along the
// camera's forward. The camera's scale is ignored.
//
// Contract:
//  1. Camera::main() is searched in the world's component registry on every
//     call (nothing is cached across frames): the first active and enabled
//     camera, in creation order, on an object tagged "MainCamera"; else the
//     first active and enabled camera; else null.
//  2. ScreenPointToRay starts on the near clip plane; the ray through the
//     screen centre runs along the camera's forward.
//  3. WorldToScreenPoint inverts ScreenPointToRay for points in front of the
//     camera (z > 0). Behind the camera z is negative and x, y are mirrored;
//     a point on the camera's own plane maps to the screen centre with z = 0.
//  4. The window shows one camera, Camera::Drawn(): the active and enabled
//     camera with the highest depth; among equal depths the one created
//     last. Every camera fills the whole screen, so the view a scene wants
//     on top for a while (the register's monitor, a cut-scene, the store
//     front while renaming) gets a depth above the player's and is shown
//     only while that view is in use. The yard's depths: player 0, rename
//     view 5, register 10, cut-scene 20.
#include "engine/math/Geometry.h"
#include "engine/math/Math.h"
#include "engine/object/Component.h"

namespace engine {

class World;

class Camera : public Component {
 public:
  static Camera* main();
  // The camera the window draws (contract 4), or null.
  static Camera* Drawn(const World& world);

  // Vertical field of view in degrees, kept within [1, 179].
  float fieldOfView() const { return fieldOfView_; }
  void fieldOfView(float degrees);
  // Clip planes in world units; near stays above 0 and far above near.
  float nearClipPlane() const { return near_; }
  void nearClipPlane(float d);
  float farClipPlane() const { return far_; }
  void farClipPlane(float d);
  // Which camera is shown: the highest depth wins (contract 4).
  float depth() const { return depth_; }
  void depth(float d) { depth_ = d; }

  float aspect() const;  // screen width / height

  Ray ScreenPointToRay(const Vec3& screenPoint) const;
  Vec3 WorldToScreenPoint(const Vec3& worldPoint) const;

  // For the window: world-to-view (lookAtLH) and view-to-clip
  // (perspectiveLH_NO, clip z in [-1, 1]).
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix() const;

 private:
  float fieldOfView_ = 60.f;
  float near_ = 0.3f;
  float far_ = 1000.f;
  float depth_ = 0.f;
};

}  // namespace engine
