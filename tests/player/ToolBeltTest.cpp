// The tool belt (choosing a tool, with the ray and the hands around it), the
// track pad that turns the view, and the constant-velocity mover.
#include <cmath>

#include "ToolsFixture.h"
#include "engine/input/TouchLook.h"
#include "engine/render/Camera.h"
#include "player/CameraRaycast.h"
#include "player/Movement.h"
#include "player/TrackPad.h"

namespace tools_test {

namespace {

// What the player sees after SelectTool(num).
struct BeltCase {
  // Passed to SelectTool: 1 is the broom, 2 the spray and 3 the wrench.
  int num;
  bool broom, spray, wrench;  // the tool model shown
};

// 0 empties the hands, while 7 and -1 match no tool. They show nothing either, yet EquipedTool is
// still expected to hold the number given.
constexpr BeltCase kBeltCases[] = {
    {0, false, false, false}, {1, true, false, false},  {2, false, true, false},
    {3, false, false, true},  {7, false, false, false}, {-1, false, false, false},
};

constexpr int kItemLayer = 8;

}  // namespace

class ToolBelt : public ToolsTest {
 protected:
  // An object in front of the player (1.5 m along +z); with a body it falls
  // whenever nothing holds it.
  e::GameObject& Item(const char* name, const char* tag, bool withBody = true) {
    // The box is 0.5 m wide and centred at z 1.5, so its near face is 1.25 m from the origin.
    e::GameObject& item = world().CreateObject(name);
    item.tag(tag);
    item.layer(kItemLayer);
    item.transform().position({0, 0, 1.5f});
    item.AddComponent<e::BoxCollider>().size({0.5f, 0.5f, 0.5f});
    if (withBody) item.AddComponent<e::Rigidbody>();
    return item;
  }

