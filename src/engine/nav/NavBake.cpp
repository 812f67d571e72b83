/*
 * Bakes floor rectangles and box obstacles into a single Detour navigation tile, and remembers
 * recent results. BuildTile first looks for an identical input in a small cache and copies its
 * bytes; otherwise BuildFresh checks the input and runs the Recast steps from heightfield to
 * detail mesh, each feeding the next. Failures return false with a message in error. The cache and
 * the build counter are shared by the whole process and guarded by one mutex, which is not held
 * during the bake itself.
 */
#include "engine/nav/NavBake.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/log/Log.h"

namespace engine::navbake {

TileData::~TileData() { reset(nullptr, 0); }

// Takes ownership of bytes, which must come from Detour's allocator because dtFree releases them.
// The buffer held before is freed first.
void TileData::reset(unsigned char* bytes, int size) {
  if (bytes_) dtFree(bytes_);
  bytes_ = bytes;
  size_ = size;
}

// Hands the buffer to the caller, who must free it. Clearing the pointer stops the destructor from
// freeing it as well.
unsigned char* TileData::release() {
  unsigned char* b = bytes_;
  bytes_ = nullptr;
  size_ = 0;
  return b;
}

namespace {

// Keeps the last error Recast reports, so a failed step can say why.
class BakeContext final : public rcContext {
 public:
  BakeContext() : rcContext(true) {}
  std::string lastError;

 protected:
  // A later error replaces an earlier one, so the message belongs to the latest failure reported.
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR && msg && len > 0) lastError.assign(msg, static_cast<std::size_t>(len));
  }
};

