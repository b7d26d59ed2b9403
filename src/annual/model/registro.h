#pragma once
// What a new annual declaration takes from the taxpayer register: the jurisdictions in which the
// taxpayer was registered during the year and the activities it carried on in the year, and the
// text of an activity in the list of other activities.
//
// The readers open no transaction and catch nothing: a failing statement raises db::Exception.
// Years are compared as whole numbers (the year of a stored date against the declared year).

#include "annual/model/declaracion.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Database;
}

namespace annual {

// One jurisdiction of the taxpayer in the year.
struct JurisdiccionPadron {
    int codigo = 0;
    QString descripcion;  // trimmed
    QDate inicio;         // invalid when not stored
    QDate cese;           // invalid while active
};

// The jurisdictions that started in the year or before and did not end before it, by code.
QList<JurisdiccionPadron> Leer_Jurisdicciones(db::Database& d, const QString& cuit, int anio);

// A new declaration's jurisdiction: the register's code, description and dates, amounts zero.
JurisdiccionDJ Jurisdiccion_Nueva(const JurisdiccionPadron& j);

// The activities started by the end of the year (in the register's order), then those ceased in
// the year or later (in theirs), without amounts. An activity or treatment without its reference
// row is left out.
QList<ActividadDJ> Leer_ActividadesPadron(db::Database& d, const QString& cuit, int anio);

// The text of an activity's description in the grid.
QString Descripcion_Actividad(int tratamiento, const QString& descTratamiento, const QString& descActividad);

// An entry of the list of other activities: the article in two places, two blanks, the code,
// two blanks, the description ("02  011112/0  Cultivo de trigo").
QString Entrada_Otra(const QString& articulo, const QString& codigo, const QString& descripcion);
QString Entrada_Otra(const ActividadDJ& a);

}  // namespace annual
