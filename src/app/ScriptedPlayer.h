#pragma once
// The scripted player: a component on a persistent object that plays the game
// the way a person does, through the same controls: it drags the on-screen
// joystick and the look pad, and presses buttons that are shown, pressable and
// under the finger where they are drawn (scrolling a list first when the row
// lies outside its view). It never moves the body, turns the camera or calls
// game code directly; it reads the game's state to decide, as a person reads
// the screen.
//
// Each frame (it is created before any scene, so it acts before the game's
// components in the frame):
//  0. The splash is shown (the package starts up behind it): it waits, as a
//     person waits for the menu. An app-open ad over the splash or the menu
//     is closed as soon as its close button shows, before anything else.
//  1. The main menu is shown: Play is pressed once it has been up kMenuWait.
//  2. The gameplay scene is loaded (and its Loading overlay is gone). A
//     full-screen ad or the ad break's countdown covering the screen comes
//     first: the fingers are lifted and the plan in hand dropped as it
//     appears; an ad is watched until it may be closed with what it gives
//     (an interstitial's close button, a rewarded ad's "Reward earned"),
//     then its close button is pressed like any other. Then a paused game
//     is resumed; then the task in hand advances one frame. When none is
//     left, the next plan is made from what the game shows:
//       day report shown   close it (it stays up until closed; a task it
//                          covers a button of fails and makes way for this)
//       tutorial running   the plan of the step the tutorial stands at
//                          (kTutorialPlans, one row per TutorialStep), after
//                          waiting for the camera guidance to let go
//       store              the first planner of kStorePlanners whose condition
//                          holds and that finds something to do:
//          1  close a panel       the rename, purchase or tablet panel is open
//          at the register:
//          2  serve the line      a request on the screen, or customers queue
//          3  pay a bill          an unpaid bill the cash covers
//          4  pay a bill by video an unpaid bill the cash does not cover (a
//                                 video offer at most every kVideoRetrySeconds)
//          5  place a billboard   the next board, keeping the next bill back
//          6  buy a station       when customers were sent away for want of
//                                 one since the last purchase (a changing
//                                 room or rack for a full line, a machine
//                                 when none was free), or once every board
//                                 stands: the cheapest of that kind, keeping
//                                 the next bill (with this station's share)
//                                 back
//          7  free cash           that station is short of at most the free
//                                 cash (kFreeCash): the free-cash video on its
//                                 panel (a video offer at most every
//                                 kVideoRetrySeconds)
//          8  leave or wait       leave after kRegisterIdle with work waiting
//                                 (mess at kCleanAt, a broken station, shut
//                                 doors in the opening hours, the night);
//                                 else wait for customers
//          on foot:
//          9  skip the morning    the skip is offered, the store is empty and
//                                 the clock is before kSkipMorningBefore, the
//                                 store opens no earlier than the skip's
//                                 morning (a video offer at most every
//                                 kVideoRetrySeconds)
//          10 open the doors      from kDoorsEarlyHours before opening time
//          11 repair              a broken, free station, unless a line
//                                 waits in the opening hours
//          12 clean               the mess is at kCleanOnFoot (any mess after
//                                 hours), unless a line waits and the mess is
//                                 below kCleanDespiteLine
//          13 go to the register
//  3. A task that runs past its time, or finds its target gone, is dropped
//     with the rest of its plan; the next plan starts from the game's state.
//     A piece of mess it failed to clean is left alone for kAvoidSeconds, so
//     one out of reach does not hold up the rest.
//
// Tasks are plain records in a fixed queue, so once the store runs neither a
// plan nor a task's frame allocates.
//
// Choices are rules; the only chance is the player's own seeded source (which
// of two nearly equally near pieces of mess it goes to first), so a run is
// repeatable.
#include <array>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "app/Headless.h"
#include "engine/object/World.h"
#include "tutorial/TutorialSteps.h"

namespace engine {
class Button;
class Transform;
class VirtualJoystick;
class TouchLook;
class FirstPersonController;
}  // namespace engine

namespace pkg {
class SandboxAdView;
}  // namespace pkg

namespace game {
class TrackPad;
class UIManager;
class Recycling_Mechine;
class ShopItem;
}  // namespace game

namespace app {

class ScriptedPlayer : public engine::Component {
 public:
  enum class Status { Running, Done, Failed };

