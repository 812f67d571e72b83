/*
 * Supplies the built-in yard and turns the scene's JSON file into a checked configuration. Loading
 * parses the file, reads it over a default-constructed record and passes that to Validate, which
 * gathers messages in one Rules object; a record is handed out only when no message came back.
 * Checking goes on after a broken rule, so later checks must cope with values that earlier ones
 * refused. Position checks share rectangles derived from the yard, street and expansion sizes, so
 * changing a size can invalidate places elsewhere in the file.
 */
#include "scenes/TrellwickConfig.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

#include "core/SavedRange.h"
#include "core/Types.h"
#include "engine/log/Log.h"
#include "engine/platform/Assets.h"

namespace game::scenes {

namespace {

// A text from the file quoted in a message: printable ASCII only and short,
// so a hostile asset cannot forge or flood log lines.
std::string Quoted(std::string_view text) { return engine::Str("\"", engine::Printable(text, 40), "\""); }

// Midnight is 0 here and 24 is refused. A NaN fails both comparisons and so is no hour.
bool IsHour(float h) { return h >= 0.f && h < 24.f; }

// The floor rectangles: the main yard with the expansion behind it, and the
// street in front.
struct Area {
  float minX, maxX, minZ, maxZ;
  // The edges count as inside and the height p.y is ignored, so callers that care about height
  // test it themselves. A NaN in x or z lies outside.
  bool Contains(const engine::Vec3& p) const {
    return p.x >= minX && p.x <= maxX && p.z >= minZ && p.z <= maxZ;
  }
};
// With the default 30 by 24 m yard and 8 m expansion this gives x from -15 to 15 and z from -12 to
// 20. The expansion only moves the far edge, so the yard stays centred on the origin.
Area Grounds(const TrellwickConfig& c) {
  const float hx = c.yard.size.x / 2, hz = c.yard.size.y / 2;
  return {-hx, hx, -hz, hz + c.expansion.depth};
}
// The street lies towards -z: the default depth of 8 m moves minZ from -12 to -20.
Area GroundsAndStreet(const TrellwickConfig& c) {
  Area a = Grounds(c);
  a.minZ -= c.yard.streetDepth;
  return a;
}

// The rules of the file, one call each. A broken rule adds one message that
// starts with the member's path and says what is wrong and what is allowed:
// "customers.speed: 0 must be above 0".
class Rules {
 public:
  // Messages stay in the order the checks ran, which matters because the loader shows only the
  // first ones.
  std::vector<std::string> errors;

