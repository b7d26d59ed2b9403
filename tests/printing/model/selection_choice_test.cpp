// The rules of the print selection window that read what is chosen, over plain choices: no window.

#include "printing/model/selection_choice.h"

#include "support/fixture_base.h"
#include "support/staging_rows.h"

#include <gtest/gtest.h>

namespace {

using printing::Eleccion;
using printing::FormaElegida;

// A choice of mode 34: the taxpayer entry (0 "Todos"), and each side's period and jurisdiction
// entries with their texts.
Eleccion anticipos(int contribuyente, int antNI, int jurNI, int antI, int jurI)
{
    Eleccion e;
    e.tipoForm = 34;
    e.contribuyente = contribuyente;
    e.cuit = contribuyente == 0 ? 0 : staging::kCuit;
    e.noImpresos.anticipo = antNI;
    e.noImpresos.anticipoTexto = antNI > 0 ? QStringLiteral("05/2001-00") : antNI == 0 ? QStringLiteral("Todos") : QString();
    e.noImpresos.jurisdiccion = jurNI;
    e.noImpresos.jurisdiccionTexto = jurNI > 0 ? QStringLiteral("913 - Mendoza") : jurNI == 0 ? QStringLiteral("Todos") : QString();
    e.impresos.anticipo = antI;
    e.impresos.anticipoTexto = antI > 0 ? QStringLiteral("12/2000-01") : antI == 0 ? QStringLiteral("Todos") : QString();
    e.impresos.jurisdiccion = jurI;
    e.impresos.jurisdiccionTexto = jurI > 0 ? QStringLiteral("902 - Buenos Aires") : jurI == 0 ? QStringLiteral("Todos") : QString();
    return e;
}

std::string texto(const std::optional<QString>& t)
{
    return t ? t->toStdString() : "-";
}

}  // namespace

// "Todos" in the taxpayer list of mode 34 is no taxpayer; in the other modes entry 0 is one.
TEST(SelectionChoice, TheTaxpayerAQueryIsAbout)
{
    Eleccion e = anticipos(0, -1, -1, -1, -1);
    EXPECT_EQ(printing::cuitElegido(e), std::nullopt);
    e.contribuyente = 2;
    e.cuit = staging::kCuit;
    EXPECT_EQ(printing::cuitElegido(e), staging::kCuit);
    e.tipoForm = 12;
    e.contribuyente = 0;
    EXPECT_EQ(printing::cuitElegido(e), staging::kCuit);
}

