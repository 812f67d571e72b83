/*
 * Holds the two tutorial scripts as data: lists of rows, each a list of small actions that
 * TutorialManager::Continue runs in order. The helpers at the top don't act when called; they
 * return lambdas that keep only settings or pointers to members, and read the manager's fields and
 * the singletons when the row runs. That lets each table be built once, independent of any
 * manager. Actions check the objects they dereference, so the rest of a row still runs when one is
 * missing. What a row sets, such as a disabled button or a binding, lasts until a later row or
 * other code changes it.
 */
#include "tutorial/TutorialSteps.h"

#include "clock/TimeManager.h"
#include "core/Show.h"
#include "engine/prefs/PrefStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "player/GarbageHandler.h"
#include "player/ToolHandler.h"
#include "store/LevelUpManager.h"
#include "store/Recycling_Manager.h"
#include "store/Recycling_Mechine.h"
#include "tutorial/TutorialManager.h"
#include "ui/BillItem.h"
#include "ui/BillsHandler.h"
#include "ui/ShopItem.h"
#include "ui/ShopManager.h"
#include "ui/UIManager.h"

namespace game {

namespace {

using T = TutorialManager;
using B = TutorialBinding;
using ObjectField = engine::GameObject* T::*;
using ButtonField = engine::Button* T::*;
using ButtonsField = std::vector<engine::Button*> T::*;
using ScrollField = engine::ScrollRect* T::*;

constexpr float kStartCash = 10000.f;      // granted at the first step, spent on the store
constexpr float kStepReward = 100.f;       // cash at the spray, wrench and counter steps
constexpr float kPracticeMess = 0.35f;     // meter fill added at the first step
constexpr float kStartHour = 9.f;          // the clock stands here until the counter step
constexpr float kDoorOpenDegrees = 135.f;  // local yaw of the left leaf; the right one mirrors it
constexpr float kDoorSeconds = 1.f;
constexpr float kFingerScale = 0.5f;
constexpr float kFingerGrowSeconds = 0.5f;
constexpr float kFingerDelaySeconds = 3.f;

// f is a pointer to member, read from t when the action runs, so an object assigned after the
// table was built is still found. The game:: prefix is needed: a plain Show would find the
// overload declared here, which takes a field and returns an action.
TutorialAction Show(ObjectField f) {
  return [f](T& t) { game::Show(t.*f, true); };
}
TutorialAction Hide(ObjectField f) {
  return [f](T& t) { game::Show(t.*f, false); };
}
TutorialAction Hide(ButtonField f) {
  return [f](T& t) { game::Show(t.*f, false); };
}

// A widget of the HUD shown or hidden (a button: its object).
template <class W>
TutorialAction HudShown(W* UIManager::*f, bool on) {
  return [f, on](T&) {
    if (UIManager* ui = UIManager::instance) game::Show(ui->*f, on);
  };
}

TutorialAction Interactable(ButtonField f, bool on) {
  return [f, on](T& t) {
    if (engine::Button* b = t.*f) b->interactable(on);
  };
}
// The rows use this in pairs: buttonsTodisable goes off in row 0 and otherButtons at the counter,
// and the last row of each table turns both lists on. Null entries are skipped and an empty list
// does nothing.
TutorialAction Interactable(ButtonsField f, bool on) {
  return [f, on](T& t) {
    for (engine::Button* b : t.*f)
      if (b) b->interactable(on);
  };
}

// Only the pointer is captured, not the characters. The tables live until the program ends, so the
// text must too; string literals do.
TutorialAction Say(const char* text) {
  return [text](T& t) { t.Say(text); };
}
TutorialAction RestartBanner() {
  return [](T& t) { t.RestartBanner(); };
}
// The target may still be hidden at this point: store row 5 guides to Broom one action before
// showing it, which works because Guide takes only the object's transform and the turn starts
// after the wait.
TutorialAction GuideTo(ObjectField f, float waitSeconds) {
  return [f, waitSeconds](T& t) { t.Guide(t.*f, waitSeconds); };
}

// The slot, not the button, is the key a later Unbind uses. In the store table a binding made in
// one row is taken off in the next: StoreButton is bound in row 16, its press runs row 17, and
// that row unbinds it. Left in place, a second press would run Continue again and skip an
// instruction.
TutorialAction Bind(B slot, ButtonField f) {
  return [slot, f](T& t) { t.Bind(slot, t.*f); };
}
// When the button's own press brought the row on, the listener is removed while onClick is still
// calling it, so the event has to tolerate removal during a call.
TutorialAction Unbind(B slot) {
  return [slot](T& t) { t.Unbind(slot); };
}

TutorialAction SetCash(float v) {
  return [v](T&) { Recycling_Manager::Cash(v); };
}
// Relative, and used with a negative sum for the purchase. If nothing else moves the cash, the
// store run goes from 10000 to 0 at row 3, then to 100, 200 and 300 at rows 8, 11 and 14; the gym
// run is paid only at row 13 and reaches 100.
TutorialAction AddCash(float delta) {
  return [delta](T&) { Recycling_Manager::Cash(Recycling_Manager::Cash() + delta); };
}

// Customer generation and every other routine of the store.
TutorialAction StopStoreRoutines() {
  return [](T&) {
    if (Recycling_Manager* store = Recycling_Manager::instance) store->StopAllRoutines();
  };
}
TutorialAction GenerateCustomerNow() {
  return [](T&) {
    if (Recycling_Manager* store = Recycling_Manager::instance) store->GenerateCustomerNow();
  };
}

TutorialAction DayCycle(bool on) {
  return [on](T&) {
    if (TimeManager* clock = TimeManager::instance) clock->IsDayCycleOn = on;
  };
}
TutorialAction ClockTo(float hours) {
  return [hours](T&) {
    if (TimeManager* clock = TimeManager::instance) clock->TimeOfDay(hours);
  };
}

TutorialAction AddMess(float fill) {
  return [fill](T&) {
    if (GarbageHandler* mess = GarbageHandler::Instance) mess->AddGarbage(fill);
  };
}
TutorialAction ResetXp() {
  return [](T&) {
    if (LevelUpManager* levels = LevelUpManager::instance) levels->Xp(0);
  };
}
TutorialAction SelectNoTool() {
  return [](T&) {
    if (ToolHandler* belt = ToolHandler::Instance) belt->SelectTool(0);
  };
}
TutorialAction OpenRenamePanel() {
  return [](T&) {
    if (UIManager* ui = UIManager::instance) ui->SetRenamePanel(true);
  };
}

// Identity is taken as the closed pose, so the leaves must have zero local rotation when shut; the
// angles in OpenDoors count from the same pose. No tween is involved, so the doors are shut as
// soon as the action returns.
TutorialAction DoorsClosedAtOnce() {
  return [](T& t) {
    if (t.DoorLeft) t.DoorLeft->transform().localRotation(engine::math::Identity());
    if (t.DoorRight) t.DoorRight->transform().localRotation(engine::math::Identity());
  };
}
// The targets are absolute local rotations, +135 and -135 degrees of yaw, so running it twice ends
// in the same pose. The tweens go on for a second after the action returns, while the rest of the
// row has already run.
TutorialAction OpenDoors() {
  return [](T& t) {
    if (t.DoorLeft)
      engine::tw::RotateLocal(t.DoorLeft->transform(), engine::math::Euler(0, kDoorOpenDegrees, 0),
                              kDoorSeconds);
    if (t.DoorRight)
      engine::tw::RotateLocal(t.DoorRight->transform(), engine::math::Euler(0, -kDoorOpenDegrees, 0),
                              kDoorSeconds);
  };
}

// The practice machine breaks (its broken look comes with the health write).
TutorialAction BreakRepairMachine() {
  return [](T& t) {
    if (t.RepairMachine) t.RepairMachine->health(0);
  };
}

// Invisible for the delay, then grows to its size.
TutorialAction GrowMembershipFinger() {
  return [](T& t) {
    if (!t.membershipFinger) return;
    t.membershipFinger->SetActive(true);
    // A 3 s delay plus 0.5 s of growth puts the finger at full size 3.5 s after the row runs. The
    // end scale is 0.5 on all axes, whatever scale the scene gave the object.
    engine::tw::Scale(t.membershipFinger->transform(), engine::Vec3(kFingerScale), kFingerGrowSeconds)
        .From(engine::Vec3(0.f))
        .Delay(kFingerDelaySeconds);
  };
}

// Turned off while one entry must be pressed, so the list can't be scrolled away from the hint
// finger, then on again: StoreScroll in store rows 17 and 18, AdScroll in rows 20 and 23.
TutorialAction VerticalScrolling(ScrollField f, bool on) {
  return [f, on](T& t) {
    if (engine::ScrollRect* s = t.*f) s->vertical(on);
  };
}
TutorialAction AdItemGroups(bool on) {
  return [on](T& t) {
    for (engine::CanvasGroup* g : t.adItems)
      if (g) g->enabled(on);
  };
}

// Every catalogue row's button non-interactable, then the first row's
// interactable and bound to Continue.
TutorialAction OnlyCatalogueEntry0() {
  return [](T& t) {
    ShopManager* shop = ShopManager::instance;
    if (!shop) return;
    // Goes before the first entry is enabled: that entry is in this list too, and the other order
    // would switch it off again.
    for (ShopItem* item : shop->shopItems)
      if (item && item->button) item->button->interactable(false);
    ShopItem* first = shop->shopItems.empty() ? nullptr : shop->shopItems.front();
    // An empty list, or a first entry without a button, ends here with nothing bound and the other
    // entries left disabled.
    if (!first || !first->button) return;
    first->button->interactable(true);
    t.Bind(B::CatalogueEntry0, first->button);
  };
}
TutorialAction CheckPurchaseStatus() {
  return [](T&) {
    if (ShopManager* shop = ShopManager::instance) shop->checkPurchaseStatus();
  };
}

TutorialAction GenerateTutorialBill() {
  return [](T&) {
    if (BillsHandler* bills = BillsHandler::instance) bills->GenerateTutorialBill();
  };
}
// Needs the row before it: GenerateTutorialBill runs in row 22 and this in row 23. With no bill in
// the list nothing is bound.
TutorialAction BindBill0() {
  return [](T& t) {
    BillsHandler* bills = BillsHandler::instance;
    BillItem* first = bills && !bills->Bills.empty() ? bills->Bills.front() : nullptr;
    if (first) t.Bind(B::Bill0, first->button);
  };
}

// The tutorial is done: saved, and the store's own behaviour comes back.
TutorialAction MarkDone() {
  // Two writes for two lifetimes: the preference keeps Awake from resetting the practice keys on
  // later runs, and the flag stops the drag hooks in this one. The key must match kDoneKey in
  // TutorialManager.cpp. Store row 25 runs this ahead of CheckPurchaseStatus and SetAdBreak, so
  // both are called with the flag already cleared.
  return [](T&) {
    engine::prefs().SetInt("IsTutorial", 1);
    if (Recycling_Manager* store = Recycling_Manager::instance) store->IsTutorial = false;
  };
}

// The store's ad break, now that the tutorial is over.
TutorialAction SetAdBreak() {
  return [](T&) {
    if (Recycling_Manager* store = Recycling_Manager::instance) store->Set_AdBreak();
  };
}

// interactButton belongs to UIManager, so the field-based Bind can't name it. Its press runs gym
// row 1, the purchase.
TutorialAction BindInteractToContinue() {
  return [](T& t) {
    if (UIManager* ui = UIManager::instance) t.Bind(B::interactButton, ui->interactButton);
  };
}

// Shared by both variants: the player is at the counter and serves the first
// customer; everything else is held back.
TutorialRow AtCounterRow() {
  // Built anew per call, so each table owns its copy: row 15 of the store, row 14 of the gym.
  // StoreButton comes back in the very next row, otherButtons in the last, and LeaveCounter in
  // store row 25 or gym row 17; a change here needs those rows checked.
  return {Hide(&T::objective),
          Hide(&T::CounterPointer),
          Hide(&T::interactFinger),
          GrowMembershipFinger(),
          HudShown(&UIManager::LeaveCounter, false),
          Interactable(&T::StoreButton, false),
          Interactable(&T::otherButtons, false)};
}

}  // namespace

const std::vector<TutorialRow>& StoreTutorialSteps() {
  // A row's position is its step number, so inserting or removing one shifts all later numbers,
  // and TutorialStep and callers that compare step must shift too. For example, row 4 shows
  // TrashBags and leaves step at 5; the third ItemTrashed calls Continue, which runs row 5 and
  // leaves 6. Tools come in threes, pick up, equip and use, in rows 5 to 7, 8 to 10 and 11 to 13;
  // each equip row leaves only its own tool button enabled, and row 13 enables the other two
  // again.
  static const std::vector<TutorialRow> rows = {
      // 0: the yard as a new player finds it; the look hint.
      {Hide(&T::SprintButton),
       HudShown(&UIManager::TabletButton, false),
       StopStoreRoutines(),
       Interactable(&T::buttonsTodisable, false),
       DayCycle(false),
       ClockTo(kStartHour),
       Show(&T::ForSaleBoard),
       DoorsClosedAtOnce(),
       Hide(&T::OpenSign),
       Show(&T::CloseSign),
       Show(&T::DummyTrashBags),
       Show(&T::DummyFootprints),
       Hide(&T::Spray),
       Hide(&T::Broom),
       HudShown(&UIManager::ToolsButton, false),
       AddMess(kPracticeMess),
       Show(&T::CamTutorial),
       SetCash(kStartCash),
       ResetXp(),
       Hide(&T::Joystick)},
      // 1: the walk hint.
      {Hide(&T::CamTutorial), Show(&T::MoveTutorial), Show(&T::Joystick)},
      // 2
      {Show(&T::SprintButton), Hide(&T::MoveTutorial), Show(&T::objective), Say("Purchase store!"),
       Show(&T::SaleBoardPointer), GuideTo(&T::SaleBoardPointer, 0.1f)},
      // 3
      {AddCash(-kStartCash), Hide(&T::ForSaleBoard), Hide(&T::SaleBoardPointer), Hide(&T::DoorFinger),
       HudShown(&UIManager::interactButton, false), OpenRenamePanel(), Say("Set store Logo & Name!"),
       RestartBanner()},
      // 4
      {Hide(&T::DoorPointer), Show(&T::OpenSign), Hide(&T::CloseSign), OpenDoors(), RestartBanner(),
       Say("Clean Trash!"), Hide(&T::DummyTrashBags), Show(&T::TrashBags)},
      // 5
      {Say("PickUp vaccume!"), RestartBanner(), GuideTo(&T::Broom, 0.5f), Show(&T::Broom)},
      // 6
      {Hide(&T::Broom), Say("Equip vaccume!"), RestartBanner(), HudShown(&UIManager::ToolsButton, true),
       Show(&T::toolsBtnFinger), Show(&T::BroomButtonFinger), Interactable(&T::BroomButton, true),
       Interactable(&T::SprayButton, false), Interactable(&T::WrenchButton, false)},
      // 7
      {GuideTo(&T::DoorPointer, 0.5f), Say("Clean Mud!"), RestartBanner(), Hide(&T::DummyFootprints),
       Show(&T::Footprints), Hide(&T::BroomButtonFinger)},
      // 8
      {SelectNoTool(), Say("PickUp Spray!"), RestartBanner(), GuideTo(&T::Spray, 1.f), Show(&T::Spray),
       AddCash(kStepReward)},
      // 9
      {HudShown(&UIManager::interactButton, false), Hide(&T::Spray), Say("Equip Spray!"), RestartBanner(),
       Show(&T::toolsBtnFinger), Show(&T::SprayButtonFinger), Interactable(&T::SprayButton, true),
       Interactable(&T::BroomButton, false), Interactable(&T::WrenchButton, false)},
      // 10
      {Say("Remove Smell!"), RestartBanner(), GuideTo(&T::Smell, 0.5f), Show(&T::Smell),
       Hide(&T::SprayButtonFinger)},
      // 11
      {SelectNoTool(), Say("PickUp Wrench!"), RestartBanner(), GuideTo(&T::Wrench, 1.f), Show(&T::Wrench),
       AddCash(kStepReward)},
      // 12
      {HudShown(&UIManager::interactButton, false), Hide(&T::Wrench), Say("Equip Wrench!"), RestartBanner(),
       Show(&T::toolsBtnFinger), Show(&T::WrenchButtonFinger), Interactable(&T::BroomButton, false),
       Interactable(&T::SprayButton, false), Interactable(&T::WrenchButton, true)},
      // 13
      {Say("Repair Machine!"), RestartBanner(), BreakRepairMachine(), Show(&T::RepairMachineIndicator),
       GuideTo(&T::RepairMachineIndicator, 0.5f), Hide(&T::WrenchButtonFinger),
       Interactable(&T::BroomButton, true), Interactable(&T::SprayButton, true)},
      // 14: the clock runs again and the first customer comes.
      {Hide(&T::RepairMachineIndicator), SelectNoTool(), DayCycle(true), Say("Go to Counter!"),
       RestartBanner(), GenerateCustomerNow(), Show(&T::interactFinger), Show(&T::CounterPointer),
       GuideTo(&T::CounterPointer, 1.f), AddCash(kStepReward)},
      // 15
      AtCounterRow(),
      // 16
      {Hide(&T::membershipFinger), Interactable(&T::StoreButton, true), Bind(B::StoreButton, &T::StoreButton),
       Show(&T::StoreFinger), Show(&T::objective), Say("Open Store!"), RestartBanner()},
      // 17
      {Unbind(B::StoreButton), Hide(&T::StoreFinger), Show(&T::itemFinger), Say("Purchase a Machine!"),
       RestartBanner(), OnlyCatalogueEntry0(), VerticalScrolling(&T::StoreScroll, false),
       Interactable(&T::StoreButton, false)},
      // 18
      {Hide(&T::itemFinger), Show(&T::PurchaseFinger), Unbind(B::CatalogueEntry0),
       VerticalScrolling(&T::StoreScroll, true)},
      // 19
      {Hide(&T::PurchaseFinger), Say("Open Ads Tab!"), RestartBanner(), Interactable(&T::AdsButton, true),
       Bind(B::AdsButton, &T::AdsButton), Show(&T::AdsFinger)},
      // 20
      {Unbind(B::AdsButton), Interactable(&T::AdsButton, false), Hide(&T::AdsFinger), Show(&T::ADItemFinger),
       Say("Place Ad!\r\nTo Boost Customers"), RestartBanner(), AdItemGroups(true),
       Bind(B::adItemButton, &T::adItemButton), VerticalScrolling(&T::AdScroll, false)},
      // 21
      {Show(&T::PurchaseFinger), Hide(&T::ADItemFinger), Unbind(B::adItemButton)},
      // 22
      {GenerateTutorialBill(), Hide(&T::PurchaseFinger), Say("Open Bills Tab!"), RestartBanner(),
       Interactable(&T::RentButton, true), Bind(B::RentButton, &T::RentButton), Show(&T::RentFinger)},
      // 23
      {Unbind(B::RentButton), Hide(&T::RentFinger), Interactable(&T::RentButton, false),
       Show(&T::RentItemFinger), Say("Pay Unpaid Bill!\r\nto Avoid Legal Action"), RestartBanner(),
       BindBill0(), VerticalScrolling(&T::AdScroll, true)},
      // 24
      {Show(&T::PurchaseFinger), Hide(&T::RentItemFinger), Unbind(B::Bill0)},
      // 25: done.
      {
          Hide(&T::PurchaseFinger),
          AdItemGroups(false),
          Hide(&T::objective),
          MarkDone(),
          CheckPurchaseStatus(),
          // The completion event joins here, with the analytics of the monetisation package.
          HudShown(&UIManager::LeaveCounter, true),
          Interactable(&T::buttonsTodisable, true),
          Interactable(&T::otherButtons, true),
          SetAdBreak(),
      },
  };
  return rows;
}

// Follows the store script without the look and walk rows, the ad and bill rows, banner restarts
// or camera guidance. From row 3 to row 17, gym row n does the work of store row n + 1: the doors
// open in row 3 here and in row 4 there. A step number checked for one table therefore does not
// fit the other.
const std::vector<TutorialRow>& GymTutorialSteps() {
  static const std::vector<TutorialRow> rows = {
      // 0
      {HudShown(&UIManager::TabletButton, false),
       StopStoreRoutines(),
       Interactable(&T::buttonsTodisable, false),
       DayCycle(false),
       ClockTo(kStartHour),
       Show(&T::ForSaleBoard),
       DoorsClosedAtOnce(),
       Hide(&T::OpenSign),
       Show(&T::CloseSign),
       SetCash(kStartCash),
       Show(&T::objective),
       Say("Purchase Gym!"),
       Hide(&T::SkipBtn),
       Show(&T::SaleBoardPointer),
       BindInteractToContinue(),
       Show(&T::DummyTrashBags),
       Show(&T::DummyFootprints),
       Hide(&T::Spray),
       Hide(&T::Broom),
       HudShown(&UIManager::ToolsButton, false),
       ResetXp(),
       AddMess(kPracticeMess)},
      // 1
      {AddCash(-kStartCash), Hide(&T::ForSaleBoard), Hide(&T::SaleBoardPointer), Hide(&T::DoorFinger),
       HudShown(&UIManager::interactButton, false), OpenRenamePanel(), Say("Set GYM Logo & Name!")},
      // 2
      {Say("Open Gym Doors!"), Show(&T::DoorPointer)},
      // 3
      {Hide(&T::DoorPointer), Show(&T::OpenSign), Hide(&T::CloseSign), OpenDoors(), Say("Clean Trash!"),
       Hide(&T::DummyTrashBags), Show(&T::TrashBags)},
      // 4
      {Say("PickUp Mop!"), Show(&T::Broom)},
      // 5
      {Hide(&T::Broom), Say("Equip Mop!"), HudShown(&UIManager::ToolsButton, true), Show(&T::toolsBtnFinger),
       Show(&T::BroomButtonFinger), Interactable(&T::BroomButton, true), Interactable(&T::SprayButton, false),
       Interactable(&T::WrenchButton, false)},
      // 6
      {Say("Clean FootPrints!"), Hide(&T::DummyFootprints), Show(&T::Footprints),
       Hide(&T::BroomButtonFinger)},
      // 7
      {SelectNoTool(), Say("PickUp Spray!"), Show(&T::Spray)},
      // 8
      {Hide(&T::Spray), Say("Equip Spray!"), Show(&T::toolsBtnFinger), Show(&T::SprayButtonFinger),
       Interactable(&T::SprayButton, true), Interactable(&T::BroomButton, false),
       Interactable(&T::WrenchButton, false)},
      // 9
      {Say("Remove Smell!"), Show(&T::Smell), Hide(&T::SprayButtonFinger)},
      // 10
      {SelectNoTool(), Say("PickUp Wrench!"), Show(&T::Wrench)},
      // 11
      {Hide(&T::Wrench), Say("Equip Wrench!"), Show(&T::toolsBtnFinger), Show(&T::WrenchButtonFinger),
       Interactable(&T::WrenchButton, true), Interactable(&T::BroomButton, false),
       Interactable(&T::SprayButton, false)},
      // 12
      {Say("Repair Machine!"), BreakRepairMachine(), Show(&T::RepairMachineIndicator),
       Hide(&T::WrenchButtonFinger), Interactable(&T::BroomButton, true),
       Interactable(&T::SprayButton, true)},
      // 13
      {Hide(&T::RepairMachineIndicator), SelectNoTool(), DayCycle(true), Say("Go to Counter!"),
       GenerateCustomerNow(), Show(&T::interactFinger), Show(&T::CounterPointer), AddCash(kStepReward)},
      // 14
      AtCounterRow(),
      // 15
      {Hide(&T::membershipFinger), Interactable(&T::StoreButton, true), Bind(B::StoreButton, &T::StoreButton),
       Show(&T::StoreFinger), Show(&T::objective), Say("Open Store!")},
      // 16
      {Unbind(B::StoreButton), Hide(&T::StoreFinger), Show(&T::itemFinger), Say("Purchase a Mat!"),
       OnlyCatalogueEntry0(), VerticalScrolling(&T::StoreScroll, false),
       Interactable(&T::otherButtons, false)},
      // 17
      {Hide(&T::objective), Hide(&T::itemFinger), Show(&T::PurchaseFinger), Unbind(B::CatalogueEntry0),
       VerticalScrolling(&T::StoreScroll, true), CheckPurchaseStatus(),
       HudShown(&UIManager::LeaveCounter, true)},
      // 18: done, without a completion event or an ad break.
      {Hide(&T::PurchaseFinger), Interactable(&T::buttonsTodisable, true), MarkDone(),
       Interactable(&T::otherButtons, true)},
  };
  // The rows run from 0 to 18: once row 18 has run, step is 19 and further Continue calls find no
  // row to perform.
  return rows;
}

}  // namespace game
