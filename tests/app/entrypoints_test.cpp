// Every entry point the core reaches is filled by the program, except those whose windows are
// still to be built. An empty entry is skipped as if it had succeeded, so a window never
// registered would make its menu item fail silently; this test makes that visible.

#include "core/entrypoints.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

void vzFillEntryPoints();  // src/app/vavazera_main.cpp

namespace {

struct Entry {
    const char* name;
    std::function<bool(const core::EntryPoints&)> filled;
};

#define VZ_ENTRY(n) Entry{#n, [](const core::EntryPoints& e) { return bool(e.n); }}

// Every member of core::EntryPoints.
const Entry kEntries[] = {
    VZ_ENTRY(abrirBackUp),
    VZ_ENTRY(terminar),
    VZ_ENTRY(frmPadron),
    VZ_ENTRY(frmImpForm),
    VZ_ENTRY(frmImpForm_tipoForm),
    VZ_ENTRY(frmImpForm_Inicializar_Todo),
    VZ_ENTRY(FormDPI),
    VZ_ENTRY(FormDPI_DPI),
    VZ_ENTRY(DestruirRecurso),
    VZ_ENTRY(retomarImpresiones),
    VZ_ENTRY(frmDeclaraciones),
    VZ_ENTRY(frmDeclaraciones_Ini_Combos),
    VZ_ENTRY(frmConsulta34),
    VZ_ENTRY(frmConsulta34_Ini_Combos),
    VZ_ENTRY(frmDJAnu),
    VZ_ENTRY(frmDJAnu_Ini_Combos),
    VZ_ENTRY(frmSeleccion),
    VZ_ENTRY(Exportar_Pagos),
    VZ_ENTRY(frmBackUp),
    VZ_ENTRY(frmBackUp_SetearBackup),
    VZ_ENTRY(frmExportImport),
    VZ_ENTRY(frmExportImport_SetearBackup),
    VZ_ENTRY(CrearDirectorio),
    VZ_ENTRY(ObtenerSessionID),
    VZ_ENTRY(MnuExpContrib_Click),
    VZ_ENTRY(mnunomencla_Click),
    VZ_ENTRY(mnuctribxjur_Click),
    VZ_ENTRY(mnuactctrib_Click),
    VZ_ENTRY(mnuAnticipos_Click),
    VZ_ENTRY(mnuDepura_Click),
};

// The entries whose windows are still to be built. Take an entry off this list in the change
// that fills it; when every window is built the list is empty.
const QStringList kStillToBuild = {};

class EntryPointsTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = core::entryPoints(); }
    void TearDown() override { core::entryPoints() = saved_; }
    core::EntryPoints saved_;
};

}  // namespace

TEST_F(EntryPointsTest, TheTableNamesEveryEntry)
{
    // Every entry is one std::function: a member added to core::EntryPoints changes the size.
    EXPECT_EQ(sizeof(core::EntryPoints), std::size(kEntries) * sizeof(std::function<void()>))
        << "core::EntryPoints has a member this test does not name: add it to kEntries";
    QSet<QString> names;
    for (const Entry& e : kEntries) names.insert(QString::fromLatin1(e.name));
    for (const QString& n : kStillToBuild) EXPECT_TRUE(names.contains(n)) << n.toStdString() << " is no entry";
}

TEST_F(EntryPointsTest, OnlyTheWindowsStillToBeBuiltAreEmpty)
{
    core::resetEntryPoints();
    vzFillEntryPoints();
    const core::EntryPoints& ep = core::entryPoints();
    for (const Entry& e : kEntries) {
        const QString n = QString::fromLatin1(e.name);
        if (kStillToBuild.contains(n))
            EXPECT_FALSE(e.filled(ep)) << e.name << " is filled now: take it off kStillToBuild";
        else
            EXPECT_TRUE(e.filled(ep)) << e.name << " is empty: its menu item would do nothing";
    }
}