// Recast objects must go back through their matching rcFree function. These deleters let
// unique_ptr do that on every early return of the bake.
struct FreeHeightfield {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct FreeCompact {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct FreeContours {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct FreePolyMesh {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct FreeDetail {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// The largest grid a bake accepts: 2048 x 2048 cells is a 204 m square yard at
// the default cell size and about a quarter of a gigabyte of spans at worst.
constexpr long long kMaxCells = 2048LL * 2048LL;

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Returns false so that callers can set the message and leave in one statement.
bool Fail(std::string& error, std::string text) {
  error = "navigation bake: " + std::move(text);
  return false;
}

// Adds Recast's own reason when there is one, as in "navigation bake: building the contours failed
// (reason)".
bool StepFailed(std::string& error, const char* step, const BakeContext& ctx) {
  std::string text = Str("building the ", step, " failed");
  if (!ctx.lastError.empty()) text += Str(" (", ctx.lastError, ")");
  return Fail(error, std::move(text));
}

bool CheckInput(const NavBakeInput& in, std::string& error) {
  const NavBakeSettings& s = in.settings;
  // The range tests are written as !(inside) because every comparison with NaN is false, so a NaN
  // setting is rejected too. A plain "below or above" test would let it through.
  if (!(s.cellSize >= 0.01f && s.cellSize <= 1.f)) return Fail(error, "cell size must be in [0.01, 1] m");
  if (!(s.cellHeight >= 0.01f && s.cellHeight <= 1.f))
    return Fail(error, "cell height must be in [0.01, 1] m");
  if (!(s.agentRadius >= 0.f && s.agentRadius <= 10.f))
    return Fail(error, "agent radius must be in [0, 10] m");
  if (!(s.agentHeight > 0.f && s.agentHeight <= 10.f))
    return Fail(error, "agent height must be in (0, 10] m");
  if (!(s.maxClimb >= 0.f && s.maxClimb <= 10.f)) return Fail(error, "max climb must be in [0, 10] m");
  if (!(s.maxSlope >= 0.f && s.maxSlope < 90.f)) return Fail(error, "max slope must be in [0, 90) degrees");
  if (s.maxAgents < 1 || s.maxAgents > 1024) return Fail(error, "max agents must be in [1, 1024]");
  if (in.floors.empty()) return Fail(error, "no walkable floor");
  for (std::size_t i = 0; i < in.floors.size(); ++i) {
    const NavFloor& f = in.floors[i];
    // A floor is flat: size.x runs along world x and size.y along world z. The > 0 tests already
    // catch NaN, so isfinite is there for infinity.
    if (!Finite(f.center) || !(f.size.x > 0.f) || !(f.size.y > 0.f) || !std::isfinite(f.size.x) ||
        !std::isfinite(f.size.y))
      return Fail(error, Str("floor ", i, " has no area or is not finite"));
  }
  for (std::size_t i = 0; i < in.obstacles.size(); ++i) {
    const NavObstacle& o = in.obstacles[i];
    if (!Finite(o.center) || !Finite(o.size) || !(o.size.x > 0.f) || !(o.size.y > 0.f) || !(o.size.z > 0.f) ||
        !std::isfinite(o.yaw))
      return Fail(error, Str("obstacle ", i, " has no volume or is not finite"));
  }
  return true;
}

// The top of the span Recast makes from a flat triangle at height y (see
// rasterizeTri: floor of the bottom, ceil of the top, at least one cell).
float SurfaceHeight(float y, float bminY, float ch) {
  // With ch 0.5 and bminY 0, a floor at 1.2 covers cell 2 and its top is 1.5. A floor at exactly
  // 1.0 has floor and ceil both 2, so the one-cell minimum lifts hi to 3 and the result is again
  // 1.5.
  const float ich = 1.0f / ch;
  const float s = y - bminY;
  const int lo = std::clamp(static_cast<int>(std::floor(s * ich)), 0, RC_SPAN_MAX_HEIGHT);
  const int hi = std::clamp(static_cast<int>(std::ceil(s * ich)), lo + 1, RC_SPAN_MAX_HEIGHT);
  return bminY + static_cast<float>(hi) * ch;
}

bool BuildFresh(const NavBakeInput& in, BakeResult& out, std::string& error) {
  if (!CheckInput(in, error)) return false;
  const NavBakeSettings& s = in.settings;

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlope;
  // Recast counts in cells, so each value is rounded to the strict side: height and radius up,
  // climb down. With 0.25 m cells, a height of 1.8 becomes 8 cells, a radius of 0.6 becomes 3, and
  // a climb of 0.4 becomes 1.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  // At most 12 m per border edge, given in cells; the detail sampling values below are in metres.
  cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;      // cells: smaller islands are dropped
  cfg.mergeRegionArea = 20 * 20;  // cells: smaller regions merge into neighbours
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = 6.f * cfg.cs;
  cfg.detailSampleMaxError = cfg.ch;
  cfg.borderSize = 0;

  // Only the floors shape the grid; an obstacle beyond them does not enlarge it. Reading front()
  // relies on CheckInput having refused an empty list.
  float minY = in.floors.front().center.y, maxY = minY;
  cfg.bmin[0] = cfg.bmin[2] = INFINITY;
  cfg.bmax[0] = cfg.bmax[2] = -INFINITY;
  for (const NavFloor& f : in.floors) {
    cfg.bmin[0] = std::min(cfg.bmin[0], f.center.x - f.size.x * 0.5f);
    cfg.bmin[2] = std::min(cfg.bmin[2], f.center.z - f.size.y * 0.5f);
    cfg.bmax[0] = std::max(cfg.bmax[0], f.center.x + f.size.x * 0.5f);
    cfg.bmax[2] = std::max(cfg.bmax[2], f.center.z + f.size.y * 0.5f);
    minY = std::min(minY, f.center.y);
    maxY = std::max(maxY, f.center.y);
  }
  cfg.bmin[1] = minY;
  // Leaves an agent's height and two cells above the highest floor, so that its spans lie inside
  // the bounds.
  cfg.bmax[1] = maxY + s.agentHeight + 2.f * cfg.ch;
  // Span heights are stored in a limited number of bits and clamped at the maximum, which would
  // flatten high floors onto one level.
  if ((maxY - minY) / cfg.ch > static_cast<float>(RC_SPAN_MAX_HEIGHT) / 2)
    return Fail(error, "floors span too great a height for the cell height");
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Widened before multiplying, since the product of two int sizes can overflow. The check comes
  // before the heightfield is allocated.
  if (static_cast<long long>(cfg.width) * cfg.height > kMaxCells)
    return Fail(error, Str("grid of ", cfg.width, " x ", cfg.height, " cells is too large"));

  BakeContext ctx;

  // 1. Heightfield with the floor rectangles rasterised into it.
  std::unique_ptr<rcHeightfield, FreeHeightfield> hf(rcAllocHeightfield());
  if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return StepFailed(error, "heightfield", ctx);
  std::vector<float> verts;
  std::vector<int> tris;
  verts.reserve(in.floors.size() * 12);
  tris.reserve(in.floors.size() * 6);
  for (const NavFloor& f : in.floors) {
    const float x0 = f.center.x - f.size.x * 0.5f, x1 = f.center.x + f.size.x * 0.5f;
    const float z0 = f.center.z - f.size.y * 0.5f, z1 = f.center.z + f.size.y * 0.5f;
    // Index of this floor's first vertex, as all floors share one vertex list. The second floor
    // starts at 4.
    const int base = static_cast<int>(verts.size() / 3);
    const float quad[12] = {x0, f.center.y, z0, x0, f.center.y, z1, x1, f.center.y, z1, x1, f.center.y, z0};
    verts.insert(verts.end(), quad, quad + 12);
    // Wound so that Recast's normal (cross of the edges from the first
    // vertex) points up; the other way round the floor reads as a ceiling.
    const int t[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    tris.insert(tris.end(), t, t + 6);
  }
  const int nverts = static_cast<int>(verts.size() / 3), ntris = static_cast<int>(tris.size() / 3);
  // Triangles start as unwalkable, and the next call marks those whose slope is within the limit.
  std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(), ntris,
                          areas.data());
  if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *hf,
                            cfg.walkableClimb))
    return StepFailed(error, "rasterised floor", ctx);

