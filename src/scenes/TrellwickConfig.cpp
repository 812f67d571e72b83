#include "scenes/TrellwickConfig.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

#include "core/Types.h"
#include "engine/log/Log.h"
#include "engine/platform/Assets.h"

namespace game::scenes {

namespace {

// A text from the file quoted in a message: printable ASCII only and short,
// so a hostile asset cannot forge or flood log lines.
std::string Quoted(std::string_view text) {
  constexpr std::size_t kMax = 40;
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size() && i < kMax; ++i) {
    const char c = text[i];
    out.push_back(c >= 0x20 && c <= 0x7e ? c : '?');
  }
  if (text.size() > kMax) out += "...";
  out += "\"";
  return out;
}

bool IsHour(float h) { return h >= 0.f && h < 24.f; }

void CheckGradient(const std::vector<GradientKeyConfig>& keys, const char* name,
                   std::vector<std::string>& errors) {
  const std::string path = engine::Str("lighting.", name);
  if (keys.empty()) {
    errors.push_back(path + ": needs at least one key");
    return;
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].time < 0.f || keys[i].time > 1.f)
      errors.push_back(engine::Str(path, "[", i, "].time: ", keys[i].time, " is outside [0, 1]"));
    if (i > 0 && keys[i].time < keys[i - 1].time)
      errors.push_back(engine::Str(path, "[", i, "].time: keys must be in increasing order of time"));
  }
}

// The floor rectangles: the main yard with the expansion behind it, and the
// street in front.
struct Area {
  float minX, maxX, minZ, maxZ;
  bool Contains(const engine::Vec3& p) const {
    return p.x >= minX && p.x <= maxX && p.z >= minZ && p.z <= maxZ;
  }
};
Area Grounds(const TrellwickConfig& c) {
  const float hx = c.yard.size.x / 2, hz = c.yard.size.y / 2;
  return {-hx, hx, -hz, hz + c.expansion.depth};
}
Area GroundsAndStreet(const TrellwickConfig& c) {
  Area a = Grounds(c);
  a.minZ -= c.yard.streetDepth;
  return a;
}

void CheckPoint(const PointConfig& p, const std::string& path, const Area& area,
                std::vector<std::string>& errors) {
  if (!area.Contains(p.position))
    errors.push_back(engine::Str(path, ".position: (", p.position.x, ", ", p.position.z,
                                 ") lies off the yard and the street"));
}

}  // namespace

LightingConfig::LightingConfig() {
  const engine::Color night{0.04f, 0.05f, 0.12f, 1.f};
  AmbientColor = {{0.f, night},
                  {0.25f, {0.45f, 0.36f, 0.32f, 1.f}},
                  {0.5f, {0.58f, 0.58f, 0.56f, 1.f}},
                  {0.75f, {0.45f, 0.32f, 0.28f, 1.f}},
                  {1.f, night}};
  const engine::Color moonlit{0.2f, 0.25f, 0.45f, 1.f};
  DirectionalColor = {{0.f, moonlit},
                      {0.25f, {1.f, 0.62f, 0.36f, 1.f}},
                      {0.5f, {1.f, 0.96f, 0.88f, 1.f}},
                      {0.75f, {1.f, 0.56f, 0.3f, 1.f}},
                      {1.f, moonlit}};
  const engine::Color fogNight{0.03f, 0.04f, 0.09f, 1.f};
  FogColor = {{0.f, fogNight},
              {0.25f, {0.62f, 0.52f, 0.46f, 1.f}},
              {0.5f, {0.7f, 0.78f, 0.86f, 1.f}},
              {0.75f, {0.62f, 0.46f, 0.38f, 1.f}},
              {1.f, fogNight}};
}

