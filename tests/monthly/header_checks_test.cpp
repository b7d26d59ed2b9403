// The header checks: the period, the rectification numbering with the load mode and due date, and
// the eleven checks before a declaration is loaded, each in its interactive form (the editor) and
// its importing form (the plain checks and the payments import's steps, without any window).

#include "base/clock.h"
#include "monthly/model/chequeos.h"
#include "monthly/model/codigos.h"
#include "monthly/model/importacion.h"
#include "monthly/mensajes.h"
#include "monthly_fixture.h"

#include <gtest/gtest.h>

namespace monthlytest {
namespace {

// Fixes the clock at 20/02/2002 10:00 for each test, so the checks that compare a period with
// today see that date: 03/2002 is later than it, while 02/2002 is not. The import run and the
// declaration are kept between helper calls, so a test can list a period once and then number
// several keys against it.
class HeaderChecksTest : public MonthlyTest {
protected:
    void SetUp() override
    {
        MonthlyTest::SetUp();
        // Set after the base SetUp, so the fixture's own setup runs before the clock is pinned.
        Fijar_Reloj([] { return QDateTime(QDate(2002, 2, 20), QTime(10, 0)); });
    }
    void TearDown() override
    {
        // Hands the clock an empty function before the base TearDown, undoing SetUp's fixed time.
        Fijar_Reloj({});
        MonthlyTest::TearDown();
    }

    // Writes a stored declaration straight into the table, keyed by CUIT, jurisdiction, period,
    // type and number. The period is stored as year then month, so the default 200103 is the
    // 03/2001 the tests open. A closed row is stored as 1 and an open one as 0.
    void guardada(int jur, int numero, bool cerrada, const QDate& venc, int tipo = 3, int anticipo = 200103)
    {
        base().execute("insert into CNV_Declaraciones (Dec_i_Cuit, Dec_i_JurisdiccionID, Dec_i_AnticipoAnio, "
                       "Dec_i_TipoDeclaracion, Dec_i_NroRectifica, Dec_i_Cerrada, Dec_dt_FecVenc) values (?, ?, ?, ?, ?, ?, ?)",
                       {kCuit.toLongLong(), jur, anticipo, tipo, numero, cerrada ? 1 : 0, db::dateValue(venc)});
    }
    // A payments import run on the same database, its log "import.Log", the taxpayer chosen and
    // the period 03/2001 listed.
    void importando(int linea = 1)
    {
        // The log goes to a fixed name, so log() and borrarLog() can reach it.
        monthly::Iniciar_Importacion(base(), run, folder() + "import.Log");
        // Set before the steps run, so any entry they log carries this line number.
        run.linea = linea;
        // An ASSERT in a void helper returns from the helper only; the calling test goes on.
        ASSERT_TRUE(monthly::Importar_Buscar_Cont(run, kCuit));
        ASSERT_TRUE(monthly::Importar_Jur(base(), run, {3, 2001}));
        // Flushes whatever notices the listing raised, so the test's script sees them here and not
        // in a later call.
        monthly::Mostrar_Avisos(run);
    }
    // The import's numbering of `numero` for jurisdiction `jur` of 03/2001, due `vencimiento`.
    bool numerarImportando(int numero, int jur = 901, const QDate& vencimiento = QDate())
    {
        // Starts from a fresh declaration each call, so a due date or a field from an earlier call
        // cannot leak into this one.
        declaracion = monthly::Declaracion();
        // Type 3 and period 03/2001 match the rows that guardada() writes by default.
        declaracion.clave = {kCuit.toLongLong(), {3, 2001}, jur, 3, numero};
        // With no date given this is an invalid QDate, which leaves the due date to whatever the
        // numbering finds stored.
        declaracion.vencimiento = vencimiento;
        const bool ok = monthly::Valida_Rectifica(base(), run, declaracion);
        monthly::Mostrar_Avisos(run);
        return ok;
    }
    // The message lines of the import log, in order.
    QStringList log()
    {
        // Each entry spans three "\r\n" lines: header, message and a single blank. For two entries
        // the split gives header, message, " ", header, message, " ", "". Index 1 and then every
        // third index picks the messages.
        const QStringList lineas = leerLog(folder() + "import.Log").split("\r\n");
        QStringList l;
        for (int i = 1; i < lineas.size(); i += 3) l << lineas[i];
        return l;
    }
    // Removing the file makes the next log() see only the entries written after this call.
    void borrarLog() { QFile::remove(folder() + "import.Log"); }

