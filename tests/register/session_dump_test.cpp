// A register session through the window held as it stores it: an inscription with activities and
// jurisdictions whose start dates are typed into the row editor, its number assigned, a change of a jurisdiction's
// domicile, a correction of a start date, a cessation of a jurisdiction and the total cessation, each saved, staged and
// offered for print. The held copy (datos/padron_sesion.txt) has the boxes shown, the print
// requests, every row of each table the session wrote, and the barcode record printing builds from
// each staged form; with VZ_LAYOUT_WRITE set it is written afresh instead.

#include "register/frmPadron_fixture.h"

#include "core/princ.h"
#include "core/session.h"
#include "platform/db/Database.h"
#include "printing/mancha.h"
#include "printing/model/records_cm0102.h"
#include "register/model/staging.h"
#include "support/layout_dump.h"

#include <QDir>
#include <QMap>

namespace padrontest {
namespace {

QString archivoSesion()
{
    return QDir(qEnvironmentVariable("VZ_SOURCE_DIR")).filePath(QStringLiteral("tests/register/datos/padron_sesion.txt"));
}

// A stored value with its kind, so a number stored as text shows.
QString valor(const QVariant& v)
{
    if (v.isNull()) return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int: return QStringLiteral("i:") + v.toString();
    case QMetaType::Double: return QStringLiteral("r:") + QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QByteArray: return QStringLiteral("b:") + QString::fromLatin1(v.toByteArray().toHex());
    default: return QStringLiteral("t:'") + v.toString() + QLatin1Char('\'');
    }
}

// Every row of every table, table by table in the order the rows were written.
QMap<QString, QStringList> tablas(db::Database& d)
{
    QMap<QString, QStringList> out;
    QStringList nombres;
    for (db::Recordset rs = d.query(QStringLiteral("select name from sqlite_master where type = 'table' and "
                                                   "name not like 'sqlite%' order by name"));
         !rs.eof(); rs.moveNext())
        nombres << rs.text(QStringLiteral("name"));
    for (const QString& t : nombres) {
        QStringList filas;
        for (db::Recordset rs = d.query(QStringLiteral("select * from ") + t + QStringLiteral(" order by rowid"));
             !rs.eof(); rs.moveNext()) {
            QStringList campos;
            for (int i = 0; i < rs.fieldCount(); ++i) campos << rs.fieldName(i) + QLatin1Char('=') + valor(rs.value(i));
            filas << QStringLiteral("  ") + campos.join(QLatin1Char('|'));
        }
        out.insert(t, filas);
    }
    return out;
}

class SesionTest : public frmPadronTest {
protected:
    void SetUp() override
    {
        frmPadronTest::SetUp();
        // The data version the records end with, as the program's start sets it.
        version_ = VarVersion;
        VarVersion = QStringLiteral("Versión 00201");
        const QDateTime momento(QDate(2001, 4, 15), QTime(9, 0, 0));
        padron::Fijar_RelojPadron([momento] { return momento; });
        Fijar_RelojMancha([momento] { return momento; });
        printing::printRoad() = [this](bool imprimir, const QString& reporte, const QString& tipo,
                                       const QString& numForm, bool impreso, int copias, bool anexo) {
            linea(QStringLiteral("imprimir %1 %2 %3 %4 %5 %6 %7")
                      .arg(imprimir)
                      .arg(reporte, tipo, numForm)
                      .arg(impreso)
                      .arg(copias)
                      .arg(anexo));
            return true;
        };
    }
    void TearDown() override
    {
        printing::resetPrintRoad();
        padron::Fijar_RelojPadron({});
        Fijar_RelojMancha({});
        VarVersion = version_;
        frmPadronTest::TearDown();
    }

    void linea(const QString& l) { sesion << l; }

    // The boxes shown since the last step, then the step's name.
    void paso(DialogScript& s, const QString& nombre)
    {
        for (const QString& t : s.trace()) linea(QStringLiteral("  ") + QString(t).replace(QLatin1Char('\n'), QStringLiteral("\\n")));
        s.clear();
        linea(QStringLiteral("== ") + nombre);
    }

    static void provincia(ui::ComboBox* c, qint64 codigo) { c->setListIndex(Buscar_EnCombo(c, codigo)); }

    static int porDato(ui::ComboBox* c, qint64 dato)
    {
        for (int i = 0; i < c->listCount(); ++i)
            if (c->itemData(i) == dato) return i;
        return -1;
    }

