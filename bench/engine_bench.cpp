// Engine costs, each beside a baseline measured in the same run.
//
//   BM_BareVirtualLoop/1000     1,000 virtual Update calls on tightly packed objects (baseline)
//   BM_BareVirtualLoopSized     the same over objects sized and placed like components (baseline)
//   BM_WorldFrame/1000          one world frame with 1,000 started components
//   BM_RoutinesWaiting/1000     one frame with 1,000 routines waiting on game time
//   BM_RoutinesResuming/1000    one frame with 1,000 routines resuming every frame
//   BM_PrefGetInt / SetInt      the preference store's in-memory map
//   BM_SteadyFrameAllocations   heap allocations per steady-state frame (counter)
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "engine/object/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefStore.h"

namespace {

struct Ticker : engine::Component {
  int n = 0;
  void Update() override { benchmark::DoNotOptimize(++n); }
};

struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void Update() = 0;
};
struct Plain : PlainBase {
  int n = 0;
  void Update() override { benchmark::DoNotOptimize(++n); }
};

void BM_BareVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainBase>> v;
  for (int i = 0; i < state.range(0); ++i) v.push_back(std::make_unique<Plain>());
  for (auto _ : state)
    for (auto& p : v) p->Update();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareVirtualLoop)->Arg(1000);

// The same loop over objects laid out like components: each as large as a
// component and allocated beside the object it belongs to.
struct PlainSized : PlainBase {
  char pad[sizeof(Ticker) - sizeof(PlainBase) - sizeof(int)];
  int n = 0;
  void Update() override { benchmark::DoNotOptimize(++n); }
};
void BM_BareVirtualLoopSized(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainBase>> v;
  std::vector<std::unique_ptr<char[]>> owners;
  for (int i = 0; i < state.range(0); ++i) {
    owners.push_back(std::make_unique<char[]>(sizeof(engine::GameObject)));
    v.push_back(std::make_unique<PlainSized>());
  }
  for (auto _ : state)
    for (auto& p : v) p->Update();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareVirtualLoopSized)->Arg(1000);

void BM_WorldFrame(benchmark::State& state) {
  engine::World w;
  for (int i = 0; i < state.range(0); ++i) w.CreateObject("t").AddComponent<Ticker>();
  w.StepFrames(2);
  for (auto _ : state) w.Step();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WorldFrame)->Arg(0)->Arg(1000);

struct Sleeper : engine::Component {
  engine::Routine Sleep() {
    for (;;) co_await engine::Wait(1e9f);
  }
  engine::Routine Spin() {
    for (;;) co_await engine::NextFrame();
  }
};

void BM_RoutinesWaiting(benchmark::State& state) {
  engine::World w;
  for (int i = 0; i < state.range(0); ++i) {
    auto& s = w.CreateObject("s").AddComponent<Sleeper>();
    s.StartRoutine(s.Sleep());
  }
  w.StepFrames(2);
  for (auto _ : state) w.Step();
}
BENCHMARK(BM_RoutinesWaiting)->Arg(1000);

void BM_RoutinesResuming(benchmark::State& state) {
  engine::World w;
  for (int i = 0; i < state.range(0); ++i) {
    auto& s = w.CreateObject("s").AddComponent<Sleeper>();
    s.StartRoutine(s.Spin());
  }
  w.StepFrames(2);
  for (auto _ : state) w.Step();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RoutinesResuming)->Arg(1000);

void BM_PrefGetInt(benchmark::State& state) {
  engine::PrefStore p;
  for (int i = 0; i < 200; ++i) p.SetInt("Key" + std::to_string(i), i);
  p.SetInt("MetalMachine2_Health", 3);
  for (auto _ : state) benchmark::DoNotOptimize(p.GetInt("MetalMachine2_Health", 3));
}
BENCHMARK(BM_PrefGetInt);

void BM_PrefSetFloat(benchmark::State& state) {
  engine::PrefStore p;
  for (int i = 0; i < 200; ++i) p.SetInt("Key" + std::to_string(i), i);
  float t = 0;
  for (auto _ : state) {
    t += 0.001f;
    p.SetFloat("Time", t);
  }
}
BENCHMARK(BM_PrefSetFloat);

void BM_SteadyFrameAllocations(benchmark::State& state) {
  engine::World w;
  for (int i = 0; i < 1000; ++i) {
    auto& go = w.CreateObject("t");
    go.AddComponent<Ticker>();
    if (i % 2 == 0) {
      auto& s = go.AddComponent<Sleeper>();
      s.StartRoutine(i % 4 == 0 ? s.Sleep() : s.Spin());
    }
  }
  w.StepFrames(10);
  long long frames = 0;
  const long long before = bench::Allocations();
  for (auto _ : state) {
    w.Step();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_SteadyFrameAllocations);

}  // namespace

