/*
 * Draws one frame of a RenderList with OpenGL: opaque shapes, the sky behind them, then the
 * blended sprites, shapes and particles. Create must succeed first, with a current GL context.
 * Draw has Fill sort the list into instance arrays, and ShadowPass draws some of these into a
 * depth map and leaves lightViewProj_ for SetLighting to pass on. The instanced draws share one
 * buffer that BindInstanced refills, so attribute pointers are set again after each upload. GL
 * state carries over between steps, which makes their order in Draw matter.
 */
#include "window/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "window/SpriteLooks.h"

namespace window {

namespace {

using engine::Mat4;
using engine::Vec3;

// Attribute slots: 0-2 the mesh (position, normal, uv), 3-6 the model
// matrix, 7-9 the normal matrix, 10 the colour, 11 a sprite's look.
constexpr GLuint kModel = 3, kNormalMatrix = 7, kColor = 10, kLook = 11;

// Shared by the lit and sprite fragment shaders; it has no #version because Create puts that line
// in front. The light arrays hold two entries, so uLightCount must not exceed 2. Shadow moves the
// point 3 cm along its normal and takes 0.0015 off its depth, so a surface doesn't shadow itself,
// and anything outside the map counts as lit. Fog keeps exp(-density * distance) of the colour:
// density 0.01 at 100 metres leaves about 37 percent.
const char* kLighting = R"(
uniform vec3 uCamPos;
uniform int uLightCount;
uniform vec3 uLightDir[2];
uniform vec3 uLightColor[2];
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform int uShadowLight;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
uniform mat4 uLightViewProj;

float Shadow(vec3 world, vec3 n) {
  vec4 p = uLightViewProj * vec4(world + n * 0.03, 1.0);
  vec3 c = p.xyz / p.w * 0.5 + 0.5;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
  // One bilinear comparison: the 2 x 2 texels around the point, weighted.
  return texture(uShadowMap, vec3(c.xy, c.z - 0.0015));
}

float Hash2(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash2(i), Hash2(i + vec2(1.0, 0.0)), u.x), mix(Hash2(i + vec2(0.0, 1.0)), Hash2(i + vec2(1.0, 1.0)), u.x),
             u.y);
}

// The yard's wear: gravel and dirt on what faces up, streaks of grime on
// what stands, darker where things meet the ground.
vec3 Weathered(vec3 albedo, vec3 world, vec3 n) {
  if (n.y > 0.7) {
    float coarse = Noise(world.xz * 1.3);
    float fine = Noise(world.xz * 9.0);
    return albedo * (0.86 + 0.18 * coarse + 0.1 * fine);
  }
  // Along the face: the coordinate that runs level across it.
  float along = dot(world.xz, normalize(vec2(-n.z, n.x) + vec2(1e-4)));
  float streak = Noise(vec2(along * 2.2, world.y * 0.35));
  // Corrugated sheet, fading out where its ribs would be finer than a pixel.
  float ribs = 1.0 - 0.04 * (1.0 - smoothstep(6.0, 18.0, length(uCamPos - world))) * (0.5 + 0.5 * sin(along * 40.0));
  float ground = mix(0.62, 1.0, smoothstep(0.0, 0.8, world.y));
  return albedo * (0.92 + 0.12 * streak) * (abs(n.y) < 0.5 ? ground * ribs : 1.0);
}

vec3 Shade(vec3 albedo, vec3 world, vec3 n, float specular) {
  vec3 v = normalize(uCamPos - world);
  // The sky lights what faces up, the ground's bounce what faces down, so
  // nothing in shade is flat or pitch black.
  vec3 c = uAmbient * albedo * mix(0.55, 1.2, n.y * 0.5 + 0.5);
  for (int i = 0; i < uLightCount; ++i) {
    vec3 l = -uLightDir[i];
    float diff = max(dot(n, l), 0.0);
    float vis = 1.0;
    if (i == uShadowLight && diff > 0.0) vis = mix(1.0, Shadow(world, n), uShadowStrength);
    vec3 h = normalize(l + v);
    float highlight = diff > 0.0 ? pow(max(dot(n, h), 0.0), 40.0) * specular : 0.0;
    c += (albedo * diff + vec3(highlight)) * uLightColor[i] * vis;
  }
  float f = exp(-uFogDensity * length(uCamPos - world));
  return mix(uFogColor, c, f);
}
)";

