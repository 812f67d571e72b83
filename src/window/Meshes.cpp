/*
 * Generates the basic shapes in code and uploads each as an indexed triangle mesh in static
 * buffers. A Make function fills a Builder, whose Tri settles the winding, and Upload turns the
 * result into GL objects stored in the slot of its MeshShape. The shapes are centred on the origin
 * and measure one unit across, so a draw can scale them directly to size. Creating and destroying
 * the set both need the GL context current.
 */
#include "window/Meshes.h"

#include <cmath>
#include <vector>

namespace window {

namespace {

// Eight packed floats; Upload's attribute offsets of 0, 3 and 6 floats depend on this order.
struct Vertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};

// The indices in i refer to positions in v. Corners are repeated wherever two faces need different
// normals.
struct Builder {
  std::vector<Vertex> v;
  std::vector<unsigned> i;

  unsigned Add(engine::Vec3 p, engine::Vec3 n, engine::Vec2 uv = {0, 0}) {
    v.push_back({p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    return static_cast<unsigned>(v.size() - 1);
  }
  // A triangle wound about `outward` by the right-hand rule:
  // cross(b - a, c - a) points outward.
  void Tri(unsigned a, unsigned b, unsigned c, engine::Vec3 outward) {
    // Callers may pass the corners in either order, as long as outward points roughly away from
    // the surface. For MakeQuad the corners run from +x to +y, whose cross product is +z; outward
    // is -z, so b and c are swapped.
    const engine::Vec3 pa(v[a].x, v[a].y, v[a].z), pb(v[b].x, v[b].y, v[b].z), pc(v[c].x, v[c].y, v[c].z);
    const engine::Vec3 n = glm::cross(pb - pa, pc - pa);
    if (glm::dot(n, outward) >= 0)
      i.insert(i.end(), {a, b, c});
    else
      i.insert(i.end(), {a, c, b});
  }
  // du and dv are half extents, so 0.5 along an axis gives a side of 1. The texture's v is 0 on
  // the +dv edge and 1 on the -dv edge.
  void QuadFace(engine::Vec3 centre, engine::Vec3 du, engine::Vec3 dv, engine::Vec3 n) {
    const unsigned a = Add(centre - du - dv, n, {0, 1});
    const unsigned b = Add(centre + du - dv, n, {1, 1});
    const unsigned c = Add(centre + du + dv, n, {1, 0});
    const unsigned d = Add(centre - du + dv, n, {0, 0});
    Tri(a, b, c, n);
    Tri(a, c, d, n);
  }
};

constexpr float kPi = 3.14159265358979f;

Builder MakeBox() {
  Builder b;
  const engine::Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a)
    for (float s : {-1.f, 1.f}) {
      // For a = 0 and s = 1 the face looks along +x and spans y and z. Six faces with four corners
      // of their own make 24 vertices, which keeps the edges hard.
      const engine::Vec3 n = axes[a] * s;
      b.QuadFace(n * 0.5f, axes[(a + 1) % 3] * 0.5f, axes[(a + 2) % 3] * 0.5f, n);
    }
  return b;
}

Builder MakeSphere(int segments = 24, int rings = 14) {
  Builder b;
  for (int r = 0; r <= rings; ++r) {
    const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);
    // Runs one column past the last segment: the seam's vertices are repeated, so the index lookup
    // needs no wrap-around.
    for (int s = 0; s <= segments; ++s) {
      const float theta = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const engine::Vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
      // The unit normal doubles as the direction from the centre; half of it gives a radius of
      // 0.5.
      b.Add(n * 0.5f, n);
    }
  }
  // A row holds segments + 1 vertices, so with 24 segments at(1, 0) is 25.
  const auto at = [segments](int r, int s) { return static_cast<unsigned>(r * (segments + 1) + s); };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const unsigned a = at(r, s), c = at(r + 1, s), d = at(r + 1, s + 1), e = at(r, s + 1);
      // The sum of two opposite corners' normals points out of the patch, which is all Tri needs.
      const engine::Vec3 out(b.v[a].nx + b.v[d].nx, b.v[a].ny + b.v[d].ny, b.v[a].nz + b.v[d].nz);
      if (r > 0) b.Tri(a, c, d, out);
      if (r < rings - 1) b.Tri(a, d, e, out);
    }
  return b;
}

