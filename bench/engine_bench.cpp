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


BENCHMARK_MAIN();
