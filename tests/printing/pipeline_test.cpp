// The print road end to end: lock, copies, generation, report window, printed flag.

#include "support/print_support.h"

#include "core/princ.h"
#include "core/session.h"
#include "platform/barcode/Pdf417.h"
#include "printing/FileMancha.h"
#include "printing/frmCristal.h"
#include "printing/mancha.h"
#include "printing/pdf.h"

#include <QDir>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QtEndian>

#include <sqlcipher/sqlite3.h>

#include "support/SmallDisk.h"
#include "support/staging_rows.h"
#include "support/files.h"

#include <QDir>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using printtest::PrintRoadTest;
using testsupport::DialogScript;

namespace {

// Shown with a critical icon and the title "RV42" when another process holds the print lock;
// kNoImage, kNoReport and kReportControl are the first boxes of the image, report and template
// failures below.
const QString kBusy = QStringLiteral("Imposible Imprimir el Formulario deseado en este instante. Existen otros "
                                     "trabajos ejecutándose. Por favor, reintente luego.");
const QString kNoImage = QStringLiteral("Error. No se pudo generar la mancha !");
const QString kNoReport = QStringLiteral("Error. No se pudo generar el reporte. Cierre la Aplicacion y vuelva a intentar.!");
const QString kReportControl = QStringLiteral("Error. Error al intentar abrir Cristal Reports Control !");

// Replaces the file's whole content; the tests use it to leave an old image whose survival or
// replacement they check.
void writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// Another process holding the print lock until release() (or destruction).
class OtherProcessLock {
public:
    // Two pipes keep the processes in step: the child reports through ready whether it took the
    // lock, then blocks reading go until the parent closes its write end. If a pipe cannot be
    // made, or fork fails and the read on ready meets end of file, held() stays false and
    // release() does nothing.
    explicit OtherProcessLock(const QString& path)
    {
        int ready[2], go[2];
        if (pipe(ready) != 0 || pipe(go) != 0) return;
        const QByteArray p = QFile::encodeName(path);
        pid_ = fork();
        if (pid_ == 0) {
            // Child: only async-signal-safe calls.
            close(ready[0]);
            close(go[1]);
            // The child opens its own file description, so its F_OFD_SETLK write lock on the first
            // two bytes conflicts with any other open of the file, in this process or another; the
            // call does not wait.
            const int fd = open(p.constData(), O_RDWR | O_CREAT, 0666);
            struct flock fl = {};
            fl.l_type = F_WRLCK;
            fl.l_whence = SEEK_SET;
            fl.l_len = 2;
            const char ok = (fd >= 0 && fcntl(fd, F_OFD_SETLK, &fl) == 0) ? '1' : '0';
            (void)!write(ready[1], &ok, 1);
            char c;
            (void)!read(go[0], &c, 1);
            // _exit skips the exit handlers copied from the test process; ending the child closes
            // its descriptor and so drops the lock.
            _exit(0);
        }
        // The parent closes the ends it does not use, so a child that dies before writing makes
        // the read below return at end of file with ok still '0'.
        close(ready[1]);
        close(go[0]);
        go_ = go[1];
        char ok = '0';
        (void)!read(ready[0], &ok, 1);
        close(ready[0]);
        held_ = ok == '1';
    }
    ~OtherProcessLock() { release(); }
    bool held() const { return held_; }
    // Closing go_ ends the child's read; waiting for the child means the lock is gone when
    // release() returns. Setting pid_ to -1 makes a second call, as from the destructor, do
    // nothing.
    void release()
    {
        if (pid_ <= 0) return;
        close(go_);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int go_ = -1;
    bool held_ = false;
};

// An encoder that fails (or throws) at a chosen step and records the density it was given.
struct FakeEncoder : barcode::Pdf417Encoder {
    // The settings are static because the factory hands out a new instance on each call; a test
    // sets them before the call. An encode result of 1 lets generation go on and 3 makes it fail,
    // as the tests below show.
    static inline int failEncodeWith = 1;
    static inline bool throwAtEncode = false;
    static inline quint32 density = 0;
    bool disableMacro() override { return true; }
    bool setBinaryMode(bool) override { return true; }
    bool setDefaults() override { return true; }
    bool setEccPercent(int) override { return true; }
    bool setModuleAspect(int) override { return true; }
    void setInput(const QByteArray&) override {}
    void setOutputFile(const QString&) override {}
    // Records the code it is given so the test can compare it with the code expected for each
    // resolution.
    bool setOutputDensity(quint32 code) override { density = code; return true; }
    int encode(int) override
    {
        if (throwAtEncode) throw std::runtime_error("fallo del codificador");
        return failEncodeWith;
    }
    int makeImage() override { return 0; }
    static std::unique_ptr<barcode::Pdf417Encoder> make() { return std::make_unique<FakeEncoder>(); }
};

}  // namespace

TEST(CantCopias, ByFormTypeAndControlBody)
{
    // Expected copy counts by form type and the second flag; only type 34 is shown with both
    // values of the flag, giving 2 with it and 3 without.
    struct Case { int tipo; bool veska; int copias; };
    const Case cases[] = {{12, false, 3}, {5, true, 3}, {34, true, 2}, {34, false, 3}, {4, true, 2}, {3, false, 3},
                          {1, true, 3}, {2, false, 3}, {7, true, 1}, {0, false, 1}};
    for (const Case& c : cases) EXPECT_EQ(Cant_Copias(c.tipo, c.veska), c.copias) << c.tipo << " " << c.veska;
}

TEST(LimpiarTexto, KeepsLengthAndCase)
{
    struct Case { QString in, out; };
    // Accented vowels lose the accent and Ñ or ñ become "/", while ü, à, €, the slash and the
    // marks after "." become blanks; letters, digits and "()*+,-." stay, so the length never
    // changes.
    const Case cases[] = {{QStringLiteral("Ñandú 12/05"), QStringLiteral("/andu 12 05")},
                          {QStringLiteral("Pingüino à€"), QStringLiteral("Ping ino   ")},
                          {QStringLiteral("abcXYZ"), QStringLiteral("abcXYZ")},
                          {QStringLiteral("ÁÉÍÓÚ áéíóú ñ"), QStringLiteral("AEIOU aeiou /")},
                          {QStringLiteral("()*+,-.:;\"'#_"), QStringLiteral("()*+,-.      ")}};
    for (const Case& c : cases) {
        QString t = c.in;
        EXPECT_TRUE(Limpiar_Texto(t));
        EXPECT_EQ(t, c.out) << c.in.toStdString();
        EXPECT_EQ(t.size(), c.in.size());
    }
    // Single characters by code: 47, the slash, gives a blank, and 209, Ñ in Latin-1, gives "/",
    // as in the first case.
    EXPECT_EQ(Limpiar_Caracter(47), QStringLiteral(" "));
    EXPECT_EQ(Limpiar_Caracter(209), QStringLiteral("/"));
}

TEST_F(PrintRoadTest, LockHeldByAnotherProcessRefusesThenSucceeds)
{
    stageCM05(1);
    // The old image shows whether a refused print ever reaches image generation.
    writeAll(imagePath(), "imagen anterior");
    OtherProcessLock other(lockPath());
    ASSERT_TRUE(other.held());
    {
        DialogScript s;
        // The print is refused with exactly one box, and the old image stays as it was.
        EXPECT_FALSE(Imprimir_Formulario(true, QStringLiteral("CM05.rpt"), QStringLiteral("CM05"), QStringLiteral("1"), false, 3));
        ASSERT_EQ(s.messages().size(), 1u);
        EXPECT_EQ(s.messages()[0].text, kBusy);
        EXPECT_EQ(s.messages()[0].icon, ui::Icon::Critical);
        EXPECT_EQ(s.messages()[0].title, QStringLiteral("RV42"));
        EXPECT_EQ(testsupport::readFile(imagePath()), QByteArray("imagen anterior"));
        // While the other copy runs its lock file stays.
        FileMancha().DestruirRecurso();
        EXPECT_TRUE(QFile::exists(lockPath()));
    }
    other.release();
    {
        DialogScript s;
        // Once the other process has ended, the same print goes through with one beep and no box,
        // and writes a new image.
        EXPECT_TRUE(Imprimir_Formulario(true, QStringLiteral("CM05.rpt"), QStringLiteral("CM05"), QStringLiteral("1"), false, 3));
        EXPECT_TRUE(s.texts().isEmpty()) << s.texts().join(u'|').toStdString();
        EXPECT_EQ(s.beeps(), 1);
    }
    EXPECT_NE(testsupport::readFile(imagePath()), QByteArray("imagen anterior"));
    // After a print the lock file stays with these two bytes at its start; only DestruirRecurso
    // removes it, and it is called once more with the file already gone.
    EXPECT_EQ(testsupport::readFile(lockPath()).left(2), QByteArray("\x01\x00", 2));
    FileMancha().DestruirRecurso();
    EXPECT_FALSE(QFile::exists(lockPath()));
    FileMancha().DestruirRecurso();
}

TEST_F(PrintRoadTest, LockExcludesAnotherOpenInThisProcess)
{
    FileMancha mine;
    // This object keeps the lock until LiberarRecurso below.
    ASSERT_TRUE(mine.TomarRecurso());
    // Deleting at exit while this process prints leaves the file (and its lock) alone.
    FileMancha().DestruirRecurso();
    EXPECT_TRUE(QFile::exists(lockPath()));
    // A second open of the file is a separate file description, so its OFD lock conflicts with the
    // one held through mine even inside one process, unlike a classic fcntl lock.
    const int fd = open(QFile::encodeName(lockPath()).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_len = 2;
    EXPECT_NE(fcntl(fd, F_OFD_SETLK, &fl), 0);
    mine.LiberarRecurso();
    // Once mine lets go, the raw descriptor takes the lock; closing it below frees the lock for
    // FileMancha again.
    EXPECT_EQ(fcntl(fd, F_OFD_SETLK, &fl), 0);
    // Held by that open: this process's own take is refused too.
    EXPECT_FALSE(FileMancha().TomarRecurso());
    close(fd);
    EXPECT_TRUE(FileMancha().TomarRecurso());
    FileMancha().LiberarRecurso();
}

// A lock file that cannot be made is no other copy printing: the error box names the file error
// and nothing is printed.
TEST_F(PrintRoadTest, ALockFileThatCannotBeMadeShowsTheFileError)
{
    stageCM05(1);
    // Runs one print in the current program folder and expects a beep, then two boxes, one as
    // "number - description" and one as "Error Nro.:" with the number and the description on two
    // lines, and no image file.
    auto expectFileError = [&](int numero, const QString& descripcion) {
        DialogScript s;
        EXPECT_FALSE(Imprimir_Formulario(true, QStringLiteral("CM05.rpt"), QStringLiteral("CM05"), QStringLiteral("1"), false, 3));
        EXPECT_EQ(s.trace(), (QStringList{QStringLiteral("beep"), QStringLiteral("msg:%1 - %2").arg(numero).arg(descripcion),
                                          QStringLiteral("msg:Error Nro.:%1\n%2").arg(numero).arg(descripcion)}));
        EXPECT_FALSE(QFile::exists(Ruta_Aplicacion() + QStringLiteral("Mancha.rv4")));
    };

    // "Mancha.lck" is a folder: it cannot be opened.
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("Mancha.lck")));
    expectFileError(db::err::CannotOpen, QStringLiteral("No se puede abrir el archivo Mancha.lck: es una carpeta"));
    ASSERT_TRUE(QDir(folder()).rmdir(QStringLiteral("Mancha.lck")));

