// The hands' side of the tutorial: lifting a trash bag and throwing a
// carried item into a container reach the tutorial only while it runs.
#include <gtest/gtest.h>

#include <string>

#include "player/TutorialYard.h"

namespace {

namespace e = engine;

constexpr int kCleanTrashStep = 5;  // the step while "Clean Trash!" is shown

class TutorialHands : public ray_test::TutorialYard {
 protected:
  // Lifts `bag`, looks at the container and presses interact.
  void LiftAndThrowAway(e::GameObject& bag) {
    hands->PickUpPackage(&bag);
    Seconds(game::PlayerManager::kLiftSeconds);
    liftedShowedPointer = Shown(garbagePointer);
    LookAnew(*container);
    ASSERT_TRUE(InteractShown());
    ASSERT_TRUE(ui->interactButton->Click());
    ASSERT_FALSE(hands->HoldingSomthing);
  }

  bool liftedShowedPointer = false;
};

TEST_F(TutorialHands, DuringTheTutorialEachThrowCountsAndTheThirdContinues) {
  tutorial->step = kCleanTrashStep;
  e::GameObject* bags[] = {package, &Loose("Bag2", "Untagged", 10), &Loose("Bag3", "Untagged", 50)};
  for (int i = 0; i < 3; ++i) {
    LiftAndThrowAway(*bags[i]);
    EXPECT_TRUE(liftedShowedPointer) << "bag " << i + 1 << ": the lift reached the tutorial";
    EXPECT_FALSE(Shown(garbagePointer)) << "bag " << i + 1 << ": the throw reached it";
    EXPECT_EQ(tutorial->trashCounter, i + 1);
    EXPECT_EQ(tutorial->step, kCleanTrashStep + (i == 2 ? 1 : 0)) << "bag " << i + 1;
    LookAway();
    Frames(1);
  }
}

TEST_F(TutorialHands, AfterTheTutorialLiftingAndThrowingLeaveItAlone) {
  Restart(/*tutorial=*/false);
  ASSERT_FALSE(store->IsTutorial);
  tutorial->step = kCleanTrashStep;
  LiftAndThrowAway(*package);
  EXPECT_FALSE(liftedShowedPointer);
  EXPECT_EQ(tutorial->trashCounter, 0);
  EXPECT_EQ(tutorial->step, kCleanTrashStep);
  EXPECT_EQ(Points(), 10) << "the throw itself still counts as cleaned mess";
}

}  // namespace
