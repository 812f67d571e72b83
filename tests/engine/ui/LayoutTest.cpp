#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Picking.h"
#include "engine/ui/Rect.h"
#include "engine/ui/ScrollRect.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

void ExpectRect(const PixelRect& r, float x0, float y0, float x1, float y1) {
  EXPECT_FLOAT_EQ(r.min.x, x0);
  EXPECT_FLOAT_EQ(r.min.y, y0);
  EXPECT_FLOAT_EQ(r.max.x, x1);
  EXPECT_FLOAT_EQ(r.max.y, y1);
}

}  // namespace

class Layout : public testing_support::EngineTest {
 protected:
  Rect& Widget(const char* name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos,
               Vec2 size) {
    auto& go = world().CreateObject(name, parent ? &parent->transform() : nullptr);
    auto& r = go.AddComponent<Rect>();
    r.anchorMin(anchorMin);
    r.anchorMax(anchorMax);
    r.pivot(pivot);
    r.anchoredPosition(pos);
    r.sizeDelta(size);
    return r;
  }
  const Vec2 screen{800, 600};
};

TEST_F(Layout, AnchorsStretchAndCentreThroughNestedParents) {
  // A panel stretched over the screen with 50 px margins.
  Rect& panel = Widget("panel", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100});
  // An object without a Rect in between does not count as a parent rectangle.
  auto& holder = world().CreateObject("holder", &panel.transform());
  Rect& box = Widget("box", &holder, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {200, 100});
  Rect& label = Widget("label", &box.gameObject(), {0, 1}, {0, 1}, {0, 1}, {5, -5}, {50, 20});
  Rect& bar = Widget("bar", &box.gameObject(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 4}, {-20, 10});
  // A root widget is laid out against the whole screen.
  Rect& corner = Widget("corner", nullptr, {1, 1}, {1, 1}, {1, 1}, {-8, -8}, {64, 32});

  EXPECT_EQ(box.parentRect(), &panel);
  EXPECT_EQ(corner.parentRect(), nullptr);
  ExpectRect(panel.ScreenRect(screen), 50, 50, 750, 550);
  ExpectRect(box.ScreenRect(screen), 310, 230, 510, 330);
  ExpectRect(label.ScreenRect(screen), 315, 305, 365, 325);
  ExpectRect(bar.ScreenRect(screen), 320, 234, 500, 244);
  ExpectRect(corner.ScreenRect(screen), 728, 560, 792, 592);

  // Another screen: stretched parts follow, fixed sizes stay.
  const Vec2 wide{1000, 500};
  ExpectRect(panel.ScreenRect(wide), 50, 50, 950, 450);
  ExpectRect(box.ScreenRect(wide), 410, 180, 610, 280);
  ExpectRect(bar.ScreenRect(wide), 420, 184, 600, 194);
  ExpectRect(corner.ScreenRect(wide), 928, 460, 992, 492);

  // Half-open: the bottom-left edges are inside, the top-right are not.
  EXPECT_TRUE(box.Contains({310, 230}, screen));
  EXPECT_FALSE(box.Contains({510, 300}, screen));
  EXPECT_FALSE(box.Contains({400, 330}, screen));

  // A change to a parent shows at once in its children.
  panel.sizeDelta({0, 0});
  ExpectRect(box.ScreenRect(screen), 310, 230, 510, 330);  // centred: same size, same centre
  panel.anchoredPosition({100, 0});
  ExpectRect(label.ScreenRect(screen), 415, 305, 465, 325);
}

class ScrollView : public Layout {
 protected:
  void SetUp() override {
    Layout::SetUp();
    // A 200 x 100 view at (300, 250)-(500, 350) and a content 400 px tall,
    // pinned to the view's top, with a button row 120 px below its top.
    view = &Widget("view", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    scroll = &view->gameObject().AddComponent<ScrollRect>();
    auto& viewport = world().CreateObject("viewport", &view->transform());
    content = &Widget("content", &viewport, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 400});
    scroll->content(content);
    row = &Widget("row", &content->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -120}, {0, 50});
    button = &row->gameObject().AddComponent<Button>();
  }
  Rect* view = nullptr;
  ScrollRect* scroll = nullptr;
  Rect* content = nullptr;
  Rect* row = nullptr;
  Button* button = nullptr;
};

TEST_F(ScrollView, NormalizedPositionPlacesTheContentAndItsChildren) {
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.f);
  ExpectRect(content->ScreenRect(screen), 300, -50, 500, 350);  // top edge shown
  scroll->verticalNormalizedPosition(0);
  ExpectRect(content->ScreenRect(screen), 300, 250, 500, 650);  // bottom edge shown
  scroll->verticalNormalizedPosition(0.5f);
  ExpectRect(content->ScreenRect(screen), 300, 100, 500, 500);
  ExpectRect(row->ScreenRect(screen), 300, 330, 500, 380);
  scroll->verticalNormalizedPosition(7);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.f);

  // The content fits horizontally: its own layout holds on that axis.
  scroll->horizontalNormalizedPosition(1);
  EXPECT_FLOAT_EQ(content->ScreenRect(screen).min.x, 300);
  // Shorter than the view: the position no longer moves it.
  content->sizeDelta({0, 80});
  scroll->verticalNormalizedPosition(0);
  ExpectRect(content->ScreenRect(screen), 300, 270, 500, 350);
}

TEST_F(ScrollView, PlayerScrollsOnlyAlongEnabledAxes) {
  EXPECT_TRUE(scroll->Scroll({0, 150}, screen));  // content up by half its overflow
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.5f);
  EXPECT_TRUE(scroll->Scroll({0, 1000}, screen));
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.f);

  scroll->vertical(false);
  EXPECT_TRUE(scroll->Scroll({0, -150}, screen));
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.f);
  scroll->horizontal(false);
  EXPECT_FALSE(scroll->Scroll({0, -150}, screen));

  scroll->verticalNormalizedPosition(1);  // code may still move it
  EXPECT_FLOAT_EQ(content->ScreenRect(screen).max.y, 350);
}

TEST_F(ScrollView, ViewClipsPickingOfItsContent) {
  // At position 1 the row lies at y 180..230, below the view.
  ASSERT_TRUE(row->Contains({400, 200}, screen));
  EXPECT_EQ(PickButton(world(), {400, 200}, screen), nullptr);
  ASSERT_TRUE(scroll->Scroll({0, 150}, screen));  // the row moves to 330..380
  EXPECT_EQ(PickButton(world(), {400, 340}, screen), button);
  EXPECT_EQ(PickButton(world(), {400, 360}, screen), nullptr);  // inside the row, above the view
}
