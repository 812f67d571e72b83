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
// Over a run:
//  1. Awake (after the scene wired the fields): while "IsTutorial" is 0, the
//     first billboard's and the first MetalMachine's keys are reset to 0, so
//     an interrupted tutorial can buy and place them again.
//  2. Start (first frame; the store and the mess field were created earlier,
//     so their Start has read "IsTutorial" already): the cursor is unlocked
//     (the window's mouse look lets go of it), SkipBtn gets Continue,
//     the look pad and the joystick get the drag hooks, playerObject = the
//     object carrying the ray, and while the store says IsTutorial, Continue
//     performs row 0 at once.
//  3. Continue: row `step` of the variant's table (TutorialSteps.h), then
//     step + 1; past the last row it only counts.
//  4. The drag hooks: a look drag with a non-zero delta at LookAround, and
//     any joystick drag at Walk, call Continue while the store says
//     IsTutorial.
//  5. OnDestroy removes every listener this component added.
//
// Camera guidance, over the frames:
//   idle     hasReachedTarget true; nothing turns
//   waiting  RotateCameraToPoint showed CamBlock and waits `wait` game s
//   turning  the wait ended: target set, hasReachedTarget false, the look's
//            rotation reset; every Update turns playerObject about the
//            vertical toward target (slerp by rotationSpeed x frame time)
//            while the remaining angle exceeds stopThreshold degrees
//   idle     within stopThreshold: hasReachedTarget true, CamBlock hidden
// Guidance routines may overlap: the one whose wait ends last sets the
// target, and the first turn to finish hides CamBlock.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/object/Event.h"
#include "engine/object/World.h"
#include "tutorial/TutorialSteps.h"

namespace engine {
class Text;
class Button;
class ScrollRect;
class CanvasGroup;
class TouchLook;
class VirtualJoystick;
}  // namespace engine

namespace game {

class Recycling_Mechine;

// The buttons a step binds to Continue (and a later step unbinds).
enum class TutorialBinding : std::uint8_t {
  StoreButton,
  CatalogueEntry0,  // the button of the first catalogue row
  AdsButton,
  adItemButton,
  RentButton,
  Bill0,           // the pay button of the first bill
  interactButton,  // the HUD's interact button (the gym variant's first step)
};
inline constexpr std::size_t kTutorialBindingCount = 7;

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
                     *DoorFinger = nullptr, *StoreFinger = nullptr, *AdsFinger = nullptr,
                     *RentFinger = nullptr, *toolsBtnFinger = nullptr, *BroomButtonFinger = nullptr,
                     *SprayButtonFinger = nullptr, *WrenchButtonFinger = nullptr;
  engine::Button *SkipBtn = nullptr, *StoreButton = nullptr, *AdsButton = nullptr, *RentButton = nullptr,
                 *BroomButton = nullptr, *SprayButton = nullptr, *WrenchButton = nullptr,
                 *adItemButton = nullptr;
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
  // Whether the tutorial stands at the named step of the store variant.
  bool At(TutorialStep s) const { return step == static_cast<int>(s); }
  void pickedTrash();
  void ItemTrashed();
  engine::Routine RotateCameraToPoint(engine::Transform* pos, float wait);
  void ResetCameraRotation();

  // Step actions, used by the step tables. Each skips a missing object.
  void Say(std::string_view text);  // the banner's instruction text
  void RestartBanner();             // replays the "Attention" state of objective's Animator
  void Guide(engine::GameObject* to, float waitSeconds);  // RotateCameraToPoint toward `to`
  // Adds Continue as one more listener of the button and remembers it under
  // the slot (a slot still bound is unbound first).
  void Bind(TutorialBinding slot, engine::Button* button);
  // Removes exactly the listener the slot's Bind added; nothing if unbound.
  void Unbind(TutorialBinding slot);
  bool IsBound(TutorialBinding slot) const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Hook {
    engine::ListenerId id = 0;
    engine::Ref<engine::Button> button;
  };
  void Unhook();
  void OnLookDrag(engine::Vec2 delta);
  void OnJoystickDrag();

  std::array<Hook, kTutorialBindingCount> bindings_{};
  Hook skipHook_;
  engine::Ref<engine::TouchLook> lookHooked_;
  engine::ListenerId lookListener_ = 0;
  engine::Ref<engine::VirtualJoystick> joystickHooked_;
  engine::ListenerId joystickListener_ = 0;
};

// A trigger zone that shows the HUD's door button while the player (a
// collider tagged "Player") stands inside it.
class TutorialTrigger : public engine::Component {
 public:
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
