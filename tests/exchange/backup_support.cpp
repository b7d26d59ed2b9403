#include "backup_support.h"
#include "support/files.h"

#include <QDirIterator>
#include <QPushButton>

#include <gtest/gtest.h>

#include <zip.h>

#include <sys/stat.h>

namespace exchangetest {

QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> m;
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
    std::vector<QByteArray> keep;
    keep.reserve(entries.size());
    for (const auto& [name, data] : entries) {
        keep.push_back(data);
        const bool link = name.startsWith('@');
        const QByteArray n = link ? name.mid(1) : name;
        zip_source_t* s = zip_source_buffer(za, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        const zip_int64_t i = zip_file_add(za, n.constData(), s, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(i, 0);
        if (link) zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
    }
    ASSERT_EQ(zip_close(za), 0);
}

void choose(testsupport::DialogScript& s, Chooser& c, const QString& volume)
{
    s.modal([&c, volume](QDialog* d) {
        auto* f = qobject_cast<frmUnidades*>(d);
        EXPECT_TRUE(f);
        if (!f) return int(QDialog::Rejected);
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
