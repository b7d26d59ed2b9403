// The full-disk seam: a file layer over the engine's own that counts the bytes written and fails
// every write past the limit with SQLITE_FULL, as a full file system does. It is the default file
// layer only while a limit is set, so normal runs never pass through it.

#include "platform/db/DbInternal.h"

#include <atomic>

namespace db {

namespace {

std::atomic<qint64> g_left{-1};  // bytes that may still be written; -1 = no limit
sqlite3_vfs* g_real = nullptr;   // the engine's file layer under ours
// Filled in once, on the first setWriteLimitForTesting call, and reused after that.
sqlite3_vfs g_vfs = {};
// Tracks whether g_vfs is the registered default, so that registering and unregistering stay
// paired.
bool g_registered = false;

// The engine allocates szOsFile bytes per file: this struct, then the real layer's file. The base
// comes first so that the engine's sqlite3_file pointer can be cast to this struct.
struct LimitedFile {
    sqlite3_file base;
    sqlite3_file* real;  // the engine's file, right after this struct
};

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<LimitedFile*>(f)->real; }

int fClose(sqlite3_file* f)
{
    sqlite3_file* r = realOf(f);
    // Skips the real close when the real file carries no methods.
    return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int fRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return realOf(f)->pMethods->xRead(realOf(f), b, n, o); }
int fWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
{
    // Takes n bytes from the budget with a compare-and-swap, so concurrent writers never spend the
    // same bytes; a failed exchange reloads left and retries. -1 skips counting. When fewer than n
    // bytes remain, the count drops to 0 and the write never reaches the disk. Example: with
    // left=4096, a 4096-byte page passes and leaves 0, and the next write gets SQLITE_FULL.
    qint64 left = g_left.load();
    while (left >= 0) {
        if (left < n) {
            g_left.store(0);
            return SQLITE_FULL;
        }
        if (g_left.compare_exchange_weak(left, left - n)) break;
    }
    return realOf(f)->pMethods->xWrite(realOf(f), b, n, o);
}
int fTruncate(sqlite3_file* f, sqlite3_int64 s) { return realOf(f)->pMethods->xTruncate(realOf(f), s); }
int fSync(sqlite3_file* f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); }
int fFileSize(sqlite3_file* f, sqlite3_int64* s) { return realOf(f)->pMethods->xFileSize(realOf(f), s); }
int fLock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
int fUnlock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
int fCheckReserved(sqlite3_file* f, int* r) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), r); }
int fFileControl(sqlite3_file* f, int op, void* a) { return realOf(f)->pMethods->xFileControl(realOf(f), op, a); }
int fSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int fDevice(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
int fShmMap(sqlite3_file* f, int p, int s, int e, void volatile** m)
{
    auto* r = realOf(f);
    // Forwarded only when the real methods are version 2 or later and provide the call; otherwise
    // an I/O error.
    return r->pMethods->iVersion >= 2 && r->pMethods->xShmMap ? r->pMethods->xShmMap(r, p, s, e, m) : SQLITE_IOERR;
}
int fShmLock(sqlite3_file* f, int o, int n, int flags)
{
    auto* r = realOf(f);
    return r->pMethods->iVersion >= 2 && r->pMethods->xShmLock ? r->pMethods->xShmLock(r, o, n, flags) : SQLITE_IOERR;
}
void fShmBarrier(sqlite3_file* f)
{
    auto* r = realOf(f);
    if (r->pMethods->iVersion >= 2 && r->pMethods->xShmBarrier) r->pMethods->xShmBarrier(r);
}
int fShmUnmap(sqlite3_file* f, int d)
{
    auto* r = realOf(f);
    // With nothing to unmap, the call succeeds.
    return r->pMethods->iVersion >= 2 && r->pMethods->xShmUnmap ? r->pMethods->xShmUnmap(r, d) : SQLITE_OK;
}
int fFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p)
{
    *p = nullptr;  // no memory mapping: every write goes through fWrite
    (void)f, (void)o, (void)n;
    return SQLITE_OK;
}
int fUnfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

