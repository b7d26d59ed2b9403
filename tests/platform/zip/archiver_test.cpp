/*
 * Tests archive::Archiver's zip and unzip, and its free helpers for masks, entry names and error
 * codes. Helpers use libzip directly to craft archives and to read back entry names and
 * compression methods, and run Info-ZIP's unzip -t as an outside reader. ArchiverTest gives each
 * test temporary src, medio and out folders. Its SeamGuard member clears the program-wide capacity
 * probe, write fault and size cap when the fixture is destroyed, even after an ASSERT ends a test
 * early. Drive acts as a removable drive for disk sets: the insertDisk event moves the medium
 * folder's files onto a shelf and copies a stored disk back.
 */
#include "platform/zip/Archiver.h"
#include "support/SmallDisk.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

#include <cerrno>
#include <map>
#include <vector>

#include <sys/stat.h>

namespace {

// Deterministic pseudo-random bytes, so the same n and seed always give the same data to compare
// against after extraction. Data like this barely shrinks under deflate, so it drives the
// stored-entry path.
QByteArray noise(int n, quint32 seed = 7)
{
    QRandomGenerator g(seed);
    QByteArray b(n, '\0');
    for (char& c : b) c = char(g.bounded(256));
    return b;
}

// Entries of a crafted archive: name -> contents; a name starting with "@" is a symbolic link.
void craft(const QString& path, const std::vector<std::pair<QByteArray, QByteArray>>& entries)
{
    int e = 0;
    // ZIP_TRUNCATE replaces any archive already at the path rather than adding to it. The
    // unsafe-archive loop crafts at the same path once per case.
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &e);
    ASSERT_TRUE(za);
    // QByteArray moves keep their heap data, so pointers taken from constData stay valid when
    // push_back reallocates the vector.
    static std::vector<QByteArray> keep;  // buffers live until zip_close
    for (const auto& [name, data] : entries) {
        keep.push_back(data);
        // The '@' is dropped from the stored name. The entry's contents become the link target,
        // and the Unix mode S_IFLNK|0777 goes into the high 16 bits of the external attributes.
        const bool link = name.startsWith('@');
        const QByteArray n = link ? name.mid(1) : name;
        zip_source_t* s = zip_source_buffer(za, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        const zip_int64_t i = zip_file_add(za, n.constData(), s, ZIP_FL_ENC_UTF_8);
        // An ASSERT in this void helper returns only from craft; the calling test carries on.
        ASSERT_GE(i, 0) << n.constData();
        if (link) zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
    }
    // zip_close is when libzip reads the buffered sources and writes the archive.
    ASSERT_EQ(zip_close(za), 0);
}

QStringList entryNames(const QString& path)
{
    QStringList names;
    int e = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &e);
    // The sentinel makes a comparison against expected names fail with a readable value rather
    // than an empty list.
    if (!za) return {"<not a zip>"};
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) names << QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
    // zip_discard closes the read-only archive without writing anything.
    zip_discard(za);
    return names;
}

// Each entry's compression method (ZIP_CM_STORE, ZIP_CM_DEFLATE) by name.
std::map<QString, int> methods(const QString& path)
{
    std::map<QString, int> m;
    int e = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &e);
    if (!za) return m;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        // An entry whose stat fails is left out of the map.
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) == 0) m[QString::fromUtf8(st.name)] = st.comp_method;
    }
    zip_discard(za);
    return m;
}

// A text that deflate shrinks to a small part of its size.
QByteArray text(int n)
{
    QByteArray b;
    // Each line differs by its counter, but the fixed words and the repeating i % 977 give deflate
    // plenty to match. The loop overshoots by up to one line, and left(n) trims it: for n = 10
    // only the first line is built and cut to 10 bytes.
    for (int i = 0; b.size() < n; ++i)
        b += "20" + QByteArray::number(100000000 + i) + "6;CONTRIBUYENTE " + QByteArray::number(i % 977) + " SA;San Martin 742\n";
    return b.left(n);
}

