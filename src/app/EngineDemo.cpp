/*
 * Builds a small scene of walkers, boxes and a baked navigation mesh, and plays it for a number of
 * fixed-length days. Each Walker loops in a routine and reports its arrivals to the
 * ArrivalCounter, which RunEngineDemo reads after each day. RegisterEngineDemo has to run first,
 * because the scene is loaded by name.
 */
#include "app/EngineDemo.h"

#include <ostream>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/object/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/MeshRenderer.h"

namespace app {

namespace {

constexpr float kDaySeconds = 20.f;  // game seconds per demo day

// Keeps two counts: today, which RunEngineDemo resets, and DemoArrivals in the save, which goes on
// growing. The destructor clears instance only if it still points here, so a newer counter is not
// unhooked by an older one going away.
struct ArrivalCounter : engine::Component {
  static inline ArrivalCounter* instance = nullptr;
  ArrivalCounter() { instance = this; }
  ~ArrivalCounter() override {
    if (instance == this) instance = nullptr;
  }
  int today = 0;
  void Arrived() {
    ++today;
    engine::prefs().SetInt("DemoArrivals", engine::prefs().GetInt("DemoArrivals") + 1);
  }
};

// Walks to random points of the floor, waits a moment at each, forever.
struct Walker : engine::Component {
  engine::NavMeshAgent* agent = nullptr;
  void Start() override {
    agent = GetComponent<engine::NavMeshAgent>();
    StartRoutine(Wander());
  }
  engine::Routine Wander() {
    for (;;) {
      // The floor spans -10 to 10 on both axes, so goals stay at least 2 units inside its edge.
      const engine::Vec3 goal(engine::rng().Range(-8.f, 8.f), 0, engine::rng().Range(-8.f, 8.f));
      agent->SetDestination(goal);
      co_await engine::NextFrame();
      // The distance counts only once the path is ready, and within 0.3 units is near enough.
      auto arrived = [this] { return !agent->pathPending() && agent->remainingDistance() <= 0.3f; };
      co_await engine::WaitUntil(arrived);
      if (ArrivalCounter::instance) ArrivalCounter::instance->Arrived();
      co_await engine::Wait(engine::rng().Range(0.5f, 1.5f));
    }
  }
};

void BuildDemo(engine::Scene&) {
  auto& floor = engine::CreateObject("Floor");
  auto& fr = floor.AddComponent<engine::MeshRenderer>();
  fr.shape(engine::MeshShape::Plane);
  fr.size({20, 0, 20});
  engine::NavBakeInput input;
  input.floors.push_back({engine::Vec3(0, 0, 0), engine::Vec2(20, 20)});
  for (int i = 0; i < 4; ++i) {
    // The index picks the corner: its low bit gives x, its half gives z, so i = 1 lands at (4, -4)
    // and i = 2 at (-4, 4). A height of 0.5 rests a box 1 high on the floor.
    const engine::Vec3 c((i % 2 ? 4.f : -4.f), 0.5f, (i / 2 ? 4.f : -4.f));
    auto& box = engine::CreateObject("Box");
    box.transform().position(c);
    auto& r = box.AddComponent<engine::MeshRenderer>();
    r.shape(engine::MeshShape::Box);
    r.size({2, 1, 2});
    // Same centre and size as the drawn box, so walkers go round what is seen.
    input.obstacles.push_back({c, engine::Vec3(2, 1, 2), 0.f});
  }
  std::string error;
  // A failed bake is only logged; the rest of the scene is still built.
  if (!engine::nav().Bake(input, &error)) engine::log().Error("demo: navigation bake failed: " + error);
  engine::CreateObject("Counter").AddComponent<ArrivalCounter>();
  for (int i = 0; i < 3; ++i) {
    auto& w = engine::CreateObject("Walker");
    // Starts at x = -8, 0 and 8 on z = 0, clear of the boxes, which begin 3 units from that line.
    w.transform().position({-8.f + 8.f * static_cast<float>(i), 0, 0});
    w.AddComponent<engine::NavMeshAgent>();
    w.AddComponent<Walker>();
  }
}

}  // namespace

void RegisterEngineDemo() { engine::scenes().Register("EngineDemo", BuildDemo); }

void RunEngineDemo(int days, std::ostream& out) {
  engine::World& w = engine::world();
  w.scenes().LoadImmediately("EngineDemo");
  out << "Engine demo (the store game itself is not playable yet): walkers on a navigation mesh.\n";
  for (int day = 1; day <= days; ++day) {
    // Only the day's count restarts; the world is kept, so walkers carry on from where they stood.
    // With 30 arrivals saved, a day of 7 prints 7 and 37.
    if (ArrivalCounter::instance) ArrivalCounter::instance->today = 0;
    w.RunFor(kDaySeconds);
    const int today = ArrivalCounter::instance ? ArrivalCounter::instance->today : 0;
    out << "day " << day << ": arrivals " << today << ", saved arrivals over all runs "
        << engine::prefs().GetInt("DemoArrivals") << "\n";
  }
}

}  // namespace app