    // A read-only program folder: read-only for this user, or a read-only file system for root.
    const QString saved = folder();
    std::unique_ptr<testsupport::SmallDisk> disk;
    QTemporaryDir plain;
    QString soloLectura;
    if (::geteuid() != 0) {
        soloLectura = plain.path();
        ASSERT_EQ(::chmod(QFile::encodeName(soloLectura).constData(), 0555), 0);
    } else {
        disk = std::make_unique<testsupport::SmallDisk>(64, true);
        if (!disk->mounted()) GTEST_SKIP() << "no read-only folder can be made on this machine";
        soloLectura = disk->folder();
    }
    Set_Ruta_Aplicacion(soloLectura);
    expectFileError(db::err::ReadOnly,
                    QStringLiteral("No se puede crear ni modificar el archivo Mancha.lck: la carpeta del programa no admite escritura"));
    // The folder and its mode are restored before the last print, so that print and the removal of
    // the temporary folder find them writable.
    Set_Ruta_Aplicacion(saved);
    if (!disk) ::chmod(QFile::encodeName(soloLectura).constData(), 0755);

    // Back in a writable folder the same print goes through.
    DialogScript s;
    EXPECT_TRUE(Imprimir_Formulario(true, QStringLiteral("CM05.rpt"), QStringLiteral("CM05"), QStringLiteral("1"), false, 3));
    FileMancha().DestruirRecurso();
}

