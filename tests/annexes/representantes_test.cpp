// The representatives window: the member chain of rubros 9 and 11, the document boxes, showing
// and hiding, and its checks as the register runs them before a save.

#include "annexes/frmRepresentantes.h"
#include "annexes/vistas.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "support/DialogScript.h"
#include "support/fixture.h"
#include "support/register_internals.h"

#include <QApplication>
#include <QDate>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

namespace {

using testsupport::DialogScript;
using testsupport::internals;

// The register as the window sees it: a legal form, a CUIT, the activities' start dates; the
// failures it is handed to present.
struct RegistroFalso {
    // The window reads these fields back through the Registro built below; a test changes them
    // before calling Preparar or the check.
    qint64 naturaleza = 230;
    // Its characters 3 to 10 are 12345678, the same number titular() types as the owner's D.N.I.
    // with points, so the owner check passes with the defaults.
    qint64 cuit = 20123456786LL;
    // Empty by default; the owner test fills it with start dates, and one of them is an invalid
    // QDate.
    QList<QDate> altas;
    // Each failure the window hands to the register through mostrarFalla is appended here in
    // order, and nothing is shown on screen.
    QList<padron::Falla> presentadas;

    // Each callback captures this and reads the field only when called, so a change made to the
    // fake after the window is built, such as a new CUIT, reaches the next check. The fake must
    // outlive the window that holds these callbacks.
    anexos::Registro registro()
    {
        anexos::Registro r;
        r.naturaleza = [this] { return naturaleza; };
        r.cuit = [this] { return cuit; };
        r.altas = [this] { return altas; };
        r.mostrarFalla = [this](const padron::Falla& f) { presentadas << f; };
        return r;
    }
};

// Here the window is built on a fake register, so its checks read a legal form, a CUIT and start
// dates from the test and hand their failures back to it.
class RepresentantesTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The order is the base fixture first, then the window, then the view, which needs the
        // window's controls to exist.
        ProgramFolderTest::SetUp();
        ventana = std::make_unique<frmRepresentantes>(reg.registro());
        w = std::make_unique<vistas::Representantes>(*ventana);
    }
    void TearDown() override
    {
        // The view goes first because it holds pointers into the window; processEvents then
        // delivers any events still queued before the base fixture is torn down.
        w.reset();
        ventana.reset();
        QApplication::processEvents();
        ProgramFolderTest::TearDown();
    }

    // The legal form chosen in the register: the window reset and its rubros enabled.
    void naturaleza(qint64 codigo)
    {
        // The fake's form is set before Preparar, so the value the checks later read through the
        // register agrees with the rubros Preparar enabled.
        reg.naturaleza = codigo;
        ventana->Preparar(codigo);
    }

    // A complete responsible in column k.
    void responsable(int k)
    {
        // Only the text boxes are filled; the document type stays on the list's current entry,
        // which after a reset is the first one.
        w->mskRNombre[k]->setText(QStringLiteral("PEREZ JUAN"));
        w->mskRDomicilio[k]->setText(QStringLiteral("SAN MARTIN 1"));
        w->mskRNdoc[k]->setText(QStringLiteral("12345678"));
        w->mskRCargo[k]->setText(QStringLiteral("PRESIDENTE"));
        w->mskRCaracter[k]->setText(QStringLiteral("TITULAR"));
    }

    // A complete owner for CUIT 20123456786, born in 1960.
    void titular()
    {
        w->mskUNombre->setText(QStringLiteral("PEREZ JUAN"));
        w->mskUDomi->setText(QStringLiteral("SAN MARTIN 1"));
        w->mskUNdoc->setText(QStringLiteral("12.345.678"));
        // The digits are typed into the dd/mm/aaaa box and give 01/02/1960; the owner test puts 1
        // February 1960 among the start dates to make this date collide.
        w->mskUFechaNac->setText(QStringLiteral("01021960"));
        w->mskUNacionalidad->setText(QStringLiteral("ARGENTINA"));
        w->mskUNomPadre->setText(QStringLiteral("PEREZ PEDRO"));
        w->mskUNomMadre->setText(QStringLiteral("GOMEZ ANA"));
    }

    // A complete union member in column k; the registration number ends in k, and the CUIT comes
    // from the caller because the check compares the CUITs of the columns.
    void ute(int k, const QString& cuit)
    {
        w->mskUteNombre[k]->setText(QStringLiteral("EMPRESA %1").arg(k));
        w->mskUteDomicilio[k]->setText(QStringLiteral("CALLE %1").arg(k));
        w->mskUteNumInsc[k]->setText(QStringLiteral("90100000%1").arg(k));
        w->mskUteCuit[k]->setText(cuit);
    }

    // Runs the window's private check directly through internals, so a test reads its result
    // without pressing a button.
    bool Validacion() { return internals(*ventana).Validacion(); }

    // Declared before the window, so it is destroyed after it and the pointer the callbacks
    // captured stays valid for the window's whole life.
    RegistroFalso reg;
    std::unique_ptr<frmRepresentantes> ventana;
    std::unique_ptr<vistas::Representantes> w;
};

