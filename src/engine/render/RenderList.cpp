/*
 * Gathers one frame's draw data in a single walk over the world's component registry, filing what
 * it finds as opaque shapes, blended shapes, sprites, lights or emitters. BuildRenderList fills
 * the camera before the walk, because blended shapes and sprites store their distance from
 * out.camera.position. Those two lists are sorted only after the walk, once they are complete.
 */
#include "engine/render/RenderList.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/object/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Render.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {

RenderCamera CameraOf(const Camera& cam, Vec2 screen) {
  RenderCamera c;
  c.present = true;
  c.view = cam.viewMatrix();
  // A screen without height gets aspect 1 instead of a division by zero; 1600 by 900 gives about
  // 1.78.
  const float aspect = screen.y > 0 ? screen.x / screen.y : 1.f;
  c.projection = glm::perspectiveLH_NO(cam.fieldOfView() * math::kDeg2Rad, aspect, cam.nearClipPlane(),
                                       cam.farClipPlane());
  c.position = cam.transform().position();
  c.forward = cam.transform().forward();
  c.fieldOfView = cam.fieldOfView();
  c.nearPlane = cam.nearClipPlane();
  c.farPlane = cam.farClipPlane();
  return c;
}

Color ColorOf(const std::shared_ptr<Material>& m) { return m ? m->color() : Color::White(); }

// Files a shape under opaque or blended by its alpha; alpha 0 is not drawn.
void AddShape(RenderList& out, MeshShape shape, const Mat4& world, Vec3 size, Color color) {
  if (color.a <= 0.f) return;
  const RenderInstance instance{world, size, color};
  if (color.a >= 1.f) {
    // The enum value is the list index, so a new MeshShape also needs a larger kMeshShapeCount.
    out.opaque[static_cast<std::size_t>(shape)].push_back(instance);
    return;
  }
  // Column 3 of the matrix is its translation, the shape's centre in world space.
  out.blended.push_back({shape, instance, glm::distance(Vec3(world[3]), out.camera.position)});
}

}  // namespace

// Counts opaque and blended shapes; sprites and emitters are left out.
std::size_t RenderList::instanceCount() const {
  std::size_t n = blended.size();
  for (const auto& list : opaque) n += list.size();
  return n;
}

// Resetting lightCount is enough to drop the old lights; their array entries stay until
// overwritten. Ambient, fog, sky and shadowDistance are not reset here.
void RenderList::Clear() {
  camera = RenderCamera{};
  lightCount = 0;
  for (auto& list : opaque) list.clear();
  blended.clear();
  sprites.clear();
  emitters.clear();
}

void BuildRenderList(const World& world, Vec2 screen, RenderList& out) {
  out.Clear();
  const Render& settings = world.render();
  out.ambient = settings.ambientLight();
  out.fogColor = settings.fogColor();
  out.fogDensity = settings.fog() ? settings.fogDensity() : 0.f;
  out.sky = settings.skyColor();

  const Camera* cam = Camera::Drawn(world);
  // The settings are copied before this return, so a world without a camera still yields its sky
  // and fog colours, with empty lists.
  if (!cam) return;
  out.camera = CameraOf(*cam, screen);
  const QualitySettings& quality = world.platform().quality();
  out.shadowDistance = quality.shadowDistance();
  const bool shadowsAllowed = quality.shadows() != ShadowQuality::Disable && quality.shadowDistance() > 0;

  // The registry can hold null entries, which are skipped. Each component takes the first branch
  // whose type matches.
  for (Component* c : world.componentRegistry()) {
    if (!c || !c->isActiveAndEnabled()) continue;
    if (const auto* mesh = dynamic_cast<const MeshRenderer*>(c)) {
      AddShape(out, mesh->shape(), mesh->transform().localToWorldMatrix(), mesh->localSize(),
               ColorOf(mesh->material()));
    } else if (const auto* body = dynamic_cast<const SkinnedMeshRenderer*>(c)) {
      AddShape(out, MeshShape::Capsule, body->transform().localToWorldMatrix(), body->size(),
               ColorOf(body->material()));
    } else if (const auto* sprite = dynamic_cast<const SpriteRenderer*>(c)) {
      if (sprite->color().a <= 0.f) continue;
      const Mat4& m = sprite->transform().localToWorldMatrix();
      // Stores the address of the component's own name string, not a copy, so the component must
      // outlive the entry.
      out.sprites.push_back({m, sprite->size(), sprite->color(), &sprite->sprite(),
                             glm::distance(Vec3(m[3]), out.camera.position)});
    } else if (const auto* light = dynamic_cast<const Light*>(c)) {
      if (light->type() != LightType::Directional || out.lightCount >= out.lights.size()) continue;
      // Slots are reused between frames, so every field of RenderLight has to be written here or
      // an old value would show through.
      RenderLight& l = out.lights[out.lightCount++];
      l.direction = light->transform().forward();
      l.color = light->color();
      l.intensity = light->intensity();
      l.shadows = shadowsAllowed && light->shadows() != LightShadows::None;
      l.shadowStrength = light->shadowStrength();
    } else if (const auto* ps = dynamic_cast<const ParticleSystem*>(c)) {
      out.emitters.push_back({ps->instanceId(), ps->transform().position(), ps->startColor(),
                              ps->emissionRate(), ps->maxParticles(), ps->playing()});
    }
  }

  // Far to near lets nearer surfaces blend over those behind: distances 3, 9, 5 become 9, 5, 3.
  // The sort is not stable, so equal distances may come out in any order.
  std::sort(out.blended.begin(), out.blended.end(),
            [](const BlendedInstance& a, const BlendedInstance& b) { return a.distance > b.distance; });
  std::sort(out.sprites.begin(), out.sprites.end(),
            [](const RenderSprite& a, const RenderSprite& b) { return a.distance > b.distance; });
}

RenderList BuildRenderList(const World& world, Vec2 screen) {
  RenderList out;
  BuildRenderList(world, screen, out);
  return out;
}

}  // namespace engine
