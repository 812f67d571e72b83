#pragma once
// The device-quality adjuster's data and its levels: the quality level in
// force, and the setters that apply a level's engine quality values. The
// low-memory stop (LowMemoryStop.h) reads CurrentQuality.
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

  DeviceQualityLevel getDeviceQuality() const { return CurrentQuality; }
  void SetPoorQuality();
  void SetLowQuality();
  void SetMediumQuality();
  void SetHighQuality();
  void SetUltraQuality();
  void log(std::string_view text);

  void Awake() override;

 private:
  void Apply(DeviceQualityLevel level);
  static inline QualityAdjuster* instance_ = nullptr;
};

std::string_view Name(QualityAdjuster::DeviceQualityLevel level);

}  // namespace pkg
