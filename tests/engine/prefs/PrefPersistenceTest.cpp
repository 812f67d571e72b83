// What a store writes comes back after closing and reopening, on each backend.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "PrefTestSupport.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/SaveStore.h"

using namespace engine;

namespace {

enum class Kind { Memory, Sqlite };
// GoogleTest finds this overload by argument lookup and uses it to show the parameter by name in
// failure messages instead of as raw bytes.
void PrintTo(Kind k, std::ostream* os) { *os << (k == Kind::Memory ? "Memory" : "Sqlite"); }

// Runs each test on both backends. A test writes through one store, calls Reopen() and reads
// through the next; the values cross over in the shared table for Memory and in the directory's
// files for Sqlite.
class Persistence : public ::testing::TestWithParam<Kind> {
 protected:
  // Closes the open store, if any, and opens the saved values again.
  PrefStore& Reopen() {
    // The old store has to go first: its destruction writes what is still dirty, and the new one
    // must load that. References returned by earlier calls dangle from here on, so a test uses
    // only the latest.
    store.reset();
    if (GetParam() == Kind::Memory) {
      store = std::make_unique<PrefStore>(std::make_unique<MemoryPrefBackend>(table));
    } else {
      SaveStoreOpening opened = OpenSaveStore(dir.path());
      EXPECT_TRUE(opened) << opened.error;
      EXPECT_TRUE(opened.messages.empty());
      store = std::make_unique<PrefStore>(std::move(opened.backend));
    }
    return *store;
  }

