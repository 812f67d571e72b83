#include "app/ScriptedPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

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
#include "tutorial/TutorialManager.h"
#include "ui/BillItem.h"
#include "ui/BillsHandler.h"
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

constexpr int kStickFinger = 1, kPadFinger = 2;
constexpr float kCornerReached = 0.35f;  // m: a path corner counts as passed this close
constexpr double kStuckSeconds = 2.0;    // game seconds without progress that count as stuck
constexpr float kProgress = 0.15f;       // m of progress that count within kStuckSeconds
constexpr float kScrollStep = 60.f;      // pixels a finger scrolls a list in one frame
constexpr int kMaxSameStepPlans = 6;     // tutorial plans for one step before the player stops trying
const std::string kResume = "press ResumeButton";
constexpr int kHands = 0, kBroom = 1, kSpray = 2, kWrench = 3;

float Wrap(float degrees) { return std::remainder(degrees, 360.f); }
float YawOf(Vec3 d) { return std::atan2(d.x, d.z) * engine::math::kRad2Deg; }
float Flat(Vec3 a, Vec3 b) { return glm::distance(Vec2{a.x, a.z}, Vec2{b.x, b.z}); }
Vec3 Floor(Vec3 p) { return {p.x, 0, p.z}; }

engine::World& W() { return engine::World::current(); }
double Now() { return W().time().time(); }
engine::GameObject* Shown(const std::string& name) { return W().Find(name); }
engine::Button* ShownButton(const std::string& name) {
  engine::GameObject* go = Shown(name);
  return go ? go->GetComponent<engine::Button>() : nullptr;
}
bool IsShown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
bool IsShown(const engine::Button* b) { return b && b->gameObject().activeInHierarchy(); }

std::string Covering(Vec2 at) {
  const engine::Screen& s = W().platform().screen();
  const engine::GameObject* top =
      engine::PickTarget(W(), at, {static_cast<float>(s.width()), static_cast<float>(s.height())});
  return top ? top->name() : std::string("nothing");
}

Vec3 CentreOf(const engine::GameObject& go) {
  if (const auto* c = go.GetComponent<engine::Collider>()) return c->bounds().center;
  return go.transform().position();
}

}  // namespace

const std::string& ScriptedPlayer::task() const {
  static const std::string none;
  return tasks_.empty() ? none : tasks_.front().what;
}

void ScriptedPlayer::Awake() { rng_.seed(seed); }

// ---------------------------------------------------------------- fingers

Vec2 ScriptedPlayer::ScreenSize() const {
  const engine::Screen& s = W().platform().screen();
  return {static_cast<float>(s.width()), static_cast<float>(s.height())};
}

void ScriptedPlayer::Thumb(bool forward) {
  if (!stick_) return;
  const engine::Rect* rect = stick_->GetComponent<engine::Rect>();
  if (!rect) return;
  const Vec2 centre = rect->ScreenRect(ScreenSize()).center();
  if (forward && !stick_->held()) {
    if (!stick_->gameObject().activeInHierarchy() || !stick_->OnPointerDown({centre, {0, 0}, kStickFinger}))
      return;
    const Vec2 top{0, stick_->radiusPixels()};
    stick_->OnDrag({centre + top, top, kStickFinger});
  } else if (!forward && stick_->held()) {
    stick_->OnPointerUp({centre, {0, 0}, kStickFinger});
  }
}

void ScriptedPlayer::DragLook(float yawDegrees, float pitchDegrees) {
  if (!pad_ || !look_ || !pad_->gameObject().activeInHierarchy()) return;
  const engine::Rect* rect = pad_->GetComponent<engine::Rect>();
  if (!rect) return;
  const engine::PixelRect area = rect->ScreenRect(ScreenSize());
  const float perPixel = engine::TouchLook::kDegreesPerPixel;
  const float yaw = std::clamp(yawDegrees, -kMaxTurnPerFrame, kMaxTurnPerFrame);
  const float pitch = std::clamp(pitchDegrees, -kMaxTurnPerFrame, kMaxTurnPerFrame);
  const float sx = std::max(look_->sensitivityX, 0.01f), sy = std::max(look_->sensitivityY, 0.01f);
  const Vec2 delta{yaw / (sx * perPixel), pitch / (sy * perPixel)};
  if (!area.Contains(padFinger_ + delta)) padFinger_ = area.center();
  padFinger_ += delta;
  pad_->OnDrag({padFinger_, delta, kPadFinger});
}

