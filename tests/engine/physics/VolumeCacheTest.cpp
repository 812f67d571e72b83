#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/physics/Shape.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {

constexpr float kTol = 1e-4f;
const Ray kForward(Vec3(0, 0, 0), Vec3(0, 0, 1));

// Counts trigger callbacks without allocating.
struct ContactCounter : Component {
  int enters = 0, stays = 0, exits = 0;
  void OnTriggerEnter(Collider&) override { ++enters; }
  void OnTriggerStay(Collider&) override { ++stays; }
  void OnTriggerExit(Collider&) override { ++exits; }
};

}  // namespace

// The physics caches each collider's world volume; every change that moves,
// turns, scales or resizes it must reach the next query and the next step.
class VolumeCache : public physics_test::PhysicsTest {
 protected:
  GameObject& Empty(const std::string& name, const Vec3& position, Transform* parent = nullptr) {
    auto& go = world().CreateObject(name, parent);
    go.transform().position(position);
    return go;
  }
  BoxCollider& ChildBox(GameObject& parent, const Vec3& localPosition, const Vec3& size) {
    auto& go = world().CreateObject("child", &parent.transform());
    go.transform().localPosition(localPosition);
    auto& c = go.AddComponent<BoxCollider>();
    c.size(size);
    return c;
  }
};

TEST_F(VolumeCache, EveryChangeReachesTheNextQuery) {
  // The scene: a collider off the ray (or elsewhere on it), and the change
  // after which the ray along +z from the origin must hit it.
  struct Scene {
    Collider* target;
    std::function<void()> change;
  };
  struct Case {
    const char* name;
    std::function<Scene()> make;
    float distance;  // where the ray then hits
  };
  const std::vector<Case> cases{
      {"parent moved",
       [this]() -> Scene {
         auto& parent = Empty("parent", {10, 0, 5});
         auto& box = ChildBox(parent, {0, 0, 0}, {1, 1, 1});
         return {&box, [&parent] { parent.transform().position({0, 0, 5}); }};
       },
       4.5f},
      {"grandparent moved",
       [this]() -> Scene {
         auto& top = Empty("top", {10, 0, 0});
         auto& mid = Empty("mid", {10, 0, 5}, &top.transform());
         auto& box = ChildBox(mid, {0, 0, 0}, {1, 1, 1});
         return {&box, [&top] { top.transform().position({0, 0, 0}); }};
       },
       4.5f},
      {"parent turned",
       [this]() -> Scene {
         // A 3 m long child beside the ray; a quarter turn of the parent
         // brings it onto the ray, lying across it (0.5 m deep along z).
         auto& parent = Empty("parent", {0, 0, 5});
         auto& box = ChildBox(parent, {2, 0, 0}, {1, 1, 3});
         return {&box, [&parent] { parent.transform().eulerAngles({0, 90, 0}); }};
       },
       2.5f},
      {"parent scaled",
       [this]() -> Scene {
         auto& parent = Empty("parent", {0, 0, 5});
         auto& box = ChildBox(parent, {0, 0, 0}, {1, 1, 1});
         return {&box, [&parent] { parent.transform().localScale({4, 4, 4}); }};
       },
       3.f},
      {"box resized",
       [this]() -> Scene {
         auto& box = Box("box", {0, 0, 5}, {1, 1, 1});
         return {&box, [&box] { box.size({1, 1, 3}); }};
       },
       3.5f},
      {"centre moved",
       [this]() -> Scene {
         auto& box = Box("box", {0, 0, 5}, {1, 1, 1});
         return {&box, [&box] { box.center({0, 0, -2}); }};
       },
       2.5f},
      {"sphere grown",
       [this]() -> Scene {
         auto& ball = Sphere("ball", {0, 0, 5}, 0.5f);
         return {&ball, [&ball] { ball.radius(2); }};
       },
       3.f},
      {"reparented without keeping its place",
       [this]() -> Scene {
         auto& box = Box("box", {0, 0, -5}, {1, 1, 1});
         auto& parent = Empty("parent", {0, 0, 10});
         return {&box, [&box, &parent] { box.transform().SetParent(&parent.transform(), false); }};
       },
       4.5f},
      {"moved and resized while disabled",
       [this]() -> Scene {
         auto& box = Box("box", {10, 0, 5}, {1, 1, 1});
         return {&box, [&box] {
                   box.enabled(false);
                   box.transform().position({0, 0, 5});
                   box.size({1, 1, 2});
                   box.enabled(true);
                 }};
       },
       4.f},
      {"parent moved while the object was inactive",
       [this]() -> Scene {
         auto& parent = Empty("parent", {10, 0, 5});
         auto& box = ChildBox(parent, {0, 0, 0}, {1, 1, 1});
         return {&box, [&parent] {
                   parent.SetActive(false);
                   parent.transform().position({0, 0, 5});
                   parent.SetActive(true);
                 }};
       },
       4.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [target, change] = c.make();
    // A wall far behind, so that a stale volume shows as the wrong hit
    // rather than as no hit at all.
    auto& wall = Box("wall", {0, 0, 40}, {4, 4, 1});
    Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast(kForward, hit, 100.f));  // the volumes are cached now
    const Collider* before = hit.collider;
    change();
    ASSERT_TRUE(physics().Raycast(kForward, hit, 100.f));
    EXPECT_EQ(hit.collider, target) << "before the change the ray hit " << before->gameObject().name();
    EXPECT_NEAR(hit.distance, c.distance, kTol);
    // The other queries see the same volume, and a step keeps it.
    std::vector<Collider*> found;
    physics().OverlapSphere(kForward.GetPoint(c.distance + 0.01f), 0.001f, found);
    EXPECT_EQ(found, std::vector<Collider*>{target});
    Frames(1);
    ASSERT_TRUE(physics().Raycast(kForward, hit, 100.f));
    EXPECT_NEAR(hit.distance, c.distance, kTol);
    world().DestroyImmediate(target->transform().root().gameObject());
    world().DestroyImmediate(wall.gameObject());
    EXPECT_EQ(physics().colliderCount(), 0u);
  }
}

