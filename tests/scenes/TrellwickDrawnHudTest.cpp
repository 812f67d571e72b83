// The yard's interface as the window draws it, at the 1920 x 1080 reference:
// what a person sees on top is what a press reaches, in every state the HUD
// takes (the tutorial, the yard, the register, the tablet, the pause panel),
// and the HUD's panels do not lie over each other.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "clock/TimeManager.h"
#include "engine/input/TouchLook.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Render.h"
#include "engine/render/RenderList.h"
#include "engine/ui/UI.h"
#include "engine/ui/UiDrawList.h"
#include "player/TrackPad.h"
#include "scenes/SceneFixture.h"
#include "tutorial/TutorialManager.h"
#include "ui/UIManager.h"

using engine::GameObject;
using engine::PixelRect;
using engine::UiDrawItem;
using engine::UiDrawList;
using engine::Vec2;
using engine::Vec3;

namespace {

const Vec2 kScreen{1920, 1080};

bool InSubtree(const GameObject& go, const GameObject& root) {
  return go.transform().IsChildOf(root.transform());
}

// The last drawn item at p (inside its clip) that takes the pointer.
const GameObject* TopmostDrawnTarget(const UiDrawList& list, Vec2 p) {
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (it->visibleRect().Contains(p) && engine::IsPointerTarget(*it->object)) return it->object;
  return nullptr;
}

// The last drawn picture at p that a person can see (not a text, not clear).
const UiDrawItem* TopmostSeen(const UiDrawList& list, Vec2 p) {
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (it->kind == engine::UiItemKind::Image && it->visibleRect().Contains(p) &&
        it->alpha * it->image->color().a >= 0.3f)
      return &*it;
  return nullptr;
}

}  // namespace

class TrellwickDrawnHud : public scenes_test::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    engine::Screen& s = world().platform().screen();
    s.width(static_cast<int>(kScreen.x));
    s.height(static_cast<int>(kScreen.y));
  }
  void Load(bool tutorial) {
    if (!tutorial) world().prefs().SetInt("IsTutorial", 1);
    world().prefs().SetFloat("Time", 12.f);
    LoadTrellwick();
    Frames(3);
  }
  game::UIManager& hud() { return *game::UIManager::instance; }

  // Every shown button: the topmost drawn target at its centre is what
  // picking returns, and a button a press reaches there is not hidden
  // behind a picture that does not belong to it.
  void ExpectWhatIsSeenIsWhatIsPressed(const char* state) {
    SCOPED_TRACE(state);
    const UiDrawList list = engine::BuildUiDrawList(world(), kScreen);
    int checked = 0;
    for (const UiDrawItem& item : list) {
      const auto* button = item.object->GetComponent<engine::Button>();
      if (!button || !button->enabled() || item.kind != engine::UiItemKind::Image) continue;
      const PixelRect visible = item.visibleRect();
      if (visible.width() <= 0 || visible.height() <= 0) continue;
      const Vec2 c = visible.center();
      EXPECT_EQ(TopmostDrawnTarget(list, c), engine::PickTarget(world(), c, kScreen)) << item.object->name();
      if (engine::PickButton(world(), c, kScreen) != button) continue;
      ++checked;
      const UiDrawItem* seen = TopmostSeen(list, c);
      ASSERT_NE(seen, nullptr);
      EXPECT_TRUE(InSubtree(*seen->object, *item.object))
          << item.object->name() << " is pressed where " << seen->object->name() << " is drawn over it";
    }
    EXPECT_GT(checked, 0) << "no button reachable";
  }

  // The shown pictures laid directly on the two HUD canvases (the HUD's
  // panels), full-screen covers left out, overlap nowhere.
  void ExpectHudPanelsApart(const char* state) {
    SCOPED_TRACE(state);
    std::vector<const UiDrawItem*> panels;
    const UiDrawList list = engine::BuildUiDrawList(world(), kScreen);
    for (const UiDrawItem& item : list) {
      const engine::Transform* parent = item.object->transform().parent();
      if (!parent || item.alpha <= 0 || item.kind == engine::UiItemKind::Text) continue;
      const GameObject& p = parent->gameObject();
      const bool onCanvas = &p == hud().PlayerCanvas || &p == hud().MainCanvas || p.name() == "FPController";
      const bool cover = item.rect.width() >= kScreen.x && item.rect.height() >= kScreen.y;
      if (item.kind == engine::UiItemKind::Image && item.image->color().a <= 0)
        continue;  // a clear touch area
      if (onCanvas && !cover) panels.push_back(&item);
    }
    ASSERT_GT(panels.size(), 3u);
    for (std::size_t i = 0; i < panels.size(); ++i)
      for (std::size_t j = i + 1; j < panels.size(); ++j) {
        const PixelRect o = engine::Intersect(panels[i]->rect, panels[j]->rect);
        EXPECT_TRUE(o.width() <= 0 || o.height() <= 0)
            << panels[i]->object->name() << " and " << panels[j]->object->name() << " overlap by "
            << o.width() << " x " << o.height();
      }
  }
};

