/*
 * Stores the monthly tests' rows in the program's database through db::Database::execute with
 * bound values: taxpayers with an address, current and ceased activities, jurisdictions, and saved
 * declarations. DatosMensuales is layered over any folder fixture whose base() gives that
 * database, so the same helpers serve the model tests and the window tests. The composite helpers
 * call the single-row inserts in a fixed order: the taxpayer first, then its activities, then its
 * jurisdictions. Declaracion_Guardada takes the database directly, so it also works outside the
 * fixture.
 */
#pragma once
// The monthly tests' data: the taxpayers, activities and jurisdictions they store, on any program
// folder (the plain one of the model's tests, the window tests' one).

#include "platform/db/Database.h"

#include <QDate>
#include <QVariant>
#include <QString>

#include <initializer_list>
#include <utility>

namespace monthlytest {

// Valid CUITs.
inline const QString kCuit = QStringLiteral("20123456786");
// Stored only when a test passes it to one of the helpers; no composite helper here uses it.
inline const QString kOtro = QStringLiteral("30700000016");
// No helper here stores this CUIT.
inline const QString kSinRegistro = QStringLiteral("30500010912");

// The messages the tests expect when a period has no started activity or no registered
// jurisdiction.
inline const QString kSinActividades =
    QStringLiteral("Para el Período de la Declaración que desea ingresar no se encuentran actividades iniciadas");
inline const QString kSinJurisdicciones =
    QStringLiteral("No se encontraron Jurisdicciones dadas de alta para este anticipo !");

// A stored declaration of the taxpayer in 901: its number, whether closed, its payment code and tax,
// and other amount columns set after it (-1 stores Null).
inline void Declaracion_Guardada(db::Database& base, int numero, bool cerrada, int pago, double impuesto,
                                 std::initializer_list<std::pair<const char*, double>> otros, int anticipo = 200103,
                                 int tipo = 3)
{
    // Stores a declaration of kCuit in jurisdiction 901 with due date 10/04/2001 and every Rubro 2
    // column set to 0. anticipo 200103 is the year followed by the two-digit month of 03/2001, and
    // cerrada is stored as 1 or 0.
    base.execute("insert into CNV_Declaraciones (Dec_i_Cuit, Dec_i_JurisdiccionID, Dec_i_AnticipoAnio, "
                 "Dec_i_TipoDeclaracion, Dec_i_NroRectifica, Dec_i_Cerrada, Dec_i_Pago, Dec_dt_FecVenc, "
                 "Dec_f_Impuesto, Dec_f_SaldoFavor, Dec_f_Retensiones, Dec_f_Persepciones, Dec_f_BonosPNB, "
                 "Dec_f_CompensaPNB, Dec_f_OtrosPNB, Dec_f_AdicionalOC, Dec_f_SaldoOC, Dec_f_OtrosOC, "
                 "Dec_f_AdicionalOD, Dec_f_RecargosOD, Dec_f_OtrosOD, Dec_f_Intereses, Dec_f_Creditos) "
                 "values (?, 901, ?, ?, ?, ?, ?, '2001-04-10', ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)",
                 {kCuit.toLongLong(), anticipo, tipo, numero, cerrada ? 1 : 0, pago, impuesto});
    // Each extra pair sets one column chosen by name. The row is found by number and anticipo
    // only, and a value of -1 is bound as a Null QVariant.
    for (const auto& [col, valor] : otros)
        base.execute(QStringLiteral("update CNV_Declaraciones set %1 = ? where Dec_i_NroRectifica = ? and "
                                    "Dec_i_AnticipoAnio = ?").arg(QLatin1String(col)),
                     {valor == -1 ? QVariant() : QVariant(valor), numero, anticipo});
}

// Carpeta must provide base(). The calls go through this-> because base() belongs to a dependent
// base class and would not otherwise be found.
template <class Carpeta>
class DatosMensuales : public Carpeta {
protected:
    // Stores the taxpayer with personeria 230 and an address row on 'Rivadavia'; province 901
    // unless one is given.
    void contribuyente(const QString& cuit, const QString& nombre, qint64 insc, int veska = 0, int provincia = 901)
    {
        this->base().execute(QStringLiteral("insert into CNV_Contribuyentes (con_i_cuit, con_i_inscripcionib, con_vc_razonsoc, "
                                      "con_i_personeriaid, con_i_veska) values (?, ?, ?, 230, ?)"),
                       {cuit.toLongLong(), insc, nombre, veska});
        this->base().execute(QStringLiteral("insert into CNV_Domicilio (dom_i_cuit, dom_vc_calle, Dom_i_Provincia) "
                                      "values (?, 'Rivadavia', ?)"),
                       {cuit.toLongLong(), provincia});
    }
    // baja defaults to an empty QDate and goes through db::dateValue in the same way as the start
    // date.
    void jurisdiccion(const QString& cuit, int id, const QDate& inicio, const QDate& baja = QDate())
    {
        this->base().execute(QStringLiteral("insert into CNV_ContJur (coj_i_cuit, coj_i_jurisdiccionid, coj_dt_fecinic, "
                                      "coj_dt_fecbaja) values (?, ?, ?, ?)"),
                       {cuit.toLongLong(), id, db::dateValue(inicio), db::dateValue(baja)});
    }
    // act and com default to 11112 and 0, the values behind grid row code "011112/0" in
    // contribuyenteImport.
    void actividad(const QString& cuit, int tipo, int articulo, const QDate& inicio, qint64 act = 11112, int com = 0)
    {
        this->base().execute(QStringLiteral("insert into CNV_ContAct (coa_i_cuit, coa_i_tipo, coa_i_actividadesid, "
                                      "coa_i_codarticulo, Coa_i_ComecializacionID, coa_dt_fecinic) values (?, ?, ?, ?, ?, ?)"),
                       {cuit.toLongLong(), tipo, act, articulo, com, db::dateValue(inicio)});
    }
    // A ceased activity goes into its own table, CNV_ContActBajas, with both its start date and
    // its ceasing date.
    void actividadBaja(const QString& cuit, int tipo, int articulo, const QDate& inicio, const QDate& baja,
                       qint64 act = 11112, int com = 0)
    {
        this->base().execute(QStringLiteral("insert into CNV_ContActBajas (coab_i_cuit, coab_i_tipo, coab_i_actividadesid, "
                                      "coab_i_codarticulo, Coab_i_ComecializacionID, coab_dt_fecinic, Coab_dt_FecBaja) "
                                      "values (?, ?, ?, ?, ?, ?, ?)"),
                       {cuit.toLongLong(), tipo, act, articulo, com, db::dateValue(inicio), db::dateValue(baja)});
    }

