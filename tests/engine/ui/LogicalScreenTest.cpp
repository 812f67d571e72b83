/*
 * Checks the mapping between window coordinates, with y down from the top-left, and a logical
 * screen 1080 units high with y up. The logical width follows the window's aspect, so both axes
 * share one scale. Drawable pixels form a third space, set by the constructor's second argument.
 * The last test lays out a widget in logical units and measures its margins in the window.
 */
#include <gtest/gtest.h>

#include "engine/platform/Platform.h"
#include "engine/ui/LogicalScreen.h"
#include "engine/ui/Rect.h"
#include "support/EngineFixture.h"

using namespace engine;

TEST(LogicalScreenMap, Is1080HighAndAsWideAsTheWindowsAspect) {
  struct Case {
    Vec2 window;
    int width;
  };
  // The width is 1080 * x / y, so 1024 x 768 gives 1440. An empty window has no aspect and gets a
  // square screen.
  for (const Case& c : {Case{{1280, 720}, 1920}, Case{{1024, 768}, 1440}, Case{{1920, 1080}, 1920},
                        Case{{800, 1200}, 720}, Case{{0, 0}, 1080}}) {
    const LogicalScreen s(c.window, c.window);
    EXPECT_EQ(s.width(), c.width) << c.window.x << "x" << c.window.y;
    EXPECT_EQ(s.size().y, 1080.f);
  }
}

TEST(LogicalScreenMap, WindowCornersMapToLogicalCornersAndBack) {
  const LogicalScreen s({1280, 720}, {2560, 1440});  // a 2x HiDPI window
  EXPECT_EQ(s.FromWindow({0, 0}), Vec2(0, 1080));    // top-left
  EXPECT_EQ(s.FromWindow({1280, 720}), Vec2(1920, 0));
  EXPECT_EQ(s.FromWindow({640, 360}), Vec2(960, 540));
  for (Vec2 p : {Vec2(13, 700), Vec2(1279, 1), Vec2(333.5f, 222.25f)}) {
    const Vec2 back = s.ToWindow(s.FromWindow(p));
    EXPECT_NEAR(back.x, p.x, 1e-3f);
    EXPECT_NEAR(back.y, p.y, 1e-3f);
  }
  EXPECT_EQ(s.MotionFromWindow({10, 10}), Vec2(15, -15));  // down on the window is down on the screen
  EXPECT_FLOAT_EQ(s.pixelsPerUnit(), 1440.f / 1080.f);
  const PixelRect drawn = s.ToDrawable({{0, 0}, {1920, 1080}});
  EXPECT_EQ(drawn.max, Vec2(2560, 1440));
}

// A widget anchored to a corner keeps its distance from that corner, in
// units of the window's height, however the window is resized.
class LogicalScreenResize : public testing_support::EngineTest {};

TEST_F(LogicalScreenResize, KeepsWidgetsAnchored) {
  auto& go = world().CreateObject("pause");
  auto& r = go.AddComponent<Rect>();
  r.anchorMin({1, 1});
  r.anchorMax({1, 1});
  r.pivot({1, 1});
  r.anchoredPosition({-24, -24});
  r.sizeDelta({96, 96});
  for (Vec2 window : {Vec2(1280, 720), Vec2(1600, 720), Vec2(1280, 1024), Vec2(3840, 2160)}) {
    const LogicalScreen s(window, window);
    s.Apply(world().platform().screen());
    // The result is x, y, width, height with y from the window's top. At 720 high a unit is 2/3,
    // so the margin of 24 becomes 16 and the size of 96 becomes 64.
    const Vec4 w = s.ToWindowRect(r.ScreenRect(s.size()));
    const float unit = window.y / 1080.f;
    EXPECT_NEAR(window.x - (w.x + w.z), 24 * unit, 0.02f * window.x / 1000) << window.x;
    EXPECT_NEAR(w.y, 24 * unit, 1e-3f);
    EXPECT_NEAR(w.w, 96 * unit, 1e-3f);
  }
}
