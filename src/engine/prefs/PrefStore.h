#pragma once
// The persistent key-value store: int, float and text values under text keys.
//
// Reads and writes hit an in-memory map; a write marks its key dirty. Dirty
// keys are handed to the backend in one batch (one transaction) at most once
// per second of real time (Tick), and at once on Flush (pause, focus loss,
// scene change) and Close (quit). With an asynchronous backend the batch is
// committed on a writer thread: the frame never waits for the disk; Close
// waits for the writer to finish.
//
// Values are typed: reading a key with another type than it was written with
// returns the default. A missing key returns the default.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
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
  bool operator==(const PrefValue&) const = default;
};

// One entry of a batch: a value to store, or (no value) a key to delete.
struct PrefChange {
  std::string key;
  std::optional<PrefValue> value;
};

struct PrefBatch {
  bool deleteAll = false;  // applied before the changes
  std::vector<PrefChange> changes;
  std::uint64_t sequence = 0;
};

class PrefBackend {
 public:
  virtual ~PrefBackend() = default;
  // Reads every stored value; called once, on the main thread, before use.
  virtual void Load(const std::function<void(std::string key, PrefValue value)>& out) = 0;
  // Stores one batch atomically. On the writer thread when asynchronous().
  virtual void Commit(const PrefBatch& batch) = 0;
  virtual bool asynchronous() const { return false; }
  // Where the values live, for messages ("memory", a file path).
  virtual std::string describe() const = 0;
  // The last commit failed (disk full, folder read-only): one message line.
  virtual std::optional<std::string> lastError() const { return std::nullopt; }
};

// Backend for tests: values live in a shared table, so a second store made on
// the same table reads what the first one flushed ("reopening").
class MemoryPrefBackend final : public PrefBackend {
 public:
  using Table = std::unordered_map<std::string, PrefValue>;
  MemoryPrefBackend() : table_(std::make_shared<Table>()) {}
  explicit MemoryPrefBackend(std::shared_ptr<Table> table) : table_(std::move(table)) {}
  void Load(const std::function<void(std::string, PrefValue)>& out) override;
  void Commit(const PrefBatch& batch) override;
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
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes the dirty keys now (asynchronously with an asynchronous backend).
  void Save() { Flush(); }

  // Write-behind: flushes when keys are dirty and at least flushInterval real
  // seconds passed since the last flush.
  void Tick(double realNow);
  void Flush();
  // Flushes and waits until the backend has committed everything.
  void WaitIdle();
  // Flush, wait, stop the writer. The store keeps answering reads afterwards.
  void Close();

  double flushInterval() const { return flushInterval_; }
  void flushInterval(double s) { flushInterval_ = s; }
  std::size_t dirtyCount() const { return dirty_.size() + (deleteAll_ ? 1 : 0); }
  std::size_t size() const { return values_.size(); }
  std::uint64_t flushes() const { return flushes_; }
  PrefBackend& backend() { return *backend_; }
  // Set when a commit failed; the front end reports it once.
  std::optional<std::string> lastError() const;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  using Map = std::unordered_map<std::string, PrefValue, Hash, std::equal_to<>>;
  using DirtySet = std::unordered_map<std::string, bool, Hash, std::equal_to<>>;

  const PrefValue* Find(std::string_view key, PrefValue::Type type) const;
  void Put(std::string_view key, PrefValue v);
  void MarkDirty(std::string_view key);
  void WriterLoop();
  void Submit(PrefBatch batch);

  std::unique_ptr<PrefBackend> backend_;
  Map values_;
  DirtySet dirty_;
  bool deleteAll_ = false;
  double flushInterval_ = 1.0;
  double lastFlush_ = 0;
  std::uint64_t flushes_ = 0;
  std::uint64_t sequence_ = 0;

  // Writer thread (asynchronous backends only).
  std::thread writer_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<PrefBatch> queue_;
  bool busy_ = false;
  bool stopping_ = false;
  bool closed_ = false;
};

}  // namespace engine
