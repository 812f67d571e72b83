#pragma once
// The animation facts of an object: typed parameters, the state last played
// and the limb goals of the inverse-kinematics pass. There is no skeletal
// animation; the game sets these and the window and the tests read them.
//
// Contract:
//  1. A parameter is made by its first Set (of any type) and keeps that type.
//     A Set or Get of another type is logged as an error; the Set changes
//     nothing and the Get gives the type's default. A Get of a missing
//     parameter gives 0, false or 0 without a log line.
//  2. A trigger reads as true (GetBool) from SetTrigger until ResetTrigger or
//     ConsumeTrigger, which is how game logic reacts to it once.
//  3. Lookups of existing parameters (Get, Set, HasParameter) never allocate.
//  4. Play makes `state` the current state and appends it to a history of the
//     last kHistoryLength states played, also while the animator is
//     disabled.
//  5. Weights are clamped to [0, 1]. While the animator is enabled, on an
//     active object, with ikPass() true, the world's IK pass (phase 6, after
//     LateUpdate) calls OnAnimatorIK(0) on every active and enabled component
//     of its object (see Animation).
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/object/Component.h"

namespace engine {

class Animation;

enum class AvatarIKGoal : std::uint8_t { LeftFoot, RightFoot, LeftHand, RightHand };

enum class AnimatorParameterType : std::uint8_t { Float, Int, Bool, Trigger };

std::string_view AnimatorParameterTypeName(AnimatorParameterType t);

class Animator : public Component {
 public:
  static constexpr std::size_t kHistoryLength = 16;

  Animator();
  ~Animator() override;

  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;  // also reads a trigger
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  // True once per SetTrigger: reads the trigger and resets it.
  bool ConsumeTrigger(std::string_view name);
  bool HasParameter(std::string_view name) const;
  bool HasParameter(std::string_view name, AnimatorParameterType type) const;
  std::size_t parameterCount() const { return params_.size(); }

  void Play(std::string_view state);
  const std::string& currentState() const { return current_; }
  bool IsInState(std::string_view state) const { return current_ == state; }
  // Oldest first.
  const std::deque<std::string>& playHistory() const { return history_; }
  void ClearPlayHistory() { history_.clear(); }

  void SetIKPosition(AvatarIKGoal goal, const Vec3& worldPosition);
  Vec3 GetIKPosition(AvatarIKGoal goal) const;
  void SetIKRotation(AvatarIKGoal goal, const Quat& worldRotation);
  Quat GetIKRotation(AvatarIKGoal goal) const;
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  float GetIKPositionWeight(AvatarIKGoal goal) const;
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  float GetIKRotationWeight(AvatarIKGoal goal) const;

  bool ikPass() const { return ikPass_; }
  void ikPass(bool on) { ikPass_ = on; }

 private:
  struct Parameter {
    std::string name;
    AnimatorParameterType type;
    float f = 0;
    int i = 0;
    bool b = false;  // bool and trigger
  };
  struct Goal {
    Vec3 position{0.f};
    Quat rotation = math::Identity();
    float positionWeight = 0;
    float rotationWeight = 0;
  };

  const Parameter* Find(std::string_view name) const;
  Parameter* Find(std::string_view name);
  // The parameter to write, made if missing; null (and logged) for another type.
  Parameter* ForWrite(std::string_view name, AnimatorParameterType type);
  // The parameter to read; null if missing, or (logged) of another type.
  const Parameter* ForRead(std::string_view name, AnimatorParameterType type) const;
  void ReportMismatch(std::string_view name, AnimatorParameterType has, AnimatorParameterType wanted) const;

  Animation* system_ = nullptr;
  std::vector<Parameter> params_;
  std::string current_;
  std::deque<std::string> history_;
  std::array<Goal, 4> goals_{};
  bool ikPass_ = true;
};

}  // namespace engine
