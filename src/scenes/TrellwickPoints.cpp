// The store's points: bare transforms (a changing-room place must have no
// children: a waiting customer is parented to it).
#include <string>
#include <utility>

#include "scenes/ShapeFactory.h"
#include "scenes/TrellwickBuilder.h"
#include "store/Recycling_Manager.h"

namespace game::scenes {

void TrellwickBuilder::Points() {
  const PointsConfig& p = ctx_.config.points;
  engine::Transform* parent = &ctx_.Keep(engine::CreateObject("Points")).transform();
  auto point = [this, parent](std::string name, const PointConfig& c) -> engine::Transform* {
    return &ctx_.Keep(ShapeFactory::Point(std::move(name), parent, c.position, c.yaw)).transform();
  };
  Recycling_Manager& store = *ctx_.store;
  store.CashCounterQueue = point("CashCounterQueue", p.counterLineHead);
  store.moveOutTransform = point("moveOutTransform", p.exit);
  store.CustomerSpawn = point("CustomerSpawn", p.spawn);
  point("PlayerStart", p.playerStart);
  store.changingQueueSlots.clear();
  for (std::size_t i = 0; i < p.changingQueueSlots.size(); ++i)
    store.changingQueueSlots.push_back(
        point("changingQueueSlot" + std::to_string(i), p.changingQueueSlots[i]));
}

}  // namespace game::scenes
