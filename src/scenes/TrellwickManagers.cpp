#include "clock/TimeManager.h"
#include "scenes/TrellwickBuilder.h"
#include "store/Recycling_Manager.h"
#include "store/StoreStats.h"
#include "ui/SfxManager.h"

namespace game::scenes {

// The managers share one object; their creation order is their update order.
void TrellwickBuilder::Managers() {
  const TrellwickConfig& c = ctx_.config;
  ctx_.managers = &ctx_.Keep(engine::CreateObject("Managers"));
  // First: it counts from the first cash write of the scene on.
  ctx_.stats = &ctx_.managers->AddComponent<StoreStats>();

  ctx_.store = &ctx_.managers->AddComponent<Recycling_Manager>();
  ctx_.store->ShopOpenTime = c.ShopOpenTime;
  ctx_.store->ShopCloseTime = c.ShopCloseTime;

  ctx_.clock = &ctx_.managers->AddComponent<TimeManager>();
  TimeManager& clock = *ctx_.clock;
  clock.CycleDuration = c.clock.CycleDuration;
  clock.RandomStartTime = c.clock.RandomStartTime;
  clock.IsEventsOn = c.clock.IsEventsOn;
  clock.eventsTolerance = c.clock.eventsTolerance;
  clock.ResetEventsTime = c.clock.ResetEventsTime;

  ctx_.sfx = &ctx_.managers->AddComponent<SfxManager>();
}

}  // namespace game::scenes
