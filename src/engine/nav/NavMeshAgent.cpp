/*
 * Passes an agent's requests to the Navigation it is registered with and answers queries from the
 * state that Navigation writes back in its steps. Enabling registers the agent, which sets nav_.
 * While nav_ is null the setters only store their values, and Place reads them when it adds the
 * agent to the crowd.
 */
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <limits>

#include "engine/nav/Navigation.h"
#include "engine/object/World.h"

namespace engine {

NavMeshAgent::~NavMeshAgent() {
  if (nav_) nav_->Unregister(*this);
}

void NavMeshAgent::OnEnable() { gameObject().world().nav().Register(*this); }

void NavMeshAgent::OnDisable() {
  if (nav_) nav_->Unregister(*this);
  ForgetDestination();
}

void NavMeshAgent::OnDestroy() {
  if (nav_) nav_->Unregister(*this);
  ForgetDestination();
}

void NavMeshAgent::ForgetDestination() {
  hasDestination_ = false;
  pathPending_ = false;
  hasPath_ = false;
  arrived_ = false;
  failed_ = false;
  remaining_ = 0;
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
  if (!nav_ || !isActiveAndEnabled() || crowdIndex_ < 0) return false;
  // RequestMove reads destination_ and overwrites it with the snapped point, so the target is
  // stored first and put back on failure.
  const Vec3 previous = destination_;
  destination_ = target;
  if (nav_->RequestMove(*this)) return true;
  destination_ = previous;
  return false;
}

Vec3 NavMeshAgent::destination() const {
  return hasDestination_ || arrived_ ? destination_ : transform().position();
}

void NavMeshAgent::ResetPath() {
  if (nav_) nav_->ResetMove(*this);
  ForgetDestination();
}

bool NavMeshAgent::Warp(const Vec3& position) {
  if (!nav_ || !isActiveAndEnabled()) return false;
  return nav_->Place(*this, position);
}

float NavMeshAgent::remainingDistance() const {
  if (pathPending_ || failed_) return std::numeric_limits<float>::infinity();
  // With stoppingDistance 0 an agent may arrive with 0.04 m left, within kArrivalEpsilon; the cap
  // then returns 0, so a `<= stoppingDistance()` test holds.
  if (arrived_) return std::min(remaining_, stoppingDistance_);
  return hasDestination_ ? remaining_ : 0.f;
}

void NavMeshAgent::isStopped(bool on) {
  stopped_ = on;
  if (nav_) nav_->ApplyParams(*this);
}

void NavMeshAgent::speed(float v) {
  speed_ = std::max(0.f, v);
  if (nav_) nav_->ApplyParams(*this);
}

void NavMeshAgent::acceleration(float v) {
  acceleration_ = std::max(0.f, v);
  if (nav_) nav_->ApplyParams(*this);
}

void NavMeshAgent::angularSpeed(float v) { angularSpeed_ = std::max(0.f, v); }

// Like angularSpeed, read from the agent during the navigation step, so the crowd needs no
// ApplyParams.
void NavMeshAgent::stoppingDistance(float v) { stoppingDistance_ = std::max(0.f, v); }

void NavMeshAgent::radius(float v) {
  radius_ = std::max(0.01f, v);
  if (nav_) nav_->ApplyParams(*this);
}

void NavMeshAgent::height(float v) {
  height_ = std::max(0.01f, v);
  if (nav_) nav_->ApplyParams(*this);
}

}  // namespace engine