// The mesh spans -0.5 to 0.5, and the lengths of the model matrix's columns are the shape's size
// in metres. On a box 2 metres wide the right face has vLocal.x = 1, equal to vHalf.x, which the
// fragment shader's edge test relies on.
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormal;
layout(location = 10) in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vLocal;       // metres from the shape's centre, along its own axes
flat out vec3 vHalf;   // the shape's half size, metres
void main() {
  vec4 w = iModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = iNormal * aNormal;
  vColor = iColor;
  vec3 size = vec3(length(iModel[0].xyz), length(iModel[1].xyz), length(iModel[2].xyz));
  vLocal = aPos * size;
  vHalf = size * 0.5;
  gl_Position = uViewProj * w;
}
)";

// The normal is flipped on back faces so that planes and quads, drawn without culling, are lit
// from either side. Edge example: a box with half size 1 and a point at (1, 0.9, 0.2) gives q =
// (0, 0.1, 0.8), whose middle value is 0.1. The darkened band is min(0.05, 0.26) = 0.05 wide, so
// this point keeps its full colour.
const char* kLitFragmentMain = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vLocal;
flat in vec3 vHalf;
uniform int uBevel;  // 1 for boxes: their edges are picked out
out vec4 oColor;
void main() {
  vec3 n = normalize(vNormal) * (gl_FrontFacing ? 1.0 : -1.0);
  vec3 albedo = Weathered(vColor.rgb, vWorld, n);
  if (uBevel == 1) {
    // Distance to the nearest edge of this face: the middle of the distances
    // to the three pairs of faces (the smallest is the face itself).
    vec3 q = vHalf - abs(vLocal);
    float edge = q.x + q.y + q.z - min(q.x, min(q.y, q.z)) - max(q.x, max(q.y, q.z));
    albedo *= mix(0.72, 1.0, smoothstep(0.0, min(0.05, 0.25 * min(vHalf.x, min(vHalf.y, vHalf.z)) + 0.01), edge));
  }
  oColor = vec4(Shade(albedo, vWorld, n, 0.22), vColor.a);
}
)";

// Reads only the position and the model matrix, at the same slots as the lit shader, so
// DrawInstances serves both passes unchanged.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 iModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * iModel * vec4(aPos, 1.0); }
)";

// Empty on purpose: the shadow framebuffer has no colour attachment, and the rasteriser writes
// depth without help.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Vertex ids 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3), one triangle that covers the screen
// without a vertex buffer. Its depth is 1, equal to the cleared depth, so it passes GL_LEQUAL only
// where no shape was drawn.
const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Each pixel is carried back to the far plane to get its view ray. Light directions point the way
// the light travels, hence the minus signs. The thresholds are cosines: the sun's disc is full
// within about 2.1 degrees of its centre and gone by about 3.1, with a wide glow around it.
const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uCamPos;
uniform vec3 uSky;
uniform vec3 uHaze;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uMoonDir;
uniform vec3 uMoonColor;
out vec4 oColor;
void main() {
  vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 d = normalize(far.xyz / far.w - uCamPos);
  float up = d.y;
  vec3 zenith = uSky * 0.82;
  vec3 c = mix(uHaze, zenith, smoothstep(-0.02, 0.45, up));
  c = mix(c, uHaze * 0.9, smoothstep(0.0, -0.3, up));
  float sun = dot(d, -uSunDir);
  c += uSunColor * (smoothstep(0.9985, 0.9993, sun) + 0.18 * pow(max(sun, 0.0), 24.0));
  float moon = dot(d, -uMoonDir);
  c += uMoonColor * smoothstep(0.9992, 0.9996, moon);
  oColor = vec4(c, 1.0);
}
)";

// The quad faces -Z, so its normal comes straight from the model matrix and no normal matrix is
// sent. The look arrives as a float; adding 0.5 before the cast rounds it to the nearest whole
// number.
const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 10) in vec4 iColor;
layout(location = 11) in float iLook;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
flat out int vLook;
void main() {
  vec4 w = iModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = normalize(mat3(iModel) * vec3(0.0, 0.0, -1.0));
  vUv = aUv;
  vColor = iColor;
  vLook = int(iLook + 0.5);
  gl_Position = uViewProj * w;
}
)";

