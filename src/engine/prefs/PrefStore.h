#pragma once
// The persistent key-value store: int, float and text values under text keys.
//
// Reads and writes hit an in-memory map; a write that changes a value marks
// its key dirty. Values are typed, and a read converts between the two
// kinds of number:
//   stored \ read   GetInt                      GetFloat         GetString
//   int             the value                   the value        default, reported
//   float           a whole value (saturated    the value        default, reported
//                   to int's range); else
//                   default, reported
//   text            default, reported           default, reported the value
// A missing key reads as the default. "Reported": one line per key and store
// to the problem sink (the world's log), and the stored value is left as it
// is (never written back) until the game writes that key itself.
//
// Contract of the write-behind, across frames:
//  1. Tick(now) starts a timer on the first tick that sees dirty keys; once
//     flushInterval real seconds have passed on that timer, the dirty keys go
//     to the backend in one batch (one transaction). Writes made meanwhile
//     join the same batch, so the store flushes at most once per interval.
//  2. Flush (pause, focus loss, scene change) and Save hand the dirty keys
//     over at once and stop the timer.
//  3. With an asynchronous backend a batch is committed on the store's writer
//     thread, in flush order: Flush only copies the dirty values and returns.
//  4. A batch whose commit failed is not lost: its keys are marked dirty again
//     (all keys, when it held a DeleteAll) on the main thread at the next Tick,
//     Flush or WaitIdle, and go out with the next flush. lastError() holds the
//     failure until a later commit succeeds.
//  5. WaitIdle flushes and returns once every batch handed over so far has been
//     committed or has failed (rule 4).
//  6. Close (quit) flushes, waits, retries a failed batch once, and stops the
//     writer. The store keeps answering reads; a later flush commits on the
//     calling thread.
//  7. The writer is never more than one batch behind: a flush while an
//     earlier batch still waits for the writer merges into it (the later
//     value of a key wins), and Tick waits for the batch in flight once it
//     has been handed over maxLag real seconds ago or more. So a killed
//     process loses at most the last flushInterval + maxLag seconds of
//     writes (headless play at a fixed step uses maxLag 0: one frame).
//
// The store belongs to the main thread: only the writer thread touches the
// backend between construction and Close, and the two meet only through the
// batch queue under the store's mutex.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

struct PrefValue {
  enum class Type : std::uint8_t { Int, Float, String };
  Type type = Type::Int;
  int i = 0;
  float f = 0;
  std::string s;

  static PrefValue Int(int v) { return {Type::Int, v, 0, {}}; }
  static PrefValue Float(float v) { return {Type::Float, 0, v, {}}; }
  static PrefValue String(std::string v) { return {Type::String, 0, 0, std::move(v)}; }
  // Same type and same stored value; floats compare by bit pattern, so NaN
  // equals the same NaN and -0 differs from +0.
  bool operator==(const PrefValue& o) const;
};

// One entry of a batch: a value to store, or (no value) a key to delete.
struct PrefChange {
  std::string key;
  std::optional<PrefValue> value;
};

struct PrefBatch {
  bool deleteAll = false;  // applied before the changes
  std::vector<PrefChange> changes;
  std::uint64_t sequence = 0;  // 1 for the first flush of a store, then +1
};

class PrefBackend {
 public:
  virtual ~PrefBackend() = default;
  // Reads every stored value; called once, on the main thread, before use.
  virtual void Load(const std::function<void(std::string key, PrefValue value)>& out) = 0;
  // Stores one batch atomically: all of it or none of it. Returns nothing on
  // success, else one message line. On the writer thread when asynchronous().
  virtual std::optional<std::string> Commit(const PrefBatch& batch) = 0;
  virtual bool asynchronous() const { return false; }
  // Where the values live, for messages ("memory", a file path).
  virtual std::string describe() const = 0;
};

// Backend for tests: values live in a shared table, so a second store made on
// the same table reads what the first one flushed ("reopening").
class MemoryPrefBackend final : public PrefBackend {
 public:
  using Table = std::unordered_map<std::string, PrefValue>;
  MemoryPrefBackend() : table_(std::make_shared<Table>()) {}
  explicit MemoryPrefBackend(std::shared_ptr<Table> table) : table_(std::move(table)) {}
  void Load(const std::function<void(std::string, PrefValue)>& out) override;
  std::optional<std::string> Commit(const PrefBatch& batch) override;
  std::string describe() const override { return "memory"; }
  const std::shared_ptr<Table>& table() const { return table_; }
  std::uint64_t commits() const { return commits_; }

 private:
  std::shared_ptr<Table> table_;
  std::uint64_t commits_ = 0;
};