TEST_F(TrellwickDrawnHud, TheTutorialsScreens) {
  Load(true);
  ExpectWhatIsSeenIsWhatIsPressed("tutorial, first step");
  ExpectHudPanelsApart("tutorial, first step");
  game::TutorialManager& tutorial = *game::TutorialManager::instance;
  for (int i = 0; i < 5 && !world().Find("objective"); ++i) {  // look, then walk: the banner comes
    tutorial.Continue();
    Frames(1);
  }
  ASSERT_TRUE(world().Find("objective"));
  ASSERT_TRUE(world().Find("SkipBtn"));
  ExpectWhatIsSeenIsWhatIsPressed("tutorial, with its banner");
  ExpectHudPanelsApart("tutorial, with its banner");
}

TEST_F(TrellwickDrawnHud, TheYardTheRegisterTheTabletAndThePausePanel) {
  Load(false);
  ExpectWhatIsSeenIsWhatIsPressed("yard");
  ExpectHudPanelsApart("yard");

  hud().interactButton->gameObject().SetActive(true);  // as the look ray shows them
  hud().PickupButton->gameObject().SetActive(true);
  hud().Animated_CrossHair->SetActive(true);
  ExpectWhatIsSeenIsWhatIsPressed("yard, looking at something");
  ExpectHudPanelsApart("yard, looking at something");
  hud().interactButton->gameObject().SetActive(false);
  hud().PickupButton->gameObject().SetActive(false);

  ASSERT_TRUE(StartTheRegister());
  const engine::Camera* shown = engine::Camera::Drawn(world());
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(shown->gameObject().name(), "PlayerCamera")
      << "the register's camera is drawn while it is in use";
  ExpectWhatIsSeenIsWhatIsPressed("register");
  ASSERT_TRUE(hud().LeaveCounter->Click());
  Frames(2);
  EXPECT_EQ(engine::Camera::Drawn(world())->gameObject().name(), "PlayerCamera");

  ASSERT_TRUE(hud().TabletButton->Click());
  Seconds(0.6);
  ExpectWhatIsSeenIsWhatIsPressed("tablet");
  ASSERT_TRUE(Get<engine::Button>("TabletCloseButton").Click());
  Seconds(0.3);

  world().prefs().SetFloat("GymCash", 100);  // renaming costs 5
  hud().PauseGame();
  Seconds(0.4);
  ExpectWhatIsSeenIsWhatIsPressed("pause");
  ASSERT_TRUE(Get<engine::Button>("RenameButton").Click());
  Frames(2);
  EXPECT_EQ(engine::Camera::Drawn(world())->gameObject().name(), "RenameCam")
      << "the store front shows while renaming";
  ExpectWhatIsSeenIsWhatIsPressed("rename");
}

TEST_F(TrellwickDrawnHud, TheSkyFogAndLightsFollowTheClock) {
  Load(false);
  game::TimeManager& clock = *game::TimeManager::instance;
  const engine::Render& settings = world().render();
  clock.TimeOfDay(12.f);
  Frames(1);
  const engine::RenderList noon = engine::BuildRenderList(world(), kScreen);
  clock.TimeOfDay(1.f);
  Frames(1);
  const engine::RenderList night = engine::BuildRenderList(world(), kScreen);

  const auto brightness = [](engine::Color c) { return c.r + c.g + c.b; };
  EXPECT_GT(brightness(noon.sky), 3 * brightness(night.sky));
  EXPECT_EQ(night.sky, settings.nightSkyColor());  // a night amount of 1
  EXPECT_EQ(night.fogColor, settings.fogColor());
  EXPECT_NE(noon.fogColor, night.fogColor);
  EXPECT_GT(night.fogDensity, 0.f);
  ASSERT_EQ(noon.lightCount, 2u);  // the sun and the moon
  EXPECT_GT(noon.lights[0].intensity, night.lights[0].intensity);
  EXPECT_GT(night.lights[1].intensity, noon.lights[1].intensity);
  EXPECT_EQ(night.ambient, settings.ambientLight());
  EXPECT_NE(noon.ambient, night.ambient);
}