TEST_F(RepresentantesTest, TheMemberChainOfTheResponsibles)
{
    DialogScript s;
    naturaleza(510);
    EXPECT_TRUE(w->mskRNombre[0]->isEnabled());
    EXPECT_FALSE(w->mskRDomicilio[0]->isEnabled());
    EXPECT_TRUE(w->mskUteNombre[0]->isEnabled());

    // The window is shown and made active because keyClick sends the key to the focused box, and
    // the chain below reacts to typing.
    w->show();
    QApplication::setActiveWindow(ventana.get());
    w->mskRNombre[0]->setFocus();
    QTest::keyClick(w->mskRNombre[0], Qt::Key_P);
    // One typed letter in the first name enables its address and makes the second toggle operable;
    // the first toggle is locked, and the third waits for the second column.
    EXPECT_TRUE(w->mskRDomicilio[0]->isEnabled());
    EXPECT_TRUE(w->optRes[1]->isEnabled());
    EXPECT_FALSE(w->optRes[2]->isEnabled());
    EXPECT_FALSE(w->optRes[0]->isEnabled());

    // Ticking enables only the name box, and the focus goes there while the frame is on view.
    w->optRes[1]->setFocus();
    QTest::keyClick(w->optRes[1], Qt::Key_Return);
    EXPECT_TRUE(w->optRes[1]->isChecked());
    EXPECT_TRUE(w->mskRNombre[1]->isEnabled());
    EXPECT_FALSE(w->mskRCargo[1]->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->mskRNombre[1]);
    w->mskRNombre[1]->setText(QStringLiteral("GOMEZ"));
    w->cmbRTipoDoc[1]->setListIndex(4);
    // Once a name and document type index 4 are set, the rest of the second column and the third
    // toggle are enabled.
    EXPECT_TRUE(w->mskRCargo[1]->isEnabled());
    EXPECT_TRUE(w->optRes[2]->isEnabled());

    // Unticking empties the column, puts its type back to "D.N.I." and disables it; the third
    // toggle keeps its state.
    w->optRes[1]->click();
    EXPECT_FALSE(w->optRes[1]->isChecked());
    EXPECT_TRUE(w->mskRNombre[1]->rawText().isEmpty());
    EXPECT_EQ(w->cmbRTipoDoc[1]->text(), QStringLiteral("D.N.I."));
    EXPECT_FALSE(w->mskRNombre[1]->isEnabled());
    EXPECT_FALSE(w->mskRCargo[1]->isEnabled());
    EXPECT_TRUE(w->optRes[2]->isEnabled());
    EXPECT_TRUE(w->optRes[1]->isEnabled());

    // The members of the union: ticking does not move the focus; the captions follow the columns.
    w->mskUteNombre[0]->setText(QStringLiteral("ADMIN SA"));
    // A name in the administrator column enables its CUIT box.
    EXPECT_TRUE(w->mskUteCuit[0]->isEnabled());
    w->mskRNombre[0]->setFocus();
    w->optUte[1]->setChecked(true);
    EXPECT_TRUE(w->mskUteNombre[1]->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->mskRNombre[0]);
}

TEST_F(RepresentantesTest, DocumentTypeAndSex)
{
    DialogScript s;
    naturaleza(110);
    w->cmbUTipoDoc->setListIndex(1);  // "Libreta Cívica"
    w->cmbUSexo->setListIndex(0);
    // Choosing index 0 is overridden: with Libreta Cívica the list reads Femenino.
    EXPECT_EQ(w->cmbUSexo->text(), QStringLiteral("Femenino"));
    w->cmbUTipoDoc->setListIndex(4);  // "Pasaporte"
    w->cmbUSexo->setListIndex(0);
    // With Pasaporte the choice stands, in both directions.
    EXPECT_EQ(w->cmbUSexo->text(), QStringLiteral("Masculino"));
    w->cmbUSexo->setListIndex(1);
    EXPECT_EQ(w->cmbUSexo->text(), QStringLiteral("Femenino"));
}

