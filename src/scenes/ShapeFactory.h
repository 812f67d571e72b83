#pragma once
// Makers of simple 3D objects for scene builders: shapes the window draws
// (MeshRenderer with a material colour), optionally solid (a BoxCollider of
// the same box), and bare points (a transform only).
//
// Positions and yaw are local to the parent (world values without one);
// sizes are local metres; yaw is degrees about Y.
#include <memory>
#include <string>

#include "engine/math/Math.h"
#include "engine/object/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace game::scenes {

enum class Solid { No, Yes };

class ShapeFactory {
 public:
  static std::shared_ptr<engine::Material> Material(std::string name, engine::Color color);

  static engine::GameObject& Shape(std::string name, engine::Transform* parent, engine::MeshShape shape,
                                   engine::Vec3 position, engine::Vec3 size, engine::Color color,
                                   float yaw = 0);
  // A box; with Solid::Yes it also gets a BoxCollider filling it.
  static engine::GameObject& Box(std::string name, engine::Transform* parent, engine::Vec3 position,
                                 engine::Vec3 size, engine::Color color, Solid solid = Solid::No,
                                 float yaw = 0);
  // A level plane of size.x by size.y (x by z) whose centre lies at `centre`.
  static engine::GameObject& Floor(std::string name, engine::Transform* parent, engine::Vec3 centre,
                                   engine::Vec2 size, engine::Color color);
  static engine::GameObject& Point(std::string name, engine::Transform* parent, engine::Vec3 position,
                                   float yaw = 0);
  // A collider box of `size` around `center` (local metres) on the object.
  static engine::BoxCollider& AddBoxCollider(engine::GameObject& go, engine::Vec3 size,
                                             engine::Vec3 center = {0, 0, 0});
};

}  // namespace game::scenes