// A version 3 table whose fetch never maps memory, so reads go through fRead and writes through
// fWrite.
const sqlite3_io_methods g_methods = {3,        fClose,     fRead,       fWrite,         fTruncate,   fSync,
                                      fFileSize, fLock,     fUnlock,     fCheckReserved, fFileControl, fSectorSize,
                                      fDevice,  fShmMap,    fShmLock,    fShmBarrier,    fShmUnmap,   fFetch,
                                      fUnfetch};

int vOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* lf = reinterpret_cast<LimitedFile*>(f);
    // The real file sits right after this struct, in the block sized by szOsFile.
    lf->real = reinterpret_cast<sqlite3_file*>(lf + 1);
    // Stays null unless the real open leaves methods, so the engine never calls this layer's
    // methods on a file that did not open.
    lf->base.pMethods = nullptr;
    const int rc = g_real->xOpen(g_real, name, lf->real, flags, outFlags);
    if (lf->real->pMethods) lf->base.pMethods = &g_methods;
    return rc;
}
int vDelete(sqlite3_vfs*, const char* n, int s) { return g_real->xDelete(g_real, n, s); }
int vAccess(sqlite3_vfs*, const char* n, int f, int* o) { return g_real->xAccess(g_real, n, f, o); }
int vFullPath(sqlite3_vfs*, const char* n, int s, char* o) { return g_real->xFullPathname(g_real, n, s, o); }
void* vDlOpen(sqlite3_vfs*, const char* n) { return g_real->xDlOpen(g_real, n); }
void vDlError(sqlite3_vfs*, int n, char* m) { g_real->xDlError(g_real, n, m); }
void (*vDlSym(sqlite3_vfs*, void* h, const char* s))(void) { return g_real->xDlSym(g_real, h, s); }
void vDlClose(sqlite3_vfs*, void* h) { g_real->xDlClose(g_real, h); }
int vRandomness(sqlite3_vfs*, int n, char* o) { return g_real->xRandomness(g_real, n, o); }
int vSleep(sqlite3_vfs*, int us) { return g_real->xSleep(g_real, us); }
int vCurrentTime(sqlite3_vfs*, double* t) { return g_real->xCurrentTime(g_real, t); }
int vLastError(sqlite3_vfs*, int n, char* m) { return g_real->xGetLastError(g_real, n, m); }
int vCurrentTime64(sqlite3_vfs*, sqlite3_int64* t) { return g_real->xCurrentTimeInt64(g_real, t); }

}  // namespace

void setWriteLimitForTesting(qint64 bytes)
{
    if (!g_real) {
        // The default layer at the first call becomes the layer underneath for good.
        g_real = sqlite3_vfs_find(nullptr);
        g_vfs.iVersion = 2;
        // Each file block holds this layer's header and the real layer's file.
        g_vfs.szOsFile = int(sizeof(LimitedFile)) + g_real->szOsFile;
        g_vfs.mxPathname = g_real->mxPathname;
        g_vfs.zName = "vz_limite";
        g_vfs.xOpen = vOpen;
        g_vfs.xDelete = vDelete;
        g_vfs.xAccess = vAccess;
        g_vfs.xFullPathname = vFullPath;
        g_vfs.xDlOpen = vDlOpen;
        g_vfs.xDlError = vDlError;
        g_vfs.xDlSym = vDlSym;
        g_vfs.xDlClose = vDlClose;
        g_vfs.xRandomness = vRandomness;
        g_vfs.xSleep = vSleep;
        g_vfs.xCurrentTime = vCurrentTime;
        g_vfs.xGetLastError = vLastError;
        g_vfs.xCurrentTimeInt64 = vCurrentTime64;
    }
    // A negative value means no limit. Setting a limit again restarts the count without
    // re-registering the layer.
    g_left.store(bytes < 0 ? -1 : bytes);
    if (bytes >= 0 && !g_registered) {
        // The 1 makes this the default, so connections opened from now on go through it.
        sqlite3_vfs_register(&g_vfs, 1);
        g_registered = true;
    } else if (bytes < 0 && g_registered) {
        sqlite3_vfs_unregister(&g_vfs);  // the engine's own layer is the default again
        // Unregistering the default hands that role to another layer, so the engine's own is
        // registered again as the default.
        sqlite3_vfs_register(g_real, 1);
        g_registered = false;
    }
}

}  // namespace db
