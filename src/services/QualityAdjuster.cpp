/*
 * Picks a quality level from free memory and frame rate and writes its row of engine settings.
 * Update drives it: a timed re-check measures the frame rate and then runs the quality and
 * resolution rules, while the first enabled frame runs the benchmark and starts the battery
 * routine. These paths meet in CurrentQuality, which decides whether a level still has to be set,
 * and in isBatteryLow, which holds the re-check rules back. Levels other than Poor pass through
 * the QualityChaged hook when one is set, and through Apply otherwise.
 */
#include "services/QualityAdjuster.h"

#include <cmath>
#include <cstdint>
#include <exception>

#include "ads/Vantorix.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Platform.h"
#include "sdk/Firebase.h"
#include "sdk/Sandbox.h"
#include "services/FirebaseManager.h"

namespace pkg {

namespace {

using Level = QualityAdjuster::DeviceQualityLevel;

// One row per level: the engine quality values it applies.
struct LevelValues {
  Level level;
  std::string_view name;
  float shadowDistance;
  int textureLimit;  // full-resolution mip levels skipped
  engine::AnisotropicFiltering anisotropic;
  int antiAliasing;  // samples
  int vSyncCount;
  int targetFrameRate;
};
constexpr LevelValues kLevels[] = {
    {Level::Poor, "Poor", 0, 3, engine::AnisotropicFiltering::Disable, 0, 0, 30},
    {Level::Low, "Low", 2, 3, engine::AnisotropicFiltering::Disable, 0, 0, 30},
    {Level::Medium, "Medium", 5, 2, engine::AnisotropicFiltering::Enable, 0, 0, 45},
    {Level::High, "High", 20, 1, engine::AnisotropicFiltering::Enable, 2, 1, 60},
    {Level::UltraHigh, "UltraHigh", 50, 0, engine::AnisotropicFiltering::ForceEnable, 4, 1, 60},
};

// A level without a row, such as an out-of-range number set by the scene, gets the Medium row at
// index 2, so callers may use the reference without a check. Keep Medium third if rows are added.
const LevelValues& ValuesOf(Level level) {
  for (const LevelValues& v : kLevels)
    if (v.level == level) return v;
  return kLevels[2];
}

constexpr std::int64_t kBytesPerMB = 1048576;
constexpr double kMaxFrameRate = 1e6;  // a reading above this is a clock fault, not a device

// Whole MB of the heap in use, rounded toward zero.
long long HeapInUseMB(const engine::Device& d) { return d.heapInUseBytes() / kBytesPerMB; }

}  // namespace

std::string_view Name(QualityAdjuster::DeviceQualityLevel level) { return ValuesOf(level).name; }

// The first object constructed takes the slot. A later one leaves it alone, which is how Awake can
// tell the two apart.
QualityAdjuster::QualityAdjuster() {
  if (!instance_) instance_ = this;
}

QualityAdjuster::~QualityAdjuster() {
  // Only the registered object clears the slot; a duplicate being destroyed must not unregister
  // the one still in use.
  if (instance_ == this) instance_ = nullptr;
}

// Returns the registered adjuster, or searches the current world when there is none. One found
// that way is registered and kept across scene loads here, since its own Awake may not have done
// so. The result is null when there is no world or no adjuster in it, so callers must check.
QualityAdjuster* QualityAdjuster::Instance() {
  if (!instance_)
    if (engine::World* w = engine::World::currentOrNull()) {
      if (QualityAdjuster* found = w->FindObjectOfType<QualityAdjuster>()) {
        instance_ = found;
        w->scenes().DontDestroyOnLoad(found->gameObject());
      }
    }
  return instance_;
}

void QualityAdjuster::Awake() {
  if (instance_ == this)
    engine::scenes().DontDestroyOnLoad(gameObject());
  else
    engine::Destroy(gameObject());
}

void QualityAdjuster::log(std::string_view text) { Vantorix::Log(engine::Str("Quality Adjuster:: ", text)); }

// Writes the whole row, so nothing from the previous level lingers, and records the level last.
// Frame rate and vertical sync are part of the row, which is why the re-check rules must not get
// here in battery-saving mode.
void QualityAdjuster::Apply(Level level) {
  const LevelValues& v = ValuesOf(level);
  engine::Platform& p = engine::platform();
  p.quality().shadowDistance(v.shadowDistance);
  p.quality().masterTextureLimit(v.textureLimit);
  p.quality().anisotropicFiltering(v.anisotropic);
  p.quality().antiAliasing(v.antiAliasing);
  p.quality().vSyncCount(v.vSyncCount);
  p.application().targetFrameRate(v.targetFrameRate);
  CurrentQuality = level;
}

// Bypasses the hook, so CurrentQuality is Poor afterwards whatever is registered; the low-memory
// stop depends on reading that value.
void QualityAdjuster::SetPoorQuality() { Apply(Level::Poor); }

void QualityAdjuster::SetLowQuality() {
  // The hook replaces Apply entirely. CurrentQuality keeps its old value unless the hook writes
  // it, and the next re-check compares against that value. The three setters below work the same
  // way.
  if (QualityChaged) return QualityChaged(Level::Low);
  Apply(Level::Low);
}

void QualityAdjuster::SetMediumQuality() {
  if (QualityChaged) return QualityChaged(Level::Medium);
  Apply(Level::Medium);
}

void QualityAdjuster::SetHighQuality() {
  if (QualityChaged) return QualityChaged(Level::High);
  Apply(Level::High);
}

void QualityAdjuster::SetUltraQuality() {
  if (QualityChaged) return QualityChaged(Level::UltraHigh);
  Apply(Level::UltraHigh);
}

}  // namespace pkg

