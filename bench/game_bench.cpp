// Costs of the gameplay scene, each beside a baseline in the same run.
//
//   BM_StoreFrame               one frame of the Trellwick scene during opening hours
//                               with customers in the store (the game's steady state)
//   BM_StoreFrameNoStats        the same frames with the day statistics taken out (their
//                               component destroyed, so the store's reports do nothing):
//                               the baseline of the statistics' cost per frame
//   BM_CashWrite / NoStats      one cash write (its HUD, sound and listeners), counted by the
//                               day statistics and not (the counting's cost per event)
//   BM_BareLoopSameObjects      a plain loop of virtual calls over as many objects as the
//                               scene has components once it is warm (baseline)
//   BM_StoreDay                 one whole in-game day (360 s, 21,600 frames) of the store
//   BM_FullStoreFrame           one frame of the full store: every station owned, the
//                               expansion open, ten customers, the HUD, the scripted
//                               player at work
//   BM_FullStoreFrameNoPlayer   the same without the scripted player: the engine and
//                               the game alone
//   BM_BareLoopFullStore        the bare loop over as many objects as the full store has
//                               once it is warm (baseline)
//   BM_FullStoreClosing         the full store from 17:30 to 18:30 with five billboards:
//                               every frame timed; the 99th percentile and the worst
//                               frame, and the customers still inside half an hour after
//                               the closing
//   BM_FullStoreDay             one whole in-game day of the full store with the scripted
//                               player; reports the process's peak resident memory (MB)
//   BM_YardFrameOnSave/D        a frame of the yard with the scripted player on a save of
//                               day D (its bills included: every one paid but the last)
//   BM_YardDayOnSave/D          a whole day of that game
//   BM_SessionStart             a headless session's start (world, save, main menu, Play)
//                               to the yard's first frame; `cold_ms` is the first one of
//                               the process, which bakes the navigation mesh
// Every frame benchmark reports `allocs_per_frame`: heap allocations of the
// whole program per measured frame (the scripted player's included where it
// plays), and `allocating_frames`, the share of frames that allocated at all.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "app/ScriptedPlayer.h"
#include "engine/object/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Button.h"
#include "scenes/MainMenuScene.h"
#include "scenes/SceneRegistry.h"
#include "store/Recycling_Manager.h"
#include "store/Recycling_Mechine.h"
#include "store/StoreStats.h"
#include "ui/BillLedger.h"
#include "ui/MainMenu.h"
#include "ui/UIManager.h"

