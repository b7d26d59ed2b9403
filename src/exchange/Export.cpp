/*
 * Writes the data sheets as comma-separated UTF-8 files and runs them from the main window's menu.
 * A menu item calls planilla, which holds the hourglass and catches any standard exception.
 * generar builds the path from the session number, hooks a status-bar progress bar into
 * Export::progreso and calls GenerarArchivo. GenerarArchivo streams the query through db::scan and
 * formats each field with agregarCampo and its helpers. Once the sheet is committed, the user is
 * asked whether to open it with the desktop's program; the purge deletes the Export folder's
 * sheets.
 */
#include "exchange/Export.h"

#include "base/datafiles.h"
#include "core/entrypoints.h"
#include "base/numbers.h"
#include "core/princ.h"
#include "core/session.h"
#include "core/shell.h"
#include "platform/db/Scan.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QSaveFile>
#include <QStatusBar>

#include <cstdio>
#include <charconv>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const QString kTitulo = QStringLiteral("Velmora");
// Below this many rows a sheet is written before a progress bar would be seen.
constexpr int kFilasConProgreso = 300;
// The byte-order mark that tells a spreadsheet the sheet is UTF-8.
constexpr char kMarcaUtf8[] = "\xEF\xBB\xBF";

}  // namespace

namespace exchange {

namespace {

// A stored date ("yyyy-mm-dd") as "dd/mm/yyyy"; other texts as they are.
QString fechaTexto(const QString& t)
{
    // Only the first ten characters are parsed, so "2023-04-07 00:00:00" still gives "07/04/2023";
    // a text that is no ISO date, such as "abc", comes back unchanged.
    const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : t;
}

QString realTexto(double v) { return Decimal::fromDouble(v).toString(); }

// The same text as realTexto, straight into bytes: general form with 15 digits rounds to the same 15 significant
// digits and drops the trailing zeros; a value it would write with an exponent, and minus zero,
// go the long way.
void agregarReal(QByteArray& out, double v)
{
    // to_chars writes "." whatever the C library's locale says, where printf would follow it.
    char buf[40];
    // Fifteen significant digits in general form: 0.1 gives "0.1", while 1e20 gives "1e+20", which
    // the test below sends to realTexto.
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    const int n = res.ec == std::errc() ? int(res.ptr - buf) : -1;
    // An "e" means exponent form, "n" and "i" catch nan and inf, and "-0" is minus zero; each of
    // these is written by realTexto instead.
    if (n > 0 && n < int(sizeof buf) && !std::memchr(buf, 'e', size_t(n)) && !std::memchr(buf, 'n', size_t(n)) &&
        !std::memchr(buf, 'i', size_t(n)) && std::strcmp(buf, "-0") != 0) {
        out.append(buf, n);
        return;
    }
    out.append(realTexto(v).toLatin1());  // digits, "-" and "." only
}

// A text starting so would be run as a formula by a spreadsheet: the sheet writes it after an
// apostrophe, which keeps it a text. Numbers and dates are never guarded.
bool abreFormula(char16_t c) { return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t'; }

void agregarEntero(QByteArray& out, qint64 v)
{
    char buf[24];
    char* p = buf + sizeof buf;
    // The magnitude is taken in unsigned arithmetic, so the most negative qint64 works too: 0 -
    // quint64(v) wraps to 2^63, which no signed 64-bit type holds.
    quint64 u = v < 0 ? 0 - quint64(v) : quint64(v);
    // Digits go from the buffer's end backwards: -42 gives u = 42, writes "2", then "4", then the
    // "-", and p points at "-42".
    do {
        *--p = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (v < 0) *--p = '-';
    out.append(p, qsizetype(buf + sizeof buf - p));
}

}  // namespace

// Whole numbers of any width go through toLongLong and doubles through realTexto; anything else
// takes its string form, made dd/mm/yyyy only in a column whose name contains "_dt_" in any case.
QString textoCampo(const QVariant& v, const QString& columna)
{
    if (v.isNull()) return QStringLiteral(" ");
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        return realTexto(v.toDouble());
    default:
        break;
    }
    const QString t = v.toString();
    return columna.contains(QLatin1String("_dt_"), Qt::CaseInsensitive) ? fechaTexto(t) : t;
}

// Copies the value in runs: the bytes between special characters go out in one append, and each
// special character is replaced where it is met. desde marks the field's start, so the opening
// quote lands in front of the whole field, apostrophe included, once quoting turns out to be
// needed.
void agregarTexto(QByteArray& out, QByteArrayView t)
{
    // The re-encoded text is valid UTF-8, so the recursive call takes the normal path and goes no
    // deeper.
    if (!t.isValidUtf8()) {
        // A text another program stored with broken bytes: the decoder's replacement characters
        // keep the sheet valid UTF-8.
        agregarTexto(out, QString::fromUtf8(t).toUtf8());
        return;
    }
    const qsizetype desde = out.size();
    // Only the first byte is tested; a UTF-8 lead byte of a non-ASCII character is 0x80 or more
    // and never matches. So "-5 pesos" becomes "'-5 pesos".
    if (!t.isEmpty() && abreFormula(uchar(t.front()))) out.append('\'');
    bool comillas = false;
    const char* p = t.data();
    const char* const fin = p + t.size();
    const char* tramo = p;  // the start of the bytes not yet copied
    for (; p < fin; ++p) {
        const char c = *p;
        if (c != ',' && c != '\r' && c != '\n' && c != ';' && c != '\t' && c != '"') continue;
        out.append(tramo, p - tramo);
        tramo = p + 1;
        switch (c) {
        case ',':
            out.append('.');
            break;
        case '\r':
        case '\n':
            out.append(' ');
            break;
        case '"':
            comillas = true;
            out.append("\"\"", 2);
            break;
        default:  // ";" or a tab, kept
            comillas = true;
            out.append(c);
        }
    }
    out.append(tramo, fin - tramo);
    // Commas and line breaks are replaced rather than quoted: x,y then a line feed then z gives
    // x.y z with no quotes, while a;b"c gives "a;b""c" between quotes.
    if (comillas) {
        out.insert(desde, '"');
        out.append('"');
    }
}

// Numbers are written straight from the row's stored type, with no QVariant or QString in between.
// Only a text value is decoded, and only when fecha marks its column as a date.
void agregarCampo(QByteArray& out, const db::RowView& r, int i, bool fecha)
{
    switch (r.type(i)) {
    case db::RowView::Null:
        out.append(' ');
        return;
    case db::RowView::Integer:
        agregarEntero(out, r.integer(i));
        return;
    case db::RowView::Real:
        agregarReal(out, r.real(i));
        return;
    default:
        break;
    }
    const QByteArray u = r.utf8(i);
    if (fecha) agregarTexto(out, fechaTexto(QString::fromUtf8(u)).toUtf8());
    else agregarTexto(out, u);
}

// With prefix EXAntic and VarSessionID 123, the path ends in Export/EXAntic123.csv.
QString rutaPlanilla(const QString& prefijo)
{
    return Ruta_Aplicacion() + QStringLiteral("Export/") + prefijo + QString::number(VarSessionID) + QStringLiteral(".csv");
}

}  // namespace exchange

bool Export::EjecutarExcel(const QString& NombreArch)
{
    // The desktop is asked which program opens comma-separated files; with none, or one that
    // cannot be started, the user is told so rather than left waiting for a window.
    if (ui::openWithDesktopProgram(NombreArch, QStringLiteral("text/csv"))) return true;
    ui::msgBox(QStringLiteral("Se ha producido un Error al intentar utilizar la planilla Excel. Puede visualizar los "
                              "archivos generados ingresando al Excel manualmente ."),
               ui::Buttons::Ok, ui::Icon::Critical, 1, kTitulo);
    return false;
}

QString Export::ReemplazarStr(const QString& Cadena, QChar CaracterAReemplazar, QChar CaracterDeReemplazo)
{
    QString r = Cadena;
    r.replace(CaracterAReemplazar, CaracterDeReemplazo, Qt::CaseSensitive);
    return r;
}

qint32 Export::ObtenerSessionID() { return core::defaultSessionId(); }

// Hidden and system files are listed too. Only files ending in .csv are removed; other files and
// subfolders stay.
bool Export::DepurarDirectorio(const QString& Direct)
{
    QDir dir(Direct);
    if (!dir.exists()) return false;
    const QStringList hojas = dir.entryList({QStringLiteral("*.csv")}, QDir::Files | QDir::Hidden | QDir::System);
    if (hojas.isEmpty()) return false;
    bool ok = true;
    // remove comes before the &&, so every sheet is tried even after one fails; ok ends false if
    // any removal failed.
    for (const QString& h : hojas) ok = dir.remove(h) && ok;
    return ok;
}

bool Export::CrearDirectorio() { return core::defaultCreateExportFolder(); }

// Rows are formatted into a memory buffer that is written out each time it reaches 1 MiB, so a
// large table never sits whole in memory. The progress callback runs at each flush and once at the
// end.
bool Export::GenerarArchivo(const QString& NombreArchivo, const QString& SentenciaSql, const QString& RegistroCabecera)
{
    auto fallar = [](const QString& descripcion) {
        ui::msgBox(QStringLiteral("Error al acceder a la Base de Datos. Descripción: %1. Proceso Cancelado.")
                       .arg(descripcion.trimmed()),
                   ui::Buttons::Ok, ui::Icon::Critical, 1, kTitulo);
        return false;
    };
    // Written under a temporary name beside the sheet and renamed once whole; a failure before
    // the rename leaves no file.
    QSaveFile f(NombreArchivo);
    if (!f.open(QIODevice::WriteOnly))
        return fallar(QStringLiteral("No se puede crear el archivo %1").arg(QDir::toNativeSeparators(NombreArchivo)));
    // The sheet holds taxpayers' data: it gets the database's access before any row is written.
    // A file system without modes refuses the change; its mount decides who reads.
    core::permisosBase().giveData(f.handle());
    try {
        qint64 total = 0;
        // The count runs only when progress is listened for and a count query was given; otherwise
        // total stays 0 and the qMax calls below use the rows written so far.
        if (progreso && !consultaCuenta.isEmpty())
            total = Base().query(consultaCuenta).value(0).toLongLong();
        QByteArray buf(kMarcaUtf8);
        buf.append(RegistroCabecera.toUtf8());
        buf.append("\r\n");
        qint64 hechas = 0;
        bool escrito = true;
        std::vector<bool> fechas;
        db::scan(Base(), SentenciaSql, {}, [&](const db::RowView& r) {
            // The date flags come from the first row's column names, once per sheet. With no rows,
            // the sheet holds only the mark and the header.
            if (fechas.empty()) {
                for (int i = 0; i < r.count(); ++i) fechas.push_back(r.name(i).contains(QLatin1String("_dt_"), Qt::CaseInsensitive));
            }
            for (int i = 0; i < r.count(); ++i) {
                if (i) buf.append(',');
                exchange::agregarCampo(buf, r, i, fechas[size_t(i)]);
            }
            buf.append("\r\n");
            ++hechas;
            if (buf.size() >= (1 << 20)) {
                escrito = f.write(buf) == buf.size();
                buf.clear();
                // qMax keeps the fraction at most one: 1200 rows against a count of 1000 report
                // 1200 of 1200.
                if (progreso) progreso(hechas, qMax(total, hechas));
            }
            // Returning false after a short write stops the scan, so no more rows are formatted
            // for a file that will not be committed.
            return escrito;
        });
        if (escrito && !buf.isEmpty()) escrito = f.write(buf) == buf.size();
        if (progreso) progreso(hechas, qMax(total, hechas));
        // Without commit, QSaveFile discards its temporary file, so an earlier sheet of the same
        // name stays as it was.
        if (!escrito || !f.commit())
            return fallar(QStringLiteral("No se pudo escribir el archivo %1").arg(QDir::toNativeSeparators(NombreArchivo)));
    } catch (const db::Exception& e) {
        // A database error from the count or the scan reaches the same box, with its own
        // description.
        return fallar(e.error().description);
    }
    return true;
}

namespace exchange {
namespace {

// The main window's pointer is the hourglass while a sheet is written.
struct Reloj {
    Reloj() { core::setMainWindowHourglass(true); }
    ~Reloj() { core::setMainWindowHourglass(false); }
};

// A progress bar in the main window's status bar while a long sheet is written.
class Progreso {
public:
    // Sheets of at most 300 rows show no bar. The bar is made on the first call that needs one; if
    // the status bar refuses it, it is deleted and the next call tries again.
    void operator()(qint64 hechas, qint64 total)
    {
        if (total <= kFilasConProgreso) return;
        if (!bar_) {
            auto bar = std::make_unique<QProgressBar>();
            bar->setObjectName(QStringLiteral("barPlanilla"));
            bar->setRange(0, 1000);
            if (!core::addToStatusBar(bar.get())) return;
            bar_ = std::move(bar);
            bar_->show();
        }
        // The range 0 to 1000 gives tenths of a percent: 750 rows of 1500 set 500. total is above
        // 300 here, so the divisor is never zero.
        bar_->setValue(int(hechas * 1000 / total));
        bar_->repaint();
    }
    ~Progreso()
    {
        if (bar_) core::removeFromStatusBar(bar_.get());
    }

private:
    std::unique_ptr<QProgressBar> bar_;
};

// The question is asked only after a written sheet; a failed GenerarArchivo has already shown its
// own box.
void generar(const QString& prefijo, const QString& sql, const QString& cabecera, bool conEl, const QString& tablaBase)
{
    const QString ruta = rutaPlanilla(prefijo);
    Export x;
    Progreso barra;
    x.progreso = [&barra](qint64 h, qint64 t) { barra(h, t); };
    x.consultaCuenta = QStringLiteral("select count(*) from ") + tablaBase;
    if (!x.GenerarArchivo(ruta, sql, cabecera)) return;
    const QString pregunta = QStringLiteral("Se ha generado el archivo solicitado con el nombre: %1%2")
                                 .arg(ruta, conEl ? QStringLiteral(". Desea visualizarlo con el Excel ? ")
                                                  : QStringLiteral(". Desea visualizarlo con Excel ? "));
    if (ui::msgBox(pregunta, ui::Buttons::YesNo, ui::Icon::Question, 1, kTitulo) == ui::Yes) x.EjecutarExcel(ruta);
}

// The box comes after the inner block closes, so the hourglass is gone when it appears. An
// exception with empty text shows no box.
void planilla(const QString& prefijo, const QString& sql, const QString& cabecera, bool conEl, const QString& tablaBase)
{
    QString error;
    {
        Reloj reloj;
        try {
            generar(prefijo, sql, cabecera, conEl, tablaBase);
        } catch (const std::exception& e) {
            error = QString::fromLocal8Bit(e.what());
        }
    }
    if (!error.isEmpty())
        ui::msgBox(QStringLiteral("Error en el proceso de Generación del Archivo de Exportación de Datos. Error: ") + error,
                   ui::Buttons::Ok, ui::Icon::Critical, 1, kTitulo);
}

}  // namespace

// Counted against CNV_Contribuyentes. con_dt_fecinsigj and con_dt_feclocal are written as
// dd/mm/yyyy, while con_vc_feccierre has no "_dt_" and stays as stored.
void MnuExpContrib_Click()
{
    planilla(QStringLiteral("EXContrib"),
             QStringLiteral("select con_i_cuit, con_i_inscripcionib, con_vc_razonsoc, con_i_personeriaid, "
                            "con_vc_inscripcionper, con_dt_fecinsigj, con_i_duracion, con_vc_feccierre, con_i_jurLocal, "
                            "con_vc_ingbrutos, con_dt_feclocal, con_i_veska from CNV_Contribuyentes"),
             QStringLiteral("CUIT,NRO. IB,DENOMINACION,NAT. JURIDICA,NRO. INSCRIP. IGJ,FECHA INSCRIP. IGJ,DURAC. AÑOS,"
                            "CIERRE EJERCICIO,JURISD. LOCAL,NRO. I.B. LOCAL,FECHA INSCR. LOCAL,CTRIB. VESKA"),
             false, QStringLiteral("CNV_Contribuyentes"));
}

void mnunomencla_Click()
{
    planilla(QStringLiteral("EXActiv"),
             QStringLiteral("select act_vc_letra, act_i_actividadesid, act_vc_descripcion, act_vc_obs from CNV_Actividades"),
             QStringLiteral("LETRA,CODIGO,DESCRIPCION,OBSERVACIONES"), true, QStringLiteral("CNV_Actividades"));
}

// The inner joins drop a row whose jurisdiction or taxpayer is missing, so the CNV_ContJur count
// is never below the rows written.
void mnuctribxjur_Click()
{
    planilla(QStringLiteral("EXContriJur"),
             QStringLiteral("select coj_i_cuit, con_vc_razonsoc, coj_i_jurisdiccionid, jur_vc_descripcion, coj_dt_fecinic, "
                            "coj_vc_domicilio, coj_dt_fecbaja from CNV_ContJur "
                            "inner join CNV_Jurisdiccion on coj_i_jurisdiccionid = jur_i_jurisdiccionid "
                            "inner join CNV_Contribuyentes on coj_i_cuit = con_i_cuit"),
             QStringLiteral("CUIT,DENOMINACION CTRIB, CODIGO JURISDICC.,NOMBRE JURISDICC., FECHA INICIO, DOMICILIO, "
                            "FECHA DE BAJA"),
             true, QStringLiteral("CNV_ContJur"));
}

void mnuactctrib_Click()
{
    planilla(QStringLiteral("EXContriAct"),
             QStringLiteral("select coa_i_cuit, con_vc_razonsoc, coa_i_actividadesid, act_vc_descripcion, coa_i_codarticulo, "
                            "coa_i_comecializacionid, com_vc_descripcion, coa_i_tipo, coa_dt_fecinic from CNV_ContAct "
                            "inner join CNV_Contribuyentes on con_i_cuit = coa_i_cuit "
                            "inner join CNV_Actividades on coa_i_actividadesid = act_i_actividadesid "
                            "inner join CNV_Comercializacion on coa_i_comecializacionid = com_i_comercializacionid"),
             QStringLiteral("CUIT,DENOMINACION CTRIB, CODIGO ACTIVIDAD,DESCRIPCION ACTIVIDAD,CODIGO ARTICULO,"
                            "CODIGO COMERCIALIZACION,DESCRIPCION COMERCIALIZACION,TIPO, FECHA DE INICIO"),
             true, QStringLiteral("CNV_ContAct"));
}

// ORDER BY 3,5,1 sorts by the third, fifth and first selected columns: dac_i_cuit, then
// dac_i_anticipoanio, then dac_i_jurisdiccionid.
void mnuAnticipos_Click()
{
    planilla(QStringLiteral("EXAntic"),
             QStringLiteral("select dac_i_jurisdiccionid, jur_vc_descripcion, dac_i_cuit, con_vc_razonsoc, dac_i_anticipoanio, "
                            "dac_i_tipodeclaracion, dac_i_nrorectifica, dac_i_actividadesid, act_vc_descripcion, "
                            "dac_i_codarticulo, dac_i_comercializacionid, com_vc_descripcion, dac_f_alicuota, dac_f_baseimp "
                            "from CNV_DecAct "
                            "inner join CNV_Contribuyentes on dac_i_cuit = con_i_cuit "
                            "inner join CNV_Comercializacion on dac_i_comercializacionid = com_i_comercializacionid "
                            "inner join CNV_Actividades on dac_i_actividadesid = act_i_actividadesid "
                            "inner join CNV_Jurisdiccion on dac_i_jurisdiccionid = jur_i_jurisdiccionid"
                            " ORDER BY 3,5,1"),
             QStringLiteral("COD. JURISDICC.,NOMBRE JURISDICC,CUIT,RAZON SOCIAL,ANTICIPO,TIPO DDJJ,NRO. RECTIF.,"
                            "COD. ACTIV., DESCRIPC. ACTIVID., CODIGO ARTICULO,COD. COMERCIALIZ., DESCRIPCION COMERCIALIZ.,"
                            "ALICUOTA,BASE IMPONIBLE"),
             true, QStringLiteral("CNV_DecAct"));
}

// The box is shown whatever DepurarDirectorio returned, even when the folder held no sheet or a
// removal failed.
void mnuDepura_Click()
{
    const QString carpeta = Ruta_Aplicacion() + QStringLiteral("Export");
    Export().DepurarDirectorio(carpeta);
    ui::msgBox(QStringLiteral("Se han borrado los archivos de exportación existentes en el directorio ") + carpeta,
               ui::Buttons::Ok, ui::Icon::Information, 1, kTitulo);
}

}  // namespace exchange
