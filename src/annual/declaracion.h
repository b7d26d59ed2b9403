#pragma once
// A stored annual declaration without the window: the packed text of an exemption line of
// Rubro 5 both ways, and the reading of an open declaration's three tables (CNV_DecAnual,
// CNV_DecAnualAct, CNV_DecAnualJur) into the texts the editor shows.
//
// The readers open no transaction and catch nothing: a failing statement raises db::Exception.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>

namespace db {
class Database;
}

namespace annual {

class Celdas;

// One exemption line as its controls hold it.
struct LineaExencion {
    QString ley;          // law, decree, number and year
    int jurisdiccion = 0; // item data of the chosen entry (0: "000 - Ninguna" or none)
    QString porcentaje;   // as the box holds it
    QString inicio;       // start date: raw digits "ddmmyyyy" when packing; "dd/mm/yyyy" or "" when read
    QString expiracion;   // expiry date, the same way
};

// The 49-character text of a line in use (law 20, jurisdiction 3, percentage 6 right-aligned,
// two dates of 10), with Sql_Texto's rules untrimmed; Null when the line is not in use
// (`enUso` false: "000 - Ninguna" or no entry chosen).
QVariant Texto_Exencion(const LineaExencion& linea, bool enUso);
// The line of a stored text (Null reads as an empty line on "000 - Ninguna").
LineaExencion Leer_Exencion(const QVariant& texto);

// The header row of an open declaration as the boxes show it.
struct EncabezadoDJ {
    QString nai, montoDesgrab, montoDeduc, montoIva, totalR3, alicuota;  // amount texts, "0,00" for Null
    std::array<LineaExencion, 3> exenciones;
    QString fecUltBalance;  // as stored
    int desbordes = 0;      // stored amounts too long for their texts (each read as the zero text)
};

// The open declaration's header row; none when there is no such open row.
std::optional<EncabezadoDJ> Leer_EncabezadoDJ(db::Database& d, const QString& cuit, int anio, int numero);

// The declaration's activity rows as grid rows (article, code, description, three amounts), in
// the order they were saved; rows whose codes have no reference row are left out. `desbordes`,
// when given, counts the stored amounts too long for their texts (each read as the zero text).
QList<QStringList> Leer_ActividadesDJ(db::Database& d, const QString& cuit, int anio, int numero,
                                      int* desbordes = nullptr);
// The declaration's jurisdiction rows as grid rows (fifteen cells, the computed coefficients
// "0,0000"), by code; `desbordes` as above.
QList<QStringList> Leer_JurisdiccionesDJ(db::Database& d, const QString& cuit, int anio, int numero,
                                         int* desbordes = nullptr);

// Puts loaded rows into the activity grid with their Total row (the exact sums).
void Llenar_GrillaActividades(Celdas& g, const QList<QStringList>& filas);
// Puts loaded rows into the jurisdiction grid with its Total row, then its totals and
// coefficients computed again.
void Llenar_GrillaJurisdicciones(Celdas& g, const QList<QStringList>& filas);

}  // namespace annual