// The density reaches the encoder as its code and the image carries it.
TEST_F(PrintRoadTest, ImagePerDensity)
{
    // Every CM01 build yields the same 975-character record, so only the resolution changes
    // between cases.
    printing::recordBuilders()[QStringLiteral("CM01")] = [] { VarMancha = printtest::recordOf(975); };
    struct Case { qint16 dpi; quint32 code; int dpm; int px; };
    // dpm is the resolution in pixels per metre, dpi divided by 0.0254 (300 gives 11811), and px
    // the pixels per module.
    for (const Case& c : {Case{300, 19660803u, 11811, 3}, Case{600, 39321606u, 23622, 6}, Case{100, 6553601u, 3937, 1}}) {
        SCOPED_TRACE(c.dpi);
        VarDPI = c.dpi;
        VarTipoForm = QStringLiteral("CM01");
        VarNumForm = QStringLiteral("1");
        DialogScript s;
        ASSERT_TRUE(Generar_Mancha());
        const QByteArray bmp = testsupport::readFile(imagePath());
        ASSERT_GT(bmp.size(), 54);
        // Bytes 28 and 38 of the BMP header hold the bits per pixel and the horizontal resolution.
        EXPECT_EQ(bmp[28], 1) << "1-bit";
        EXPECT_EQ(qFromLittleEndian<qint32>(bmp.constData() + 38), c.dpm);
        const QImage img(imagePath());
        // The symbol is as wide as its modules: 16 data columns, indicators, start, stop, quiet zones.
        EXPECT_EQ(img.width(), (17 * barcode::ZintPdf417Encoder::kColumns + 69 + 4) * c.px);
        // At one pixel per module the symbol is scaled three times before decoding.
        const QImage readable = c.px == 1 ? img.scaled(img.size() * 3) : img;
        EXPECT_EQ(printtest::decodePdf417(readable), printtest::recordOf(975).toStdString());

        // With the fake encoder the same call shows the density code handed to the encoder;
        // clearing the factory restores the real encoder for the next case.
        barcode::setEncoderFactory(&FakeEncoder::make);
        FakeEncoder::failEncodeWith = 1;
        EXPECT_TRUE(Generar_Mancha());
        EXPECT_EQ(FakeEncoder::density, c.code);
        barcode::setEncoderFactory(nullptr);
    }
}

TEST_F(PrintRoadTest, EncoderFailureReportsAndReleasesTheLock)
{
    stageCM05(1);
    barcode::setEncoderFactory(&FakeEncoder::make);
    FakeEncoder::failEncodeWith = 3;
    FakeEncoder::throwAtEncode = false;

    // Generar_Imagen reports where it stopped: Paso -4, Codigo 3 (the encoder's result) and no
    // image file.
    Datos_Pdf d;
    d.Texto = QStringLiteral("ABC");
    d.Archivo = imagePath();
    EXPECT_FALSE(Generar_Imagen(d));
    EXPECT_EQ(d.Paso, -4);
    EXPECT_EQ(d.Codigo, 3);
    EXPECT_FALSE(QFile::exists(imagePath()));

    {
        DialogScript s;
        // The whole print shows a beep and then the image box, and leaves the form unmarked.
        EXPECT_FALSE(Imprimir_Formulario(true, QStringLiteral("CM05.rpt"), QStringLiteral("CM05"), QStringLiteral("1"), false, 3));
        EXPECT_EQ(s.trace(), QStringList({QStringLiteral("beep"), QStringLiteral("msg:") + kNoImage}));
        EXPECT_EQ(s.messages()[0].icon, ui::Icon::Critical);
    }
    EXPECT_EQ(printedFlag(QStringLiteral("CNV_Padron1CM05"), 1), 0);
    barcode::setEncoderFactory(nullptr);
    DialogScript s;
    // With the real encoder back the same print succeeds, so the failed run left the lock free.
    EXPECT_TRUE(Imprimir_Formulario(true, QStringLiteral("CM05.rpt"), QStringLiteral("CM05"), QStringLiteral("1"), false, 3));
}