  // 2. Filters, then the compact heightfield.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  // Unmarks spans beside a drop higher than the climb; the next filter unmarks those without
  // headroom for an agent. Both must run before the compact heightfield copies the marks.
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
  std::unique_ptr<rcCompactHeightfield, FreeCompact> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
    return StepFailed(error, "compact heightfield", ctx);
  // The compact heightfield holds all that later steps read, so the spans are freed early to keep
  // peak memory down.
  hf.reset();

  // 3. Obstacles cut out of the floor before the erosion, so that agents keep
  //    their radius from them. A box blocks every surface from which a
  //    standing agent would overlap it: from its bottom less the agent's
  //    height up to its top, both in mesh heights (a cell above the floor).
  for (const NavObstacle& o : in.obstacles) {
    // Only yaw is applied, so the box stays upright and its footprint is a convex quad, as
    // rcMarkConvexPolyArea requires. The height range is passed separately.
    const Quat q = math::Euler(0.f, o.yaw, 0.f);
    const float hx = o.size.x * 0.5f, hz = o.size.z * 0.5f;
    const Vec3 corners[4] = {q * Vec3(-hx, 0, -hz), q * Vec3(-hx, 0, hz), q * Vec3(hx, 0, hz),
                             q * Vec3(hx, 0, -hz)};
    float poly[12];
    for (int i = 0; i < 4; ++i) {
      poly[i * 3 + 0] = o.center.x + corners[i].x;
      poly[i * 3 + 1] = o.center.y;
      poly[i * 3 + 2] = o.center.z + corners[i].z;
    }
    const float bottom = o.center.y - o.size.y * 0.5f, top = o.center.y + o.size.y * 0.5f;
    // For a box from 0 to 1, an agent 2 m tall and 0.25 m cells, the blocked range is -1.75 to
    // 1.25. If the lowest floor is at 0, its mesh surface is at 0.25 and is cut.
    rcMarkConvexPolyArea(&ctx, poly, 4, bottom - s.agentHeight + cfg.ch, top + cfg.ch, RC_NULL_AREA, *chf);
  }
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return StepFailed(error, "eroded area", ctx);

  // 4. Regions, contours, polygons, detail.
  if (!rcBuildDistanceField(&ctx, *chf)) return StepFailed(error, "distance field", ctx);
  if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
    return StepFailed(error, "regions", ctx);
  std::unique_ptr<rcContourSet, FreeContours> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return StepFailed(error, "contours", ctx);
  std::unique_ptr<rcPolyMesh, FreePolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
    return StepFailed(error, "polygon mesh", ctx);
  // Detour refuses an empty mesh as well, but could not say why.
  if (pmesh->npolys == 0) return Fail(error, "no walkable area is left once the obstacles are cut out");
  // Vertex indices are 16 bits wide and 0xffff is reserved as the null index.
  if (pmesh->nverts >= 0xffff) return Fail(error, "the mesh has too many vertices for one tile");
  std::unique_ptr<rcPolyMeshDetail, FreeDetail> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return StepFailed(error, "detail mesh", ctx);

  // 5. Detour data. Every polygon gets flag 1: queries filter on flags, and a
  //    polygon with none is found by no query.
  for (int i = 0; i < pmesh->npolys; ++i) {
    // The flag is derived from the area, so it must be set before the area is cleared; in the
    // other order every polygon would get flag 0.
    pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;
    pmesh->areas[i] = 0;
  }
  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // These three are in metres, unlike the cell counts in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.maxClimb;
  std::copy(pmesh->bmin, pmesh->bmin + 3, params.bmin);
  std::copy(pmesh->bmax, pmesh->bmax + 3, params.bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) return Fail(error, "creating the Detour tile failed");

