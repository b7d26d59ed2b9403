#pragma once
// Saving a declaration without the window, its numbering and its deletion.
//
// A save replaces the declaration's rows by its key: each writer deletes the key's rows with a
// plain statement and inserts the rows again; a failing insert raises db::Exception. The writers
// open no transaction and catch nothing: the caller holds the transaction and rolls back.
//
// The numbering tells, from the declarations stored for a taxpayer and year, which number the
// header proposes and in which mode the header button stands.

#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>

namespace db {
class Database;
}

namespace annual {

struct ActividadDJ;
struct JurisdiccionDJ;

// The key of a declaration.
struct ClaveDJ {
    qint64 cuit = 0;
    int anio = 0;
    int numero = 0;
};

// The header row as the window's boxes hold it.
struct EncabezadoGuardar {
    QString nai, montoDesgrab, montoDeduc, montoIva, totalR3, alicuota;  // amount texts, stored as Valor_Numero reads them
    std::array<QVariant, 3> exenciones;  // packed texts (Texto_Exencion), Null when not in use
    qint64 numRep = 0;
    QString fecUltBalance;               // the date box's formatted text, stored as it is
    bool cerrada = false;
};

// The document's rows as stored: each amount as the value its cell shows (Valor_Mostrado, a blank
// amount 0), as a double. The activities in their order; the blank row left by moving out the only
// activity has no code and raises. The jurisdictions with their dates, Null for none and for a
// date outside the years a date box takes (1753 to 2200).
void Guardar_ActividadesDJ(db::Database& d, const ClaveDJ& k, const QList<ActividadDJ>& actividades);
void Guardar_Encabezado(db::Database& d, const ClaveDJ& k, const EncabezadoGuardar& e);
void Guardar_JurisdiccionesDJ(db::Database& d, const ClaveDJ& k, const QList<JurisdiccionDJ>& jurisdicciones);

// One stored declaration of a taxpayer and year.
struct NumeroDJ {
    QVariant numero;   // Null as stored
    bool cerrada = false;
    qint64 numRep = 0;
};
// The taxpayer's declarations of the year, by number.
QList<NumeroDJ> Leer_Numeros(db::Database& d, qint64 cuit, int anio);

enum class Modo { Ingresar, Editar, Eliminar };

// What the header shows after the numbering.
struct Propuesta {
    QString numero;           // the number box's text
    bool deshabilitar = false;// the number box is disabled (first declaration of the year)
    Modo modo = Modo::Ingresar;
    QString aviso;            // an information box to show first (with a beep), or ""
};

// The numbering for the stored rows and the number box's digits ("" when it holds none). With
// an empty box the year's open declaration is proposed whatever its number, and the highest
// number plus one only when every declaration is closed; after 99 no number fits the box.
Propuesta Asignar_Numero(const QList<NumeroDJ>& filas, const QString& caja);

// The highest stored number of the taxpayer and year (0 when none).
int Ultima_Rectificativa(db::Database& d, qint64 cuit, int anio);

// Deletes the declaration's rows from its three tables.
void Borrar_FilasDeclaracion(db::Database& d, const ClaveDJ& k);
// Deletes the five staging rows of a CM05 form.
void Borrar_FormularioCM05(db::Database& d, qint64 numRep);

}  // namespace annual
