// The register window's layout and its two annex windows' held as they are: the register opened
// from the main window's menu, in header mode and in edit mode under the motives that open
// different rubros, on each tab, with the activity search shown; the representatives window for
// the legal forms that open different rubros, on each tab; the annex window with its wizard off,
// and on for a transfer, a merger and a split. The held copy (datos/) gives widgets, layouts and
// the focus chain; with VZ_LAYOUT_DUMP_DIR set the full dumps, places and sizes included, are
// written there to be compared on one machine.

#include "register/frmPadron_fixture.h"

#include "core/entrypoints.h"
#include "support/main_window.h"
#include "support/layout_dump.h"

#include <QAction>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace padrontest {
namespace {

QString carpetaDatos()
{
    return QDir(qEnvironmentVariable("VZ_SOURCE_DIR")).filePath(QStringLiteral("tests/register/datos"));
}

// The controls the walk through the windows uses.
struct Controles {
    explicit Controles(frmPadron& f) : p(f), w(&f) {}
    Padron p;
    frmPadron* w;
    ui::ComboBox* cmbMotivo = p.cmbMotivo;
    ui::MaskedEdit* mskCuit = p.mskCuit;
    ui::ComboBox* cmbContribuyentes = p.cmbContribuyentes;
    QPushButton* cmdEditar = p.cmdEditar;
    ui::TabStrip* SSTab1 = p.SSTab1;
    ui::ComboBox* cmbNatJur = p.cmbNatJur;
    QPushButton* cmdCRep = p.cmdCRep;
    QPushButton* cmdBuscar = p.cmdBuscar;
    QPushButton* cmdVolver = p.cmdVolver;
    QCheckBox* chkTrans = p.chkTrans;
    ui::ComboBox* cmbCese = p.cmbCese;
    QPushButton* cmdAnexo = p.cmdAnexo;
    QPushButton* cmdCancelar = p.cmdCancelar;
    QWidget* representantes = p.Representantes()->w;
    ui::TabStrip* SSTab2 = p.Representantes()->SSTab2;
    QPushButton* repCerrar = p.Representantes()->cmdCerrar;
    QWidget* anexo = p.AnexoPadron()->w;
    QPushButton* anexoAceptar = p.AnexoPadron()->cmdAceptar;
};

class LayoutTest : public frmPadronTest {
protected:
    void TearDown() override
    {
        testsupport::cerrarVentanasHijas();
        frmMain::Descartar();
        frmPadronTest::TearDown();
    }

    // The window's state once the events it has posted are handled.
    static QStringList volcado(const QWidget* v, const QString& estado)
    {
        QApplication::processEvents();
        return testsupport::volcadoEstado(v, estado);
    }

    // The register on each of its tabs.
    QStringList pestanas(Controles& c, const QString& estado)
    {
        QStringList out;
        for (int t = 0; t < 3; ++t) {
            c.SSTab1->setTab(t);
            out += volcado(c.w, estado + QLatin1Char('-') + QString::number(t));
        }
        return out;
    }

    // The representatives window opened by its button for the legal form `codigo`, on each tab.
    QStringList representantes(Controles& c, qint64 codigo)
    {
        c.cmbNatJur->setListIndex(Buscar_EnCombo(c.cmbNatJur, codigo));
        c.cmdCRep->click();
        QStringList out;
        for (int t = 0; t < 3; ++t) {
            c.SSTab2->setTab(t);
            out += volcado(c.representantes, QStringLiteral("representantes-%1-%2").arg(codigo).arg(t));
        }
        c.repCerrar->click();
        return out;
    }

    // The annex window opened by its button.
    QStringList anexo(Controles& c, const QString& estado)
    {
        c.cmdAnexo->click();
        QStringList out = volcado(c.anexo, QStringLiteral("anexo-") + estado);
        c.anexoAceptar->click();
        return out;
    }

    void editar(Controles& c, const QString& nombre, int motivo)
    {
        int i = 0;
        while (i < c.cmbContribuyentes->listCount() && !c.cmbContribuyentes->list(i).contains(nombre)) ++i;
        ASSERT_LT(i, c.cmbContribuyentes->listCount()) << nombre.toStdString();
        c.cmbContribuyentes->setListIndex(i);
        c.cmbMotivo->setListIndex(motivo);
        c.cmdEditar->click();
        QApplication::processEvents();
    }

