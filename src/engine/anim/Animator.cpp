/*
 * Stores what game code sets on an animator and hands it back; nothing here advances by itself.
 * Parameter setters go through ForWrite and typed getters through ForRead, which together enforce
 * the type rule, while ConsumeTrigger makes its own check. Played states and limb goals are kept
 * apart from the parameters. The constructor and destructor tie the object to the animation system
 * that runs the IK pass.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <utility>

#include "engine/anim/Animation.h"
#include "engine/object/World.h"

namespace engine {

std::string_view AnimatorParameterTypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float:
      return "Float";
    case AnimatorParameterType::Int:
      return "Int";
    case AnimatorParameterType::Bool:
      return "Bool";
    case AnimatorParameterType::Trigger:
      return "Trigger";
  }
  return "?";
}

Animator::Animator() {
  if (World* w = World::currentOrNull()) {
    // The system is remembered so that the destructor leaves the same registry it joined. With no
    // current world it stays null and the animator gets no IK pass.
    system_ = &w->animation();
    system_->Register(*this);
  }
}

Animator::~Animator() {
  if (system_) system_->Unregister(*this);
}

// ------------------------------------------------------------ parameters ---

const Animator::Parameter* Animator::Find(std::string_view name) const {
  // A linear search comparing text directly, so no temporary string is made for the lookup.
  for (const Parameter& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

Animator::Parameter* Animator::Find(std::string_view name) {
  return const_cast<Parameter*>(std::as_const(*this).Find(name));
}

void Animator::ReportMismatch(std::string_view name, AnimatorParameterType has,
                              AnimatorParameterType wanted) const {
  const std::string who = gameObject().name();
  log().Error(Str("Animator of '", who, "': parameter '", name, "' is of type ",
                  AnimatorParameterTypeName(has), ", not ", AnimatorParameterTypeName(wanted)));
}

Animator::Parameter* Animator::ForWrite(std::string_view name, AnimatorParameterType type) {
  if (Parameter* p = Find(name)) {
    if (p->type == type) return p;
    ReportMismatch(name, p->type, type);
    return nullptr;
  }
  // Growing the vector can move every parameter, so a pointer from Find, ForRead or ForWrite must
  // not be kept past the next new name.
  params_.push_back(Parameter{std::string(name), type});
  return &params_.back();
}

const Animator::Parameter* Animator::ForRead(std::string_view name, AnimatorParameterType type) const {
  const Parameter* p = Find(name);
  // A missing parameter leaves here as null too, without a log line; the getters turn null into
  // their default.
  if (!p || p->type == type) return p;
  // A trigger is a bool that resets itself: GetBool may read it.
  if (type == AnimatorParameterType::Bool && p->type == AnimatorParameterType::Trigger) return p;
  ReportMismatch(name, p->type, type);
  return nullptr;
}

void Animator::SetFloat(std::string_view name, float value) {
  if (Parameter* p = ForWrite(name, AnimatorParameterType::Float)) p->f = value;
}

float Animator::GetFloat(std::string_view name) const {
  const Parameter* p = ForRead(name, AnimatorParameterType::Float);
  return p ? p->f : 0.f;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (Parameter* p = ForWrite(name, AnimatorParameterType::Bool)) p->b = value;
}

bool Animator::GetBool(std::string_view name) const {
  const Parameter* p = ForRead(name, AnimatorParameterType::Bool);
  return p && p->b;
}

void Animator::SetInteger(std::string_view name, int value) {
  if (Parameter* p = ForWrite(name, AnimatorParameterType::Int)) p->i = value;
}

int Animator::GetInteger(std::string_view name) const {
  const Parameter* p = ForRead(name, AnimatorParameterType::Int);
  return p ? p->i : 0;
}

void Animator::SetTrigger(std::string_view name) {
  if (Parameter* p = ForWrite(name, AnimatorParameterType::Trigger)) p->b = true;
}

void Animator::ResetTrigger(std::string_view name) {
  // Goes through ForWrite, so resetting an unknown name creates the trigger, unset.
  if (Parameter* p = ForWrite(name, AnimatorParameterType::Trigger)) p->b = false;
}

bool Animator::ConsumeTrigger(std::string_view name) {
  // Uses Find, not ForWrite: asking about a trigger nobody has set must not create it.
  Parameter* p = Find(name);
  if (!p) return false;
  if (p->type != AnimatorParameterType::Trigger) {
    ReportMismatch(name, p->type, AnimatorParameterType::Trigger);
    return false;
  }
  // Returns the old value and clears it in one step, so a second call before the next SetTrigger
  // gives false.
  return std::exchange(p->b, false);
}

bool Animator::HasParameter(std::string_view name) const { return Find(name) != nullptr; }

bool Animator::HasParameter(std::string_view name, AnimatorParameterType type) const {
  const Parameter* p = Find(name);
  return p && p->type == type;
}

// ---------------------------------------------------------------- states ---

void Animator::Play(std::string_view state) {
  current_.assign(state);
  // At 16 entries the oldest is recycled: the 17th Play drops the first state, and the history
  // stays at 16.
  if (history_.size() >= kHistoryLength) {
    // Reuse the oldest entry's storage.
    std::string oldest = std::move(history_.front());
    history_.pop_front();
    oldest.assign(state);
    history_.push_back(std::move(oldest));
    return;
  }
  history_.emplace_back(state);
}

// ----------------------------------------------------------------- goals ---

void Animator::SetIKPosition(AvatarIKGoal goal, const Vec3& worldPosition) {
  // The goal's enum value is the index into goals_, so the array size must match the number of
  // AvatarIKGoal entries.
  goals_[static_cast<std::size_t>(goal)].position = worldPosition;
}
Vec3 Animator::GetIKPosition(AvatarIKGoal goal) const {
  return goals_[static_cast<std::size_t>(goal)].position;
}

void Animator::SetIKRotation(AvatarIKGoal goal, const Quat& worldRotation) {
  // Readers get a unit quaternion whatever length was passed in; glm turns a zero quaternion into
  // the identity.
  goals_[static_cast<std::size_t>(goal)].rotation = glm::normalize(worldRotation);
}
Quat Animator::GetIKRotation(AvatarIKGoal goal) const {
  return goals_[static_cast<std::size_t>(goal)].rotation;
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
  // Clamped on the way in, so 1.5 is stored and read back as 1.
  goals_[static_cast<std::size_t>(goal)].positionWeight = math::Clamp01(weight);
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
  return goals_[static_cast<std::size_t>(goal)].positionWeight;
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
  goals_[static_cast<std::size_t>(goal)].rotationWeight = math::Clamp01(weight);
}
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
  return goals_[static_cast<std::size_t>(goal)].rotationWeight;
}

}  // namespace engine
