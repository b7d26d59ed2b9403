#include "platform/zip/Volumes.h"

#include "platform/zip/Files.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QtEndian>

#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace archive {
namespace {

CapacityProbe& probeSeam()
{
    static CapacityProbe p;
    return p;
}

// How many times one disk is asked for before the set is given up (a request answered with OK
// while the medium still is not the one wanted is asked again).
constexpr int kMaxRequestsPerDisk = 10;

constexpr char kMagic[8] = {'V', 'Z', 'V', 'O', 'L', 'U', 'M', '1'};

// The header of a volume: magic, the set's number, the volume's number (1 upward), the count of
// volumes (on the last one only; 0 on the others) and the size of the whole archive.
struct VolumeHeader {
    quint64 set = 0;
    quint32 number = 0;
    quint32 count = 0;
    quint64 total = 0;

    QByteArray bytes() const
    {
        QByteArray b(detail::kVolumeHeaderSize, '\0');
        std::memcpy(b.data(), kMagic, 8);
        qToLittleEndian<quint64>(set, b.data() + 8);
        qToLittleEndian<quint32>(number, b.data() + 16);
        qToLittleEndian<quint32>(count, b.data() + 20);
        qToLittleEndian<quint64>(total, b.data() + 24);
        return b;
    }
};

// Reads the header of the volume at `path`; false when the file is not a volume (or missing).
bool readHeader(const QString& path, VolumeHeader& h)
{
    const int fd = ::open(detail::native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char b[detail::kVolumeHeaderSize];
    const qint64 got = detail::readSome(fd, b, sizeof b);
    ::close(fd);
    if (got != qint64(sizeof b) || std::memcmp(b, kMagic, 8) != 0) return false;
    h.set = qFromLittleEndian<quint64>(b + 8);
    h.number = qFromLittleEndian<quint32>(b + 16);
    h.count = qFromLittleEndian<quint32>(b + 20);
    h.total = qFromLittleEndian<quint64>(b + 24);
    return true;
}

// Writes `data` (a header) followed by `length` bytes of `from` at `offset` to `path` + ".part",
// then renames it over `path`.
detail::Result writeFile(const QString& path, const QByteArray& head, const QString& from, qint64 offset,
                         qint64 length, int mode)
{
    const QString part = path + QStringLiteral(".part");
    detail::removeQuietly(part);
    const int fd = detail::createFile(part, true, mode);
    if (fd < 0) return detail::fromErrnoNow();
    detail::Result r;
    if (!head.isEmpty()) r = detail::writeAll(fd, head.constData(), head.size(), path);
    if (r) r = detail::copyRange(from, offset, length, fd, path);
    if (r) {
        r = detail::syncClose(fd);
    } else {
        ::close(fd);
    }
    if (r) r = detail::renameOver(part, path);
    if (!r) detail::removeQuietly(part);
    return r;
}

// The medium of a set: what it held at the archive's path is set aside as ".anterior" until the
// volume written over it is known to stay, and put back when the operation fails on this medium.
class Medium {
public:
    Medium(QString archive, quint64 set) : archive_(std::move(archive)), aside_(archive_ + QStringLiteral(".anterior")), set_(set) {}

    // Prepares a (new) medium before its volume is written.
    detail::Result prepare()
    {
        VolumeHeader h;
        const bool ours = readHeader(archive_, h) && h.set == set_;
        if (ours) return {};  // the same medium again: our earlier volume is simply replaced
        if (detail::exists(aside_)) detail::removeQuietly(aside_);  // left by an older set
        if (detail::exists(archive_)) {
            if (auto r = detail::renameOver(archive_, aside_); !r) return r;
        }
        return {};
    }
    // The operation failed while this medium is in the drive.
    void restore()
    {
        detail::removeQuietly(archive_ + QStringLiteral(".part"));
        if (detail::exists(aside_)) {
            detail::renameOver(aside_, archive_);
            return;
        }
        VolumeHeader h;
        if (readHeader(archive_, h) && h.set == set_) detail::removeQuietly(archive_);
    }
    // The set is complete on this medium.
    void done() { detail::removeQuietly(aside_); }

private:
    QString archive_, aside_;
    quint64 set_;
};

// Asks for `disk` until `ready` says the medium is the one wanted; a code on failure.
template <typename Ready>
int request(const Events& ev, int disk, Ready ready)
{
    for (int i = 0; i < kMaxRequestsPerDisk; ++i) {
        const bool inserted = ev.insertDisk ? ev.insertDisk(disk) : false;
        if (!inserted) return err::DiskNotInserted;
        if (ready()) return err::Ok;
    }
    return err::WrongDisk;
}

}  // namespace

void setCapacityProbe(CapacityProbe probe) { probeSeam() = std::move(probe); }

qint64 mediumCapacity(const QString& folder)
{
    if (const CapacityProbe& p = probeSeam()) return p(folder);
    QStorageInfo si(folder);
    if (!si.isValid() || !si.isReady()) return -1;
    return si.bytesAvailable();
}

namespace detail {

int writeToMedium(const QString& built, const QString& archive, bool spanning, int mode, const Events& ev,
                  qint64 capacity)
{
    const qint64 size = fileSize(built);
    if (size < 0) return fromErrnoNow().code;
    const QString folder = QFileInfo(archive).absolutePath();
    if (!exists(folder)) return err::MediumNotReady;

    const qint64 first = spanning ? capacity : -1;
    if (first < 0 || size <= first) {
        // A plain archive: written under a temporary name, then renamed over the earlier one.
        return writeFile(archive, {}, built, 0, size, mode).code;
    }

    VolumeHeader h;
    h.set = QRandomGenerator::global()->generate64();
    h.total = quint64(size);
    Medium medium(archive, h.set);
    qint64 offset = 0;
    for (quint32 disk = 1;; ++disk) {
        if (capacity - kVolumeHeaderSize <= 0) {
            // Not even the start of a volume fits: this disk is asked for again.
            const int code = request(ev, int(disk), [&] {
                capacity = mediumCapacity(folder);
                return capacity - kVolumeHeaderSize > 0;
            });
            if (code) {
                medium.restore();
                return code;
            }
        }
        if (auto r = medium.prepare(); !r) {
            medium.restore();
            return r.code;
        }
        const qint64 chunk = qMin(capacity - kVolumeHeaderSize, size - offset);
        const bool last = offset + chunk == size;
        h.number = disk;
        h.count = last ? disk : 0;
        if (auto r = writeFile(archive, h.bytes(), built, offset, chunk, mode); !r) {
            medium.restore();
            return r.code;
        }
        offset += chunk;
        if (last) {
            medium.done();
            return err::Ok;
        }
        const bool inserted = ev.insertDisk ? ev.insertDisk(int(disk) + 1) : false;
        if (!inserted) {
            medium.restore();
            return err::DiskNotInserted;
        }
        capacity = mediumCapacity(folder);
        if (capacity < 0) capacity = size - offset + kVolumeHeaderSize;  // no limit known
    }
}

int readFromMedium(const QString& archive, const QString& workFolder, QString& readable, const Events& ev)
{
    readable = archive;
    VolumeHeader h;
    if (!readHeader(archive, h)) return err::Ok;  // a plain archive

    // The last disk first: it records the count of volumes.
    VolumeHeader last;
    int code = request(ev, 0, [&] { return readHeader(archive, last) && last.count > 0 && last.number == last.count; });
    if (code) return code;
    const QString lastCopy = workFolder + QStringLiteral("/ultimo.vol");
    {
        const int fd = ::open(native(lastCopy).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return fromErrnoNow().code;
        const qint64 n = fileSize(archive) - kVolumeHeaderSize;
        Result r = copyRange(archive, kVolumeHeaderSize, n, fd, lastCopy);
        if (r) r = syncClose(fd); else ::close(fd);
        if (!r) return r.code;
    }

    const QString joined = workFolder + QStringLiteral("/unido.zip");
    const int fd = ::open(native(joined).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fromErrnoNow().code;
    Result r;
    for (quint32 disk = 1; r && disk < last.count; ++disk) {
        VolumeHeader v;
        code = request(ev, int(disk), [&] { return readHeader(archive, v) && v.set == last.set && v.number == disk; });
        if (code) {
            ::close(fd);
            return code;
        }
        r = copyRange(archive, kVolumeHeaderSize, fileSize(archive) - kVolumeHeaderSize, fd, joined);
    }
    if (r) r = copyRange(lastCopy, 0, fileSize(lastCopy), fd, joined);
    if (r) r = syncClose(fd); else ::close(fd);
    removeQuietly(lastCopy);
    if (!r) return r.code;
    if (quint64(fileSize(joined)) != last.total) return err::WrongDisk;
    readable = joined;
    return err::Ok;
}

}  // namespace detail
}  // namespace archive
