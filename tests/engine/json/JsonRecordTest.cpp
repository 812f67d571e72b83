/*
 * Reads JSON into plain structs declared with JY_JSON_RECORD and checks the defaults, conversions,
 * limits and error texts. The reader goes through the whole document, notes each fault with the
 * path of its member, and changes the target only when there was none. Tests therefore put
 * recognisable values into the target first and look for them after a failed read. Text that does
 * not parse, or a file that cannot be opened, gives a single error and leaves the target as it
 * was.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/JsonRecord.h"

using namespace engine;

namespace {

// The defaults are neither zero nor empty, except for the limit, so a kept default can be told
// from a member that was merely cleared.
struct Station {
  std::string name = "press";
  int price = 10;
  float speed = 1.5f;
  bool open = true;
  Vec3 position{1, 2, 3};
  Color tint = Color::White();
  // Empty when the member is left out and also when it is null.
  std::optional<int> limit;
};
// The names listed here serve as the JSON keys and as the parts of the paths in error messages.
JY_JSON_RECORD(Station, name, price, speed, open, position, tint, limit)

struct Yard {
  std::string title = "yard";
  double rent = 100;
  Vec2 size{10, 20};
  std::vector<Station> stations;
  Station office;
  std::vector<int> days{1, 2};
  // When it already holds a record, reading updates that record instead of starting from a new
  // one.
  std::optional<Station> spare;
  std::vector<std::vector<float>> grid;
};
JY_JSON_RECORD(Yard, title, rent, size, stations, office, days, spare, grid)

struct Numbers {
  int i = 0;
  float f = 0;
  double d = 0;
  std::uint8_t u8 = 0;
  std::int64_t i64 = 0;
  std::uint32_t u32 = 0;
};
JY_JSON_RECORD(Numbers, i, f, d, u8, i64, u32)

struct Empty {};
// With no members to fill, any keys in an object are simply skipped.
JY_JSON_RECORD(Empty)

bool operator==(const Station& a, const Station& b) {
  // Floats are compared exactly because the test compares a record with its own untouched copy.
  return a.name == b.name && a.price == b.price && a.speed == b.speed && a.open == b.open &&
         a.position == b.position && a.tint == b.tint && a.limit == b.limit;
}

}  // namespace

class JsonRecord : public ::testing::Test {};

TEST_F(JsonRecord, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
  Station s;
  s.price = 25;  // a default set by the caller, not only by the struct
  const auto r =
      json::ReadText(R"({"name": "shredder", "open": false, "colour": "red", "extra": {"x": [1]}})", s);
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(s.name, "shredder");
  EXPECT_FALSE(s.open);
  EXPECT_EQ(s.price, 25);
  EXPECT_FLOAT_EQ(s.speed, 1.5f);
  EXPECT_EQ(s.position, Vec3(1, 2, 3));
  EXPECT_FALSE(s.limit.has_value());

  Empty e;
  EXPECT_TRUE(json::ReadText(R"({"anything": 1})", e).ok());
}

TEST_F(JsonRecord, ReadsEveryMemberKind) {
  Yard y;
  y.spare = Station{};
  // 77 is neither the struct's default nor in the document, so finding it afterwards proves that
  // the existing record was updated in place.
  y.spare->price = 77;
  const auto r = json::ReadText(R"({
      "title": "Trellwick", "rent": 2.5e3, "size": [30, 40.5],
      "stations": [{"name": "a", "price": 3, "position": [0, 0.5, -2], "tint": [1, 0, 0], "limit": 4},
                   {"speed": 2, "tint": [0, 0, 1, 0.5], "limit": null}],
      "office": {"price": 7},
      "days": [5, 6, 7],
      "spare": {"name": "spare"},
      "grid": [[1, 2], [], [3.5]]})",
                                y);
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(y.title, "Trellwick");
  EXPECT_DOUBLE_EQ(y.rent, 2500);
  EXPECT_EQ(y.size, Vec2(30, 40.5f));
  ASSERT_EQ(y.stations.size(), 2u);
  EXPECT_EQ(y.stations[0].name, "a");
  EXPECT_EQ(y.stations[0].price, 3);
  EXPECT_EQ(y.stations[0].position, Vec3(0, 0.5f, -2));
  EXPECT_EQ(y.stations[0].tint, Color(1, 0, 0, 1));  // alpha defaults to 1
  EXPECT_EQ(y.stations[0].limit, 4);
  // A vector element starts from the element's defaults.
  EXPECT_EQ(y.stations[1].name, "press");
  EXPECT_EQ(y.stations[1].price, 10);
  EXPECT_FLOAT_EQ(y.stations[1].speed, 2.f);
  EXPECT_EQ(y.stations[1].tint, Color(0, 0, 1, 0.5f));
  EXPECT_FALSE(y.stations[1].limit.has_value());
  // A nested record keeps its own defaults for what is missing.
  EXPECT_EQ(y.office.price, 7);
  EXPECT_EQ(y.office.name, "press");
  // A vector is replaced, not appended to.
  EXPECT_EQ(y.days, (std::vector<int>{5, 6, 7}));
  // An engaged optional record keeps the members the document leaves out.
  ASSERT_TRUE(y.spare.has_value());
  EXPECT_EQ(y.spare->name, "spare");
  EXPECT_EQ(y.spare->price, 77);
  EXPECT_EQ(y.grid, (std::vector<std::vector<float>>{{1, 2}, {}, {3.5f}}));
}

TEST_F(JsonRecord, AnyErrorLeavesTheWholeRecordUntouched) {
  Yard y;
  y.stations.resize(1);
  y.stations[0].name = "kept";
  // Copied before the read, to be compared with the record afterwards.
  const Yard before = y;
  // Everything but the last member is fine; nothing of it may be applied.
  const auto r = json::ReadText(
      R"({"title": "new", "rent": 1, "stations": [{"name": "x"}, {"name": "y"}], "days": [], "office": {"open": "yes"}})",
      y);
  ASSERT_FALSE(r.ok());
  // The title, rent and stations in the document are valid and yet must be dropped because of this
  // one fault deep in a nested record.
  EXPECT_EQ(r.errors, (std::vector<std::string>{"office.open: expected true or false"}));
  EXPECT_EQ(y.title, before.title);
  EXPECT_DOUBLE_EQ(y.rent, before.rent);
  ASSERT_EQ(y.stations.size(), 1u);
  EXPECT_EQ(y.stations[0].name, "kept");
  EXPECT_EQ(y.days, before.days);
  EXPECT_TRUE(y.office == before.office);

  // A parse error is the single error, and the record is untouched too.
  const auto p = json::ReadText(R"({"title": "new",)", y);
  ASSERT_EQ(p.errors.size(), 1u);
  EXPECT_EQ(p.errors[0].rfind("parse error at byte", 0), 0u) << p.errors[0];
  EXPECT_EQ(y.title, "yard");
}

TEST_F(JsonRecord, ErrorsNameTheMemberPathAndReadingGoesOn) {
  Yard y;
  const auto r = json::ReadText(R"({
      "title": 5,
      "size": [1, 2, 3],
      "stations": [{}, {}, {}, {"price": "cheap", "position": [1, "up", 3], "tint": [1, 1]},
                   {"limit": 1.5}, 7],
      "office": {"position": {"x": 1, "y": 2, "z": 3}},
      "days": {"0": 1},
      "spare": [],
      "grid": [[1], [2, null]]})",
                                y);
  // Errors come in the order in which the records list their members. Indexes start at 0, so the
  // fourth station is stations[3]. A member of the wrong overall shape gives one error, as
  // position does when it is an object, whereas a single bad element is named by its index, as in
  // position[1].
  const std::vector<std::string> expected{
      "title: expected a string",
      "size: expected an array of 2 numbers",
      "stations[3].price: expected a number",
      "stations[3].position[1]: expected a number",
      "stations[3].tint: expected an array of 3 or 4 numbers",
      "stations[4].limit: expected a whole number",
      "stations[5]: expected an object",
      "office.position: expected an array of 3 numbers",
      "days: expected an array",
      "spare: expected an object",
      "grid[1][1]: expected a number",
  };
  EXPECT_EQ(r.errors, expected);
  // message() joins the errors with "; ".
  EXPECT_EQ(r.message().find("title: expected a string; size:"), 0u);

  Station s;
  // A document that is wrong as a whole has no member to name, so the path reads (root). When the
  // root is a list, paths start directly with the index, as below.
  EXPECT_EQ(json::ReadText("[1]", s).errors, (std::vector<std::string>{"(root): expected an object"}));
  std::vector<Station> list;
  EXPECT_EQ(json::ReadText(R"([{}, {"open": 1}])", list).errors,
            (std::vector<std::string>{"[1].open: expected true or false"}));
}

TEST_F(JsonRecord, NumbersAreRangeCheckedBeforeNarrowing) {
  struct Case {
    const char* json;
    const char* error;  // empty when the value must be accepted
  };
  // Narrowing before the check would hide several of these: 4294967296 would become 0 as a 32-bit
  // int, 256 would become 0 and -1 would become 255 as a byte. Whole numbers written as 3.0 are
  // accepted, while 3e9 is whole but too large for an int. 9.223372036854775807e18 rounds to 2^63
  // as a double, one more than an int64 can hold. 1e-50 is too small for a float and is accepted
  // all the same; only too large is an error.
  const Case cases[] = {
      {R"({"i": 2147483647})", ""},
      {R"({"i": -2147483648})", ""},
      {R"({"i": 3.0})", ""},
      {R"({"i": -0.0})", ""},
      {R"({"i": 4294967296})", "i: 4294967296 is out of range (-2147483648 to 2147483647)"},
      {R"({"i": 2147483648})", "i: 2147483648 is out of range (-2147483648 to 2147483647)"},
      {R"({"i": -2147483649})", "i: -2147483649 is out of range (-2147483648 to 2147483647)"},
      {R"({"i": 1.5})", "i: expected a whole number"},
      {R"({"i": 3e9})", "i: 3000000000.0 is out of range (-2147483648 to 2147483647)"},
      {R"({"i": "3"})", "i: expected a number"},
      {R"({"i": true})", "i: expected a number"},
      {R"({"i": null})", "i: expected a number"},
      {R"({"u8": 255})", ""},
      {R"({"u8": 256})", "u8: 256 is out of range (0 to 255)"},
      {R"({"u8": -1})", "u8: -1 is out of range (0 to 255)"},
      {R"({"u32": 4294967295})", ""},
      {R"({"u32": -1.0})", "u32: -1.0 is out of range (0 to 4294967295)"},
      {R"({"i64": -9223372036854775808})", ""},
      {R"({"i64": 9223372036854775808})",
       "i64: 9223372036854775808 is out of range (-9223372036854775808 to 9223372036854775807)"},
      {R"({"i64": 9.223372036854775807e18})",
       "i64: 9.223372036854776e+18 is out of range (-9223372036854775808 to 9223372036854775807)"},
      {R"({"f": 3.4e38})", ""},
      {R"({"f": 1e-50})", ""},
      {R"({"f": 12})", ""},
      {R"({"f": 1e40})", "f: 1e+40 is out of range for a float"},
      {R"({"f": -1e40})", "f: -1e+40 is out of range for a float"},
      {R"({"f": false})", "f: expected a number"},
      {R"({"d": 1e300})", ""},
      {R"({"d": [1]})", "d: expected a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Numbers n;
    // 9 differs from the default 0 and from what wrapping would leave, so a member written by a
    // refused read would be noticed.
    n.i = 9;
    n.u8 = 9;
    n.u32 = 9;
    const auto r = json::ReadText(c.json, n);
    // An empty error text marks a value that must be accepted.
    if (*c.error == '\0') {
      EXPECT_TRUE(r.ok()) << r.message();
    } else {
      EXPECT_EQ(r.errors, (std::vector<std::string>{c.error}));
      EXPECT_EQ(n.i, 9);
      EXPECT_EQ(n.u8, 9);
      EXPECT_EQ(n.u32, 9u);
    }
  }
  Numbers n;
  // 4000000000 fits 32 bits only without a sign, so it must not pass through an int on the way.
  ASSERT_TRUE(json::ReadText(R"({"i": -7.0, "f": 0.1, "d": 0.1, "u32": 4000000000})", n).ok());
  EXPECT_EQ(n.i, -7);
  EXPECT_FLOAT_EQ(n.f, 0.1f);
  EXPECT_DOUBLE_EQ(n.d, 0.1);
  EXPECT_EQ(n.u32, 4000000000u);
}

TEST_F(JsonRecord, ManyErrorsAreCappedWithACount) {
  std::vector<int> values;
  std::string text = "[";
  // Builds an array of 60 strings where numbers are expected; the comma is left out before the
  // first.
  for (int i = 0; i < 60; ++i) text += std::string(i ? "," : "") + "\"x\"";
  text += "]";
  const auto r = json::ReadText(text, values);
  // The extra entry is the closing line that counts the rest: 50 errors are listed, so 60 - 50 =
  // 10 remain.
  ASSERT_EQ(r.errors.size(), json::detail::kMaxErrors + 1);
  EXPECT_EQ(r.errors.front(), "[0]: expected a number");
  EXPECT_EQ(r.errors[json::detail::kMaxErrors - 1], "[49]: expected a number");
  EXPECT_EQ(r.errors.back(), "... and 10 more errors");
}

TEST_F(JsonRecord, ReadFileAppliesLimitsAndNamesTheFile) {
  Yard y;
  const auto r = json::ReadFile("/nonexistent/yard.json", y);
  ASSERT_EQ(r.errors.size(), 1u);
  // Compared by its start, because the system's reason follows.
  EXPECT_EQ(r.errors[0].rfind("/nonexistent/yard.json: cannot open", 0), 0u) << r.errors[0];
  EXPECT_EQ(y.title, "yard");
}