    // One taxpayer with inscription 9011234563, an article 2 activity since 2000 and jurisdictions
    // 901 and 904 since 2000.
    void contribuyenteBasico(int articulo = 2)
    {
        contribuyente(kCuit, QStringLiteral("PEREZ JUAN"), 9011234563LL);
        actividad(kCuit, 1, articulo, QDate(2000, 1, 10));
        // Both jurisdictions start on 01/01/2000, before any period the tests use.
        jurisdiccion(kCuit, 901, QDate(2000, 1, 1));
        jurisdiccion(kCuit, 904, QDate(2000, 1, 1));
    }

    // The taxpayer of the payments imports: an article 2 activity with two treatments (grid rows
    // "011112/0" and "011112/1", both article 02), jurisdictions 901 and 902 since 2000.
    void contribuyenteImport(int veska = 0)
    {
        contribuyente(kCuit, "PEREZ JUAN", 9011234563LL, veska);
        actividad(kCuit, 1, 2, QDate(2000, 1, 10), 11112, 0);
        // The second activity has the same code and article as the first, with com 1, giving the
        // second grid row "011112/1".
        actividad(kCuit, 2, 2, QDate(2000, 1, 10), 11112, 1);
        jurisdiccion(kCuit, 901, QDate(2000, 1, 1));
        jurisdiccion(kCuit, 902, QDate(2000, 1, 1));
    }

    // A taxpayer whose declarations are CM04: an article 8 activity, jurisdiction 901 since 2000.
    void contribuyenteCM04(const QString& cuit, int veska = 0)
    {
        contribuyente(cuit, "SA CUATRO", 9017654321LL, veska);
        // Only the article 8 activity and jurisdiction 901 are stored, with inscription 9017654321
        // and no jurisdiction 902 or 904.
        actividad(cuit, 1, 8, QDate(2000, 1, 10));
        jurisdiccion(cuit, 901, QDate(2000, 1, 1));
    }
};

}  // namespace monthlytest
