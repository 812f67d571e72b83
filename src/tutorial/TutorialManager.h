#pragma once
// The first game's guided tutorial: a step counter and Continue, which
// performs the current step's row (instruction text, highlights and hint
// fingers, buttons switched, world changes) and moves the counter on. The
// player's completion of each instruction is detected elsewhere (the ray, the
// tools, the register, the catalogue, billboards, bills, the rename panel and
// the two controls), and each of those places calls Continue while the
// tutorial runs (Recycling_Manager::IsTutorial) and, for most of them, at one
// step number. The step lives only in memory; the tutorial is done once
// "IsTutorial" reads 1.
//
// Camera guidance: RotateCameraToPoint shows CamBlock, waits, then turns the
// player's body toward the target a little every frame (slerp by
// rotationSpeed x frame time) until within stopThreshold degrees; then
// CamBlock is hidden.
#include <functional>
#include <vector>

#include "engine/object/World.h"

namespace engine {
class Text;
class Button;
class ScrollRect;
class CanvasGroup;
class TouchLook;
}  // namespace engine

namespace game {

class Recycling_Mechine;

class TutorialManager : public engine::Component {
 public:
  static inline TutorialManager* instance = nullptr;

  TutorialManager();
  ~TutorialManager() override;

  // Counters.
  int step = 0;
  int trashCounter = 0;
  int CleanCounter = 0;
  bool isTurtorial_1 = true;  // true: the store variant

  // Scene references.
  engine::GameObject* objective = nullptr;  // banner with a restartable attention animation
  engine::Text* objText = nullptr;
  engine::GameObject *DoorLeft = nullptr, *DoorRight = nullptr, *OpenSign = nullptr, *CloseSign = nullptr,
                     *ForSaleBoard = nullptr;
  engine::GameObject *TrashBags = nullptr, *DummyTrashBags = nullptr, *Footprints = nullptr,
                     *DummyFootprints = nullptr, *Smell = nullptr;
  engine::GameObject *Broom = nullptr, *Spray = nullptr, *Wrench = nullptr;
  Recycling_Mechine* RepairMachine = nullptr;
  engine::GameObject* RepairMachineIndicator = nullptr;
  engine::GameObject *SaleBoardPointer = nullptr, *DoorPointer = nullptr, *CounterPointer = nullptr,
                     *GarbagePointer = nullptr;
  engine::GameObject* GarbageOutline = nullptr;  // an outline highlight, enabled by activation
  engine::GameObject *interactFinger = nullptr, *membershipFinger = nullptr, *itemFinger = nullptr,
                     *ADItemFinger = nullptr, *RentItemFinger = nullptr, *PurchaseFinger = nullptr,
                     *DoorFinger = nullptr, *StoreFinger = nullptr, *AdsFinger = nullptr, *RentFinger = nullptr,
                     *toolsBtnFinger = nullptr, *BroomButtonFinger = nullptr, *SprayButtonFinger = nullptr,
                     *WrenchButtonFinger = nullptr;
  engine::Button *SkipBtn = nullptr, *StoreButton = nullptr, *AdsButton = nullptr, *RentButton = nullptr,
                 *BroomButton = nullptr, *SprayButton = nullptr, *WrenchButton = nullptr, *adItemButton = nullptr;
  std::vector<engine::Button*> buttonsTodisable;
  std::vector<engine::Button*> otherButtons;
  engine::ScrollRect *StoreScroll = nullptr, *AdScroll = nullptr;
  std::vector<engine::CanvasGroup*> adItems;
  engine::GameObject *CamTutorial = nullptr, *MoveTutorial = nullptr, *Joystick = nullptr,
                     *SprintButton = nullptr;

  // Camera guidance.
  engine::Transform* target = nullptr;
  engine::GameObject* playerObject = nullptr;
  engine::TouchLook* cameraLook = nullptr;
  float rotationSpeed = 5.f;
  float stopThreshold = 1.f;  // degrees
  bool hasReachedTarget = true;
  engine::GameObject* CamBlock = nullptr;

  void Continue();
  void pickedTrash();
  void ItemTrashed();
  engine::Routine RotateCameraToPoint(engine::Transform* pos, float wait);
  void ResetCameraRotation();

  void Awake() override;
  void Start() override;
  void Update() override;
};

// A trigger zone that shows the HUD's door button while the player (a
// collider tagged "Player") stands inside it.
class TutorialTrigger : public engine::Component {
 public:
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