namespace {

using Clock = std::chrono::steady_clock;

// Frames of `w` stepped inside the benchmark loop, with the allocations they
// made and the share of frames that made any (a customer starting an
// activity allocates; a steady frame must not).
void MeasureFrames(benchmark::State& state, engine::World& w) {
  const long long before = bench::Allocations();
  long long allocating = 0;
  for (auto _ : state) {
    const long long at = bench::Allocations();
    w.Step();
    allocating += bench::Allocations() != at ? 1 : 0;
  }
  const long long made = bench::Allocations() - before;
  const auto frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["allocs_per_frame"] = static_cast<double>(made) / frames;
  state.counters["allocating_frames"] = static_cast<double>(allocating) / frames;
  state.counters["components"] = static_cast<double>(w.componentRegistry().size());
  state.counters["updating"] = static_cast<double>(w.updatingComponents());
  if (const game::Recycling_Manager* store = game::Recycling_Manager::instance) {
    state.counters["customers"] = static_cast<double>(store->CustomersSpawned.size());
    state.counters["owned"] = static_cast<double>(store->PurchasedMachines.size());
  }
}

void AddScriptedPlayer(engine::World& w) {
  engine::World::BuildScope scope(w);
  engine::GameObject& persistent = w.CreateObject("ScriptedPlayer");
  w.scenes().DontDestroyOnLoad(persistent);
  app::ScriptedPlayerFactory(1)(persistent);
}

void WriteSave(engine::PrefStore& prefs, int day);

// A headless session: the world on a day-10 save, the main menu, Play, and the
// frames until the yard has run its first one.
double SessionStartMs() {
  const auto t0 = Clock::now();
  {
    auto w = std::make_unique<engine::World>();
    WriteSave(w->prefs(), 10);
    game::scenes::RegisterScenes(w->scenes());
    w->scenes().LoadImmediately(game::scenes::kMainMenuScene);
    w->Step();
    game::MainMenu* menu = w->FindObjectOfType<game::MainMenu>();
    if (!menu || !menu->PlayBtn || !menu->PlayBtn->Click()) return -1;
    for (int i = 0; i < 10 && !game::UIManager::instance; ++i) w->Step();
    if (!game::UIManager::instance) return -1;
    w->Step();  // the yard's first frame
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  }
}

// Registered first, so that its first session is the process's first: the
// navigation mesh is baked, not copied from the cache. The time is the
// session's start alone (its world's teardown is not counted).
void BM_SessionStart(benchmark::State& state) {
  static const double cold = SessionStartMs();
  for (auto _ : state) state.SetIterationTime(SessionStartMs() / 1000.0);
  state.counters["cold_ms"] = cold;
}
BENCHMARK(BM_SessionStart)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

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
  MeasureFrames(state, *w);
}
// A fixed count keeps every measured frame inside opening hours.
BENCHMARK(BM_StoreFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void WithoutStats(engine::World& w) {
  if (game::StoreStats* stats = game::StoreStats::instance) w.Destroy(*stats);
  w.Step();
}

void BM_StoreFrameNoStats(benchmark::State& state) {
  auto w = OpenStore();
  WithoutStats(*w);
  w->RunFor(60.0);
  MeasureFrames(state, *w);
}
BENCHMARK(BM_StoreFrameNoStats)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void CashWrites(benchmark::State& state, bool counted) {
  auto w = OpenStore();
  if (!counted) WithoutStats(*w);
  float sign = 1;
  for (auto _ : state) {
    game::Recycling_Manager::Cash(game::Recycling_Manager::Cash() + sign);
    sign = -sign;
  }
  state.counters["counted"] = game::StoreStats::instance ? 1 : 0;
}
void BM_CashWrite(benchmark::State& state) { CashWrites(state, true); }
BENCHMARK(BM_CashWrite)->Unit(benchmark::kMicrosecond);
void BM_CashWriteNoStats(benchmark::State& state) { CashWrites(state, false); }
BENCHMARK(BM_CashWriteNoStats)->Unit(benchmark::kMicrosecond);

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

// As many objects as the measured scene has components once it is warm (its
// customers made), not at its first frame.
void BM_BareLoopSameObjects(benchmark::State& state) {
  std::size_t count = 0;
  {
    auto w = OpenStore();
    w->RunFor(60.0);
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
// level 2), `boards` billboards (five or more: a customer as soon as there is
// room, ten in the store), at `hour`, the scripted player on its own object
// as in a headless run when `player`.
std::unique_ptr<engine::World> OpenFullStore(bool player, float hour = 8.5f, int boards = 8) {
  auto w = std::make_unique<engine::World>();
  w->prefs().SetInt("IsTutorial", 1);
  w->prefs().SetInt("level", 2);
  w->prefs().SetFloat("Time", hour);
  w->prefs().SetFloat("CustomerMultiplier", static_cast<float>(std::min(boards, 5)));
  for (int board = 0; board < boards; ++board)
    w->prefs().SetInt("BillBoardStatus" + std::to_string(board), 1);
  w->prefs().SetFloat("GymCash", 100000.f);
  game::scenes::RegisterScenes(w->scenes());
  w->scenes().LoadImmediately("Trellwick");
  w->StepFrames(1);
  if (game::Recycling_Manager* store = game::Recycling_Manager::instance)
    for (game::Recycling_Mechine* m : store->Machines)
      if (m) w->prefs().SetInt(m->purchasedPref, 1);  // built by the station at start-up
  if (player) AddScriptedPlayer(*w);
  w->scenes().LoadImmediately("Trellwick");
  w->StepFrames(2);
  if (!player)
    if (game::Recycling_Manager* store = game::Recycling_Manager::instance) store->ShopStatus(true);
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
  MeasureFrames(state, *w);
}
BENCHMARK(BM_FullStoreFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_FullStoreFrameNoPlayer(benchmark::State& state) {
  auto w = OpenFullStore(false);
  w->RunFor(30.0);
  MeasureFrames(state, *w);
}
BENCHMARK(BM_FullStoreFrameNoPlayer)->Unit(benchmark::kMicrosecond)->Iterations(3000);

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

// From 17:30 (the store full) to 18:30: the closing sends everyone to the exit
// at once. One iteration is the whole hour.
void BM_FullStoreClosing(benchmark::State& state) {
  std::vector<double> frames;  // microseconds
  double inside = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = OpenFullStore(true, 16.5f, 5);
    w->RunFor(15.0);  // an hour: the store fills
    frames.clear();
    frames.reserve(60 * 15 * 2);
    state.ResumeTiming();
    for (int f = 0; f < 60 * 30; ++f) {  // two hours of frames: the closing and what follows
      const auto t0 = Clock::now();
      w->Step();
      frames.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    state.PauseTiming();
    const game::Recycling_Manager* store = game::Recycling_Manager::instance;
    inside = store ? static_cast<double>(store->CustomersSpawned.size()) : 0;
    w.reset();
    state.ResumeTiming();
  }
  std::sort(frames.begin(), frames.end());
  if (!frames.empty()) {
    state.counters["p99_us"] = frames[frames.size() * 99 / 100];
    state.counters["max_us"] = frames.back();
    state.counters["median_us"] = frames[frames.size() / 2];
  }
  state.counters["inside_after"] = inside;
}
BENCHMARK(BM_FullStoreClosing)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_FullStoreDay(benchmark::State& state) {
  Day(state, [] { return OpenFullStore(true); });
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_FullStoreDay)->Unit(benchmark::kMillisecond)->Iterations(2)->MeasureProcessCPUTime();

// A game on day `day` as the scripted player leaves it: the tutorial done, at
// the third level, four billboards, some stations, and a bill for every
// finished day, each paid but the last; at 8.5 h, the player on its object.
void WriteSave(engine::PrefStore& prefs, int day) {
  prefs.SetInt("IsTutorial", 1);
  prefs.SetInt("Day", day);
  prefs.SetInt("level", 2);
  prefs.SetInt("xp", 100);
  prefs.SetFloat("Time", 8.5f);
  prefs.SetFloat("CustomerMultiplier", 4.f);
  for (int board = 0; board < 4; ++board) prefs.SetInt("BillBoardStatus" + std::to_string(board), 1);
  prefs.SetFloat("GymCash", 5000.f);
  for (int d = 1; d < day; ++d) {
    prefs.SetFloat("BillPrice " + std::to_string(d), 250.f);
    if (d < day - 1) prefs.SetInt("BillStatus " + std::to_string(d), 1);
  }
  game::BillLedger::Read(prefs, day - 1).Write(prefs);
}

std::unique_ptr<engine::World> OpenSave(int day) {
  auto w = std::make_unique<engine::World>();
  WriteSave(w->prefs(), day);
  game::scenes::RegisterScenes(w->scenes());
  AddScriptedPlayer(*w);
  w->scenes().LoadImmediately("Trellwick");
  w->StepFrames(2);
  return w;
}

void BM_YardFrameOnSave(benchmark::State& state) {
  auto w = OpenSave(static_cast<int>(state.range(0)));
  w->RunFor(60.0);  // doors open, customers inside (about 12:30)
  MeasureFrames(state, *w);
}
BENCHMARK(BM_YardFrameOnSave)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_YardDayOnSave(benchmark::State& state) {
  const int day = static_cast<int>(state.range(0));
  Day(state, [day] { return OpenSave(day); });
}
BENCHMARK(BM_YardDayOnSave)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
