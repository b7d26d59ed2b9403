/*
 * Helpers for the backup window tests: a byte-for-byte snapshot of a folder, libzip listing and
 * building of archives (symbolic links included), a zip built by hand around deflated runs of
 * zeros so a huge declared size costs little to make, an archive with no entries, and a scripted
 * answer to the drive chooser dialog. The crafted archives are what the restore tests feed the
 * program.
 */
#include "backup_support.h"
#include "support/files.h"

#include <QDirIterator>
#include <QPushButton>

#include <gtest/gtest.h>

#include <zip.h>
#include <zlib.h>

#include <sys/stat.h>

namespace exchangetest {

QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> m;
    // Walks subfolders including hidden and system entries; folders map to "<dir>", so an empty
    // folder still changes the snapshot.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QFileInfo fi(p);
        if (testsupport::isDatabaseSideFile(p)) continue;
        m.insert(QDir(folder).relativeFilePath(p), fi.isDir() ? QByteArray("<dir>") : testsupport::readFile(p));
    }
    return m;
}

QStringList entryNames(const QString& zipPath)
{
    QStringList names;
    int e = 0;
    zip_t* za = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &e);
    // An unreadable file yields a single "<not a zip>" name, so comparisons fail with a readable
    // value.
    if (!za) return {"<not a zip>"};
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) names << QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
    zip_discard(za);
    return names;
}

void craft(const QString& path, const std::vector<std::pair<QByteArray, QByteArray>>& entries)
{
    QDir().mkpath(QFileInfo(path).path());
    int e = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &e);
    ASSERT_TRUE(za);
    // libzip reads buffer sources only at zip_close, so every payload must outlive the loop;
    // reserve keeps the vector from reallocating meanwhile.
    std::vector<QByteArray> keep;
    keep.reserve(entries.size());
    for (const auto& [name, data] : entries) {
        keep.push_back(data);
        const bool link = name.startsWith('@');
        const QByteArray n = link ? name.mid(1) : name;
        zip_source_t* s = zip_source_buffer(za, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        const zip_int64_t i = zip_file_add(za, n.constData(), s, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(i, 0);
        // The Unix mode goes in the upper 16 bits of the external attributes; the entry's data
        // becomes the link target.
        if (link) zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
    }
    ASSERT_EQ(zip_close(za), 0);
}

namespace {

// One MiB of zeros deflated (raw), as a piece of a longer run: after the first piece the window
// already holds zeros; every piece but the last ends on a full flush, so pieces can follow one
// another.
QByteArray deflatedZeros(bool first, bool last)
{
    const QByteArray zeros(1 << 20, '\0');
    z_stream z = {};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    if (!first) deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(zeros.constData()), 32768);
    // Sized from deflateBound plus a margin so one deflate call takes the whole MiB; the unused
    // tail is cut using avail_out.
    QByteArray out(int(deflateBound(&z, uLong(zeros.size()))) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
    z.avail_in = uInt(zeros.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, last ? Z_FINISH : Z_FULL_FLUSH), last ? Z_STREAM_END : Z_OK);
    out.resize(out.size() - int(z.avail_out));
    deflateEnd(&z);
    return out;
}

// Little-endian, as the zip headers require.
void put16(QByteArray& b, quint32 v) { b.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); }
void put32(QByteArray& b, quint32 v) { put16(b, v & 0xffff); put16(b, v >> 16); }

}  // namespace

void craftZeros(const QString& path, const QByteArray& name, int mebibytes)
{
    // At least the first and last pieces; below 4096 so the size fits 32 bits (4095 << 20 fits,
    // 4096 << 20 would wrap to 0).
    ASSERT_GE(mebibytes, 2);
    ASSERT_LT(mebibytes, 4096);  // no zip64 records
    QByteArray data = deflatedZeros(true, false);
    const QByteArray middle = deflatedZeros(false, false);
    // For 3 MiB: first piece, one middle piece, last piece.
    for (int i = 2; i < mebibytes; ++i) data += middle;
    data += deflatedZeros(false, true);
    const QByteArray mib(1 << 20, '\0');
    const uLong pieceCrc = crc32(0, reinterpret_cast<const Bytef*>(mib.constData()), uInt(mib.size()));
    uLong crc = pieceCrc;
    // The CRC of 1 MiB of zeros is computed once and combined with itself per further MiB,
    // avoiding a pass over the whole size.
    for (int i = 1; i < mebibytes; ++i) crc = crc32_combine(crc, pieceCrc, z_off_t(mib.size()));
    const quint32 size = quint32(mebibytes) << 20;

    // Fields shared by the local and central headers, so both declare the same CRC and sizes.
    auto common = [&](QByteArray& b) {
        put16(b, 20);    // version needed
        put16(b, 0);     // flags
        put16(b, 8);     // deflated
        put16(b, 0);     // time
        put16(b, 0x21);  // 1 January 1980
        put32(b, quint32(crc));
        put32(b, quint32(data.size()));
        put32(b, size);
        put16(b, quint32(name.size()));
        put16(b, 0);  // no extra field
    };
    QByteArray local;
    put32(local, 0x04034b50);
    common(local);
    local += name;
    QByteArray central;
    put32(central, 0x02014b50);
    put16(central, 20);  // made by
    common(central);
    put16(central, 0);   // no comment
    put16(central, 0);   // disk
    put16(central, 0);   // internal attributes
    put32(central, 0);   // external attributes
    put32(central, 0);   // the local header's offset
    central += name;
    QByteArray end;
    put32(end, 0x06054b50);
    put16(end, 0);
    put16(end, 0);
    put16(end, 1);
    put16(end, 1);
    put32(end, quint32(central.size()));
    // The central directory starts right after the local header and the data.
    put32(end, quint32(local.size() + data.size()));
    put16(end, 0);
    testsupport::writeFile(path, local + data + central + end);
}

void craftEmpty(const QString& path)
{
    QByteArray end;
    put32(end, 0x06054b50);
    // The end record is 22 bytes: its 4-byte signature plus 18 zero bytes, declaring no entries
    // and an empty directory.
    end += QByteArray(18, '\0');
    testsupport::writeFile(path, end);
}

void choose(testsupport::DialogScript& s, Chooser& c, const QString& volume)
{
    // The handler's return value is the dialog result: an empty volume presses close and rejects,
    // any other loads just that volume and accepts.
    s.modal([&c, volume](QDialog* d) {
        auto* f = qobject_cast<frmUnidades*>(d);
        EXPECT_TRUE(f);
        if (!f) return int(QDialog::Rejected);
        // Caption, help context and the count are recorded before answering, for the tests to
        // check.
        ++c.shown;
        c.caption = f->windowTitle();
        c.context = help::context(f);
        if (volume.isEmpty()) {
            f->cmdCerrar->click();
            return int(QDialog::Rejected);
        }
        f->Cargar_Unidades({volume});
        f->cmdAceptar->click();
        return int(QDialog::Accepted);
    });
}

}  // namespace exchangetest