  std::uint64_t seed = 0;

  // What the player has done (for tests). Apart from presses and failures
  // these count plans made: a plan may still be dropped on the way.
  struct Counts {
    int presses = 0;         // buttons pressed (and hold buttons pressed down)
    int tasksFailed = 0;     // tasks dropped for running out of time or losing their target
    int plans = 0;           // plans made
    int registerVisits = 0;  // walks to the register
    int sales = 0;           // answers chosen at the register
    int cleaned = 0;         // pieces of mess gone for
    int repairs = 0;         // repairs gone for
    int purchases = 0;       // stations chosen to buy
    int billboards = 0;      // billboards chosen to place
    int billsPaid = 0;       // bills chosen to pay
    int videoOffers = 0;     // rewarded offers pressed (a bill, free cash, the morning)
    int adsClosed = 0;       // full-screen ads watched and closed
    int reportsClosed = 0;   // day reports closed
  };
  const Counts& counts() const { return counts_; }
  // The name of the task in hand ("" when idle); for the log and overlays.
  std::string_view task() const;

  void Awake() override;
  void Update() override;

  // The fingers: pointer ids and how a thumb moves.
  static constexpr int kStickFinger = 1;          // the pointer on the joystick
  static constexpr int kPadFinger = 2;            // the pointer on the look pad
  static constexpr float kMaxTurnPerFrame = 6.f;  // degrees a thumb turns the view in one frame
  static constexpr float kWalkWithin = 20.f;      // degrees off the heading below which the thumb pushes
  static constexpr float kAimed = 1.f;            // degrees: looking at the target
  static constexpr float kScrollStep = 60.f;      // pixels a finger scrolls a list in one frame

  // The planners' thresholds.
  static constexpr double kMenuWait = 0.5;  // real seconds the menu is up before Play
  static constexpr float kCleanAt = 0.2f;   // meter fill at which the player leaves the register to clean
  static constexpr float kCleanOnFoot = kCleanAt / 2;  // meter fill that is worth cleaning on foot
  static constexpr float kCleanDespiteLine = 0.6f;     // meter fill cleaned even while a line waits
  static constexpr double kRegisterIdle = 8;    // game seconds of an empty line before leaving for work
  static constexpr double kAvoidSeconds = 90;   // game seconds a piece of mess it failed at is left alone
  static constexpr float kDoorsEarlyHours = 1;  // hours before opening time the player opens the doors
  static constexpr int kMaxSameStepPlans = 6;   // tutorial plans for one step before the player stops trying
  static constexpr double kVideoRetrySeconds = 30;   // game seconds between rewarded offers tried
  static constexpr float kSkipMorningBefore = 7.5f;  // hour before which a skip to 08:30 is worth a video
  static constexpr float kFreeCash = 50;             // cash the free-cash video gives

 private:
  // A short text held in place (task names, widget names): never allocates;
  // a longer text is cut.
  class Label {
   public:
    Label() = default;
    Label(std::string_view a, std::string_view b = {}, std::string_view c = {});
    std::string_view view() const { return {text_.data(), size_}; }

   private:
    std::array<char, 48> text_{};
    std::size_t size_ = 0;
  };

  // Which button a task presses, read again every frame.
  struct Target {
    enum class Kind : std::uint8_t { None, Hud, Named, Fixed, FirstCatalogueRow, FirstBill };
    Kind kind = Kind::None;
    engine::Button* game::UIManager::*hud = nullptr;  // Hud: a button of the HUD
    Label name;                                       // Named: the shown button of that name
    engine::Ref<engine::Button> fixed;                // Fixed
  };

  // What a wait (or a hold) waits for.
  struct Until {
    enum class Kind : std::uint8_t {
      Always,
      Never,
      ViewFree,            // the camera guidance let go
      AtRegister,          // the register's camera is on
      PurchasePanelShown,  // the purchase panel is up
      RequestShown,        // the customer at the register asks for a membership
      LineWaiting,         // customers queue at the register
      PieceGone,           // `piece` was cleaned up
      Repaired,            // `machine` is repaired (or gone)
    };
    Kind kind = Kind::Always;
    engine::Ref<engine::GameObject> piece;
    engine::Ref<game::Recycling_Mechine> machine;
  };

