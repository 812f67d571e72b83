#pragma once
// The clock's hour events, made from the yard's configuration: each calls the
// store's opening or closing handler or the HUD's day change. The opening and
// closing also restore, when a game is resumed, the store's day state that
// they leave behind (the clock runs their Resume listeners); the day change is
// saved (the day and its bill) and has nothing to restore. An event without an
// hour takes the store's opening or closing hour, so the two stay in step
// with ShopOpenTime and ShopCloseTime. Replaces the clock's events.
#include <vector>

#include "scenes/TrellwickConfig.h"

namespace game {
class TimeManager;
class Recycling_Manager;
class UIManager;
}  // namespace game

namespace game::scenes {

void WireClockEvents(TimeManager& clock, Recycling_Manager& store, UIManager& hud,
                     const std::vector<HourEventConfig>& events);

}  // namespace game::scenes