TEST_F(RepresentantesTest, DocumentBoxesDropThePointsAndTakeEightDigits)
{
    DialogScript s;
    naturaleza(110);
    w->show();
    QApplication::setActiveWindow(ventana.get());
    // Tab 1 is shown so the owner's boxes can take the focus.
    w->SSTab2->setTab(1);
    w->mskUNdoc->setText(QStringLiteral("12.345.678"));
    // The focus moves away and back so the box sees it enter; on entry the points typed earlier
    // are removed, and 12.345.678 becomes 12345678.
    w->mskUNombre->setFocus();
    w->mskUNdoc->setFocus();
    EXPECT_EQ(w->mskUNdoc->text(), QStringLiteral("12345678"));
    // With the cursor after eight digits a ninth is refused: the text stays the same and the
    // script counts one beep.
    w->mskUNdoc->end(false);
    QTest::keyClick(w->mskUNdoc, Qt::Key_9);
    EXPECT_EQ(w->mskUNdoc->text(), QStringLiteral("12345678"));
    EXPECT_EQ(s.beeps(), 1);
    w->mskUNdoc->clear();
    // Letters and punctuation typed one by one are dropped, leaving only the digits 1 and 2.
    QTest::keyClicks(w->mskUNdoc, QStringLiteral("1a-.,2"));
    EXPECT_EQ(w->mskUNdoc->text(), QStringLiteral("12"));
}

TEST_F(RepresentantesTest, ClosingOrLosingActivationHidesAndKeepsTheData)
{
    DialogScript s;
    naturaleza(230);
    // A second window takes the activation; processEvents delivers the change so the
    // representatives window can react to losing it.
    QWidget otra;
    w->show();
    QApplication::setActiveWindow(ventana.get());
    w->mskRNombre[0]->setText(QStringLiteral("PEREZ"));
    otra.show();
    QApplication::setActiveWindow(&otra);
    QApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->mskRNombre[0]->rawText(), QStringLiteral("PEREZ"));

    // "    &Aceptar" hides only after the checks pass.
    w->show();
    QApplication::setActiveWindow(ventana.get());
    // With only a name in column 0 the check stops at the address, shows its message and leaves
    // the window visible.
    w->cmdAceptar->click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(s.texts(), QStringList{QStringLiteral("Ingrese el Domicilio !")});
    responsable(0);
    w->cmdAceptar->click();
    EXPECT_FALSE(w->isVisible());
}

// One failing check: its trace name, the legal form, the change that breaks one field, the
// expected message, the tab the window must switch to, and the box that must get the focus, or
// null when the focus is not checked.
struct Caso {
    const char* nombre;
    qint64 naturaleza;
    std::function<void(vistas::Representantes&)> preparar;
    QString mensaje;
    int tab;
    std::function<QWidget*(vistas::Representantes&)> foco;
};

