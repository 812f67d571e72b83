#pragma once
// The device-quality adjuster: it fits the engine's rendering quality to the
// device. The low-memory stop (LowMemoryStop.h) reads CurrentQuality.
//
// Per frame, only while FirebaseManager's EnableQualityAdjuster is on:
//  1. when more than checkInterval game seconds have passed since
//     lastCheckTime, the re-check: averageFrameRate := 1 / the unscaled
//     smoothed frame time (the device's real rate, whatever the time scale;
//     rounded half to even), then AdjustQualitySettings and
//     AdjustDynamicResolution; lastCheckTime := game time. While that frame
//     time is 0 (no real frame yet) the rules are skipped.
//  2. on the first such frame (DoOnce): BenchmarkDevice; CheckBatteryStatus
//     at once and then every 70 real seconds; OnLowMemory subscribed to the
//     platform's low-memory warning (only the first warning is handled).
//     A battery check that finds the battery fine runs the re-check's
//     quality rules, so the benchmark's level can move in that first frame.
// Game time stops while the game is paused, so no re-check runs then.
//
// Memory bands (MB free = system memory - heap in use):
//   benchmark  Poor <= 500 < Low <= 1000 < Medium <= 3000 < High <= 4000 < UltraHigh
//   re-check   Poor < 1000 <= Low < 3000 <= Medium < 4000 <= High < 6000 <= UltraHigh
// and the re-check also drops to Low below minTargetFrameRate.
// Dynamic resolution (hysteresis): below minTargetFrameRate the lower
// resolution is wanted (ResolutionChanged(true)); above it + 10 it is not
// (ResolutionChanged(false)); in between nothing changes.
// Battery: discharging below 20 % (a known level) turns the battery-saving
// mode on (vertical sync off, 30 fps, the listener paused and silent; the
// listener's pause and volume from before are restored when the mode ends);
// in that mode the re-checks change nothing.
//
// Singleton: the component made first registers itself as Instance and
// survives scene loads; a second one destroys its own object. Instance()
// finds one in the loaded scenes when none is registered.
//
// Level values (shadow distance, texture mip limit, anisotropic filtering,
// anti-aliasing samples, vertical sync count, target frame rate):
//   Poor       0   3  off     0  0  30
//   Low        2   3  off     0  0  30
//   Medium     5   2  on      0  0  45
//   High      20   1  on      2  1  60
//   UltraHigh 50   0  forced  4  1  60
// Setting a level writes those and CurrentQuality; for Low to UltraHigh a
// registered QualityChaged hook is called with the level instead and
// nothing else changes. Poor is always applied directly.
#include <functional>
#include <optional>
#include <string_view>

#include "engine/object/World.h"

namespace pkg {

class QualityAdjuster : public engine::Component {
 public:
  enum class DeviceQualityLevel : int { Poor = 1, Low = 2, Medium = 3, High = 4, UltraHigh = 5 };

  QualityAdjuster();
  ~QualityAdjuster() override;
  static QualityAdjuster* Instance();
  // The registered instance, without searching the scenes (null when none).
  static QualityAdjuster* Registered() { return instance_; }

  // Fields, in declaration order (the scene may override them).
  DeviceQualityLevel CurrentQuality = DeviceQualityLevel::Medium;
  float checkInterval = 30;  // game seconds between re-checks
  float lastCheckTime = 0;   // game time of the last re-check
  int minTargetFrameRate = 30;
  int PoorMemoryThreshold = 500;  // MB
  int lowMemoryThreshold = 1000;
  int mediumMemoryThreshold = 3000;
  int highMemoryThreshold = 4000;
  int ultraMemoryThreshold = 6000;
  int averageFrameRate = 31;
  bool isBatteryLow = false;
  bool DoOnce = false;
  std::function<void(DeviceQualityLevel)> QualityChaged;
  std::function<void(bool)> ResolutionChanged;
  bool lowResolution = false;

  static constexpr float kBatteryCheckSeconds = 70;  // real seconds between battery checks
  static constexpr float kLowBattery = 0.2f;         // charge below which the battery is low

  DeviceQualityLevel getDeviceQuality() const { return CurrentQuality; }
  void BenchmarkDevice();
  void AdjustQualitySettings();
  void AdjustDynamicResolution();
  void CheckBatteryStatus();
  void EnableBatterySavingMode();
  void OnLowMemory();
  void SetPoorQuality();
  void SetLowQuality();
  void SetMediumQuality();
  void SetHighQuality();
  void SetUltraQuality();
  void log(std::string_view text);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Apply(DeviceQualityLevel level);
  void Recheck();
  void LogQualityEvent(const char* name, long long availableMemory);
  void LeaveBatterySavingMode();
  engine::Routine BatteryChecks();

  engine::ListenerId lowMemoryListener_ = 0;
  // The audio listener before the battery-saving mode took it over.
  struct SavedAudio {
    bool pause;
    float volume;
  };
  std::optional<SavedAudio> savedAudio_;
  static inline QualityAdjuster* instance_ = nullptr;
};

std::string_view Name(QualityAdjuster::DeviceQualityLevel level);

}  // namespace pkg