  // The caller builds the rule text before the call even when ok is true, so an expression in it
  // must be valid for good values too.
  void Check(bool ok, std::string_view member, std::string_view rule) {
    if (!ok) errors.push_back(engine::Str(member, ": ", rule));
  }
  // lo <= v <= hi (a NaN breaks it).
  template <class T>
  void Within(std::string_view member, T v, T lo, T hi, std::string_view unit = {}) {
    if (!(v >= lo && v <= hi))
      errors.push_back(engine::Str(member, ": ", v, " is not ", lo, " to ", hi, unit));
  }
  template <class T>
  void Above(std::string_view member, T v, T lo) {
    // Written as a negated comparison so that a NaN, which compares false with everything, is
    // reported; v < = lo would let it through.
    if (!(v > lo)) errors.push_back(engine::Str(member, ": ", v, " must be above ", lo));
  }
  template <class T>
  void NotNegative(std::string_view member, T v) {
    if (!(v >= T{0})) errors.push_back(engine::Str(member, ": ", v, " must not be negative"));
  }
  // A list of lo to hi entries; `what` names one entry in the message.
  void Count(std::string_view member, std::size_t n, std::size_t lo, std::size_t hi, std::string_view what) {
    // Both limits are inclusive. Equal limits get the "exactly" wording, since "at least" would
    // suggest that more entries are welcome.
    if (n >= lo && n <= hi) return;
    if (lo == hi)
      errors.push_back(engine::Str(member, ": ", n, " ", what, "; needs exactly ", lo));
    else if (n < lo)
      errors.push_back(engine::Str(member, ": ", n, " ", what, "; needs at least ", lo));
    else
      errors.push_back(engine::Str(member, ": ", n, " ", what, "; at most ", hi));
  }
  // The message gives x and z only, because the height plays no part in the test.
  void Inside(std::string_view member, const engine::Vec3& p, const Area& area, std::string_view where) {
    if (!area.Contains(p)) errors.push_back(engine::Str(member, ": (", p.x, ", ", p.z, ") lies ", where));
  }
};

// Entries a list of the file may hold: enough for any yard, few enough that
// building one stays quick.
constexpr std::size_t kMaxEntries = 64;
// One million is held exactly by both float and int, so the billboard check can cast it to int
// without changing the limit.
constexpr float kMaxPrice = 1e6f;  // cash: any price, bill or rent

// An empty gradient is refused. Equal neighbouring times pass, so two keys may share a moment;
// times 0, 0.5, 0.4 produce a message for key 2.
void CheckGradient(Rules& r, const std::vector<GradientKeyConfig>& keys, const char* name) {
  const std::string path = engine::Str("lighting.", name);
  r.Count(path, keys.size(), 1, kMaxEntries, "keys");
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string key = engine::Str(path, "[", i, "].time");
    r.Within(key, keys[i].time, 0.f, 1.f);
    r.Check(i == 0 || keys[i].time >= keys[i - 1].time, key, "keys must be in increasing order of time");
  }
}

// The hour events must fire once a day each and the day must end: one
// NewDay; no event's window (its hour +- eventsTolerance) reaching into the
// midnight re-arm (below ResetEventsTime), where it would fire a second
// time; and a clock step of one frame at 60 frames a second no wider than
// the narrowest window, so no frame steps over one.
void CheckClock(Rules& r, const TrellwickConfig& c) {
  const ClockConfig& k = c.clock;
  r.Within("clock.CycleDuration", k.CycleDuration, 1.f, 86400.f, " s");
  r.Check(IsHour(k.ResetEventsTime), "clock.ResetEventsTime", "must be an hour in [0, 24)");
  // With events switched off the list may be empty, but the entries it does hold still have their
  // call and Time checked.
  r.Count("clock.events", k.events.size(), k.IsEventsOn ? 1 : 0, 16, "events");
  int newDays = 0;
  // Starting from the re-arm's window, which runs from 0 to ResetEventsTime, makes the frame-step
  // test below cover it together with the events' own windows.
  float narrowest = k.ResetEventsTime;  // hours: the re-arm's window
  for (std::size_t i = 0; i < k.events.size(); ++i) {
    const HourEventConfig& e = k.events[i];
    const std::string path = engine::Str("clock.events[", i, "]");
    const bool storeHour = e.call == "DayStarted" || e.call == "DayEnded";
    newDays += e.call == "NewDay" ? 1 : 0;
    r.Check(storeHour || e.call == "NewDay", path + ".call",
            engine::Str("unknown call ", Quoted(e.call), " (DayStarted, DayEnded or NewDay)"));
    if (e.Time) r.Check(IsHour(*e.Time), path + ".Time", engine::Str(*e.Time, " is not an hour in [0, 24)"));
    r.Check(e.Time || e.call != "NewDay", path + ".Time", "NewDay needs an hour");
    // The window rules matter only while events fire, so a clock with events off skips them.
    if (!k.IsEventsOn) continue;
    // The hour the builder gives it (an event without one takes the store's).
    const float hour = e.Time                   ? *e.Time
                       : e.call == "DayEnded"   ? static_cast<float>(c.ShopCloseTime)
                       : e.call == "DayStarted" ? static_cast<float>(c.ShopOpenTime)
                                                : 0.f;
    // The default NewDay at 0.3 h with a tolerance of 0.2 h has a window from about 0.1 h, which
    // is not below the ResetEventsTime of 0.1 and passes; at 0.2 h it would start at 0 and be
    // refused. The negated form lets a NaN hour pass here, as IsHour has already reported it.
    r.Check(!(hour - k.eventsTolerance < k.ResetEventsTime), path + ".Time",
            engine::Str("its window from ", hour - k.eventsTolerance, " h reaches below ResetEventsTime (",
                        k.ResetEventsTime, " h), where the midnight re-arm would let it fire twice"));
    // The window is cut at both ends of the day, since the clock shows no hour outside it. An
    // event at 23.9 h with a tolerance of 0.2 h counts as 24 - 23.7 = 0.3 h wide, not 0.4.
    narrowest = std::min(narrowest,
                         std::min(hour + k.eventsTolerance, 24.f) - std::max(hour - k.eventsTolerance, 0.f));
  }
  if (!k.IsEventsOn) return;
  r.Above("clock.eventsTolerance", k.eventsTolerance, 0.f);
  r.Above("clock.ResetEventsTime", k.ResetEventsTime, 0.f);
  // A missing NewDay and a repeated one both break this rule.
  r.Check(newDays == 1, "clock.events", engine::Str(newDays, " NewDay events; the day ends at exactly one"));
  // A day of 360 s moves the clock 0.4 / 360, about 0.0011 h, in one such frame.
  const float stepHours = 24.f / 60.f / k.CycleDuration;  // one frame at 60 frames a second
  // The first two conditions keep zero out of the message's division and avoid a second complaint
  // about a CycleDuration already refused above. With the default narrowest window of 0.1 h the
  // shortest accepted day is 0.4 / 0.1 = 4 s.
  if (narrowest > 0.f && k.CycleDuration >= 1.f && stepHours > narrowest)
    r.Check(false, "clock.CycleDuration",
            engine::Str(k.CycleDuration, " s is too short: a frame would move the clock ", stepHours,
                        " h, past an event window of ", narrowest, " h (at least ", 24.f / 60.f / narrowest,
                        " s)"));
}

}  // namespace

