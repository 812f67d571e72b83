#pragma once
// The readable record of every analytics event a run sends to any sink
// (Firebase here; ByteBrew and AppsFlyer join it later): kept in memory for
// tests and appended to DATA_DIR/analytics.jsonl, one JSON object a line:
//
//   {"session":3,"t":1.517,"sink":"Firebase","event":"LevelStart",
//    "params":{"LevelType":"Classic","LevelNo":2,"LevelFailReason":"NotApplicable","CurrentDay":"2"}}
//
//   session  the app start the event belongs to (the package's session
//            number, 0 until the package has counted it)
//   t        real seconds since the program started (to the millisecond)
//   sink     the service it went to
//   event    the event's name
//   params   its parameters, by name, in the order they were sent; numbers
//            stay numbers, texts stay texts
//
// Contract:
//  1. Add keeps the entry in memory at once; lines reach the file in batches
//     (at most once a second of real time, and when the record goes away),
//     never on every event.
//  2. A file that cannot be written is reported once (one error line in the
//     device log) and the in-memory record goes on.
//  3. Without a file (an empty path) the record is in memory only.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sdk {

struct Param {
  std::string name;
  std::variant<long long, double, std::string> value;
  bool operator==(const Param&) const = default;
};

struct RecordEntry {
  int session = 0;
  double t = 0;  // real seconds since the program started
  std::string sink;
  std::string event;
  std::vector<Param> params;

  // The parameter of that name, or null.
  const Param* Find(std::string_view name) const;
};

class AnalyticsRecord {
 public:
  static constexpr double kFlushSeconds = 1;  // real seconds between file writes

  explicit AnalyticsRecord(std::filesystem::path file = {}) : file_(std::move(file)) {}
  ~AnalyticsRecord();
  AnalyticsRecord(const AnalyticsRecord&) = delete;
  AnalyticsRecord& operator=(const AnalyticsRecord&) = delete;

  void Add(double t, std::string_view sink, std::string_view event, std::vector<Param> params = {});
  void session(int n) { session_ = n; }
  int session() const { return session_; }

  const std::vector<RecordEntry>& entries() const { return entries_; }
  // Entries of that event (any sink when sink is empty), in order.
  std::vector<const RecordEntry*> Events(std::string_view event, std::string_view sink = "") const;
  std::size_t Count(std::string_view event, std::string_view sink = "") const;
  void Clear() { entries_.clear(), written_ = 0; }

  // The line of an entry as it is written to the file (without the newline).
  static std::string Line(const RecordEntry& e);
  const std::filesystem::path& file() const { return file_; }
  // Writes what is not written yet; called by the sandbox's frame step.
  void Flush();
  void MaybeFlush(double now);

 private:
  std::filesystem::path file_;
  std::vector<RecordEntry> entries_;
  std::size_t written_ = 0;  // entries already in the file
  double lastFlush_ = 0;
  int session_ = 0;
  bool failed_ = false;
};

}  // namespace sdk