TrellwickConfig::TrellwickConfig() {
  // Changing rooms along the west fence, helmet racks by the back fence,
  // machines in the middle with room between them so customers can walk
  // round. Only types that unlock at the expansion's level or later stand
  // in the expansion area (Bicycle, LatPulldown, MassageChair): a station
  // sold earlier there would send its customers to a place behind the wall.
  // Entry 0 is the machine the first game's tutorial buys (priced so that
  // it, billboard 0 and the practice bill fit the tutorial's earnings); the
  // owned MetalMachine 2 is the one it breaks for the repair practice.
  stations = {
      {"MetalMachine", 0, false, 100, {-1.5f, 0, 6}, 180},
      {"MetalMachine", 2, true, 250, {2.5f, 0, 6}, 180},
      {"ChangeRoom", 0, true, 100, {-13.5f, 0, 5}, 90},
      {"ChangeRoom", 1, false, 150, {-13.5f, 0, 8.5f}, 90},
      {"Rack", 0, true, 100, {-9, 0, 10.8f}, 180},
      {"Rack", 1, false, 100, {-5.5f, 0, 10.8f}, 180},
      {"PaperMechine", 0, false, 300, {7, 0, 6}, 180},
      {"Weight", 0, false, 180, {2.5f, 0, 0}, 180},
      {"Treadmill", 0, false, 200, {8, 0, -1}, 270},
      {"BenchPress", 0, false, 220, {6.5f, 0, -3.5f}, 270},
      {"Bicycle", 0, false, 260, {6, 0, 16}, 180},
      {"RowMachine", 0, false, 320, {8, 0, 2.5f}, 270},
      {"LatPulldown", 0, false, 400, {-12.5f, 0, 16.5f}, 180},
      {"MassageChair", 0, false, 450, {12.5f, 0, 15.5f}, 180},
  };
}