// What `unzip -t` (Info-ZIP, as every zip tool reads an archive) says of an archive; its exit status in `status`.
QString unzipTest(const QString& path, int& status)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-t"), path});
    // If unzip cannot start, crashes or runs past 60 seconds, the status is -1 and the text says
    // why.
    if (!p.waitForFinished(60000)) {
        status = -1;
        return QStringLiteral("unzip did not run: ") + p.errorString();
    }
    status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // stdout and stderr are joined so a failed expectation shows everything unzip said.
    return QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
}

QStringList listing(const QString& folder)
{
    // Hidden and system entries are included, so a stray temporary file left on the medium makes
    // the listing differ. Names are sorted, so lists compare in a fixed order.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Restores the program-wide seams and the cap.
struct SeamGuard {
    ~SeamGuard()
    {
        archive::setCapacityProbe({});
        archive::setWriteFault({});
        archive::setMaxUncompressedSize(0);
    }
};

class ArchiverTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString src() const { return dir.filePath("src"); }
    QString medium() const { return dir.filePath("medio"); }
    QString out() const { return dir.filePath("out"); }
    // The archive sits inside the medium folder, which stands for the drive in the disk-set tests.
    QString archive() const { return medium() + "/Backup.zip"; }
    void SetUp() override
    {
        QDir().mkpath(src());
        QDir().mkpath(medium());
        QDir().mkpath(out());
    }
    // Spanning is off unless a test passes true, so only those tests reach the capacity probe and
    // disk requests.
    int zipAll(const QString& mask, archive::Events ev = {}, bool spanning = false)
    {
        archive::Archiver a;
        a.archivePath = archive();
        a.baseFolder = src();
        a.filesToProcess = mask;
        a.spanning = spanning;
        a.events = std::move(ev);
        return a.zip();
    }
    // Always reads with spanning on, so one helper handles a plain archive and a disk set. The
    // default mask "*.*" also takes names without a dot.
    int unzipAll(const QString& archivePath, const QString& mask = "*.*", const QString& exclude = {}, archive::Events ev = {})
    {
        archive::Archiver a;
        a.archivePath = archivePath;
        a.extractFolder = out();
        a.filesToProcess = mask;
        a.filesToExclude = exclude;
        a.spanning = true;
        a.events = std::move(ev);
        return a.unzip();
    }
    SeamGuard guard;
};

}  // namespace

