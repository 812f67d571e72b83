// Costs of the gameplay scene, each beside a baseline in the same run.
//
//   BM_StoreFrame               one frame of the Trellwick scene during opening hours
//                               with customers in the store (the game's steady state)
//   BM_BareLoopSameObjects      a plain loop of virtual calls over as many objects as the
//                               scene has components (baseline)
//   BM_StoreDay                 one whole in-game day (360 s, 21,600 frames) of the store
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/object/World.h"
#include "engine/prefs/PrefStore.h"
#include "scenes/SceneRegistry.h"
#include "store/Recycling_Manager.h"

namespace {

// A fresh store at 8.5 h with the tutorial done and four billboards (a
// customer every 5 s), doors open.
std::unique_ptr<engine::World> OpenStore() {
  auto w = std::make_unique<engine::World>();
  w->prefs().SetInt("IsTutorial", 1);
  w->prefs().SetFloat("Time", 8.5f);
  w->prefs().SetFloat("CustomerMultiplier", 4.f);
  w->prefs().SetFloat("GymCash", 1000.f);
  game::scenes::RegisterScenes(w->scenes());
  w->scenes().LoadImmediately("Trellwick");
  w->StepFrames(2);
  if (game::Recycling_Manager::instance) game::Recycling_Manager::instance->ShopStatus(true);
  return w;
}

void BM_StoreFrame(benchmark::State& state) {
  auto w = OpenStore();
  w->RunFor(60.0);  // customers are in the store by now
  for (auto _ : state) w->Step();
  state.counters["components"] = static_cast<double>(w->componentRegistry().size());
  state.counters["customers"] =
      game::Recycling_Manager::instance ? static_cast<double>(game::Recycling_Manager::instance->CustomersSpawned.size()) : 0;
}
// A fixed count keeps every measured frame inside opening hours.
BENCHMARK(BM_StoreFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

struct Base {
  virtual ~Base() = default;
  virtual void Update() = 0;
};
struct Leaf : Base {
  int n = 0;
  void Update() override { benchmark::DoNotOptimize(++n); }
};

void BM_BareLoopSameObjects(benchmark::State& state) {
  std::size_t count = 0;
  {
    auto w = OpenStore();
    count = w->componentRegistry().size();
  }
  std::vector<std::unique_ptr<Base>> v;
  for (std::size_t i = 0; i < count; ++i) v.push_back(std::make_unique<Leaf>());
  for (auto _ : state)
    for (auto& p : v) p->Update();
  state.counters["objects"] = static_cast<double>(count);
}
BENCHMARK(BM_BareLoopSameObjects)->Unit(benchmark::kMicrosecond);

void BM_StoreDay(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto w = OpenStore();
    state.ResumeTiming();
    w->RunFor(360.0);
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StoreDay)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
