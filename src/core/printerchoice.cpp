#include "core/printerchoice.h"

#include "base/clock.h"
#include "base/datafiles.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {
namespace {

// Where the settings keep the choice: the printer's name, or the folder of the PDF files.
const QString kClave = QStringLiteral("Impresora");
const QString kNombre = QStringLiteral("Nombre");
const QString kCarpeta = QStringLiteral("CarpetaPDF");

PrinterChoice g_choice;
bool g_pendiente = false;  // the remembered choice is still to be read (loadPrinterChoiceLater)

// True when the printer already prints somewhere: a printer of the system (the default one the
// application printer starts with, or one chosen) or a file.
bool hasDestination(const QPrinter& p)
{
    if (!p.outputFileName().isEmpty()) return true;
    return p.outputFormat() == QPrinter::NativeFormat && !p.printerName().isEmpty();
}

void remember(const PrinterChoice& c)
{
    // A store that cannot be written only costs the next start its choice: this run keeps it.
    QString error;
    registry::writeValue(kClave, kNombre, c.kind == PrinterChoice::Printer ? c.printer : QString(), error);
    registry::writeValue(kClave, kCarpeta, c.kind == PrinterChoice::PdfFolder ? c.folder : QString(), error);
}

// Keeps what the accepted set-up left on the printer as this run's choice, and remembers it.
void keep(const QPrinter& p)
{
    PrinterChoice c;
    if (!p.outputFileName().isEmpty()) {
        c.kind = PrinterChoice::PdfFolder;
        c.folder = QFileInfo(p.outputFileName()).absolutePath();
    } else if (!p.printerName().isEmpty()) {
        c.kind = PrinterChoice::Printer;
        c.printer = p.printerName();
    }
    g_choice = c;
    remember(c);
}

// The set-up dialog through the dialog seam, with the ordinary pointer while it is open (prints
// often start under the busy state).
bool runSetup(QPrinter& p)
{
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
    // Printing to a file, when the printer names none, offers the documents folder.
    ui::setPrintFileSuggestion(documentsFolder() + QStringLiteral("/Formularios.pdf"));
    const bool accepted = ui::printerSetup(&p);
    if (busy && QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    return accepted;
}

void toPdf(QPrinter& p, const QString& file)
{
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(file);
}

QString onlyLettersAndDigits(const QString& s)
{
    QString r = s;
    r.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
    return r;
}

}  // namespace

QPrinter& printer()
{
    loadPendingPrinterChoice();
    // Lives for the whole run; never destroyed so that no printer outlives the application object.
    static QPrinter* p = new QPrinter(QPrinter::HighResolution);
    return *p;
}

PrinterChoice printerChoice()
{
    loadPendingPrinterChoice();
    return g_choice;
}

void resetPrinterChoice()
{
    g_pendiente = false;
    g_choice = PrinterChoice();
}

void loadPrinterChoiceLater() { g_pendiente = true; }

void loadPendingPrinterChoice()
{
    if (g_pendiente) loadPrinterChoice();
}

void loadPrinterChoice()
{
    g_pendiente = false;
    g_choice = PrinterChoice();
    QString nombre, carpeta, error;
    if (!registry::readValue(kClave, kNombre, nombre, error)) return;
    if (!registry::readValue(kClave, kCarpeta, carpeta, error)) return;
    QPrinter& p = printer();
    if (!carpeta.isEmpty() && QFileInfo(carpeta).isDir()) {
        g_choice.kind = PrinterChoice::PdfFolder;
        g_choice.folder = carpeta;
        p.setOutputFormat(QPrinter::PdfFormat);
    } else if (!nombre.isEmpty() && !QPrinterInfo::printerInfo(nombre).isNull()) {
        g_choice.kind = PrinterChoice::Printer;
        g_choice.printer = nombre;
        p.setOutputFileName(QString());
        p.setPrinterName(nombre);
    }
}

bool setUpPrinter()
{
    loadPendingPrinterChoice();
    QPrinter& p = printer();
    const QPrinter::OutputFormat formato = p.outputFormat();
    const QString archivo = p.outputFileName();
    if (g_choice.kind == PrinterChoice::PdfFolder && archivo.isEmpty())
        toPdf(p, g_choice.folder + QStringLiteral("/Formularios.pdf"));
    else if (!hasDestination(p))
        toPdf(p, documentsFolder() + QStringLiteral("/Formularios.pdf"));
    if (!runSetup(p)) {
        p.setOutputFileName(archivo);
        p.setOutputFormat(formato);
        return false;
    }
    keep(p);
    return true;
}

bool preparePrinter(const QString& form, const QString& number)
{
    loadPendingPrinterChoice();
    QPrinter& p = printer();
    const QDate hoy = Ahora().date();
    switch (g_choice.kind) {
    case PrinterChoice::PdfFolder:
        toPdf(p, pdfFileFor(g_choice.folder, form, number, hoy));
        return true;
    case PrinterChoice::Printer:
        return true;
    case PrinterChoice::None:
        break;
    }
    if (hasDestination(p)) return true;
    toPdf(p, pdfFileFor(documentsFolder(), form, number, hoy));
    if (!runSetup(p)) {
        p.setOutputFileName(QString());
        return false;
    }
    keep(p);
    return true;
}

QString pdfFileFor(const QString& folder, const QString& form, const QString& number, const QDate& date)
{
    QString base = onlyLettersAndDigits(form);
    const QString n = onlyLettersAndDigits(number);
    if (!n.isEmpty()) base += QStringLiteral(" Nro ") + n;
    base += QLatin1Char(' ') + date.toString(QStringLiteral("yyyy-MM-dd"));
    const QString dir = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QString file = dir + base + QStringLiteral(".pdf");
    // A link counts as taken too, dangling or not: a print never writes through it.
    for (int i = 2; QFileInfo::exists(file) || QFileInfo(file).isSymLink(); ++i)
        file = dir + base + QStringLiteral(" (%1).pdf").arg(i);
    return file;
}

QString documentsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    folder = QDir::cleanPath(folder);
    if (QFileInfo(folder).isDir()) return folder;
    // The folders to make, from the first missing one down.
    QStringList missing;
    for (QString f = folder; !f.isEmpty() && !QFileInfo::exists(f) && f != QFileInfo(f).path(); f = QFileInfo(f).path())
        missing.prepend(f);
    const db::FileMode base = permisosBase();
    const mode_t bits = base.known() ? mode_t(base.folderBits() & 0770) : 0700;
    for (const QString& f : missing) {
        const QByteArray path = QFile::encodeName(f);
        // Made closed, then opened to the bits: never more open than they say.
        if (::mkdir(path.constData(), 0700) != 0) break;
        ::chmod(path.constData(), bits);
    }
    return folder;
}

bool prepararArchivoPdf(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const bool made = fd >= 0;
    if (!made && errno == EEXIST) fd = ::open(name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st = {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) permisosBase().giveData(fd);
    ::close(fd);
    return made;
}

}  // namespace core