namespace pkg {

void QualityAdjuster::Update() {
  const FirebaseManager* fm = FirebaseManager::IfExists();
  if (!fm || !fm->EnableQualityAdjuster) return;
  const double now = engine::time().time();
  // Strictly greater: with the default interval of 30, the first re-check comes on the first frame
  // past 30 game seconds, not at start-up.
  if (now - lastCheckTime > checkInterval) {
    Recheck();
    lastCheckTime = static_cast<float>(now);
  }
  if (!DoOnce) {
    // Set before the work below, so the benchmark, the battery routine and the low-memory
    // subscription are started a single time per component.
    DoOnce = true;
    BenchmarkDevice();
    StartRoutine(BatteryChecks());
    lowMemoryListener_ = engine::platform().device().onLowMemory.AddListener([this] { OnLowMemory(); });
  }
}

void QualityAdjuster::Recheck() {
  // The device's frame rate: unscaled, so a paused (time scale 0) or slowed
  // (0.1) game reads the rate the device really gives.
  const float frame = engine::time().smoothUnscaledDeltaTime();
  // Written as a negated comparison so that NaN is caught along with zero and negative times.
  // Returning here keeps the last averageFrameRate and skips both rule sets.
  if (!(frame > 0)) {
    log("Average FPS is not known yet; the quality rules wait for the next check.");
    return;
  }
  // Capped before the cast, because a tiny frame time could give a rate that does not fit an int.
  // A frame time of 0.04 s gives 25, while 0.0000001 s would give ten million and is held at one
  // million.
  const double fps = std::nearbyint(std::fmin(1.0 / frame, kMaxFrameRate));
  averageFrameRate = static_cast<int>(fps);
  log(engine::Str("Average FPS: ", averageFrameRate));
  AdjustQualitySettings();
  AdjustDynamicResolution();
}

// Sends the level's event with a memory figure narrowed to 32 bits. The benchmark passes its
// score, the re-check passes free MB, so the two are not the same measure. A standard exception is
// logged and goes no further, so analytics trouble cannot interrupt a quality change.
void QualityAdjuster::LogQualityEvent(const char* name, long long availableMemory) {
  try {
    if (!FirebaseManager::Instance().isFirebaseOkToUse()) return;
    sdk::Sandbox::Get().analytics().LogEvent(
        name, "AvaileableMemory", static_cast<long long>(static_cast<std::int32_t>(availableMemory)));
  } catch (const std::exception& e) {
    log(engine::Str("Exeption Logging Quality event ", e.what()));
  }
}

void QualityAdjuster::BenchmarkDevice() {
  const engine::Device& d = engine::platform().device();
  const long long total = d.systemMemoryMB();
  const long long used = HeapInUseMB(d);
  const long long cores = d.processorCount();
  const long long shader = d.graphicsShaderLevel();
  // Cores and shader level are added to the score and to every limit, so they cancel out and free
  // memory alone picks the level. With 4000 MB total, 200 used, 8 cores and shader level 50, the
  // score is 3858 and raise is 58; that is above 3058 but not above 4058, so High is set.
  const long long score = total - used + cores + shader;
  const long long raise = cores + shader;
  if (score <= PoorMemoryThreshold + raise) {
    SetPoorQuality();
    LogQualityEvent("PoorQuality", score);
  } else if (score <= lowMemoryThreshold + raise) {
    SetLowQuality();
    LogQualityEvent("LowQuality", score);
  } else if (score <= mediumMemoryThreshold + raise) {
    SetMediumQuality();
    LogQualityEvent("MedQuality", score);
  } else if (score <= highMemoryThreshold + raise) {
    SetHighQuality();
    LogQualityEvent("HighQuality", score);
  } else {
    SetUltraQuality();
    LogQualityEvent("UltraQuality", score);
  }
  engine::log().Info(engine::Str("Device benchmark score: ", score, " Processor Count is ", cores,
                                 " Graphics Shader level is ", shader, " System Memory Size is ", total));
}

void QualityAdjuster::AdjustQualitySettings() {
  // Applying a level now would overwrite the vertical sync and frame rate that battery-saving mode
  // has set.
  if (isBatteryLow) return;
  const engine::Device& d = engine::platform().device();
  const long long total = d.systemMemoryMB();
  const long long used = HeapInUseMB(d);
  const long long available = total - used;
  log(engine::Str("Total Memory is ", total, " and used memory is ", used, " and Available Memory is ",
                  available));
  const int fps = averageFrameRate;
  const Level level = CurrentQuality;
  // The order of the branches matters: memory below lowMemoryThreshold is tested before the frame
  // rate, and the frame rate before the higher bands. With the default thresholds, High with 3500
  // MB free and 25 fps therefore drops to Low, although the memory alone would ask for Medium.
  // Each branch also requires a different current level, so a level already in place is not
  // written again.
  if (available < lowMemoryThreshold && level != Level::Poor) {
    SetPoorQuality();
    LogQualityEvent("PoorQuality", available);
    log(engine::Str("Applying poor-quality settings due to low memory ", available, " or FPS drop ", fps,
                    "."));
  } else if (((lowMemoryThreshold <= available && available < mediumMemoryThreshold) ||
              fps < minTargetFrameRate) &&
             level != Level::Low) {
    SetLowQuality();
    LogQualityEvent("LowQuality", available);
    log(engine::Str("Applying low-quality settings due to low memory ", available, " or FPS drop ", fps,
                    "."));
  } else if (mediumMemoryThreshold <= available && available < highMemoryThreshold &&
             level != Level::Medium) {
    SetMediumQuality();
    LogQualityEvent("MedQuality", available);
    log("Applying medium-quality settings.");
  } else if (highMemoryThreshold <= available && available < ultraMemoryThreshold && level != Level::High) {
    SetHighQuality();
    LogQualityEvent("HighQuality", available);
    log("Applying high-quality settings.");
  } else if (available >= ultraMemoryThreshold && level != Level::UltraHigh) {
    SetUltraQuality();
    LogQualityEvent("UltraQuality", available);
    log("Applying ultra-quality settings.");
  } else {
    log(engine::Str("Quality Settings Remains Unchanged to ", Name(level)));
  }
}

void QualityAdjuster::AdjustDynamicResolution() {
  if (isBatteryLow) return;
  const engine::Screen& screen = engine::platform().screen();
  // The gap between the two limits stops the resolution from flipping back and forth. With the
  // default 30, a reading of 29 lowers it and only 41 or more restores it. The size in the message
  // is informational; the change itself is left to the ResolutionChanged hook.
  if (averageFrameRate < minTargetFrameRate && !lowResolution) {
    log(engine::Str("Lowering resolution for SRP to ", screen.width() / 2, "x", screen.height() / 2));
    lowResolution = true;
    if (ResolutionChanged) ResolutionChanged(true);
  } else if (lowResolution && averageFrameRate > minTargetFrameRate + 10) {
    // The screen keeps its size: what was lowered is the render resolution,
    // which the hook gives back.
    log("Restoring resolution for SRP to native resolution.");
    lowResolution = false;
    if (ResolutionChanged) ResolutionChanged(false);
  }
}

engine::Routine QualityAdjuster::BatteryChecks() {
  for (;;) {
    CheckBatteryStatus();
    co_await engine::WaitRealtime(kBatteryCheckSeconds);
  }
}

void QualityAdjuster::CheckBatteryStatus() {
  const engine::Device& d = engine::platform().device();
  // An unknown level (-1, a machine without a battery) is never low.
  const bool low = d.batteryStatus() == engine::BatteryStatus::Discharging && d.batteryLevel() >= 0 &&
                   d.batteryLevel() < kLowBattery;
  if (low) {
    isBatteryLow = true;
    EnableBatterySavingMode();
    log("Battery level is low. Enabling battery-saving mode.");
    return;
  }
  const bool wasLow = isBatteryLow;
  // Must be cleared before AdjustQualitySettings below, which returns at once while the flag is
  // set. The old value is kept so that audio is restored only when the mode really ends.
  isBatteryLow = false;
  if (wasLow) LeaveBatterySavingMode();
  AdjustQualitySettings();
  log("Battery level is sufficient. Restoring standard quality settings.");
}

void QualityAdjuster::EnableBatterySavingMode() {
  engine::Platform& p = engine::platform();
  p.quality().vSyncCount(0);
  p.application().targetFrameRate(30);
  engine::Audio& audio = engine::audio();
  // Saved once, on entry: a repeated check while the battery stays low
  // would otherwise save the silence it made.
  if (!savedAudio_) savedAudio_ = SavedAudio{audio.pause(), audio.volume()};
  audio.pause(true);
  audio.volume(0);
  log("Battery-saving mode enabled.");
}

void QualityAdjuster::LeaveBatterySavingMode() {
  // Empty when the mode was never entered or has already been left; the listener is then not
  // touched.
  if (!savedAudio_) return;
  engine::Audio& audio = engine::audio();
  audio.pause(savedAudio_->pause);
  audio.volume(savedAudio_->volume);
  // Emptied so that the next low-battery period saves the audio state of that moment instead of
  // reusing this one.
  savedAudio_.reset();
}

void QualityAdjuster::OnLowMemory() {
  engine::log().Info("Low memory warning received.");
  SetLowQuality();
  // There is no collector to force here; the heap gives back what it can by itself.
  engine::platform().device().onLowMemory.RemoveListener(lowMemoryListener_);
  // Zero means not subscribed, so OnDestroy will not remove the same listener again.
  lowMemoryListener_ = 0;
}

// The listener captures this, so it has to be gone before the component is; otherwise a later
// warning would call into a destroyed object.
void QualityAdjuster::OnDestroy() {
  if (lowMemoryListener_) engine::platform().device().onLowMemory.RemoveListener(lowMemoryListener_);
  lowMemoryListener_ = 0;
}

}  // namespace pkg
