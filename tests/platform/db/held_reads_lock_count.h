// How often SQLite takes a database's read lock on the calling thread: once per read
// transaction (a statement outside a transaction is one of its own; held reads share one).
// While a LockCount is alive, connections opened are given a file layer that counts each
// read lock taken (a pass-through of the default one otherwise); the default layer is given
// back at its end, and connections opened meanwhile keep counting.
#pragma once

#include <sqlite3.h>

#include <cstdint>

namespace cb::db::testing {

namespace lock_count {

inline thread_local std::uint64_t taken = 0;

struct File {
    sqlite3_file base;  // this layer's (its methods below)
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

inline sqlite3_vfs*& Real() {
    static sqlite3_vfs* real = nullptr;
    return real;
}

inline File* Of(sqlite3_file* f) {
    return reinterpret_cast<File*>(f);
}

inline const sqlite3_io_methods* Methods(int version);

inline int Close(sqlite3_file* f) {
    const int rc = Of(f)->real()->pMethods ? Of(f)->real()->pMethods->xClose(Of(f)->real()) : 0;
    return rc;
}
inline int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
    return Of(f)->real()->pMethods->xRead(Of(f)->real(), p, n, at);
}
inline int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
    return Of(f)->real()->pMethods->xWrite(Of(f)->real(), p, n, at);
}
inline int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return Of(f)->real()->pMethods->xTruncate(Of(f)->real(), size);
}
inline int Sync(sqlite3_file* f, int flags) {
    return Of(f)->real()->pMethods->xSync(Of(f)->real(), flags);
}
inline int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Of(f)->real()->pMethods->xFileSize(Of(f)->real(), size);
}
inline int Lock(sqlite3_file* f, int level) {
    return Of(f)->real()->pMethods->xLock(Of(f)->real(), level);
}
inline int Unlock(sqlite3_file* f, int level) {
    return Of(f)->real()->pMethods->xUnlock(Of(f)->real(), level);
}
inline int CheckReservedLock(sqlite3_file* f, int* out) {
    return Of(f)->real()->pMethods->xCheckReservedLock(Of(f)->real(), out);
}
inline int FileControl(sqlite3_file* f, int op, void* arg) {
    return Of(f)->real()->pMethods->xFileControl(Of(f)->real(), op, arg);
}
inline int SectorSize(sqlite3_file* f) {
    return Of(f)->real()->pMethods->xSectorSize(Of(f)->real());
}
inline int DeviceCharacteristics(sqlite3_file* f) {
    return Of(f)->real()->pMethods->xDeviceCharacteristics(Of(f)->real());
}
inline int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Of(f)->real()->pMethods->xShmMap(Of(f)->real(), region, size, extend, out);
}
// With the log the file's own shared lock is held for as long as the connection is open; what
// each read transaction takes (and drops at its end) is the shared lock of one of the log's
// read marks, in the shared memory beside it (its slots from the fourth on).
inline int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    constexpr int kFirstReadMark = 3;
    if (flags == (SQLITE_SHM_LOCK | SQLITE_SHM_SHARED) && offset >= kFirstReadMark) ++taken;
    return Of(f)->real()->pMethods->xShmLock(Of(f)->real(), offset, n, flags);
}
inline void ShmBarrier(sqlite3_file* f) {
    Of(f)->real()->pMethods->xShmBarrier(Of(f)->real());
}
inline int ShmUnmap(sqlite3_file* f, int remove) {
    return Of(f)->real()->pMethods->xShmUnmap(Of(f)->real(), remove);
}
inline int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
    return Of(f)->real()->pMethods->xFetch(Of(f)->real(), at, n, out);
}
inline int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
    return Of(f)->real()->pMethods->xUnfetch(Of(f)->real(), at, p);
}

// The real file's methods, by the version it gives (the shared memory and fetch ones only
// when it has them).
inline const sqlite3_io_methods* Methods(int version) {
    static const sqlite3_io_methods v1 = {1,
                                          Close,
                                          Read,
                                          Write,
                                          Truncate,
                                          Sync,
                                          FileSize,
                                          Lock,
                                          Unlock,
                                          CheckReservedLock,
                                          FileControl,
                                          SectorSize,
                                          DeviceCharacteristics,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr};
    static const sqlite3_io_methods v3 = {3,
                                          Close,
                                          Read,
                                          Write,
                                          Truncate,
                                          Sync,
                                          FileSize,
                                          Lock,
                                          Unlock,
                                          CheckReservedLock,
                                          FileControl,
                                          SectorSize,
                                          DeviceCharacteristics,
                                          ShmMap,
                                          ShmLock,
                                          ShmBarrier,
                                          ShmUnmap,
                                          Fetch,
                                          Unfetch};
    return version >= 3 ? &v3 : &v1;
}

inline int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags,
                int* out_flags) {
    File* file = Of(f);
    file->base.pMethods = nullptr;
    sqlite3_file* real = file->real();
    real->pMethods = nullptr;
    const int rc = Real()->xOpen(Real(), name, real, flags, out_flags);
    if (real->pMethods != nullptr) file->base.pMethods = Methods(real->pMethods->iVersion);
    return rc;
}

inline sqlite3_vfs* Counting() {
    static sqlite3_vfs vfs = [] {
        sqlite3_vfs v = *Real();
        v.szOsFile = static_cast<int>(sizeof(File)) + Real()->szOsFile;
        v.zName = "cb-lock-count";
        v.xOpen = Open;
        v.pNext = nullptr;
        return v;
    }();
    return &vfs;
}

}  // namespace lock_count

class LockCount {
  public:
    LockCount() {
        sqlite3_initialize();
        if (lock_count::Real() == nullptr) lock_count::Real() = sqlite3_vfs_find(nullptr);
        sqlite3_vfs_register(lock_count::Counting(), 1);
    }
    ~LockCount() { sqlite3_vfs_register(lock_count::Real(), 1); }
    LockCount(const LockCount&) = delete;
    LockCount& operator=(const LockCount&) = delete;

    // Read locks taken on this thread so far.
    static std::uint64_t Taken() { return lock_count::taken; }
};

}  // namespace cb::db::testing
