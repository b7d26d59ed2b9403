#pragma once
// The register window driven offscreen: a fresh program folder and database per test, three
// stored taxpayers on request, and the window loaded and shown as the main menu leaves it.

#include "register/frmPadron.h"

#include "annexes/frmAnexoPadron.h"
#include "annexes/frmRepresentantes.h"
#include "core/entrypoints.h"
#include "core/frmMain.h"
#include "core/menu.h"
#include "platform/help/Help.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "support/DialogScript.h"
#include "support/fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace padrontest {


using testsupport::DialogScript;

inline const QString kSinNumero = QStringLiteral("El Contribuyente no posee Nº de Inscripción");
inline const QString kConNumero = QStringLiteral("El Contribuyente ya posee Nº de Inscripción");

// Valid CUITs.
inline const QString kAcme = QStringLiteral("30700000016");     // ACME SRL, inscription 9010000011
inline const QString kSinInsc = QStringLiteral("30700000024");  // SIN NUMERO SA, inscription 0
inline const QString kPlace = QStringLiteral("30700000032");    // PLACEHOLDER SA, inscription 22
inline const QString kNueva = QStringLiteral("20012345675");    // not stored

// A fresh program folder and database per test, and the register window the test creates in `w`,
// closed at the end.
class VentanaTest : public testsupport::ProgramFolderTest {
protected:
    void TearDown() override
    {
        if (w) {
            w->hide();
            w.reset();
        }
        QApplication::processEvents();
        ProgramFolderTest::TearDown();
    }

    // The window loaded, with a motive chosen and a CUIT typed.
    frmPadron& conMotivo(int motivo, const QString& cuit)
    {
        w = std::make_unique<frmPadron>();
        w->Form_Load();
        w->cmbMotivo->setListIndex(motivo);
        w->mskCuit->setText(cuit);
        return *w;
    }

    std::unique_ptr<frmPadron> w;
};

class frmPadronTest : public VentanaTest {
protected:
    void SetUp() override
    {
        VentanaTest::SetUp();
        help::reset();
    }

    void contribuyente(const QString& cuit, const QString& nombre, qint64 insc, int veska = 0,
                       int personeria = 230, bool domicilio = true)
    {
        base().execute(QStringLiteral("insert into CNV_Contribuyentes (con_i_cuit, con_i_inscripcionib, "
                                      "con_vc_razonsoc, con_i_personeriaid, con_vc_feccierre, con_i_veska, "
                                      "con_i_jurLocal) values (?, ?, ?, ?, '31/12', ?, 902)"),
                       {cuit.toLongLong(), insc, nombre, personeria, veska});
        if (domicilio)
            base().execute(QStringLiteral("insert into CNV_Domicilio (dom_i_cuit, dom_vc_calle, "
                                          "dom_i_callenumero, dom_vc_localidad, Dom_i_Provincia, "
                                          "dom_vc_telefono, Dom_i_Provincia2) values (?, 'Rivadavia', 1234, "
                                          "'Morón', 902, '1234567', 900)"),
                           {cuit.toLongLong()});
    }

    void tresContribuyentes()
    {
        contribuyente(kAcme, QStringLiteral("ACME SRL"), 9010000011LL, 1);
        contribuyente(kSinInsc, QStringLiteral("SIN NUMERO SA"), 0);
        contribuyente(kPlace, QStringLiteral("PLACEHOLDER SA"), 22);
    }

    // Creates, loads and shows the window, active, as the main menu leaves it.
    frmPadron& abrir()
    {
        w = std::make_unique<frmPadron>();
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w.get());
        return *w;
    }

    // The list position of a stored taxpayer.
    int posicion(const QString& cuit) const { return w->colCuit.value(cuit) - 1; }

    void elegir(const QString& cuit) { w->cmbContribuyentes->setListIndex(posicion(cuit)); }

    static bool ocupado() { return QApplication::overrideCursor() != nullptr; }

    static void elegir2(frmPadron* f, const QString& cuit)
    {
        f->cmbContribuyentes->setListIndex(f->colCuit.value(cuit) - 1);
    }
};

}  // namespace padrontest
