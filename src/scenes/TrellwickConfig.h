#pragma once
// Tunables and layout of the gameplay scene, read from assets/trellwick.json.
//
// Every member has a default, and the defaults together are a complete,
// valid yard: a file that leaves a member out keeps the default, and the
// scene builder falls back to TrellwickConfig{} when the file cannot be used.
// JSON keys are the member names below.
//
// Geometry: metres, Y up, the engine's left-handed axes. The main yard is a
// rectangle of yard.size centred on the origin; its front fence (with the
// entrance) runs along z = -size.y / 2, the street lies in front of it, and
// the expansion area adjoins the back fence (z from size.y / 2 to
// size.y / 2 + expansion.depth), closed off by the GymWall until it opens.
// Yaw is in degrees about Y; an object with yaw 0 faces +Z (into the yard).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/JsonRecord.h"
#include "engine/math/Math.h"

namespace game::scenes {

// One hour event of the clock. `call` names what it does.
struct HourEventConfig {
  std::string eventName;      // written to the log when it fires
  std::optional<float> Time;  // hours in [0, 24); null: the store's opening hour for
                              // "DayStarted", its closing hour for "DayEnded"
  std::string call;           // "DayStarted", "DayEnded" or "NewDay"
};
JY_JSON_RECORD(HourEventConfig, eventName, Time, call)

struct ClockConfig {
  float CycleDuration = 360;  // real seconds for one 24-hour day
  bool RandomStartTime = false;
  bool IsEventsOn = true;
  float eventsTolerance = 0.2f;  // hours
  float ResetEventsTime = 0.1f;  // hours
  // NewDay lies just after the midnight re-arm (below ResetEventsTime) and
  // beyond its tolerance, so the re-arm never lets it fire twice in a night.
  std::vector<HourEventConfig> events{{"DayStarted", std::nullopt, "DayStarted"},
                                      {"DayEnded", std::nullopt, "DayEnded"},
                                      {"NewDay", 0.3f, "NewDay"}};
};
JY_JSON_RECORD(ClockConfig, CycleDuration, RandomStartTime, IsEventsOn, eventsTolerance, ResetEventsTime,
               events)

struct GradientKeyConfig {
  float time = 0;  // day fraction in [0, 1]; keys in increasing order
  engine::Color color;
};
JY_JSON_RECORD(GradientKeyConfig, time, color)

struct LightingConfig {
  std::vector<GradientKeyConfig> AmbientColor;
  std::vector<GradientKeyConfig> DirectionalColor;
  std::vector<GradientKeyConfig> FogColor;
  std::string rotationAxis = "X";              // "X" or "Y": the axis the sun and moon turn about
  engine::Vec2 morningInterval{0.22f, 0.38f};  // day fractions
  engine::Vec2 afterNoonInterval{0.7f, 0.83f};
  engine::Vec2 lightIntensity{0.05f, 1.1f};  // sun at night (x), at midday (y)
  bool IsShadowChangeOn = true;
  float shadowStrength = 0.6f;
  bool IsSkyBoxOn = true;
  std::string customPropertyName = "_NightAmount";  // float parameter of the sky material
  engine::Color skyColor{0.45f, 0.65f, 0.9f, 1.f};
  engine::Color nightSkyColor{0.03f, 0.04f, 0.1f, 1.f};  // the sky at a night amount of 1
  bool IsMoonActive = true;
  bool IsMoonRotationOn = true;
  engine::Vec2 MoonIntensity{0.f, 0.35f};  // by day (x), at night (y)
  float MoonShadowStrength = 0.3f;
  engine::Color moonColor{0.6f, 0.7f, 1.f, 1.f};
  engine::Vec3 sunEulerAngles{50, -30, 0};  // degrees, before the clock turns it
  engine::Vec3 moonEulerAngles{-50, 150, 0};
  bool fog = true;
  float fogDensity = 0.01f;  // per metre

