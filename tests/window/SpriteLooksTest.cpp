// The yard's pictures that stand for something are drawn in their own look
// (the window picks it by the picture's sprite name), not as the plain
// rounded panel every other picture is.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "scenes/SceneFixture.h"
#include "window/SpriteLooks.h"

class YardLooks : public scenes_test::SceneTest {};

TEST_F(YardLooks, TheCrosshairTheFingersAndTheAlertsAreDrawnInTheirLooks) {
  LoadTrellwick();
  const struct {
    const char* object;
    window::Look look;
  } cases[] = {
      {"Animated_CrossHair", window::Look::CrossHair}, {"UnPaidBill", window::Look::Alert},
      {"UnPaidBillTab", window::Look::Alert},          {"itemFinger", window::Look::Finger},
      {"RentItemFinger", window::Look::Finger},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    const engine::Image& picture = Get<engine::Image>(c.object);
    EXPECT_EQ(window::LookOf(picture.sprite().name), c.look) << "sprite \"" << picture.sprite().name << "\"";
  }
}
