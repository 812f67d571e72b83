/*
 * Copies the current gym logo's sprite and colour from the HUD to this object's renderer,
 * comparing indices each frame to notice a change.
 */
#include "scenes/LogoAdvert.h"

#include "engine/render/SpriteRenderer.h"
#include "ui/UIManager.h"

namespace game::scenes {

void LogoAdvert::LateUpdate() {
  if (UIManager::GymLogo() != shown_) Refresh();
}

void LogoAdvert::Refresh() {
  const UIManager* hud = UIManager::instance;
  auto* picture = GetComponent<engine::SpriteRenderer>();
  if (!hud || !picture) return;
  const int logo = UIManager::GymLogo();
  // The sign is tested first, because a negative index would become huge in the cast.
  if (logo < 0 || static_cast<std::size_t>(logo) >= hud->logoSprites.size()) return;
  const engine::Sprite& sprite = hud->logoSprites[static_cast<std::size_t>(logo)];
  if (picture->sprite() != sprite.name) picture->sprite(sprite.name);
  picture->color(sprite.color);
  // Recorded only after success, so LateUpdate tries again while the HUD or renderer is absent.
  shown_ = logo;
}

}  // namespace game::scenes
