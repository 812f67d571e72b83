/*
 * Keeps the list of live animators and runs the inverse-kinematics callbacks over it. Callbacks
 * may change that list while it is being walked, so removal during a pass only blanks an entry,
 * and the outermost pass closes the gaps when it ends.
 */
#include "engine/anim/Animation.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/object/GameObject.h"

namespace engine {

void Animation::Register(Animator& a) { animators_.push_back(&a); }

void Animation::Unregister(Animator& a) {
  auto it = std::find(animators_.begin(), animators_.end(), &a);
  if (it == animators_.end()) return;
  if (passing_ > 0) {
    *it = nullptr;  // the pass is walking the list by index
    holes_ = true;
  } else {
    animators_.erase(it);
  }
}

std::size_t Animation::animatorCount() const {
  return static_cast<std::size_t>(
      std::count_if(animators_.begin(), animators_.end(), [](const Animator* a) { return a != nullptr; }));
}

namespace {
bool Qualifies(const Animator& a) { return a.ikPass() && a.awoken() && a.isActiveAndEnabled(); }
}  // namespace

void Animation::IKPass() {
  ++passing_;
  // The count is taken once, so animators registered by a callback wait for the next pass;
  // indexing also survives the vector growing.
  const std::size_t n = animators_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Animator* a = animators_[i];
    if (!a || !Qualifies(*a)) continue;
    const Ref<Animator> animator(a);
    GameObject& go = a->gameObject();
    const auto& comps = go.components();
    const std::size_t m = comps.size();
    for (std::size_t j = 0; j < m && j < comps.size(); ++j) {
      // A destroyed animator takes its object's component list with it, so
      // check it before touching the list.
      if (!animator || !Qualifies(*animator)) break;
      Component* c = comps[j].get();
      if (c->awoken() && c->isActiveAndEnabled()) c->OnAnimatorIK(0);
    }
  }
  --passing_;
  // A nested pass leaves the nulls alone, because the outer one still relies on its indices.
  if (passing_ == 0 && holes_) {
    holes_ = false;
    std::erase(animators_, nullptr);
  }
}

}  // namespace engine
