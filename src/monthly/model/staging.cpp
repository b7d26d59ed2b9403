#include "monthly/model/staging.h"

#include "base/numbers.h"
#include "base/text.h"
#include "monthly/model/consulta34.h"
#include "monthly/model/liquidacion.h"

namespace monthly {

QString Texto_AntAnioRec(const ClaveDeclaracion& c)
{
    return c.periodo.texto() + QLatin1Char('-') + QStringLiteral("%1").arg(c.rectifica, 2, 10, QLatin1Char('0'));
}

QString Linea_Actividad(const FilaRubro1& fila, int* desbordes)
{
    const QStringList c = Celdas_DeFila(fila, desbordes);
    const QString blancos2 = QStringLiteral("  ");
    return Completar_Espacios(c[0], 2) + blancos2 + Completar_Ceros(QString(c[1]).remove(QLatin1Char('/')), 7) +
           QLatin1Char(' ') + Completar_Espacios(c[2], 90) + blancos2 + Completar_Espacios(c[3], 20, false) + blancos2 +
           Completar_Espacios(c[4], 5) + blancos2 + Completar_Espacios(c[5], 20, false);
}

qint64 Binario_Jurisdicciones(const QList<int>& jurisdicciones)
{
    qint64 suma = 0;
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
    const auto t = [&texto](const Importe& i) { return texto(Formatear_Importe(i)); };
    const auto f = [&texto](const Decimal& v) { return texto(Formatear_Numero(v, 2)); };
    const ClaveDeclaracion& c = d.clave;
    const bool cm04 = c.tipo == 4;
    const bool original = d.caracter == Caracter::Original;

    r.cuit = c.cuit;
    r.tipo = c.tipo;
    r.fecha = x.momento.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    r.razSoc = Sql_Texto(x.razonSocial);
    r.jurSede = x.jurSede;
    r.antAnioRec = Texto_AntAnioRec(c);
    r.fecVto = d.vencimiento.isValid() ? d.vencimiento.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("  /  /    ");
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
    if (!cm04) {
        r.coefUni = Sql_Texto(texto(Formatear_Importe(d.coefUnificado, 4)));
        r.totPais = Sql_Texto(t(d.totIngPais));
    }
    r.juris = x.jurisdiccion;
    r.presentacion = original ? 0 : 1;
    r.motivo = original ? 0 : d.motivo == Motivo::Autodeterminacion ? 1 : 2;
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
    r.pagado = l.montoPagar > Decimal() && !d.noDeposita ? QStringLiteral("1") : QStringLiteral("0");
    r.binarioDeJur = Binario_Jurisdicciones(x.jurisdicciones);
    r.veska = x.veska;
    for (const FilaRubro1& fila : d.actividades) r.lineas << Linea_Actividad(fila, &r.desbordes);
    return r;
}

std::optional<qint64> Jurisdiccion_Sede(db::Database& base, qint64 cuit)
{
    const db::Recordset rs =
        base.query(QStringLiteral("select Dom_i_Provincia from CNV_Domicilio where Dom_i_Cuit = ?"), {cuit});
    if (rs.eof()) return std::nullopt;
    return rs.integer(QStringLiteral("Dom_i_Provincia"));
}

qint64 Escribir_Formulario(db::Database& base, const FormularioCM0304& f)
{
    struct Columna {
        const char* nombre;
        QVariant valor;
    };
    QList<Columna> columnas{
        {"Prd_i_Cuit", f.cuit},          {"Prd_i_Tipo", f.tipo},          {"Prd_i_Impreso", 0},
        {"Prd_vc_Fecha", f.fecha},       {"Prd_vc_RazSoc", f.razSoc},     {"Prd_vc_JurSede", f.jurSede},
        {"Prd_vc_AntAnioRec", f.antAnioRec}, {"Prd_vc_FecVto", f.fecVto}, {"Prd_vc_NroInsc", f.nroInsc},
        {"Prd_vc_TotRubro1", f.totRubro1}, {"Prd_vc_SdoFav", f.sdoFav},   {"Prd_vc_Ret", f.ret},
        {"Prd_vc_Percep", f.percep},     {"Prd_vc_PagNB", f.pagNB},       {"Prd_vc_OtrosCred", f.otrosCred},
        {"Prd_vc_SubFDGR", f.subFDGR},   {"Prd_vc_SubFCon", f.subFCon},   {"Prd_vc_OtrosDeb", f.otrosDeb},
        {"Prd_vc_Intereses", f.intereses}, {"Prd_vc_SubTot2", f.subTot2}, {"Prd_vc_Creditos", f.creditos},
        {"Prd_vc_Monto", f.monto},       {"Prd_vc_Total2", f.total2},     {"Prd_vc_CoefUni", f.coefUni},
        {"Prd_vc_TotPais", f.totPais},   {"Prd_vc_Juris", f.juris},       {"Prd_i_Presentacion", f.presentacion},
        {"Prd_i_Motivo", f.motivo},      {"Prd_vc_Cuitfmt", f.cuitFmt},   {"Prd_vc_BonosPNB", f.bonosPNB},
        {"Prd_vc_CompenPNB", f.compenPNB}, {"Prd_vc_OtrosPNB", f.otrosPNB}, {"Prd_vc_AdicOC", f.adicOC},
        {"Prd_vc_SaldoOC", f.saldoOC},   {"Prd_vc_OtrosOC", f.otrosOC},   {"Prd_vc_AdicOD", f.adicOD},
        {"Prd_vc_RecOD", f.recOD},       {"Prd_vc_OtrosOD", f.otrosOD},
    };
    if (f.tipo == 4)
        columnas += {{"Prd_vc_Anticipo04", f.anticipo04}, {"Prd_vc_Reten04", f.reten04},
                     {"Prd_vc_Otros04", f.otros04},       {"Prd_vc_Suma104", f.suma104},
                     {"Prd_vc_Suma204", f.suma204},       {"Prd_vc_Base104", f.base104},
                     {"Prd_vc_Base204", f.base204},       {"Prd_vc_Impuesto104", f.impuesto104},
                     {"Prd_vc_Impuesto204", f.impuesto204}, {"Prd_vc_Subtotal04", f.subtotal04}};
    columnas += {{"Prd_vc_Pagado", f.pagado}, {"Prd_i_BinarioDeJur", f.binarioDeJur}, {"Prd_i_Veska", f.veska}};
    if (f.lineas.size() > 10) {
        const db::Error e{db::err::Other, QStringLiteral("Formulario incompleto")};
        db::setCurrentError(e);
        throw db::Exception(e);
    }
    QStringList nombres, marcas;
    QList<QVariant> valores;
    for (const Columna& c : columnas) {
        nombres << QLatin1String(c.nombre);
        marcas << QStringLiteral("?");
        valores << c.valor;
    }
    base.execute(QStringLiteral("insert into CNV_PadronRptCM0304 (%1) values (%2)")
                     .arg(nombres.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                 valores);
    const qint64 numero = base.lastInsertId();
    // Detail rows left at or above the new number by forms whose headers are gone.
    base.execute(QStringLiteral("delete from CNV_PadronRpt2CM0304 where Prd_i_NumRep >= ?"), {numero},
                 db::OnError::Ignore);
    QList<QVariant> detalle{numero, f.cuit};
    for (int k = 0; k < 10; ++k) detalle << (k < f.lineas.size() ? Sql_Texto(f.lineas.at(k)) : QVariant());
    base.execute(QStringLiteral("insert into CNV_PadronRpt2CM0304 (Prd_i_NumRep, Prd_i_Cuit, Prd_vc_Act1, Prd_vc_Act2, "
                                "Prd_vc_Act3, Prd_vc_Act4, Prd_vc_Act5, Prd_vc_Act6, Prd_vc_Act7, Prd_vc_Act8, "
                                "Prd_vc_Act9, Prd_vc_Act10) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 detalle);
    return numero;
}

qint64 Guardar_Formulario(db::Database& base, const FormularioCM0304& f)
{
    db::Transaction t(base);
    const qint64 numero = Escribir_Formulario(base, f);
    t.commit();
    return numero;
}

qint64 Guardar_Cerrada(db::Database& base, const Declaracion& d, const FormularioCM0304& f, Etapa& etapa)
{
    db::Transaction t(base);
    etapa = Etapa::Formulario;
    Declaracion cerrada = d;
    cerrada.cerrada = true;
    cerrada.noDeposita = No_Deposita(d);
    cerrada.numRep = Escribir_Formulario(base, f);
    etapa = Etapa::Declaracion;
    Escribir_Declaracion(base, cerrada);
    t.commit();
    return cerrada.numRep;
}

}  // namespace monthly
