#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/object/GameObject.h"

namespace engine {

namespace {

bool OnMask(const Collider& c, LayerMask mask) {
  return ((mask >> static_cast<unsigned>(c.gameObject().layer())) & 1u) != 0;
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
  proxies_.push_back(Proxy{&c, &c.gameObject(), nullptr, c.instanceId(), c.worldShape(), c.isTrigger()});
  const Bounds& b = proxies_.back().shape.aabb;
  sweep_.push_back(SweepEntry{b.min().x, b.max().x, c.proxy_});
}

void Physics::Unregister(Collider& c) {
  if (c.physics_ != this) return;
  const std::uint32_t idx = c.proxy_;
  const auto last = static_cast<std::uint32_t>(proxies_.size() - 1);
  if (idx != last) {
    proxies_[idx] = proxies_[last];
    proxies_[idx].collider->proxy_ = idx;
  }
  proxies_.pop_back();
  std::size_t gone = sweep_.size();
  for (std::size_t k = 0; k < sweep_.size(); ++k) {
    if (sweep_[k].proxy == idx)
      gone = k;
    else if (sweep_[k].proxy == last)
      sweep_[k].proxy = idx;
  }
  if (gone < sweep_.size()) sweep_.erase(sweep_.begin() + static_cast<std::ptrdiff_t>(gone));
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
}

void Physics::Unregister(Rigidbody& b) {
  if (b.physics_ != this) return;
  const std::uint32_t slot = b.slot_;
  bodies_[slot] = bodies_.back();
  bodies_[slot]->slot_ = slot;
  bodies_.pop_back();
  b.physics_ = nullptr;
  b.slot_ = Rigidbody::kNoSlot;
}

void Physics::Step(float dt) {
  if (shutdown_ || stepping_ || dt <= 0) return;
  stepping_ = true;
  RefreshProxies();
  StepBodies(dt);
  FindContacts();
  MergeContacts();
  DispatchEvents();
  stepping_ = false;
}

void Physics::RefreshProxies() {
  const bool anyBody = !bodies_.empty();
  for (Proxy& p : proxies_) {
    p.shape = p.collider->worldShape();
    p.trigger = p.collider->isTrigger();
    p.body = anyBody ? p.collider->attachedRigidbody() : nullptr;
  }
}

void Physics::StepBodies(float dt) {
  if (bodies_.empty()) return;
  bodyVolumes_.assign(bodies_.size(), BodyVolume{Vec3(0), Vec3(0), false, false});
  for (const Proxy& p : proxies_) {
    if (!p.body || p.body->physics_ != this) continue;
    BodyVolume& v = bodyVolumes_[p.body->slot_];
    if (v.solid && p.trigger) continue;
    const Vec3 mn = p.shape.aabb.min(), mx = p.shape.aabb.max();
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

  for (std::size_t i = 0; i < bodies_.size(); ++i) {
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
      for (const Proxy& p : proxies_) {
        if (p.trigger || p.body == &b) continue;
        const float top = p.shape.aabb.max().y;
        if (top > bottom + kSupportSlack || top <= support) continue;
        if (FootprintsMeet(vol.min, vol.max, p.shape.aabb.min(), p.shape.aabb.max())) support = top;
      }
      if (bottom + delta.y <= support) {
        delta.y = support - bottom;
        b.velocity_ = Vec3(0);
        b.resting_ = true;
      }
    }
    if (delta == Vec3(0)) continue;
    Transform& t = b.transform();
    t.position(t.position() + delta);
    for (Proxy& p : proxies_) {
      if (p.body != &b) continue;
      p.shape.center += delta;
      p.shape.aabb.center += delta;
    }
  }
}

void Physics::FindContacts() {
  // Sort and sweep along x. The order changes little between steps, so an
  // insertion sort of last step's order is close to linear.
  for (SweepEntry& e : sweep_) {
    const Bounds& b = proxies_[e.proxy].shape.aabb;
    e.minX = b.center.x - b.extents.x;
    e.maxX = b.center.x + b.extents.x;
  }
  for (std::size_t i = 1; i < sweep_.size(); ++i) {
    const SweepEntry e = sweep_[i];
    std::size_t j = i;
    for (; j > 0 && sweep_[j - 1].minX > e.minX; --j) sweep_[j] = sweep_[j - 1];
    sweep_[j] = e;
  }
  found_.clear();
  const std::size_t n = sweep_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const SweepEntry& ei = sweep_[i];
    const Proxy& a = proxies_[ei.proxy];
    for (std::size_t j = i + 1; j < n && sweep_[j].minX <= ei.maxX; ++j) {
      const Proxy& b = proxies_[sweep_[j].proxy];
      if (!a.trigger && !b.trigger) continue;
      if (a.object == b.object || (a.body && a.body == b.body)) continue;
      if (!shape::Overlap(a.shape, b.shape)) continue;
      if (a.id < b.id)
        found_.push_back(Contact{a.id, b.id, a.collider, b.collider, true, false, false});
      else
        found_.push_back(Contact{b.id, a.id, b.collider, a.collider, true, false, false});
    }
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
  bool any = false;
  float best = maxDistance;
  for (const Proxy& p : proxies_) {
    const Collider& c = *p.collider;
    if (!OnMask(c, mask) || (!hitTriggers && c.isTrigger())) continue;
    const Shape s = c.worldShape();
    if (shape::Contains(s, ray.origin)) continue;
    float d;
    Vec3 n;
    if (!shape::Raycast(s, ray, best, d, n)) continue;
    if (any && d >= best) continue;
    any = true;
    best = d;
    hit.collider = p.collider;
    hit.distance = d;
    hit.normal = n;
    hit.point = ray.GetPoint(d);
  }
  return any;
}

std::size_t Physics::OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& results,
                                   LayerMask mask, bool hitTriggers) const {
  results.clear();
  const Shape q = Shape::Sphere(center, radius);
  for (const Proxy& p : proxies_) {
    const Collider& c = *p.collider;
    if (!OnMask(c, mask) || (!hitTriggers && c.isTrigger())) continue;
    if (shape::Overlap(q, c.worldShape())) results.push_back(p.collider);
  }
  return results.size();
}

std::size_t Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents, std::vector<Collider*>& results,
                                const Quat& orientation, LayerMask mask, bool hitTriggers) const {
  results.clear();
  const Shape q = Shape::Box(center, glm::normalize(orientation), halfExtents);
  for (const Proxy& p : proxies_) {
    const Collider& c = *p.collider;
    if (!OnMask(c, mask) || (!hitTriggers && c.isTrigger())) continue;
    if (shape::Overlap(q, c.worldShape())) results.push_back(p.collider);
  }
  return results.size();
}

void Physics::CollectSolids(const Bounds& region, LayerMask mask, const Transform* exclude,
                            std::vector<Shape>& out) const {
  out.clear();
  for (const Proxy& p : proxies_) {
    const Collider& c = *p.collider;
    if (c.isTrigger() || !OnMask(c, mask)) continue;
    if (exclude && c.transform().IsChildOf(*exclude)) continue;
    const Shape s = c.worldShape();
    if (s.aabb.Intersects(region)) out.push_back(s);
  }
}

}  // namespace engine
