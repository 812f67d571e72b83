#pragma once
// The world's physics: ray and overlap queries over the registered colliders,
// gravity for rigid bodies, and trigger contacts.
//
// A physics step (world phase 1, only while game time advances):
//  1. bodies: every non-kinematic rigid body falls and lands (Rigidbody.h)
//  2. contacts: every pair of registered colliders, at least one a trigger,
//     whose volumes overlap (touching counts) is a contact; pairs on the same
//     object or on the same rigid body are not
//  3. events, collected first, then sent in this order: OnTriggerExit for
//     contacts that ended, OnTriggerEnter for new ones, OnTriggerStay for
//     lasting ones (each group in a fixed order of the colliders' ids)
// Each event goes to every enabled component of the object on each side:
// collider A's object gets OnTriggerEnter(B), then B's object gets
// OnTriggerEnter(A). Enter and Stay reach components that are active and
// enabled; Exit reaches enabled components even of an object just made
// inactive. Components may enable, disable and destroy colliders and objects
// from inside these callbacks: every call is checked first, and a pending
// Enter or Stay is dropped once either collider has left physics since it was
// collected. Objects waiting for destruction get no calls.
//
// A collider that leaves physics (disabled, deactivated, destroyed) ends its
// contacts at once:
//   other side   gets OnTriggerExit(collider) unless its object is being destroyed
//   own object   gets OnTriggerExit(other) unless it is being destroyed; this
//                includes an object being deactivated, whose components may
//                already have had OnDisable
// so no component keeps a contact it was never told has ended. Exit goes only
// to components that were sent the Enter: a contact ended while its Enter is
// still being sent skips the components not reached yet. Registering again
// reports Enter at the next step.
//
// Queries read the colliders' current transforms; only active, enabled
// colliders exist for them. Boxes are oriented boxes (Shape.h).
//
// Each registered collider's world volume is cached with the version of its
// transform (Transform::version) and recomputed only after that version or
// the collider's own size, centre or radius changed. A step and every query
// first bring the stale entries up to date, so a move made in the same frame
// is seen, and a collider that does not move costs one version check. The
// cached volumes are filed in a grid of the x-z plane (CellGrid.h), which
// trigger contacts, rays, overlaps, landing bodies and the character
// controller search instead of every collider. A step or query that
// repeats the work of the one before allocates nothing.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/object/Object.h"
#include "engine/physics/CellGrid.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Shape.h"

namespace engine {

class GameObject;
class Transform;
class CharacterController;

// Bit i selects layer i of GameObject::layer().
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;

// Filled by a query that reports a hit; gameObject() and transform() need one.
struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0, 0, 0};   // world metres
  Vec3 normal{0, 0, 0};  // outward surface normal at the point
  float distance = 0;    // metres from the ray's origin
  GameObject& gameObject() const;
  Transform& transform() const;
};

class Physics {
 public:
  static constexpr float kGravity = 9.81f;  // metres per second squared, downwards

  Physics();
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // World phase 1; dt in game seconds, > 0.
  void Step(float dt);

