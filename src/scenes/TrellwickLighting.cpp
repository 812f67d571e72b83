// The sun (the store's MainLight), the moon, the sky material, fog, and the
// clock's lighting preset and switches.
#include <memory>

#include "clock/TimeManager.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Render.h"
#include "scenes/ShapeFactory.h"
#include "scenes/TrellwickBuilder.h"
#include "store/Recycling_Manager.h"

namespace game::scenes {

namespace {

// Copies the keys in the order given, without sorting or checking the times, so the config must
// list them as the gradient expects. An empty list gives a gradient with no keys.
Gradient ToGradient(const std::vector<GradientKeyConfig>& keys) {
  Gradient g;
  g.keys.reserve(keys.size());
  for (const GradientKeyConfig& k : keys) g.keys.emplace_back(k.time, k.color);
  return g;
}

// Shadows are not set here, so a light keeps the component's default unless the caller changes it,
// as Lighting() does for the sun but not for the moon.
engine::Light& DirectionalLight(TrellwickContext& ctx, const char* name, engine::Vec3 euler,
                                engine::Color color, float intensity) {
  engine::GameObject& go = ctx.Keep(engine::CreateObject(name));
  go.transform().localEulerAngles(euler);
  auto& light = go.AddComponent<engine::Light>();
  light.type(engine::LightType::Directional);
  light.color(color);
  light.intensity(intensity);
  return light;
}

}  // namespace

// Managers() must have run first: ctx_.store and ctx_.clock are dereferenced here without a null
// check.
void TrellwickBuilder::Lighting() {
  const LightingConfig& l = ctx_.config.lighting;

  // Shadows start off: the settings switch the sun's shadows on.
  ctx_.sun =
      &DirectionalLight(ctx_, "MainLight", l.sunEulerAngles, engine::Color::White(), l.lightIntensity.y);
  ctx_.sun->shadows(engine::LightShadows::None);
  // Set even while shadows are off, so the strength is already in place once they are switched on.
  ctx_.sun->shadowStrength(l.shadowStrength);
  // The moon starts at the x of its intensity pair, the sun at the y of its own; the clock
  // receives both pairs whole below.
  ctx_.moon = &DirectionalLight(ctx_, "MoonLight", l.moonEulerAngles, l.moonColor, l.MoonIntensity.x);
  ctx_.store->MainLight = ctx_.sun;

  auto sky = ShapeFactory::Material("Sky", l.skyColor);
  // The material, the renderer and the clock must all use this same property name, or they would
  // address different parameters.
  sky->SetFloat(l.customPropertyName, 0);
  engine::Render& render = engine::render();
  render.skybox(sky);
  render.skyNightParameter(l.customPropertyName);
  render.nightSkyColor(l.nightSkyColor);
  render.fog(l.fog);
  render.fogDensity(l.fogDensity);

  auto preset = std::make_shared<LightingPreset>();
  preset->AmbientColor = ToGradient(l.AmbientColor);
  preset->DirectionalColor = ToGradient(l.DirectionalColor);
  preset->FogColor = ToGradient(l.FogColor);

  TimeManager& clock = *ctx_.clock;
  // The move leaves the local pointer null, so the gradients have to be filled in before this
  // line.
  clock.Preset = std::move(preset);
  clock.SunDirectionalLight = ctx_.sun;
  // Only an exact "Y" selects the Y axis; "y", "Z" or an empty string all give X.
  clock.rotationAxis = l.rotationAxis == "Y" ? RotationAxis::Y : RotationAxis::X;
  clock.morningInterval = l.morningInterval;
  clock.afterNoonInterval = l.afterNoonInterval;
  clock.lightIntensity = l.lightIntensity;
  clock.IsShadowChangeOn = l.IsShadowChangeOn;
  clock.shadowStrength = l.shadowStrength;
  clock.IsSkyBoxOn = l.IsSkyBoxOn;
  // The same material handle that the renderer draws as the skybox.
  clock.skyboxMat = sky;
  clock.customPropertyName = l.customPropertyName;
  clock.IsMoonActive = l.IsMoonActive;
  clock.MoonDirectionalLight = ctx_.moon;
  clock.IsMoonRotationOn = l.IsMoonRotationOn;
  clock.MoonIntensity = l.MoonIntensity;
  clock.MoonShadowStrength = l.MoonShadowStrength;
}

}  // namespace game::scenes