Status ScriptedPlayer::PressStep(engine::Button* button) {
  if (!button || !button->gameObject().activeInHierarchy() || !button->pressable()) return Status::Running;
  const engine::Rect* rect = button->GetComponent<engine::Rect>();
  if (!rect) return Status::Failed;
  const Vec2 screen = ScreenSize();
  const Vec2 at = rect->ScreenRect(screen).center();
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
      const Vec2 want = shown.center() - at;
      const Vec2 delta{std::clamp(want.x, -kScrollStep, kScrollStep),
                       std::clamp(want.y, -kScrollStep, kScrollStep)};
      if (view->Scroll(delta, screen)) return Status::Running;
    }
  }
  engine::log().Info(engine::Str("scripted player: ", button->gameObject().name(), " at ", at.x, ",", at.y,
                                 " is covered by ", under ? under->gameObject().name() : Covering(at)));
  return Status::Failed;
}

// ---------------------------------------------------------------- tasks

ScriptedPlayer::Task ScriptedPlayer::Walk(std::string what, Vec3 target, float stopAt, float closeEnough,
                                          double seconds) {
  struct State {
    bool planned = false;
    std::size_t corner = 0;
    Vec3 mark{0, 0, 0};
    double markAt = 0;
    int replans = 0;
  };
  auto s = std::make_shared<State>();
  return {std::move(what), seconds, -1, [this, s, target, stopAt, closeEnough]() -> Status {
            if (!body_) return Status::Failed;
            if (Guided()) {
              Thumb(false);
              return Status::Running;
            }
            const Vec3 at = body_->position();
            if (Flat(at, target) <= stopAt) {
              Thumb(false);
              return Status::Done;
            }
            if (!s->planned) {
              corners_.clear();
              if (!W().nav().CalculatePath(at, target, corners_) || corners_.empty())
                corners_.assign({at, target});
              corners_.back() = target;
              s->planned = true;
              s->corner = corners_.size() > 1 ? 1 : 0;
              s->mark = at;
              s->markAt = Now();
            }
            while (s->corner + 1 < corners_.size() && Flat(at, corners_[s->corner]) < kCornerReached)
              ++s->corner;
            const Vec3 next = corners_[s->corner];
            // Progress: stuck against something, plan again from here; twice,
            // the place is out of reach.
            if (Now() - s->markAt > kStuckSeconds) {
              if (Flat(at, s->mark) < kProgress) {
                if (Flat(at, target) <= closeEnough) {
                  Thumb(false);
                  return Status::Done;
                }
                if (++s->replans > 2) {
                  Thumb(false);
                  return Status::Failed;
                }
                s->planned = false;
              }
              s->mark = at;
              s->markAt = Now();
            }
            const float error = Wrap(YawOf(next - at) - Yaw());
            if (std::abs(error) > 0.5f) DragLook(error, 0);
            Thumb(std::abs(error) < kWalkWithin);
            return Status::Running;
          }};
}

ScriptedPlayer::Task ScriptedPlayer::Look(std::string what, Vec3 point) {
  auto settled = std::make_shared<bool>(false);
  return {std::move(what), 10, -1, [this, point, settled]() -> Status {
            if (!look_ || !body_) return Status::Failed;
            Thumb(false);
            if (Guided()) return Status::Running;
            if (*settled) return Status::Done;  // one more frame: the ray looks along the new view
            const Vec3 d = point - Eye();
            const float yawError = Wrap(YawOf(d) - Yaw());
            const float pitch = std::atan2(d.y, glm::length(Vec2{d.x, d.z})) * engine::math::kRad2Deg;
            const float pitchError = pitch - look_->vertical();
            if (std::abs(yawError) < kAimed && std::abs(pitchError) < kAimed) {
              *settled = true;
              return Status::Running;
            }
            DragLook(yawError, pitchError);
            return Status::Running;
          }};
}

ScriptedPlayer::Task ScriptedPlayer::Press(std::string what, std::function<engine::Button*()> button,
                                           double seconds) {
  return {std::move(what), seconds, -1, [this, button = std::move(button)]() -> Status {
            Thumb(false);
            return PressStep(button());
          }};
}