TEST_F(PrintRoadTest, BuilderErrorLeavesTheOldImage)
{
    stageCM05(1);
    writeAll(imagePath(), "imagen anterior");
    // A builder that sets VarMancha to "Error" ends the print with no box at all; the old image
    // and the printed flag stay as they were.
    printing::recordBuilders()[QStringLiteral("CM05")] = [] { VarMancha = QStringLiteral("Error"); };
    DialogScript s;
    EXPECT_FALSE(Imprimir_Formulario(true, QStringLiteral("CM05.rpt"), QStringLiteral("CM05"), QStringLiteral("1"), false, 3));
    EXPECT_TRUE(s.texts().isEmpty());
    EXPECT_EQ(testsupport::readFile(imagePath()), QByteArray("imagen anterior"));
    EXPECT_EQ(printedFlag(QStringLiteral("CNV_Padron1CM05"), 1), 0);
}

// Records that would print a wrong barcode fail the build with a message.
TEST_F(PrintRoadTest, WrongRecordsFailTheBuild)
{
    writeAll(imagePath(), "imagen anterior");
    const QString incomplete = QStringLiteral("Error. No se pudo completar el contenido de la mancha !");
    // Every case builds the 1131-character record, which the first case marks as too short for
    // CM05.
    printing::recordBuilders()[QStringLiteral("CM05")] = [] { VarMancha = printtest::recordOf(1131); };
    struct Case { QString tipo, numero; bool message; };
    // Short records and unknown families get the "incomplete" box; a number that is not a plain
    // number, or an empty one, fails without a box. All leave VarMancha as "Error" and the old
    // image in place.
    for (const Case& c : {Case{QStringLiteral("CM05"), QStringLiteral("1"), true},   // short record
                          Case{QStringLiteral("CM09"), QStringLiteral("1"), true},   // unknown family
                          Case{QStringLiteral("CM05"), QStringLiteral("1 OR 1=1"), false},
                          Case{QStringLiteral("CM05"), QString(), false}}) {
        SCOPED_TRACE(c.tipo.toStdString() + " " + c.numero.toStdString());
        DialogScript s;
        EXPECT_FALSE(Imprimir_Formulario(true, QStringLiteral("CM05.rpt"), c.tipo, c.numero, false, 3));
        EXPECT_EQ(VarMancha, QStringLiteral("Error"));
        EXPECT_EQ(s.texts(), c.message ? QStringList{incomplete} : QStringList{});
    }
    EXPECT_EQ(testsupport::readFile(imagePath()), QByteArray("imagen anterior"));
}

TEST_F(PrintRoadTest, ExceptionInBuilderOrEncoderShowsTheErrorBoxes)
{
    stageCM05(1);
    // Querying a table that does not exist makes the builder throw a database error; the print
    // shows kNoReport and then the error as its code, " - " and its text.
    printing::recordBuilders()[QStringLiteral("CM05")] = [] { Base().query(QStringLiteral("SELECT * FROM NoHayTabla")); };
    {
        DialogScript s;
        EXPECT_FALSE(Imprimir_Formulario(true, QStringLiteral("CM05.rpt"), QStringLiteral("CM05"), QStringLiteral("1"), false, 3));
        ASSERT_GE(s.texts().size(), 2);
        EXPECT_EQ(s.texts()[0], kNoReport);
        EXPECT_TRUE(s.texts()[1].startsWith(QString::number(db::err::Syntax) + QStringLiteral(" - ")));
    }
    // The failing builder is removed before a valid CM05 record is installed, so only the encoder
    // fails next; its exception shows as code 3000 with its message.
    printing::resetRecordBuilders();
    printing::recordBuilders()[QStringLiteral("CM05")] = [] { VarMancha = printtest::recordCM05(); };
    barcode::setEncoderFactory(&FakeEncoder::make);
    FakeEncoder::throwAtEncode = true;
    {
        DialogScript s;
        EXPECT_FALSE(Imprimir_Formulario(true, QStringLiteral("CM05.rpt"), QStringLiteral("CM05"), QStringLiteral("1"), false, 3));
        ASSERT_GE(s.texts().size(), 2);
        EXPECT_EQ(s.texts()[0], kNoReport);
        EXPECT_EQ(s.texts()[1], QStringLiteral("3000 - fallo del codificador"));
    }
    FakeEncoder::throwAtEncode = false;
    barcode::setEncoderFactory(nullptr);
    // The lock was released on every path.
    EXPECT_TRUE(FileMancha().TomarRecurso());
    FileMancha().LiberarRecurso();
}