// Look 0 leaves the quad a plain panel. The stain's edge wobbles by at most 0.08 + 0.06 around
// 0.78, so it stays between 0.64 and 0.92 and the blot fades out before the quad's border at 1.
const char* kSpriteFragmentMain = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
flat in int vLook;
out vec4 oColor;
void main() {
  vec2 p = vUv * 2.0 - 1.0;
  float a = 1.0;
  vec3 albedo = vColor.rgb;
  if (vLook == 1) {  // a stain: a soft blot with a wobbly edge
    float ang = atan(p.y, p.x);
    float edge = 0.78 + 0.08 * sin(ang * 3.0 + 1.3) + 0.06 * sin(ang * 7.0 + 0.4);
    float r = length(p);
    a = 1.0 - smoothstep(edge - 0.18, edge, r);
    albedo *= 0.8 + 0.35 * Noise(vUv * 11.0);
  } else if (vLook == 2) {  // an emblem: a disc, a ring and a mark
    float r = length(p);
    a = 1.0 - smoothstep(0.9, 0.95, r);
    float ring = smoothstep(0.62, 0.66, r) * (1.0 - smoothstep(0.74, 0.78, r));
    albedo = mix(albedo, vec3(1.0), ring * 0.85);
    albedo = mix(albedo, vec3(1.0), (1.0 - smoothstep(0.22, 0.27, r)) * 0.9);
  }
  vec3 n = normalize(vNormal) * (gl_FrontFacing ? 1.0 : -1.0);
  oColor = vec4(Shade(albedo, vWorld, n, 0.0), vColor.a * a);
}
)";

// The corner is built in world space from the camera's right and up axes, so a puff always faces
// the view. iPosition.w is the full width: 0.6 puts the corners 0.3 metres out along each axis.
// The up axis is subtracted because v grows downwards.
const char* kPuffVertex = R"(#version 330 core
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iPosition;
layout(location = 10) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vec2 corner = aUv * 2.0 - 1.0;
  vec3 w = iPosition.xyz + (uCamRight * corner.x - uCamUp * corner.y) * iPosition.w * 0.5;
  vWorld = w;
  vUv = aUv;
  vColor = iColor;
  gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// Opacity holds until 0.35 of the radius and reaches zero at the rim, so the square quad never
// shows. Fog changes the colour only, not the alpha.
const char* kPuffFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uLight;
out vec4 oColor;
void main() {
  float r = length(vUv * 2.0 - 1.0);
  float a = (1.0 - smoothstep(0.35, 1.0, r)) * vColor.a * 0.8;
  float f = exp(-uFogDensity * length(uCamPos - vWorld));
  oColor = vec4(mix(uFogColor, vColor.rgb * uLight, f), a);
}
)";

// glm stores columns one after another, so floats 12 to 14 hold the translation; Fill's distance
// test reads them there.
void Store(float* out, const Mat4& m) { std::memcpy(out, &m[0][0], 16 * sizeof(float)); }

// The model matrix of a unit mesh filling `size` at `world`; flat shapes keep
// a unit thickness so their normal matrix stays invertible.
Mat4 Model(const Mat4& world, Vec3 size, Vec3 offset = {0, 0, 0}) {
  // The product is world * translate * scale, so the offset is in world's own axes and isn't
  // multiplied by the size. The lower limit keeps a zero size from making a matrix that
  // PushInstance can't invert.
  return glm::scale(glm::translate(world, offset), glm::max(size, Vec3(1e-4f)));
}

void Attribute(GLuint at, GLint components, std::size_t stride, std::size_t offset) {
  glEnableVertexAttribArray(at);
  // The pointer argument is a byte offset into the buffer bound to GL_ARRAY_BUFFER at this moment,
  // so BindInstanced has to run first.
  glVertexAttribPointer(at, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                        reinterpret_cast<const void*>(offset));
  // A divisor of 1 moves the attribute on once per instance rather than once per vertex.
  glVertexAttribDivisor(at, 1);
}

// A matrix attribute takes one slot per column. `columns` is also the number of floats in each
// column, so only square matrices work: the normal matrix fills slots 7, 8 and 9 at byte offsets
// 0, 12 and 24 from its start.
void Matrix(GLuint at, std::size_t stride, std::size_t offset, int columns) {
  for (int c = 0; c < columns; ++c)
    Attribute(at + static_cast<GLuint>(c), columns, stride,
              offset + static_cast<std::size_t>(c * columns) * sizeof(float));
}

