/*
 * Checks that JSON text and files give either a value or one readable error. The byte limit is
 * applied before parsing and the nesting limit during it, so a document that is too big or too
 * deep is turned down without being built in full. ParseFile puts the path in front of the same
 * messages and adds its own for things that cannot be opened or are not regular files. Tests that
 * need files write them to a folder that is made on demand and removed afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/json/Json.h"

using namespace engine;

namespace {

// Puts `inner` inside `depth` arrays: depth 2 gives [[1]]. A scalar adds no level, while an inner
// {} or [] adds one.
std::string NestedArrays(int depth, const std::string& inner = "1") {
  return std::string(static_cast<std::size_t>(depth), '[') + inner +
         std::string(static_cast<std::size_t>(depth), ']');
}

// Depth 2 gives {"a":{"a":1}}; the final 1 adds no level.
std::string NestedObjects(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "{\"a\":";
  s += "1";
  s += std::string(static_cast<std::size_t>(depth), '}');
  return s;
}

}  // namespace

class JsonParse : public ::testing::Test {
 protected:
  void TearDown() override {
    // An empty path means that the test wrote no file, so there is nothing to remove.
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  // Writes a file into the test's folder and returns its path. The first call makes the folder;
  // the process id in its name keeps test programs that run at the same time apart.
  std::filesystem::path File(const std::string& name, const std::string& content) {
    if (dir_.empty()) {
      const char* tmp = std::getenv("JY_TEST_TMP");
      dir_ = std::filesystem::path(tmp ? tmp : std::filesystem::temp_directory_path().string()) /
             ("json-" + std::to_string(::getpid()));
      std::filesystem::create_directories(dir_);
    }
    const auto p = dir_ / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete when the path is returned.
    std::ofstream(p, std::ios::binary) << content;
    return p;
  }
  // Stays empty until File is first called, so a test that builds paths from it must call File
  // before.
  std::filesystem::path dir_;
};

TEST_F(JsonParse, ReadsADocument) {
  const auto r = json::Parse(R"({"rent": 120, "open": true, "hours": [8, 18], "name": "Trellwick"})");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.value["rent"].get<int>(), 120);
  EXPECT_EQ(r.value["hours"][1].get<int>(), 18);
  EXPECT_EQ(r.value["name"].get<std::string>(), "Trellwick");
}

TEST_F(JsonParse, SizeLimitIsCheckedBeforeParsing) {
  // The first number limits the bytes, the second the nesting depth.
  const json::Limits small{16, 32};
  EXPECT_TRUE(json::Parse("[1,2,3,4,5,6,7 ]", small).ok());  // exactly 16 bytes
  // One byte more is refused even though the text would not parse anyway:
  // the size check comes first.
  const auto r = json::Parse("[1,2,3,4,5,6,7 ]]", small);
  EXPECT_EQ(r.error, "too large: 17 bytes (limit 16)");
  EXPECT_TRUE(r.value.is_null());

  std::string big(256 * 1024, 'x');  // a string of exactly 256 KiB with its quotes
  // The quotes replace two of the characters, so the length stays at the default limit of 262144
  // bytes.
  big.front() = big.back() = '"';
  EXPECT_TRUE(json::Parse(big).ok());
  // Trailing space is valid JSON, so here the size alone is the reason for refusal.
  EXPECT_FALSE(json::Parse(big + " ").ok());
  EXPECT_TRUE(json::Parse(big + " ", json::Limits::Asset()).ok());
}

TEST_F(JsonParse, DepthLimitCountsOpenArraysAndObjects) {
  EXPECT_TRUE(json::Parse(NestedArrays(32)).ok());
  EXPECT_TRUE(json::Parse(NestedObjects(32)).ok());
  // The inner {} is level 32, the last one allowed. Below, 32 arrays around it make 33.
  EXPECT_TRUE(json::Parse(NestedArrays(31, "{}")).ok());
  EXPECT_EQ(json::Parse(NestedArrays(33)).error, "nested deeper than 32 levels");
  EXPECT_EQ(json::Parse(NestedObjects(33)).error, "nested deeper than 32 levels");
  EXPECT_FALSE(json::Parse(NestedArrays(32, "{}")).ok());
  EXPECT_FALSE(json::Parse(NestedArrays(32, "[]")).ok());
  // Scalars are depth 0: a limit of 0 takes them and nothing else.
  EXPECT_TRUE(json::Parse("7", {16, 0}).ok());
  EXPECT_FALSE(json::Parse("[]", {16, 0}).ok());
  // A deep empty branch next to a shallow one still counts.
  EXPECT_FALSE(json::Parse("[1, " + NestedArrays(32, "") + "]").ok());
}

TEST_F(JsonParse, TenThousandLevelsAreRefusedWithoutRecursion) {
  // Copying or dumping such a document would overflow the stack; it must be
  // refused while parsing. Unbalanced input (never closed) is refused the
  // same way, before the parser reaches the end.
  const std::string deep = NestedArrays(10000);
  // The text has 20001 bytes, far below the 1 MiB given here, so only the depth can stop it.
  const auto r = json::Parse(deep, {1 << 20, 32});
  EXPECT_EQ(r.error, "nested deeper than 32 levels");
  EXPECT_TRUE(r.value.is_null());
  EXPECT_EQ(json::Parse(std::string(10000, '['), {1 << 20, 32}).error, "nested deeper than 32 levels");
  EXPECT_FALSE(json::Parse(NestedObjects(10000), {1 << 20, 32}).ok());
  // Assets take more depth, but not unlimited depth.
  EXPECT_TRUE(json::Parse(NestedArrays(64), json::Limits::Asset()).ok());
  EXPECT_FALSE(json::Parse(deep, json::Limits::Asset()).ok());
}

TEST_F(JsonParse, MalformedInputGivesOneClearMessage) {
  struct Case {
    const char* text;
    const char* starts;  // expected start of the message
    const char* detail;  // expected somewhere in it
  };
  const Case cases[] = {
      {"", "parse error at byte 1 (line 1, column 1): ", "unexpected end of input"},
      {"{", "parse error at byte 2 ", "unexpected end of input"},
      {"[1,]", "parse error at byte 4 ", "unexpected ']'"},
      {"{\"a\" 1}", "parse error at byte 6 ", "expected ':'"},
      {"{\"a\":1,}", "parse error at byte 8 ", "unexpected '}'"},
      {"tru", "parse error at byte 4 ", "invalid literal"},
      {"[1] x", "parse error at byte 5 ", "expected end of input"},
      {"\"abc", "parse error at byte 5 ", "missing closing quote"},
      {"{\"a\":1}\n{\"b\":2}", "parse error at byte 9 (line 2, column 1)", "expected end of input"},
      {"1e400", "number out of range: ", "1e400"},
      {"[-1e400]", "number out of range: ", "-1e400"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto r = json::Parse(c.text);
    ASSERT_FALSE(r.ok());
    // rfind with position 0 can match just at the start, so this is a prefix test.
    EXPECT_EQ(r.error.rfind(c.starts, 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.detail), std::string::npos) << r.error;
    // The JSON library's own exception tag must not show through in the message.
    EXPECT_EQ(r.error.find("json.exception"), std::string::npos) << r.error;
    EXPECT_TRUE(r.value.is_null());
  }
}

TEST_F(JsonParse, MessagesNeverCarryRawInputBytes) {
  // The byte 0xff cannot occur in valid UTF-8.
  const auto r = json::Parse("\"ab\xff\x01\"");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error.find("UTF-8"), std::string::npos) << r.error;
  for (const char ch : r.error) {
    // Plain char may be signed, and then bytes from 0x80 up would be negative; the cast makes the
    // range check and the printed number right.
    const auto b = static_cast<unsigned char>(ch);
    EXPECT_TRUE(b >= 0x20 && b < 0x7f) << "byte " << int(b) << " in " << r.error;
  }
}

TEST_F(JsonParse, ParseFileNamesTheFileInEveryError) {
  const auto good = File("good.json", R"({"a": [1, 2]})");
  const auto ok = json::ParseFile(good.string());
  ASSERT_TRUE(ok.ok()) << ok.error;
  EXPECT_EQ(ok.value["a"][1].get<int>(), 2);

  const auto missing = (dir_ / "missing.json").string();
  EXPECT_EQ(json::ParseFile(missing).error, missing + ": cannot open: No such file or directory");

  // An opening bracket, 40 spaces and a closing one form a valid empty array, so nothing but the
  // size can be wrong with it.
  std::string padded(42, ' ');
  padded.front() = '[';
  padded.back() = ']';
  const auto big = File("big.json", padded);
  EXPECT_EQ(json::ParseFile(big.string(), {32, 32}).error, big.string() + ": too large: 42 bytes (limit 32)");

  const auto bad = File("bad.json", "{\"a\": }");
  // The closing brace is byte 7, where a value should stand. Just the start is compared because
  // the parser's detail follows.
  EXPECT_EQ(json::ParseFile(bad.string()).error.rfind(bad.string() + ": parse error at byte 7", 0), 0u);

  // Takes 81 bytes and so passes the size limit; the 40 levels exceed the default of 32.
  const auto deep = File("deep.json", NestedArrays(40));
  EXPECT_EQ(json::ParseFile(deep.string()).error, deep.string() + ": nested deeper than 32 levels");

  // Only regular files are read: a device, a folder or a FIFO (whose open
  // would wait for a writer forever) is refused before it is opened.
  EXPECT_EQ(json::ParseFile("/dev/zero").error,
            "/dev/zero: is a device, not a file; refused without reading it");
  EXPECT_EQ(json::ParseFile(dir_.string()).error,
            dir_.string() + ": is a folder, not a file; refused without reading it");
  const auto fifo = (dir_ / "fifo.json").string();
  // Asserted because without the FIFO the next check would meet a missing file instead.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(json::ParseFile(fifo).error, fifo + ": is a FIFO, not a file; refused without reading it");
}