    void cancelar(DialogScript& s, Controles& c)
    {
        s.answer(ui::Yes);
        c.cmdCancelar->click();
        QApplication::processEvents();
    }
};

TEST_F(LayoutTest, TheRegisterAndItsAnnexWindowsKeepTheirLayout)
{
    tresContribuyentes();
    base().execute(QStringLiteral("insert into CNV_ContAct (coa_i_cuit, coa_i_tipo, coa_i_actividadesid, "
                                  "coa_i_codarticulo, Coa_i_ComecializacionID, coa_dt_fecinic) values (?, 1, 11111, 2, 0, "
                                  "'2000-01-01')"),
                   {kAcme.toLongLong()});
    base().execute(QStringLiteral("insert into CNV_ContJur (coj_i_cuit, coj_i_jurisdiccionid, coj_dt_fecinic, "
                                  "coj_vc_domicilio) values (?, ?, '2000-01-01', 'Rivadavia 1234')"),
                   {kAcme.toLongLong(), 902});
    base().execute(QStringLiteral("insert into CNV_ContJur (coj_i_cuit, coj_i_jurisdiccionid, coj_dt_fecinic, "
                                  "coj_vc_domicilio) values (?, ?, '2000-01-01', 'No Posee')"),
                   {kAcme.toLongLong(), 901});

    DialogScript s;
    core::entryPoints().frmPadron = frmPadron_Ventana;
    frmMain* m = frmMain::Cargar();
    m->show();
    testsupport::internals(*m).Item(QStringLiteral("mnuIngCont"))->trigger();
    QApplication::processEvents();
    ASSERT_EQ(testsupport::internals(*m).mdi->subWindowList().size(), 1);
    auto* f = qobject_cast<frmPadron*>(testsupport::internals(*m).mdi->subWindowList().first()->widget());
    ASSERT_NE(f, nullptr);
    QApplication::setActiveWindow(m);
    Controles c(*f);

    QStringList todo = volcado(f, QStringLiteral("cabecera"));

    // A new taxpayer: every rubro open.
    c.cmbMotivo->setListIndex(MotivoA);
    c.mskCuit->setText(kNueva);
    c.cmdEditar->click();
    QApplication::processEvents();
    ASSERT_TRUE(c.SSTab1->isEnabled()) << s.texts().join(QLatin1Char('|')).toStdString();
    todo += pestanas(c, QStringLiteral("A"));
    c.SSTab1->setTab(1);
    c.cmdBuscar->click();
    todo += volcado(f, QStringLiteral("A-1-busqueda"));
    c.cmdVolver->click();
    todo += representantes(c, 230);
    todo += representantes(c, 110);
    todo += representantes(c, 510);
    todo += anexo(c, QStringLiteral("sin-asistente"));
    cancelar(s, c);

    // Changes, corrections of dates and the assignment of the number.
    editar(c, QStringLiteral("ACME SRL"), MotivoE);
    todo += pestanas(c, QStringLiteral("E"));
    cancelar(s, c);
    editar(c, QStringLiteral("ACME SRL"), MotivoD);
    todo += pestanas(c, QStringLiteral("D"));
    cancelar(s, c);
    editar(c, QStringLiteral("SIN NUMERO SA"), MotivoH);
    todo += pestanas(c, QStringLiteral("H"));
    cancelar(s, c);

    // Cessations: the transfer box, the cessation options and the annex wizard on each tab.
    editar(c, QStringLiteral("ACME SRL"), MotivoF);
    todo += pestanas(c, QStringLiteral("F"));
    c.SSTab1->setTab(1);
    c.chkTrans->setChecked(true);
    todo += anexo(c, QStringLiteral("transferencia"));
    cancelar(s, c);
    editar(c, QStringLiteral("ACME SRL"), MotivoG);
    todo += pestanas(c, QStringLiteral("G"));
    c.SSTab1->setTab(2);
    c.cmbCese->setListIndex(2);
    todo += anexo(c, QStringLiteral("fusion"));
    c.cmbCese->setListIndex(3);
    todo += anexo(c, QStringLiteral("escision"));
    cancelar(s, c);
    todo += volcado(f, QStringLiteral("cabecera-de-nuevo"));

    testsupport::expectHeldLayout(todo, QDir(carpetaDatos()).filePath(QStringLiteral("frmPadron_layout.txt")));
}

}  // namespace
}  // namespace padrontest
