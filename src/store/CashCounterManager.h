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
#include <array>
#include <vector>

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
  std::vector<Customer*> CustomerQueue;  // head first
  std::array<engine::Button*, 3> membershipButton{};      // Paper, Metal, Plastic
  std::array<engine::GameObject*, 2> membershipButtonlock{};  // over Metal, over Plastic
  float delay_For_MoveInQueue = 1.f;  // game seconds before the line moves up
  int sub = 0;                        // requested SubscriptionType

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
};

}  // namespace game