// The mask must match the whole name without regard to case. "x.mdb.bak" fails "*.mdb" because the
// name must end as the mask does, and "sin_punto" passes "*.*".
TEST(ZipNames, MasksIgnoreCase)
{
    struct Case { const char* name; const char* mask; bool match; } cases[] = {
        {"Vavazera.mdb", "*.mdb", true},   {"OTRA.MDB", "*.mdb", true},  {"CM05.rpt", "*.mdb", false},
        {"x.mdb.bak", "*.mdb", false},     {"notes.txt", "*.*", true},   {"sin_punto", "*.*", true},
        {"vavazera.MDB", "Vavazera.mdb", true}, {"Vavazera.mdbx", "Vavazera.mdb", false}, {"X.RPT", "*.RPT", true},
    };
    for (const auto& c : cases) EXPECT_EQ(archive::matchesMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

TEST(ZipNames, OnlyPlainFileNamesAreEntries)
{
    // Dots inside a name or before other characters are allowed. Empty, ".", ".." and any name
    // with '/', '\\' or a drive colon are refused.
    for (const char* ok : {"a.txt", "Vavazera.mdb", "léame.txt", "..a", "a..b"}) EXPECT_TRUE(archive::isPlainFileName(ok)) << ok;
    for (const char* bad : {"", ".", "..", "../evil.mdb", "/evil.mdb", "sub/Vavazera.mdb", "..\\evil.mdb", "C:\\evil.mdb",
                            "C:evil.mdb", "carpeta/", "a\\b"})
        EXPECT_FALSE(archive::isPlainFileName(bad)) << bad;
}

TEST(ZipCodes, EveryCodeHasASpanishDescriptionAndErrnoMapsOntoTheWindowsNumbers)
{
    // description(99999) is the text given for an unknown code, so each listed code must have a
    // text of its own.
    for (int c : {0, 52, 57, 61, 70, 75, 501, 502, 503, 504, 505, 506, 507, 508, 509})
        EXPECT_NE(archive::description(c), archive::description(99999)) << c;
    EXPECT_EQ(archive::fromErrno(ENOENT), 52);
    EXPECT_EQ(archive::fromErrno(ENODEV), 52);
    EXPECT_EQ(archive::fromErrno(EACCES), 70);
    EXPECT_EQ(archive::fromErrno(EBUSY), 70);
    EXPECT_EQ(archive::fromErrno(EROFS), 70);
    EXPECT_EQ(archive::fromErrno(ENOSPC), 61);
    EXPECT_EQ(archive::fromErrno(ELOOP), 75);
    // ENOSPC maps to 61, which counts as a file-system error; 505 does not.
    EXPECT_TRUE(archive::isFileSystemError(61));
    EXPECT_FALSE(archive::isFileSystemError(505));
}

TEST_F(ArchiverTest, ZipsTheMatchingFilesUnderBareNamesAtLevelNine)
{
    testsupport::writeFile(src() + "/Vavazera.mdb", QByteArray(20000, 'v'));
    testsupport::writeFile(src() + "/Otra.MDB", "otra");
    testsupport::writeFile(src() + "/CM05.rpt", "rpt");
    // The file in a subfolder is not taken even though its name matches the mask.
    testsupport::writeFile(src() + "/sub/x.mdb", "x");
    std::vector<std::pair<QString, int>> files;
    std::vector<int> global;
    archive::Events ev;
    ev.fileStatus = [&](const QString& f, int p) { files.push_back({f, p}); };
    ev.globalStatus = [&](int p) { global.push_back(p); };
    ev.insertDisk = [](int) { ADD_FAILURE() << "no disk request for an archive that fits"; return false; };
    ASSERT_EQ(zipAll("*.mdb", ev, true), 0);
    EXPECT_EQ(entryNames(archive()), (QStringList{"Otra.MDB", "Vavazera.mdb"}));
    EXPECT_EQ(listing(medium()), QStringList{"Backup.zip"});
    // Deflate at the highest levels sets the "maximum compression" bits of the local header.
    const QByteArray head = testsupport::readFile(archive());
    ASSERT_GT(head.size(), 10);
    EXPECT_EQ(head[8], 8);  // deflate
    EXPECT_EQ(head[6] & 0x06, 0x02);
    ASSERT_FALSE(files.empty());
    // Entries are handled in name order, so Otra.MDB's first report at 0 % comes first and
    // Vavazera.mdb's last at 100 % comes last.
    EXPECT_EQ(files.front(), (std::pair<QString, int>{"Otra.MDB", 0}));
    EXPECT_EQ(files.back(), (std::pair<QString, int>{"Vavazera.mdb", 100}));
    EXPECT_EQ(global.back(), 100);

    ASSERT_EQ(unzipAll(archive()), 0);
    EXPECT_EQ(testsupport::readFile(out() + "/Vavazera.mdb"), QByteArray(20000, 'v'));
    EXPECT_EQ(testsupport::readFile(out() + "/Otra.MDB"), "otra");
}

TEST_F(ArchiverTest, NothingMatchingIsAnErrorAndASecondZipReplacesTheFirst)
{
    testsupport::writeFile(src() + "/a.txt", "a");
    // With no matching file the call fails with NothingToDo. The later zips show a second archive
    // replacing the first, with no other file left on the medium.
    EXPECT_EQ(zipAll("*.mdb"), archive::err::NothingToDo);
    testsupport::writeFile(src() + "/Vavazera.mdb", "uno");
    ASSERT_EQ(zipAll("*.mdb"), 0);
    QFile::remove(src() + "/Vavazera.mdb");
    testsupport::writeFile(src() + "/Otra.mdb", "dos");
    ASSERT_EQ(zipAll("*.mdb"), 0);
    EXPECT_EQ(entryNames(archive()), QStringList{"Otra.mdb"});
    EXPECT_EQ(listing(medium()), QStringList{"Backup.zip"});
}

TEST_F(ArchiverTest, ExcludedEntriesAreReportedWithTheirReasonAndNotWritten)
{
    craft(archive(), {{"Vavazera.mdb", "db"}, {"X.RPT", "r"}, {"notes.txt", "n"}});
    std::vector<std::tuple<QString, bool, int>> seen;
    archive::Events ev;
    // The callback gets each entry's name with its exclude flag and reason, in archive order.
    // X.RPT matches neither the mask nor the exclusion, yet is reported as Excluded, so the
    // exclusion is reported ahead of the mask.
    ev.unzipPreprocessingFile = [&](const QString& f, bool& ex, int& why) { seen.emplace_back(f, ex, why); };
    ASSERT_EQ(unzipAll(archive(), "*.mdb", "*.RPT", ev), 0);
    EXPECT_EQ(listing(out()), QStringList{"Vavazera.mdb"});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_tuple(QString("Vavazera.mdb"), false, 0));
    EXPECT_EQ(seen[1], std::make_tuple(QString("X.RPT"), true, archive::reason::Excluded));
    EXPECT_EQ(seen[2], std::make_tuple(QString("notes.txt"), true, archive::reason::NotInMask));
}

TEST_F(ArchiverTest, UnsafeOrOversizedArchivesAreRefusedWholeBeforeAnythingIsWritten)
{
    struct Case { QByteArray entry; int code; } cases[] = {
        {"../evil.mdb", archive::err::UnsafeEntry},     {"/evil.mdb", archive::err::UnsafeEntry},
        {"sub/Vavazera.mdb", archive::err::UnsafeEntry}, {"..\\evil.mdb", archive::err::UnsafeEntry},
        {"C:\\evil.mdb", archive::err::UnsafeEntry},     {"@link.mdb", archive::err::UnsafeEntry},
        {"grande.mdb", archive::err::TooLarge},
    };
    // The 4096-byte cap makes the 5000-byte entry too large. The contents "/etc/passwd" become the
    // link target in the '@' case.
    archive::setMaxUncompressedSize(4096);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.constData());
        // A good entry first: it must not be written either.
        craft(archive(), {{"Vavazera.mdb", "bueno"}, {c.entry, c.entry == "grande.mdb" ? QByteArray(5000, 'g') : QByteArray("/etc/passwd")}});
        EXPECT_EQ(unzipAll(archive()), c.code);
        EXPECT_TRUE(listing(out()).isEmpty()) << listing(out()).join(",").toStdString();
        // The parent folder must hold only the three fixture folders, so no entry escaped out of
        // the extraction folder.
        EXPECT_EQ(listing(dir.path()), (QStringList{"medio", "out", "src"}));
    }
}

