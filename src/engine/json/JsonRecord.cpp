/*
 * Checks a JSON value's kind and range before storing it, and gathers failures in a shared
 * context. The context prefixes each failure with the member path that the open scopes have built.
 * Array readers open a scope per element and go on after a bad one, so one pass can report several
 * faults.
 */
#include "engine/json/JsonRecord.h"

#include <cfloat>

namespace engine::json {

std::string ReadResult::message() const {
  std::string out;
  for (const auto& e : errors) {
    if (!out.empty()) out += "; ";
    out += e;
  }
  return out;
}

namespace detail {

void ReadContext::Fail(std::string_view what) {
  if (errors_.size() >= kMaxErrors) {
    ++suppressed_;
    return;
  }
  errors_.push_back(Str(path_.empty() ? std::string_view("(root)") : std::string_view(path_), ": ", what));
}

// Moves the list out, so it ends the read. After 53 failures it returns 50 messages and a line
// counting 3 more.
std::vector<std::string> ReadContext::Finish() {
  if (suppressed_ > 0) errors_.push_back(Str("... and ", suppressed_, " more errors"));
  suppressed_ = 0;
  return std::move(errors_);
}

void OutOfRange(const Value& v, std::string_view detail, ReadContext& c) {
  c.Fail(Str(v.dump(), " is out of range ", detail));
}

void ReadBool(const Value& v, bool& out, ReadContext& c) {
  if (!v.is_boolean()) return c.Fail("expected true or false");
  out = v.get<bool>();
}

void ReadFloat(const Value& v, float& out, ReadContext& c) {
  if (!v.is_number()) return c.Fail("expected a number");
  const double d = v.get<double>();
  // Tested as a double, because converting a value beyond float's range to float is undefined
  // behaviour.
  if (!std::isfinite(d) || std::abs(d) > static_cast<double>(FLT_MAX)) return OutOfRange(v, "for a float", c);
  out = static_cast<float>(d);
}

void ReadDouble(const Value& v, double& out, ReadContext& c) {
  if (!v.is_number()) return c.Fail("expected a number");
  const double d = v.get<double>();
  if (!std::isfinite(d)) return OutOfRange(v, "for a double", c);
  out = d;
}

void ReadString(const Value& v, std::string& out, ReadContext& c) {
  if (!v.is_string()) return c.Fail("expected a string");
  out = v.get_ref<const std::string&>();
}

void ReadFloats(const Value& v, float* out, std::size_t count, ReadContext& c) {
  if (!v.is_array() || v.size() != count) return c.Fail(Str("expected an array of ", count, " numbers"));
  for (std::size_t i = 0; i < count; ++i) {
    ReadContext::Scope scope(c, i);
    ReadFloat(v[i], out[i], c);
  }
}

void ReadColor(const Value& v, Color& out, ReadContext& c) {
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return c.Fail("expected an array of 3 or 4 numbers");
  // Alpha starts at 1, so [1, 0.5, 0] gives an opaque colour. A component that fails keeps its
  // starting value, but the recorded error makes Read discard the whole copy.
  float rgba[4] = {0, 0, 0, 1};
  for (std::size_t i = 0; i < v.size(); ++i) {
    ReadContext::Scope scope(c, i);
    ReadFloat(v[i], rgba[i], c);
  }
  out = Color(rgba[0], rgba[1], rgba[2], rgba[3]);
}

}  // namespace detail
}  // namespace engine::json
