/*
 * Builds the printable CM03/CM04 form and stores it. Linea_Actividad lays six cells out as one
 * fixed-width activity line, and Binario_Jurisdicciones packs jurisdiction ids into a bit set. The
 * caller puts such values into a FormularioCM0304. Escribir_Formulario writes its header row,
 * takes the new row id as the report number and writes one detail row of up to ten lines under
 * that number. Guardar_Formulario wraps that write in a transaction of its own.
 */
#include "monthly/staging.h"

#include "core/text.h"

namespace monthly {

QString Linea_Actividad(const QString& articulo, const QString& codigo, const QString& descripcion,
                        const QString& base, const QString& alicuota, const QString& impuesto)
{
    const QString blancos2 = QStringLiteral("  ");
    // The widths 2+2+7+1+90+2+20+2+5+2+20 add up to 153 characters. The two amounts pass false,
    // which gives the right-aligned fields of the header's layout.
    return Completar_Espacios(articulo, 2) + blancos2 +
           Completar_Ceros(QString(codigo).remove(QLatin1Char('/')), 7) + QLatin1Char(' ') +
           Completar_Espacios(descripcion, 90) + blancos2 + Completar_Espacios(base, 20, false) + blancos2 +
           Completar_Espacios(alicuota, 5) + blancos2 + Completar_Espacios(impuesto, 20, false);
}

qint64 Binario_Jurisdicciones(const QList<int>& jurisdicciones)
{
    qint64 suma = 0;
    // Ids 901 and 903 give 1 + 4 = 5.
    for (int j : jurisdicciones) suma += qint64(1) << qAbs(j - 901);
    return suma;
}

qint64 Escribir_Formulario(db::Database& base, const FormularioCM0304& f)
{
    static const char* const comunes[] = {
        "Prd_i_Impreso", "Prd_vc_Fecha", "Prd_vc_RazSoc", "Prd_vc_JurSede", "Prd_vc_AntAnioRec", "Prd_vc_FecVto",
        "Prd_vc_NroInsc", "Prd_vc_TotRubro1", "Prd_vc_SdoFav", "Prd_vc_Ret", "Prd_vc_Percep", "Prd_vc_PagNB",
        "Prd_vc_OtrosCred", "Prd_vc_SubFDGR", "Prd_vc_SubFCon", "Prd_vc_OtrosDeb", "Prd_vc_Intereses",
        "Prd_vc_SubTot2", "Prd_vc_Creditos", "Prd_vc_Monto", "Prd_vc_Total2", "Prd_vc_CoefUni", "Prd_vc_TotPais",
        "Prd_vc_Juris", "Prd_i_Presentacion", "Prd_i_Motivo", "Prd_vc_Cuitfmt", "Prd_vc_BonosPNB",
        "Prd_vc_CompenPNB", "Prd_vc_OtrosPNB", "Prd_vc_AdicOC", "Prd_vc_SaldoOC", "Prd_vc_OtrosOC", "Prd_vc_AdicOD",
        "Prd_vc_RecOD", "Prd_vc_OtrosOD"};
    static const char* const cm04[] = {"Prd_vc_Anticipo04", "Prd_vc_Reten04", "Prd_vc_Otros04", "Prd_vc_Suma104",
                                       "Prd_vc_Suma204", "Prd_vc_Base104", "Prd_vc_Base204", "Prd_vc_Impuesto104",
                                       "Prd_vc_Impuesto204", "Prd_vc_Subtotal04"};
    static const char* const finales[] = {"Prd_vc_Pagado", "Prd_i_BinarioDeJur", "Prd_i_Veska"};
    QStringList columnas{QStringLiteral("Prd_i_Cuit"), QStringLiteral("Prd_i_Tipo")};
    for (const char* c : comunes) columnas << QLatin1String(c);
    // The column count is 2 + 36 common + 3 final = 41 for any tipo but 4, and 51 with the ten
    // CM04 columns, so cabecera must hold 39 or 49 values.
    if (f.tipo == 4)
        for (const char* c : cm04) columnas << QLatin1String(c);
    for (const char* c : finales) columnas << QLatin1String(c);

    QList<QVariant> valores{f.cuit, f.tipo};
    valores += f.cabecera;
    // A cabecera of the wrong size, or more than ten lines, is refused before anything is written;
    // the error is also set as the current one.
    if (valores.size() != columnas.size() || f.lineas.size() > 10) {
        const db::Error e{db::err::Other, QStringLiteral("Formulario incompleto")};
        db::setCurrentError(e);
        throw db::Exception(e);
    }
    QStringList marcas;
    for (int i = 0; i < columnas.size(); ++i) marcas << QStringLiteral("?");

    base.execute(QStringLiteral("insert into CNV_PadronRptCM0304 (%1) values (%2)")
                     .arg(columnas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                 valores);
    // The header's row id is the report number that the detail row and the caller use.
    const qint64 numero = base.lastInsertId();
    // Detail rows left at or above the new number by forms whose headers are gone.
    base.execute(QStringLiteral("delete from CNV_PadronRpt2CM0304 where Prd_i_NumRep >= ?"), {numero},
                 db::OnError::Ignore);
    QList<QVariant> detalle{numero, f.cuit};
    // There are always ten activity values: missing lines bind as null QVariants, so the insert's
    // twelve placeholders match.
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
    // A throw from Escribir_Formulario leaves before the commit.
    const qint64 numero = Escribir_Formulario(base, f);
    t.commit();
    return numero;
}

}  // namespace monthly
