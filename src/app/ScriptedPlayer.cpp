/*
 * Plays the game through its own controls. Once a frame Update checks for ads, the menu and
 * pauses, builds a short queue of tasks when none is left, and runs the front task by one step.
 * Walking and looking are done with two pretend fingers on the joystick and the look pad, and a
 * button is pressed only if a pick at its centre finds that button. Plans come from two tables,
 * one by tutorial step and one of store chores in priority order. A failed task drops the whole
 * plan, so the next one starts from the state the game is then in.
 */
#include "app/ScriptedPlayer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "ads/SandboxAdView.h"
#include "clock/TimeManager.h"
#include "core/Types.h"
#include "engine/input/FirstPersonController.h"
#include "engine/input/TouchLook.h"
#include "engine/input/VirtualJoystick.h"
#include "engine/nav/Navigation.h"
#include "engine/object/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Picking.h"
#include "engine/ui/Rect.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "player/GarbageHandler.h"
#include "player/PlayerManager.h"
#include "player/TrackPad.h"
#include "store/CashCounterManager.h"
#include "store/Customer.h"
#include "store/Recycling_Manager.h"
#include "store/Recycling_Mechine.h"
#include "store/StoreStats.h"
#include "tutorial/TutorialManager.h"
#include "ui/BillItem.h"
#include "ui/BillsHandler.h"
#include "ui/DayReport.h"
#include "ui/MainMenu.h"
#include "ui/MarketingManager.h"
#include "ui/ShopItem.h"
#include "ui/ShopManager.h"
#include "ui/UIManager.h"

