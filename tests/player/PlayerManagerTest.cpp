/*
 * Exercises how the player's hands pick up, carry, drop and throw away items, frame by frame, in
 * the yard built by the base fixture. Typically a test turns the camera onto an object and runs a
 * frame so the buttons update, then clicks one; others call the hands directly. State is checked
 * right after the action, and again once a flight, lift or fall has had time to finish. Outcomes
 * are read from parents, colliders and bodies, and from the hygiene meter and points.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "player/RayFixture.h"

namespace {

using ray_test::kEps;
using ray_test::Yard;
namespace e = engine;

constexpr float kFlight = game::PlayerManager::kGarbageFlightSeconds;
constexpr float kLift = game::PlayerManager::kLiftSeconds;

// Shares its name with the class under test, because TEST_F uses the fixture's name as the suite
// name; inside this namespace the real one has to be written game::PlayerManager.
class PlayerManager : public Yard {
 protected:
  // These helpers dereference the component unchecked, so pass only objects that have both a
  // collider and a body, as Loose() builds them.
  bool ColliderOn(const e::GameObject* go) const { return go->GetComponent<e::Collider>()->enabled(); }
  bool Kinematic(const e::GameObject* go) const { return go->GetComponent<e::Rigidbody>()->isKinematic(); }
  e::Transform* Parent(const e::GameObject* go) const { return go->transform().parent(); }
  static float Distance(const e::Vec3& a, const e::Vec3& b) { return glm::length(a - b); }

  // Looks at the loose garbage and presses the pickup button.
  void PressPickup(const e::GameObject& item) {
    // The frame has to run before the checks, since the button is shown in response to the look. A
    // failed ASSERT here leaves only this helper, and the calling test carries on.
    LookAndFrame(item);
    ASSERT_TRUE(PickupShown());
    ASSERT_TRUE(ui->PickupButton->Click());
  }
};

TEST_F(PlayerManager, AGarbagePickUpFliesAlongTheArcIntoTheCanIn0_7Seconds) {
  // The flight ends with the object destroyed, so its end is watched through this reference; the
  // raw garbage pointer must not be used after that.
  const e::Ref<e::GameObject> item(garbage);
  const e::Vec3 from = garbage->transform().position();
  PressPickup(*garbage);

  // Taken at once, where it lay.
  EXPECT_TRUE(Shown(can));
  EXPECT_FALSE(ColliderOn(garbage));
  EXPECT_TRUE(Kinematic(garbage));
  EXPECT_EQ(hands->pkgRb.get(), garbage->GetComponent<e::Rigidbody>());
  EXPECT_EQ(Parent(garbage), &can->transform());
  // No frame has run since the click, so this shows that reparenting to the can kept the world
  // position.
  EXPECT_LT(Distance(garbage->transform().position(), from), kEps);
  EXPECT_TRUE(hands->HoldingSomthing);
  EXPECT_EQ(hands->garbage_item.get(), garbage);

  // Through the arc's middle point (a straight flight misses it by 0.7 m).
  const e::Vec3 top = arcTop->position();
  float nearestTop = std::numeric_limits<float>::max();
  int frames = 0;
  // The cap of 120 frames, 2 s at 60 per second, turns a flight that doesn't end into a failed
  // check instead of a hang.
  while (item && frames < 120) {
    nearestTop = std::min(nearestTop, Distance(item->transform().position(), top));
    Frames(1);
    ++frames;
  }
  EXPECT_LT(nearestTop, 0.06f);
  // At 0.7 s the flight is 42 frames, so the 2.5 frame tolerance accepts 40 to 44.
  EXPECT_NEAR(frames / 60.0, kFlight, 2.5 / 60.0);

  EXPECT_FALSE(hands->HoldingSomthing);
  EXPECT_FALSE(hands->garbage_item);
  EXPECT_NEAR(meter->fillAmount(), 0.45f, kEps);
  EXPECT_EQ(Points(), 10);
  EXPECT_TRUE(Shown(can));  // stays shown
}

TEST_F(PlayerManager, TheArcIsFixedWhenItStartsAndIgnoresTheCanMovingAfter) {
  const e::Ref<e::GameObject> item(garbage);
  PressPickup(*garbage);
  const e::Vec3 canAtStart = can->transform().position();
  // The can hangs under the camera, which hangs under the body, so it moves 1 m along x too.
  body->transform().position({1, 0, 0});  // the player steps aside

  e::Vec3 last{};
  while (item) {
    last = item->transform().position();
    Frames(1);
  }
  EXPECT_LT(Distance(last, canAtStart), 0.02f);
  // The last position is within 0.02 m of the old can position and the can moved 1 m, so a fixed
  // arc leaves about 0.98 m here.
  EXPECT_GT(Distance(last, can->transform().position()), 0.9f);
}

TEST_F(PlayerManager, APickUpInFlightBlocksASecondPickUp) {
  e::GameObject* other = nullptr;
  {
    e::World::BuildScope scope(world());
    other = &Loose("Bottle2", "GarbageItem", -90);
  }
  const e::Ref<e::GameObject> item(garbage);
  PressPickup(*garbage);
  Seconds(0.25);

  // The second piece is not offered while the first flies; the button still
  // shown from the first look does nothing more.
  LookAndFrame(*other);
  EXPECT_EQ(Lines(".................3"), 1u);
  ui->PickupButton->Click();
  // Calls the hands directly, past ray and button, so the refusal must come from PickGarbage
  // itself.
  hands->PickGarbage(other);
  EXPECT_TRUE(ColliderOn(other));
  EXPECT_EQ(Parent(other), nullptr);

  // The first flight was not restarted: it ends 0.7 s after the press.
  Seconds(kFlight - 0.25 + 0.05);
  EXPECT_FALSE(item);
  EXPECT_EQ(Points(), 10);
}

TEST_F(PlayerManager, ThrowingACarriedPackageIntoAGarbageContainerCountsAsCleanedMess) {
  hands->PickUpPackage(package);
  Seconds(kLift);
  const e::Ref<e::GameObject> item(package);
  LookAndFrame(*container);
  ASSERT_TRUE(InteractShown());
  ASSERT_TRUE(ui->interactButton->Click());

  EXPECT_FALSE(InteractShown());
  EXPECT_FALSE(Shown(ui->DropButton));
  EXPECT_FALSE(hands->HoldingSomthing);
  EXPECT_FALSE(hands->garbage_item);
  EXPECT_FALSE(ray->lastHighlightedObject);
  EXPECT_NEAR(meter->fillAmount(), 0.45f, kEps);
  EXPECT_EQ(Points(), 10);
  // The object's removal is checked only after a frame, unlike the flags and buttons above. The
  // camera still faces the container, so the same frame lets the ray find it again.
  Frames(1);
  EXPECT_FALSE(item);

  // The container is looked at again, with free hands now: nothing to offer.
  EXPECT_EQ(ray->lastHighlightedObject.get(), container);
  EXPECT_FALSE(InteractShown());
  EXPECT_EQ(Lines(".................4"), 1u);
}

TEST_F(PlayerManager, ALiftedPackageSitsAtThePickupPointAndFallsToTheFloorWhenDropped) {
  const e::Vec3 floorSpot = package->transform().position();
  hands->PickUpPackage(package);
  EXPECT_FALSE(ColliderOn(package));
  EXPECT_TRUE(Kinematic(package));
  EXPECT_EQ(Parent(package), pickupPoint);
  EXPECT_TRUE(hands->HoldingSomthing);
  EXPECT_TRUE(Shown(ui->DropButton));
  // The button is already bound at start-up, so a count of one shows that lifting does not stack a
  // second listener.
  EXPECT_EQ(ui->DropButton->onClick.listenerCount(), 1u);

  Seconds(kLift + 0.05);
  EXPECT_LT(glm::length(package->transform().localPosition()), kEps);
  // A quaternion and its negative are the same rotation, hence the absolute value; 1 means no
  // rotation relative to the pickup point.
  EXPECT_NEAR(std::abs(glm::dot(package->transform().localRotation(), e::math::Identity())), 1.f, kEps);
  // Carried along when the player walks.
  body->transform().position({2, 0, -3});
  Frames(2);
  EXPECT_LT(Distance(package->transform().position(), pickupPoint->position()), kEps);

  const e::Vec3 dropAt = package->transform().position();
  ASSERT_TRUE(ui->DropButton->Click());
  EXPECT_EQ(Parent(package), nullptr);
  EXPECT_LT(Distance(package->transform().position(), dropAt), kEps);
  EXPECT_TRUE(ColliderOn(package));
  EXPECT_FALSE(Kinematic(package));
  EXPECT_FALSE(Shown(ui->DropButton));
  EXPECT_FALSE(hands->HoldingSomthing);
  EXPECT_FALSE(hands->garbage_item);

  Seconds(1.5);
  const e::Vec3 landed = package->transform().position();
  EXPECT_TRUE(package->GetComponent<e::Rigidbody>()->isResting());
  EXPECT_NEAR(landed.y, floorSpot.y, 1e-3f);  // its bottom on the floor
  EXPECT_NEAR(landed.x, dropAt.x, kEps);
  EXPECT_NEAR(landed.z, dropAt.z, kEps);
}

TEST_F(PlayerManager, APackageDroppedDuringTheLiftFallsFromWhereItIs) {
  hands->PickUpPackage(package);
  Seconds(0.2);
  const e::Vec3 dropAt = package->transform().position();
  // Keeps x clear of zero, so a package that jumped to the world origin on release would fail the
  // landing check below.
  ASSERT_GT(std::abs(dropAt.x), 0.1f);  // half way between the floor and the hands
  ASSERT_TRUE(ui->DropButton->Click());
  Seconds(1.5);
  const e::Vec3 landed = package->transform().position();
  EXPECT_NEAR(landed.x, dropAt.x, kEps);
  EXPECT_NEAR(landed.z, dropAt.z, kEps);
  EXPECT_TRUE(package->GetComponent<e::Rigidbody>()->isResting());
}

TEST_F(PlayerManager, DuringTheTutorialALiftedPackageHidesTheDropButtonYetBindsIt) {
  // Replaces the whole world, so pointers taken earlier are stale; the fixture's members are set
  // again by the rebuild.
  Rebuild({.tutorial = true});
  hands->PickUpPackage(package);
  EXPECT_FALSE(Shown(ui->DropButton));
  EXPECT_EQ(ui->DropButton->onClick.listenerCount(), 1u);
  // Runs the listeners directly, which tests the binding although the button is hidden.
  ui->DropButton->onClick.Invoke();
  EXPECT_FALSE(hands->HoldingSomthing);
  EXPECT_EQ(Parent(package), nullptr);
}

TEST_F(PlayerManager, WhileCarryingASecondItemIsRefusedAndNothingIsLeftInTheHands) {
  hands->PickUpPackage(package);
  hands->PickGarbage(garbage);
  // Tries the garbage through the package path as well, so both ways of taking an item must refuse
  // while the hands are full.
  hands->PickUpPackage(garbage);
  EXPECT_EQ(hands->garbage_item.get(), package);
  EXPECT_TRUE(ColliderOn(garbage));
  EXPECT_FALSE(Kinematic(garbage));
  EXPECT_EQ(Parent(garbage), nullptr);
  EXPECT_FALSE(Shown(can));

  ASSERT_TRUE(ui->DropButton->Click());
  EXPECT_EQ(Parent(package), nullptr);
  EXPECT_FALSE(Kinematic(package));
}

TEST_F(PlayerManager, DropAndDisposeWithNothingHeldResetOnlyFlagsAndButtons) {
  struct Row {
    const char* what;
    bool dispose;
  };
  for (const Row& r : {Row{"drop", false}, Row{"dispose", true}}) {
    // Forces a carrying state with no item behind it, so that each reset is visible as a change.
    hands->HoldingSomthing = true;
    ui->DropButton->gameObject().SetActive(true);
    ui->interactButton->gameObject().SetActive(true);
    LookAndFrame(*plain);
    // Counted before the action and compared a frame later, so that a delayed removal would show
    // up too.
    const std::size_t objects = world().objectCount();

    // The drop button is bound to DropPackage from the HUD's start-up on.
    if (r.dispose)
      hands->DisposePackage();
    else
      ASSERT_TRUE(ui->DropButton->Click());
    Frames(1);

    EXPECT_FALSE(hands->HoldingSomthing) << r.what;
    EXPECT_FALSE(Shown(ui->DropButton)) << r.what;
    // Only disposing hides the interact button; a drop leaves it as it was.
    EXPECT_EQ(InteractShown(), !r.dispose) << r.what;
    EXPECT_NEAR(meter->fillAmount(), 0.5f, kEps) << r.what;
    EXPECT_EQ(Points(), 0) << r.what;
    EXPECT_EQ(world().objectCount(), objects) << r.what;
    EXPECT_TRUE(ColliderOn(package) && !Kinematic(package)) << r.what;
  }
}

}  // namespace
