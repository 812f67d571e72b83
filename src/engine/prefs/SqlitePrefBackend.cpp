#include "engine/prefs/SqlitePrefBackend.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <thread>

#include "engine/log/Log.h"

namespace engine {

namespace {

constexpr int kSchemaVersion = 1;   // PRAGMA user_version of a save store
constexpr int kBusyBudgetMs = 100;  // how long Begin waits for another writer
constexpr int kTypeInt = 0, kTypeFloat = 1, kTypeString = 2;
constexpr std::uintmax_t kMinStoreBytes = 512;  // SQLite's smallest page: no database is shorter

bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Steps a statement to its end; SQLITE_OK when it completed.
int Run(sqlite3_stmt* s) {
  int rc = sqlite3_step(s);
  while (rc == SQLITE_ROW) rc = sqlite3_step(s);
  sqlite3_reset(s);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Runs one statement of text and hands each row to `row`. The message of a
// failure is left in the connection (sqlite3_errmsg).
int Query(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) row(s);
  sqlite3_finalize(s);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string Text(sqlite3_stmt* s, int column) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  const int n = sqlite3_column_bytes(s, column);
  return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
}

// A float's bit pattern is stored as an INTEGER only when the float is not
// finite (SQLite keeps a NaN REAL as NULL).
bool IsNonFiniteBits(sqlite3_int64 v) {
  if (v < 0 || v > static_cast<sqlite3_int64>(UINT32_MAX)) return false;
  return !std::isfinite(std::bit_cast<float>(static_cast<std::uint32_t>(v)));
}

// Decodes one stored row into `value`. The value's storage class says what
// it is; its type column says what the game wrote. A number of the other
// kind than written is read by its value (the store converts on reading);
// anything else the game never writes is a damaged entry: false, with `why`.
bool Decode(sqlite3_stmt* s, PrefValue& value, std::string& why) {
  const sqlite3_int64 type = sqlite3_column_int64(s, 1);
  if (type != kTypeInt && type != kTypeFloat && type != kTypeString) {
    why = Str("it is of the unknown kind ", type);
    return false;
  }
  switch (sqlite3_column_type(s, 2)) {
    case SQLITE_INTEGER: {
      const sqlite3_int64 v = sqlite3_column_int64(s, 2);
      if (type == kTypeString) break;
      if (type == kTypeFloat && IsNonFiniteBits(v)) {
        value = PrefValue::Float(std::bit_cast<float>(static_cast<std::uint32_t>(v)));
        return true;
      }
      if (type == kTypeFloat) {
        value = PrefValue::Float(static_cast<float>(v));
        return true;
      }
      if (v < INT_MIN || v > INT_MAX) {
        why = Str("the whole number ", v, " is beyond the game's range");
        return false;
      }
      value = PrefValue::Int(static_cast<int>(v));
      return true;
    }
    case SQLITE_FLOAT: {
      if (type == kTypeString) break;
      const double d = sqlite3_column_double(s, 2);
      if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) {
        why = Str("the number ", d, " is beyond the game's range");
        return false;
      }
      value = PrefValue::Float(static_cast<float>(d));
      return true;
    }
    case SQLITE_TEXT:
      if (type != kTypeString) {
        why = Str("it is the text \"", Printable(Text(s, 2), 40), "\", not a number");
        return false;
      }
      value = PrefValue::String(Text(s, 2));
      return true;
    case SQLITE_NULL:
      why = "it is empty (NULL)";
      return false;
    default:
      why = "it is a blob of bytes";
      return false;
  }
  why = "it is a number, not a text";
  return false;
}

int BindText(sqlite3_stmt* s, int index, const std::string& text) {
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return SQLITE_TOOBIG;
  // Static: the batch outlives the step, and nothing is copied.
  return sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

}  // namespace

void SqlitePrefBackend::DbClose::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void SqlitePrefBackend::StmtFinalize::operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }

SqlitePrefBackend::~SqlitePrefBackend() {
  if (checkpointer_.joinable()) {
    {
      std::lock_guard lock(checkpointMutex_);
      checkpointStop_ = true;
    }
    checkpointWake_.notify_one();
    checkpointer_.join();
  }
  // Before the store's connection: the last one to close copies the journal
  // into the store and removes it.
  checkpointDb_.reset();
}

