// The look ray's side of the tutorial: which objects offer the interact
// button bound to the tutorial's Continue, at which steps, and the counter
// held back until the tutorial reaches it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "player/TutorialYard.h"

namespace {

namespace e = engine;

constexpr std::string_view kCounterLine = ".................1";
constexpr std::string_view kSaleBoardLine = ".................2";
constexpr std::string_view kDoorLine = ".................8";

class TutorialRay : public ray_test::TutorialYard {};

TEST_F(TutorialRay, ADoorOffersContinueOnlyAtStepFourAndTogglesTheStoreOutsideTheTutorial) {
  ASSERT_TRUE(store->IsTutorial);
  for (int step : {1, 3, 5, 15, 4}) {
    tutorial->step = step;
    LookAnew(*door);
    EXPECT_EQ(Lines(kDoorLine), 1u) << "step " << step;
    EXPECT_EQ(InteractShown(), step == 4) << "step " << step;
    EXPECT_FALSE(CrosshairShown()) << "step " << step;
    EXPECT_EQ(tutorial->step, step) << "looking alone does not advance";
  }
  // Still looking at the door at step 4: the press continues the tutorial and
  // leaves the store's doors to it.
  ASSERT_TRUE(ui->interactButton->Click());
  EXPECT_EQ(tutorial->step, 5);
  EXPECT_FALSE(store->isShopOpen);

  Restart(/*tutorial=*/false);
  ASSERT_FALSE(store->IsTutorial);
  tutorial->step = 4;
  LookAnew(*door);
  ASSERT_TRUE(InteractShown());
  ASSERT_TRUE(ui->interactButton->Click());
  EXPECT_TRUE(store->isShopOpen);
  Frames(10);
  ASSERT_TRUE(ui->interactButton->Click());
  EXPECT_FALSE(store->isShopOpen);
  EXPECT_EQ(tutorial->step, 4);
}

TEST_F(TutorialRay, TheCounterIsRefusedBeforeStepFifteenAndTheRefusalEndsTheRuleSearch) {
  tutorial->step = 14;
  LookAnew(*counter);
  EXPECT_EQ(Lines(kCounterLine), 1u);
  EXPECT_FALSE(InteractShown());
  EXPECT_FALSE(CrosshairShown());

  // A counter that is also named like the sale board: rule 1 refuses it, and
  // rule 2, which would bind Continue, is not tried.
  LookAnew(*boardOnCounter);
  EXPECT_EQ(Lines(kCounterLine), 1u);
  EXPECT_EQ(Lines(kSaleBoardLine), 0u);
  EXPECT_FALSE(InteractShown());

  // From step 15 the counter starts the register, whose start continues the
  // tutorial once.
  tutorial->step = 15;
  LookAnew(*counter);
  ASSERT_TRUE(InteractShown());
  EXPECT_TRUE(CrosshairShown());
  ASSERT_TRUE(ui->interactButton->Click());
  EXPECT_EQ(tutorial->step, 16);
}

TEST_F(TutorialRay, TheSaleBoardAndTheToolsOfferContinueTheToolsOnlyWithFreeHands) {
  struct Row {
    e::GameObject* target;
    bool offeredWhileHolding;
  };
  for (bool running : {true, false}) {
    if (!running) Restart(/*tutorial=*/false);
    ASSERT_EQ(store->IsTutorial, running);
    const Row rows[] = {{saleBoard, true}, {broom, false}, {spray, false}, {wrench, false}};
    for (const Row& r : rows) {
      for (bool holding : {false, true}) {
        hands->HoldingSomthing = holding;
        tutorial->step = kNoRow;
        LookAnew(*r.target);
        const bool offered = !holding || r.offeredWhileHolding;
        const std::string what = r.target->name() + (holding ? " holding" : " free") +
                                 (running ? " in the tutorial" : " after it");
        EXPECT_EQ(InteractShown(), offered) << what;
        EXPECT_EQ(CrosshairShown(), offered) << what;
        if (offered) {
          EXPECT_TRUE(ui->interactButton->Click()) << what;
        }
        EXPECT_EQ(tutorial->step, kNoRow + (offered ? 1 : 0)) << what;
      }
    }
    hands->HoldingSomthing = false;
  }
}

}  // namespace
