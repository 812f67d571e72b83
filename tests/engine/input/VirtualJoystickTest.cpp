/*
 * Checks how pointer positions become stick axes, which pointer may drive the stick, and when it
 * lets go. A press inside the rect claims the stick for one pointer id, and drags with that id
 * move the axes and raise onDrag. Its release, or hiding the stick, brings the axes back to zero.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/ControlsFixture.h"

using engine::Vec2;
using namespace controls_test;

class VirtualJoystick : public ControlsTest {};

TEST_F(VirtualJoystick, AxesFollowTheHandleInsideTheUnitCircle) {
  struct Case {
    const char* what;
    Vec2 point;
    Vec2 axes;
  };
  const float d = 0.70710678f;
  // Offsets are divided by the radius of 100, then limited by length, not per axis: (300, 300)
  // becomes (0.707, 0.707) and not (1, 1). Beyond the dead zone the plain ratio is kept, so 15
  // pixels give 0.15.
  const std::vector<Case> cases = {
      {"centre", kStickCentre, {0, 0}},
      {"right edge", kStickCentre + Vec2(kStickRadius, 0), {1, 0}},
      {"bottom edge", kStickCentre + Vec2(0, -kStickRadius), {0, -1}},
      {"half way up and left", kStickCentre + Vec2(-50, 50), {-0.5f, 0.5f}},
      {"far beyond the top", kStickCentre + Vec2(0, 900), {0, 1}},
      {"beyond the corner", kStickCentre + Vec2(300, 300), {d, d}},
      {"inside the dead zone", kStickCentre + Vec2(6, -6), {0, 0}},
      {"just past the dead zone", kStickCentre + Vec2(15, 0), {0.15f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HoldStickAt(c.point);
    EXPECT_NEAR(stick->axes().x, c.axes.x, 1e-5f);
    EXPECT_NEAR(stick->axes().y, c.axes.y, 1e-5f);
    EXPECT_LE(glm::length(stick->axes()), 1.f + 1e-6f);
    // Also frees the stick for the press of the next case.
    stick->OnPointerUp({c.point});
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(stick->axes(), Vec2(0, 0));
  }
}

TEST_F(VirtualJoystick, RaisesOnDragForEveryDragSampleOfTheHoldingPointer) {
  std::vector<Vec2> seen;
  stick->onDrag.AddListener([&](Vec2 axes) { seen.push_back(axes); });

  stick->OnDrag({kStickCentre + Vec2(50, 0)});  // not held: no drag
  EXPECT_TRUE(seen.empty());

  // The last number is the pointer id. Id 3 now holds the stick, and id 7 below must be unable to
  // move or release it.
  ASSERT_TRUE(stick->OnPointerDown({kStickCentre + Vec2(0, 50), {}, 3}));
  stick->OnDrag({kStickCentre + Vec2(0, 100), {}, 3});
  stick->OnDrag({kStickCentre + Vec2(100, 0), {}, 7});  // another finger
  stick->OnDrag({kStickCentre + Vec2(-100, 0), {}, 3});
  stick->OnPointerUp({kStickCentre, {}, 7});  // not the holding finger
  EXPECT_TRUE(stick->held());
  stick->OnPointerUp({kStickCentre, {}, 3});
  stick->OnDrag({kStickCentre + Vec2(0, 100), {}, 3});

  // The press is the first sample; the other finger and the drag after the
  // release raise nothing.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], Vec2(0, 0.5f));
  EXPECT_EQ(seen[1], Vec2(0, 1));
  EXPECT_EQ(seen[2], Vec2(-1, 0));
}

TEST_F(VirtualJoystick, RefusesPressesOutsideItsRectOrWhileHidden) {
  int drags = 0;
  stick->onDrag.AddListener([&](Vec2) { ++drags; });
  EXPECT_FALSE(stick->OnPointerDown({kStickCentre + Vec2(kStickRadius + 1, 0)}));
  stick->gameObject().SetActive(false);
  EXPECT_FALSE(stick->OnPointerDown({kStickCentre}));
  stick->gameObject().SetActive(true);
  // The object is shown again here, so the disabled component must refuse the press by itself.
  stick->enabled(false);
  EXPECT_FALSE(stick->OnPointerDown({kStickCentre}));
  EXPECT_EQ(drags, 0);
  EXPECT_FALSE(stick->held());
}

TEST_F(VirtualJoystick, HidingItWhileHeldLetsGo) {
  HoldStickAt(kStickCentre + Vec2(0, kStickRadius));
  ASSERT_EQ(stick->axes(), Vec2(0, 1));
  stick->gameObject().SetActive(false);
  // Shown again before the checks, so they prove that hiding ended the hold and that showing does
  // not bring it back.
  stick->gameObject().SetActive(true);
  EXPECT_FALSE(stick->held());
  EXPECT_EQ(stick->axes(), Vec2(0, 0));
  stick->OnDrag({kStickCentre + Vec2(0, kStickRadius)});  // the old finger no longer drives it
  EXPECT_EQ(stick->axes(), Vec2(0, 0));
}
