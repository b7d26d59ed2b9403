// The save transaction of the register window, the deletion of a taxpayer and the CUIT change,
// against a real database file: whole or nothing, over the 22 per-taxpayer tables.

#include "register/model/persistence.h"

#include "register/frmPadron.h"
#include "register/frmPadron_fixture.h"

#include "core/session.h"
#include "platform/db/Database.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "support/DialogScript.h"
#include "support/fixture.h"
#include "support/killed.h"

#include <QApplication>
#include <QCheckBox>
#include <QMap>

#include <memory>

namespace {

using padrontest::Padron;
using testsupport::DialogScript;
using testsupport::internals;

constexpr qint64 kCuit = 30700000016LL;
constexpr qint64 kOtra = 30700000024LL;   // another taxpayer, never touched
constexpr qint64 kNueva = 20012345675LL;  // free, valid
const QString kCuitTexto = QStringLiteral("30700000016");

using Volcado = QMap<QString, QStringList>;

class SaveTest : public padrontest::VentanaTest {
protected:
    // One row of `cuit` in each of the 22 tables (kept where the taxpayer has one under that key
    // already); columns that may not be Null get `n`, so the keys of two calls differ.
    void filasEnLas22(qint64 cuit, qint64 n)
    {
        for (const auto& t : padron::tablasContribuyente()) {
            const QString tabla = QLatin1String(t.tabla), columna = QLatin1String(t.columna);
            QStringList columnas{columna};
            QList<QVariant> valores{cuit};
            for (db::Recordset c = base().query(QStringLiteral("pragma table_info(%1)").arg(tabla)); !c.eof(); c.moveNext()) {
                const QString nombre = c.text(QStringLiteral("name"));
                if (nombre.compare(columna, Qt::CaseInsensitive) == 0) continue;
                if (c.integer(QStringLiteral("notnull")) || c.integer(QStringLiteral("pk"))) {
                    columnas << QLatin1Char('"') + nombre + QLatin1Char('"');
                    valores << n;
                }
            }
            QStringList marcas;
            for (int i = 0; i < valores.size(); ++i) marcas << QStringLiteral("?");
            base().execute(QStringLiteral("insert or ignore into %1 (%2) values (%3)")
                               .arg(tabla, columnas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                           valores);
        }
    }

    // Every row of the 22 tables, as text, sorted per table.
    Volcado volcado()
    {
        Volcado v;
        for (const auto& t : padron::tablasContribuyente()) {
            QStringList filas;
            for (db::Recordset rs = base().query(QStringLiteral("select * from ") + QLatin1String(t.tabla)); !rs.eof();
                 rs.moveNext()) {
                QStringList campos;
                for (int i = 0; i < rs.fieldCount(); ++i)
                    campos << (rs.value(i).isNull() ? QStringLiteral("<null>") : rs.value(i).toString());
                filas << campos.join(QLatin1Char('|'));
            }
            filas.sort();
            v.insert(QLatin1String(t.tabla), filas);
        }
        return v;
    }

    // Rows of `cuit` per table.
    QMap<QString, int> filasDe(qint64 cuit)
    {
        QMap<QString, int> m;
        for (const auto& t : padron::tablasContribuyente())
            m.insert(QLatin1String(t.tabla),
                     int(base().query(QStringLiteral("select count(*) from %1 where %2 = ?")
                                          .arg(QLatin1String(t.tabla), QLatin1String(t.columna)),
                                      {cuit}).value(0).toLongLong()));
        return m;
    }

    qint64 actividad(int n)
    {
        db::Recordset rs = base().query(QStringLiteral(
            "select act_i_actividadesid from CNV_Actividades where act_i_actividadesid > 9999 order by act_i_actividadesid"));
        for (int i = 0; i < n; ++i) rs.moveNext();
        return rs.integer(QStringLiteral("act_i_actividadesid"));
    }

    // A stored taxpayer with its address and two activities (and nothing else).
    void contribuyenteGuardado()
    {
        padron::Contribuyente c;
        c.cuit = kCuit;
        c.inscripcion = QStringLiteral("9010000011");
        c.razonSocial = QStringLiteral("ACME SA");
        c.personeria = 230;
        c.cierre = QStringLiteral("31/12");
        padron::guardarContrib(base(), MotivoA, c);
        padron::Domicilios d;
        d[0].calle = QStringLiteral("Rivadavia");
        d[0].provincia = 902;
        padron::guardarDomicilio(base(), MotivoA, kCuit, d);
        padron::guardarActividades(base(), MotivoA, kCuit,
                                   {{QStringLiteral("02"), QStringLiteral("%1/0").arg(actividad(0)),
                                     QStringLiteral("01/03/2001"), QString()},
                                    {QStringLiteral("02"), QStringLiteral("%1/0").arg(actividad(1)),
                                     QStringLiteral("01/03/2001"), QString()}});
    }

    // The window with a motive and the CUIT typed; for a stored taxpayer, its rows loaded as the
    // header button loads them.
    Padron& ventana(int motivo, bool cargar)
    {
        conMotivo(motivo, kCuitTexto);
        if (cargar) {
            EXPECT_TRUE(internals(*w).Cargar_Contrib());
            internals(*w).Ini_Grillas();
            internals(*w).Cargar_Datos();
        }
        return *p;
    }

    // A new taxpayer typed in the window under motive A.
    Padron& inscripcion()
    {
        Padron& f = ventana(MotivoA, false);
        f.mskCRSoc->setText(QStringLiteral("Nuevo SA"));
        f.cmbNatJur->setListIndex(1);
        f.mskC6NumInsc->setText(QStringLiteral("IGJ 9"));
        f.mskC6FecIns->setText(QStringLiteral("15032001"));
        f.mskC6Anio->setText(QStringLiteral("20"));
        f.mskC6FecCierre->setText(QStringLiteral("3112"));
        f.mskCCalle[0]->setText(QStringLiteral("Florida"));
        f.mskCCallenum[0]->setText(QStringLiteral("100"));
        f.mskCCodZona[0]->setText(QStringLiteral("11"));
        f.mskCTel[0]->setText(QStringLiteral("43210000"));
        const qint64 codigo = actividad(0);
        padrontest::cambiarActividad(*f.w, 1, [codigo](padron::ActividadLegajo& a) {
            a.enBlanco = false;
            a.articulo = 2;
            a.codigo = codigo;
            a.alta = QDate(2001, 3, 1);
        });
        return f;
    }

    void disparador(const QString& sql) { base().executeScript(sql); }

    // The stored taxpayer with a row in each of the 22 tables (and another taxpayer likewise),
    // loaded for a change: a new name and street, its second activity ended, and a new CUIT.
    Padron& cambioANuevaCuit()
    {
        contribuyenteGuardado();
        filasEnLas22(kCuit, 1);
        filasEnLas22(kOtra, 2);
        Padron& f = ventana(MotivoE, true);
        f.mskCRSoc->setText(QStringLiteral("OTRO NOMBRE"));
        f.mskCCalle[0]->setText(QStringLiteral("Corrientes"));
        // The second activity ends.
        padrontest::cambiarActividad(*f.w, 2, [](padron::ActividadLegajo& a) { a.baja = QDate(2010, 6, 30); });
        f.mskNuevaCuit->setText(QStringLiteral("20012345675"));
        f.SSTab1->setTab(2);
        return f;
    }

};

// ---- Save -----------------------------------------------------------------------------------------

TEST_F(SaveTest, InscriptionWritesTheTaxpayerAddressAndActivities)
{
    DialogScript s;
    Padron& f = inscripcion();
    s.clear();
    ASSERT_TRUE(internals(*f.w).Guardar_Datos());
    EXPECT_TRUE(s.texts().isEmpty()) << s.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    const db::Recordset c = base().query(QStringLiteral("select * from CNV_Contribuyentes where con_i_cuit = ?"), {kCuit});
    ASSERT_FALSE(c.eof());
    EXPECT_EQ(c.text(QStringLiteral("con_vc_razonsoc")), QStringLiteral("NUEVO SA"));
    EXPECT_EQ(c.integer(QStringLiteral("con_i_personeriaid")), 230);
    EXPECT_EQ(c.integer(QStringLiteral("con_i_duracion")), 20);
    EXPECT_EQ(c.text(QStringLiteral("con_dt_fecinsigj")), QStringLiteral("2001-03-15"));
    EXPECT_EQ(c.text(QStringLiteral("con_vc_feccierre")), QStringLiteral("31/12"));
    const db::Recordset d = base().query(QStringLiteral("select * from CNV_Domicilio where dom_i_cuit = ?"), {kCuit});
    ASSERT_FALSE(d.eof());
    EXPECT_EQ(d.value(QStringLiteral("dom_i_callenumero")), QVariant(qint64(100)));
    EXPECT_EQ(d.value(QStringLiteral("dom_vc_codzona")), QVariant(QStringLiteral("11")));
    EXPECT_EQ(d.value(QStringLiteral("dom_vc_telefono")), QVariant(QStringLiteral("43210000")));
    EXPECT_EQ(d.value(QStringLiteral("Dom_i_Provincia")), QVariant(qint64(900)));
    EXPECT_EQ(filasDe(kCuit).value(QStringLiteral("CNV_ContAct")), 1);
}

TEST_F(SaveTest, MotiveHWritesTheTaxpayerRowOnly)
{
    contribuyenteGuardado();
    DialogScript s;
    Padron& f = ventana(MotivoH, true);
    f.mskNumInsc->setText(QStringLiteral("9020000017"));
    f.mskCCalle[0]->setText(QStringLiteral("Corrientes"));
    // The activities but the first dropped.
    internals(*f.w).documento.actividades.resize(1);
    internals(*f.w).Mostrar_Actividades();
    const Volcado antes = volcado();
    s.clear();
    ASSERT_TRUE(internals(*f.w).Guardar_Datos());
    const Volcado despues = volcado();
    for (const QString& t : antes.keys())
        if (t != QLatin1String("CNV_Contribuyentes")) {
            EXPECT_EQ(despues.value(t), antes.value(t)) << t.toStdString();
        }
    EXPECT_EQ(base().query(QStringLiteral("select con_i_inscripcionib from CNV_Contribuyentes where con_i_cuit = ?"), {kCuit})
                  .integer(QStringLiteral("con_i_inscripcionib")),
              9020000017LL);
}

TEST_F(SaveTest, AFailureInTheLastWriterLeavesEveryTableAsItWas)
{
    DialogScript s;
    Padron& f = cambioANuevaCuit();
    // The CUIT change fails at the taxpayer row, once the address written by this save was
    // already moved to the new CUIT (so the writers before it did run).
    disparador(QStringLiteral(
        "create trigger falla before update of con_i_cuit on CNV_Contribuyentes "
        "when new.con_i_cuit <> old.con_i_cuit and "
        "(select dom_vc_calle from CNV_Domicilio where dom_i_cuit = new.con_i_cuit) = 'Corrientes' "
        "begin select raise(abort, 'forzado'); end;"));
    const Volcado antes = volcado();
    s.clear();
    EXPECT_FALSE(internals(*f.w).Guardar_Datos());
    EXPECT_EQ(volcado(), antes);

    const QStringList traza = s.trace();
    ASSERT_GE(traza.size(), 4);
    EXPECT_EQ(traza[0], QStringLiteral("beep"));
    EXPECT_EQ(traza[1], QStringLiteral("msg:Error. Error al guardar datos !"));
    EXPECT_EQ(traza[2], QStringLiteral("beep"));  // the database error box
    EXPECT_TRUE(traza[3].startsWith(QStringLiteral("msg:%1 - ").arg(db::err::Constraint))) << traza[3].toStdString();
    EXPECT_EQ(s.messages()[0].icon, ui::Icon::Critical);
    EXPECT_EQ(f.SSTab1->tab(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The window keeps what was typed, and the same save goes through once the cause is gone.
    EXPECT_EQ(f.mskCRSoc->rawText(), QStringLiteral("OTRO NOMBRE"));
    base().execute(QStringLiteral("drop trigger falla"));
    EXPECT_TRUE(internals(*f.w).Guardar_Datos());
}

// A save killed while it writes leaves nothing of itself, and one killed right after it returned
// keeps all it wrote: the next start finds the file and its log all or nothing.
TEST_F(SaveTest, ASaveKilledMidwayLeavesNothingAndOneKilledAfterKeepsEverything)
{
    DialogScript s;
    Padron& f = cambioANuevaCuit();
    const Volcado antes = volcado();
    const auto comoTexto = [this] {
        QByteArray out;
        const Volcado v = volcado();
        for (auto it = v.begin(); it != v.end(); ++it) out += (it.key() + QLatin1Char('\n') + it.value().join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
        return out;
    };
    closeSession();

    // Killed by the CUIT change of the taxpayer row: its second write there, the save's last.
    const testsupport::KilledRun durante =
        testsupport::killedRun({QStringLiteral("CNV_Contribuyentes"), 2}, [&] { internals(*f.w).Guardar_Datos(); });
    ASSERT_TRUE(durante.killed) << "exit " << durante.exitCode;
    Abrir_Base();
    ASSERT_TRUE(dbVorudiva);
    EXPECT_EQ(volcado(), antes);
    closeSession();

    const testsupport::KilledRun despues = testsupport::killedRun({}, [&] { internals(*f.w).Guardar_Datos(); }, comoTexto);
    ASSERT_TRUE(despues.killed) << "exit " << despues.exitCode;
    Abrir_Base();
    ASSERT_TRUE(dbVorudiva);
    EXPECT_EQ(comoTexto(), despues.handedOver);
    EXPECT_EQ(filasDe(kNueva).value(QStringLiteral("CNV_Contribuyentes")), 1);
    EXPECT_EQ(filasDe(kCuit).value(QStringLiteral("CNV_Contribuyentes")), 0);
}

TEST_F(SaveTest, InscribingAStoredCuitFailsAsADuplicateKey)
{
    contribuyenteGuardado();
    DialogScript s;
    Padron& f = inscripcion();
    const Volcado antes = volcado();
    s.clear();
    EXPECT_FALSE(internals(*f.w).Guardar_Datos());
    EXPECT_EQ(volcado(), antes);
    const QStringList textos = s.texts();
    ASSERT_EQ(textos.size(), 3) << textos.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(textos[0], QStringLiteral("Error. Error al guardar datos !"));
    EXPECT_TRUE(textos[1].startsWith(QStringLiteral("3022 - "))) << textos[1].toStdString();
    EXPECT_EQ(textos[2], QStringLiteral("Error. Clave duplicada !"));
}

// ---- CUIT change ----------------------------------------------------------------------------------

TEST_F(SaveTest, ANewCuitMovesEveryRowIncludingTheOnesJustWritten)
{
    contribuyenteGuardado();
    filasEnLas22(kCuit, 1);
    filasEnLas22(kOtra, 2);
    // A jurisdiction the grid loads and the save writes back.
    base().execute(QStringLiteral("update CNV_ContJur set coj_i_jurisdiccionid = 905, coj_vc_domicilio = 'No Posee', "
                                  "coj_dt_fecinic = '2001-03-01' where coj_i_cuit = ?"),
                   {kCuit});
    DialogScript s;
    Padron& f = ventana(MotivoE, true);
    // Appends a CNV_ContActBajas row.
    padrontest::cambiarActividad(*f.w, 2, [](padron::ActividadLegajo& a) { a.baja = QDate(2010, 6, 30); });
    const QMap<QString, int> antes = filasDe(kCuit);
    const QMap<QString, int> otra = filasDe(kOtra);

    // A blank new-CUIT box moves nothing.
    ASSERT_TRUE(internals(*f.w).Guardar_Datos());
    QMap<QString, int> esperadas = antes;
    esperadas[QStringLiteral("CNV_ContAct")] = 1;  // the second activity ended
    esperadas[QStringLiteral("CNV_ContActBajas")] += 1;
    EXPECT_EQ(filasDe(kCuit), esperadas);
    for (int n : filasDe(kNueva)) EXPECT_EQ(n, 0);

    f.mskNuevaCuit->setText(QStringLiteral("20012345675"));
    padrontest::cambiarActividad(*f.w, 2, [](padron::ActividadLegajo& a) { a.baja = QDate(); });
    ASSERT_TRUE(internals(*f.w).Guardar_Datos());
    esperadas[QStringLiteral("CNV_ContAct")] = 2;
    for (int n : filasDe(kCuit)) EXPECT_EQ(n, 0);
    EXPECT_EQ(filasDe(kNueva), esperadas);
    EXPECT_EQ(filasDe(kOtra), otra);
    EXPECT_TRUE(s.texts().isEmpty() || s.texts() == QStringList{QStringLiteral("No se encontraron Contribuyentes Activos")});
}

// The change itself refuses a partial or wrong new CUIT and the taxpayer's own: nothing moves and
// the save reports it through its usual path.
TEST_F(SaveTest, ACuitChangeToAnInvalidOrTheSameCuitMovesNothing)
{
    contribuyenteGuardado();
    filasEnLas22(kCuit, 1);
    const struct {
        const char* nueva;
        QString motivo;
    } casos[] = {
        {"20012345670", QStringLiteral("La nueva CUIT 20012345670 no es válida: no se cambió la CUIT del contribuyente")},
        {"2001234", QStringLiteral("La nueva CUIT 2001234 no es válida: no se cambió la CUIT del contribuyente")},
        {"30700000016", QStringLiteral("La nueva CUIT es igual a la actual: no se cambió la CUIT del contribuyente")},
    };
    DialogScript s;
    Padron& f = ventana(MotivoE, true);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nueva);
        f.mskNuevaCuit->setText(QString::fromLatin1(c.nueva));
        const Volcado antes = volcado();
        s.clear();
        EXPECT_FALSE(internals(*f.w).Guardar_Datos());
        EXPECT_EQ(volcado(), antes);
        EXPECT_EQ(s.texts(), QStringList({QStringLiteral("Error. Error al guardar datos !"),
                                          QStringLiteral("3317 - ") + c.motivo,
                                          QStringLiteral("Error Nro.:3317\n") + c.motivo}));
    }
    // The plain function refuses the same, outside any window.
    EXPECT_THROW(padron::cambiarCuit(base(), kCuit, 20012345670LL), db::Exception);
    EXPECT_THROW(padron::cambiarCuit(base(), kCuit, kCuit), db::Exception);
    EXPECT_EQ(db::currentError().number, db::err::Constraint);
}

TEST_F(SaveTest, EveryCuitColumnOfThe22TablesIsSearchedByIndex)
{
    for (const auto& t : padron::tablasContribuyente()) {
        const db::Recordset plan = base().query(QStringLiteral("explain query plan select * from %1 where %2 = ?")
                                                    .arg(QLatin1String(t.tabla), QLatin1String(t.columna)),
                                                {kCuit});
        QStringList detalle;
        for (db::Recordset r = plan; !r.eof(); r.moveNext()) detalle << r.text(QStringLiteral("detail"));
        EXPECT_TRUE(detalle.join(QLatin1Char(' ')).startsWith(QStringLiteral("SEARCH")))
            << t.tabla << ": " << detalle.join(QLatin1Char(' ')).toStdString();
    }
}

// ---- Deletion -------------------------------------------------------------------------------------

TEST_F(SaveTest, DeletionRemovesTheRowsOfAll22Tables)
{
    filasEnLas22(kCuit, 1);
    filasEnLas22(kOtra, 2);
    const QMap<QString, int> otra = filasDe(kOtra);
    for (int n : filasDe(kCuit)) ASSERT_EQ(n, 1);

    DialogScript s;
    Padron& f = ventana(MotivoI, false);
    s.clear();
    EXPECT_TRUE(internals(*f.w).Eliminar_Contrib());
    for (int n : filasDe(kCuit)) EXPECT_EQ(n, 0);
    EXPECT_EQ(filasDe(kOtra), otra);
    // A CUIT without rows: nothing to delete, still a success.
    EXPECT_TRUE(internals(*f.w).Eliminar_Contrib());
    EXPECT_TRUE(s.texts().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SaveTest, AFailedDeletionKeepsEveryRowAndShowsOneMessage)
{
    filasEnLas22(kCuit, 1);
    // The monthly declarations (table 11) refuse the deletion, after ten tables were emptied.
    disparador(QStringLiteral("create trigger falla before delete on CNV_Declaraciones "
                              "begin select raise(abort, 'forzado'); end;"));
    const Volcado antes = volcado();
    DialogScript s;
    Padron& f = ventana(MotivoI, false);
    s.clear();
    EXPECT_FALSE(internals(*f.w).Eliminar_Contrib());
    EXPECT_EQ(volcado(), antes);
    EXPECT_EQ(s.trace(), (QStringList{QStringLiteral("beep"), QStringLiteral("msg:Error. Error al eliminar datos")}));
    EXPECT_EQ(s.messages()[0].icon, ui::Icon::Critical);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SaveTest, MotiveIDeletesOnlyWhenConfirmed)
{
    contribuyenteGuardado();
    filasEnLas22(kOtra, 2);
    for (int respuesta : {ui::No, ui::Yes}) {
        DialogScript s;
        Padron& f = ventana(MotivoI, false);
        s.answer(respuesta);
        internals(*f.w).Activa_Frames();
        const int quedan = filasDe(kCuit).value(QStringLiteral("CNV_Contribuyentes"));
        EXPECT_EQ(quedan, respuesta == ui::Yes ? 0 : 1) << respuesta;
        EXPECT_EQ(filasDe(kOtra).value(QStringLiteral("CNV_Contribuyentes")), 1);
    }
}

}  // namespace
