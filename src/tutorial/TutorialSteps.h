#pragma once
// The tutorial's step tables, one per variant. Row i is what the Continue
// that finds step == i performs: its actions in order. A step number past
// the end of a table has no row.
//   store variant (isTurtorial_1 true)   rows 0-25; the hooks of the other
//                                        components are written for its step
//                                        numbers
//   gym variant (isTurtorial_1 false)    rows 0-18; no camera guidance, no
//                                        banner restarts, no +100 rewards
#include <functional>
#include <vector>

namespace game {

class TutorialManager;

using TutorialAction = std::function<void(TutorialManager&)>;
using TutorialRow = std::vector<TutorialAction>;

const std::vector<TutorialRow>& StoreTutorialSteps();
const std::vector<TutorialRow>& GymTutorialSteps();

// The store variant's steps by name: the value of TutorialManager::step while
// the tutorial waits for the player to do what the name says. Row step - 1
// has run (and put up the instruction for it); the completion calls Continue,
// which performs row step. The completion hooks of the other components test
// these names, never bare numbers.
enum class TutorialStep : int {
  LookAround = 1,      // drag the look pad
  Walk = 2,            // drag the joystick
  BuyStore = 3,        // interact on the sale board
  NameStore = 4,       // close the rename panel (a door binds Continue too)
  ClearTrash = 5,      // throw three trash bags away
  PickUpBroom = 6,     // interact on the broom in the yard
  EquipBroom = 7,      // pick the broom from the tool belt
  SweepMud = 8,        // sweep the third footprint
  PickUpSpray = 9,     // interact on the spray in the yard
  EquipSpray = 10,     // pick the spray from the tool belt
  RemoveSmell = 11,    // spray the practice smell away
  PickUpWrench = 12,   // interact on the wrench in the yard
  EquipWrench = 13,    // pick the wrench from the tool belt
  RepairMachine = 14,  // repair the practice machine
  GoToCounter = 15,    // start the register (the ray offers it from here on)
  ServeCustomer = 16,  // sell the first customer a membership
  OpenStoreTab = 17,   // press the register's store button
  PickMachine = 18,    // press the first catalogue row
  BuyMachine = 19,     // buy it from the purchase panel
  OpenAdsTab = 20,     // press the register's adverts button
  PickAdvert = 21,     // press the advert offer
  PayAdvert = 22,      // pay for the billboard
  OpenBillsTab = 23,   // press the register's bills button
  PickBill = 24,       // press the practice bill
  PayBill = 25,        // pay it
  Done = 26,           // the last row ran
};

}  // namespace game
