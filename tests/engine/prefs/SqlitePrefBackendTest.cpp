#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "PrefTestSupport.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/SaveStore.h"
#include "engine/prefs/SqlitePrefBackend.h"
#include "support/FaultyVfs.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class SqlitePrefs : public ::testing::Test {
 protected:
  SaveStoreOpening OpenChecked() {
    SaveStoreOpening opened = OpenSaveStore(dir.path());
    EXPECT_TRUE(opened) << opened.error;
    EXPECT_TRUE(opened.messages.empty());
    return opened;
  }
  prefs_test::TempDir dir;
};

// Commits as fast as the writer can make them outrun the checkpointer, whose
// checkpoints then always find newer frames; the committing thread copies the
// journal in itself once it is kForcedCheckpointPages long, so it still starts
// over and stops growing.
TEST_F(SqlitePrefs, WriterCheckpointsSoTheJournalStopsGrowing) {
  SaveStoreOpening opened = OpenChecked();
  const fs::path wal = opened.file.string() + "-wal";
  SqlitePrefBackend& backend = *opened.backend;
  PrefStore store(std::move(opened.backend));
  constexpr int kCommits = 200;
  std::uintmax_t largest = 0;
  for (int n = 0; n < kCommits; ++n) {
    store.SetInt("n", n);
    store.SetString("page", std::string(15 * 4096, static_cast<char>('a' + n % 26)));  // sixteen pages
    store.WaitIdle();
    largest = std::max(largest, fs::file_size(wal));
  }
  ASSERT_FALSE(store.lastError()) << *store.lastError();
  EXPECT_EQ(backend.commits(), static_cast<std::uint64_t>(kCommits));
  EXPECT_GE(backend.checkpoints(), 1u);
  // Without checkpoints it would hold every commit's frames: 3,200 pages.
  constexpr std::uintmax_t kFrame = 4096 + 24;
  EXPECT_LE(largest, 32 + (SqlitePrefBackend::kForcedCheckpointPages + 20) * kFrame);
}

// The store's own file cannot be written (so no checkpoint can copy the
// journal into it) while the journal can: the first checkpoint's failure is
// the failure of its commit, the journal stops growing at its bound, and
// once the disk recovers everything lands in the store.
TEST_F(SqlitePrefs, ACheckpointThatFailsIsReportedAndTheJournalStaysBounded) {
  testing_support::FaultyVfs disk;
  SaveStoreOpening opened = OpenChecked();
  const fs::path wal = opened.file.string() + "-wal";
  SqlitePrefBackend& backend = *opened.backend;
  PrefStore store(std::move(opened.backend));
  testing_support::FaultyVfs::failStoreWrites = true;

  // Sixteen pages or so a commit, each of them changed.
  const auto big = [](int n) { return std::string(15 * 4096, static_cast<char>('a' + n % 26)); };
  int firstFailure = -1;
  for (int n = 0; n < 200; ++n) {
    store.SetInt("n", n);
    store.SetString("big", big(n));
    store.WaitIdle();
    if (store.lastError() && firstFailure < 0) firstFailure = n;
  }
  ASSERT_GE(firstFailure, 0) << "never reported";
  // The checkpointer's failure comes with a commit soon after it; at the
  // latest, with the committing thread's own checkpoint at its threshold.
  EXPECT_LE(firstFailure, SqlitePrefBackend::kForcedCheckpointPages / 16 + 1);
  ASSERT_TRUE(store.lastError());
  EXPECT_NE(store.lastError()->find("its journal cannot be copied into it"), std::string::npos)
      << *store.lastError();
  EXPECT_GT(testing_support::FaultyVfs::failedWrites.load(), 0);
  // Bounded by the limit and one commit (SQLite's frames are a page and 24 bytes).
  EXPECT_LE(fs::file_size(wal), 32u + (SqlitePrefBackend::kMaxWalPages + 8u) * (4096u + 24u));
  EXPECT_GT(fs::file_size(wal), 32u + (SqlitePrefBackend::kMaxWalPages - 8u) * (4096u + 24u))
      << "the journal did fill up to its bound";

  testing_support::FaultyVfs::failStoreWrites = false;
  store.SetInt("n", 5000);
  store.WaitIdle();
  EXPECT_FALSE(store.lastError());
  EXPECT_GE(backend.checkpoints(), 1u);
  store.Close();
  SaveStoreOpening again = OpenChecked();
  PrefStore reopened(std::move(again.backend));
  EXPECT_EQ(reopened.GetInt("n"), 5000);
  EXPECT_TRUE(reopened.GetString("big") == big(199)) << "the last value written";
}