TEST_F(RepresentantesTest, EachCheckReportsItsFieldOnItsTab)
{
    auto ningunFoco = [](vistas::Representantes&) -> QWidget* { return nullptr; };
    const std::vector<Caso> casos = {
        {"510 sin responsable", 510, [](vistas::Representantes&) {},
         QStringLiteral("Debe cargar al menos un Responsable."), 0,
         [](vistas::Representantes& r) -> QWidget* { return r.mskRNombre[0]; }},
        {"documento 000", 230,
         [](vistas::Representantes& r) { r.mskRNdoc[0]->setText(QStringLiteral("000")); },
         QStringLiteral("Ingrese el Número de Documento !"), 0,
         [](vistas::Representantes& r) -> QWidget* { return r.mskRNdoc[0]; }},
        {"segundo sin domicilio", 230,
         [](vistas::Representantes& r) {
             // The second toggle is ticked and its name filled while its address stays empty, so
             // the check reports the second column.
             r.optRes[1]->setChecked(true);
             r.mskRNombre[1]->setText(QStringLiteral("GOMEZ"));
         },
         QStringLiteral("Ingrese el Domicilio !"), 0,
         [](vistas::Representantes& r) -> QWidget* { return r.mskRDomicilio[1]; }},
        {"DNI distinto del CUIT", 110,
         [](vistas::Representantes& r) { r.mskUNdoc->setText(QStringLiteral("1.234.568")); },
         QStringLiteral("El Número de Documento debe corresponder con el CUIT !"), 1,
         [](vistas::Representantes& r) -> QWidget* { return r.mskUNdoc; }},
        {"nacido hoy", 110,
         [](vistas::Representantes& r) { r.mskUFechaNac->setText(QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))); },
         QStringLiteral("La fecha de Nacimiento debe ser menor a la actual !"), 1,
         [](vistas::Representantes& r) -> QWidget* { return r.mskUFechaNac; }},
        {"fecha imposible", 110, [](vistas::Representantes& r) { r.mskUFechaNac->setText(QStringLiteral("31022001")); },
         QStringLiteral("Ingrese la Fecha de Nacimiento Válida !"), 1,
         [](vistas::Representantes& r) -> QWidget* { return r.mskUFechaNac; }},
        {"sucesión solo el juzgado", 110, [](vistas::Representantes& r) { r.mskUJuzgado->setText(QStringLiteral("JUZGADO 1")); },
         QStringLiteral("Ingrese el Lugar y Fecha !"), 1,
         [](vistas::Representantes& r) -> QWidget* { return r.mskULugar; }},
        {"UTE sin integrante", 510,
         [](vistas::Representantes& r) {
             // Rubro 9 and the administrator column are complete, so the check gets as far as the
             // union and stops at the missing second member.
             r.mskRNombre[0]->setText(QStringLiteral("PEREZ JUAN"));
             r.mskRDomicilio[0]->setText(QStringLiteral("SAN MARTIN 1"));
             r.mskRNdoc[0]->setText(QStringLiteral("12345678"));
             r.mskRCargo[0]->setText(QStringLiteral("PRESIDENTE"));
             r.mskRCaracter[0]->setText(QStringLiteral("TITULAR"));
             r.mskUteNombre[0]->setText(QStringLiteral("ADMIN SA"));
             r.mskUteDomicilio[0]->setText(QStringLiteral("CALLE 1"));
             r.mskUteNumInsc[0]->setText(QStringLiteral("901"));
             r.mskUteCuit[0]->setText(QStringLiteral("30700000016"));
         },
         QStringLiteral("Debe ingresar al menos un Integrante además de la Administradora."), 2,
         [](vistas::Representantes& r) -> QWidget* { return r.mskUteNombre[1]; }},
        {"UTE CUIT repetido sin tildar", 510,
         [](vistas::Representantes& r) {
             // The third column's CUIT repeats the second one while the third toggle stays
             // unticked; the check is still expected to report the repetition, with the focus on
             // the first CUIT box.
             r.mskRNombre[0]->setText(QStringLiteral("PEREZ JUAN"));
             r.mskRDomicilio[0]->setText(QStringLiteral("SAN MARTIN 1"));
             r.mskRNdoc[0]->setText(QStringLiteral("12345678"));
             r.mskRCargo[0]->setText(QStringLiteral("PRESIDENTE"));
             r.mskRCaracter[0]->setText(QStringLiteral("TITULAR"));
             // Columns 0 and 1 get the same name, address and registration, so they differ only in
             // their CUITs.
             for (int k = 0; k < 2; ++k) {
                 if (k) r.optUte[k]->setChecked(true);
                 r.mskUteNombre[k]->setText(QStringLiteral("EMPRESA"));
                 r.mskUteDomicilio[k]->setText(QStringLiteral("CALLE"));
                 r.mskUteNumInsc[k]->setText(QStringLiteral("901"));
             }
             r.mskUteCuit[0]->setText(QStringLiteral("30700000016"));
             r.mskUteCuit[1]->setText(QStringLiteral("30700000024"));
             r.mskUteCuit[2]->setText(QStringLiteral("30700000024"));
         },
         QStringLiteral("Los CUITs deben ser distintos para cada integrante de la UTE."), 2,
         [](vistas::Representantes& r) -> QWidget* { return r.mskUteCuit[0]; }},
    };
    // Each case gets a fresh script and a fresh Preparar, so messages and values from the previous
    // case do not carry over.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        DialogScript s;
        naturaleza(c.naturaleza);
        // Under 110 the owner is filled in completely. Every other form except 510 gets a complete
        // first responsible. Under 510 nothing is filled here: its first case tests exactly that,
        // and its union cases fill rubro 9 themselves.
        if (c.naturaleza == 110) titular();
        else if (c.naturaleza != 510) responsable(0);
        c.preparar(*w);
        // Hidden first, so the expectation below sees the failing check show the window again.
        w->hide();
        EXPECT_FALSE(Validacion());
        // The trace fixes the order: one beep, then one information message with the case's text.
        EXPECT_EQ(s.trace(), (QStringList{QStringLiteral("beep"), QStringLiteral("msg:") + c.mensaje}));
        ASSERT_EQ(s.messages().size(), 1u);
        EXPECT_EQ(s.messages()[0].icon, ui::Icon::Information);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->SSTab2->tab(), c.tab);
        // Where the case names a box, the failing check must have put the focus there, after
        // switching to the tab checked above.
        if (QWidget* f = c.foco(*w)) EXPECT_EQ(w->focusWidget(), f);
        (void)ningunFoco;
    }
}

