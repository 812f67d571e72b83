#pragma once
// The package's own dialogs and the sandbox store's screens, made on the
// package's canvas (see SplashScene.h), all hidden until shown:
//   "RateUsDialog"   the rating dialog's backdrop (the facade's RateUsDialog)
//                    with its four dialogs: star rating and review button,
//                    each landscape and portrait
//   "ATTDialog", "CustomATT"  the tracking-permission explanations
//   "ReviewSheet", "UpdateScreen"  the sandbox store's review sheet and its
//                    "Update available" screen (SandboxScreens)
#include "engine/object/World.h"

namespace pkg {
class Vantorix;
}

namespace game::scenes {

void BuildRateUsDialog(engine::Transform& parent, pkg::Vantorix& facade);
void BuildTrackingDialogs(engine::Transform& parent);
void BuildSandboxScreens(engine::GameObject& root);

}  // namespace game::scenes
