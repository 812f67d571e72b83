/*
 * Gives physics tests one-line placement of a named box or sphere in the fixture's world. Each
 * helper sets layer and position before adding the collider, then returns it for further changes.
 */
#pragma once
// A fresh world with helpers that place colliders.
#include <string>

#include "engine/physics/Physics.h"
#include "support/EngineFixture.h"

namespace physics_test {

class PhysicsTest : public testing_support::EngineTest {
 protected:
  engine::Physics& physics() { return world().physics(); }

  // The position is the middle and size holds full edge lengths: size 1 at z = 5 puts the front
  // face at 4.5.
  engine::BoxCollider& Box(const std::string& name, const engine::Vec3& position, const engine::Vec3& size,
                           bool trigger = false, int layer = 0) {
    auto& go = world().CreateObject(name);
    go.layer(layer);
    go.transform().position(position);
    auto& c = go.AddComponent<engine::BoxCollider>();
    c.size(size);
    c.isTrigger(trigger);
    return c;
  }

  engine::SphereCollider& Sphere(const std::string& name, const engine::Vec3& position, float radius,
                                 bool trigger = false, int layer = 0) {
    auto& go = world().CreateObject(name);
    go.layer(layer);
    go.transform().position(position);
    auto& c = go.AddComponent<engine::SphereCollider>();
    c.radius(radius);
    c.isTrigger(trigger);
    return c;
  }
};

}  // namespace physics_test
