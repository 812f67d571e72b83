#pragma once
// Reading plain structs ("records") from JSON by member name.
//
//   struct Station { std::string name; int price = 10; Vec3 position{}; };
//   JY_JSON_RECORD(Station, name, price, position)
//   Station s;
//   ReadResult r = json::ReadText(text, s);
//
// Place JY_JSON_RECORD after the struct, in the struct's own namespace (the
// reader finds it by argument-dependent lookup). Members are read by their
// C++ names.
//
// Contract:
//  1. All or nothing: Read works on a copy; the record is assigned only when
//     every member read cleanly. On any error the record keeps exactly the
//     values it had, and the result lists the errors.
//  2. A member missing from the object keeps its current value (the struct's
//     default); members the struct does not know are ignored, so older builds
//     read newer documents.
//  3. Reading continues past an error so that one pass reports every fault
//     (at most kMaxErrors messages, then a count of the rest). Each message
//     starts with the member path: "stations[3].price: expected a number";
//     an error in the document itself reads "(root): ...".
//  4. Numbers are checked before narrowing: an integer member takes only a
//     whole number within its type's range (4294967296 and 1.5 are errors
//     for an int; 3.0 is read as 3); a float member takes only a finite
//     number within float range (1e40 is an error); a double takes any
//     number. Booleans are not numbers and numbers are not booleans.
//
// Member types and their JSON form:
//   bool                          true / false
//   integer types, float, double  number (see 4)
//   std::string                   string
//   Vec2, Vec3, Vec4              array of exactly 2, 3 or 4 numbers: [x, y, z]
//   Color                         array of 3 or 4 numbers [r, g, b(, a)];
//                                 a missing alpha is 1
//   std::vector<T>                array; replaces the whole vector, each
//                                 element read into a default T
//   std::optional<T>              null (empty) or a T; a T read into an
//                                 engaged optional keeps its other members
//   records                       object, read member by member (see 2)
#include <cmath>
#include <concepts>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"

#define JY_JSON_PARENS ()
#define JY_JSON_EXPAND(...) JY_JSON_EXPAND4(JY_JSON_EXPAND4(JY_JSON_EXPAND4(JY_JSON_EXPAND4(__VA_ARGS__))))
#define JY_JSON_EXPAND4(...) JY_JSON_EXPAND3(JY_JSON_EXPAND3(JY_JSON_EXPAND3(JY_JSON_EXPAND3(__VA_ARGS__))))
#define JY_JSON_EXPAND3(...) JY_JSON_EXPAND2(JY_JSON_EXPAND2(JY_JSON_EXPAND2(JY_JSON_EXPAND2(__VA_ARGS__))))
#define JY_JSON_EXPAND2(...) JY_JSON_EXPAND1(JY_JSON_EXPAND1(JY_JSON_EXPAND1(JY_JSON_EXPAND1(__VA_ARGS__))))
#define JY_JSON_EXPAND1(...) __VA_ARGS__
#define JY_JSON_FOR_EACH(macro, ...) __VA_OPT__(JY_JSON_EXPAND(JY_JSON_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define JY_JSON_FOR_EACH_STEP(macro, first, ...) \
  macro(first) __VA_OPT__(JY_JSON_FOR_EACH_AGAIN JY_JSON_PARENS(macro, __VA_ARGS__))
#define JY_JSON_FOR_EACH_AGAIN() JY_JSON_FOR_EACH_STEP
#define JY_JSON_VISIT_MEMBER(member) jyVisit(#member, jyRecord.member);

// Declares Type a record with the listed members (up to about 250).
#define JY_JSON_RECORD(Type, ...)                                                                     \
  template <class JyJsonVisitor>                                                                      \
  void JyJsonVisitRecord([[maybe_unused]] Type& jyRecord, [[maybe_unused]] JyJsonVisitor&& jyVisit) { \
    JY_JSON_FOR_EACH(JY_JSON_VISIT_MEMBER, __VA_ARGS__)                                               \
  }

namespace engine::json {

struct ReadResult {
  std::vector<std::string> errors;
  bool ok() const { return errors.empty(); }
  explicit operator bool() const { return ok(); }
  std::string message() const;  // the errors joined with "; "
};

namespace detail {

inline constexpr std::size_t kMaxErrors = 50;

// The state of one Read: where it is in the document and what went wrong.
class ReadContext {
 public:
  void Fail(std::string_view what);
  std::vector<std::string> Finish();

