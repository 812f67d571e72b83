/*
 * Filters and records log lines, and turns text and numbers into a form fit for them. While the
 * log is enabled, a line goes to the sink if one is set, then to the capture queue if capture is
 * on. The counting methods scan only that queue, so lines that were dropped, not captured or
 * pushed out are not counted.
 */
#include "engine/log/Log.h"

#include <algorithm>
#include <charconv>

namespace engine {

void Log::Write(LogLevel level, std::string_view text) {
  if (!enabled_) return;
  if (sink_) sink_(level, text);
  if (capture_) {
    // The empty check keeps pop_front off an empty deque when the limit is 0.
    if (captured_.size() >= limit_ && !captured_.empty()) captured_.pop_front();
    captured_.push_back({level, std::string(text)});
  }
}

std::size_t Log::Count(std::string_view text) const {
  std::size_t n = 0;
  for (const auto& e : captured_) n += e.text == text ? 1u : 0u;
  return n;
}

std::size_t Log::CountContaining(std::string_view part) const {
  std::size_t n = 0;
  for (const auto& e : captured_) n += e.text.find(part) != std::string::npos ? 1u : 0u;
  return n;
}

std::size_t Log::CountLevel(std::string_view text, LogLevel level) const {
  std::size_t n = 0;
  for (const auto& e : captured_) n += (e.text == text && e.level == level) ? 1u : 0u;
  return n;
}

std::string Printable(std::string_view text, std::size_t max) {
  std::string out;
  const std::size_t n = std::min(text.size(), max);
  out.reserve(n + 3);
  for (std::size_t i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    out.push_back(b < 0x20 || b > 0x7e ? '?' : text[i]);
  }
  if (text.size() > max) out += "...";
  return out;
}

namespace detail {
void AppendValue(std::string& out, float v) {
  // The shortest form of a double needs at most 24 characters, so to_chars cannot run out of room.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}
void AppendValue(std::string& out, double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}
}  // namespace detail

}  // namespace engine