TEST_F(ArchiverTest, MissingAndDamagedArchivesGiveTheirCodes)
{
    EXPECT_EQ(unzipAll(medium() + "/no.zip"), archive::err::ArchiveMissing);
    testsupport::writeFile(archive(), "esto no es un zip");
    EXPECT_EQ(unzipAll(archive()), archive::err::NotAnArchive);
    craft(archive(), {{"Vavazera.mdb", noise(5000)}});
    QByteArray bytes = testsupport::readFile(archive());
    // XOR with 0x55 always changes the byte. The damage must be caught before anything is written,
    // since the output folder must stay empty.
    bytes[60] = char(bytes[60] ^ 0x55);  // inside the compressed data
    testsupport::writeFile(archive(), bytes);
    EXPECT_EQ(unzipAll(archive()), archive::err::NotAnArchive);
    EXPECT_TRUE(listing(out()).isEmpty());
}

TEST_F(ArchiverTest, AnExistingLinkInTheExtractFolderIsNotFollowed)
{
    testsupport::writeFile(dir.filePath("fuera.txt"), "intacto");
    // A link already standing at the entry's target path points outside the extraction folder.
    // Unzip must fail with FileAccess and leave the file behind the link untouched.
    ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath("fuera.txt")).constData(),
                        QFile::encodeName(out() + "/Vavazera.mdb").constData()), 0);
    craft(archive(), {{"Vavazera.mdb", "pisado"}});
    EXPECT_EQ(unzipAll(archive()), archive::err::FileAccess);
    EXPECT_EQ(testsupport::readFile(dir.filePath("fuera.txt")), "intacto");
}

namespace {

// Disks of a spanned set: the medium folder holds the disk in the drive; the others are kept aside.
struct Drive {
    QString folder;
    std::map<int, QString> store;  // disk number -> folder holding its files
    QTemporaryDir shelf;
    int current = 1;
    QStringList requests;

