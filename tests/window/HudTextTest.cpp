// Every label of the yard's interface (and of the package's full-screen ad) fits its rectangle at its own
// size in the font the window draws (no label needs the text rule's shrinking), in the states the HUD takes,
// at the 1920 x 1080 reference.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Platform.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UI.h"
#include "engine/ui/UiDrawList.h"
#include "scenes/SceneFixture.h"
#include "sdk/AdScreen.h"
#include "sdk/Sandbox.h"
#include "store/StoreStats.h"
#include "tutorial/TutorialManager.h"
#include "ui/DayReport.h"
#include "ui/UIManager.h"
#include "window/Font.h"

class HudText : public scenes_test::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    if (!font_.Load()) GTEST_SKIP() << "the DejaVu Sans font is missing (fonts-dejavu-core)";
    world().platform().screen().width(1920);
    world().platform().screen().height(1080);
  }

  // Each shown label's layout at the reference size, in the window's font.
  void ExpectLabelsFit(const char* state) {
    SCOPED_TRACE(state);
    const window::FontMetrics metrics(font_, 1.f);
    engine::TextLayout layout;
    int checked = 0;
    for (const engine::UiDrawItem& item : engine::BuildUiDrawList(world(), {1920, 1080})) {
      if (item.kind != engine::UiItemKind::Text || item.alpha <= 0 || item.text->text().empty()) continue;
      const engine::Text& t = *item.text;
      engine::LayoutText(t.text(), static_cast<float>(t.fontSize()), item.rect.size(), metrics, layout);
      EXPECT_TRUE(layout.fits && layout.fontSize == static_cast<float>(t.fontSize()))
          << item.object->transform().parent()->gameObject().name() << "/" << item.object->name() << " \""
          << t.text() << "\" at " << t.fontSize() << " in " << item.rect.width() << " x "
          << item.rect.height() << " needs " << layout.fontSize;
      ++checked;
    }
    EXPECT_GT(checked, 3);
  }

  window::Font font_;
};

TEST_F(HudText, TheTutorialsLabelsFit) {
  world().prefs().SetFloat("Time", 12.f);
  LoadTrellwick();
  Frames(3);
  for (int step = 0; step < 24; ++step) {  // every instruction the tutorial shows
    ExpectLabelsFit(("tutorial step " + std::to_string(step)).c_str());
    game::TutorialManager::instance->Continue();
    Frames(1);
  }
}