  // Extends the path for the lifetime of the scope.
  class Scope {
   public:
    Scope(ReadContext& c, std::string_view member) : c_(c), length_(c.path_.size()) {
      if (!c.path_.empty()) c.path_.push_back('.');
      c.path_.append(member);
    }
    Scope(ReadContext& c, std::size_t index) : c_(c), length_(c.path_.size()) {
      c.path_ += Str("[", index, "]");
    }
    ~Scope() { c_.path_.resize(length_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ReadContext& c_;
    std::size_t length_;
  };

 private:
  std::string path_;
  std::vector<std::string> errors_;
  std::size_t suppressed_ = 0;
};

void ReadBool(const Value& v, bool& out, ReadContext& c);
void ReadFloat(const Value& v, float& out, ReadContext& c);
void ReadDouble(const Value& v, double& out, ReadContext& c);
void ReadString(const Value& v, std::string& out, ReadContext& c);
// An array of exactly `count` floats.
void ReadFloats(const Value& v, float* out, std::size_t count, ReadContext& c);
void ReadColor(const Value& v, Color& out, ReadContext& c);
// "<value> is out of range <detail>"
void OutOfRange(const Value& v, std::string_view detail, ReadContext& c);

struct AnyVisitor {
  template <class M>
  void operator()(const char*, M&) const {}
};

template <class T>
concept Record = requires(T& t, AnyVisitor v) {
  JyJsonVisitRecord(t, v);
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsFloatVec : std::false_type {};
template <glm::length_t L, glm::qualifier Q>
struct IsFloatVec<glm::vec<L, float, Q>> : std::true_type {};

template <std::integral T>
void ReadInteger(const Value& v, T& out, ReadContext& c) {
  using Lim = std::numeric_limits<T>;
  const auto range = [] { return Str("(", Lim::min(), " to ", Lim::max(), ")"); };
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (!std::in_range<T>(u)) return OutOfRange(v, range(), c);
    out = static_cast<T>(u);
  } else if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    if (!std::in_range<T>(i)) return OutOfRange(v, range(), c);
    out = static_cast<T>(i);
  } else if (v.is_number_float()) {
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::trunc(d) != d) return c.Fail("expected a whole number");
    // Both bounds are powers of two (or 0), so the comparison is exact.
    const double lo = static_cast<double>(Lim::min());
    const double hiExclusive = std::ldexp(1.0, Lim::digits);
    if (!(d >= lo && d < hiExclusive)) return OutOfRange(v, range(), c);
    out = static_cast<T>(d);
  } else {
    c.Fail("expected a number");
  }
}

template <class T>
void ReadValue(const Value& v, T& out, ReadContext& c) {
  if constexpr (std::is_same_v<T, bool>) {
    ReadBool(v, out, c);
  } else if constexpr (std::is_integral_v<T>) {
    ReadInteger(v, out, c);
  } else if constexpr (std::is_same_v<T, float>) {
    ReadFloat(v, out, c);
  } else if constexpr (std::is_same_v<T, double>) {
    ReadDouble(v, out, c);
  } else if constexpr (std::is_same_v<T, std::string>) {
    ReadString(v, out, c);
  } else if constexpr (IsFloatVec<T>::value) {
    ReadFloats(v, &out[0], static_cast<std::size_t>(T::length()), c);
  } else if constexpr (std::is_same_v<T, Color>) {
    ReadColor(v, out, c);
  } else if constexpr (IsVector<T>::value) {
    if (!v.is_array()) return c.Fail("expected an array");
    T items;
    items.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      ReadContext::Scope scope(c, i);
      typename T::value_type item{};
      ReadValue(v[i], item, c);
      items.push_back(std::move(item));
    }
    out = std::move(items);
  } else if constexpr (IsOptional<T>::value) {
    if (v.is_null()) {
      out.reset();
      return;
    }
    if (!out) out.emplace();
    ReadValue(v, *out, c);
  } else if constexpr (Record<T>) {
    if (!v.is_object()) return c.Fail("expected an object");
    JyJsonVisitRecord(out, [&](const char* name, auto& member) {
      const auto it = v.find(name);
      if (it == v.end()) return;
      ReadContext::Scope scope(c, name);
      ReadValue(*it, member, c);
    });
  } else {
    static_assert(sizeof(T) == 0,
                  "this member type cannot be read from JSON; declare it with JY_JSON_RECORD");
  }
}

}  // namespace detail

// Reads `value` into `record` (see the contract above).
template <class T>
ReadResult Read(const Value& value, T& record) {
  detail::ReadContext c;
  T copy = record;
  detail::ReadValue(value, copy, c);
  ReadResult r{c.Finish()};
  if (r.ok()) record = std::move(copy);
  return r;
}

// Parse, then Read; a parse error is the single error of the result.
template <class T>
ReadResult ReadText(std::string_view text, T& record, const Limits& limits = {}) {
  ParseResult p = Parse(text, limits);
  if (!p) return ReadResult{{std::move(p.error)}};
  return Read(p.value, record);
}

template <class T>
ReadResult ReadFile(const std::string& path, T& record, const Limits& limits = {}) {
  ParseResult p = ParseFile(path, limits);
  if (!p) return ReadResult{{std::move(p.error)}};
  ReadResult r = Read(p.value, record);
  for (auto& e : r.errors) e = Str(path, ": ", e);
  return r;
}

}  // namespace engine::json
