#pragma once
// The game's clock: the time of day in hours, saved under "Time" so a
// restarted game resumes at the same hour; a day lasts CycleDuration real
// seconds at time scale 1. It fires the hour events once per day, writes the
// clock text and drives the sun, moon, sky and fog.
//
// Every frame, in order (nothing at all while Preset is missing):
//  1. advance: TimeOfDay += scaled frame time / CycleDuration * 24, wrapped to [0, 24)
//  2. lighting with p = TimeOfDay / 24 (sun; moon when enabled and present)
//  3. events: each armed event within eventsTolerance hours of its hour fires
//     once (list order: executed set, listeners run, "Event: " + name
//     logged), then the midnight re-arm (once per midnight, below
//     ResetEventsTime). The distance does not wrap around midnight.
//  4. clock text "hh:mm AM|PM" into the HUD's clockText
// Listeners run inside Update; they may move the clock or re-arm the events,
// but must not add or remove entries of `events` while they run.
//
// Start-up (first frame): with the cycle on, the hour is drawn at random
// (RandomStartTime) or the saved one is wrapped into [0, 24). With events on,
// every event is armed; a resumed game (a saved hour, no random start) is
// then put in the state continuous play has at that hour:
//  a. an event that has fired since midnight (its window holds the hour, or
//     lies wholly between midnight and the hour) is marked executed, so a
//     restart never fires it twice: the day change is not counted again;
//  b. below ResetEventsTime the midnight re-arm counts as done;
//  c. every event's Resume listeners run, in the order the events last fired
//     (those of yesterday first), so the event that fired last decides the
//     state they restore. Events whose window lies outside the day never
//     fire and are not resumed.
// Resume listeners restore only what the save does not hold (the store's
// closing and its skip offer); an event whose effects are all saved (the day
// change and its bill) has none, so a restart neither repeats nor loses it.
//
// Phases of the day fraction p, with m = morningInterval and a = afterNoonInterval,
// tested in this order:
//   night      p < m.x or p > a.y
//   morning    m.x <= p <= m.y     f = (p - m.x) / (m.y - m.x), clamped to [0, 1]
//   midday     m.y <  p <  a.x
//   afternoon  a.x <= p <= a.y     f = (p - a.x) / (a.y - a.x), clamped to [0, 1]
//   (none)     only for a NaN p: the computed values keep last frame's
// f is 0 in an interval of zero width.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "clock/Lighting.h"
#include "engine/object/Event.h"
#include "engine/object/World.h"

namespace engine {
class Light;
class Material;
}  // namespace engine

namespace game {

struct EventInfo {
  std::string eventName;
  float Time = 0;  // hours
  engine::Event<> Event;
  bool executed = false;
  // What firing leaves behind that the save does not hold; run by a restart
  // (start-up step c), never by the frame.
  engine::Event<> Resume;
};

class TimeManager : public engine::Component {
 public:
  static inline TimeManager* instance = nullptr;

  TimeManager();
  ~TimeManager() override;

  // Clock settings.
  std::shared_ptr<const LightingPreset> Preset;  // without it the clock does nothing
  bool IsDayCycleOn = true;
  bool RandomStartTime = false;
  float CycleDuration = 360;  // real seconds per 24-hour day
  bool IsEventsOn = true;
  std::vector<EventInfo> events;
  float eventsTolerance = 0.2f;  // hours
  float ResetEventsTime = 0.1f;  // hours
  bool DayCycleCompleted = false;

  // Lighting settings and values computed each frame.
  engine::Light* SunDirectionalLight = nullptr;
  RotationAxis rotationAxis = RotationAxis::X;
  engine::Vec2 morningInterval{0.f, 0.5f};
  engine::Vec2 afterNoonInterval{0.5f, 1.f};
  engine::Vec2 lightIntensity{0.f, 1.f};  // night (x), midday (y)
  float intensity = 0;
  bool IsShadowChangeOn = true;
  float shadowStrength = 0.5f;
  float _shadowStrength = 0;
  bool IsSkyBoxOn = true;
  std::shared_ptr<engine::Material> skyboxMat;
  std::string customPropertyName;
  float skyboxParam = 0;
  bool IsMoonActive = false;
  engine::Light* MoonDirectionalLight = nullptr;
  bool IsMoonRotationOn = false;
  engine::Vec2 MoonIntensity{0.f, 1.f};  // day (x), night (y)
  float MoonShadowStrength = 0.5f;

  // The time of day in hours, in [0, 24), kept only in the preference store
  // (default: the store's opening hour, else 9). A saved value outside
  // [0, 24) is wrapped into it, a NaN or infinite one becomes the default;
  // either is written back with one error line. Writers keep it in [0, 24).
  float TimeOfDay() const;
  void TimeOfDay(float hours);

  void ResetEvents();
  // The event's window [Time - eventsTolerance, Time + eventsTolerance] holds
  // the hour (the firing test of every frame; no wrap around midnight).
  bool InWindow(const EventInfo& e, float hours) const;
  // True when an event of that name exists and has not fired since it was
  // last armed.
  bool IsEventArmed(std::string_view eventName) const;
  // Ambient and fog from the preset at p (nothing without a Preset); then,
  // with a sun: its colour, world rotation, intensity, shadow strength (when
  // IsShadowChangeOn) and the sky parameter (when IsSkyBoxOn).
  void UpdateLighting(float timePercent);
  // The moon's intensity and shadow strength, and its local rotation when
  // IsMoonRotationOn; nothing without a moon.
  void UpdateMoonLighting(float timePercent);
  // Makes mat the scene's sky material.
  void change_skybox(std::shared_ptr<engine::Material> mat);

  // "hh:mm AM|PM" for a time of day in hours (12-hour clock, 0 h is 12 AM);
  // hours outside [0, 24) are wrapped, a non-finite value reads as 0.
  static std::string ClockText(float hours);

  void Start() override;
  void Update() override;

 private:
  enum class Phase { None, Night, Morning, Midday, Afternoon };
  // The phase of the day fraction p; f receives the progress through the
  // morning or afternoon.
  Phase PhaseOf(float p, float& f) const;
  // Start-up steps a-c for a game resumed at `hours`.
  void ResumeAt(float hours);
};

}  // namespace game
