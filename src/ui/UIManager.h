#pragma once
// The gameplay scene's interface: it owns the reference to every widget of the
// scene (other components show, hide and re-bind them through `instance`) and
// runs the interface's own game flow: the cash bar, the day counter, the
// opening-hours banner, the cash error and the notice box, pause and resume,
// the return to the main menu, the rename panel, and the start of a new day.
//
// Over the frames:
//  1. Awake shows Loading. Start (first frame) fills the cash bar, applies
//     the saved settings, fills the day counter, the store's name and logo,
//     the radio's display and the banner text; Loading is hidden in the
//     first frame after that (the scene has run one frame).
//  2. Every frame the banner is shown outside the opening hours
//     [ShopOpenTime, ShopCloseTime) and hidden inside them.
//  3. Transient texts: the notice box is hidden 2 s after its last notice,
//     the cash transaction text 1.5 s after its last change (a newer one
//     restarts the timer), both on real time so they also clear while paused.
//  4. Pause fades the pause panel in over 0.3 real seconds and stops game
//     time; resume fades it out over 0.3 real seconds, hides it at the end
//     of the fade and restarts game time. A new fade replaces a running one,
//     so a quick pause after a resume never ends with the panel hidden.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/World.h"
#include "engine/ui/Sprite.h"

namespace engine {
class Text;
class Button;
class Image;
class Slider;
}  // namespace engine

namespace game {

class Recycling_Mechine;

class UIManager : public engine::Component {
 public:
  static inline UIManager* instance = nullptr;
  static constexpr float kSkipMorning = 8.5f;  // hours: the clock after a skipped night

  UIManager();
  ~UIManager() override;

  // Widgets (scene settings), in declaration order.
  engine::GameObject* PlayerCanvas = nullptr;
  engine::GameObject* MainCanvas = nullptr;
  engine::GameObject* Loading = nullptr;
  engine::Text* CashBarText = nullptr;
  engine::Text* CashTransectionText = nullptr;
  engine::GameObject* NotEnoughCashError = nullptr;
  engine::Button* interactButton = nullptr;
  engine::Button* RepairButton = nullptr;
  engine::Button* DoorButton = nullptr;
  engine::Button* PlaceButton = nullptr;
  engine::Button* PickupButton = nullptr;
  engine::Button* LeaveCounter = nullptr;
  engine::Button* ZoomButton = nullptr;
  engine::Button* UnZoomButton = nullptr;
  engine::Button* DropButton = nullptr;
  engine::Button* BroomButton = nullptr;
  engine::Button* SprayButton = nullptr;
  engine::Button* ToolsButton = nullptr;
  engine::Button* TabletButton = nullptr;
  engine::GameObject* FPController = nullptr;
  engine::GameObject* pauseButton = nullptr;
  engine::GameObject* UnPaidBill = nullptr;
  engine::GameObject* UnPaidBillTab = nullptr;
  engine::GameObject* DoubleXPBadge = nullptr;
  engine::GameObject* skipTimeBtn = nullptr;
  engine::GameObject* HygieneMeter = nullptr;
  engine::Text* clockText = nullptr;
  engine::Text* customerTimingText = nullptr;
  engine::Text* dayText = nullptr;
  engine::Image* GarbageFill = nullptr;
  engine::Text* NotificationText = nullptr;  // its parent object is the notice box
  engine::GameObject* Animated_CrossHair = nullptr;
  engine::GameObject* PurchasePanel = nullptr;
  engine::Text* Price = nullptr;
  engine::Text* nameText = nullptr;
  Recycling_Mechine* tempMach = nullptr;
  engine::Button* PurchaseBtn = nullptr;
  engine::Button* UnlockWithADBtn = nullptr;
  engine::Button* FreeCashBtn = nullptr;
  engine::GameObject* PausePanel = nullptr;  // carries a CanvasGroup
  engine::Text* versionText = nullptr;
  engine::GameObject* ChangePanel = nullptr;
  std::vector<engine::GameObject*> logoSelections;
  engine::Image* gymLogoImg = nullptr;
  engine::Text* gymNameText = nullptr;
  std::vector<engine::Sprite> logoSprites;
  engine::GameObject* RenameCam = nullptr;
  std::vector<engine::Image*> musicOptions;
  engine::GameObject* mute = nullptr;
  engine::Slider* FrameRateSlider = nullptr;
  engine::Slider* ShadowsSlider = nullptr;
  engine::Slider* CamSensSlider = nullptr;
  std::vector<engine::Text*> InvertLookLabels;  // the invert-look toggles' labels