SqlitePrefBackend::Db SqlitePrefBackend::Connect(const std::filesystem::path& file, int flags, int& rc) {
  sqlite3* raw = nullptr;
  rc = sqlite3_open_v2(file.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
  return Db(raw);  // closed even when the open failed
}

namespace {

struct Verdict {
  SqlitePrefBackend::OpenStatus status = SqlitePrefBackend::OpenStatus::Ok;
  std::string reason;
  bool hasTable = false;
};

Verdict FromRc(sqlite3* db, int rc) {
  return {IsDamage(rc) ? SqlitePrefBackend::OpenStatus::Damaged : SqlitePrefBackend::OpenStatus::Unusable,
          db ? std::string(sqlite3_errmsg(db)) : std::string(sqlite3_errstr(rc)), false};
}

Verdict Damaged(std::string reason) {
  return {SqlitePrefBackend::OpenStatus::Damaged, std::move(reason), false};
}

// Checks a store without writing to it: SQLite's own check, the format
// version and the table; then reads every row into `rows`, or into `damaged`
// when it cannot be read.
Verdict Check(sqlite3* db, std::vector<std::pair<std::string, PrefValue>>& rows,
              std::vector<SqlitePrefBackend::DamagedEntry>& damaged) {
  std::string check;
  int rc = Query(db, "PRAGMA quick_check", [&](sqlite3_stmt* s) {
    if (check.empty()) check = Text(s, 0);
  });
  if (rc != SQLITE_OK) return FromRc(db, rc);
  if (check != "ok") return Damaged(Str("its check failed: ", check));

  int version = 0;
  rc = Query(db, "PRAGMA user_version", [&](sqlite3_stmt* s) { version = sqlite3_column_int(s, 0); });
  if (rc != SQLITE_OK) return FromRc(db, rc);
  bool hasTable = false;
  int otherTables = 0;
  rc = Query(db,
             "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
             [&](sqlite3_stmt* s) { Text(s, 0) == "prefs" ? void(hasTable = true) : void(++otherTables); });
  if (rc != SQLITE_OK) return FromRc(db, rc);
  if (!hasTable && (otherTables > 0 || version != 0)) return Damaged("it is a database but not a save store");
  if (!hasTable) return {};
  if (version != kSchemaVersion) return Damaged(Str("it has the unknown format version ", version));

  rows.clear();
  damaged.clear();
  rc = Query(db, "SELECT key, type, value FROM prefs", [&](sqlite3_stmt* s) {
    std::string key = Text(s, 0);
    PrefValue value;
    std::string why;
    if (Decode(s, value, why))
      rows.emplace_back(std::move(key), std::move(value));
    else
      damaged.push_back({std::move(key), std::move(why)});
  });
  if ((rc & 0xff) == SQLITE_ERROR)
    return Damaged(Str("its table has another shape (", sqlite3_errmsg(db), ")"));
  if (rc != SQLITE_OK) return FromRc(db, rc);
  return {SqlitePrefBackend::OpenStatus::Ok, {}, true};
}

}  // namespace

namespace {

// The write-ahead journal's layout (SQLite's file format): a 32-byte header
// (magic, version, page size, checkpoint sequence, two salts, two checksum
// words), then frames of a 24-byte header (page number, the database size
// in pages on a commit frame and 0 otherwise, the two salts, two checksum
// words) and one page. All fields are big-endian. The checksums run over
// 32-bit words, big-endian when the magic's low bit is set: the header's
// over its first 24 bytes, each frame's over its first 8 header bytes and
// its page, continuing from the checksum before it.
constexpr std::uint32_t kWalMagic = 0x377f0682;
constexpr std::size_t kWalHeader = 32, kFrameHeader = 24;

std::uint32_t Be32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

struct WalSum {
  std::uint32_t a = 0, b = 0;
  bool operator==(const WalSum&) const = default;
};

WalSum Checksum(const unsigned char* data, std::size_t bytes, bool bigEndian, WalSum sum) {
  const auto word = [bigEndian](const unsigned char* p) {
    return bigEndian ? Be32(p)
                     : static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[2]) << 16 |
                           static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[0]);
  };
  for (std::size_t i = 0; i + 8 <= bytes; i += 8) {
    sum.a += word(data + i) + sum.b;
    sum.b += word(data + i + 4) + sum.a;
  }
  return sum;
}

}  // namespace

