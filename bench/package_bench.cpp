// Costs of the monetisation package, each beside a baseline in the same run.
//
//   BM_PackageTick               the package's share of a frame in the yard when
//                                nothing happens: the sandbox's frame step, the
//                                main-thread queue's drain, and the ticks of the
//                                facade, the hand-over and the toast view; with
//                                the heap allocations per frame
//   BM_FullStoreFrame            one frame of the full store (every station, ten
//                                customers, the scripted player) started without
//                                the package (baseline)
//   BM_FullStoreFrameWithPackage the same store reached as the game reaches it:
//                                splash, package start-up, menu, yard
//   BM_FullStoreGameDay/package:0  one in-game day (to 8.5 h of the next day)
//                                of that full store without the package
//                                (baseline)
//   BM_FullStoreGameDay/package:1  the same in-game day with the package as
//                                shipped: the ad breaks every 90 s, the
//                                scripted player watching them and taking the
//                                offers that pay (a skipped night ends the
//                                day early); the frames under a
//                                full-screen ad (game time standing still)
//                                counted apart
//   BM_FullStoreGameDay/package:2  the same with the night passing as it does
//                                without the package (the skip-the-night
//                                button unbound): the package's cost on the
//                                baseline's very day
//   BM_SplashToMenu              a start-up from the splash to the main menu with
//                                every service answering at once: the CPU it
//                                takes, and the frames and real seconds it spans
//   BM_SplashToMenuShippedProfile  the same with the shipped profile's latencies
//   BM_AdjusterTick/running:0    the quality adjuster's frame while the configuration
//                                keeps it dormant (baseline)
//   BM_AdjusterTick/running:1    its frame once it runs, between two 30 s re-checks
//   BM_SetQualityLevel           applying one quality level (baseline of the next)
//   BM_BenchmarkDevice           the start-up benchmark: the score, the level and
//                                its log line (analytics not ready, as at the splash)
//   BM_Recheck                   one 30 s re-check's rules: quality and resolution
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "AllocCounter.h"
#include "ads/OpenAdsManager.h"
#include "ads/ToastView.h"
#include "ads/Vantorix.h"
#include "app/ScriptedPlayer.h"
#include "clock/TimeManager.h"
#include "engine/object/World.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Button.h"
#include "scenes/SceneRegistry.h"
#include "sdk/AdScreen.h"
#include "sdk/Sandbox.h"
#include "services/FirebaseManager.h"
#include "services/QualityAdjuster.h"
#include "store/Recycling_Manager.h"
#include "store/Recycling_Mechine.h"
#include "ui/UIManager.h"

