#pragma once
// The monthly editor driven offscreen: a fresh program folder and database per test, register rows
// written directly, and the window opened as the main menu leaves it.

#include "monthly/frmDeclaraciones.h"

#include "core/frmMain.h"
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

// Valid CUITs.
inline const QString kCuit = QStringLiteral("20123456786");
inline const QString kOtro = QStringLiteral("30700000016");
inline const QString kSinRegistro = QStringLiteral("30500010912");

inline const QString kSinActividades =
    QStringLiteral("Para el Período de la Declaración que desea ingresar no se encuentran actividades iniciadas");
inline const QString kSinJurisdicciones =
    QStringLiteral("No se encontraron Jurisdicciones dadas de alta para este anticipo !");

class MonthlyTest : public testsupport::ProgramFolderTest {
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

    void contribuyente(const QString& cuit, const QString& nombre, qint64 insc, int veska = 0, int provincia = 901)
    {
        base().execute(QStringLiteral("insert into CNV_Contribuyentes (con_i_cuit, con_i_inscripcionib, con_vc_razonsoc, "
                                      "con_i_personeriaid, con_i_veska) values (?, ?, ?, 230, ?)"),
                       {cuit.toLongLong(), insc, nombre, veska});
        base().execute(QStringLiteral("insert into CNV_Domicilio (dom_i_cuit, dom_vc_calle, Dom_i_Provincia) "
                                      "values (?, 'Rivadavia', ?)"),
                       {cuit.toLongLong(), provincia});
    }
    void jurisdiccion(const QString& cuit, int id, const QDate& inicio, const QDate& baja = QDate())
    {
        base().execute(QStringLiteral("insert into CNV_ContJur (coj_i_cuit, coj_i_jurisdiccionid, coj_dt_fecinic, "
                                      "coj_dt_fecbaja) values (?, ?, ?, ?)"),
                       {cuit.toLongLong(), id, db::dateValue(inicio), db::dateValue(baja)});
    }
    void actividad(const QString& cuit, int tipo, int articulo, const QDate& inicio, qint64 act = 11112, int com = 0)
    {
        base().execute(QStringLiteral("insert into CNV_ContAct (coa_i_cuit, coa_i_tipo, coa_i_actividadesid, "
                                      "coa_i_codarticulo, Coa_i_ComecializacionID, coa_dt_fecinic) values (?, ?, ?, ?, ?, ?)"),
                       {cuit.toLongLong(), tipo, act, articulo, com, db::dateValue(inicio)});
    }
    void actividadBaja(const QString& cuit, int tipo, int articulo, const QDate& inicio, const QDate& baja,
                       qint64 act = 11112, int com = 0)
    {
        base().execute(QStringLiteral("insert into CNV_ContActBajas (coab_i_cuit, coab_i_tipo, coab_i_actividadesid, "
                                      "coab_i_codarticulo, Coab_i_ComecializacionID, coab_dt_fecinic, Coab_dt_FecBaja) "
                                      "values (?, ?, ?, ?, ?, ?, ?)"),
                       {cuit.toLongLong(), tipo, act, articulo, com, db::dateValue(inicio), db::dateValue(baja)});
    }

    // One taxpayer with inscription 9011234563, an article 2 activity since 2000 and jurisdictions
    // 901 and 904 since 2000.
    void contribuyenteBasico(int articulo = 2)
    {
        contribuyente(kCuit, QStringLiteral("PEREZ JUAN"), 9011234563LL);
        actividad(kCuit, 1, articulo, QDate(2000, 1, 10));
        jurisdiccion(kCuit, 901, QDate(2000, 1, 1));
        jurisdiccion(kCuit, 904, QDate(2000, 1, 1));
    }

    // The taxpayer of the payments imports: an article 2 activity with two treatments (grid rows
    // "011112/0" and "011112/1", both article 02), jurisdictions 901 and 902 since 2000.
    void contribuyenteImport(int veska = 0)
    {
        contribuyente(kCuit, "PEREZ JUAN", 9011234563LL, veska);
        actividad(kCuit, 1, 2, QDate(2000, 1, 10), 11112, 0);
        actividad(kCuit, 2, 2, QDate(2000, 1, 10), 11112, 1);
        jurisdiccion(kCuit, 901, QDate(2000, 1, 1));
        jurisdiccion(kCuit, 902, QDate(2000, 1, 1));
    }

    // A taxpayer whose declarations are CM04: an article 8 activity, jurisdiction 901 since 2000.
    void contribuyenteCM04(const QString& cuit, int veska = 0)
    {
        contribuyente(cuit, "SA CUATRO", 9017654321LL, veska);
        actividad(cuit, 1, 8, QDate(2000, 1, 10));
        jurisdiccion(cuit, 901, QDate(2000, 1, 1));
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