  // Held by the fixture as well as by each memory backend, so the values outlive the store that
  // wrote them.
  std::shared_ptr<MemoryPrefBackend::Table> table = std::make_shared<MemoryPrefBackend::Table>();
  prefs_test::TempDir dir;
  // Declared last and so destroyed first, while the table and the directory it may still write to
  // exist.
  std::unique_ptr<PrefStore> store;
};

TEST_P(Persistence, ValuesSurviveReopening) {
  PrefStore& a = Reopen();
  const std::string big(100000, 'z');
  for (int k = 0; k < 300; ++k) a.SetInt("machine" + std::to_string(k) + "_Health", k - 150);
  a.SetInt("min", INT_MIN);
  a.SetInt("max", INT_MAX);
  a.SetFloat("GymCash", 1234.5f);
  a.SetString("FirstSessionDate", "2026-12-23 06:33:49");
  a.SetString("big", big);
  a.Flush();
  a.SetInt("xp", 40);  // dirty at close

  PrefStore& b = Reopen();
  // 300 machine keys, five more before the flush, and xp, which only closing wrote.
  EXPECT_EQ(b.size(), 306u);
  // The stored values run from -150 to 149, so the default 999 cannot pass for one of them.
  for (int k = 0; k < 300; ++k) EXPECT_EQ(b.GetInt("machine" + std::to_string(k) + "_Health", 999), k - 150);
  EXPECT_EQ(b.GetInt("min"), INT_MIN);
  EXPECT_EQ(b.GetInt("max"), INT_MAX);
  EXPECT_EQ(b.GetFloat("GymCash"), 1234.5f);
  EXPECT_EQ(b.GetString("FirstSessionDate"), "2026-12-23 06:33:49");
  EXPECT_EQ(b.GetString("big"), big);
  EXPECT_EQ(b.GetInt("xp"), 40);
  // Types survive too: a float key does not read as an int.
  EXPECT_EQ(b.GetInt("GymCash", -7), -7);

  b.SetInt("xp", 41);
  // Overwrites a saved float with text: the type has to be replaced along with the value, or the
  // float read below would still find a number.
  b.SetString("GymCash", "now text");
  PrefStore& c = Reopen();
  EXPECT_EQ(c.GetInt("xp"), 41);
  EXPECT_EQ(c.GetFloat("GymCash", -1.f), -1.f);
  EXPECT_EQ(c.GetString("GymCash"), "now text");
}

TEST_P(Persistence, DeleteKeyAndDeleteAllPersist) {
  PrefStore& a = Reopen();
  a.SetInt("a", 1);
  a.SetInt("b", 2);
  a.SetInt("c", 3);
  a.SetInt("d", 4);

  PrefStore& b = Reopen();
  b.DeleteKey("b");
  b.Flush();
  // The deletion and the new value end up in the same batch; the saved result must be the value,
  // not the deletion.
  b.DeleteKey("c");  // deleted, then written again before the flush
  b.SetFloat("c", 3.5f);
  b.DeleteKey("d");  // deleted at close
  PrefStore& c = Reopen();
  EXPECT_EQ(c.size(), 2u);
  EXPECT_EQ(c.GetInt("a"), 1);
  EXPECT_FALSE(c.HasKey("b"));
  EXPECT_EQ(c.GetFloat("c"), 3.5f);
  EXPECT_FALSE(c.HasKey("d"));

  c.DeleteAll();
  c.SetInt("after", 5);  // DeleteAll applies first, then this
  PrefStore& d = Reopen();
  EXPECT_EQ(d.size(), 1u);
  EXPECT_EQ(d.GetInt("after"), 5);
  EXPECT_FALSE(d.HasKey("a"));

  // Nothing is written after this, so the pending DeleteAll alone has to make the closing store
  // commit.
  d.DeleteAll();
  EXPECT_EQ(Reopen().size(), 0u);
}

TEST_P(Persistence, HostileKeysAndValuesRoundTripVerbatim) {
  // Each text serves both as a key and as a value. The explicit length 10 keeps the NUL and what
  // follows it, which a plain literal would drop.
  const std::vector<std::string> texts = {
      "it's",
      "'; DROP TABLE prefs; --",
      "\"quoted\" and `ticked`",
      "a;b;c",
      "x' OR '1'='1",
      std::string("nul\0inside", 10),
      "",
      "line\nbreak\r\n\ttab",
      "?1 ?2 :name @v $x %s %n",
      "\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87 \xe2\x98\x83",
      "\xff\xfe not utf-8",
      std::string(10000, '\''),
  };
  PrefStore& a = Reopen();
  a.SetInt("victim", 42);
  a.Flush();
  // Every key stores the next text and the last wraps round to the first, so no key holds itself
  // and a swap of key and value would show.
  for (std::size_t k = 0; k < texts.size(); ++k) a.SetString(texts[k], texts[(k + 1) % texts.size()]);

  PrefStore& b = Reopen();
  EXPECT_EQ(b.size(), texts.size() + 1);
  EXPECT_EQ(b.GetInt("victim"), 42);
  for (std::size_t k = 0; k < texts.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(b.GetString(texts[k], "missing"), texts[(k + 1) % texts.size()]);
  }
  // Deletes by a key that contains SQL. Only that entry may go, which leaves the other eleven
  // texts and victim.
  b.DeleteKey(texts[1]);
  PrefStore& c = Reopen();
  EXPECT_EQ(c.size(), texts.size());
  EXPECT_EQ(c.GetInt("victim"), 42);
  EXPECT_FALSE(c.HasKey(texts[1]));
}

// Values are compared as bit patterns, because == would call a NaN different from itself and the
// two zeros the same.
TEST_P(Persistence, FloatsRoundTripBitExactly) {
  struct Case {
    const char* name;
    std::uint32_t bits;
  };
  const std::vector<Case> cases = {
      {"0.1", std::bit_cast<std::uint32_t>(0.1f)},
      {"one third", std::bit_cast<std::uint32_t>(1.f / 3.f)},
      {"+0", 0x00000000u},
      {"-0", 0x80000000u},
      {"quiet NaN", 0x7fc00000u},
      {"NaN with payload", 0x7fc12345u},
      {"signalling NaN", 0x7f800001u},
      {"negative NaN", 0xffc00000u},
      {"+inf", 0x7f800000u},
      {"-inf", 0xff800000u},
      {"smallest denormal", 0x00000001u},
      {"largest denormal", 0x007fffffu},
      {"negative denormal", 0x80000101u},
      {"smallest normal", 0x00800000u},
      {"largest", 0x7f7fffffu},
      {"most negative", 0xff7fffffu},
  };
  PrefStore& a = Reopen();
  for (const Case& c : cases) a.SetFloat(c.name, std::bit_cast<float>(c.bits));
  a.SetFloat("zero then minus zero", 0.f);
  a.Flush();
  // The saved value is +0 by now. A change test using == would see no difference and drop this
  // write.
  a.SetFloat("zero then minus zero", -0.f);

  PrefStore& b = Reopen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(b.HasKey(c.name));
    // The default 12345 is not among the cases, so a value that failed to load cannot match.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(b.GetFloat(c.name, 12345.f)), c.bits);
  }
  EXPECT_EQ(std::bit_cast<std::uint32_t>(b.GetFloat("zero then minus zero")), 0x80000000u);
}

INSTANTIATE_TEST_SUITE_P(Backends, Persistence, ::testing::Values(Kind::Memory, Kind::Sqlite),
                         [](const auto& row) { return row.param == Kind::Memory ? "Memory" : "Sqlite"; });

}  // namespace
