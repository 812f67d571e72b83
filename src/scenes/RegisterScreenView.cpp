/*
 * Derives the register canvas's visibility from its cameras every frame; empty or destroyed camera
 * references count as off.
 */
#include "scenes/RegisterScreenView.h"

namespace game::scenes {

void RegisterScreenView::LateUpdate() {
  engine::GameObject* canvas = screen.get();
  if (!canvas) return;
  bool inUse = false;
  for (const auto& camera : cameras) inUse = inUse || (camera && camera->activeInHierarchy());
  // Writes only on a change, avoiding needless activation calls.
  if (canvas->activeSelf() != inUse) canvas->SetActive(inUse);
}

}  // namespace game::scenes
