#pragma once
// A small file system of its own for tests that need a full or a read-only disk: a tmpfs mounted
// on a new folder, unmounted and removed when the object goes. Mounting needs the right to mount
// (root on most machines, not inside every container): check mounted() and skip the test when it
// is false.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>

namespace testsupport {

class SmallDisk {
public:
    // `kilobytes` of room; `readOnly` mounts it read-only (after `prepare` has filled it, if given).
    explicit SmallDisk(qint64 kilobytes, bool readOnly = false)
    {
        if (!dir_.isValid()) return;
        path_ = dir_.path();
        const QByteArray at = QFile::encodeName(path_);
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
        mounted_ = ::mount("vz_prueba", at.constData(), "tmpfs", 0, options.constData()) == 0;
        if (mounted_ && readOnly) readOnly_ = remount(true);
    }
    ~SmallDisk()
    {
        if (mounted_) ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    // The mounted folder, with a trailing "/".
    QString folder() const { return path_ + QLatin1Char('/'); }
    // Makes the file system read-only or writable again.
    bool remount(bool readOnly)
    {
        const QByteArray at = QFile::encodeName(path_);
        return ::mount("vz_prueba", at.constData(), "tmpfs", MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr) == 0;
    }

private:
    QTemporaryDir dir_;
    QString path_;
    bool mounted_ = false;
    bool readOnly_ = false;
};

}  // namespace testsupport
