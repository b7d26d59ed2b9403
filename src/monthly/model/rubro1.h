#pragma once
// The Rubro 1 activities and the settlement's arithmetic, as plain functions: the cell texts of an
// activity row, the activities active in a period, the stored rows of a declaration, and the
// carried amounts (what earlier versions left to pay, the previous month's balance in favour).
// Every amount is exact; texts are made by Formato_Numero.

#include "base/numbers.h"
#include "monthly/model/registro.h"
#include "platform/db/Database.h"

#include <QList>
#include <QString>

#include <optional>

class Decimal;

namespace monthly {

// The exempt mark of columns 4 and 5.
inline const QString kExentoAlicuota = QStringLiteral("--      ");
inline const QString kExentoImpuesto = QStringLiteral("Exento             ");

// One activity row's first three cells.
struct ActividadGrilla {
    QString articulo;     // two digits, "02"
    QString codigo;       // "011112/0": activity id, "/", treatment, zero-padded to eight characters
    QString descripcion;  // the treatment's description, " - ", the activity's; the activity's alone without treatment
};

// The cells of an activity from its stored ids and descriptions.
ActividadGrilla Celdas_Actividad(qint64 articulo, qint64 actividad, qint64 comercializacion,
                                 const QString& descActividad, const QString& descComercializacion);

// The tax cell of a row: base × rate / 100 with two decimals, from the shown texts (a tax too long
// for its text gives the zero text and `desborde`; the editor warns through Texto_Impuesto,
// monthly/pantalla.h).
TextoNumero Formatear_Impuesto(const QString& base, const QString& alicuota);

// The activities active in the period: the current ones by their order, then the ceased ones by
// theirs, each article, activity and treatment once, at most `maximo`. Only activities whose
// activity and treatment are in the reference tables. Failures raise db::Exception.
QList<ActividadGrilla> Actividades_DelPeriodo(db::Database& base, qint64 cuit, const Periodo& periodo, int maximo = 10);

// The balance a stored declaration row left: positive to pay, negative in the taxpayer's favour. A
// Null amount counts 0.
Decimal Balance(const db::Recordset& fila);

// What the closed, deposited earlier versions of an advance left to pay, rounded to the cent;
// nothing when there is none.
std::optional<Decimal> Creditos_Anteriores(db::Database& base, qint64 cuit, int anticipoAnio, int jurisdiccion, int tipo);

// The balance in favour carried from the previous month's last closed version (0 when it left an
// amount to pay); nothing when the previous month has no closed declaration.
std::optional<Decimal> Saldo_Anterior(db::Database& base, qint64 cuit, int anticipoAnio, int jurisdiccion, int tipo);

}  // namespace monthly