TEST_F(VolumeCache, TriggersFollowChangesThatDoNotTouchTheCollidersOwnTransform) {
  struct Case {
    const char* name;
    std::function<void(GameObject&parent, SphereCollider&ball)> enter, leave;
  };
  const std::vector<Case> cases{
      {"parent moved",
       [](GameObject& p, SphereCollider&) {
         p.transform().position({0, 0, 0});
       },
       [](GameObject& p, SphereCollider&) {
         p.transform().position({-4, 0, 0});
       }},
      {"parent scaled",
       [](GameObject& p, SphereCollider&) {
         p.transform().localScale({6, 6, 6});
       },
       [](GameObject& p, SphereCollider&) {
         p.transform().localScale({1, 1, 1});
       }},
      {"radius grown", [](GameObject&, SphereCollider& b) { b.radius(3.5f); },
       [](GameObject&, SphereCollider& b) { b.radius(0.5f); }},
      {"centre moved",
       [](GameObject&, SphereCollider& b) {
         b.center({4, 0, 0});
       },
       [](GameObject&, SphereCollider& b) {
         b.center({0, 0, 0});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A 2 m trigger zone at the origin; a ball 0.5 m in radius on a child
    // of an object 4 m to the left.
    auto& zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    auto& counter = zone.gameObject().AddComponent<ContactCounter>();
    auto& parent = world().CreateObject("parent");
    parent.transform().position({-4, 0, 0});
    auto& ball = world().CreateObject("ball", &parent.transform()).AddComponent<SphereCollider>();
    ball.radius(0.5f);
    Frames(2);
    ASSERT_EQ(counter.enters, 0);
    c.enter(parent, ball);
    Frames(1);
    EXPECT_EQ(counter.enters, 1);
    c.leave(parent, ball);
    Frames(1);
    EXPECT_EQ(counter.exits, 1);
    EXPECT_EQ(physics().contactCount(), 0u);
    world().DestroyImmediate(zone.gameObject());
    world().DestroyImmediate(parent);
  }
}

// Colliders under one rigid body never touch: the body a collider belongs to
// is looked up again when bodies come and go and when parents change.
TEST_F(VolumeCache, CollidersFollowTheirBodyWhenBodiesOrParentsChange) {
  // A bystander body elsewhere keeps bodies registered throughout.
  Box("bystander", {50, 0, 0}, {1, 1, 1}).gameObject().AddComponent<Rigidbody>().isKinematic(true);
  auto& cart = world().CreateObject("cart");
  auto& reach = world().CreateObject("reach", &cart.transform()).AddComponent<SphereCollider>();
  reach.radius(1);
  reach.isTrigger(true);
  auto& load = world().CreateObject("load", &cart.transform()).AddComponent<BoxCollider>();
  Frames(1);
  EXPECT_EQ(physics().contactCount(), 1u);  // no body yet: two separate colliders

  auto& body = cart.AddComponent<Rigidbody>();
  body.isKinematic(true);
  Frames(1);
  EXPECT_EQ(physics().contactCount(), 0u) << "one body now";

  load.transform().SetParent(nullptr);
  Frames(1);
  EXPECT_EQ(physics().contactCount(), 1u) << "the load left the cart";

  load.transform().SetParent(&cart.transform());
  Frames(1);
  EXPECT_EQ(physics().contactCount(), 0u) << "the load is back";

  world().Destroy(body);
  Frames(2);
  EXPECT_EQ(physics().contactCount(), 1u) << "the body is gone";

  // A disabled body has left physics already; its end must still be noticed,
  // or the colliders would keep comparing with a freed body (AddressSanitizer).
  cart.AddComponent<Rigidbody>().isKinematic(true);
  Frames(1);
  ASSERT_EQ(physics().contactCount(), 0u);
  Rigidbody& second = *cart.GetComponent<Rigidbody>();
  second.enabled(false);
  Frames(1);
  world().Destroy(second);
  Frames(2);
  EXPECT_EQ(physics().contactCount(), 1u) << "the disabled body is gone";
}

// The grid the queries search must answer exactly what a check of every
// collider answers, whatever the sizes (from a few centimetres to far more
// than a cell, and wider than the grid holds), the places (beyond the
// grid's reach too) and the changes between queries.
TEST_F(VolumeCache, QueriesAnswerExactlyWhatAFullCheckAnswers) {
  Random& r = world().random();
  std::vector<Collider*> all;
  auto place = [&](Collider& c) {
    c.gameObject().layer(r.Range(0, 3));
    c.transform().eulerAngles({r.Range(0, 4) == 0 ? r.Range(0.f, 90.f) : 0.f, r.Range(0.f, 360.f), 0});
    all.push_back(&c);
  };
  for (int i = 0; i < 120; ++i) {
    const Vec3 p(r.Range(-25.f, 25.f), r.Range(-2.f, 2.f), r.Range(-25.f, 25.f));
    const float big = i % 10 == 0 ? 12.f : 1.f;
    if (i % 3 == 0)
      place(Sphere("s", p, r.Range(0.05f, 1.5f) * big, i % 2 == 0));
    else
      place(
          Box("b", p, Vec3(r.Range(0.05f, 3.f), r.Range(0.1f, 2.f), r.Range(0.05f, 3.f)) * big, i % 4 == 0));
  }
  place(Box("field", {0, -1, 0}, {400, 0.2f, 400}));  // more cells than the grid files
  place(Sphere("far", {3e6f, 0, 0}, 2.f));            // beyond the grid's reach

  struct Reference {
    Collider* collider = nullptr;
    float distance = 0;
  };
  auto rayReference = [&](const Ray& ray, float maxDistance, LayerMask mask, bool triggers) {
    Reference best;
    float bestDistance = maxDistance;
    for (Collider* c : all) {
      if (!c->isActiveAndEnabled() || !((mask >> c->gameObject().layer()) & 1u)) continue;
      if (!triggers && c->isTrigger()) continue;
      const Shape s = c->worldShape();
      float d;
      Vec3 n;
      if (shape::Contains(s, ray.origin) || !shape::Raycast(s, ray, bestDistance, d, n)) continue;
      if (best.collider && d >= bestDistance) continue;
      best = {c, d};
      bestDistance = d;
    }
    return best;
  };
  auto overlapReference = [&](const Shape& q, LayerMask mask, bool triggers) {
    std::vector<Collider*> out;
    for (Collider* c : all) {
      if (!c->isActiveAndEnabled() || !((mask >> c->gameObject().layer()) & 1u)) continue;
      if (!triggers && c->isTrigger()) continue;
      if (shape::Overlap(q, c->worldShape())) out.push_back(c);
    }
    std::sort(out.begin(), out.end());
    return out;
  };

  std::vector<Collider*> found;
  int hits = 0, overlaps = 0;
  for (int round = 0; round < 40; ++round) {
    for (Collider* c : all) {
      const int roll = r.Range(0, 100);
      if (roll < 20) c->transform().Translate({r.Range(-3.f, 3.f), 0, r.Range(-3.f, 3.f)});
      if (roll >= 20 && roll < 25) c->enabled(!c->enabled());  // renumbers the registered colliders
      if (roll == 25) c->transform().Rotate({0, r.Range(-90.f, 90.f), 0});
      if (roll == 26) c->isTrigger(!c->isTrigger());
      if (roll == 27)
        if (auto* b = dynamic_cast<BoxCollider*>(c)) b->size(b->size() * r.Range(0.5f, 2.f));
    }
    if (round % 4 == 0) Frames(1);
    for (int q = 0; q < 25; ++q) {
      SCOPED_TRACE(testing::Message() << "round " << round << " query " << q);
      const LayerMask mask = q % 5 == 0 ? (1u << r.Range(0, 3)) : kAllLayers;
      const bool triggers = q % 3 != 0;
      const Vec3 origin(r.Range(-30.f, 30.f), r.Range(-2.f, 2.f), r.Range(-30.f, 30.f));
      const Vec3 direction(r.Range(-1.f, 1.f), r.Range(-0.3f, 0.3f), r.Range(-1.f, 1.f));
      const float lengths[] = {r.Range(0.5f, 6.f), r.Range(20.f, 80.f),
                               std::numeric_limits<float>::infinity()};
      const float length = lengths[q % 3];
      const Ray ray(origin, direction);
      const Reference expected = rayReference(ray, length, mask, triggers);
      RaycastHit hit;
      ASSERT_EQ(physics().Raycast(ray, hit, length, mask, triggers), expected.collider != nullptr) << length;
      if (expected.collider) {
        EXPECT_EQ(hit.collider, expected.collider);
        EXPECT_NEAR(hit.distance, expected.distance, 1e-5f * std::max(1.f, expected.distance));
        ++hits;
      }

      const float radius = q % 4 == 0 ? r.Range(5.f, 30.f) : r.Range(0.1f, 3.f);
      physics().OverlapSphere(origin, radius, found, mask, triggers);
      std::sort(found.begin(), found.end());
      ASSERT_EQ(found, overlapReference(Shape::Sphere(origin, radius), mask, triggers));
      overlaps += static_cast<int>(found.size());

      const Vec3 half(r.Range(0.1f, 4.f), r.Range(0.1f, 2.f), r.Range(0.1f, 4.f));
      const Quat turn = math::Euler(0, r.Range(0.f, 360.f), 0);
      physics().OverlapBox(origin, half, found, turn, mask, triggers);
      std::sort(found.begin(), found.end());
      ASSERT_EQ(found, overlapReference(Shape::Box(origin, turn, half), mask, triggers));
    }
  }
  EXPECT_GT(hits, 300);  // the scene really had things to hit and meet
  EXPECT_GT(overlaps, 1000);
}

// Leaving renumbers the registered colliders; every one that stays must
// still be found where it is, and none that left.
TEST_F(VolumeCache, CollidersStayFoundWhileOthersLeaveAndReturn) {
  std::vector<BoxCollider*> boxes;
  for (int i = 0; i < 8; ++i) boxes.push_back(&Box("box", {3.f * static_cast<float>(i), 0, 0}, {1, 1, 1}));
  Random& r = world().random();
  std::vector<Collider*> found;
  for (int round = 0; round < 40; ++round) {
    BoxCollider& b = *boxes[static_cast<std::size_t>(r.Range(0, 8))];
    b.enabled(!b.enabled());
    if (round % 3 == 0) Frames(1);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "round " << round << ", box " << i);
      BoxCollider* box = boxes[i];
      physics().OverlapSphere(box->transform().position(), 0.1f, found);
      EXPECT_EQ(found, box->enabled() ? std::vector<Collider*>{box} : std::vector<Collider*>{});
      RaycastHit hit;
      const bool any =
          physics().Raycast(Ray(box->transform().position() - Vec3(0, 0, 2), {0, 0, 1}), hit, 3.f);
      EXPECT_EQ(any ? hit.collider : nullptr, box->enabled() ? box : nullptr);
    }
  }
}