    // Taxpayer, period 03/2001, jurisdiction 901 chosen: numbering ran on an empty box.
    void listo()
    {
        contribuyenteBasico();
        abrir();
        // Entering the period runs the numbering on the first jurisdiction, 901, with the number
        // box still empty.
        periodo("03/2001");
    }
    bool numerar(const QString& numero)
    {
        // Typing the number alone does not run the check; the next line calls it directly.
        control<ui::MaskedEdit>(*w, "mskACod")->setText(numero);
        return internals(*w).Valida_Rectifica();
    }

    monthly::Importacion run;
    monthly::Declaracion declaracion;
};

TEST_F(HeaderChecksTest, PeriodCheck)
{
    listo();
    DialogScript s;
    jurisdiccion(kCuit, 902, QDate(2000, 1, 1));
    // Jurisdiction 902 is registered after the period was listed, so an unchanged list shows that
    // the same period was not read again.
    EXPECT_TRUE(internals(*w).Valida_Periodo());
    EXPECT_EQ(control<ui::ComboBox>(*w, "cmbJur")->listCount(), 2);  // the remembered period: nothing reloaded

    // A blank period is refused silently: no beep and no box.
    control<ui::MaskedEdit>(*w, "mskAAnio")->setText("  /    ");
    EXPECT_FALSE(internals(*w).Valida_Periodo());
    EXPECT_TRUE(s.trace().isEmpty());

    // 13 and 00 fall outside months 1 to 12.
    for (const char* p : {"13/2001", "00/2001"}) {
        s.clear();
        // The focus is moved away first, so the hasFocus check below proves the refusal brought it
        // back.
        control<QPushButton>(*w, "cmdCerrar")->setFocus();
        control<ui::MaskedEdit>(*w, "mskAAnio")->setText(p);
        EXPECT_FALSE(internals(*w).Valida_Periodo()) << p;
        EXPECT_EQ(s.trace(), (QStringList{"beep", "msg:Período Incorrecto"})) << p;
        EXPECT_EQ(s.messages().at(0).icon, ui::Icon::Information);
        EXPECT_TRUE(control<ui::MaskedEdit>(*w, "mskAAnio")->hasFocus()) << p;
    }
    s.clear();
    importando(3);
    borrarLog();
    // The import form beeps like the editor but writes its message to the log as entry 1001
    // instead of showing a box.
    EXPECT_FALSE(monthly::Importar_Jur(base(), run, {13, 2001}));
    monthly::Mostrar_Avisos(run);
    EXPECT_EQ(s.trace(), QStringList{"beep"});
    EXPECT_EQ(log(), QStringList{"1001 - Período Incorrecto"});
}

TEST_F(HeaderChecksTest, NumberingWithNothingStored)
{
    listo();
    DialogScript s;
    // With nothing stored, the typed "03" is accepted but replaced by "00" and the box is locked:
    // only the original can be entered.
    EXPECT_TRUE(numerar("03"));
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskACod")->rawText(), "00");
    EXPECT_FALSE(control<ui::MaskedEdit>(*w, "mskACod")->isEnabled());
    EXPECT_EQ(control<QPushButton>(*w, "cmdCargar")->text(), "  &Ingresar");
    importando();
    // The import gets no such correction: 3 is refused with 1005, while 0 passes.
    EXPECT_FALSE(numerarImportando(3));
    EXPECT_TRUE(numerarImportando(0));
    EXPECT_EQ(log(), QStringList{"1005 - Rectificativa inválida"});
    // Neither form showed a dialog; the import's refusal went only to the log.
    EXPECT_TRUE(s.trace().isEmpty());
}

TEST_F(HeaderChecksTest, NumberingWithAnOpenRectification)
{
    contribuyenteBasico();
    // A closed original 0 and an open rectification 1 on the same key.
    guardada(901, 0, true, QDate(2001, 4, 10));
    guardada(901, 1, false, QDate(2001, 4, 12));
    abrir();
    DialogScript s;
    periodo("03/2001");
    // Opening the period offers the open rectification for editing, together with its own due date
    // of 12/04/2001.
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskACod")->rawText(), "01");
    EXPECT_EQ(control<QPushButton>(*w, "cmdCargar")->text(), "  &Editar");
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskFecVenc")->rawText(), "12042001");

    // A new number is refused while 01 is open, and the number, the due date and the button are
    // left as they were.
    EXPECT_FALSE(numerar("02"));
    EXPECT_EQ(s.trace(), (QStringList{"beep", "msg:No se puede ingresar una nueva rectificativa hasta que no cierre la que está abierta !"}));
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskACod")->rawText(), "01");
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskFecVenc")->rawText(), "12042001");
    EXPECT_EQ(control<QPushButton>(*w, "cmdCargar")->text(), "  &Editar");

    // Typing a closed version returns false but switches the load to deleting it, shows its stored
    // due date of 10/04/2001 and locks that date.
    EXPECT_FALSE(numerar("00"));
    EXPECT_EQ(control<QPushButton>(*w, "cmdCargar")->text(), "  &Eliminar");
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskFecVenc")->rawText(), "10042001");
    EXPECT_FALSE(control<ui::MaskedEdit>(*w, "mskFecVenc")->isEnabled());

    s.clear();
    importando();
    // The import logs the open rectification as 1004 and shows no box.
    EXPECT_FALSE(numerarImportando(2));
    EXPECT_EQ(log(), QStringList{"1004 - Declaración no Cerrada"});
    EXPECT_TRUE(s.trace().isEmpty());
}

TEST_F(HeaderChecksTest, NumberingAfterClosedVersions)
{
    contribuyenteBasico();
    guardada(901, 0, true, QDate(2001, 4, 10));
    guardada(901, 1, true, QDate(2001, 4, 11));
    abrir();
    DialogScript s;
    periodo("03/2001");
    // With every stored version closed, the next number, 02, is offered for entry.
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskACod")->rawText(), "02");
    EXPECT_EQ(control<QPushButton>(*w, "cmdCargar")->text(), "  &Ingresar");
    // A number above the next one is accepted as typed.
    EXPECT_TRUE(numerar("05"));
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskACod")->rawText(), "05");
    EXPECT_EQ(control<QPushButton>(*w, "cmdCargar")->text(), "  &Ingresar");
    // Typing an existing closed number brings no message, only the delete mode.
    EXPECT_FALSE(numerar("01"));
    EXPECT_EQ(control<QPushButton>(*w, "cmdCargar")->text(), "  &Eliminar");
    EXPECT_TRUE(s.trace().isEmpty());

    importando();
    // The import refuses the stored number 1 with 1003 and takes the next one, 2.
    EXPECT_FALSE(numerarImportando(1));
    EXPECT_TRUE(numerarImportando(2));
    EXPECT_EQ(log(), QStringList{"1003 - Ya existe este Anticipo"});
}

// Choosing the jurisdiction numbers the key anew: a number typed before it (here "01", a closed
// version) gives way to the key's next one, "02", ready to be entered; a new number typed after
// it stays as typed.
TEST_F(HeaderChecksTest, ChoosingTheJurisdictionNumbersTheKeyAnew)
{
    contribuyenteBasico();
    guardada(901, 0, true, QDate(2001, 4, 10));
    guardada(901, 1, true, QDate(2001, 4, 11));
    abrir();
    DialogScript s;
    periodo("03/2001");
    auto* jur = control<ui::ComboBox>(*w, "cmbJur");
    auto* numero = control<ui::MaskedEdit>(*w, "mskACod");
    EXPECT_FALSE(numerar("01"));
    ASSERT_EQ(control<QPushButton>(*w, "cmdCargar")->text(), "  &Eliminar");
    // Choosing another jurisdiction and coming back runs the numbering again on 901, which drops
    // the typed "01".
    jur->setListIndex(1);
    jur->setListIndex(0);
    EXPECT_EQ(numero->rawText(), "02");
    EXPECT_EQ(control<QPushButton>(*w, "cmdCargar")->text(), "  &Ingresar");

    EXPECT_TRUE(numerar("05"));
    // Processing events lets any handling of the focus leaving the box run before the typed "05"
    // is checked.
    control<ui::MaskedEdit>(*w, "mskFecVenc")->setFocus();  // the focus moves on in the header
    QApplication::processEvents();
    EXPECT_EQ(numero->rawText(), "05");
    EXPECT_TRUE(s.trace().isEmpty());
}

TEST_F(HeaderChecksTest, NumberingBelowTheLastClosedVersion)
{
    contribuyenteBasico();
    // Versions 0 and 2 are stored, so 1 lies below the last closed version.
    guardada(901, 0, true, QDate(2001, 4, 10));
    guardada(901, 2, true, QDate(2001, 4, 11));
    abrir();
    periodo("03/2001");
    DialogScript s;
    // Refused with a box; the mode stays at entering and the due date stays editable.
    EXPECT_FALSE(numerar("01"));
    EXPECT_EQ(s.trace(), (QStringList{"beep", "msg:No puede ingresar una rectificativa anterior a la última generada"}));
    EXPECT_EQ(control<QPushButton>(*w, "cmdCargar")->text(), "  &Ingresar");
    EXPECT_TRUE(control<ui::MaskedEdit>(*w, "mskFecVenc")->isEnabled());
    importando();
    // The import logs the same refusal as 1005.
    EXPECT_FALSE(numerarImportando(1));
    EXPECT_EQ(log(), QStringList{"1005 - Rectificativa inválida"});
}

TEST_F(HeaderChecksTest, DueDateFromTheOtherJurisdictions)
{
    contribuyenteBasico();
    // Only jurisdiction 904 has stored versions; the row of type 4 must not count toward a type 3
    // key.
    guardada(904, 0, true, QDate(2001, 4, 11));
    guardada(904, 1, true, QDate(2001, 4, 18));
    guardada(904, 2, true, QDate(2001, 4, 30), 4);  // another kind
    abrir();
    periodo("03/2001");
    // Jurisdiction 901 has no declaration of its own, so it takes 904's type 3 date of 18/04/2001
    // and not the type 4 date of 30/04/2001.
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskFecVenc")->rawText(), "18042001");
    importando();
    // The record's own 01/01/2001 gives way to the date stored for the other jurisdiction.
    EXPECT_TRUE(numerarImportando(0, 901, QDate(2001, 1, 1)));
    EXPECT_EQ(declaracion.vencimiento, QDate(2001, 4, 18));

    base().execute("delete from CNV_Declaraciones");
    // With no rows left there is nothing to give way to, so the record keeps 01/05/2001.
    EXPECT_TRUE(numerarImportando(0, 901, QDate(2001, 5, 1)));
    EXPECT_EQ(declaracion.vencimiento, QDate(2001, 5, 1));  // the record's own
    // A blank number clears the due date box.
    numerar("  ");
    EXPECT_EQ(control<ui::MaskedEdit>(*w, "mskFecVenc")->rawText(), "");

    // Importing a jurisdiction the period does not list.
    EXPECT_FALSE(numerarImportando(0, 903));
    EXPECT_EQ(log(), QStringList{"1002 - Jurisdicción no encontrada"});

    // A failure of its query.
    control<ui::ComboBox>(*w, "cmbJur")->setListIndex(0);
    // With the table gone, the next numbering query fails and the editor shows a Critical box.
    base().execute("drop table CNV_Declaraciones");
    DialogScript s;
    EXPECT_FALSE(numerar("00"));
    ASSERT_FALSE(s.messages().empty());
    EXPECT_EQ(s.messages().at(0).icon, ui::Icon::Critical);
}

// One refusal, checked in both forms: preparar sets up a header on which this check is the first
// to fail.
struct Caso {
    const char* nombre;
    std::function<void(HeaderChecksTest&, frmDeclaraciones&)> preparar;
    // Both the text of the editor's box and the Falla's mensaje in the import form.
    QString mensaje;
    QString entrada;          // the import log's entry; "" when the box shows also importing
    ui::Icon icono = ui::Icon::Information;
    // Expected in both forms: as the first item of the editor's trace and as Falla::beep.
    bool beep = false;
    const char* foco = nullptr;  // the control that gets the focus
};

TEST_F(HeaderChecksTest, HeaderValidationRefusesAtTheFirstFailingCheck)
{
    contribuyenteBasico();
    // The taxpayer created with 0 is the one the "sin inscripción" case refuses; the one created
    // with 22 passes every check.
    contribuyente("20000000001", "A CERO", 0);
    contribuyente("20000000028", "B VEINTIDOS", 22);
    for (const QString& c : {QStringLiteral("20000000001"), QStringLiteral("20000000028")}) {
        // Both get the same activity and jurisdiction, so only the fact under test tells them
        // apart.
        actividad(c, 1, 2, QDate(2000, 1, 10));
        jurisdiccion(c, 901, QDate(2000, 1, 1));
    }
    abrir();
    // Chooses the taxpayer by name, types the period and runs its check so the jurisdictions are
    // listed, then types the due date.
    const auto poner = [&](const QString& cuit, const QString& per, const QString& venc) {
        elegirContribuyente(cuit == kCuit ? "PEREZ JUAN" : cuit == "20000000001" ? "A CERO" : "B VEINTIDOS");
        control<ui::MaskedEdit>(*w, "mskAAnio")->setText(per);
        internals(*w).Valida_Periodo();
        control<ui::MaskedEdit>(*w, "mskFecVenc")->setText(venc);
    };
    // Every check passes.
    {
        DialogScript s;
        // The 10th of the month after the period passes the due date checks; 12/2001 falls due in
        // 01/2002, across the year.
        poner(kCuit, "03/2001", "10042001");
        EXPECT_TRUE(internals(*w).Valida_Cabecera());
        poner("20000000028", "03/2001", "10042001");
        EXPECT_TRUE(internals(*w).Valida_Cabecera());
        // 02/2002 is the clock's own month, which the future check lets pass.
        poner(kCuit, "02/2002", "10032002");
        EXPECT_TRUE(internals(*w).Valida_Cabecera());
        // 06/2001 is only listed and then replaced by 05/2001, so the check runs on a period
        // changed after another was listed.
        poner(kCuit, "06/2001", "10072001");
        poner(kCuit, "05/2001", "10062001");
        EXPECT_TRUE(internals(*w).Valida_Cabecera());
        poner(kCuit, "12/2001", "10012002");
        EXPECT_TRUE(internals(*w).Valida_Cabecera());
        EXPECT_TRUE(s.trace().isEmpty());
    }
    // One log text shared by the three due date entries, 1011 to 1013.
    const QString venc = QStringLiteral("Fecha de vencimiento inválida");
    // The rows follow the order of the checks, and each one breaks a single field of a header that
    // otherwise passes.
    const std::vector<Caso> casos = {
        {"sin contribuyente",
         [&](auto&, auto& f) {
             poner(kCuit, "03/2001", "10042001");
             // Index -1 leaves no taxpayer selected.
             control<ui::ComboBox>(f, "cmbCont")->setListIndex(-1);
         },
         "Debe seleccionar la Razón Social o el Apellido y Nombres", "", ui::Icon::Information, false, "cmbCont"},
        {"sin inscripción", [&](auto&, auto&) { poner("20000000001", "03/2001", "10042001"); },
         "Este Contribuyente no posee Nº de Inscripción al Vavazera Zuvurudodoro",
         "1007 - No posee Nro de Inscripción"},
        {"sin período",
         [&](auto&, auto& f) {
             poner(kCuit, "03/2001", "10042001");
             control<ui::MaskedEdit>(f, "mskAAnio")->setText("  /    ");
             // A number is typed, so the blank period is the only fact missing.
             control<ui::MaskedEdit>(f, "mskACod")->setText("00");
         },
         "Debe ingresar un Período Correcto ! ", "", ui::Icon::Information, false, "mskAAnio"},
        // The number box disabled by the numbering ("00" of a key with nothing stored) keeps no focus.
        {"de baja",
         [&](auto& t, auto&) {
             poner(kCuit, "03/2001", "10042001");
             // A drop date of 15/02/2001 comes before the period 03/2001.
             Base().execute("update CNV_ContJur set coj_dt_fecbaja = '2001-02-15' where coj_i_jurisdiccionid = 901");
         },
         "Este Contribuyente fue dado de baja con anterioridad a este Período.", "1008 - Contribuyente dado de baja",
         ui::Icon::Information, true, "mskAAnio"},
        {"sin número",
         [&](auto&, auto& f) {
             poner(kCuit, "03/2001", "10042001");
             // A blank number; the row gives no control for the focus.
             control<ui::MaskedEdit>(f, "mskACod")->setText("  ");
         },
         "Ingrese un Número de Rectificativa. Cero si es Original.", "", ui::Icon::Information, true},
        {"período futuro", [&](auto&, auto&) { poner(kCuit, "03/2002", "10042002"); },
         "El Período no puede ser posterior a la Fecha Actual", "1009 - Período Incorrecto", ui::Icon::Information,
         false, "mskAAnio"},
        {"sin jurisdicción",
         [&](auto&, auto& f) {
             poner(kCuit, "03/2001", "10042001");
             // Clears the jurisdiction; the number is typed so the jurisdiction is the first fact
             // missing.
             control<ui::ComboBox>(f, "cmbJur")->setListIndex(-1);
             control<ui::MaskedEdit>(f, "mskACod")->setText("00");
         },
         "Debe ingresar la Jurisdicción correspondiente", "", ui::Icon::Information, false, "cmbJur"},
        {"fecha inválida", [&](auto&, auto&) { poner(kCuit, "01/2001", "31022001"); },
         "Debe ingresar una Fecha de Vencimiento Válida", "1011 - " + venc, ui::Icon::Information, false, "mskFecVenc"},
        {"vencimiento temprano", [&](auto&, auto&) { poner(kCuit, "05/2001", "01052001"); },
         "La fecha de vencimiento debe ser posterior al Período de la Declaración", "1012 - " + venc,
         ui::Icon::Information, false, "mskFecVenc"},
        {"vencimiento fuera de mes", [&](auto&, auto&) { poner(kCuit, "05/2001", "15052001"); },
         "La fecha de vencimiento debe ser durante el mes siguiente del Período de la Declaración", "1013 - " + venc,
         ui::Icon::Information, false, "mskFecVenc"},
        {"jurisdicción no iniciada",
         [&](auto& t, auto&) {
             poner(kCuit, "03/2001", "10042001");
             // A start date of 01/04/2001 comes after the period 03/2001; this refusal's box has
             // no icon.
             Base().execute("update CNV_ContJur set coj_dt_fecinic = '2001-04-01' where coj_i_jurisdiccionid = 901");
         },
         "La Jurisdicción seleccionada no se inició para el período indicado", "1010 - Jurisdicción no encontrada",
         ui::Icon::None, false, "cmbJur"},
    };
    // Each case runs twice, first in the editor and then in the import form.
    for (const Caso& c : casos) {
        for (bool importar : {false, true}) {
            // Resets the drop and start dates, since a previous case's update would otherwise make
            // this case fail at the wrong check.
            base().execute("update CNV_ContJur set coj_dt_fecbaja = null, coj_dt_fecinic = '2000-01-01'");
            c.preparar(*this, *w);
            // The focus is moved away, so the focus check proves the refusal moved it.
            control<QPushButton>(*w, "cmdCerrar")->setFocus();
            DialogScript s;
            if (importar) {
                // The same check as the import reads it: its log entry, or no log form.
                const monthly::Falla f = monthly::Validar_Cabecera(base(), internals(*w).cabecera(), Ahora().date());
                EXPECT_EQ(f.mensaje, c.mensaje) << c.nombre;
                // A zero log code means the check has no log form, which is compared as an empty
                // string.
                EXPECT_EQ(f.codigoLog ? monthly::Texto_Log(f.codigoLog) : QString(), c.entrada) << c.nombre;
                EXPECT_EQ(f.beep, c.beep) << c.nombre;
                EXPECT_TRUE(s.trace().isEmpty()) << c.nombre;
                continue;
            }
            EXPECT_FALSE(internals(*w).Valida_Cabecera()) << c.nombre;
            QStringList esperado;
            // A beep, when expected, comes before the box in the trace.
            if (c.beep) esperado << "beep";
            esperado << "msg:" + c.mensaje;
            EXPECT_EQ(s.trace(), esperado) << c.nombre;
            if (!importar && !s.messages().empty()) {
                EXPECT_EQ(s.messages().back().icon, c.icono) << c.nombre;
                EXPECT_EQ(s.messages().back().buttons, ui::Buttons::Ok) << c.nombre;
                if (c.foco) {
                    ASSERT_NE(QApplication::focusWidget(), nullptr) << c.nombre;
                    EXPECT_EQ(QApplication::focusWidget()->objectName(), c.foco) << c.nombre;
                }
            }
        }
    }
}

TEST_F(HeaderChecksTest, AFailureInTheJurisdictionStartQueryStopsTheLoad)
{
    // The start query fails after the taxpayer and period are chosen.
    listo();
    // The register table without the start date: the seat check still reads, the start check fails.
    base().executeScript("alter table CNV_ContJur rename to viejo; "
                         "create table CNV_ContJur (coj_i_cuit integer, coj_i_jurisdiccionid integer, coj_dt_fecbaja text); "
                         "insert into CNV_ContJur select coj_i_cuit, coj_i_jurisdiccionid, coj_dt_fecbaja from viejo;");
    DialogScript s;
    // The failing query raises a Critical box and the load stops: the window stays, the taxpayer
    // can still be changed, saving stays off and the mode stays at entering.
    cargar();
    ASSERT_FALSE(s.messages().empty());
    EXPECT_EQ(s.messages().at(0).icon, ui::Icon::Critical);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(control<ui::ComboBox>(*w, "cmbCont")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(*w, "cmdGuardar")->isEnabled());
    EXPECT_EQ(control<QPushButton>(*w, "cmdCargar")->text(), "  &Ingresar");
}

}  // namespace
}  // namespace monthlytest
