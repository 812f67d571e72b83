/*
 * Runs the gameplay scene's interface: it fills the widgets from saved values, then reacts to the
 * clock and to calls from buttons and other components. Start applies the saved state through the
 * same methods that later change it, such as changeName and selectLogo. Update does the timed work
 * by comparing timestamps left by showNotification and ShowTransaction, and by following the
 * store's hours. Pause, resume and the rename panel share FadePausePanel and the global time
 * scale, while NewDay and SkipTimeReward move the day counter and the clock.
 */
#include "ui/UIManager.h"

#include <algorithm>
#include <string>

#include "ads/Vantorix.h"
#include "clock/TimeManager.h"
#include "core/Format.h"
#include "core/SavedRange.h"
#include "core/Show.h"
#include "core/Singleton.h"
#include "engine/prefs/PrefStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/PlayerManager.h"
#include "store/Recycling_Manager.h"
#include "store/StoreStats.h"
#include "tutorial/TutorialManager.h"
#include "ui/BillsHandler.h"
#include "ui/MarketingManager.h"
#include "ui/SfxManager.h"

namespace game {

namespace {

constexpr std::string_view kDayKey = "Day";
constexpr std::string_view kLogoKey = "Logo";
constexpr std::string_view kStoreNameKey = "RecycleStore";
constexpr std::string_view kDefaultStoreName = "Junkyard";

// Hides an object when it goes out of scope, unless it has been destroyed.
struct HideOnExit {
  engine::Ref<engine::GameObject> target;
  ~HideOnExit() {
    if (engine::GameObject* go = target.get()) go->SetActive(false);
  }
};

}  // namespace

UIManager::UIManager() { InstallSlot(instance, this); }

UIManager::~UIManager() { ClearSlot(instance, this); }

int UIManager::Day() const { return SavedInt(kDayKey, 1, 1, kMaxDay); }

void UIManager::Day(int day) {
  engine::prefs().SetInt(kDayKey, day);
  UpdateDay();
}

int UIManager::GymLogo() { return engine::prefs().GetInt(kLogoKey, 0); }

void UIManager::GymLogo(int index) { engine::prefs().SetInt(kLogoKey, index); }

std::string UIManager::RecycleStoreName() {
  return engine::prefs().GetString(kStoreNameKey, kDefaultStoreName);
}

void UIManager::RecycleStoreName(std::string_view name) { engine::prefs().SetString(kStoreNameKey, name); }

void UIManager::Awake() { Show(Loading, true); }

void UIManager::Start() {
  startFrame_ = engine::time().frameCount();
  UpdateCashBar();
  SetUpSetting();
  UpdateDay();
  // This and selectLogo also write the value back, so the first start stores the default name, and
  // an out-of-range logo is corrected in the save.
  changeName(RecycleStoreName());
  selectLogo(GymLogo());
  setMusicUI();
  if (DropButton && PlayerManager::instance)
    DropButton->onClick.AddListener([] {
      if (PlayerManager* hands = PlayerManager::instance) hands->DropPackage();
    });
  // The closing hour is turned into a 12-hour figure, so 20 reads as 8:00PM; the opening hour is
  // printed as it is and has to be a morning hour.
  if (customerTimingText)
    if (const Recycling_Manager* store = Recycling_Manager::instance)
      customerTimingText->text(engine::Str("Customer timings (", store->ShopOpenTime, ":00AM - ",
                                           store->ShopCloseTime - 12, ":00PM)"));
}

// The gameplay banner keeps out of the way while customers come: hidden when
// the store opens, shown again when it closes (once the package is
// initialised). Only a change of the store's hours asks the facade.
void UIManager::FollowStoreHoursWithBanner(bool closedHours) {
  const int hours = closedHours ? 1 : 0;
  if (hours == bannerHours_) return;
  pkg::Vantorix* facade = pkg::Vantorix::Registered();
  if (!facade || !facade->AdsSDKInitialized) return;
  // Has to be read before bannerHours_ is overwritten. The early return above leaves bannerHours_
  // untouched, so until the package is initialised each frame tries again and the current hours
  // are not lost.
  const bool first = bannerHours_ < 0;
  bannerHours_ = hours;
  // On entering the yard initSDK has asked for the banner already, except
  // on the visit that initialised the package.
  const bool askedOnEntering = first && facade->Placeholder_Banner == pkg::Placeholders::GamePlay;
  if (!closedHours)
    facade->hideBanner();
  else if (!askedOnEntering)
    facade->ShowBanner(pkg::Placeholders::GamePlay, "GamePlay", sdk::AdSize::Banner(),
                       sdk::MobileAds::AdPosition::Bottom, sdk::MaxSdk::BannerPosition::BottomCenter, false);
}

void UIManager::Update() {
  const double now = engine::time().unscaledTime();
  // Update may run in the same frame as Start; the strict comparison keeps Loading up until a
  // later frame.
  if (!loadingHidden_ && engine::time().frameCount() > startFrame_) {
    Show(Loading, false);
    loadingHidden_ = true;
  }

  // The ad banner is driven from here too, so it follows the hours only in a scene that has this
  // text.
  if (customerTimingText) {
    const Recycling_Manager* store = Recycling_Manager::instance;
    const TimeManager* clock = TimeManager::instance;
    if (store && clock) {
      const float hour = clock->TimeOfDay();
      // With hours 8 to 20, 7.9 and 20.0 count as closed while 8.0 and 19.9 count as open.
      const bool closedHours =
          hour < static_cast<float>(store->ShopOpenTime) || hour >= static_cast<float>(store->ShopCloseTime);
      customerTimingText->gameObject().SetActive(closedHours);
      FollowStoreHoursWithBanner(closedHours);
    }
  }

  if (notificationShownAt_ >= 0 && now - notificationShownAt_ >= kNoticeSeconds) {
    notificationShownAt_ = -1;
    if (NotificationText)
      if (engine::Transform* box = NotificationText->transform().parent()) box->gameObject().SetActive(false);
  }
  if (transactionShownAt_ >= 0 && now - transactionShownAt_ >= kTransactionSeconds) {
    transactionShownAt_ = -1;
    if (CashTransectionText) CashTransectionText->gameObject().SetActive(false);
  }
}

void UIManager::UpdateDay() {
  if (dayText) dayText->text(engine::Str("Day ", Day(), " :"));
}

void UIManager::UpdateCashBar() {
  if (CashBarText) CashBarText->text(FixedMoney(Recycling_Manager::Cash()));
}

engine::Routine UIManager::ShowCashError() {
  // Only the Ref is used after the wait: the routine may run on another
  // component and outlive this one.
  HideOnExit flash{NotEnoughCashError};
  Show(NotEnoughCashError, true);
  if (SfxManager* sfx = SfxManager::instance) sfx->Play(sfx->error);
  co_await engine::Wait(kCashErrorSeconds);
}

void UIManager::showNotification(std::string_view message) {
  if (NotificationText) {
    NotificationText->text(std::string(message));
    if (engine::Transform* box = NotificationText->transform().parent()) box->gameObject().SetActive(true);
    notificationShownAt_ = engine::time().unscaledTime();
  }
  if (SfxManager* sfx = SfxManager::instance) sfx->Play(sfx->levelUp);
}

void UIManager::ShowTransaction(std::string_view text, const engine::Color& color) {
  if (!CashTransectionText) return;
  CashTransectionText->text(std::string(text));
  CashTransectionText->color(color);
  CashTransectionText->gameObject().SetActive(true);
  transactionShownAt_ = engine::time().unscaledTime();
}

// Fades from the group's current alpha, so a resume in the middle of a fade-in carries on from
// there without a jump. A panel without a CanvasGroup cannot fade and is hidden at once when
// hiding is asked for.
void UIManager::FadePausePanel(float to, bool hideAtEnd) {
  if (!PausePanel) return;
  engine::CanvasGroup* group = PausePanel->GetComponent<engine::CanvasGroup>();
  if (!group) {
    if (hideAtEnd) PausePanel->SetActive(false);
    return;
  }
  // A fade still running from an earlier pause or resume would otherwise
  // finish later and hide (or dim) the panel that is now wanted.
  engine::tw::KillAll(*group);
  engine::Tween fade = engine::tw::Float(
      *group, [group] { return group->alpha(); }, [group](float a) { group->alpha(a); }, to,
      kPauseFadeSeconds);
  // PauseGame sets the time scale to 0 right after starting its fade; on game time that fade would
  // never advance.
  fade.Unscaled();
  if (hideAtEnd) {
    // The panel can be destroyed before the fade ends, so the callback holds it through a Ref.
    engine::Ref<engine::GameObject> panel = PausePanel;
    fade.OnComplete([panel] {
      if (engine::GameObject* go = panel.get()) go->SetActive(false);
    });
  }
}

void UIManager::PauseGame() {
  if (PausePanel) {
    PausePanel->SetActive(true);
    if (auto* group = PausePanel->GetComponent<engine::CanvasGroup>()) group->alpha(0.f);
  }
  FadePausePanel(1.f, false);
  Show(PlayerCanvas, false);
  engine::time().timeScale(0.f);
}

void UIManager::ResumeGame() {
  FadePausePanel(0.f, true);
  Show(PlayerCanvas, true);
  engine::time().timeScale(1.f);
}

void UIManager::MainMenu() {
  // PauseGame leaves the scale at 0, so it is put back before the scene changes.
  engine::time().timeScale(1.f);
  engine::scenes().LoadScene("MainMenu");
}

void UIManager::SetRenamePanel(bool status) {
  if (status) {
    const Recycling_Manager* store = Recycling_Manager::instance;
    const bool tutorial = store && store->IsTutorial;
    const float cash = Recycling_Manager::Cash();
    // Written as a negated >= so that a NaN balance is refused as well. A balance of exactly 5
    // passes and leaves 0; during the tutorial neither the check nor the charge applies.
    if (!(cash >= kRenameCost) && !tutorial) {
      StartRoutine(ShowCashError());
      // Leaves before ResumeGame, so a refused rename changes neither the panels nor the time
      // scale.
      return;
    }
    if (!tutorial) Recycling_Manager::Cash(cash - kRenameCost);
  }
  // Runs on opening as well as on closing: game time goes on while the name is being edited, and
  // only the opening is charged.
  ResumeGame();
  Show(RenameCam, status);
  Show(ChangePanel, status);
  Show(FPController, !status);
  Show(pauseButton, !status);
  // Closing the panel is the tutorial's naming step done.
  if (const Recycling_Manager* store = Recycling_Manager::instance; !status && store && store->IsTutorial)
    if (TutorialManager* tutorial = TutorialManager::instance) tutorial->Continue();
}

void UIManager::selectLogo(int index) {
  // A hand-edited "Logo" must not index past the scene's logos.
  const std::size_t count = std::max(logoSelections.size(), logoSprites.size());
  if (count > 0 && (index < 0 || static_cast<std::size_t>(index) >= count)) {
    engine::log().Error(engine::Str("Logo ", index, " is not one of the ", count, " logos; using logo 0"));
    index = 0;
  }
  // Saved before the billboards are refreshed below, so GymLogo already returns the new choice by
  // then.
  GymLogo(index);
  for (engine::GameObject* marker : logoSelections) Show(marker, false);
  // With no logos in the scene the check above is skipped and a negative index can get here; the
  // cast turns it into a huge value, which both bounds tests reject.
  const auto i = static_cast<std::size_t>(index);
  if (i < logoSelections.size()) Show(logoSelections[i], true);
  if (gymLogoImg && i < logoSprites.size()) gymLogoImg->sprite(logoSprites[i]);
  if (MarketingManager* marketing = MarketingManager::instance) marketing->updateBillBoards();
}

void UIManager::changeName(std::string_view name) {
  RecycleStoreName(name);
  if (gymNameText) gymNameText->text(std::string(name));
}

// The counter moves first, and the finished day is then worked out from it: going from day 3 to
// day 4 bills day 3 and reports day 3 to the statistics.
void UIManager::NewDay() {
  Day(Day() + 1);
  if (BillsHandler* bills = BillsHandler::instance) bills->GenerateBill(Day() - 1);  // the day just ended
  UpdateDay();
  if (StoreStats* stats = StoreStats::instance) stats->DayChanged(Day() - 1);
}

void UIManager::skipTimeAD() {
  pkg::Vantorix* v = pkg::Vantorix::Instance();
  if (!v) return;
  // The reward arrives after this call has returned, possibly when the scene is gone, hence the
  // Ref instead of a plain this.
  v->showRewardedVideoAds(pkg::Placeholders::Reward, "SkipNight_Time", [ui = engine::Ref<UIManager>(this)] {
    if (UIManager* u = ui.get()) u->SkipTimeReward();
  });
}

void UIManager::SkipTimeReward() {
  TimeManager* clock = TimeManager::instance;
  const Recycling_Manager* store = Recycling_Manager::instance;
  if (clock && store) {
    const float hour = clock->TimeOfDay();
    // Decides whether this night still owes a day change. With hours 8 to 20, 22:00 does; 01:00
    // does only while "NewDay" is armed, since otherwise midnight has already counted it; 14:00
    // does not, and only the clock moves. It must be read before ResetEvents, which makes the
    // event due again and would hide that difference.
    const bool tonightsChangeDue =
        hour >= static_cast<float>(store->ShopCloseTime) ||
        (hour < static_cast<float>(store->ShopOpenTime) && clock->IsEventArmed("NewDay"));
    if (tonightsChangeDue) NewDay();
  }
  // The offer is withdrawn even when there is no clock or store to act on.
  Show(skipTimeBtn, false);
  if (clock) {
    clock->ResetEvents();
    clock->TimeOfDay(kSkipMorning);
  }
}

}  // namespace game