std::vector<std::string> Validate(const TrellwickConfig& c) {
  std::vector<std::string> errors;
  auto fail = [&errors](std::string message) { errors.push_back(std::move(message)); };

  if (c.ShopOpenTime < 0 || c.ShopOpenTime >= 24)
    fail(engine::Str("ShopOpenTime: ", c.ShopOpenTime, " is not an hour of the day (0 to 23)"));
  if (c.ShopCloseTime <= c.ShopOpenTime || c.ShopCloseTime > 24)
    fail(engine::Str("ShopCloseTime: ", c.ShopCloseTime, " must lie after ShopOpenTime (", c.ShopOpenTime,
                     ") and not past 24"));

  if (!(c.clock.CycleDuration > 0.f))
    fail(engine::Str("clock.CycleDuration: ", c.clock.CycleDuration, " must be above 0"));
  if (c.clock.eventsTolerance < 0.f) fail("clock.eventsTolerance: must not be negative");
  if (!IsHour(c.clock.ResetEventsTime)) fail("clock.ResetEventsTime: must be an hour in [0, 24)");
  for (std::size_t i = 0; i < c.clock.events.size(); ++i) {
    const HourEventConfig& e = c.clock.events[i];
    const std::string path = engine::Str("clock.events[", i, "]");
    const bool storeHour = e.call == "DayStarted" || e.call == "DayEnded";
    if (!storeHour && e.call != "NewDay")
      fail(engine::Str(path, ".call: unknown call ", Quoted(e.call), " (DayStarted, DayEnded or NewDay)"));
    if (e.Time && !IsHour(*e.Time)) fail(engine::Str(path, ".Time: ", *e.Time, " is not an hour in [0, 24)"));
    if (!e.Time && e.call == "NewDay") fail(path + ".Time: NewDay needs an hour");
  }

  CheckGradient(c.lighting.AmbientColor, "AmbientColor", errors);
  CheckGradient(c.lighting.DirectionalColor, "DirectionalColor", errors);
  CheckGradient(c.lighting.FogColor, "FogColor", errors);
  if (c.lighting.rotationAxis != "X" && c.lighting.rotationAxis != "Y")
    fail(engine::Str("lighting.rotationAxis: ", Quoted(c.lighting.rotationAxis), " is not \"X\" or \"Y\""));
  if (c.lighting.IsSkyBoxOn && c.lighting.customPropertyName.empty())
    fail("lighting.customPropertyName: the sky needs a parameter name while IsSkyBoxOn is set");

  const YardConfig& y = c.yard;
  if (!(y.size.x >= 10.f && y.size.y >= 10.f)) fail("yard.size: each side must be at least 10 m");
  if (!(y.streetDepth > 0.f)) fail("yard.streetDepth: must be above 0");
  if (!(y.fenceHeight > 0.f)) fail("yard.fenceHeight: must be above 0");
  if (!(y.fenceThickness > 0.f)) fail("yard.fenceThickness: must be above 0");
  if (!(y.entrance.width > 0.f) || std::abs(y.entrance.x) + y.entrance.width / 2 > y.size.x / 2 - 1.f)
    fail(
        "yard.entrance: the opening must be wider than 0 and lie in the front fence, 1 m clear of each "
        "corner");
  if (!(y.entrance.doorHeight > 0.f)) fail("yard.entrance.doorHeight: must be above 0");
  if (!(c.expansion.depth > 0.f)) fail("expansion.depth: must be above 0");
  if (!(c.expansion.timelineSeconds > 0.f)) fail("expansion.timelineSeconds: must be above 0");
  if (c.expansion.wallPieces < 1 || c.expansion.wallPieces > kMaxWallPieces)
    fail(engine::Str("expansion.wallPieces: ", c.expansion.wallPieces, " is not 1 to ", kMaxWallPieces));
  if (c.expansion.cameraPath.size() < 2) fail("expansion.cameraPath: needs at least 2 points");

  const float hx = y.size.x / 2, hz = y.size.y / 2;
  const Area grounds = Grounds(c);
  const Area all = GroundsAndStreet(c);
  for (std::size_t i = 0; i < c.expansion.cameraPath.size(); ++i)
    if (const engine::Vec3& p = c.expansion.cameraPath[i]; !grounds.Contains(p) || !(p.y > 0.f))
      fail(engine::Str("expansion.cameraPath[", i, "]: must lie above the floor of the yard"));
  if (!grounds.Contains(c.expansion.cameraFocus)) fail("expansion.cameraFocus: must lie over the yard");
  for (std::size_t i = 0; i < c.expansion.garbage.size(); ++i)
    if (const engine::Vec3& p = c.expansion.garbage[i]; p.z < hz || !grounds.Contains(p))
      fail(engine::Str("expansion.garbage[", i, "]: must lie behind the expansion wall"));
  CheckPoint(c.points.counterLineHead, "points.counterLineHead", grounds, errors);
  CheckPoint(c.points.exit, "points.exit", all, errors);
  CheckPoint(c.points.spawn, "points.spawn", all, errors);
  CheckPoint(c.points.playerStart, "points.playerStart", grounds, errors);
  CheckPoint({c.counter.position, c.counter.yaw}, "counter", grounds, errors);
  if (c.points.changingQueueSlots.size() < 5)
    fail(engine::Str("points.changingQueueSlots: ", c.points.changingQueueSlots.size(),
                     " places; the changing-room line needs at least 5"));
  for (std::size_t i = 0; i < c.points.changingQueueSlots.size(); ++i)
    CheckPoint(c.points.changingQueueSlots[i], engine::Str("points.changingQueueSlots[", i, "]"), grounds,
               errors);

  // The counter line runs along -x from its head, one metre per customer.
  const float westWalkable = -hx + y.fenceThickness / 2 + c.nav.agentRadius;
  if (c.points.counterLineHead.position.x - kCounterLineRoom < westWalkable)
    fail(engine::Str("points.counterLineHead: the counter line needs ", kCounterLineRoom,
                     " m of floor along -x before the west fence"));
  const CounterConfig& k = c.counter;
  if (!(k.size.x > 0.f && k.size.y > 0.f && k.size.z > 0.f)) fail("counter.size: every side must be above 0");
  if (!(k.delay_For_MoveInQueue >= 0.f)) fail("counter.delay_For_MoveInQueue: must not be negative");

  const CustomersConfig& cu = c.customers;
  if (!(cu.speed > 0.f)) fail("customers.speed: must be above 0");
  if (!(cu.acceleration > 0.f)) fail("customers.acceleration: must be above 0");
  if (!(cu.angularSpeed > 0.f)) fail("customers.angularSpeed: must be above 0");
  if (!(cu.stoppingDistance >= 0.f)) fail("customers.stoppingDistance: must not be negative");
  if (!(cu.radius > 0.f)) fail("customers.radius: must be above 0");

  if (c.LevelXp.empty()) fail("LevelXp: needs at least one threshold");
  for (std::size_t i = 0; i < c.LevelXp.size(); ++i)
    if (c.LevelXp[i] <= 0) fail(engine::Str("LevelXp[", i, "]: ", c.LevelXp[i], " must be above 0"));

  if (c.mess.areas.empty()) fail("mess.areas: needs at least one floor area");
  const Area yardOnly{-hx, hx, -hz, hz};
  for (std::size_t i = 0; i < c.mess.areas.size(); ++i) {
    const FloorAreaConfig& a = c.mess.areas[i];
    const engine::Vec2 lo = a.center - a.size * 0.5f, hi = a.center + a.size * 0.5f;
    if (!(a.size.x > 0.f && a.size.y > 0.f))
      fail(engine::Str("mess.areas[", i, "].size: each side must be above 0"));
    else if (!yardOnly.Contains({lo.x, 0, lo.y}) || !yardOnly.Contains({hi.x, 0, hi.y}))
      fail(engine::Str("mess.areas[", i, "]: must lie inside the main yard"));
  }
  if (c.mess.smellParticles <= 0) fail("mess.smellParticles: must be above 0");

  const PassersByConfig& pb = c.passersBy;
  if (pb.path.size() < 3) fail("passersBy.path: a loop needs at least 3 points");
  const Area street{-hx, hx, -hz - y.streetDepth, -hz};
  for (std::size_t i = 0; i < pb.path.size(); ++i)
    if (!street.Contains(pb.path[i])) fail(engine::Str("passersBy.path[", i, "]: must lie on the street"));
  if (!(pb.speed > 0.f)) fail("passersBy.speed: must be above 0");
  if (pb.walkers < 1 || pb.walkers > 6)
    fail(engine::Str("passersBy.walkers: ", pb.walkers, " is not 1 to 6"));

  if (!(c.nav.cellSize >= 0.05f && c.nav.cellSize <= 0.5f)) fail("nav.cellSize: must be 0.05 to 0.5 m");
  if (!(c.nav.agentRadius >= 0.1f && c.nav.agentRadius <= 1.f)) fail("nav.agentRadius: must be 0.1 to 1 m");

  std::set<std::pair<int, int>> seen;  // (type, Id)
  for (std::size_t i = 0; i < c.stations.size(); ++i) {
    const StationConfig& s = c.stations[i];
    const std::string path = engine::Str("stations[", i, "]");
    const auto type = MachineTypeFromName(s.type);
    if (!type) {
      fail(engine::Str(path, ".type: unknown station type ", Quoted(s.type)));
    } else if (!seen.insert({static_cast<int>(*type), s.Id}).second) {
      fail(engine::Str(path, ".Id: another ", s.type, " already has Id ", s.Id,
                       " (ids are part of the saved keys)"));
    }
    if (s.Id < 0) fail(engine::Str(path, ".Id: must not be negative"));
    if (s.price < 0.f) fail(engine::Str(path, ".price: must not be negative"));
    if (!grounds.Contains(s.position))
      fail(engine::Str(path, ".position: (", s.position.x, ", ", s.position.z, ") lies outside the yard"));
  }

  if (c.bills.GymRent < 0.f) fail("bills.GymRent: must not be negative");
  if (c.bills.IncrementPerMach < 0.f) fail("bills.IncrementPerMach: must not be negative");
  if (c.billboards.empty() || c.billboards.size() > kMaxBillboards)
    fail(engine::Str("billboards: ", c.billboards.size(), " boards; the lists hold 1 to ", kMaxBillboards));
  for (std::size_t i = 0; i < c.billboards.size(); ++i) {
    const BillboardConfig& b = c.billboards[i];
    const std::string path = engine::Str("billboards[", i, "]");
    if (b.price < 0) fail(engine::Str(path, ".price: must not be negative"));
    if (grounds.Contains(b.position))
      fail(engine::Str(path, ".position: (", b.position.x, ", ", b.position.z,
                       ") lies inside the yard; billboards stand outside the fence"));
  }
  const PlayerConfig& pl = c.player;
  if (!(pl.radius >= 0.1f && pl.radius <= 1.f)) fail("player.radius: must be 0.1 to 1 m");
  if (!(pl.height >= 2 * pl.radius && pl.height <= 3.f))
    fail("player.height: must be at least twice player.radius and at most 3 m");
  if (!(pl.eyeHeight > 0.f && pl.eyeHeight <= pl.height))
    fail("player.eyeHeight: must be above 0 and not above player.height");
  if (!(pl.walkSpeed > 0.f)) fail("player.walkSpeed: must be above 0");
  if (!(pl.sprintMultiplier >= 1.f)) fail("player.sprintMultiplier: must be at least 1");
  if (!(pl.rayDistance > 0.f)) fail("player.rayDistance: must be above 0");
  if (!(pl.toolReach > pl.radius)) fail("player.toolReach: must reach beyond player.radius");
  const PropsConfig& pr = c.props;
  if (pr.garbageContainers.empty()) fail("props.garbageContainers: needs at least one container");
  for (std::size_t i = 0; i < pr.garbageContainers.size(); ++i)
    CheckPoint(pr.garbageContainers[i], engine::Str("props.garbageContainers[", i, "]"), grounds, errors);
  CheckPoint(pr.saleBoard, "props.saleBoard", grounds, errors);
  CheckPoint(pr.broom, "props.broom", grounds, errors);
  CheckPoint(pr.spray, "props.spray", grounds, errors);
  CheckPoint(pr.wrench, "props.wrench", grounds, errors);

  const TutorialConfig& tu = c.tutorial;
  auto checkPieces = [&](const std::vector<engine::Vec3>& places, const char* name) {
    if (places.size() != kTutorialPieces)
      fail(engine::Str("tutorial.", name, ": ", places.size(), " places; the tutorial counts exactly ",
                       kTutorialPieces));
    for (std::size_t i = 0; i < places.size(); ++i)
      if (!yardOnly.Contains(places[i]))
        fail(engine::Str("tutorial.", name, "[", i, "]: must lie inside the main yard"));
  };
  checkPieces(tu.trashBags, "trashBags");
  checkPieces(tu.footprints, "footprints");
  if (!yardOnly.Contains(tu.smell)) fail("tutorial.smell: must lie inside the main yard");
  // The spray reaches as high as the body; a body of a refused height is
  // reported above and not measured against.
  const bool bodyValid = pl.height >= 2 * pl.radius && pl.height <= 3.f;
  if (!(tu.smell.y > 0.f) || (bodyValid && tu.smell.y > pl.height))
    fail("tutorial.smell: its height must be above 0 and not above player.height (the spray's reach)");
  return errors;
}

TrellwickConfigLoad LoadTrellwickConfig(const std::string& path) {
  TrellwickConfigLoad out;
  engine::json::ParseResult parsed = engine::json::ParseFile(path, engine::json::Limits::Asset());
  if (!parsed) {
    out.error = std::move(parsed.error);  // already starts with the path
    return out;
  }
  TrellwickConfig config;
  engine::json::ReadResult read = engine::json::Read(parsed.value, config);
  std::vector<std::string> problems = read ? Validate(config) : std::move(read.errors);
  if (!problems.empty()) {
    out.error = path + ": ";
    for (std::size_t i = 0; i < problems.size(); ++i) out.error += (i ? "; " : "") + problems[i];
    return out;
  }
  out.config = std::move(config);
  return out;
}

std::string AssetDir() { return engine::AssetDir(); }

std::string TrellwickConfigPath() { return engine::AssetPath("trellwick.json"); }

}  // namespace game::scenes
