/*
 * Builds small widget trees and checks the draw list made from them: its order, which objects it
 * holds, and the clip, alpha and state each item carries. The order is held against picking, so
 * that the widget seen on top at a point is the one a press there reaches. The helpers nest a
 * label in a button in a panel, and tests look items up by object. Most lists are built fresh from
 * the world as it stands, so a change to a widget shows only in a list built after it. The last
 * test reuses one list to check that a repeated build allocates nothing.
 */
#include <gtest/gtest.h>

#include "WidgetBoxes.h"
#include "engine/input/VirtualJoystick.h"
#include "engine/ui/UI.h"
#include "engine/ui/UiDrawList.h"
#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"

using namespace engine;

class UiDrawListBuild : public testing_support::EngineTest {
 protected:
  GameObject& Box(const char* name, GameObject* parent, float x, float y, float w, float h) {
    return testing_support::PixelBox(world(), name, parent, x, y, w, h);
  }
  GameObject& Panel(const char* name, GameObject* parent, float x, float y, float w, float h) {
    GameObject& go = Box(name, parent, x, y, w, h);
    go.AddComponent<Image>();
    return go;
  }
  GameObject& ButtonBox(const char* name, GameObject* parent, float x, float y, float w, float h) {
    GameObject& go = Panel(name, parent, x, y, w, h);
    go.AddComponent<Button>();
    auto& label = Box("Label", &go, 0, 0, w, h);
    label.AddComponent<Text>().text(name);
    return go;
  }
  UiDrawList Build(const InputField* focused = nullptr) { return BuildUiDrawList(world(), screen, focused); }
  // Gives the object's first item, or null when it has none. The pointer aims into the list, so
  // the list must outlive its use.
  static const UiDrawItem* ItemOf(const UiDrawList& list, const GameObject& go) {
    for (const UiDrawItem& i : list)
      if (i.object == &go) return &i;
    return nullptr;
  }

  const Vec2 screen{800, 600};
};

// What a person sees on top at a point: the last drawn item there (inside
// its clip) that takes the pointer.
GameObject* TopmostDrawnTarget(const UiDrawList& list, Vec2 p) {
  // Later items are painted over earlier ones, so the search runs from the back and stops at the
  // first match.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (it->visibleRect().Contains(p) && IsPointerTarget(*it->object))
      return const_cast<GameObject*>(it->object);
  return nullptr;
}

TEST_F(UiDrawListBuild, DrawsInPickingsOrderSoWhatIsSeenOnTopIsWhatAPressReaches) {
  ButtonBox("back", nullptr, 0, 0, 500, 400);
  GameObject& menu = Panel("menu", nullptr, 100, 100, 600, 450);
  ButtonBox("first", &menu, 20, 20, 200, 150);
  GameObject& second = ButtonBox("second", &menu, 120, 80, 200, 150);
  ButtonBox("nested", &second, 10, 10, 60, 60);
  GameObject& list = Box("list", &menu, 300, 200, 250, 200);
  auto& scroll = list.AddComponent<ScrollRect>();
  // The content reaches from 300 below the view up to the view's top edge at 200. Its rows start
  // at -300, -200, -100, 0 and 100 in the view's terms, so three of them are wholly clipped and
  // must be neither seen nor picked.
  GameObject& content = Box("content", &list, 0, -300, 250, 500);
  scroll.content(content.GetComponent<Rect>());
  for (int i = 0; i < 5; ++i) ButtonBox("row", &content, 0, static_cast<float>(i) * 100.f, 250, 90);
  // Drawn last, over the corner where the first buttons lie, yet a press there has to fall through
  // it to them.
  GameObject& clear = Panel("pass-through", nullptr, 0, 0, 300, 300);
  clear.AddComponent<CanvasGroup>().blocksRaycasts(false);

  const UiDrawList items = Build();
  // Neighbouring items of one object are skipped, since the question put to DrawnAbove is about
  // two different objects.
  for (std::size_t i = 1; i < items.size(); ++i)
    if (items[i].object != items[i - 1].object) {
      EXPECT_TRUE(DrawnAbove(*items[i].object, *items[i - 1].object)) << "item " << i;
    }
  // Steps of 37 and 29 pixels sample 22 by 21 points across the screen. The first mismatch ends
  // the test.
  for (float x = 5; x < screen.x; x += 37)
    for (float y = 5; y < screen.y; y += 29)
      ASSERT_EQ(TopmostDrawnTarget(items, {x, y}), PickTarget(world(), {x, y}, screen)) << x << ", " << y;
}

