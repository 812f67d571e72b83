#pragma once
// Where the save lives and how it is opened, before any World exists.
//
// The save is <data folder>/save.db with SQLite's -wal and -shm files beside
// it. Nothing here deletes or overwrites a file: a save that has to go is
// renamed to a free name that keeps SQLite's naming, so the moved store still
// opens with its journal (save.db.damaged-1, save.db.damaged-1-wal, ...).
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/SqlitePrefBackend.h"

namespace engine {

struct SaveStoreOpening {
  std::unique_ptr<SqlitePrefBackend> backend;  // null when the save cannot be used
  std::string error;                           // then one line: the caller prints it and stops
  std::vector<std::string> messages;           // lines for the log, e.g. a damaged store moved aside
  std::filesystem::path file;                  // <dataDir>/save.db
  explicit operator bool() const { return backend != nullptr; }
};

// Creates the folder when needed and checks that it can be written, then
// opens and checks save.db. A damaged store (not a database, failing its check,
// not a save store, empty or too short for one, not a file at all, or with a
// journal that holds commits behind a damaged frame) is moved aside with its
// journal files, one message line names it and where it went, and a fresh
// store takes its place. Each value that cannot be read is one message line
// naming its key (the value stays in the file). A store that cannot be used
// for another reason (locked, read-only, I/O) is left alone and reported in
// `error`, as is a folder that cannot be made or written.
SaveStoreOpening OpenSaveStore(const std::filesystem::path& dataDir);

// $XDG_DATA_HOME/junkyard when XDG_DATA_HOME is set and absolute, else
// $HOME/.local/share/junkyard (the account's home folder when HOME is unset).
// Empty when no home folder is known.
std::filesystem::path DefaultDataDir();

struct SaveMove {
  std::filesystem::path movedTo;             // the new name of save.db; empty when nothing was moved
  std::vector<std::filesystem::path> files;  // every file moved, under its new name
  std::string error;                         // one line when a move failed (nothing is lost)
};

// Renames save.db and its journal files to a free save.db.old-N (--fresh).
// No store may be open on it. Without a save nothing happens.
SaveMove MoveSaveAside(const std::filesystem::path& dataDir);

// Renames `file` and its journal files to the first free `<file>.<tag>-N`,
// never replacing an existing file. Files that do not exist are skipped.
SaveMove MoveStoreAside(const std::filesystem::path& file, std::string_view tag);

// An exclusive lock on a save folder, held for the life of the object, so
// that two copies of the game never play one save. It is flock(2) on the
// folder itself: no lock file is made or left behind, and the lock goes with
// the process however the process ends (a kill included).
//
//   Acquire(dir)                        status    error
//   dir is free                         Locked    empty
//   dir is locked                       InUse     "the save in <dir> is in use by another copy of the game"
//   its file system has no such locks   NoLock    one line naming the folder (play may go on unguarded)
//   cannot be made or opened            Failed    one line naming the folder and why
// Acquire creates the folder when it is missing; an existing folder is
// only opened (read-only) and locked, so a refused copy touches nothing.
class SaveFolderLock {
 public:
  enum class Status { Locked, InUse, NoLock, Failed };

  static SaveFolderLock Acquire(const std::filesystem::path& dataDir);

  SaveFolderLock() = default;
  ~SaveFolderLock();
  SaveFolderLock(SaveFolderLock&& other) noexcept;
  SaveFolderLock& operator=(SaveFolderLock&& other) noexcept;
  SaveFolderLock(const SaveFolderLock&) = delete;
  SaveFolderLock& operator=(const SaveFolderLock&) = delete;

  Status status() const { return status_; }
  const std::string& error() const { return error_; }
  explicit operator bool() const { return status_ == Status::Locked; }

 private:
  int fd_ = -1;
  Status status_ = Status::Failed;
  std::string error_;
};

}  // namespace engine
