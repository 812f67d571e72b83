#pragma once
// The game's preference backend: one SQLite file in WAL mode.
//
//  1. Open (main thread) checks an existing file before touching it: its
//     write-ahead journal first (WalDamage: committed frames SQLite would
//     drop), then, on a read-only connection, quick_check, the format
//     version and the table's shape, so a file it refuses is left exactly as
//     it was, journal included. Then it opens the file for writing, or
//     creates it, and reads every row; Load hands those rows to the store.
//     A row the game could not have written (text for a number, a number
//     for a text, NULL, a blob, an unknown kind, a number beyond int or
//     float) is a damaged entry: listed in damaged(), not loaded, and left
//     in the file until the game writes its key again.
//  2. Afterwards the connection is used only by the store's writer thread
//     (Commit), and after the writer stopped by whoever destroys the backend.
//     A backend made synchronous (asynchronous(false), before the store is
//     made) commits on the store's own thread instead: headless play at a
//     fixed step, which outruns any disk, so that a kill still loses no more
//     than the write-behind's interval.
//  3. Commit applies a batch in one BEGIN IMMEDIATE ... COMMIT transaction,
//     deleteAll first, retrying the BEGIN for about 100 ms while another
//     connection holds the write lock. A killed process leaves the last
//     committed batch in full and nothing of the one in progress.
//  4. synchronous=NORMAL and automatic checkpoints off: after a commit, when
//     kCheckpointCommits commits or kCheckpointPages WAL pages piled up, the
//     committing thread asks the checkpointer (a thread with a connection of
//     its own) for a PASSIVE checkpoint, which never waits for readers and
//     never holds up a commit: its fsyncs are off the committing thread. A
//     checkpoint that fails (other than busy) fails the result of the next
//     commit, naming the journal, although that commit is safe in the WAL;
//     and while checkpoints fail, a WAL of kMaxWalPages or more takes no
//     further commit, so it stays bounded. Every failing commit asks again.
//     When commits outrun the checkpointer (headless play), a checkpoint
//     never finds the journal without newer frames and it cannot start over;
//     from kForcedCheckpointPages on, the committing thread checkpoints
//     between its commits.
//
// Table prefs(key TEXT PRIMARY KEY, type INTEGER, value ANY), STRICT.
// type: 0 int (INTEGER), 1 float (REAL when finite, else the INTEGER bit
// pattern, since SQLite stores a NaN REAL as NULL), 2 text (TEXT, any bytes).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/prefs/PrefStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePrefBackend final : public PrefBackend {
 public:
  static constexpr int kCheckpointCommits = 32;
  static constexpr int kCheckpointPages = 256;         // 1 MiB of 4 KiB pages
  static constexpr int kForcedCheckpointPages = 1024;  // 4 MiB: the committing thread checkpoints itself
  static constexpr int kMaxWalPages = 2048;            // 8 MiB: the WAL a failing checkpoint may leave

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

  struct DamagedEntry {
    std::string key;
    std::string why;  // a few words: "it is the text \"x\", not a number"
  };
  const std::vector<DamagedEntry>& damaged() const { return damaged_; }

  // Whether the write-ahead journal `wal` (a store's "-wal" file) holds
  // committed frames that SQLite would not replay, because a frame before
  // them is damaged: SQLite stops at the first frame that fails its check
  // and would drop every commit after it. Returns why, or nothing when the
  // journal is whole, absent, empty, or only torn at its end (the tail a
  // power loss leaves, which held no finished commit).
  static std::optional<std::string> WalDamage(const std::filesystem::path& wal);

  ~SqlitePrefBackend() override;
  SqlitePrefBackend(const SqlitePrefBackend&) = delete;
  SqlitePrefBackend& operator=(const SqlitePrefBackend&) = delete;

  void Load(const std::function<void(std::string, PrefValue)>& out) override;
  std::optional<std::string> Commit(const PrefBatch& batch) override;
  bool asynchronous() const override { return asynchronous_; }
  void asynchronous(bool on) { asynchronous_ = on; }  // before a store is made on it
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
  void RequestCheckpoint();
  void Checkpoint(sqlite3* db);  // on either connection, from its thread
  void RecordCheckpoint(int rc);
  std::optional<std::string> CheckpointError();
  void CheckpointLoop();
  static int OnWalCommit(void* self, sqlite3* db, const char* name, int pages);

  std::filesystem::path file_;
  Db db_;  // declared before the statements: finalized first, closed last
  Stmt begin_, commit_, rollback_, upsert_, erase_, eraseAll_;
  std::vector<std::pair<std::string, PrefValue>> loaded_;  // from Open until Load
  std::vector<DamagedEntry> damaged_;
  bool asynchronous_ = true;
  int walPages_ = 0;  // WAL frames after the last commit (committing thread)
  int commitsSinceCheckpoint_ = 0;

  // The checkpointer; its connection is used by its thread only.
  Db checkpointDb_;
  std::thread checkpointer_;
  std::mutex checkpointRunning_;  // held while either connection checkpoints
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWake_;
  bool checkpointWanted_ = false;               // guarded by checkpointMutex_
  bool checkpointStop_ = false;                 // guarded
  std::optional<std::string> checkpointError_;  // guarded: the last checkpoint's failure, while it fails
  std::atomic<std::uint64_t> commits_{0};
  std::atomic<std::uint64_t> checkpoints_{0};
};

}  // namespace engine