ScriptedPlayer::Task ScriptedPlayer::PressNamed(const std::string& name, double seconds) {
  return Press(
      "press " + name, [name] { return ShownButton(name); }, seconds);
}

ScriptedPlayer::Task ScriptedPlayer::Hold(std::string what, std::function<engine::Button*()> button,
                                          std::function<bool()> done, double seconds) {
  auto held = std::make_shared<engine::Ref<engine::Button>>();
  auto since = std::make_shared<double>(-1);
  return {
      std::move(what), seconds + 6, -1,
      [this, button = std::move(button), done = std::move(done), held, since, seconds]() -> Status {
        Thumb(false);
        engine::Button* b = held->get();
        if (!b) {
          if (done()) return Status::Done;
          engine::Button* want = button();
          if (!IsShown(want) || !want->pressable()) return Status::Running;
          const engine::Rect* rect = want->GetComponent<engine::Rect>();
          const Vec2 at = rect ? rect->ScreenRect(ScreenSize()).center() : Vec2{-1, -1};
          engine::Button* under = rect ? engine::PickButton(W(), at, ScreenSize()) : nullptr;
          if (under != want || !want->PointerDown()) {
            engine::log().Info(engine::Str("scripted player: ", want->gameObject().name(), " is covered by ",
                                           under ? under->gameObject().name() : Covering(at)));
            return Status::Failed;
          }
          ++counts_.presses;
          *held = want;
          *since = Now();
          return Status::Running;
        }
        if (done() || Now() - *since > seconds || !IsShown(b)) {
          if (b->held()) b->PointerUp();
          held->reset();
          return done() ? Status::Done : Status::Failed;
        }
        return Status::Running;
      }};
}

ScriptedPlayer::Task ScriptedPlayer::WaitFor(std::string what, std::function<bool()> done, double seconds) {
  return {std::move(what), seconds, -1, [this, done = std::move(done)]() -> Status {
            Thumb(false);
            return done() ? Status::Done : Status::Running;
          }};
}

ScriptedPlayer::Task ScriptedPlayer::Idle(std::string what, std::function<bool()> done, double seconds) {
  Task t = WaitFor(std::move(what), std::move(done), seconds);
  t.doneOnTimeout = true;
  return t;
}

ScriptedPlayer::Task ScriptedPlayer::WaitView() {
  return WaitFor(
      "wait for the view", [this] { return !Guided(); }, 40);
}

// ---------------------------------------------------------------- the scene

