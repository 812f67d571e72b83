/*
 * Forwards drags to the touch-look control, looking the player up each time; without a player or
 * control the drag is dropped.
 */
#include "player/TrackPad.h"

#include "engine/input/PointerEventData.h"
#include "engine/input/TouchLook.h"
#include "player/PlayerManager.h"

namespace game {

bool TrackPad::OnPointerDown(const engine::PointerEventData&) { return isActiveAndEnabled(); }

void TrackPad::OnDrag(const engine::PointerEventData& eventData) {
  const PlayerManager* player = PlayerManager::instance;
  if (!player || !player->cameraLook) return;
  player->cameraLook->OnDrag(eventData);
}

}  // namespace game
