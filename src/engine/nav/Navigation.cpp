#include "engine/nav/Navigation.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourStatus.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/nav/NavBake.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/object/World.h"

namespace engine {

namespace {

constexpr unsigned short kWalkFlag = 1;
// A corridor holds at most 256 polygons; its straight path at most one corner
// per polygon plus both ends.
constexpr int kMaxStraight = 260;
constexpr int kMaxPath = 1024;     // polygons in a CalculatePath search
constexpr int kQueryNodes = 2048;  // search nodes of the module's own query
// Search box for snapping agents and destinations onto the mesh.
constexpr float kSnapHorizontal = 2.f;  // metres
// Below this distance a transform is where the navigation left it.
constexpr float kJumpDistance = 0.001f;  // metres
// Slower than this an agent keeps its facing.
constexpr float kTurnSpeed = 0.1f;  // metres per second
// Closer than this to the end of its path an agent stops avoiding: the
// avoidance treats the mesh edge as a wall to keep clear of, and an agent
// whose goal lies on an edge (right in front of a counter, say) would
// otherwise creep towards it for ever. Agents still push each other apart.
constexpr float kApproachDistance = 1.f;  // metres
// Navigation steps between two measures of a whole corridor whose end lies
// beyond the crowd's next corners (a quarter of a second at 60 frames).
constexpr int kMeasureEvery = 15;
// An agent whose remaining distance has not shrunk by kProgress in
// kStuckSeconds of walking walks kUnstickSeconds without avoidance (the
// crowd still pushes agents apart), which frees it from a jam of agents that
// all steer round each other.
constexpr float kProgress = 0.25f;       // metres
constexpr float kStuckSeconds = 2.5f;    // game seconds
constexpr float kUnstickSeconds = 1.5f;  // game seconds

struct FreeMesh {
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct FreeQuery {
  void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
struct FreeCrowd {
  void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

Vec3 ToVec(const float* p) { return {p[0], p[1], p[2]}; }

void WriteLog(LogLevel level, const std::string& text) {
  if (World* w = World::currentOrNull()) w->log().Write(level, text);
}

}  // namespace

struct Navigation::Impl {
  // Declared in this order so the crowd goes first, then the query, then the
  // mesh they both point into.
  std::unique_ptr<dtNavMesh, FreeMesh> mesh;
  std::unique_ptr<dtNavMeshQuery, FreeQuery> query;
  std::unique_ptr<dtCrowd, FreeCrowd> crowd;
  dtQueryFilter filter;
  NavBakeSettings settings;
  std::vector<navbake::FloorLevel> levels;
  int polygons = 0;
  bool crowdFullReported = false;

  std::vector<NavMeshAgent*> agents;  // registered (enabled) agents

  // Scratch, sized once, so that steps and queries do not allocate.
  std::array<float, kMaxStraight * 3> straight{};
  std::vector<dtPolyRef> pathPolys = std::vector<dtPolyRef>(kMaxPath);
  std::vector<float> pathPoints = std::vector<float>((kMaxPath + 2) * 3);

  Impl() { filter.setIncludeFlags(kWalkFlag); }

  // The level over (x, z) whose height (floor or mesh, as asked) is nearest y.
  const navbake::FloorLevel* LevelAt(float x, float z, float y, bool meshHeight) const {
    const float tol = settings.cellSize;
    const navbake::FloorLevel* best = nullptr;
    float bestDy = std::numeric_limits<float>::infinity();
    for (const auto& l : levels) {
      if (x < l.minX - tol || x > l.maxX + tol || z < l.minZ - tol || z > l.maxZ + tol) continue;
      const float dy = std::abs((meshHeight ? l.meshY : l.floorY) - y);
      if (dy < bestDy) {
        bestDy = dy;
        best = &l;
      }
    }
    return best;
  }
  Vec3 ToMesh(const Vec3& p) const {
    const auto* l = LevelAt(p.x, p.z, p.y, false);
    return {p.x, p.y + (l ? l->meshY - l->floorY : settings.cellHeight), p.z};
  }
  Vec3 FromMesh(const Vec3& p) const {
    const auto* l = LevelAt(p.x, p.z, p.y, true);
    return {p.x, p.y - (l ? l->meshY - l->floorY : settings.cellHeight), p.z};
  }

  // Nearest polygon to a floor position; false when none is near.
  bool Snap(const Vec3& floorPos, dtPolyRef& ref, Vec3& meshPos) const {
    if (!query) return false;
    const Vec3 c = ToMesh(floorPos);
    const float ext[3] = {kSnapHorizontal, settings.agentHeight, kSnapHorizontal};
    float nearest[3];
    ref = 0;
    if (dtStatusFailed(query->findNearestPoly(&c.x, ext, &filter, &ref, nearest)) || !ref) return false;
    meshPos = ToVec(nearest);
    return true;
  }
};

Navigation::Navigation() : impl_(std::make_unique<Impl>()) {}

Navigation::~Navigation() {
  for (NavMeshAgent* a : impl_->agents) {
    a->nav_ = nullptr;
    a->slot_ = -1;
    a->crowdIndex_ = -1;
  }
}

bool Navigation::hasMesh() const { return impl_->mesh != nullptr; }
int Navigation::polygonCount() const { return impl_->polygons; }

std::size_t Navigation::agentCount() const {
  if (!impl_->crowd) return 0;
  std::size_t n = 0;
  for (int i = 0; i < impl_->crowd->getAgentCount(); ++i) n += impl_->crowd->getAgent(i)->active ? 1u : 0u;
  return n;
}

std::uint64_t Navigation::meshesBuilt() { return navbake::TilesBuilt(); }

bool Navigation::Bake(const NavBakeInput& input, std::string* error) {
  std::string why;
  navbake::BakeResult baked;
  std::unique_ptr<dtNavMesh, FreeMesh> mesh;
  std::unique_ptr<dtNavMeshQuery, FreeQuery> query;
  std::unique_ptr<dtCrowd, FreeCrowd> crowd;
  bool ok = navbake::BuildTile(input, baked, why);
  if (ok) {
    mesh.reset(dtAllocNavMesh());
    // With DT_TILE_FREE_DATA the mesh owns the tile once init succeeds.
    ok = mesh && dtStatusSucceed(mesh->init(baked.tile.bytes(), baked.tile.size(), DT_TILE_FREE_DATA));
    if (ok) baked.tile.release();
    if (!ok) why = "navigation bake: the Detour mesh refused the tile";
  }
  if (ok) {
    query.reset(dtAllocNavMeshQuery());
    ok = query && dtStatusSucceed(query->init(mesh.get(), kQueryNodes));
    if (!ok) why = "navigation bake: the mesh query could not be set up";
  }
  if (ok) {
    crowd.reset(dtAllocCrowd());
    const float maxRadius = std::max(0.6f, input.settings.agentRadius * 2.f);
    ok = crowd && crowd->init(input.settings.maxAgents, maxRadius, mesh.get());
    if (!ok) why = "navigation bake: the crowd could not be set up";
  }
  if (!ok) {
    if (error) *error = why;
    WriteLog(LogLevel::Error, why);
    return false;
  }
  crowd->getEditableFilter(0)->setIncludeFlags(kWalkFlag);
  dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
  // Half the samples of the crowd's finest setting: agents here walk slowly
  // among few others, and the avoidance was half the cost of a busy frame.
  avoid.velBias = 0.5f;
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 2;
  crowd->setObstacleAvoidanceParams(0, &avoid);

  Impl& m = *impl_;
  for (NavMeshAgent* a : m.agents) {
    a->crowdIndex_ = -1;
    a->velocity_ = Vec3(0);
  }
  m.crowd = std::move(crowd);
  m.query = std::move(query);
  m.mesh = std::move(mesh);
  m.settings = input.settings;
  m.levels = std::move(baked.levels);
  m.polygons = baked.polygons;
  m.crowdFullReported = false;
  for (NavMeshAgent* a : m.agents) {
    const Vec3 p = a->transform().position();
    if (!Place(*a, p)) a->lastPosition_ = p;
  }
  if (error) error->clear();
  return true;
}

void Navigation::Clear() {
  Impl& m = *impl_;
  for (NavMeshAgent* a : m.agents) {
    a->crowdIndex_ = -1;
    a->velocity_ = Vec3(0);
    a->ForgetDestination();
  }
  m.crowd.reset();
  m.query.reset();
  m.mesh.reset();
  m.levels.clear();
  m.polygons = 0;
}

bool Navigation::SamplePosition(const Vec3& position, float maxDistance, Vec3& out) const {
  const Impl& m = *impl_;
  if (!m.query || !(maxDistance >= 0)) return false;
  const Vec3 c = m.ToMesh(position);
  const float e = std::max(maxDistance, m.settings.cellHeight);
  const float ext[3] = {e, e, e};
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(m.query->findNearestPoly(&c.x, ext, &m.filter, &ref, nearest)) || !ref) return false;
  const Vec3 p = m.FromMesh(ToVec(nearest));
  if (glm::distance(p, position) > maxDistance + 1e-4f) return false;
  out = p;
  return true;
}

bool Navigation::CalculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const {
  Impl& m = *impl_;
  corners.clear();
  dtPolyRef startRef = 0, endRef = 0;
  Vec3 start, end;
  if (!m.Snap(from, startRef, start) || !m.Snap(to, endRef, end)) return false;
  int npolys = 0;
  const dtStatus st =
      m.query->findPath(startRef, endRef, &start.x, &end.x, &m.filter, m.pathPolys.data(), &npolys, kMaxPath);
  if (dtStatusFailed(st) || npolys == 0 || m.pathPolys[static_cast<std::size_t>(npolys - 1)] != endRef)
    return false;
  int npoints = 0;
  if (dtStatusFailed(m.query->findStraightPath(&start.x, &end.x, m.pathPolys.data(), npolys,
                                               m.pathPoints.data(), nullptr, nullptr, &npoints,
                                               kMaxPath + 2)))
    return false;
  corners.reserve(static_cast<std::size_t>(npoints));
  for (int i = 0; i < npoints; ++i)
    corners.push_back(m.FromMesh(ToVec(&m.pathPoints[static_cast<std::size_t>(i) * 3])));
  return !corners.empty();
}

namespace {

dtCrowdAgentParams ParamsOf(const NavMeshAgent& a, float speed, bool stopped, bool avoiding) {
  dtCrowdAgentParams p{};
  p.radius = a.radius();
  p.height = a.height();
  p.maxAcceleration = a.acceleration();
  p.maxSpeed = stopped ? 0.f : speed;
  p.collisionQueryRange = a.radius() * 12.f;
  p.pathOptimizationRange = a.radius() * 30.f;
  p.separationWeight = 2.f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  if (avoiding && !stopped) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  p.userData = nullptr;
  return p;
}

}  // namespace

void Navigation::Register(NavMeshAgent& a) {
  Impl& m = *impl_;
  if (a.nav_ == this) return;
  if (m.agents.capacity() == 0) m.agents.reserve(64);
  a.nav_ = this;
  a.slot_ = static_cast<int>(m.agents.size());
  m.agents.push_back(&a);
  a.crowdIndex_ = -1;
  const Vec3 p = a.transform().position();
  if (!Place(a, p)) a.lastPosition_ = p;
}

void Navigation::Unregister(NavMeshAgent& a) {
  Impl& m = *impl_;
  if (a.nav_ != this || a.slot_ < 0) return;
  if (a.crowdIndex_ >= 0 && m.crowd) m.crowd->removeAgent(a.crowdIndex_);
  const auto slot = static_cast<std::size_t>(a.slot_);
  m.agents[slot] = m.agents.back();
  m.agents[slot]->slot_ = a.slot_;
  m.agents.pop_back();
  a.nav_ = nullptr;
  a.slot_ = -1;
  a.crowdIndex_ = -1;
  a.velocity_ = Vec3(0);
}

bool Navigation::Place(NavMeshAgent& a, const Vec3& position) {
  Impl& m = *impl_;
  dtPolyRef ref = 0;
  Vec3 meshPos;
  if (!m.crowd || !m.Snap(position, ref, meshPos)) return false;
  if (a.crowdIndex_ >= 0) m.crowd->removeAgent(a.crowdIndex_);
  a.velocity_ = Vec3(0);
  a.avoiding_ = false;
  const dtCrowdAgentParams params = ParamsOf(a, a.speed(), a.isStopped(), a.avoiding_);
  a.crowdIndex_ = m.crowd->addAgent(&meshPos.x, &params);
  if (a.crowdIndex_ < 0) {
    if (!m.crowdFullReported)
      WriteLog(LogLevel::Error, Str("navigation: the crowd is full (", m.settings.maxAgents, " agents)"));
    m.crowdFullReported = true;
    a.lastPosition_ = position;
    a.ForgetDestination();
    return false;
  }
  const Vec3 floorPos = m.FromMesh(ToVec(m.crowd->getAgent(a.crowdIndex_)->npos));
  Transform& t = a.transform();
  t.position(floorPos);
  a.lastPosition_ = t.parent() ? t.position() : floorPos;
  if (a.hasDestination_ && !RequestMove(a)) {
    a.ForgetDestination();
    a.failed_ = true;
  }
  return true;
}

bool Navigation::RequestMove(NavMeshAgent& a) {
  Impl& m = *impl_;
  if (!m.crowd || a.crowdIndex_ < 0) return false;
  dtPolyRef ref = 0;
  Vec3 meshPos;
  if (!m.Snap(a.destination_, ref, meshPos)) return false;
  if (!m.crowd->requestMoveTarget(a.crowdIndex_, ref, &meshPos.x)) return false;
  a.destination_ = m.FromMesh(meshPos);
  a.hasDestination_ = true;
  a.stepsToMeasure_ = 0;  // a new corridor is measured at once
  a.pathPending_ = true;
  a.hasPath_ = false;
  a.arrived_ = false;
  a.failed_ = false;
  return true;
}

void Navigation::ResetMove(NavMeshAgent& a) {
  Impl& m = *impl_;
  if (!m.crowd || a.crowdIndex_ < 0) return;
  m.crowd->resetMoveTarget(a.crowdIndex_);
  // Steering skips agents without a target; not every version of the crowd
  // clears the last desired velocity here, and a stale one would keep feeding
  // the avoidance and the agent would drift on.
  dtVset(m.crowd->getEditableAgent(a.crowdIndex_)->dvel, 0, 0, 0);
}

void Navigation::ApplyParams(NavMeshAgent& a) {
  Impl& m = *impl_;
  if (!m.crowd || a.crowdIndex_ < 0) return;
  const dtCrowdAgentParams params = ParamsOf(a, a.speed(), a.isStopped(), a.avoiding_);
  m.crowd->updateAgentParameters(a.crowdIndex_, &params);
}

float Navigation::RemainingOnCorridor(int crowdIndex) const {
  Impl& m = *impl_;
  const dtPathCorridor& c = m.crowd->getAgent(crowdIndex)->corridor;
  const Vec3 pos = ToVec(c.getPos()), target = ToVec(c.getTarget());
  int n = 0;
  const dtStatus st = m.query->findStraightPath(c.getPos(), c.getTarget(), c.getPath(), c.getPathCount(),
                                                m.straight.data(), nullptr, nullptr, &n, kMaxStraight);
  if (dtStatusFailed(st) || n == 0) return glm::distance(pos, target);
  float sum = 0;
  Vec3 prev = ToVec(&m.straight[0]);
  for (int i = 1; i < n; ++i) {
    const Vec3 p = ToVec(&m.straight[static_cast<std::size_t>(i) * 3]);
    sum += glm::distance(prev, p);
    prev = p;
  }
  if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) sum += glm::distance(prev, target);
  return sum;
}

float Navigation::Remaining(NavMeshAgent& a) const {
  Impl& m = *impl_;
  const dtCrowdAgent* ag = m.crowd->getAgent(a.crowdIndex_);
  const Vec3 pos = ToVec(ag->npos);
  // The way through the crowd's next corners, found in this step.
  float corners = 0;
  Vec3 prev = pos;
  for (int i = 0; i < ag->ncorners; ++i) {
    const Vec3 c = ToVec(&ag->cornerVerts[i * 3]);
    corners += glm::distance(prev, c);
    prev = c;
  }
  const bool reachesEnd = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
  if (reachesEnd) {
    a.stepsToMeasure_ = 0;  // measure again should the end move away
    return corners;
  }
  // The end lies further: the corridor measured now and then, and in between
  // that length less the way walked since, never below the corners' way.
  if (a.stepsToMeasure_ <= 0 || ag->ncorners == 0) {
    a.measured_ = RemainingOnCorridor(a.crowdIndex_);
    a.walkedSinceMeasure_ = 0;
    a.stepsToMeasure_ = kMeasureEvery;
  } else {
    a.walkedSinceMeasure_ += glm::distance(pos, a.lastMeshPosition_);
    --a.stepsToMeasure_;
  }
  a.lastMeshPosition_ = pos;
  return std::max(corners, a.measured_ - a.walkedSinceMeasure_);
}

void Navigation::StepAgent(NavMeshAgent& a, float dt) {
  Impl& m = *impl_;
  if (a.crowdIndex_ < 0) return;
  const dtCrowdAgent* ag = m.crowd->getAgent(a.crowdIndex_);

  Transform& t = a.transform();
  const Vec3 p = m.FromMesh(ToVec(ag->npos));
  t.position(p);
  a.lastPosition_ = t.parent() ? t.position() : p;
  a.velocity_ = ToVec(ag->vel);
  const Vec3 flat(a.velocity_.x, 0, a.velocity_.z);
  if (a.updateRotation_ && glm::length(flat) > kTurnSpeed) {
    const Quat from = t.rotation(), to = math::LookRotation(flat);
    const float angle = math::Angle(from, to), step = a.angularSpeed_ * dt;
    t.rotation(angle <= step ? to : math::Slerp(from, to, step / angle));
  }

  if (a.hasDestination_) UpdatePath(a, ag->targetState);
  const bool walking = a.hasPath_ && !a.stopped_;
  if (!walking || a.remaining_ < a.progressMark_ - kProgress) {
    a.progressMark_ = a.remaining_;
    a.stuckFor_ = 0;
  } else if ((a.stuckFor_ += dt) >= kStuckSeconds) {
    a.progressMark_ = a.remaining_;
    a.stuckFor_ = 0;
    a.unstickFor_ = kUnstickSeconds;
  }
  a.unstickFor_ = std::max(0.f, a.unstickFor_ - dt);
  // Avoidance only while following a path, and not on the last stretch (see
  // kApproachDistance), with other agents near (the crowd found neighbours
  // in this step; walls are the path's business), and not while getting out
  // of a jam. A stopped agent has nowhere to steer: avoidance and separation
  // would only nudge it along.
  const bool avoid = walking && a.remaining_ > kApproachDistance && ag->nneis > 0 && a.unstickFor_ <= 0;
  if (avoid != a.avoiding_) {
    a.avoiding_ = avoid;
    ApplyParams(a);
  }
}

void Navigation::UpdatePath(NavMeshAgent& a, int targetState) {
  switch (targetState) {
    case DT_CROWDAGENT_TARGET_VALID: {
      a.pathPending_ = false;
      a.hasPath_ = true;
      a.remaining_ = Remaining(a);
      if (a.remaining_ <= std::max(a.stoppingDistance_, NavMeshAgent::kArrivalEpsilon)) {
        ResetMove(a);
        a.hasDestination_ = false;
        a.hasPath_ = false;
        a.arrived_ = true;
      }
      break;
    }
    case DT_CROWDAGENT_TARGET_NONE:
    case DT_CROWDAGENT_TARGET_FAILED:
      a.ForgetDestination();
      a.failed_ = true;
      break;
    default:
      // A first path or a re-plan is being searched; a re-plan keeps the
      // corridor it had, and with it the last distance.
      break;
  }
}

void Navigation::Step(float dt) {
  Impl& m = *impl_;
  if (!m.crowd) return;
  // Agents moved by something else since the last step are warped first, so
  // the crowd plans from where they now are. An agent moved off the mesh
  // leaves the crowd until it is moved back onto it.
  for (std::size_t i = 0; i < m.agents.size(); ++i) {
    NavMeshAgent& a = *m.agents[i];
    const Vec3 p = a.transform().position();
    const Vec3 d = p - a.lastPosition_;
    if (glm::dot(d, d) <= kJumpDistance * kJumpDistance) continue;
    if (!Place(a, p)) {
      if (a.crowdIndex_ >= 0) m.crowd->removeAgent(a.crowdIndex_);
      a.crowdIndex_ = -1;
      a.velocity_ = Vec3(0);
      a.lastPosition_ = p;
      if (a.hasDestination_ || a.pathPending_) {
        a.ForgetDestination();
        a.failed_ = true;
      }
    }
  }
  if (dt <= 0) return;
  m.crowd->update(dt, nullptr);
  for (NavMeshAgent* a : m.agents) StepAgent(*a, dt);
}

}  // namespace engine
