#pragma once
// The archive's file on the medium as libzip makes it: written straight to a temporary name beside
// the archive, in large blocks, and handed to the disk as it goes, so that making an archive that
// fits the medium costs about what copying its files there does. Internal to the zip layer.

#include "platform/zip/Files.h"

#include <QByteArray>
#include <QString>

#include <zip.h>

namespace archive::detail {

class Output {
public:
    // `part` is the temporary name written; `archive` the name the write-fault seam is asked
    // about (the archive's own path, as for an archive copied from a private folder); `mode` the
    // permission bits the file gets before its first byte (-1: 0644 less the umask).
    Output(QString part, QString archive, int mode);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // A libzip source over this file: it tells libzip there is no archive yet, and takes what
    // libzip writes. Owned by the zip handle it is opened with (freeing it frees nothing here).
    zip_source_t* source(zip_error_t* error);

    // The first failure of a write, a sync or the creation of the file; 0 when none.
    int code() const { return failure_.code; }
    // Synced and closed: the file at `part` is whole.
    bool committed() const { return committed_; }

private:
    static zip_int64_t callback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd);
    zip_int64_t fail(Result r, int zipError);
    bool flush();
    void handOver();

    QString part_, archive_;
    int mode_;
    int fd_ = -1;
    QByteArray buffer_;
    qint64 bufferAt_ = 0;     // the file offset of the buffer's first byte
    qint64 end_ = 0;          // the end of what has reached the file
    qint64 handedOver_ = 0;   // written up to here is on its way to the disk
    qint64 waitedFor_ = 0;    // and up to here is on the disk
    Result failure_;
    bool committed_ = false;
    zip_error_t error_;
};

}  // namespace archive::detail