    // Moves every file of the disk in the drive to shelf/<current> and records where disk current
    // is kept.
    void eject()
    {
        const QString keep = shelf.filePath(QString::number(current));
        QDir().mkpath(keep);
        for (const QString& f : listing(folder)) QFile::rename(folder + "/" + f, keep + "/" + f);
        store[current] = keep;
    }
    void insert(int disk)
    {
        // The drive is emptied first. A disk number never ejected leaves it empty, like a blank
        // disk. Files are copied, not moved, so a stored disk can be inserted again.
        for (const QString& f : listing(folder)) QFile::remove(folder + "/" + f);
        if (store.count(disk))
            for (const QString& f : listing(store[disk])) QFile::copy(store[disk] + "/" + f, folder + "/" + f);
        current = disk;
    }
};

}  // namespace

// A file that deflate cannot shrink by 1 % (an encrypted database is as good as noise) is stored;
// one that shrinks is deflated, and a small file is deflated whatever it gains. The archive is a
// plain zip any tool reads, written straight to the medium or built for a set of disks, and it
// extracts byte for byte.
TEST_F(ArchiverTest, FilesThatDoNotShrinkAreStoredTheRestDeflatedAndEveryToolReadsThem)
{
    // 3 MiB of noise is stored, 2 MiB of text is deflated, and 100 KiB of noise is deflated
    // despite gaining nothing because it is small. Each mode runs in fresh medium and output
    // folders.
    const std::map<QString, QByteArray> files = {
        {"Vavazera.mdb", noise(3 << 20)}, {"Otra.mdb", text(2 << 20)}, {"Chica.mdb", noise(100 << 10, 9)}};
    for (const auto& [name, data] : files) testsupport::writeFile(src() + "/" + name, data);
    const std::map<QString, int> expected = {
        {"Vavazera.mdb", ZIP_CM_STORE}, {"Otra.mdb", ZIP_CM_DEFLATE}, {"Chica.mdb", ZIP_CM_DEFLATE}};
    for (const bool set : {false, true}) {
        SCOPED_TRACE(set ? "a set of disks" : "one medium");
        QDir(medium()).removeRecursively();
        QDir(out()).removeRecursively();
        QDir().mkpath(medium());
        QDir().mkpath(out());
        Drive d;
        d.folder = medium();
        archive::Events ev;
        if (set) {
            // Disks of 2 MiB: the archive is built first, then cut into volumes.
            archive::setCapacityProbe([](const QString&) { return qint64(2) << 20; });
            ev.insertDisk = [&](int n) {
                d.eject();
                d.insert(n);
                return true;
            };
        } else {
            archive::setCapacityProbe({});
            ev.insertDisk = [](int) { ADD_FAILURE() << "no disk request for an archive that fits"; return false; };
        }
        ASSERT_EQ(zipAll("*.mdb", ev, true), 0);
        if (!set) {
            EXPECT_EQ(methods(archive()), expected);
            // Below 4 MiB in all, so the 2 MiB text entry must have shrunk.
            EXPECT_LT(QFileInfo(archive()).size(), (3 << 20) + (1 << 20));
            int status = 0;
            const QString said = unzipTest(archive(), status);
            EXPECT_EQ(status, 0) << said.toStdString();
            EXPECT_TRUE(said.contains("No errors detected")) << said.toStdString();
            EXPECT_EQ(listing(medium()), QStringList{"Backup.zip"});
        } else {
            const int last = d.current;
            EXPECT_GE(last, 2);
            d.eject();
            d.insert(1);
            // Reading starts with disk 1 in the drive. A request for 0 means the last disk, which
            // the lambda maps to last.
            ev.insertDisk = [&d, last](int n) {
                d.insert(n == 0 ? last : n);
                return true;
            };
        }
        // During extraction only the medium has 2 MiB. Any other folder returns -1, leaving the
        // extraction folder its real room, as the set test below also relies on.
        archive::setCapacityProbe([this](const QString& f) { return QDir(f) == QDir(medium()) ? qint64(2) << 20 : qint64(-1); });
        ASSERT_EQ(unzipAll(archive(), "*.*", {}, ev), 0);
        for (const auto& [name, data] : files) EXPECT_EQ(testsupport::readFile(out() + "/" + name), data) << name.toStdString();
    }
}

