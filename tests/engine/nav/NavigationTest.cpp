/*
 * Bakes small yards of floors and boxes into the world's navigation mesh and checks what path
 * queries and walking agents then do on it. The helpers at the top build the layouts and do their
 * own geometry, so walked positions can be held against the input boxes rather than against the
 * mesh. Tests bake, spawn agents, send them off and then step frames, because an order is turned
 * into a path only by a step of the world. The parameterised suites run one body over a table of
 * layouts, errands or bad inputs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// A 20 x 20 m yard: a wall across the middle between the two halves, a
// counter and a box turned by 45 degrees.
NavBakeInput Yard() {
  NavBakeInput in;
  in.floors.push_back({{0, 0, 0}, {20, 20}});
  // An obstacle is its centre, its full size and its turn in degrees. This one spans x -5 to 5 and
  // z -0.5 to 0.5, which leaves 5 m open at either end of the floor's -10 to 10.
  in.obstacles.push_back({{0, 1, 0}, {10, 2, 1}, 0});      // wall
  in.obstacles.push_back({{-6, 0.5f, -6}, {4, 1, 1}, 0});  // counter
  in.obstacles.push_back({{6, 0.5f, 6}, {2, 1, 2}, 45});   // station
  return in;
}

// Three walls, each open at one end, alternating: the way from one end of the
// yard to the other zigzags through six corners.
NavBakeInput Zigzag() {
  NavBakeInput in;
  in.floors.push_back({{0, 0, 0}, {20, 20}});
  // Each 16 m wall has its centre 2 m off the middle, so one end meets the yard's edge (-2 - 8 =
  // -10) and the other stops 4 m short of it (-2 + 8 = 6).
  in.obstacles.push_back({{-2, 1, -5}, {16, 2, 0.5f}, 0});  // open at x > 6
  in.obstacles.push_back({{2, 1, 0}, {16, 2, 0.5f}, 0});    // open at x < -6
  in.obstacles.push_back({{-2, 1, 5}, {16, 2, 0.5f}, 0});   // open at x > 6
  return in;
}

// Thin pillars every 1.5 m, each turned a little: hundreds of polygons, so
// the crowd's search for a path across takes more than one step.
NavBakeInput Pillars() {
  NavBakeInput in;
  in.floors.push_back({{0, 0, 0}, {20, 20}});
  // 13 columns by 11 rows make 143 pillars. The start values and the step are exact in binary, so
  // x really reaches 9; z ends at 7, as 8.5 is past the limit.
  for (float x = -9; x <= 9; x += 1.5f)
    for (float z = -8; z <= 8; z += 1.5f) in.obstacles.push_back({{x, 1, z}, {0.4f, 2, 0.4f}, 30});
  return in;
}

// True when p lies inside the obstacle's footprint (x and z, the box's turn
// taken into account).
bool InFootprint(const Vec3& p, const NavObstacle& o) {
  // Turning the offset back by the yaw lets the box be tested as if it stood straight. For the
  // station at (6, 6), the point (7.2, 6) is 1.2 m off along x, beyond the half size of 1; turned
  // back by 45 degrees it is 0.85 off on both axes, so it is inside. Height plays no part.
  const Vec3 local = glm::inverse(math::Euler(0, o.yaw, 0)) * (p - o.center);
  return std::abs(local.x) <= o.size.x * 0.5f && std::abs(local.z) <= o.size.z * 0.5f;
}

// Zero for no corners or a single one: the loop starts at 1, so it never reads before the first
// corner.
float PathLength(const std::vector<Vec3>& corners) {
  float sum = 0;
  for (std::size_t i = 1; i < corners.size(); ++i) sum += glm::distance(corners[i - 1], corners[i]);
  return sum;
}

// The check the game makes every frame.
bool Arrived(const NavMeshAgent& a) {
  // An agent without a destination has 0 m left and nothing pending, so it passes this check as
  // well. A refused SetDestination can therefore look like an arrival unless its result is
  // checked.
  return a.remainingDistance() <= a.stoppingDistance() && !a.pathPending();
}

// Distance on the ground plane, for goals where the height is of no interest.
float Flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

class NavTest : public testing_support::EngineTest {
 protected:
  Navigation& nav() { return world().nav(); }

  // ASSERT_TRUE leaves only this helper: after a failed bake the test is marked as failed, but its
  // next lines still run.
  void BakeOrFail(const NavBakeInput& in) {
    std::string error;
    ASSERT_TRUE(nav().Bake(in, &error)) << error;
  }

  NavMeshAgent& Spawn(const Vec3& at, const char* name = "agent") {
    GameObject& go = world().CreateObject(name);
    // The position must be set before the component is added, because adding an agent already
    // places it on the mesh, without waiting for a frame.
    go.transform().position(at);
    return go.AddComponent<NavMeshAgent>();
  }

  // Steps until the game's arrival check holds; false if it never does.
  bool WalkUntilArrived(NavMeshAgent& a, double maxSeconds) {
    // Counts 60 frames to the second, so 10 seconds are 600 steps. Each step comes before its
    // check, so a path ordered just before the call has had a chance to be found.
    const auto frames = static_cast<int>(maxSeconds * 60);
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      if (Arrived(a)) return true;
    }
    return false;
  }
};

class NavMesh : public NavTest {};

TEST_F(NavMesh, BakesAFloorWithObstaclesAndAnswersOnTheFloor) {
  const NavBakeInput yard = Yard();
  BakeOrFail(yard);
  EXPECT_TRUE(nav().hasMesh());
  EXPECT_GT(nav().polygonCount(), 0);

  Vec3 out;
  ASSERT_TRUE(nav().SamplePosition({3, 0, -7}, 0.1f, out));
  EXPECT_NEAR(out.x, 3, 1e-3);
  EXPECT_NEAR(out.z, -7, 1e-3);
  EXPECT_NEAR(out.y, 0, 1e-3) << "the mesh lies a cell above the floor; queries answer on the floor";

  // The middle of the wall has no mesh near it; further out, the nearest
  // point is outside the wall by about the agent's radius.
  EXPECT_FALSE(nav().SamplePosition({0, 0, 0}, 0.3f, out));
  // From 0.2 m inside the wall the search has to come out on one side of it. The wall is 0.5 m
  // deep from its middle, so the answer must have |z| between 0.7 and 0.95.
  ASSERT_TRUE(nav().SamplePosition({0, 0, 0.2f}, 2.f, out));
  EXPECT_FALSE(InFootprint(out, yard.obstacles[0]));
  EXPECT_GT(std::abs(out.z), 0.5f + 0.2f);
  EXPECT_LT(std::abs(out.z), 0.5f + 0.45f);
}

// One row of the table below: a valid yard with a single thing spoilt. The lambdas capture
// nothing, which lets them convert to the plain function pointer.
struct BadBake {
  const char* name;
  void (*spoil)(NavBakeInput&);
  const char* says;  // a word the error must hold
  friend void PrintTo(const BadBake& b, std::ostream* os) { *os << b.name; }
};

class NavMeshRefuses : public NavTest, public ::testing::WithParamInterface<BadBake> {};

TEST_P(NavMeshRefuses, ABadInputAndKeepsTheMeshItHad) {
  NavBakeInput bad = Yard();
  GetParam().spoil(bad);
  std::string error;
  // First half: with no mesh yet, a refused bake must not leave a partial one behind.
  EXPECT_FALSE(nav().Bake(bad, &error));
  EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
  EXPECT_FALSE(nav().hasMesh());

  BakeOrFail(Yard());
  const int polygons = nav().polygonCount();
  // Second half: the same input against a world that has a mesh. The old one must stay whole and
  // go on answering queries. The error argument is left out here, since it is optional.
  EXPECT_FALSE(nav().Bake(bad));
  EXPECT_TRUE(nav().hasMesh());
  EXPECT_EQ(nav().polygonCount(), polygons);
  Vec3 out;
  EXPECT_TRUE(nav().SamplePosition({3, 0, -7}, 0.1f, out));
}

// The number in an error is the index in the input vector: obstacles[1] is the counter, so the
// text must hold "obstacle 1". A floor's size.y is its extent along z, not a height.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavMeshRefuses,
    ::testing::Values(
        BadBake{"NoFloor", [](NavBakeInput& in) { in.floors.clear(); }, "no walkable floor"},
        BadBake{"FlatFloor", [](NavBakeInput& in) { in.floors[0].size.y = 0; }, "floor 0"},
        BadBake{"NanFloor", [](NavBakeInput& in) { in.floors[0].center.x = std::nanf(""); }, "floor 0"},
        BadBake{"EmptyBox", [](NavBakeInput& in) { in.obstacles[1].size.y = -1; }, "obstacle 1"},
        BadBake{"NoCellSize", [](NavBakeInput& in) { in.settings.cellSize = 0; }, "cell size"},
        BadBake{"NoRoom", [](NavBakeInput& in) { in.settings.maxAgents = 0; }, "max agents"},
        BadBake{"HugeYard",
                [](NavBakeInput& in) {
                  in.floors[0].size = {1000, 1000};
                },
                "too large"},
        BadBake{"AllCovered",
                [](NavBakeInput& in) {
                  // Each entry is well formed here; the 30 x 30 m box just covers the whole 20 x
                  // 20 m floor.
                  in.obstacles.push_back({{0, 1, 0}, {30, 2, 30}, 0});
                },
                "no walkable area"}),
    [](const auto& row) { return std::string(row.param.name); });

// A layout baked before in the process (a reloaded yard, the next world) is
// the same mesh, copied instead of built; a layout that differs in the least
// is built.
TEST_F(NavMesh, ALayoutBakedBeforeIsTheSameMeshWithoutABake) {
  NavBakeInput in = Zigzag();
  in.obstacles.push_back({{7.25f, 1, -8.5f}, {0.5f, 2, 0.5f}, 13});  // a layout of this test alone
  // Asks nav() anew on each call, because the world and its navigation are replaced halfway
  // through the test.
  const auto pathOf = [this] {
    std::vector<Vec3> corners;
    EXPECT_TRUE(nav().CalculatePath({8, 0, -9}, {-8, 0, 9}, corners));
    return corners;
  };
  // The counter belongs to the whole process, so only differences from this point count.
  // NavAgentRemaining bakes the plain Zigzag; without the extra box, a run of it earlier in the
  // process would turn the first bake below into a copy that counts nothing.
  const std::uint64_t before = Navigation::meshesBuilt();
  BakeOrFail(in);
  EXPECT_EQ(Navigation::meshesBuilt(), before + 1);
  const int polygons = nav().polygonCount();
  const std::vector<Vec3> path = pathOf();

  // This ends the old world, so nothing taken from it may be used below; only the corners and the
  // polygon count, held by value, are compared later.
  world_.reset();
  SetUp();  // a new world: a new session of the same yard
  BakeOrFail(in);
  EXPECT_EQ(Navigation::meshesBuilt(), before + 1) << "copied";
  EXPECT_EQ(nav().polygonCount(), polygons);
  // Compared exactly, with no tolerance: the copied mesh must give the very same corners.
  EXPECT_EQ(pathOf(), path);
  // The path query does not involve agents, so one also has to walk on the copied mesh.
  NavMeshAgent& a = Spawn({8, 0, -9});
  a.SetDestination({-8, 0, 9});
  EXPECT_TRUE(WalkUntilArrived(a, 30));

  // One degree on one small box is enough to make it a new layout.
  in.obstacles.back().yaw = 14;
  BakeOrFail(in);
  EXPECT_EQ(Navigation::meshesBuilt(), before + 2) << "another layout";
}

TEST_F(NavMesh, PathGoesAroundTheWallOnTheFloor) {
  const NavBakeInput yard = Yard();
  BakeOrFail(yard);
  std::vector<Vec3> corners;
  ASSERT_TRUE(nav().CalculatePath({0, 0, -6}, {0, 0, 6}, corners));
  // The wall cuts the straight line, so there must be a corner between the ends. The best way
  // turns near (5.3, -0.8) and (5.3, 0.8), or at the other end of the wall: 7.4 m there, 1.6 m
  // past it and 7.4 m back, about 16.5 m.
  ASSERT_GE(corners.size(), 3u);
  EXPECT_LT(glm::distance(corners.front(), Vec3(0, 0, -6)), 1e-3f);
  EXPECT_LT(glm::distance(corners.back(), Vec3(0, 0, 6)), 1e-3f);
  for (const Vec3& c : corners) EXPECT_NEAR(c.y, 0, 1e-3);
  // Probes each segment in steps of a fiftieth. On a 7.5 m segment that is every 0.15 m, much
  // finer than the 1 m of the thinnest box, so a path cannot run through one unseen.
  for (std::size_t i = 1; i < corners.size(); ++i)
    for (float t = 0; t <= 1.f; t += 0.02f)
      for (const NavObstacle& o : yard.obstacles)
        ASSERT_FALSE(InFootprint(math::Lerp(corners[i - 1], corners[i], t), o)) << "segment " << i;
  // Around a 10 m wall from 6 m in front of it to 6 m behind it.
  EXPECT_NEAR(PathLength(corners), 2 * std::hypot(5.3f, 5.2f) + 1.6f, 0.4f);

  // The vector still holds the path from above; a failed query must empty it rather than leave old
  // corners to be followed.
  EXPECT_FALSE(nav().CalculatePath({0, 0, -6}, {40, 0, 40}, corners)) << "no mesh near the end";
  EXPECT_TRUE(corners.empty());
}

TEST_F(NavMesh, UnreachableFloorHasNoPathButAnAgentSentThereStillArrives) {
  NavBakeInput in;
  in.floors.push_back({{0, 0, 0}, {8, 8}});
  in.floors.push_back({{20, 0, 0}, {8, 8}});  // an island 12 m away
  BakeOrFail(in);
  std::vector<Vec3> corners;
  EXPECT_FALSE(nav().CalculatePath({0, 0, 0}, {20, 0, 0}, corners));
  // Both ends are on the island, which shows that it has a mesh: the query above fails for want of
  // a connection, not of a floor.
  EXPECT_TRUE(nav().CalculatePath({20, 0, 1}, {21, 0, -2}, corners));

  // It walks to the edge nearest the island and counts as arrived there,
  // rather than leaving the game waiting for ever.
  NavMeshAgent& a = Spawn({-2, 0, 0});
  ASSERT_TRUE(a.SetDestination({20, 0, 0}));
  ASSERT_TRUE(WalkUntilArrived(a, 10));
  // The first floor ends at x = 4 and its mesh somewhat earlier, by about the agent's radius, so
  // the agent has to stop between 3.4 and 4.
  EXPECT_GT(a.transform().position().x, 3.4f);
  EXPECT_LT(a.transform().position().x, 4.f);
}

// Floors at heights that are and are not whole cells above the bake's base:
// the answers and the agents' transforms must stand on the floor itself.
class NavMeshFloorHeight : public NavTest, public ::testing::WithParamInterface<float> {};

TEST_P(NavMeshFloorHeight, AgentsAndQueriesStandOnTheFloor) {
  const float h = GetParam();
  NavBakeInput in;
  in.floors.push_back({{0, h, 0}, {10, 10}});
  in.floors.push_back({{15, h + 3.f, 0}, {10, 10}});  // a second level, out of climbing reach
  BakeOrFail(in);
  Vec3 out;
  ASSERT_TRUE(nav().SamplePosition({1, h, 1}, 0.05f, out));
  EXPECT_NEAR(out.y, h, 1e-3);
  ASSERT_TRUE(nav().SamplePosition({15, h + 3.f, 1}, 0.05f, out));
  EXPECT_NEAR(out.y, h + 3.f, 1e-3);

  // Spawned half a metre too high on purpose. No frame passes before the next check, so the height
  // must be right as soon as the component is added.
  NavMeshAgent& a = Spawn({-3, h + 0.5f, -3});
  EXPECT_NEAR(a.transform().position().y, h, 1e-3) << "placed onto the floor";
  ASSERT_TRUE(a.SetDestination({3, h, 3}));
  ASSERT_TRUE(WalkUntilArrived(a, 10));
  EXPECT_NEAR(a.transform().position().y, h, 1e-3);
  EXPECT_LT(Flat(a.transform().position(), {3, h, 3}), 0.1f);
}

// The upper level lies 3 m above each of these, so -2.05 tests one floor below zero and one at
// 0.95.
INSTANTIATE_TEST_SUITE_P(Heights, NavMeshFloorHeight, ::testing::Values(0.f, 0.25f, 1.37f, -2.05f));

TEST_F(NavMesh, RebakeKeepsAgentsWhereTheyAreAndReplans) {
  BakeOrFail(Yard());
  NavMeshAgent& a = Spawn({-8, 0, -3});
  ASSERT_TRUE(a.SetDestination({8, 0, -3}));
  // One second of walking, so that the new bake meets an agent on its way with a path of the old
  // mesh.
  Frames(60);
  const Vec3 before = a.transform().position();
  ASSERT_GT(before.x, -7.f);

  // A new box right across the agent's way.
  NavBakeInput moved = Yard();
  // The box spans x 3.5 to 4.5 and z -6 to 0. It reaches into the wall, so no gap is left between
  // the two and the straight way at z = -3 is closed.
  moved.obstacles.push_back({{4, 1, -3}, {1, 2, 6}, 0});
  BakeOrFail(moved);
  EXPECT_EQ(nav().agentCount(), 1u);
  EXPECT_LT(glm::distance(a.transform().position(), before), 0.05f);
  // No frame has passed since the bake. The old path belongs to the old mesh, so the order must
  // count as pending again, and the game must not read an arrival from it.
  EXPECT_TRUE(a.pathPending());
  EXPECT_FALSE(Arrived(a));

  bool entered = false;
  // Steps by hand instead of with WalkUntilArrived, because the position must be checked against
  // the new box in every frame, not only at the end.
  for (int i = 0; i < 600 && !Arrived(a); ++i) {
    Frames(1);
    entered = entered || InFootprint(a.transform().position(), moved.obstacles.back());
  }
  EXPECT_TRUE(Arrived(a));
  EXPECT_FALSE(entered);
  EXPECT_LT(Flat(a.transform().position(), {8, 0, -3}), 0.1f);
}

class NavAgent : public NavTest {
 protected:
  void SetUp() override {
    // The base class makes the world, so it has to run before the bake.
    NavTest::SetUp();
    yard = Yard();
    BakeOrFail(yard);
  }
  // Kept so that tests can check positions against its boxes and bake it again.
  NavBakeInput yard;
};

class NavAgentArrival : public NavAgent, public ::testing::WithParamInterface<float> {};

TEST_P(NavAgentArrival, ReachesAPointBehindTheWallWithoutEnteringAnyBox) {
  NavMeshAgent& a = Spawn({0, 0, -6});
  a.stoppingDistance(GetParam());
  const Vec3 goal(0, 0, 6);
  ASSERT_TRUE(a.SetDestination(goal));
  bool arrived = false;
  // At most 20 seconds. The loop ends in the first frame in which the check holds, so the
  // distances below are those the game would see at that moment, before the agent has come to
  // rest.
  for (int i = 0; i < 20 * 60 && !arrived; ++i) {
    Frames(1);
    const Vec3 p = a.transform().position();
    for (const NavObstacle& o : yard.obstacles) ASSERT_FALSE(InFootprint(p, o)) << "frame " << i;
    arrived = Arrived(a);
  }
  ASSERT_TRUE(arrived);
  EXPECT_LE(a.remainingDistance(), a.stoppingDistance());
  // With a stopping distance of 0 the check holds only when remainingDistance reads 0, and the
  // agent may still be kArrivalEpsilon short of the goal then. The 0.01 is slack.
  EXPECT_LE(Flat(a.transform().position(), goal), GetParam() + NavMeshAgent::kArrivalEpsilon + 0.01f);

  // It brakes and then stands; the check keeps holding.
  Frames(60);
  const Vec3 rest = a.transform().position();
  EXPECT_LE(Flat(rest, goal), GetParam() + 0.2f);
  Frames(120);
  EXPECT_LT(glm::distance(a.transform().position(), rest), 1e-3f);
  EXPECT_LT(glm::length(a.velocity()), 1e-3f);
  EXPECT_TRUE(Arrived(a));
  // At rest the path is gone, yet the check above still holds, since an agent without a path has 0
  // m left.
  EXPECT_FALSE(a.hasPath());
}

INSTANTIATE_TEST_SUITE_P(StoppingDistance, NavAgentArrival, ::testing::Values(0.f, 1.5f));

// The path query supplies the expected length, while minCorners and detour make sure that the
// layout really forces a way round.
struct Layout {
  const char* name;
  NavBakeInput (*build)();
  Vec3 from, to;
  std::size_t minCorners;  // corners of the real path, ends included
  float detour;            // metres the path is at least longer than the straight line
  friend void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }
};

class NavAgentRemaining : public NavTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(NavAgentRemaining, IsTheLengthOfThePathAroundTheObstacles) {
  const Layout& l = GetParam();
  BakeOrFail(l.build());
  std::vector<Vec3> corners;
  ASSERT_TRUE(nav().CalculatePath(l.from, l.to, corners));
  ASSERT_GE(corners.size(), l.minCorners);
  const float truth = PathLength(corners);

  NavMeshAgent& a = Spawn(l.from);
  ASSERT_TRUE(a.SetDestination(l.to));
  // On a large mesh the search is spread over several steps, so the path gets up to half a second
  // to appear.
  for (int i = 0; i < 30 && a.pathPending(); ++i) Frames(1);
  ASSERT_FALSE(a.pathPending());
  ASSERT_TRUE(a.hasPath());
  // The crowd's corridor may take a slightly longer way than the best path.
  EXPECT_NEAR(a.remainingDistance(), truth, std::max(0.3f, truth * 0.03f));
  // Tells a path length from a straight-line distance. For Wall the line is 12 m and the value
  // must exceed 14, with a real path of about 16.5; for Zigzag it must exceed 18 + 20 = 38.
  EXPECT_GT(a.remainingDistance(), glm::distance(l.from, l.to) + l.detour);

  // Half a second later it has shrunk by about the distance walked.
  const Vec3 p0 = a.transform().position();
  const float r0 = a.remainingDistance();
  Frames(30);
  const float walked = glm::distance(p0, a.transform().position());
  EXPECT_GT(walked, 0.5f);
  // The walked distance is taken straight between two positions, so the 0.25 m also has to take up
  // any bend in the way.
  EXPECT_NEAR(r0 - a.remainingDistance(), walked, 0.25f);
}

// Pillars asks for no detour, because the way between thin pillars is hardly longer than the
// straight line; what counts there is the search over many polygons.
INSTANTIATE_TEST_SUITE_P(
    Layouts, NavAgentRemaining,
    ::testing::Values(Layout{"Wall", Yard, {0, 0, -6}, {0, 0, 6}, 4, 2.f},
                      Layout{"Zigzag", Zigzag, {0, 0, -9}, {0, 0, 9}, 7, 20.f},
                      Layout{"Pillars", Pillars, {-9.5f, 0, -9.5f}, {9.5f, 0, 9.5f}, 3, 0.f}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(NavAgent, PathIsPendingUntilTheNextStep) {
  NavMeshAgent& a = Spawn({0, 0, -6});
  EXPECT_FALSE(a.pathPending());
  EXPECT_EQ(a.remainingDistance(), 0.f) << "no destination";
  ASSERT_TRUE(a.SetDestination({4, 0, -8}));
  EXPECT_TRUE(a.pathPending());
  EXPECT_FALSE(a.hasPath());
  // Infinity, not 0, while the path is pending: even a check that looks at the distance alone
  // cannot take the order for an arrival.
  EXPECT_EQ(a.remainingDistance(), std::numeric_limits<float>::infinity());
  EXPECT_FALSE(Arrived(a));
  Frames(1);
  EXPECT_FALSE(a.pathPending());
  EXPECT_TRUE(a.hasPath());
  // From (0, -6) to (4, -8) is 4.47 m; after a single step the agent has hardly moved.
  EXPECT_NEAR(a.remainingDistance(), std::hypot(4.f, 2.f), 0.05f);
  EXPECT_LT(glm::distance(a.destination(), Vec3(4, 0, -8)), 1e-3f);

  a.ResetPath();
  EXPECT_FALSE(a.hasPath());
  EXPECT_EQ(a.remainingDistance(), 0.f);
  // The 0.2 m allowed below is room for braking.
  Frames(60);
  EXPECT_LT(Flat(a.transform().position(), {0, 0, -6}), 0.2f) << "it stopped instead of walking on";
}

// The game sets a destination in Update and checks arrival right after, every
// frame. This walker does exactly that and notes the frames.
class Walker : public Component {
 public:
  Vec3 target{0, 0, 0};
  bool sent = false;
  // An arrivedFrame of 0 means not arrived yet. That works because an arrival has to come after
  // the frame of the order, so it can never fall on frame 0.
  std::uint64_t sentFrame = 0, arrivedFrame = 0;
  void Update() override {
    auto* a = GetComponent<NavMeshAgent>();
    // A refused order is tried again in the next frame. The arrival check below also runs in the
    // very Update that gave the order, which is when a state left from before the order would
    // show.
    if (!sent) {
      sent = a->SetDestination(target);
      sentFrame = world().time().frameCount();
    }
    if (sent && !arrivedFrame && Arrived(*a)) arrivedFrame = world().time().frameCount();
  }
};

struct Errand {
  const char* name;
  Vec3 target;
  float stoppingDistance;
  std::uint64_t maxFrames;  // frames from the order to the arrival
  friend void PrintTo(const Errand& e, std::ostream* os) { *os << e.name; }
};

class NavAgentErrand : public NavAgent, public ::testing::WithParamInterface<Errand> {};

TEST_P(NavAgentErrand, ArrivalIsNeverReadBeforeThePathExists) {
  NavMeshAgent& a = Spawn({2, 0, -6});
  a.stoppingDistance(GetParam().stoppingDistance);
  Walker& w = a.gameObject().AddComponent<Walker>();
  // Set before the first frame, as Update reads it only until the order is accepted.
  w.target = GetParam().target;
  for (int i = 0; i < 20 * 60 && !w.arrivedFrame; ++i) Frames(1);
  ASSERT_TRUE(w.sent);
  ASSERT_NE(w.arrivedFrame, 0u) << "never arrived";
  // Strictly later: an arrival in the frame of the order would have been read without a path.
  EXPECT_GT(w.arrivedFrame, w.sentFrame);
  EXPECT_LE(w.arrivedFrame - w.sentFrame, GetParam().maxFrames);
  // The target inside the wall, z = -0.2, is moved out to the mesh's edge, between -0.7 and -0.95
  // by the band tested above, so by 0.75 m at most.
  EXPECT_LT(Flat(a.destination(), GetParam().target), 0.9f) << "snapped to the nearest walkable point";
  // Measured from the agent's own destination, because the raw target may lie where no agent can
  // stand.
  EXPECT_LE(Flat(a.transform().position(), a.destination()),
            GetParam().stoppingDistance + NavMeshAgent::kArrivalEpsilon + 0.01f);
}

// Goals already within the stopping distance get two frames: one Update gives the order, the step
// finds the path, and the next Update may read the arrival. The others get 60 frames for each
// second of walking.
INSTANTIATE_TEST_SUITE_P(Errands, NavAgentErrand,
                         ::testing::Values(Errand{"WhereItStands", {2, 0, -6}, 0.f, 2},
                                           Errand{"WhereItStandsWithStoppingDistance", {2, 0, -6}, 1.f, 2},
                                           Errand{"AcrossTheYard", {-3, 0, 8}, 0.f, 15 * 60},
                                           Errand{"NearbyWithStoppingDistance", {3, 0, -6}, 2.f, 2},
                                           // Straight at the wall, up to it and into it: the goal
                                           // is on the edge of the mesh.
                                           Errand{"AgainstTheWall", {2, 0, -0.6f}, 0.f, 4 * 60},
                                           Errand{"IntoTheWall", {2, 0, -0.2f}, 0.f, 4 * 60}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(NavAgent, StoppedAgentStandsAndKeepsItsPath) {
  NavMeshAgent& a = Spawn({-8, 0, -3});
  ASSERT_TRUE(a.SetDestination({8, 0, -3}));
  Frames(60);
  a.isStopped(true);
  Frames(60);  // braking
  const Vec3 held = a.transform().position();
  const float remaining = a.remainingDistance();
  Frames(120);
  EXPECT_LT(glm::distance(a.transform().position(), held), 1e-3f);
  EXPECT_LT(glm::length(a.velocity()), 1e-3f);
  // Stopping only halts the agent. Path and remaining distance stay, unlike after ResetPath, so it
  // stands still without counting as arrived, and clearing the flag is enough to send it on.
  EXPECT_TRUE(a.hasPath());
  EXPECT_NEAR(a.remainingDistance(), remaining, 1e-3f);
  EXPECT_FALSE(Arrived(a));

  a.isStopped(false);
  EXPECT_TRUE(WalkUntilArrived(a, 10));
  EXPECT_LT(Flat(a.transform().position(), {8, 0, -3}), 0.1f);
}

struct Relocation {
  const char* name;
  bool reparent;  // under a parent placed elsewhere, instead of a plain move
  friend void PrintTo(const Relocation& r, std::ostream* os) { *os << r.name; }
};

class NavAgentRelocation : public NavAgent, public ::testing::WithParamInterface<Relocation> {};

TEST_P(NavAgentRelocation, DisabledAgentMovedByHandStartsFromTheNewPlace) {
  NavMeshAgent& a = Spawn({-8, 0, -3});
  ASSERT_TRUE(a.SetDestination({8, 0, -3}));
  Frames(60);
  a.enabled(false);
  // Disabling takes the agent out of the crowd at once, without a frame in between, and an order
  // given now is refused rather than kept for later.
  EXPECT_EQ(nav().agentCount(), 0u);
  EXPECT_FALSE(a.SetDestination({8, 0, -3}));
  EXPECT_FALSE(a.pathPending());

  const Vec3 spot(-7, 0, 7);
  if (GetParam().reparent) {
    GameObject& holder = world().CreateObject("holder");
    // The parent is both moved and turned, so local and world coordinates differ; mixing them up
    // would put the agent somewhere else.
    holder.transform().position({-9, 0, 9});
    holder.transform().rotation(math::Euler(0, 90, 0));
    a.transform().SetParent(&holder.transform(), true);
    a.transform().position(spot);
  } else {
    a.transform().position(spot);
  }
  Frames(5);  // frames pass while it is disabled: nothing pulls it back
  EXPECT_LT(glm::distance(a.transform().position(), spot), 1e-3f);

  a.enabled(true);
  EXPECT_EQ(nav().agentCount(), 1u);
  EXPECT_LT(glm::distance(a.transform().position(), spot), 1e-3f);
  ASSERT_TRUE(a.SetDestination({-2, 0, 7}));
  Frames(1);
  // One step covers only centimetres, so an agent that had resumed from its old place would be
  // metres off here.
  EXPECT_LT(glm::distance(a.transform().position(), spot), 0.05f) << "it started from the new place";
  EXPECT_TRUE(WalkUntilArrived(a, 10));
  EXPECT_LT(Flat(a.transform().position(), {-2, 0, 7}), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Ways, NavAgentRelocation,
                         ::testing::Values(Relocation{"Moved", false}, Relocation{"Reparented", true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(NavAgent, MovingAnEnabledAgentByHandWarpsIt) {
  NavMeshAgent& a = Spawn({-8, 0, -3});
  ASSERT_TRUE(a.SetDestination({-8, 0, 8}));
  Frames(30);
  // The crowd keeps a position of its own. When the transform no longer agrees with it, the next
  // step has to take over the written place instead of writing the old one back.
  a.transform().position({-2, 0, 8});
  Frames(1);
  EXPECT_LT(Flat(a.transform().position(), {-2, 0, 8}), 0.05f) << "not pulled back to where the crowd had it";
  EXPECT_TRUE(WalkUntilArrived(a, 5));
  EXPECT_LT(Flat(a.transform().position(), {-8, 0, 8}), 0.1f);
  EXPECT_LT(a.transform().position().x, -7.f);
}

TEST_F(NavAgent, WarpMovesOntoTheMeshAndKeepsTheDestination) {
  NavMeshAgent& a = Spawn({-8, 0, -3});
  ASSERT_TRUE(a.SetDestination({8, 0, -8}));
  Frames(30);
  EXPECT_FALSE(a.Warp({50, 0, 50})) << "no mesh there";
  Frames(1);
  // A failed warp changes nothing: the agent keeps its place and its path.
  EXPECT_TRUE(a.hasPath());

  ASSERT_TRUE(a.Warp({6, 0.7f, -8}));
  EXPECT_LT(glm::distance(a.transform().position(), Vec3(6, 0, -8)), 1e-3f);
  // The old path started elsewhere, so a new one is searched to the same destination. From (6, -8)
  // only 2 m are left, hence the short limit below.
  EXPECT_TRUE(a.pathPending());
  EXPECT_TRUE(WalkUntilArrived(a, 3));
  EXPECT_LT(Flat(a.transform().position(), {8, 0, -8}), 0.1f);
}

TEST_F(NavAgent, SeveralAgentsSentToOnePointSettleAroundIt) {
  const Vec3 goal(0, 0, -6);
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 8; ++i) {
    const float angle = static_cast<float>(i) * 0.785398f;
    // Steps of 45 degrees on a circle of 3.5 m. It comes within half a metre of the yard's edge (z
    // = -9.5) and of the counter (x = -3.5), so there is little room for a wider one.
    NavMeshAgent& a = Spawn(goal + Vec3(std::cos(angle), 0, std::sin(angle)) * 3.5f);
    a.stoppingDistance(0.5f);
    ASSERT_TRUE(a.SetDestination(goal));
    // Pointers are kept while more objects are created, so this relies on components keeping their
    // address.
    agents.push_back(&a);
  }
  for (int f = 0; f < 10 * 60; ++f) {
    Frames(1);
    for (NavMeshAgent* a : agents) {
      const Vec3 p = a->transform().position();
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
      ASSERT_LE(glm::length(a->velocity()), a->speed() * 1.01f) << "frame " << f;
      Vec3 on;
      // With a reach of 1 cm this finds a point only if the mesh is practically under the agent's
      // feet.
      ASSERT_TRUE(nav().SamplePosition(p, 0.01f, on)) << "left the mesh at frame " << f;
    }
  }
  // They crowd round the point without piling onto it: the nearest have
  // arrived and stand, the rest wait close by, and no two overlap by much.
  int arrived = 0;
  for (std::size_t i = 0; i < agents.size(); ++i) {
    const Vec3 p = agents[i]->transform().position();
    EXPECT_LT(Flat(p, goal), 2.f);
    if (Arrived(*agents[i])) {
      ++arrived;
      EXPECT_LT(glm::length(agents[i]->velocity()), 0.05f);
    }
    // Starting at i + 1 compares each pair once and no agent with itself.
    for (std::size_t j = i + 1; j < agents.size(); ++j)
      EXPECT_GT(Flat(p, agents[j]->transform().position()), 0.4f) << i << " and " << j;
  }
  EXPECT_GE(arrived, 1);
}

// Two groups that must pass each other through a gap one agent wide, the
// way leaving customers meet arriving ones at a doorway: nobody stays stuck,
// and everybody arrives.
TEST_F(NavAgent, GroupsCrossingThroughAGapOneAgentWideAllArrive) {
  NavBakeInput in;
  in.floors.push_back({{0, 0, 0}, {20, 20}});
  in.obstacles.push_back({{-4.9f, 1, 0}, {9, 2, 0.4f}, 0});  // the gap: x in [-0.4, 0.4]
  in.obstacles.push_back({{4.9f, 1, 0}, {9, 2, 0.4f}, 0});
  // Replaces the yard that SetUp baked; the agents below know only this layout.
  BakeOrFail(in);
  std::vector<NavMeshAgent*> agents;
  std::vector<Vec3> goals;
  for (int i = 0; i < 10; ++i) {
    const float x = -2.f + static_cast<float>(i % 5) * 1.f;
    const float z = i < 5 ? -3.f : 3.f;
    NavMeshAgent& a = Spawn({x, 0, z});
    a.stoppingDistance(0.3f);
    // The goal mirrors the start through the gap and lies half as far again behind it: from (-2,
    // -3) to (2, 4.5), and from (-2, 3) to (2, -4.5). So the two groups meet head on.
    goals.push_back({-x, 0, -z * 1.5f});
    ASSERT_TRUE(a.SetDestination(goals.back()));
    agents.push_back(&a);
  }
  int arrived = 0;
  for (int f = 0; f < 40 * 60 && arrived < 10; ++f) {
    Frames(1);
    // Counted afresh in every frame, so all ten must have arrived at the same time; one pushed off
    // its goal again does not count.
    arrived = 0;
    for (NavMeshAgent* a : agents) arrived += Arrived(*a) ? 1 : 0;
  }
  EXPECT_EQ(arrived, 10);
  for (std::size_t i = 0; i < agents.size(); ++i)
    EXPECT_LT(Flat(agents[i]->transform().position(), goals[i]), 1.f) << i;
}

TEST_F(NavAgent, NothingMovesWhileGameTimeStands) {
  NavMeshAgent& a = Spawn({-8, 0, -3});
  ASSERT_TRUE(a.SetDestination({8, 0, -3}));
  world().time().timeScale(0);
  Frames(30);
  EXPECT_LT(glm::distance(a.transform().position(), Vec3(-8, 0, -3)), 1e-6f);
  EXPECT_TRUE(a.pathPending()) << "no path is searched in a paused game";
  world().time().timeScale(1);
  Frames(30);
  const Vec3 walking = a.transform().position();
  EXPECT_GT(walking.x, -7.5f);
  world().time().timeScale(0);
  Frames(30);
  // Compared exactly: a pause in mid-walk must not change the position at all.
  EXPECT_EQ(a.transform().position(), walking);
}

TEST_F(NavAgent, DestroyingAWalkingAgentLeavesTheOthersWalking) {
  NavMeshAgent& doomed = Spawn({-8, 0, -3}, "doomed");
  NavMeshAgent& other = Spawn({-8, 0, -8}, "other");
  ASSERT_TRUE(doomed.SetDestination({8, 0, -3}));
  ASSERT_TRUE(other.SetDestination({8, 0, -8}));
  Frames(30);
  EXPECT_EQ(nav().agentCount(), 2u);
  world().Destroy(doomed.gameObject());
  Frames(1);
  // The count is read only after a frame has passed since Destroy, and the reference to the
  // destroyed agent is not used again.
  EXPECT_EQ(nav().agentCount(), 1u);
  EXPECT_TRUE(WalkUntilArrived(other, 10));

  // The freed slot serves a new agent.
  NavMeshAgent& late = Spawn({-8, 0, -3}, "late");
  EXPECT_EQ(nav().agentCount(), 2u);
  EXPECT_TRUE(late.SetDestination({-8, 0, 3}));
  EXPECT_TRUE(WalkUntilArrived(late, 5));
}

TEST_F(NavAgent, CrowdHoldsSixtyFourAgents) {
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 64; ++i) {
    // Four rows of 16, from x = -9 to 9 and z = -9 to -5.4. Some places lie 0.1 m from the
    // counter, closer than an agent can stand, and still every agent must get onto the mesh.
    const Vec3 at(-9 + static_cast<float>(i % 16) * 1.2f, 0, -9 + static_cast<float>(i / 16) * 1.2f);
    agents.push_back(&Spawn(at));
  }
  EXPECT_EQ(nav().agentCount(), 64u);
  for (NavMeshAgent* a : agents) {
    ASSERT_TRUE(a->isOnNavMesh());
    // Some goals fall into the turned box, such as (6.6, 6.2), and must be accepted all the same.
    ASSERT_TRUE(a->SetDestination(a->transform().position() + Vec3(0, 0, 14)));
  }
  for (int i = 0; i < 30; ++i) Frames(1);
  for (NavMeshAgent* a : agents) EXPECT_FALSE(a->pathPending());
}

TEST_F(NavAgent, FacesTheWayItWalksOnlyWhenAskedTo) {
  NavMeshAgent& turning = Spawn({-8, 0, -3});
  NavMeshAgent& fixed = Spawn({-8, 0, -8});
  fixed.updateRotation(false);
  const Quat start = fixed.transform().rotation();
  ASSERT_TRUE(turning.SetDestination({8, 0, -3}));
  ASSERT_TRUE(fixed.SetDestination({8, 0, -8}));
  Frames(60);
  EXPECT_GT(glm::dot(turning.transform().forward(), Vec3(1, 0, 0)), 0.99f);
  EXPECT_LT(math::Angle(fixed.transform().rotation(), start), 1e-3f);

  // Turning back takes 180 / angularSpeed seconds, not one frame.
  turning.angularSpeed(90);
  ASSERT_TRUE(turning.SetDestination({-8, 0, -3}));
  // Half a second at 90 degrees a second turns the agent by 45 at most, so about 135 of the 180
  // are left; an agent that turned in one frame would be near 0.
  Frames(30);
  EXPECT_GT(math::Angle(turning.transform().rotation(), math::LookRotation({-1, 0, 0})), 60.f);
}

TEST_F(NavAgent, RefusesDestinationsItCannotUse) {
  NavMeshAgent& a = Spawn({-8, 0, -3});
  EXPECT_FALSE(a.SetDestination({60, 0, 60})) << "no mesh near the point";
  EXPECT_FALSE(a.pathPending());
  a.enabled(false);
  EXPECT_FALSE(a.SetDestination({8, 0, -3}));
  a.enabled(true);
  nav().Clear();
  EXPECT_FALSE(a.isOnNavMesh());
  EXPECT_FALSE(a.SetDestination({8, 0, -3}));
  // Frames must also pass with an enabled agent and no mesh at all.
  Frames(2);
  BakeOrFail(yard);
  EXPECT_TRUE(a.isOnNavMesh()) << "placed again by the next bake";
  EXPECT_TRUE(a.SetDestination({8, 0, -3}));
}

TEST_F(NavAgent, AgentEnabledOffTheMeshJoinsWhenMovedOntoIt) {
  NavMeshAgent& a = Spawn({40, 0, 40});
  EXPECT_FALSE(a.isOnNavMesh());
  EXPECT_FALSE(a.SetDestination({0, 0, -6}));
  Frames(1);
  EXPECT_LT(glm::distance(a.transform().position(), Vec3(40, 0, 40)), 1e-6f) << "left where it was";
  // Nothing else is called on the agent: the next step has to notice the move by itself and put it
  // on the mesh.
  a.transform().position({-8, 0, -3});
  Frames(1);
  EXPECT_TRUE(a.isOnNavMesh());
  EXPECT_TRUE(a.SetDestination({-8, 0, 3}));
  EXPECT_TRUE(WalkUntilArrived(a, 5));
}
