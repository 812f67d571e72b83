// Costs of the gameplay scene, each beside a baseline in the same run.
//
//   BM_StoreFrame               one frame of the Trellwick scene during opening hours
//                               with customers in the store (the game's steady state)
//   BM_BareLoopSameObjects      a plain loop of virtual calls over as many objects as the
//                               scene has components (baseline)
//   BM_StoreDay                 one whole in-game day (360 s, 21,600 frames) of the store
//   BM_FullStoreFrame           one frame of the full store: every station owned, the
//                               expansion open, ten customers, the scripted player at work
//   BM_BareLoopFullStore        the bare loop over as many objects as that scene has (baseline)
//   BM_FullStoreDay             one whole in-game day of the full store with the scripted
//                               player; reports the process's peak resident memory (MB)
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ScriptedPlayer.h"
#include "engine/object/World.h"
#include "engine/prefs/PrefStore.h"
#include "scenes/SceneRegistry.h"
#include "store/Recycling_Manager.h"
#include "store/Recycling_Mechine.h"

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
      game::Recycling_Manager::instance
          ? static_cast<double>(game::Recycling_Manager::instance->CustomersSpawned.size())
          : 0;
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

// The baseline: a plain loop of virtual calls over `count` objects.
void BareLoop(benchmark::State& state, std::size_t count) {
  std::vector<std::unique_ptr<Base>> v;
  for (std::size_t i = 0; i < count; ++i) v.push_back(std::make_unique<Leaf>());
  for (auto _ : state)
    for (auto& p : v) p->Update();
  state.counters["objects"] = static_cast<double>(count);
}

void BM_BareLoopSameObjects(benchmark::State& state) {
  std::size_t count = 0;
  {
    auto w = OpenStore();
    count = w->componentRegistry().size();
  }
  BareLoop(state, count);
}
BENCHMARK(BM_BareLoopSameObjects)->Unit(benchmark::kMicrosecond);

// One in-game day (360 s of frames) of a world that `open` makes, untimed.
template <class Open>
void Day(benchmark::State& state, Open open) {
  for (auto _ : state) {
    state.PauseTiming();
    auto w = open();
    state.ResumeTiming();
    w->RunFor(360.0);
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
}

void BM_StoreDay(benchmark::State& state) { Day(state, OpenStore); }
BENCHMARK(BM_StoreDay)->Unit(benchmark::kMillisecond)->Iterations(2);

// The store grown up: every station bought, the expansion open (internal
// level 2), five billboards (a customer as soon as there is room: ten in the
// store), at 8.5 h, the scripted player on its own object as in a headless run.
std::unique_ptr<engine::World> OpenFullStore(bool player) {
  auto w = std::make_unique<engine::World>();
  w->prefs().SetInt("IsTutorial", 1);
  w->prefs().SetInt("level", 2);
  w->prefs().SetFloat("Time", 8.5f);
  w->prefs().SetFloat("CustomerMultiplier", 5.f);
  for (int board = 0; board < 8; ++board) w->prefs().SetInt("BillBoardStatus" + std::to_string(board), 1);
  w->prefs().SetFloat("GymCash", 100000.f);
  game::scenes::RegisterScenes(w->scenes());
  w->scenes().LoadImmediately("Trellwick");
  w->StepFrames(1);
  if (game::Recycling_Manager* store = game::Recycling_Manager::instance)
    for (game::Recycling_Mechine* m : store->Machines)
      if (m) w->prefs().SetInt(m->purchasedPref, 1);  // built by the station at start-up
  if (player) {
    engine::World::BuildScope scope(*w);
    engine::GameObject& persistent = w->CreateObject("ScriptedPlayer");
    w->scenes().DontDestroyOnLoad(persistent);
    app::ScriptedPlayerFactory(1)(persistent);
  }
  w->scenes().LoadImmediately("Trellwick");
  w->StepFrames(2);
  return w;
}

double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_FullStoreFrame(benchmark::State& state) {
  auto w = OpenFullStore(true);
  w->RunFor(30.0);  // the player has opened the doors and the store is full (about 10 h)
  for (auto _ : state) w->Step();
  state.counters["components"] = static_cast<double>(w->componentRegistry().size());
  state.counters["customers"] =
      game::Recycling_Manager::instance
          ? static_cast<double>(game::Recycling_Manager::instance->CustomersSpawned.size())
          : 0;
  state.counters["owned"] =
      game::Recycling_Manager::instance
          ? static_cast<double>(game::Recycling_Manager::instance->PurchasedMachines.size())
          : 0;
}
BENCHMARK(BM_FullStoreFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_BareLoopFullStore(benchmark::State& state) {
  std::size_t count = 0;
  {
    auto w = OpenFullStore(true);
    w->RunFor(30.0);
    count = w->componentRegistry().size();
  }
  BareLoop(state, count);
}
BENCHMARK(BM_BareLoopFullStore)->Unit(benchmark::kMicrosecond);

void BM_FullStoreDay(benchmark::State& state) {
  Day(state, [] { return OpenFullStore(true); });
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_FullStoreDay)->Unit(benchmark::kMillisecond)->Iterations(2)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
