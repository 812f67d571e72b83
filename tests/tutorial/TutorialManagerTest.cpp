// The tutorial's step machine: the rows of both variants, the trash counter,
// the key reset on creation, the drag hooks and the Skip button, a run quit
// in the middle, completion, and the start-up order it relies on.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "TutorialFixture.h"

namespace tutorial_test {

namespace {

// One row of the store variant as a player sees it.
struct RowCase {
  // The row's index in the table. The step counter equals it before the row runs and is one higher
  // afterwards.
  int step;
  const char* text;  // the instruction after the row; null: the row leaves it as it was
  bool banner;       // the row restarts the banner's attention animation
  // What performs the row: Continue, unless the previous row bound a button
  // to it, which is then pressed.
  std::function<void()> perform;
  // Runs after the assertions shared by all rows, so it may press buttons again or let time pass,
  // as rows 4 and 15 do to see their tweens finish.
  std::function<void()> check;
};

}  // namespace

// Entry() and Bill0() reach rows that are made at run time: the catalogue needs BuildCatalogue()
// first, and the bill needs the step that adds it. Asked too early, at() throws and the test fails
// instead of reading past the end.
class TutorialSteps : public TutorialScene {
 protected:
  // Everything a row could change: every component's object, state and
  // listeners, the tutorial's plain objects and their poses, the cash, the
  // saved flag, the store's flag, and the tweens and routines in flight.
  std::string Snapshot() {
    // The step counter is deliberately absent, since the test that compares snapshots expects it
    // to go on counting while everything listed here stays the same.
    std::ostringstream out;
    for (const e::Component* c : world().componentRegistry()) {
      // Entries can be null, so they are skipped before the object is read.
      if (!c) continue;
      const e::GameObject& go = c->gameObject();
      out << go.name() << ' ' << go.activeSelf() << c->enabled();
      if (auto* b = dynamic_cast<const e::Button*>(c))
        out << " b" << b->interactable() << b->onClick.listenerCount();
      if (auto* t = dynamic_cast<const e::Text*>(c)) out << " t" << t->text();
      if (auto* sr = dynamic_cast<const e::ScrollRect*>(c)) out << " s" << sr->vertical();
      if (auto* a = dynamic_cast<const e::Animator*>(c)) out << " a" << a->playHistory().size();
      out << '\n';
    }
    // These objects carry no component of their own, so the walk over the component registry does
    // not meet them.
    for (const NamedField& f : kObjectFields) {
      const e::GameObject* go = tutorial->*(f.field);
      const e::Vec3 euler = go->transform().localEulerAngles();
      const e::Vec3 scale = go->transform().localScale();
      out << f.name << ' ' << go->activeSelf() << ' ' << euler.x << ',' << euler.y << ',' << euler.z << ' '
          << scale.x << '\n';
    }
    // Counting tweens and routines catches a step that has only started something, before any
    // object has visibly changed.
    out << Cash() << ' ' << DoneKey() << ' ' << store->IsTutorial << ' ' << world().tweens().count() << ' '
        << tutorial->runningRoutines() << ' ' << store->runningRoutines() << ' ' << bills->Bills.size();
    return out.str();
  }