TEST_F(RepresentantesTest, ADeFactoCompanyNeedsTwoResponsibles)
{
    DialogScript s;
    // Under 290 a single complete responsible is not enough.
    naturaleza(290);
    responsable(0);
    w->show();
    QApplication::setActiveWindow(ventana.get());
    EXPECT_FALSE(Validacion());
    EXPECT_EQ(s.texts(), QStringList{QStringLiteral("Debe ingresar por lo menos dos Responsables.")});
    // The check ticks the second toggle itself and moves the focus into its name box.
    EXPECT_TRUE(w->optRes[1]->isChecked());
    EXPECT_EQ(w->focusWidget(), w->mskRNombre[1]);
    // Every value stays.
    EXPECT_EQ(w->mskRNombre[0]->rawText(), QStringLiteral("PEREZ JUAN"));
}

TEST_F(RepresentantesTest, TheOwnerAgainstTheCuitAndTheActivities)
{
    // The D.N.I. matches the CUIT's characters 3 to 10 by value.
    {
        DialogScript s;
        // With CUIT 20012345675 characters 3 to 10 are 01234567, which by value is 1234567, the
        // number typed with points below.
        reg.cuit = 20012345675LL;
        naturaleza(110);
        titular();
        w->mskUNdoc->setText(QStringLiteral("1.234.567"));
        EXPECT_TRUE(Validacion());
        // With Pasaporte the number is not compared with the CUIT, and an empty box is accepted as
        // well.
        w->cmbUTipoDoc->setListIndex(4);  // "Pasaporte": any number
        w->mskUNdoc->clear();
        EXPECT_TRUE(Validacion());
        EXPECT_TRUE(s.texts().isEmpty());
    }
    // Born the day an activity started: the register presents it, this window stays as it is.
    DialogScript s;
    reg.cuit = 20123456786LL;
    // The third date, 1 February 1960, equals the birth date titular() types; an invalid QDate
    // sits between the two valid dates.
    reg.altas = {QDate(1990, 3, 1), QDate(), QDate(1960, 2, 1)};
    naturaleza(110);
    titular();
    w->SSTab2->setTab(0);
    // The failure goes to mostrarFalla instead of a message box, so the script records nothing,
    // and the window stays hidden on the tab it was on.
    EXPECT_FALSE(Validacion());
    // The register presents it (its box, then its activities tab).
    EXPECT_TRUE(s.texts().isEmpty());
    ASSERT_EQ(reg.presentadas.size(), 1);
    EXPECT_EQ(reg.presentadas[0].mensaje,
              QStringLiteral("La fecha de Nacimiento debe ser anterior a la fecha de Alta de Actividad !"));
    EXPECT_EQ(reg.presentadas[0].ventana, padron::Falla::Registro);
    EXPECT_EQ(reg.presentadas[0].tab, 1);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->SSTab2->tab(), 0);
}

TEST_F(RepresentantesTest, CompleteRubrosPass)
{
    DialogScript s;
    naturaleza(510);
    responsable(0);
    // A complete first responsible and two union columns with distinct CUITs, the second ticked,
    // pass the check.
    ute(0, QStringLiteral("30700000016"));
    w->optUte[1]->setChecked(true);
    ute(1, QStringLiteral("30700000024"));
    EXPECT_TRUE(Validacion());
    // With every member field blank the union passes, also under 510.
    naturaleza(510);
    responsable(0);
    EXPECT_TRUE(Validacion());
    // No legal form: nothing to check for rubros 9 and 10.
    reg.naturaleza = 0;
    ventana->Preparar(0);
    EXPECT_TRUE(Validacion());
    EXPECT_TRUE(s.texts().isEmpty());
}

}  // namespace