class PrefStore {
 public:
  explicit PrefStore(std::unique_ptr<PrefBackend> backend = nullptr);
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  // Calls fn(key, value) for every stored key that begins with `prefix`, in
  // no particular order; it visits every entry of the store, so it is for
  // rare work (an index built once), not for a frame.
  void ForEachKey(std::string_view prefix,
                  const std::function<void(std::string_view key, const PrefValue& value)>& fn) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes the dirty keys now (asynchronously with an asynchronous backend).
  void Save() { Flush(); }

  // The write-behind timer (rule 1); realNow in real seconds, never decreasing.
  void Tick(double realNow);
  void Flush();
  void WaitIdle();
  void Close();

  double flushInterval() const { return flushInterval_; }
  void flushInterval(double s) { flushInterval_ = s; }  // real seconds
  double maxLag() const { return maxLag_; }
  void maxLag(double s) { maxLag_ = s; }  // real seconds (rule 7)
  // Where reads of unreadable values are reported (rule of the table above);
  // without a sink they are only counted.
  void problemSink(std::function<void(std::string_view)> sink) { problemSink_ = std::move(sink); }
  std::size_t problemsReported() const { return reported_.size(); }
  std::size_t dirtyCount() const { return dirty_.size() + (deleteAll_ ? 1 : 0); }
  std::size_t size() const { return size_; }
  std::uint64_t flushes() const { return flushes_; }
  // Only safe to inspect while no batch is in flight (after WaitIdle or Close),
  // unless the backend says otherwise.
  PrefBackend& backend() { return *backend_; }
  // The message of the last failed commit, while no later commit succeeded.
  std::optional<std::string> lastError() const;
  // lastError() holds a message; cheap enough for every frame.
  bool writeFailing() const { return hasError_.load(std::memory_order_acquire); }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  struct Entry {
    PrefValue value;
    bool present = true;  // false: deleted, kept until the deletion is handed over
    bool dirty = false;
  };
  using Map = std::unordered_map<std::string, Entry, Hash, std::equal_to<>>;
  using Node = Map::value_type;  // node addresses are stable across rehashing

  bool isDirty() const { return deleteAll_ || !dirty_.empty(); }
  const PrefValue* Find(std::string_view key) const;
  void Report(std::string_view key, const PrefValue& stored, std::string_view wanted) const;
  void WaitForWriter();      // every batch handed over is settled
  void WaitForHandedOver();  // the last batch handed over is settled
  static void Merge(PrefBatch& into, PrefBatch& later);
  void Put(std::string_view key, PrefValue v);
  void MarkDirty(Node& node);
  Node* FindNode(std::string_view key);
  PrefBatch TakeSpare();
  void Submit(PrefBatch batch);
  std::optional<std::string> CommitGuarded(const PrefBatch& batch);
  void RecordResult(PrefBatch& batch, std::optional<std::string> error);
  void TakeBackFailures();
  void Remark(const PrefBatch& failed);
  void WriterLoop();

  std::unique_ptr<PrefBackend> backend_;
  Map entries_;
  std::vector<Node*> dirty_;  // entries marked dirty, in order of first change
  std::size_t size_ = 0;      // present entries
  bool deleteAll_ = false;
  double flushInterval_ = 1.0;    // real seconds
  double maxLag_ = 0.25;          // real seconds
  double lastTick_ = 0;           // real seconds: the latest Tick
  double handedAt_ = 0;           // real seconds: the last Tick before the batch in flight was handed over
  std::uint64_t handedOver_ = 0;  // sequence of the last batch handed to the writer
  std::function<void(std::string_view)> problemSink_;
  mutable std::unordered_set<std::string> reported_;  // keys whose unreadable value was reported
  bool timing_ = false;                               // the write-behind timer runs
  double dirtySince_ = 0;                             // real seconds: when the timer started
  std::uint64_t flushes_ = 0;
  std::uint64_t sequence_ = 0;
  bool closed_ = false;
  std::vector<PrefBatch> failedScratch_;  // TakeBackFailures' working list

  // Shared with the writer thread; everything below is guarded by mutex_.
  std::thread writer_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::vector<PrefBatch> pending_;  // handed over, not yet taken by the writer
  std::vector<PrefBatch> failed_;   // commits that failed, for TakeBackFailures
  std::vector<PrefBatch> spare_;    // committed batches, reused to avoid allocating
  std::optional<std::string> lastError_;
  // A success of a batch with at least this sequence clears lastError_: the
  // first batch that carries the keys of every failed batch taken back.
  std::uint64_t clearErrorFrom_ = 0;
  bool busy_ = false;  // the writer holds batches it took from pending_
  bool stopping_ = false;
  std::atomic<bool> hasFailures_{false};   // failed_ is not empty; read without the lock
  std::atomic<bool> hasError_{false};      // lastError_ holds a message; read without the lock
  std::atomic<std::uint64_t> settled_{0};  // the last sequence committed or failed
};

}  // namespace engine
