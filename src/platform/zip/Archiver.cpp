#include "platform/zip/Archiver.h"

#include "platform/zip/Files.h"
#include "platform/zip/Volumes.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <zip.h>

#include <cerrno>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace archive {
namespace {

qint64& capSetting()
{
    static qint64 cap = kDefaultMaxUncompressedSize;
    return cap;
}

int percentOf(qint64 done, qint64 total)
{
    if (total <= 0) return 100;
    return int(qMin<qint64>(100, done * 100 / total));
}

// One file handed to libzip: read by us, so each file's progress and read errors are known.
struct Source {
    QString path;
    QString name;
    qint64 size = 0;
    time_t mtime = 0;
    int fd = -1;
    qint64 read = 0;
    int errnum = 0;  // the errno of a failed open or read
    zip_error_t error;
    qint64* doneAll = nullptr;
    qint64 totalAll = 0;
    const Events* ev = nullptr;
};

zip_int64_t sourceCallback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* s = static_cast<Source*>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        s->fd = ::open(detail::native(s->path).constData(), O_RDONLY | O_CLOEXEC);
        if (s->fd < 0) {
            s->errnum = errno;
            zip_error_set(&s->error, ZIP_ER_OPEN, errno);
            return -1;
        }
        s->read = 0;
        if (s->ev->fileStatus) s->ev->fileStatus(s->name, 0);
        return 0;
    case ZIP_SOURCE_READ: {
        const qint64 got = detail::readSome(s->fd, static_cast<char*>(data), qint64(len));
        if (got < 0) {
            s->errnum = errno;
            zip_error_set(&s->error, ZIP_ER_READ, errno);
            return -1;
        }
        s->read += got;
        *s->doneAll += got;
        if (got > 0) {
            if (s->ev->fileStatus) s->ev->fileStatus(s->name, percentOf(s->read, s->size));
            if (s->ev->globalStatus) s->ev->globalStatus(percentOf(*s->doneAll, s->totalAll));
        }
        return got;
    }
    case ZIP_SOURCE_CLOSE:
        if (s->fd >= 0) ::close(s->fd);
        s->fd = -1;
        if (s->ev->fileStatus) s->ev->fileStatus(s->name, 100);
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = zip_uint64_t(s->size);
        st->mtime = s->mtime;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// The code of a libzip error met while opening or reading an archive.
int codeOfZipError(int zipErr, int sysErr)
{
    switch (zipErr) {
    case ZIP_ER_NOENT: return err::ArchiveMissing;
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_WRITE:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME:
    case ZIP_ER_CLOSE:
        return sysErr ? fromErrno(sysErr) : err::FileAccess;
    case ZIP_ER_MEMORY:
    case ZIP_ER_INTERNAL:
        return err::Internal;
    default:
        return err::NotAnArchive;
    }
}

bool isSymbolicLink(zip_t* za, zip_uint64_t i)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    if (zip_file_get_external_attributes(za, i, 0, &opsys, &attr) != 0) return false;
    return opsys == ZIP_OPSYS_UNIX && ((attr >> 16) & S_IFMT) == S_IFLNK;
}

// Closes a zip handle opened for reading.
struct ReadHandle {
    zip_t* za = nullptr;
    ~ReadHandle() { if (za) zip_discard(za); }
};

}  // namespace

bool isFileSystemError(int code)
{
    switch (code) {
    case err::MediumNotReady:
    case err::DeviceIo:
    case err::DiskFull:
    case err::PermissionDenied:
    case err::FileAccess:
        return true;
    default:
        return false;
    }
}

QString description(int code)
{
    switch (code) {
    case err::Ok: return QStringLiteral("La operación se realizó correctamente.");
    case err::MediumNotReady: return QStringLiteral("El dispositivo no está disponible.");
    case err::DeviceIo: return QStringLiteral("Error de entrada/salida en el dispositivo.");
    case err::DiskFull: return QStringLiteral("No queda espacio en el disco.");
    case err::PermissionDenied: return QStringLiteral("Permiso denegado.");
    case err::FileAccess: return QStringLiteral("Error de acceso a la ruta o al archivo.");
    case err::ArchiveMissing: return QStringLiteral("No se encuentra el archivo comprimido.");
    case err::NotAnArchive: return QStringLiteral("El archivo no es un archivo comprimido válido o está dañado.");
    case err::UnsafeEntry:
        return QStringLiteral("El archivo comprimido contiene una entrada que no es un nombre de archivo simple.");
    case err::TooLarge: return QStringLiteral("El contenido del archivo comprimido excede el tamaño permitido.");
    case err::DiskNotInserted: return QStringLiteral("No se insertó el disco solicitado.");
    case err::WrongDisk: return QStringLiteral("El disco insertado no corresponde a este archivo comprimido.");
    case err::NothingToDo: return QStringLiteral("No se encontraron archivos para procesar.");
    case err::MediumTooSmall: return QStringLiteral("El disco no tiene espacio para el archivo comprimido.");
    case err::Internal: return QStringLiteral("Error interno de compresión.");
    default: return QStringLiteral("Error desconocido.");
    }
}

