/*
 * Writes the payments file: every closed declaration of kind 3 or 4, one coded record per line,
 * and reports the ones left out. Leer_Declaraciones_Pagos reads the declarations in one scan,
 * indexing each by its five-part key, and attaches activities from a second scan through that
 * index. A bad value is kept as the declaration's reason rather than stopping the read.
 * Escribir_Archivo_Pagos codes each declaration with no reason, builds the whole file in memory
 * and commits it through QSaveFile. Exportar_Pagos runs this under the busy state and lists the
 * omissions in a box.
 */
#include "exchange/exportar_pagos.h"

#include "core/busy.h"
#include "base/numbers.h"
#include "core/session.h"
#include "platform/db/Scan.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QSaveFile>

#include <map>
#include <stdexcept>
#include <tuple>

namespace exchange {

namespace {

// The declarations the export writes: closed, of kind 3 or 4.
constexpr int kCerrada = 1;
constexpr int kCM03 = 3;
constexpr int kCM04 = 4;

// The boxes name at most this many declarations left out.
constexpr int kOmitidasEnCaja = 20;

using Clave = std::tuple<qint64, int, int, int, int>;  // CUIT, period, jurisdiction, kind, number

// A stored number as an exact decimal: Null reads 0; a value that is no finite number gives
// nothing.
std::optional<Decimal> numero(const db::RowView& r, int i)
{
    // Any standard exception from Decimal's conversions is swallowed here and gives nothing, the
    // same as a Blob.
    try {
        switch (r.type(i)) {
        case db::RowView::Null: return Decimal();
        case db::RowView::Integer: return Decimal(static_cast<long long>(r.integer(i)));
        case db::RowView::Real: return Decimal::fromDouble(r.real(i));
        case db::RowView::Text: return Decimal::fromVariant(QString::fromUtf8(r.utf8(i)));
        case db::RowView::Blob: break;
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// The columns of CNV_Declaraciones read, in this order.
const char* const kColumnas[] = {
    "Dec_i_Cuit", "Dec_i_AnticipoAnio", "Dec_i_JurisdiccionID", "Dec_i_TipoDeclaracion", "Dec_i_NroRectifica",
    "Dec_dt_FecVenc", "Dec_i_Caracter", "Dec_i_Pago",
    // 8: the CM04 block.
    "Dec_f_Anticipo04", "Dec_f_RetYPers04", "Dec_f_Otros04", "Dec_f_SumaEsta04", "Dec_f_BaseEsta04", "Dec_f_ImpEsta04",
    "Dec_f_SumaTodas04", "Dec_f_BaseTodas04", "Dec_f_ImpTodas04",
    // 17: the CM03 block.
    "Dec_f_TotIngresos", "Dec_f_CoefUnificado",
    // 19: the fourteen amounts in the record's order.
    "Dec_f_BonosPNB", "Dec_f_CompensaPNB", "Dec_f_OtrosPNB", "Dec_f_AdicionalOC", "Dec_f_SaldoOC", "Dec_f_OtrosOC",
    "Dec_f_AdicionalOD", "Dec_f_RecargosOD", "Dec_f_OtrosOD", "Dec_f_Retensiones", "Dec_f_Persepciones",
    "Dec_f_SaldoFavor", "Dec_f_Intereses", "Dec_f_Creditos"};
// The static_assert checks only the total column count against kCantRubro2; the two start
// positions must still match the index comments in kColumnas.
constexpr int kPrimerImporte = 8;
constexpr int kPrimerRubro2 = 19;
static_assert(std::size(kColumnas) == kPrimerRubro2 + monthly::pagos::kCantRubro2);

QString listaColumnas()
{
    QStringList l;
    for (const char* c : kColumnas) l << QLatin1String(c);
    return l.join(QStringLiteral(", "));
}

// The error is recorded through db::recordError and thrown as a db::Exception, so a file failure
// takes the database failure's path in Exportar_Pagos.
[[noreturn]] void falloArchivo(int numero, const QString& descripcion)
{
    const db::Error e{numero, descripcion};
    db::recordError(e);
    throw db::Exception(e);
}

// 202305 with rectification 1 gives "05/2023-01": the last two digits, then the rest, then the
// rectification, each zero-padded.
QString periodoTexto(int anticipoAnio, int rectifica)
{
    return QStringLiteral("%1/%2-%3")
        .arg(anticipoAnio % 100, 2, 10, QLatin1Char('0'))
        .arg(anticipoAnio / 100, 4, 10, QLatin1Char('0'))
        .arg(rectifica, 2, 10, QLatin1Char('0'));
}

}  // namespace

QList<DeclaracionLeida> Leer_Declaraciones_Pagos(db::Database& base)
{
    QList<DeclaracionLeida> lista;
    // Maps each declaration's key to its position in lista, so the activity scan can attach rows
    // in place.
    std::map<Clave, qsizetype> indice;
    db::scan(base,
             QStringLiteral("select %1 from CNV_Declaraciones where Dec_i_Cerrada = ? and Dec_i_TipoDeclaracion in (?, ?) "
                            "order by Dec_i_Cuit, Dec_i_AnticipoAnio, Dec_i_JurisdiccionID, Dec_i_TipoDeclaracion, "
                            "Dec_i_NroRectifica")
                 .arg(listaColumnas()),
             {kCerrada, kCM03, kCM04}, [&](const db::RowView& r) {
                 DeclaracionLeida leida;
                 monthly::DeclaracionPagos& d = leida.declaracion;
                 d.cuit = r.integer(0);
                 d.anticipoAnio = int(r.integer(1));
                 d.jurisdiccion = int(r.integer(2));
                 d.tipo = int(r.integer(3));
                 d.rectifica = int(r.integer(4));
                 d.vencimiento = db::toDate(QString::fromUtf8(r.utf8(5)));
                 // A Null character or payment flag is no code: the declaration is left out, saying so.
                 for (int i : {6, 7})
                     if (r.type(i) == db::RowView::Null && leida.motivo.isEmpty())
                         leida.motivo = QStringLiteral("el valor de %1 está vacío").arg(QLatin1String(kColumnas[i]));
                 // A Null code becomes -1 only after its reason is set, so Escribir_Archivo_Pagos
                 // never codes it.
                 d.caracter = r.type(6) == db::RowView::Null ? -1 : int(r.integer(6));
                 d.pago = r.type(7) == db::RowView::Null ? -1 : int(r.integer(7));
                 Decimal* const importes[] = {&d.anticipo04,  &d.retYPers04,  &d.otros04,    &d.sumaEsta04,
                                              &d.baseEsta04,  &d.impEsta04,   &d.sumaTodas04, &d.baseTodas04,
                                              &d.impTodas04,  &d.totIngresos, &d.coefUnificado};
                 const auto leer = [&](int i, Decimal& destino) {
                     const auto v = numero(r, i);
                     // Only the first problem is kept, since later ones find motivo set. A bad
                     // amount still becomes 0, so the struct is complete.
                     if (!v && leida.motivo.isEmpty())
                         leida.motivo = QStringLiteral("el valor de %1 no es un número").arg(QLatin1String(kColumnas[i]));
                     destino = v.value_or(Decimal());
                 };
                 // Columns 8 to 18 fill the eleven fixed amounts through importes, whose order
                 // must follow kColumnas; column 19 onward fills rubro2.
                 for (int i = kPrimerImporte; i < kPrimerRubro2; ++i) leer(i, *importes[i - kPrimerImporte]);
                 for (int i = 0; i < monthly::pagos::kCantRubro2; ++i) leer(kPrimerRubro2 + i, d.rubro2[size_t(i)]);
                 // Taken before the append, lista.size() is the index the new entry gets.
                 indice[Clave{d.cuit, d.anticipoAnio, d.jurisdiccion, d.tipo, d.rectifica}] = lista.size();
                 lista.append(std::move(leida));
                 return true;
             });

    // The activities of the same declarations; the primary key makes the order total.
    db::scan(base,
             QStringLiteral(
                 "select a.Dac_i_Cuit, a.Dac_i_AnticipoAnio, a.Dac_i_JurisdiccionID, a.Dac_i_TipoDeclaracion, "
                 "a.Dac_i_NroRectifica, a.Dac_i_ActividadesID, a.Dac_i_CodArticulo, a.Dac_i_ComercializacionID, "
                 "a.Dac_f_Alicuota, a.Dac_f_BaseImp from CNV_DecAct a join CNV_Declaraciones d on "
                 "d.Dec_i_Cuit = a.Dac_i_Cuit and d.Dec_i_AnticipoAnio = a.Dac_i_AnticipoAnio and "
                 "d.Dec_i_JurisdiccionID = a.Dac_i_JurisdiccionID and d.Dec_i_TipoDeclaracion = a.Dac_i_TipoDeclaracion and "
                 "d.Dec_i_NroRectifica = a.Dac_i_NroRectifica "
                 "where d.Dec_i_Cerrada = ? and d.Dec_i_TipoDeclaracion in (?, ?) "
                 "order by a.Dac_i_Cuit, a.Dac_i_AnticipoAnio, a.Dac_i_JurisdiccionID, a.Dac_i_TipoDeclaracion, "
                 "a.Dac_i_NroRectifica, a.Dac_i_ActividadesID, a.Dac_i_CodArticulo, a.Dac_i_ComercializacionID"),
             {kCerrada, kCM03, kCM04}, [&](const db::RowView& r) {
                 const auto it = indice.find(Clave{r.integer(0), int(r.integer(1)), int(r.integer(2)),
                                                   int(r.integer(3)), int(r.integer(4))});
                 // An activity whose declaration is not in the index is skipped.
                 if (it == indice.end()) return true;
                 DeclaracionLeida& leida = lista[it->second];
                 monthly::ActividadDeclarada a;
                 a.actividad = r.integer(5);
                 a.articulo = r.integer(6);
                 a.comercializacion = r.integer(7);
                 // A Null rate keeps the default with no reason; a Null base reads 0 through
                 // numero, also with no reason.
                 if (r.type(8) != db::RowView::Null) {
                     const auto v = numero(r, 8);
                     if (!v && leida.motivo.isEmpty()) leida.motivo = QStringLiteral("la alícuota de una actividad no es un número");
                     a.alicuota = v.value_or(Decimal());
                 }
                 const auto b = numero(r, 9);
                 if (!b && leida.motivo.isEmpty()) leida.motivo = QStringLiteral("la base imponible de una actividad no es un número");
                 a.base = b.value_or(Decimal());
                 leida.declaracion.actividades.append(a);
                 return true;
             });
    return lista;
}

ResultadoExportacion Escribir_Archivo_Pagos(db::Database& base, const QString& archivo)
{
    // Everything is read and coded before the file is touched, so a database failure leaves it
    // as it was.
    const QList<DeclaracionLeida> declaraciones = Leer_Declaraciones_Pagos(base);
    ResultadoExportacion resultado;
    QByteArray contenido;
    // Reserves, per declaration, the record's fixed length plus two bytes for CR LF.
    contenido.reserve(declaraciones.size() * (monthly::kLargoRegistroPagos + 2));
    for (const DeclaracionLeida& leida : declaraciones) {
        const monthly::DeclaracionPagos& d = leida.declaracion;
        const monthly::RegistroEscrito r =
            leida.motivo.isEmpty() ? monthly::Codificar_Registro(d) : monthly::RegistroEscrito{QByteArray(), leida.motivo};
        if (!r.escrito()) {
            resultado.omitidas.append({d.cuit, d.anticipoAnio, d.rectifica, d.jurisdiccion, d.tipo, r.motivo});
            continue;
        }
        contenido.append(r.linea);
        contenido.append("\r\n");
        ++resultado.escritas;
    }

    const QString nativo = QDir::toNativeSeparators(archivo);
    // With no declarations, the file is still replaced by an empty one. A failed open or write
    // throws before commit, leaving any earlier file as it was.
    QSaveFile f(archivo);
    if (!f.open(QIODevice::WriteOnly)) falloArchivo(db::err::CannotOpen, QStringLiteral("No se puede crear el archivo %1").arg(nativo));
    if (f.write(contenido) != contenido.size() || !f.commit())
        falloArchivo(db::err::Io, QStringLiteral("No se pudo escribir el archivo %1").arg(nativo));
    return resultado;
}

QString Texto_Omitidas(const QList<DeclaracionOmitida>& omitidas)
{
    QString t = QStringLiteral("Las siguientes declaraciones no se exportaron:");
    // Each line follows a CR. With 23 omitted, the box lists 20 and ends "y 3 más.".
    for (int i = 0; i < omitidas.size() && i < kOmitidasEnCaja; ++i) {
        const DeclaracionOmitida& o = omitidas[i];
        t += QStringLiteral("\rCUIT %1 - CM0%2 %3 - Jurisdicción %4: %5")
                 .arg(o.cuit)
                 .arg(o.tipo)
                 .arg(periodoTexto(o.anticipoAnio, o.rectifica))
                 .arg(o.jurisdiccion)
                 .arg(o.motivo);
    }
    if (omitidas.size() > kOmitidasEnCaja) t += QStringLiteral("\ry %1 más.").arg(omitidas.size() - kOmitidasEnCaja);
    return t;
}

bool Exportar_Pagos()
{
    core::Espera espera;
    try {
        const ResultadoExportacion r =
            Escribir_Archivo_Pagos(Base(), Ruta_Aplicacion() + QLatin1String(kArchivoExportacionPagos));
        // The busy state is removed before any box, on both paths.
        espera.quitar();
        if (!r.omitidas.isEmpty()) ui::msgBox(Texto_Omitidas(r.omitidas), ui::Buttons::Ok, ui::Icon::Information);
        // Omissions do not fail the export: the other records are written and true is returned.
        return true;
    } catch (const db::Exception&) {
        espera.quitar();
        // Only db::Exception is caught here, which includes the file failures falloArchivo throws.
        Mostrar_Error();
        return false;
    }
}

}  // namespace exchange