TEST_F(PrintRoadTest, SetearReporteFormulas)
{
    // A formula preset in slot 10 survives Setear_Reporte, while slots 0 to 5 get the number, the
    // validity, the version and the three addressees.
    frmCristal w;
    w.CR.setFormula(10, QStringLiteral("CodigoBarra = 'x'"));
    EXPECT_TRUE(w.Setear_Reporte(QStringLiteral("CM05.rpt"), QStringLiteral("CM05"), QStringLiteral("57"), false, 3,
                                 QStringLiteral("MontoPag = 'uno'"), QStringLiteral("MontoPag2 = 'dos'"), 1, false));
    // For CM05 slots 6 to 9 stay empty although both amount formulas are passed.
    const QStringList cm05 = {QStringLiteral("NumReporte = 57"), QStringLiteral("Validez = ''"),
                              QStringLiteral("Version = 'Versión 00201'"), QStringLiteral("Ejemplar1 = 'Contribuyente'"),
                              QStringLiteral("Ejemplar2 = 'Dirección de Rentas'"), QStringLiteral("Ejemplar3 = 'VESKA'"),
                              QString(), QString(), QString(), QString(), QStringLiteral("CodigoBarra = 'x'")};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(w.CR.formula(i), cm05[i]) << i;
    EXPECT_EQ(w.CR.lastPage(), 1);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Vista Preliminar del Formulario CM05 - Sin validez -"));

    // CM04 with two copies names the taxpayer and VESKA and leaves the third addressee empty, and
    // it does put the amount formulas in slots 6 and 7.
    w.Setear_Reporte(QStringLiteral("CM04.rpt"), QStringLiteral("CM04"), QStringLiteral("8"), false, 2,
                     QStringLiteral("MontoPag = 'uno'"), QStringLiteral("MontoPag2 = 'dos'"), 1, false);
    EXPECT_EQ(w.CR.formula(3), QStringLiteral("Ejemplar1 = 'Contribuyente'"));
    EXPECT_EQ(w.CR.formula(4), QStringLiteral("Ejemplar2 = 'VESKA'"));
    EXPECT_EQ(w.CR.formula(5), QStringLiteral("Ejemplar3 = ''"));
    EXPECT_EQ(w.CR.formula(6), QStringLiteral("MontoPag = 'uno'"));
    EXPECT_EQ(w.CR.formula(7), QStringLiteral("MontoPag2 = 'dos'"));
    // CM03 with the last flag set names the tax office and "Banco" as second and third addressees,
    // and the eighth argument 0 gives a last page of 2 where 1 gave 1.
    w.Setear_Reporte(QStringLiteral("CM03.rpt"), QStringLiteral("CM03"), QStringLiteral("8"), false, 3, QString(), QString(), 0, true);
    EXPECT_EQ(w.CR.formula(4), QStringLiteral("Ejemplar2 = 'Dirección de Rentas'"));
    EXPECT_EQ(w.CR.formula(5), QStringLiteral("Ejemplar3 = 'Banco'"));
    EXPECT_EQ(w.CR.lastPage(), 2);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Vista Preliminar del Formulario CM03 - Sin validez -"));
}

TEST_F(PrintRoadTest, PreviewShowsWithoutValidityAndLeavesTheFlag)
{
    stageCM05(57);
    DialogScript s;
    // The modal hook receives the preview window instead of running it; it checks the window,
    // closes it and returns Rejected.
    s.modal([](QDialog* d) {
        auto* w = qobject_cast<frmCristal*>(d);
        EXPECT_NE(w, nullptr);
        if (!w) return 0;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Vista Preliminar del Formulario CM05 - Sin validez -"));
        EXPECT_EQ(w->CR.formula(1), QStringLiteral("Validez = '- Sin Validez -'"));
        EXPECT_EQ(w->CR.formulaValue(QStringLiteral("Validez")), QStringLiteral("- Sin Validez -"));
        EXPECT_NE(w->picCR, nullptr);
        if (w->picCR) {
            EXPECT_EQ(w->picCR->pageCount(), 1);
        }
        // What the preview draws carries the mark on the page.
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        const QString file = Ruta_Aplicacion() + QStringLiteral("vista.pdf");
        pdf.setOutputFileName(file);
        EXPECT_TRUE(w->CR.print(&pdf));
        EXPECT_EQ(printtest::pdfPages(file), 1);
        EXPECT_TRUE(printtest::pdfText(file, 1).contains(QStringLiteral("- Sin Validez -")));
        if (qEnvironmentVariableIsSet("VZ_KEEP_PDF")) QFile::copy(file, qEnvironmentVariable("VZ_KEEP_PDF") + QStringLiteral(".vista.pdf"));
        w->cmdCerrar->click();
        return int(QDialog::Rejected);
    });
    // A preview leaves the printed flag at 0 and writes no print PDF.
    EXPECT_TRUE(Imprimir_Formulario(false, QStringLiteral("CM05.rpt"), QStringLiteral("CM05"), QStringLiteral("57"), true, 3));
    EXPECT_EQ(printedFlag(QStringLiteral("CNV_Padron1CM05"), 57), 0);
    EXPECT_FALSE(QFile::exists(pdfPath()));
}

