#pragma once
// What a staged CM01/CM02 carries besides the taxpayer: the fixed-width lines of the
// representatives (rubros 9 to 12) and of the local taxpayer (rubro 8.1), and the seven annex texts
// (observations and the counterpart of a transfer, merger or split). Plain functions over plain
// records: the register fills the records from its window and the two annex windows, and the
// staging inserts the values exactly as given here.
//
// Every field of a line is Completar_Espacios of its source (trimmed, cut or filled with blanks on
// the right) and fields are separated by two blanks, so the form prints them in columns.

#include "register/model/persistence_representatives.h"
#include "annexes/model/anexo.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <array>

namespace padron {

// The local taxpayer of rubro 8.1.
struct ContribuyenteLocal {
    qint64 jurisdiccion = 0;   // the chosen jurisdiction's code; 0 for the blank entry or none
    QString nombre;            // the chosen entry's text
    QString ingBrutos;         // the local inscription number
    QString fecha;             // the start date's digits "ddmmyyyy" ("" not typed)
};

// "DNI", "LC", "LE", "CI", "PTE", "Otro" for document type codes 1 to 6; "" for none.
QString abreviaturaDocumento(int tipoDoc);

QString Linea_Responsable(const Responsable& r);     // 108 characters
QString Linea_Ute(const IntegranteUte& u);           // 86 characters, ending in two blanks
QString Linea_Unipersonal1(const Unipersonal& t);        // 106 with "Masculino", 105 with "Femenino"
QString Linea_Unipersonal2(const Unipersonal& t);        // 91 characters
QString Linea_Indivisa(const Sucesion& s);           // 136 characters
QString Linea_Local(const ContribuyenteLocal& l);    // 59 characters

// A row of the activity grid as the annex texts read it.
struct ActividadAnexo {
    QString codigo;            // column 1
    QString descripcion;       // column 3
    QString baja;              // column 6, "dd/mm/yyyy" or blank
};

// The seven annex texts: element k at index k - 1.
using VarObs = std::array<QString, 7>;

// Splits the free text into elements 1 and 2: element 1 ends at the last blank or carriage return
// of characters 231 to 240 (at character 230 when there is none), element 2 holds the rest.
void Partir_Observacion(const QString& texto, VarObs& obs);

// The seven texts of the annex page: the free text cut to its first 23 lines (elements 1 and 2),
// and, while the wizard is on, the counterpart (3, 4; a split's companies 3, 4 and 7) and the
// transferred activities (5 for grid rows 1 to 4, 6 for the later ones) under motives F and G.
VarObs Armar_Observaciones(const Anexo& a, int motivo, const QList<ActividadAnexo>& actividades);

// The values of one CNV_PadronRpt3 row after its report number and CUIT, in the order of
// columnasPadronRpt3(): the responsible lines (legal forms other than 110) and the member lines
// (legal form 510) packed from the first, untrimmed, Null when not built; the annex texts trimmed,
// Null when empty.
QStringList columnasPadronRpt3();
QList<QVariant> valoresPadronRpt3(qint64 naturaleza, const Representantes& r, const VarObs& obs);
// The values of one CNV_PadronRpt4 row after its report number and CUIT, in the order of
// columnasPadronRpt4(): the owner's two lines and the estate's line while their frames are enabled,
// the local taxpayer's line when a jurisdiction is chosen; untrimmed, Null when not built or blank.
QStringList columnasPadronRpt4();
QList<QVariant> valoresPadronRpt4(const Representantes& r, const ContribuyenteLocal& local);

}  // namespace padron
