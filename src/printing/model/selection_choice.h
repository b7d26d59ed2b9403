#pragma once
// What a person has chosen in the print selection window, as a plain value, and the rules that
// read it: the taxpayer a query is about, the side and filters of a monthly load, the form to
// print or to delete, the copies the question states, what each form hands to the print road,
// the CUIT typed into the CUIT box, and the deletion of one form with its failure. The window
// reads its controls into an Eleccion in one place and presents what these return.

#include "base/contribuyentes.h"
#include "platform/db/Database.h"
#include "printing/model/selection.h"

#include <QList>
#include <QString>

#include <optional>

namespace printing {

// One side of the window (not printed or printed): its filters, its form combo and its check-box
// list. An index is -1 when nothing is chosen.
struct LadoElegido {
    int anticipo = -1;           // the period filter's chosen entry (mode 34); 0 is "Todos"
    QString anticipoTexto;       // its text
    int jurisdiccion = -1;       // the jurisdiction filter's chosen entry (mode 34); 0 is "Todos"
    QString jurisdiccionTexto;   // its text
    int fecha = -1;              // the form combo's chosen entry (modes 12 and 5)
    int actual = -1;             // the check-box list's current entry (mode 34)
    QList<int> marcadas;         // the check-box list's ticked entries, ascending (mode 34)
};

struct Eleccion {
    int tipoForm = 0;            // 12, 34 or 5
    int contribuyente = -1;      // the taxpayer combo's chosen entry; in mode 34 entry 0 is "Todos"
    qint64 cuit = 0;             // the CUIT box's digits as a number (0 when blank)
    LadoElegido noImpresos;
    LadoElegido impresos;
    const LadoElegido& lado(bool impreso) const { return impreso ? impresos : noImpresos; }
};

// The CUIT a query is about: none for "Todos" (mode 34, entry 0), else the CUIT box's.
std::optional<qint64> cuitElegido(const Eleccion& e);

// The monthly jurisdictions to list: the side whose period filter has a choice (the not-printed
// one first), its period unless "Todos", and the taxpayer. None when neither period filter has a
// choice, or the taxpayer combo has none.
struct ConsultaJurisdicciones {
    bool impreso = false;
    std::optional<QString> periodo;
    std::optional<qint64> cuit;
};
std::optional<ConsultaJurisdicciones> consultaJurisdicciones(const Eleccion& e);

// The monthly forms to load: the side whose jurisdiction filter has a choice (the printed one
// first). `cargar` is false when neither has one: nothing is loaded and nothing is missing. The
// filter is absent when the side's period filter or the taxpayer combo has no choice: the side
// then has no form to show.
struct Carga34 {
    bool cargar = false;
    std::optional<Filtro34> filtro;
};
Carga34 carga34(const Eleccion& e);

// One form of one side, by its entry's position.
struct FormaElegida {
    bool impreso = false;
    int posicion = -1;
};
// The form the preview or the print takes in the modes 12 and 5: the not-printed combo's choice,
// else the printed one's; none when neither has one.
std::optional<FormaElegida> formaAImprimir(const Eleccion& e);
// The form the delete takes: in mode 34 the current entry of the printed list, else of the
// not-printed one; in the modes 12 and 5 the printed combo's choice, else the not-printed one's.
// None when there is no such entry.
std::optional<FormaElegida> formaAEliminar(const Eleccion& e);

// The copies of the forms the next print hands over (the printed list's ticked forms first, then
// the not-printed list's; or the chosen form), for the copies question; `porDefecto` (the chosen
// taxpayer's) when none is chosen.
QList<int> copiasElegidas(const Eleccion& e, const ListaFormas& noImpresos, const ListaFormas& impresos,
                          int porDefecto);

// What one form hands to the print road besides its number, side and copies: the report file
// name, the form type text and the annex flag of its family.
struct PedidoImpresion {
    QString reporte;
    QString tipo;
    bool anexo = false;
};
PedidoImpresion pedidoImpresion(int tipoForm, const Datos_Form& f);

// A CUIT typed into the CUIT box (its digits) against the taxpayer combo's entries, with
// `elegido` the entry chosen: the chosen taxpayer's own CUIT changes nothing; another taxpayer's
// chooses its entry and shows its CUIT; a CUIT of no taxpayer clears the choice.
struct BusquedaCuit {
    enum Accion { Nada, Elegir, Limpiar };
    Accion accion = Nada;
    int entrada = -1;  // Elegir: the entry to choose
    QString cuit;      // Elegir: the CUIT the box shows
};
BusquedaCuit buscarCuit(const ColDatos& colDatos, const ColCuit& colCuit, int elegido, const QString& digitos);

// Deletes the staging rows of one listed form (its report number as listed) in one transaction;
// the database's failure when the number is none or the deletion failed, after the rollback.
std::optional<db::Error> eliminarForma(db::Database& d, int tipoForm, const QString& numForm);

}  // namespace printing