TEST_F(PrintRoadTest, PrintsThreeCopiesEachWithItsAddresseeAndMarksOnlyThatForm)
{
    stageCM05(57);
    // Form 58 is staged beside 57 to show that only the printed form gets marked.
    stageCM05(58, QStringLiteral("OTRA FIRMA SA"));
    DialogScript s;
    ASSERT_TRUE(Imprimir_Formulario(true, QStringLiteral("CM05.rpt"), QStringLiteral("CM05"), QStringLiteral("57"), false, 3));
    EXPECT_TRUE(s.texts().isEmpty()) << s.texts().join(u'|').toStdString();
    ASSERT_EQ(printtest::pdfPages(pdfPath()), 3);
    // VZ_KEEP_PDF=<file> keeps the printed form for a look by eye.
    if (qEnvironmentVariableIsSet("VZ_KEEP_PDF")) QFile::copy(pdfPath(), qEnvironmentVariable("VZ_KEEP_PDF"));
    const QStringList addressees = {QStringLiteral("Ejemplar: Contribuyente"), QStringLiteral("Ejemplar: Dirección de Rentas"),
                                    QStringLiteral("Ejemplar: VESKA")};
    // Each of the three pages carries its own addressee only, the firm of form 57, no validity
    // mark, and a barcode that decodes, at 300 dpi, to the cleaned CM05 record.
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const QString text = printtest::pdfText(pdfPath(), page);
        EXPECT_TRUE(text.contains(addressees[page - 1])) << text.toStdString();
        for (int other = 0; other < 3; ++other)
            if (other != page - 1) {
                EXPECT_FALSE(text.contains(addressees[other]));
            }
        EXPECT_TRUE(text.contains(QStringLiteral("PEREZ GOMEZ Y ASOCIADOS SRL")));
        EXPECT_TRUE(text.contains(QStringLiteral("Reporte Nº 57")));
        EXPECT_FALSE(text.contains(QStringLiteral("Sin Validez")));
        EXPECT_EQ(printtest::decodePdf417(printtest::pdfPage(pdfPath(), page, 300)), printtest::cleanedCM05().toStdString());
    }
    // The barcode travels as a lossless 1-bit image, never as a JPEG.
    const QString images = printtest::pdfImages(pdfPath());
    EXPECT_FALSE(images.contains(QStringLiteral("jpeg"))) << images.toStdString();
    int barcodes = 0;
    // Lines with fewer than 14 fields or without "image" as third field are skipped as headings;
    // for each image, fields 5 to 7 give colour, components and bits, and fields 12 and 13 the two
    // resolutions, by the checks below.
    for (const QString& line : images.split(u'\n')) {
        const QStringList c = line.split(u' ', Qt::SkipEmptyParts);
        if (c.size() < 14 || c[2] != QLatin1String("image")) continue;
        ++barcodes;
        EXPECT_EQ(c[5], QStringLiteral("gray")) << line.toStdString();
        EXPECT_EQ(c[6] + c[7], QStringLiteral("11")) << "one component of 1 bit: " << line.toStdString();
        EXPECT_EQ(c[12] + c[13], QStringLiteral("300300")) << "at its physical size: " << line.toStdString();
    }
    // One barcode image per copy.
    EXPECT_EQ(barcodes, 3) << images.toStdString();
    EXPECT_EQ(printedFlag(QStringLiteral("CNV_Padron1CM05"), 57), 1);
    EXPECT_EQ(printedFlag(QStringLiteral("CNV_Padron1CM05"), 58), 0);
}

TEST_F(PrintRoadTest, AnnexPrintsPagesOneAndTwoOfEveryCopy)
{
    // A two-page annex template whose first page reads the firm from row 9 of CNV_PadronRpt and
    // carries the barcode.
    writeTemplate(QStringLiteral("cm0121.rpt"), R"({
      "sources": {"cab": {"table": "CNV_PadronRpt", "key": "Prp_i_NumRep"}},
      "pages": [
        {"items": [{"type": "text", "x": 10, "y": 10, "w": 100, "h": 6, "text": "Hoja uno"},
                   {"type": "formula", "x": 10, "y": 20, "w": 100, "h": 6, "name": "Ejemplar{copia}"},
                   {"type": "field", "x": 10, "y": 30, "w": 100, "h": 6, "source": "cab", "column": "Prp_vc_RazonSoc"},
                   {"type": "pdf417", "x": 10, "y": 100, "w": 100, "h": 80}]},
        {"items": [{"type": "text", "x": 10, "y": 10, "w": 100, "h": 6, "text": "Hoja anexo"},
                   {"type": "formula", "x": 10, "y": 20, "w": 100, "h": 6, "name": "Ejemplar{copia}"}]}
      ]})");
    Base().execute(QStringLiteral("INSERT INTO CNV_PadronRpt (Prp_i_NumRep, Prp_i_Cuit, Prp_i_Tipo, Prp_i_Impreso, Prp_vc_RazonSoc) "
                                  "VALUES (9, 20123456786, 11, 0, 'FIRMA DEL PADRON')"));
    // The builder switches VarReporte to the annex template, so it is used instead of the
    // CM012.rpt passed to the call.
    printing::recordBuilders()[QStringLiteral("CM01")] = [] {
        VarReporte = QStringLiteral("cm0121.rpt");
        VarMancha = printtest::recordOf(975);
    };
    DialogScript s;
    ASSERT_TRUE(Imprimir_Formulario(true, QStringLiteral("CM012.rpt"), QStringLiteral("CM01"), QStringLiteral("9"), false, 3, true));
    // Three copies of two pages make six: odd pages are page one and even pages the annex, and
    // pages 1–2, 3–4 and 5–6 carry the first, second and third addressee.
    ASSERT_EQ(printtest::pdfPages(pdfPath()), 6);
    const QStringList names = {QStringLiteral("Contribuyente"), QStringLiteral("Dirección de Rentas"), QStringLiteral("VESKA")};
    for (int page = 1; page <= 6; ++page) {
        const QString text = printtest::pdfText(pdfPath(), page);
        EXPECT_TRUE(text.contains(page % 2 ? QStringLiteral("Hoja uno") : QStringLiteral("Hoja anexo"))) << page;
        EXPECT_TRUE(text.contains(names[(page - 1) / 2])) << page;
    }
    EXPECT_TRUE(printtest::pdfText(pdfPath(), 1).contains(QStringLiteral("FIRMA DEL PADRON")));
    EXPECT_EQ(printedFlag(QStringLiteral("CNV_PadronRpt"), 9), 1);
}

