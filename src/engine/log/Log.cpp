#include "engine/log/Log.h"

#include <charconv>

namespace engine {

void Log::Write(LogLevel level, std::string_view text) {
  if (!enabled_) return;
  if (sink_) sink_(level, text);
  if (capture_) {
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

namespace detail {
void AppendValue(std::string& out, float v) {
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