// Binds a mesh and the instance buffer with `bytes` of `data`, every
// instance attribute off: the caller turns on what its shader reads.
void BindInstanced(const GpuMesh& mesh, GLuint buffer, const void* data, std::size_t bytes) {
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
  // A vertex array remembers which attributes are on. The quad's is shared by shapes, sprites and
  // particles, whose instances differ in layout, so a slot left on from one would read the wrong
  // data for another.
  for (GLuint a = kModel; a <= kLook; ++a) glDisableVertexAttribArray(a);
}

void PushInstance(std::vector<SceneRenderer::Instance>& out, const Mat4& model, engine::Color c) {
  SceneRenderer::Instance i;
  Store(i.model, model);
  // The inverse transpose keeps normals at right angles to stretched surfaces: scaled by (2, 1,
  // 1), the normal (1, 1, 0) becomes (0.5, 1, 0). The length isn't kept, so the fragment shader
  // normalises it.
  const glm::mat3 n = glm::inverseTranspose(glm::mat3(model));
  std::memcpy(i.normal, &n[0][0], 9 * sizeof(float));
  i.color[0] = c.r;
  i.color[1] = c.g;
  i.color[2] = c.b;
  i.color[3] = c.a;
  out.push_back(i);
}

}  // namespace

// Needs the GL context still current. The tests skip whatever Create didn't get to make, for it
// can stop half way.
SceneRenderer::~SceneRenderer() {
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowMap_) glDeleteTextures(1, &shadowMap_);
}

bool SceneRenderer::Create() {
  // GLSL wants #version ahead of all other code, so it leads the joined sources.
  const std::string head = "#version 330 core\n";
  // These strings must outlive the build loop, since the table below keeps only their c_str()
  // pointers.
  const std::string litFragment = head + kLighting + kLitFragmentMain;
  const std::string spriteFragment = head + kLighting + kSpriteFragmentMain;
  const struct {
    Shader& shader;
    const char* name;
    const char* vertex;
    const char* fragment;
  } programs[] = {
      {lit_, "lit", kLitVertex, litFragment.c_str()},
      {depth_, "shadow depth", kDepthVertex, kDepthFragment},
      {sky_, "sky", kSkyVertex, kSkyFragment},
      {sprite_, "sprite", kSpriteVertex, spriteFragment.c_str()},
      {puff_, "particle", kPuffVertex, kPuffFragment},
  };
  for (const auto& p : programs)
    if (!p.shader.Build(p.name, p.vertex, p.fragment)) {
      error_ = p.shader.error();
      return false;
    }
  // Locations exist only once a program is linked, and the same name may have a different one in
  // each program, so lit and sprite each keep their own set.
  litAt_.Find(lit_);
  bevelAt_ = lit_.Uniform("uBevel");
  spriteAt_.Find(sprite_);
  meshes_.Create();
  glGenBuffers(1, &instanceBuffer_);
  // The sky has no vertex data, but the core profile still wants a vertex array bound to draw.
  glGenVertexArrays(1, &emptyVao_);

  glGenTextures(1, &shadowMap_);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
               GL_FLOAT, nullptr);
  // Linear filtering together with the compare mode below makes one lookup blend four depth tests,
  // which softens shadow edges.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // sampler2DShadow needs this mode: a lookup returns 1 where the reference depth is at or nearer
  // than the stored one, meaning lit.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
  // With only a depth attachment, a draw buffer naming a missing colour attachment would make the
  // framebuffer incomplete.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    error_ = "the shadow map's framebuffer is incomplete";
    return false;
  }
  return true;
}