TEST_F(HudText, TheYardsTheRegistersAndThePanelsLabelsFit) {
  world().prefs().SetInt("IsTutorial", 1);
  world().prefs().SetFloat("Time", 12.f);
  world().prefs().SetFloat("GymCash", 12345.5f);
  LoadTrellwick();
  Frames(3);
  game::UIManager& hud = *game::UIManager::instance;
  for (engine::Button* b : {hud.interactButton, hud.RepairButton, hud.DoorButton, hud.PlaceButton,
                            hud.PickupButton, hud.DropButton, hud.BroomButton, hud.SprayButton})
    b->gameObject().SetActive(true);
  hud.showNotification("Reached New Level!");
  ExpectLabelsFit("yard, every action button shown");
  for (engine::Button* b : {hud.interactButton, hud.RepairButton, hud.DoorButton, hud.PlaceButton,
                            hud.PickupButton, hud.DropButton, hud.BroomButton, hud.SprayButton})
    b->gameObject().SetActive(false);
  ASSERT_TRUE(StartTheRegister());
  for (const char* tab : {"MembershipTab", "CatalogueTab", "AdvertsTab", "BillsTab"}) {
    engine::GameObject* go = world().Find(tab);
    ASSERT_NE(go, nullptr) << tab;
    go->GetComponent<engine::Button>()->Click();
    Frames(1);
    ExpectLabelsFit(tab);
  }
  ASSERT_TRUE(hud.LeaveCounter->Click());
  Frames(2);
  hud.PauseGame();
  Seconds(0.5);
  ExpectLabelsFit("pause");
  hud.ResumeGame();
  Seconds(0.5);
  ASSERT_TRUE(hud.TabletButton->Click());
  Seconds(0.6);
  for (const char* tab :
       {"TabletCatalogueTab", "TabletBillsTab", "TabletAdvertsTab", "TabletSettingsTab", "TabletStatsTab"}) {
    engine::GameObject* go = world().Find(tab);
    ASSERT_NE(go, nullptr) << tab;
    go->GetComponent<engine::Button>()->Click();
    Frames(1);
    ExpectLabelsFit(tab);
  }

  // The day report and the Stats screen of a long and busy game: every
  // figure in use, large and with cents, so every line is as long as it
  // gets (a day's money in thousands, the totals' in hundreds of thousands).
  const auto busy = [](int day, int days, double money, double count) {
    game::DayRecord r;
    r.day = day;
    r.days = days;
    for (const game::StatRow& row : game::kStats) {
      const bool cash = row.group == game::StatGroup::Income || row.group == game::StatGroup::Spending ||
                        row.group == game::StatGroup::Cash;
      r[row.stat] = cash ? money : count;
    }
    return r;
  };
  const game::DayRecord day = busy(999, 1, 1234.5, 99), totals = busy(1, 999, 123456.5, 9999);
  world().prefs().SetString(game::StoreStats::DayKey(day.day), day.ToText());
  world().prefs().SetString(game::StoreStats::kTotalKey, totals.ToText());
  world().prefs().SetInt("Day", day.day + 1);
  game::DayReport::instance->RefreshStats();
  Frames(1);
  ExpectLabelsFit("the Stats screen of a busy game");
  ASSERT_TRUE(world().Find("TabletCloseButton")->GetComponent<engine::Button>()->Click());
  Seconds(0.5);
  game::DayReport::instance->ShowReport(day);
  Frames(1);
  ExpectLabelsFit("the day report of a busy day");
}

// The sandbox networks' full-screen ad over the splash, each way it reads:
// a rewarded video before its reward (the longest close label) and an
// interstitial whose close button has come. Each of its texts is one line.
TEST_F(HudText, TheSandboxAdsLabelsFitOnOneLineEach) {
  world().Install<sdk::Sandbox>(sdk::SandboxOptions{.profile = sdk::Immediate()});
  ASSERT_TRUE(world().scenes().LoadImmediately("Splash"));
  Frames(2);
  const auto expectOneLineEach = [this](const char* state, int texts) {
    SCOPED_TRACE(state);
    const window::FontMetrics metrics(font_, 1.f);
    engine::TextLayout layout;
    int checked = 0;
    for (const engine::UiDrawItem& item : engine::BuildUiDrawList(world(), {1920, 1080})) {
      if (item.kind != engine::UiItemKind::Text || item.text->text().empty()) continue;
      const std::string& parent = item.object->transform().parent()->gameObject().name();
      if (item.object->name().rfind("SandboxAd", 0) != 0 && parent.rfind("SandboxAd", 0) != 0) continue;
      const engine::Text& t = *item.text;
      engine::LayoutText(t.text(), static_cast<float>(t.fontSize()), item.rect.size(), metrics, layout);
      EXPECT_EQ(layout.lines.size(), 1u) << item.object->name() << " \"" << t.text() << "\" in "
                                         << item.rect.width() << " x " << item.rect.height();
      ++checked;
    }
    EXPECT_EQ(checked, texts);
  };
  sdk::AdScreen& screen = sdk::Sandbox::Get().screen();
  ASSERT_TRUE(screen.Open({"AppLovin MAX", "Rewarded", "unit", 0.012, sdk::AdScreen::Kind::Rewarded}, {}));
  Frames(1);
  ExpectLabelsFit("rewarded, before its reward");
  expectOneLineEach("rewarded, before its reward",
                    6);  // title, network, placeholder, revenue, countdown, close
  screen.Close();
  ASSERT_TRUE(
      screen.Open({"AdMob", "Rewarded interstitial", "unit", 0.0125, sdk::AdScreen::Kind::Interstitial}, {}));
  Seconds(6);
  ASSERT_TRUE(screen.closable());
  ExpectLabelsFit("interstitial, closable");
  expectOneLineEach("interstitial, closable", 5);  // the countdown has gone
  screen.Close();
}