  LightingConfig();  // the default gradients
};
JY_JSON_RECORD(LightingConfig, AmbientColor, DirectionalColor, FogColor, rotationAxis, morningInterval,
               afterNoonInterval, lightIntensity, IsShadowChangeOn, shadowStrength, IsSkyBoxOn,
               customPropertyName, skyColor, nightSkyColor, IsMoonActive, IsMoonRotationOn, MoonIntensity,
               MoonShadowStrength, moonColor, sunEulerAngles, moonEulerAngles, fog, fogDensity)

struct StationConfig {
  std::string type = "MetalMachine";  // a MachineType name
  int Id = 0;                         // unique per type (it is part of the saved keys)
  bool owned = false;                 // owned from the start of every game
  float price = 0;                    // catalogue price, cash
  engine::Vec3 position{0, 0, 0};     // on the floor
  float yaw = 0;                      // degrees; the station faces its local +Z
};
JY_JSON_RECORD(StationConfig, type, Id, owned, price, position, yaw)

struct PointConfig {
  engine::Vec3 position{0, 0, 0};
  float yaw = 0;  // degrees
};
JY_JSON_RECORD(PointConfig, position, yaw)

struct PointsConfig {
  PointConfig counterLineHead{{-5.5f, 0, -6.5f}, 0};  // head of the counter line, facing the counter
  PointConfig exit{{4.5f, 0, -16}, 180};              // leaving customers walk here (on the street)
  PointConfig spawn{{-4.5f, 0, -16}, 0};              // new customers appear here, facing the entrance
  PointConfig playerStart{{0, 0, -9}, 0};
  std::vector<PointConfig> changingQueueSlots{// at least five standing places, front first
                                              {{-10, 0, 2}, 0},     {{-10, 0, 0.8f}, 0},
                                              {{-10, 0, -0.4f}, 0}, {{-10, 0, -1.6f}, 0},
                                              {{-10, 0, -2.8f}, 0}, {{-10, 0, -4}, 0}};
};
JY_JSON_RECORD(PointsConfig, counterLineHead, exit, spawn, playerStart, changingQueueSlots)

// Metres of walkable floor the counter line needs along -x from its head
// (one metre per customer in line).
inline constexpr float kCounterLineRoom = 6;

// The cash counter: a box on the floor whose local +Z side faces the line.
struct CounterConfig {
  engine::Vec3 position{-5.5f, 0, -5};
  float yaw = 180;                   // the register faces the line (towards the entrance)
  engine::Vec3 size{3, 1.1f, 0.8f};  // metres: width (local x), height, depth
  float delay_For_MoveInQueue = 1;   // game seconds before the line moves up after an answer
};
JY_JSON_RECORD(CounterConfig, position, yaw, size, delay_For_MoveInQueue)

// The customers' navigation agents (every template alike).
struct CustomersConfig {
  float speed = 2;                 // metres per game second
  float acceleration = 8;          // metres per game second squared
  float angularSpeed = 360;        // degrees per game second
  float stoppingDistance = 0.25f;  // metres short of a destination that count as arrived
  float radius = 0.3f;             // metres
};
JY_JSON_RECORD(CustomersConfig, speed, acceleration, angularSpeed, stoppingDistance, radius)

// A level rectangle of floor, x by z.
struct FloorAreaConfig {
  engine::Vec2 center{0, 0};  // x, z in metres
  engine::Vec2 size{1, 1};    // metres along x and z
};
JY_JSON_RECORD(FloorAreaConfig, center, size)

// Where garbage and dirt may land: walkable floor of the main yard, clear of
// the stations, the counter and its line.
struct MessConfig {
  std::vector<FloorAreaConfig> areas{{{4.5f, -8.5f}, {15, 5}},  // between the counter and the east fence
                                     {{-4.5f, 0}, {9, 6}},      // the middle of the yard
                                     {{12, 2}, {4, 16}},        // along the east fence
                                     {{1, 9.5f}, {10, 3}}};     // in front of the back wall
  int smellParticles = 60;  // a smell's emitter maximum: frames of spraying it takes
};
JY_JSON_RECORD(MessConfig, areas, smellParticles)

// The ambient passers-by: a group walking a closed loop on the street.
struct PassersByConfig {
  std::vector<engine::Vec3> path{{-12, 0, -17.8f}, {0, 0, -17.8f}, {12, 0, -17.8f},  {13.6f, 0, -18.7f},
                                 {12, 0, -19.6f},  {0, 0, -19.6f}, {-12, 0, -19.6f}, {-13.6f, 0, -18.7f}};
  float speed = 1.2f;  // metres per game second
  int walkers = 3;     // people in the group, 1 to 6
};
JY_JSON_RECORD(PassersByConfig, path, speed, walkers)

// The navigation bake.
struct NavConfig {
  float cellSize = 0.1f;     // metres
  float agentRadius = 0.3f;  // metres kept clear of obstacles and floor edges
};
JY_JSON_RECORD(NavConfig, cellSize, agentRadius)

struct EntranceConfig {
  float x = 0;      // centre of the opening along the front fence
  float width = 4;  // metres; each door is half as wide
  float doorHeight = 2.2f;
  engine::Color doorColor{0.55f, 0.35f, 0.2f, 1.f};
};
JY_JSON_RECORD(EntranceConfig, x, width, doorHeight, doorColor)

struct SignConfig {
  engine::Vec3 position{3.5f, 2.4f, -12.4f};  // both variants hang here
  float yaw = 0;
};
JY_JSON_RECORD(SignConfig, position, yaw)

struct CloudsConfig {
  std::vector<engine::Vec3> puffs{{-20, 30, 10}, {5, 34, 25}, {25, 32, -5}, {-5, 36, -25}};
  engine::Vec3 puffSize{14, 3, 8};
};
JY_JSON_RECORD(CloudsConfig, puffs, puffSize)

struct YardConfig {
  engine::Vec2 size{30, 24};  // x by z of the main yard
  float streetDepth = 8;      // the street in front of the entrance
  float fenceHeight = 2.5f;
  float fenceThickness = 0.3f;
  engine::Color floorColor{0.45f, 0.42f, 0.38f, 1.f};
  engine::Color streetColor{0.3f, 0.3f, 0.32f, 1.f};
  engine::Color fenceColor{0.5f, 0.5f, 0.52f, 1.f};
  EntranceConfig entrance;
  SignConfig signs;
  CloudsConfig clouds;
};
JY_JSON_RECORD(YardConfig, size, streetDepth, fenceHeight, fenceThickness, floorColor, streetColor,
               fenceColor, entrance, signs, clouds)

// The most pieces the cut-scene's stand-in wall is cut into.
inline constexpr int kMaxWallPieces = 30;

struct ExpansionConfig {
  float depth = 8;            // metres behind the back fence of the main yard
  float timelineSeconds = 4;  // game seconds of the cut-scene that opens it (the HUD is hidden as long)
  std::vector<engine::Vec3> garbage{{-9, 0, 15}, {-2, 0, 17.5f}, {4, 0, 14.5f}, {10, 0, 17}};  // junk piles
  engine::Color wallColor{0.4f, 0.38f, 0.36f, 1.f};
  int wallPieces = 6;  // 1 to kMaxWallPieces: the cut-scene sinks the wall in this many pieces
  // The cut-scene camera's path, world metres from the main yard over the
  // wall into the area, at least two points; it faces cameraFocus throughout.
  std::vector<engine::Vec3> cameraPath{{0, 2.5f, 4}, {-3, 4, 8}, {0, 5.5f, 11}};
  engine::Vec3 cameraFocus{0, 0.5f, 16};
};
JY_JSON_RECORD(ExpansionConfig, depth, timelineSeconds, garbage, wallColor, wallPieces, cameraPath,
               cameraFocus)

// A billboard across the street from the yard: two posts, the board and the
// advert it carries once placed.
struct BillboardConfig {
  int price = 0;                        // cash
  engine::Vec3 position{0, 0, -21.5f};  // foot of the structure, outside the fence
  float yaw = 0;                        // degrees; yaw 0 shows the advert to +Z (the street, the yard)
};
JY_JSON_RECORD(BillboardConfig, price, position, yaw)

// Every finished day leaves a bill of GymRent + IncrementPerMach per owned station.
struct BillsConfig {
  float GymRent = 60;           // cash per bill
  float IncrementPerMach = 15;  // cash per owned station per bill
};
JY_JSON_RECORD(BillsConfig, GymRent, IncrementPerMach)

// The most billboards the lists have room for; from five placements on the
// customers' wait between arrivals is already 0.
inline constexpr std::size_t kMaxBillboards = 5;

// The player: a first-person body walked by the on-screen joystick (and the
// window's keys), a camera at eye height and the tools' triggers in front.
struct PlayerConfig {
  float eyeHeight = 1.6f;      // metres from the floor to the camera
  float radius = 0.35f;        // metres: the walking body's radius
  float height = 1.8f;         // metres: the walking body's height
  float walkSpeed = 3;         // metres per game second
  float sprintMultiplier = 2;  // speed factor while the sprint button is held
  float rayDistance = 2.5f;    // metres the look ray reaches (garbage at the feet from ~2 m away)
  float toolReach = 1.2f;      // metres in front of the body's centre the tools' triggers reach
};
JY_JSON_RECORD(PlayerConfig, eyeHeight, radius, height, walkSpeed, sprintMultiplier, rayDistance, toolReach)

// Things in the yard the player deals with: the garbage containers, the
// tutorial's sale board and the tools lying in the yard (both hidden until
// the tutorial shows them). Positions on the floor; yaw 0 faces +Z.
struct PropsConfig {
  std::vector<PointConfig> garbageContainers{{{5.5f, 0, -11.4f}, 0},  // by the entrance, inside the fence
                                             {{4.5f, 0, 2.6f}, 0}};   // by the machines
  PointConfig saleBoard{{-3.2f, 0, -11.5f}, 0};                       // beside the entrance, facing the yard
  PointConfig broom{{-3.4f, 0, -3.6f}, 0};                            // by the counter's east end
  PointConfig spray{{-2.9f, 0, -3.6f}, 0};
  PointConfig wrench{{-2.4f, 0, -3.6f}, 0};
};
JY_JSON_RECORD(PropsConfig, garbageContainers, saleBoard, broom, spray, wrench)

// The first game's practice mess, laid out by the tutorial area. The steps
// count to three (three bags thrown away, three footprints swept), so each
// list holds exactly three places. Bags and footprints lie on the floor; the
// smell's place is its centre, where the spray reaches it from a standing
// player.
struct TutorialConfig {
  // Near the garbage container by the entrance.
  std::vector<engine::Vec3> trashBags{{3, 0, -10.2f}, {3.8f, 0, -9}, {2.2f, 0, -8.6f}};
  // A trail from the entrance into the yard.
  std::vector<engine::Vec3> footprints{{-0.5f, 0, -11}, {0.4f, 0, -9.7f}, {-0.5f, 0, -8.4f}};
  engine::Vec3 smell{1, 1, -5};
};
JY_JSON_RECORD(TutorialConfig, trashBags, footprints, smell)

// Practice pieces of each kind the tutorial's steps count.
inline constexpr std::size_t kTutorialPieces = 3;

struct TrellwickConfig {
  int ShopOpenTime = 9;    // hour
  int ShopCloseTime = 18;  // hour
  ClockConfig clock;
  LightingConfig lighting;
  YardConfig yard;
  ExpansionConfig expansion;
  CounterConfig counter;
  PointsConfig points;
  std::vector<StationConfig> stations;  // in the store's fixed search order
  CustomersConfig customers;
  // Points to complete each internal level; past the end the last one repeats.
  std::vector<int> LevelXp{100, 200, 300, 450, 600, 800, 1000, 1250, 1500, 2000};
  MessConfig mess;
  PassersByConfig passersBy;
  NavConfig nav;
  BillsConfig bills;
  std::vector<BillboardConfig> billboards{// 1 to kMaxBillboards, in list order
                                          {120, {-10, 0, -21.5f}, 0},
                                          {250, {-3.5f, 0, -21.5f}, 0},
                                          {400, {3.5f, 0, -21.5f}, 0},
                                          {600, {10, 0, -21.5f}, 0}};

