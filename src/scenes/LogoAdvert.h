#pragma once
// The picture on a billboard's advert: the store's current logo.
//
//  1. Shows UIManager's logoSprites[GymLogo] on the SpriteRenderer of its
//     object when enabled (the billboards show a placed advert again at
//     start, at every placement and at every new logo) and, while shown,
//     whenever the saved logo changes.
//  2. Without a HUD, or with a saved logo outside the HUD's pictures (a
//     damaged save), the picture stays as it is.
//  3. Allocates only when the picture changes.
#include "engine/object/World.h"

namespace game::scenes {

class LogoAdvert : public engine::Component {
 public:
  void OnEnable() override { Refresh(); }
  void LateUpdate() override;
  void Refresh();

 private:
  int shown_ = -1;  // the logo index on the picture; -1: none yet
};

}  // namespace game::scenes
