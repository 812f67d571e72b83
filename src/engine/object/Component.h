#pragma once
// A behaviour attached to a game object.
//
// Hook order (called by the world, never by game code):
//  1. Awake      once, when the object is first active (at the end of a build
//                scope for objects made by a scene builder or a template)
//  2. OnEnable   after Awake, and each time the component or its object
//                becomes active and enabled again
//  3. Start      once, in the Start phase of the first frame in which the
//                component is active and enabled, before its first Update
//  4. Update     every frame while active and enabled (world phase 3)
//  5. LateUpdate every frame while active and enabled (world phase 6)
//  6. OnDisable  when the component or its object stops being active and enabled
//  7. OnDestroy  once, when the component or its object is destroyed (only if
//                it was awoken)
// Trigger callbacks arrive in the physics phase; OnAnimatorIK in the IK pass.
// Deactivating or destroying the object stops the component's routines;
// disabling the component alone does not.
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/object/Object.h"
#include "engine/time/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *go_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void enabled(bool on);
  bool isActiveAndEnabled() const;
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Timed routines owned by this component.
  RoutineHandle StartRoutine(Routine r);
  void StopRoutine(RoutineHandle h);
  void StopAllRoutines();
  std::size_t runningRoutines() const;

  // Hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The world calls Update and LateUpdate only on components whose class
  // overrides them (known when AddComponent makes the component); the base
  // versions also mark the hook as not overridden, should one run anyway.
  virtual void Update() { wantsUpdate_ = false; }
  virtual void LateUpdate() { wantsLateUpdate_ = false; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnAnimatorIK(int /*layer*/) {}

 protected:
  // Widgets the pointer can hit (buttons, sliders, fields, images) say so in
  // their constructor; the world keeps the shown, enabled ones in a list for
  // picking.
  void HitTestable() { hitTestable_ = true; }

 private:
  friend class GameObject;
  friend class World;
  // The flags the frame loop reads sit next to the vtable pointer (one cache line).
  bool runnable_ = false;  // started, enabled, not destroyed, object active in the hierarchy
  bool wantsUpdate_ = true;
  bool wantsLateUpdate_ = true;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyRequested_ = false;
  bool destroyed_ = false;
  bool inUpdateList_ = false;  // listed in the world's Update list (runnable and wants it)
  bool inLateList_ = false;
  bool hitTestable_ = false;
  bool inHitList_ = false;
  GameObject* go_ = nullptr;
  std::size_t registryIndex_ = 0;
  std::uint64_t serial_ = 0;  // creation order, for the world's Update lists
};

}  // namespace engine

#include "engine/object/GameObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
  return go_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return go_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return go_->GetComponentInParent<T>();
}
}  // namespace engine
