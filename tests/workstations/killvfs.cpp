/*
 * Wraps SQLite's default file layer so that a test can kill the process at a chosen write or sync.
 * installKillVfs copies the default layer, replaces its open, delete, access and full-pathname
 * calls, and registers the copy as the new default. Each opened file is a File header followed by
 * the real layer's own file in the same buffer. Writes and syncs on the main database, WAL and
 * main journal pass through count, which numbers them in the shared trace once armKillVfs has run.
 * Every other call is passed straight to the real file.
 */
#include "killvfs.h"

#include <csignal>
#include <cstring>
#include <sqlite3.h>

namespace wstest {

namespace {

// The default layer found at install time; once it is non-null, installKillVfs returns at once.
sqlite3_vfs* real = nullptr;
sqlite3_vfs wrapper;
bool armed = false;
int killAt = 0;
// Shared by every counted file and reset on each arming.
IoTrace trace;

// Our part of an open file, with the real layer's file right behind it.
struct File {
    sqlite3_file base;
    bool counted;
    // The real file starts right after this header, inside the buffer SQLite sized from the
    // wrapper's szOsFile.
    sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

File* file(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

// Numbers the op before the real layer sees it, so a kill at killAt happens before that write or
// sync reaches the file. With killAt 0 no op number matches, because numbering starts at 1. For
// example, after armKillVfs(3) a write is op 1 and a sync is op 2, and the third counted op raises
// SIGKILL.
void count(File* f, int& last)
{
    if (!armed || !f->counted)
        return;
    const int op = ++trace.ops;
    if (op == killAt)
        std::raise(SIGKILL);
    last = op;
}

int xClose(sqlite3_file* f)
{
    sqlite3_file* in = file(f)->inner();
    // When the real open installed no methods, this returns SQLITE_OK without touching the inner
    // file.
    return in->pMethods ? in->pMethods->xClose(in) : SQLITE_OK;
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off)
{
    sqlite3_file* in = file(f)->inner();
    return in->pMethods->xRead(in, buf, n, off);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off)
{
    count(file(f), trace.lastWrite);
    sqlite3_file* in = file(f)->inner();
    return in->pMethods->xWrite(in, buf, n, off);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    sqlite3_file* in = file(f)->inner();
    return in->pMethods->xTruncate(in, size);
}
int xSync(sqlite3_file* f, int flags)
{
    count(file(f), trace.lastSync);
    sqlite3_file* in = file(f)->inner();
    return in->pMethods->xSync(in, flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    sqlite3_file* in = file(f)->inner();
    return in->pMethods->xFileSize(in, size);
}
int xLock(sqlite3_file* f, int l)
{
    sqlite3_file* in = file(f)->inner();
    return in->pMethods->xLock(in, l);
}
int xUnlock(sqlite3_file* f, int l)
{
    sqlite3_file* in = file(f)->inner();
    return in->pMethods->xUnlock(in, l);
}
int xCheckReservedLock(sqlite3_file* f, int* out)
{
    sqlite3_file* in = file(f)->inner();
    return in->pMethods->xCheckReservedLock(in, out);
}
int xFileControl(sqlite3_file* f, int op, void* arg)
{
    sqlite3_file* in = file(f)->inner();
    return in->pMethods->xFileControl(in, op, arg);
}
int xSectorSize(sqlite3_file* f)
{
    sqlite3_file* in = file(f)->inner();
    return in->pMethods->xSectorSize(in);
}
int xDeviceCharacteristics(sqlite3_file* f)
{
    sqlite3_file* in = file(f)->inner();
    return in->pMethods->xDeviceCharacteristics(in);
}
int xShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out)
{
    sqlite3_file* in = file(f)->inner();
    return in->pMethods->xShmMap(in, page, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    sqlite3_file* in = file(f)->inner();
    return in->pMethods->xShmLock(in, offset, n, flags);
}
void xShmBarrier(sqlite3_file* f)
{
    sqlite3_file* in = file(f)->inner();
    in->pMethods->xShmBarrier(in);
}
int xShmUnmap(sqlite3_file* f, int deleteFlag)
{
    sqlite3_file* in = file(f)->inner();
    return in->pMethods->xShmUnmap(in, deleteFlag);
}
int xFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out)
{
    sqlite3_file* in = file(f)->inner();
    return in->pMethods->xFetch(in, off, n, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p)
{
    sqlite3_file* in = file(f)->inner();
    return in->pMethods->xUnfetch(in, off, p);
}

// Version 3 throughout: WAL needs the shared-memory calls, and a file layer
// that offers fewer makes SQLite fall back to other modes.
const sqlite3_io_methods methods = {3,         xClose,       xRead,        xWrite,      xTruncate,
                                    xSync,     xFileSize,    xLock,        xUnlock,     xCheckReservedLock,
                                    xFileControl, xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock,
                                    xShmBarrier, xShmUnmap,  xFetch,       xUnfetch};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    File* w = file(f);
    // Cleared first, so a failed open leaves SQLite with no methods to call on this file.
    w->base.pMethods = nullptr;
    // Only these three kinds are counted; temporary and other files pass through uncounted.
    w->counted = (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL)) != 0;
    const int rc = real->xOpen(real, name, w->inner(), flags, outFlags);
    // Set whenever the real open installed its methods, whatever rc it returned, so close still
    // reaches the inner file.
    if (w->inner()->pMethods)
        w->base.pMethods = &methods;
    return rc;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir) { return real->xDelete(real, name, syncDir); }
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return real->xAccess(real, name, flags, out); }
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return real->xFullPathname(real, name, n, out); }

} // namespace

void installKillVfs()
{
    if (real)
        return;
    real = sqlite3_vfs_find(nullptr);
    // The copy keeps every call not replaced below pointing at the real layer's functions.
    std::memcpy(&wrapper, real, sizeof wrapper);
    wrapper.zName = "fd_kill";
    // Grown so each file buffer holds the File header plus the real layer's file.
    wrapper.szOsFile = int(sizeof(File)) + real->szOsFile;
    wrapper.pNext = nullptr;
    wrapper.xOpen = xOpen;
    wrapper.xDelete = xDelete;
    wrapper.xAccess = xAccess;
    wrapper.xFullPathname = xFullPathname;
    // The 1 makes this layer the default, so connections opened later use it without naming it.
    sqlite3_vfs_register(&wrapper, 1);
}

void armKillVfs(int at)
{
    // The trace is cleared before killAt changes and counting is switched on.
    trace = {};
    killAt = at;
    armed = true;
}

// Returns a copy; later ops do not change it.
IoTrace ioTrace() { return trace; }

} // namespace wstest