// Steps, rays and overlaps that repeat the work of the ones before allocate
// nothing, while triggers move across cells, bodies rest and contacts last.
TEST_F(VolumeCache, SteadyStepsAndQueriesDoNotAllocate) {
  Random& r = world().random();
  for (int i = 0; i < 60; ++i) Box("station", {r.Range(-15.f, 15.f), 0, r.Range(-15.f, 15.f)}, {1, 1, 1});
  std::vector<GameObject*> movers;
  for (int i = 0; i < 12; ++i) {
    auto& m = Sphere("mover", {r.Range(-15.f, 15.f), 0.5f, r.Range(-15.f, 15.f)}, 0.6f, true);
    m.gameObject().AddComponent<ContactCounter>();
    m.gameObject().AddComponent<Rigidbody>().isKinematic(true);
    movers.push_back(&m.gameObject());
  }
  for (int i = 0; i < 6; ++i)
    Box("crate", {r.Range(-15.f, 15.f), 3, r.Range(-15.f, 15.f)}, {0.5f, 0.5f, 0.5f})
        .gameObject()
        .AddComponent<Rigidbody>();
  auto& zone = Box("zone", {0, 0, 0}, {12, 2, 12}, true).gameObject().AddComponent<ContactCounter>();
  std::vector<Collider*> found;
  std::vector<Collider*> ignored;
  int hits = 0;
  // Each mover swings 8 m to and fro along x over 120 frames; the first
  // swing takes every bucket and scratch list to its size.
  auto frame = [&](int f) {
    const float step = (f / 60) % 2 == 0 ? 0.14f : -0.14f;
    for (GameObject* m : movers) m->transform().Translate({step, 0, 0});
    Frames(1);
    RaycastHit hit;
    const float a = static_cast<float>(f) * 0.05f;
    hits += physics().Raycast(Ray({0, 0.5f, 0}, {std::cos(a), 0, std::sin(a)}), hit, 8.f) ? 1 : 0;
    physics().OverlapSphere(movers[0]->transform().position(), 2.f, found);
    physics().OverlapBox({0, 0, 0}, {3, 1, 3}, ignored);
  };
  for (int f = 0; f < 240; ++f) frame(f);
  const int enters = zone.enters, stays = zone.stays;
  testing_support::AllocationCounter allocations;
  for (int f = 240; f < 480; ++f) frame(f);
  EXPECT_EQ(allocations.count(), 0u);
  // There were rays to hit and contacts to begin, keep and end.
  EXPECT_GT(hits, 100);
  EXPECT_GT(zone.enters, enters);
  EXPECT_GT(zone.stays, stays + 100);
}
