// The tablet: its tabs, the slide up that hides the HUD at once, and the slide
// down that gives the HUD back only when it has finished.
#include <string>
#include <vector>

#include "ToolsFixture.h"
#include "engine/ui/Rect.h"
#include "player/TabletHandler.h"

namespace tools_test {

// Adds a tablet to the shared yard: a hidden backdrop and a hidden panel on the main canvas, with
// a screen and a tab button per index. The tests read the slide from the panel's anchored y, where
// -1500 is closed and 0 is open.
class TabletPanel : public ToolsTest {
 protected:
  static constexpr int kTabs = 3;

  // The base set-up must come first because the tablet hangs from the main canvas it creates. The
  // pointers are filled inside the build scope, and the frame after it runs before a test looks at
  // the tabs.
  void SetUp() override {
    ToolsTest::SetUp();
    {
      e::World::BuildScope scope(world());
      tablet = &Obj("TabletHandler").AddComponent<game::TabletHandler>();
      tablet->bg = &Obj("TabletBackdrop", ui->MainCanvas, false);
      tablet->Tablet = &Obj("Tablet", ui->MainCanvas, false);
      rect = &tablet->Tablet->AddComponent<e::Rect>();
      for (int i = 0; i < kTabs; ++i) {
        tablet->Screens.push_back(&Obj("Screen" + std::to_string(i), tablet->Tablet));
        tablet->HeaderButtons.push_back(
            &Obj("Tab" + std::to_string(i), tablet->Tablet).AddComponent<e::Button>());
      }
    }
    Frames(1);
  }

  float Y() const { return rect->anchoredPosition().y; }

  // The hygiene meter sits on the main canvas, beside the player canvas, so hiding the player
  // canvas would not hide it. Shown reads a part's own active flag, so the buttons under the
  // player canvas must be switched themselves too.
  std::vector<e::GameObject*> Hud() const {
    return {ui->PlayerCanvas, &ui->ToolsButton->gameObject(), &ui->TabletButton->gameObject(),
            ui->pauseButton, ui->HygieneMeter};
  }
  void ExpectHud(bool shown) const {
    for (const e::GameObject* part : Hud()) EXPECT_EQ(Shown(part), shown) << part->name();
  }
  // Exactly screen i shown, and every tab but i pressable.
  void ExpectTab(int i) const {
    for (int k = 0; k < kTabs; ++k) {
      const auto at = static_cast<std::size_t>(k);
      EXPECT_EQ(Shown(tablet->Screens[at]), k == i) << "screen " << k;
      EXPECT_EQ(tablet->HeaderButtons[at]->interactable(), k != i) << "tab " << k;
    }
  }

  game::TabletHandler* tablet = nullptr;
  e::Rect* rect = nullptr;
};

TEST_F(TabletPanel, StartsOnTheFirstScreenAndEachTabShowsItsScreen) {
  ExpectTab(0);
  // The order covers a jump back, a repeat of the current screen, a return to the first and a jump
  // from first to last.
  for (int i : {2, 1, 1, 0, 2}) {
    tablet->ShowScreen(i);
    SCOPED_TRACE(i);
    ExpectTab(i);
  }
  // Through the tabs themselves, bound as the scene binds them: the current
  // one does not take the press.
  tablet->Tablet->SetActive(true);
  for (int i = 0; i < kTabs; ++i)
    tablet->HeaderButtons[static_cast<std::size_t>(i)]->onClick.AddListener(
        [t = tablet, i] { t->ShowScreen(i); });
  EXPECT_TRUE(tablet->HeaderButtons[1]->Click());
  ExpectTab(1);
  // Showing screen 1 made its tab not interactable, so a second click is refused and the listener
  // does not run.
  EXPECT_FALSE(tablet->HeaderButtons[1]->Click());
  ExpectTab(1);

  // An index with no screen changes nothing.
  tablet->ShowScreen(kTabs);
  // With three screens, 3 is one past the end and -1 lies below the start; screen 1 must stay.
  tablet->ShowScreen(-1);
  ExpectTab(1);
}

TEST_F(TabletPanel, OpeningPutsTheToolAwayHidesTheHudAtOnceAndSlidesTheTabletUp) {
  belt->SelectTool(2);
  tablet->OpenTablet();
  EXPECT_EQ(hands->EquipedTool, 0);
  EXPECT_FALSE(Shown(spray->Spray));
  EXPECT_FALSE(hands->HoldingSomthing);
  ExpectHud(false);
  EXPECT_TRUE(Shown(tablet->Tablet));
  EXPECT_TRUE(Shown(tablet->bg));
  // No frame has run since the call, so opening itself must place the panel at its starting
  // height.
  EXPECT_EQ(Y(), -1500.f);

  Seconds(0.25);
  EXPECT_GT(Y(), -1500.f);
  EXPECT_LT(Y(), 0.f);
  // That makes 0.55 s in total, by which time the slide must have landed on exactly 0.
  Seconds(0.3);
  EXPECT_EQ(Y(), 0.f);
  ExpectHud(false);
}

TEST_F(TabletPanel, ClosingGivesTheHudBackOnlyWhenItsSlideHasFinished) {
  tablet->OpenTablet();
  Seconds(0.6);
  tablet->CloseTablet();
  // At 0.2 s the slide down is still under way; at 0.3 s, checked below, it must be over.
  Seconds(0.2);
  ExpectHud(false);
  EXPECT_TRUE(Shown(tablet->Tablet));
  EXPECT_TRUE(Shown(tablet->bg));
  EXPECT_LT(Y(), 0.f);

  Seconds(0.1);
  ExpectHud(true);
  EXPECT_FALSE(Shown(tablet->Tablet));
  EXPECT_FALSE(Shown(tablet->bg));
  EXPECT_EQ(Y(), -1500.f);
}

TEST_F(TabletPanel, ClosingDuringTheSlideUpEndsItAndLeavesTheTabletClosed) {
  tablet->OpenTablet();
  Seconds(0.1);
  tablet->CloseTablet();
  // This reaches 0.6 s after opening, past the time a full slide up needs, so one left running
  // would have moved the panel off -1500.
  Seconds(0.5);
  EXPECT_EQ(Y(), -1500.f) << "the slide up no longer writes";
  EXPECT_FALSE(Shown(tablet->Tablet));
  ExpectHud(true);
}

}  // namespace tools_test