  PlayerConfig player;
  PropsConfig props;
  TutorialConfig tutorial;

  TrellwickConfig();  // the default stations
};
JY_JSON_RECORD(TrellwickConfig, ShopOpenTime, ShopCloseTime, clock, lighting, yard, expansion, counter,
               points, stations, customers, LevelXp, mess, passersBy, nav, bills, billboards, player, props,
               tutorial)

// Problems that the record reader cannot see (ranges, names, uniqueness), each
// starting with its member path: "stations[3].type: unknown station type ...".
std::vector<std::string> Validate(const TrellwickConfig& config);

// The result of reading the file: the config, or one line naming the file
// and the problems found ("<path>: <member>: <rule>; <member>: <rule>", the
// first ten and a count of the rest). Nothing at the path is no error: the
// config is then the built-in yard and `missing` says so. Anything else that
// is not a valid file (empty, not JSON, too large or deep, a FIFO or a
// folder, a value out of range) is refused.
struct TrellwickConfigLoad {
  std::optional<TrellwickConfig> config;
  std::string error;
  bool missing = false;
  bool ok() const { return config.has_value(); }
};
TrellwickConfigLoad LoadTrellwickConfig(const std::string& path);

// The asset folder: the JY_ASSET_DIR environment variable when set and not
// empty, else the folder the build was configured with.
std::string AssetDir();
std::string TrellwickConfigPath();  // AssetDir() + "/trellwick.json"

}  // namespace game::scenes