// The progress follows the archive onto the medium: the file's bytes are read as the archive is
// written, so the bars move while the medium is written, not only before.
TEST_F(ArchiverTest, TheProgressMovesWhileTheMediumIsWritten)
{
    testsupport::writeFile(src() + "/Vavazera.mdb", noise(6 << 20));
    int percent = 0;
    QList<int> atEachWrite;
    archive::Events ev;
    ev.globalStatus = [&](int p) { percent = p; };
    // Called before each write with the target path. It records the percentage reached at each
    // write to the archive and returns 0, so no write fails.
    archive::setWriteFault([&](const QString& p) {
        if (p == archive()) atEachWrite << percent;
        return 0;
    });
    ASSERT_EQ(zipAll("*.mdb", ev, true), 0);
    // 6 MiB gives at least four writes. Percentages that start below 25, never fall and take at
    // least four values show progress spread over the writing.
    ASSERT_GE(atEachWrite.size(), 4) << atEachWrite.size();
    EXPECT_LT(atEachWrite.front(), 25);
    EXPECT_TRUE(std::is_sorted(atEachWrite.cbegin(), atEachWrite.cend()));
    EXPECT_GE(QSet<int>(atEachWrite.cbegin(), atEachWrite.cend()).size(), 4);
    EXPECT_EQ(percent, 100);
}

TEST_F(ArchiverTest, ASetOverSeveralMediaIsAskedForAndJoinedBack)
{
    const QByteArray data = noise(10000);
    testsupport::writeFile(src() + "/Vavazera.mdb", data);
    // Each disk holds 3000 bytes; the extraction folder's room is the real one.
    archive::setCapacityProbe([this](const QString& f) { return QDir(f) == QDir(medium()) ? qint64(3000) : qint64(-1); });
    Drive d;
    d.folder = medium();
    archive::Events w;
    w.insertDisk = [&](int n) {
        d.requests << QString::number(n);
        d.eject();
        d.insert(n);
        return true;
    };
    ASSERT_EQ(zipAll("*.mdb", w, true), 0);
    // 10000 bytes of noise on 3000-byte disks: three disks hold at most 9000, so disks 2, 3 and 4
    // are asked for after disk 1.
    EXPECT_EQ(d.requests, (QStringList{"2", "3", "4"}));
    d.eject();  // the last disk (4) out too

    // Reading: the last disk first, then the numbered ones.
    d.requests.clear();
    archive::Events r;
    r.insertDisk = [&](int n) {
        d.requests << QString::number(n);
        d.insert(n == 0 ? 4 : n);
        return true;
    };
    d.insert(1);  // whatever disk is in the drive when the restore begins
    ASSERT_EQ(unzipAll(archive(), "*.*", {}, r), 0);
    // 0 asks for the last disk first; then disks 1 to 3 follow. Disk 4 is not asked for again.
    EXPECT_EQ(d.requests, (QStringList{"0", "1", "2", "3"}));
    EXPECT_EQ(testsupport::readFile(out() + "/Vavazera.mdb"), data);
}

TEST_F(ArchiverTest, AnArchiveThatJustFitsTheMediumIsOnePlainArchive)
{
    testsupport::writeFile(src() + "/Vavazera.mdb", noise(10000));
    ASSERT_EQ(zipAll("*.mdb"), 0);
    const qint64 size = QFileInfo(archive()).size();
    ASSERT_GT(size, 0);
    const QByteArray plain = testsupport::readFile(archive());
    struct Case {
        qint64 room;
        bool oneArchive;
    };
    // Room equal to the plain archive's size, or one byte more, must give the same bytes with no
    // disk request. One byte less must ask for disk 2, and refusing it gives DiskNotInserted.
    for (const Case& c : {Case{size, true}, Case{size + 1, true}, Case{size - 1, false}}) {
        QFile::remove(archive());
        archive::setCapacityProbe([&](const QString&) { return c.room; });
        QStringList asked;
        archive::Events ev;
        ev.insertDisk = [&](int n) { asked << QString::number(n); return false; };
        const int code = zipAll("*.mdb", ev, true);
        if (c.oneArchive) {
            EXPECT_EQ(code, 0) << c.room;
            EXPECT_TRUE(asked.isEmpty()) << c.room;
            EXPECT_EQ(testsupport::readFile(archive()), plain) << c.room;
        } else {
            // One byte short: a second disk is asked for.
            EXPECT_EQ(code, archive::err::DiskNotInserted) << c.room;
            EXPECT_EQ(asked, QStringList{"2"}) << c.room;
        }
    }
}

