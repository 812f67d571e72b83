#pragma once
// What the window draws of the 3D world in one frame, gathered from the
// world's components: the camera, the lights, ambient, fog and sky, and every
// shape, body, sprite and particle emitter that shows.
//
// Contract of BuildRenderList(world, screen, out):
//  1. camera: Camera::Drawn (the active camera with the highest depth, see
//     Camera.h), with its projection for a screen of `screen` units; without
//     a camera `camera.present` is false and nothing else is gathered.
//  2. lights: the first two active and enabled directional lights, in
//     creation order; `shadows` when the light casts shadows and the quality
//     settings allow them (shadows on and a shadow distance above 0);
//     shadowDistance is the quality settings' (world units from the camera).
//  3. ambient, fog (colour, density; density 0 when fog is off) and the sky
//     colour (Render::skyColor) come from the world's render settings.
//  4. shapes: every active and enabled MeshRenderer and SkinnedMeshRenderer
//     (a capsule of its size). A material with alpha 0 (an invisible volume)
//     is skipped; alpha below 1 goes to `blended`, sorted far to near by the
//     distance of its centre from the camera; the rest go to `opaque`, one
//     list per shape. A renderer without a material draws white.
//  5. sprites: every active and enabled SpriteRenderer whose colour is not
//     fully transparent, sorted far to near like the blended shapes.
//  6. emitters: every active and enabled ParticleSystem, playing or not (the
//     window lets the particles already out fade).
// `out` is cleared first and keeps its capacity, so a steady frame builds
// its list without allocating. Names and pointers in the list are valid until
// the world changes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

class World;

inline constexpr std::size_t kMeshShapeCount = 6;  // MeshShape's values

struct RenderCamera {
  bool present = false;
  Mat4 view{1.f};        // world to view (left-handed look-at)
  Mat4 projection{1.f};  // view to clip, z in [-1, 1]
  Vec3 position{0, 0, 0};
  Vec3 forward{0, 0, 1};
  float fieldOfView = 60;  // degrees, vertical
  float nearPlane = 0.3f;  // world units
  float farPlane = 1000;
};

struct RenderLight {
  Vec3 direction{0, -1, 0};  // the way the light travels (the light's forward)
  Color color = Color::White();
  float intensity = 1;
  bool shadows = false;
  float shadowStrength = 1;  // in [0, 1]
};

struct RenderInstance {
  Mat4 world{1.f};     // the object's local-to-world matrix
  Vec3 size{1, 1, 1};  // the local box the shape fills (MeshRenderer::localSize)
  Color color = Color::White();
};

struct BlendedInstance {
  MeshShape shape = MeshShape::Box;
  RenderInstance instance;
  float distance = 0;  // world units from the camera to the centre
};

struct RenderSprite {
  Mat4 world{1.f};
  Vec2 size{1, 1};  // local units in the object's XY plane
  Color color = Color::White();
  const std::string* sprite = nullptr;  // the picture's name
  float distance = 0;
};

struct RenderEmitter {
  std::uint64_t id = 0;  // the emitter's instance id: stable while it lives
  Vec3 position{0, 0, 0};
  Color color = Color::White();
  float emissionRate = 0;  // particles per game second
  int maxParticles = 0;
  bool playing = false;
};

struct RenderList {
  RenderCamera camera;
  std::array<RenderLight, 2> lights{};
  std::size_t lightCount = 0;
  Color ambient{0.2f, 0.2f, 0.2f, 1};
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  float fogDensity = 0;       // per world unit; 0: no fog
  float shadowDistance = 40;  // world units from the camera within which shadows are drawn
  Color sky{0.19f, 0.3f, 0.47f, 1};
  std::array<std::vector<RenderInstance>, kMeshShapeCount> opaque;  // indexed by MeshShape
  std::vector<BlendedInstance> blended;
  std::vector<RenderSprite> sprites;
  std::vector<RenderEmitter> emitters;

  const std::vector<RenderInstance>& Opaque(MeshShape s) const { return opaque[static_cast<std::size_t>(s)]; }
  std::size_t instanceCount() const;
  void Clear();  // keeps the lists' capacity
};

void BuildRenderList(const World& world, Vec2 screen, RenderList& out);
RenderList BuildRenderList(const World& world, Vec2 screen);

}  // namespace engine
