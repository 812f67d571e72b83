#include "store/StoreStats.h"

#include "core/Singleton.h"

namespace game {

StoreStats::StoreStats() { InstallSlot(instance, this); }

StoreStats::~StoreStats() { ClearSlot(instance, this); }

void StoreStats::Served() {
  if (instance) ++instance->served;
}

void StoreStats::TurnedAway() {
  if (instance) ++instance->turnedAway;
}

}  // namespace game
