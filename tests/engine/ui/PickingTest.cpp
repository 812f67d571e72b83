#include <gtest/gtest.h>

#include <vector>

#include "WidgetBoxes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Picking.h"
#include "engine/ui/Rect.h"
#include "support/EngineFixture.h"

using namespace engine;

class Picking : public testing_support::EngineTest {
 protected:
  GameObject& Box(const char* name, GameObject* parent, float x, float y, float w, float h) {
    return testing_support::PixelBox(world(), name, parent, x, y, w, h);
  }
  Button& ButtonBox(const char* name, GameObject* parent, float x, float y, float w, float h) {
    return Box(name, parent, x, y, w, h).AddComponent<Button>();
  }
  Button* At(float x, float y) { return PickButton(world(), {x, y}, screen); }

  const Vec2 screen{800, 600};
};

TEST_F(Picking, LaterSiblingsAndChildrenAreOnTop) {
  Button& early = ButtonBox("early root", nullptr, 0, 0, 400, 400);
  auto& panel = Box("panel", nullptr, 100, 100, 600, 400);  // no target itself
  Button& first = ButtonBox("first", &panel, 0, 0, 200, 200);
  Button& second = ButtonBox("second", &panel, 100, 100, 200, 200);
  Button& child = ButtonBox("child of first", &first.gameObject(), 10, 10, 30, 30);

  EXPECT_EQ(At(50, 50), &early);     // only the early root is there
  EXPECT_EQ(At(150, 150), &first);   // the later root's subtree covers the earlier root
  EXPECT_EQ(At(250, 250), &second);  // later sibling over earlier sibling
  EXPECT_EQ(At(115, 115), &child);   // child over its parent
  EXPECT_EQ(At(750, 550), nullptr);
  EXPECT_TRUE(DrawnAbove(child.gameObject(), early.gameObject()));
  EXPECT_FALSE(DrawnAbove(first.gameObject(), child.gameObject()));

  // Re-parenting moves first to the end of panel's children: now on top.
  first.transform().SetParent(nullptr);
  first.transform().SetParent(&panel.transform(), false);
  EXPECT_EQ(At(250, 250), &first);
}

// A root canvas of a higher order lies above every root of a lower one,
// whenever either was made; equal orders keep the creation order.
TEST_F(Picking, RootCanvasOrderComesBeforeCreationOrder) {
  auto& package = Box("package canvas", nullptr, 0, 0, 800, 600);
  package.AddComponent<Canvas>().sortingOrder(Canvas::kPackageOrder);
  Button& dialog = ButtonBox("dialog", &package, 0, 0, 200, 200);
  Button& hud = ButtonBox("hud, made later", nullptr, 0, 0, 400, 400);
  auto& scene = Box("scene canvas", nullptr, 0, 0, 800, 600);
  scene.AddComponent<Canvas>();  // order 0, like no canvas at all
  Button& late = ButtonBox("late scene button", &scene, 300, 300, 200, 200);

  EXPECT_EQ(At(10, 10), &dialog);  // over the HUD made after it
  EXPECT_TRUE(DrawnAbove(dialog.gameObject(), hud.gameObject()));
  EXPECT_FALSE(DrawnAbove(hud.gameObject(), dialog.gameObject()));
  EXPECT_EQ(At(350, 350), &late);  // equal orders: the later root on top
  EXPECT_EQ(At(250, 250), &hud);

  // A disabled canvas counts as order 0: creation order again.
  package.GetComponent<Canvas>()->enabled(false);
  EXPECT_EQ(At(10, 10), &hud);
  // A canvas below the root changes nothing.
  package.GetComponent<Canvas>()->enabled(true);
  dialog.gameObject().AddComponent<Canvas>().sortingOrder(-5);
  EXPECT_EQ(At(10, 10), &dialog);
}

TEST_F(Picking, HiddenOrPassThroughWidgetsRevealWhatIsBelow) {
  Button& below = ButtonBox("below", nullptr, 0, 0, 400, 400);
  Button& top = ButtonBox("top", nullptr, 0, 0, 400, 400);
  ASSERT_EQ(At(10, 10), &top);

  top.gameObject().SetActive(false);
  EXPECT_EQ(At(10, 10), &below);
  top.gameObject().SetActive(true);

  top.enabled(false);
  EXPECT_EQ(At(10, 10), &below);
  top.enabled(true);

  auto& group = top.gameObject().AddComponent<CanvasGroup>();
  group.blocksRaycasts(false);  // the pointer passes through the group's subtree
  EXPECT_EQ(At(10, 10), &below);
  group.blocksRaycasts(true);
  EXPECT_EQ(At(10, 10), &top);
}

