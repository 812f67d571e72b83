// The desktop window's frame, phase by phase, beside a baseline in the same
// run: the yard at 1280 x 720 under SDL's offscreen driver (Mesa's llvmpipe
// here), the scripted player at work in a store past its tutorial.
//
//   BM_EmptyFrame        clear and swap only (baseline: what any frame costs)
//   BM_Frame/shadows:0   a whole frame of the game, each phase timed with the
//   BM_Frame/shadows:1   GPU finished after it (counters: step, renderList,
//                        uiList, draw3d, drawUi, swap, in ms per frame)
//   BM_FrameAtScale/percent:100  a whole frame (no shadows) at the full render
//   BM_FrameAtScale/percent:50   resolution, and at the half the dynamic resolution
//                        asks for below 30 fps (the HUD stays at full resolution)
//   BM_Lists             the engine-side lists alone, built again on the live
//                        world (counters: allocations per build: 0 when steady)
//
// Run with all cores, and as a 2-core machine would:
//   ./build/release/bench/window_bench
//   LP_NUM_THREADS=2 taskset -c 0,1 ./build/release/bench/window_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "AllocCounter.h"
#include "app/ScriptedPlayer.h"
#include "app/Windowed.h"
#include "engine/object/World.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/RenderList.h"
#include "engine/ui/UiDrawList.h"
#include "ui/UIManager.h"
#include "window/Window.h"

namespace {

constexpr int kWarmUpFrames = 900;  // the menu, the yard's load, the player's walk to work

window::Session* session = nullptr;

window::Session& Yard() {
  if (session) return *session;
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "junkyard-window-bench";
  std::filesystem::remove_all(dir);
  app::WindowRun run;
  run.session.dataDir = dir;
  run.session.player = app::ScriptedPlayerFactory(1);
  run.mute = true;
  run.width = 1280;
  run.height = 720;
  run.frames = 1 << 30;  // counted frames: a fixed step, no frame cap
  std::string why;
  int status = 0;
  static std::unique_ptr<window::Session> owned = window::Session::Open(run, std::cerr, &why, &status);
  if (!owned) {
    std::cerr << "window_bench: no window: " << why << "\n";
    std::exit(1);
  }
  engine::PrefStore& prefs = owned->world().prefs();
  prefs.SetInt("IsTutorial", 1);
  prefs.SetFloat("Time", 10.f);
  prefs.SetFloat("GymCash", 300.f);
  prefs.SetFloat("CustomerMultiplier", 3.f);
  for (int i = 0; i < kWarmUpFrames; ++i) owned->Frame();
  session = owned.get();
  return *session;
}

void SetShadows(bool on) {
  if (game::UIManager* hud = game::UIManager::instance) hud->SetShadows(on ? 1.f : 0.f);
}

void BM_EmptyFrame(benchmark::State& state) {
  window::Session& s = Yard();
  s.finishPhases(true);
  for (auto _ : state) s.EmptyFrame();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_Frame(benchmark::State& state) {
  window::Session& s = Yard();
  SetShadows(state.range(0) != 0);
  s.finishPhases(true);
  window::FrameTimes sum;
  for (auto _ : state) {
    s.Frame();
    const window::FrameTimes& t = s.times();
    sum.step += t.step;
    sum.renderList += t.renderList;
    sum.uiList += t.uiList;
    sum.draw3d += t.draw3d;
    sum.drawUi += t.drawUi;
    sum.swap += t.swap;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["step"] = sum.step / n;
  state.counters["renderList"] = sum.renderList / n;
  state.counters["uiList"] = sum.uiList / n;
  state.counters["draw3d"] = sum.draw3d / n;
  state.counters["drawUi"] = sum.drawUi / n;
  state.counters["swap"] = sum.swap / n;
  SetShadows(false);
}
BENCHMARK(BM_Frame)->ArgName("shadows")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_FrameAtScale(benchmark::State& state) {
  window::Session& s = Yard();
  SetShadows(false);
  engine::QualitySettings& quality = s.world().platform().quality();
  quality.resolutionScale(static_cast<float>(state.range(0)) / 100.f);
  s.finishPhases(true);
  double draw3d = 0, total = 0;
  for (auto _ : state) {
    s.Frame();
    draw3d += s.times().draw3d;
    total += s.times().total;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["draw3d"] = draw3d / n;
  state.counters["frame"] = total / n;
  quality.resolutionScale(1.f);
}
BENCHMARK(BM_FrameAtScale)
    ->ArgName("percent")
    ->Arg(100)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

void BM_Lists(benchmark::State& state) {
  window::Session& s = Yard();
  const engine::Screen& screen = s.world().platform().screen();
  const engine::Vec2 size(static_cast<float>(screen.width()), static_cast<float>(screen.height()));
  engine::RenderList render;
  engine::UiDrawList ui;
  engine::BuildRenderList(s.world(), size, render);
  engine::BuildUiDrawList(s.world(), size, ui);
  const long long before = bench::Allocations();
  for (auto _ : state) {
    engine::BuildRenderList(s.world(), size, render);
    engine::BuildUiDrawList(s.world(), size, ui);
    benchmark::DoNotOptimize(render.instanceCount() + ui.size());
  }
  state.counters["allocations"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
  state.counters["instances"] = static_cast<double>(render.instanceCount());
  state.counters["widgets"] = static_cast<double>(ui.size());
}
BENCHMARK(BM_Lists)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
