/*
 * Checks how the preference store answers reads, when it sends writes on, and how it recovers when
 * a commit fails. A write changes the store's own values at once and marks the key dirty; Tick,
 * Flush, Save, Close or destruction later hands the dirty keys to the backend as one batch. The
 * first tests inspect the table behind a memory backend directly after such a call. The later ones
 * steer a scripted backend that can block or fail on the writer thread, so they wait for a known
 * point and hold the state's mutex while reading it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PrefTestSupport.h"
#include "engine/object/World.h"
#include "engine/prefs/PrefStore.h"

using namespace engine;
using prefs_test::ScriptedBackend;

namespace {

// Stores opened here share one table, so a test can seed it before opening, look at what was
// committed, and open a second store on the same values.
class Prefs : public ::testing::Test {
 protected:
  std::unique_ptr<PrefStore> Open() {
    return std::make_unique<PrefStore>(std::make_unique<MemoryPrefBackend>(table));
  }
  // The cast relies on Open() having installed a MemoryPrefBackend; a store with another backend
  // must not be passed in.
  std::uint64_t Commits(PrefStore& s) { return static_cast<MemoryPrefBackend&>(s.backend()).commits(); }

  std::shared_ptr<MemoryPrefBackend::Table> table = std::make_shared<MemoryPrefBackend::Table>();
};

TEST_F(Prefs, ReadsTypedValuesAndDefaultsBeforeAndAfterReopening) {
  // One way of writing key "k" and what each getter must then return. A float too large for an int
  // is held to the int range, so -1e20 reads as INT_MIN, while 1.25 gives the default.
  struct Row {
    const char* name;
    std::function<void(PrefStore&)> write;
    int i;
    float f;
    std::string s;
    bool has;
  };
  // Defaults read: -1, -2.5, "dflt".
  const std::vector<Row> rows = {
      {"missing key", [](PrefStore&) {}, -1, -2.5f, "dflt", false},
      // A number reads as the other kind of number by its value; a float that
      // is not whole is no int.
      {"int", [](PrefStore& p) { p.SetInt("k", 7); }, 7, 7.f, "dflt", true},
      {"float", [](PrefStore& p) { p.SetFloat("k", 1.25f); }, -1, 1.25f, "dflt", true},
      {"whole float", [](PrefStore& p) { p.SetFloat("k", 21.f); }, 21, 21.f, "dflt", true},
      {"float past int", [](PrefStore& p) { p.SetFloat("k", -1e20f); }, INT_MIN, -1e20f, "dflt", true},
      {"string", [](PrefStore& p) { p.SetString("k", "x"); }, -1, -2.5f, "x", true},
      {"empty string", [](PrefStore& p) { p.SetString("k", ""); }, -1, -2.5f, "", true},
      {"int replaced by string",
       [](PrefStore& p) {
         p.SetInt("k", 3);
         p.SetString("k", "y");
       },
       -1, -2.5f, "y", true},
      {"deleted",
       [](PrefStore& p) {
         p.SetInt("k", 3);
         p.DeleteKey("k");
       },
       -1, -2.5f, "dflt", false},
      {"deleted then set again",
       [](PrefStore& p) {
         p.SetFloat("k", 2.f);
         p.DeleteKey("k");
         p.SetInt("k", 9);
       },
       9, 9.f, "dflt", true},
      {"all deleted",
       [](PrefStore& p) {
         p.SetInt("k", 3);
         p.DeleteAll();
       },
       -1, -2.5f, "dflt", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The rows share one key and one table, so a value left by the previous row would be loaded by
    // the next.
    table->clear();
    // Applied to the store that made the writes and then to a fresh one, so pending values and
    // loaded values must read alike.
    auto check = [&](const PrefStore& p) {
      EXPECT_EQ(p.GetInt("k", -1), row.i);
      EXPECT_EQ(p.GetFloat("k", -2.5f), row.f);
      EXPECT_EQ(p.GetString("k", "dflt"), row.s);
      EXPECT_EQ(p.HasKey("k"), row.has);
      EXPECT_EQ(p.size(), row.has ? 1u : 0u);
    };
    auto store = Open();
    row.write(*store);
    check(*store);
    // Closing first pushes the pending writes into the table, which the second store loads.
    store->Close();
    check(*Open());
  }
}

TEST_F(Prefs, ForEachKeyVisitsThePresentKeysWithThePrefixOnce) {
  table->emplace("Bill 1", PrefValue::Int(1));  // saved before this run
  auto store = Open();
  store->SetInt("Bill 2", 2);
  store->SetFloat("Bill 3", 3.f);
  store->SetInt("Bill 4", 4);
  store->DeleteKey("Bill 4");
  // Two near misses for the prefix: a key shorter than it, and one that holds it only in the
  // middle.
  store->SetInt("Bil", 9);
  store->SetInt("Other Bill 5", 5);
  std::vector<std::string> seen;
  store->ForEachKey("Bill ", [&seen](std::string_view key, const PrefValue& v) {
    // Anything but an int is shown as -1, which is why the float key appears as "Bill 3=-1".
    seen.push_back(std::string(key) + "=" + std::to_string(v.type == PrefValue::Type::Int ? v.i : -1));
  });
  // Sorted so that the result does not depend on the order of the visit.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"Bill 1=1", "Bill 2=2", "Bill 3=-1"}));
}

TEST_F(Prefs, AValueThatCannotBeReadIsReportedOnceAndKeptUntilTheGameWritesIt) {
  (*table)["Day"] = PrefValue::String("twenty\nfake line");
  (*table)["Name"] = PrefValue::Int(5);
  (*table)["Half"] = PrefValue::Float(2.5f);
  auto store = Open();
  std::vector<std::string> lines;
  // Must be set before the first read, since a key's problem is reported only once.
  store->problemSink([&lines](std::string_view l) { lines.emplace_back(l); });

  EXPECT_EQ(store->GetInt("Day", 1), 1);
  EXPECT_EQ(store->GetFloat("Day", 3.f), 3.f);
  // A third misread of the same key, after one as int and one as float; it still adds no line.
  EXPECT_EQ(store->GetInt("Day", 1), 1);
  EXPECT_EQ(store->GetString("Name", "Junkyard"), "Junkyard");
  EXPECT_EQ(store->GetInt("Half", 7), 7);
  // The same key read as its own type succeeds, so the report for the int read does not block the
  // value.
  EXPECT_EQ(store->GetFloat("Half"), 2.5f);
  ASSERT_EQ(lines.size(), 3u) << "one line per key";
  // The line break inside the saved text is shown as a question mark, which keeps the report on a
  // single line.
  EXPECT_EQ(lines[0],
            "saved \"Day\" holds the text \"twenty?fake line\", not a whole number; its default is used, and "
            "the saved value is kept until the game writes it");
  EXPECT_NE(lines[1].find("\"Name\" holds the number 5, not a text"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("\"Half\" holds the number 2.5, not a whole number"), std::string::npos)
      << lines[2];

  store->Flush();
  EXPECT_EQ(Commits(*store), 0u) << "a read writes nothing back";
  store->SetInt("Day", 2);
  store->Flush();
  EXPECT_EQ(table->at("Day"), PrefValue::Int(2));
  // Only the key the game wrote was replaced; the other misread value is still as it was saved.
  EXPECT_EQ(table->at("Name"), PrefValue::Int(5));
}

TEST_F(Prefs, WriteReachesTheBackendOnlyOnceTheIntervalPassed) {
  auto store = Open();
  // Nothing is dirty yet, so this tick starts no timer and the interval does not count from 10.0.
  store->Tick(10.0);
  store->SetInt("a", 1);
  store->Tick(10.5);  // the first tick that sees the write starts the timer
  // The timer began at 10.5 and the interval is one second, so 11.49 is just too early and 11.5 is
  // due.
  store->Tick(11.49);
  EXPECT_EQ(Commits(*store), 0u);
  EXPECT_TRUE(table->empty());
  store->Tick(11.5);
  EXPECT_EQ(Commits(*store), 1u);
  EXPECT_EQ(table->at("a"), PrefValue::Int(1));

  // Writes during the interval join one batch.
  store->SetInt("a", 2);
  store->Tick(11.6);
  // The timer has run since 11.6. This later write does not restart it, so both keys go out at
  // 12.6.
  store->SetString("b", "x");
  store->Tick(12.59);
  EXPECT_EQ(Commits(*store), 1u);
  store->Tick(12.6);
  EXPECT_EQ(Commits(*store), 2u);
  EXPECT_EQ(table->at("a"), PrefValue::Int(2));
  EXPECT_EQ(table->at("b"), PrefValue::String("x"));
}

TEST_F(Prefs, OnlyARealChangeMarksAKeyDirty) {
  auto store = Open();
  // Two NaNs that differ only in their payload. Neither equals even itself under ==, so the store
  // has to compare bits to tell an unchanged NaN from a new one.
  const float nanA = std::bit_cast<float>(0x7fc00001u);
  const float nanB = std::bit_cast<float>(0x7fc00002u);
  store->SetInt("i", 1);
  store->SetFloat("z", 0.f);
  store->SetFloat("n", nanA);
  store->SetString("s", "text");
  store->Flush();
  ASSERT_EQ(store->dirtyCount(), 0u);

  store->SetInt("i", 1);
  store->SetFloat("n", nanA);
  store->SetString("s", "text");
  // Deleting a key that is not there changes nothing and must not cost a commit.
  store->DeleteKey("never-written");
  EXPECT_EQ(store->dirtyCount(), 0u);

  store->SetFloat("z", -0.f);  // equal under ==, but another value
  store->SetFloat("n", nanB);
  store->SetInt("i", 1);
  // Only z and n count; i was set to the value it already had.
  EXPECT_EQ(store->dirtyCount(), 2u);
  store->Flush();
  EXPECT_EQ(std::bit_cast<std::uint32_t>(table->at("z").f), 0x80000000u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(table->at("n").f), 0x7fc00002u);
}

TEST_F(Prefs, WorldFramesFlushAtMostOncePerIntervalAndQuitWritesTheRest) {
  WorldOptions o;
  o.prefs = std::make_unique<MemoryPrefBackend>(table);
  auto world = std::make_unique<World>(std::move(o));
  // Points into the world, so it must not be used once the world is reset.
  auto& backend = static_cast<MemoryPrefBackend&>(world->prefs().backend());
  std::vector<int> flushFrames;
  float timeOfDay = 0;
  // 200 frames of 1/60 s make about 3.3 seconds, room for two or three flushes one second apart.
  for (int frame = 1; frame <= 200; ++frame) {
    timeOfDay += 0.01f;
    world->prefs().SetFloat("TimeOfDay", timeOfDay);  // as the clock does, every frame
    const auto before = backend.commits();
    world->Step();
    // A commit counter that moved during Step() marks this frame as one that flushed.
    if (backend.commits() != before) flushFrames.push_back(frame);
  }
  // 1/60 s frames: no flush before one second, then at least a second apart.
  ASSERT_GE(flushFrames.size(), 2u);
  EXPECT_LE(flushFrames.size(), 3u);
  EXPECT_GE(flushFrames[0], 60);
  for (std::size_t k = 1; k < flushFrames.size(); ++k) EXPECT_GE(flushFrames[k] - flushFrames[k - 1], 60);
  // Frames after the last flush changed the value again, so the table still holds an older one
  // until the world is destroyed.
  EXPECT_NE(table->at("TimeOfDay").f, timeOfDay);

  world.reset();  // quit
  EXPECT_EQ(table->at("TimeOfDay").f, timeOfDay);
}

TEST_F(Prefs, FlushAndCloseWriteAtOnce) {
  auto store = Open();
  store->SetInt("a", 1);
  store->Flush();
  EXPECT_EQ(table->at("a"), PrefValue::Int(1));
  store->SetInt("b", 2);
  store->Save();
  EXPECT_EQ(table->at("b"), PrefValue::Int(2));
  store->SetInt("c", 3);
  store->Close();
  EXPECT_EQ(table->at("c"), PrefValue::Int(3));
  // Flush, Save and Close made one commit each. The backend stays reachable after Close, as do the
  // values.
  EXPECT_EQ(Commits(*store), 3u);
  EXPECT_EQ(store->GetInt("a"), 1);  // still answers
}

// --- the writer thread ------------------------------------------------------

class PrefsWriter : public ::testing::Test {
 protected:
  // Keeps the scripted state outside the store, so a test can block or fail commits and still
  // examine the result after the store has closed.
  std::unique_ptr<PrefStore> Open() {
    return std::make_unique<PrefStore>(std::make_unique<ScriptedBackend>(state));
  }
  std::shared_ptr<ScriptedBackend::State> state = std::make_shared<ScriptedBackend::State>();
};

// Batches that queue behind a stuck writer become one, so the writer is never
// more than one batch behind (a kill loses at most the batch in flight).
TEST_F(PrefsWriter, FlushNeverWaitsAndBatchesQueuedBehindTheWriterMergeIntoOne) {
  auto store = Open();
  // Closed before the first flush, so that the very first commit is caught inside the backend.
  state->CloseGate();
  store->SetInt("n", 0);
  store->Flush();
  // The writer must have taken the first batch before the loop starts. Otherwise the loop's
  // batches could merge into it, and the sequence numbers below would differ.
  ASSERT_TRUE(state->WaitFor([](auto& s) { return s.inCommit; }));
  // The writer is stuck on the disk; the frame goes on flushing.
  for (int n = 1; n <= 200; ++n) {
    store->SetInt("n", n);
    store->SetInt(n % 2 ? "odd" : "even", n);
    store->Flush();
  }
  EXPECT_EQ(store->flushes(), 201u);
  {
    std::lock_guard l(state->m);
    // All the flushes returned while nothing had been committed, which shows that none of them
    // waited.
    EXPECT_TRUE(state->committed.empty());
  }
  state->OpenGate();
  // Waits for the merged batch as well, so that the write at quit forms a batch of its own.
  ASSERT_TRUE(state->WaitFor([](auto& s) { return s.committed.size() == 2; }));
  store->SetString("last", "dirty at quit");
  store->Close();

  std::lock_guard l(state->m);
  EXPECT_FALSE(state->gateTimedOut);
  // The batch in flight, the 200 queued behind it as one, and the last at quit.
  ASSERT_EQ(state->committed.size(), 3u);
  EXPECT_EQ(state->committed[0].sequence, 1u);
  // A merged batch carries the sequence of its newest part: batches 2 to 201 arrive as number 201.
  EXPECT_EQ(state->committed[1].sequence, 201u);
  EXPECT_EQ(state->committed[1].changes.size(), 3u) << "n, odd and even, each once";
  EXPECT_EQ(state->committed[2].sequence, 202u);
  EXPECT_EQ(state->table.at("n"), PrefValue::Int(200));
  EXPECT_EQ(state->table.at("odd"), PrefValue::Int(199));
  EXPECT_EQ(state->table.at("even"), PrefValue::Int(200));
  EXPECT_EQ(state->table.at("last"), PrefValue::String("dirty at quit"));
  EXPECT_FALSE(store->lastError());
}

TEST_F(PrefsWriter, TickWaitsForTheBatchInFlightOnceItIsMaxLagOld) {
  auto store = Open();
  // The batch is handed over at 10.0, so its age is 0.4 at the next tick, below the limit, and 0.5
  // at the last one, which must block.
  store->maxLag(0.5);
  store->Tick(10.0);
  state->CloseGate();
  store->SetInt("a", 1);
  store->Flush();  // handed over at 10.0
  ASSERT_TRUE(state->WaitFor([](auto& s) { return s.inCommit; }));
  store->Tick(10.4);  // younger than maxLag: the frame goes on
  {
    std::lock_guard l(state->m);
    EXPECT_TRUE(state->committed.empty());
  }
  // Were Tick not to wait, it would return long before the gate opens.
  std::thread opener([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    state->OpenGate();
  });
  store->Tick(10.5);
  {
    std::lock_guard l(state->m);
    // Checked straight after Tick returns: the commit has to be finished by then, not merely let
    // through the gate.
    EXPECT_EQ(state->committed.size(), 1u);
  }
  // The thread has to be joined before it goes out of scope, since destroying a running
  // std::thread ends the program.
  opener.join();
}

// The parameter chooses how the backend reports its failure: true throws, false returns an error.
// The store must recover the same way from both.
class PrefsWriterFailure : public PrefsWriter, public ::testing::WithParamInterface<bool> {};

TEST_P(PrefsWriterFailure, FailedBatchIsWrittenAgain) {
  const bool throws = GetParam();
  auto store = Open();
  {
    std::lock_guard l(state->m);
    // Set under the mutex before any write exists, so the first commit is the one that fails.
    state->failNext = 1;
    state->throwInstead = throws;
  }
  store->SetInt("a", 1);
  store->SetString("b", "two");
  // No Flush is needed before this: WaitIdle hands over the dirty keys itself and returns once the
  // writer has dealt with them.
  store->WaitIdle();
  ASSERT_TRUE(store->lastError());
  EXPECT_NE(store->lastError()->find(throws ? "disk on fire" : "disk full"), std::string::npos);
  // The failed batch has been taken back, so both keys are dirty again and the next call will
  // write them.
  EXPECT_EQ(store->dirtyCount(), 2u);
  {
    std::lock_guard l(state->m);
    EXPECT_TRUE(state->table.empty());
  }

  // Commits the two returned keys and, on success, clears the error.
  store->WaitIdle();
  EXPECT_FALSE(store->lastError());
  std::lock_guard l(state->m);
  EXPECT_EQ(state->table.size(), 2u);
  EXPECT_EQ(state->table.at("a"), PrefValue::Int(1));
  EXPECT_EQ(state->table.at("b"), PrefValue::String("two"));
}

INSTANTIATE_TEST_SUITE_P(ReturnedOrThrown, PrefsWriterFailure, ::testing::Bool(),
                         [](const auto& row) { return row.param ? "Throws" : "ReturnsAnError"; });

TEST_F(PrefsWriter, FailedDeleteAllIsRepairedWhateverCommittedAfterIt) {
  // Filled before the store opens, so the store starts out knowing both keys that DeleteAll has to
  // remove.
  state->table = {{"old", PrefValue::Int(1)}, {"gone", PrefValue::Int(2)}};
  auto store = Open();
  state->CloseGate();
  {
    std::lock_guard l(state->m);
    state->failNext = 1;
  }
  store->DeleteAll();
  store->SetInt("new", 1);
  store->Flush();  // fails
  // Makes sure the failing batch is already in the backend, so the next write cannot merge into
  // it.
  ASSERT_TRUE(state->WaitFor([](auto& s) { return s.inCommit; }));
  store->SetInt("other", 2);
  store->Flush();  // succeeds, on a backend that still holds the old keys
  state->OpenGate();
  ASSERT_TRUE(state->WaitFor([](auto& s) { return s.committed.size() == 1; }));
  {
    std::lock_guard l(state->m);
    // The failed batch changed nothing, so old and gone are still there beside other, while new is
    // missing.
    EXPECT_EQ(state->table.size(), 3u);
  }
  EXPECT_TRUE(store->lastError());  // a later success does not hide the failure

  store->WaitIdle();  // takes the failure back and writes the whole store again
  EXPECT_FALSE(store->lastError());
  std::lock_guard l(state->m);
  // Repeating the failed batch alone would delete other, which was committed after it. Writing the
  // whole store again removes the old keys and keeps both new ones.
  const MemoryPrefBackend::Table expected = {{"new", PrefValue::Int(1)}, {"other", PrefValue::Int(2)}};
  EXPECT_EQ(state->table, expected);
}

TEST_F(PrefsWriter, CloseRetriesAFailedBatchOnceAndAClosedStoreStillSaves) {
  auto store = Open();
  {
    std::lock_guard l(state->m);
    state->failNext = 1;
  }
  store->SetInt("a", 1);
  store->Close();
  {
    std::lock_guard l(state->m);
    // The first attempt failed and Close made the second, so the value is saved without a further
    // call by the game.
    EXPECT_EQ(state->attempts, 2);
    EXPECT_EQ(state->table.at("a"), PrefValue::Int(1));
  }
  EXPECT_FALSE(store->lastError());

  store->SetInt("late", 5);
  store->Flush();  // no writer any more: committed here
  std::lock_guard l(state->m);
  EXPECT_EQ(state->table.at("late"), PrefValue::Int(5));
}

}  // namespace
