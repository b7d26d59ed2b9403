// The taxpayer, address and activity rows loaded back into the register window (the column rules
// of the writers, without the window: tests/register/model/persistence_test.cpp).

#include "register/model/persistence.h"

#include "register/frmPadron.h"
#include "register/model/legajo.h"
#include "register/frmPadron_fixture.h"
#include "register/model/persistence_datos.h"

#include "core/session.h"
#include "platform/db/Database.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "support/DialogScript.h"
#include "support/fixture.h"

#include <QApplication>
#include <QCheckBox>

#include <memory>

namespace {

using padrontest::Padron;
using testsupport::DialogScript;
using testsupport::internals;

// Exercises the register window's loaders against rows written by the model's writers, then saves
// the window's contents back through those writers to check that they round-trip. The fixture
// supplies sample rows and helpers (contribuyente, domicilios, actividad, codigo, descripcion,
// domicilio, cuenta). ventana opens the window under motive E with the CUIT typed. A DialogScript
// in each test records the messages, texts and beeps the window produces, and internals reaches
// the window's loaders. Cargar_Contrib runs before Cargar_Datos, and Ini_Grillas sets up the grid
// before activities are loaded into it.
constexpr qint64 kCuit = padrontest::kCuitPersistencia;
const QString kCuitTexto = QStringLiteral("30700000016");

class PersistenceTest : public padrontest::DatosPersistencia<padrontest::VentanaTest> {
protected:
    // The register window loaded, with the taxpayer's CUIT typed under motive E.
    Padron& ventana() { return conMotivo(MotivoE, kCuitTexto); }

};

// ---- Loading into the window ----------------------------------------------------------------------

TEST_F(PersistenceTest, LoadingFillsTheTaxpayerBoxes)
{
    padron::Contribuyente c = contribuyente();
    c.jurLocal = 901;
    c.ingBrutos = QStringLiteral("12345");
    c.fecLocal = QStringLiteral("01022020");
    // Saved under A. Jurisdiction 901 is stored as 902, which is why the box shows position 1 at
    // 558.
    padron::guardarContrib(base(), MotivoA, c);

    DialogScript s;
    Padron& f = ventana();
    // Returns true when a taxpayer row exists for the typed CUIT.
    ASSERT_TRUE(internals(*f.w).Cargar_Contrib());
    EXPECT_EQ(f.cmbNatJur->listIndex(), 1);
    EXPECT_EQ(f.mskNumInsc->rawText(), QStringLiteral("9010000011"));
    // The box's tag keeps the loaded number as well as its text.
    EXPECT_EQ(f.mskNumInsc->tag(), QStringLiteral("9010000011"));
    // The window also keeps the loaded inscription and name apart from whatever the boxes later
    // hold.
    EXPECT_EQ(internals(*f.w).documento.inscripcionCargada, 9010000011LL);
    EXPECT_EQ(internals(*f.w).documento.razonSocialCargada, QStringLiteral("ACME SA"));
    EXPECT_EQ(f.mskC6Anio->rawText(), QStringLiteral("99"));
    EXPECT_EQ(f.mskC6NumInsc->rawText(), QStringLiteral("IGJ 123"));
    EXPECT_EQ(f.mskC6FecIns->formattedText(), QStringLiteral("15/03/2001"));
    EXPECT_EQ(f.mskC6FecCierre->formattedText(), QStringLiteral("31/12"));
    // 902 loads at position 1.
    EXPECT_EQ(f.cmbJJur->listIndex(), 1);
    EXPECT_EQ(f.mskJIngBrutos->rawText(), QStringLiteral("12345"));
    EXPECT_EQ(f.mskJFecLocal->formattedText(), QStringLiteral("01/02/2020"));
    EXPECT_TRUE(f.chkVeska->isChecked());

    // 925 (jurisdiction 924) loads at the last position; Null selects nothing.
    base().execute(QStringLiteral("update CNV_Contribuyentes set con_i_jurLocal = 925"));
    ASSERT_TRUE(internals(*f.w).Cargar_Contrib());
    // Stored 925 is jurisdiction 924, the 25th entry, at index 24.
    EXPECT_EQ(f.cmbJJur->listIndex(), 24);
    // Null clears both the selection and the check box.
    base().execute(QStringLiteral("update CNV_Contribuyentes set con_i_jurLocal = null, con_i_veska = null"));
    ASSERT_TRUE(internals(*f.w).Cargar_Contrib());
    EXPECT_EQ(f.cmbJJur->listIndex(), -1);
    EXPECT_FALSE(f.chkVeska->isChecked());

    // No row: false.
    f.mskCuit->setText(QStringLiteral("20012345675"));
    EXPECT_FALSE(internals(*f.w).Cargar_Contrib());
}

TEST_F(PersistenceTest, LoadingFillsBothAddresses)
{
    padron::Domicilios d = domicilios();
    padron::guardarDomicilio(base(), MotivoA, kCuit, d);
    // A seven-digit phone is set directly to check how it is aligned.
    base().execute(QStringLiteral("update CNV_Domicilio set dom_vc_telefono = '4567890'"));

    DialogScript s;
    Padron& f = ventana();
    // Messages raised while the window opened are dropped, so only those from Cargar_Domicilio are
    // checked.
    s.clear();
    internals(*f.w).Cargar_Domicilio();
    EXPECT_TRUE(s.texts().isEmpty()) << s.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f.mskCCalle[0]->rawText(), QStringLiteral("Rivadavia"));
    EXPECT_EQ(f.mskCCallenum[0]->rawText(), QStringLiteral("1234"));
    EXPECT_EQ(f.mskCCdp[0]->rawText(), QStringLiteral("C1406GLA"));
    EXPECT_EQ(f.mskCLocalidad[0]->rawText(), QStringLiteral("Caballito"));
    EXPECT_EQ(f.mskCPiso[0]->rawText(), QStringLiteral("3"));
    EXPECT_EQ(f.mskCOficina[0]->rawText(), QStringLiteral("B"));
    EXPECT_EQ(f.mskCCodZona[0]->rawText(), QStringLiteral("11"));
    // A seven-digit number stays right-aligned in the eight places.
    EXPECT_EQ(f.mskCTel[0]->rawText(), QStringLiteral(" 4567890"));
    EXPECT_EQ(f.mskCTel[0]->formattedText(), QStringLiteral(" 456 - 7890"));
    // Province index 0 is also kept as provinciaAnterior.
    EXPECT_EQ(f.cmbCProv[0]->listIndex(), 0);
    EXPECT_EQ(internals(*f.w).provinciaAnterior, 0);
    // The second address: 900 selects no province; Null columns give empty boxes.
    EXPECT_EQ(f.cmbCProv[1]->listIndex(), -1);
    EXPECT_EQ(f.mskCCalle[1]->rawText(), QStringLiteral("San Martín"));
    EXPECT_TRUE(f.mskCCodZona[1]->rawText().isEmpty());
    EXPECT_TRUE(f.mskCTel[1]->rawText().trimmed().isEmpty());

