// Costs of the save, each beside its baseline in the same run.
//
//   BM_SqliteCommit50Keys       one transaction of 50 changed keys (what the
//                               writer thread does per flush; WAL, synchronous NORMAL)
//   BM_FrameWithDirtyKeys       a world frame that changes 50 keys (baseline)
//   BM_FrameStartingFlush       the same frame that also hands the batch to the
//                               writer thread (the frame must not wait on the disk)
//   BM_HeadlessSecondOfPlay/0   a second of fixed-step play committing on the
//                               playing thread (headless), beside /1 (a writer
//                               thread never waited for) and /2 (waited for)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/object/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/SaveStore.h"
#include "engine/prefs/SqlitePrefBackend.h"

namespace fs = std::filesystem;

namespace {

fs::path FreshDir(const char* name) {
  fs::path p =
      fs::temp_directory_path() / (std::string("jy-bench-") + name + "-" + std::to_string(::getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

std::vector<std::string> Keys() {
  std::vector<std::string> keys;
  for (int i = 0; i < 50; ++i) keys.push_back("BillPrice " + std::to_string(i));
  return keys;
}

void BM_SqliteCommit50Keys(benchmark::State& state) {
  const fs::path dir = FreshDir("commit");
  auto opened = engine::SqlitePrefBackend::Open(dir / "save.db");
  if (!opened.backend) {
    state.SkipWithError("cannot open the store");
    return;
  }
  const auto keys = Keys();
  engine::PrefBatch batch;
  float v = 0;
  for (auto _ : state) {
    state.PauseTiming();
    batch.changes.clear();
    v += 1;
    for (const auto& k : keys) batch.changes.push_back({k, engine::PrefValue::Float(v)});
    state.ResumeTiming();
    benchmark::DoNotOptimize(opened.backend->Commit(batch));
  }
  opened.backend.reset();
  fs::remove_all(dir);
}
BENCHMARK(BM_SqliteCommit50Keys)->Unit(benchmark::kMicrosecond);

void FrameBench(benchmark::State& state, bool flush) {
  const fs::path dir = FreshDir(flush ? "flush" : "noflush");
  {
    engine::SaveStoreOpening opening = engine::OpenSaveStore(dir);
    engine::WorldOptions o;
    o.prefs = std::move(opening.backend);
    engine::World w(std::move(o));
    w.prefs().flushInterval(1e9);  // only the explicit flush below writes
    const auto keys = Keys();
    float v = 0;
    for (auto _ : state) {
      v += 1;
      for (const auto& k : keys) w.prefs().SetFloat(k, v);
      if (flush) w.prefs().Flush();
      w.Step();
      state.PauseTiming();
      if (flush) w.prefs().WaitIdle();  // keep the writer's queue short between frames
      state.ResumeTiming();
    }
  }
  fs::remove_all(dir);
}
void BM_FrameWithDirtyKeys(benchmark::State& state) { FrameBench(state, false); }
void BM_FrameStartingFlush(benchmark::State& state) { FrameBench(state, true); }
BENCHMARK(BM_FrameWithDirtyKeys)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameStartingFlush)->Unit(benchmark::kMicrosecond);

// A second of headless play as far as the save sees it: 60 fixed-step
// frames, each writing the clock's hour and a few more keys, the write-behind
// flushing once a second and checkpointing every 32 commits. The argument:
//   0  commits on the playing thread (what headless play does: a kill loses
//      at most the last second)
//   1  commits on the writer thread, never waited for (the baseline; a kill
//      can lose every batch queued behind a slow checkpoint)
//   2  commits on the writer thread, each waited for by the next frame
void BM_HeadlessSecondOfPlay(benchmark::State& state) {
  const fs::path dir = FreshDir(("mode" + std::to_string(state.range(0))).c_str());
  {
    engine::SaveStoreOpening opening = engine::OpenSaveStore(dir);
    if (state.range(0) == 0) opening.backend->asynchronous(false);
    engine::WorldOptions o;
    o.prefs = std::move(opening.backend);
    engine::World w(std::move(o));
    w.prefs().maxLag(state.range(0) == 2 ? 0.0 : 1e9);
    const auto keys = Keys();
    float hours = 0;
    for (auto _ : state) {
      for (int frame = 0; frame < 60; ++frame) {
        hours += 1.f / 3600.f;
        w.prefs().SetFloat("Time", hours);
        for (std::size_t k = 0; k < 5; ++k)
          w.prefs().SetFloat(keys[(static_cast<std::size_t>(frame) + k) % keys.size()], hours);
        w.Step();
      }
    }
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_HeadlessSecondOfPlay)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