bool ScriptedPlayer::Bind() {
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
  if (!hud) return false;
  game::Recycling_Manager* store = game::Recycling_Manager::instance;
  if (!store || !store->PlayerObject) return false;
  engine::GameObject& player = *store->PlayerObject;
  body_ = &player.transform();
  look_ = player.GetComponent<engine::TouchLook>();
  walk_ = player.GetComponent<engine::FirstPersonController>();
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

Vec3 ScriptedPlayer::Eye() const {
  if (look_ && look_->camera()) return look_->camera()->position();
  return body_ ? body_->position() + Vec3{0, 1.6f, 0} : Vec3{0, 0, 0};
}

float ScriptedPlayer::Reserve() const {
  const game::BillsHandler* bills = game::BillsHandler::instance;
  return bills ? bills->calculateBill() : 0.f;
}

// ---------------------------------------------------------------- the frame

void ScriptedPlayer::Update() {
  game::MainMenu* menu = game::UIManager::instance ? nullptr : W().FindObjectOfType<game::MainMenu>();
  if (menu) {
    hud_ = nullptr;
    body_ = nullptr;
    tasks_.clear();
    if (menuSince_ < 0) menuSince_ = W().time().realtimeSinceStartup();
    if (W().time().realtimeSinceStartup() - menuSince_ >= kMenuWait &&
        PressStep(menu->PlayBtn) == Status::Done)
      menuSince_ = -1;
    return;
  }
  menuSince_ = -1;
  if (!Bind()) return;
  if (IsShown(hud_->Loading)) return;

  // A paused game stops game time, and with it every task's clock: whatever
  // was in hand gives way to the resume button.
  // (A panel still shown at full game speed is fading out after a resume.)
  if (IsShown(hud_->PausePanel) && W().time().timeScale() == 0.f &&
      (tasks_.empty() || tasks_.front().what != kResume)) {
    Thumb(false);
    tasks_.clear();
    tasks_.push_back(PressNamed("ResumeButton"));
  }

  if (tasks_.empty()) {
    ++counts_.plans;
    game::Recycling_Manager* store = game::Recycling_Manager::instance;
    if (store && store->IsTutorial && game::TutorialManager::instance)
      PlanTutorial();
    else
      PlanStore();
    if (tasks_.empty()) return;
  }
  Task& t = tasks_.front();
  if (t.started < 0) {
    t.started = Now();
    engine::log().Info(engine::Str("scripted player: ", t.what));
  }
  Status s = Now() - t.started > t.seconds ? (t.doneOnTimeout ? Status::Done : Status::Failed) : t.step();
  if (s == Status::Running) return;
  if (s == Status::Failed) {
    ++counts_.tasksFailed;
    engine::log().Info(engine::Str("scripted player: gave up: ", t.what));
    Thumb(false);
    tasks_.clear();
    if (cleaning_) avoided_.push_back({cleaning_, Now() + kAvoidSeconds});
    cleaning_.reset();
    return;
  }
  tasks_.pop_front();
  if (tasks_.empty()) cleaning_.reset();
}

// ---------------------------------------------------------------- plans

void ScriptedPlayer::Equip(Tasks& plan, int tool) {
  static constexpr const char* kToolButtons[] = {"NoToolButton", "BroomToolButton", "SprayToolButton",
                                                 "WrenchToolButton"};
  const int want = tool;
  plan.push_back({"equip " + std::string(kToolButtons[tool]), 8, -1, [this, want, opened = false]() mutable {
                    Thumb(false);
                    game::PlayerManager* hands = game::PlayerManager::instance;
                    if (hands && hands->EquipedTool == want) return Status::Done;
                    engine::Button* toolButton = ShownButton(kToolButtons[want]);
                    if (toolButton)
                      return PressStep(toolButton) == Status::Failed ? Status::Failed : Status::Running;
                    if (opened) return Status::Running;
                    const Status s = PressStep(hud_ ? hud_->ToolsButton : nullptr);
                    if (s == Status::Done) opened = true;
                    return s == Status::Failed ? Status::Failed : Status::Running;
                  }});
}

void ScriptedPlayer::PlanTutorial() {
  game::TutorialManager& tutorial = *game::TutorialManager::instance;
  const int step = tutorial.step;
  if (step == lastTutorialStep_) {
    if (++sameStepPlans_ > kMaxSameStepPlans) return;  // stuck: stand still rather than thrash
  } else {
    sameStepPlans_ = 0;
    lastTutorialStep_ = step;
  }
  Tasks plan;
  plan.push_back(WaitView());
  auto interactAt = [this, &plan](const std::string& name, Vec3 from, Vec3 lookAt) {
    plan.push_back(Walk("walk to " + name, from, 0.3f));
    plan.push_back(Look("look at " + name, lookAt));
    plan.push_back(Press(
        "interact with " + name, [this] { return hud_->interactButton; }, 3));
  };
  auto yardTool = [&](const char* name) {
    if (engine::GameObject* tool = Shown(name)) {
      const Vec3 at = tool->transform().position();
      interactAt(name, at + Vec3{0.9f, 0, -0.9f}, CentreOf(*tool));
    }
  };
  using Step = game::TutorialStep;
  switch (static_cast<Step>(step)) {
    case Step::LookAround:
      plan.push_back({"look around", 2, -1, [this] {
                        DragLook(4, 0);
                        return Status::Done;
                      }});
      break;
    case Step::Walk:
      plan.push_back({"walk a step", 2, -1, [this, pushed = false]() mutable {
                        if (!pushed) {
                          Thumb(true);
                          pushed = true;
                          return Status::Running;
                        }
                        Thumb(false);
                        return Status::Done;
                      }});
      break;
    case Step::BuyStore:
      if (engine::GameObject* board = Shown("GymForSale"))
        interactAt("the sale board", board->transform().position() + Vec3{0, 0, 1.3f}, CentreOf(*board));
      break;
    case Step::NameStore:
      plan.push_back(PressNamed("RenameCloseButton"));
      break;
    case Step::ClearTrash:
      for (int i = 0; i < 8; ++i) {
        engine::GameObject* bag = Shown("TrashBag" + std::to_string(i));
        if (!bag) continue;
        const Vec3 at = bag->transform().position();
        plan.push_back(Walk("walk to a trash bag", at, 1.3f));
        plan.push_back(Look("look at the bag", at + Vec3{0, 0.25f, 0}));
        plan.push_back(PressNamed("LiftButton", 3));
        plan.push_back(WaitView());
        if (engine::GameObject* bin = Shown("GarbageContainer0"))
          interactAt("the container", bin->transform().position() + Vec3{0, 0, 1.2f}, CentreOf(*bin));
        break;
      }
      break;
    case Step::PickUpBroom:
      yardTool("YardBroom");
      break;
    case Step::EquipBroom:
      Equip(plan, kBroom);
      break;
    case Step::SweepMud:
      for (int i = 2; i >= 0; --i) {
        engine::GameObject* print = Shown("Footprint" + std::to_string(i));
        if (!print) continue;
        engine::Ref<engine::GameObject> ref = print;
        plan.push_back(Walk("walk to a footprint", print->transform().position(), 0.6f));
        plan.push_back(Hold(
            "sweep", [this] { return hud_->BroomButton; }, [ref] { return !ref; }, 4));
        break;
      }
      break;
    case Step::PickUpSpray:
      yardTool("YardSpray");
      break;
    case Step::EquipSpray:
      Equip(plan, kSpray);
      break;
    case Step::RemoveSmell:
      if (engine::GameObject* smell = Shown("PracticeSmell")) {
        engine::Ref<engine::GameObject> ref = smell;
        plan.push_back(Walk("walk to the smell", Floor(smell->transform().position()), 0.9f));
        plan.push_back(Hold(
            "spray", [this] { return hud_->SprayButton; }, [ref] { return !ref; }, 4));
      }
      break;
    case Step::PickUpWrench:
      yardTool("YardWrench");
      break;
    case Step::EquipWrench:
      Equip(plan, kWrench);
      break;
    case Step::RepairMachine:
      if (game::Recycling_Mechine* m = tutorial.RepairMachine; m && m->pos) {
        engine::Ref<game::Recycling_Mechine> ref = m;
        plan.push_back(Walk("walk to the broken machine", m->pos->position(), 0.25f));
        plan.push_back(Look("look at the machine", m->transform().position() + Vec3{0, 1.f, 0}));
        plan.push_back(Hold(
            "repair", [this] { return hud_->RepairButton; }, [ref] { return !ref || ref->isRepaired; }, 3.4));
      }
      break;
    case Step::GoToCounter:
      AtTheRegister(plan);
      break;
    case Step::ServeCustomer:
      PlanRegisterWork(plan);
      break;
    case Step::OpenStoreTab:
      plan.push_back(PressNamed("CatalogueTab"));
      break;
    case Step::PickMachine:
      plan.push_back(Press("catalogue entry 0", [] {
        auto* shop = game::ShopManager::instance;
        return shop && !shop->shopItems.empty() ? shop->shopItems[0]->button : nullptr;
      }));
      break;
    case Step::BuyMachine:
    case Step::PayAdvert:
    case Step::PayBill:
      plan.push_back(Press("buy", [this] { return hud_->PurchaseBtn; }));
      break;
    case Step::OpenAdsTab:
      plan.push_back(PressNamed("AdvertsTab"));
      break;
    case Step::PickAdvert:
      plan.push_back(PressNamed("AdvertButton0"));
      break;
    case Step::OpenBillsTab:
      plan.push_back(PressNamed("BillsTab"));
      break;
    case Step::PickBill:
      plan.push_back(WaitFor(
          "the bill's row", [] { return true; }, 1));
      plan.push_back(Press("the practice bill", [] {
        auto* bills = game::BillsHandler::instance;
        return bills && !bills->Bills.empty() ? bills->Bills.front()->button : nullptr;
      }));
      break;
    default:
      plan.push_back(WaitFor(
          "the tutorial", [] { return false; }, 1));
      break;
  }
  for (Task& t : plan) tasks_.push_back(std::move(t));
}

// Walks to the till side of the counter, looks at the register and steps up.
void ScriptedPlayer::AtTheRegister(Tasks& plan) {
  game::CashCounterManager* reg = game::CashCounterManager::Instance;
  if (!reg) return;
  engine::Transform& counter = reg->transform();
  Vec3 size{3, 1.1f, 0.8f};
  if (const auto* box = reg->GetComponent<engine::BoxCollider>()) size = box->size();
  const Vec3 till = counter.TransformPoint({0, 0, -size.z / 2 - 0.6f});
  Equip(plan, kHands);
  plan.push_back(Walk("walk to the register", Floor(till), 0.25f));
  plan.push_back(Look("look at the register", counter.TransformPoint({0, size.y - 0.2f, 0.1f})));
  plan.push_back(Press(
      "step up to the register", [this] { return hud_->interactButton; }, 3));
  plan.push_back(WaitFor(
      "the register", [this] { return AtRegister(); }, 2));
  ++counts_.registerVisits;
}

// At the register: answers the head of the line. Returns whether there was
// anything to do.
bool ScriptedPlayer::PlanRegisterWork(Tasks& plan) {
  game::CashCounterManager* reg = game::CashCounterManager::Instance;
  if (!reg) return false;
  if (IsShown(reg->PopUpMessage) && reg->popUpText) {
    const std::string asked = reg->popUpText->text();
    for (int i = 0; i < game::kSubscriptionTypeCount; ++i) {
      const auto k = static_cast<std::size_t>(i);
      if (asked != game::kSubscriptionTypeNames[k]) continue;
      engine::Button* answer = reg->membershipButton[k];
      if (!IsShown(answer)) plan.push_back(ShowTab("MembershipTab"));
      plan.push_back(Press(
          "sell " + asked, [answer] { return answer; }, 3));
      ++counts_.sales;
      return true;
    }
    return false;
  }
  const game::Recycling_Manager* store = game::Recycling_Manager::instance;
  if (!reg->CustomerQueue.empty() || (store && store->IsTutorial))
    plan.push_back(Idle(
        "a request", [reg] { return IsShown(reg->PopUpMessage); }, reg->CustomerQueue.empty() ? 3 : 6));
  return !plan.empty();
}

// A purchase panel is open: buy.
void ScriptedPlayer::BuyFromPanel(Tasks& plan) {
  plan.push_back(WaitFor(
      "the purchase panel", [this] { return IsShown(hud_->PurchasePanel); }, 2));
  plan.push_back(Press("buy", [this] { return hud_->PurchaseBtn; }));
}

ScriptedPlayer::Task ScriptedPlayer::ShowTab(const std::string& tab) {
  // The register's tab buttons and the screens they show.
  const std::string screen = tab.substr(0, tab.size() - 3) + "Screen";
  return {"open " + tab, 5, -1, [this, tab, screen]() -> Status {
            Thumb(false);
            if (Shown(screen)) return Status::Done;  // its button is not pressable while it is shown
            const Status s = PressStep(ShownButton(tab));
            return s == Status::Done ? Status::Running : s;
          }};
}

void ScriptedPlayer::UseRegisterTab(Tasks& plan, const char* tab, std::function<engine::Button*()> row) {
  plan.push_back(ShowTab(tab));
  plan.push_back(WaitFor(
      "the list", [] { return true; }, 1));
  plan.push_back(Press(std::string("a row of ") + tab, std::move(row)));
  BuyFromPanel(plan);
  plan.push_back(ShowTab("MembershipTab"));
}

bool ScriptedPlayer::PlanRepair(Tasks& plan) {
  game::Recycling_Manager* store = game::Recycling_Manager::instance;
  if (!store) return false;
  for (game::Recycling_Mechine* m : store->PurchasedMachines) {
    if (!m || m->isRepaired || !m->pos || m->isOccupied) continue;
    engine::Ref<game::Recycling_Mechine> ref = m;
    Equip(plan, kWrench);
    plan.push_back(Walk("walk to a broken station", m->pos->position(), 0.3f));
    plan.push_back(Look("look at the station", m->transform().position() + Vec3{0, 1.f, 0}));
    plan.push_back(Hold(
        "repair", [this] { return hud_->RepairButton; }, [ref] { return !ref || ref->isRepaired; }, 3.4));
    ++counts_.repairs;
    return true;
  }
  return false;
}

bool ScriptedPlayer::PlanCleaning(Tasks& plan) {
  if (!body_) return false;
  const double now = Now();
  std::erase_if(avoided_, [now](const Avoided& a) { return !a.piece || a.until <= now; });
  const Vec3 at = body_->position();
  engine::GameObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (engine::Collider* c : W().FindObjectsOfType<engine::Collider>()) {
    engine::GameObject& go = c->gameObject();
    if (!go.CompareTag("GarbageItem") && !go.CompareTag("dirt") && !go.CompareTag("smell")) continue;
    // A piece already on its way into the can is taken.
    if (game::PlayerManager::instance && game::PlayerManager::instance->garbage_item.get() == &go) continue;
    // A smell a customer picked up at a machine leaves with the customer.
    if (go.transform().parent() && go.GetComponentInParent<game::Customer>()) continue;
    if (std::any_of(avoided_.begin(), avoided_.end(),
                    [&go](const Avoided& a) { return a.piece.get() == &go; }))
      continue;
    const float d =
        Flat(at, go.transform().position()) + std::uniform_real_distribution<float>(0, 0.5f)(rng_);
    if (d < bestDistance) {
      bestDistance = d;
      best = &go;
    }
  }
  if (!best) return false;
  engine::Ref<engine::GameObject> ref = best;
  cleaning_ = best;
  const Vec3 where = best->transform().position();
  ++counts_.cleaned;
  if (best->CompareTag("GarbageItem")) {
    Equip(plan, kHands);
    plan.push_back(Walk("walk to garbage", Floor(where), 1.2f));
    plan.push_back(Look("look at the garbage", CentreOf(*best)));
    plan.push_back(Press(
        "pick up", [this] { return hud_->PickupButton; }, 3));
    plan.push_back(WaitFor(
        "into the can", [ref] { return !ref; }, 3));
  } else if (best->CompareTag("dirt")) {
    Equip(plan, kBroom);
    plan.push_back(Walk("walk to dirt", Floor(where), 0.6f));
    plan.push_back(Hold(
        "sweep", [this] { return hud_->BroomButton; }, [ref] { return !ref; }, 4));
  } else {
    Equip(plan, kSpray);
    // A smell hangs over a station: stand where its user stands.
    Vec3 stand = Floor(where);
    float stopAt = 0.9f;
    if (game::Recycling_Manager* store = game::Recycling_Manager::instance)
      for (const game::Recycling_Mechine* m : store->Machines)
        if (m && m->pos && Flat(m->transform().position(), where) < 0.5f) {
          stand = Floor(m->pos->position());
          stopAt = 0.3f;
          break;
        }
    plan.push_back(Walk("walk to a smell", stand, stopAt, 1.8f));
    // Then as close as the station lets the spray come.
    plan.push_back(Walk("close in on the smell", Floor(where), 0.9f, 2.f, 6));
    plan.push_back(Look("face the smell", where));
    plan.push_back(Hold(
        "spray", [this] { return hud_->SprayButton; }, [ref] { return !ref; }, 4));
  }
  return true;
}

void ScriptedPlayer::PlanStore() {
  game::Recycling_Manager* store = game::Recycling_Manager::instance;
  game::TimeManager* clock = game::TimeManager::instance;
  if (!store) return;
  Tasks plan;
  // Panels a person closes before anything else.
  if (IsShown(hud_->ChangePanel)) {
    plan.push_back(PressNamed("RenameCloseButton"));
  } else if (IsShown(hud_->PurchasePanel)) {  // left open by a purchase that did not go through
    plan.push_back(PressNamed("ClosePurchaseBtn"));
  } else if (Shown("TabletCloseButton")) {
    plan.push_back(PressNamed("TabletCloseButton"));
  }
  if (!plan.empty()) {
    for (Task& t : plan) tasks_.push_back(std::move(t));
    return;
  }

  const float hour = clock ? clock->TimeOfDay() : 12.f;
  const bool openHours = store->IsOpenHour(hour);
  game::CashCounterManager* reg = game::CashCounterManager::Instance;
  const bool lineWaiting = reg && !reg->CustomerQueue.empty();
  const float mess = game::GarbageHandler::Instance ? game::GarbageHandler::Instance->Fill() : 0.f;

  if (AtRegister()) {
    if (PlanRegisterWork(plan) && !plan.empty()) {
      registerEmptySince_ = -1;
    } else {
      // Nobody to serve: the register's screens pay and buy.
      const float cash = game::Recycling_Manager::Cash();
      game::BillsHandler* bills = game::BillsHandler::instance;
      game::ShopManager* shop = game::ShopManager::instance;
      game::MarketingManager* marketing = game::MarketingManager::instance;
      bool managed = false;
      if (bills)
        for (game::BillItem* bill : bills->Bills) {
          if (!bill || bill->isPaid() || bill->price() > cash) continue;
          engine::Button* b = bill->button;
          UseRegisterTab(plan, "BillsTab", [b] { return b; });
          ++counts_.billsPaid;
          managed = true;
          break;
        }
      if (!managed && shop) {
        game::ShopItem* cheapest = nullptr;
        for (game::ShopItem* row : shop->shopItems) {
          if (!row || !row->machine || row->machine->isPurchased || IsShown(row->LevelLock)) continue;
          if (row->machine->PurchasePrice > cash - Reserve()) continue;
          if (!cheapest || row->machine->PurchasePrice < cheapest->machine->PurchasePrice) cheapest = row;
        }
        if (cheapest) {
          engine::Button* b = cheapest->button;
          UseRegisterTab(plan, "CatalogueTab", [b] { return b; });
          ++counts_.purchases;
          managed = true;
        }
      }
      if (!managed && marketing) {
        for (std::size_t i = 0; i < marketing->billBoardPrices.size(); ++i) {
          if (W().prefs().GetInt("BillBoardStatus" + std::to_string(i), 0) == 1) continue;
          if (static_cast<float>(marketing->billBoardPrices[i]) > cash - 2 * Reserve()) break;
          UseRegisterTab(plan, "AdvertsTab",
                         [name = "AdvertButton" + std::to_string(i)] { return ShownButton(name); });
          ++counts_.billboards;
          managed = true;
          break;
        }
      }
      if (!managed) {
        if (registerEmptySince_ < 0) registerEmptySince_ = Now();
        const bool work = mess >= kCleanAt || !openHours;
        const bool broken = std::any_of(store->PurchasedMachines.begin(), store->PurchasedMachines.end(),
                                        [](const game::Recycling_Mechine* m) { return m && !m->isRepaired; });
        if ((work || broken || (openHours && !store->isShopOpen)) &&
            Now() - registerEmptySince_ > kRegisterIdle) {
          plan.push_back(Press("leave the register", [this] { return hud_->LeaveCounter; }));
          registerEmptySince_ = -1;
        } else {
          plan.push_back(Idle(
              "customers", [reg] { return reg && !reg->CustomerQueue.empty(); }, 2));
        }
      }
    }
    for (Task& t : plan) tasks_.push_back(std::move(t));
    return;
  }

  // On foot.
  if (hud_->skipTimeBtn && IsShown(hud_->skipTimeBtn) && !openHours && store->CustomersSpawned.empty()) {
    engine::Button* skip = hud_->skipTimeBtn->GetComponent<engine::Button>();
    if (skip && skip->onClick.listenerCount() > 0)
      plan.push_back(Press("skip the night", [skip] { return skip; }));
  }
  if (plan.empty() && !store->isShopOpen && hour >= static_cast<float>(store->ShopOpenTime) - 1 &&
      hour < static_cast<float>(store->ShopCloseTime)) {
    if (engine::GameObject* zone = Shown("DoorZone")) {
      const Vec3 inside = zone->transform().position() + Vec3{0, 0, 1.2f};
      plan.push_back(Walk("walk to the doors", inside, 0.4f));
      plan.push_back(Press(
          "open the doors", [this] { return hud_->DoorButton; }, 3));
    }
  }
  if (plan.empty() && !(lineWaiting && openHours)) PlanRepair(plan);
  if (plan.empty() && (!lineWaiting || mess >= 0.6f) && (mess >= kCleanAt / 2 || !openHours))
    PlanCleaning(plan);
  if (plan.empty()) AtTheRegister(plan);
  for (Task& t : plan) tasks_.push_back(std::move(t));
}

PlayerFactory ScriptedPlayerFactory(std::uint64_t seed) {
  return [seed](engine::GameObject& persistent) {
    auto& player = persistent.AddComponent<ScriptedPlayer>();
    player.seed = seed;
  };
}

}  // namespace app
