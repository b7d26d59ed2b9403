#pragma once
// What a machine that lost its power now would keep of the files written under a folder since a
// PowerCut was made, in the strict model: a file keeps the bytes it had at its last sync (fsync or
// fdatasync) and nothing written after; a name made in a folder lasts only once that folder has
// been synced with it. It hears the syncs of this test program: the program's own fsync and
// fdatasync stand in for the C library's and pass every call on to them.
//
// And in the any-order model: of the writes made into a file since its last sync, each may or may
// not have reached the disk, whatever the order they were made in. It hears the positioned writes
// (pwrite64, as the database engine writes) the same way; a file written otherwise keeps, in this
// model too, only what it had at its last sync.

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace testsupport {

class PowerCut {
public:
    explicit PowerCut(const QString& folder);  // records syncs under `folder` from now on
    ~PowerCut();
    PowerCut(const PowerCut&) = delete;
    PowerCut& operator=(const PowerCut&) = delete;

    // The bytes of the file `path` (made since this object was) that a stop now leaves; nullopt
    // when it leaves no such file, or none of what was written into it.
    std::optional<QByteArray> kept(const QString& path) const;
    // How many times the file `path` was synced.
    int syncs(const QString& path) const;

    // Any order: how many writes `path` had since its last sync.
    int unsyncedWrites(const QString& path) const;
    // Any order: what a stop now leaves of `path` when, of its writes since its last sync, those
    // `reached` picks (by their order, from 0) reached the disk and the others did not.
    std::optional<QByteArray> kept(const QString& path, const std::function<bool(int write)>& reached) const;
    // The power fails at the first sync of `path` that comes after `writes` or more writes into it
    // since its last one, before that sync returns: the record stands still from there on, so
    // kept() and unsyncedWrites() tell that moment whatever the program does afterwards.
    void cutAtSync(const QString& path, int writes);
    // Whether that sync came.
    bool cut() const;
};

}  // namespace testsupport
