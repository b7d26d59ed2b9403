#include "core/controls.h"
#include "base/text.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "support/fixture.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ControlsTest : public testsupport::ProgramFolderTest {
protected:
    // Inserts one taxpayer through bound parameters; passing Null QVariants for insc and veska
    // lets a test see how null columns are read.
    void addTaxpayer(qint64 cuit, const QVariant& name, const QVariant& insc = 0, const QVariant& veska = 0)
    {
        base().execute(QStringLiteral("INSERT INTO CNV_Contribuyentes (con_i_cuit, con_vc_razonsoc, "
                                      "con_i_inscripcionib, con_i_veska) VALUES (?, ?, ?, ?)"),
                       {cuit, name, insc, veska});
    }
    // Returns the combo's list texts in order so a whole list can be compared at once.
    QStringList entries(const ui::ComboBox& c)
    {
        QStringList l;
        for (int i = 0; i < c.listCount(); ++i) l << c.list(i);
        return l;
    }
};

}  // namespace

TEST_F(ControlsTest, CargarContribuyentesOnAnEmptyRegister)
{
    ui::ComboBox combo;
    ColDatos datos;
    ColCuit cuits;
    datos.add(QStringLiteral("stale"), {});
    EXPECT_FALSE(Cargar_Contribuyentes(&combo, datos, cuits));
    EXPECT_EQ(combo.listCount(), 0);
    EXPECT_FALSE(combo.isEnabled());
    EXPECT_EQ(datos.count(), 0);

    EXPECT_FALSE(Cargar_Contribuyentes(&combo, datos, cuits, true));
    EXPECT_EQ(entries(combo), QStringList({"Todos"}));
    EXPECT_FALSE(combo.isEnabled());
}

// Names are trimmed and sorted ignoring case, with ñ after n; filling selects nothing and fires no
// click.
TEST_F(ControlsTest, CargarContribuyentesListsByNameInSpanishOrder)
{
    addTaxpayer(30500010912, QStringLiteral("Beta SA"), 901123456, 1);
    addTaxpayer(20123456786, QStringLiteral("  Alfa SRL "), QVariant(), QVariant());
    addTaxpayer(27000000006, QStringLiteral("ñandú hnos"), 22, 0);
    addTaxpayer(23000000009, QStringLiteral("alfredo"), 0, 0);
    addTaxpayer(33000000002, QStringLiteral("Nube"), 0, 0);

    ui::ComboBox combo;
    ColDatos datos;
    ColCuit cuits;
    int clicks = 0;
    QObject::connect(&combo, &ui::ComboBox::click, [&] { ++clicks; });
    ASSERT_TRUE(Cargar_Contribuyentes(&combo, datos, cuits));
    EXPECT_EQ(entries(combo), QStringList({"Alfa SRL", "alfredo", "Beta SA", "Nube", QStringLiteral("ñandú hnos")}));
    EXPECT_EQ(combo.listIndex(), -1);
    EXPECT_TRUE(combo.isEnabled());
    EXPECT_EQ(clicks, 0);

    ASSERT_EQ(datos.count(), 5);
    // Key "1" is Alfa, first in sorted order though inserted second: keys follow list positions
    // counted from 1.
    const Datos_Cont alfa = datos.value(QStringLiteral("1"));
    EXPECT_EQ(alfa.Cuit, QStringLiteral("20123456786"));
    EXPECT_EQ(alfa.Insc, QStringLiteral("0"));  // null number and null flag
    EXPECT_EQ(alfa.Veska, 0);
    const Datos_Cont beta = datos.value(QStringLiteral("3"));
    EXPECT_EQ(beta.Insc, QStringLiteral("901123456"));
    EXPECT_EQ(beta.Veska, 1);
    EXPECT_EQ(datos.value(QStringLiteral("5")).Insc, QStringLiteral("22"));
    // The CUIT maps to the same position that keys Beta in datos.
    EXPECT_EQ(cuits.value(QStringLiteral("30500010912")), 3);
    EXPECT_TRUE(Existe_EnColeccion(cuits, QStringLiteral("20123456786")));
    EXPECT_FALSE(Existe_EnColeccion(cuits, QStringLiteral("20000000001")));

    // With "Todos" first the taxpayers move one place on.
    ASSERT_TRUE(Cargar_Contribuyentes(&combo, datos, cuits, true));
    EXPECT_EQ(combo.list(0), QStringLiteral("Todos"));
    EXPECT_EQ(combo.list(1), QStringLiteral("Alfa SRL"));
    EXPECT_EQ(combo.listIndex(), -1);
    EXPECT_EQ(datos.count(), 6);
    EXPECT_EQ(datos.value(QStringLiteral("1")).Cuit, QStringLiteral("0"));
    EXPECT_EQ(datos.value(QStringLiteral("2")).Cuit, QStringLiteral("20123456786"));
    EXPECT_EQ(cuits.value(QStringLiteral("0")), 1);
    EXPECT_EQ(cuits.value(QStringLiteral("20123456786")), 2);
}

