// The tools' side of the tutorial: equipping each tool, and finishing a
// piece of work with it, continue the tutorial at exactly one step each; the
// decals of "Clean Mud!" count up to the third.
#include <gtest/gtest.h>

#include <string>

#include "ToolsFixture.h"
#include "store/Recycling_Manager.h"
#include "tutorial/TutorialManager.h"

namespace tools_test {

namespace {

constexpr float kThinDecal = 0.05f;  // opacity of a decal swept in 5 frames
constexpr int kThinSmell = 5;        // particles of a smell sprayed in 5 frames
constexpr int kWorkFrames = 10;      // enough frames to finish either
constexpr int kNoRow = 40;           // a step past the last row, where no hook fires

}  // namespace

// The tools' yard on a fresh save with the store and a tutorial manager added
// after its first frame; their first frame has run, so the tutorial's first
// step has too. Ending() is the last step's switch of the store's flag.
class TutorialTools : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    world().prefs().SetInt("IsTutorial", 0);
    {
      e::World::BuildScope scope(world());
      store = &Obj("Store").AddComponent<game::Recycling_Manager>();
      tutorial = &Obj("Tutorial").AddComponent<game::TutorialManager>();
    }
    Frames(1);
    ASSERT_TRUE(store->IsTutorial);
  }

  void Ending() { store->IsTutorial = false; }

  // Equips tool `tool` (1-3) at `step` from empty hands; the step after.
  int EquipAt(int tool, int step) {
    belt->SelectTool(0);
    tutorial->step = step;
    belt->SelectTool(tool);
    return tutorial->step;
  }

  // Equips tool `tool`, then sets the tutorial at `step`: the work that
  // follows is done at that step.
  void WorkAt(int tool, int step) {
    EquipAt(tool, kNoRow);
    tutorial->step = step;
  }

  // Sweeps a thin decal at `place` away with the broom already equipped;
  // false if it was not swept.
  bool SweepDecal(int place) {
    e::Ref<e::GameObject> decal = &Decal(place, kThinDecal);
    Touch(place);
    ui->BroomButton->PointerDown();
    Frames(kWorkFrames);
    ui->BroomButton->PointerUp();
    return !decal;
  }

  bool SpraySmell(int place) {
    e::Ref<e::GameObject> smell = &Smell(place, kThinSmell);
    Touch(place);
    ui->SprayButton->PointerDown();
    Frames(kWorkFrames);
    ui->SprayButton->PointerUp();
    return !smell;
  }

  // Holds the repair button on a broken machine at `place` until the repair
  // ends; true if it was repaired.
  bool Repair(int place) {
    game::Recycling_Mechine& machine = Machine(place, 0);
    Touch(place);
    Frames(1);
    if (!Shown(ui->RepairButton)) return false;
    ui->RepairButton->PointerDown();
    Seconds(game::WrenchHandler::kRepairSeconds + 0.1);
    return machine.health() == game::Recycling_Mechine::kFullHealth;
  }

  game::Recycling_Manager* store = nullptr;
  game::TutorialManager* tutorial = nullptr;
};

TEST_F(TutorialTools, EachToolsEquipContinuesOnlyAtItsStep) {
  struct Row {
    int tool;
    e::GameObject* model;
    int step;  // the step its equip completes
  };
  const Row rows[] = {{1, broom->Broom, 7}, {2, spray->Spray, 10}, {3, wrench->Wrench, 13}};
  for (const Row& r : rows) {
    for (int step : {r.step - 1, r.step + 1, r.step}) {
      const int expected = step == r.step ? step + 1 : step;
      EXPECT_EQ(EquipAt(r.tool, step), expected) << "tool " << r.tool << " at step " << step;
      EXPECT_TRUE(Shown(r.model)) << "the tool is equipped in every case";
    }
  }
  Ending();
  for (const Row& r : rows)
    EXPECT_EQ(EquipAt(r.tool, r.step), r.step) << "tool " << r.tool << " after the end";
}

TEST_F(TutorialTools, AtStepEightTheThirdDecalSweptContinuesAndTheFirstTwoOnlyCount) {
  ASSERT_EQ(EquipAt(1, 7), 8);
  for (int decal = 1; decal <= 3; ++decal) {
    ASSERT_TRUE(SweepDecal(decal)) << "decal " << decal;
    EXPECT_EQ(tutorial->CleanCounter, decal);
    EXPECT_EQ(tutorial->step, decal < 3 ? 8 : 9) << "decal " << decal;
  }
}

TEST_F(TutorialTools, DecalsSweptAtOtherStepsOrAfterTheTutorialAreNotCounted) {
  struct Row {
    int step;
    bool running;
  };
  const Row rows[] = {{6, true}, {7, true}, {9, true}, {8, false}};
  int place = 0;
  for (const Row& r : rows) {
    if (!r.running) Ending();
    WorkAt(1, r.step);
    ASSERT_TRUE(SweepDecal(++place)) << "step " << r.step;
    EXPECT_EQ(tutorial->CleanCounter, 0) << "step " << r.step;
    EXPECT_EQ(tutorial->step, r.step);
  }
}

TEST_F(TutorialTools, ASmellSprayedAwayContinuesOnlyAtStepEleven) {
  struct Row {
    int step;
    bool running;
  };
  const Row rows[] = {{10, true}, {12, true}, {11, true}, {11, false}};
  int place = 0;
  for (const Row& r : rows) {
    if (!r.running) Ending();
    WorkAt(2, r.step);
    ASSERT_TRUE(SpraySmell(++place)) << "step " << r.step;
    const bool continues = r.running && r.step == 11;
    EXPECT_EQ(tutorial->step, r.step + (continues ? 1 : 0)) << "step " << r.step << " running " << r.running;
  }
}

TEST_F(TutorialTools, AFinishedRepairContinuesOnlyAtStepFourteen) {
  struct Row {
    int step;
    bool running;
  };
  const Row rows[] = {{13, true}, {15, true}, {14, true}, {14, false}};
  int place = 0;
  for (const Row& r : rows) {
    if (!r.running) Ending();
    WorkAt(3, r.step);
    ASSERT_TRUE(Repair(++place)) << "step " << r.step;
    const bool continues = r.running && r.step == 14;
    EXPECT_EQ(tutorial->step, r.step + (continues ? 1 : 0)) << "step " << r.step << " running " << r.running;
    ui->RepairButton->PointerUp();
    Away();
    Frames(1);
  }
}

}  // namespace tools_test