// The jurisdictions listed: the side whose period has a choice (the not-printed one first), the
// period unless "Todos", no listing without a period or a taxpayer.
TEST(SelectionChoice, TheMonthlyJurisdictionsToList)
{
    const struct {
        const char* caso;
        Eleccion e;
        bool lista;
        bool impreso;
        const char* periodo;
        bool conCuit;
    } casos[] = {
        {"no period", anticipos(1, -1, -1, -1, -1), false, false, "-", false},
        {"no taxpayer", [] { Eleccion e = anticipos(1, 1, -1, -1, -1); e.contribuyente = -1; return e; }(), false, false, "-", false},
        {"not printed, Todos", anticipos(1, 0, -1, -1, -1), true, false, "-", true},
        {"not printed, a period", anticipos(1, 1, -1, -1, -1), true, false, "05/2001-00", true},
        {"printed, a period, all taxpayers", anticipos(0, -1, -1, 1, -1), true, true, "12/2000-01", false},
        {"both periods: the not-printed side", anticipos(1, 1, -1, 1, -1), true, false, "05/2001-00", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const auto q = printing::consultaJurisdicciones(c.e);
        ASSERT_EQ(q.has_value(), c.lista);
        if (!q) continue;
        EXPECT_EQ(q->impreso, c.impreso);
        EXPECT_EQ(texto(q->periodo), c.periodo);
        EXPECT_EQ(q->cuit.has_value(), c.conCuit);
    }
}

// The forms loaded: the side whose jurisdiction has a choice (the printed one first); nothing to
// load without one; no query (nothing found) when that side's period or the taxpayer has none.
TEST(SelectionChoice, TheMonthlyFormsToLoad)
{
    const struct {
        const char* caso;
        Eleccion e;
        bool cargar;
        bool consulta;
        bool impreso;
        const char* periodo;
        const char* jurisdiccion;
    } casos[] = {
        {"no jurisdiction", anticipos(1, 1, -1, 1, -1), false, false, false, "-", "-"},
        {"Todos and Todos", anticipos(1, 0, 0, -1, -1), true, true, false, "-", "-"},
        {"a period and a jurisdiction", anticipos(1, 1, 1, -1, -1), true, true, false, "05/2001-00", "913 - Mendoza"},
        {"both jurisdictions: the printed side", anticipos(1, 1, 1, 1, 0), true, true, true, "12/2000-01", "-"},
        {"the side's period without a choice", anticipos(1, 1, -1, -1, 1), true, false, false, "-", "-"},
        {"no taxpayer", [] { Eleccion e = anticipos(1, 0, 0, -1, -1); e.contribuyente = -1; return e; }(), true, false,
         false, "-", "-"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const printing::Carga34 carga = printing::carga34(c.e);
        EXPECT_EQ(carga.cargar, c.cargar);
        ASSERT_EQ(carga.filtro.has_value(), c.consulta);
        if (!carga.filtro) continue;
        EXPECT_EQ(carga.filtro->impreso, c.impreso);
        EXPECT_EQ(texto(carga.filtro->periodo), c.periodo);
        EXPECT_EQ(texto(carga.filtro->jurisdiccion), c.jurisdiccion);
        EXPECT_EQ(carga.filtro->cuit, staging::kCuit);
    }
    // "Todos" in the taxpayer list: every taxpayer's forms.
    EXPECT_EQ(printing::carga34(anticipos(0, 0, 0, -1, -1)).filtro->cuit, std::nullopt);
}

// The form the preview and the print take, and the one the delete takes: in the modes 12 and 5 the
// two look at the combos in opposite order; in mode 34 the delete takes the current entry, ticked
// or not.
TEST(SelectionChoice, TheFormToPrintAndTheFormToDelete)
{
    const auto combos = [](int tipo, int ni, int i) {
        Eleccion e;
        e.tipoForm = tipo;
        e.noImpresos.fecha = ni;
        e.impresos.fecha = i;
        return e;
    };
    const auto listas = [](int ni, int i) {
        Eleccion e;
        e.tipoForm = 34;
        e.noImpresos.actual = ni;
        e.impresos.actual = i;
        e.noImpresos.marcadas = {0, 2};
        return e;
    };
    using F = std::optional<FormaElegida>;
    const struct {
        const char* caso;
        Eleccion e;
        F imprimir, eliminar;
    } casos[] = {
        {"12, not printed", combos(12, 1, -1), FormaElegida{false, 1}, FormaElegida{false, 1}},
        {"5, printed", combos(5, -1, 0), FormaElegida{true, 0}, FormaElegida{true, 0}},
        {"12, both", combos(12, 1, 0), FormaElegida{false, 1}, FormaElegida{true, 0}},
        {"12, none", combos(12, -1, -1), std::nullopt, std::nullopt},
        {"34, current not printed", listas(1, -1), std::nullopt, FormaElegida{false, 1}},
        {"34, both current", listas(1, 0), std::nullopt, FormaElegida{true, 0}},
        {"34, no current entry", listas(-1, -1), std::nullopt, std::nullopt},
    };
    const auto igual = [](const F& a, const F& b) {
        return a.has_value() == b.has_value() && (!a || (a->impreso == b->impreso && a->posicion == b->posicion));
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        if (c.e.tipoForm != 34) EXPECT_TRUE(igual(printing::formaAImprimir(c.e), c.imprimir));
        EXPECT_TRUE(igual(printing::formaAEliminar(c.e), c.eliminar));
    }
}

// The copies the question states: each ticked form's own (the printed list first), the chosen
// form's, or the taxpayer's when nothing is chosen.
TEST(SelectionChoice, TheCopiesOfTheChosenForms)
{
    printing::ListaFormas ni, im;
    for (int copias : {3, 2, 3}) ni.append(printing::FormaListada{{}, false, copias, {}});
    for (int copias : {2, 3}) im.append(printing::FormaListada{{}, true, copias, {}});

    Eleccion e;
    e.tipoForm = 34;
    e.noImpresos.marcadas = {0, 1};
    e.impresos.marcadas = {1};
    EXPECT_EQ(printing::copiasElegidas(e, ni, im, 7), QList<int>({3, 3, 2}));
    e.noImpresos.marcadas.clear();
    e.impresos.marcadas.clear();
    EXPECT_EQ(printing::copiasElegidas(e, ni, im, 7), QList<int>{7});

    Eleccion c;
    c.tipoForm = 12;
    c.impresos.fecha = 0;
    EXPECT_EQ(printing::copiasElegidas(c, ni, im, 7), QList<int>{2});
    c.impresos.fecha = -1;
    EXPECT_EQ(printing::copiasElegidas(c, ni, im, 7), QList<int>{7});
}

// What each family hands to the print road.
TEST(SelectionChoice, WhatEachFormHandsToThePrintRoad)
{
    const struct {
        int tipoForm;
        qint16 tipo;
        bool anexo;
        const char *reporte, *texto;
        bool conAnexo;
    } casos[] = {
        {34, 3, false, "CM03.rpt", "CM03", false},
        {34, 4, true, "CM04.rpt", "CM04", false},
        {34, 0, false, ".rpt", "", false},
        {12, 2, true, "CM012.rpt", "CM02", true},
        {12, 1, false, "CM012.rpt", "CM01", false},
        {5, 5, true, "CM05.rpt", "CM05", false},
        {5, 0, false, "CM05.rpt", "CM05", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.tipoForm) + "/" + std::to_string(c.tipo));
        Datos_Form f;
        f.Tipo = c.tipo;
        f.Anexo = c.anexo;
        const printing::PedidoImpresion p = printing::pedidoImpresion(c.tipoForm, f);
        EXPECT_EQ(p.reporte, QLatin1String(c.reporte));
        EXPECT_EQ(p.tipo, QLatin1String(c.texto));
        EXPECT_EQ(p.anexo, c.conAnexo);
    }
}

// A CUIT typed into the CUIT box: the chosen taxpayer's changes nothing, another one's chooses its
// entry, one of no taxpayer clears the choice.
TEST(SelectionChoice, ACuitTypedIntoTheCuitBox)
{
    ColDatos datos;
    ColCuit cuits;
    const QStringList lista{"20123456786", "30712345671", "27000000001"};
    for (int i = 0; i < lista.size(); ++i) {
        datos.add(QString::number(i + 1), Datos_Cont{lista[i], QStringLiteral("0"), 0});
        cuits.add(lista[i], i + 1);
    }
    using B = printing::BusquedaCuit;
    const struct {
        int elegido;
        const char* digitos;
        B::Accion accion;
        int entrada;
    } casos[] = {
        {1, "30712345671", B::Nada, -1},
        {0, "30712345671", B::Elegir, 1},
        {-1, "27000000001", B::Elegir, 2},
        {1, "20000000001", B::Limpiar, -1},
        {1, "", B::Limpiar, -1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.digitos) + " with " + std::to_string(c.elegido));
        const B b = printing::buscarCuit(datos, cuits, c.elegido, QLatin1String(c.digitos));
        EXPECT_EQ(b.accion, c.accion);
        EXPECT_EQ(b.entrada, c.entrada);
        if (b.accion == B::Elegir) EXPECT_EQ(b.cuit, QLatin1String(c.digitos));
    }
}

