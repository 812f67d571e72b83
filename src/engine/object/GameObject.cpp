/*
 * Keeps an object's components, scene and active state in step with the hierarchy. SetActive and a
 * parent change both give the world the parent's effective state, with true standing in when there
 * is no parent.
 */
#include "engine/object/GameObject.h"

#include "engine/object/World.h"

namespace engine {

GameObject::GameObject(World& world, Scene* scene, std::string name)
    : world_(&world), scene_(scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
  // Components go first (their destructors may still look at the object).
  while (!components_.empty()) components_.pop_back();
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  const Transform* p = transform_.parent();
  world_->RefreshActive(*this, p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::MarkHooks(Component& c, bool update, bool lateUpdate) {
  c.wantsUpdate_ = update;
  c.wantsLateUpdate_ = lateUpdate;
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component& ref = *c;
  // The back pointer and ownership are in place before OnAttached, so the world can reach the
  // object through the component.
  ref.go_ = this;
  components_.push_back(std::move(c));
  world_->OnAttached(ref);
}

void GameObject::SetSceneOfSubtree(Scene* scene) {
  scene_ = scene;
  for (Transform* c : transform_.children()) c->gameObject().SetSceneOfSubtree(scene);
}

void GameObject::OnParentChanged() {
  const Transform* p = transform_.parent();
  // An object detached to the root keeps the scene it had.
  if (p) SetSceneOfSubtree(p->gameObject().scene_);  // an object follows its parent's scene
  world_->RefreshActive(*this, p ? p->gameObject().activeInHierarchy() : true);
}

}  // namespace engine
