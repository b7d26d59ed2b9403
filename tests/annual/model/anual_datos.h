#pragma once
// Documents of the annual tests, with or without a window: activities inserted as the register
// reading inserts them, and jurisdictions with given expenses and income.

#include "annual/model/actividades.h"
#include "annual/model/cells.h"
#include "annual/model/declaracion.h"

#include <gtest/gtest.h>

#include <vector>

namespace anualdoc {

inline annual::ActividadDJ actividad(int articulo, qint64 codigo, int tratamiento, const QString& descripcion)
{
    annual::ActividadDJ a;
    a.articulo = articulo;
    a.codigo = codigo;
    a.tratamiento = tratamiento;
    a.descripcion = descripcion;
    return a;
}

inline annual::Declaracion conActividades(int n)
{
    annual::Declaracion d;
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(annual::Insertar_Actividad(d, actividad(2, 11111 + i, 0, QStringLiteral("Actividad %1").arg(i + 1))),
                  annual::Insercion::Insertada);
    return d;
}

// The activity grid's texts of the document: row 0 the headings (blank here), then the rows.
inline annual::TablaTexto grilla(const annual::Declaracion& d)
{
    return annual::Tabla_Actividades(d);
}

// Jurisdictions with the given expenses and income, zero elsewhere.
inline QList<annual::JurisdiccionDJ> grilla(const std::vector<QString>& gastos, const std::vector<QString>& ingresos = {})
{
    QList<annual::JurisdiccionDJ> j;
    for (size_t i = 0; i < gastos.size(); ++i) {
        annual::JurisdiccionDJ r;
        r.codigo = 901 + int(i);
        r.descripcion = QStringLiteral("J");
        r.inicio = QDate(2000, 1, 1);
        r.gastos = annual::Valor_DeTexto(gastos[i]);
        r.ingresos = annual::Valor_DeTexto(i < ingresos.size() ? ingresos[i] : QStringLiteral("0,00"));
        j << r;
    }
    return j;
}

}  // namespace anualdoc
