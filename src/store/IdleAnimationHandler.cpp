/*
 * Alternates two countdowns, with isIdleVariantPlaying choosing between them: idleTimer running
 * out starts a variant, and variantTimer running out draws the next wait. Movement cancels the
 * variant but leaves idleTimer alone.
 */
#include "store/IdleAnimationHandler.h"

#include <array>

#include "engine/anim/Animator.h"

namespace game {

namespace {

constexpr std::array<float, 3> kVariants{0.3f, 0.6f, 0.9f};  // "idle" values of the variants
constexpr float kDefaultIdle = 0.f;

}  // namespace

float IdleAnimationHandler::DrawWait() const { return engine::rng().Range(minIdleTime, maxIdleTime); }

void IdleAnimationHandler::Start() { idleTimer = DrawWait(); }

void IdleAnimationHandler::Update() {
  if (!animator) return;
  if (animator->GetFloat("Blend") != 0.f) {
    animator->SetFloat("idle", kDefaultIdle);
    isIdleVariantPlaying = false;
    return;
  }
  const float dt = engine::time().deltaTime();
  // Also runs during a variant and may go far below zero; harmless, since the variant's end
  // overwrites it.
  idleTimer -= dt;
  if (!isIdleVariantPlaying) {
    if (idleTimer > 0.f) return;
    const int pick = engine::rng().Range(0, static_cast<int>(kVariants.size()));
    animator->SetFloat("idle", kVariants[static_cast<std::size_t>(pick)]);
    isIdleVariantPlaying = true;
    variantTimer = variantDuration;
  }
  // The starting frame counts too: 8 s at dt 0.02 leaves 7.98.
  variantTimer -= dt;
  if (variantTimer <= 0.f) {
    animator->SetFloat("idle", kDefaultIdle);
    isIdleVariantPlaying = false;
    idleTimer = DrawWait();
  }
}

}  // namespace game