Builder MakeCylinder(int segments = 24) {
  Builder b;
  for (int s = 0; s < segments; ++s) {
    const float t0 = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    const float t1 = 2 * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
    const engine::Vec3 n0(std::cos(t0), 0, std::sin(t0)), n1(std::cos(t1), 0, std::sin(t1));
    // The side takes the radial normals at both edges, so shading runs smoothly around the curve.
    const unsigned a = b.Add(n0 * 0.5f + engine::Vec3(0, -0.5f, 0), n0);
    const unsigned c = b.Add(n1 * 0.5f + engine::Vec3(0, -0.5f, 0), n1);
    const unsigned d = b.Add(n1 * 0.5f + engine::Vec3(0, 0.5f, 0), n1);
    const unsigned e = b.Add(n0 * 0.5f + engine::Vec3(0, 0.5f, 0), n0);
    b.Tri(a, c, d, n0 + n1);
    b.Tri(a, d, e, n0 + n1);
    for (float y : {-0.5f, 0.5f}) {  // the caps
      // Turns -0.5 or 0.5 into a unit normal of -1 or 1. The caps add their own vertices because
      // they cannot share the side's normals.
      const engine::Vec3 up(0, y * 2, 0);
      const unsigned centre = b.Add({0, y, 0}, up);
      const unsigned p0 = b.Add(n0 * 0.5f + engine::Vec3(0, y, 0), up);
      const unsigned p1 = b.Add(n1 * 0.5f + engine::Vec3(0, y, 0), up);
      b.Tri(centre, p0, p1, up);
    }
  }
  return b;
}

Builder MakePlane() {
  Builder b;
  b.QuadFace({0, 0, 0}, {0.5f, 0, 0}, {0, 0, 0.5f}, {0, 1, 0});
  return b;
}

Builder MakeQuad() {
  Builder b;
  b.QuadFace({0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
  return b;
}

GpuMesh Upload(const Builder& b) {
  GpuMesh m;
  glGenVertexArrays(1, &m.vao);
  // Bound first, because the vertex array records the attribute layout and the index buffer bound
  // after it.
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vertices);
  glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.v.size() * sizeof(Vertex)), b.v.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &m.indices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.i.size() * sizeof(unsigned)), b.i.data(),
               GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
  // Unbound before anything else binds an index buffer, which would otherwise replace this mesh's.
  glBindVertexArray(0);
  m.indexCount = static_cast<GLsizei>(b.i.size());
  return m;
}

}  // namespace

Meshes::~Meshes() {
  for (GpuMesh& m : meshes_) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vertices) glDeleteBuffers(1, &m.vertices);
    if (m.indices) glDeleteBuffers(1, &m.indices);
  }
}

void Meshes::Create() {
  using S = engine::MeshShape;
  meshes_[static_cast<std::size_t>(S::Box)] = Upload(MakeBox());
  meshes_[static_cast<std::size_t>(S::Sphere)] = Upload(MakeSphere());
  meshes_[static_cast<std::size_t>(S::Cylinder)] = Upload(MakeCylinder());
  // A capsule is drawn from the cylinder and the sphere; its slot holds a
  // cylinder so that every slot draws something.
  meshes_[static_cast<std::size_t>(S::Capsule)] = Upload(MakeCylinder());
  meshes_[static_cast<std::size_t>(S::Plane)] = Upload(MakePlane());
  meshes_[static_cast<std::size_t>(S::Quad)] = Upload(MakeQuad());
}

}  // namespace window
