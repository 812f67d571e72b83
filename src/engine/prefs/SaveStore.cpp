/*
 * Gets a data folder's save database ready for use and moves stores out of the way by renaming
 * them. Opening runs in a fixed order: make the folder, prove it takes new files, set aside a
 * journal that has no database, then open the store, with one retry after a damaged one is moved.
 * Problems come back as text in the result instead of being thrown or logged here. Opening neither
 * takes nor checks the folder lock, so a caller that wants one process per save must hold a
 * SaveFolderLock first.
 */
#include "engine/prefs/SaveStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/log/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The files SQLite keeps beside a store; a moved store keeps the same suffixes.
constexpr const char* kSuffixes[] = {"", "-wal", "-shm", "-journal"};

fs::path WithSuffix(const fs::path& p, const char* suffix) { return fs::path(p.string() + suffix); }

// Looks at the name itself without following a symlink, so a dangling link still counts as present
// and its name is not taken for a free one. A status that cannot be read counts as absent.
bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

std::string ErrnoText(int e) { return std::error_code(e, std::generic_category()).message(); }

// Renames without ever replacing `to`; 0 or an errno value.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  const int e = errno;
  // These three codes can mean that the flag or the call is unsupported. Anything else, EEXIST
  // included, is the real answer and goes back to the caller.
  if (e != EINVAL && e != ENOSYS && e != ENOTSUP) return e;
  // A file system that cannot refuse a replacing rename: a hard link fails on
  // an existing name. If the unlink fails both names remain, and nothing is lost.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

// Creates a real file instead of reading permission bits, so a read-only mount is noticed too.
// mkstemp writes the chosen name into `probe`, which the unlink then uses.
std::optional<std::string> CannotWrite(const fs::path& dir) {
  std::string probe = (dir / ".write-test-XXXXXX").string();
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) {
    const int e = errno;
    // The folder exists (it was just checked), so "no such file" means it
    // takes no new files at all (a folder of /proc, say).
    if (e == ENOENT) return std::string("it does not take new files");
    return ErrnoText(e);
  }
  ::close(fd);
  ::unlink(probe.c_str());  // our own empty probe
  return std::nullopt;
}

std::string AccountHome() {
  // sysconf gives -1 when it knows no limit, hence the fallback size. The passwd strings point
  // into `buffer`, so the home path is copied out on return.
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
    return {};
  return found->pw_dir;
}

}  // namespace

// A number is used only if all four names are free, so a moved store never lands beside another
// store's journal. With tag "damaged", a leftover save.db.damaged-1-wal alone is enough to make
// the move use save.db.damaged-2.
SaveMove MoveStoreAside(const fs::path& file, std::string_view tag) {
  SaveMove result;
  bool any = false;
  for (const char* s : kSuffixes) any = any || Exists(WithSuffix(file, s));
  if (!any) return result;
  for (int n = 1; n <= 100000; ++n) {
    const fs::path base(Str(file.string(), ".", tag, "-", n));
    bool taken = false;
    for (const char* s : kSuffixes) taken = taken || Exists(WithSuffix(base, s));
    if (taken) continue;
    bool raced = false;
    for (const char* s : kSuffixes) {
      const fs::path from = WithSuffix(file, s), to = WithSuffix(base, s);
      if (!Exists(from)) continue;
      const int e = RenameNoReplace(from, to);
      // Trying another number is possible only while nothing has moved; later it would part the
      // database from its journal. After that EEXIST is an error like the others, and `files`
      // still lists what was already renamed.
      if (e == EEXIST && result.files.empty()) {  // taken since we looked: the next number
        raced = true;
        break;
      }
      if (e != 0) {
        result.error = Str("cannot move ", from.string(), " to ", to.string(), ": ", ErrnoText(e));
        return result;
      }
      result.files.push_back(to);
    }
    if (raced) continue;
    // When only journal files existed, `movedTo` stays empty and `files` alone tells where they
    // went.
    if (Exists(base)) result.movedTo = base;
    return result;
  }
  result.error = Str("cannot move ", file.string(), " aside: no free name");
  return result;
}

