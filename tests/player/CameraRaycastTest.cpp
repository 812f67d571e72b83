#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/RayFixture.h"
#include "support/AllocationCounter.h"

namespace {

using ray_test::Yard;
namespace e = engine;

constexpr std::string_view kLine[] = {"",
                                      ".................1",
                                      ".................2",
                                      ".................3",
                                      ".................4",
                                      ".................5",
                                      ".................6",
                                      ".................7",
                                      ".................8",
                                      ".................9"};

std::size_t AllRuleLines(const e::Log& log) {
  std::size_t n = 0;
  for (int i = 1; i <= 9; ++i) n += log.CountLevel(kLine[i], e::LogLevel::Info);
  return n;
}

class CameraRaycast : public Yard {
 protected:
  // What the player sees after looking at `target` from empty space.
  struct Seen {
    int rule = 0;  // the diagnostic line written, 0 for none
    bool interact = false, pickup = false, crosshair = false;
    bool operator==(const Seen&) const = default;
  };
  Seen LookFromNothing(const e::GameObject& target) {
    LookAway();
    Frames(1);
    world().log().ClearCaptured();
    LookAndFrame(target);
    Seen s{0, InteractShown(), PickupShown(), CrosshairShown()};
    for (int i = 1; i <= 9; ++i)
      if (Lines(kLine[i]) > 0) s.rule = i;
    EXPECT_LE(AllRuleLines(world().log()), 1u) << target.name();
    return s;
  }
};

TEST_F(CameraRaycast, StartHidesInteractAndFindsTheMainCameraWhenNoneIsWired) {
  EXPECT_EQ(ray->lastHighlightedObject.get(), plain);
  EXPECT_FALSE(InteractShown());

  Rebuild({.wireCamera = false});
  EXPECT_EQ(ray->mainCamera.get(), camera);
  LookAndFrame(*counter);
  EXPECT_TRUE(InteractShown());
  EXPECT_EQ(Lines(kLine[1]), 1u);
}

TEST_F(CameraRaycast, EachRuleShowsItsButtonsWithHandsFree) {
  struct Row {
    e::GameObject* target;
    Seen seen;
  };
  // Without a tutorial manager the tutorial's Continue is never bound, so
  // rules 2 and 5-7 write their line and show nothing.
  const Row rows[] = {
      {counter, {1, true, false, true}},  {saleBoard, {2, false, false, false}},
      {garbage, {3, false, true, true}},  {container, {0, false, false, false}},
      {broom, {5, false, false, false}},  {spray, {6, false, false, false}},
      {wrench, {7, false, false, false}}, {door, {8, true, false, false}},
      {smell, {9, false, false, true}},   {plain, {0, false, false, false}},
  };
  for (const Row& r : rows) EXPECT_EQ(LookFromNothing(*r.target), r.seen) << r.target->name();
}

TEST_F(CameraRaycast, HoldingBlocksTheFreeHandRulesAndRuleFourNeedsNoTool) {
  // rule line expected for each target: hands free / carrying a package /
  // holding with the broom equipped.
  struct Row {
    e::GameObject* target;
    int free, carrying, tool;
  };
  const Row rows[] = {
      {counter, 1, 0, 0}, {saleBoard, 2, 2, 2},      {garbage, 3, 0, 0}, {container, 0, 4, 0},
      {broom, 5, 0, 0},   {spray, 6, 0, 0},          {wrench, 7, 0, 0},  {door, 8, 0, 0},
      {smell, 9, 9, 9},   {boardOnCounter, 1, 2, 2},
  };
  enum Hands { Free, Carrying, Tool };
  for (Hands h : {Free, Carrying, Tool}) {
    if (h == Carrying) {
      hands->PickUpPackage(package);
      Frames(1);
    } else if (h == Tool) {
      hands->DropPackage();
      hands->EquipedTool = 1;
      hands->HoldingSomthing = true;
    }
    for (const Row& r : rows) {
      const int want = h == Free ? r.free : h == Carrying ? r.carrying : r.tool;
      const Seen seen = LookFromNothing(*r.target);
      EXPECT_EQ(seen.rule, want) << r.target->name() << " hands " << h;
      if (want == 0) {
        EXPECT_EQ(seen, Seen{}) << r.target->name() << " hands " << h;
      }
    }
  }
}

TEST_F(CameraRaycast, KeepingTheSameTargetBindsOnceLogsOnceAndAllocatesNothing) {
  LookAndFrame(*counter);
  ASSERT_TRUE(InteractShown());
  // A listener of our own beside the rule's: a re-bind would remove it.
  int extraClicks = 0;
  const e::ListenerId extra = ui->interactButton->onClick.AddListener([&extraClicks] { ++extraClicks; });

  // Past the preference store's first write-behind (1 s), which saves the
  // set-up's values.
  Seconds(1.1);
  std::size_t allocations = 0;
  {
    testing_support::AllocationCounter counting;
    Frames(120);
    allocations = counting.count();
  }
  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(Lines(kLine[1]), 1u);
  EXPECT_TRUE(ui->interactButton->onClick.HasListener(extra));
  EXPECT_EQ(ui->interactButton->onClick.listenerCount(), 2u);
  EXPECT_TRUE(InteractShown());
  EXPECT_TRUE(CrosshairShown());
  EXPECT_TRUE(ui->interactButton->Click());
  EXPECT_EQ(extraClicks, 1);
  EXPECT_TRUE(Shown(ui->LeaveCounter));
}

TEST_F(CameraRaycast, AHitMatchingNoRuleLeavesThePreviousButtonsBound) {
  LookAndFrame(*counter);
  LookAndFrame(*plain);
  Frames(5);
  EXPECT_EQ(ray->lastHighlightedObject.get(), plain);
  EXPECT_TRUE(InteractShown());
  EXPECT_TRUE(CrosshairShown());
  EXPECT_EQ(AllRuleLines(world().log()), 1u);
  // Still the counter's binding.
  EXPECT_TRUE(ui->interactButton->Click());
  EXPECT_TRUE(Shown(ui->LeaveCounter));
}

TEST_F(CameraRaycast, NoHitHidesEveryActionAndClearsTheTarget) {
  LookAndFrame(*counter);
  LookAndFrame(*garbage);
  ui->PlaceButton->gameObject().SetActive(true);
  ASSERT_TRUE(InteractShown() && PickupShown() && CrosshairShown());

  // An object off the interactable layers is no hit either.
  LookAndFrame(*behindWall);
  EXPECT_FALSE(InteractShown());
  EXPECT_FALSE(PickupShown());
  EXPECT_FALSE(CrosshairShown());
  EXPECT_FALSE(Shown(ui->PlaceButton));
  EXPECT_FALSE(ray->lastHighlightedObject);

  // Looking back is a new look: the rule applies again.
  LookAndFrame(*garbage);
  EXPECT_TRUE(PickupShown());
  EXPECT_EQ(Lines(kLine[3]), 2u);
}

TEST_F(CameraRaycast, BeyondTheRayDistanceNothingIsHit) {
  ray->rayDistance = 0.8f;  // the counter's face is 1.3 m from the eye
  LookAndFrame(*counter);
  EXPECT_FALSE(InteractShown());
  EXPECT_EQ(Lines(kLine[1]), 0u);
  EXPECT_FALSE(ray->lastHighlightedObject);
}

TEST_F(CameraRaycast, TheDoorTogglesTheStoreOpenThenClosedAndObeysARefusedClose) {
  LookAndFrame(*door);
  ASSERT_FALSE(store->isShopOpen);
  e::Button& interact = *ui->interactButton;

  // One binding, made once; the store's state is read at each press.
  EXPECT_TRUE(interact.Click());
  EXPECT_TRUE(store->isShopOpen);
  EXPECT_TRUE(Shown(store->OpenSign));
  Frames(10);
  EXPECT_TRUE(interact.Click());
  EXPECT_FALSE(store->isShopOpen);
  EXPECT_TRUE(Shown(store->CloseSign));

  EXPECT_TRUE(interact.Click());
  ASSERT_TRUE(store->isShopOpen);
  CustomerInside();
  EXPECT_TRUE(interact.Click());
  EXPECT_TRUE(store->isShopOpen);  // refused while a customer is inside
  EXPECT_TRUE(Shown(store->OpenSign));

  store->CustomersSpawned.clear();
  EXPECT_TRUE(interact.Click());
  EXPECT_FALSE(store->isShopOpen);
  EXPECT_EQ(Lines(kLine[8]), 1u);
  EXPECT_EQ(interact.onClick.listenerCount(), 1u);
}

TEST_F(CameraRaycast, DuringTheTutorialTheDoorOffersNothingButStillLogs) {
  Rebuild({.tutorial = true});
  ASSERT_TRUE(store->IsTutorial);
  LookAndFrame(*door);
  EXPECT_FALSE(InteractShown());
  EXPECT_EQ(Lines(kLine[8]), 1u);
  EXPECT_EQ(ui->interactButton->onClick.listenerCount(), 0u);
}

TEST_F(CameraRaycast, AfterADisposalTheObjectStillUnderTheCrosshairIsEvaluatedAgain) {
  e::GameObject* front = nullptr;
  e::GameObject* back = nullptr;
  {
    e::World::BuildScope scope(world());
    front = &Floating("Can1", "GarbageItem", 0.8f);
    back = &Floating("Can2", "GarbageItem", 1.4f);
  }
  LookAndFrame(*front);
  ASSERT_TRUE(ui->PickupButton->Click());

  // The first item's collider is off: the second is hit while the hands are
  // busy, so no second pick-up is offered.
  Frames(2);
  EXPECT_EQ(ray->lastHighlightedObject.get(), back);
  EXPECT_EQ(Lines(kLine[3]), 1u);

  // The arc ends in a disposal, which clears the target: the same object is
  // evaluated again, now with free hands.
  Seconds(game::PlayerManager::kGarbageFlightSeconds + 0.05);
  EXPECT_FALSE(hands->HoldingSomthing);
  EXPECT_EQ(Lines(kLine[3]), 2u);
  EXPECT_EQ(ray->lastHighlightedObject.get(), back);
  EXPECT_TRUE(PickupShown());
  EXPECT_TRUE(ui->PickupButton->Click());
  EXPECT_EQ(hands->garbage_item.get(), back);
}

TEST_F(CameraRaycast, ANewObjectInTheSpotOfADestroyedTargetIsANewTarget) {
  e::GameObject* first = nullptr;
  {
    e::World::BuildScope scope(world());
    first = &Floating("Can1", "GarbageItem", 0.8f);
  }
  LookAndFrame(*first);
  ASSERT_EQ(Lines(kLine[3]), 1u);

  // Gone between two frames, and replaced in the same spot before the ray
  // looks again (it may even take the same address).
  world().DestroyImmediate(*first);
  {
    e::World::BuildScope scope(world());
    Floating("Can2", "smell", 0.8f);
  }
  Frames(1);
  EXPECT_EQ(Lines(kLine[9]), 1u);
  EXPECT_TRUE(ray->lastHighlightedObject);
}

TEST_F(CameraRaycast, SelectingNoToolByClearingTheTargetReEvaluatesIt) {
  hands->EquipedTool = 2;
  hands->HoldingSomthing = true;
  LookAndFrame(*garbage);
  ASSERT_FALSE(PickupShown());

  // What the tool belt does for tool 0.
  hands->EquipedTool = 0;
  hands->HoldingSomthing = false;
  ray->lastHighlightedObject = nullptr;
  Frames(1);
  EXPECT_TRUE(PickupShown());
  EXPECT_EQ(Lines(kLine[3]), 1u);
}

}  // namespace
