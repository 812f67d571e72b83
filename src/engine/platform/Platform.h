#pragma once
// The device facts of a run: the application, the screen, the device, its
// network and the quality settings. Every fact is settable, so a test (or the
// front end, from the real machine) can describe any device: "a 3 GB phone on
// 15 % battery, offline". The engine never reads the real machine itself; the
// defaults describe a plain desktop (1280 x 720 at 60 Hz, 8 cores, 8 GB,
// battery unknown, reachable over the local network).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/Event.h"
#include "engine/platform/Application.h"
#include "engine/platform/WallClock.h"

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };
enum class BatteryStatus { Unknown, Charging, Discharging, NotCharging, Full };
enum class NetworkReachability { NotReachable, ViaCarrier, ViaLocalArea };
enum class ShadowQuality { Disable, HardOnly, All };
enum class AnisotropicFiltering { Disable, Enable, ForceEnable };
enum class CursorLockMode { None, Locked };

// A refresh rate as an exact ratio (59.94 Hz is 60000/1001).
struct RefreshRate {
  std::uint32_t numerator = 60;
  std::uint32_t denominator = 1;
  double hertz() const { return denominator ? static_cast<double>(numerator) / denominator : 0.0; }
  bool operator==(const RefreshRate&) const = default;
};

// Sleep timeouts other than a number of seconds.
namespace SleepTimeout {
inline constexpr int NeverSleep = -1;
inline constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

class Screen {
 public:
  // Pixels; values below 1 read as 1, so an aspect ratio is always defined.
  int width() const { return width_; }
  void width(int px) { width_ = px > 0 ? px : 1; }
  int height() const { return height_; }
  void height(int px) { height_ = px > 0 ? px : 1; }
  // A ratio with a zero denominator is ignored.
  const RefreshRate& refreshRate() const { return refreshRate_; }
  void refreshRate(RefreshRate r) {
    if (r.denominator != 0) refreshRate_ = r;
  }
  // Dots per inch; 0 when unknown.
  float dpi() const { return dpi_; }
  void dpi(float d) { dpi_ = d > 0 ? d : 0.f; }
  ScreenOrientation orientation() const { return orientation_; }
  void orientation(ScreenOrientation o) { orientation_ = o; }
  // Seconds without input before the screen dims, or a SleepTimeout value.
  int sleepTimeout() const { return sleepTimeout_; }
  void sleepTimeout(int s) { sleepTimeout_ = s; }

 private:
  int width_ = 1280;
  int height_ = 720;
  RefreshRate refreshRate_;
  float dpi_ = 96.f;
  ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;
  int sleepTimeout_ = SleepTimeout::SystemSetting;
};

// The mouse cursor. Locked: hidden and held in place, every motion turns
// the view (the window's mouse look); None: free. Game code unlocks it when
// a screen needs the pointer (the tutorial at its start); the window locks
// it while the mouse looks and follows the state every frame.
class Cursor {
 public:
  CursorLockMode lockState() const { return lockState_; }
  void lockState(CursorLockMode m) { lockState_ = m; }
  bool visible() const { return lockState_ == CursorLockMode::None; }

 private:
  CursorLockMode lockState_ = CursorLockMode::None;
};

class Device {
 public:
  int systemMemoryMB() const { return systemMemoryMB_; }
  void systemMemoryMB(int mb) { systemMemoryMB_ = mb > 0 ? mb : 0; }
  int processorCount() const { return processorCount_; }
  void processorCount(int n) { processorCount_ = n > 0 ? n : 1; }
  int processorFrequencyMHz() const { return processorFrequencyMHz_; }
  void processorFrequencyMHz(int mhz) { processorFrequencyMHz_ = mhz > 0 ? mhz : 0; }
  int graphicsMemoryMB() const { return graphicsMemoryMB_; }
  void graphicsMemoryMB(int mb) { graphicsMemoryMB_ = mb > 0 ? mb : 0; }
  // Shader model times ten (50 is shader model 5.0).
  int graphicsShaderLevel() const { return graphicsShaderLevel_; }
  void graphicsShaderLevel(int level) { graphicsShaderLevel_ = level > 0 ? level : 0; }
  const std::string& deviceModel() const { return deviceModel_; }
  void deviceModel(std::string m) { deviceModel_ = std::move(m); }
  const std::string& operatingSystem() const { return operatingSystem_; }
  void operatingSystem(std::string os) { operatingSystem_ = std::move(os); }