TEST_F(ArchiverTest, CancelOrAFullMediumLeavesTheEarlierArchiveAsItWas)
{
    testsupport::writeFile(archive(), "anterior");
    testsupport::writeFile(src() + "/Vavazera.mdb", noise(10000));
    archive::setCapacityProbe([](const QString&) { return qint64(3000); });
    int asked = 0;
    archive::Events ev;
    ev.insertDisk = [&](int) { ++asked; return false; };
    // Disks of 3000 bytes need a second disk for 10000 bytes. Refusing it must leave the earlier
    // archive's bytes and no other file on the medium.
    EXPECT_EQ(zipAll("*.mdb", ev, true), archive::err::DiskNotInserted);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(listing(medium()), QStringList{"Backup.zip"});
    EXPECT_EQ(testsupport::readFile(archive()), "anterior");

    // The medium says it is full before its measured capacity is used: no request, a disk-full code.
    archive::setCapacityProbe({});
    archive::setWriteFault([](const QString&) { return ENOSPC; });
    asked = 0;
    // ENOSPC from the write seam, with no probe set, gives DiskFull without any disk request.
    EXPECT_EQ(zipAll("*.mdb", ev, true), archive::err::DiskFull);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(listing(medium()), QStringList{"Backup.zip"});
    EXPECT_EQ(testsupport::readFile(archive()), "anterior");
}

TEST_F(ArchiverTest, ADiskAskedForAgainAndRefusedFailsTheSet)
{
    testsupport::writeFile(src() + "/Vavazera.mdb", noise(10000));
    // Disk 1 takes 3000 bytes; the disk given as 2 has no room, so 2 is asked for again.
    int calls = 0;
    // The first probe gives disk 1 3000 bytes; every later one gives 10. The first request is
    // accepted and the repeat is refused, ending with DiskNotInserted and an empty medium.
    archive::setCapacityProbe([&](const QString&) { return ++calls == 1 ? qint64(3000) : qint64(10); });
    QStringList asked;
    archive::Events ev;
    ev.insertDisk = [&](int n) { asked << QString::number(n); return asked.size() == 1; };
    EXPECT_EQ(zipAll("*.mdb", ev, true), archive::err::DiskNotInserted);
    EXPECT_EQ(asked, (QStringList{"2", "2"}));
    EXPECT_TRUE(listing(medium()).isEmpty());
}

TEST_F(ArchiverTest, AFullExtractFolderRemovesWhatWasWritten)
{
    craft(archive(), {{"Otra.mdb", "o"}, {"Vavazera.mdb", noise(200000)}});
    // Otra.mdb is written before Vavazera.mdb fails with ENOSPC; Otra.mdb must be removed too.
    archive::setWriteFault([](const QString& p) { return p.endsWith("Vavazera.mdb") ? ENOSPC : 0; });
    EXPECT_EQ(unzipAll(archive()), archive::err::DiskFull);
    EXPECT_TRUE(listing(out()).isEmpty());
}

TEST_F(ArchiverTest, EntriesThatDoNotFitTheExtractFolderAreRefusedBeforeAnythingIsWritten)
{
    // A small file system of its own; where none can be mounted, the free-space seam says as much.
    testsupport::SmallDisk disk(256);
    const QString folder = disk.mounted() ? disk.folder() : out();
    if (!disk.mounted()) archive::setCapacityProbe([](const QString&) { return qint64(256) << 10; });
    // a.mdb and b.mdb need 300 KiB against 256 KiB of room, so the unzip is refused with no write.
    // c.txt's 1 MiB is outside the mask and does not count. With only a.mdb taken, 200 KiB fits.
    craft(archive(), {{"a.mdb", QByteArray(200 << 10, 'a')}, {"b.mdb", QByteArray(100 << 10, 'b')}, {"c.txt", QByteArray(1 << 20, 'c')}});
    int writes = 0;
    archive::setWriteFault([&writes](const QString&) {
        ++writes;
        return 0;
    });
    archive::Archiver a;
    a.archivePath = archive();
    a.extractFolder = folder;
    a.filesToProcess = "*.mdb";
    EXPECT_EQ(a.unzip(), archive::err::DiskFull);
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(listing(folder).isEmpty());
    // Only the entries taken count: one that fits is written.
    a.filesToProcess = "a.mdb";
    EXPECT_EQ(a.unzip(), archive::err::Ok);
    EXPECT_EQ(listing(folder), QStringList{"a.mdb"});
}

