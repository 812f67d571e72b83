#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/object/GameObject.h"

namespace engine {

namespace {

bool OnMask(const GameObject& go, LayerMask mask) {
  return ((mask >> static_cast<unsigned>(go.layer())) & 1u) != 0;
}

bool Before(const std::uint64_t a0, const std::uint64_t a1, const std::uint64_t b0, const std::uint64_t b1) {
  return a0 < b0 || (a0 == b0 && a1 < b1);
}

// Open overlap of two intervals, each shrunk by kFootprintEps so that bodies
// standing exactly beside a box are not held up by it.
constexpr float kFootprintEps = 1e-4f;
bool FootprintsMeet(const Vec3& aMin, const Vec3& aMax, const Vec3& bMin, const Vec3& bMax) {
  return aMin.x < bMax.x - kFootprintEps && bMin.x < aMax.x - kFootprintEps &&
         aMin.z < bMax.z - kFootprintEps && bMin.z < aMax.z - kFootprintEps;
}

// A support counts when its top is at most this far above the body's bottom
// (metres): it absorbs the rounding of a body placed exactly on a top.
constexpr float kSupportSlack = 1e-3f;

// A ray prepared for slab tests against cached bounds.
struct SlabRay {
  Vec3 origin, inverse;
  bool flat[3];  // the direction has no part along this axis
  explicit SlabRay(const Ray& r) : origin(r.origin) {
    for (int a = 0; a < 3; ++a) {
      flat[a] = std::abs(r.direction[a]) < 1e-12f;
      inverse[a] = flat[a] ? 0.f : 1.f / r.direction[a];
    }
  }
};

// Whether the ray may meet b within maxDistance: a slab test on b grown by a
// margin (metres, plus a share of the coordinates' magnitude) well above
// rounding, so it never rejects a ray that the exact test of the volume
// inside b accepts.
constexpr float kSlabMargin = 1e-3f;
bool MayHit(const Bounds& b, const SlabRay& r, float maxDistance) {
  float tmin = 0, tmax = maxDistance;
  for (int a = 0; a < 3; ++a) {
    const float o = r.origin[a];
    const float e = b.extents[a] + kSlabMargin + 1e-5f * (std::abs(b.center[a]) + std::abs(o));
    const float lo = b.center[a] - e, hi = b.center[a] + e;
    if (r.flat[a]) {
      if (o < lo || o > hi) return false;
      continue;
    }
    float t1 = (lo - o) * r.inverse[a], t2 = (hi - o) * r.inverse[a];
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  return true;
}

}  // namespace

GameObject& RaycastHit::gameObject() const { return collider->gameObject(); }
Transform& RaycastHit::transform() const { return collider->transform(); }

Physics::Physics() = default;

Physics::~Physics() {
  // Colliders and bodies normally leave before the physics goes; any left
  // over must not point at it afterwards.
  for (Proxy& p : proxies_) {
    p.collider->physics_ = nullptr;
    p.collider->proxy_ = Collider::kNoProxy;
    p.collider->serial_ = 0;
  }
  for (Rigidbody* b : bodies_) {
    b->physics_ = nullptr;
    b->slot_ = Rigidbody::kNoSlot;
  }
}

void Physics::Shutdown() {
  shutdown_ = true;
  contacts_.clear();
  events_.clear();
}

void Physics::Register(Collider& c) {
  if (c.physics_) return;
  c.physics_ = this;
  c.serial_ = ++lastSerial_;
  c.proxy_ = static_cast<std::uint32_t>(proxies_.size());
  Proxy p{};
  p.transform = &c.transform();
  p.stale = true;
  p.trigger = c.isTrigger();
  p.collider = &c;
  p.object = &c.gameObject();
  p.id = c.instanceId();
  proxies_.push_back(p);
  stamps_.push_back(0);
  grid_.Insert(c.proxy_, p.span);  // wide until refreshed, so it is filed
  Refresh(c.proxy_);
}

void Physics::Unregister(Collider& c) {
  if (c.physics_ != this) return;
  const std::uint32_t idx = c.proxy_;
  const auto last = static_cast<std::uint32_t>(proxies_.size() - 1);
  grid_.Remove(idx, proxies_[idx].span);
  if (idx != last) {
    grid_.Rename(last, idx, proxies_[last].span);
    proxies_[idx] = proxies_[last];
    stamps_[idx] = stamps_[last];
    proxies_[idx].collider->proxy_ = idx;
  }
  proxies_.pop_back();
  stamps_.pop_back();
  c.physics_ = nullptr;
  c.proxy_ = Collider::kNoProxy;
  c.serial_ = 0;

  // End the collider's contacts now. The partners are gathered first because
  // the exit callbacks may register and unregister other colliders.
  // A side that was never sent the Enter (the contact began in this step's
  // dispatch and it had not been reached yet) gets no Exit either.
  struct Partner {
    Ref<Collider> other;
    bool toldOther, toldSelf;
  };
  std::vector<Partner> partners;
  for (const Contact& k : contacts_) {
    if (k.a == &c) partners.push_back(Partner{Ref<Collider>(k.b), k.toldB, k.toldA});
    if (k.b == &c) partners.push_back(Partner{Ref<Collider>(k.a), k.toldA, k.toldB});
  }
  if (partners.empty()) return;
  std::erase_if(contacts_, [&c](const Contact& k) { return k.a == &c || k.b == &c; });
  if (shutdown_) return;
  const Ref<Collider> self(&c);
  for (const Partner& p : partners) {
    auto bothAlive = [&] { return self && p.other; };
    if (Collider* o = p.other.get(); o && p.toldOther) Deliver(EventKind::Exit, *o, self, false, bothAlive);
    if (Collider* s = self.get(); s && p.toldSelf) Deliver(EventKind::Exit, *s, p.other, false, bothAlive);
  }
}

void Physics::Register(Rigidbody& b) {
  if (b.physics_) return;
  b.physics_ = this;
  b.slot_ = static_cast<std::uint32_t>(bodies_.size());
  bodies_.push_back(&b);
  BodiesChanged();
}

void Physics::Unregister(Rigidbody& b) {
  if (b.physics_ != this) return;
  const std::uint32_t slot = b.slot_;
  bodies_[slot] = bodies_.back();
  bodies_[slot]->slot_ = slot;
  bodies_.pop_back();
  b.physics_ = nullptr;
  b.slot_ = Rigidbody::kNoSlot;
  BodiesChanged();
}

void Physics::Step(float dt) {
  if (shutdown_ || stepping_ || dt <= 0) return;
  stepping_ = true;
  SyncForStep();
  StepBodies(dt);
  FindContacts();
  MergeContacts();
  DispatchEvents();
  stepping_ = false;
}

void Physics::Refresh(std::uint32_t i) const {
  Proxy& p = proxies_[i];
  p.shape = p.collider->worldShape();  // brings the transform's cache up to date
  p.aabb = p.shape.aabb;
  p.version = p.transform->version();
  p.stale = false;
  const CellGrid::Span span = CellGrid::Cover(p.aabb);
  grid_.Move(i, p.span, span);
  p.span = span;
}

void Physics::Sync() const {
  const auto n = static_cast<std::uint32_t>(proxies_.size());
  for (std::uint32_t i = 0; i < n; ++i) {
    const Proxy& p = proxies_[i];
    if (p.stale || p.version != p.transform->version()) Refresh(i);
  }
}

void Physics::SyncForStep() {
  const bool anyBody = !bodies_.empty();
  triggers_.clear();
  const auto n = static_cast<std::uint32_t>(proxies_.size());
  for (std::uint32_t i = 0; i < n; ++i) {
    Proxy& p = proxies_[i];
    const std::uint32_t version = p.transform->version();
    if (p.stale || p.version != version) Refresh(i);
    if (p.trigger) triggers_.push_back(i);
    // The attached body changes only when the parent chain changes (which
    // changes the version) or a body appears, goes or changes state.
    if (anyBody && (!p.bodyKnown || p.bodyVersion != version || p.bodyEpoch != bodyEpoch_)) {
      p.body = p.collider->attachedRigidbody();
      p.bodyKnown = true;
      p.bodyVersion = version;
      p.bodyEpoch = bodyEpoch_;
    }
  }
}

void Physics::Touch(const Collider& c) { proxies_[c.proxy_].stale = true; }

void Physics::TriggerChanged(const Collider& c) { proxies_[c.proxy_].trigger = c.isTrigger(); }

template <class F>
void Physics::Candidates(const CellGrid::Span& span, F&& f) const {
  const auto n = static_cast<std::uint32_t>(proxies_.size());
  if (span.wide()) {
    for (std::uint32_t i = 0; i < n; ++i) f(i);
    return;
  }
  if (++stamp_ == 0) {
    std::fill(stamps_.begin(), stamps_.end(), 0u);
    stamp_ = 1;
  }
  const std::uint32_t stamp = stamp_;
  grid_.Visit(span, [&](std::uint32_t i) {
    if (stamps_[i] == stamp) return;
    stamps_[i] = stamp;
    f(i);
  });
}

void Physics::StepBodies(float dt) {
  if (bodies_.empty()) return;
  // The proxies of each registered body that gravity or velocity moves,
  // grouped by its slot (kinematic bodies need neither volume nor refresh).
  bodyProxies_.clear();
  const auto n = static_cast<std::uint32_t>(proxies_.size());
  for (std::uint32_t i = 0; i < n; ++i) {
    const Rigidbody* body = proxies_[i].body;
    if (body && body->physics_ == this && !body->isKinematic_)
      bodyProxies_.push_back(BodyProxy{body->slot_, i});
  }
  std::sort(bodyProxies_.begin(), bodyProxies_.end(), [](const BodyProxy& x, const BodyProxy& y) {
    return x.slot < y.slot || (x.slot == y.slot && x.proxy < y.proxy);
  });
  bodyVolumes_.assign(bodies_.size(), BodyVolume{Vec3(0), Vec3(0), false, false});
  for (const BodyProxy& bp : bodyProxies_) {
    const Proxy& p = proxies_[bp.proxy];
    BodyVolume& v = bodyVolumes_[bp.slot];
    if (v.solid && p.trigger) continue;
    const Vec3 mn = p.aabb.min(), mx = p.aabb.max();
    if ((!p.trigger && !v.solid) || !v.any) {
      v.min = mn;
      v.max = mx;
    } else {
      v.min = glm::min(v.min, mn);
      v.max = glm::max(v.max, mx);
    }
    v.any = true;
    v.solid = v.solid || !p.trigger;
  }

  bool moved = false;
  std::size_t next = 0;  // start of the next body's range in bodyProxies_
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    const std::size_t first = next;
    while (next < bodyProxies_.size() && bodyProxies_[next].slot == i) ++next;
    const std::size_t end = next;
    Rigidbody& b = *bodies_[i];
    if (b.isKinematic_) {
      b.resting_ = false;
      continue;
    }
    if (b.useGravity_) b.velocity_.y -= kGravity * dt;
    Vec3 delta = b.velocity_ * dt;
    BodyVolume vol = bodyVolumes_[i];
    if (!vol.any) vol.min = vol.max = b.transform().position();
    b.resting_ = false;
    if (delta.y < 0) {
      const float bottom = vol.min.y;
      float support = floorHeight_;
      Candidates(CellGrid::Cover(Bounds::FromMinMax(vol.min, vol.max)), [&](std::uint32_t k) {
        const Proxy& p = proxies_[k];
        if (p.trigger || p.body == &b) return;
        const float top = p.aabb.max().y;
        if (top > bottom + kSupportSlack || top <= support) return;
        if (FootprintsMeet(vol.min, vol.max, p.aabb.min(), p.aabb.max())) support = top;
      });
      if (bottom + delta.y <= support) {
        delta.y = support - bottom;
        b.velocity_ = Vec3(0);
        b.resting_ = true;
      }
    }
    if (delta == Vec3(0)) continue;
    Transform& t = b.transform();
    t.position(t.position() + delta);
    moved = true;
    // The next bodies land on where this one is now.
    for (std::size_t k = first; k < end; ++k) Refresh(bodyProxies_[k].proxy);
  }
  // Colliders below a moved body that belong to another body moved too.
  if (moved) Sync();
}

void Physics::FindContacts() {
  // Each trigger searches the grid for what it meets; a pair of triggers is
  // kept by the one with the lower proxy number, so it is found once.
  found_.clear();
  const bool anyBody = !bodies_.empty();
  for (const std::uint32_t ti : triggers_) {
    const Proxy& a = proxies_[ti];
    Candidates(a.span, [&](std::uint32_t j) {
      if (j == ti) return;
      const Proxy& b = proxies_[j];
      if (b.trigger && j < ti) return;
      if (!a.aabb.Intersects(b.aabb)) return;
      if (a.object == b.object || (anyBody && a.body && a.body == b.body)) return;
      if (!shape::Overlap(a.shape, b.shape)) return;
      if (a.id < b.id)
        found_.push_back(Contact{a.id, b.id, a.collider, b.collider, true, false, false});
      else
        found_.push_back(Contact{b.id, a.id, b.collider, a.collider, true, false, false});
    });
  }
  std::sort(found_.begin(), found_.end(),
            [](const Contact& x, const Contact& y) { return Before(x.idA, x.idB, y.idA, y.idB); });
}

void Physics::MergeContacts() {
  events_.clear();
  merged_.clear();
  std::size_t i = 0, j = 0;
  while (i < contacts_.size() || j < found_.size()) {
    if (j == found_.size() ||
        (i < contacts_.size() && Before(contacts_[i].idA, contacts_[i].idB, found_[j].idA, found_[j].idB))) {
      const Contact& k = contacts_[i++];
      events_.push_back(
          PendingEvent{EventKind::Exit, Ref<Collider>(k.a), Ref<Collider>(k.b), k.a->serial_, k.b->serial_});
    } else if (i < contacts_.size() && contacts_[i].idA == found_[j].idA &&
               contacts_[i].idB == found_[j].idB) {
      merged_.push_back(contacts_[i++]);
      merged_.back().fresh = false;
      ++j;
    } else {
      merged_.push_back(found_[j++]);
    }
  }
  contacts_.swap(merged_);
  for (int pass = 0; pass < 2; ++pass) {
    const bool fresh = pass == 0;
    for (const Contact& k : contacts_)
      if (k.fresh == fresh)
        events_.push_back(PendingEvent{fresh ? EventKind::Enter : EventKind::Stay, Ref<Collider>(k.a),
                                       Ref<Collider>(k.b), k.a->serial_, k.b->serial_});
  }
}

void Physics::DispatchEvents() {
  for (std::size_t e = 0; e < events_.size(); ++e) {
    const PendingEvent& ev = events_[e];
    if (ev.kind == EventKind::Exit) {
      // An ended contact is reported even if a collider left physics in the
      // meantime: its leaving no longer knew about this contact.
      auto bothAlive = [&ev] { return ev.a && ev.b; };
      if (Collider* a = ev.a.get()) Deliver(ev.kind, *a, ev.b, false, bothAlive);
      if (Collider* b = ev.b.get()) Deliver(ev.kind, *b, ev.a, false, bothAlive);
      continue;
    }
    auto stillRegistered = [&ev] {
      const Collider* a = ev.a.get();
      const Collider* b = ev.b.get();
      return a && b && a->serial_ == ev.serialA && b->serial_ == ev.serialB;
    };
    for (int side = 0; side < 2; ++side) {
      if (!stillRegistered()) break;
      Collider& self = *(side == 0 ? ev.a : ev.b).get();
      if (ev.kind == EventKind::Enter) {
        // Both registered with the same serials: the contact is still there.
        Contact* k = FindContact(ev.a->instanceId(), ev.b->instanceId());
        if (!k) break;
        (side == 0 ? k->toldA : k->toldB) = true;
      }
      Deliver(ev.kind, self, side == 0 ? ev.b : ev.a, true, stillRegistered);
    }
  }
  events_.clear();
}

Physics::Contact* Physics::FindContact(std::uint64_t idA, std::uint64_t idB) {
  auto it = std::lower_bound(contacts_.begin(), contacts_.end(), std::make_pair(idA, idB),
                             [](const Contact& k, const std::pair<std::uint64_t, std::uint64_t>& key) {
                               return Before(k.idA, k.idB, key.first, key.second);
                             });
  return (it != contacts_.end() && it->idA == idA && it->idB == idB) ? &*it : nullptr;
}

template <class Valid>
void Physics::Deliver(EventKind kind, Collider& self, const Ref<Collider>& other, bool requireActive,
                      const Valid& valid) {
  GameObject& go = self.gameObject();
  const Ref<GameObject> alive(&go);
  std::size_t count = go.components().size();
  if (kind == EventKind::Exit) {
    // An Exit that ends a contact while its Enter is still being sent to this
    // object reaches only the components that already had the Enter.
    for (const Delivery& d : deliveries_)
      if (d.object == &go && d.self == &self && d.other == other.get()) count = std::min(count, d.reached);
  }
  const std::size_t slot = deliveries_.size();
  if (kind == EventKind::Enter) deliveries_.push_back(Delivery{&go, &self, other.get(), 0});
  for (std::size_t i = 0; i < count; ++i) {
    if (!alive || go.destroyRequested() || i >= go.components().size() || !valid()) break;
    Component* c = go.components()[i].get();
    if (!c->enabled() || !c->awoken()) continue;
    if (requireActive && !c->isActiveAndEnabled()) continue;
    Collider& o = *other.get();
    switch (kind) {
      case EventKind::Enter:
        deliveries_[slot].reached = i + 1;
        c->OnTriggerEnter(o);
        break;
      case EventKind::Stay:
        c->OnTriggerStay(o);
        break;
      case EventKind::Exit:
        c->OnTriggerExit(o);
        break;
    }
  }
  if (kind == EventKind::Enter) deliveries_.resize(slot);
}

bool Physics::Raycast(const Ray& rayIn, RaycastHit& hit, float maxDistance, LayerMask mask,
                      bool hitTriggers) const {
  const float len = glm::length(rayIn.direction);
  if (!(len > 0) || !(maxDistance >= 0)) return false;
  Ray ray;
  ray.origin = rayIn.origin;
  ray.direction = rayIn.direction / len;
  Sync();
  const SlabRay slab(ray);
  bool any = false;
  float best = maxDistance;
  std::uint32_t bestIndex = 0;
  // The cells of the whole segment; a long ray (wide span) tests every collider.
  const Vec3 end = ray.GetPoint(maxDistance);
  const CellGrid::Span span =
      CellGrid::Cover(Bounds::FromMinMax(glm::min(ray.origin, end), glm::max(ray.origin, end)));
  Candidates(span, [&](std::uint32_t i) {
    const Proxy& p = proxies_[i];
    if (!MayHit(p.aabb, slab, best)) return;
    if (!OnMask(*p.object, mask) || (!hitTriggers && p.trigger)) return;
    if (shape::Contains(p.shape, ray.origin)) return;
    float d;
    Vec3 n;
    if (!shape::Raycast(p.shape, ray, best, d, n)) return;
    // Of equal distances the lowest proxy number wins, whatever the visit order.
    if (any && (d > best || (d == best && i > bestIndex))) return;
    any = true;
    best = d;
    bestIndex = i;
    hit.collider = p.collider;
    hit.distance = d;
    hit.normal = n;
    hit.point = ray.GetPoint(d);
  });
  return any;
}

std::size_t Physics::OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& results,
                                   LayerMask mask, bool hitTriggers) const {
  Sync();
  return Overlap(Shape::Sphere(center, radius), results, mask, hitTriggers);
}

