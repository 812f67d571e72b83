#pragma once
// A world with the clock, its HUD text, a sun, a moon and a sky material,
// wired inside a build scope the way the scene builder wires them.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "clock/TimeManager.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Render.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"
#include "ui/UIManager.h"

namespace clock_test {

// Gradients whose colour at p is easy to state: ambient is grey level p, the
// sun goes red to blue, the fog green to black.
inline std::shared_ptr<game::LightingPreset> LinearPreset() {
  auto preset = std::make_shared<game::LightingPreset>();
  preset->AmbientColor.keys = {{0.f, engine::Color(0, 0, 0)}, {1.f, engine::Color(1, 1, 1)}};
  preset->DirectionalColor.keys = {{0.f, engine::Color(1, 0, 0)}, {1.f, engine::Color(0, 0, 1)}};
  preset->FogColor.keys = {{0.f, engine::Color(0, 1, 0)}, {1.f, engine::Color(0, 0, 0)}};
  return preset;
}

inline constexpr const char* kSkyParam = "_NightAmount";

class ClockTest : public testing_support::EngineTest {
 protected:
  // Builds the HUD (with its clock text), the clock, the sun, the moon and the
  // sky material; `wire` changes scene fields before the objects wake up.
  game::TimeManager& Build(const std::function<void(game::TimeManager&)>& wire = {}) {
    engine::World::BuildScope scope(world());
    auto& hud = world().CreateObject("HUD");
    auto& ui = hud.AddComponent<game::UIManager>();
    clockText = &world().CreateObject("clockText", &hud.transform()).AddComponent<engine::Text>();
    ui.clockText = clockText;

    sun = &world().CreateObject("Sun").AddComponent<engine::Light>();
    sun->type(engine::LightType::Directional);
    moon = &world().CreateObject("Moon").AddComponent<engine::Light>();
    moon->type(engine::LightType::Directional);
    sky = std::make_shared<engine::Material>("Sky");

    clock = &world().CreateObject("Clock").AddComponent<game::TimeManager>();
    clock->Preset = LinearPreset();
    clock->SunDirectionalLight = sun;
    clock->MoonDirectionalLight = moon;
    clock->skyboxMat = sky;
    clock->customPropertyName = kSkyParam;
    if (wire) wire(*clock);
    return *clock;
  }

  // A fresh world (the old one goes first: one world at a time), for tables
  // whose rows each need a clean start.
  void Restart(std::uint64_t seed = 1) {
    world_.reset();
    engine::WorldOptions o;
    o.seed = seed;
    world_ = std::make_unique<engine::World>(std::move(o));
    world_->log().Capture(true);
    fired.clear();
  }

  // Appends an hour event whose listener counts its calls in fired[name].
  void AddEvent(const std::string& name, float hour) {
    clock->events.push_back(game::EventInfo{name, hour, {}, false, {}});
    clock->events.back().Event.AddListener([this, name] { ++fired[name]; });
  }

  void SaveTime(float hours) { engine::prefs().SetFloat("Time", hours); }
  float SavedTime() const { return engine::prefs().GetFloat("Time", -1.f); }
  const std::string& Shown() const { return clockText->text(); }

  // Steps frames until pred holds (checked after each frame); the number of
  // frames stepped, or -1 when it never held within maxFrames.
  int StepUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 1; i <= maxFrames; ++i) {
      world().Step();
      if (pred()) return i;
    }
    return -1;
  }

  std::size_t ErrorsContaining(std::string_view part) const {
    std::size_t n = 0;
    for (const auto& e : world_->log().captured())
      n += e.level == engine::LogLevel::Error && e.text.find(part) != std::string::npos;
    return n;
  }

  game::TimeManager* clock = nullptr;
  engine::Text* clockText = nullptr;
  engine::Light* sun = nullptr;
  engine::Light* moon = nullptr;
  std::shared_ptr<engine::Material> sky;
  std::map<std::string, int> fired;
};

}  // namespace clock_test
