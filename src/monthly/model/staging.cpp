/*
 * Turns a declaration and its settlement into the flat FormularioCM0304 record and writes it to
 * the two report tables. Armar_Formulario renders every amount as text and counts those too long
 * for their text in desbordes; Linea_Actividad builds each fixed-width activity line.
 * Escribir_Formulario inserts the header, takes its generated number and inserts one detail row
 * under it. Guardar_Formulario and Guardar_Cerrada run that inside a transaction, and
 * Guardar_Cerrada also stores the declaration closed with the new number. The three column-name
 * arrays must stay in the same order as the values Escribir_Formulario binds.
 */
#include "monthly/model/staging.h"

#include "base/numbers.h"
#include "base/text.h"
#include "monthly/model/consulta34.h"
#include "monthly/model/liquidacion.h"
#include "base/dates.h"
#include "monthly/model/rubro1.h"

#include <array>
#include <span>

namespace monthly {

QString Texto_AntAnioRec(const ClaveDeclaracion& c)
{
    // Rectifications 0 to 99 are written as two digits directly, so 3 gives "-03" after the period
    // text. Other values go through arg with a zero-padded width of two, so 150 gives "-150".
    if (c.rectifica < 0 || c.rectifica > 99)
        return c.periodo.texto() + QLatin1Char('-') + QStringLiteral("%1").arg(c.rectifica, 2, 10, QLatin1Char('0'));
    QString t = c.periodo.texto();
    t.reserve(t.size() + 3);
    t.append(QLatin1Char('-'));
    t.append(QChar(char16_t(u'0' + c.rectifica / 10)));
    t.append(QChar(char16_t(u'0' + c.rectifica % 10)));
    return t;
}

QString Linea_Actividad(const FilaRubro1& fila, int* desbordes)
{
    // The cells as the grid shows them (Celdas_DeFila), each in its place.
    const QString base = Texto_Contado(Formatear_Importe(fila.base), desbordes);
    // Exempt rows show fixed marks in the rate and tax cells; their base is still formatted.
    const QString alicuota = fila.exento ? kExentoAlicuota : Texto_Contado(Formatear_Importe(fila.alicuota), desbordes);
    const QString impuesto = fila.exento ? kExentoImpuesto : Texto_Contado(Formatear_Importe(fila.impuesto), desbordes);
    QString codigo = fila.actividad.codigo;
    // The code cell loses its "/" before padding: "011112/0" becomes "0111120", seven characters.
    codigo.remove(QLatin1Char('/'));
    QString l;
    // The widths and separators add up to 153: 2, 2, 7, 1, 90, 2, 20, 2, 5, 2, 20.
    l.reserve(153);
    Agregar_Espacios(l, fila.actividad.articulo, 2);
    l.append(QLatin1String("  "));
    Agregar_Ceros(l, codigo, 7);
    l.append(QLatin1Char(' '));
    Agregar_Espacios(l, fila.actividad.descripcion, 90);
    l.append(QLatin1String("  "));
    Agregar_Espacios(l, base, 20, false);
    l.append(QLatin1String("  "));
    Agregar_Espacios(l, alicuota, 5);
    l.append(QLatin1String("  "));
    Agregar_Espacios(l, impuesto, 20, false);
    return l;
}

qint64 Binario_Jurisdicciones(const QList<int>& jurisdicciones)
{
    qint64 suma = 0;
    // Bits are added, not OR'd: {901, 903} gives 1 + 4 = 5, while a repeated 902 adds 2 twice and
    // gives 4. qAbs makes 900 land on the same bit as 902.
    for (int j : jurisdicciones) suma += qint64(1) << qAbs(j - 901);
    return suma;
}

FormularioCM0304 Armar_Formulario(const Declaracion& d, const Liquidacion& l, const DatosFormulario& x)
{
    FormularioCM0304 r;
    // The amounts' texts; one too long for its text is counted for the caller to warn of.
    const auto texto = [&r](const TextoNumero& n) {
        if (n.desborde) ++r.desbordes;
        return n.texto;
    };
    // t renders amounts stored in the declaration, and f renders the settlement's computed
    // Decimals with two decimals. Both pass through texto, so every overflow is counted.
    const auto t = [&texto](const Importe& i) { return texto(Formatear_Importe(i)); };
    const auto f = [&texto](const Decimal& v) { return texto(Formatear_Numero(v, 2)); };
    const ClaveDeclaracion& c = d.clave;
    const bool cm04 = c.tipo == 4;
    const bool original = d.caracter == Caracter::Original;

    r.cuit = c.cuit;
    r.tipo = c.tipo;
    r.fecha = Texto_FechaHora(x.momento);
    r.razSoc = Sql_Texto(x.razonSocial);
    r.jurSede = x.jurSede;
    r.antAnioRec = Texto_AntAnioRec(c);
    // An invalid due date leaves the blank date mask.
    r.fecVto = d.vencimiento.isValid() ? Texto_Fecha(d.vencimiento) : QStringLiteral("  /  /    ");
    r.nroInsc = Inscripcion_Mostrada(x.inscripcion);
    r.totRubro1 = f(l.totalRubro1);
    r.sdoFav = t(d.saldoFavor);
    r.ret = t(d.retenciones);
    r.percep = t(d.percepciones);
    r.pagNB = f(l.pagosNoBancarios);
    r.otrosCred = f(l.otrosCreditos);
    r.subFDGR = f(l.subtotalDGR);
    r.subFCon = f(l.subtotalContribuyente);
    r.otrosDeb = f(l.otrosDebitos);
    r.intereses = t(d.intereses);
    r.subTot2 = f(l.totalRubro2);
    r.creditos = t(d.creditos);
    r.monto = f(l.montoPagar);
    r.total2 = f(l.totalFavorContribuyente);
    // A CM04 leaves coefUni and totPais as default QVariants. For a CM03 the coefficient is
    // rendered with four decimals.
    if (!cm04) {
        r.coefUni = Sql_Texto(texto(Formatear_Importe(d.coefUnificado, 4)));
        r.totPais = Sql_Texto(t(d.totIngPais));
    }
    r.juris = x.jurisdiccion;
    r.presentacion = original ? 0 : 1;
    // Originals give 0. A rectification gives 1 for Motivo::Autodeterminacion and 2 for any other
    // reason.
    r.motivo = original ? 0 : d.motivo == Motivo::Autodeterminacion ? 1 : 2;
    // The cuit is zero-padded to eleven digits and split 2-8-1: 20123456789 becomes
    // "20-12345678-9".
    const QString cuit = QStringLiteral("%1").arg(c.cuit, 11, 10, QLatin1Char('0'));
    r.cuitFmt = cuit.left(2) + QLatin1Char('-') + cuit.mid(2, 8) + QLatin1Char('-') + cuit.right(1);
    r.bonosPNB = t(d.bonosPNB);
    r.compenPNB = t(d.compensaPNB);
    r.otrosPNB = t(d.otrosPNB);
    r.adicOC = t(d.adicionalOC);
    r.saldoOC = t(d.saldoOC);
    r.otrosOC = t(d.otrosOC);
    r.adicOD = t(d.adicionalOD);
    r.recOD = t(d.recargosOD);
    r.otrosOD = t(d.otrosOD);
    if (cm04) {
        r.anticipo04 = t(d.anticipo04);
        r.reten04 = t(d.retYPers04);
        r.otros04 = t(d.otros04);
        r.suma104 = t(d.sumaEsta04);
        r.suma204 = t(d.sumaTodas04);
        r.base104 = t(d.baseEsta04);
        r.base204 = t(d.baseTodas04);
        r.impuesto104 = t(d.impEsta04);
        r.impuesto204 = t(d.impTodas04);
        r.subtotal04 = f(l.subtotal04);
    }
    // Only a positive amount to pay with noDeposita unset marks the form as paid.
    r.pagado = l.montoPagar > Decimal() && !d.noDeposita ? QStringLiteral("1") : QStringLiteral("0");
    r.binarioDeJur = Binario_Jurisdicciones(x.jurisdicciones);
    r.veska = x.veska;
    // Lines follow the declaration's row order and share the form's overflow counter.
    for (const FilaRubro1& fila : d.actividades) r.lineas << Linea_Actividad(fila, &r.desbordes);
    return r;
}

std::optional<qint64> Jurisdiccion_Sede(db::Database& base, qint64 cuit)
{
    const db::Recordset rs =
        base.query(QStringLiteral("select Dom_i_Provincia from CNV_Domicilio where Dom_i_Cuit = ?"), {cuit});
    // Without an address row there is no seat; with several rows, the first one returned is used.
    if (rs.eof()) return std::nullopt;
    return rs.integer(QStringLiteral("Dom_i_Provincia"));
}

namespace {

// The header's columns in the order they are written; the ten CM04 ones sit before the last three.
const char* const kColumnasCabecera[] = {
    "Prd_i_Cuit",         "Prd_i_Tipo",       "Prd_i_Impreso",     "Prd_vc_Fecha",       "Prd_vc_RazSoc",
    "Prd_vc_JurSede",     "Prd_vc_AntAnioRec", "Prd_vc_FecVto",    "Prd_vc_NroInsc",     "Prd_vc_TotRubro1",
    "Prd_vc_SdoFav",      "Prd_vc_Ret",       "Prd_vc_Percep",     "Prd_vc_PagNB",       "Prd_vc_OtrosCred",
    "Prd_vc_SubFDGR",     "Prd_vc_SubFCon",   "Prd_vc_OtrosDeb",   "Prd_vc_Intereses",   "Prd_vc_SubTot2",
    "Prd_vc_Creditos",    "Prd_vc_Monto",     "Prd_vc_Total2",     "Prd_vc_CoefUni",     "Prd_vc_TotPais",
    "Prd_vc_Juris",       "Prd_i_Presentacion", "Prd_i_Motivo",    "Prd_vc_Cuitfmt",     "Prd_vc_BonosPNB",
    "Prd_vc_CompenPNB",   "Prd_vc_OtrosPNB",  "Prd_vc_AdicOC",     "Prd_vc_SaldoOC",     "Prd_vc_OtrosOC",
    "Prd_vc_AdicOD",      "Prd_vc_RecOD",     "Prd_vc_OtrosOD",
};
const char* const kColumnasCM04[] = {
    "Prd_vc_Anticipo04", "Prd_vc_Reten04",  "Prd_vc_Otros04",     "Prd_vc_Suma104",     "Prd_vc_Suma204",
    "Prd_vc_Base104",    "Prd_vc_Base204",  "Prd_vc_Impuesto104", "Prd_vc_Impuesto204", "Prd_vc_Subtotal04",
};
const char* const kColumnasFinales[] = {"Prd_vc_Pagado", "Prd_i_BinarioDeJur", "Prd_i_Veska"};

// The header's insert, with or without the CM04 columns; made once.
QString insertarCabecera(bool cm04)
{
    QStringList nombres, marcas;
    // Generic so that it takes each column array with its own length. Every name gets one "?"
    // marker, so names and markers stay equal in number.
    const auto agregar = [&](const auto& columnas) {
        for (const char* c : columnas) {
            nombres << QLatin1String(c);
            marcas << QStringLiteral("?");
        }
    };
    agregar(kColumnasCabecera);
    if (cm04) agregar(kColumnasCM04);
    agregar(kColumnasFinales);
    return QStringLiteral("insert into CNV_PadronRptCM0304 (%1) values (%2)")
        .arg(nombres.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
}

}  // namespace

qint64 Escribir_Formulario(db::Database& base, const FormularioCM0304& f)
{
    // The detail row has ten line columns, so more lines are rejected before anything is written.
    // The error is also set as the current one before throwing.
    if (f.lineas.size() > 10) {
        const db::Error e{db::err::Other, QStringLiteral("Formulario incompleto")};
        db::setCurrentError(e);
        throw db::Exception(e);
    }
    // Both statements are built once per process; the CM04 one has ten more columns.
    static const QString sqlCM03 = insertarCabecera(false), sqlCM04 = insertarCabecera(true);
    const bool cm04 = f.tipo == 4;
    // The values in the columns' order: the header's, the CM04's for a CM04, the final ones.
    std::array<db::Value, std::size(kColumnasCabecera) + std::size(kColumnasCM04) + std::size(kColumnasFinales)> valores{
        f.cuit,      f.tipo,     0,          f.fecha,      f.razSoc,    f.jurSede,  f.antAnioRec, f.fecVto,
        f.nroInsc,   f.totRubro1, f.sdoFav,  f.ret,        f.percep,    f.pagNB,    f.otrosCred,  f.subFDGR,
        f.subFCon,   f.otrosDeb, f.intereses, f.subTot2,   f.creditos,  f.monto,    f.total2,     f.coefUni,
        f.totPais,   f.juris,    f.presentacion, f.motivo, f.cuitFmt,   f.bonosPNB, f.compenPNB,  f.otrosPNB,
        f.adicOC,    f.saldoOC,  f.otrosOC,  f.adicOD,     f.recOD,     f.otrosOD};
    // The third value, 0, fills Prd_i_Impreso. n starts at the header's 38 values; a CM04 adds ten
    // and the final three bring it to 51, while a CM03 stops at 41.
    size_t n = std::size(kColumnasCabecera);
    if (cm04)
        for (const QString* v : {&f.anticipo04, &f.reten04, &f.otros04, &f.suma104, &f.suma204, &f.base104, &f.base204,
                                 &f.impuesto104, &f.impuesto204, &f.subtotal04})
            valores[n++] = *v;
    valores[n++] = f.pagado;
    valores[n++] = f.binarioDeJur;
    valores[n++] = f.veska;
    // The span passes only the first n values, so a CM03 binds none of the slots kept for CM04
    // columns.
    base.run(cm04 ? sqlCM04 : sqlCM03, std::span(valores.data(), n));
    // The new header's generated id becomes the report number that the detail row and the callers
    // use.
    const qint64 numero = base.lastInsertId();
    // Detail rows left at or above the new number by forms whose headers are gone.
    base.execute(QStringLiteral("delete from CNV_PadronRpt2CM0304 where Prd_i_NumRep >= ?"), {numero},
                 db::OnError::Ignore);
    // Slots beyond the form's lines stay default QVariants: three lines fill Prd_vc_Act1 to Act3
    // and leave Act4 to Act10 empty.
    std::array<QVariant, 10> lineas;
    for (int k = 0; k < f.lineas.size(); ++k) lineas[size_t(k)] = Sql_Texto(f.lineas.at(k));
    const db::Value detalle[] = {numero,    f.cuit,    lineas[0], lineas[1], lineas[2], lineas[3],
                                 lineas[4], lineas[5], lineas[6], lineas[7], lineas[8], lineas[9]};
    base.run(QStringLiteral("insert into CNV_PadronRpt2CM0304 (Prd_i_NumRep, Prd_i_Cuit, Prd_vc_Act1, Prd_vc_Act2, "
                            "Prd_vc_Act3, Prd_vc_Act4, Prd_vc_Act5, Prd_vc_Act6, Prd_vc_Act7, Prd_vc_Act8, "
                            "Prd_vc_Act9, Prd_vc_Act10) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             detalle);
    return numero;
}

qint64 Guardar_Formulario(db::Database& base, const FormularioCM0304& f)
{
    // commit is reached only when both inserts return, so a thrown db::Exception skips it.
    db::Transaction t(base);
    const qint64 numero = Escribir_Formulario(base, f);
    t.commit();
    return numero;
}

qint64 Guardar_Cerrada(db::Database& base, const Declaracion& d, const FormularioCM0304& f, Etapa& etapa)
{
    // Settles the declaration itself with liquidar before delegating.
    return Guardar_Cerrada(base, d, liquidar(d), f, etapa);
}

qint64 Guardar_Cerrada(db::Database& base, const Declaracion& d, const Liquidacion& l, const FormularioCM0304& f,
                       Etapa& etapa)
{
    db::Transaction t(base);
    // etapa is set before each write, so when one throws the caller sees which step was running.
    etapa = Etapa::Formulario;
    // The caller's declaration stays unchanged; only the copy is marked closed and numbered.
    Declaracion cerrada = d;
    cerrada.cerrada = true;
    // No_Deposita, with the settlement in hand.
    cerrada.noDeposita = d.noDeposita || Sin_Deposito(l);
    // The form is written first because the declaration stores its report number.
    cerrada.numRep = Escribir_Formulario(base, f);
    etapa = Etapa::Declaracion;
    // Closing changes neither the rows nor the amounts: the settlement's tax is the stored one.
    Escribir_Declaracion(base, cerrada, l.impuestos);
    t.commit();
    return cerrada.numRep;
}

}  // namespace monthly
