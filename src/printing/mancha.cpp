/*
 * Runs one print of a form. Imprimir_Formulario stores the form's family, number and template in
 * the module globals and takes the print lock. Generar_Mancha then has Armar_Mancha dispatch to
 * the family's builder through the replaceable recordBuilders table, checks the record length,
 * reduces the text to the barcode's character set and encodes it into an image kept in
 * g_manchaImage. The report window receives that image and formula 10, then prints or previews.
 * ArchivosImpresos collectors form a stack through g_archivos, so anotarArchivoImpreso feeds the
 * innermost live one, and Informar_Archivos_Impresos reports a finished run.
 */
#include "printing/mancha.h"

#include "core/session.h"
#include "core/shell.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "printing/FileMancha.h"
#include "printing/frmCristal.h"
#include "printing/pdf.h"

#include <QCoreApplication>
#include <QFileInfo>

QString VarMancha;
QString VarTipoForm;
QString VarNumForm;
QString VarReporte;
QString VarCodigoBarra;
QString VarMontoPag;
QString VarMontoPag2;
int VarVeska = 0;

namespace printing {

namespace {

// Reset to a null image at the start of every Generar_Mancha, so it stays null after any failed
// generation.
QImage g_manchaImage;
// The innermost live collector, or null. Each ArchivosImpresos keeps the previous value in
// anterior_ and its destructor restores it, so collectors must be destroyed in reverse order of
// construction.
ArchivosImpresos* g_archivos = nullptr;

std::map<QString, RecordBuilder> defaultBuilders()
{
    return {{QStringLiteral("CM01"), Armar_ManchaCM0102}, {QStringLiteral("CM02"), Armar_ManchaCM0102},
            {QStringLiteral("CM03"), Armar_ManchaCM0304}, {QStringLiteral("CM04"), Armar_ManchaCM0304},
            {QStringLiteral("CM05"), Armar_ManchaCM05}};
}

}  // namespace

std::map<QString, RecordBuilder>& recordBuilders()
{
    // Built from defaultBuilders on the first call only; replaced entries persist in this one
    // table until resetRecordBuilders copies the defaults back.
    static std::map<QString, RecordBuilder> table = defaultBuilders();
    return table;
}

void resetRecordBuilders()
{
    recordBuilders() = defaultBuilders();
}

int recordLength(const QString& tipo)
{
    // Armar_Mancha checks each built record against these lengths; the 0 for a family outside the
    // five makes any non-empty record from a builder registered under another key fail.
    if (tipo == QLatin1String("CM01") || tipo == QLatin1String("CM02")) return 975;
    if (tipo == QLatin1String("CM03") || tipo == QLatin1String("CM04")) return 872;
    if (tipo == QLatin1String("CM05")) return 1132;
    return 0;
}

PrintRoad& printRoad()
{
    static PrintRoad road = Imprimir_Formulario;
    return road;
}

void resetPrintRoad()
{
    printRoad() = Imprimir_Formulario;
}

const QImage& manchaImage()
{
    return g_manchaImage;
}

ArchivosImpresos::ArchivosImpresos() : anterior_(g_archivos) { g_archivos = this; }

ArchivosImpresos::~ArchivosImpresos() { g_archivos = anterior_; }

void anotarArchivoImpreso(const QString& archivo)
{
    if (g_archivos) g_archivos->archivos_ << archivo;
}

void Informar_Archivos_Impresos(const QStringList& archivos)
{
    if (archivos.isEmpty()) return;
    // The box lists this many files at most; the folder holds them all.
    constexpr qsizetype kListados = 15;
    // Starts from the first file's folder and clears it as soon as any file lies elsewhere; an
    // empty carpeta then makes each line show the full path instead of the bare name.
    QString carpeta = QFileInfo(archivos.first()).absolutePath();
    for (const QString& a : archivos)
        if (QFileInfo(a).absolutePath() != carpeta) carpeta.clear();
    const bool uno = archivos.size() == 1;
    QString texto = uno ? QStringLiteral("Formulario guardado") : QStringLiteral("Formularios guardados");
    texto += carpeta.isEmpty() ? QStringLiteral(" :") : QStringLiteral(" en %1 :").arg(core::rutaParaMostrar(carpeta));
    for (qsizetype i = 0; i < archivos.size() && i < kListados; ++i)
        texto += QLatin1Char('\r') + (carpeta.isEmpty() ? core::rutaParaMostrar(archivos[i]) : QFileInfo(archivos[i]).fileName());
    // E.g. 20 files in one folder: names 1 to 15 are listed, then "... y 5 más", and the status
    // bar gets "20 formularios guardados en" plus the folder.
    if (archivos.size() > kListados) texto += QStringLiteral("\r... y %1 más").arg(archivos.size() - kListados);
    // A single file gets only the box, with no status-bar line.
    if (!uno)
        core::Informar_Ubicacion(carpeta.isEmpty() ? QStringLiteral("%1 formularios guardados").arg(archivos.size())
                                                   : QStringLiteral("%1 formularios guardados en %2")
                                                         .arg(archivos.size())
                                                         .arg(core::rutaParaMostrar(carpeta)));
    ui::msgBox(texto, ui::Buttons::Ok, ui::Icon::Information);
}

void failIncompleteRecord()
{
    ui::msgBox(QStringLiteral("Error. No se pudo completar el contenido de la mancha !"), ui::Buttons::Ok,
               ui::Icon::Critical);
    // Armar_Mancha and Generar_Mancha test for this exact text, so any other value is treated as a
    // record.
    VarMancha = QStringLiteral("Error");
}

}  // namespace printing