  e::Button* Entry(std::size_t i) const { return shop->shopItems.at(i)->button; }
  e::Button* Bill0() const { return bills->Bills.at(0)->button; }
};

TEST_F(TutorialSteps, AFreshSaveStartsTheTutorialAtTheFirstFrame) {
  // Each saved value differs from what the first row sets, so every reset is visible: cash goes
  // from 55 to 10000, experience from 40 to 0 and the clock from 15 to 9.
  world().prefs().SetFloat("GymCash", 55);
  world().prefs().SetInt("xp", 40);
  world().prefs().SetFloat("Time", 15);
  Build();

  EXPECT_TRUE(store->IsTutorial);
  EXPECT_EQ(tutorial->step, 1) << "row 0 ran in the tutorial's start-up";
  EXPECT_FLOAT_EQ(Cash(), 10000);
  EXPECT_EQ(levels->Xp(), 0);
  EXPECT_NEAR(YawOf(tutorial->DoorLeft), 0, kEps) << "the doors closed at once";
  EXPECT_NEAR(YawOf(tutorial->DoorRight), 0, kEps);
  EXPECT_NEAR(meter->fillAmount(), 0.35f, kEps);
  EXPECT_FALSE(clock->IsDayCycleOn);
  EXPECT_EQ(store->runningRoutines(), 0u) << "customer generation stopped";
  EXPECT_TRUE(Shown(tutorial->CamTutorial));
  EXPECT_FALSE(Shown(tutorial->Joystick));
  EXPECT_EQ(Instruction(), "");

  // The clock stands at 9 (with a preset it would otherwise run) and no
  // customer generation comes back on its own.
  Seconds(30);
  EXPECT_NEAR(clock->TimeOfDay(), 9.f, kEps);
  EXPECT_EQ(store->runningRoutines(), 0u);
}

TEST_F(TutorialSteps, EachContinuePerformsExactlyItsRowOfTheStoreTable) {
  Build();
  BuildCatalogue();
  // One row for each station of the fixture's store. Row 17 relies on this when it expects entry 0
  // to be open and entries 1 and 2 to be locked.
  ASSERT_EQ(shop->shopItems.size(), 3u);
  auto* t = tutorial;
  // The checks capture this by reference. The loop stores the cash here just before each row runs,
  // so a check compares against the amount before its own row.
  float cashBefore = 0;
  const auto go = [t] { t->Continue(); };

  // Row 0 has no action because Build() already ran it in the first frame. The rows build on one
  // another, so their order must match the tutorial's table.
  const std::vector<RowCase> rows = {
      {0, "", false, nullptr,
       [&] {
         EXPECT_TRUE(Shown(t->ForSaleBoard));
         EXPECT_TRUE(Shown(t->CloseSign));
         EXPECT_FALSE(Shown(t->OpenSign));
         EXPECT_TRUE(Shown(t->DummyTrashBags));
         EXPECT_TRUE(Shown(t->DummyFootprints));
         EXPECT_FALSE(Shown(t->Broom));
         EXPECT_FALSE(Shown(t->Spray));
         EXPECT_FALSE(Shown(t->SprintButton));
         EXPECT_FALSE(Shown(ui->TabletButton));
         EXPECT_FALSE(Shown(ui->ToolsButton));
         EXPECT_FALSE(t->buttonsTodisable[0]->interactable());
         EXPECT_FALSE(t->buttonsTodisable[2]->interactable());
       }},
      {1, nullptr, false, go,
       [&] {
         EXPECT_FALSE(Shown(t->CamTutorial));
         EXPECT_TRUE(Shown(t->MoveTutorial));
         EXPECT_TRUE(Shown(t->Joystick));
       }},
      {2, "Purchase store!", false, go,
       [&] {
         EXPECT_TRUE(Shown(t->objective));
         EXPECT_TRUE(Shown(t->SaleBoardPointer));
         EXPECT_TRUE(Shown(t->SprintButton));
         EXPECT_FALSE(Shown(t->MoveTutorial));
         EXPECT_TRUE(Shown(camBlock)) << "guidance toward the sale board";
       }},
      {3, "Set store Logo & Name!", true, go,
       [&] {
         // The whole starting sum of 10000 goes on the store, which leaves 0. Rows 8, 11 and 14
         // then add 100 each.
         EXPECT_FLOAT_EQ(Cash(), cashBefore - 10000);
         EXPECT_TRUE(Shown(ui->ChangePanel)) << "the rename panel opened";
         EXPECT_FALSE(Shown(t->ForSaleBoard));
         EXPECT_FALSE(Shown(t->DoorFinger));
         EXPECT_FALSE(Shown(ui->interactButton));
       }},
      {4, "Clean Trash!", true, go,
       [&] {
         EXPECT_TRUE(Shown(t->OpenSign));
         EXPECT_FALSE(Shown(t->CloseSign));
         EXPECT_FALSE(Shown(t->DoorPointer));
         EXPECT_TRUE(Shown(t->TrashBags));
         EXPECT_FALSE(Shown(t->DummyTrashBags));
         // Waits just past the 1 s tween. The doors open as mirror images, since a yaw of 225 is
         // the same heading as -135.
         Seconds(1.05);
         EXPECT_NEAR(YawOf(t->DoorLeft), 135, 0.01f) << "opened over 1 s";
         EXPECT_NEAR(YawOf(t->DoorRight), 225, 0.01f);
       }},
      {5, "PickUp vaccume!", true, go, [&] { EXPECT_TRUE(Shown(t->Broom)); }},
      {6, "Equip vaccume!", true, go,
       [&] {
         EXPECT_FALSE(Shown(t->Broom));
         EXPECT_TRUE(Shown(ui->ToolsButton));
         EXPECT_TRUE(Shown(t->BroomButtonFinger));
         EXPECT_TRUE(t->BroomButton->interactable());
         EXPECT_FALSE(t->SprayButton->interactable());
         EXPECT_FALSE(t->WrenchButton->interactable());
       }},
      {7, "Clean Mud!", true, go,
       [&] {
         EXPECT_TRUE(Shown(t->Footprints));
         EXPECT_FALSE(Shown(t->DummyFootprints));
         EXPECT_FALSE(Shown(t->BroomButtonFinger));
       }},
      {8, "PickUp Spray!", true, go,
       [&] {
         EXPECT_TRUE(Shown(t->Spray));
         EXPECT_FLOAT_EQ(Cash(), cashBefore + 100);
       }},
      {9, "Equip Spray!", true, go,
       [&] {
         EXPECT_FALSE(Shown(t->Spray));
         EXPECT_TRUE(Shown(t->SprayButtonFinger));
         EXPECT_TRUE(t->SprayButton->interactable());
         EXPECT_FALSE(t->BroomButton->interactable());
       }},
      {10, "Remove Smell!", true, go,
       [&] {
         EXPECT_TRUE(Shown(t->Smell));
         EXPECT_FALSE(Shown(t->SprayButtonFinger));
       }},
      {11, "PickUp Wrench!", true, go,
       [&] {
         EXPECT_TRUE(Shown(t->Wrench));
         EXPECT_FLOAT_EQ(Cash(), cashBefore + 100);
       }},
      {12, "Equip Wrench!", true, go,
       [&] {
         EXPECT_FALSE(Shown(t->Wrench));
         EXPECT_TRUE(t->WrenchButton->interactable());
         EXPECT_FALSE(t->BroomButton->interactable());
         EXPECT_FALSE(t->SprayButton->interactable());
       }},
      {13, "Repair Machine!", true, go,
       [&] {
         // The fixture saved a health of 3 for this machine, so 0 shows that the row broke it for
         // the player to repair.
         EXPECT_EQ(practice->health(), 0);
         EXPECT_FALSE(practice->isRepaired);
         EXPECT_TRUE(Shown(t->RepairMachineIndicator));
         EXPECT_TRUE(t->BroomButton->interactable());
         EXPECT_TRUE(t->SprayButton->interactable());
       }},
      {14, "Go to Counter!", true, go,
       [&] {
         EXPECT_TRUE(clock->IsDayCycleOn);
         EXPECT_GT(store->runningRoutines(), 0u) << "customer generation started again";
         EXPECT_FALSE(Shown(t->RepairMachineIndicator));
         EXPECT_TRUE(Shown(t->CounterPointer));
         EXPECT_FLOAT_EQ(Cash(), cashBefore + 100);
       }},
      {15, nullptr, false, go,
       [&] {
         EXPECT_FALSE(Shown(t->objective));
         EXPECT_FALSE(Shown(t->CounterPointer));
         EXPECT_FALSE(Shown(ui->LeaveCounter));
         EXPECT_FALSE(t->StoreButton->interactable());
         EXPECT_FALSE(t->otherButtons[1]->interactable());
         ASSERT_TRUE(Shown(t->membershipFinger));
         EXPECT_NEAR(t->membershipFinger->transform().localScale().x, 0, kEps);
         // The finger is shown at once but at scale 0, so the wait has to cover both the 3 s delay
         // and the 0.5 s growth.
         Seconds(3.6);
         EXPECT_NEAR(t->membershipFinger->transform().localScale().x, 0.5f, kEps) << "grown after 3 + 0.5 s";
       }},
      {16, "Open Store!", true, go,
       [&] {
         EXPECT_FALSE(Shown(t->membershipFinger));
         EXPECT_TRUE(Shown(t->objective));
         EXPECT_TRUE(Shown(t->StoreFinger));
         EXPECT_TRUE(t->StoreButton->interactable());
       }},
      // Pressing the store button: the step's binding performs row 17.
      {17, "Purchase a Machine!", true, [t] { EXPECT_TRUE(t->StoreButton->Click()); },
       [&] {
         EXPECT_EQ(storePanelOpened, 1) << "the button's own listener ran too";
         // The fixture added one listener of its own and row 16 added the step's binding. After
         // the press only the fixture's is left.
         EXPECT_EQ(t->StoreButton->onClick.listenerCount(), 1u) << "only the step's binding removed";
         EXPECT_FALSE(t->StoreButton->interactable());
         EXPECT_TRUE(Entry(0)->interactable());
         EXPECT_FALSE(Entry(1)->interactable());
         EXPECT_FALSE(Entry(2)->interactable());
         EXPECT_FALSE(t->StoreScroll->vertical());
         EXPECT_TRUE(Shown(t->itemFinger));
       }},
      {18, nullptr, false, [this] { EXPECT_TRUE(Entry(0)->Click()); },
       [&] {
         EXPECT_EQ(Entry(0)->onClick.listenerCount(), 1u) << "the row's panel listener stays";
         EXPECT_TRUE(t->StoreScroll->vertical());
         EXPECT_FALSE(Shown(t->itemFinger));
         EXPECT_TRUE(Shown(t->PurchaseFinger));
         // The step's binding was removed by the first press, so this one reaches only the
         // listener that belongs to the row and the step stays at 19.
         Entry(0)->Click();
         EXPECT_EQ(t->step, 19) << "a second press does not advance";
       }},
      {19, "Open Ads Tab!", true, go,
       [&] {
         EXPECT_FALSE(Shown(t->PurchaseFinger));
         EXPECT_TRUE(Shown(t->AdsFinger));
         EXPECT_TRUE(t->AdsButton->interactable());
       }},
      {20, "Place Ad!\r\nTo Boost Customers", true, [t] { EXPECT_TRUE(t->AdsButton->Click()); },
       [&] {
         // The fixture puts no listener on this button, so the count falls to 0 here, while the
         // store and advert item buttons keep 1.
         EXPECT_EQ(t->AdsButton->onClick.listenerCount(), 0u);
         EXPECT_FALSE(t->AdsButton->interactable());
         EXPECT_TRUE(t->adItems[0]->enabled());
         EXPECT_TRUE(t->adItems[1]->enabled());
         EXPECT_FALSE(t->AdScroll->vertical());
         EXPECT_TRUE(Shown(t->ADItemFinger));
       }},
      {21, nullptr, false, [t] { EXPECT_TRUE(t->adItemButton->Click()); },
       [&] {
         EXPECT_EQ(adOffersOpened, 1);
         EXPECT_EQ(t->adItemButton->onClick.listenerCount(), 1u);
         EXPECT_FALSE(Shown(t->ADItemFinger));
         EXPECT_TRUE(Shown(t->PurchaseFinger));
       }},
      {22, "Open Bills Tab!", true, go,
       [&] {
         // The bill is made by this row, which is why Bill0() can be used from row 23 on but not
         // earlier.
         ASSERT_EQ(bills->Bills.size(), 1u);
         EXPECT_EQ(bills->Bills[0]->day, 0);
         EXPECT_FLOAT_EQ(bills->Bills[0]->price(), 100);
         EXPECT_FALSE(bills->Bills[0]->isPaid());
         EXPECT_TRUE(t->RentButton->interactable());
         EXPECT_TRUE(Shown(t->RentFinger));
       }},
      {23, "Pay Unpaid Bill!\r\nto Avoid Legal Action", true, [t] { EXPECT_TRUE(t->RentButton->Click()); },
       [&] {
         EXPECT_EQ(t->RentButton->onClick.listenerCount(), 0u);
         EXPECT_FALSE(t->RentButton->interactable());
         EXPECT_TRUE(t->AdScroll->vertical());
         EXPECT_TRUE(Shown(t->RentItemFinger));
       }},
      {24, nullptr, false, [this] { EXPECT_TRUE(Bill0()->Click()); },
       [&] {
         EXPECT_EQ(Bill0()->onClick.listenerCount(), 1u) << "the bill's own pay binding stays";
         EXPECT_FALSE(Shown(t->RentItemFinger));
         EXPECT_TRUE(Shown(t->PurchaseFinger));
       }},
      {25, nullptr, false, go,
       [&] {
         EXPECT_EQ(DoneKey(), 1);
         EXPECT_FALSE(store->IsTutorial);
         EXPECT_FALSE(Shown(t->PurchaseFinger));
         EXPECT_FALSE(Shown(t->objective));
         EXPECT_FALSE(t->adItems[0]->enabled());
         EXPECT_TRUE(Shown(ui->LeaveCounter));
         EXPECT_TRUE(t->buttonsTodisable[0]->interactable());
         EXPECT_TRUE(t->otherButtons[0]->interactable());
         EXPECT_FALSE(t->StoreButton->interactable()) << "left as the catalogue step set it";
       }},
  };

  for (const RowCase& row : rows) {
    SCOPED_TRACE(testing::Message() << "row " << row.step);
    // For row 3 the counter must read 3 before the action. Row 0 has already run, so it reads 1.
    // ASSERT stops the loop here, because once the counter is off, all later rows would fail for
    // the same reason.
    ASSERT_EQ(t->step, row.step + (row.perform ? 0 : 1));
    const std::string textBefore = Instruction();
    cashBefore = Cash();
    // Cleared before each row, so the count below holds only what this row played: one entry if it
    // restarts the banner, none otherwise.
    banner->ClearPlayHistory();
    if (row.perform) row.perform();
    EXPECT_EQ(t->step, row.step + 1);
    // A null text means the previous instruction must still stand. An empty string, as in row 0,
    // means the text itself must be empty.
    EXPECT_EQ(Instruction(), row.text ? row.text : textBefore);
    EXPECT_EQ(banner->playHistory().size(), row.banner ? 1u : 0u);
    if (row.banner) {
      EXPECT_TRUE(banner->IsInState("Attention"));
    }
    row.check();
  }
}

// The names the completion hooks test: at each, the banner shows the
// instruction the player is to carry out (hidden where the step gives none).
TEST_F(TutorialSteps, EachNamedStepShowsTheInstructionItWaitsFor) {
  using S = game::TutorialStep;
  struct Named {
    S step;
    const char* banner;  // null: the banner is hidden
  };
  // Step n is reached once row n-1 has run, so each entry shows the text of the row before it.
  // Where that row sets no text, the earlier one stays: BuyMachine still shows "Purchase a
  // Machine!" from PickMachine.
  const Named names[] = {
      {S::LookAround, nullptr},
      {S::Walk, nullptr},
      {S::BuyStore, "Purchase store!"},
      {S::NameStore, "Set store Logo & Name!"},
      {S::ClearTrash, "Clean Trash!"},
      {S::PickUpBroom, "PickUp vaccume!"},
      {S::EquipBroom, "Equip vaccume!"},
      {S::SweepMud, "Clean Mud!"},
      {S::PickUpSpray, "PickUp Spray!"},
      {S::EquipSpray, "Equip Spray!"},
      {S::RemoveSmell, "Remove Smell!"},
      {S::PickUpWrench, "PickUp Wrench!"},
      {S::EquipWrench, "Equip Wrench!"},
      {S::RepairMachine, "Repair Machine!"},
      {S::GoToCounter, "Go to Counter!"},
      {S::ServeCustomer, nullptr},
      {S::OpenStoreTab, "Open Store!"},
      {S::PickMachine, "Purchase a Machine!"},
      {S::BuyMachine, "Purchase a Machine!"},
      {S::OpenAdsTab, "Open Ads Tab!"},
      {S::PickAdvert, "Place Ad!\r\nTo Boost Customers"},
      {S::PayAdvert, "Place Ad!\r\nTo Boost Customers"},
      {S::OpenBillsTab, "Open Bills Tab!"},
      {S::PickBill, "Pay Unpaid Bill!\r\nto Avoid Legal Action"},
      {S::PayBill, "Pay Unpaid Bill!\r\nto Avoid Legal Action"},
      {S::Done, nullptr},
  };
  Build();
  BuildCatalogue();
  for (const Named& n : names) {
    SCOPED_TRACE(testing::Message() << "step " << static_cast<int>(n.step));
    // Calls Continue directly, even where a player would press a bound button, so only the order
    // of the steps matters here.
    ContinueTo(n.step);
    ASSERT_TRUE(tutorial->At(n.step));
    EXPECT_EQ(Shown(tutorial->objective), n.banner != nullptr);
    if (n.banner) {
      EXPECT_EQ(Instruction(), n.banner);
    }
  }
  // Ties the enum to the table: a row added or removed without adjusting the enum makes the two
  // differ.
  EXPECT_EQ(static_cast<std::size_t>(S::Done), game::StoreTutorialSteps().size())
      << "Done follows the last row";
}

TEST_F(TutorialSteps, AStepPastTheLastRowOnlyCounts) {
  struct Variant {
    bool store;
    int rows;
  };
  for (const Variant v : {Variant{true, 26}, Variant{false, 19}}) {
    SCOPED_TRACE(v.store ? "store variant" : "gym variant");
    // Drops both the world and the save, so the second variant does not start from the done flag
    // the first one wrote.
    FreshInstall();
    Build({.storeVariant = v.store});
    BuildCatalogue();
    ContinueTo(v.rows);
    // Without this wait, tweens and routines started by the last rows would still be counted in
    // the snapshot.
    Seconds(5);  // the last tweens and guidance settle
    const std::string before = Snapshot();
    // No frame runs between the two snapshots, so any difference comes from these calls. The
    // counter still moves, from 26 to 31 or from 19 to 24.
    for (int i = 0; i < 5; ++i) tutorial->Continue();
    EXPECT_EQ(tutorial->step, v.rows + 5);
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(TutorialSteps, TheGymTableShowsItsOwnTextsWithoutGuidanceOrBannerAndBindsTheInteractButton) {
  // Indexed by row. Null means that the row leaves the text alone, as rows 14, 17 and 18 do.
  const std::vector<const char*> texts = {
      "Purchase Gym!",  "Set GYM Logo & Name!", "Open Gym Doors!", "Clean Trash!",   "PickUp Mop!",
      "Equip Mop!",     "Clean FootPrints!",    "PickUp Spray!",   "Equip Spray!",   "Remove Smell!",
      "PickUp Wrench!", "Equip Wrench!",        "Repair Machine!", "Go to Counter!", nullptr,
      "Open Store!",    "Purchase a Mat!",      nullptr,           nullptr,
  };
  Build({.storeVariant = false});
  EXPECT_EQ(Instruction(), texts[0]);
  EXPECT_FALSE(Shown(tutorial->SkipBtn));
  EXPECT_FLOAT_EQ(Cash(), 10000);
  BuildCatalogue();

  // The first row bound the interact button: pressing it (shown, as the ray
  // shows it at the sale board) performs row 1.
  ui->interactButton->gameObject().SetActive(true);
  EXPECT_TRUE(ui->interactButton->Click());
  EXPECT_EQ(tutorial->step, 2);
  // Starts at row 1, which the click above has already performed. That is why Continue is called
  // only from the second pass on.
  for (std::size_t i = 1; i < texts.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "row " << i);
    const std::string before = Instruction();
    if (i > 1) tutorial->Continue();
    EXPECT_EQ(Instruction(), texts[i] ? texts[i] : before);
    EXPECT_TRUE(banner->playHistory().empty());
    EXPECT_EQ(tutorial->runningRoutines(), 0u) << "no camera guidance";
    EXPECT_FALSE(Shown(camBlock));
  }
  EXPECT_EQ(DoneKey(), 1);
  EXPECT_FALSE(store->IsTutorial);
  // The 10000 granted at the start is spent on the purchase, and the counter step then adds 100.
  EXPECT_FLOAT_EQ(Cash(), 100) << "only the counter step pays in this variant";
  EXPECT_TRUE(Shown(ui->LeaveCounter));
  EXPECT_FALSE(Shown(tutorial->objective));
}

TEST_F(TutorialSteps, OnlyTheThirdTrashedItemAdvances) {
  Build();
  // Step 5 means that row 4 has run and put the trash bags out, so the counter starts from 0 at
  // the step that waits for them.
  ContinueTo(5);
  ASSERT_EQ(Instruction(), "Clean Trash!");

  for (int item = 1; item <= 3; ++item) {
    SCOPED_TRACE(testing::Message() << "item " << item);
    tutorial->pickedTrash();
    EXPECT_TRUE(Shown(tutorial->GarbageOutline));
    EXPECT_TRUE(Shown(tutorial->GarbagePointer));
    // Lets the guidance's wait run out, since the target changes only at the end of it.
    Seconds(1.05);
    EXPECT_EQ(tutorial->target, &tutorial->GarbagePointer->transform()) << "turned toward the can";

    tutorial->ItemTrashed();
    EXPECT_FALSE(Shown(tutorial->GarbageOutline));
    EXPECT_FALSE(Shown(tutorial->GarbagePointer));
    EXPECT_EQ(tutorial->trashCounter, item);
    // The first two items leave the step at 5. The third moves it to 6, which also changes the
    // instruction.
    EXPECT_EQ(tutorial->step, item < 3 ? 5 : 6);
    EXPECT_EQ(Instruction(), item < 3 ? "Clean Trash!" : "PickUp vaccume!");
    Seconds(1.05);
    EXPECT_EQ(tutorial->target, &tutorial->DoorPointer->transform())
        << "turned back toward the door (on the third, after the broom's shorter guidance)";
  }

  tutorial->ItemTrashed();
  EXPECT_EQ(tutorial->trashCounter, 4);
  EXPECT_EQ(tutorial->step, 6) << "only the count of exactly 3 advances";
}

TEST_F(TutorialSteps, CreationResetsThePracticeKeysOnlyWhileTheTutorialIsNotDone) {
  for (const int done : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "IsTutorial " << done);
    FreshInstall();
    world().prefs().SetInt("IsTutorial", done);
    world().prefs().SetInt("BillBoardStatus0", 1);
    world().prefs().SetInt("MetalMachine_purchased_0", 1);
    Build();
    // The loop value doubles as the expected one: with 0 the stored 1 is reset to 0, and with 1 it
    // is kept. The default of -1 tells a key set to 0 from a key that is missing.
    EXPECT_EQ(world().prefs().GetInt("BillBoardStatus0", -1), done);
    EXPECT_EQ(world().prefs().GetInt("MetalMachine_purchased_0", -1), done);
    EXPECT_EQ(metal0->isPurchased, done == 1) << "reset before the station read its key";
  }
}

TEST_F(TutorialSteps, AQuitInTheMiddleStartsAgainFromTheFirstStep) {
  Build();
  ContinueTo(12);
  // Gives the next run some experience to reset, just as the cash of 200 and the open doors below
  // give it something to undo.
  levels->Xp(30);
  Seconds(1.5);
  ASSERT_FLOAT_EQ(Cash(), 200);
  ASSERT_NEAR(YawOf(tutorial->DoorLeft), 135, 0.01f);

  Restart();
  Build();
  // The default is 0 here, because a missing key and a stored 0 both mean that the tutorial is not
  // done.
  EXPECT_EQ(world().prefs().GetInt("IsTutorial", 0), 0) << "not marked done";
  EXPECT_TRUE(store->IsTutorial);
  EXPECT_EQ(tutorial->step, 1);
  EXPECT_EQ(Instruction(), "");
  EXPECT_TRUE(Shown(tutorial->CamTutorial));
  EXPECT_FLOAT_EQ(Cash(), 10000);
  EXPECT_EQ(levels->Xp(), 0);
  EXPECT_NEAR(YawOf(tutorial->DoorLeft), 0, kEps);
  EXPECT_NEAR(meter->fillAmount(), 0.35f, kEps) << "another 0.35 on a meter the tutorial does not refill";
  // The saved level is 0.35 and not 0.7: the new meter starts at 0, the first run's level is not
  // restored, and row 0 adds its 0.35 once.
  EXPECT_NEAR(world().prefs().GetFloat("Garbage", -1), 0.35f, kEps);
}

TEST_F(TutorialSteps, CompletionIsSavedAndTheNextRunBeginsWithoutTheTutorial) {
  Build();
  BuildCatalogue();
  ContinueTo(26);
  EXPECT_EQ(DoneKey(), 1);
  EXPECT_FLOAT_EQ(Cash(), 300) << "what the spray, wrench and counter steps gave";
  // ContinueTo skips the actual purchase and payment, so the keys are written by hand. The second
  // run has to leave them at 1, where an unfinished tutorial would reset them.
  world().prefs().SetInt("MetalMachine_purchased_0", 1);  // bought during the run
  world().prefs().SetInt("BillBoardStatus0", 1);
  Seconds(1.5);

  Restart();
  Build();
  EXPECT_FALSE(store->IsTutorial);
  EXPECT_EQ(tutorial->step, 0) << "no row ran";
  EXPECT_FALSE(Shown(tutorial->CamTutorial));
  EXPECT_FLOAT_EQ(Cash(), 300);
  EXPECT_TRUE(metal0->isPurchased);
  EXPECT_EQ(world().prefs().GetInt("BillBoardStatus0", -1), 1);
}

TEST_F(TutorialSteps, DragHooksAdvanceOnlyAtTheirStepAndTheSkipButtonAtAnyStep) {
  enum class Input { Look, Stick, Skip };
  struct Case {
    const char* what;
    Input input;
    e::Vec2 delta;
    int step;
    // The value given to the store's flag before the input. It separates a hook that checks the
    // flag, as both drags do, from the Skip button, which advances either way.
    bool running;
    bool advances;
  };
  const std::vector<Case> cases = {
      {"look drag at step 1", Input::Look, {12, 0}, 1, true, true},
      {"vertical look drag at step 1", Input::Look, {0, -3}, 1, true, true},
      {"look drag without movement", Input::Look, {0, 0}, 1, true, false},
      {"look drag at step 2", Input::Look, {12, 0}, 2, true, false},
      {"look drag after the tutorial", Input::Look, {12, 0}, 1, false, false},
      {"joystick drag at step 2", Input::Stick, {60, 0}, 2, true, true},
      {"joystick drag at step 1", Input::Stick, {60, 0}, 1, true, false},
      {"joystick drag after the tutorial", Input::Stick, {60, 0}, 2, false, false},
      {"skip at step 1", Input::Skip, {}, 1, true, true},
      {"skip at step 9", Input::Skip, {}, 9, true, true},
      {"skip after the tutorial", Input::Skip, {}, 3, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshInstall();
    Build();
    ContinueTo(c.step);
    // Set only after the steps have run, so the scene gets to its step in the normal way and the
    // input alone meets the changed flag.
    store->IsTutorial = c.running;
    // The joystick is still hidden at step 1. Showing it lets the drag reach the widget, so a
    // refusal comes from the hook's own step check.
    joystick->SetActive(true);
    switch (c.input) {
      case Input::Look:
        LookDrag(c.delta);
        break;
      case Input::Stick:
        StickDrag(c.delta);
        break;
      case Input::Skip:
        EXPECT_TRUE(tutorial->SkipBtn->Click());
        break;
    }
    // Gives the input a frame to take effect before the step is read.
    Frames(1);
    EXPECT_EQ(tutorial->step, c.step + (c.advances ? 1 : 0));
  }
}

TEST_F(TutorialSteps, ARemovedTutorialLeavesNoListenerBehind) {
  Build();
  BuildCatalogue();
  ContinueTo(17);  // the store button is bound
  // Two listeners: the fixture's own and the one row 16 bound for the tutorial.
  ASSERT_EQ(tutorial->StoreButton->onClick.listenerCount(), 2u);
  // Both pointers are copied before the tutorial is destroyed, since its fields cannot be read
  // afterwards. The buttons hang under the HUD and outlive it.
  e::Button* storeButton = tutorial->StoreButton;
  e::Button* skip = tutorial->SkipBtn;

  world().Destroy(tutorial->gameObject());
  Frames(1);
  EXPECT_EQ(game::TutorialManager::instance, nullptr);
  EXPECT_EQ(storeButton->onClick.listenerCount(), 1u);
  EXPECT_EQ(skip->onClick.listenerCount(), 0u);
  EXPECT_EQ(look->onDrag.listenerCount(), 0u);
  EXPECT_EQ(stick->onDrag.listenerCount(), 0u);
  // Nothing reaches the destroyed tutorial (the sanitizer would see it).
  storeButton->Click();
  LookDrag({5, 5});
  Frames(1);
  // The press still reaches the fixture's own listener, which shows that the removal took away no
  // more than the tutorial's bindings.
  EXPECT_EQ(storePanelOpened, 1);
}

// The tutorial's start reads the store's flag, and the mess field's start
// skips its refill during the tutorial: both hold because Start runs in
// creation order and the scene makes the tutorial after the store and the
// mess field.
TEST_F(TutorialSteps, StartUpOrderLetsTheTutorialSeeTheStoresFlag) {
  struct Case {
    const char* what;
    int done;  // "IsTutorial" before the run
    bool tutorialFirst;
    int step;     // after the first frame
    bool refill;  // the mess field restored the saved level
  };
  // In the second case the tutorial starts before the store has raised its flag, so it takes the
  // tutorial as not running and stays at step 0. The mess field still starts after the store and
  // skips its refill.
  const std::vector<Case> cases = {
      {"fresh save, the scene's order", 0, false, 1, false},
      {"fresh save, tutorial made first", 0, true, 0, false},
      {"tutorial done", 1, false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshInstall();
    world().prefs().SetInt("IsTutorial", c.done);
    world().prefs().SetFloat("Garbage", 0.5f);
    // The mess field gets a floor and templates in every case, so a missing refill is its own
    // decision and not a lack of anything to place.
    Build({.tutorialCreatedFirst = c.tutorialFirst, .messCanRefill = true});
    EXPECT_EQ(tutorial->step, c.step);
    // In the first case row 0 adds 0.35 to an empty meter. Had the saved 0.5 been restored as
    // well, the meter would read 0.85.
    const float rowZero = c.step == 1 ? 0.35f : 0.f;
    if (c.refill) {
      // Only a lower bound is checked, as the refill may stop short of the saved level by the
      // tolerance: at least 0.5 less that amount.
      EXPECT_GE(meter->fillAmount(), 0.5f - game::GarbageHandler::kReachTolerance);
    } else {
      EXPECT_NEAR(meter->fillAmount(), rowZero, kEps) << "no refill during the tutorial";
    }
  }
}

}  // namespace tutorial_test
