/*
 * Sets one animator parameter at start-up; null entries in the list are skipped.
 */
#include "store/NPCsManager.h"

#include "engine/anim/Animator.h"

namespace game {

namespace {
constexpr float kWalkBlend = 0.5f;
}

void NPCsManager::Start() {
  for (engine::Animator* a : NPCsAnimators)
    if (a) a->SetFloat("Blend", kWalkBlend);
}

}  // namespace game