  // The look-and-press ray from a camera on the body, looking along +z.
  game::CameraRaycast& Ray() {
    // Declared outside the block so that it outlives the build scope. The camera and the layer
    // mask are set within that scope, and the caller still has to run a frame before the ray has
    // looked at anything.
    game::CameraRaycast* ray = nullptr;
    {
      e::World::BuildScope scope(world());
      e::GameObject& cam = Obj("Camera", body);
      cam.AddComponent<e::Camera>();
      ray = &body->AddComponent<game::CameraRaycast>();
      ray->mainCamera = cam.GetComponent<e::Camera>();
      // The field is a bit mask, not a layer number: layer 8 becomes 1 << 8 = 256.
      ray->interactableLayer = 1u << kItemLayer;
    }
    return *ray;
  }
};

// Six cases against six give 36 changes, including the same number twice in a row.
TEST_F(ToolBelt, EachChoiceUnequipsWhateverWasHeldAndEquipsOnlyTheChosenTool) {
  for (const BeltCase& before : kBeltCases) {
    for (const BeltCase& c : kBeltCases) {
      belt->SelectTool(before.num);
      // Opened after the first choice, because choosing a tool closes the panel. The panel and the
      // interact button are both on before the second choice, so finding them off afterwards
      // proves that choice hid them.
      belt->OpenToolsPanel();
      ASSERT_TRUE(Shown(toolsPanel));
      ui->interactButton->gameObject().SetActive(true);

      belt->SelectTool(c.num);
      SCOPED_TRACE(testing::Message() << "tool " << before.num << " then " << c.num);
      EXPECT_EQ(hands->EquipedTool, c.num);
      EXPECT_EQ(Shown(broom->Broom), c.broom);
      EXPECT_EQ(Shown(ui->BroomButton), c.broom);
      EXPECT_EQ(Shown(spray->Spray), c.spray);
      EXPECT_EQ(Shown(ui->SprayButton), c.spray);
      EXPECT_EQ(Shown(wrench->Wrench), c.wrench);
      // The wrench is left out here: it fills the hands but brings no crosshair by itself.
      EXPECT_EQ(Shown(ui->Animated_CrossHair), c.broom || c.spray);
      EXPECT_EQ(hands->HoldingSomthing, c.broom || c.spray || c.wrench);
      EXPECT_FALSE(Shown(ui->RepairButton));
      EXPECT_FALSE(Shown(ui->interactButton));
      EXPECT_FALSE(Shown(toolsPanel));
    }
  }
}

TEST_F(ToolBelt, ChoosingTheToolAlreadyHeldPutsItAwayAndTakesItUpAgain) {
  belt->SelectTool(1);
  // The press gives the second choice something to undo; without it the checks on held and
  // brooming would pass trivially.
  ASSERT_TRUE(ui->BroomButton->PointerDown());
  ASSERT_TRUE(broom->brooming);

  belt->SelectTool(1);
  EXPECT_TRUE(Shown(broom->Broom));
  EXPECT_TRUE(Shown(ui->BroomButton));
  EXPECT_TRUE(hands->HoldingSomthing);
  EXPECT_FALSE(ui->BroomButton->held()) << "the button was hidden in between";
  EXPECT_FALSE(broom->brooming);
}

TEST_F(ToolBelt, ToolZeroClearsTheRaysTargetSoTheObjectUnderTheCrosshairIsOfferedAgain) {
  // Made without a body, so it does not fall out of the ray while frames run.
  Item("Can", "GarbageItem", false);
  game::CameraRaycast& ray = Ray();
  Frames(1);
  ASSERT_TRUE(ray.lastHighlightedObject);
  // The number of these log lines stands for how often the target was evaluated: once so far.
  ASSERT_EQ(world().log().Count(".................3"), 1u);

  // A tool keeps the look target: nothing is evaluated again.
  belt->SelectTool(2);
  Frames(5);
  EXPECT_EQ(world().log().Count(".................3"), 1u);

  belt->SelectTool(0);
  EXPECT_FALSE(ray.lastHighlightedObject);
  EXPECT_FALSE(hands->HoldingSomthing);
  // With the target cleared, the next frame finds the same can as if it were new, which takes the
  // count from 1 to 2.
  Frames(1);
  EXPECT_EQ(world().log().Count(".................3"), 2u);
  EXPECT_TRUE(Shown(ui->PickupButton));
}

TEST_F(ToolBelt, ChoosingAToolWhileCarryingAPackageDropsItFirst) {
  e::GameObject& box = Item("Box", "Package");
  box.transform().position({0, 1, 1.5f});
  hands->PickUpPackage(&box);
  // Long enough for the package to reach the pickup point, which the next check requires before
  // the drop means anything.
  Seconds(0.6);
  ASSERT_EQ(box.transform().parent(), hands->PickupPoint);
  // Taken before the drop, as the height the fall is measured against.
  const float heldAt = box.transform().position().y;

  belt->SelectTool(3);
  EXPECT_EQ(box.transform().parent(), nullptr);
  EXPECT_FALSE(hands->garbage_item);
  EXPECT_TRUE(box.GetComponent<e::BoxCollider>()->enabled());
  EXPECT_FALSE(box.GetComponent<e::Rigidbody>()->isKinematic());
  EXPECT_FALSE(Shown(ui->DropButton));
  EXPECT_TRUE(Shown(wrench->Wrench));
  EXPECT_TRUE(hands->HoldingSomthing) << "the wrench fills the hands now";

  Seconds(1);
  EXPECT_LT(box.transform().position().y, heldAt) << "the package fell";
}

TEST_F(ToolBelt, GarbageFlyingIntoTheCanFinishesItsFlightWhenAToolIsChosen) {
  e::GameObject& can = Item("Can", "GarbageItem");
  // This reference turns false once the can is destroyed, which is how the end of the flight is
  // seen.
  e::Ref<e::GameObject> item = &can;
  hands->PickGarbage(&can);
  // Ten frames leave the can in mid-flight when the tool is chosen.
  Frames(10);
  belt->SelectTool(1);
  EXPECT_EQ(hands->garbage_item, &can);
  Seconds(0.7);
  EXPECT_FALSE(item);
  // One piece of garbage takes 0.05 off the meter, from 0.5 to 0.45, and earns 10 XP.
  EXPECT_NEAR(meter->fillAmount(), kMeterStart - 0.05f, kEps);
  EXPECT_EQ(levels->Xp(), 10);
}

class TrackPadLook : public ToolsTest {};

TEST_F(TrackPadLook, DragsGoToTheLookControlOfTheHandsAndTurnTheView) {
  e::TouchLook& look = body->AddComponent<e::TouchLook>();
  // The pad has no link to the look control of its own here; it gets there through the hands.
  hands->cameraLook = &look;
  auto& pad = Obj("TrackPad").AddComponent<game::TrackPad>();
  Frames(1);

  pad.OnDrag({{640, 360}, {50, 20}, 1});
  Frames(1);
  // The drag of 50 is multiplied by 12 to 600 pixels, which make the 6 degrees checked below; the
  // 20 becomes 240 pixels, or 2.4 degrees.
  EXPECT_NEAR(look.horizontal(), 50 * 12 * e::TouchLook::kDegreesPerPixel, kEps);
  EXPECT_NEAR(look.vertical(), 20 * 12 * e::TouchLook::kDegreesPerPixel, kEps);
  // Forward is +z at rest, so atan2 of x over z gives the turn alone, whatever the pitch.
  const e::Vec3 f = body->transform().forward();
  EXPECT_NEAR(std::atan2(f.x, f.z) * e::math::kRad2Deg, 6.f, 1e-3f);

  // Without the hands' manager, drags go nowhere.
  world().Destroy(*hands);
  Frames(1);
  ASSERT_EQ(game::PlayerManager::instance, nullptr);
  pad.OnDrag({{640, 360}, {50, 20}, 1});
  Frames(1);
  // Still 6 degrees: a second drag that got through would have doubled it.
  EXPECT_NEAR(look.horizontal(), 6.f, kEps);
}

// Needs only a bare world, so it skips the tools' set-up.
class MovementPush : public testing_support::EngineTest {};

TEST_F(MovementPush, MovesByItsVelocityTimesTheScaledFrameTime) {
  const float scales[] = {1.f, 0.5f, 0.f};
  for (float scale : scales) {
    world().time().timeScale(scale);
    e::GameObject& go = world().CreateObject("Mover");
    go.transform().position({1, 2, 3});
    go.AddComponent<game::Movement>().movementVector = {2, 0, -4};
    // Sixty frames make one second at scale 1. At scale 0.5 the mover goes from x 1 to 2 and from
    // z 3 to 1; at scale 0 it stays where it was.
    Frames(60);
    const e::Vec3 p = go.transform().position();
    EXPECT_NEAR(p.x, 1 + 2 * scale, 1e-3f) << "scale " << scale;
    EXPECT_NEAR(p.y, 2, 1e-3f);
    EXPECT_NEAR(p.z, 3 - 4 * scale, 1e-3f) << "scale " << scale;
  }
}

}  // namespace tools_test