LightingConfig::LightingConfig() {
  // Each gradient uses the same colour at 0 and 1, so the light does not jump when the day
  // fraction wraps at midnight. Changing one end means changing the other.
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

// With the default yard the expansion begins at z = 12, so the entries at z 15.5 to 16.5 are the
// ones standing behind the wall. These defaults must themselves satisfy Validate, because the
// loader returns them unchecked when there is no file.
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

// An empty result means the configuration is usable. Sections are checked one after another
// without an early return, so one pass reports problems from the whole file.
std::vector<std::string> Validate(const TrellwickConfig& c) {
  Rules r;
  r.Within("ShopOpenTime", c.ShopOpenTime, 0, 23);
  // Closing at 24 is allowed and means the end of the day; equal opening and closing hours are
  // refused.
  r.Check(
      c.ShopCloseTime > c.ShopOpenTime && c.ShopCloseTime <= 24, "ShopCloseTime",
      engine::Str(c.ShopCloseTime, " must lie after ShopOpenTime (", c.ShopOpenTime, ") and not past 24"));
  CheckClock(r, c);

  const LightingConfig& li = c.lighting;
  CheckGradient(r, li.AmbientColor, "AmbientColor");
  CheckGradient(r, li.DirectionalColor, "DirectionalColor");
  CheckGradient(r, li.FogColor, "FogColor");
  r.Check(li.rotationAxis == "X" || li.rotationAxis == "Y", "lighting.rotationAxis",
          engine::Str(Quoted(li.rotationAxis), " is not \"X\" or \"Y\""));
  r.Check(!li.IsSkyBoxOn || !li.customPropertyName.empty(), "lighting.customPropertyName",
          "the sky needs a parameter name while IsSkyBoxOn is set");
  r.Within("lighting.shadowStrength", li.shadowStrength, 0.f, 1.f);
  r.Within("lighting.MoonShadowStrength", li.MoonShadowStrength, 0.f, 1.f);
  r.NotNegative("lighting.fogDensity", li.fogDensity);

  const YardConfig& y = c.yard;
  // Every comparison has to hold, so a NaN side is refused as well. The positions checked below
  // are measured against this size.
  r.Check(y.size.x >= 10.f && y.size.y >= 10.f && y.size.x <= 200.f && y.size.y <= 200.f, "yard.size",
          "each side must be 10 to 200 m");
  r.Within("yard.streetDepth", y.streetDepth, 1.f, 100.f, " m");
  r.Within("yard.fenceHeight", y.fenceHeight, 0.1f, 20.f, " m");
  r.Within("yard.fenceThickness", y.fenceThickness, 0.01f, 5.f, " m");
  // Both edges of the opening must stay 1 m from the corners. The default, centred at 0 and 4 m
  // wide, needs 0 + 2 <= 15 - 1; the same opening centred at 13 would need 15 <= 14 and fail.
  r.Check(y.entrance.width > 0.f && std::abs(y.entrance.x) + y.entrance.width / 2 <= y.size.x / 2 - 1.f,
          "yard.entrance",
          "the opening must be wider than 0 and lie in the front fence, 1 m clear of each corner");
  r.Within("yard.entrance.doorHeight", y.entrance.doorHeight, 0.5f, 20.f, " m");
  r.Count("yard.clouds.puffs", y.clouds.puffs.size(), 0, kMaxEntries, "puffs");

  const ExpansionConfig& ex = c.expansion;
  r.Within("expansion.depth", ex.depth, 1.f, 200.f, " m");
  r.Within("expansion.timelineSeconds", ex.timelineSeconds, 0.1f, 600.f, " s");
  r.Within("expansion.wallPieces", ex.wallPieces, 1, kMaxWallPieces);
  r.Count("expansion.cameraPath", ex.cameraPath.size(), 2, kMaxEntries, "points");
  r.Count("expansion.garbage", ex.garbage.size(), 0, kMaxEntries, "piles");

  // Four rectangles follow from the sizes: the yard with its expansion, that plus the street, the
  // main yard alone and the street alone. By default the main yard covers z -12 to 12 and the
  // street z -20 to -12.
  const float hx = y.size.x / 2, hz = y.size.y / 2;
  const Area grounds = Grounds(c);
  const Area all = GroundsAndStreet(c);
  const Area yardOnly{-hx, hx, -hz, hz};
  const Area street{-hx, hx, -hz - y.streetDepth, -hz};
  constexpr std::string_view kOffGrounds = "outside the yard";
  constexpr std::string_view kOffAll = "off the yard and the street";
  // The height is tested separately because Contains ignores it; a camera point exactly on the
  // floor is refused.
  for (std::size_t i = 0; i < ex.cameraPath.size(); ++i)
    r.Check(grounds.Contains(ex.cameraPath[i]) && ex.cameraPath[i].y > 0.f,
            engine::Str("expansion.cameraPath[", i, "]"), "must lie above the floor of the yard");
  r.Check(grounds.Contains(ex.cameraFocus), "expansion.cameraFocus", "must lie over the yard");
  // Contains alone would also accept the main yard, so z must reach the back fence as well: 12 to
  // 20 by default.
  for (std::size_t i = 0; i < ex.garbage.size(); ++i)
    r.Check(ex.garbage[i].z >= hz && grounds.Contains(ex.garbage[i]),
            engine::Str("expansion.garbage[", i, "]"), "must lie behind the expansion wall");

  const PointsConfig& pt = c.points;
  r.Inside("points.counterLineHead.position", pt.counterLineHead.position, grounds, kOffGrounds);
  r.Inside("points.exit.position", pt.exit.position, all, kOffAll);
  r.Inside("points.spawn.position", pt.spawn.position, all, kOffAll);
  r.Inside("points.playerStart.position", pt.playerStart.position, grounds, kOffGrounds);
  r.Inside("counter.position", c.counter.position, grounds, kOffGrounds);
  r.Count("points.changingQueueSlots", pt.changingQueueSlots.size(), 5, kMaxEntries, "places");
  for (std::size_t i = 0; i < pt.changingQueueSlots.size(); ++i)
    r.Inside(engine::Str("points.changingQueueSlots[", i, "].position"), pt.changingQueueSlots[i].position,
             grounds, kOffGrounds);
  // The counter line runs along -x from its head, one metre per customer.
  const float westWalkable = -hx + y.fenceThickness / 2 + c.nav.agentRadius;
  // The limit is the fence's centre line plus half its thickness plus the agent's radius: -15 +
  // 0.15 + 0.3 = -14.55 by default. The default head at x = -5.5 needs floor as far as -11.5,
  // which fits. Widening the fence or the agents takes room from the line.
  r.Check(
      pt.counterLineHead.position.x - kCounterLineRoom >= westWalkable, "points.counterLineHead",
      engine::Str("the counter line needs ", kCounterLineRoom, " m of floor along -x before the west fence"));

  const CounterConfig& k = c.counter;
  r.Check(k.size.x > 0.f && k.size.y > 0.f && k.size.z > 0.f && k.size.x <= 20.f && k.size.y <= 20.f &&
              k.size.z <= 20.f,
          "counter.size", "every side must be above 0 and at most 20 m");
  r.Within("counter.delay_For_MoveInQueue", k.delay_For_MoveInQueue, 0.f, 60.f, " s");

  const CustomersConfig& cu = c.customers;
  r.Within("customers.speed", cu.speed, 0.1f, 20.f, " m/s");
  r.Within("customers.acceleration", cu.acceleration, 0.1f, 100.f, " m/s2");
  r.Within("customers.angularSpeed", cu.angularSpeed, 1.f, 3600.f, " deg/s");
  r.Within("customers.stoppingDistance", cu.stoppingDistance, 0.f, 5.f, " m");
  r.Within("customers.radius", cu.radius, 0.05f, 2.f, " m");

  // Thresholds stay far from int's end, so points plus an award never overflow.
  r.Count("LevelXp", c.LevelXp.size(), 1, 1000, "thresholds");
  for (std::size_t i = 0; i < c.LevelXp.size(); ++i) {
    const std::string member = engine::Str("LevelXp[", i, "]");
    r.Above(member, c.LevelXp[i], 0);
    // Values of 0 or less were reported by the line above, so the range is tested only for
    // positive ones and each threshold gives at most one message.
    if (c.LevelXp[i] > 0) r.Within(member, c.LevelXp[i], 1, kMaxLevelXp);
  }

  const MessConfig& me = c.mess;
  r.Count("mess.areas", me.areas.size(), 1, kMaxEntries, "floor areas");
  for (std::size_t i = 0; i < me.areas.size(); ++i) {
    const FloorAreaConfig& a = me.areas[i];
    // These Vec2 values hold x and z, so y here means z. The first default area, centred at (4.5,
    // -8.5) and 15 by 5 m, spans x -3 to 12 and z -11 to -6.
    const engine::Vec2 lo = a.center - a.size * 0.5f, hi = a.center + a.size * 0.5f;
    // The size is settled first because a negative side would swap the two corners. With positive
    // sides, both corners inside the main yard prove that the whole rectangle is, as the two have
    // parallel sides.
    if (!(a.size.x > 0.f && a.size.y > 0.f))
      r.Check(false, engine::Str("mess.areas[", i, "].size"), "each side must be above 0");
    else
      r.Check(yardOnly.Contains({lo.x, 0, lo.y}) && yardOnly.Contains({hi.x, 0, hi.y}),
              engine::Str("mess.areas[", i, "]"), "must lie inside the main yard");
  }
  r.Within("mess.smellParticles", me.smellParticles, 1, 10000);

  const PassersByConfig& pb = c.passersBy;
  // Three points are the fewest that enclose an area; no closing point is required by these
  // checks.
  r.Count("passersBy.path", pb.path.size(), 3, kMaxEntries, "points; a loop");
  for (std::size_t i = 0; i < pb.path.size(); ++i)
    r.Check(street.Contains(pb.path[i]), engine::Str("passersBy.path[", i, "]"), "must lie on the street");
  r.Within("passersBy.speed", pb.speed, 0.1f, 20.f, " m/s");
  r.Within("passersBy.walkers", pb.walkers, 1, 6);

  r.Within("nav.cellSize", c.nav.cellSize, 0.05f, 0.5f, " m");
  r.Within("nav.agentRadius", c.nav.agentRadius, 0.1f, 1.f, " m");

  r.Count("stations", c.stations.size(), 0, kMaxEntries, "stations");
  std::set<std::pair<int, int>> seen;  // (type, Id)
  for (std::size_t i = 0; i < c.stations.size(); ++i) {
    const StationConfig& st = c.stations[i];
    const std::string path = engine::Str("stations[", i, "]");
    // An unknown name yields no type, so such a station is left out of the duplicate test but
    // still has its other members checked.
    const auto type = MachineTypeFromName(st.type);
    r.Check(type.has_value(), path + ".type", engine::Str("unknown station type ", Quoted(st.type)));
    if (type)
      r.Check(
          seen.insert({static_cast<int>(*type), st.Id}).second, path + ".Id",
          engine::Str("another ", st.type, " already has Id ", st.Id, " (ids are part of the saved keys)"));
    r.Within(path + ".Id", st.Id, 0, 9999);
    r.Within(path + ".price", st.price, 0.f, kMaxPrice);
    r.Inside(path + ".position", st.position, grounds, kOffGrounds);
  }

  r.Within("bills.GymRent", c.bills.GymRent, 0.f, kMaxPrice);
  r.Within("bills.IncrementPerMach", c.bills.IncrementPerMach, 0.f, kMaxPrice);
  r.Count("billboards", c.billboards.size(), 1, kMaxBillboards, "boards");
  for (std::size_t i = 0; i < c.billboards.size(); ++i) {
    const BillboardConfig& b = c.billboards[i];
    const std::string path = engine::Str("billboards[", i, "]");
    r.Within(path + ".price", b.price, 0, static_cast<int>(kMaxPrice));
    // The fence line itself counts as inside and is refused. The test covers the expansion area
    // too, and measures just the foot of the structure.
    r.Check(!grounds.Contains(b.position), path + ".position",
            engine::Str("(", b.position.x, ", ", b.position.z,
                        ") lies inside the yard; billboards stand outside the fence"));
  }

  const PlayerConfig& pl = c.player;
  // Kept in a variable because the smell check near the end relies on it. With the default radius
  // of 0.35 m the height must lie between 0.7 and 3 m.
  const bool bodyValid = pl.height >= 2 * pl.radius && pl.height <= 3.f;
  r.Within("player.radius", pl.radius, 0.1f, 1.f, " m");
  r.Check(bodyValid, "player.height", "must be at least twice player.radius and at most 3 m");
  r.Check(pl.eyeHeight > 0.f && pl.eyeHeight <= pl.height, "player.eyeHeight",
          "must be above 0 and not above player.height");
  r.Within("player.walkSpeed", pl.walkSpeed, 0.1f, 20.f, " m/s");
  r.Within("player.sprintMultiplier", pl.sprintMultiplier, 1.f, 5.f);
  r.Within("player.rayDistance", pl.rayDistance, 0.1f, 50.f, " m");
  // A reach that ends within the body's own radius would leave the tools' triggers nothing in
  // front of the player.
  r.Check(pl.toolReach > pl.radius && pl.toolReach <= 10.f, "player.toolReach",
          "must reach beyond player.radius, and at most 10 m");

  const PropsConfig& pr = c.props;
  r.Count("props.garbageContainers", pr.garbageContainers.size(), 1, kMaxEntries, "containers");
  for (std::size_t i = 0; i < pr.garbageContainers.size(); ++i)
    r.Inside(engine::Str("props.garbageContainers[", i, "].position"), pr.garbageContainers[i].position,
             grounds, kOffGrounds);
  r.Inside("props.saleBoard.position", pr.saleBoard.position, grounds, kOffGrounds);
  r.Inside("props.broom.position", pr.broom.position, grounds, kOffGrounds);
  r.Inside("props.spray.position", pr.spray.position, grounds, kOffGrounds);
  r.Inside("props.wrench.position", pr.wrench.position, grounds, kOffGrounds);

  const TutorialConfig& tu = c.tutorial;
  // Passing the same number as both limits makes Count demand exactly that many. The places are
  // checked even when their number is wrong, so both problems appear together.
  const auto pieces = [&](const std::vector<engine::Vec3>& places, const char* name) {
    const std::string path = engine::Str("tutorial.", name);
    r.Count(path, places.size(), kTutorialPieces, kTutorialPieces, "places; the tutorial counts them");
    for (std::size_t i = 0; i < places.size(); ++i)
      r.Check(yardOnly.Contains(places[i]), engine::Str(path, "[", i, "]"), "must lie inside the main yard");
  };
  pieces(tu.trashBags, "trashBags");
  pieces(tu.footprints, "footprints");
  r.Check(yardOnly.Contains(tu.smell), "tutorial.smell", "must lie inside the main yard");
  // The spray reaches as high as the body; a body of a refused height is
  // reported above and not measured against.
  r.Check(tu.smell.y > 0.f && (!bodyValid || tu.smell.y <= pl.height), "tutorial.smell",
          "its height must be above 0 and not above player.height (the spray's reach)");
  // A member of a local object is not moved automatically on return, so without std::move the
  // whole list would be copied.
  return std::move(r.errors);
}

// There are three outcomes: no file gives the default configuration with missing set, any failure
// gives an error and no configuration, and success gives the record that was read.
TrellwickConfigLoad LoadTrellwickConfig(const std::string& path) {
  constexpr std::size_t kShownProblems = 10;  // in the one message; the rest are counted
  TrellwickConfigLoad out;
  engine::json::ParseResult parsed = engine::json::ParseFile(path, engine::json::Limits::Asset());
  // Absence is handled ahead of the general failure test, so that it leads to the built-in yard
  // instead of an error.
  if (parsed.notFound) {
    out.config.emplace();
    out.missing = true;
    return out;
  }
  if (!parsed) {
    out.error = std::move(parsed.error);  // already starts with the path
    return out;
  }
  TrellwickConfig config;
  // Reading goes into a local record, so a file that fails halfway leaves out.config empty and
  // ok() false.
  engine::json::ReadResult read = engine::json::Read(parsed.value, config);
  // Validate runs only on a record that was read completely. Range problems therefore stay hidden
  // until the reader's own errors are gone.
  std::vector<std::string> problems = read ? Validate(config) : std::move(read.errors);
  if (!problems.empty()) {
    out.error = path + ": ";
    // With 13 problems the text lists ten, joined by "; ", and ends in "; and 3 more".
    const std::size_t shown = std::min(problems.size(), kShownProblems);
    for (std::size_t i = 0; i < shown; ++i) out.error += (i ? "; " : "") + problems[i];
    if (problems.size() > shown) out.error += engine::Str("; and ", problems.size() - shown, " more");
    return out;
  }
  // Apart from the case of an absent file, this is the one place that sets config, and it is
  // reached only with no problems left.
  out.config = std::move(config);
  return out;
}

// The engine:: qualifier is essential: without it the function would call itself.
std::string AssetDir() { return engine::AssetDir(); }

std::string TrellwickConfigPath() { return engine::AssetPath("trellwick.json"); }

}  // namespace game::scenes
