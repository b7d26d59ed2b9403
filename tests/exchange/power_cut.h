#pragma once
// What a machine that lost its power now would keep of the files written under a folder since a
// PowerCut was made, in the strict model: a file keeps the bytes it had at its last sync (fsync or
// fdatasync) and nothing written after; a name made in a folder lasts only once that folder has
// been synced with it. It hears the syncs of this test program: the program's own fsync and
// fdatasync stand in for the C library's and pass every call on to them.

#include <QByteArray>
#include <QString>

#include <optional>

namespace exchangetest {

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
};

}  // namespace exchangetest
