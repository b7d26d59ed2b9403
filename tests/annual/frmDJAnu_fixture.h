#pragma once
// The annual editor driven offscreen: a fresh program folder and database per test, the register
// rows each test needs written directly, and the window loaded as the main menu leaves it.

#include "annual/cells.h"
#include "annual/actividades.h"
#include "annual/coefficients.h"
#include "annual/frmDJAnu.h"

#include "platform/help/Help.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "support/DialogScript.h"
#include "support/fixture.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>
#include <ostream>

// Texts in failure messages as texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace anualtest {

using testsupport::DialogScript;

inline const QString kCuit = QStringLiteral("20123456786");   // T1
inline const QString kOtro = QStringLiteral("30700000016");

// A control's own enabled flag, whatever its containers say.
inline bool propio(const QWidget* w)
{
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

class AnualTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        help::reset();
    }
    void TearDown() override
    {
        if (w) {
            w->hide();
            w.reset();
        }
        QApplication::processEvents();
        help::reset();
        ProgramFolderTest::TearDown();
    }

    void contribuyente(const QString& cuit, const QString& nombre, qint64 insc, int sede = 901, int veska = 0)
    {
        base().execute(QStringLiteral("insert into CNV_Contribuyentes (con_i_cuit, con_i_inscripcionib, con_vc_razonsoc, "
                                      "con_i_veska) values (?, ?, ?, ?)"),
                       {cuit.toLongLong(), insc, nombre, veska});
        base().execute(QStringLiteral("insert into CNV_Domicilio (dom_i_cuit, dom_vc_calle, dom_i_callenumero, dom_vc_cdp, "
                                      "dom_vc_localidad, Dom_i_Provincia) values (?, 'San Martin', 742, '5000', "
                                      "'Cordoba', ?)"),
                       {cuit.toLongLong(), sede});
    }

    // Dates as "yyyy-mm-dd" ("" for none).
    void jurisdiccion(const QString& cuit, int codigo, const QString& inicio, const QString& baja = QString())
    {
        base().execute(QStringLiteral("insert into CNV_ContJur (coj_i_cuit, coj_i_jurisdiccionid, coj_dt_fecinic, "
                                      "coj_dt_fecbaja) values (?, ?, ?, ?)"),
                       {cuit.toLongLong(), codigo, inicio.isEmpty() ? QVariant() : QVariant(inicio),
                        baja.isEmpty() ? QVariant() : QVariant(baja)});
    }

    void actividad(const QString& cuit, int tipo, int codigo, int articulo, int trato, const QString& inicio)
    {
        base().execute(QStringLiteral("insert into CNV_ContAct (coa_i_cuit, coa_i_tipo, coa_i_actividadesid, "
                                      "coa_i_codarticulo, Coa_i_ComecializacionID, coa_dt_fecinic) values (?, ?, ?, ?, ?, ?)"),
                       {cuit.toLongLong(), tipo, codigo, articulo, trato, inicio});
    }

    void actividadBaja(const QString& cuit, int tipo, int codigo, int articulo, int trato, const QString& inicio,
                       const QString& baja)
    {
        base().execute(QStringLiteral("insert into CNV_ContActBajas (coab_i_cuit, coab_i_tipo, coab_i_actividadesid, "
                                      "coab_i_codarticulo, Coab_i_ComecializacionID, coab_dt_fecinic, Coab_dt_FecBaja) "
                                      "values (?, ?, ?, ?, ?, ?, ?)"),
                       {cuit.toLongLong(), tipo, codigo, articulo, trato, inicio, baja});
    }

    // A stored declaration's header row.
    void declaracion(const QString& cuit, int anio, int numero, bool cerrada = true, qint64 numRep = 0)
    {
        base().execute(QStringLiteral("insert into CNV_DecAnual (DecAn_i_Cuit, DecAn_i_Año, DecAn_i_NroRectifica, "
                                      "DecAn_i_NumRep, DecAn_vc_FecUltBalance, DecAn_i_cerrada) values (?, ?, ?, ?, "
                                      "'  /  /    ', ?)"),
                       {cuit.toLongLong(), anio, numero, numRep, cerrada ? 1 : 0});
    }

    // The grids' fixture: 901 (from 01/03/2000), 905 (1999 to 2000), 913 (06/2001 to 15/10/2001),
    // 924 (from 2002), and two activities started in 2000.
    void t1()
    {
        contribuyente(kCuit, QStringLiteral("Perez, Juan"), 9011234563LL);
        jurisdiccion(kCuit, 901, QStringLiteral("2000-03-01"));
        jurisdiccion(kCuit, 905, QStringLiteral("1999-01-01"), QStringLiteral("2000-12-31"));
        jurisdiccion(kCuit, 913, QStringLiteral("2001-06-01"), QStringLiteral("2001-10-15"));
        jurisdiccion(kCuit, 924, QStringLiteral("2002-01-01"));
        actividad(kCuit, 1, 11111, 2, 0, QStringLiteral("2000-01-01"));
        actividad(kCuit, 2, 11112, 2, 0, QStringLiteral("2000-05-01"));
    }

    // The window loaded and active, as the main menu leaves it.
    frmDJAnu& abrir()
    {
        w = std::make_unique<frmDJAnu>();
        EXPECT_TRUE(w->Ini_Combos());
        w->show();
        QApplication::setActiveWindow(w.get());
        w->Form_Activate();
        return *w;
    }

    void elegir(const QString& cuit) { w->cmbCont->setListIndex(w->ColCuits.value(cuit) - 1); }

    // A new declaration of the chosen taxpayer for the year, in body mode.
    frmDJAnu& nueva(const QString& cuit, const QString& ano, const QString& numero = QStringLiteral("00"))
    {
        elegir(cuit);
        w->txtAno->setText(ano);
        w->txtRectificativa->setText(numero);
        w->cmdCargar_Click();
        return *w;
    }

    QString jur(int r, int c) const { return w->grdJurisdicciones->textMatrix(r, c); }
    QString act(int r, int c) const { return w->grdActividad->textMatrix(r, c); }

    // Types into a box that has the focus, key by key.
    void teclear(QWidget* box, const QString& texto)
    {
        box->setFocus();
        QApplication::processEvents();
        QTest::keyClicks(box, texto);
    }

    std::unique_ptr<frmDJAnu> w;
};

}  // namespace anualtest