namespace app {

namespace {

using engine::Vec2;
using engine::Vec3;
using Status = ScriptedPlayer::Status;

constexpr int kStickFinger = ScriptedPlayer::kStickFinger, kPadFinger = ScriptedPlayer::kPadFinger;
constexpr float kMaxTurnPerFrame = ScriptedPlayer::kMaxTurnPerFrame;
constexpr float kScrollStep = ScriptedPlayer::kScrollStep;
constexpr float kCornerReached = 0.35f;  // m: a path corner counts as passed this close
constexpr double kStuckSeconds = 2.0;    // game seconds without progress that count as stuck
constexpr float kProgress = 0.15f;       // m of progress that count within kStuckSeconds
// Must equal the label PressNamed builds for ResumeButton. Update compares the two to see that the
// resume press is already at the front; if they differed, the queue would be emptied and rebuilt
// on each paused frame.
constexpr std::string_view kResume = "press ResumeButton";
// These numbers index kToolButtons and are compared with PlayerManager's EquipedTool, so the order
// of both has to stay in step.
constexpr int kHands = 0, kBroom = 1, kSpray = 2, kWrench = 3;
constexpr std::string_view kToolButtons[] = {"NoToolButton", "BroomToolButton", "SprayToolButton",
                                             "WrenchToolButton"};
constexpr int kMaxTrashBags = 8;    // TrashBag0.. looked for
constexpr int kFootprints = 3;      // Footprint0..2, swept from the last
constexpr int kMaxBillboards = 64;  // boards the billboard planner looks at

// Brings an angle into -180..180 so that a turn goes the short way round: 350 becomes -10.
float Wrap(float degrees) { return std::remainder(degrees, 360.f); }
// Heading in degrees on the ground plane: 0 along +z, 90 along +x. The arguments are x before z on
// purpose, and height plays no part.
float YawOf(Vec3 d) { return std::atan2(d.x, d.z) * engine::math::kRad2Deg; }
// Distance over the ground. Height is left out, so a target above or below the player can still be
// reached.
float Flat(Vec3 a, Vec3 b) { return glm::distance(Vec2{a.x, a.z}, Vec2{b.x, b.z}); }
Vec3 Floor(Vec3 p) { return {p.x, 0, p.z}; }

engine::World& W() { return engine::World::current(); }
// Game time, which stands still while the game is paused; time limits and retry delays measured
// with it stop too.
double Now() { return W().time().time(); }
engine::GameObject* Shown(std::string_view name) { return W().Find(name); }
engine::Button* ShownButton(std::string_view name) {
  engine::GameObject* go = Shown(name);
  return go ? go->GetComponent<engine::Button>() : nullptr;
}
// A null object or button counts as not shown, so callers can pass optional fields straight in.
bool IsShown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
bool IsShown(const engine::Button* b) { return b && b->gameObject().activeInHierarchy(); }

// `prefix` followed by the number, in place.
struct Numbered {
  // Keeps 24 of the 64 characters for the number, more than the 20 digits of the largest 64-bit
  // value, and cuts a prefix longer than 40. "TrashBag" and 3 give "TrashBag3", built without a
  // heap allocation.
  Numbered(std::string_view prefix, std::size_t n) {
    const std::size_t k = std::min(prefix.size(), sizeof text - 24);
    std::copy_n(prefix.data(), k, text);
    size = static_cast<std::size_t>(std::to_chars(text + k, text + sizeof text, n).ptr - text);
  }
  // Points into this object, so with a temporary the view may be used only within the same
  // expression, as in Shown(Numbered(...).view()).
  std::string_view view() const { return {text, size}; }
  char text[64];
  std::size_t size = 0;
};

// Used for log lines when no button was found at the spot: names whatever else lies on top there.
std::string Covering(Vec2 at) {
  const engine::Screen& s = W().platform().screen();
  const engine::GameObject* top =
      engine::PickTarget(W(), at, {static_cast<float>(s.width()), static_cast<float>(s.height())});
  return top ? top->name() : std::string("nothing");
}

// Aiming at the collider's centre suits objects whose origin lies at their foot or edge; without a
// collider the origin has to do.
Vec3 CentreOf(const engine::GameObject& go) {
  if (const auto* c = go.GetComponent<engine::Collider>()) return c->bounds().center;
  return go.transform().position();
}

// Joins the two parts in a fixed buffer and cuts what does not fit. "scripted player: gave up: "
// takes 26 of the 96 characters, which leaves 70 for the task's name.
void LogTask(std::string_view prefix, std::string_view what) {
  if (!W().log().enabled()) return;
  char line[96];
  const std::size_t p = std::min(prefix.size(), sizeof line);
  std::copy_n(prefix.data(), p, line);
  const std::size_t w = std::min(what.size(), sizeof line - p);
  std::copy_n(what.data(), w, line + p);
  W().log().Info(std::string_view(line, p + w));
}

}  // namespace

// ---------------------------------------------------------------- the plan

ScriptedPlayer::Label::Label(std::string_view a, std::string_view b, std::string_view c) {
  // Parts are joined in order and cut without notice once the text is full. Labels also carry the
  // object names that buttons and screens are looked up by, so such a name must fit whole or the
  // lookup searches for a shortened one.
  for (std::string_view part : {a, b, c}) {
    const std::size_t n = std::min(part.size(), text_.size() - size_);
    std::copy_n(part.data(), n, text_.data() + size_);
    size_ += n;
  }
}

// The queue is a ring: with a head of 6 and 3 tasks in a ring of, say, 8, the new one goes to slot
// (6 + 3) % 8 = 1. When full, the new task is dropped with an error and the earlier ones stay, so
// the plan loses its end.
void ScriptedPlayer::Queue::push_back(const Task& t) {
  if (count_ == kCapacity) {
    engine::log().Error("scripted player: a plan longer than its queue");
    return;
  }
  tasks_[(head_ + count_) % kCapacity] = t;
  ++count_;
}

// The slot is overwritten with an empty task so that its handles to buttons, pieces and machines
// are let go. A reference to the front task, like the one Update holds, shows that empty task
// afterwards and must not be read for the old one.
void ScriptedPlayer::Queue::pop_front() {
  if (count_ == 0) return;
  tasks_[head_] = Task{};
  head_ = (head_ + 1) % kCapacity;
  --count_;
}

void ScriptedPlayer::Queue::clear() {
  while (!empty()) pop_front();
  head_ = 0;
}

// The view points into the front task's label, so it is good only until the queue changes. Empty
// when nothing is planned.
std::string_view ScriptedPlayer::task() const {
  return tasks_.empty() ? std::string_view() : tasks_.front().what.view();
}

void ScriptedPlayer::Awake() {
  rng_.seed(seed);
  avoided_.reserve(16);
  corners_.reserve(64);
}

// ---------------------------------------------------------------- fingers

Vec2 ScriptedPlayer::ScreenSize() const {
  const engine::Screen& s = W().platform().screen();
  return {static_cast<float>(s.width()), static_cast<float>(s.height())};
}

// Puts the thumb on the stick or lifts it, and does nothing if it is already as asked, so tasks
// can call it each frame. The drag goes straight up by the full radius, which means full speed
// ahead; direction is steered through the look pad alone.
void ScriptedPlayer::Thumb(bool forward) {
  if (!stick_) return;
  const engine::Rect* rect = stick_->GetComponent<engine::Rect>();
  if (!rect) return;
  const Vec2 centre = rect->ScreenRect(ScreenSize()).center();
  if (forward && !stick_->held()) {
    // A hidden stick, or one that refuses the touch, leaves the thumb up; RunWalk asks again on
    // its next step.
    if (!stick_->gameObject().activeInHierarchy() || !stick_->OnPointerDown({centre, {0, 0}, kStickFinger}))
      return;
    const Vec2 top{0, stick_->radiusPixels()};
    stick_->OnDrag({centre + top, top, kStickFinger});
  } else if (!forward && stick_->held()) {
    stick_->OnPointerUp({centre, {0, 0}, kStickFinger});
  }
}

// Turns a wish in degrees into a drag in pixels, undoing the player's sensitivity setting. With a
// sensitivity of 2 and, say, 0.1 degrees per pixel, a turn of 4 degrees is 4 / (2 * 0.1) = 20
// pixels. Larger turns are clamped to kMaxTurnPerFrame; the callers that aim work out the error
// afresh each frame, so the rest follows in later frames.
void ScriptedPlayer::DragLook(float yawDegrees, float pitchDegrees) {
  if (!pad_ || !look_ || !pad_->gameObject().activeInHierarchy()) return;
  const engine::Rect* rect = pad_->GetComponent<engine::Rect>();
  if (!rect) return;
  const engine::PixelRect area = rect->ScreenRect(ScreenSize());
  const float perPixel = engine::TouchLook::kDegreesPerPixel;
  const float yaw = std::clamp(yawDegrees, -kMaxTurnPerFrame, kMaxTurnPerFrame);
  const float pitch = std::clamp(pitchDegrees, -kMaxTurnPerFrame, kMaxTurnPerFrame);
  // The lower bound keeps a sensitivity of zero from dividing by zero below.
  const float sx = std::max(look_->sensitivityX, 0.01f), sy = std::max(look_->sensitivityY, 0.01f);
  // A player who inverted the look drags the other way to look up.
  const float up = look_->invertY ? -1.f : 1.f;
  const Vec2 delta{yaw / (sx * perPixel), up * pitch / (sy * perPixel)};
  // A long turn one way would carry the finger off the pad, so it starts again from the centre
  // before such a drag.
  if (!area.Contains(padFinger_ + delta)) padFinger_ = area.center();
  padFinger_ += delta;
  pad_->OnDrag({padFinger_, delta, kPadFinger});
}

// One try at a press. Running means the button is missing, hidden, not pressable yet or still
// being scrolled into view, and the caller's time limit decides how long that may go on. Failed
// means it is covered or refused the click. Done is returned only after a click went through.
Status ScriptedPlayer::PressStep(engine::Button* button) {
  if (!button || !button->gameObject().activeInHierarchy() || !button->pressable()) return Status::Running;
  const engine::Rect* rect = button->GetComponent<engine::Rect>();
  if (!rect) return Status::Failed;
  const Vec2 screen = ScreenSize();
  const Vec2 at = rect->ScreenRect(screen).center();
  // The pick asks what a finger at this spot would really hit. Without it the player could press
  // buttons that lie under a panel.
  engine::Button* under = engine::PickButton(W(), at, screen);
  if (under == button) {
    if (!button->Click()) return Status::Failed;
    ++counts_.presses;
    return Status::Done;
  }
  // Outside its list's view: scroll the list toward it, as a finger would.
  if (auto* view = button->gameObject().GetComponentInParent<engine::ScrollRect>()) {
    const engine::PixelRect shown = view->ViewRect(screen);
    if (!shown.Contains(at)) {
      // Moves the row toward the middle of the list's view, at most kScrollStep pixels per axis
      // and frame. A row 500 pixels too low asks for -500 and gets one clamped step; the next
      // frame measures again. If Scroll returns false, the button is treated as covered.
      const Vec2 want = shown.center() - at;
      const Vec2 delta{std::clamp(want.x, -kScrollStep, kScrollStep),
                       std::clamp(want.y, -kScrollStep, kScrollStep)};
      if (view->Scroll(delta, screen)) return Status::Running;
    }
  }
  if (W().log().enabled())
    engine::log().Info(engine::Str("scripted player: ", button->gameObject().name(), " at ", at.x, ",", at.y,
                                   " is covered by ", under ? under->gameObject().name() : Covering(at)));
  return Status::Failed;
}

// ---------------------------------------------------------------- tasks

ScriptedPlayer::Target ScriptedPlayer::HudButton(engine::Button* game::UIManager::*field) {
  // Keeps the pointer to the UIManager field, not the button, so Resolve reads the field when the
  // task runs. A plan can therefore name a button that is assigned later.
  Target t;
  t.kind = Target::Kind::Hud;
  t.hud = field;
  return t;
}

// Looked up by name each time it is resolved, for buttons that may not exist yet while the plan is
// made.
ScriptedPlayer::Target ScriptedPlayer::Named(std::string_view name) {
  Target t;
  t.kind = Target::Kind::Named;
  t.name = Label(name);
  return t;
}

ScriptedPlayer::Target ScriptedPlayer::Fixed(engine::Button* button) {
  Target t;
  t.kind = Target::Kind::Fixed;
  t.fixed = button;
  return t;
}

// The time limit is in game seconds and counts from the task's first run in Update, not from when
// it was queued.
ScriptedPlayer::Task ScriptedPlayer::Make(Task::Kind kind, Label what, double seconds) {
  Task t;
  t.kind = kind;
  t.what = what;
  t.seconds = seconds;
  return t;
}

// Arrival is within stopAt metres of the target. closeEnough is the looser distance, accepted only
// when the player is stuck, for targets that something solid keeps out of reach.
ScriptedPlayer::Task ScriptedPlayer::Walk(Label what, Vec3 target, float stopAt, float closeEnough,
                                          double seconds) {
  Task t = Make(Task::Kind::Walk, what, seconds);
  t.target = target;
  t.stopAt = stopAt;
  t.closeEnough = closeEnough;
  return t;
}

ScriptedPlayer::Task ScriptedPlayer::Look(Label what, Vec3 point) {
  Task t = Make(Task::Kind::Look, what, 10);
  t.target = point;
  return t;
}

ScriptedPlayer::Task ScriptedPlayer::Press(Label what, Target button, double seconds) {
  Task t = Make(Task::Kind::Press, what, seconds);
  t.button = button;
  return t;
}

ScriptedPlayer::Task ScriptedPlayer::PressNamed(std::string_view name, double seconds) {
  return Press(Label("press ", name), Named(name), seconds);
}

ScriptedPlayer::Task ScriptedPlayer::Hold(Label what, Target button, Until done, double seconds) {
  // The task's limit is six seconds longer than the hold, which leaves time for the button to
  // appear. A hold of 3.4 seconds gets 9.4 in all.
  Task t = Make(Task::Kind::Hold, what, seconds + 6);
  t.holdSeconds = seconds;
  t.button = button;
  t.until = done;
  return t;
}

// Running out of time is a failure here and drops the rest of the plan. Idle below is for waits
// whose end by the clock is just as welcome.
ScriptedPlayer::Task ScriptedPlayer::WaitFor(Label what, Until done, double seconds) {
  Task t = Make(Task::Kind::Wait, what, seconds);
  t.until = done;
  return t;
}

ScriptedPlayer::Task ScriptedPlayer::Idle(Label what, Until done, double seconds) {
  Task t = WaitFor(what, done, seconds);
  t.doneOnTimeout = true;
  return t;
}

ScriptedPlayer::Task ScriptedPlayer::WaitView() {
  return WaitFor(Label("wait for the view"), {Until::Kind::ViewFree, {}, {}}, 40);
}

ScriptedPlayer::Task ScriptedPlayer::ShowTab(std::string_view tab) {
  // The register's tab buttons and the screens they show.
  Task t = Make(Task::Kind::ShowTab, Label("open ", tab), 5);
  t.button = Named(tab);
  // Swaps the last three letters for "Screen": "BillsTab" gives "BillsScreen". The tab's name must
  // therefore end in "Tab", and the screen object must follow the same pattern.
  t.screen = Label(tab.substr(0, tab.size() - 3), "Screen");
  return t;
}

// Called at each step that needs the button, so a target may give null at first and a button
// later. PressStep and RunHold take null as "not there yet" and go on waiting.
engine::Button* ScriptedPlayer::Resolve(const Target& target) const {
  switch (target.kind) {
    case Target::Kind::None:
      return nullptr;
    case Target::Kind::Hud:
      return hud_ ? hud_->*target.hud : nullptr;
    case Target::Kind::Named:
      return ShownButton(target.name.view());
    case Target::Kind::Fixed:
      return target.fixed.get();
    case Target::Kind::FirstCatalogueRow: {
      const game::ShopManager* shop = game::ShopManager::instance;
      return shop && !shop->shopItems.empty() ? shop->shopItems[0]->button : nullptr;
    }
    case Target::Kind::FirstBill: {
      const game::BillsHandler* bills = game::BillsHandler::instance;
      return bills && !bills->Bills.empty() ? bills->Bills.front()->button : nullptr;
    }
  }
  return nullptr;
}

// A missing register or HUD makes its condition false, so such a wait goes on to its limit. A
// piece or machine whose handle is empty makes its condition true, because there is nothing left
// to clean or repair.
bool ScriptedPlayer::Holds(const Until& until) const {
  switch (until.kind) {
    case Until::Kind::Always:
      return true;
    case Until::Kind::Never:
      return false;
    case Until::Kind::ViewFree:
      return !Guided();
    case Until::Kind::AtRegister:
      return AtRegister();
    case Until::Kind::PurchasePanelShown:
      return hud_ && IsShown(hud_->PurchasePanel);
    case Until::Kind::RequestShown: {
      const game::CashCounterManager* reg = game::CashCounterManager::Instance;
      return reg && IsShown(reg->PopUpMessage);
    }
    case Until::Kind::LineWaiting: {
      const game::CashCounterManager* reg = game::CashCounterManager::Instance;
      return reg && !reg->CustomerQueue.empty();
    }
    case Until::Kind::PieceGone:
      return !until.piece;
    case Until::Kind::Repaired:
      return !until.machine || until.machine->isRepaired;
  }
  return false;
}

// Runs one step of the task. Apart from LookAround, the kinds that stand still lift the thumb
// first, so a walk cannot carry on into a press or a wait.
ScriptedPlayer::Status ScriptedPlayer::Run(Task& t) {
  switch (t.kind) {
    case Task::Kind::Walk:
      return RunWalk(t);
    case Task::Kind::Look:
      return RunLook(t);
    case Task::Kind::Press:
      Thumb(false);
      return PressStep(Resolve(t.button));
    case Task::Kind::Hold:
      return RunHold(t);
    case Task::Kind::Wait:
      Thumb(false);
      return Holds(t.until) ? Status::Done : Status::Running;
    case Task::Kind::Equip:
      return RunEquip(t);
    case Task::Kind::ShowTab: {
      Thumb(false);
      if (Shown(t.screen.view())) return Status::Done;  // its button is not pressable while it is shown
      const Status s = PressStep(Resolve(t.button));
      // A click only asks for the screen. The task stays running until the check above sees the
      // screen shown, so later tasks can count on it.
      return s == Status::Done ? Status::Running : s;
    }
    case Task::Kind::LookAround:
      DragLook(4, 0);
      return Status::Done;
    case Task::Kind::WalkAStep:
      // The flag splits the step over two frames: thumb down in the first, up in the second, so
      // the game has a frame with the stick held.
      if (!t.flag) {
        Thumb(true);
        t.flag = true;
        return Status::Running;
      }
      Thumb(false);
      return Status::Done;
  }
  return Status::Failed;
}

// Follows a path corner by corner, steering with the look pad and walking while it faces the next
// corner. flag says that corners_ holds this task's path. The list is shared by all walks, so a
// new task, with its flag unset, has to fill it before use. While the guidance holds the view the
// player stands, but the task's time limit goes on.
ScriptedPlayer::Status ScriptedPlayer::RunWalk(Task& t) {
  if (!body_) return Status::Failed;
  if (Guided()) {
    Thumb(false);
    return Status::Running;
  }
  const Vec3 at = body_->position();
  if (Flat(at, t.target) <= t.stopAt) {
    Thumb(false);
    return Status::Done;
  }
  if (!t.flag) {
    corners_.clear();
    // With no path found, a straight line to the target is tried, and the stuck check below ends
    // it if something is in the way.
    if (!W().nav().CalculatePath(at, t.target, corners_) || corners_.empty()) corners_.assign({at, t.target});
    // The path may end at the nearest walkable point. The real target replaces that end, so the
    // last stretch heads for the place that arrival is measured from.
    corners_.back() = t.target;
    t.flag = true;
    // Corner 0 is where the player stands, so the walk begins with corner 1 when there is one.
    t.corner = corners_.size() > 1 ? 1 : 0;
    t.mark = at;
    t.markAt = Now();
  }
  while (t.corner + 1 < corners_.size() && Flat(at, corners_[t.corner]) < kCornerReached) ++t.corner;
  const Vec3 next = corners_[t.corner];
  // Progress: stuck against something, plan again from here; twice, the
  // place is out of reach.
  if (Now() - t.markAt > kStuckSeconds) {
    // Compares with the place of the last check, some two seconds ago. Less than 0.15 m of
    // movement counts as stuck, and so does standing still to turn for that long.
    if (Flat(at, t.mark) < kProgress) {
      if (Flat(at, t.target) <= t.closeEnough) {
        Thumb(false);
        return Status::Done;
      }
      // The first two stuck checks each lead to a new path and the third gives up, so a player who
      // cannot move at all fails after about six seconds. The count is not reset by progress in
      // between.
      if (++t.replans > 2) {
        Thumb(false);
        return Status::Failed;
      }
      t.flag = false;
    }
    t.mark = at;
    t.markAt = Now();
  }
  // Both headings may lie on either side of 180: facing 170 with the corner at -170 gives -340,
  // which Wrap turns into 20 to the right.
  const float error = Wrap(YawOf(next - at) - Yaw());
  if (std::abs(error) > 0.5f) DragLook(error, 0);
  // Outside kWalkWithin the player stops and turns on the spot. Walking on while facing the wrong
  // way would swing wide of the path and into things.
  Thumb(std::abs(error) < kWalkWithin);
  return Status::Running;
}

// Turns the view until yaw and pitch are both within kAimed of the target, then sets flag and
// finishes a frame later. The target is a fixed point taken when the plan was made, so something
// that has moved since is not followed.
ScriptedPlayer::Status ScriptedPlayer::RunLook(Task& t) {
  if (!look_ || !body_) return Status::Failed;
  Thumb(false);
  if (Guided()) return Status::Running;
  if (t.flag) return Status::Done;  // one more frame: the ray looks along the new view
  const Vec3 d = t.target - Eye();
  const float yawError = Wrap(YawOf(d) - Yaw());
  // Pitch above the horizon from the height difference and the ground distance: a point 1 m below
  // the eye and 1 m away is at -45 degrees.
  const float pitch = std::atan2(d.y, glm::length(Vec2{d.x, d.z})) * engine::math::kRad2Deg;
  const float pitchError = pitch - look_->vertical();
  if (std::abs(yawError) < kAimed && std::abs(pitchError) < kAimed) {
    t.flag = true;
    return Status::Running;
  }
  DragLook(yawError, pitchError);
  return Status::Running;
}

// Has two phases, told apart by held. Before the press it waits for the button to be shown and
// pressable; after it, the finger stays down until the condition holds, the time is up or the
// button disappears. A condition that already holds ends the task without a press.
ScriptedPlayer::Status ScriptedPlayer::RunHold(Task& t) {
  Thumb(false);
  engine::Button* b = t.held.get();
  if (!b) {
    if (Holds(t.until)) return Status::Done;
    engine::Button* want = Resolve(t.button);
    if (!IsShown(want) || !want->pressable()) return Status::Running;
    const engine::Rect* rect = want->GetComponent<engine::Rect>();
    // Without a rect there is no place to touch; the point off the screen serves only the log
    // line, and the task fails.
    const Vec2 at = rect ? rect->ScreenRect(ScreenSize()).center() : Vec2{-1, -1};
    engine::Button* under = rect ? engine::PickButton(W(), at, ScreenSize()) : nullptr;
    if (under != want || !want->PointerDown()) {
      if (W().log().enabled())
        engine::log().Info(engine::Str("scripted player: ", want->gameObject().name(), " is covered by ",
                                       under ? under->gameObject().name() : Covering(at)));
      return Status::Failed;
    }
    ++counts_.presses;
    t.held = want;
    t.since = Now();
    return Status::Running;
  }
  if (Holds(t.until) || Now() - t.since > t.holdSeconds || !IsShown(b)) {
    if (b->held()) b->PointerUp();
    t.held.reset();
    // The condition is asked again after the release, so work that the release itself completes
    // still counts as done.
    return Holds(t.until) ? Status::Done : Status::Failed;
  }
  return Status::Running;
}

// Changes tool in up to two presses: the tools button brings up the choice, then the tool's own
// button picks it. Neither press ends the task; only EquipedTool having the wanted value does. If
// the tool's button is already on screen, the first press is skipped.
ScriptedPlayer::Status ScriptedPlayer::RunEquip(Task& t) {
  Thumb(false);
  game::PlayerManager* hands = game::PlayerManager::instance;
  if (hands && hands->EquipedTool == t.tool) return Status::Done;
  engine::Button* toolButton = ShownButton(kToolButtons[t.tool]);
  if (toolButton) return PressStep(toolButton) == Status::Failed ? Status::Failed : Status::Running;
  // The tools button has been pressed and the tool's button is not up yet. Waiting here keeps the
  // first press from being repeated.
  if (t.flag) return Status::Running;
  const Status s = PressStep(hud_ ? hud_->ToolsButton : nullptr);
  if (s == Status::Done) t.flag = true;
  return s == Status::Failed ? Status::Failed : Status::Running;
}

// ---------------------------------------------------------------- the scene

bool ScriptedPlayer::Bind() {
  // Called each frame, and returns early while the HUD is the one already bound and the player was
  // found. A different HUD means a new scene: tasks and pointers from the old one are dropped
  // before anything uses them. With no body found, body_ stays null, so the search is made again
  // next frame.
  game::UIManager* hud = game::UIManager::instance;
  if (hud == hud_ && body_) return true;
  hud_ = hud;
  tasks_.clear();
  body_ = nullptr;
  look_ = nullptr;
  walk_ = nullptr;
  stick_ = nullptr;
  pad_ = nullptr;
  lastTutorialStep_ = -1;
  registerEmptySince_ = -1;
  covered_ = false;
  adView_ = W().FindObjectOfType<pkg::SandboxAdView>();
  if (!hud) return false;
  game::Recycling_Manager* store = game::Recycling_Manager::instance;
  if (!store || !store->PlayerObject) return false;
  engine::GameObject& player = *store->PlayerObject;
  body_ = &player.transform();
  look_ = player.GetComponent<engine::TouchLook>();
  walk_ = player.GetComponent<engine::FirstPersonController>();
  // Each loop keeps the last object found, so with several sticks or pads the earlier ones are
  // ignored.
  for (auto* s : W().FindObjectsOfType<engine::VirtualJoystick>(true)) stick_ = s;
  for (auto* p : W().FindObjectsOfType<game::TrackPad>(true)) pad_ = p;
  if (pad_)
    if (const auto* rect = pad_->GetComponent<engine::Rect>())
      padFinger_ = rect->ScreenRect(ScreenSize()).center();
  return look_ && stick_ && pad_;
}

// The tutorial's camera guidance holds the view while CamBlock is shown.
bool ScriptedPlayer::Guided() const {
  const game::TutorialManager* tutorial = game::TutorialManager::instance;
  return tutorial && IsShown(tutorial->CamBlock);
}

bool ScriptedPlayer::AtRegister() const {
  const game::CashCounterManager* reg = game::CashCounterManager::Instance;
  return reg && (IsShown(reg->CounterCamera) || IsShown(reg->ZoomedCamera));
}

float ScriptedPlayer::Yaw() const { return body_ ? YawOf(body_->forward()) : 0.f; }

// Aiming starts from the camera, since the view is what gets turned. Without one, a point 1.6 m
// above the body stands in for the eye.
Vec3 ScriptedPlayer::Eye() const {
  if (look_ && look_->camera()) return look_->camera()->position();
  return body_ ? body_->position() + Vec3{0, 1.6f, 0} : Vec3{0, 0, 0};
}

// Cash that buying stations and billboards must leave untouched: the bill as calculated now, or
// nothing when there is no bills handler.
float ScriptedPlayer::Reserve() const {
  const game::BillsHandler* bills = game::BillsHandler::instance;
  return bills ? bills->calculateBill() : 0.f;
}

// ---------------------------------------------------------------- the frame

void ScriptedPlayer::Update() {
  // Before the yard (the splash, the menu) an app-open ad may cover the
  // screen: it is closed as soon as it may be, and nothing else is pressed.
  if (!game::UIManager::instance) {
    if (!adView_) adView_ = W().FindObjectOfType<pkg::SandboxAdView>();
    if (pkg::SandboxAdView* ad = adView_.get(); ad && ad->shown()) {
      // The close button is left alone while a reward is still to come, so the ad is not closed
      // before it has paid out.
      if (!ad->rewardStillToCome() && IsShown(ad->closeButton) && PressStep(ad->closeButton) == Status::Done)
        ++counts_.adsClosed;
      return;
    }
  }
  game::MainMenu* menu = game::UIManager::instance ? nullptr : W().FindObjectOfType<game::MainMenu>();
  if (menu) {
    // Forgetting the HUD and the body makes Bind start afresh when a store scene comes up after
    // the menu.
    hud_ = nullptr;
    body_ = nullptr;
    tasks_.clear();
    // Real time, not game time, so the wait does not depend on the time scale. Once kMenuWait is
    // over the press is tried each frame until it goes through, and then the wait starts anew in
    // case the menu is still there.
    if (menuSince_ < 0) menuSince_ = W().time().realtimeSinceStartup();
    if (W().time().realtimeSinceStartup() - menuSince_ >= kMenuWait &&
        PressStep(menu->PlayBtn) == Status::Done)
      menuSince_ = -1;
    return;
  }
  menuSince_ = -1;
  if (!Bind()) return;
  if (IsShown(hud_->Loading)) return;
  if (Covered()) return;

  // A paused game stops game time, and with it every task's clock: whatever
  // was in hand gives way to the resume button.
  // (A panel still shown at full game speed is fading out after a resume.)
  if (IsShown(hud_->PausePanel) && W().time().timeScale() == 0.f &&
      (tasks_.empty() || tasks_.front().what.view() != kResume)) {
    // The task in hand could not time out while game time stands still, so it is dropped instead
    // of kept. The resume press is queued alone, and ordinary planning takes over once it is done.
    Thumb(false);
    tasks_.clear();
    Add(PressNamed("ResumeButton"));
  }

  if (tasks_.empty()) {
    ++counts_.plans;
    game::Recycling_Manager* store = game::Recycling_Manager::instance;
    if (const game::DayReport* report = game::DayReport::instance; report && report->reportShown()) {
      // Read, then closed with its one press.
      Add(PressNamed("DayReportClose"));
      // Counted when the press is planned, not when the report has closed; a press that fails and
      // is planned again counts twice. The other counters raised in the planners work the same
      // way.
      ++counts_.reportsClosed;
    } else if (store && store->IsTutorial && game::TutorialManager::instance)
      PlanTutorial();
    else
      PlanStore();
    // A planner may find nothing to do; then planning is simply tried again next frame.
    if (tasks_.empty()) return;
  }
  Task& t = tasks_.front();
  if (t.started < 0) {
    // The clock starts at the first run, so tasks further back in the queue do not age while they
    // wait.
    t.started = Now();
    LogTask("scripted player: ", t.what.view());
  }
  // The limit is checked before the step. A task that is out of time gets no further step and ends
  // as done or failed according to doneOnTimeout.
  Status s = Now() - t.started > t.seconds ? (t.doneOnTimeout ? Status::Done : Status::Failed) : Run(t);
  if (s == Status::Running) return;
  if (s == Status::Failed) {
    ++counts_.tasksFailed;
    LogTask("scripted player: gave up: ", t.what.view());
    Thumb(false);
    // The rest of the plan goes too, since its tasks build on each other: sweeping makes no sense
    // if the walk to the dirt failed.
    tasks_.clear();
    // Without a pause for this piece, the next plan would most likely choose the same nearest one
    // and fail the same way again.
    if (cleaning_) avoided_.push_back({cleaning_, Now() + kAvoidSeconds});
    cleaning_.reset();
    return;
  }
  tasks_.pop_front();
  // cleaning_ lasts until the whole plan is through, so that a failure in any of its tasks is put
  // down to the piece.
  if (tasks_.empty()) cleaning_.reset();
}

// Returns true while an ad or the ad-break panel is up, and Update then does nothing else.
// covered_ marks the first such frame, so fingers are lifted and the plan dropped just once. The
// dropped plan is not a failure: it is not counted as one and its piece is not avoided.
bool ScriptedPlayer::Covered() {
  pkg::SandboxAdView* ad = adView_.get();
  const bool adUp = ad && ad->shown();
  const game::Recycling_Manager* store = game::Recycling_Manager::instance;
  if (!adUp && !(store && IsShown(store->Ad_Break_Panel))) {
    covered_ = false;
    return false;
  }
  if (!covered_) {  // it came just now: fingers off, the plan dropped
    covered_ = true;
    Thumb(false);
    // A button held down by RunHold has to be let go by hand, because the task that would do it is
    // about to be cleared.
    if (!tasks_.empty())
      if (engine::Button* held = tasks_.front().held.get(); held && held->held()) held->PointerUp();
    tasks_.clear();
    cleaning_.reset();
  }
  if (adUp && !ad->rewardStillToCome() && IsShown(ad->closeButton) &&
      PressStep(ad->closeButton) == Status::Done)
    ++counts_.adsClosed;
  return true;
}

// ---------------------------------------------------------------- plans

void ScriptedPlayer::Equip(int tool) {
  Task t = Make(Task::Kind::Equip, Label("equip ", kToolButtons[tool]), 8);
  t.tool = tool;
  Add(t);
}

// Walks to a spot, aims at the object and presses the interact button. The order matters because
// the press waits up to three seconds for the button to become pressable, with the player already
// standing and facing the right way.
void ScriptedPlayer::InteractAt(std::string_view name, Vec3 from, Vec3 lookAt) {
  Add(Walk(Label("walk to ", name), from, 0.3f));
  Add(Look(Label("look at ", name), lookAt));
  Add(Press(Label("interact with ", name), HudButton(&game::UIManager::interactButton), 3));
}

// Stands about 1.3 m away on the diagonal (0.9 m along each axis). Adds nothing when no tool of
// that name is found.
void ScriptedPlayer::PickUpYardTool(std::string_view name) {
  if (engine::GameObject* tool = Shown(name)) {
    const Vec3 at = tool->transform().position();
    InteractAt(name, at + Vec3{0.9f, 0, -0.9f}, CentreOf(*tool));
  }
}

// Walks to the till side of the counter, looks at the register and steps up.
void ScriptedPlayer::AtTheRegister() {
  game::CashCounterManager* reg = game::CashCounterManager::Instance;
  if (!reg) return;
  engine::Transform& counter = reg->transform();
  Vec3 size{3, 1.1f, 0.8f};
  if (const auto* box = reg->GetComponent<engine::BoxCollider>()) size = box->size();
  // In the counter's own space, so a turned counter works too. With the default depth of 0.8 the
  // spot is at z = -0.4 - 0.6 = -1.0, which is 0.6 m clear of its edge.
  const Vec3 till = counter.TransformPoint({0, 0, -size.z / 2 - 0.6f});
  Equip(kHands);
  Add(Walk(Label("walk to the register"), Floor(till), 0.25f));
  // Aims 0.2 m below the top of the counter: at 0.9 m for the default height of 1.1.
  Add(Look(Label("look at the register"), counter.TransformPoint({0, size.y - 0.2f, 0.1f})));
  Add(Press(Label("step up to the register"), HudButton(&game::UIManager::interactButton), 3));
  Add(WaitFor(Label("the register"), {Until::Kind::AtRegister, {}, {}}, 2));
  ++counts_.registerVisits;
}

// At the register: answers the head of the line. Returns whether there was
// anything to do.
bool ScriptedPlayer::PlanRegisterWork() {
  game::CashCounterManager* reg = game::CashCounterManager::Instance;
  if (!reg) return false;
  if (IsShown(reg->PopUpMessage) && reg->popUpText) {
    const std::string& asked = reg->popUpText->text();
    // The request is recognised by its text alone, and the index of the matching name is also the
    // index of the button that sells it. The two lists must keep the same order. A text that
    // matches none gives false, with nothing queued.
    for (std::size_t i = 0; i < game::kSubscriptionTypeNames.size(); ++i) {
      if (asked != game::kSubscriptionTypeNames[i]) continue;
      engine::Button* answer = reg->membershipButton[i];
      if (!IsShown(answer)) Add(ShowTab("MembershipTab"));
      Add(Press(Label("sell ", asked), Fixed(answer), 3));
      ++counts_.sales;
      return true;
    }
    return false;
  }
  const game::Recycling_Manager* store = game::Recycling_Manager::instance;
  if (!reg->CustomerQueue.empty() || (store && store->IsTutorial)) {
    // Six seconds for the head of the line to ask, three in the tutorial when nobody stands there
    // yet. It is an Idle, so no request in that time leads to a new plan and not to a failure.
    Add(Idle(Label("a request"), {Until::Kind::RequestShown, {}, {}}, reg->CustomerQueue.empty() ? 3 : 6));
    return true;
  }
  return false;
}

// A purchase panel is open: buy.
void ScriptedPlayer::BuyFromPanel() {
  Add(WaitFor(Label("the purchase panel"), {Until::Kind::PurchasePanelShown, {}, {}}, 2));
  Add(Press(Label("buy"), HudButton(&game::UIManager::PurchaseBtn)));
}

bool ScriptedPlayer::VideoTryDue() const { return Now() - lastVideoAt_ >= kVideoRetrySeconds; }

// Opens a row's purchase panel as a purchase would, but takes the given video offer in place of
// paying. It ends on the membership tab, ready for the next customer.
void ScriptedPlayer::VideoFromRegisterTab(std::string_view tab, Target row,
                                          engine::Button* game::UIManager::*offer) {
  Add(ShowTab(tab));
  // Always holds at once, so this wait amounts to a pause of one frame, and the row is looked for
  // on the frame after the screen came up.
  Add(WaitFor(Label("the list"), {Until::Kind::Always, {}, {}}, 1));
  Add(Press(Label("a row of ", tab), row));
  Add(WaitFor(Label("the purchase panel"), {Until::Kind::PurchasePanelShown, {}, {}}, 2));
  Add(Press(Label("watch a video"), HudButton(offer)));
  Add(ShowTab("MembershipTab"));
  // Set when the plan is made, so a try that fails also has to wait kVideoRetrySeconds before the
  // next.
  lastVideoAt_ = Now();
  ++counts_.videoOffers;
}

void ScriptedPlayer::UseRegisterTab(std::string_view tab, Target row) {
  Add(ShowTab(tab));
  Add(WaitFor(Label("the list"), {Until::Kind::Always, {}, {}}, 1));
  Add(Press(Label("a row of ", tab), row));
  BuyFromPanel();
  Add(ShowTab("MembershipTab"));
}

// ---------------------------------------------------------------- the tutorial

// The plan of each step the tutorial waits at; a step with no row waits.
const ScriptedPlayer::StepPlan ScriptedPlayer::kTutorialPlans[] = {
    {game::TutorialStep::LookAround, &ScriptedPlayer::PlanLookAround},
    {game::TutorialStep::Walk, &ScriptedPlayer::PlanWalkAStep},
    {game::TutorialStep::BuyStore, &ScriptedPlayer::PlanBuyStore},
    {game::TutorialStep::NameStore, &ScriptedPlayer::PlanNameStore},
    {game::TutorialStep::ClearTrash, &ScriptedPlayer::PlanClearTrash},
    {game::TutorialStep::PickUpBroom, &ScriptedPlayer::PlanPickUpBroom},
    {game::TutorialStep::EquipBroom, &ScriptedPlayer::PlanEquipBroom},
    {game::TutorialStep::SweepMud, &ScriptedPlayer::PlanSweepMud},
    {game::TutorialStep::PickUpSpray, &ScriptedPlayer::PlanPickUpSpray},
    {game::TutorialStep::EquipSpray, &ScriptedPlayer::PlanEquipSpray},
    {game::TutorialStep::RemoveSmell, &ScriptedPlayer::PlanRemoveSmell},
    {game::TutorialStep::PickUpWrench, &ScriptedPlayer::PlanPickUpWrench},
    {game::TutorialStep::EquipWrench, &ScriptedPlayer::PlanEquipWrench},
    {game::TutorialStep::RepairMachine, &ScriptedPlayer::PlanRepairPractice},
    {game::TutorialStep::GoToCounter, &ScriptedPlayer::PlanGoToCounter},
    {game::TutorialStep::ServeCustomer, &ScriptedPlayer::PlanServeCustomer},
    {game::TutorialStep::OpenStoreTab, &ScriptedPlayer::PlanOpenStoreTab},
    {game::TutorialStep::PickMachine, &ScriptedPlayer::PlanPickMachine},
    {game::TutorialStep::BuyMachine, &ScriptedPlayer::PlanBuyFromPanel},
    {game::TutorialStep::OpenAdsTab, &ScriptedPlayer::PlanOpenAdsTab},
    {game::TutorialStep::PickAdvert, &ScriptedPlayer::PlanPickAdvert},
    {game::TutorialStep::PayAdvert, &ScriptedPlayer::PlanBuyFromPanel},
    {game::TutorialStep::OpenBillsTab, &ScriptedPlayer::PlanOpenBillsTab},
    {game::TutorialStep::PickBill, &ScriptedPlayer::PlanPickBill},
    {game::TutorialStep::PayBill, &ScriptedPlayer::PlanBuyFromPanel},
};

void ScriptedPlayer::PlanTutorial() {
  const int step = game::TutorialManager::instance->step;
  // The first plan of a step sets the count to 0 and each further one adds 1, so with a limit of,
  // say, 3, four plans are made before the player stands still. A change of step starts the count
  // again and gets it moving.
  if (step == lastTutorialStep_) {
    if (++sameStepPlans_ > kMaxSameStepPlans) return;  // stuck: stand still rather than thrash
  } else {
    sameStepPlans_ = 0;
    lastTutorialStep_ = step;
  }
  // Put before each step's own tasks: the presses and holds do not check for the guidance
  // themselves, and walks would use up their time limits on it.
  Add(WaitView());
  for (const StepPlan& row : kTutorialPlans)
    if (static_cast<int>(row.step) == step) {
      (this->*row.plan)();
      return;
    }
  // Never cannot come true, so the wait fails after a second and the plan is made again, with a
  // fresh look at the step. These plans count toward the limit above as well.
  Add(WaitFor(Label("the tutorial"), {Until::Kind::Never, {}, {}}, 1));
}

void ScriptedPlayer::PlanLookAround() { Add(Make(Task::Kind::LookAround, Label("look around"), 2)); }

void ScriptedPlayer::PlanWalkAStep() { Add(Make(Task::Kind::WalkAStep, Label("walk a step"), 2)); }

void ScriptedPlayer::PlanBuyStore() {
  if (engine::GameObject* board = Shown("GymForSale"))
    InteractAt("the sale board", board->transform().position() + Vec3{0, 0, 1.3f}, CentreOf(*board));
}

void ScriptedPlayer::PlanNameStore() { Add(PressNamed("RenameCloseButton")); }

void ScriptedPlayer::PlanClearTrash() {
  // Takes the first bag still shown and returns, so one plan deals with one bag. Gaps in the
  // numbering are passed over, since bags already gone are not found.
  for (std::size_t i = 0; i < kMaxTrashBags; ++i) {
    engine::GameObject* bag = Shown(Numbered("TrashBag", i).view());
    if (!bag) continue;
    const Vec3 at = bag->transform().position();
    Add(Walk(Label("walk to a trash bag"), at, 1.3f));
    Add(Look(Label("look at the bag"), at + Vec3{0, 0.25f, 0}));
    Add(PressNamed("LiftButton", 3));
    // Should the guidance take the view after the lift, it is waited out before the walk to the
    // container.
    Add(WaitView());
    if (engine::GameObject* bin = Shown("GarbageContainer0"))
      InteractAt("the container", bin->transform().position() + Vec3{0, 0, 1.2f}, CentreOf(*bin));
    return;
  }
}

void ScriptedPlayer::PlanPickUpBroom() { PickUpYardTool("YardBroom"); }
void ScriptedPlayer::PlanEquipBroom() { Equip(kBroom); }

void ScriptedPlayer::PlanSweepMud() {
  // The test reads i before lowering it, so the body sees 2, 1, 0 and the unsigned index does not
  // run below zero.
  for (std::size_t i = kFootprints; i-- > 0;) {
    engine::GameObject* print = Shown(Numbered("Footprint", i).view());
    if (!print) continue;
    Add(Walk(Label("walk to a footprint"), print->transform().position(), 0.6f));
    Add(Hold(Label("sweep"), HudButton(&game::UIManager::BroomButton), {Until::Kind::PieceGone, print, {}},
             4));
    return;
  }
}

void ScriptedPlayer::PlanPickUpSpray() { PickUpYardTool("YardSpray"); }
void ScriptedPlayer::PlanEquipSpray() { Equip(kSpray); }

void ScriptedPlayer::PlanRemoveSmell() {
  if (engine::GameObject* smell = Shown("PracticeSmell")) {
    Add(Walk(Label("walk to the smell"), Floor(smell->transform().position()), 0.9f));
    Add(Hold(Label("spray"), HudButton(&game::UIManager::SprayButton), {Until::Kind::PieceGone, smell, {}},
             4));
  }
}

void ScriptedPlayer::PlanPickUpWrench() { PickUpYardTool("YardWrench"); }
void ScriptedPlayer::PlanEquipWrench() { Equip(kWrench); }

void ScriptedPlayer::PlanRepairPractice() {
  // pos is the spot to stand at for using the machine; without it there is nowhere to walk and the
  // step gets no further tasks.
  game::Recycling_Mechine* m = game::TutorialManager::instance->RepairMachine;
  if (!m || !m->pos) return;
  Add(Walk(Label("walk to the broken machine"), m->pos->position(), 0.25f));
  Add(Look(Label("look at the machine"), m->transform().position() + Vec3{0, 1.f, 0}));
  Add(Hold(Label("repair"), HudButton(&game::UIManager::RepairButton), {Until::Kind::Repaired, {}, m}, 3.4));
}

void ScriptedPlayer::PlanGoToCounter() { AtTheRegister(); }
void ScriptedPlayer::PlanServeCustomer() { PlanRegisterWork(); }
void ScriptedPlayer::PlanOpenStoreTab() { Add(PressNamed("CatalogueTab")); }

void ScriptedPlayer::PlanPickMachine() {
  // The row is looked up when the press runs, not now, so a catalogue that fills only after its
  // tab opens is no trouble.
  Target first;
  first.kind = Target::Kind::FirstCatalogueRow;
  Add(Press(Label("catalogue entry 0"), first));
}

void ScriptedPlayer::PlanBuyFromPanel() {
  Add(Press(Label("buy"), HudButton(&game::UIManager::PurchaseBtn)));
}
void ScriptedPlayer::PlanOpenAdsTab() { Add(PressNamed("AdvertsTab")); }
void ScriptedPlayer::PlanPickAdvert() { Add(PressNamed("AdvertButton0")); }
void ScriptedPlayer::PlanOpenBillsTab() { Add(PressNamed("BillsTab")); }

void ScriptedPlayer::PlanPickBill() {
  Add(WaitFor(Label("the bill's row"), {Until::Kind::Always, {}, {}}, 1));
  Target first;
  first.kind = Target::Kind::FirstBill;
  Add(Press(Label("the practice bill"), first));
}

// ---------------------------------------------------------------- the store

// In priority order (the header's list): the first whose condition holds and
// that finds something to do makes the plan.
const ScriptedPlayer::Planner ScriptedPlayer::kStorePlanners[] = {
    {"close a panel", &ScriptedPlayer::PanelOpen, &ScriptedPlayer::PlanClosePanel},
    {"serve the line", &ScriptedPlayer::AtTheTill, &ScriptedPlayer::PlanServe},
    {"pay a bill", &ScriptedPlayer::AtTheTill, &ScriptedPlayer::PlanPayBill},
    {"pay a bill by video", &ScriptedPlayer::AtTheTill, &ScriptedPlayer::PlanPayBillByVideo},
    {"place a billboard", &ScriptedPlayer::AtTheTill, &ScriptedPlayer::PlanBillboard},
    {"buy a station", &ScriptedPlayer::AtTheTill, &ScriptedPlayer::PlanBuyStation},
    {"free cash", &ScriptedPlayer::AtTheTill, &ScriptedPlayer::PlanFreeCash},
    {"leave or wait", &ScriptedPlayer::AtTheTill, &ScriptedPlayer::PlanLeaveOrWait},
    {"skip the morning", &ScriptedPlayer::MorningSkipOffered, &ScriptedPlayer::PlanSkipMorning},
    {"open the doors", &ScriptedPlayer::DoorsDue, &ScriptedPlayer::PlanOpenDoors},
    {"repair", &ScriptedPlayer::RepairAllowed, &ScriptedPlayer::PlanRepair},
    {"clean", &ScriptedPlayer::CleaningDue, &ScriptedPlayer::PlanCleaning},
    {"go to the register", &ScriptedPlayer::Always, &ScriptedPlayer::PlanGoToRegister},
};

// Takes one snapshot of the store and offers it to the planners in table order. A planner that
// returns false must not have queued anything, or its tasks would run ahead of the next planner's.
// At the register the leave-or-wait row always returns true, so the rows after it are reached only
// away from the till.
void ScriptedPlayer::PlanStore() {
  game::Recycling_Manager* store = game::Recycling_Manager::instance;
  if (!store) return;
  Situation s;
  if (const game::TimeManager* clock = game::TimeManager::instance) s.hour = clock->TimeOfDay();
  s.openHours = store->IsOpenHour(s.hour);
  const game::CashCounterManager* reg = game::CashCounterManager::Instance;
  s.lineWaiting = reg && !reg->CustomerQueue.empty();
  s.mess = game::GarbageHandler::Instance ? game::GarbageHandler::Instance->Fill() : 0.f;
  for (const Planner& p : kStorePlanners)
    if ((this->*p.when)(s) && (this->*p.plan)(s)) return;
}

bool ScriptedPlayer::PanelOpen(const Situation&) const {
  return IsShown(hud_->ChangePanel) || IsShown(hud_->PurchasePanel) || Shown("TabletCloseButton");
}

// Closes one panel per plan. Another one still open is found by the next plan, ahead of all other
// chores.
bool ScriptedPlayer::PlanClosePanel(const Situation&) {
  if (IsShown(hud_->ChangePanel))
    Add(PressNamed("RenameCloseButton"));
  else if (IsShown(hud_->PurchasePanel))  // left open by a purchase that did not go through
    Add(PressNamed("ClosePurchaseBtn"));
  else
    Add(PressNamed("TabletCloseButton"));
  return true;
}

bool ScriptedPlayer::AtTheTill(const Situation&) const { return AtRegister(); }

// Having work restarts the idle time, so kRegisterIdle is measured from the last customer and not
// from the arrival at the till.
bool ScriptedPlayer::PlanServe(const Situation&) {
  if (!PlanRegisterWork()) return false;
  registerEmptySince_ = -1;
  return true;
}

// Nobody to serve: the register's screens pay and buy.
bool ScriptedPlayer::PlanPayBill(const Situation&) {
  // Takes the first unpaid bill in the list that the cash covers, even if that uses up all of it.
  // One is paid per plan, so customers who arrive meanwhile are served before the next.
  const game::BillsHandler* bills = game::BillsHandler::instance;
  if (!bills) return false;
  const float cash = game::Recycling_Manager::Cash();
  for (game::BillItem* bill : bills->Bills) {
    if (!bill || bill->isPaid() || bill->price() > cash) continue;
    UseRegisterTab("BillsTab", Fixed(bill->button));
    ++counts_.billsPaid;
    return true;
  }
  return false;
}

bool ScriptedPlayer::PlanPayBillByVideo(const Situation&) {
  const game::BillsHandler* bills = game::BillsHandler::instance;
  if (!bills || !VideoTryDue()) return false;
  const float cash = game::Recycling_Manager::Cash();
  for (game::BillItem* bill : bills->Bills) {
    // Only bills beyond the cash are paid by video. The affordable ones were taken by the planner
    // before this one.
    if (!bill || bill->isPaid() || bill->price() <= cash) continue;
    VideoFromRegisterTab("BillsTab", Fixed(bill->button), &game::UIManager::UnlockWithADBtn);
    return true;
  }
  return false;
}

// Customers sent away for want of a station since the last purchase (the
// day's statistics; a new day starts the count again): for a full
// changing-room line, and for no free working machine.
ScriptedPlayer::Demand ScriptedPlayer::StationDemand() const {
  Demand d;
  const game::StoreStats* stats = game::StoreStats::instance;
  if (!stats) return d;
  const game::DayRecord& today = stats->today();
  const bool sameDay = today.day == demandDay_;
  // Today's count less what was already seen at the last purchase: 5 sent away with 3 seen leaves
  // 2. On another day the old mark means nothing and the whole count stands.
  d.line = static_cast<int>(today[game::Stat::AwayLineFull]) - (sameDay ? lineAwaySeen_ : 0);
  d.machine = static_cast<int>(today[game::Stat::AwayNoMachine]) - (sameDay ? machineAwaySeen_ : 0);
  return d;
}

// Takes today's counts as the new baseline, so the same lost customers do not call for a second
// station.
void ScriptedPlayer::DemandMet() {
  const game::StoreStats* stats = game::StoreStats::instance;
  if (!stats) return;
  demandDay_ = stats->today().day;
  lineAwaySeen_ = static_cast<int>(stats->today()[game::Stat::AwayLineFull]);
  machineAwaySeen_ = static_cast<int>(stats->today()[game::Stat::AwayNoMachine]);
}

// A station costs its price once and adds to every bill after; it earns only
// by the customers it lets in (and its purchase points). So one is bought
// when customers were sent away for want of one since the last purchase (a
// changing room or a rack for a full line, a working machine when none was
// free), or once every billboard stands; the cheapest of the kind wanted,
// keeping the next bill, grown by this station, back.
// The cheapest station of the kind wanted that `budget` covers (no limit:
// whatever it costs); null when none is wanted.
game::ShopItem* ScriptedPlayer::WantedStation(float budget) const {
  const game::ShopManager* shop = game::ShopManager::instance;
  if (!shop) return nullptr;
  const Demand demand = StationDemand();
  // NextBillboard also gives -1 when there is no marketing manager, so then too each kind of
  // station is wanted.
  const bool boardsDone = NextBillboard() < 0;
  if (demand.line <= 0 && demand.machine <= 0 && !boardsDone) return nullptr;
  const auto wanted = [&demand, boardsDone](game::MachineType t) {
    if (boardsDone) return true;
    const bool lineStation = t == game::MachineType::ChangeRoom || t == game::MachineType::Rack;
    return (demand.line > 0 && lineStation) || (demand.machine > 0 && game::IsWorkingMachine(t));
  };
  game::ShopItem* cheapest = nullptr;
  for (game::ShopItem* row : shop->shopItems) {
    // Stations already owned and those behind a level lock cannot be bought now, however well they
    // match.
    if (!row || !row->machine || row->machine->isPurchased || IsShown(row->LevelLock)) continue;
    if (!wanted(row->machine->type) || row->machine->PurchasePrice > budget) continue;
    // Strictly cheaper, so of two at the same price the one earlier in the list stays.
    if (!cheapest || row->machine->PurchasePrice < cheapest->machine->PurchasePrice) cheapest = row;
  }
  return cheapest;
}

// Cash for a station: the cash less the next bill grown by the station's share.
float ScriptedPlayer::StationBudget() const {
  const game::BillsHandler* bills = game::BillsHandler::instance;
  // With 500 in cash, a next bill of 120 and 15 added per station, 365 may be spent. The result
  // can be negative, and then no station with a price of zero or more fits.
  return game::Recycling_Manager::Cash() - Reserve() - (bills ? bills->IncrementPerMach : 0.f);
}

bool ScriptedPlayer::PlanBuyStation(const Situation&) {
  game::ShopItem* station = WantedStation(StationBudget());
  if (!station) return false;
  UseRegisterTab("CatalogueTab", Fixed(station->button));
  // Marked when the purchase is planned, so the demand counts as met even if a later press fails;
  // new customers have to be sent away before it counts again.
  DemandMet();
  ++counts_.purchases;
  return true;
}

// The station wanted is just out of reach: the free cash brings it.
bool ScriptedPlayer::PlanFreeCash(const Situation&) {
  if (!VideoTryDue()) return false;
  game::ShopItem* station = WantedStation(std::numeric_limits<float>::max());
  if (!station) return false;
  // At a price of 400 and a budget of 365 the station is 35 short. The video is worth it only if
  // kFreeCash covers that gap, because otherwise the station would stay out of reach.
  const float shortBy = station->machine->PurchasePrice - StationBudget();
  if (shortBy <= 0 || shortBy > kFreeCash) return false;
  VideoFromRegisterTab("CatalogueTab", Fixed(station->button), &game::UIManager::FreeCashBtn);
  return true;
}

// The first board not yet placed (-1: all are).
int ScriptedPlayer::NextBillboard() const {
  const game::MarketingManager* marketing = game::MarketingManager::instance;
  if (!marketing) return -1;
  const std::size_t boards = std::min<std::size_t>(marketing->billBoardPrices.size(), kMaxBillboards);
  // A saved value of 1 marks a board as placed, and a missing entry reads as 0. Boards beyond
  // kMaxBillboards are not looked at, so they count as done.
  for (std::size_t i = 0; i < boards; ++i)
    if (W().prefs().GetInt(Numbered("BillBoardStatus", i).view(), 0) != 1) return static_cast<int>(i);
  return -1;
}

// A billboard brings customers every day for one payment and no bill: the
// next one is placed as soon as the cash covers it with the next bill kept
// back.
bool ScriptedPlayer::PlanBillboard(const Situation&) {
  const game::MarketingManager* marketing = game::MarketingManager::instance;
  const int next = NextBillboard();
  if (!marketing || next < 0) return false;
  const auto i = static_cast<std::size_t>(next);
  if (static_cast<float>(marketing->billBoardPrices[i]) > game::Recycling_Manager::Cash() - Reserve())
    return false;
  // The button's number is the board's index, the same that picks its price: board 2 is bought
  // with AdvertButton2.
  UseRegisterTab("AdvertsTab", Named(Numbered("AdvertButton", i).view()));
  ++counts_.billboards;
  return true;
}

bool ScriptedPlayer::PlanLeaveOrWait(const Situation& s) {
  // The first visit with nobody to serve starts the idle clock. The player leaves only after
  // kRegisterIdle seconds and only with something to do elsewhere: cleaning, closed hours, a
  // broken station or doors still shut. Otherwise it waits up to two seconds for a customer and
  // plans again, so the chores of the till get another turn.
  if (registerEmptySince_ < 0) registerEmptySince_ = Now();
  const game::Recycling_Manager* store = game::Recycling_Manager::instance;
  const bool work = s.mess >= kCleanAt || !s.openHours;
  const bool broken = std::any_of(store->PurchasedMachines.begin(), store->PurchasedMachines.end(),
                                  [](const game::Recycling_Mechine* m) { return m && !m->isRepaired; });
  if ((work || broken || (s.openHours && !store->isShopOpen)) &&
      Now() - registerEmptySince_ > kRegisterIdle) {
    Add(Press(Label("leave the register"), HudButton(&game::UIManager::LeaveCounter)));
    registerEmptySince_ = -1;
  } else {
    Add(Idle(Label("customers"), {Until::Kind::LineWaiting, {}, {}}, 2));
  }
  return true;
}

// After midnight the hours before opening are empty: a video skips them,
// unless the store opens before the skip's morning (the skip would pass the
// opening by, and the store would stay shut that day).
bool ScriptedPlayer::MorningSkipOffered(const Situation& s) const {
  const game::Recycling_Manager* store = game::Recycling_Manager::instance;
  return hud_->skipTimeBtn && IsShown(hud_->skipTimeBtn) && !s.openHours && s.hour < kSkipMorningBefore &&
         static_cast<float>(store->ShopOpenTime) >= game::UIManager::kSkipMorning &&
         store->CustomersSpawned.empty() && VideoTryDue();
}

bool ScriptedPlayer::PlanSkipMorning(const Situation&) {
  engine::Button* skip = hud_->skipTimeBtn->GetComponent<engine::Button>();
  // A skip button nobody listens to would take the press and do nothing, so the next planner gets
  // its turn.
  if (!skip || skip->onClick.listenerCount() == 0) return false;
  Add(Press(Label("skip the morning"), Fixed(skip)));
  lastVideoAt_ = Now();
  ++counts_.videoOffers;
  return true;
}

bool ScriptedPlayer::DoorsDue(const Situation& s) const {
  const game::Recycling_Manager* store = game::Recycling_Manager::instance;
  // With opening at 8 and, say, half an hour early allowed, the doors are due from 7.5 up to, but
  // not including, the closing hour.
  return !store->isShopOpen && s.hour >= static_cast<float>(store->ShopOpenTime) - kDoorsEarlyHours &&
         s.hour < static_cast<float>(store->ShopCloseTime);
}

bool ScriptedPlayer::PlanOpenDoors(const Situation&) {
  engine::GameObject* zone = Shown("DoorZone");
  if (!zone) return false;
  const Vec3 inside = zone->transform().position() + Vec3{0, 0, 1.2f};
  Add(Walk(Label("walk to the doors"), inside, 0.4f));
  Add(Press(Label("open the doors"), HudButton(&game::UIManager::DoorButton), 3));
  return true;
}

// A waiting line keeps the player from repairs during open hours. Outside them repairs go ahead
// even if someone still stands in line.
bool ScriptedPlayer::RepairAllowed(const Situation& s) const { return !(s.lineWaiting && s.openHours); }

bool ScriptedPlayer::PlanRepair(const Situation&) {
  game::Recycling_Manager* store = game::Recycling_Manager::instance;
  for (game::Recycling_Mechine* m : store->PurchasedMachines) {
    // Stations in use are left until they are free, and those without a standing spot cannot be
    // walked to. One station is repaired per plan.
    if (!m || m->isRepaired || !m->pos || m->isOccupied) continue;
    Equip(kWrench);
    Add(Walk(Label("walk to a broken station"), m->pos->position(), 0.3f));
    Add(Look(Label("look at the station"), m->transform().position() + Vec3{0, 1.f, 0}));
    Add(Hold(Label("repair"), HudButton(&game::UIManager::RepairButton), {Until::Kind::Repaired, {}, m},
             3.4));
    ++counts_.repairs;
    return true;
  }
  return false;
}

bool ScriptedPlayer::CleaningDue(const Situation& s) const {
  // Two limits work together. During open hours the mess must reach kCleanOnFoot, and with a line
  // waiting also kCleanDespiteLine. In closed hours with no line, any amount will do, down to a
  // single piece.
  return (!s.lineWaiting || s.mess >= kCleanDespiteLine) && (s.mess >= kCleanOnFoot || !s.openHours);
}

bool ScriptedPlayer::PlanCleaning(const Situation&) {
  if (!body_) return false;
  const double now = Now();
  // Drops pieces that no longer exist and those whose time has run out, which makes the latter
  // eligible again in the search below.
  std::erase_if(avoided_, [now](const Avoided& a) { return !a.piece || a.until <= now; });
  const Vec3 at = body_->position();
  engine::GameObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  // Goes through the registered components for active colliders with one of the three litter tags
  // and keeps the nearest piece. Avoided pieces are skipped, so the result may be none even though
  // mess is left.
  for (engine::Component* component : W().componentRegistry()) {
    auto* c = dynamic_cast<engine::Collider*>(component);
    if (!c || !c->isActiveAndEnabled()) continue;
    engine::GameObject& go = c->gameObject();
    if (!go.CompareTag("GarbageItem") && !go.CompareTag("dirt") && !go.CompareTag("smell")) continue;
    // A piece already on its way into the can is taken.
    if (game::PlayerManager::instance && game::PlayerManager::instance->garbage_item.get() == &go) continue;
    // A smell a customer picked up at a machine leaves with the customer.
    if (go.transform().parent() && go.GetComponentInParent<game::Customer>()) continue;
    if (std::any_of(avoided_.begin(), avoided_.end(),
                    [&go](const Avoided& a) { return a.piece.get() == &go; }))
      continue;
    // Up to half a metre of chance is added to each distance, so of two pieces at 3.0 and 3.2 m
    // either may win, while one at 4 m cannot. The generator is seeded, so a run can be repeated.
    const float d =
        Flat(at, go.transform().position()) + std::uniform_real_distribution<float>(0, 0.5f)(rng_);
    if (d < bestDistance) {
      bestDistance = d;
      best = &go;
    }
  }
  if (!best) return false;
  // Remembered so that Update can put this piece on the avoided list if any task of the plan
  // fails.
  cleaning_ = best;
  const Vec3 where = best->transform().position();
  const Until gone{Until::Kind::PieceGone, best, {}};
  ++counts_.cleaned;
  if (best->CompareTag("GarbageItem")) {
    Equip(kHands);
    Add(Walk(Label("walk to garbage"), Floor(where), 1.2f));
    Add(Look(Label("look at the garbage"), CentreOf(*best)));
    Add(Press(Label("pick up"), HudButton(&game::UIManager::PickupButton), 3));
    // The press only starts the pick-up. The plan is done when the piece is gone, and one still
    // there after three seconds counts as failed and is avoided for a while.
    Add(WaitFor(Label("into the can"), gone, 3));
  } else if (best->CompareTag("dirt")) {
    Equip(kBroom);
    Add(Walk(Label("walk to dirt"), Floor(where), 0.6f));
    Add(Hold(Label("sweep"), HudButton(&game::UIManager::BroomButton), gone, 4));
  } else {
    Equip(kSpray);
    // A smell hangs over a station: stand where its user stands.
    Vec3 stand = Floor(where);
    float stopAt = 0.9f;
    if (game::Recycling_Manager* store = game::Recycling_Manager::instance)
      for (const game::Recycling_Mechine* m : store->Machines)
        if (m && m->pos && Flat(m->transform().position(), where) < 0.5f) {
          // A station within 0.5 m of the smell over the ground is taken to be the one it hangs
          // over. Its standing spot is a place the player can reach, while the smell's own may lie
          // inside the station.
          stand = Floor(m->pos->position());
          stopAt = 0.3f;
          break;
        }
    // If something blocks the way, being stuck within 1.8 m of the spot is accepted as arrival.
    Add(Walk(Label("walk to a smell"), stand, stopAt, 1.8f));
    // Then as close as the station lets the spray come.
    Add(Walk(Label("close in on the smell"), Floor(where), 0.9f, 2.f, 6));
    Add(Look(Label("face the smell"), where));
    Add(Hold(Label("spray"), HudButton(&game::UIManager::SprayButton), gone, 4));
  }
  return true;
}

// The last row, without a condition: with no chore left, the player goes back to the till.
bool ScriptedPlayer::PlanGoToRegister(const Situation&) {
  AtTheRegister();
  return true;
}

PlayerFactory ScriptedPlayerFactory(std::uint64_t seed) {
  // The seed is copied into the function, so each player it makes is given the same one.
  return [seed](engine::GameObject& persistent) {
    auto& player = persistent.AddComponent<ScriptedPlayer>();
    player.seed = seed;
  };
}

}  // namespace app
