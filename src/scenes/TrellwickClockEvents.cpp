/*
 * Rebuilds the clock's hour events from the configuration, dropping whatever the list held. The
 * text in call picks each entry's hour and listeners; an opening or closing without its own Time
 * takes the store's hour, so the store must hold its hours before this runs.
 */
#include "clock/TimeManager.h"
#include "scenes/Bindings.h"
#include "scenes/ClockEvents.h"
#include "scenes/TrellwickBuilder.h"
#include "store/Recycling_Manager.h"
#include "ui/UIManager.h"

namespace game::scenes {

void WireClockEvents(TimeManager& clock, Recycling_Manager& store, UIManager& hud,
                     const std::vector<HourEventConfig>& events) {
  clock.events.clear();
  clock.events.reserve(events.size());
  for (const HourEventConfig& e : events) {
    EventInfo& info = clock.events.emplace_back();
    info.eventName = e.eventName.empty() ? e.call : e.eventName;
    if (e.call == "DayStarted") {
      // Event runs the store's opening itself, while Resume only sets the day-ended state: false
      // here, true for a closing. NewDay adds no Resume listener.
      info.Time = e.Time.value_or(static_cast<float>(store.ShopOpenTime));
      info.Event.AddListener(Calling(store, [](Recycling_Manager& s) { s.DayStarted(); }));
      info.Resume.AddListener(Calling(store, [](Recycling_Manager& s) { s.SetDayEnded(false); }));
    } else if (e.call == "DayEnded") {
      info.Time = e.Time.value_or(static_cast<float>(store.ShopCloseTime));
      info.Event.AddListener(Calling(store, [](Recycling_Manager& s) { s.DayEnded(); }));
      info.Resume.AddListener(Calling(store, [](Recycling_Manager& s) { s.SetDayEnded(true); }));
    } else if (e.call == "NewDay") {
      info.Time = e.Time.value_or(0.f);
      info.Event.AddListener(Calling(hud, [](UIManager& u) { u.NewDay(); }));
    }
  }
}

void TrellwickBuilder::ClockEvents() {
  WireClockEvents(*ctx_.clock, *ctx_.store, *ctx_.hud, ctx_.config.clock.events);
}

}  // namespace game::scenes
