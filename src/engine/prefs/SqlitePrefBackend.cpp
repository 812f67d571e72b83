#include "engine/prefs/SqlitePrefBackend.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <climits>
#include <cmath>
#include <functional>
#include <thread>

#include "engine/log/Log.h"

namespace engine {

namespace {

constexpr int kSchemaVersion = 1;   // PRAGMA user_version of a save store
constexpr int kBusyBudgetMs = 100;  // how long Begin waits for another writer
constexpr int kTypeInt = 0, kTypeFloat = 1, kTypeString = 2;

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

// Decodes one stored row; false when it is not something this store writes.
bool Decode(sqlite3_stmt* s, std::string& key, PrefValue& value) {
  if (sqlite3_column_type(s, 0) != SQLITE_TEXT || sqlite3_column_type(s, 1) != SQLITE_INTEGER) return false;
  key = Text(s, 0);
  const int storage = sqlite3_column_type(s, 2);
  switch (sqlite3_column_int64(s, 1)) {
    case kTypeInt: {
      const sqlite3_int64 v = sqlite3_column_int64(s, 2);
      if (storage != SQLITE_INTEGER || v < INT_MIN || v > INT_MAX) return false;
      value = PrefValue::Int(static_cast<int>(v));
      return true;
    }
    case kTypeFloat:
      if (storage == SQLITE_FLOAT) {
        value = PrefValue::Float(static_cast<float>(sqlite3_column_double(s, 2)));
        return true;
      }
      if (storage == SQLITE_INTEGER) {
        const sqlite3_int64 bits = sqlite3_column_int64(s, 2);
        if (bits < 0 || bits > static_cast<sqlite3_int64>(UINT32_MAX)) return false;
        value = PrefValue::Float(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
        return true;
      }
      return false;
    case kTypeString:
      if (storage != SQLITE_TEXT) return false;
      value = PrefValue::String(Text(s, 2));
      return true;
    default:
      return false;
  }
}

int BindText(sqlite3_stmt* s, int index, const std::string& text) {
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return SQLITE_TOOBIG;
  // Static: the batch outlives the step, and nothing is copied.
  return sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

}  // namespace

void SqlitePrefBackend::DbClose::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void SqlitePrefBackend::StmtFinalize::operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }

SqlitePrefBackend::~SqlitePrefBackend() = default;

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
// version, the table, and that every row decodes (into rows).
Verdict Check(sqlite3* db, std::vector<std::pair<std::string, PrefValue>>& rows) {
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
  bool readable = true;
  rc = Query(db, "SELECT key, type, value FROM prefs", [&](sqlite3_stmt* s) {
    std::string key;
    PrefValue value;
    if (readable && Decode(s, key, value))
      rows.emplace_back(std::move(key), std::move(value));
    else
      readable = false;
  });
  if ((rc & 0xff) == SQLITE_ERROR)
    return Damaged(Str("its table has another shape (", sqlite3_errmsg(db), ")"));
  if (rc != SQLITE_OK) return FromRc(db, rc);
  if (!readable) return Damaged("it holds a value of an unknown kind");
  return {SqlitePrefBackend::OpenStatus::Ok, {}, true};
}

}  // namespace

SqlitePrefBackend::Opened SqlitePrefBackend::Open(const std::filesystem::path& file) {
  auto fail = [](Verdict v) {
    Opened o;
    o.status = v.status;
    o.reason = std::move(v.reason);
    return o;
  };
  int rc = SQLITE_OK;
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (!ec && size > 0) {
    // 1. Look before touching: a read-only connection writes neither the
    //    store nor its journal, so a file refused here stays as it was.
    Db look = Connect(file, SQLITE_OPEN_READONLY, rc);
    if (rc != SQLITE_OK) return fail(FromRc(look.get(), rc));
    sqlite3_db_config(look.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    std::vector<std::pair<std::string, PrefValue>> rows;
    Verdict v = Check(look.get(), rows);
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
  Verdict v = Check(db, b->loaded_);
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
  MaybeCheckpoint();
  return std::nullopt;
}

void SqlitePrefBackend::MaybeCheckpoint() {
  ++commitsSinceCheckpoint_;
  if (commitsSinceCheckpoint_ < kCheckpointCommits && walPages_ < kCheckpointPages) return;
  int logFrames = 0, copiedFrames = 0;
  const int rc =
      sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames);
  if (rc != SQLITE_OK) return;  // busy or failed: the next commit tries again
  checkpoints_.fetch_add(1, std::memory_order_relaxed);
  commitsSinceCheckpoint_ = 0;
  if (copiedFrames >= logFrames) walPages_ = 0;  // the next commit restarts the WAL
}

}  // namespace engine