  // The nearest collider on the mask that the ray enters within maxDistance.
  // Triggers are hit unless hitTriggers is false; a collider that contains
  // the ray's origin is not hit.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask = kAllLayers,
               bool hitTriggers = true) const;
  // Colliders on the mask whose volumes meet the sphere or the oriented box.
  // Clears results first; returns the count.
  std::size_t OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& results,
                            LayerMask mask = kAllLayers, bool hitTriggers = true) const;
  std::size_t OverlapBox(const Vec3& center, const Vec3& halfExtents, std::vector<Collider*>& results,
                         const Quat& orientation = math::Identity(), LayerMask mask = kAllLayers,
                         bool hitTriggers = true) const;

  // Height of the floor plane bodies land on and the character walks on (world metres).
  float floorHeight() const { return floorHeight_; }
  void floorHeight(float y) { floorHeight_ = y; }

  std::size_t colliderCount() const { return proxies_.size(); }
  std::size_t bodyCount() const { return bodies_.size(); }
  std::size_t contactCount() const { return contacts_.size(); }

  // Drops every contact without events and stops stepping; the world calls it
  // before it tears its objects down, so teardown sends no trigger callbacks.
  void Shutdown();

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class CharacterController;

  enum class EventKind : std::uint8_t { Enter, Stay, Exit };

  // A registered collider and its cached world volume. The fields the
  // version check and the broad phase read come first.
  struct Proxy {
    const Transform* transform;
    std::uint32_t version;  // transform version the volume was computed at
    bool stale;             // the collider's size, centre or radius changed since
    bool trigger;           // follows Collider::isTrigger
    bool bodyKnown;         // body was looked up at bodyVersion and bodyEpoch
    CellGrid::Span span;    // cells the volume is filed under
    Bounds aabb;            // == shape.aabb
    Collider* collider;
    GameObject* object;
    Rigidbody* body;  // attached body as of the last step with registered bodies (unread otherwise)
    std::uint32_t bodyVersion, bodyEpoch;
    std::uint64_t id;  // the collider's instance id
    Shape shape;
  };
  // A proxy of a registered body: which body (its slot) and which proxy.
  struct BodyProxy {
    std::uint32_t slot, proxy;
  };
  // A pair of colliders, the lower instance id first. toldA / toldB: the
  // Enter has been sent to that side, so an early end must send it an Exit.
  struct Contact {
    std::uint64_t idA, idB;
    Collider* a;
    Collider* b;
    bool fresh;
    bool toldA, toldB;
  };
  struct PendingEvent {
    EventKind kind;
    Ref<Collider> a, b;
    std::uint64_t serialA, serialB;
  };
  // An Enter being sent to an object's components; reached counts the
  // components already called, so an Exit that interrupts it goes only to them.
  struct Delivery {
    const GameObject* object;
    const Collider* self;
    const Collider* other;
    std::size_t reached;
  };
  struct BodyVolume {
    Vec3 min, max;
    bool any, solid;
  };

  void Register(Collider& c);
  void Unregister(Collider& c);
  void Register(Rigidbody& b);
  void Unregister(Rigidbody& b);

  // Recomputes the volumes whose transform or collider changed.
  void Sync() const;
  // Sync for a step: also looks up the attached bodies that may have changed
  // and lists the triggers.
  void SyncForStep();
  void Refresh(std::uint32_t i) const;
  void Touch(const Collider& c);  // the collider's size, centre or radius changed
  void TriggerChanged(const Collider& c);
  void BodiesChanged() { ++bodyEpoch_; }
  // Calls f(i) once for each proxy filed under a cell of span (for every
  // proxy when span is wide): a superset of those whose bounds meet a box
  // that span covers. f must not register or unregister colliders.
  template <class F>
  void Candidates(const CellGrid::Span& span, F&& f) const;

  void StepBodies(float dt);
  void FindContacts();
  void MergeContacts();
  void DispatchEvents();
  Contact* FindContact(std::uint64_t idA, std::uint64_t idB);
  template <class Valid>
  void Deliver(EventKind kind, Collider& self, const Ref<Collider>& other, bool requireActive,
               const Valid& valid);

  // The colliders on the mask (triggers only with hitTriggers) that overlap
  // the query shape, in proxy order, into results (cleared first).
  std::size_t Overlap(const Shape& q, std::vector<Collider*>& results, LayerMask mask,
                      bool hitTriggers) const;
  // Non-trigger colliders on the mask whose bounds meet region, other than
  // those in exclude's subtree (the character controller's own).
  void CollectSolids(const Bounds& region, LayerMask mask, const Transform* exclude,
                     std::vector<Shape>& out) const;

  // The volume cache: queries are const, and bring it up to date.
  mutable std::vector<Proxy> proxies_;
  mutable CellGrid grid_;
  mutable std::vector<std::uint32_t> stamps_;  // per proxy: the last candidate search that saw it
  mutable std::uint32_t stamp_ = 0;
  mutable std::vector<std::uint32_t> picked_;  // scratch of the overlap queries
  std::vector<std::uint32_t> triggers_;        // scratch: proxies that are triggers this step
  std::vector<Rigidbody*> bodies_;
  std::uint32_t bodyEpoch_ = 0;          // changes when a body appears, goes or changes state
  std::vector<BodyProxy> bodyProxies_;   // scratch, by slot
  std::vector<BodyVolume> bodyVolumes_;  // scratch, one per body
  std::vector<Contact> contacts_;        // sorted by (idA, idB)
  std::vector<Contact> found_;           // scratch: this step's overlapping pairs
  std::vector<Contact> merged_;          // scratch
  std::vector<PendingEvent> events_;     // scratch
  std::vector<Delivery> deliveries_;     // Enters in progress, innermost last
  std::uint64_t lastSerial_ = 0;
  float floorHeight_ = 0;
  bool stepping_ = false;
  bool shutdown_ = false;
};

}  // namespace engine
