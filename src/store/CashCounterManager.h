#pragma once
// The cash register at the store's entrance. Counter customers line up in
// front of it; the player steps up (StartRegister), the head customer asks for
// a membership and the player answers with one of three buttons: the right
// one sells it (cash and points), a wrong one sends the customer away.
//
//  register state   entered by        left by
//  idle             start, Close      StartRegister
//  in use, polling  StartRegister     a customer in line -> presenting
//  presenting       NewCustomer       an answer -> move-up + polling; CloseRegister
//
// Over the frames:
//  1. Start (first frame): LeaveCounter bound to CloseRegister, TouchProtection
//     shown, the line emptied, tab 0 shown, the membership locks set.
//  2. Every frame: WaitingScreen shown exactly while the line is empty; with a
//     clock and a store, by the hour h (open = ShopOpenTime <= h < ShopCloseTime):
//       SkipWaitBtn, PlaceAdBtn   shown when open
//       SkipTimeBtn               shown when not open and (h < 8.4 or h > ShopCloseTime)
//       NextCustomerTimer         "Waiting For Customers!" when open, else "Shop Closed!"
//  3. The call routine polls the line once a game second while nobody is being
//     served and presents the head's request as soon as the line has someone.
//  4. An answer removes the head at once; delay_For_MoveInQueue game seconds
//     later the customer at index k turns like the head place and slides in
//     0.5 s to the head place moved k units along -x (world).
//  5. CloseRegister stops the call routine and a pending move-up.
// Request draw r: 0 in the tutorial or at level 0, else uniform in [0, 5) at
// level 1 and [0, 6) from level 2; r 0-2 Paper, 3-4 Metal, 5 Plastic.
#include <array>
#include <vector>

#include "engine/object/Event.h"
#include "engine/object/World.h"

namespace engine {
class Text;
class Button;
}  // namespace engine

namespace game {

class Customer;

class CashCounterManager : public engine::Component {
 public:
  static inline CashCounterManager* Instance = nullptr;

  CashCounterManager();
  ~CashCounterManager() override;

  engine::GameObject* WaitingScreen = nullptr;
  engine::Text* NextCustomerTimer = nullptr;
  engine::Button* SkipWaitBtn = nullptr;
  engine::Button* PlaceAdBtn = nullptr;
  engine::Button* SkipTimeBtn = nullptr;
  engine::GameObject* TouchProtection = nullptr;
  engine::GameObject* PopUpMessage = nullptr;
  engine::Text* popUpText = nullptr;
  std::vector<engine::GameObject*> Screens;
  std::vector<engine::Button*> HeaderButtons;
  engine::GameObject* CounterCamera = nullptr;
  engine::GameObject* ZoomedCamera = nullptr;
  std::vector<Customer*> CustomerQueue;                       // head first
  std::array<engine::Button*, 3> membershipButton{};          // Paper, Metal, Plastic
  std::array<engine::GameObject*, 2> membershipButtonlock{};  // over Metal, over Plastic
  float delay_For_MoveInQueue = 1.f;                          // game seconds before the line moves up
  int sub = 0;                                                // requested SubscriptionType

  void StartRegister();
  void CloseRegister();
  void ZoomScreen();
  void UnZoomScreen();
  void ShowScreen(int i);
  void SelectSubsciption(int i);
  void updateMemberShip();
  engine::Routine checkCustomer();
  void NewCustomer();
  void ClearCustomer();
  engine::Routine delay_For_CustomerQueue();

  void Start() override;
  void Update() override;

 private:
  bool InTutorial() const;
  int CurrentLevel() const;

  // The LeaveCounter binding, removed again when the register goes first.
  engine::Ref<engine::Button> leaveButton_;
  engine::ListenerId leaveListener_ = 0;
};

}  // namespace game