// The list is filled in bulk, yet a choice made by code still runs the click handler, and the
// collections match the entries one to one.
TEST_F(ControlsTest, CargarContribuyentesBulkFilledListKeepsCodeMadeSelection)
{
    {
        // One transaction holds the 300 inserts; zero-padded names keep text order equal to number
        // order.
        db::Transaction t(base());
        for (int i = 0; i < 300; ++i)
            addTaxpayer(20000000000LL + i, QStringLiteral("Contribuyente %1").arg(i, 3, 10, QLatin1Char('0')), i, i % 2);
        t.commit();
    }
    ui::ComboBox combo;
    int clicks = 0;
    QObject::connect(&combo, &ui::ComboBox::click, [&] { ++clicks; });
    ColDatos datos;
    ColCuit cuits;
    ASSERT_TRUE(Cargar_Contribuyentes(&combo, datos, cuits, true));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(combo.listIndex(), -1);
    ASSERT_EQ(combo.listCount(), 301);
    EXPECT_EQ(combo.newIndex(), 300);
    EXPECT_EQ(datos.count(), 301);
    EXPECT_EQ(cuits.count(), 301);
    for (int i = 0; i < 300; ++i) {
        const QString cuit = QString::number(20000000000LL + i);
        ASSERT_EQ(cuits.value(cuit), i + 2);
        ASSERT_EQ(combo.list(i + 1), QStringLiteral("Contribuyente %1").arg(i, 3, 10, QLatin1Char('0')));
        ASSERT_EQ(datos.value(QString::number(i + 2)).Cuit, cuit);
    }
    // Key 152 for taxpayer 150 gives combo index 151; this code-made choice fires click once, and
    // 150 is even, so its Veska is 0.
    combo.setListIndex(cuits.value(QStringLiteral("20000000150")) - 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(combo.text(), QStringLiteral("Contribuyente 150"));
    EXPECT_EQ(datos.value(QString::number(combo.listIndex() + 1)).Veska, 0);
    // Clearing the selection fires click again.
    combo.setListIndex(-1);
    EXPECT_EQ(clicks, 2);
}

// The collections hold the listed taxpayers by exactly the keys the combo's positions and the
// CUITs write: another spelling of the same number is no key, and an added entry never takes a
// listed one's place.
TEST_F(ControlsTest, CargarContribuyentesCollectionsTakeOnlyExactKeys)
{
    addTaxpayer(30500010912, QStringLiteral("Beta SA"), 901123456, 1);
    addTaxpayer(20123456786, QStringLiteral("Alfa SRL"));
    ui::ComboBox combo;
    ColDatos datos;
    ColCuit cuits;
    ASSERT_TRUE(Cargar_Contribuyentes(&combo, datos, cuits, true));

    struct Caso {
        const char* clave;
        int posicion;  // 0: none
    };
    const Caso porCuit[] = {{"0", 1},  {"20123456786", 2},  {"30500010912", 3}, {"020123456786", 0}, {"+20123456786", 0},
                            {" 30500010912", 0}, {"30500010912 ", 0}, {"00", 0}, {"", 0}, {"3", 0}};
    for (const Caso& c : porCuit) {
        SCOPED_TRACE(c.clave);
        EXPECT_EQ(cuits.value(QString::fromLatin1(c.clave)), c.posicion);
        EXPECT_EQ(cuits.contains(QString::fromLatin1(c.clave)), c.posicion > 0);
        EXPECT_EQ(Existe_EnColeccion(cuits, QString::fromLatin1(c.clave)), c.posicion > 0);
    }
    // Position keys run 1 to 3 with no padding or sign; a missing key gives an empty Cuit.
    const Caso porPosicion[] = {{"1", 1}, {"3", 3}, {"01", 0}, {"+2", 0}, {" 2", 0}, {"0", 0}, {"4", 0}, {"-1", 0}};
    for (const Caso& c : porPosicion) {
        SCOPED_TRACE(c.clave);
        EXPECT_EQ(datos.contains(QString::fromLatin1(c.clave)), c.posicion > 0);
        EXPECT_EQ(datos.value(QString::fromLatin1(c.clave)).Cuit,
                  c.posicion > 0 ? datos.item(c.posicion).Cuit : QString());
    }
    EXPECT_EQ(datos.item(3).Insc, QStringLiteral("901123456"));
    EXPECT_EQ(datos.item(3).Veska, 1);

    // add refuses an existing key and keeps its old value, as the checks below show, while another
    // spelling of a number is added as a new entry at the end.
    EXPECT_FALSE(datos.add(QStringLiteral("2"), Datos_Cont{QStringLiteral("1"), QStringLiteral("1"), 0}));
    EXPECT_FALSE(cuits.add(QStringLiteral("30500010912"), 9));
    EXPECT_TRUE(datos.add(QStringLiteral("02"), Datos_Cont{QStringLiteral("27000000006"), QStringLiteral("0"), 0}));
    EXPECT_TRUE(cuits.add(QStringLiteral("027000000006"), 4));
    EXPECT_EQ(datos.count(), 4);
    EXPECT_EQ(datos.item(4).Cuit, QStringLiteral("27000000006"));
    EXPECT_EQ(datos.value(QStringLiteral("2")).Cuit, QStringLiteral("20123456786"));
    EXPECT_EQ(cuits.value(QStringLiteral("027000000006")), 4);
    EXPECT_EQ(cuits.value(QStringLiteral("30500010912")), 3);
}

// With the register closed, the db::Exception reaches the caller instead of a false result.
TEST_F(ControlsTest, CargarContribuyentesWithTheRegisterClosedReachesTheCaller)
{
    closeSession();
    ui::ComboBox combo;
    ColDatos datos;
    ColCuit cuits;
    EXPECT_THROW(Cargar_Contribuyentes(&combo, datos, cuits), db::Exception);
}

// The cases fit a seat cessation before the period's first day: 2001-03-15 is before April 2001
// but not March 2001, and a year period starts in January. The other jurisdiction ceased in 1999
// and would make "2001" true if it counted.
TEST_F(ControlsTest, BajaAnteriorComparesTheSeatCessationWithThePeriod)
{
    const qint64 cuit = 20123456786;
    addTaxpayer(cuit, QStringLiteral("Alfa SRL"));
    base().execute(QStringLiteral("INSERT INTO CNV_Domicilio (dom_i_cuit, Dom_i_Provincia) VALUES (?, 902)"), {cuit});
    // The seat row and another jurisdiction ceased earlier, which does not count.
    base().execute(QStringLiteral("INSERT INTO CNV_ContJur (coj_i_cuit, coj_i_jurisdiccionid, coj_dt_fecinic, coj_dt_fecbaja) "
                                  "VALUES (?, 902, '1999-01-01', '2001-03-15'), (?, 905, '1999-01-01', '1999-06-30')"),
                   {cuit, cuit});

    struct Case { const char* periodo; bool expected; const char* trimmed; };
    const Case cases[] = {
        {"04/2001", true, "04/2001"},   {"03/2001", false, "03/2001"}, {"02/2001", false, "02/2001"},
        {"01/2002", true, "01/2002"},   {"2002", true, "2002"},         {"2001", false, "2001"},
        {" 2002 ", true, "2002"},       {"4/2001", false, "4/2001"},    {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.periodo);
        // periodo is passed by reference and trimmed in place (" 2002 " becomes "2002"); a month
        // without its leading zero gives false.
        QString periodo = QString::fromUtf8(c.periodo);
        EXPECT_EQ(Baja_Anterior(QStringLiteral("20123456786"), periodo), c.expected);
        EXPECT_EQ(periodo, QString::fromUtf8(c.trimmed));
    }

    // With no cessation date the answer is false even for a far period.
    base().execute(QStringLiteral("UPDATE CNV_ContJur SET coj_dt_fecbaja = NULL WHERE coj_i_jurisdiccionid = 902"));
    QString periodo = QStringLiteral("2050");
    EXPECT_FALSE(Baja_Anterior(QStringLiteral("20123456786"), periodo));
    // An unknown taxpayer, and a CUIT that is no number, have no seat row.
    EXPECT_FALSE(Baja_Anterior(QStringLiteral("20000000001"), periodo));
    EXPECT_FALSE(Baja_Anterior(QStringLiteral("1 OR 1=1"), periodo));
}

// Finds the first entry whose item data equals the code; a non-blank text, trimmed, is then looked
// for from that entry on.
TEST(Controls, BuscarEnComboByItemDataThenText)
{
    ui::ComboBox combo;
    EXPECT_EQ(Buscar_EnCombo(&combo, 110), -1);
    combo.addItem(QStringLiteral("110 - Unipersonal"), 110);
    combo.addItem(QStringLiteral("230 - S.A."), 230);
    combo.addItem(QStringLiteral("Otra"), 230);
    combo.addItem(QStringLiteral("510 - UTE y Otras"), 510);
    EXPECT_EQ(Buscar_EnCombo(&combo, 999), -1);
    EXPECT_EQ(Buscar_EnCombo(&combo, 230), 1);
    EXPECT_EQ(Buscar_EnCombo(&combo, 510), 3);
    EXPECT_EQ(Buscar_EnCombo(&combo, 230, QStringLiteral("   ")), 1);
    EXPECT_EQ(Buscar_EnCombo(&combo, 230, QStringLiteral(" Otra ")), 2);
    EXPECT_EQ(Buscar_EnCombo(&combo, 230, QStringLiteral("110 - Unipersonal")), -1);  // only from the found entry on
}

// Mode 2 inverts the selection, 1 selects all and the other value tested (7) clears it; after
// inverting the list index is 0, and an empty list keeps -1.
TEST(Controls, SeleccionarListaSelectsAllNoneOrTheInverse)
{
    ui::ListBox list;
    list.setMultiSelect(true);
    for (const char* t : {"a", "b", "c"}) list.addItem(QString::fromUtf8(t));
    list.setSelected(0, true);
    Seleccionar_Lista(&list, 2);
    EXPECT_FALSE(list.selected(0));
    EXPECT_TRUE(list.selected(1));
    EXPECT_TRUE(list.selected(2));
    EXPECT_EQ(list.listIndex(), 0);
    Seleccionar_Lista(&list, 1);
    EXPECT_EQ(list.selCount(), 3);
    Seleccionar_Lista(&list, 7);
    EXPECT_EQ(list.selCount(), 0);

    ui::ListBox empty;
    Seleccionar_Lista(&empty, 1);
    EXPECT_EQ(empty.listIndex(), -1);
}

TEST(Controls, SeleccionarControlSelectsTheShownText)
{
    // A masked edit's selection covers the shown text with its literals: 8 digits show as 10
    // characters here, and 11 digits as 17 below.
    ui::MaskedEdit date(QStringLiteral("##/##/####"));
    date.setText(QStringLiteral("15032001"));
    Seleccionar_Control(&date);
    EXPECT_EQ(date.selStart(), 0);
    EXPECT_EQ(date.selLength(), 10);

    QLineEdit plain(QStringLiteral("hola"));
    Seleccionar_Control(&plain);
    EXPECT_EQ(plain.selectedText(), QStringLiteral("hola"));
    Seleccionar_Control(nullptr);  // failures are ignored

    QWidget w;
    auto* box = new ui::MaskedEdit(QStringLiteral("## - ######## - #"), &w);
    box->setText(QStringLiteral("20123456786"));
    // Seleccionar_Texto takes no control and acts on the focused one, so the window must be active
    // before setFocus.
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    box->setFocus();
    Seleccionar_Texto();
    EXPECT_EQ(box->selLength(), 17);
}

// Each mode button gets a caption with two leading spaces and an accelerator, and a picture from a
// bmp file in the program folder; Ingresar's and Eliminar's come from the two files written here.
TEST_F(ControlsTest, ModeButtonsSetCaptionAndPictureOnce)
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(folder() + QStringLiteral("alta.bmp"), "BMP"));
    ASSERT_TRUE(img.save(folder() + QStringLiteral("quitar.bmp"), "BMP"));

    QPushButton b;
    Boton_Ingresar(&b);
    EXPECT_EQ(b.text(), QStringLiteral("  &Ingresar"));
    EXPECT_FALSE(b.icon().isNull());

    // modif.bmp is missing: only the caption changes, and no picture of another mode stays.
    Boton_Editar(&b);
    EXPECT_EQ(b.text(), QStringLiteral("  &Editar"));
    EXPECT_TRUE(b.icon().isNull());

    // A repeated call does nothing, even when the picture has appeared meanwhile.
    ASSERT_TRUE(img.save(folder() + QStringLiteral("modif.bmp"), "BMP"));
    Boton_Editar(&b);
    EXPECT_TRUE(b.icon().isNull());

    Boton_Eliminar(&b);
    EXPECT_EQ(b.text(), QStringLiteral("  &Eliminar"));
    EXPECT_FALSE(b.icon().isNull());
}