namespace {
// A yard-sized scene: 300 static boxes (stations, each a parent with two child
// parts), 30 moving triggers. Baseline: the same boxes tested by a plain loop.
//   BM_PhysicsFrameYard             one world frame while the triggers move
//   BM_PhysicsFrameYardBodies       the same, the triggers on kinematic bodies, 20 resting crates
//   BM_PhysicsFrameYardAllocations  heap allocations per such frame (counter)
//   BM_RaycastYard                  one 2 m interaction ray
//   BM_BareBoxLoopYard              the ray against 330 boxes in a plain loop (baseline)
struct Yard {
  engine::World w;
  std::vector<engine::GameObject*> movers;
  // bodies: the movers ride kinematic bodies and 20 crates rest on the floor.
  explicit Yard(bool bodies = false) {
    engine::Random r(5);
    for (int i = 0; i < 100; ++i) {
      auto& station = w.CreateObject("station");
      station.transform().position({r.Range(-20.f, 20.f), 0, r.Range(-20.f, 20.f)});
      station.transform().rotation(engine::math::Euler(0, r.Range(0.f, 360.f), 0));
      station.layer(8);
      station.AddComponent<engine::BoxCollider>().size({1, 1, 1});
      for (int k = 0; k < 2; ++k) {
        auto& part = w.CreateObject("part", &station.transform());
        part.transform().localPosition({0, 1.f + static_cast<float>(k), 0});
        part.AddComponent<engine::BoxCollider>().size({0.5f, 0.5f, 0.5f});
      }
    }
    for (int i = 0; i < 30; ++i) {
      auto& m = w.CreateObject("trigger");
      m.transform().position({r.Range(-20.f, 20.f), 0.5f, r.Range(-20.f, 20.f)});
      auto& c = m.AddComponent<engine::SphereCollider>();
      c.radius(0.5f);
      c.isTrigger(true);
      if (bodies) m.AddComponent<engine::Rigidbody>().isKinematic(true);
      movers.push_back(&m);
    }
    for (int i = 0; bodies && i < 20; ++i) {
      auto& crate = w.CreateObject("crate");
      crate.transform().position({r.Range(-20.f, 20.f), 0.25f, r.Range(-20.f, 20.f)});
      crate.AddComponent<engine::BoxCollider>().size({0.5f, 0.5f, 0.5f});
      crate.AddComponent<engine::Rigidbody>();
    }
    w.StepFrames(2);
  }
};

// One frame: every mover steps along x, then the world steps.
void MoveAndStep(Yard& y, float t) {
  for (std::size_t i = 0; i < y.movers.size(); ++i)
    y.movers[i]->transform().Translate({std::sin(t + static_cast<float>(i)) * 0.05f, 0, 0});
  y.w.Step();
}

void BM_PhysicsFrameYard(benchmark::State& state) {
  Yard y;
  float t = 0;
  for (auto _ : state) MoveAndStep(y, t += 0.016f);
}
BENCHMARK(BM_PhysicsFrameYard);

// The same with bodies: lookups of the movers' bodies, and resting crates
// that search for their support every step.
void BM_PhysicsFrameYardBodies(benchmark::State& state) {
  Yard y(true);
  float t = 0;
  for (auto _ : state) MoveAndStep(y, t += 0.016f);
}
BENCHMARK(BM_PhysicsFrameYardBodies);

// Heap allocations per frame on the yard, with bodies (counter; 0 expected).
void BM_PhysicsFrameYardAllocations(benchmark::State& state) {
  Yard y(true);
  float t = 0;
  for (int i = 0; i < 600; ++i) MoveAndStep(y, t += 0.016f);  // buckets and scratch reach their size
  long long frames = 0;
  const long long before = bench::Allocations();
  for (auto _ : state) {
    MoveAndStep(y, t += 0.016f);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_PhysicsFrameYardAllocations);

void BM_RaycastYard(benchmark::State& state) {
  Yard y;
  engine::RaycastHit hit;
  float a = 0;
  for (auto _ : state) {
    a += 0.01f;
    engine::Ray ray({0, 1.5f, 0}, {std::cos(a), 0, std::sin(a)});
    benchmark::DoNotOptimize(y.w.physics().Raycast(ray, hit, 2.f, 1u << 8));
  }
}
BENCHMARK(BM_RaycastYard);

void BM_BareBoxLoopYard(benchmark::State& state) {
  std::vector<engine::Bounds> boxes;
  engine::Random r(5);
  for (int i = 0; i < 330; ++i)
    boxes.emplace_back(engine::Vec3(r.Range(-20.f, 20.f), 0, r.Range(-20.f, 20.f)), engine::Vec3(1));
  float a = 0;
  for (auto _ : state) {
    a += 0.01f;
    engine::Ray ray({0, 1.5f, 0}, {std::cos(a), 0, std::sin(a)});
    float best = 2.f, d = 0;
    for (auto& b : boxes)
      if (b.IntersectRay(ray, d, best)) best = d;
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_BareBoxLoopYard);
}  // namespace

BENCHMARK_MAIN();