  // Saved values.
  int Day() const;       // "Day", default 1
  void Day(int day);     // also refreshes the day counter
  static int GymLogo();  // "Logo", default 0
  static void GymLogo(int index);
  static std::string RecycleStoreName();  // "RecycleStore", default "Junkyard"
  static void RecycleStoreName(std::string_view name);

  void UpdateDay();
  void UpdateCashBar();
  // Flashes the not-enough-cash error for 1 s of game time; the caller starts
  // it. Overlapping flashes end with the earliest; a flash whose routine is
  // stopped (its owner deactivated) is hidden at once, never left on screen.
  engine::Routine ShowCashError();
  void showNotification(std::string_view message);
  void PauseGame();
  void ResumeGame();
  void MainMenu();
  void SetRenamePanel(bool status);
  void selectLogo(int index);
  void changeName(std::string_view name);
  void NewDay();
  // The reward of the skip-the-night video: a new day when tonight's day
  // change has not happened yet (the clock is at or past the closing hour, or
  // past midnight while the clock's "NewDay" event is still armed), then the
  // clock to 08:30 with every hour event due again.
  void SkipTimeReward();
  // The skip-the-night offer: a rewarded video ("SkipNight_Time") whose
  // reward is SkipTimeReward; nothing without the package or a video.
  void skipTimeAD();

  // Settings (applied at once, saved, re-applied by the start).
  int music() const;  // "musicOption": 0-2 a song, 3 off
  void music(int option);
  void SetUpSetting();
  void SetFrameRate(float choice);
  void SetShadows(float choice);
  void SetCamSensitivity(float value);
  // "InvertLook": vertical look drags (pad and mouse) inverted; the toggle's
  // labels read the state.
  bool InvertLook() const;
  void SetInvertLook(bool on);
  void ToggleInvertLook();
  void ChangeRadio();
  void setMusicUI();
  void OpenURL(std::string_view link);
  // The target frame rate of a frame-rate choice on a display of refreshHz.
  static int FrameRateFor(float choice, int refreshHz);

  // Purchase panel.
  void OpenPurchasePanel(Recycling_Mechine* machine);
  void OpenPurchasePanel(std::string_view name, float price, std::function<void()> PurchaseFunc,
                         std::function<void()> VideoAdFunc);
  void ClosePurchasePanel();
  void BuyRack();
  void UnlockWithAd();
  void GiveCashWithAd();
  void reward_Complete();

  // Cash transaction text shown by the cash setter (restarts its fade timer).
  // The amount text is the caller's; this only shows it.
  void ShowTransaction(std::string_view text, const engine::Color& color);

  void Awake() override;
  void Start() override;
  void Update() override;

  static constexpr double kNoticeSeconds = 2.0;       // real seconds a notice stays
  static constexpr double kTransactionSeconds = 1.5;  // real seconds a cash change stays
  static constexpr float kPauseFadeSeconds = 0.3f;    // real seconds
  static constexpr float kCashErrorSeconds = 1.f;     // game seconds
  static constexpr float kRenameCost = 5.f;           // cash

 private:
  void FadePausePanel(float to, bool hideAtEnd);
  void FollowStoreHoursWithBanner(bool closedHours);

  double notificationShownAt_ = -1;  // real seconds; below 0: nothing to hide
  double transactionShownAt_ = -1;   // real seconds; below 0: nothing to hide
  std::uint64_t startFrame_ = 0;     // frame of Start
  bool loadingHidden_ = false;
  int bannerHours_ = -1;  // the store's hours the banner last followed: 0 open, 1 closed, -1 none yet
};

}  // namespace game
