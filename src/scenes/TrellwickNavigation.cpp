// The navigation mesh: the yard's floor (main yard and expansion) and the
// street, with every obstacle box cut out: the fence, the stations (owned or
// not: an unowned station's place is taken too), the counter, the expansion
// wall and the junk piles behind it. The entrance doors are no obstacle: the
// doorway is walkable whether they stand open or shut.
//
// The wall and the piles are gated on their objects (see NavFloorBaker): the
// mesh is baked with them as the saved level leaves them, and again when the
// expansion opens, which makes the area behind the wall walkable and
// connects its stations.
#include "engine/physics/Collider.h"
#include "scenes/NavFloorBaker.h"
#include "scenes/TrellwickBuilder.h"
#include "store/Recycling_Manager.h"
#include "store/Recycling_Mechine.h"

namespace game::scenes {

namespace {

void AddBoxesUnder(NavFloorBaker& baker, engine::GameObject& root, bool gated) {
  for (const engine::BoxCollider* box : root.GetComponentsInChildren<engine::BoxCollider>(true))
    if (!box->isTrigger()) baker.AddObstacle(*box, gated ? &box->gameObject() : nullptr);
}

}  // namespace

void TrellwickBuilder::Navigation() {
  const TrellwickConfig& c = ctx_.config;
  auto& baker = ctx_.Keep(engine::CreateObject("Navigation")).AddComponent<NavFloorBaker>();
  ctx_.navigation = &baker;
  baker.settings.cellSize = c.nav.cellSize;
  baker.settings.agentRadius = c.nav.agentRadius;

  baker.AddFloor(*ctx_.index->Find("Floor"));
  baker.AddFloor(*ctx_.index->Find("Street"));

  AddBoxesUnder(baker, *ctx_.index->Find("Fence"), false);
  for (Recycling_Mechine* station : ctx_.stations)
    if (auto* box = station->gameObject().GetComponent<engine::BoxCollider>()) baker.AddObstacle(*box);
  if (auto* box = ctx_.counter->GetComponent<engine::BoxCollider>()) baker.AddObstacle(*box);
  AddBoxesUnder(baker, *ctx_.store->GymWall, true);
  AddBoxesUnder(baker, *ctx_.store->ExpansionGarbage, true);

  // The wall and the piles as the store's start-up will leave them, so this
  // is the session's one bake unless the expansion opens during play.
  ctx_.store->ShowExpansionByLevel();
  baker.Bake();
}

}  // namespace game::scenes