std::optional<std::string> SqlitePrefBackend::WalDamage(const std::filesystem::path& wal) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(wal.c_str(), "rb"), &std::fclose);
  if (!in) return std::nullopt;  // no journal
  unsigned char header[kWalHeader];
  if (std::fread(header, 1, kWalHeader, in.get()) != kWalHeader) return std::nullopt;  // holds no frame
  const std::uint32_t magic = Be32(header);
  const bool bigEndian = (magic & 1) != 0;
  const std::uint32_t pageSize = Be32(header + 8);
  if ((magic & ~1u) != kWalMagic || pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
    return std::nullopt;  // not a journal SQLite would read at all, nor one it wrote
  const bool headerValid =
      Checksum(header, 24, bigEndian, {}) == WalSum{Be32(header + 24), Be32(header + 28)};
  const std::uint32_t salt1 = Be32(header + 16), salt2 = Be32(header + 20);

  // Each frame is checked against the checksum stored before it, so frames
  // after a damaged one still verify; SQLite replays only up to the first
  // frame that fails (or all of them behind a header that fails).
  std::vector<unsigned char> frame(kFrameHeader + pageSize);
  WalSum before{Be32(header + 24), Be32(header + 28)};
  bool broken = !headerValid;  // SQLite stops replaying here
  long long frames = 0, lostCommits = 0;
  while (std::fread(frame.data(), 1, frame.size(), in.get()) == frame.size()) {
    ++frames;
    const unsigned char* h = frame.data();
    WalSum sum = Checksum(h, 8, bigEndian, before);
    sum = Checksum(h + kFrameHeader, pageSize, bigEndian, sum);
    const bool valid =
        Be32(h + 8) == salt1 && Be32(h + 12) == salt2 && sum == WalSum{Be32(h + 16), Be32(h + 20)};
    if (!valid)
      broken = true;
    else if (broken && Be32(h + 4) != 0)
      ++lostCommits;  // a finished commit that SQLite would drop
    before = {Be32(h + 16), Be32(h + 20)};
  }
  if (lostCommits == 0) return std::nullopt;
  return Str("its journal ", wal.string(), " holds ", lostCommits, lostCommits == 1 ? " commit" : " commits",
             " behind a damaged ", headerValid ? "frame" : "header", " that SQLite would drop");
}

