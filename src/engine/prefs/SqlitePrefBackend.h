#pragma once
// The game's preference backend: one SQLite file in WAL mode.
//
//  1. Open (main thread) checks an existing file on a read-only connection
//     first (quick_check, format version, the table's shape, every row
//     decodes), so a file it refuses is left exactly as it was, journal
//     included. Then it opens the file for writing, or creates it, and reads
//     every row; Load hands those rows to the store.
//  2. Afterwards the connection is used only by the store's writer thread
//     (Commit), and after the writer stopped by whoever destroys the backend.
//  3. Commit applies a batch in one BEGIN IMMEDIATE ... COMMIT transaction,
//     deleteAll first, retrying the BEGIN for about 100 ms while another
//     connection holds the write lock. A killed process leaves the last
//     committed batch in full and nothing of the one in progress.
//  4. synchronous=NORMAL and automatic checkpoints off: after a commit, when
//     kCheckpointCommits commits or kCheckpointPages WAL pages piled up, the
//     writer runs a PASSIVE checkpoint (it never waits for readers).
//
// Table prefs(key TEXT PRIMARY KEY, type INTEGER, value ANY), STRICT.
// type: 0 int (INTEGER), 1 float (REAL when finite, else the INTEGER bit
// pattern, since SQLite stores a NaN REAL as NULL), 2 text (TEXT, any bytes).
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/prefs/PrefStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePrefBackend final : public PrefBackend {
 public:
  static constexpr int kCheckpointCommits = 32;
  static constexpr int kCheckpointPages = 256;  // 1 MiB of 4 KiB pages

  enum class OpenStatus {
    Ok,
    Damaged,   // not a database, failed its check, or not a save store: move it aside
    Unusable,  // cannot be opened or written for another reason (locked, read-only, I/O)
  };
  struct Opened {
    OpenStatus status = OpenStatus::Unusable;
    std::unique_ptr<SqlitePrefBackend> backend;  // when Ok
    std::string reason;                          // otherwise: why, in a few words
  };
  static Opened Open(const std::filesystem::path& file);

  ~SqlitePrefBackend() override;
  SqlitePrefBackend(const SqlitePrefBackend&) = delete;
  SqlitePrefBackend& operator=(const SqlitePrefBackend&) = delete;

  void Load(const std::function<void(std::string, PrefValue)>& out) override;
  std::optional<std::string> Commit(const PrefBatch& batch) override;
  bool asynchronous() const override { return true; }
  std::string describe() const override { return file_.string(); }

  const std::filesystem::path& file() const { return file_; }
  // Counters, readable from any thread.
  std::uint64_t commits() const { return commits_.load(std::memory_order_relaxed); }
  std::uint64_t checkpoints() const { return checkpoints_.load(std::memory_order_relaxed); }

 private:
  struct DbClose {
    void operator()(sqlite3* db) const;
  };
  struct StmtFinalize {
    void operator()(sqlite3_stmt* s) const;
  };
  using Db = std::unique_ptr<sqlite3, DbClose>;
  using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

  explicit SqlitePrefBackend(std::filesystem::path file) : file_(std::move(file)) {}
  static Db Connect(const std::filesystem::path& file, int flags, int& rc);
  int Begin();
  int Apply(const PrefBatch& batch);
  void MaybeCheckpoint();
  static int OnWalCommit(void* self, sqlite3* db, const char* name, int pages);

  std::filesystem::path file_;
  Db db_;  // declared before the statements: finalized first, closed last
  Stmt begin_, commit_, rollback_, upsert_, erase_, eraseAll_;
  std::vector<std::pair<std::string, PrefValue>> loaded_;  // from Open until Load
  int walPages_ = 0;                                       // WAL frames after the last commit (writer thread)
  int commitsSinceCheckpoint_ = 0;
  std::atomic<std::uint64_t> commits_{0};
  std::atomic<std::uint64_t> checkpoints_{0};
};

}  // namespace engine
