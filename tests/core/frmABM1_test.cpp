// The code-table window: the tag checked against the schema's tables, the code bound into the
// look-up, and the description of the row found.

#include "core/frmABM1.h"
#include "platform/db/Database.h"
#include "platform/ui/Focus.h"
#include "support/DialogScript.h"
#include "support/fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ABM1Test : public testsupport::ProgramFolderTest {
protected:
    // The nomenclature table with the code column the window looks in, and two rows under code 7
    // whose descriptions sort the other way round from their insertion.
    void conColumna()
    {
        base().execute("alter table CNV_Actividades add column CNV_i_actid INTEGER");
        base().execute("insert into CNV_Actividades (act_i_actividadesid, act_vc_letra, act_vc_descripcion, CNV_i_actid) "
                       "values (990001, 'Z', 'Zapatería', 7), (990002, 'Z', 'Almacén', 7), (990003, 'Z', 'Bazar', 8)");
    }
    // Types the code and leaves the box.
    static void salir(frmABM1& w, const QString& codigo)
    {
        w.txtCodigo->setText(codigo);
        w.txtDescripcion->setText("(sin cambio)");
        w.txtCodigo_LostFocus();
    }
};

TEST_F(ABM1Test, TheDescriptionOfTheRowUnderTheTrimmedCode)
{
    conColumna();
    frmABM1 w;
    w.Tag = "cnv_actividades";
    EXPECT_EQ(w.Ultimo_Cod(), "SELECT * FROM CNV_Actividades WHERE CNV_i_actid = ? ORDER BY act_vc_descripcion");
    struct Caso {
        const char* codigo;
        const char* descripcion;
    } casos[] = {
        {"7", "Almacén"},  {" 8 ", "Bazar"}, {"9", "(sin cambio)"}, {"", "(sin cambio)"},
        {"7 OR 1=1", "(sin cambio)"}, {"8' OR '1'='1", "(sin cambio)"},
    };
    testsupport::DialogScript s;
    for (const Caso& c : casos) {
        salir(w, QString::fromUtf8(c.codigo));
        EXPECT_EQ(w.txtDescripcion->text(), QString::fromUtf8(c.descripcion)) << c.codigo;
    }
    EXPECT_TRUE(s.trace().isEmpty());

    // Leaving the box by moving the focus runs the same look-up.
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.txtCodigo->setFocus(Qt::OtherFocusReason);
    w.txtCodigo->setText("8");
    w.txtAlicuota->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w.txtDescripcion->text(), "Bazar");
}

TEST_F(ABM1Test, ATagThatNamesNoTableOfTheSchemaRunsNoStatement)
{
    conColumna();
    testsupport::DialogScript s;
    for (const char* tag : {"", "sqlite_master", "CNV_Actividades WHERE 1=1 --",
                            "CNV_Jurisdiccion; DROP TABLE CNV_Jurisdiccion", "Actividades"}) {
        frmABM1 w;
        w.Tag = QString::fromUtf8(tag);
        EXPECT_EQ(w.Ultimo_Cod(), "") << tag;
        salir(w, "7");
        EXPECT_EQ(w.txtDescripcion->text(), "(sin cambio)") << tag;
    }
    EXPECT_TRUE(s.trace().isEmpty());
    EXPECT_FALSE(base().query("select count(*) as n from CNV_Jurisdiccion").eof());
}

TEST_F(ABM1Test, ATableWithoutTheCodeColumnShowsTheDatabaseError)
{
    frmABM1 w;
    w.Tag = "CNV_Jurisdiccion";
    testsupport::DialogScript s;
    salir(w, "901");
    ASSERT_FALSE(s.messages().empty());
    EXPECT_EQ(s.trace().at(0), "beep");
    EXPECT_EQ(s.messages().at(0).icon, ui::Icon::Critical);
    EXPECT_TRUE(s.messages().at(0).text.contains("CNV_i_actid")) << s.messages().at(0).text.toStdString();
    EXPECT_EQ(w.txtDescripcion->text(), "(sin cambio)");
}

TEST_F(ABM1Test, BoxesListAndButtonsWithoutActions)
{
    frmABM1 w;
    w.Tag = "CNV_Actividades";
    testsupport::DialogScript s;
    w.show();
    for (QPushButton* b : {w.cmdConsultas, w.cmdAgregar, w.cmdCerrar}) b->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(s.trace().isEmpty());
}

}  // namespace
