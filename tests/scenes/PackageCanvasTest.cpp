// The package's persistent canvas over the gameplay scene: made in the
// splash, it survives the loads and its dialog lies above the HUD made later.
#include <gtest/gtest.h>

#include "ads/NoInternetDialog.h"
#include "ads/Vantorix.h"
#include "engine/ui/UI.h"
#include "scenes/SceneFixture.h"
#include "sdk/Sandbox.h"

namespace {

class PackageCanvas : public scenes_test::SceneTest {};

TEST_F(PackageCanvas, ItsDialogCoversTheYardsHudAndTakesThePress) {
  world().prefs().SetInt("IsTutorial", 1);  // the HUD's buttons all work
  world().Install<sdk::Sandbox>(sdk::SandboxOptions{.profile = sdk::Immediate()});
  ASSERT_TRUE(world().scenes().LoadImmediately("Splash"));
  LoadTrellwick();
  Frames(2);
  pkg::Vantorix* facade = pkg::Vantorix::Instance();
  ASSERT_NE(facade, nullptr);  // carried over from the splash
  const engine::Vec2 screen{1920, 1080};
  engine::Button& pause = Get<engine::Button>("pauseButton");
  const engine::Vec2 onPause = pause.GetComponent<engine::Rect>()->ScreenRect(screen).center();
  engine::GameObject* hit = engine::PickTarget(world(), onPause, screen);
  ASSERT_EQ(engine::PickButton(world(), onPause, screen), &pause) << (hit ? hit->name() : "nothing");

  facade->NoInternetDialog->SetActive(true);
  auto* dialog = facade->NoInternetDialog->GetComponent<pkg::NoInternetDialog>();
  engine::Button* retry = dialog->retryLandscape;
  const engine::Vec2 onRetry = retry->GetComponent<engine::Rect>()->ScreenRect(screen).center();
  EXPECT_EQ(engine::PickButton(world(), onRetry, screen), retry);
  EXPECT_EQ(engine::PickButton(world(), onPause, screen), nullptr);  // the dimmed cover takes it
  facade->disableNoInternetDialog();
  EXPECT_EQ(engine::PickButton(world(), onPause, screen), &pause);
}

}  // namespace