TEST_F(ArchiverTest, AnEntrysStartIsCheckedBeforeTheRestOfItIsWritten)
{
    const QByteArray big = noise(300000);
    craft(archive(), {{"Otra.mdb", "otra"}, {"Vavazera.mdb", big}, {"corto.mdb", "abc"}});
    int bigWrites = 0;
    archive::setWriteFault([&bigWrites](const QString& p) {
        if (p.endsWith("/Vavazera.mdb")) ++bigWrites;
        return 0;
    });
    std::vector<std::pair<QString, QByteArray>> seen;  // each check: the entry and what its file held
    int refused = 0;
    archive::Archiver a;
    a.archivePath = archive();
    a.extractFolder = out();
    // Once 1024 bytes of an entry are written, or all of a shorter one, checkEntry gets its name
    // and the path of its file. A non-zero result ends the unzip with that code and removes what
    // was written.
    a.checkBytes = 1024;
    a.checkEntry = [&](const QString& name, const QString& path) {
        seen.emplace_back(name, testsupport::readFile(path));
        return name == "Vavazera.mdb" ? refused : 0;
    };

    refused = 520;
    EXPECT_EQ(a.unzip(), 520);
    EXPECT_EQ(seen, (std::vector<std::pair<QString, QByteArray>>{{"Otra.mdb", "otra"}, {"Vavazera.mdb", big.left(1024)}}));
    // One write of the large entry reached the check, and its refusal stopped the rest of it being
    // written.
    EXPECT_EQ(bigWrites, 1);
    EXPECT_TRUE(listing(out()).isEmpty());

    // Accepted: every entry is written whole, each checked once at its start (a short one whole).
    refused = 0;
    seen.clear();
    EXPECT_EQ(a.unzip(), archive::err::Ok);
    EXPECT_EQ(seen, (std::vector<std::pair<QString, QByteArray>>{
                        {"Otra.mdb", "otra"}, {"Vavazera.mdb", big.left(1024)}, {"corto.mdb", "abc"}}));
    EXPECT_EQ(testsupport::readFile(out() + "/Vavazera.mdb"), big);
    EXPECT_EQ(testsupport::readFile(out() + "/corto.mdb"), "abc");
}

TEST_F(ArchiverTest, WrittenFilesGetTheAskedModeFromTheirFirstByteWhateverTheUmask)
{
    // Under umask 022 a mode given only at file creation would lose group write, making 0660 into
    // 0640. The exact modes expected show it is set regardless.
    testsupport::ScopedUmask umask(022);
    testsupport::writeFile(src() + "/Vavazera.mdb", noise(100000));
    for (const int mode : {0600, 0660, -1}) {
        SCOPED_TRACE(mode);
        // A mode of -1 means the default, expected as 0644.
        const int expected = mode < 0 ? 0644 : mode;
        QDir(out()).removeRecursively();
        QDir().mkpath(out());
        archive::Archiver a;
        a.archivePath = archive();
        a.baseFolder = src();
        a.fileMode = mode;
        ASSERT_EQ(a.zip(), archive::err::Ok);
        EXPECT_EQ(testsupport::modeOf(archive()), expected);

        QList<int> whileWritten;
        archive::setWriteFault([&whileWritten](const QString& p) {
            whileWritten << testsupport::modeOf(p);
            return 0;
        });
        a.extractFolder = out();
        ASSERT_EQ(a.unzip(), archive::err::Ok);
        archive::setWriteFault({});
        EXPECT_EQ(testsupport::modeOf(out() + "/Vavazera.mdb"), expected);
        ASSERT_FALSE(whileWritten.isEmpty());
        // The first write already sees the final mode, so the file never has another mode while it
        // is being filled.
        EXPECT_EQ(whileWritten.front(), expected);
    }
}
