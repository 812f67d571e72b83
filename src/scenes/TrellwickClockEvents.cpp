// The clock's hour events and what each one calls: the store's opening and
// closing handlers and the HUD's day change. An event without an hour takes
// the store's opening or closing hour, so the two stay in step with
// ShopOpenTime and ShopCloseTime.
#include <string_view>

#include "clock/TimeManager.h"
#include "scenes/Bindings.h"
#include "scenes/TrellwickBuilder.h"
#include "store/Recycling_Manager.h"
#include "ui/UIManager.h"

namespace game::scenes {

void TrellwickBuilder::ClockEvents() {
  TimeManager& clock = *ctx_.clock;
  Recycling_Manager& store = *ctx_.store;
  clock.events.clear();
  clock.events.reserve(ctx_.config.clock.events.size());
  for (const HourEventConfig& e : ctx_.config.clock.events) {
    EventInfo& info = clock.events.emplace_back();
    info.eventName = e.eventName.empty() ? e.call : e.eventName;
    if (e.call == "DayStarted") {
      info.Time = e.Time.value_or(static_cast<float>(store.ShopOpenTime));
      info.Event.AddListener(Calling(store, [](Recycling_Manager& s) { s.DayStarted(); }));
    } else if (e.call == "DayEnded") {
      info.Time = e.Time.value_or(static_cast<float>(store.ShopCloseTime));
      info.Event.AddListener(Calling(store, [](Recycling_Manager& s) { s.DayEnded(); }));
    } else if (e.call == "NewDay") {
      info.Time = e.Time.value_or(0.f);
      info.Event.AddListener(Calling(*ctx_.hud, [](UIManager& u) { u.NewDay(); }));
    }
  }
}

}  // namespace game::scenes