TEST_F(PrintRoadTest, MissingOrMalformedTemplateTakesTheReportControlErrorPath)
{
    stageCM05(57);
    // An empty content means the template is removed and not rewritten; a missing and a malformed
    // template both end in the report-control box, a beep and an unmarked form.
    for (const QByteArray& content : {QByteArray(), QByteArray("{ no es json")}) {
        SCOPED_TRACE(content.toStdString());
        QFile::remove(folder() + QStringLiteral("CM05.rpt"));
        if (!content.isEmpty()) writeTemplate(QStringLiteral("CM05.rpt"), content);
        DialogScript s;
        EXPECT_FALSE(Imprimir_Formulario(true, QStringLiteral("CM05.rpt"), QStringLiteral("CM05"), QStringLiteral("57"), false, 3));
        ASSERT_GE(s.texts().size(), 2);
        EXPECT_EQ(s.texts()[0], kReportControl);
        EXPECT_EQ(s.messages()[0].icon, ui::Icon::Critical);
        EXPECT_GE(s.beeps(), 1);
        EXPECT_EQ(printedFlag(QStringLiteral("CNV_Padron1CM05"), 57), 0);
    }
    // Only the templates of the forms are opened, never another file of the folder or beyond it.
    installTemplate(QStringLiteral("CM05.rpt"));
    // A path leaving the folder, a name that differs only in case and a file that is not a form
    // template are all refused with the same box.
    for (const QString& name : {QStringLiteral("../CM05.rpt"), QStringLiteral("cm05.rpt"), QStringLiteral("Vavazera.mdb")}) {
        frmCristal w;
        w.Setear_Reporte(name, QStringLiteral("CM05"), QStringLiteral("57"), false, 1, QString(), QString(), 0, false);
        DialogScript s;
        EXPECT_FALSE(w.Imprimir(false)) << name.toStdString();
        EXPECT_EQ(s.texts().value(0), kReportControl);
    }
    // A failed preview is reported as a failure; the window is still shown.
    QFile::remove(folder() + QStringLiteral("CM05.rpt"));
    DialogScript s;
    s.modal([](QDialog*) { return int(QDialog::Rejected); });
    EXPECT_FALSE(Imprimir_Formulario(false, QStringLiteral("CM05.rpt"), QStringLiteral("CM05"), QStringLiteral("57"), false, 3));
    EXPECT_EQ(s.texts().value(0), kReportControl);
    // The modal window comes last in the trace, after the error box.
    EXPECT_TRUE(s.trace().last().startsWith(QStringLiteral("modal:frmCristal")));
}

TEST_F(PrintRoadTest, FailedPrintedFlagKeepsThePrintAndTheFormUnprinted)
{
    stageCM05(57);
    // A trigger aborts every update of the header table, so marking fails after the pages are out:
    // the call still returns true, with the "Guardar Impresion" box and the flag left at 0.
    Base().execute(QStringLiteral("CREATE TRIGGER no_marcar BEFORE UPDATE ON CNV_Padron1CM05 BEGIN SELECT RAISE(ABORT, 'bloqueado'); END"));
    DialogScript s;
    EXPECT_TRUE(Imprimir_Formulario(true, QStringLiteral("CM05.rpt"), QStringLiteral("CM05"), QStringLiteral("57"), false, 3));
    ASSERT_GE(s.texts().size(), 2);
    EXPECT_EQ(s.texts()[0], QStringLiteral("Error. Guardar Impresion !"));
    EXPECT_EQ(s.messages()[0].icon, ui::Icon::Critical);
    EXPECT_EQ(printtest::pdfPages(pdfPath()), 3);
    EXPECT_EQ(printedFlag(QStringLiteral("CNV_Padron1CM05"), 57), 0);
}