    // The stored taxpayer `nombre` chosen in the list under motive `motivo`, and its edit begun.
    void editar(const QString& nombre, int motivo)
    {
        Padron& f = *p;
        int i = 0;
        while (i < f.cmbContribuyentes->listCount() && !f.cmbContribuyentes->list(i).contains(nombre)) ++i;
        ASSERT_LT(i, f.cmbContribuyentes->listCount()) << nombre.toStdString();
        f.cmbContribuyentes->setListIndex(i);
        f.cmbMotivo->setListIndex(motivo);
        f.cmdEditar->click();
        QApplication::processEvents();
    }

    // An activity chosen in the pickers as a person does, with its treatment, article and date.
    void actividad(qint64 codigo, int tratamiento, int articulo, const QString& fecha)
    {
        Padron& f = *p;
        f.SSTab1->setTab(1);
        f.cmbATabulacion->setFocus();
        f.cmbATabulacion->setListIndex(porDato(f.cmbATabulacion, 'A'));
        f.cmbAGrupo->setFocus();
        f.cmbAGrupo->setListIndex(porDato(f.cmbAGrupo, codigo / 1000));
        f.cmbAACtividad->setFocus();
        f.cmbAACtividad->setListIndex(porDato(f.cmbAACtividad, codigo));
        f.cmbComerc->setFocus();
        QApplication::processEvents();
        f.cmbComerc->setListIndex(tratamiento);
        f.cmbARegimen->setListIndex(articulo);
        f.mskAFecBaja->setText(fecha);
        f.cmdAAgregar->click();
    }

    // A jurisdiction row clicked (twice for a double click), then its date typed, and its domicile.
    void jurisdiccion(int fila, bool doble, const QString& fecha, const QString& domicilio = QString())
    {
        Padron& f = *p;
        f.SSTab1->setTab(2);
        QApplication::processEvents();
        f.grdRubro8->scrollTo(f.grdRubro8->model()->index(fila - 1, 0));
        const QPoint punto = f.grdRubro8->visualRect(f.grdRubro8->model()->index(fila - 1, 0)).center();
        QTest::mouseClick(f.grdRubro8->viewport(), Qt::LeftButton, Qt::NoModifier, punto);
        if (doble) QTest::mouseDClick(f.grdRubro8->viewport(), Qt::LeftButton, Qt::NoModifier, punto);
        if (!domicilio.isEmpty() && f.mskJDomicilio->isEnabled()) {
            enfocar(f.mskJDomicilio);
            f.mskJDomicilio->selectAllText();
            QTest::keyClicks(f.mskJDomicilio, domicilio);
        }
        if (!fecha.isEmpty()) {
            enfocar(f.mskJFecIni);
            f.mskJFecIni->selectAllText();
            QTest::keyClicks(f.mskJFecIni, fecha);
        }
    }

    // The grid's rows as shown.
    QStringList grilla(ui::FlexGrid* g) const
    {
        QStringList out;
        for (int r = 1; r < g->rows(); ++r) {
            QStringList celdas;
            for (int c = 0; c < g->cols(); ++c) celdas << g->textMatrix(r, c);
            out << QStringLiteral("  ") + celdas.join(QLatin1Char('|'));
        }
        return out;
    }

    // The save button pressed, `respuestas` questions answered yes (the save, then the print offer).
    void guardar(DialogScript& s, const QString& nombre, int respuestas = 2)
    {
        Padron& f = *p;
        linea(QStringLiteral("-- actividades"));
        sesion += grilla(f.grdRubro7);
        linea(QStringLiteral("-- jurisdicciones"));
        sesion += grilla(f.grdRubro8);
        for (int i = 0; i < respuestas; ++i) s.answer(ui::Yes);
        f.cmdAgregar->click();
        QApplication::processEvents();
        paso(s, nombre + QStringLiteral(" guardado"));
        EXPECT_TRUE(f.cmdEditar->isEnabled()) << nombre.toStdString();
    }

