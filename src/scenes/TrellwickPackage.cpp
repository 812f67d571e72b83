// Package: the monetisation package's hook in the gameplay scene (initSDK on
// its own object), made last so that it changes no other component's order.
#include "scenes/TrellwickBuilder.h"
#include "ui/initSDK.h"

namespace game::scenes {

void TrellwickBuilder::Package() { ctx_.Keep(engine::CreateObject("initSDK")).AddComponent<initSDK>(); }

}  // namespace game::scenes
