/*
 * Owns a transform and a list of components, and answers typed lookups over them. AddComponent
 * builds the component, records which frame hooks its class overrides and then attaches it, which
 * ends with the world being told. The searches through children and parents walk the transform
 * links and repeat the single-object lookup at the nodes they visit.
 */
#pragma once
// A named object in a scene with a transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/object/Object.h"
#include "engine/object/Transform.h"

namespace engine {

class Component;
class Scene;
class World;

class GameObject final : public Object {
 public:
  GameObject(World& world, Scene* scene, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void name(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void tag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  // Accepts 0 to 31 and turns other values into 0: 31 is kept, while 32 and -1 both become 0.
  void layer(int l) { layer_ = (l >= 0 && l < 32) ? l : 0; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);
  bool destroyRequested() const { return destroyRequested_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }
  World& world() const { return *world_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Transform;
  friend class SceneManager;
  void AttachComponent(std::unique_ptr<Component> c);
  static void MarkHooks(Component& c, bool update, bool lateUpdate);
  void OnParentChanged();
  void SetSceneOfSubtree(Scene* scene);

  World* world_;
  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyRequested_ = false;
  std::size_t index_ = 0;  // slot in the world's object list
  // Held by value in an object that cannot be copied, so its address stays fixed and other
  // transforms can link to it with raw pointers.
  Transform transform_;
  // Growing the vector moves only the owning pointers, so a reference returned by AddComponent
  // survives later additions.
  std::vector<std::unique_ptr<Component>> components_;
};

// Whether T (or a class between it and Component) overrides the hook: a
// member pointer to an inherited member has the type of the class that
// declares it.
template <class T>
inline constexpr bool kOverridesUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
// Taking the address requires the hook to be accessible and not overloaded in T.
template <class T>
inline constexpr bool kOverridesLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *c;
  // Must come before AttachComponent, which hands the component to the world.
  MarkHooks(ref, kOverridesUpdate<T>, kOverridesLateUpdate<T>);
  AttachComponent(std::move(c));
  return ref;
}

template <class T>
T* GameObject::GetComponent() const {
  // The cast also matches classes derived from T, so a base class can be asked for; if several
  // match, the first in the list wins.
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  // An inactive object ends the search for its whole branch, because its children are not visited
  // either.
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  // Depth first: with children A and B, a match on a child of A is returned before one on B
  // itself.
  for (const Transform* child : transform_.children())
    if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  // Own components precede those of children, so the first element is the one
  // GetComponentInChildren would return.
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (const Transform* child : transform_.children())
    for (T* t : child->gameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  // Starts at the object itself and, unlike the child searches, pays no attention to active state.
  for (const Transform* t = &transform_; t; t = t->parent())
    if (T* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

}  // namespace engine

#include "engine/object/Component.h"
