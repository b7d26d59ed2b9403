#pragma once
// The printable CM03/CM04 form of a closed declaration: the 153-character activity lines, the
// jurisdictions' bit set, and the staging rows written under a new report number. The print road
// reads the header by column and cuts the activity lines by position.

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace monthly {

// One activity line from a grid row's six cells: article at 1-2, the code without "/" zero-padded
// at 5-11, the description at 13-102, the base right-aligned at 105-124, the rate at 127-131 and
// the tax right-aligned at 134-153; every field trimmed and cut to its width.
QString Linea_Actividad(const QString& articulo, const QString& codigo, const QString& descripcion,
                        const QString& base, const QString& alicuota, const QString& impuesto);

// Bit (id - 901) set for each jurisdiction.
qint64 Binario_Jurisdicciones(const QList<int>& jurisdicciones);

// The form's header values in column order (Prd_i_Cuit .. Prd_i_Veska; the ten CM04 columns only for
// a CM04) and its activity lines (at most ten).
struct FormularioCM0304 {
    qint64 cuit = 0;
    int tipo = 3;
    QList<QVariant> cabecera;  // every column after Prd_i_Cuit and Prd_i_Tipo, in order
    QStringList lineas;
};

// Writes the header and detail rows in one transaction and returns the new report number;
// failures raise db::Exception and leave nothing behind.
qint64 Guardar_Formulario(db::Database& base, const FormularioCM0304& f);
// The same rows within the caller's transaction (the caller rolls back on db::Exception).
qint64 Escribir_Formulario(db::Database& base, const FormularioCM0304& f);

}  // namespace monthly