    QStringList sesion;
    QString version_;
};

TEST_F(SesionTest, ASessionStoresAndStagesItsRowsAsHeld)
{
    tresContribuyentes();
    DialogScript s;
    Padron& f = abrir();
    const QMap<QString, QStringList> antes = tablas(base());

    // The inscription of a new taxpayer.
    f.cmbMotivo->setListIndex(MotivoA);
    f.mskCuit->setText(kNueva);
    f.cmdEditar->click();
    paso(s, QStringLiteral("A editar"));
    f.mskCRSoc->setText(QStringLiteral("NUEVO SA"));
    const qint64 provincias[2] = {901, 902};
    for (int i = 0; i < 2; ++i) {
        f.mskCCalle[i]->setText(i == 0 ? QStringLiteral("Florida") : QStringLiteral("Mitre"));
        f.mskCCallenum[i]->setText(QString::number(100 + i));
        f.mskCCdp[i]->setText(QStringLiteral("1043"));
        f.mskCLocalidad[i]->setText(i == 0 ? QStringLiteral("CABA") : QStringLiteral("Quilmes"));
        provincia(f.cmbCProv[i], provincias[i]);
    }
    dejar(f.mskCCalle[0]);
    f.cmbNatJur->setListIndex(Buscar_EnCombo(f.cmbNatJur, 230));
    inscripcionCompleta(f);
    f.mskC6FecCierre->setText(QStringLiteral("3112"));
    auto* r = f.Representantes();
    responsableCompleto(*r, true);
    actividad(11111, 0, 0, QStringLiteral("01032001"));
    actividad(11112, 0, 0, QStringLiteral("02032001"));
    paso(s, QStringLiteral("A actividades"));
    jurisdiccion(1, false, QStringLiteral("01032001"));
    jurisdiccion(2, false, QStringLiteral("05032001"));
    jurisdiccion(3, true, QStringLiteral("10032001"), QStringLiteral("San Martin 50"));
    jurisdiccion(5, true, QStringLiteral("12032001"));
    f.cmbJJur->setListIndex(0);
    paso(s, QStringLiteral("A jurisdicciones"));
    guardar(s, QStringLiteral("A"));

    // The inscription number assigned (no form staged).
    editar(QStringLiteral("NUEVO SA"), MotivoH);
    paso(s, QStringLiteral("H editar"));
    f.mskNumInsc->setText(QStringLiteral("9011234563"));
    guardar(s, QStringLiteral("H"), 1);

    // A change of a jurisdiction's domicile.
    editar(QStringLiteral("NUEVO SA"), MotivoE);
    paso(s, QStringLiteral("E editar"));
    jurisdiccion(3, false, QString(), QStringLiteral("Belgrano 7"));
    guardar(s, QStringLiteral("E"));

    // A start date corrected.
    editar(QStringLiteral("NUEVO SA"), MotivoD);
    paso(s, QStringLiteral("D editar"));
    jurisdiccion(5, false, QStringLiteral("20032001"));
    guardar(s, QStringLiteral("D"));

    // A jurisdiction ceased.
    editar(QStringLiteral("NUEVO SA"), MotivoF);
    paso(s, QStringLiteral("F editar"));
    jurisdiccion(3, false, QStringLiteral("31032001"));
    guardar(s, QStringLiteral("F"));

    // The total cessation: the date typed spreads over the open rows and the activities.
    editar(QStringLiteral("NUEVO SA"), MotivoG);
    paso(s, QStringLiteral("G editar"));
    jurisdiccion(1, false, QStringLiteral("05042001"));
    guardar(s, QStringLiteral("G"));

    // What the session wrote, table by table, and the record of each staged form.
    const QMap<QString, QStringList> despues = tablas(base());
    for (auto it = despues.cbegin(); it != despues.cend(); ++it) {
        if (antes.value(it.key()) == it.value()) continue;
        linea(QStringLiteral("== tabla ") + it.key());
        sesion += it.value();
    }
    for (db::Recordset rs = base().query(QStringLiteral("select Prp_i_NumRep, Prp_i_Tipo from CNV_PadronRpt "
                                                        "order by Prp_i_NumRep"));
         !rs.eof(); rs.moveNext()) {
        const qint64 n = rs.integer(QStringLiteral("Prp_i_NumRep"));
        // 11 a CM01, 21 a CM02.
        const QString tipo = rs.integer(QStringLiteral("Prp_i_Tipo")) / 10 == 1 ? QStringLiteral("CM01")
                                                                                : QStringLiteral("CM02");
        const printing::RegistroCM0102 reg = printing::Registro_CM0102(base(), n, tipo, VarVersion);
        linea(QStringLiteral("== registro %1 %2 falla %3").arg(n).arg(tipo).arg(int(reg.falla)));
        linea(QStringLiteral("  ") + reg.registro);
    }
    testsupport::expectHeldLayout(sesion, archivoSesion());
}

}  // namespace
}  // namespace padrontest
