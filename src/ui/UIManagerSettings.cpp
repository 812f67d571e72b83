// The settings operations of UIManager: frame rate, shadows, camera
// sensitivity, the radio, the version label and the link buttons. Each choice
// applies at once and is saved; the HUD's start applies the saved ones again.
//
// Saved values:
//   "FrameRate"       int, default 2   the frame-rate choice (table below)
//   "Shadows"         int, default 0   0: the main light casts none, else hard
//   "CamSensitivity"  float, default 12  both axes of the touch look
//   "musicOption"     int, default 0   0-2 a song, 3 the radio off
//   "InvertLook"      int, default 0   1: vertical look drags (the look pad's
//                                      and the mouse's) turn the other way
//
// Frame-rate choice -> target frames per second, on a display refreshing at
// `rate` whole hertz (the comparisons are exact):
//   0 -> 30,  1 -> min(rate, 60),  2 -> rate,  any other c -> 30 * trunc(c) + 30
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/SavedRange.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/TouchLook.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Light.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "player/PlayerManager.h"
#include "store/Recycling_Manager.h"
#include "ui/SfxManager.h"
#include "ui/UIManager.h"

namespace game {

namespace {

constexpr std::string_view kFrameRateKey = "FrameRate";
constexpr std::string_view kShadowsKey = "Shadows";
constexpr std::string_view kCamSensitivityKey = "CamSensitivity";
constexpr std::string_view kMusicKey = "musicOption";
constexpr std::string_view kInvertLookKey = "InvertLook";
constexpr int kDefaultFrameRate = 2;
constexpr int kDefaultShadows = 0;
constexpr float kDefaultCamSensitivity = 12.f;
constexpr float kMaxCamSensitivity =
    1000.f;                   // far past the slider's; a NaN or a huge value would spin the view
constexpr int kRadioOff = 3;  // the music option with no song
constexpr engine::Color kSongIdle = engine::Color::White();
constexpr engine::Color kSongPlaying{0, 1, 0, 1};

// Truncation toward zero that stays defined for any float: NaN reads as 0 and
// values beyond int are held at its limits (a plain cast of those is
// undefined behaviour).
int Truncate(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.f) return std::numeric_limits<int>::max();
  if (v <= -2147483648.f) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// The display's rate in whole hertz. A fractional ratio (60000/1001 for
// 59.94 Hz) is divided out: its numerator alone would ask for 60,000 frames
// per second, that is no cap at all.
int DisplayRefreshRate() {
  const auto ratio = engine::platform().screen().refreshRate();
  const double hz = ratio.denominator > 1 ? static_cast<double>(ratio.numerator) / ratio.denominator
                                          : static_cast<double>(ratio.numerator);
  return static_cast<int>(
      std::min<double>(static_cast<double>(std::lround(hz)), std::numeric_limits<int>::max()));
}

}  // namespace

int UIManager::FrameRateFor(float choice, int refreshHz) {
  if (choice == 0.f) return 30;
  if (choice == 1.f) return std::min(refreshHz, 60);
  if (choice == 2.f) return refreshHz;
  // In 64 bits: a huge choice must not overflow.
  const std::int64_t target = 30 * static_cast<std::int64_t>(Truncate(choice)) + 30;
  return static_cast<int>(
      std::clamp<std::int64_t>(target, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void UIManager::SetUpSetting() {
  SetFrameRate(static_cast<float>(engine::prefs().GetInt(kFrameRateKey, kDefaultFrameRate)));
  SetShadows(static_cast<float>(engine::prefs().GetInt(kShadowsKey, kDefaultShadows)));
  SetCamSensitivity(SavedFloat(kCamSensitivityKey, kDefaultCamSensitivity, 0.f, kMaxCamSensitivity));
  SetInvertLook(InvertLook());
  if (versionText) versionText->text("v" + engine::platform().application().version());
}

// The sliders are set without notifying: their listeners call these very
// operations.
void UIManager::SetFrameRate(float choice) {
  engine::prefs().SetInt(kFrameRateKey, Truncate(choice));
  if (FrameRateSlider) FrameRateSlider->SetValueWithoutNotify(choice);
  const int refresh = DisplayRefreshRate();
  const int target = FrameRateFor(choice, refresh);
  engine::log().Info(engine::Str("FPS", refresh));
  engine::platform().application().targetFrameRate(target);
}

void UIManager::SetShadows(float choice) {
  engine::prefs().SetInt(kShadowsKey, Truncate(choice));
  if (ShadowsSlider) ShadowsSlider->SetValueWithoutNotify(choice);
  if (const Recycling_Manager* store = Recycling_Manager::instance)
    if (engine::Light* light = store->MainLight)
      light->shadows(choice != 0.f ? engine::LightShadows::Hard : engine::LightShadows::None);
}

void UIManager::SetCamSensitivity(float value) {
  engine::prefs().SetFloat(kCamSensitivityKey, value);
  if (CamSensSlider) CamSensSlider->SetValueWithoutNotify(value);
  if (const PlayerManager* player = PlayerManager::instance)
    if (engine::TouchLook* look = player->cameraLook) {
      look->sensitivityX = value;
      look->sensitivityY = value;
    }
}

// Any value but 1 (0, or a damaged save's) is the default: not inverted.
bool UIManager::InvertLook() const { return engine::prefs().GetInt(kInvertLookKey, 0) == 1; }

void UIManager::SetInvertLook(bool on) {
  engine::prefs().SetInt(kInvertLookKey, on ? 1 : 0);
  for (engine::Text* label : InvertLookLabels)
    if (label) label->text(on ? "Invert look: On" : "Invert look: Off");
  if (const PlayerManager* player = PlayerManager::instance)
    if (engine::TouchLook* look = player->cameraLook) look->invertY = on;
}

void UIManager::ToggleInvertLook() { SetInvertLook(!InvertLook()); }

int UIManager::music() const { return engine::prefs().GetInt(kMusicKey, 0); }

void UIManager::music(int option) { engine::prefs().SetInt(kMusicKey, option); }

void UIManager::ChangeRadio() {
  // song 0 -> 1 -> 2 -> off -> song 0; anything outside that cycle restarts it.
  const int current = music();
  music(current >= kRadioOff || current < 0 ? 0 : current + 1);
  setMusicUI();
}

void UIManager::setMusicUI() {
  int option = music();
  if (option < 0 || option > kRadioOff) {
    // Only a hand-edited save gets here; indexing the songs with it would
    // read past them.
    engine::log().Error(engine::Str("musicOption ", option, " is not a radio option; using song 0"));
    option = 0;
    music(option);
  }
  for (engine::Image* picture : musicOptions)
    if (picture) picture->color(kSongIdle);
  if (mute) mute->SetActive(false);

  SfxManager* sfx = SfxManager::instance;
  engine::AudioSource* radio = sfx ? sfx->GymMusicSource : nullptr;
  const auto song = static_cast<std::size_t>(option);
  if (option < kRadioOff) {
    if (radio) radio->mute(false);
    if (song < musicOptions.size() && musicOptions[song]) musicOptions[song]->color(kSongPlaying);
    if (radio && song < sfx->GymMusics.size()) {
      radio->clip(sfx->GymMusics[song]);
      radio->Play();
    }
  } else {
    // Muted, not stopped: the song runs on silently.
    if (radio) radio->mute(true);
    if (mute) mute->SetActive(true);
  }
}

void UIManager::OpenURL(std::string_view link) {
  // The application refuses anything but a plain http(s) link and never
  // goes through a shell; a refusal is logged there.
  engine::platform().application().OpenURL(link);
}

}  // namespace game