SqlitePrefBackend::Opened SqlitePrefBackend::Open(const std::filesystem::path& file) {
  auto fail = [](Verdict v) {
    Opened o;
    o.status = v.status;
    o.reason = std::move(v.reason);
    return o;
  };
  int rc = SQLITE_OK;
  std::error_code ec;
  // Nothing SQLite would take for an empty database: a file too short for a
  // database page (SQLite would start a new store over it), or something
  // that is not a file at all (a FIFO would hang the open).
  const std::filesystem::file_status st = std::filesystem::status(file, ec);
  if (std::filesystem::exists(st) && !std::filesystem::is_regular_file(st))
    return fail(Damaged("it is not a file"));
  const auto size = std::filesystem::file_size(file, ec);
  if (!ec && size < kMinStoreBytes)
    return fail(Damaged(size == 0 ? std::string("it is empty") : Str("it is only ", size, " bytes long")));
  const std::filesystem::path wal(file.string() + "-wal");
  if (auto why = WalDamage(wal)) return fail(Damaged(std::move(*why)));
  if (!ec) {
    // 1. Look before touching: a read-only connection writes neither the
    //    store nor its journal, so a file refused here stays as it was.
    Db look = Connect(file, SQLITE_OPEN_READONLY, rc);
    if (rc != SQLITE_OK) return fail(FromRc(look.get(), rc));
    sqlite3_db_config(look.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    std::vector<std::pair<std::string, PrefValue>> rows;
    std::vector<DamagedEntry> damaged;
    Verdict v = Check(look.get(), rows, damaged);
    // Unusable read-only (a journal to roll back): the writable pass decides.
    if (v.status == OpenStatus::Damaged) return fail(std::move(v));
  }

  // 2. The writable connection, checked again, since the first pass may have
  //    been inconclusive.
  std::unique_ptr<SqlitePrefBackend> b(new SqlitePrefBackend(file));
  b->db_ = Connect(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, rc);
  sqlite3* db = b->db_.get();
  if (rc != SQLITE_OK) return fail(FromRc(db, rc));
  if (sqlite3_db_readonly(db, "main") == 1)
    return fail({OpenStatus::Unusable, "the file is read-only", false});
  Verdict v = Check(db, b->loaded_, b->damaged_);
  if (v.status != OpenStatus::Ok) return fail(std::move(v));

  // 3. The journal and durability settings, then the table of a new store.
  std::string mode;
  rc = Query(db, "PRAGMA journal_mode = WAL", [&](sqlite3_stmt* s) { mode = Text(s, 0); });
  if (rc != SQLITE_OK) return fail(FromRc(db, rc));
  if (mode != "wal")
    return fail({OpenStatus::Unusable, Str("it cannot use a write-ahead journal (mode ", mode, ")"), false});
  for (const char* pragma : {"PRAGMA synchronous = NORMAL", "PRAGMA wal_autocheckpoint = 0",
                             "PRAGMA journal_size_limit = 1048576"}) {
    rc = Query(db, pragma, [](sqlite3_stmt*) {});
    if (rc != SQLITE_OK) return fail(FromRc(db, rc));
  }
  if (!v.hasTable) {
    rc = sqlite3_exec(db,
                      "BEGIN IMMEDIATE;"
                      "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value ANY)"
                      " STRICT, WITHOUT ROWID;"
                      "PRAGMA user_version = 1;"
                      "COMMIT;",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      Verdict failed = FromRc(db, rc);
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return fail(std::move(failed));
    }
  }

  // 4. Every statement the writer uses, prepared once.
  struct Prepared {
    Stmt& stmt;
    const char* sql;
  };
  const Prepared statements[] = {
      {b->begin_, "BEGIN IMMEDIATE"},
      {b->commit_, "COMMIT"},
      {b->rollback_, "ROLLBACK"},
      {b->upsert_,
       "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"
       " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {b->erase_, "DELETE FROM prefs WHERE key = ?1"},
      {b->eraseAll_, "DELETE FROM prefs"},
  };
  for (const Prepared& p : statements) {
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v3(db, p.sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    p.stmt.reset(s);
    if ((rc & 0xff) == SQLITE_ERROR)
      return fail(Damaged(Str("its table has another shape (", sqlite3_errmsg(db), ")")));
    if (rc != SQLITE_OK) return fail(FromRc(db, rc));
  }

  // After wal_autocheckpoint = 0, which removed SQLite's own hook.
  sqlite3_wal_hook(db, &SqlitePrefBackend::OnWalCommit, b.get());

  // 5. The checkpointer's connection and thread. Without them (the second
  //    connection would not open) nothing is checkpointed until the store
  //    closes, which copies the journal in as before.
  b->checkpointDb_ = Connect(file, SQLITE_OPEN_READWRITE, rc);
  // A connection checkpoints only once it has read the store and seen that
  // it is in WAL mode; until then a checkpoint is a silent no-op.
  std::string checkpointMode;
  if (rc == SQLITE_OK)
    rc = Query(b->checkpointDb_.get(), "PRAGMA journal_mode",
               [&](sqlite3_stmt* s) { checkpointMode = Text(s, 0); });
  if (rc == SQLITE_OK && checkpointMode == "wal") {
    SqlitePrefBackend* self = b.get();
    b->checkpointer_ = std::thread([self] { self->CheckpointLoop(); });
  } else {
    b->checkpointDb_.reset();
  }
  Opened o;
  o.status = OpenStatus::Ok;
  o.backend = std::move(b);
  return o;
}

void SqlitePrefBackend::Load(const std::function<void(std::string, PrefValue)>& out) {
  for (auto& [key, value] : loaded_) out(std::move(key), std::move(value));
  std::vector<std::pair<std::string, PrefValue>>().swap(loaded_);
}

int SqlitePrefBackend::OnWalCommit(void* self, sqlite3*, const char*, int pages) {
  static_cast<SqlitePrefBackend*>(self)->walPages_ = pages;
  return SQLITE_OK;
}

int SqlitePrefBackend::Begin() {
  int waitedMs = 0;
  for (int delayMs = 1;; delayMs *= 2) {
    const int rc = Run(begin_.get());
    if ((rc & 0xff) != SQLITE_BUSY || waitedMs >= kBusyBudgetMs) return rc;
    const int d = std::min(delayMs, kBusyBudgetMs - waitedMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(d));
    waitedMs += d;
  }
}

int SqlitePrefBackend::Apply(const PrefBatch& batch) {
  if (batch.deleteAll) {
    if (const int rc = Run(eraseAll_.get()); rc != SQLITE_OK) return rc;
  }
  for (const PrefChange& c : batch.changes) {
    sqlite3_stmt* s = c.value ? upsert_.get() : erase_.get();
    int rc = BindText(s, 1, c.key);
    if (rc == SQLITE_OK && c.value) {
      const PrefValue& v = *c.value;
      switch (v.type) {
        case PrefValue::Type::Int:
          rc = sqlite3_bind_int(s, 2, kTypeInt);
          if (rc == SQLITE_OK) rc = sqlite3_bind_int64(s, 3, v.i);
          break;
        case PrefValue::Type::Float:
          rc = sqlite3_bind_int(s, 2, kTypeFloat);
          if (rc != SQLITE_OK) break;
          if (std::isfinite(v.f))
            rc = sqlite3_bind_double(s, 3, static_cast<double>(v.f));  // exact: every float is a double
          else
            rc = sqlite3_bind_int64(s, 3, std::bit_cast<std::uint32_t>(v.f));
          break;
        case PrefValue::Type::String:
          rc = sqlite3_bind_int(s, 2, kTypeString);
          if (rc == SQLITE_OK) rc = BindText(s, 3, v.s);
          break;
      }
    }
    if (rc == SQLITE_OK) rc = Run(s);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

std::optional<std::string> SqlitePrefBackend::Commit(const PrefBatch& batch) {
  // A journal that cannot be copied into the store takes no more once it is
  // this long.
  if (CheckpointError() && walPages_ >= kMaxWalPages) {
    Checkpoint(db_.get());  // the disk may have recovered
    if (std::optional<std::string> failing = CheckpointError()) return failing;
  }
  sqlite3* db = db_.get();
  int rc = Begin();
  if (rc == SQLITE_OK) rc = Apply(batch);
  if (rc == SQLITE_OK) rc = Run(commit_.get());
  if (rc != SQLITE_OK) {
    std::string message = Str("cannot write save store ", file_.string(), ": ", sqlite3_errstr(rc));
    if (!sqlite3_get_autocommit(db)) Run(rollback_.get());
    return message;
  }
  commits_.fetch_add(1, std::memory_order_relaxed);
  ++commitsSinceCheckpoint_;
  // The commit itself is safe in the journal; a failing checkpoint is its
  // result all the same, so the game hears of it at once.
  std::optional<std::string> failing = CheckpointError();
  if (walPages_ >= kForcedCheckpointPages && !failing) {
    // Commits come faster than the checkpointer copies (headless play): a
    // checkpoint it runs always finds newer frames, so the journal never
    // starts over. Copied here, between commits, it can.
    commitsSinceCheckpoint_ = 0;
    Checkpoint(db_.get());
    failing = CheckpointError();
  } else if (failing || commitsSinceCheckpoint_ >= kCheckpointCommits || walPages_ >= kCheckpointPages) {
    commitsSinceCheckpoint_ = 0;
    RequestCheckpoint();
  }
  return failing;
}

void SqlitePrefBackend::RequestCheckpoint() {
  if (!checkpointer_.joinable()) return;
  {
    std::lock_guard lock(checkpointMutex_);
    checkpointWanted_ = true;
  }
  checkpointWake_.notify_one();
}

std::optional<std::string> SqlitePrefBackend::CheckpointError() {
  std::lock_guard lock(checkpointMutex_);
  return checkpointError_;
}

void SqlitePrefBackend::CheckpointLoop() {
  std::unique_lock lock(checkpointMutex_);
  for (;;) {
    checkpointWake_.wait(lock, [this] { return checkpointWanted_ || checkpointStop_; });
    if (checkpointStop_) return;
    checkpointWanted_ = false;
    lock.unlock();
    Checkpoint(checkpointDb_.get());
    lock.lock();
  }
}

void SqlitePrefBackend::Checkpoint(sqlite3* db) {
  // One at a time: the two connections would only make each other busy.
  std::lock_guard running(checkpointRunning_);
  int logFrames = 0, copiedFrames = 0;
  RecordCheckpoint(
      sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames));
}

void SqlitePrefBackend::RecordCheckpoint(int rc) {
  std::lock_guard lock(checkpointMutex_);
  if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) return;  // the next request tries again
  if (rc != SQLITE_OK) {
    checkpointError_ = Str("cannot write save store ", file_.string(),
                           ": its journal cannot be copied into it: ", sqlite3_errstr(rc));
    return;
  }
  checkpointError_.reset();
  checkpoints_.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace engine