TEST_F(Picking, UnpressableWidgetsOnTopSwallowThePress) {
  Button& below = ButtonBox("below", nullptr, 0, 0, 400, 400);
  Button& top = ButtonBox("top", nullptr, 0, 0, 200, 200);

  top.interactable(false);  // drawn and hit, but refuses the press
  EXPECT_EQ(At(10, 10), nullptr);
  EXPECT_EQ(PickTarget(world(), {10, 10}, screen), &top.gameObject());
  EXPECT_EQ(At(300, 300), &below);
  top.interactable(true);

  auto& group = top.gameObject().AddComponent<CanvasGroup>();
  group.interactable(false);
  EXPECT_EQ(At(10, 10), nullptr);
  group.enabled(false);
  EXPECT_EQ(At(10, 10), &top);

  // A panel image over both blocks them; without raycasts it does not.
  auto& panel = Box("panel", nullptr, 0, 0, 800, 600);
  auto& image = panel.AddComponent<Image>();
  EXPECT_EQ(At(10, 10), nullptr);
  EXPECT_EQ(At(300, 300), nullptr);
  image.raycastTarget(false);
  EXPECT_EQ(At(10, 10), &top);
}

TEST_F(Picking, PressOnAButtonsChildImageGoesToTheButton) {
  Button& button = ButtonBox("button", nullptr, 0, 0, 200, 100);
  auto& icon = Box("icon", &button.gameObject(), 10, 10, 50, 50);
  icon.AddComponent<Image>();
  EXPECT_EQ(PickTarget(world(), {20, 20}, screen), &icon);
  EXPECT_EQ(At(20, 20), &button);
  button.interactable(false);
  EXPECT_EQ(At(20, 20), nullptr);
}

TEST_F(Picking, PressableButtonsListsShownInteractableButtonsInCreationOrder) {
  Button& a = ButtonBox("a", nullptr, 0, 0, 10, 10);
  Button& hidden = ButtonBox("hidden", nullptr, 0, 0, 10, 10);
  Button& b =
      world().CreateObject("b, off screen").AddComponent<Button>();  // no Rect: clickable, not pickable
  Button& locked = ButtonBox("locked", nullptr, 0, 0, 10, 10);
  auto& blockedParent = world().CreateObject("blocked");
  blockedParent.AddComponent<CanvasGroup>().blocksRaycasts(false);
  Button& blocked = world().CreateObject("under group", &blockedParent.transform()).AddComponent<Button>();
  Button& c = ButtonBox("c", nullptr, 0, 0, 10, 10);
  hidden.gameObject().SetActive(false);
  locked.interactable(false);

  EXPECT_EQ(PressableButtons(world()), (std::vector<Button*>{&a, &b, &c}));
  for (Button* p : PressableButtons(world())) EXPECT_TRUE(p->Click());
  EXPECT_FALSE(blocked.Click());
  EXPECT_FALSE(locked.Click());
}

// Picking keeps a list of the shown, enabled widgets; it follows every way a
// widget comes and goes, and hidden lists of rows are not in it.
TEST_F(Picking, ReachesWidgetsTheMomentTheyAreShownAndNeverHiddenOrDestroyedOnes) {
  auto& list = Box("list", nullptr, 0, 0, 800, 600);
  for (int i = 0; i < 200; ++i) ButtonBox("row", &list, 0, 0, 800, 600);
  list.SetActive(false);
  EXPECT_EQ(world().hitTestables().size(), 0u);
  EXPECT_EQ(At(10, 10), nullptr);

  Button& made = ButtonBox("made now", nullptr, 0, 0, 100, 100);
  EXPECT_EQ(At(10, 10), &made) << "pickable before its first frame";
  made.enabled(false);
  EXPECT_EQ(At(10, 10), nullptr);
  made.enabled(true);
  list.SetActive(true);
  EXPECT_EQ(world().hitTestables().size(), 201u);
  ASSERT_NE(At(300, 300), nullptr);
  EXPECT_EQ(At(300, 300)->gameObject().name(), "row");
  list.SetActive(false);
  EXPECT_EQ(At(300, 300), nullptr);

  auto& later = Box("later", nullptr, 0, 0, 100, 100);
  later.SetActive(false);
  Button& onHidden = later.AddComponent<Button>();
  EXPECT_EQ(At(10, 10), &made);
  later.SetActive(true);
  EXPECT_EQ(At(10, 10), &onHidden);
  world().Destroy(later);
  Frames(1);
  EXPECT_EQ(At(10, 10), &made);
  world().DestroyImmediate(made.gameObject());
  EXPECT_EQ(At(10, 10), nullptr);
  EXPECT_EQ(world().hitTestables().size(), 0u);
}
