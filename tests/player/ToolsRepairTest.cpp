// The wrench: the repair button at a broken machine, the 3 s hold with its
// bar and sound, and what an early release or leaving the machine leaves.
#include "ToolsFixture.h"
#include "engine/tween/Ease.h"

namespace tools_test {

class WrenchTool : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    belt->SelectTool(3);
  }
  void Press() { ASSERT_TRUE(ui->RepairButton->PointerDown()); }
  void Release() { ui->RepairButton->PointerUp(); }
  bool Animating() const { return wrench->WrenchAnim->GetBool("repair"); }

  // Nothing of a repair is left running or shown but the button.
  void ExpectIdle() {
    EXPECT_FALSE(wrench->repairing);
    EXPECT_FALSE(Animating());
    EXPECT_FALSE(Shown(repairFill));
    EXPECT_FALSE(repairSound->isPlaying());
    EXPECT_EQ(wrench->runningRoutines(), 0u);
  }
  void ExpectNothingGiven(const game::Recycling_Mechine& m) {
    EXPECT_EQ(m.health(), 0);
    EXPECT_FALSE(m.isRepaired);
    EXPECT_EQ(levels->Xp(), 0);
    EXPECT_EQ(Points(), 0u);
  }
};

TEST_F(WrenchTool, EquipShowsTheWrenchButNoRepairButtonAwayFromABrokenMachine) {
  EXPECT_TRUE(Shown(wrench->Wrench));
  EXPECT_TRUE(hands->HoldingSomthing);
  EXPECT_FALSE(Shown(ui->RepairButton));

  wrench->UnEquipWrench();
  EXPECT_FALSE(Shown(wrench->Wrench));
  EXPECT_FALSE(hands->HoldingSomthing);
}

TEST_F(WrenchTool, AMachineThatIsNotBrokenShowsNoRepairButton) {
  // On the station itself the collider is there while the machine works; on
  // the model (the scene's way) it is not there at all.
  for (bool onRoot : {true, false}) {
    game::Recycling_Mechine& m = Machine(onRoot ? 1 : 2, 3, onRoot);
    Touch(onRoot ? 1 : 2);
    Frames(2);
    EXPECT_EQ(wrench->machTemp == &m, onRoot);
    EXPECT_FALSE(Shown(ui->RepairButton)) << "onRoot " << onRoot;
    EXPECT_FALSE(Shown(ui->Animated_CrossHair));
  }
  EXPECT_EQ(world().log().Count("KHARAB MACHINE"), 0u);
}

TEST_F(WrenchTool, ABrokenMachineShowsTheButtonWhileTouchedAndFindsTheMachineAboveItsModel) {
  game::Recycling_Mechine& m = Machine(1, 0);
  Touch(1);
  Frames(1);
  EXPECT_EQ(wrench->machTemp, &m);
  EXPECT_TRUE(Shown(ui->RepairButton));
  EXPECT_TRUE(Shown(ui->Animated_CrossHair));
  EXPECT_EQ(world().log().CountLevel("KHARAB MACHINE", e::LogLevel::Info), 1u);

  Away();
  Frames(1);
  EXPECT_FALSE(wrench->machTemp);
  EXPECT_FALSE(Shown(ui->RepairButton));
  EXPECT_FALSE(Shown(ui->Animated_CrossHair));
}

TEST_F(WrenchTool, AFullRepairFillsTheBarOverThreeSecondsThenRestoresTheMachineAndRewards) {
  game::Recycling_Mechine& m = Machine(1, 0);
  Touch(1);
  Frames(1);
  Press();
  EXPECT_TRUE(wrench->repairing);
  EXPECT_TRUE(Animating());
  EXPECT_TRUE(Shown(repairFill));
  EXPECT_EQ(repairFill->fillAmount(), 0.f);
  EXPECT_TRUE(repairSound->isPlaying());

  Seconds(1.5);
  EXPECT_NEAR(repairFill->fillAmount(), e::EaseValue(e::Ease::OutQuad, 0.5f), 0.02f);
  Seconds(1.45);
  ExpectNothingGiven(m);
  EXPECT_TRUE(repairSound->isPlaying());

  Seconds(0.1);
  EXPECT_EQ(m.health(), 3);
  EXPECT_TRUE(m.isRepaired);
  EXPECT_FALSE(Shown(ui->RepairButton));
  EXPECT_FALSE(Shown(ui->Animated_CrossHair));
  ExpectIdle();
  EXPECT_EQ(levels->Xp(), 10);
  EXPECT_EQ(Points(), 1u);

  // The player lets go of a button that has gone; the machine in front of the
  // restarted trigger works now, so nothing is offered again.
  Release();
  Frames(30);
  EXPECT_FALSE(Shown(ui->RepairButton));
  EXPECT_EQ(m.health(), 3);
  EXPECT_EQ(levels->Xp(), 10);
}

