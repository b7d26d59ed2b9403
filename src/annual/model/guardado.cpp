#include "annual/model/guardado.h"

#include "annual/model/actividades.h"
#include "annual/model/cells.h"
#include "annual/model/coefficients.h"
#include "base/dates.h"
#include "base/numbers.h"
#include "base/text.h"
#include "base/validators.h"
#include "platform/db/Database.h"

namespace annual {

namespace {

QList<QVariant> clave(const ClaveDJ& k)
{
    return {k.cuit, k.anio, k.numero};
}

// A whole number of a cell, or an error that the caller's rollback reports.
qint64 entero(const QString& texto)
{
    bool ok = false;
    const qint64 v = texto.trimmed().toLongLong(&ok);
    if (!ok) {
        const db::Error e{db::err::TypeMismatch, QStringLiteral("Tipos de datos no coinciden en la expresión de criterios.")};
        db::setCurrentError(e);
        throw db::Exception(e);
    }
    return v;
}

QVariant fecha(const QString& celda)
{
    const QString t = celda.trimmed();
    // "dd/mm/yyyy" in digits, the usual cell: its day, month and year checked and made at once.
    if (t.size() == 10 && t.at(2) == QLatin1Char('/') && t.at(5) == QLatin1Char('/')) {
        int v[3] = {0, 0, 0};
        bool digitos = true;
        for (int i = 0; i < 10 && digitos; ++i) {
            if (i == 2 || i == 5) continue;
            const char16_t u = t.at(i).unicode();
            digitos = u >= u'0' && u <= u'9';
            int& parte = v[i < 2 ? 0 : i < 5 ? 1 : 2];
            parte = parte * 10 + (u - u'0');
        }
        if (digitos) return Valida_DiaMesAnio(v[0], v[1], v[2]) ? QVariant(QDate(v[2], v[1], v[0])) : QVariant();
    }
    const QString digitos = Quitar_Barras(t);
    if (!Valida_FechaDigitos(digitos)) return QVariant();
    return Fecha_DeTexto(t);
}

}  // namespace

QVariant Importe_Guardado(const QString& texto)
{
    // The usual text, digits with "." between thousands and "," before the decimals (a sign in
    // front, blanks around), read at once: the value the reading below gives it.
    {
        QStringView t(texto);
        while (!t.isEmpty() && t.front() == QLatin1Char(' ')) t = t.sliced(1);
        while (!t.isEmpty() && t.back() == QLatin1Char(' ')) t.chop(1);
        const bool negativo = !t.isEmpty() && t.front() == QLatin1Char('-');
        if (!t.isEmpty() && (t.front() == QLatin1Char('-') || t.front() == QLatin1Char('+'))) t = t.sliced(1);
        qint64 mantisa = 0;
        int cifras = 0, decimales = 0;
        bool coma = false, simple = true;
        for (QChar c : t) {
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
                mantisa = mantisa * 10 + (c.unicode() - u'0');
                decimales += coma;
                simple = ++cifras <= 18;
            } else if (c == QLatin1Char(',') && !coma) {
                coma = true;
            } else if (c != QLatin1Char('.')) {
                simple = false;
            }
            if (!simple) break;
        }
        if (simple && cifras > 0) {
            const Decimal v = Decimal(negativo ? -mantisa : mantisa).movePoint(-decimales);
            return v.toVariant();
        }
    }
    const auto v = Decimal::parse(Normalizar_Importe(texto).trimmed());
    return v ? v->toVariant() : QVariant(0.0);
}