// Rebuilds every instance array from the list. blended_ and blendedShapes_ grow together, so entry
// i of one names the mesh for entry i of the other; blended_ must therefore keep the list's order
// and is never sorted here.
void SceneRenderer::Fill(const engine::RenderList& list) {
  for (auto* v : {&boxes_, &spheres_, &cylinders_, &planes_, &quads_, &blended_}) v->clear();
  blendedShapes_.clear();
  using S = engine::MeshShape;
  // Expands one shape into the instances of the meshes that draw it.
  const auto expand = [&](S shape, const engine::RenderInstance& r, bool blended) {
    const auto put = [&](std::vector<Instance>& opaque, S mesh, const Mat4& model) {
      if (blended) {
        PushInstance(blended_, model, r.color);
        blendedShapes_.push_back(mesh);
      } else {
        PushInstance(opaque, model, r.color);
      }
    };
    switch (shape) {
      case S::Box:
        put(boxes_, S::Box, Model(r.world, r.size));
        break;
      case S::Sphere:
        put(spheres_, S::Sphere, Model(r.world, r.size));
        break;
      case S::Cylinder:
        put(cylinders_, S::Cylinder, Model(r.world, r.size));
        break;
      case S::Plane:
        // The thickness is set to 1 instead of the given size, which for a flat shape could be
        // near zero.
        put(planes_, S::Plane, Model(r.world, {r.size.x, 1, r.size.z}));
        break;
      case S::Quad:
        put(quads_, S::Quad, Model(r.world, {r.size.x, r.size.y, 1}));
        break;
      case S::Capsule: {
        // A capsule of size (0.6, 1.8, 0.6) has radius 0.3 and a straight part of 1.2: a cylinder
        // that tall, and spheres centred at -0.6 and 0.6, which together reach from -0.9 to 0.9.
        const float radius = std::min(r.size.x, r.size.z) * 0.5f;
        const float straight = r.size.y - 2 * radius;
        // No taller than it is wide, so there is no straight part and one stretched sphere fills
        // the size.
        if (straight <= 0) {
          put(spheres_, S::Sphere, Model(r.world, r.size));
          break;
        }
        put(cylinders_, S::Cylinder, Model(r.world, {r.size.x, straight, r.size.z}));
        for (float end : {-1.f, 1.f})
          put(spheres_, S::Sphere,
              Model(r.world, {r.size.x, 2 * radius, r.size.z}, {0, end * straight * 0.5f, 0}));
        break;
      }
    }
  };
  for (std::size_t s = 0; s < engine::kMeshShapeCount; ++s)
    for (const engine::RenderInstance& r : list.opaque[s]) expand(static_cast<S>(s), r, false);
  for (const engine::BlendedInstance& b : list.blended) expand(b.shape, b.instance, true);
  // Opaque shapes near to far: what a nearer one hides fails the depth test
  // before it is shaded.
  const Vec3 eye = list.camera.position;
  // Squared distance to the instance's centre gives the same order as the true distance and saves
  // a square root.
  const auto distance = [&eye](const Instance& i) {
    const Vec3 d = Vec3(i.model[12], i.model[13], i.model[14]) - eye;
    return glm::dot(d, d);
  };
  for (auto* v : {&boxes_, &spheres_, &cylinders_})
    std::sort(v->begin(), v->end(),
              [&](const Instance& a, const Instance& b) { return distance(a) < distance(b); });

  sprites_.clear();
  for (const engine::RenderSprite& s : list.sprites) {
    SpriteInstance i;
    Store(i.model, Model(s.world, {s.size.x, s.size.y, 1}));
    i.color[0] = s.color.r;
    i.color[1] = s.color.g;
    i.color[2] = s.color.b;
    i.color[3] = s.color.a;
    const Look look = s.sprite ? LookOf(*s.sprite) : Look::Panel;
    // These numbers must match the vLook branches in the sprite fragment shader: 1 the stain, 2
    // the emblem, 0 a plain panel.
    i.look = look == Look::Blob ? 1.f : look == Look::Emblem ? 2.f : 0.f;
    sprites_.push_back(i);
  }
}

void SceneRenderer::DrawInstances(const GpuMesh& mesh, const std::vector<Instance>& instances,
                                  std::size_t first, std::size_t count) {
  // Keeps an empty list from uploading nothing and being counted as a draw call.
  if (count == 0) return;
  // Only the slice is uploaded, so instances[first] becomes instance 0 and the attribute offsets
  // needn't account for `first`.
  BindInstanced(mesh, instanceBuffer_, instances.data() + first, count * sizeof(Instance));
  Matrix(kModel, sizeof(Instance), offsetof(Instance, model), 4);
  Matrix(kNormalMatrix, sizeof(Instance), offsetof(Instance, normal), 3);
  Attribute(kColor, 4, sizeof(Instance), offsetof(Instance, color));
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                          static_cast<GLsizei>(count));
  ++stats_.drawCalls;
  stats_.instances += count;
}