int fromErrno(int e)
{
    switch (e) {
    case 0: return err::Ok;
    case ENOENT:
    case ENODEV:
    case ENXIO:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
        return err::MediumNotReady;
    case EIO: return err::DeviceIo;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return err::DiskFull;
    case EACCES:
    case EPERM:
    case EBUSY:
    case ETXTBSY:
    case EROFS:
        return err::PermissionDenied;
    default:
        return err::FileAccess;
    }
}

void setMaxUncompressedSize(qint64 bytes) { capSetting() = bytes > 0 ? bytes : kDefaultMaxUncompressedSize; }
qint64 maxUncompressedSize() { return capSetting(); }

bool matchesMask(const QString& name, const QString& mask)
{
    if (mask.isEmpty() || mask == QLatin1String("*.*") || mask == QLatin1String("*")) return true;
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(mask, QRegularExpression::UnanchoredWildcardConversion),
                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(name, 0, QRegularExpression::NormalMatch,
                                               QRegularExpression::AnchorAtOffsetMatchOption);
    return m.hasMatch() && m.capturedLength() == name.size();
}

bool isPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c == QChar(0)) return false;
    }
    return true;
}

void Archiver::reset()
{
    archivePath.clear();
    baseFolder.clear();
    extractFolder.clear();
    filesToProcess.clear();
    filesToExclude.clear();
    compressionLevel = 9;
    spanning = false;
    maxUncompressed = maxUncompressedSize();
    fileMode = -1;
    checkBytes = 0;
    checkEntry = nullptr;
}

