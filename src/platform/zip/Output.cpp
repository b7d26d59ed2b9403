#include "platform/zip/Output.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace archive::detail {
namespace {

// What libzip writes is gathered into blocks of this size before it reaches the file.
constexpr qint64 kBlock = qint64(1) << 20;
// Every stretch of this size is handed to the disk as soon as it is written, and the stretches
// more than kInFlight behind it are waited for: the disk always has a few stretches to write
// while the next is made, the data still to be synced at the end stays small, so the final sync
// is short, and the progress shown (which follows the reading) follows the disk.
constexpr qint64 kStretch = qint64(32) << 20;
constexpr qint64 kInFlight = 2;

}  // namespace

Output::Output(QString part, QString archive, int mode) : part_(std::move(part)), archive_(std::move(archive)), mode_(mode)
{
    zip_error_init(&error_);
}

Output::~Output()
{
    if (fd_ >= 0) ::close(fd_);
    zip_error_fini(&error_);
}

zip_source_t* Output::source(zip_error_t* error)
{
    return zip_source_function_create(&Output::callback, this, error);
}

zip_int64_t Output::fail(Result r, int zipError)
{
    if (!failure_.code) failure_ = r;
    zip_error_set(&error_, zipError, 0);
    return -1;
}

bool Output::flush()
{
    if (buffer_.isEmpty()) return true;
    if (::lseek(fd_, off_t(bufferAt_), SEEK_SET) < 0) {
        fail(fromErrnoNow(), ZIP_ER_SEEK);
        return false;
    }
    if (const Result r = writeAll(fd_, buffer_.constData(), buffer_.size(), archive_); !r) {
        fail(r, ZIP_ER_WRITE);
        return false;
    }
    bufferAt_ += buffer_.size();
    buffer_.resize(0);
    end_ = qMax(end_, bufferAt_);
    handOver();
    return true;
}

void Output::handOver()
{
#ifdef SYNC_FILE_RANGE_WRITE
    // Failures here are not reported: the final sync reports any the disk has.
    while (end_ - handedOver_ >= kStretch) {
        ::sync_file_range(fd_, off_t(handedOver_), off_t(kStretch), SYNC_FILE_RANGE_WRITE);
        const qint64 upTo = handedOver_ - (kInFlight - 1) * kStretch;
        if (upTo > waitedFor_) {
            ::sync_file_range(fd_, off_t(waitedFor_), off_t(upTo - waitedFor_),
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
            waitedFor_ = upTo;
        }
        handedOver_ += kStretch;
    }
#endif
}

zip_int64_t Output::callback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* o = static_cast<Output*>(state);
    switch (cmd) {
    case ZIP_SOURCE_STAT:
        // No archive yet: libzip makes a new one.
        zip_error_set(&o->error_, ZIP_ER_READ, ENOENT);
        return -1;
    case ZIP_SOURCE_BEGIN_WRITE:
        removeQuietly(o->part_);
        o->fd_ = createFile(o->part_, true, o->mode_);
        if (o->fd_ < 0) return o->fail(fromErrnoNow(), ZIP_ER_OPEN);
        o->buffer_.reserve(kBlock);
        o->bufferAt_ = o->end_ = o->handedOver_ = o->waitedFor_ = 0;
        return 0;
    case ZIP_SOURCE_WRITE: {
        const auto* p = static_cast<const char*>(data);
        qint64 n = qint64(len);
        while (n > 0) {
            const qint64 k = qMin(n, kBlock - o->buffer_.size());
            o->buffer_.append(p, k);
            p += k;
            n -= k;
            if (o->buffer_.size() >= kBlock && !o->flush()) return -1;
        }
        return zip_int64_t(len);
    }
    case ZIP_SOURCE_SEEK_WRITE: {
        const auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, len, &o->error_);
        if (!args) return -1;
        const qint64 at = o->bufferAt_ + o->buffer_.size();
        const qint64 base = args->whence == SEEK_SET ? 0 : args->whence == SEEK_CUR ? at : qMax(o->end_, at);
        const qint64 to = base + args->offset;
        if (to < 0) {
            zip_error_set(&o->error_, ZIP_ER_INVAL, 0);
            return -1;
        }
        if (to != at) {
            if (!o->flush()) return -1;
            o->bufferAt_ = to;
        }
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE:
        return o->bufferAt_ + o->buffer_.size();
    case ZIP_SOURCE_COMMIT_WRITE: {
        if (!o->flush()) return -1;
        const int fd = o->fd_;
        o->fd_ = -1;
        if (const Result r = syncClose(fd); !r) return o->fail(r, ZIP_ER_WRITE);
        o->committed_ = true;
        return 0;
    }
    case ZIP_SOURCE_ROLLBACK_WRITE:
        if (o->fd_ >= 0) ::close(o->fd_);
        o->fd_ = -1;
        o->buffer_.clear();
        removeQuietly(o->part_);
        return 0;
    case ZIP_SOURCE_REMOVE:
        removeQuietly(o->part_);
        return 0;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&o->error_, data, len);
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
    default:
        // Nothing is ever read back: the archive is new.
        zip_error_set(&o->error_, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

}  // namespace archive::detail