void Armar_Mancha()
{
    // Cleared first so a record left from the previous print cannot pass the checks below.
    VarMancha.clear();
    // This check fails silently, with no message box, for a number that is not all digits.
    if (!printing::reportNumber(VarNumForm)) {
        VarMancha = QStringLiteral("Error");
        return;
    }
    const auto& table = printing::recordBuilders();
    const auto it = table.find(VarTipoForm);
    // An entry that is present but holds an empty std::function fails the same way as a missing
    // family.
    if (it == table.end() || !it->second) {
        printing::failIncompleteRecord();
        return;
    }
    // Builders signal failure by setting "Error"; the length check below is skipped then, so no
    // second box appears. E.g. a CM03 record of 871 characters instead of 872 gets the message and
    // becomes "Error".
    it->second();
    // A record of the wrong length would be encoded and printed as a wrong barcode.
    if (VarMancha != QLatin1String("Error") && VarMancha.size() != printing::recordLength(VarTipoForm))
        printing::failIncompleteRecord();
}

QString Limpiar_Caracter(int codigo)
{
    // The space, codes 40 to 46, digits and ASCII letters pass unchanged; every other code is
    // replaced below, e.g. "!" (33) becomes a space.
    if (codigo == 32 || (codigo >= 40 && codigo <= 46) || (codigo >= 48 && codigo <= 57) || (codigo >= 65 && codigo <= 90)
        || (codigo >= 97 && codigo <= 122))
        return QString(QChar(codigo));
    switch (codigo) {
    // Accented vowels of either case lose their accent; codes 241 and 209 both become "/".
    case 225: return QStringLiteral("a");
    case 233: return QStringLiteral("e");
    case 237: return QStringLiteral("i");
    case 243: return QStringLiteral("o");
    case 250: return QStringLiteral("u");
    case 193: return QStringLiteral("A");
    case 201: return QStringLiteral("E");
    case 205: return QStringLiteral("I");
    case 211: return QStringLiteral("O");
    case 218: return QStringLiteral("U");
    case 241:
    case 209: return QStringLiteral("/");
    default: return QStringLiteral(" ");
    }
}

namespace {

// The Windows-1252 code of a character: Latin-1 for most, the 0x80-0x9F block for the few
// others (the euro sign is 128); characters the code page lacks give 63 ("?").
int codeOf(QChar c)
{
    const ushort u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
    static const ushort cp1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (int i = 0; i < 32; ++i)
        if (cp1252[i] && cp1252[i] == u) return 0x80 + i;
    // Limpiar_Caracter then turns 63 into a space, since it lies outside the kept ranges; the euro
    // sign likewise gives 128 and then a space.
    return 63;
}

}  // namespace

