#pragma once
// Draws a frame's render list with GL 3.3 core.
//
// Passes, in order:
//  1. the sun's shadow map (when a light of the list casts shadows): the
//     opaque shapes' depth seen along the light, over a square that reaches
//     the list's shadow distance ahead of the camera (at least
//     kMinShadowReach, at most kMaxShadowReach metres on a side), read back
//     with one bilinear comparison per pixel
//  2. opaque shapes, one instanced draw per mesh: Blinn-Phong under up to two
//     directional lights plus ambient, exponential fog; planes and quads are
//     drawn from both sides; a capsule is a cylinder between two sphere caps
//  3. the sky where no shape was drawn: a gradient from the list's sky colour
//     overhead to a haze of the fog colour at the horizon, the sun and the
//     moon as discs
//  4. sprites (floor decals with a depth offset so they never fight the
//     floor; billboards' pictures), far to near
//  5. translucent shapes, far to near, without writing depth
//  6. particles, as soft camera-facing puffs
// Each shape is shaded once: llvmpipe's cost is the pixels it fills. The
// frame is drawn into whatever framebuffer is bound (SceneTarget.h).
#include <cstddef>
#include <vector>

#include "engine/render/RenderList.h"
#include "window/Meshes.h"
#include "window/Particles.h"
#include "window/Shader.h"

namespace window {

struct SceneStats {
  int drawCalls = 0;
  std::size_t instances = 0;
  bool shadows = false;
};

class SceneRenderer {
 public:
  static constexpr int kShadowMapSize = 1024;    // texels on a side
  static constexpr float kMinShadowReach = 4;    // metres: a side of the shadow map's square
  static constexpr float kMaxShadowReach = 120;  // metres

  SceneRenderer() = default;
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;
  ~SceneRenderer();

  // Builds the shaders and buffers; false with error() when GL refuses.
  bool Create();
  const std::string& error() const { return error_; }

  void Draw(const engine::RenderList& list, const std::vector<PuffSprite>& puffs, int width, int height);
  const SceneStats& stats() const { return stats_; }

  struct Instance {
    float model[16];
    float normal[9];
    float color[4];
  };
  struct SpriteInstance {
    float model[16];
    float color[4];
    float look;
  };
  struct PuffInstance {
    float position[4];  // xyz, size
    float color[4];
  };

 private:
  // The lighting uniforms' locations of a program, looked up once.
  struct Lighting {
    GLint viewProj, camPos, lightCount, lightDir[2], lightColor[2], ambient, fogColor, fogDensity,
        shadowLight, shadowStrength, lightViewProj, shadowMap;
    void Find(const Shader& s);
  };

  void Fill(const engine::RenderList& list);
  void ShadowPass(const engine::RenderList& list, int light);
  void SetLighting(const Shader& s, const Lighting& at, const engine::RenderList& list,
                   const engine::Mat4& viewProj, int shadowLight);
  void DrawInstances(const GpuMesh& mesh, const std::vector<Instance>& instances, std::size_t first,
                     std::size_t count);

  Meshes meshes_;
  Shader lit_, depth_, sky_, sprite_, puff_;
  Lighting litAt_{}, spriteAt_{};
  GLint bevelAt_ = -1;
  GLuint instanceBuffer_ = 0;
  GLuint emptyVao_ = 0;
  GLuint shadowFbo_ = 0, shadowMap_ = 0;
  engine::Mat4 lightViewProj_{1.f};

  // Per frame, reused: instances of each mesh, in draw order.
  std::vector<Instance> boxes_, spheres_, cylinders_, planes_, quads_;
  std::vector<Instance> blended_;
  std::vector<engine::MeshShape> blendedShapes_;
  std::vector<SpriteInstance> sprites_;
  std::vector<PuffInstance> puffs_;
  SceneStats stats_;
  std::string error_;
};

}  // namespace window
