#include "engine/json/Json.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "engine/log/Log.h"

namespace engine::json {

namespace {

struct TooDeep {};

// nlohmann's messages start with "[json.exception.<kind>.<id>] ".
std::string_view WithoutPrefix(std::string_view what) {
  if (!what.empty() && what.front() == '[') {
    const auto end = what.find("] ");
    if (end != std::string_view::npos) return what.substr(end + 2);
  }
  return what;
}

// "parse error at line 1, column 5: syntax error ..." becomes
// "parse error at byte 5 (line 1, column 5): syntax error ...".
std::string SyntaxMessage(const Value::parse_error& e) {
  std::string_view text = WithoutPrefix(e.what());
  constexpr std::string_view kHead = "parse error";
  std::string_view where;
  if (text.substr(0, kHead.size()) == kHead) {
    text.remove_prefix(kHead.size());
    const auto colon = text.find(": ");
    if (colon != std::string_view::npos) {
      where = text.substr(0, colon);
      text.remove_prefix(colon + 2);
    }
    if (where.substr(0, 4) == " at ") where.remove_prefix(4);
  }
  std::string out = Str("parse error at byte ", e.byte);
  if (!where.empty() && where.substr(0, 4) != "byte") out += Str(" (", where, ")");
  out += Str(": ", text);
  return out;
}

// nlohmann quotes the input it read last; callers log messages, so raw
// control and non-ASCII bytes of hostile input must not reach them.
std::string Printable(std::string text) {
  for (char& ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x20 || b >= 0x7f) ch = '?';
  }
  return text;
}

}  // namespace

ParseResult Parse(std::string_view text, const Limits& limits) {
  ParseResult r;
  if (text.size() > limits.maxBytes) {
    r.error = Str("too large: ", text.size(), " bytes (limit ", limits.maxBytes, ")");
    return r;
  }
  const int maxDepth = limits.maxDepth;
  // The callback sees the number of containers already open; a new array or
  // object at that count would make it one deeper.
  auto depthCheck = [maxDepth](int open, Value::parse_event_t event, Value&) {
    if ((event == Value::parse_event_t::array_start || event == Value::parse_event_t::object_start) &&
        open >= maxDepth)
      throw TooDeep{};
    return true;
  };
  try {
    r.value = Value::parse(text.begin(), text.end(), depthCheck, true, false);
  } catch (const TooDeep&) {
    r.error = Str("nested deeper than ", maxDepth, " levels");
  } catch (const Value::parse_error& e) {
    r.error = SyntaxMessage(e);
  } catch (const Value::out_of_range& e) {
    r.error = Str("number out of range: ", WithoutPrefix(e.what()));
  } catch (const Value::exception& e) {
    r.error = std::string(WithoutPrefix(e.what()));
  } catch (const std::bad_alloc&) {
    r.error = "out of memory";
  }
  if (!r.ok()) {
    r.value = nullptr;
    r.error = Printable(std::move(r.error));
  }
  return r;
}

namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "something else";
}

}  // namespace

ParseResult ParseFile(const std::string& path, const Limits& limits) {
  ParseResult r;
  // Looked at before it is opened: opening a FIFO for reading waits for a
  // writer forever, and opening a device can do anything.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int e = errno;
    r.notFound = e == ENOENT || e == ENOTDIR;
    r.error = Str(path, ": cannot open: ", std::strerror(e));
    return r;
  }
  const auto refuseKind = [&](mode_t mode) {
    r.error = Str(path, ": is ", KindOf(mode), ", not a file; refused without reading it");
  };
  if (!S_ISREG(st.st_mode)) {
    refuseKind(st.st_mode);
    return r;
  }
  if (static_cast<std::uintmax_t>(st.st_size) > limits.maxBytes) {
    r.error = Str(path, ": too large: ", static_cast<std::uintmax_t>(st.st_size), " bytes (limit ",
                  limits.maxBytes, ")");
    return r;
  }
  // Non-blocking, so that a FIFO put in its place since cannot hang the
  // open; the descriptor is checked again before anything is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    r.error = Str(path, ": cannot open: ", std::strerror(errno));
    return r;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (::fstat(fd, &st) != 0) {
    r.error = Str(path, ": cannot read: ", std::strerror(errno));
    return r;
  }
  if (!S_ISREG(st.st_mode)) {
    refuseKind(st.st_mode);
    return r;
  }
  // Read at most one byte past the limit: the file may have grown.
  std::string text;
  char buf[16384];
  while (text.size() <= limits.maxBytes) {
    const std::size_t want = std::min(sizeof buf, limits.maxBytes + 1 - text.size());
    const ssize_t got = ::read(fd, buf, want);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      r.error = Str(path, ": cannot read: ", std::strerror(errno));
      return r;
    }
    if (got == 0) break;
    text.append(buf, static_cast<std::size_t>(got));
  }
  if (text.size() > limits.maxBytes) {
    r.error = Str(path, ": too large: more than ", limits.maxBytes, " bytes");
    return r;
  }
  r = Parse(text, limits);
  if (!r.ok()) r.error = Str(path, ": ", r.error);
  return r;
}

}  // namespace engine::json