namespace {
class SelectionDeletion : public testsupport::PlainFolderTest {};
}  // namespace

// The deletion of one listed form returns its failure, and leaves every row when it fails.
TEST_F(SelectionDeletion, AFailedDeletionReturnsTheDatabasesErrorAndKeepsTheRows)
{
    const qint64 n = staging::stageCM0304(Base());
    const auto filas = [&] {
        return Base().query(QStringLiteral("SELECT COUNT(*) AS n FROM CNV_PadronRptCM0304 WHERE Prd_i_NumRep = ?"), {n})
            .integer(QStringLiteral("n"));
    };

    const auto nada = printing::eliminarForma(Base(), 34, QStringLiteral("no es un número"));
    ASSERT_TRUE(nada.has_value());
    EXPECT_EQ(nada->number, db::err::TypeMismatch);
    EXPECT_EQ(filas(), 1);

    Base().execute(QStringLiteral(
        "CREATE TRIGGER no_borrar BEFORE DELETE ON CNV_PadronRpt2CM0304 BEGIN SELECT RAISE(ABORT, 'bloqueado'); END"));
    const auto bloqueada = printing::eliminarForma(Base(), 34, QString::number(n));
    ASSERT_TRUE(bloqueada.has_value());
    EXPECT_NE(bloqueada->number, 0);
    EXPECT_FALSE(bloqueada->description.isEmpty());
    EXPECT_EQ(filas(), 1);  // the header's deletion rolled back with the failed one
    EXPECT_FALSE(Base().inTransaction());

    Base().execute(QStringLiteral("DROP TRIGGER no_borrar"));
    EXPECT_EQ(printing::eliminarForma(Base(), 34, QString::number(n)), std::nullopt);
    EXPECT_EQ(filas(), 0);
}
