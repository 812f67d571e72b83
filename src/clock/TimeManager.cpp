#include "clock/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Singleton.h"
#include "engine/log/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Render.h"
#include "engine/ui/Text.h"
#include "store/Recycling_Manager.h"
#include "ui/UIManager.h"

namespace game {

namespace {

constexpr std::string_view kTimeKey = "Time";
constexpr float kDayHours = 24.f;

// A finite value wrapped into [0, 24); a non-finite one stays non-finite.
float WrapHours(float hours) {
  float r = std::fmod(hours, kDayHours);
  if (r < 0) r += kDayHours;
  if (r >= kDayHours) r = 0;  // a tiny negative value plus 24 rounds up to 24
  return r;
}

// A first run starts at the store's opening hour.
float DefaultTimeOfDay() {
  const Recycling_Manager* store = Recycling_Manager::instance;
  return store ? static_cast<float>(store->ShopOpenTime) : 9.f;
}

// The rotation that turns a light to `angle` degrees about the axis; the other
// two Euler angles are the current local quaternion's components, read as
// degrees as they stand.
engine::Quat TurnedTo(const engine::Quat& q, RotationAxis axis, float angle) {
  return axis == RotationAxis::X ? engine::math::Euler(angle, q.y, q.z)
                                 : engine::math::Euler(q.x, angle, q.z);
}

}  // namespace

TimeManager::TimeManager() { InstallSlot(instance, this); }

TimeManager::~TimeManager() { ClearSlot(instance, this); }

float TimeManager::TimeOfDay() const {
  engine::PrefStore& prefs = engine::prefs();
  const float fallback = DefaultTimeOfDay();
  const float saved = prefs.GetFloat(kTimeKey, fallback);
  if (saved >= 0 && saved < kDayHours) return saved;  // NaN fails both tests
  if (!prefs.HasKey(kTimeKey)) return fallback;
  // A damaged or hand-edited save: repair it once, so the next read is clean.
  const float repaired = std::isfinite(saved) ? WrapHours(saved) : fallback;
  engine::log().Error(
      engine::Str("TimeManager: saved \"Time\" ", saved, " is outside [0, 24); set to ", repaired));
  prefs.SetFloat(kTimeKey, repaired);
  return repaired;
}

void TimeManager::TimeOfDay(float hours) { engine::prefs().SetFloat(kTimeKey, hours); }

void TimeManager::ResetEvents() {
  for (EventInfo& e : events) e.executed = false;
}

bool TimeManager::IsEventArmed(std::string_view eventName) const {
  for (const EventInfo& e : events)
    if (e.eventName == eventName && !e.executed) return true;
  return false;
}

std::string TimeManager::ClockText(float hours) {
  const float t = std::isfinite(hours) ? WrapHours(hours) : 0.f;
  const int h = static_cast<int>(t);
  const int m = std::min(static_cast<int>((t - static_cast<float>(h)) * 60.f), 59);
  const int h12 = h % 12 == 0 ? 12 : h % 12;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d %s", h12, m, h > 11 ? "PM" : "AM");
  return buf;  // eight characters: fits the string's inline buffer, no allocation
}

TimeManager::Phase TimeManager::PhaseOf(float p, float& f) const {
  const engine::Vec2 m = morningInterval;
  const engine::Vec2 a = afterNoonInterval;
  if (p < m.x || p > a.y) return Phase::Night;
  if (m.x <= p && p <= m.y) {
    f = engine::math::InverseLerp(m.x, m.y, p);
    return Phase::Morning;
  }
  if (m.y < p && p < a.x) return Phase::Midday;
  if (a.x <= p && p <= a.y) {
    f = engine::math::InverseLerp(a.x, a.y, p);
    return Phase::Afternoon;
  }
  return Phase::None;
}

void TimeManager::UpdateLighting(float timePercent) {
  if (!Preset) return;
  const float p = timePercent;
  engine::Render& render = engine::render();
  render.ambientLight(Preset->AmbientColor.Evaluate(p));
  render.fogColor(Preset->FogColor.Evaluate(p));

  engine::Light* sun = SunDirectionalLight;
  if (!sun) return;
  sun->color(Preset->DirectionalColor.Evaluate(p));
  engine::Transform& t = sun->transform();
  t.rotation(TurnedTo(t.localRotation(), rotationAxis, p * 360.f - 90.f));

  float f = 0;
  switch (PhaseOf(p, f)) {
    case Phase::Night:
      intensity = lightIntensity.x;
      skyboxParam = 1;
      _shadowStrength = 0;
      break;
    case Phase::Morning:
      intensity = lightIntensity.x + f * (lightIntensity.y - lightIntensity.x);
      if (IsSkyBoxOn) skyboxParam = 1 - f;
      _shadowStrength = f * shadowStrength;
      break;
    case Phase::Midday:
      intensity = lightIntensity.y;
      skyboxParam = 0;
      _shadowStrength = shadowStrength;
      break;
    case Phase::Afternoon:
      intensity = lightIntensity.y + f * (lightIntensity.x - lightIntensity.y);
      if (IsSkyBoxOn) skyboxParam = f;
      _shadowStrength = f * shadowStrength;
      break;
    case Phase::None:
      break;  // last frame's values stand
  }

  sun->intensity(intensity);
  if (IsShadowChangeOn) sun->shadowStrength(_shadowStrength);
  if (IsSkyBoxOn && skyboxMat) skyboxMat->SetFloat(customPropertyName, skyboxParam);
}

void TimeManager::UpdateMoonLighting(float timePercent) {
  engine::Light* moon = MoonDirectionalLight;
  if (!moon) return;
  const float p = timePercent;
  const float day = MoonIntensity.x;
  const float night = MoonIntensity.y;
  float f = 0;
  switch (PhaseOf(p, f)) {
    case Phase::Night:
      moon->intensity(night);
      moon->shadowStrength(MoonShadowStrength);
      break;
    case Phase::Morning:
      moon->intensity(night + f * (day - night));
      moon->shadowStrength(MoonShadowStrength + f * (1 - MoonShadowStrength));
      break;
    case Phase::Midday:
      moon->intensity(day);
      moon->shadowStrength(0);
      break;
    case Phase::Afternoon:
      moon->intensity(day + f * (night - day));
      moon->shadowStrength(f * MoonShadowStrength);
      break;
    case Phase::None:
      break;
  }

  if (IsMoonRotationOn) {
    engine::Transform& t = moon->transform();
    t.localRotation(TurnedTo(t.localRotation(), rotationAxis, p * 360.f + 90.f));
  }
}

void TimeManager::change_skybox(std::shared_ptr<engine::Material> mat) {
  engine::render().skybox(std::move(mat));
}

void TimeManager::Start() {
  const bool resumed = engine::prefs().HasKey(kTimeKey) && !RandomStartTime;
  if (IsDayCycleOn) {
    if (RandomStartTime) {
      // The draw includes 24, which is midnight again.
      const float start = WrapHours(engine::rng().Range(0.f, kDayHours));
      TimeOfDay(start);
      engine::log().Info(engine::Str("Random Start Time: ", start));
    } else {
      TimeOfDay(WrapHours(TimeOfDay()));
    }
  }
  if (IsEventsOn) {
    ResetEvents();
    if (resumed) ResumeAt(TimeOfDay());
  }
}

bool TimeManager::InWindow(const EventInfo& e, float hours) const {
  return std::abs(e.Time - hours) <= eventsTolerance;
}

void TimeManager::ResumeAt(float hours) {
  // The clock has checked its events on every frame it saved, so the saved
  // hour tells which have fired since the midnight re-arm (a) and how long
  // ago each one last fired; an event not fired today fired yesterday.
  struct Fired {
    float hoursAgo;
    std::size_t index;
  };
  std::vector<Fired> order;
  order.reserve(events.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    EventInfo& e = events[i];
    const float opens = e.Time - eventsTolerance;  // the first hour of its window
    const float closes = e.Time + eventsTolerance;
    if (closes < 0 || opens >= kDayHours) continue;  // never fires
    const bool today = InWindow(e, hours) || (closes < hours && closes >= 0);
    e.executed = today;
    const float firedAt = std::max(opens, 0.f);
    order.push_back({today ? hours - firedAt : hours + kDayHours - firedAt, i});
  }
  DayCycleCompleted = hours <= ResetEventsTime;  // (b)
  // (c) oldest first; equal ages keep list order.
  std::stable_sort(order.begin(), order.end(),
                   [](const Fired& a, const Fired& b) { return a.hoursAgo > b.hoursAgo; });
  for (const Fired& f : order) events[f.index].Resume.Invoke();
}

void TimeManager::Update() {
  if (!Preset) return;

  if (IsDayCycleOn) {
    // One write of the wrapped value: nobody can observe the sum before the wrap.
    const float advanced = TimeOfDay() + engine::time().deltaTime() / CycleDuration * kDayHours;
    TimeOfDay(WrapHours(advanced));
  }

  const float p = TimeOfDay() / kDayHours;
  UpdateLighting(p);
  if (IsMoonActive && MoonDirectionalLight) UpdateMoonLighting(p);

  if (IsEventsOn) {
    // A listener may move the clock (the skip-night reward does): each test
    // reads the time afresh.
    for (std::size_t i = 0; i < events.size(); ++i) {
      EventInfo& e = events[i];
      if (e.executed || !InWindow(e, TimeOfDay())) continue;
      e.executed = true;
      e.Event.Invoke();
      engine::log().Info(engine::Str("Event: ", e.eventName));
    }
    const float now = TimeOfDay();
    if (!DayCycleCompleted && now < ResetEventsTime) {
      DayCycleCompleted = true;
      ResetEvents();
      engine::log().Info("Day completed + reset");
    } else if (now > ResetEventsTime) {
      DayCycleCompleted = false;
    }
  }

  if (UIManager* ui = UIManager::instance; ui && ui->clockText) ui->clockText->text(ClockText(TimeOfDay()));
}

}  // namespace game