SaveStoreOpening OpenSaveStore(const fs::path& dataDir) {
  SaveStoreOpening r;
  if (dataDir.empty()) {
    r.error = "no save folder: no home folder is known";
    return r;
  }
  std::error_code ec;
  fs::path dir = fs::absolute(dataDir, ec);
  if (ec) dir = dataDir;
  r.file = dir / "save.db";

  fs::create_directories(dir, ec);
  if (ec) {
    r.error = Str("cannot create save folder ", dir.string(), ": ", ec.message());
    return r;
  }
  if (!fs::is_directory(dir, ec)) {
    r.error = Str("cannot use save folder ", dir.string(), ": it is not a folder");
    return r;
  }
  if (auto why = CannotWrite(dir)) {
    r.error = Str("cannot write to save folder ", dir.string(), ": ", *why);
    return r;
  }

  // A journal without its database (SQLite would delete it on open).
  const auto mainSize = fs::file_size(r.file, ec);
  // A missing database sets `ec`, so `mainSize` counts only when the size could be read. A lone
  // -shm does not matter here, since it is only an index of the journal and holds no values.
  if ((ec || mainSize == 0) &&
      (Exists(WithSuffix(r.file, "-wal")) || Exists(WithSuffix(r.file, "-journal")))) {
    SaveMove moved = MoveStoreAside(r.file, "damaged");
    if (!moved.error.empty()) {
      r.error = Str("save store ", r.file.string(),
                    " has a journal but no database, which could not be moved aside: ", moved.error);
      return r;
    }
    std::string names;
    for (const fs::path& p : moved.files) names += (names.empty() ? "" : ", ") + p.string();
    r.messages.push_back(Str("save store ", r.file.string(), " has a journal but no database; moved them to ",
                             names, " and started a fresh store"));
  }

  SqlitePrefBackend::Opened opened = SqlitePrefBackend::Open(r.file);
  // A failed Open returns no backend and has closed its connections, so the file can be renamed
  // here. The name is then free, and the second Open creates a new store.
  if (opened.status == SqlitePrefBackend::OpenStatus::Damaged) {
    SaveMove moved = MoveStoreAside(r.file, "damaged");
    if (!moved.error.empty()) {
      r.error = Str("save store ", r.file.string(), " is damaged (", opened.reason,
                    ") and could not be moved aside: ", moved.error);
      return r;
    }
    // Built before the second Open, which replaces `opened.reason`.
    r.messages.push_back(Str("save store ", r.file.string(), " is damaged (", opened.reason,
                             "); moved it to ", moved.movedTo.string(), " and started a fresh store"));
    opened = SqlitePrefBackend::Open(r.file);
  }
  // Also catches a second Damaged result: there is one retry, not a loop.
  if (opened.status != SqlitePrefBackend::OpenStatus::Ok) {
    r.error = Str("cannot open save store ", r.file.string(), ": ", opened.reason);
    return r;
  }
  r.backend = std::move(opened.backend);
  // Values the game cannot read are left in the file as they are.
  constexpr std::size_t kShown = 10;
  const auto& damaged = r.backend->damaged();
  for (std::size_t i = 0; i < damaged.size() && i < kShown; ++i)
    r.messages.push_back(Str("save store ", r.file.string(), ": the saved \"", Printable(damaged[i].key),
                             "\" cannot be read (", damaged[i].why,
                             "); the game uses its default and keeps the saved value until it writes \"",
                             Printable(damaged[i].key), "\" again"));
  // With 13 unreadable values, ten get a line of their own and this line counts the other 3.
  if (damaged.size() > kShown)
    r.messages.push_back(Str("save store ", r.file.string(), ": and ", damaged.size() - kShown,
                             " more values that cannot be read, kept alike"));
  return r;
}

SaveFolderLock SaveFolderLock::Acquire(const fs::path& dataDir) {
  SaveFolderLock lock;
  std::error_code ec;
  fs::path dir = fs::absolute(dataDir, ec);
  if (ec) dir = dataDir;
  fs::create_directories(dir, ec);
  // The status needs no setting on this path or when the open fails, because a new lock starts as
  // Failed.
  if (ec) {
    lock.error_ = Str("cannot create save folder ", dir.string(), ": ", ec.message());
    return lock;
  }
  // O_DIRECTORY: a path that is not a folder is refused without opening it
  // for reading (it could be a FIFO).
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    lock.error_ = e == ENOTDIR ? Str("cannot use save folder ", dir.string(), ": it is not a folder")
                               : Str("cannot open save folder ", dir.string(), ": ", ErrnoText(e));
    return lock;
  }
  int rc = 0;
  // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of blocking the start; only a
  // call interrupted by a signal is repeated.
  do rc = ::flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Saved first, because close may change errno.
    const int e = errno;
    ::close(fd);
    if (e == EWOULDBLOCK) {
      lock.status_ = Status::InUse;
      lock.error_ = Str("the save in ", dir.string(), " is in use by another copy of the game");
    } else {
      lock.status_ = Status::NoLock;
      lock.error_ = Str("cannot lock save folder ", dir.string(), " (", ErrnoText(e),
                        "): another copy of the game on it would not be stopped");
    }
    return lock;
  }
  // From here the object owns the descriptor. O_CLOEXEC keeps it out of programs started with
  // exec, which would otherwise hold the lock after the game has ended.
  lock.fd_ = fd;
  lock.status_ = Status::Locked;
  return lock;
}

SaveFolderLock::~SaveFolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the lock
}

// The source is left with -1, so its destructor does not close the descriptor and drop the lock.
SaveFolderLock::SaveFolderLock(SaveFolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      status_(std::exchange(other.status_, Status::Failed)),
      error_(std::move(other.error_)) {}

SaveFolderLock& SaveFolderLock::operator=(SaveFolderLock&& other) noexcept {
  // Without this test a self-move would close the descriptor and then keep its stale number.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    status_ = std::exchange(other.status_, Status::Failed);
    error_ = std::move(other.error_);
  }
  return *this;
}

fs::path DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return fs::path(xdg) / "junkyard";
  const char* home = std::getenv("HOME");
  // An empty HOME is treated like an unset one.
  const std::string h = home && *home ? std::string(home) : AccountHome();
  if (h.empty()) return {};
  return fs::path(h) / ".local" / "share" / "junkyard";
}

SaveMove MoveSaveAside(const fs::path& dataDir) {
  const fs::path file = dataDir / "save.db";
  // Journal files without a save.db are left in place; OpenSaveStore moves a lone -wal or -journal
  // aside itself.
  if (!Exists(file)) return {};
  return MoveStoreAside(file, "old");
}

}  // namespace engine
