/*
 * Collects floors and box obstacles, turns those that count into one bake input, and bakes again
 * when a gate's state differs from the recorded one. Only obstacles are compared each frame, so a
 * floor or setting changed later needs an explicit Bake.
 */
#include "scenes/NavFloorBaker.h"

#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"

namespace game::scenes {

void NavFloorBaker::AddFloor(const engine::GameObject& plane) {
  const engine::MeshRenderer* mesh = plane.GetComponent<engine::MeshRenderer>();
  if (!mesh) return;
  const engine::Bounds b = mesh->bounds();
  // The floor lies at the bottom of the bounds and keeps only their x and z extent.
  floors.push_back({{b.center.x, b.min().y, b.center.z}, {b.size().x, b.size().z}});
}

engine::NavObstacle NavFloorBaker::BoxOf(const engine::BoxCollider& box) {
  const engine::Transform& t = box.transform();
  const engine::Vec3 forward = t.forward();
  // Yaw is measured from +z towards +x: a forward of (1, 0, 0) gives 90 degrees. Tilt is not
  // carried over.
  const float yaw = glm::degrees(std::atan2(forward.x, forward.z));
  return {t.TransformPoint(box.center()), box.size() * t.lossyScale(), yaw};
}

void NavFloorBaker::AddObstacle(const engine::BoxCollider& box, engine::GameObject* gate) {
  obstacles.push_back({BoxOf(box), engine::Ref<engine::GameObject>(gate), gate != nullptr});
}

bool NavFloorBaker::Shown(const Obstacle& o) {
  // The flag tells an obstacle that never had a gate from one whose gate was destroyed, as both
  // hold an empty reference.
  if (!o.gated) return true;
  const engine::GameObject* gate = o.gate.get();
  return gate && gate->activeInHierarchy();
}

bool NavFloorBaker::Bake() {
  input_.floors = floors;
  input_.settings = settings;
  input_.obstacles.clear();
  bakedShown_.resize(obstacles.size());
  for (std::size_t i = 0; i < obstacles.size(); ++i) {
    const bool shown = Shown(obstacles[i]);
    // Recorded before the bake's result is known, so a failure is not repeated every frame.
    bakedShown_[i] = shown;
    if (shown) input_.obstacles.push_back(obstacles[i].box);
  }
  std::string error;
  if (!engine::nav().Bake(input_, &error)) {
    engine::log().Error(engine::Str("Navigation: the yard's mesh was not baked: ", error));
    return false;
  }
  ++bakes_;
  return true;
}

void NavFloorBaker::LateUpdate() {
  // A different count means that obstacles were added or removed since the last bake.
  bool changed = bakedShown_.size() != obstacles.size();
  for (std::size_t i = 0; i < obstacles.size() && !changed; ++i)
    changed = Shown(obstacles[i]) != static_cast<bool>(bakedShown_[i]);
  if (changed) Bake();
}

}  // namespace game::scenes
