#pragma once
// The print staging of a saved register entry: one CM01 (motives A to C) or CM02 (D to G) frozen
// into the four rows that printing reads back by report number (CNV_PadronRpt and its three
// detail tables). The activity and jurisdiction lines are fixed-width texts that printing cuts by
// character position, so their widths and positions below are fixed.
//
// The window reads its boxes, grids and annex windows into a FormularioPadron; the staging needs
// no window. Every value is bound.

#include "register/model/lines.h"
#include "register/model/persistence.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace db {
class Database;
}

namespace padron {

// A row of the activity grid as the staging reads it.
struct ActividadRpt {
    QString articulo;     // column 0: "02"
    QString codigo;       // column 1: "nnnnnn/t"
    QString descripcion;  // column 3
    QString alta;         // column 5: "dd/mm/yyyy" or blank
    QString baja;         // column 6: "dd/mm/yyyy" or blank
};

// A row of the jurisdiction grid (rows 1 to 24 are 901 to 924).
struct JurisdiccionRpt {
    QString codigo;       // column 0: "901"
    QString marca;        // column 2: blank when the jurisdiction is not declared
    QString domicilio;    // column 3
    QString inicio;       // column 4: "dd/mm/yyyy" or blank
    QString cese;         // column 5: "dd/mm/yyyy" or blank
};

// What the register window shows at the moment of staging.
struct FormularioPadron {
    int motivo = 0;                 // padron::Motivo
    QString motivoTexto;            // the chosen motive's entry, "A - Inscripción"
    qint64 personeria = 0;          // legal-form code; 0 none chosen
    QString personeriaTexto;        // the chosen legal form's entry, "230 - Sociedad Anónima"
    QString cuit;                   // digits of mskCuit
    QString nuevaCuit;              // digits of mskNuevaCuit ("" none)
    QString inscripcionCargada = QStringLiteral("0");  // as loaded; "0" for a new taxpayer
    QString razonSocialCargada;     // as loaded; "" for a new taxpayer
    QString inscripcion;            // digits of mskNumInsc
    QString razonSocial;            // mskCRSoc
    QString igjNumero;              // mskC6NumInsc
    QString igjFecha;               // digits "ddmmyyyy" of mskC6FecIns
    QString duracion;               // mskC6Anio
    QString cierre;                 // digits "ddmm" of mskC6FecCierre
    Domicilios domicilios;          // the province as its code, 0 none chosen
    QList<ActividadRpt> actividades;        // grid rows 1 .. last
    QList<JurisdiccionRpt> jurisdicciones;  // grid rows 1 .. last
    Representantes representantes;
    ContribuyenteLocal local;
    VarObs observaciones;
    int veska = 0;                  // chkVeska, 0 or 1
};

// The activity line: 126 characters (code 1-7, description 9-98, article 101-102, start 105-114,
// end 117-126).
QString Linea_Actividad(const ActividadRpt& a);
// A jurisdiction block: 61 characters (code 1-3, domicile 6-35, start 38-47, cessation 50-59).
QString Bloque_Jurisdiccion(const JurisdiccionRpt& j);
// The 12 jurisdiction lines: the blocks of the declared rows in grid order, two a line (the second
// at position 62); "" for a line without blocks.
std::array<QString, 12> lineasJurisdiccion(const QList<JurisdiccionRpt>& filas);

// The form type: 11 or 12 for a CM01 (motives A to C), 21 or 22 for a CM02; the units digit is 2
// for a one-person company (legal form 110).
int tipoFormulario(int motivo, qint64 personeria);
// "CM01" for motives A to C, else "CM02".
QString familiaFormulario(int motivo);

// The staging date of a moment: "dd/mm/yyyy hh:mm:ss a.m." or "... p.m." on a 12-hour clock
// (hours 01 to 12), whatever the machine's locale.
QString fechaReporte(const QDateTime& momento);
// The clock the staging reads its date from; tests set one and restore the system clock with an
// empty function.
void Fijar_RelojPadron(std::function<QDateTime()> reloj);

// Writes the four staging rows of one new form in a transaction of its own and returns the new
// report number. Detail rows left under numbers at or above it are deleted first (lower numbers
// stay). On failure nothing of the attempt remains and db::Exception reaches the caller.
qint64 guardarReportePadron(db::Database& d, const FormularioPadron& f);

}  // namespace padron