  // Charge in [0, 1], or -1 when unknown: any negative or NaN value reads as
  // -1, values above 1 as 1.
  float batteryLevel() const { return batteryLevel_; }
  void batteryLevel(float level);
  BatteryStatus batteryStatus() const { return batteryStatus_; }
  void batteryStatus(BatteryStatus s) { batteryStatus_ = s; }

  // Bytes of the heap in use, as the front end measures it.
  std::int64_t heapInUseBytes() const { return heapInUseBytes_; }
  void heapInUseBytes(std::int64_t b) { heapInUseBytes_ = b > 0 ? b : 0; }

  // The system's low-memory warning.
  Event<> onLowMemory;
  void RaiseLowMemory() { onLowMemory.Invoke(); }

  void Vibrate() { ++vibrations_; }
  int vibrationCount() const { return vibrations_; }

 private:
  int systemMemoryMB_ = 8192;
  int processorCount_ = 8;
  int processorFrequencyMHz_ = 3000;
  int graphicsMemoryMB_ = 2048;
  int graphicsShaderLevel_ = 50;
  std::string deviceModel_ = "Desktop";
  std::string operatingSystem_ = "Linux";
  float batteryLevel_ = -1.f;
  BatteryStatus batteryStatus_ = BatteryStatus::Unknown;
  std::int64_t heapInUseBytes_ = 0;
  int vibrations_ = 0;
};

// Quality settings: a level chosen from named levels plus the settings the
// window applies.
class QualitySettings {
 public:
  QualitySettings();

  // Index into names(), kept within the list.
  int qualityLevel() const { return qualityLevel_; }
  void qualityLevel(int level);
  const std::vector<std::string>& names() const { return names_; }
  // An empty list is ignored; the level is clamped into the new list.
  void names(std::vector<std::string> n);

  ShadowQuality shadows() const { return shadows_; }
  void shadows(ShadowQuality s) { shadows_ = s; }
  // World units from the camera within which shadows are drawn; >= 0.
  float shadowDistance() const { return shadowDistance_; }
  void shadowDistance(float d) { shadowDistance_ = d > 0 ? d : 0.f; }
  // Vertical blanks per frame, within [0, 4]; 0 is no vertical sync.
  int vSyncCount() const { return vSyncCount_; }
  void vSyncCount(int n) { vSyncCount_ = n < 0 ? 0 : (n > 4 ? 4 : n); }
  // Multisampling: 0, 2, 4 or 8; other values round down to one of these.
  int antiAliasing() const { return antiAliasing_; }
  void antiAliasing(int samples);
  // Render resolution as a fraction of the screen, within [0.25, 1].
  float resolutionScale() const { return resolutionScale_; }
  void resolutionScale(float s);
  // Full-resolution mip levels skipped for every texture, within [0, 3]
  // (0 keeps full resolution, 3 uses an eighth).
  int masterTextureLimit() const { return masterTextureLimit_; }
  void masterTextureLimit(int levels) { masterTextureLimit_ = levels < 0 ? 0 : (levels > 3 ? 3 : levels); }
  AnisotropicFiltering anisotropicFiltering() const { return anisotropic_; }
  void anisotropicFiltering(AnisotropicFiltering a) { anisotropic_ = a; }

 private:
  std::vector<std::string> names_;
  int qualityLevel_ = 3;
  ShadowQuality shadows_ = ShadowQuality::All;
  float shadowDistance_ = 40.f;
  int vSyncCount_ = 1;
  int antiAliasing_ = 0;
  float resolutionScale_ = 1.f;
  int masterTextureLimit_ = 0;
  AnisotropicFiltering anisotropic_ = AnisotropicFiltering::Enable;
};

class Platform {
 public:
  Application& application() { return application_; }
  const Application& application() const { return application_; }
  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Device& device() { return device_; }
  const Device& device() const { return device_; }
  QualitySettings& quality() { return quality_; }
  const QualitySettings& quality() const { return quality_; }
  Cursor& cursor() { return cursor_; }
  const Cursor& cursor() const { return cursor_; }

  NetworkReachability reachability() const { return reachability_; }
  void reachability(NetworkReachability r) { reachability_ = r; }

  WallClock& wallClock() { return wallClock_; }
  const WallClock& wallClock() const { return wallClock_; }

 private:
  Application application_;
  WallClock wallClock_;
  Screen screen_;
  Device device_;
  QualitySettings quality_;
  Cursor cursor_;
  NetworkReachability reachability_ = NetworkReachability::ViaLocalArea;
};

}  // namespace engine