  // The tile now owns data. Every failure returns above this line, so a failed bake leaves out as
  // it was.
  out.tile.reset(data, dataSize);
  out.polygons = pmesh->npolys;
  out.levels.clear();
  out.levels.reserve(in.floors.size());
  // One level per floor, in input order, with its rectangle, its given height and the height of
  // the mesh surface above it.
  for (const NavFloor& f : in.floors)
    out.levels.push_back({f.center.x - f.size.x * 0.5f, f.center.z - f.size.y * 0.5f,
                          f.center.x + f.size.x * 0.5f, f.center.z + f.size.y * 0.5f, f.center.y,
                          SurfaceHeight(f.center.y, cfg.bmin[1], cfg.ch)});
  return true;
}

// Values are compared exactly, so the slightest change in a layout leads to a new bake rather than
// to a tile that nearly fits.
bool Same(const NavFloor& a, const NavFloor& b) { return a.center == b.center && a.size == b.size; }
bool Same(const NavObstacle& a, const NavObstacle& b) {
  return a.center == b.center && a.size == b.size && a.yaw == b.yaw;
}
// A setting added to the bake must be compared here too, or layouts that differ only in it would
// share a cached tile.
bool Same(const NavBakeSettings& a, const NavBakeSettings& b) {
  return a.cellSize == b.cellSize && a.cellHeight == b.cellHeight && a.agentRadius == b.agentRadius &&
         a.agentHeight == b.agentHeight && a.maxClimb == b.maxClimb && a.maxSlope == b.maxSlope &&
         a.maxAgents == b.maxAgents;
}
// Order counts: the same floors listed in another order do not match. The size test comes first
// because std::equal reads as many elements from b as a has.
template <class T>
bool SameList(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](const T& x, const T& y) { return Same(x, y); });
}

// The last few layouts baked in this process, newest last.
struct CachedTile {
  NavBakeInput input;
  // A separate copy, because the tile buffer belongs to the caller and Detour writes links into it
  // once it is added to a mesh.
  std::vector<unsigned char> bytes;
  int polygons = 0;
  std::vector<FloorLevel> levels;
};
constexpr std::size_t kCachedLayouts = 4;
std::uint64_t g_tilesBuilt = 0;  // guarded by the cache's mutex

// A static local is built on first use, and its construction is thread-safe.
std::mutex& CacheMutex() {
  static std::mutex m;
  return m;
}
std::vector<CachedTile>& Cache() {
  static std::vector<CachedTile> cache;
  return cache;
}

}  // namespace

bool BuildTile(const NavBakeInput& in, BakeResult& out, std::string& error) {
  {
    std::lock_guard<std::mutex> lock(CacheMutex());
    std::vector<CachedTile>& cache = Cache();
    for (auto it = cache.begin(); it != cache.end(); ++it) {
      if (!SameList(it->input.floors, in.floors) || !SameList(it->input.obstacles, in.obstacles) ||
          !Same(it->input.settings, in.settings))
        continue;
      // Each hit gets its own Detour allocation, so callers never share a buffer with the cache or
      // each other.
      auto* bytes = static_cast<unsigned char*>(dtAlloc(it->bytes.size(), DT_ALLOC_PERM));
      // If this allocation fails, the search ends and a fresh bake is tried.
      if (!bytes) break;
      std::copy(it->bytes.begin(), it->bytes.end(), bytes);
      out.tile.reset(bytes, static_cast<int>(it->bytes.size()));
      out.polygons = it->polygons;
      out.levels = it->levels;
      // With A, B, C, D cached, a hit on B leaves A, C, D, B. This comes last because the iterator
      // then points at another entry.
      std::rotate(it, it + 1, cache.end());  // the newest again
      return true;
    }
  }
  // The lock is released here so that a long bake does not hold up other threads. Two threads
  // asking for the same new layout may therefore both bake it. A failed bake is neither counted
  // nor cached.
  if (!BuildFresh(in, out, error)) return false;
  std::lock_guard<std::mutex> lock(CacheMutex());
  ++g_tilesBuilt;
  std::vector<CachedTile>& cache = Cache();
  // The front entry is the one unused for longest, since hits move to the back.
  if (cache.size() >= kCachedLayouts) cache.erase(cache.begin());
  cache.push_back({in, {out.tile.bytes(), out.tile.bytes() + out.tile.size()}, out.polygons, out.levels});
  return true;
}

// Counts successful fresh bakes only; a cache hit leaves it unchanged, which shows whether a
// layout was reused.
std::uint64_t TilesBuilt() {
  std::lock_guard<std::mutex> lock(CacheMutex());
  return g_tilesBuilt;
}

}  // namespace engine::navbake