bool Limpiar_Texto(QString& texto)
{
    // Every branch of Limpiar_Caracter returns exactly one character, so at(0) is valid and the
    // text keeps the length the record layout depends on.
    for (qsizetype i = 0; i < texto.size(); ++i) texto[i] = Limpiar_Caracter(codeOf(texto[i])).at(0);
    return true;
}

bool Generar_Mancha()
{
    printing::g_manchaImage = QImage();
    try {
        Armar_Mancha();
        if (VarMancha == QLatin1String("Error")) return false;
        // The image replaces the old one, whatever its permissions (Generar_Imagen).
        Limpiar_Texto(VarMancha);
        Datos_Pdf datos;
        datos.Texto = VarMancha;
        datos.Archivo = Ruta_Aplicacion() + QStringLiteral("Mancha.rv4");
        // Only a successful encoding replaces the image; otherwise it stays null from the reset
        // above.
        if (Generar_Imagen(datos)) {
            printing::g_manchaImage = datos.Imagen;
            return true;
        }
        ui::beep();
        ui::msgBox(QStringLiteral("Error. No se pudo generar la mancha !"), ui::Buttons::Ok, ui::Icon::Critical);
        return false;
    } catch (const db::Exception& e) {
        db::setCurrentError(e.error());
    } catch (const std::exception& e) {
        db::setCurrentError(db::Error{db::err::Other, QString::fromUtf8(e.what())});
    } catch (...) {
        db::setCurrentError(db::Error{db::err::Other, QStringLiteral("Error inesperado")});
    }
    ui::msgBox(QStringLiteral("Error. No se pudo generar el reporte. Cierre la Aplicacion y vuelva a intentar.!"),
               ui::Buttons::Ok, ui::Icon::Critical);
    Mostrar_Error();
    return false;
}

bool Imprimir_Formulario(bool imprimir, const QString& reporte, const QString& tipo, const QString& numForm,
                         bool impreso, int copias, bool anexo)
{
    // The builders read these globals, so they must be set before Generar_Mancha. VarCodigoBarra
    // is emptied because only the CM03/CM04 builder sets it, and formula 10 would otherwise carry
    // the previous print's value.
    VarTipoForm = tipo;
    VarNumForm = numForm;
    VarReporte = reporte;
    VarCodigoBarra.clear();

    frmCristal ventana;
    FileMancha recurso;
    db::Error fallo;
    if (!recurso.TomarRecurso(&fallo)) {
        // A nonzero error number means taking the lock itself failed; zero means another job holds
        // it.
        if (fallo.number != 0) {
            // The lock file itself failed (a read-only program folder): no other copy is printing.
            db::recordError(fallo);
            Mostrar_Error();
            return false;
        }
        ui::msgBox(QStringLiteral("Imposible Imprimir el Formulario deseado en este instante. Existen otros trabajos "
                                  "ejecutándose. Por favor, reintente luego."),
                   ui::Buttons::Ok, ui::Icon::Critical, 1, QStringLiteral("RV42"));
        return false;
    }
    // Releases the lock on every return from here on, including a failed generation.
    struct Release {
        FileMancha& r;
        ~Release() { r.LiberarRecurso(); }
    } release{recurso};

    // Must run before the lines below. Formula 10 reads VarCodigoBarra and Setear_Reporte reads
    // VarReporte, both possibly set by the builder; for CM01/CM02 the latter replaces the reporte
    // argument.
    if (!Generar_Mancha()) return false;
    ventana.CR.setFormula(10, VarCodigoBarra);
    ventana.CR.setImage(printing::manchaImage());
    ventana.Setear_Reporte(VarReporte, tipo, numForm, impreso, copias, VarMontoPag, VarMontoPag2, VarVeska, anexo);
    if (!imprimir) {
        // In preview the result is Mostrar_Preview's, returned once the modal run ends.
        const bool shown = ventana.Mostrar_Preview();
        ui::runModal(&ventana);
        return shown;
    }
    if (!ventana.Imprimir(false)) return false;
    QCoreApplication::processEvents();
    ui::beep();
    return true;
}