void SceneRenderer::Lighting::Find(const Shader& s) {
  viewProj = s.Uniform("uViewProj");
  camPos = s.Uniform("uCamPos");
  lightCount = s.Uniform("uLightCount");
  lightDir[0] = s.Uniform("uLightDir[0]");
  lightDir[1] = s.Uniform("uLightDir[1]");
  lightColor[0] = s.Uniform("uLightColor[0]");
  lightColor[1] = s.Uniform("uLightColor[1]");
  ambient = s.Uniform("uAmbient");
  fogColor = s.Uniform("uFogColor");
  fogDensity = s.Uniform("uFogDensity");
  shadowLight = s.Uniform("uShadowLight");
  shadowStrength = s.Uniform("uShadowStrength");
  lightViewProj = s.Uniform("uLightViewProj");
  shadowMap = s.Uniform("uShadowMap");
}

void SceneRenderer::SetLighting(const Shader& s, const Lighting& at, const engine::RenderList& list,
                                const Mat4& viewProj, int shadowLight) {
  // SetUniform takes a location but no program, so the shader must be in use before the values are
  // sent.
  s.Use();
  SetUniform(at.viewProj, viewProj);
  SetUniform(at.camPos, list.camera.position);
  SetUniform(at.lightCount, static_cast<int>(list.lightCount));
  for (std::size_t i = 0; i < list.lightCount; ++i) {
    const engine::RenderLight& l = list.lights[i];
    SetUniform(at.lightDir[i], glm::normalize(l.direction));
    SetUniform(at.lightColor[i], Vec3(l.color.r, l.color.g, l.color.b) * l.intensity);
  }
  SetUniform(at.ambient, Vec3(list.ambient.r, list.ambient.g, list.ambient.b));
  SetUniform(at.fogColor, Vec3(list.fogColor.r, list.fogColor.g, list.fogColor.b));
  SetUniform(at.fogDensity, list.fogDensity);
  SetUniform(at.shadowLight, shadowLight);
  // A shadowLight of -1 means no light casts shadows. It never equals the shader's loop index, so
  // the map isn't sampled, and the strength goes out as 0.
  SetUniform(at.shadowStrength,
             shadowLight >= 0 ? list.lights[static_cast<std::size_t>(shadowLight)].shadowStrength : 0.f);
  SetUniform(at.lightViewProj, lightViewProj_);
  // Texture unit 1, where Draw binds the shadow map.
  SetUniform(at.shadowMap, 1);
}

void SceneRenderer::ShadowPass(const engine::RenderList& list, int light) {
  const Vec3 dir = glm::normalize(list.lights[static_cast<std::size_t>(light)].direction);
  Vec3 forward = list.camera.forward;
  forward.y = 0;
  // Looking straight up or down leaves almost nothing after flattening, and normalising that would
  // give a wild direction. The tiny vector is kept, so the square stays centred near the camera.
  if (glm::length(forward) > 1e-3f) forward = glm::normalize(forward);
  // The square runs from a fifth of its side behind the camera to the
  // shadow distance ahead of it.
  const float reach = std::clamp(list.shadowDistance * 1.25f, kMinShadowReach, kMaxShadowReach);
  // For a shadow distance of 40, if the limits allow it, reach is 50 and the centre lies 15 ahead;
  // half the side is 25, so the map covers 10 behind to 40 ahead.
  const Vec3 centre = Vec3(list.camera.position.x, 0, list.camera.position.z) + forward * (reach * 0.3f);
  // An up vector parallel to the light would leave the look-at without a sideways axis, so a
  // nearly vertical light uses Z.
  const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  const float half = reach * 0.5f;
  const Mat4 view = glm::lookAtLH(centre - dir * 80.f, centre, up);
  // The light's eye sits 80 metres back from the centre, about the middle of the depth range of 1
  // to 160, so casters on both sides of it fit. The NO form yields depths from -1 to 1, which
  // Shadow maps to 0 to 1.
  const Mat4 projection = glm::orthoLH_NO(-half, half, -half, half, 1.f, 160.f);
  lightViewProj_ = projection * view;

  GLint drawing = 0;  // the frame's own framebuffer, bound again after
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawing);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth slightly away from the light, more on steep surfaces, to keep lit
  // faces from shadowing themselves.
  glPolygonOffset(2.f, 4.f);
  depth_.Use();
  SetUniform(depth_.Uniform("uViewProj"), lightViewProj_);
  using S = engine::MeshShape;
  // Planes, sprites and translucent shapes are left out: they can receive shadows but cast none.
  DrawInstances(meshes_.Of(S::Box), boxes_, 0, boxes_.size());
  DrawInstances(meshes_.Of(S::Sphere), spheres_, 0, spheres_.size());
  DrawInstances(meshes_.Of(S::Cylinder), cylinders_, 0, cylinders_.size());
  DrawInstances(meshes_.Of(S::Quad), quads_, 0, quads_.size());
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawing));
}