int Archiver::zip()
{
    QDir base(baseFolder);
    if (!base.exists()) return err::MediumNotReady;
    std::vector<QFileInfo> files;
    for (const QFileInfo& fi : base.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (!fi.isFile()) continue;
        const QString n = fi.fileName();
        if (!matchesMask(n, filesToProcess)) continue;
        if (!filesToExclude.isEmpty() && matchesMask(n, filesToExclude)) continue;
        files.push_back(fi);
    }
    if (files.empty()) return err::NothingToDo;

    QTemporaryDir work;
    if (!work.isValid()) return err::FileAccess;
    const QString built = work.filePath(QStringLiteral("archivo.zip"));

    int zerr = 0;
    zip_t* za = zip_open(detail::native(built).constData(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
    if (!za) return err::Internal;

    qint64 done = 0, total = 0;
    for (const QFileInfo& fi : files) total += fi.size();
    std::vector<std::unique_ptr<Source>> sources;
    for (const QFileInfo& fi : files) {
        auto s = std::make_unique<Source>();
        s->path = fi.absoluteFilePath();
        s->name = fi.fileName();
        s->size = fi.size();
        s->mtime = time_t(fi.lastModified().toSecsSinceEpoch());
        zip_error_init(&s->error);
        s->doneAll = &done;
        s->totalAll = total;
        s->ev = &events;
        zip_source_t* src = zip_source_function(za, sourceCallback, s.get());
        const QByteArray name = s->name.toUtf8();
        const zip_int64_t idx = src ? zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (idx < 0) {
            if (src) zip_source_free(src);
            zip_discard(za);
            for (auto& x : sources) zip_error_fini(&x->error);
            zip_error_fini(&s->error);
            return err::Internal;
        }
        zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, zip_uint32_t(compressionLevel));
        sources.push_back(std::move(s));
    }
    if (events.globalStatus) events.globalStatus(0);
    int code = err::Ok;
    if (zip_close(za) != 0) {
        code = err::Internal;
        for (auto& s : sources) {
            if (s->errnum) {
                code = fromErrno(s->errnum);
                break;
            }
        }
        if (code == err::Internal) {
            const zip_error_t* ze = zip_get_error(za);
            code = codeOfZipError(zip_error_code_zip(ze), zip_error_code_system(ze));
            if (code == err::NotAnArchive || code == err::ArchiveMissing) code = err::Internal;
        }
        zip_discard(za);
    }
    for (auto& s : sources) {
        if (s->fd >= 0) ::close(s->fd);
        zip_error_fini(&s->error);
    }
    if (code) return code;
    if (events.globalStatus) events.globalStatus(100);
    return detail::writeToMedium(built, archivePath, spanning, fileMode, events);
}

int Archiver::unzip()
{
    if (!detail::exists(archivePath)) return err::ArchiveMissing;
    QTemporaryDir work;
    if (!work.isValid()) return err::FileAccess;
    QString readable;
    if (const int code = detail::readFromMedium(archivePath, work.path(), readable, events)) return code;

    ReadHandle h;
    int zerr = 0;
    h.za = zip_open(detail::native(readable).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (!h.za) return codeOfZipError(zerr, errno);

    // Every entry is checked before anything is written.
    const zip_int64_t n = zip_get_num_entries(h.za, 0);
    struct Entry {
        zip_uint64_t index;
        QString name;
        qint64 size;
    };
    std::vector<Entry> entries;
    qint64 declared = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(h.za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
            return err::NotAnArchive;
        const QString name = QString::fromUtf8(st.name);
        if (!isPlainFileName(name) || isSymbolicLink(h.za, zip_uint64_t(i))) return err::UnsafeEntry;
        declared += qint64(st.size);
        if (qint64(st.size) < 0 || declared > maxUncompressed) return err::TooLarge;
        entries.push_back({zip_uint64_t(i), name, qint64(st.size)});
    }

    struct Decision {
        bool excluded = false;
        int reason = 0;
    };
    std::vector<Decision> decisions(entries.size());
    qint64 total = 0;
    for (size_t k = 0; k < entries.size(); ++k) {
        Decision& d = decisions[k];
        if (!filesToExclude.isEmpty() && matchesMask(entries[k].name, filesToExclude)) {
            d = {true, reason::Excluded};
        } else if (!matchesMask(entries[k].name, filesToProcess)) {
            d = {true, reason::NotInMask};
        }
        if (!d.excluded) total += entries[k].size;
    }
    const QString dest = QDir(extractFolder).absolutePath();
    // What the entries say they hold must fit before anything is written.
    const qint64 free = mediumCapacity(dest);
    if (free >= 0 && total > free) return err::DiskFull;

    QStringList written;
    auto fail = [&](int code) {
        for (const QString& p : written) detail::removeQuietly(p);
        return code;
    };
    qint64 doneAll = 0;
    QByteArray buf(1 << 16, Qt::Uninitialized);
    for (size_t k = 0; k < entries.size(); ++k) {
        const Entry& e = entries[k];
        bool excluded = decisions[k].excluded;
        int why = decisions[k].reason;
        if (events.unzipPreprocessingFile) events.unzipPreprocessingFile(e.name, excluded, why);
        if (excluded) continue;

        const QString target = dest + u'/' + e.name;
        zip_file_t* zf = zip_fopen_index(h.za, e.index, 0);
        if (!zf) return fail(err::NotAnArchive);
        const int fd = detail::createFile(target, false, fileMode);
        if (fd < 0) {
            const int code = detail::fromErrnoNow().code;
            zip_fclose(zf);
            return fail(code);
        }
        written << target;
        if (events.fileStatus) events.fileStatus(e.name, 0);
        qint64 done = 0;
        detail::Result r;
        // The entry's start is checked, when asked, before more of it is read.
        bool checked = !checkEntry;
        for (;;) {
            const qint64 want = checked ? qint64(buf.size()) : qBound<qint64>(1, checkBytes - done, buf.size());
            const zip_int64_t got = zip_fread(zf, buf.data(), zip_uint64_t(want));
            if (got < 0) {
                r = detail::Result{err::NotAnArchive};
                break;
            }
            if (got == 0 && checked) break;
            done += got;
            doneAll += got;
            // Counted as it comes: an entry that gives more than it declared stops here.
            if (done > e.size || doneAll > maxUncompressed) {
                r = detail::Result{err::TooLarge};
                break;
            }
            if (got > 0) r = detail::writeAll(fd, buf.constData(), got, target);
            if (!r) break;
            if (!checked && (got == 0 || done >= checkBytes)) {
                checked = true;
                r = detail::Result{checkEntry(e.name, target)};
                if (!r || got == 0) break;
            }
            if (events.fileStatus) events.fileStatus(e.name, percentOf(done, e.size));
            if (events.globalStatus) events.globalStatus(percentOf(doneAll, total));
        }
        zip_fclose(zf);
        if (r) r = detail::syncClose(fd);
        else ::close(fd);
        if (r && done != e.size) r = detail::Result{err::NotAnArchive};
        if (!r) return fail(r.code);
        if (events.fileStatus && e.size == 0) events.fileStatus(e.name, 100);
    }
    if (events.globalStatus) events.globalStatus(100);
    return err::Ok;
}

}  // namespace archive
