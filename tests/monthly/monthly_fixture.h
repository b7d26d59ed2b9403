#pragma once
// The monthly editor driven offscreen: a fresh program folder and database per test, register rows
// written directly, and the window opened as the main menu leaves it.

#include "monthly/frmDeclaraciones.h"

#include "support/main_window.h"
#include "core/session.h"
#include "platform/help/Help.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/ValueLabel.h"
#include "support/DialogScript.h"
#include "support/controls.h"
#include "support/monthly_internals.h"
#include "support/fixture.h"
#include "monthly/model/monthly_datos.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace monthlytest {

using testsupport::control;
using testsupport::internals;
using testsupport::DialogScript;

class MonthlyTest : public DatosMensuales<testsupport::ProgramFolderTest> {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        help::reset();
        // No real box ever blocks a test: boxes nobody scripted are answered and recorded here.
        guardia_ = std::make_unique<DialogScript>();
    }
    void TearDown() override
    {
        if (w) {
            w->hide();
            w.reset();
        }
        frmMain::Descartar();
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        QApplication::processEvents();
        help::reset();
        guardia_.reset();
        ProgramFolderTest::TearDown();
    }

    // The window loaded by Ini_Combos and shown, active.
    frmDeclaraciones& abrir()
    {
        w = std::make_unique<frmDeclaraciones>();
        EXPECT_TRUE(w->Ini_Combos());
        w->show();
        QApplication::setActiveWindow(w.get());
        return *w;
    }

    // The user chooses the taxpayer named `nombre` in the list.
    void elegirContribuyente(const QString& nombre)
    {
        ui::ComboBox* lista = control<ui::ComboBox>(*w, "cmbCont");
        for (int i = 0; i < lista->listCount(); ++i)
            if (lista->list(i) == nombre) {
                lista->setListIndex(i);
                return;
            }
        ADD_FAILURE() << "no taxpayer " << nombre.toStdString();
    }

    // The period typed and checked as the focus leaving it would (jurisdictions listed, the first
    // one chosen).
    void periodo(const QString& texto)
    {
        control<ui::MaskedEdit>(*w, "mskAAnio")->setText(texto);
        internals(*w).Valida_Periodo();
    }

    QStringList entradas(ui::ComboBox* c) const
    {
        QStringList l;
        for (int i = 0; i < c->listCount(); ++i) l << c->list(i);
        return l;
    }

    // Every row of the four tables a closing writes (declarations, their activities and the staged
    // form's two tables), to compare before and after.
    QStringList volcado()
    {
        QStringList out;
        for (const char* t : {"CNV_Declaraciones", "CNV_DecAct", "CNV_PadronRptCM0304", "CNV_PadronRpt2CM0304"}) {
            db::Recordset rs = base().query(QStringLiteral("select * from %1 order by 1, 2, 3, 4, 5").arg(QLatin1String(t)));
            for (; !rs.eof(); rs.moveNext()) {
                QStringList f;
                for (int i = 0; i < rs.fieldCount(); ++i) f << rs.value(i).toString();
                out << QLatin1String(t) + QLatin1Char(':') + f.join(QLatin1Char('|'));
            }
        }
        return out;
    }

    QString leerLog(const QString& path) const
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return QString();
        return QString::fromLatin1(f.readAll());
    }

    // Cargar pressed with a due date in the month after the period 03/2001.
    void cargar(const QString& vencimiento = QStringLiteral("10042001"))
    {
        control<ui::MaskedEdit>(*w, "mskFecVenc")->setText(vencimiento);
        pulsar(control<QPushButton>(*w, "cmdCargar"));
    }
    // A button pressed as a person does: it takes the focus, then it is clicked.
    static void pulsar(QPushButton* b)
    {
        b->setFocus();
        b->click();
    }

    std::unique_ptr<frmDeclaraciones> w;

private:
    std::unique_ptr<DialogScript> guardia_;
};

}  // namespace monthlytest