void SceneRenderer::Draw(const engine::RenderList& list, const std::vector<PuffSprite>& puffs, int width,
                         int height) {
  stats_ = SceneStats{};
  const engine::Color sky = list.sky;
  glClearColor(sky.r, sky.g, sky.b, 1);
  glViewport(0, 0, width, height);
  // glClear obeys the depth mask, so writes must be on or the old depth would survive.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Without a camera the frame is just the sky colour, and the stats stay at zero.
  if (!list.camera.present) return;

  Fill(list);
  int shadowLight = -1;
  // The first light that asks for shadows, is switched on and points downwards gets the one shadow
  // map.
  for (std::size_t i = 0; i < list.lightCount; ++i)
    if (list.lights[i].shadows && list.lights[i].intensity > 0 && list.lights[i].direction.y < 0) {
      shadowLight = static_cast<int>(i);
      break;
    }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  if (shadowLight >= 0) {
    ShadowPass(list, shadowLight);
    stats_.shadows = true;
    // ShadowPass leaves the viewport at the map's size.
    glViewport(0, 0, width, height);
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glActiveTexture(GL_TEXTURE0);

  const Mat4 viewProj = list.camera.projection * list.camera.view;

  // Opaque shapes first, so the sky shades only what they leave.
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  SetLighting(lit_, litAt_, list, viewProj, shadowLight);
  using S = engine::MeshShape;
  SetUniform(bevelAt_, 1);
  DrawInstances(meshes_.Of(S::Box), boxes_, 0, boxes_.size());
  SetUniform(bevelAt_, 0);
  DrawInstances(meshes_.Of(S::Sphere), spheres_, 0, spheres_.size());
  DrawInstances(meshes_.Of(S::Cylinder), cylinders_, 0, cylinders_.size());
  glDisable(GL_CULL_FACE);  // planes and quads show from both sides
  DrawInstances(meshes_.Of(S::Plane), planes_, 0, planes_.size());
  DrawInstances(meshes_.Of(S::Quad), quads_, 0, quads_.size());

  // The sky, where nothing was drawn: at the far plane, behind the depth test.
  glDisable(GL_CULL_FACE);
  // The sky tests depth but writes none, leaving the opaque shapes' depth as it was for the
  // blended passes.
  glDepthMask(GL_FALSE);
  sky_.Use();
  SetUniform(sky_.Uniform("uInverseViewProj"), glm::inverse(viewProj));
  SetUniform(sky_.Uniform("uCamPos"), list.camera.position);
  SetUniform(sky_.Uniform("uSky"), Vec3(sky.r, sky.g, sky.b));
  const engine::Color haze = list.fogColor;
  // The horizon is 45 percent sky and 55 percent fog, brightened by 8 percent: channels of 0.8 and
  // 0.6 mix to 0.69 and end near 0.745.
  SetUniform(sky_.Uniform("uHaze"),
             glm::mix(Vec3(sky.r, sky.g, sky.b), Vec3(haze.r, haze.g, haze.b), 0.55f) * 1.08f);
  // A light the list lacks gets black, so its disc adds nothing, and a unit direction that keeps
  // the shader's dot products valid.
  const auto lightOf = [&](std::size_t i, Vec3& dir, Vec3& color) {
    dir = {0, 1, 0};
    color = {0, 0, 0};
    if (i >= list.lightCount) return;
    const engine::RenderLight& l = list.lights[i];
    dir = glm::normalize(l.direction);
    color = Vec3(l.color.r, l.color.g, l.color.b) * std::min(l.intensity, 1.f);
  };
  Vec3 sunDir, sunColor, moonDir, moonColor;
  lightOf(0, sunDir, sunColor);
  lightOf(1, moonDir, moonColor);
  SetUniform(sky_.Uniform("uSunDir"), sunDir);
  SetUniform(sky_.Uniform("uSunColor"), sunColor);
  SetUniform(sky_.Uniform("uMoonDir"), moonDir);
  SetUniform(sky_.Uniform("uMoonColor"), moonColor * 1.5f);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;

  // Sprites, then translucent shapes, then particles: blended, far to near.
  glEnable(GL_BLEND);
  // Alpha uses GL_ONE for its source so the frame stays opaque: over an alpha of 1, a source of
  // 0.3 gives 0.3 + 0.7 = 1, where GL_SRC_ALPHA would give 0.79.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  if (!sprites_.empty()) {
    SetLighting(sprite_, spriteAt_, list, viewProj, shadowLight);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // A negative offset pulls sprites towards the camera, so one lying flat on a wall or the
    // ground wins the depth test instead of flickering.
    glPolygonOffset(-1.f, -4.f);
    const GpuMesh& quad = meshes_.Quad();
    BindInstanced(quad, instanceBuffer_, sprites_.data(), sprites_.size() * sizeof(SpriteInstance));
    Matrix(kModel, sizeof(SpriteInstance), offsetof(SpriteInstance, model), 4);
    Attribute(kColor, 4, sizeof(SpriteInstance), offsetof(SpriteInstance, color));
    Attribute(kLook, 1, sizeof(SpriteInstance), offsetof(SpriteInstance, look));
    glDrawElementsInstanced(GL_TRIANGLES, quad.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(sprites_.size()));
    glDisable(GL_POLYGON_OFFSET_FILL);
    ++stats_.drawCalls;
  }
  if (!blended_.empty()) {
    // With back faces culled, the far side of a closed translucent shape doesn't show through its
    // near side.
    glEnable(GL_CULL_FACE);
    SetLighting(lit_, litAt_, list, viewProj, shadowLight);
    // Runs of one mesh keep the far-to-near order across meshes.
    for (std::size_t start = 0; start < blended_.size();) {
      // Box, Box, Sphere, Box becomes three draws, not two: joining the last box to the first pair
      // would break the order.
      std::size_t end = start + 1;
      while (end < blended_.size() && blendedShapes_[end] == blendedShapes_[start]) ++end;
      SetUniform(bevelAt_, blendedShapes_[start] == S::Box ? 1 : 0);
      DrawInstances(meshes_.Of(blendedShapes_[start]), blended_, start, end - start);
      start = end;
    }
    glDisable(GL_CULL_FACE);
  }
  if (!puffs.empty()) {
    puffs_.clear();
    for (const PuffSprite& p : puffs)
      puffs_.push_back(
          {{p.position.x, p.position.y, p.position.z, p.size}, {p.color.r, p.color.g, p.color.b, p.color.a}});
    puff_.Use();
    SetUniform(puff_.Uniform("uViewProj"), viewProj);
    // The first two columns of the inverse view are the camera's right and up axes in world space.
    const Mat4 inverseView = glm::inverse(list.camera.view);
    SetUniform(puff_.Uniform("uCamRight"), Vec3(inverseView[0]));
    SetUniform(puff_.Uniform("uCamUp"), Vec3(inverseView[1]));
    SetUniform(puff_.Uniform("uCamPos"), list.camera.position);
    SetUniform(puff_.Uniform("uFogColor"), Vec3(list.fogColor.r, list.fogColor.g, list.fogColor.b));
    SetUniform(puff_.Uniform("uFogDensity"), list.fogDensity);
    // Particles have no normals, so they take one flat light: the ambient plus 60 percent of the
    // first light, with each channel held to 1.2.
    Vec3 light(list.ambient.r, list.ambient.g, list.ambient.b);
    if (list.lightCount > 0)
      light += Vec3(list.lights[0].color.r, list.lights[0].color.g, list.lights[0].color.b) *
               list.lights[0].intensity * 0.6f;
    SetUniform(puff_.Uniform("uLight"), glm::min(light, Vec3(1.2f)));
    const GpuMesh& quad = meshes_.Quad();
    BindInstanced(quad, instanceBuffer_, puffs_.data(), puffs_.size() * sizeof(PuffInstance));
    // Slot 3 holds a position and size here, not the first column of a model matrix.
    Attribute(kModel, 4, sizeof(PuffInstance), offsetof(PuffInstance, position));
    Attribute(kColor, 4, sizeof(PuffInstance), offsetof(PuffInstance, color));
    glDrawElementsInstanced(GL_TRIANGLES, quad.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(puffs_.size()));
    ++stats_.drawCalls;
  }
  // Leaves depth writes on and blending and depth testing off, so whatever draws next doesn't
  // inherit the settings of the blended passes.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

}  // namespace window
