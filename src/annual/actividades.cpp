/*
 * Edits the activity grid's rows while keeping its Total row in step. Each amount change reaches
 * the Total as a delta (old value out, new value in), not as a recount of the column, so the Total
 * stays exact only while every change passes through these functions.
 */
#include "annual/actividades.h"

#include "annual/cells.h"
#include "core/numbers.h"

namespace annual {

namespace {

// Articles compare by numeric value through Valor_Numero, so two texts written differently but
// holding one value count as the same article.
bool iguales(const QString& a, const QString& b)
{
    return Valor_Numero(a) == Valor_Numero(b);
}

void sumarAlTotal(Celdas& g, int columna, const Decimal& delta)
{
    const int total = g.rows() - 1;
    g.setText(total, columna, textoCelda(g, Formatear_Numero(Valor_Numero(g.text(total, columna)) + delta, 2)));
}

}  // namespace

int Cantidad_Actividades(const Celdas& g)
{
    return g.rows() > 2 ? g.rows() - 2 : 0;
}

Insercion Insertar_FilaActividad(Celdas& g, const QString& codigo, const QString& articulo,
                                 const QString& descripcion)
{
    // Two rows or fewer means there is no Total row yet: the grid is cut to its headings, and a
    // zeroed Total row is appended and marked bold from column 0.
    if (g.rows() <= 2) {
        g.setRows(1);
        g.insertRow({QStringLiteral("Total"), QString(), QString(), QStringLiteral("0,00"), QStringLiteral("0,00"),
                     QStringLiteral("0,00")});
        g.marcarTotal(1, 0);
    }
    for (int r = 1; r < g.rows() - 1; ++r) {
        if (iguales(g.text(r, colAct::Articulo), articulo) &&
            g.text(r, colAct::Codigo).trimmed() == codigo.trimmed())
            return Insercion::Repetida;
    }
    // Headings plus ten activities plus Total make 12 rows, so more than 11 rows means the grid is
    // already full.
    if (g.rows() > kMaxActividades + 1) return Insercion::Llena;
    g.insertRow({articulo, codigo, descripcion}, g.rows() - 1);
    return Insercion::Insertada;
}

void Cambiar_MontoActividad(Celdas& g, int fila, int columna, const QString& texto)
{
    if (fila < 1 || fila >= g.rows() - 1) return;
    // The old amount leaves the Total first, so a cell that is blanked also drops out of it.
    sumarAlTotal(g, columna, -Valor_Numero(g.text(fila, columna)));
    if (texto.trimmed().isEmpty()) {
        g.setText(fila, columna, QString());
        return;
    }
    if (g.text(fila, columna) != texto) g.setText(fila, columna, textoCelda(g, Formatear_Numero(texto, 2)));
    sumarAlTotal(g, columna, Valor_Numero(texto));
}

void Quitar_FilaActividad(Celdas& g, int fila)
{
    if (fila < 1 || fila >= g.rows() - 1) return;
    for (int c = colAct::IBD; c <= colAct::BING; ++c) sumarAlTotal(g, c, -Valor_Numero(g.text(fila, c)));
    // Three rows means a single activity: blanking it keeps the Total row, which removing the row
    // would leave with no activity above it.
    if (g.rows() == 3) {
        for (int c = 0; c < g.cols(); ++c) g.setText(fila, c, QString());
    } else {
        g.removeRow(fila);
    }
}

void Agregar_FilaActividad(Celdas& g, const QString& articulo, const QString& codigo, const QString& descripcion)
{
    if (g.rows() == 3 && g.text(1, colAct::Articulo).trimmed().isEmpty()) g.removeRow(1);
    const int en = g.rows() == 2 ? 1 : g.rows() - 2;
    g.insertRow({articulo, codigo, descripcion}, en);
}

}  // namespace annual
