#pragma once
// The printable CM03/CM04 form of a closed declaration, staged from the document: the header's
// values by name, the 153-character activity lines and the jurisdictions' bit set, written under
// a new report number. The print road reads the header by column and cuts the activity lines by
// position.

#include "monthly/model/declaracion.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace monthly {

// The key's period and rectification as staged forms hold them (Prd_vc_AntAnioRec): "mm/yyyy-rr".
QString Texto_AntAnioRec(const ClaveDeclaracion& c);

struct Liquidacion;

// One activity line of a Rubro 1 row: article at 1-2, the code without "/" zero-padded at 5-11,
// the description at 13-102, the base right-aligned at 105-124, the rate at 127-131 and the tax
// right-aligned at 134-153; every field as the grid shows it, trimmed and cut to its width
// (`desbordes`, when given, counts the amounts too long for their texts).
QString Linea_Actividad(const FilaRubro1& fila, int* desbordes = nullptr);

// Bit (id - 901) set for each jurisdiction.
qint64 Binario_Jurisdicciones(const QList<int>& jurisdicciones);

// What the form takes besides the declaration: the taxpayer and the jurisdictions as the header
// names them, and the moment of staging.
struct DatosFormulario {
    QString razonSocial;         // the taxpayer's name
    QString inscripcion;         // the taxpayer's inscription number as its record holds it
    int veska = 0;               // 1 under the control body
    qint64 jurSede = 0;          // the seat jurisdiction (the fiscal address's province)
    QString jurisdiccion;        // the chosen jurisdiction's entry: "<id> - <name>"
    QList<int> jurisdicciones;   // the taxpayer's jurisdictions of the period
    QDateTime momento;
};

// The staged form: one value per column of CNV_PadronRptCM0304 (the amounts as the editor shows
// them, "1.234,50"), and the activity lines of CNV_PadronRpt2CM0304. The ten CM04 columns are
// written for a CM04 only.
struct FormularioCM0304 {
    qint64 cuit = 0;
    int tipo = 3;
    QString fecha;              // "dd/mm/yyyy hh:mm:ss"
    QVariant razSoc;            // Null when blank
    qint64 jurSede = 0;
    QString antAnioRec;         // "mm/yyyy-rr"
    QString fecVto;             // "dd/mm/yyyy"
    QString nroInsc;            // "###-######-#", blank when none
    QString totRubro1, sdoFav, ret, percep, pagNB, otrosCred, subFDGR, subFCon, otrosDeb, intereses, subTot2,
        creditos, monto, total2;
    QVariant coefUni, totPais;  // CM03 only; Null when blank
    QString juris;
    int presentacion = 0;       // 0 original, 1 a rectification
    int motivo = 0;             // 0 original, 1 self-assessment, 2 otherwise
    QString cuitFmt;            // "##-########-#"
    QString bonosPNB, compenPNB, otrosPNB, adicOC, saldoOC, otrosOC, adicOD, recOD, otrosOD;
    // CM04 only.
    QString anticipo04, reten04, otros04, suma104, suma204, base104, base204, impuesto104, impuesto204, subtotal04;
    QString pagado;             // "1" when an amount to pay is deposited at the bank, else "0"
    qint64 binarioDeJur = 0;
    int veska = 0;
    QStringList lineas;         // at most ten
    int desbordes = 0;          // amounts too long for their texts (each given as the zero text)
};

// The form of a declaration, its settlement and the header's data.
FormularioCM0304 Armar_Formulario(const Declaracion& d, const Liquidacion& l, const DatosFormulario& x);

// The seat jurisdiction of a taxpayer (Dom_i_Provincia of its address); nothing when it has no
// address row. Failures raise db::Exception.
std::optional<qint64> Jurisdiccion_Sede(db::Database& base, qint64 cuit);

// Writes the header and detail rows in one transaction and returns the new report number;
// failures raise db::Exception and leave nothing behind.
qint64 Guardar_Formulario(db::Database& base, const FormularioCM0304& f);
// The same rows within the caller's transaction (the caller rolls back on db::Exception).
qint64 Escribir_Formulario(db::Database& base, const FormularioCM0304& f);

// A closed declaration with its form: the form staged under a new report number and the
// declaration stored closed with that number ("No &deposita Importe" ticked when nothing is
// deposited, as saving does), in one transaction, so that neither stays without the other. Returns the report number; on a failure everything is rolled back, `etapa` names the
// write that failed and db::Exception is raised.
enum class Etapa { Formulario, Declaracion };
qint64 Guardar_Cerrada(db::Database& base, const Declaracion& d, const FormularioCM0304& f, Etapa& etapa);
// The same with the declaration's settlement the caller made for its form.
qint64 Guardar_Cerrada(db::Database& base, const Declaracion& d, const Liquidacion& l, const FormularioCM0304& f,
                       Etapa& etapa);

}  // namespace monthly