std::size_t Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents, std::vector<Collider*>& results,
                                const Quat& orientation, LayerMask mask, bool hitTriggers) const {
  Sync();
  return Overlap(Shape::Box(center, glm::normalize(orientation), halfExtents), results, mask, hitTriggers);
}

std::size_t Physics::Overlap(const Shape& q, std::vector<Collider*>& results, LayerMask mask,
                             bool hitTriggers) const {
  results.clear();
  picked_.clear();
  Candidates(CellGrid::Cover(q.aabb), [&](std::uint32_t i) {
    const Proxy& p = proxies_[i];
    if (!q.aabb.Intersects(p.aabb)) return;
    if (!OnMask(*p.object, mask) || (!hitTriggers && p.trigger)) return;
    if (shape::Overlap(q, p.shape)) picked_.push_back(i);
  });
  std::sort(picked_.begin(), picked_.end());
  for (const std::uint32_t i : picked_) results.push_back(proxies_[i].collider);
  return results.size();
}

void Physics::CollectSolids(const Bounds& region, LayerMask mask, const Transform* exclude,
                            std::vector<Shape>& out) const {
  out.clear();
  Sync();
  picked_.clear();
  Candidates(CellGrid::Cover(region), [&](std::uint32_t i) {
    const Proxy& p = proxies_[i];
    if (p.trigger || !p.aabb.Intersects(region) || !OnMask(*p.object, mask)) return;
    if (exclude && p.transform->IsChildOf(*exclude)) return;
    picked_.push_back(i);
  });
  std::sort(picked_.begin(), picked_.end());
  for (const std::uint32_t i : picked_) out.push_back(proxies_[i].shape);
}

}  // namespace engine
