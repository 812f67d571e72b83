#pragma once
// The device log: information and error lines, switchable off for the rest of
// a run, with a sink that front ends set and a capture that tests read.
#include <cstddef>
#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }
  void Write(LogLevel level, std::string_view text);

  // Off: every later line is dropped (nothing reaches the sink or the capture).
  bool enabled() const { return enabled_; }
  void enabled(bool on) { enabled_ = on; }

  void SetSink(Sink sink) { sink_ = std::move(sink); }

  // Keeps the last `limit` lines for tests and diagnostics.
  void Capture(bool on, std::size_t limit = 100000) {
    capture_ = on;
    limit_ = limit;
  }
  const std::deque<LogEntry>& captured() const { return captured_; }
  void ClearCaptured() { captured_.clear(); }
  // Number of captured lines equal to text (at the given level, or any level).
  std::size_t Count(std::string_view text) const;
  std::size_t CountContaining(std::string_view part) const;
  std::size_t CountLevel(std::string_view text, LogLevel level) const;

 private:
  bool enabled_ = true;
  bool capture_ = false;
  std::size_t limit_ = 100000;
  Sink sink_;
  std::deque<LogEntry> captured_;
};

// `text` fit to quote in a log line: bytes below 0x20 and above 0x7e become
// '?' (so outside text cannot forge or break lines), and at most `max` bytes
// are kept, "..." marking the cut.
std::string Printable(std::string_view text, std::size_t max = 80);

// Concatenates values into one text: Str("sub:", 3) == "sub:3". Floats print
// in their shortest round-trip form.
namespace detail {
void AppendValue(std::string& out, float v);
void AppendValue(std::string& out, double v);
inline void AppendValue(std::string& out, std::string_view v) { out.append(v); }
inline void AppendValue(std::string& out, const char* v) { out.append(v); }
inline void AppendValue(std::string& out, const std::string& v) { out.append(v); }
inline void AppendValue(std::string& out, char v) { out.push_back(v); }
inline void AppendValue(std::string& out, bool v) { out.append(v ? "True" : "False"); }
template <class T>
requires std::is_integral_v<T>
void AppendValue(std::string& out, T v) { out.append(std::to_string(v)); }
}  // namespace detail

template <class... A>
std::string Str(const A&... a) {
  std::string out;
  (detail::AppendValue(out, a), ...);
  return out;
}

}  // namespace engine