TEST_F(WrenchTool, ReleasingAtTwoPointNineSecondsLeavesTheMachineBrokenAndTheNextPressStartsOver) {
  game::Recycling_Mechine& m = Machine(1, 0);
  Touch(1);
  Frames(1);
  Press();
  Seconds(2.9);
  Release();
  ExpectIdle();
  Seconds(1);
  ExpectNothingGiven(m);
  EXPECT_TRUE(Shown(ui->RepairButton)) << "the repair is offered again";

  Press();
  EXPECT_EQ(repairFill->fillAmount(), 0.f);
  Seconds(2.95);
  ExpectNothingGiven(m);
  Seconds(0.1);
  EXPECT_EQ(m.health(), 3);
  EXPECT_EQ(levels->Xp(), 10);
}

TEST_F(WrenchTool, LeavingTheMachineDuringTheWaitRepairsNothingAndGivesNothing) {
  game::Recycling_Mechine& m = Machine(1, 0);
  Touch(1);
  Frames(1);
  Press();
  Seconds(1);
  Away();
  Frames(1);
  EXPECT_FALSE(Shown(ui->RepairButton));
  Seconds(2.5);
  ExpectNothingGiven(m);
  ExpectIdle();
  EXPECT_FALSE(Shown(ui->RepairButton));
  EXPECT_FALSE(Shown(ui->Animated_CrossHair));

  // Back at the machine the repair starts again from the beginning.
  Touch(1);
  Frames(1);
  ASSERT_TRUE(Shown(ui->RepairButton));
  Press();
  Seconds(3.05);
  EXPECT_EQ(m.health(), 3);
  EXPECT_EQ(levels->Xp(), 10);
  EXPECT_EQ(Points(), 1u);
}

TEST_F(WrenchTool, PressingAgainAfterComingBackDropsTheRepairStillWaiting) {
  // Leaving hides the held button, so its release never comes and the first
  // repair is still waiting when the player presses again.
  game::Recycling_Mechine& m = Machine(1, 0);
  Touch(1);
  Frames(1);
  Press();
  Seconds(1);
  Away();
  Frames(1);
  Touch(1);
  Frames(1);
  Press();
  EXPECT_EQ(wrench->runningRoutines(), 1u);
  Seconds(2.5);
  ExpectNothingGiven(m);
  EXPECT_TRUE(Shown(repairFill)) << "the second repair's bar is still filling";
  Seconds(0.6);
  EXPECT_EQ(m.health(), 3);
  EXPECT_EQ(levels->Xp(), 10);
  EXPECT_EQ(Points(), 1u);
}

TEST_F(WrenchTool, LeavingAnotherMachineKeepsTheButtonOfTheBrokenOneStillTouched) {
  // Boxes 1 m apart: the wrench touches only the working one at dx 0, both at
  // dx 0.5, only the broken one at dx 1.
  Machine(1, 3, true);
  game::Recycling_Mechine& broken = Machine(1, 0, true, 1.f);
  Touch(1, 0.f);
  Frames(1);
  Touch(1, 0.5f);
  Frames(1);
  ASSERT_EQ(wrench->machTemp, &broken);
  Touch(1, 1.f);
  Frames(1);
  EXPECT_EQ(wrench->machTemp, &broken);
  EXPECT_TRUE(Shown(ui->RepairButton));
  Press();
  Seconds(3.05);
  EXPECT_EQ(broken.health(), 3);
}

TEST_F(WrenchTool, PuttingTheWrenchAwayDuringARepairAbandonsIt) {
  game::Recycling_Mechine& m = Machine(1, 0);
  Touch(1);
  Frames(1);
  Press();
  Seconds(1);
  belt->SelectTool(0);
  ExpectIdle();
  Seconds(3);
  ExpectNothingGiven(m);
  EXPECT_FALSE(Shown(repairFill));
}

}  // namespace tools_test
