/*
 * Keeps analytics events in memory and appends them to a file, one JSON object per line. Add only
 * stores; MaybeFlush limits how often Flush writes the entries from written_ onward, and the
 * destructor writes the rest.
 */
#include "sdk/AnalyticsRecord.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/object/World.h"

namespace sdk {

const Param* RecordEntry::Find(std::string_view name) const {
  for (const Param& p : params)
    if (p.name == name) return &p;
  return nullptr;
}

AnalyticsRecord::~AnalyticsRecord() { Flush(); }

void AnalyticsRecord::Add(double t, std::string_view sink, std::string_view event,
                          std::vector<Param> params) {
  // Time is rounded to milliseconds: 12.34567 becomes 12.346.
  entries_.push_back(RecordEntry{session_, std::round(t * 1000) / 1000, std::string(sink), std::string(event),
                                 std::move(params)});
}

std::vector<const RecordEntry*> AnalyticsRecord::Events(std::string_view event, std::string_view sink) const {
  // The pointers lead into entries_, so they must not outlive those entries. An empty sink matches
  // all sinks.
  std::vector<const RecordEntry*> out;
  for (const RecordEntry& e : entries_)
    if (e.event == event && (sink.empty() || e.sink == sink)) out.push_back(&e);
  return out;
}

std::size_t AnalyticsRecord::Count(std::string_view event, std::string_view sink) const {
  return Events(event, sink).size();
}

std::string AnalyticsRecord::Line(const RecordEntry& e) {
  nlohmann::ordered_json j;
  j["session"] = e.session;
  j["t"] = e.t;
  j["sink"] = e.sink;
  j["event"] = e.event;
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  // Each value goes in with its stored type; a repeated name overwrites the earlier value.
  for (const Param& p : e.params) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
  j["params"] = std::move(params);
  // Event names and texts come from code and configuration: never let one
  // break the line (invalid UTF-8 is replaced, not thrown).
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AnalyticsRecord::MaybeFlush(double now) {
  // With nothing new, lastFlush_ stays as it was, so the first entry after a quiet spell need not
  // wait a full interval.
  if (written_ == entries_.size() || now - lastFlush_ < kFlushSeconds) return;
  lastFlush_ = now;
  Flush();
}

void AnalyticsRecord::Flush() {
  if (written_ == entries_.size()) return;
  if (file_.empty() || failed_) {
    // Counted as written although only memory holds them, so later calls return early.
    written_ = entries_.size();
    return;
  }
  std::string text;
  for (std::size_t i = written_; i < entries_.size(); ++i) text += Line(entries_[i]) + "\n";
  // Advanced before the write, so a failed batch is not tried again.
  written_ = entries_.size();
  std::FILE* f = std::fopen(file_.c_str(), "ab");
  const bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const int error = errno;
  // Buffered bytes may reach the disk only in fclose, so its failure counts too.
  if (f && std::fclose(f) != 0 && ok) failed_ = true;
  if (!ok || failed_) {
    failed_ = true;
    if (engine::World* w = engine::World::currentOrNull())
      w->log().Error(engine::Str("analytics record: cannot write ", file_.string(), ": ",
                                 std::strerror(error), " (the record goes on in memory only)"));
  }
}

}  // namespace sdk
