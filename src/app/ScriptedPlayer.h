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
//  1. The main menu is shown: Play is pressed once it has been up a moment.
//  2. The gameplay scene is loaded: the task in hand advances one frame; when
//     none is left, the next plan is made from what the game shows:
//       tutorial running   the tasks that finish the instruction on the banner
//       store              in order of urgency: resume a pause, open the doors
//                          in the opening hours, serve a waiting line at the
//                          register (and from there pay bills, buy unlocked
//                          stations, place billboards the cash allows), repair
//                          a broken station, clean mess when the meter rises,
//                          skip the night when a skip is offered, else wait at
//                          the register.
//  3. A task that runs past its time, or finds its target gone, is dropped
//     with the rest of its plan; the next plan starts from the game's state.
//     A piece of mess it failed to clean is left alone for a while, so one
//     out of reach does not hold up the rest.
// Nothing is done while the scene's Loading overlay is up (its first frame).
//
// Choices are rules; the only chance is the player's own seeded source (which
// of two nearly equally near pieces of mess it goes to first), so a run is
// repeatable.
#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/Headless.h"
#include "engine/object/World.h"

namespace engine {
class Button;
class Transform;
class VirtualJoystick;
class TouchLook;
class FirstPersonController;
}  // namespace engine

namespace game {
class TrackPad;
class UIManager;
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
  };
  const Counts& counts() const { return counts_; }
  // The name of the task in hand ("" when idle); for the log.
  const std::string& task() const;

  void Awake() override;
  void Update() override;

  static constexpr float kMaxTurnPerFrame = 6.f;  // degrees a thumb turns the view in one frame
  static constexpr float kWalkWithin = 20.f;      // degrees off the heading below which the thumb pushes
  static constexpr float kAimed = 1.f;            // degrees: looking at the target
  static constexpr double kMenuWait = 0.5;        // real seconds the menu is up before Play
  static constexpr float kCleanAt = 0.2f;      // meter fill at which the player leaves the register to clean
  static constexpr double kRegisterIdle = 8;   // game seconds of an empty line before leaving for work
  static constexpr double kAvoidSeconds = 90;  // game seconds a piece of mess it failed at is left alone

 private:
  struct Task {
    std::string what;
    double seconds = 0;   // game seconds it may take
    double started = -1;  // game time of its first frame
    std::function<Status()> step;
    bool doneOnTimeout = false;  // a wait that may simply end
  };
  using Tasks = std::vector<Task>;

  // Fingers.
  void Thumb(bool forward);
  void DragLook(float yawDegrees, float pitchDegrees);
  // One frame of pressing: Done once pressed, Running while the button is
  // not shown or is being scrolled into view, Failed when something covers it.
  Status PressStep(engine::Button* button);

  // Task makers.
  // Walks along the navigation floor until within stopAt metres of target (on
  // the floor). Stuck against something within closeEnough metres, it counts
  // as there (a target on or beside an obstacle).
  Task Walk(std::string what, engine::Vec3 target, float stopAt, float closeEnough = 0, double seconds = 40);
  Task Look(std::string what, engine::Vec3 point);
  Task Press(std::string what, std::function<engine::Button*()> button, double seconds = 5);
  Task PressNamed(const std::string& name, double seconds = 5);
  Task Hold(std::string what, std::function<engine::Button*()> button, std::function<bool()> done,
            double seconds);
  Task WaitFor(std::string what, std::function<bool()> done, double seconds);
  // Waits until `done` or for `seconds`, whichever comes first; never fails.
  Task Idle(std::string what, std::function<bool()> done, double seconds);
  Task WaitView();
  // Shows one of the register's tabs ("CatalogueTab" shows "CatalogueScreen").
  Task ShowTab(const std::string& tab);

  // Plans.
  void PlanMenu();
  void PlanTutorial();
  void PlanStore();
  void Equip(Tasks& plan, int tool);
  void AtTheRegister(Tasks& plan);
  bool PlanRegisterWork(Tasks& plan);
  bool PlanCleaning(Tasks& plan);
  bool PlanRepair(Tasks& plan);
  void UseRegisterTab(Tasks& plan, const char* tab, std::function<engine::Button*()> row);
  void BuyFromPanel(Tasks& plan);

  // The scene's controls, found again whenever the HUD changes.
  bool Bind();
  bool Guided() const;
  bool AtRegister() const;
  float Yaw() const;
  engine::Vec3 Eye() const;
  engine::Vec2 ScreenSize() const;
  float Reserve() const;  // cash kept back for the next bill

  std::mt19937_64 rng_;
  std::deque<Task> tasks_;
  Counts counts_;
  double menuSince_ = -1;
  int lastTutorialStep_ = -1;
  int sameStepPlans_ = 0;
  double registerEmptySince_ = -1;

  game::UIManager* hud_ = nullptr;
  engine::Transform* body_ = nullptr;
  engine::TouchLook* look_ = nullptr;
  engine::FirstPersonController* walk_ = nullptr;
  engine::VirtualJoystick* stick_ = nullptr;
  game::TrackPad* pad_ = nullptr;
  engine::Vec2 padFinger_{0, 0};
  std::vector<engine::Vec3> corners_;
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
