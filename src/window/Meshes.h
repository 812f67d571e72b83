#pragma once
// The unit meshes of the engine's shapes, each in the box [-0.5, 0.5]^3
// (flat shapes in their plane), with outward normals, on the GPU.
//
// Winding: each triangle turns about its outward normal by the right-hand
// rule (cross(b - a, c - a) points out). The engine's left-handed look-at
// and projection mirror that, so GL sees front faces clockwise: the renderer
// sets glFrontFace(GL_CW).
#include <array>
#include <cstddef>

#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderList.h"
#include "window/Gl.h"

namespace window {

struct GpuMesh {
  GLuint vao = 0;
  GLuint vertices = 0;
  GLuint indices = 0;
  GLsizei indexCount = 0;
};

class Meshes {
 public:
  Meshes() = default;
  Meshes(const Meshes&) = delete;
  Meshes& operator=(const Meshes&) = delete;
  ~Meshes();

  void Create();
  // The mesh a shape is drawn with (a capsule is drawn as a cylinder and two
  // spheres, see CapsuleParts).
  const GpuMesh& Of(engine::MeshShape s) const { return meshes_[static_cast<std::size_t>(s)]; }
  // A quad in XY facing -Z with texture coordinates, for sprites and particles.
  const GpuMesh& Quad() const { return Of(engine::MeshShape::Quad); }

 private:
  std::array<GpuMesh, engine::kMeshShapeCount> meshes_{};
};

}  // namespace window