namespace {

bool MenuUp(engine::World& w) { return w.scenes().activeScene()->name() == "MainMenu"; }

// A world at the splash with the package's services answering at once (or
// as the shipped profile says).
std::unique_ptr<engine::World> AtTheSplash(sdk::Profile profile = sdk::Immediate()) {
  auto w = std::make_unique<engine::World>();
  game::scenes::RegisterScenes(w->scenes());
  w->Install<sdk::Sandbox>(sdk::SandboxOptions{.profile = std::move(profile)});
  w->scenes().LoadImmediately("Splash");
  return w;
}

// The grown-up store of the game benchmark, at 8.5 h with its doors about to
// open; with the package, reached through the splash and its start-up.
std::unique_ptr<engine::World> FullStore(bool package) {
  std::unique_ptr<engine::World> w = package ? AtTheSplash() : std::make_unique<engine::World>();
  engine::PrefStore& prefs = w->prefs();
  prefs.SetInt("IsTutorial", 1);
  prefs.SetInt("level", 2);
  prefs.SetFloat("Time", 8.5f);
  prefs.SetFloat("CustomerMultiplier", 5.f);
  prefs.SetFloat("GymCash", 100000.f);
  for (int board = 0; board < 8; ++board) prefs.SetInt("BillBoardStatus" + std::to_string(board), 1);
  if (package) {
    while (!MenuUp(*w)) w->Step();
  } else {
    game::scenes::RegisterScenes(w->scenes());
  }
  // Every station owned: the stations read their saved keys when they start.
  w->scenes().LoadImmediately("Trellwick");
  w->StepFrames(1);
  if (game::Recycling_Manager* store = game::Recycling_Manager::instance)
    for (game::Recycling_Mechine* m : store->Machines)
      if (m) prefs.SetInt(m->purchasedPref, 1);
  {
    engine::World::BuildScope scope(*w);
    engine::GameObject& persistent = w->CreateObject("ScriptedPlayer");
    w->scenes().DontDestroyOnLoad(persistent);
    app::ScriptedPlayerFactory(1)(persistent);
  }
  w->scenes().LoadImmediately("Trellwick");
  w->RunFor(30.0);  // the doors are open and the store has filled up
  return w;
}

void StoreFrame(benchmark::State& state, bool package) {
  auto w = FullStore(package);
  for (auto _ : state) w->Step();
  state.counters["customers"] =
      game::Recycling_Manager::instance
          ? static_cast<double>(game::Recycling_Manager::instance->CustomersSpawned.size())
          : 0;
  state.counters["package"] = pkg::Vantorix::Instance() ? 1 : 0;
}

void BM_FullStoreFrame(benchmark::State& state) { StoreFrame(state, false); }
BENCHMARK(BM_FullStoreFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_FullStoreFrameWithPackage(benchmark::State& state) { StoreFrame(state, true); }
BENCHMARK(BM_FullStoreFrameWithPackage)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// One in-game day of the full store: from its start (8.5 h, then 30 s) to
// 8.5 h of the next day, however the night passes (a skipped night ends it
// early, an ad stops the clock).
constexpr float kDayStart = 8.5f;
void BM_FullStoreGameDay(benchmark::State& state) {
  const bool package = state.range(0) != 0;
  double frames = 0, adFrames = 0, ads = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = FullStore(package);
    w->log().enabled(false);  // as the headless game plays
    if (state.range(0) == 2)  // the night passes as without the package
      game::UIManager::instance->skipTimeBtn->GetComponent<engine::Button>()->onClick.RemoveAllListeners();
    const int opened = package ? sdk::Sandbox::Get().screen().opened() : 0;
    const int day = game::UIManager::instance->Day();
    const auto dayDone = [day] {
      return game::UIManager::instance->Day() > day && game::TimeManager::instance->TimeOfDay() >= kDayStart;
    };
    frames = adFrames = 0;
    state.ResumeTiming();
    while (!dayDone() && frames < 10 * 21600) {
      adFrames += w->platform().application().paused() ? 1 : 0;
      w->Step();
      ++frames;
    }
    state.PauseTiming();
    ads = package ? sdk::Sandbox::Get().screen().opened() - opened : 0;
    w.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
  state.counters["frames_under_ads"] = adFrames;
  state.counters["ads_shown"] = ads;
}
BENCHMARK(BM_FullStoreGameDay)
    ->ArgName("package")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->MeasureProcessCPUTime();

void BM_PackageTick(benchmark::State& state) {
  auto w = FullStore(true);
  sdk::Sandbox& sandbox = sdk::Sandbox::Get();
  pkg::Vantorix& facade = *pkg::Vantorix::Instance();
  pkg::OpenAdsManager& handOver = *pkg::OpenAdsManager::Instance();
  pkg::ToastView& toast = *facade.GetComponent<pkg::ToastView>();
  const long long before = bench::Allocations();
  for (auto _ : state) {
    sandbox.OnFrameBegin();
    w->mainThread().Drain();
    facade.Update();
    handOver.Update();
    toast.Update();
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
  state.counters["pending_answers"] = static_cast<double>(sandbox.pendingAnswers());
}
BENCHMARK(BM_PackageTick)->Unit(benchmark::kNanosecond);

void SplashToMenu(benchmark::State& state, const sdk::Profile& profile) {
  double frames = 0, seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = AtTheSplash(profile);
    state.ResumeTiming();
    while (!MenuUp(*w)) w->Step();
    state.PauseTiming();
    frames = static_cast<double>(w->time().frameCount());
    seconds = w->time().unscaledTime();
    w.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
  state.counters["real_seconds"] = seconds;
}

void BM_SplashToMenu(benchmark::State& state) { SplashToMenu(state, sdk::Immediate()); }
BENCHMARK(BM_SplashToMenu)->Unit(benchmark::kMicrosecond)->Iterations(50);

// The shipped profile's latencies: the frames are those of a second or so.
void BM_SplashToMenuShippedProfile(benchmark::State& state) { SplashToMenu(state, sdk::Profile{}); }
BENCHMARK(BM_SplashToMenuShippedProfile)->Unit(benchmark::kMicrosecond)->Iterations(20);

// A world with the adjuster alone, past its first tick when running.
struct Adjuster {
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  pkg::QualityAdjuster* adjuster = nullptr;
  explicit Adjuster(bool running) {
    world->log().enabled(false);  // as the game runs after the main menu (LowMemory)
    pkg::FirebaseManager::Instance().EnableQualityAdjuster = running;
    adjuster = &world->CreateObject("QualityAdjuster").AddComponent<pkg::QualityAdjuster>();
    world->StepFrames(2);
  }
};

void BM_AdjusterTick(benchmark::State& state) {
  Adjuster a(state.range(0) != 0);
  pkg::QualityAdjuster& q = *a.adjuster;
  const long long before = bench::Allocations();
  for (auto _ : state) {
    q.Update();  // game time stands still here: never a re-check
    benchmark::DoNotOptimize(q.lastCheckTime);
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
  state.counters["benchmarked"] = q.DoOnce ? 1 : 0;
}
BENCHMARK(BM_AdjusterTick)->ArgName("running")->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

void BM_SetQualityLevel(benchmark::State& state) {
  Adjuster a(false);
  for (auto _ : state) a.adjuster->SetUltraQuality();
}
BENCHMARK(BM_SetQualityLevel)->Unit(benchmark::kNanosecond);

void BM_BenchmarkDevice(benchmark::State& state) {
  Adjuster a(false);
  for (auto _ : state) a.adjuster->BenchmarkDevice();
}
BENCHMARK(BM_BenchmarkDevice)->Unit(benchmark::kMicrosecond);

void BM_Recheck(benchmark::State& state) {
  Adjuster a(false);
  for (auto _ : state) {
    a.adjuster->AdjustQualitySettings();
    a.adjuster->AdjustDynamicResolution();
  }
}
BENCHMARK(BM_Recheck)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