  struct Task {
    enum class Kind : std::uint8_t { Walk, Look, Press, Hold, Wait, Equip, ShowTab, LookAround, WalkAStep };
    Kind kind = Kind::Wait;
    Label what;
    double seconds = 0;          // game seconds it may take
    double started = -1;         // game time of its first frame
    bool doneOnTimeout = false;  // a wait that may simply end
    // Parameters.
    engine::Vec3 target{0, 0, 0};  // Walk: where to; Look: what at
    float stopAt = 0;              // Walk: metres from the target that count as there
    float closeEnough = 0;         // Walk: metres that count as there when stuck
    Target button;                 // Press, Hold; ShowTab: the tab
    Label screen;                  // ShowTab: the screen its tab shows
    Until until;                   // Wait, Hold
    int tool = 0;                  // Equip
    double holdSeconds = 0;        // Hold: game seconds the button is held at most
    // State.
    bool flag = false;  // Walk: planned; Look: settled; Equip: belt opened; WalkAStep: pushed
    std::size_t corner = 0;
    engine::Vec3 mark{0, 0, 0};
    double markAt = 0;
    int replans = 0;
    engine::Ref<engine::Button> held;
    double since = -1;
  };

  // The plan in hand, oldest task first.
  class Queue {
   public:
    static constexpr std::size_t kCapacity = 12;
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    Task& front() { return tasks_[head_]; }
    const Task& front() const { return tasks_[head_]; }
    void push_back(const Task& t);
    void pop_front();
    void clear();

   private:
    std::array<Task, kCapacity> tasks_{};
    std::size_t head_ = 0, count_ = 0;
  };

  // The state a store plan is made from, read once per plan.
  struct Situation {
    float hour = 12;         // the clock's time of day
    bool openHours = false;  // inside the opening hours
    bool lineWaiting = false;
    float mess = 0;  // the hygiene meter's fill, 0-1
  };
  struct Planner {
    const char* name;
    bool (ScriptedPlayer::*when)(const Situation&) const;
    bool (ScriptedPlayer::*plan)(const Situation&);  // false: nothing to do after all
  };
  static const Planner kStorePlanners[];
  struct StepPlan {
    game::TutorialStep step;
    void (ScriptedPlayer::*plan)();
  };
  static const StepPlan kTutorialPlans[];

  // Fingers.
  void Thumb(bool forward);
  void DragLook(float yawDegrees, float pitchDegrees);
  // One frame of pressing: Done once pressed, Running while the button is
  // not shown or is being scrolled into view, Failed when something covers it.
  Status PressStep(engine::Button* button);

  // Tasks.
  void Add(const Task& t) { tasks_.push_back(t); }
  static Task Make(Task::Kind kind, Label what, double seconds);
  static Task Walk(Label what, engine::Vec3 target, float stopAt, float closeEnough = 0, double seconds = 40);
  static Task Look(Label what, engine::Vec3 point);
  static Task Press(Label what, Target button, double seconds = 5);
  static Task PressNamed(std::string_view name, double seconds = 5);
  static Task Hold(Label what, Target button, Until done, double seconds);
  static Task WaitFor(Label what, Until done, double seconds);
  // Waits until `done` or for `seconds`, whichever comes first; never fails.
  static Task Idle(Label what, Until done, double seconds);
  static Task WaitView();
  // Shows one of the register's tabs ("CatalogueTab" shows "CatalogueScreen").
  static Task ShowTab(std::string_view tab);
  static Target HudButton(engine::Button* game::UIManager::*field);
  static Target Named(std::string_view name);
  static Target Fixed(engine::Button* button);

  // One frame of a task.
  Status Run(Task& t);
  Status RunWalk(Task& t);
  Status RunLook(Task& t);
  Status RunHold(Task& t);
  Status RunEquip(Task& t);
  engine::Button* Resolve(const Target& target) const;
  bool Holds(const Until& until) const;

  // Plans.
  void PlanTutorial();
  void PlanStore();
  void Equip(int tool);
  void InteractAt(std::string_view name, engine::Vec3 from, engine::Vec3 lookAt);
  void PickUpYardTool(std::string_view name);
  void AtTheRegister();
  bool PlanRegisterWork();
  void UseRegisterTab(std::string_view tab, Target row);
  void BuyFromPanel();
  // The register's tab, a row, then the purchase panel's video offer.
  void VideoFromRegisterTab(std::string_view tab, Target row, engine::Button* game::UIManager::*offer);
  // A full-screen ad or the ad break's countdown covers the screen (header).
  bool Covered();
  bool VideoTryDue() const;