TEST_F(SqlitePrefs, CommitBlockedByAnotherWriterFailsThenIsWrittenOnceTheLockIsFree) {
  SaveStoreOpening opened = OpenChecked();
  const fs::path file = opened.file;
  auto store = std::make_unique<PrefStore>(std::move(opened.backend));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  store->SetInt("cash", 120);
  store->WaitIdle();
  const auto error = store->lastError();
  ASSERT_TRUE(error);
  EXPECT_NE(error->find(file.string()), std::string::npos) << *error;
  EXPECT_NE(error->find("locked"), std::string::npos) << *error;
  EXPECT_EQ(store->dirtyCount(), 1u);

  EXPECT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  store->WaitIdle();
  EXPECT_FALSE(store->lastError());
  store.reset();
  SaveStoreOpening again = OpenChecked();
  PrefStore reopened(std::move(again.backend));
  EXPECT_EQ(reopened.GetInt("cash"), 120);
}

std::string Key(int k) {
  std::string s = "k";
  s += std::to_string(k);
  return s;
}

// The child writes generation g to all keys, waits for the commit, reports g.
int WriteGenerations(const fs::path& dir, int reportFd, int keys) {
  SaveStoreOpening opened = OpenSaveStore(dir);
  if (!opened) return 2;
  PrefStore store(std::move(opened.backend));
  std::vector<std::string> names;
  for (int k = 0; k < keys; ++k) names.push_back(Key(k));
  for (std::int64_t g = store.GetInt("k0", 0) + 1;; ++g) {
    for (const std::string& name : names) store.SetInt(name, static_cast<int>(g));
    store.WaitIdle();
    if (store.lastError()) return 3;
    if (::write(reportFd, &g, sizeof g) != static_cast<ssize_t>(sizeof g)) return 4;
  }
}

TEST_F(SqlitePrefs, WriterKilledMidBurstLeavesItsLastCompleteFlush) {
  constexpr int kKeys = 50;
  struct Round {
    int reportsBeforeKill;
    useconds_t extraDelay;  // microseconds after the last report read
  };
  const std::vector<Round> rounds = {{3, 0}, {12, 150}, {30, 700}, {8, 2000}};
  std::int64_t last = 0;
  for (std::size_t r = 0; r < rounds.size(); ++r) {
    SCOPED_TRACE(r);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = prefs_test::ForkChild([&] {
      ::close(fds[0]);
      return WriteGenerations(dir.path(), fds[1], kKeys);
    });
    ::close(fds[1]);
    int reports = 0;
    std::int64_t g = 0;
    while (reports < rounds[r].reportsBeforeKill &&
           ::read(fds[0], &g, sizeof g) == static_cast<ssize_t>(sizeof g)) {
      last = g;
      ++reports;
    }
    if (rounds[r].extraDelay) ::usleep(rounds[r].extraDelay);
    ::kill(pid, SIGKILL);
    const int code = prefs_test::WaitExitCode(pid);
    while (::read(fds[0], &g, sizeof g) == static_cast<ssize_t>(sizeof g)) last = g;
    ::close(fds[0]);
    ASSERT_EQ(reports, rounds[r].reportsBeforeKill) << "the writer stopped by itself, exit code " << code;
    EXPECT_EQ(code, 128 + SIGKILL);

    SaveStoreOpening opened = OpenChecked();
    ASSERT_TRUE(opened);
    PrefStore store(std::move(opened.backend));
    const int stored = store.GetInt("k0", -1);
    EXPECT_EQ(store.size(), static_cast<std::size_t>(kKeys));
    for (int k = 0; k < kKeys; ++k) EXPECT_EQ(store.GetInt(Key(k), -1), stored) << k;
    // Committed before it was reported; the next one may have made it too.
    EXPECT_TRUE(stored == last || stored == last + 1) << "stored " << stored << ", last reported " << last;
  }
}

}  // namespace