void Guardar_ActividadesDJ(db::Database& d, const ClaveDJ& k, const Celdas& g)
{
    d.execute(QStringLiteral("delete from CNV_DecAnualAct where DecAnAct_i_Cuit = ? and DecAnAct_i_Año = ? "
                             "and DecAnAct_i_NroRectifica = ?"),
              clave(k), db::OnError::Ignore);
    for (int r = 1; r < g.rows() - 1; ++r) {
        const QString cuavz = g.text(r, colAct::Codigo).trimmed();
        QList<QVariant> v = clave(k);
        v.reserve(9);
        v << entero(cuavz.left(cuavz.size() - 2)) << entero(g.text(r, colAct::Articulo)) << entero(cuavz.right(1))
          << Importe_Guardado(g.text(r, colAct::IBD)) << Importe_Guardado(g.text(r, colAct::ING))
          << Importe_Guardado(g.text(r, colAct::BING));
        d.execute(QStringLiteral("insert into CNV_DecAnualAct (DecAnAct_i_Cuit, DecAnAct_i_Año, DecAnAct_i_NroRectifica, "
                                 "DecAnAct_i_ActividadesID, DecAnAct_i_CodArticulo, DecAnAct_i_ComercializacionID, "
                                 "DecAnAct_f_IBD, DecAnAct_f_ING, DecAnAct_f_BING) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  v);
    }
}

void Guardar_Encabezado(db::Database& d, const ClaveDJ& k, const EncabezadoGuardar& e)
{
    d.execute(QStringLiteral("delete from CNV_DecAnual where DecAn_i_Cuit = ? and DecAn_i_Año = ? "
                             "and DecAn_i_NroRectifica = ?"),
              clave(k), db::OnError::Ignore);
    QList<QVariant> v = clave(k);
    v << Importe_Guardado(e.nai) << Importe_Guardado(e.montoDesgrab) << Importe_Guardado(e.montoDeduc)
      << Importe_Guardado(e.montoIva) << Importe_Guardado(e.totalR3) << Importe_Guardado(e.alicuota) << e.exenciones[0]
      << e.exenciones[1] << e.exenciones[2] << e.numRep << e.fecUltBalance << (e.cerrada ? 1 : 0);
    d.execute(QStringLiteral("insert into CNV_DecAnual (DecAn_i_Cuit, DecAn_i_Año, DecAn_i_NroRectifica, DecAn_f_NAI, "
                             "DecAn_f_MontoDesg, DecAn_f_MontoLeyes, DecAn_f_MontoIVA, DecAn_f_TotalR3, DecAn_f_Alicuota, "
                             "DecAn_i_Exensiones01, DecAn_i_Exensiones02, DecAn_i_Exensiones03, DecAn_i_NumRep, "
                             "DecAn_vc_FecUltBalance, DecAn_i_cerrada) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              v);
}

void Guardar_JurisdiccionesDJ(db::Database& d, const ClaveDJ& k, const Celdas& g)
{
    d.execute(QStringLiteral("delete from CNV_DecAnualJur where DecAnJur_i_Cuit = ? and DecAnJur_i_Año = ? "
                             "and DecAnJur_i_NroRectifica = ?"),
              clave(k), db::OnError::Ignore);
    for (int r = 1; r < g.rows() - 1; ++r) {
        QList<QVariant> v = clave(k);
        v.reserve(14);
        v << Importe_Guardado(g.text(r, colJur::Codigo));
        for (int c : {colJur::CoefUnico, colJur::BaseImponible, colJur::Depositado, colJur::Retenciones,
                      colJur::Percepciones, colJur::SaldoFinal, colJur::Gastos, colJur::Ingresos})
            v << Importe_Guardado(g.text(r, c));
        v << fecha(g.text(r, colJur::FecInicio)) << fecha(g.text(r, colJur::FecCese));
        d.execute(QStringLiteral("insert into CNV_DecAnualJur (DecAnJur_i_Cuit, DecAnJur_i_Año, DecAnJur_i_NroRectifica, "
                                 "DecAnJur_i_Jurisdiccion, DecAnJur_i_CoefUnico, DecAnJur_i_BaseImponible, "
                                 "DecAnJur_i_Depositado, DecAnJur_i_Retensiones, DecAnJur_i_Percepciones, "
                                 "DecAnJur_i_SaldoaFavor, DecAnJur_i_Gastos, DecAnJur_i_Ingresos, DecAnJur_i_Fecha_Inic, "
                                 "DecAnJur_i_Fecha_Cese) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  v);
    }
}

QList<NumeroDJ> Leer_Numeros(db::Database& d, qint64 cuit, int anio)
{
    db::Recordset rs = d.query(QStringLiteral("select DecAn_i_NroRectifica, DecAn_i_cerrada, DecAn_i_NumRep from CNV_DecAnual "
                                              "where DecAn_i_Cuit = ? and DecAn_i_Año = ? order by DecAn_i_NroRectifica"),
                               {cuit, anio});
    QList<NumeroDJ> out;
    for (; !rs.eof(); rs.moveNext())
        out << NumeroDJ{rs.value(QStringLiteral("DecAn_i_NroRectifica")), rs.integer(QStringLiteral("DecAn_i_cerrada")) != 0,
                        rs.integer(QStringLiteral("DecAn_i_NumRep"))};
    return out;
}

Propuesta Asignar_Numero(const QList<NumeroDJ>& filas, const QString& caja)
{
    auto dos = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    Propuesta p;
    if (filas.isEmpty() || filas.first().numero.isNull()) {
        p.numero = QStringLiteral("00");
        p.deshabilitar = true;
        return p;
    }
    if (caja.trimmed().isEmpty()) {
        for (const NumeroDJ& f : filas) {
            if (!f.cerrada) {
                p.numero = dos(f.numero.toLongLong());
                p.modo = Modo::Editar;
                return p;
            }
        }
        const qint64 ultimo = filas.last().numero.toLongLong();
        if (ultimo >= 99) {
            p.numero = dos(ultimo);
            p.modo = Modo::Eliminar;
            p.aviso = QStringLiteral("No se pueden ingresar más Rectificativas para este año");
            return p;
        }
        p.numero = dos(ultimo + 1);
        return p;
    }
    const qint64 n = caja.trimmed().toLongLong();
    p.numero = caja;
    for (const NumeroDJ& f : filas) {
        if (f.numero.toLongLong() == n) {
            p.modo = f.cerrada ? Modo::Eliminar : Modo::Editar;
            return p;
        }
        if (!f.cerrada) {
            p.aviso = QStringLiteral("No se puede ingresar una nueva Rectificativa hasta que no cierre la que está en proceso");
            p.numero = dos(f.numero.toLongLong());
            p.modo = Modo::Editar;
            return p;
        }
    }
    return p;
}

int Ultima_Rectificativa(db::Database& d, qint64 cuit, int anio)
{
    db::Recordset rs = d.query(QStringLiteral("select max(DecAn_i_NroRectifica) from CNV_DecAnual where DecAn_i_Cuit = ? "
                                              "and DecAn_i_Año = ?"),
                               {cuit, anio});
    return rs.eof() ? 0 : int(rs.value(0).toLongLong());
}

void Borrar_FilasDeclaracion(db::Database& d, const ClaveDJ& k)
{
    for (const char* sql : {"delete from CNV_DecAnual where DecAn_i_Cuit = ? and DecAn_i_Año = ? and DecAn_i_NroRectifica = ?",
                            "delete from CNV_DecAnualAct where DecAnAct_i_Cuit = ? and DecAnAct_i_Año = ? "
                            "and DecAnAct_i_NroRectifica = ?",
                            "delete from CNV_DecAnualJur where DecAnJur_i_Cuit = ? and DecAnJur_i_Año = ? "
                            "and DecAnJur_i_NroRectifica = ?"})
        d.execute(QString::fromUtf8(sql), clave(k));
}

void Borrar_FormularioCM05(db::Database& d, qint64 numRep)
{
    for (const char* t : {"CNV_Padron1CM05", "CNV_Padron2CM05", "CNV_Padron3CM05", "CNV_Padron4CM05", "CNV_Padron5CM05"})
        d.execute(QStringLiteral("delete from %1 where Prd_i_NumRep = ?").arg(QLatin1String(t)), {numRep});
}

}  // namespace annual
