/*
 * Registers a copy of SQLite's default file system layer as the new default, with its own open
 * function. Opening a file puts a wrapper in front of the real file and gives SQLite a method
 * table belonging to that file, whose entries find the wrapper from the handle and pass the call
 * on. Only the write entry looks at the switches, which are static and so shared by the whole
 * process. The destructor makes the real layer the default again and clears the switches;
 * connections opened through this layer must be closed before then, since they still refer to it.
 */
#pragma once
// A disk that fails on request: for the life of a FaultyVfs, every SQLite
// connection of the process goes through it (it is the default file system
// layer), and writes to a store's main file or to its write-ahead journal
// fail with an I/O error while the test says so. Everything else is passed
// to the real layer unchanged.
#include <sqlite3.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace testing_support {

class FaultyVfs {
 public:
  static inline std::atomic<bool> failStoreWrites{false};    // the main file (a checkpoint's copy)
  static inline std::atomic<bool> failJournalWrites{false};  // the "-wal" file (every commit)
  // Counts refused writes of both kinds, so a test can tell that a failure really happened.
  static inline std::atomic<int> failedWrites{0};

  FaultyVfs() {
    // Looked up before registering: afterwards the default would be this layer itself.
    real_ = sqlite3_vfs_find(nullptr);
    if (!real_) throw std::runtime_error("no SQLite file system layer");
    // The copy keeps the real layer's other entries, such as deleting files and resolving paths;
    // only the fields set below differ.
    vfs_ = *real_;
    vfs_.zName = "jy-faulty";
    // SQLite allocates this many bytes per open file: the wrapper, then the real layer's own file.
    // With sizes of 200 and 120 it would allocate 320, and Real() would start at byte 200.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = &Open;
    if (sqlite3_vfs_register(&vfs_, 1) != SQLITE_OK) throw std::runtime_error("cannot register the layer");
  }
  ~FaultyVfs() {
    sqlite3_vfs_unregister(&vfs_);
    // Registering a layer that is already registered is allowed and just makes it the default
    // again.
    sqlite3_vfs_register(real_, 1);
    failStoreWrites = false;
    failJournalWrites = false;
    failedWrites = 0;
  }
  // SQLite holds the address of vfs_, so the object must stay where it was built.
  FaultyVfs(const FaultyVfs&) = delete;
  FaultyVfs& operator=(const FaultyVfs&) = delete;

 private:
  struct File {
    // Must stay the first member: SQLite's handle points here, and Of() casts it back to the whole
    // wrapper.
    sqlite3_file base;
    sqlite3_io_methods methods;  // this file's table: the real one's, with xWrite replaced
    const sqlite3_io_methods* realMethods;
    bool store, journal;
    sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };

  static File& Of(sqlite3_file* f) { return *reinterpret_cast<File*>(f); }

  static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* out, int flags, int* outFlags) {
    auto* self = static_cast<FaultyVfs*>(vfs->pAppData);
    File& file = Of(out);
    // Leaves base.pMethods null, which tells SQLite not to call xClose if the open fails.
    std::memset(&file, 0, sizeof(File));
    const int rc = self->real_->xOpen(self->real_, name, file.Real(), flags, outFlags);
    if (rc != SQLITE_OK || !file.Real()->pMethods) return rc;
    file.realMethods = file.Real()->pMethods;
    // Copied per file, after the real open, because the real layer chooses the table then and may
    // choose different ones for different files.
    file.methods = *file.realMethods;
    file.methods.xWrite = &Write;
    file.methods.xClose = &Close;
    forward(file.methods);
    file.store = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    // Rollback journals and temporary files carry neither flag, so their writes are never refused.
    file.journal = (flags & SQLITE_OPEN_WAL) != 0;
    file.base.pMethods = &file.methods;
    return rc;
  }

  // Every other method runs on the real file.
  static void forward(sqlite3_io_methods& m) {
    // These lambdas capture nothing, as C function pointers require; all they need is reached
    // through the handle.
    m.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
      return Of(f).realMethods->xRead(Of(f).Real(), p, n, at);
    };
    m.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) {
      return Of(f).realMethods->xTruncate(Of(f).Real(), n);
    };
    m.xSync = [](sqlite3_file* f, int flags) { return Of(f).realMethods->xSync(Of(f).Real(), flags); };
    m.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) {
      return Of(f).realMethods->xFileSize(Of(f).Real(), n);
    };
    m.xLock = [](sqlite3_file* f, int l) { return Of(f).realMethods->xLock(Of(f).Real(), l); };
    m.xUnlock = [](sqlite3_file* f, int l) { return Of(f).realMethods->xUnlock(Of(f).Real(), l); };
    m.xCheckReservedLock = [](sqlite3_file* f, int* r) {
      return Of(f).realMethods->xCheckReservedLock(Of(f).Real(), r);
    };
    m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
      return Of(f).realMethods->xFileControl(Of(f).Real(), op, arg);
    };
    m.xSectorSize = [](sqlite3_file* f) { return Of(f).realMethods->xSectorSize(Of(f).Real()); };
    m.xDeviceCharacteristics = [](sqlite3_file* f) {
      return Of(f).realMethods->xDeviceCharacteristics(Of(f).Real());
    };
    // Shared-memory entries exist from version 2 of the table and the fetch pair from version 3.
    // The copy keeps the real version number, so SQLite calls no entry the real file lacks.
    if (m.iVersion >= 2) {
      m.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** p) {
        return Of(f).realMethods->xShmMap(Of(f).Real(), page, size, extend, p);
      };
      m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
        return Of(f).realMethods->xShmLock(Of(f).Real(), offset, n, flags);
      };
      m.xShmBarrier = [](sqlite3_file* f) { Of(f).realMethods->xShmBarrier(Of(f).Real()); };
      m.xShmUnmap = [](sqlite3_file* f, int del) { return Of(f).realMethods->xShmUnmap(Of(f).Real(), del); };
    }
    if (m.iVersion >= 3) {
      m.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** p) {
        return Of(f).realMethods->xFetch(Of(f).Real(), at, n, p);
      };
      m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
        return Of(f).realMethods->xUnfetch(Of(f).Real(), at, p);
      };
    }
  }

  static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
    File& file = Of(f);
    // Each switch affects its own kind of file. With only failJournalWrites on, a write to the
    // "-wal" file returns the error, raises failedWrites from 0 to 1 and leaves the real file
    // untouched, while a write to the main file goes through.
    if ((file.store && failStoreWrites) || (file.journal && failJournalWrites)) {
      ++failedWrites;
      return SQLITE_IOERR_WRITE;
    }
    return file.realMethods->xWrite(file.Real(), p, n, at);
  }

  // Only the real file needs closing; the wrapper is plain data in memory that SQLite allocated
  // and frees.
  static int Close(sqlite3_file* f) { return Of(f).realMethods->xClose(Of(f).Real()); }

  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
};

}  // namespace testing_support
