/*
 * Turns an Eleccion read from the window into query filters, the positions of the forms to print
 * or delete, the copies list, a print request and the outcome of a CUIT lookup, without touching
 * any control. The two sides are read the same way through Eleccion::lado, but with different
 * precedence: jurisdiction queries and printing prefer the not-printed side, while monthly loads
 * and deletions prefer the printed one. Only eliminarForma reaches the database, and it returns a
 * db::Exception as an error value instead of letting it escape.
 */
#include "printing/model/selection_choice.h"

#include "base/text.h"
#include "printing/model/form.h"

namespace printing {

std::optional<qint64> cuitElegido(const Eleccion& e)
{
    if (e.tipoForm == 34 && e.contribuyente == 0) return std::nullopt;  // "Todos"
    return e.cuit;
}

std::optional<ConsultaJurisdicciones> consultaJurisdicciones(const Eleccion& e)
{
    if (e.noImpresos.anticipo < 0 && e.impresos.anticipo < 0) return std::nullopt;
    if (e.contribuyente < 0) return std::nullopt;
    ConsultaJurisdicciones c;
    // The earlier check ensures at least one period filter has a choice, so a not-printed side
    // without one means the printed side is queried; when both sides have a choice, the
    // not-printed side wins.
    c.impreso = e.noImpresos.anticipo < 0;
    const LadoElegido& lado = e.lado(c.impreso);
    if (lado.anticipo > 0) c.periodo = lado.anticipoTexto;
    c.cuit = cuitElegido(e);
    return c;
}

Carga34 carga34(const Eleccion& e)
{
    Carga34 c;
    if (e.noImpresos.jurisdiccion < 0 && e.impresos.jurisdiccion < 0) return c;
    c.cargar = true;
    // When both jurisdiction filters have a choice the printed side wins; for example, printed
    // entry 0 with not-printed entry 2 loads the printed side with no jurisdiction condition.
    const bool impreso = e.impresos.jurisdiccion >= 0;
    const LadoElegido& lado = e.lado(impreso);
    // Without a chosen period (or taxpayer) the side has nothing to show.
    if (lado.anticipo < 0 || e.contribuyente < 0) return c;
    Filtro34 f;
    f.impreso = impreso;
    if (lado.anticipo > 0) f.periodo = lado.anticipoTexto;
    f.cuit = cuitElegido(e);
    if (lado.jurisdiccion > 0) f.jurisdiccion = lado.jurisdiccionTexto;
    c.filtro = f;
    return c;
}

std::optional<FormaElegida> formaAImprimir(const Eleccion& e)
{
    if (e.noImpresos.fecha >= 0) return FormaElegida{false, e.noImpresos.fecha};
    if (e.impresos.fecha >= 0) return FormaElegida{true, e.impresos.fecha};
    return std::nullopt;
}

std::optional<FormaElegida> formaAEliminar(const Eleccion& e)
{
    const bool anticipos = e.tipoForm == 34;
    // Mode 34 deletes the check-box list's current entry, not its ticked ones.
    const int impreso = anticipos ? e.impresos.actual : e.impresos.fecha;
    const int noImpreso = anticipos ? e.noImpresos.actual : e.noImpresos.fecha;
    if (impreso >= 0) return FormaElegida{true, impreso};
    if (noImpreso >= 0) return FormaElegida{false, noImpreso};
    return std::nullopt;
}

QList<int> copiasElegidas(const Eleccion& e, const ListaFormas& noImpresos, const ListaFormas& impresos,
                          int porDefecto)
{
    QList<int> copias;
    if (e.tipoForm == 34) {
        // The printed side's ticks come first, so printed copies 3 and a not-printed form with 2
        // give {3, 2}.
        for (int i : e.impresos.marcadas) copias << impresos.value(i).copias;
        for (int i : e.noImpresos.marcadas) copias << noImpresos.value(i).copias;
    } else if (const auto f = formaAImprimir(e)) {
        copias << (f->impreso ? impresos : noImpresos).value(f->posicion).copias;
    }
    // This fallback ensures the copies question always has at least one count.
    if (copias.isEmpty()) copias << porDefecto;
    return copias;
}

PedidoImpresion pedidoImpresion(int tipoForm, const Datos_Form& f)
{
    PedidoImpresion p;
    p.tipo = familyText(f);
    if (tipoForm == 34) {
        // The report file is named after the family text, so a family text of "CM03" gives
        // "CM03.rpt".
        p.reporte = p.tipo + QStringLiteral(".rpt");
    } else if (tipoForm == 12) {
        p.reporte = QStringLiteral("CM012.rpt");
        p.anexo = f.Anexo;
    } else {
        p.reporte = QStringLiteral("CM05.rpt");
        // Any mode other than 34 and 12 is treated as annual and overwrites the family text with
        // "CM05".
        p.tipo = QStringLiteral("CM05");
    }
    return p;
}

BusquedaCuit buscarCuit(const ColDatos& colDatos, const ColCuit& colCuit, int elegido, const QString& digitos)
{
    BusquedaCuit b;
    if (!Existe_EnColeccion(colCuit, digitos)) {
        b.accion = BusquedaCuit::Limpiar;
        return b;
    }
    // colDatos is keyed by 1-based position text, so combo entry 0 reads key "1"; retyping the
    // chosen taxpayer's own CUIT returns Nada.
    if (elegido >= 0 && colDatos.value(QString::number(elegido + 1)).Cuit == digitos) return b;
    const int posicion = colCuit.value(digitos);
    b.accion = BusquedaCuit::Elegir;
    // colCuit gives a 1-based position, so position 4 chooses combo entry 3 and shows the CUIT
    // under key "4".
    b.entrada = posicion - 1;
    b.cuit = colDatos.value(QString::number(posicion)).Cuit;
    return b;
}

std::optional<db::Error> eliminarForma(db::Database& d, int tipoForm, const QString& numForm)
{
    const auto numero = reportNumber(numForm);
    // A number that cannot be read is reported as a type mismatch, and the database is not
    // touched.
    if (!numero) return db::Error{db::err::TypeMismatch, QStringLiteral("Número de formulario inválido")};
    try {
        deleteForm(d, tipoForm, *numero);
    } catch (const db::Exception& e) {
        return e.error();
    }
    return std::nullopt;
}

}  // namespace printing
