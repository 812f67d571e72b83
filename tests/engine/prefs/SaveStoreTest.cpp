/*
 * Exercises opening a save folder and moving its save aside, on real SQLite files in a temporary
 * folder. The table-driven cases spoil the database, its write-ahead journal, one row or the
 * folder itself, call OpenSaveStore, and check the messages or error, the files on disk and, where
 * a store opened, what a PrefStore on the returned backend reads. Steps hand state to each other
 * through the files, so a store is scoped to end before the folder is opened again. Where a
 * journal must survive, a forked child writes and leaves through _exit, which runs no destructors.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "PrefTestSupport.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/SaveStore.h"

using namespace engine;
namespace fs = std::filesystem;
using prefs_test::ReadBytes;
using prefs_test::WriteBytes;

namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Runs the statements on a connection of its own, closed before returning, so that the store
// opened next meets no lock from here. sqlite3_open creates a missing file, which is how the
// foreign database in the damage table comes to exist.
void Sql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  // EXPECT rather than ASSERT, so that a failed statement still reaches the calls that free the
  // message and close the connection.
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// Fixture for the whole suite. Its path must stay in step with the name OpenSaveStore gives the
// store inside the data folder, since tests plant and inspect files through it.
class SaveFolder : public ::testing::Test {
 public:  // the damage table's makers use it
  fs::path Save() const { return dir.path() / "save.db"; }
  // A real save with a few values, closed.
  void MakeSave(int values = 3) {
    SaveStoreOpening opened = OpenSaveStore(dir.path());
    ASSERT_TRUE(opened) << opened.error;
    // The store is local, so its destruction at the end of this function is what finishes the
    // writes and closes the file. Callers read or alter save.db right after this returns. With the
    // default of 3 it holds key0, key1 and key2, each a text of 100 characters.
    PrefStore store(std::move(opened.backend));
    for (int k = 0; k < values; ++k) store.SetString("key" + std::to_string(k), std::string(100, 'v'));
  }
  prefs_test::TempDir dir;
};

TEST_F(SaveFolder, CreatesTheFolderAndAFreshStore) {
  // None of the three nested folders exists yet, so the open has to create the parents too.
  const fs::path data = dir.path() / "a" / "b" / "junkyard";
  SaveStoreOpening opened = OpenSaveStore(data);
  ASSERT_TRUE(opened) << opened.error;
  EXPECT_TRUE(opened.messages.empty());
  EXPECT_EQ(opened.file, data / "save.db");
  EXPECT_TRUE(fs::is_regular_file(data / "save.db"));
  PrefStore store(std::move(opened.backend));
  EXPECT_EQ(store.size(), 0u);
  // Only the store's own files are left behind (no write probe).
  store.Close();
  // rfind with position 0 can match only at the start, so this is a prefix test: save.db and
  // save.db-wal pass, any other name fails.
  for (const auto& entry : fs::directory_iterator(data))
    EXPECT_EQ(entry.path().filename().string().rfind("save.db", 0), 0u) << entry.path();
}

// One way to spoil the save. The maker gets the fixture by reference and must leave something at
// save.db; the name becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
struct Damage {
  const char* name;
  std::function<void(SaveFolder&)> make;
  const char* reason;  // part of the message
};

// GoogleTest finds this by argument lookup and prints the case name in failure reports instead of
// the raw bytes of the struct.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedSave : public SaveFolder, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedSave, IsMovedAsideWithOneLineAndAFreshStoreTakesItsPlace) {
  GetParam().make(*this);
  // An ASSERT that fails inside the maker returns only from the function it stands in, so the test
  // has to stop itself here.
  if (HasFatalFailure()) return;
  // symlink_status looks at the entry itself without opening it or following a link. The kind is
  // kept to check that a directory or a FIFO arrives under the new name as what it was.
  const fs::file_type kind = fs::symlink_status(Save()).type();
  ASSERT_NE(kind, fs::file_type::not_found);
  // Only a regular file is read: opening a FIFO that has no writer would block the test for good.
  const std::string bytes = kind == fs::file_type::regular ? ReadBytes(Save()) : "";

  SaveStoreOpening opened = OpenSaveStore(dir.path());
  ASSERT_TRUE(opened) << opened.error;
  const fs::path moved = dir.path() / "save.db.damaged-1";
  ASSERT_EQ(opened.messages.size(), 1u);
  const std::string& line = opened.messages[0];
  EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  // The trailing space makes this match the original path. Without it, the longer path ending in
  // save.db.damaged-1 would satisfy the check as well.
  EXPECT_TRUE(Contains(line, Save().string() + " ")) << line;
  EXPECT_TRUE(Contains(line, moved.string())) << line;
  EXPECT_TRUE(Contains(line, GetParam().reason)) << line;
  EXPECT_EQ(fs::symlink_status(moved).type(), kind);
  if (kind == fs::file_type::regular) {
    EXPECT_EQ(ReadBytes(moved), bytes);
  }

  {
    // The block ends the store before the folder is opened again, so the second open shows that
    // the replacement was kept on disk and counts as healthy.
    PrefStore store(std::move(opened.backend));
    EXPECT_EQ(store.size(), 0u);
    store.SetInt("fresh", 1);
  }
  SaveStoreOpening again = OpenSaveStore(dir.path());
  ASSERT_TRUE(again) << again.error;
  EXPECT_TRUE(again.messages.empty());
  EXPECT_EQ(PrefStore(std::move(again.backend)).GetInt("fresh"), 1);
  // Compared a second time because using and reopening the fresh store must not touch the file
  // that was moved away.
  if (kind == fs::file_type::regular) {
    EXPECT_EQ(ReadBytes(moved), bytes);
  }
}

// Fills n bytes from a linear congruential generator with a fixed seed. The result is the same on
// every call, so a test can compare a file with a second call instead of keeping a copy. Unsigned
// arithmetic wraps at 32 bits, and the top byte of each state is used: the first state is
// 87628868, which gives the byte 5.
std::string Garbage(std::size_t n) {
  std::string s(n, '\0');
  std::uint32_t x = 12345;
  for (char& c : s) {
    x = x * 1664525u + 1013904223u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

const Damage kDamages[] = {
    {"GarbageBytes", [](SaveFolder& f) { WriteBytes(f.dir.path() / "save.db", Garbage(5000)); },
     "file is not a database"},
    {"HeaderOverwritten",
     [](SaveFolder& f) {
       f.MakeSave();
       std::string b = ReadBytes(f.dir.path() / "save.db");
       // Replaces exactly the 16 bytes at the start of the file where SQLite keeps its signature.
       // The length stays the same and the pages after it remain intact.
       b.replace(0, 16, "this is no save!");
       WriteBytes(f.dir.path() / "save.db", b);
     },
     "file is not a database"},
    {"DamagedPage",
     [](SaveFolder& f) {
       // 200 values of 100 characters are 20000 bytes of text alone, more than the 3 * 4096 =
       // 12288 bytes required below, so page 2 surely exists.
       f.MakeSave(200);
       std::string b = ReadBytes(f.dir.path() / "save.db");
       ASSERT_GT(b.size(), 3u * 4096u);
       // Pages count from 1, so page 2 starts at offset 4096. Page 1 with the file header stays
       // good, which means the signature alone cannot reveal this damage.
       b.replace(4096, 64, Garbage(64));  // the header of page 2
       WriteBytes(f.dir.path() / "save.db", b);
     },
     "malformed"},
    {"AnotherProgramsDatabase",
     [](SaveFolder& f) {
       Sql(f.dir.path() / "save.db", "CREATE TABLE people(name TEXT); INSERT INTO people VALUES('x')");
     },
     "not a save store"},
    // SQLite would take these for an empty database and start over on them.
    {"Empty", [](SaveFolder& f) { WriteBytes(f.dir.path() / "save.db", ""); }, "it is empty"},
    {"OneByte", [](SaveFolder& f) { WriteBytes(f.dir.path() / "save.db", "x"); }, "it is only 1 bytes long"},
    {"NotAFile", [](SaveFolder& f) { fs::create_directory(f.dir.path() / "save.db"); }, "it is not a file"},
    {"Fifo", [](SaveFolder& f) { ASSERT_EQ(::mkfifo((f.dir.path() / "save.db").c_str(), 0600), 0); },
     "it is not a file"},
    {"NewerFormat",
     [](SaveFolder& f) {
       // The save is sound apart from its version number, so that number alone has to cause the
       // move.
       f.MakeSave();
       Sql(f.dir.path() / "save.db", "PRAGMA user_version = 2");
     },
     "version 2"},
};

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedSave, ::testing::ValuesIn(kDamages),
                         [](const auto& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------- values that cannot be read

struct BadValue {
  // One row that SQLite stores without complaint but that does not fit a preference. Each row must
  // use the key Day, because the test looks for that name in the message.
  const char* name;
  const char* row;     // the SQL values of one row of prefs
  const char* reason;  // part of its line
};
void PrintTo(const BadValue& b, std::ostream* os) { *os << b.name; }

class UnreadableValue : public SaveFolder, public ::testing::WithParamInterface<BadValue> {};

// The store opens with every other value; the line names the key, and the
// row stays in the file, untouched, until the game writes that key.
TEST_P(UnreadableValue, IsOneLineNamingItsKeyAndStaysInTheFileUntilWritten) {
  MakeSave();
  // The row text is pasted in as a complete parenthesised tuple: key, kind, value. In these tables
  // kind 0 goes with whole numbers, 1 with floats and 2 with texts.
  Sql(Save(), (std::string("INSERT INTO prefs VALUES") + GetParam().row).c_str());
  {
    SaveStoreOpening opened = OpenSaveStore(dir.path());
    ASSERT_TRUE(opened) << opened.error;
    ASSERT_EQ(opened.messages.size(), 1u);
    const std::string& line = opened.messages[0];
    EXPECT_TRUE(Contains(line, "the saved \"Day\" cannot be read (")) << line;
    EXPECT_TRUE(Contains(line, GetParam().reason)) << line;
    EXPECT_TRUE(Contains(line, "keeps the saved value until it writes \"Day\" again")) << line;
    PrefStore store(std::move(opened.backend));
    EXPECT_FALSE(store.HasKey("Day"));
    // The unreadable row behaves like a missing key, so the caller's default of 1 comes back.
    EXPECT_EQ(store.GetInt("Day", 1), 1);
    EXPECT_EQ(store.GetString("key0"), std::string(100, 'v'));
    // Writing a different key makes the store commit while the bad row is present. The second open
    // then proves that such a commit leaves the row alone.
    store.SetInt("other", 1);
  }
  {
    SaveStoreOpening again = OpenSaveStore(dir.path());
    ASSERT_TRUE(again) << again.error;
    EXPECT_EQ(again.messages.size(), 1u) << "still there";
    // The temporary store dies at the end of this statement, which completes the write before the
    // last open. Writing the key replaces the bad row, so the message is gone from then on.
    PrefStore(std::move(again.backend)).SetInt("Day", 21);
  }
  SaveStoreOpening last = OpenSaveStore(dir.path());
  ASSERT_TRUE(last) << last.error;
  EXPECT_TRUE(last.messages.empty());
  EXPECT_EQ(PrefStore(std::move(last.backend)).GetInt("Day"), 21);
}

// The two range cases lie just outside what the game's types hold or far beyond: 4294967296 is
// 2^32, too large for a 32-bit int, and 1e300 exceeds the largest float, about 3.4e38.
const BadValue kBadValues[] = {
    {"TextForANumber", "('Day', 0, 'twenty')", "it is the text \"twenty\", not a number"},
    {"NumberForAText", "('Day', 2, 21)", "it is a number, not a text"},
    {"Null", "('Day', 0, NULL)", "it is empty (NULL)"},
    {"Blob", "('Day', 0, x'15')", "it is a blob of bytes"},
    {"UnknownKind", "('Day', 9, 21)", "it is of the unknown kind 9"},
    {"PastInt", "('Day', 0, 4294967296)", "the whole number 4294967296 is beyond the game's range"},
    {"PastFloat", "('Day', 1, 1e300)", "the number 1e+300 is beyond the game's range"},
};

INSTANTIATE_TEST_SUITE_P(Kinds, UnreadableValue, ::testing::ValuesIn(kBadValues),
                         [](const auto& row) { return std::string(row.param.name); });

// A number stored as the other kind than the game wrote reads as its value.
TEST_F(SaveFolder, ANumberOfTheOtherKindReadsAsItsValue) {
  MakeSave();
  Sql(Save(), "INSERT INTO prefs VALUES('Day', 1, 21.0), ('GymCash', 0, 540), ('Time', 1, 7)");
  SaveStoreOpening opened = OpenSaveStore(dir.path());
  ASSERT_TRUE(opened) << opened.error;
  EXPECT_TRUE(opened.messages.empty());
  PrefStore store(std::move(opened.backend));
  EXPECT_EQ(store.GetInt("Day", 1), 21);
  EXPECT_EQ(store.GetFloat("GymCash"), 540.f);
  // Taking the integer 7 as the bits of a float would give about 9.8e-45 instead of 7.
  EXPECT_EQ(store.GetFloat("Time"), 7.f) << "an INTEGER for a float is its value, not a bit pattern";
}

// ---------------------------------------------------------------- a damaged write-ahead journal

// The journal of a game killed after saving days 21 to 26, one commit each,
// before anything was copied into the store.
class Journal : public SaveFolder {
 public:
  fs::path Wal() const { return dir.path() / "save.db-wal"; }
  // Leaves save.db and its journal as a killed process would. The child reports through its exit
  // code: 2 when the store did not open, 3 when a commit failed, 0 on success. A death by signal
  // shows up as 128 plus the signal number, so the check for 0 catches that too.
  void KilledAfterSixDays() {
    const pid_t pid = prefs_test::ForkChild([this] {
      SaveStoreOpening opened = OpenSaveStore(dir.path());
      if (!opened) return 2;
      PrefStore store(std::move(opened.backend));
      for (int day = 21; day <= 26; ++day) {
        store.SetInt("Day", day);
        // Waiting after each day keeps the days in separate commits. If several were batched
        // together, the journal could hold fewer than six frames and the expected days of the
        // cases would no longer follow.
        store.WaitIdle();
      }
      ::_exit(store.lastError() ? 3 : 0);
    });
    ASSERT_EQ(prefs_test::WaitExitCode(pid), 0);
    const std::uintmax_t size = fs::file_size(Wal());
    // The journal is a 32-byte header followed by frames of a 24-byte header and one 4096-byte
    // page. Six frames make 32 + 6 * 4120 = 24752 bytes; a remainder would mean another page size
    // or a partial frame, and the offsets used for spoiling would be wrong.
    ASSERT_EQ((size - 32) % (4096 + 24), 0u);
    frames = static_cast<std::size_t>((size - 32) / (4096 + 24));
    ASSERT_GE(frames, 6u);
  }
  // Changes a byte of frame `k` (0 is the first), in its page.
  void Damage(std::size_t k) {
    std::string b = ReadBytes(Wal());
    // Skips the file header, k whole frames and the frame's own header, then goes 1000 bytes into
    // the page; for frame 0 that is offset 1056. The XOR with a nonzero value always changes the
    // byte, so the frame's checksum no longer matches.
    b[32 + k * (4096 + 24) + 24 + 1000] ^= 0x5a;
    WriteBytes(Wal(), b);
  }
  // Set by KilledAfterSixDays and read by the spoilers to count back from the end, so they may run
  // only after it.
  std::size_t frames = 0;
};

// One state of the journal and the outcome it calls for. Zero can serve as the marker for a moved
// save because the saved days run from 21 to 26.
struct JournalCase {
  const char* name;
  std::function<void(Journal&)> spoil;
  int day;  // the day the store then holds; 0: moved aside with its journal
};
void PrintTo(const JournalCase& c, std::ostream* os) { *os << c.name; }

class JournalDamage : public Journal, public ::testing::WithParamInterface<JournalCase> {};

TEST_P(JournalDamage, MovesTheSaveAsideWithItsJournalOnlyWhenCommitsWouldBeDropped) {
  KilledAfterSixDays();
  if (HasFatalFailure()) return;
  GetParam().spoil(*this);
  // Both files are read before the open, which may move them away or fold the journal into the
  // store.
  const std::string store = ReadBytes(Save()), wal = ReadBytes(Wal());

  SaveStoreOpening opened = OpenSaveStore(dir.path());
  ASSERT_TRUE(opened) << opened.error;
  PrefStore reopened(std::move(opened.backend));
  // A journal that loses at most its final commit is accepted silently, and the day shows how far
  // it was replayed.
  if (GetParam().day != 0) {
    EXPECT_TRUE(opened.messages.empty());
    EXPECT_EQ(reopened.GetInt("Day"), GetParam().day);
    return;
  }
  ASSERT_EQ(opened.messages.size(), 1u);
  EXPECT_TRUE(Contains(opened.messages[0], "behind a damaged")) << opened.messages[0];
  EXPECT_TRUE(Contains(opened.messages[0], "save.db.damaged-1")) << opened.messages[0];
  EXPECT_EQ(ReadBytes(dir.path() / "save.db.damaged-1"), store);
  EXPECT_EQ(ReadBytes(dir.path() / "save.db.damaged-1-wal"), wal) << "the pair, never deleted";
  EXPECT_EQ(reopened.size(), 0u);
}

const JournalCase kJournalCases[] = {
    {"Whole", [](Journal&) {}, 26},
    // A frame in the middle: SQLite would stop there and resume at an earlier day.
    {"DamagedFrameBeforeLaterCommits", [](Journal& j) { j.Damage(j.frames - 3); }, 0},
    {"DamagedHeader",
     [](Journal& j) {
       std::string b = ReadBytes(j.Wal());
       b[25] ^= 0x01;  // its checksum
       WriteBytes(j.Wal(), b);
     },
     0},
    // What a power loss leaves: the last commit torn, nothing after it.
    {"TornLastFrame", [](Journal& j) { j.Damage(j.frames - 1); }, 25},
    {"CutInTheLastFrame", [](Journal& j) { fs::resize_file(j.Wal(), fs::file_size(j.Wal()) - 2000); }, 25},
};

INSTANTIATE_TEST_SUITE_P(Kinds, JournalDamage, ::testing::ValuesIn(kJournalCases),
                         [](const auto& row) { return std::string(row.param.name); });

// A number is usable only if both the store name and the journal name are free. Here 1 is taken by
// a store and 2 by a journal alone, so the pair has to go to 3.
TEST_F(SaveFolder, MovingAsideNeverReplacesAnEarlierFile) {
  WriteBytes(dir.path() / "save.db.damaged-1", "earlier store");
  WriteBytes(dir.path() / "save.db.damaged-2-wal", "earlier journal");
  WriteBytes(Save(), Garbage(3000));
  WriteBytes(dir.path() / "save.db-wal", "its journal");

  SaveStoreOpening opened = OpenSaveStore(dir.path());
  ASSERT_TRUE(opened) << opened.error;
  ASSERT_EQ(opened.messages.size(), 1u);
  EXPECT_TRUE(Contains(opened.messages[0], (dir.path() / "save.db.damaged-3").string()))
      << opened.messages[0];
  EXPECT_EQ(ReadBytes(dir.path() / "save.db.damaged-1"), "earlier store");
  EXPECT_EQ(ReadBytes(dir.path() / "save.db.damaged-2-wal"), "earlier journal");
  // Number 2 must not be used even for the store alone, since that would pair it with a stranger's
  // journal.
  EXPECT_FALSE(fs::exists(dir.path() / "save.db.damaged-2"));
  EXPECT_EQ(ReadBytes(dir.path() / "save.db.damaged-3"), Garbage(3000));
  EXPECT_EQ(ReadBytes(dir.path() / "save.db.damaged-3-wal"), "its journal");
}

TEST_F(SaveFolder, JournalWithoutItsDatabaseIsMovedAsideNotDropped) {
  WriteBytes(dir.path() / "save.db-wal", "a journal whose store is gone");
  SaveStoreOpening opened = OpenSaveStore(dir.path());
  ASSERT_TRUE(opened) << opened.error;
  ASSERT_EQ(opened.messages.size(), 1u);
  // The journal takes the name it would have had next to a moved store, with the number before the
  // -wal suffix.
  const fs::path moved = dir.path() / "save.db.damaged-1-wal";
  EXPECT_TRUE(Contains(opened.messages[0], moved.string())) << opened.messages[0];
  EXPECT_EQ(ReadBytes(moved), "a journal whose store is gone");
}

// One data folder that cannot be used. Each maker must also write the text "not a folder" to a
// file named "file" in the temporary folder, because the test reads it back to see that the failed
// open left it unchanged.
struct BadFolder {
  const char* name;
  std::function<fs::path(const fs::path& tmp)> make;  // returns the data folder to try
  const char* reason;
};

void PrintTo(const BadFolder& b, std::ostream* os) { *os << b.name; }

class UnusableFolder : public SaveFolder, public ::testing::WithParamInterface<BadFolder> {};

TEST_P(UnusableFolder, IsAnErrorNamingTheFolderAndWhy) {
  const fs::path data = GetParam().make(dir.path());
  SaveStoreOpening opened = OpenSaveStore(data);
  EXPECT_FALSE(opened);
  EXPECT_TRUE(opened.messages.empty());
  EXPECT_EQ(opened.error.find('\n'), std::string::npos) << opened.error;
  EXPECT_TRUE(Contains(opened.error, data.string() + ": ")) << opened.error;
  EXPECT_TRUE(Contains(opened.error, GetParam().reason)) << opened.error;
  EXPECT_EQ(ReadBytes(dir.path() / "file"), "not a folder");
}

const BadFolder kBadFolders[] = {
    // A parent that is a regular file stops even root.
    {"ParentIsAFile",
     [](const fs::path& tmp) {
       WriteBytes(tmp / "file", "not a folder");
       return tmp / "file" / "junkyard";
     },
     "Not a directory"},
    {"FolderIsAFile",
     [](const fs::path& tmp) {
       WriteBytes(tmp / "file", "not a folder");
       return tmp / "file";
     },
     "cannot"},
};

INSTANTIATE_TEST_SUITE_P(Kinds, UnusableFolder, ::testing::ValuesIn(kBadFolders),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(SaveFolder, StoreThatCannotBeOpenedIsReportedAndLeftAlone) {
  MakeSave();
  // Read before the lock is taken and again after it is released. On Unix, SQLite relies on fcntl
  // locks, and closing any descriptor of a file drops the locks the process holds on it, so a read
  // in between could undo the lock.
  const std::string bytes = ReadBytes(Save());
  // Another connection holds the store locked.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Save().c_str(), &db), SQLITE_OK);
  // In write-ahead mode BEGIN EXCLUSIVE alone still lets other connections read. The exclusive
  // locking mode shuts them out as well, so the open cannot get at the store at all.
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  SaveStoreOpening opened = OpenSaveStore(dir.path());
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  // A busy store is not a damaged one: the result is an error with no message, and nothing is
  // renamed.
  EXPECT_FALSE(opened);
  EXPECT_TRUE(opened.messages.empty());
  EXPECT_TRUE(Contains(opened.error, Save().string() + ": ")) << opened.error;
  EXPECT_TRUE(Contains(opened.error, "locked")) << opened.error;
  EXPECT_EQ(ReadBytes(Save()), bytes);
  EXPECT_FALSE(fs::exists(dir.path() / "save.db.damaged-1"));
}

TEST_F(SaveFolder, MoveSaveAsideRenamesTheSaveWithItsJournal) {
  // With no save in the folder there is nothing to move, which is neither an error nor a move:
  // both fields stay empty.
  const SaveMove nothing = MoveSaveAside(dir.path());
  EXPECT_TRUE(nothing.movedTo.empty());
  EXPECT_TRUE(nothing.error.empty());

  // A writer that died without closing: its last commits live only in the journal.
  const pid_t pid = prefs_test::ForkChild([&] {
    SaveStoreOpening opened = OpenSaveStore(dir.path());
    if (!opened) return 2;
    PrefStore store(std::move(opened.backend));
    store.SetInt("cash", 120);
    store.SetString("name", "yard");
    store.WaitIdle();
    ::_exit(store.lastError() ? 3 : 0);  // before the store could close
  });
  ASSERT_EQ(prefs_test::WaitExitCode(pid), 0);
  // Confirms that the journal still holds data, otherwise the later reads would not show that it
  // travelled with the store.
  ASSERT_GT(fs::file_size(dir.path() / "save.db-wal"), 0u);

  const SaveMove first = MoveSaveAside(dir.path());
  EXPECT_TRUE(first.error.empty()) << first.error;
  EXPECT_EQ(first.movedTo, dir.path() / "save.db.old-1");
  EXPECT_FALSE(fs::exists(Save()));
  EXPECT_FALSE(fs::exists(dir.path() / "save.db-wal"));
  EXPECT_TRUE(fs::exists(dir.path() / "save.db.old-1-wal"));
  {
    // SQLite looks for the journal under the database's name plus -wal. The values can be read
    // here only because the journal was renamed to match.
    SqlitePrefBackend::Opened old = SqlitePrefBackend::Open(first.movedTo);
    ASSERT_EQ(old.status, SqlitePrefBackend::OpenStatus::Ok) << old.reason;
    PrefStore store(std::move(old.backend));
    EXPECT_EQ(store.GetInt("cash"), 120);
    EXPECT_EQ(store.GetString("name"), "yard");
  }

  MakeSave();
  const SaveMove second = MoveSaveAside(dir.path());
  EXPECT_EQ(second.movedTo, dir.path() / "save.db.old-2");
  EXPECT_TRUE(fs::exists(dir.path() / "save.db.old-1"));
  // After a move the folder counts as new, so the open creates an empty store and has nothing to
  // report.
  SaveStoreOpening fresh = OpenSaveStore(dir.path());
  ASSERT_TRUE(fresh) << fresh.error;
  EXPECT_TRUE(fresh.messages.empty());
  EXPECT_EQ(PrefStore(std::move(fresh.backend)).size(), 0u);
}

// Sets or unsets an environment variable for one scope.
class EnvVar {
 public:
  // Keeps the name as a pointer, so the string must outlive the object; the callers pass literals.
  // The old value is copied before the change because setenv may invalidate what getenv returned.
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v;
    Set(value);
  }
  ~EnvVar() { Set(old_); }

 private:
  void Set(const std::optional<std::string>& v) {
    // An empty optional removes the variable, while an empty string sets it to nothing. Keeping
    // the two apart lets the destructor restore exactly what was there before.
    if (v)
      ::setenv(name_, v->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(SaveFolder, DefaultDataDirFollowsXdgDataHomeThenHome) {
  const passwd* account = ::getpwuid(::getuid());
  ASSERT_NE(account, nullptr);
  // Copied at once, as getpwuid returns storage that a later call may overwrite.
  const fs::path accountHome = account->pw_dir;
  struct Row {
    std::optional<std::string> xdg, home;
    fs::path expected;
  };
  // An absolute XDG_DATA_HOME wins. A relative, empty or unset one is passed over for HOME, and
  // with HOME unset too the home folder in the account database is used.
  const std::vector<Row> rows = {
      {"/srv/data", "/home/ann", "/srv/data/junkyard"},
      {"relative/data", "/home/ann", "/home/ann/.local/share/junkyard"},
      {"", "/home/ann", "/home/ann/.local/share/junkyard"},
      {std::nullopt, "/home/ann", "/home/ann/.local/share/junkyard"},
      {std::nullopt, std::nullopt, accountHome / ".local/share/junkyard"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.xdg.value_or("(unset)") + " / " + row.home.value_or("(unset)"));
    // Both variables last for one pass of the loop and are then restored, so no row sees the
    // settings of the row before it.
    EnvVar xdg("XDG_DATA_HOME", row.xdg);
    EnvVar home("HOME", row.home);
    EXPECT_EQ(DefaultDataDir(), row.expected);
  }
}

}  // namespace
