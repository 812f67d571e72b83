/*
 * Runs the shop's cash register: it takes the customer at the head of the line, draws the
 * subscription they ask for, and checks the player's answer. StartRegister starts a polling
 * routine that ends by posing one request; each answer removes the head, starts the delayed
 * move-up of the line and starts polling again. The request is held in sub and the line in
 * CustomerQueue, which the routines and the button handlers share. CloseRegister stops the
 * routines but leaves the line standing.
 */
#include "store/CashCounterManager.h"

#include <cstddef>
#include <string_view>

#include "ads/ByteBrewHelper.h"
#include "clock/TimeManager.h"
#include "core/Show.h"
#include "core/Singleton.h"
#include "core/Types.h"
#include "engine/platform/Platform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "store/Customer.h"
#include "store/LevelUpManager.h"
#include "store/Recycling_Manager.h"
#include "store/StoreStats.h"
#include "tutorial/TutorialManager.h"
#include "ui/SfxManager.h"
#include "ui/UIManager.h"

namespace game {

namespace {

// One row per SubscriptionType, in its order.
struct Membership {
  engine::Color requestColour;
  float price;  // cash for a sale
};
// Indexed directly with the subscription type as a number, so the row order decides both the
// colour shown and the cash paid.
constexpr Membership kMemberships[kSubscriptionTypeCount] = {
    {engine::Color(0, 1, 0, 1), 50.f},   // Paper, green
    {engine::Color(0, 0, 1, 1), 70.f},   // Metal, blue
    {engine::Color(0, 1, 1, 1), 100.f},  // Plastic, cyan
};

constexpr int kSalePoints = 10;
constexpr float kWrongAnswerLeaveSeconds = 10.f;  // a turned-away customer is removed this long after
constexpr float kPollSeconds = 1.f;               // game seconds between looks at an empty line
constexpr float kMoveUpSeconds = 0.5f;            // the slide to the new place
constexpr float kSkipNightUntil = 8.4f;           // hours: no skip-night offer from here to opening
constexpr std::string_view kOpenText = "Waiting For Customers!";
constexpr std::string_view kClosedText = "Shop Closed!";

// r 0-2 Paper, 3-4 Metal, 5 Plastic.
SubscriptionType TypeOfDraw(int r) {
  if (r <= 2) return SubscriptionType::Paper;
  if (r <= 4) return SubscriptionType::Metal;
  return SubscriptionType::Plastic;
}

// Takes a pointer to the clip member rather than a clip, so callers can name a sound without first
// checking that an SfxManager exists.
void Play(SfxManager::Clip SfxManager::*clip) {
  if (SfxManager* sfx = SfxManager::instance) sfx->Play(sfx->*clip);
}

}  // namespace

CashCounterManager::CashCounterManager() { InstallSlot(Instance, this); }

CashCounterManager::~CashCounterManager() {
  // The HUD button outlives the register when the scene is torn down in
  // another order; its listener must not call into a destroyed register.
  if (engine::Button* b = leaveButton_.get()) b->onClick.RemoveListener(leaveListener_);
  ClearSlot(Instance, this);
}

bool CashCounterManager::InTutorial() const {
  return Recycling_Manager::instance && Recycling_Manager::instance->IsTutorial;
}

// Without a level manager there are no levels: only Paper is sold.
int CashCounterManager::CurrentLevel() const {
  return LevelUpManager::instance ? LevelUpManager::instance->Level() : 0;
}

void CashCounterManager::Start() {
  if (UIManager* ui = UIManager::instance; ui && ui->LeaveCounter) {
    ui->LeaveCounter->onClick.RemoveAllListeners();
    // Button and listener id are kept together because the destructor needs both to take this
    // listener off again.
    leaveButton_ = ui->LeaveCounter;
    leaveListener_ = ui->LeaveCounter->onClick.AddListener([this] { CloseRegister(); });
  }
  Show(TouchProtection, true);
  CustomerQueue.clear();
  ShowScreen(0);
  updateMemberShip();
}

void CashCounterManager::Update() {
  // Comes before the early return below, so the waiting screen follows the line even without a
  // clock or a store.
  Show(WaitingScreen, CustomerQueue.empty());

  TimeManager* clock = TimeManager::instance;
  Recycling_Manager* store = Recycling_Manager::instance;
  if (!clock || !store) return;
  const float hour = clock->TimeOfDay();
  const bool open = store->IsOpenHour(hour);
  Show(SkipWaitBtn, open);
  Show(PlaceAdBtn, open);
  // Offered at night only. With a ShopCloseTime of 20, it shows at 22 and at 5 while the shop is
  // closed, but not at 8.5, when opening is near.
  Show(SkipTimeBtn, !open && (hour < kSkipNightUntil || hour > static_cast<float>(store->ShopCloseTime)));
  if (NextCustomerTimer) {
    // Written only on a change: the frame must not build a new text.
    const std::string_view text = open ? kOpenText : kClosedText;
    if (NextCustomerTimer->text() != text) NextCustomerTimer->text(std::string(text));
  }
}

// Shows one screen and disables its header button, so the current tab cannot be clicked. An index
// outside Screens hides them all. During the tutorial the other header buttons are not enabled,
// which leaves them as they were set elsewhere.
void CashCounterManager::ShowScreen(int i) {
  for (engine::GameObject* s : Screens) Show(s, false);
  const bool known = i >= 0;
  const auto index = static_cast<std::size_t>(i);
  if (known && index < Screens.size()) Show(Screens[index], true);
  if (!InTutorial())
    for (engine::Button* b : HeaderButtons)
      if (b) b->interactable(true);
  if (known && index < HeaderButtons.size() && HeaderButtons[index])
    HeaderButtons[index]->interactable(false);
}

void CashCounterManager::updateMemberShip() {
  const int level = CurrentLevel();
  // Paper has no lock, so the lock array is one place behind the buttons: button 1 goes with lock
  // 0, button 2 with lock 1. Metal opens at level 1 and Plastic at level 2, matching what
  // NewCustomer draws.
  if (membershipButton[1]) membershipButton[1]->interactable(level >= 1);
  Show(membershipButtonlock[0], level <= 0);
  if (membershipButton[2]) membershipButton[2]->interactable(level >= 2);
  Show(membershipButtonlock[1], level < 2);
}

// Swaps the walking controls for the counter view and starts polling the line. Pair it with
// CloseRegister, which ends that routine; two pollers at once would each pose a request.
void CashCounterManager::StartRegister() {
  UIManager* ui = UIManager::instance;
  if (ui) {
    Show(ui->LeaveCounter, true);
    Show(ui->ZoomButton, true);
    Show(ui->HygieneMeter, false);
    Show(ui->FPController, false);
  }
  UnZoomScreen();
  StartRoutine(checkCustomer());
  Show(TouchProtection, false);
  if (ui) Show(ui->TabletButton, false);
  if (TutorialManager* tutorial = TutorialManager::instance; tutorial && InTutorial()) tutorial->Continue();
}

void CashCounterManager::ZoomScreen() {
  Show(ZoomedCamera, true);
  Show(CounterCamera, false);
  if (UIManager* ui = UIManager::instance) {
    Show(ui->UnZoomButton, true);
    Show(ui->ZoomButton, false);
  }
}

// The counter view is also how StartRegister opens, so a register left while zoomed in does not
// come back zoomed.
void CashCounterManager::UnZoomScreen() {
  Show(CounterCamera, true);
  Show(ZoomedCamera, false);
  if (UIManager* ui = UIManager::instance) {
    Show(ui->UnZoomButton, false);
    Show(ui->ZoomButton, true);
  }
}

void CashCounterManager::CloseRegister() {
  UIManager* ui = UIManager::instance;
  if (ui) {
    Show(ui->FPController, true);
    Show(ui->LeaveCounter, false);
  }
  Show(CounterCamera, false);
  Show(ZoomedCamera, false);
  if (ui) {
    Show(ui->UnZoomButton, false);
    Show(ui->ZoomButton, false);
  }
  Show(TouchProtection, true);
  Show(PopUpMessage, false);
  if (ui) Show(ui->PurchasePanel, false);
  ShowScreen(0);
  // Ends polling and any pending move-up of the line. Customers stay queued, and the next
  // StartRegister draws a new request for whoever is at the head.
  StopAllRoutines();
  if (ui) {
    Show(ui->PlayerCanvas, true);
    Show(ui->TabletButton, true);
    Show(ui->HygieneMeter, true);
  }
}

engine::Routine CashCounterManager::checkCustomer() {
  // The same as waiting a second and starting the routine again, without a
  // new routine every second.
  for (;;) {
    if (!CustomerQueue.empty()) {
      // The routine ends after one request, so only one is open at a time; SelectSubsciption or
      // ClearCustomer starts the next poll.
      NewCustomer();
      co_return;
    }
    co_await engine::Wait(kPollSeconds);
  }
}

void CashCounterManager::NewCustomer() {
  const int level = CurrentLevel();
  int r = 0;
  // The tutorial and level 0 keep r at 0, which is Paper. The draw relies on Range leaving out its
  // upper bound: level 1 gives 0 to 4, so Plastic cannot come up, and higher levels give 0 to 5,
  // or Paper, Metal and Plastic at 3 to 2 to 1.
  if (!InTutorial() && level >= 1) r = engine::rng().Range(0, level == 1 ? 5 : 6);
  engine::log().Info(engine::Str("sub:", r));

  const SubscriptionType type = TypeOfDraw(r);
  // Remembered as the right answer for SelectSubsciption.
  sub = static_cast<int>(type);
  const std::string_view name = Name(type);
  if (popUpText) {
    popUpText->color(kMemberships[sub].requestColour);
    popUpText->text(std::string(name));
  }
  engine::log().Info(engine::Str("popUpText: I Would like ", name, " Subscription."));
  Show(PopUpMessage, true);
}

// Handles the player's answer. A wrong one costs the customer but no cash or points; a right one
// pays out and leaves the rest to ClearCustomer.
void CashCounterManager::SelectSubsciption(int i) {
  if (CustomerQueue.empty()) return;

  if (i != sub) {
    Customer* head = CustomerQueue.front();
    CustomerQueue.erase(CustomerQueue.begin());
    if (head) head->CustomerDone(kWrongAnswerLeaveSeconds);
    if (head) StoreStats::TurnedAway(TurnedAwayReason::WrongAnswer);
    Play(&SfxManager::error);
    engine::platform().device().Vibrate();
    // Hidden before polling restarts: with more customers waiting, checkCustomer poses the next
    // request without any wait, and hiding afterwards could remove that new message.
    Show(PopUpMessage, false);
    StartRoutine(delay_For_CustomerQueue());
    StartRoutine(checkCustomer());
    return;
  }

  // i == sub, so i is a valid type here.
  const float price = kMemberships[i].price;
  if (LevelUpManager* levels = LevelUpManager::instance) levels->Xp(levels->Xp() + kSalePoints);
  Play(&SfxManager::typing);
  // A Metal sale adds 70 cash and 10 points, and the event below reads "subscription:70" because
  // the price is cast to int.
  Recycling_Manager::Cash(Recycling_Manager::Cash() + price);
  if (pkg::ByteBrewHelper* bb = pkg::ByteBrewHelper::Instance())
    bb->logEvent(engine::Str("subscription:", static_cast<int>(price)));
  StoreStats::Sold(static_cast<SubscriptionType>(i));
  ClearCustomer();
}

void CashCounterManager::ClearCustomer() {
  if (CustomerQueue.empty()) return;
  Customer* head = CustomerQueue.front();
  CustomerQueue.erase(CustomerQueue.begin());
  if (head) head->MoveToChangeRoom();
  StartRoutine(delay_For_CustomerQueue());
  // The tutorial moves on only at its serving step, so a sale at another step does not skip ahead.
  if (TutorialManager* tutorial = TutorialManager::instance;
      tutorial && InTutorial() && tutorial->At(TutorialStep::ServeCustomer))
    tutorial->Continue();
  Show(PopUpMessage, false);
  StartRoutine(checkCustomer());
}

// Slides the remaining customers to their new places after a pause. Places are worked out from the
// queue as it is after the wait, so two answers in quick succession lead both routines to the same
// targets.
engine::Routine CashCounterManager::delay_For_CustomerQueue() {
  co_await engine::Wait(delay_For_MoveInQueue);
  // The line as it stands now: answers and the closing send-home may have
  // changed it meanwhile.
  Recycling_Manager* store = Recycling_Manager::instance;
  if (!store || !store->CashCounterQueue) co_return;
  const engine::Vec3 head = store->CashCounterQueue->position();
  const engine::Quat facing = store->CashCounterQueue->rotation();
  for (std::size_t k = 0; k < CustomerQueue.size(); ++k) {
    Customer* c = CustomerQueue[k];
    if (!c) continue;
    // Places are one unit apart along negative x: with the head at x = 10, the third customer (k =
    // 2) goes to x = 8. A null entry is skipped but still takes up its place.
    const engine::Vec3 place = head - engine::Vec3(static_cast<float>(k), 0.f, 0.f);
    c->transform().rotation(facing);
    engine::tw::Move(c->transform(), place, kMoveUpSeconds);
    engine::log().Info(engine::Str("CashCounterQueue: ", c->gameObject().name(), " moves up to place ", k));
  }
}

}  // namespace game