// The printed flag is written once: marking a form already marked changes no row (a trigger on
// every header table counts the updates), so a reprint writes nothing to the file. Each family
// marks its own header table.
TEST_F(PrintRoadTest, AReprintDoesNotWriteThePrintedFlagAgain)
{
    stageCM05(57);
    const qint64 cm01 = staging::stageCM0102(Base());
    const qint64 cm03 = staging::stageCM0304(Base());
    Base().execute(QStringLiteral("CREATE TABLE escrituras (tabla TEXT)"));
    // Each trigger logs one row into escrituras per update of its header table.
    for (const char* t : {"CNV_PadronRpt", "CNV_PadronRptCM0304", "CNV_Padron1CM05"})
        Base().execute(QStringLiteral("CREATE TRIGGER contar_%1 AFTER UPDATE ON %1 BEGIN INSERT INTO escrituras VALUES ('%1'); END")
                           .arg(QLatin1String(t)));
    const auto escrituras = [](const QString& tabla) {
        return Base().query(QStringLiteral("SELECT count(*) FROM escrituras WHERE tabla = ?"), {tabla}).value(0).toLongLong();
    };
    DialogScript s;
    const struct {
        const char* tipo;
        qint64 numero;
        const char* tabla;
    } cases[] = {{"CM01", cm01, "CNV_PadronRpt"}, {"CM04", cm03, "CNV_PadronRptCM0304"}, {"CM05", 57, "CNV_Padron1CM05"}};
    // Each family marks its own header table; the second Marcar_Impreso adds no log row, so no row
    // was updated again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tipo);
        frmCristal w;
        w.Setear_Reporte(QStringLiteral("CM05.rpt"), QLatin1String(c.tipo), QString::number(c.numero), false, 1, QString(),
                         QString(), 0, false);
        w.Marcar_Impreso();
        EXPECT_EQ(printedFlag(QLatin1String(c.tabla), c.numero), 1);
        EXPECT_EQ(escrituras(QLatin1String(c.tabla)), 1);
        w.Marcar_Impreso();
        EXPECT_EQ(escrituras(QLatin1String(c.tabla)), 1);
    }
    // The whole print road: the reprint of the marked CM05 changes nothing in the database.
    const int cambios = sqlite3_total_changes(Base().handle());
    ASSERT_TRUE(Imprimir_Formulario(true, QStringLiteral("CM05.rpt"), QStringLiteral("CM05"), QStringLiteral("57"), false, 3));
    EXPECT_EQ(printtest::pdfPages(pdfPath()), 3);
    EXPECT_EQ(escrituras(QStringLiteral("CNV_Padron1CM05")), 1);
    EXPECT_EQ(sqlite3_total_changes(Base().handle()), cambios);
    EXPECT_TRUE(s.texts().isEmpty()) << s.texts().join(u'|').toStdString();
}

// Formula 10 belongs to one print: a CM05 right after a CM03 gets it empty.
TEST_F(PrintRoadTest, BarcodeFormulaIsEmptiedAtEveryPrint)
{
    stageCM05(57);
    // A CM03 template whose CodigoBarra item draws the formula of that name beside the PDF417
    // symbol.
    writeTemplate(QStringLiteral("CM03.rpt"), R"({
      "pages": [{"items": [
        {"type": "formula", "x": 10, "y": 10, "w": 100, "h": 6, "name": "Ejemplar{copia}"},
        {"type": "i2of5", "x": 10, "y": 30, "w": 120, "h": 12, "name": "CodigoBarra"},
        {"type": "pdf417", "x": 10, "y": 100, "w": 100, "h": 80}]}]})");
    // The builder sets formula 10 to a text joined from a double-quoted and a single-quoted part,
    // which evaluates to !/E followed by a double quote.
    printing::recordBuilders()[QStringLiteral("CM03")] = [] {
        VarMancha = printtest::recordOf(872);
        VarCodigoBarra = QStringLiteral("CodigoBarra = \"!/E\" + '\"'");
        VarMontoPag = QStringLiteral("MontoPag = ''");
        VarMontoPag2 = QStringLiteral("MontoPag2 = ''");
        VarVeska = 0;
    };
    QString seen;
    auto capture = [&seen](QDialog* d) {
        auto* w = qobject_cast<frmCristal*>(d);
        seen = w ? w->CR.formula(10) + QStringLiteral("|") + w->CR.formulaValue(QStringLiteral("CodigoBarra")) : QStringLiteral("?");
        return int(QDialog::Rejected);
    };
    DialogScript s;
    s.modal(capture);
    // The CM03 preview saw the formula as set and its value; printing it with two copies gives two
    // pages.
    EXPECT_TRUE(Imprimir_Formulario(false, QStringLiteral("CM03.rpt"), QStringLiteral("CM03"), QStringLiteral("3"), false, 3));
    EXPECT_EQ(seen, QStringLiteral("CodigoBarra = \"!/E\" + '\"'|!/E\""));
    EXPECT_TRUE(Imprimir_Formulario(true, QStringLiteral("CM03.rpt"), QStringLiteral("CM03"), QStringLiteral("3"), false, 2));
    EXPECT_EQ(printtest::pdfPages(pdfPath()), 2);
    s.modal(capture);
    // A CM05 preview right after sees formula 10 and its value both empty.
    EXPECT_TRUE(Imprimir_Formulario(false, QStringLiteral("CM05.rpt"), QStringLiteral("CM05"), QStringLiteral("57"), false, 3));
    EXPECT_EQ(seen, QStringLiteral("|"));
}

// A read-only image left by an earlier run is replaced all the same.
TEST_F(PrintRoadTest, ReadOnlyOldImageIsReplaced)
{
    writeAll(imagePath(), "imagen anterior");
    // The old image is made read-only for everyone before generation.
    QFile::setPermissions(imagePath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    printing::recordBuilders()[QStringLiteral("CM01")] = [] { VarMancha = printtest::recordOf(975); };
    VarTipoForm = QStringLiteral("CM01");
    VarNumForm = QStringLiteral("4");
    DialogScript s;
    ASSERT_TRUE(Generar_Mancha());
    // The new file starts with the BMP signature and decodes to the record.
    EXPECT_EQ(testsupport::readFile(imagePath()).left(2), QByteArray("BM"));
    EXPECT_EQ(printtest::decodePdf417(QImage(imagePath())), printtest::recordOf(975).toStdString());
    // Nothing of the temporary file is left beside it.
    EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("Mancha.rv4*")}, QDir::Files), QStringList{QStringLiteral("Mancha.rv4")});
}
