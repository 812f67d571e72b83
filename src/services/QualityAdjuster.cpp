#include "services/QualityAdjuster.h"

#include "ads/Vantorix.h"
#include "engine/platform/Platform.h"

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

const LevelValues& ValuesOf(Level level) {
  for (const LevelValues& v : kLevels)
    if (v.level == level) return v;
  return kLevels[2];
}

}  // namespace

std::string_view Name(QualityAdjuster::DeviceQualityLevel level) { return ValuesOf(level).name; }

QualityAdjuster::QualityAdjuster() {
  if (!instance_) instance_ = this;
}

QualityAdjuster::~QualityAdjuster() {
  if (instance_ == this) instance_ = nullptr;
}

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

void QualityAdjuster::SetPoorQuality() { Apply(Level::Poor); }

void QualityAdjuster::SetLowQuality() {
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