TEST_F(UiDrawListBuild, ListsOnlyShownWidgetsWithTheirClipAndTheGroupsAlpha) {
  GameObject& panel = Panel("panel", nullptr, 0, 0, 800, 600);
  auto& group = panel.AddComponent<CanvasGroup>();
  group.alpha(0.5f);
  GameObject& view = Box("view", &panel, 100, 100, 300, 200);
  auto& scroll = view.AddComponent<ScrollRect>();
  // The content starts 400 below the view's bottom, so the row at 500 inside it lands at 100 to
  // 200 of a view 200 tall and is in sight.
  GameObject& content = Box("content", &view, 0, -400, 300, 600);
  scroll.content(content.GetComponent<Rect>());
  GameObject& row = Panel("row", &content, 0, 500, 300, 100);
  GameObject& inner = Box("inner", &row, 0, 0, 300, 100);
  auto& innerView = inner.AddComponent<ScrollRect>();
  // Spans 250 to 350 in a view 300 wide, which leaves 50 of its 100 pixels visible.
  GameObject& deep = Panel("deep", &inner, 250, 0, 100, 100);
  GameObject& hidden = Panel("hidden", &panel, 0, 0, 10, 10);
  hidden.SetActive(false);
  GameObject& off = Panel("off", &panel, 0, 0, 10, 10);
  off.GetComponent<Image>()->enabled(false);

  const UiDrawList items = Build();
  // The boxes view, content and inner carry no graphic, so they clip or group but add no item of
  // their own.
  EXPECT_EQ(items.size(), 3u);  // panel, row, deep
  EXPECT_EQ(ItemOf(items, hidden), nullptr);
  EXPECT_EQ(ItemOf(items, off), nullptr);
  const UiDrawItem* r = ItemOf(items, row);
  ASSERT_NE(r, nullptr);
  EXPECT_FLOAT_EQ(r->alpha, 0.5f);
  EXPECT_EQ(r->clip, view.GetComponent<Rect>()->ScreenRect(screen));
  // No scroll view lies above the panel, so its clip is the whole screen.
  EXPECT_EQ(ItemOf(items, panel)->clip, (PixelRect{{0, 0}, screen}));
  const UiDrawItem* d = ItemOf(items, deep);
  ASSERT_NE(d, nullptr);  // clipped by both views: the inner one cuts its right part off
  EXPECT_EQ(d->clip, Intersect(view.GetComponent<Rect>()->ScreenRect(screen), innerView.ViewRect(screen)));
  EXPECT_LT(d->visibleRect().width(), d->rect.width());

  group.alpha(0);  // faded out: still listed, since it still takes the pointer
  EXPECT_EQ(Build().size(), 3u);
  EXPECT_EQ(Build().front().alpha, 0.f);
}

TEST_F(UiDrawListBuild, CarriesTheStateItsLookNeeds) {
  GameObject& play = ButtonBox("play", nullptr, 0, 0, 200, 100);
  GameObject& locked = ButtonBox("locked", nullptr, 300, 0, 200, 100);
  locked.GetComponent<Button>()->interactable(false);
  GameObject& stick = Panel("stick", nullptr, 0, 300, 200, 200);
  stick.AddComponent<VirtualJoystick>();
  GameObject& name = Box("name", nullptr, 400, 300, 300, 60);
  auto& field = name.AddComponent<InputField>();
  GameObject& volume = Box("volume", nullptr, 400, 400, 300, 40);
  volume.AddComponent<Slider>().value(0.25f);

  // Pressed and not released, so the button is still held when the list is built.
  play.GetComponent<Button>()->PointerDown();
  const UiDrawList items = Build(&field);
  for (const UiDrawItem& i : items) {
    // A label is a direct child of its button, so looking one parent up is enough.
    const bool underPlay = i.object == &play || i.object->transform().parent() == &play.transform();
    const bool underLocked = i.object == &locked || i.object->transform().parent() == &locked.transform();
    EXPECT_EQ(i.held, underPlay) << i.object->name();  // the label takes its button's state
    EXPECT_EQ(i.dimmed, underLocked) << i.object->name();
  }
  EXPECT_EQ(ItemOf(items, stick)->joystick, stick.GetComponent<VirtualJoystick>());
  EXPECT_EQ(ItemOf(items, name)->kind, UiItemKind::InputField);
  EXPECT_TRUE(ItemOf(items, name)->focused);
  EXPECT_EQ(ItemOf(items, volume)->slider->normalizedValue(), 0.25f);
  // The temporary list lives until the end of this expression: the pointer into it can be read
  // here but must not be kept.
  EXPECT_FALSE(ItemOf(Build(), name)->focused);
}

TEST_F(UiDrawListBuild, ASteadyFrameBuildsItsListWithoutAllocating) {
  GameObject& canvas = Box("canvas", nullptr, 0, 0, 800, 600);
  for (int i = 0; i < 30; ++i) ButtonBox("b", &canvas, static_cast<float>(i) * 20.f, 0, 100, 50);
  UiDrawList list;
  // This first build grows the list's storage; the second, counted one has to manage with what is
  // already there.
  BuildUiDrawList(world(), screen, list);
  testing_support::AllocationCounter counter;
  BuildUiDrawList(world(), screen, list);
  EXPECT_EQ(counter.count(), 0u);
  // Thirty buttons give an image and a label each; the canvas box has nothing to draw.
  EXPECT_EQ(list.size(), 60u);
}
