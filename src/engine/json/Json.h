#pragma once
// JSON input with limits, on nlohmann/json.
//
// Copying, dumping and comparing a nlohmann document recurse, so a document
// nested deeply enough overflows the stack long after parsing succeeded.
// Every document that enters the game therefore goes through Parse, which:
//  1. refuses text longer than limits.maxBytes before reading any of it;
//  2. refuses nesting deeper than limits.maxDepth while parsing (a parser
//     callback aborts at the first array or object past the limit, so a
//     document 10,000 levels deep costs no more than one 33 levels deep);
//  3. reports syntax errors with their byte position, and numbers too large
//     for a double (1e400) as errors;
//  4. never throws: the result holds the document or one error message,
//     in printable ASCII (input bytes quoted in it are replaced by '?', so
//     hostile input cannot forge log lines).
// Depth counts open arrays and objects: a scalar is depth 0, [] is 1, [[1]]
// is 2. Input from outside (the remote configuration) uses the default
// limits; assets shipped with the game use Limits::Asset().
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine::json {

using Value = nlohmann::json;

struct Limits {
  std::size_t maxBytes = 256 * 1024;  // bytes of input text
  int maxDepth = 32;                  // open arrays and objects

  static constexpr Limits Asset() { return {4 * 1024 * 1024, 64}; }
};

struct ParseResult {
  Value value;            // null when parsing failed
  std::string error;      // empty on success
  bool notFound = false;  // ParseFile: nothing at the path at all
  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
};

ParseResult Parse(std::string_view text, const Limits& limits = {});
// As Parse; every error message starts with the path. A file larger than
// maxBytes, and anything that is not a regular file (a folder, a FIFO, a
// device), is refused without being opened for reading.
ParseResult ParseFile(const std::string& path, const Limits& limits = {});

}  // namespace engine::json
