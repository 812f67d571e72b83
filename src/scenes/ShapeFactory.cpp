/*
 * Builds game objects for scene code in layers: Point creates and places the object, Shape adds a
 * mesh with a material of its own, and Box and Floor go through Shape, Box adding a collider on
 * request.
 */
#include "scenes/ShapeFactory.h"

#include <utility>

namespace game::scenes {

std::shared_ptr<engine::Material> ShapeFactory::Material(std::string name, engine::Color color) {
  auto m = std::make_shared<engine::Material>(std::move(name));
  m->color(color);
  return m;
}

engine::GameObject& ShapeFactory::Point(std::string name, engine::Transform* parent, engine::Vec3 position,
                                        float yaw) {
  engine::GameObject& go = engine::CreateObject(std::move(name), parent);
  go.transform().localPosition(position);
  go.transform().localEulerAngles({0, yaw, 0});
  return go;
}

engine::GameObject& ShapeFactory::Shape(std::string name, engine::Transform* parent, engine::MeshShape shape,
                                        engine::Vec3 position, engine::Vec3 size, engine::Color color,
                                        float yaw) {
  // The name is copied here and moved only into the material below, so object and material both
  // carry it. Moving it in this call would leave the material with an unspecified name.
  engine::GameObject& go = Point(name, parent, position, yaw);
  auto& mesh = go.AddComponent<engine::MeshRenderer>();
  mesh.shape(shape);
  mesh.size(size);
  mesh.material(Material(std::move(name), color));
  return go;
}

engine::GameObject& ShapeFactory::Box(std::string name, engine::Transform* parent, engine::Vec3 position,
                                      engine::Vec3 size, engine::Color color, Solid solid, float yaw) {
  engine::GameObject& go = Shape(std::move(name), parent, engine::MeshShape::Box, position, size, color, yaw);
  // The collider gets the mesh's size and the default centre, so a {2, 1, 4} box is solid over
  // exactly {2, 1, 4}.
  if (solid == Solid::Yes) AddBoxCollider(go, size);
  return go;
}

engine::GameObject& ShapeFactory::Floor(std::string name, engine::Transform* parent, engine::Vec3 centre,
                                        engine::Vec2 size, engine::Color color) {
  // The second component of size becomes the z extent: {10, 6} gives {10, 0, 6}.
  return Shape(std::move(name), parent, engine::MeshShape::Plane, centre, {size.x, 0, size.y}, color);
}

engine::BoxCollider& ShapeFactory::AddBoxCollider(engine::GameObject& go, engine::Vec3 size,
                                                  engine::Vec3 center) {
  auto& collider = go.AddComponent<engine::BoxCollider>();
  collider.size(size);
  collider.center(center);
  return collider;
}

}  // namespace game::scenes