  // The tutorial's steps (kTutorialPlans).
  void PlanLookAround();
  void PlanWalkAStep();
  void PlanBuyStore();
  void PlanNameStore();
  void PlanClearTrash();
  void PlanPickUpBroom();
  void PlanEquipBroom();
  void PlanSweepMud();
  void PlanPickUpSpray();
  void PlanEquipSpray();
  void PlanRemoveSmell();
  void PlanPickUpWrench();
  void PlanEquipWrench();
  void PlanRepairPractice();
  void PlanGoToCounter();
  void PlanServeCustomer();
  void PlanOpenStoreTab();
  void PlanPickMachine();
  void PlanBuyFromPanel();
  void PlanOpenAdsTab();
  void PlanPickAdvert();
  void PlanOpenBillsTab();
  void PlanPickBill();

  // The store's planners (kStorePlanners): conditions, then plans.
  bool PanelOpen(const Situation&) const;
  bool AtTheTill(const Situation&) const;
  bool MorningSkipOffered(const Situation& s) const;
  bool DoorsDue(const Situation& s) const;
  bool RepairAllowed(const Situation& s) const;
  bool CleaningDue(const Situation& s) const;
  bool Always(const Situation&) const { return true; }
  bool PlanClosePanel(const Situation&);
  bool PlanServe(const Situation&);
  bool PlanPayBill(const Situation&);
  bool PlanPayBillByVideo(const Situation&);
  bool PlanBuyStation(const Situation&);
  bool PlanFreeCash(const Situation&);
  bool PlanBillboard(const Situation&);
  bool PlanLeaveOrWait(const Situation& s);
  bool PlanSkipMorning(const Situation&);
  bool PlanOpenDoors(const Situation&);
  bool PlanRepair(const Situation&);
  bool PlanCleaning(const Situation&);
  bool PlanGoToRegister(const Situation&);

  // The scene's controls, found again whenever the HUD changes.
  bool Bind();
  bool Guided() const;
  bool AtRegister() const;
  float Yaw() const;
  engine::Vec3 Eye() const;
  engine::Vec2 ScreenSize() const;
  float Reserve() const;  // cash kept back for the next bill
  struct Demand {
    int line = 0, machine = 0;  // customers sent away since the last purchase
  };
  Demand StationDemand() const;
  void DemandMet();
  int NextBillboard() const;
  game::ShopItem* WantedStation(float budget) const;
  float StationBudget() const;

  std::mt19937_64 rng_;
  Queue tasks_;
  Counts counts_;
  double menuSince_ = -1;
  int lastTutorialStep_ = -1;
  int sameStepPlans_ = 0;
  double registerEmptySince_ = -1;
  double lastVideoAt_ = -1e9;  // game seconds of the last rewarded offer pressed
  bool covered_ = false;       // an ad or the ad break's countdown was up last frame
  engine::Ref<pkg::SandboxAdView> adView_;
  int demandDay_ = 0, lineAwaySeen_ = 0, machineAwaySeen_ = 0;  // at the last purchase

  game::UIManager* hud_ = nullptr;
  engine::Transform* body_ = nullptr;
  engine::TouchLook* look_ = nullptr;
  engine::FirstPersonController* walk_ = nullptr;
  engine::VirtualJoystick* stick_ = nullptr;
  game::TrackPad* pad_ = nullptr;
  engine::Vec2 padFinger_{0, 0};
  std::vector<engine::Vec3> corners_;  // the walk in hand's path
  // Mess the player could not clean, left alone until the given game time.
  struct Avoided {
    engine::Ref<engine::GameObject> piece;
    double until = 0;
  };
  std::vector<Avoided> avoided_;
  engine::Ref<engine::GameObject> cleaning_;  // the piece the plan in hand goes for
};

// The factory the headless runner takes: adds a scripted player seeded with
// `seed` to the runner's persistent object.
PlayerFactory ScriptedPlayerFactory(std::uint64_t seed);

}  // namespace app