    // Saved back from the window, the address row comes out the same.
    const db::Recordset antes = domicilio();
    ASSERT_NO_THROW(padron::guardarDomicilio(base(), MotivoE, kCuit, internals(*f.w).Legajo_EnPantalla().domicilios));
    const db::Recordset despues = domicilio();
    for (int i = 0; i < antes.fieldCount(); ++i)
        EXPECT_EQ(despues.value(i), antes.value(i)) << antes.fieldName(i).toStdString();
}

TEST_F(PersistenceTest, MotiveEWithoutAddressRowReportsAndGoesOn)
{
    padron::guardarContrib(base(), MotivoA, contribuyente());
    const qint64 act = actividad();
    // Positional values: cuit, order, activity id, article 2, treatment 0 and start date.
    base().execute(QStringLiteral("insert into CNV_ContAct values (?, 1, ?, 2, 0, '2001-03-15')"), {kCuit, act});

    DialogScript s;
    Padron& f = ventana();
    ASSERT_TRUE(internals(*f.w).Cargar_Contrib());
    internals(*f.w).Ini_Grillas();
    s.clear();
    // Cargar_Datos finds no address row, reports it and carries on loading.
    internals(*f.w).Cargar_Datos();
    // Exactly one message is shown, critical, and a beep comes before anything else.
    ASSERT_EQ(s.messages().size(), 1u);
    EXPECT_EQ(s.messages()[0].text, QStringLiteral("Error. Cotribuyente no encontrado"));
    EXPECT_EQ(s.messages()[0].icon, ui::Icon::Critical);
    EXPECT_EQ(s.trace().first(), QStringLiteral("beep"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(f.mskCCalle[i]->rawText().isEmpty());
        EXPECT_TRUE(f.mskCLocalidad[i]->rawText().isEmpty());
        EXPECT_EQ(f.cmbCProv[i]->listIndex(), -1);
    }
    // The activities were still loaded.
    EXPECT_EQ(f.grdRubro7->textMatrix(1, 1), codigo(act, 0));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// ---- Activities -----------------------------------------------------------------------------------

TEST_F(PersistenceTest, ActivitiesLoadInOrderWithTheirTreatment)
{
    const qint64 a1 = actividad(0), a2 = actividad(1), a3 = actividad(2);
    // Stored out of order; the third has a treatment without reference row and is not loaded.
    base().execute(QStringLiteral("insert into CNV_ContAct values (?, 3, ?, 6, 2, null)"), {kCuit, a2});
    base().execute(QStringLiteral("insert into CNV_ContAct values (?, 1, ?, 2, 0, '2001-03-15')"), {kCuit, a1});
    base().execute(QStringLiteral("insert into CNV_ContAct values (?, 4, ?, 2, 9, null)"), {kCuit, a3});

    DialogScript s;
    Padron& f = ventana();
    internals(*f.w).Ini_Grillas();
    s.clear();
    internals(*f.w).Cargar_Actividad();
    // A header row plus a1 (order 1) and a2 (order 3). a3 is left out.
    ASSERT_EQ(f.grdRubro7->rows(), 3);
    EXPECT_EQ(f.grdRubro7->textMatrix(1, 0), QStringLiteral("02"));
    EXPECT_EQ(f.grdRubro7->textMatrix(1, 1), codigo(a1, 0));
    EXPECT_EQ(f.grdRubro7->textMatrix(1, 3), descripcion(a1));
    EXPECT_EQ(f.grdRubro7->textMatrix(1, 5), QStringLiteral("15/03/2001"));
    EXPECT_EQ(f.grdRubro7->textMatrix(1, 8), QStringLiteral("0"));
    // The article loads as two digits.
    EXPECT_EQ(f.grdRubro7->textMatrix(2, 0), QStringLiteral("06"));
    EXPECT_EQ(f.grdRubro7->textMatrix(2, 1), codigo(a2, 2));
    // Treatment 2 puts its name before the description and gives the code shown for treatment 2.
    EXPECT_EQ(f.grdRubro7->textMatrix(2, 3), QStringLiteral("Alícuota Reducida - ") + descripcion(a2));
    EXPECT_TRUE(f.grdRubro7->textMatrix(2, 5).isEmpty());
    EXPECT_EQ(f.grdRubro7->textMatrix(2, 8), QStringLiteral("0"));
    EXPECT_TRUE(s.texts().isEmpty()) << s.texts().join(QLatin1Char('|')).toStdString();

    // Saved back under E, the rows come out renumbered in grid order with the same values.
    ASSERT_NO_THROW(
        padron::guardarActividades(base(), MotivoE, kCuit, padron::Filas_Actividad(internals(*f.w).Legajo_EnPantalla())));
    db::Recordset rs = base().query(QStringLiteral("select * from CNV_ContAct order by coa_i_tipo"));
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.integer(QStringLiteral("coa_i_actividadesid")), a1);
    EXPECT_EQ(rs.text(QStringLiteral("coa_dt_fecinic")), QStringLiteral("2001-03-15"));
    rs.moveNext();
    // a2 was stored with order 3 and is renumbered 2 to match its place in the grid.
    EXPECT_EQ(rs.integer(QStringLiteral("coa_i_tipo")), 2);
    EXPECT_EQ(rs.integer(QStringLiteral("coa_i_actividadesid")), a2);
    EXPECT_EQ(rs.integer(QStringLiteral("coa_i_codarticulo")), 6);
    // The Null start date of a2 stays Null.
    EXPECT_TRUE(rs.isNull(QStringLiteral("coa_dt_fecinic")));
}

TEST_F(PersistenceTest, NoStoredActivitiesLeaveTheEmptyGrid)
{
    DialogScript s;
    Padron& f = ventana();
    internals(*f.w).Ini_Grillas();
    internals(*f.w).Cargar_Actividad();
    // The grid keeps its header and one blank row.
    EXPECT_EQ(f.grdRubro7->rows(), 2);
    EXPECT_TRUE(f.grdRubro7->textMatrix(1, 1).isEmpty());
    // Saving the empty grid writes no activity.
    ASSERT_NO_THROW(
        padron::guardarActividades(base(), MotivoE, kCuit, padron::Filas_Actividad(internals(*f.w).Legajo_EnPantalla())));
    // The blank row is not saved as an activity.
    EXPECT_EQ(cuenta(QStringLiteral("CNV_ContAct")), 0);
}

}  // namespace
