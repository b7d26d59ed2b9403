/*
 * Exercises the ui controls against the behaviour forms rely on. It covers MaskedEdit's mask
 * formatting, raw text and change signals, and the choice, click and change signals of ComboBox
 * and ListBox, with their sizing compared against plain Qt widgets. FlexGrid is tested for its
 * heading row, current cell, selection and column fractions, and TabStrip with ui::usable. Focus
 * events must not fire for message boxes, other windows or MDI switches, and twips are converted
 * to pixels. Many tests show a window and wait for it, and DialogScript records the texts of
 * message boxes shown.
 */
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Focus.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/Twips.h"
#include "support/DialogScript.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

#include <gtest/gtest.h>

using testsupport::DialogScript;

namespace {

// One keyboard case. raw is only the characters that landed in mask places; formatted is the mask
// with its literals, and blanks where places are empty.
struct MaskCase {
    const char* mask;
    const char* typed;      // typed with the keyboard
    const char* raw;
    const char* formatted;
};

}  // namespace

TEST(MaskedEdit, TypedTextReadsRawAndFormattedForEveryMask)
{
    // Each # takes one digit, and letters are dropped ("12a34" gives "1234"). Empty places show as
    // spaces in the formatted text ("123" gives "12 - 3        -  "), and literals such as " - ",
    // "/" and parentheses never enter the raw text.
    const MaskCase cases[] = {
        {"## - ######## - #", "20123456786", "20123456786", "20 - 12345678 - 6"},
        {"## - ######## - #", "123", "123", "12 - 3        -  "},
        {"## - ######## - #", "12a34", "1234", "12 - 34       -  "},
        {"## - ######## - #", "", "", "   -          -  "},
        {"### - ###### - #", "9011234567", "9011234567", "901 - 123456 - 7"},
        {"##/##/####", "15032001", "15032001", "15/03/2001"},
        {"##/##/####", "1503", "1503", "15/03/    "},
        {"##/##/####", "", "", "  /  /    "},
        {"##/##", "3112", "3112", "31/12"},
        {"#####", "123", "123", "123  "},
        {"(#####)", "12345", "12345", "(12345)"},
        {"#### - ####", "12345678", "12345678", "1234 - 5678"},
        {"##-########-#", "30500010913", "30500010913", "30-50001091-3"},
        {"##/####", "032001", "032001", "03/2001"},
        {"##", "7", "7", "7 "},
        {"####", "2001", "2001", "2001"},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " <- " + c.typed);
        ui::MaskedEdit box(QString::fromUtf8(c.mask));
        // Focus and a cursor at 0 make keyClicks type into the first place, as a user would.
        box.setFocus();
        box.setCursorPosition(0);
        QTest::keyClicks(&box, QString::fromUtf8(c.typed));
        EXPECT_EQ(box.rawText(), QString::fromUtf8(c.raw));
        EXPECT_EQ(box.formattedText(), QString::fromUtf8(c.formatted));
    }
}

TEST(MaskedEdit, CodeSetsRawOrFormattedTextAndClears)
{
    ui::MaskedEdit cuit(QStringLiteral("## - ######## - #"));
    // setText accepts either raw digits or text already formatted with its literals; both give the
    // same raw text.
    cuit.setText(QStringLiteral("20123456786"));
    EXPECT_EQ(cuit.formattedText(), QStringLiteral("20 - 12345678 - 6"));
    EXPECT_EQ(cuit.rawText(), QStringLiteral("20123456786"));
    cuit.setText(QStringLiteral("30 - 50001091 - 3"));
    EXPECT_EQ(cuit.rawText(), QStringLiteral("30500010913"));
    // One digit fills only the first place, and the rest of the formatted text stays blank.
    cuit.setText(QStringLiteral("0"));
    EXPECT_EQ(cuit.rawText(), QStringLiteral("0"));
    EXPECT_EQ(cuit.formattedText(), QStringLiteral("0  -          -  "));
    cuit.clear();
    EXPECT_EQ(cuit.rawText(), QString());

    ui::MaskedEdit date(QStringLiteral("##/##/####"));
    date.setText(QStringLiteral("15/03/2001"));
    EXPECT_EQ(date.rawText(), QStringLiteral("15032001"));
    // An unfilled place before a filled one stays a blank: the value is not a whole number.
    date.setText(QStringLiteral("15/  /2001"));
    EXPECT_EQ(date.rawText(), QStringLiteral("15  2001"));
    EXPECT_EQ(date.formattedText(), QStringLiteral("15/  /2001"));
    date.setText(QStringLiteral("  /  /    "));
    // Every place blank reads back as empty raw text, not as spaces.
    EXPECT_EQ(date.rawText(), QString());

    // A box read with its literal kept.
    ui::MaskedEdit period(QStringLiteral("##/####"));
    // With literals kept, the raw text equals the formatted text: an empty box reads "  /    ",
    // and "042001" reads "04/2001".
    period.setKeepLiterals(true);
    EXPECT_EQ(period.rawText(), QStringLiteral("  /    "));
    period.setText(QStringLiteral("042001"));
    EXPECT_EQ(period.rawText(), QStringLiteral("04/2001"));
}

TEST(MaskedEdit, EveryChangeNotifiesAtOnceAlsoFromCode)
{
    ui::MaskedEdit box(QStringLiteral("##/##/####"));
    QStringList seen;
    // The lambda reads rawText inside the signal, so seen holds the value at each notification.
    QObject::connect(&box, &ui::MaskedEdit::changed, [&] { seen << box.rawText(); });

    box.setText(QStringLiteral("01022003"));
    ASSERT_EQ(seen, QStringList({"01022003"}));  // delivered inside setText
    box.setText(QStringLiteral("01/02/2003"));  // the same value: no change
    EXPECT_EQ(seen.size(), 1);
    box.clear();
    EXPECT_EQ(seen.last(), QString());

    box.setFocus();
    QTest::keyClicks(&box, QStringLiteral("12"));
    // mid(2) skips the entries from setText and clear. After that, each typed key notifies once.
    EXPECT_EQ(seen.mid(2), QStringList({"1", "12"}));

    // A change made inside the handler is itself notified, nested.
    ui::MaskedEdit other(QStringLiteral("####"));
    int nested = 0;
    // When the handler sees "1" it sets "1111", so changed fires again inside the first call. The
    // result is two notifications, and the final text comes from the nested call.
    QObject::connect(&other, &ui::MaskedEdit::changed, [&] {
        ++nested;
        if (other.rawText() == QStringLiteral("1")) other.setText(QStringLiteral("1111"));
    });
    other.setText(QStringLiteral("1"));
    EXPECT_EQ(nested, 2);
    EXPECT_EQ(other.rawText(), QStringLiteral("1111"));
}

TEST(MaskedEdit, UpperCaseForTypedPastedAndCodeText)
{
    ui::MaskedEdit name;
    name.setMaxLength(50);
    // Without a mask the box is a plain line of up to 50 characters. Upper case applies to keys,
    // to paste and to setText, accented letters included.
    name.setUpperCase(true);
    name.setFocus();
    QTest::keyClicks(&name, QStringLiteral("acme"));
    EXPECT_EQ(name.rawText(), QStringLiteral("ACME"));

    name.clear();
    QApplication::clipboard()->setText(QStringLiteral("Mixed Case"));
    name.paste();
    EXPECT_EQ(name.rawText(), QStringLiteral("MIXED CASE"));

    name.setText(QStringLiteral("Señor Núñez"));
    EXPECT_EQ(name.rawText(), QStringLiteral("SEÑOR NÚÑEZ"));
}

TEST(MaskedEdit, PlainBoxKeepsItsMaximumLength)
{
    ui::MaskedEdit box;
    box.setMaxLength(5);
    box.setFocus();
    QTest::keyClicks(&box, QStringLiteral("abcdefg"));
    // The maximum length cuts both typed keys and setText: seven keys keep five characters, and
    // nine digits keep five.
    EXPECT_EQ(box.rawText(), QStringLiteral("abcde"));
    box.setText(QStringLiteral("123456789"));
    EXPECT_EQ(box.rawText(), QStringLiteral("12345"));
    EXPECT_EQ(box.formattedText(), QStringLiteral("12345"));
}

TEST(MaskedEdit, KeyPressCanSwallowOrReplaceTheKey)
{
    ui::MaskedEdit box;
    box.setFocus();
    // The key arrives by reference. Changing it types the new character ('.' becomes ','), and
    // setting it to 0 swallows it.
    QObject::connect(&box, &ui::MaskedEdit::keyPress, [](int& k) {
        if (k == '.') k = ',';
        else if (k == 'x') k = 0;
    });
    QTest::keyClicks(&box, QStringLiteral("1x2.5"));
    EXPECT_EQ(box.rawText(), QStringLiteral("12,5"));
    // Backspace still reaches the box while the handler is connected and deletes the last
    // character.
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.rawText(), QStringLiteral("12,"));

    ui::MaskedEdit digits;
    digits.setAllowedCharacters(QStringLiteral("0123456789"));
    digits.setFocus();
    QTest::keyClicks(&digits, QStringLiteral("4a-2"));
    // Characters outside the allowed set are dropped without notice: "4a-2" gives "42".
    EXPECT_EQ(digits.rawText(), QStringLiteral("42"));
}

TEST(MaskedEdit, SelectsTheWholeFormattedText)
{
    ui::MaskedEdit date(QStringLiteral("##/##/####"));
    date.setText(QStringLiteral("1503"));
    date.selectAllText();
    // The selection covers all 10 characters of "##/##/####", not only the four digits set.
    EXPECT_EQ(date.selStart(), 0);
    EXPECT_EQ(date.selLength(), 10);

    // On focus, also after the line edit has placed its cursor.
    QWidget w;
    // first only holds the focus, so that the click below moves focus into box.
    auto* first = new ui::MaskedEdit(&w);
    auto* box = new ui::MaskedEdit(QStringLiteral("## - ######## - #"), &w);
    box->move(0, 40);
    box->setSelectAllOnFocus(true);
    box->setText(QStringLiteral("20123"));
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    first->setFocus();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    // The click makes the line edit place its cursor, and processEvents lets any deferred
    // selection run. 17 is the length of "## - ######## - #".
    QCoreApplication::processEvents();
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->selStart(), 0);
    EXPECT_EQ(box->selLength(), 17);
}

TEST(ComboBox, AddingSelectsNothingAndCodeChoiceRunsTheHandlerAtOnce)
{
    ui::ComboBox combo;
    QList<int> clicks;
    QObject::connect(&combo, &ui::ComboBox::click, [&] { clicks << combo.listIndex(); });
    // A number given to addItem becomes item data. An entry added without data reads 0, and so
    // does an index past the list (7).
    combo.addItem(QStringLiteral("Uno"), 110);
    combo.addItem(QStringLiteral("Dos"));
    combo.addItem(QStringLiteral("Tres"), 510);
    EXPECT_EQ(combo.listIndex(), -1);
    // newIndex is the index of the last entry added, 2 here.
    EXPECT_EQ(combo.newIndex(), 2);
    EXPECT_EQ(combo.itemData(0), 110);
    EXPECT_EQ(combo.itemData(1), 0);
    EXPECT_EQ(combo.itemData(7), 0);
    EXPECT_TRUE(clicks.isEmpty());

    // A choice made by code emits click synchronously, with listIndex already at the new value.
    combo.setListIndex(2);
    EXPECT_EQ(clicks, QList<int>({2}));
    combo.setListIndex(2);  // already chosen: no click
    EXPECT_EQ(clicks.size(), 1);
    combo.chooseIndex(2);   // a re-choice runs it again
    EXPECT_EQ(clicks, QList<int>({2, 2}));
    // Clearing the choice by code also clicks, with index -1 and empty text.
    combo.setListIndex(-1);
    EXPECT_EQ(clicks.last(), -1);
    EXPECT_EQ(combo.text(), QString());

    // The user's choice with the keyboard.
    combo.setListIndex(0);
    clicks.clear();
    combo.setFocus();
    // Down from entry 0 chooses entry 1 and clicks once, as a choice by code does.
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(clicks, QList<int>({1}));

    // clear empties both the list and the choice, without a click.
    combo.clear();
    EXPECT_EQ(combo.listIndex(), -1);
    EXPECT_EQ(clicks.size(), 1);
}

TEST(ComboBox, KeyDownSeesDeleteAndCanSwallowAKey)
{
    ui::ComboBox combo;
    combo.addItem(QStringLiteral("Uno"), 1);
    combo.addItem(QStringLiteral("Dos"), 2);
    combo.setListIndex(0);
    QList<int> teclas;
    // keyDown gets the key by reference along with the modifiers. Setting it to 0 keeps the combo
    // from acting on it, and Delete reaches the handler too.
    QObject::connect(&combo, &ui::ComboBox::keyDown, [&](int& k, Qt::KeyboardModifiers) {
        teclas << k;
        if (k == Qt::Key_Down) k = 0;
    });
    QTest::keyClick(&combo, Qt::Key_Delete);
    QTest::keyClick(&combo, Qt::Key_Down);  // swallowed: the choice stays
    EXPECT_EQ(teclas, QList<int>({Qt::Key_Delete, Qt::Key_Down}));
    EXPECT_EQ(combo.listIndex(), 0);
}

TEST(ComboBox, RemovingTheChosenEntryLeavesNoneChosen)
{
    ui::ComboBox combo;
    combo.addItem(QStringLiteral("A"));
    combo.addItem(QStringLiteral("B"));
    combo.setListIndex(1);
    // Removing the chosen entry leaves no choice rather than moving to a neighbour, and one entry
    // remains.
    combo.removeItem(1);
    EXPECT_EQ(combo.listIndex(), -1);
    EXPECT_EQ(combo.listCount(), 1);
}

TEST(ComboBox, ChangeFollowsTheTextAndTheChoiceButNotTheEntries)
{
    ui::ComboBox combo;
    QStringList vistos;
    QObject::connect(&combo, &ui::ComboBox::change, [&] { vistos << "change:" + combo.currentText(); });
    QObject::connect(&combo, &ui::ComboBox::click, [&] { vistos << "click"; });
    combo.addItem(QStringLiteral("Uno"));
    combo.addItem(QStringLiteral("Dos"));
    combo.insertItem(0, QStringLiteral("Cero"));
    // Adding and inserting entries emits neither change nor click.
    EXPECT_TRUE(vistos.isEmpty());

    // A choice by code or by the user: the change before the click.
    combo.setListIndex(1);
    EXPECT_EQ(vistos, QStringList({"change:Uno", "click"}));
    vistos.clear();
    combo.chooseIndex(1);  // the same entry again: no change
    // chooseIndex on the entry already chosen clicks, but the text is unchanged, so there is no
    // change signal.
    EXPECT_EQ(vistos, QStringList({"click"}));
    vistos.clear();
    combo.setFocus();
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(vistos, QStringList({"change:Dos", "click"}));
    vistos.clear();

    // Removing, clearing: no change.
    combo.removeItem(2);
    combo.clear();
    EXPECT_TRUE(vistos.isEmpty());

    // Typed into an editable combo: one change per key.
    combo.setEditable(true);
    combo.setFocus();
    QTest::keyClicks(&combo, QStringLiteral("ab"));
    // In an editable combo each key emits change with the text typed so far, and no click.
    EXPECT_EQ(vistos, QStringList({"change:a", "change:ab"}));
}

// A combo sized to its entries asks its layout for the room a plain combo with the same entries
// asks for, though it measures only the entries that may be the widest: before and after its
// first show, as entries come and go, for each way of sizing.
TEST(ComboBox, AsksForTheRoomOfAPlainComboWithTheSameEntries)
{
    QStringList textos = {
        QStringLiteral("AVATAR WAVY LTDA. TÍA ÑANDÚ"), QStringLiteral("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii"),
        QStringLiteral(" Con blanco delante"), QStringLiteral("Ελληνικά και кириллица"), QString(),
        QStringLiteral("Fiffi fluff; \"office\" Ω"), QStringLiteral("W.A.V.E. S.A.")};
    // Thousands of names of one width, the widest among them one letter wider.
    for (int i = 0; i < 3000; ++i) textos << QStringLiteral("CONTRIBUYENTE %1 SA").arg(i * 7919 % 3000);
    textos.insert(1700, QStringLiteral("CONTRIBUYENTE 2999 SAW"));
    // Wider than every entry, so the hints must grow when it is added and shrink when it is
    // removed.
    const QString masAncho = QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    struct Caso {
        QComboBox::SizeAdjustPolicy politica;
        int minimo;
    } casos[] = {{QComboBox::AdjustToContentsOnFirstShow, 0}, {QComboBox::AdjustToContents, 0},
                 {QComboBox::AdjustToContents, 12}};
    for (const Caso& c : casos) {
        // The trace value identifies the case as 100 × policy + minimum length.
        SCOPED_TRACE(int(c.politica) * 100 + c.minimo);
        QWidget ventana;
        auto* capas = new QVBoxLayout(&ventana);
        auto* combo = new ui::ComboBox(&ventana);
        auto* medida = new QComboBox(&ventana);
        // Both combos get the same policy, minimum contents length and layout, so any difference
        // in hints comes from how ui::ComboBox measures.
        for (QComboBox* x : {static_cast<QComboBox*>(combo), medida}) {
            x->setSizeAdjustPolicy(c.politica);
            x->setMinimumContentsLength(c.minimo);
            capas->addWidget(x);
        }
        const auto igual = [&](const char* paso) {
            SCOPED_TRACE(paso);
            // Pending events run first, so recalculations after adding, showing or a font change
            // are done before the hints are compared.
            QApplication::processEvents();
            EXPECT_EQ(combo->sizeHint(), medida->sizeHint());
            EXPECT_EQ(combo->minimumSizeHint(), medida->minimumSizeHint());
        };
        igual("empty");
        combo->addItems(textos);
        medida->addItems(textos);
        igual("filled");
        ventana.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
        igual("shown");
        combo->addItem(masAncho);
        medida->addItem(masAncho);
        igual("a wider one added");
        combo->removeItem(combo->listCount() - 1);
        medida->removeItem(medida->count() - 1);
        igual("the widest removed");
        // A larger window font reaches both combos, and their hints must follow it.
        QFont f = ventana.font();
        f.setPointSize(f.pointSize() + 3);
        ventana.setFont(f);
        igual("another font");
        combo->clear();
        medida->clear();
        igual("emptied");
    }
}

TEST(FlexGrid, SelectionWidensAlongTheCurrentRow)
{
    ui::FlexGrid grid;
    grid.setCols(5);
    grid.setRows(4);
    // setRowCol sets the current cell and a one-cell selection with it, so colSel starts at the
    // current column.
    grid.setRowCol(2, 1);
    EXPECT_EQ(grid.colSel(), 1);
    const auto columnas = [&grid] {
        QList<int> c;
        for (const QModelIndex& i : grid.selectionModel()->selectedIndexes()) {
            // Grid row 2 is model row 1, because grid row 0 is the heading shown as the header.
            EXPECT_EQ(i.row(), 1);  // data row 2
            c << i.column();
        }
        std::sort(c.begin(), c.end());
        return c;
    };
    // Extending colSel to the last column selects columns 1 to 4 on the current row, while row,
    // col and rowSel stay put.
    grid.setColSel(grid.cols() - 1);
    EXPECT_EQ(grid.colSel(), 4);
    EXPECT_EQ(grid.rowSel(), 2);
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(grid.col(), 1);
    EXPECT_EQ(columnas(), QList<int>({1, 2, 3, 4}));
    // Towards the first column; beyond the last column changes nothing.
    grid.setColSel(0);
    EXPECT_EQ(columnas(), QList<int>({0, 1}));
    // 5 is one past the last column of a five-column grid, so colSel keeps its previous value of
    // 0.
    grid.setColSel(5);
    EXPECT_EQ(grid.colSel(), 0);
    // Moving the current cell makes the selection that one cell again.
    grid.setRowCol(3, 2);
    EXPECT_EQ(grid.colSel(), 2);
}

TEST(ListBox, SelectionCheckBoxesAndCodeChoice)
{
    ui::ListBox list;
    // In multi-select mode setSelected marks entries without making any of them current: listIndex
    // stays -1.
    list.setMultiSelect(true);
    for (int i = 0; i < 3; ++i) list.addItem(QStringLiteral("e%1").arg(i), 10 + i);
    EXPECT_EQ(list.listIndex(), -1);
    list.setSelected(0, true);
    list.setSelected(2, true);
    EXPECT_TRUE(list.selected(0));
    EXPECT_FALSE(list.selected(1));
    EXPECT_EQ(list.selCount(), 2);
    EXPECT_EQ(list.itemData(1), 11);

    int clicks = 0;
    QObject::connect(&list, &ui::ListBox::click, [&] { ++clicks; });
    // setListIndex makes entry 1 current and clicks once, and text gives that entry's text.
    list.setListIndex(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(list.text(), QStringLiteral("e1"));

    // The user's clicks: on another entry, and again on the current one.
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    clicks = 0;
    // Entry 2 was selected above. A click makes it current and toggles it off, and a second click
    // on it clicks again and toggles it back on.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.entry(2)).center());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(list.listIndex(), 2);
    EXPECT_FALSE(list.selected(2));  // a toggle
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.entry(2)).center());
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(list.selected(2));

    ui::ListBox checks;
    checks.setCheckBoxes(true);
    checks.addItem(QStringLiteral("a"));
    checks.addItem(QStringLiteral("b"));
    QList<int> ticked;
    QObject::connect(&checks, &ui::ListBox::itemCheck, [&](int i) { ticked << i; });
    // With check boxes, selected means ticked, and setSelected emits itemCheck with the index.
    checks.setSelected(1, true);
    EXPECT_TRUE(checks.selected(1));
    EXPECT_FALSE(checks.selected(0));
    EXPECT_EQ(ticked, QList<int>({1}));

    // Entries added in one step: each with its box unticked, none current, no notification; the
    // view shows them and a tick reports as any other.
    int checkClicks = 0;
    QObject::connect(&checks, &ui::ListBox::click, [&] { ++checkClicks; });
    checks.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&checks));
    // addItems returns the index of the last entry added: two existing entries plus two new gives
    // 3.
    EXPECT_EQ(checks.addItems({QStringLiteral("c"), QStringLiteral("d")}), 3);
    ASSERT_EQ(checks.listCount(), 4);
    EXPECT_EQ(checks.list(3), QStringLiteral("d"));
    EXPECT_EQ(checks.listIndex(), -1);
    EXPECT_EQ(checks.entry(3).data(Qt::CheckStateRole), QVariant(Qt::Unchecked));
    EXPECT_EQ(checks.selCount(), 1);
    EXPECT_EQ(checkClicks, 0);
    EXPECT_EQ(ticked, QList<int>({1}));
    // A non-empty rectangle shows that the shown view laid out the entries added afterwards.
    EXPECT_FALSE(checks.visualRect(checks.entry(3)).isEmpty());
    checks.setSelected(3, true);
    EXPECT_EQ(ticked, QList<int>({1, 3}));
}

// Entries inserted or removed in the middle keep every other entry's text, item data and tick
// beside it; in a list filled through a text function as well, whose texts come from the function
// until entries are added in another way.
TEST(ListControls, EntriesKeepTheirDataAndTicksThroughInsertionsAndRemovals)
{
    ui::ComboBox combo;
    combo.addItem(QStringLiteral("Uno"), 110);
    combo.addItem(QStringLiteral("Dos"));
    combo.addItem(QStringLiteral("Tres"), 510);
    combo.insertItem(1, QStringLiteral("Medio"));
    combo.removeItem(0);
    QStringList textos;
    QList<qint64> datos;
    for (int i = 0; i < combo.listCount(); ++i) {
        textos << combo.list(i);
        datos << combo.itemData(i);
    }
    // After inserting at 1 and removing 0, the entries are Medio, Dos and Tres with data 0, 0 and
    // 510: each datum moved with its entry.
    EXPECT_EQ(textos, QStringList({"Medio", "Dos", "Tres"}));
    EXPECT_EQ(datos, QList<qint64>({0, 0, 510}));
    EXPECT_EQ(combo.findText(QStringLiteral("Tres")), 2);

    ui::ListBox list;
    list.setCheckBoxes(true);
    QList<int> pedidos;
    // Adds five entries whose texts are made on demand and returns 4, the last index.
    EXPECT_EQ(list.addItems(5, [&pedidos](int i) {
        pedidos << i;
        return QStringLiteral("f%1").arg(i);
    }), 4);
    EXPECT_TRUE(pedidos.isEmpty());  // no text made until one is needed
    list.setSelected(1, true);
    list.setSelected(3, true);
    list.setItemData(4, 44);
    // Removing entry 1 (ticked) and then entry 0 leaves f2, f3 and f4. The tick on f3 and the data
    // 44 on f4 move with them to indices 1 and 2.
    list.removeItem(1);
    list.removeItem(0);
    ASSERT_EQ(list.listCount(), 3);
    EXPECT_EQ(list.list(0), QStringLiteral("f2"));
    EXPECT_EQ(list.list(2), QStringLiteral("f4"));
    EXPECT_EQ(list.selCount(), 1);
    EXPECT_TRUE(list.selected(1));
    EXPECT_EQ(list.itemData(2), 44);

    // An entry added as text goes after the function-made entries, which keep their texts, and it
    // starts unticked.
    list.addItems({QStringLiteral("g")});
    EXPECT_EQ(list.list(3), QStringLiteral("g"));
    EXPECT_EQ(list.list(1), QStringLiteral("f3"));
    EXPECT_FALSE(list.selected(3));
    EXPECT_TRUE(list.selected(1));
    list.clear();
    EXPECT_EQ(list.listCount(), 0);
    EXPECT_EQ(list.selCount(), 0);
}

// The list lays its entries out from the widest one instead of measuring each: it scrolls sideways
// and down exactly as far as a plain list view that measures every entry, whichever entry is the
// widest (not the longest text, not the last one), with check boxes or without, and again after
// the widest entry leaves and a wider one comes.
TEST(ListBox, ScrollsAsFarAsAListThatMeasuresEveryEntry)
{
    // The widest text in pixels is the W string, although the i string has more characters, and
    // neither of them is last.
    const QStringList textos = {
        QStringLiteral("20000000001   15/04/2001 10:20:30   CM03      901   05/2001-00"),
        QStringLiteral("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii"),
        QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"),
        QStringLiteral("27999999998   31/12/2024 23:59:59   CM04      924   12/2024-03"),
        QStringLiteral("Mm"),
    };
    const QString masAncho = QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    for (const bool casillas : {false, true}) {
        SCOPED_TRACE(casillas ? "with check boxes" : "plain");
        QWidget ventana;
        ui::ListBox lista(&ventana);
        QListView medida(&ventana);
        QStandardItemModel modelo;
        // Adds the same text to the reference model, checkable exactly when the ListBox under test
        // has check boxes.
        const auto agregar = [&](const QString& t) {
            auto* item = new QStandardItem(t);
            item->setCheckable(casillas);
            modelo.appendRow(item);
        };
        lista.setCheckBoxes(casillas);
        lista.addItems(int(textos.size()), [textos](int i) { return textos.at(i); });
        for (const QString& t : textos) agregar(t);
        medida.setModel(&modelo);
        // Both views get the same size, so their scroll ranges can be compared directly.
        lista.setGeometry(0, 0, 160, 60);
        medida.setGeometry(0, 70, 160, 60);
        ventana.resize(170, 140);
        ventana.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
        const auto igual = [&](const char* paso) {
            SCOPED_TRACE(paso);
            QApplication::processEvents();
            EXPECT_GT(lista.horizontalScrollBar()->maximum(), 0);
            EXPECT_EQ(lista.horizontalScrollBar()->maximum(), medida.horizontalScrollBar()->maximum());
            EXPECT_EQ(lista.verticalScrollBar()->maximum(), medida.verticalScrollBar()->maximum());
            // Entry heights must match too, since the vertical range follows from them.
            EXPECT_EQ(lista.visualRect(lista.entry(0)).height(), medida.visualRect(modelo.index(0, 0)).height());
        };
        igual("shown");
        const int antes = lista.horizontalScrollBar()->maximum();
        // Index 2 is the W string. Without it the horizontal range must shrink, and with the still
        // wider string added it must grow past its first value.
        lista.removeItem(2);
        modelo.removeRow(2);
        igual("the widest removed");
        EXPECT_LT(lista.horizontalScrollBar()->maximum(), antes);
        lista.addItem(masAncho);
        agregar(masAncho);
        igual("a wider one added");
        EXPECT_GT(lista.horizontalScrollBar()->maximum(), antes);
    }
}

TEST(FlexGrid, HeadingRowDataRowsAndFormatString)
{
    ui::FlexGrid grid;
    grid.setCols(7);
    grid.setRows(3);
    EXPECT_EQ(grid.rows(), 3);
    // rows counts the heading row, while rowCount, the view's count, does not.
    EXPECT_EQ(grid.rowCount(), 2);  // the heading row is the grid's header
    // | separates columns. A leading ^ centres a column, < aligns it left and > aligns it right,
    // and with no sign it stays left, as column 1 shows. Spaces after the sign remain part of the
    // heading.
    grid.setFormatString(QStringLiteral("^ Código | Jurisdicción |^ X |<Domicilio |^ Fecha Inicio|>Importe|^Fecha Cese"));
    EXPECT_EQ(grid.textMatrix(0, 0), QStringLiteral(" Código "));
    EXPECT_EQ(grid.textMatrix(0, 3), QStringLiteral("Domicilio "));
    EXPECT_EQ(grid.textMatrix(0, 1), QStringLiteral(" Jurisdicción "));
    EXPECT_EQ(grid.colAlignment(0), Qt::AlignHCenter);
    EXPECT_EQ(grid.colAlignment(1), Qt::AlignLeft);
    EXPECT_EQ(grid.colAlignment(3), Qt::AlignLeft);
    EXPECT_EQ(grid.colAlignment(5), Qt::AlignRight);

    // Data row 2 is model row 1. Its cell takes the column's right alignment, and a cell never
    // written reads as empty.
    grid.setTextMatrix(2, 5, QStringLiteral("1.234,56"));
    EXPECT_EQ(grid.textMatrix(2, 5), QStringLiteral("1.234,56"));
    EXPECT_EQ(grid.item(1, 5)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(grid.textMatrix(1, 5), QString());

    // More headings than columns add columns.
    ui::FlexGrid small;
    // More headings than columns widen the grid to three columns.
    small.setFormatString(QStringLiteral("a|b|c"));
    EXPECT_EQ(small.cols(), 3);
}

TEST(FlexGrid, CurrentCellMovesByCodeNotifyAtOnce)
{
    ui::FlexGrid grid;
    grid.setCols(3);
    grid.setRows(4);
    // With data rows present, the current cell starts at the first data row and column 0.
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(grid.col(), 0);
    QList<QPair<int, int>> moves;
    QObject::connect(&grid, &ui::FlexGrid::rowColChange, [&] { moves << qMakePair(grid.row(), grid.col()); });
    // setRow emits rowColChange synchronously, and setting the same row again emits nothing.
    grid.setRow(3);
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves[0], qMakePair(3, 0));
    grid.setRow(3);
    EXPECT_EQ(moves.size(), 1);
    grid.setCol(2);
    EXPECT_EQ(moves.last(), qMakePair(3, 2));
    grid.setTextMatrix(3, 2, QStringLiteral("x"));
    EXPECT_EQ(grid.text(), QStringLiteral("x"));

    // Fewer rows move the current row to the last one, and say so.
    grid.setRows(2);
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(moves.last(), qMakePair(1, 2));
    grid.setRows(1);
    EXPECT_EQ(grid.row(), -1);

    // A hidden column still holds text and can be current.
    grid.setRows(3);
    // A width of 0 hides the column, yet the column can still be current.
    grid.setColWidth(2, 0);
    EXPECT_TRUE(grid.colHidden(2));
    EXPECT_EQ(grid.colWidth(2), 0);
    grid.setRowCol(2, 2);
    EXPECT_EQ(grid.col(), 2);
    grid.setColWidth(1, 1500);
    EXPECT_EQ(grid.colWidth(1), 1500);
}

TEST(FlexGrid, UserNotificationsAndCellColours)
{
    QWidget w;
    auto* grid = new ui::FlexGrid(&w);
    grid->setGeometry(0, 0, 600, 200);
    grid->setCols(3);
    grid->setRows(4);
    grid->setSelectionByRow(true);
    // Fractions divide the viewport width: 0.5 gives column 1 half of it, which the check after
    // showing confirms.
    grid->setColWidthFractions({0.25, 0.5, 0.25});
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(grid->columnWidth(1), grid->viewport()->width() / 2);

    // vbColor takes red from the lowest byte: 0x0080FFFF gives red 255, green 255 and blue 128.
    const QColor yellow = ui::vbColor(0x0080FFFF);
    EXPECT_EQ(yellow, QColor(255, 255, 128));
    grid->setCellBackColor(1, 0, yellow);
    EXPECT_EQ(grid->cellBackColor(1, 0), yellow);
    // A cell with no colour set reports an invalid QColor.
    EXPECT_FALSE(grid->cellBackColor(2, 0).isValid());

    int clicks = 0, doubles = 0, moves = 0;
    QList<int> keys;
    QObject::connect(grid, &ui::FlexGrid::click, [&] { ++clicks; });
    QObject::connect(grid, &ui::FlexGrid::doubleClick, [&] { ++doubles; });
    QObject::connect(grid, &ui::FlexGrid::rowColChange, [&] { ++moves; });
    QObject::connect(grid, &ui::FlexGrid::keyPress, [&](int& k) { keys << k; });
    // Model index (2, 1) is grid row 3, the heading being the header. Clicking it clicks once and
    // moves once.
    const QRect cell = grid->visualRect(grid->model()->index(2, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(grid->row(), 3);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(doubles, 1);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_A);
    // keyPress delivers the typed character 'a', not the key code of Qt::Key_A.
    EXPECT_EQ(keys, QList<int>({'a'}));
    grid->setTag(QStringLiteral("libre"));
    EXPECT_EQ(grid->tag(), QStringLiteral("libre"));
}

TEST(FlexGrid, RowsByIndexBoldCellsSelectedRowAndMouseMovement)
{
    QWidget w;
    auto* grid = new ui::FlexGrid(&w);
    grid->setGeometry(0, 0, 400, 200);
    grid->setCols(2);
    grid->setRows(1);
    grid->setSelectionByRow(true);
    int moves = 0;
    QObject::connect(grid, &ui::FlexGrid::rowColChange, [&] { ++moves; });
    // addItem splits the text at tabs into the columns of a new row. The row goes at the end, or
    // at the given grid row: "b" goes in at row 2, between a and c.
    grid->addItem(QStringLiteral("a\t1"));
    grid->addItem(QStringLiteral("c\t3"));
    grid->addItem(QStringLiteral("b\t2"), 2);
    ASSERT_EQ(grid->rows(), 4);
    EXPECT_EQ(grid->textMatrix(2, 0), QStringLiteral("b"));
    EXPECT_EQ(grid->textMatrix(3, 1), QStringLiteral("3"));
    // The current cell stays on its row when a row goes in above it.
    grid->setRowCol(2, 0);
    moves = 0;
    // A row inserted above the current one shifts it to row 3 along with its text and selection.
    // rowColChange is not emitted, because the same row stays current.
    grid->addItem(QStringLiteral("z"), 1);
    EXPECT_EQ(grid->row(), 3);
    EXPECT_EQ(grid->textMatrix(3, 0), QStringLiteral("b"));
    EXPECT_EQ(grid->rowSel(), 3);
    EXPECT_EQ(moves, 0);
    // Removing the current row makes the next one current and says so; the last row stays.
    grid->removeItem(3);
    EXPECT_EQ(grid->textMatrix(3, 0), QStringLiteral("c"));
    EXPECT_EQ(grid->row(), 3);
    EXPECT_EQ(moves, 1);
    grid->removeItem(1);
    EXPECT_EQ(grid->row(), 2);
    EXPECT_EQ(moves, 1);
    grid->removeItem(1);
    grid->removeItem(1);
    // After two more removals only the heading and "c" remain.
    EXPECT_EQ(grid->rows(), 2);
    EXPECT_EQ(grid->textMatrix(1, 0), QStringLiteral("c"));

    grid->setCellFontBold(1, 1, true);
    EXPECT_TRUE(grid->cellFontBold(1, 1));
    EXPECT_FALSE(grid->cellFontBold(1, 0));

    w.show();
    int tracked = 0;
    QObject::connect(grid, &ui::FlexGrid::mouseMove, [&] { ++tracked; });
    QTest::mouseMove(grid->viewport(), QPoint(10, 10));
    // A MouseMove event is also sent straight to the viewport, besides the simulated move, and at
    // least one must reach mouseMove.
    QMouseEvent e(QEvent::MouseMove, QPointF(12, 12), QPointF(12, 12), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &e);
    EXPECT_GE(tracked, 1);
}

TEST(TabStrip, CodeSetsTheTabAndRunsTheClickWithThePreviousTab)
{
    ui::TabStrip tabs;
    tabs.addPage(QStringLiteral("Contribuyentes"));
    tabs.addPage(QStringLiteral("Actividades"));
    tabs.addPage(QStringLiteral("Jurisdicciones"));
    QList<QPair<int, int>> clicks;
    // click carries the previous tab, and inside the handler tab() already gives the new one.
    QObject::connect(&tabs, &ui::TabStrip::click, [&](int previous) { clicks << qMakePair(previous, tabs.tab()); });
    EXPECT_EQ(tabs.tab(), 0);
    tabs.setTab(2);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0], qMakePair(0, 2));
    tabs.setTab(2);
    EXPECT_EQ(clicks.size(), 1);
    // Making a tab unavailable also disables its page widget, and making it available enables it
    // again.
    tabs.setTabAvailable(1, false);
    EXPECT_FALSE(tabs.tabAvailable(1));
    EXPECT_FALSE(tabs.page(1)->isEnabled());
    tabs.setTabAvailable(1, true);
    EXPECT_TRUE(tabs.page(1)->isEnabled());
}

TEST(TabStrip, ControlIsUsableWhenItsGroupAndItsTabAllowIt)
{
    ui::TabStrip tabs;
    QWidget* page = tabs.addPage(QStringLiteral("Contribuyentes"));
    tabs.addPage(QStringLiteral("Actividades"));
    auto* group = new QGroupBox(QStringLiteral("(3)  Apellido y Nombres o Razón Social"), page);
    auto* box = new ui::MaskedEdit(group);
    auto* off = new ui::MaskedEdit(group);
    off->setEnabled(false);

    // usable needs the control, its group, the page and the tab to allow it. Disabling the group
    // or the page, or making the tab unavailable, each makes it false.
    EXPECT_TRUE(ui::usable(box));
    group->setEnabled(false);
    EXPECT_FALSE(ui::usable(box));
    tabs.setPageEnabled(0, false);
    group->setEnabled(true);
    EXPECT_FALSE(ui::usable(box));  // the tab does not allow it
    tabs.setPageEnabled(0, true);
    EXPECT_TRUE(ui::usable(box));
    EXPECT_FALSE(ui::usable(off));  // a control's own flag survives its containers' changes
    tabs.setTabAvailable(0, false);
    EXPECT_FALSE(ui::usable(box));
    // setFocusIfUsable gives no focus and returns false when usable is false.
    EXPECT_FALSE(ui::setFocusIfUsable(box));
}

namespace {
// A window of two boxes, shown and active, the first one focused.
struct TwoBoxes {
    // window is declared before a and b, so it exists when their initializers pass it as parent.
    // The window then owns both boxes.
    QWidget window;
    ui::MaskedEdit* a = new ui::MaskedEdit(&window);
    ui::MaskedEdit* b = new ui::MaskedEdit(&window);
    TwoBoxes()
    {
        auto* l = new QVBoxLayout(&window);
        l->addWidget(a);
        l->addWidget(b);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // Focus starts on a with a tab reason, counting as a move between controls.
        a->setFocus(Qt::TabFocusReason);
    }
};
}  // namespace

TEST(Focus, LostFocusIsNotRaisedByMessageBoxesOrOtherWindows)
{
    TwoBoxes w;
    DialogScript script;
    int lostA = 0, lostB = 0, gotB = 0;
    // The handler for a shows a box through ui::msgBox, whose text DialogScript records, and then
    // puts focus back on a.
    QObject::connect(w.a, &ui::MaskedEdit::lostFocus, [&] {
        ++lostA;
        ui::msgBox(QStringLiteral("Ingrese un Nº de CUIT correcto !"), ui::Buttons::Ok, ui::Icon::Information);
        w.a->setFocus(Qt::OtherFocusReason);  // back to the box, as the handlers do
    });
    QObject::connect(w.b, &ui::MaskedEdit::lostFocus, [&] { ++lostB; });
    QObject::connect(w.b, &ui::MaskedEdit::gotFocus, [&] { ++gotB; });

    // Moving to b raises lostFocus on a once. The message box taking focus and the return to a
    // raise nothing more.
    w.b->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(lostA, 1);
    EXPECT_TRUE(w.a->hasFocus());
    EXPECT_EQ(lostB, 0);  // b never received the focus it was given
    EXPECT_EQ(gotB, 0);
    EXPECT_EQ(script.texts(), QStringList({QStringLiteral("Ingrese un Nº de CUIT correcto !")}));

    // A popup or a window (de)activation is no move between controls.
    for (Qt::FocusReason r : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        // Synthetic focus events with these reasons go straight to a, and none may count as a
        // loss.
        QFocusEvent out(QEvent::FocusOut, r);
        QApplication::sendEvent(w.a, &out);
        QFocusEvent in(QEvent::FocusIn, r);
        QApplication::sendEvent(w.a, &in);
    }
    EXPECT_EQ(lostA, 1);

    // Another window of ours takes the focus and gives it back: no LostFocus, no GotFocus.
    QObject::disconnect(w.a, &ui::MaskedEdit::lostFocus, nullptr, nullptr);
    w.b->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(w.b->hasFocus());
    gotB = 0;
    QWidget other;
    auto* otherBox = new ui::MaskedEdit(&other);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // Focus moving into another top-level window and back again is no move between this window's
    // controls, so b gets neither event.
    otherBox->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(lostB, 0);
    w.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    EXPECT_EQ(gotB, 0);
    EXPECT_EQ(lostB, 0);
}

TEST(Focus, EachMdiChildKeepsItsFocusedControlUntilTheFocusMovesOnInside)
{
    QMdiArea area;
    area.resize(800, 600);
    auto* first = new QWidget;
    auto* box = new ui::MaskedEdit(first);
    auto* next = new ui::MaskedEdit(first);
    next->move(0, 40);
    auto* second = new QWidget;
    auto* otherBox = new ui::MaskedEdit(second);
    area.addSubWindow(first);
    area.addSubWindow(second);
    area.show();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    // After adding, the subwindow is the child's parent widget; making it active lets box take
    // focus.
    area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(box->hasFocus());
    int lost = 0, got = 0;
    QObject::connect(box, &ui::MaskedEdit::lostFocus, [&] { ++lost; });
    QObject::connect(box, &ui::MaskedEdit::gotFocus, [&] { ++got; });

    // Into the other child and back to the same box: nothing.
    otherBox->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(otherBox->hasFocus());
    EXPECT_EQ(lost, 0);
    box->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(lost, 0);

    // Into the other child, then back on another control of the first: the box loses it then.
    otherBox->setFocus(Qt::MouseFocusReason);
    QList<QWidget*> focusAtLost;
    QObject::connect(box, &ui::MaskedEdit::lostFocus, [&] { focusAtLost << QApplication::focusWidget(); });
    // The loss is raised only when focus lands on another control of the same child, and by then
    // focusWidget is already next.
    next->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(focusAtLost, QList<QWidget*>({next}));
}

TEST(Twips, FifteenToThePixelAndPlacedWindows)
{
    // Fifteen twips make one pixel, rounded to the nearest: 7 gives 0, 8 gives 1 and 1440 gives
    // 96. toTwips converts back, 10 pixels to 150.
    EXPECT_EQ(ui::twips(15), 1);
    EXPECT_EQ(ui::twips(1440), 96);
    EXPECT_EQ(ui::twips(7), 0);
    EXPECT_EQ(ui::twips(8), 1);
    EXPECT_EQ(ui::toTwips(10), 150);

    QMdiArea area;
    auto* child = new QWidget;
    QMdiSubWindow* sub = area.addSubWindow(child);
    // For a child in an MDI area it is the subwindow that moves and resizes. 10470 and 6375 twips
    // are 698 and 425 pixels.
    ui::moveTwips(child, 600, 750);
    EXPECT_EQ(sub->pos(), QPoint(50, 40));
    ui::resizeTwips(child, 10470, 6375);
    EXPECT_EQ(sub->size(), QSize(698, 425));
}

TEST(FlexGrid, FractionsShareTheViewportSoNoHorizontalBarShows)
{
    // As the jurisdiction grid: 25 rows call for a vertical scroll bar, the fractions add up to
    // almost the whole width.
    QWidget w;
    auto* grid = new ui::FlexGrid(&w);
    grid->setGeometry(0, 0, 600, 200);
    grid->setCols(7);
    grid->setRows(2);
    // The fractions sum to 0.99, and the last column's 0 hides it. With 25 rows the vertical bar
    // takes width, and the fractions are shares of the viewport left beside it, so no horizontal
    // bar appears.
    grid->setColWidthFractions({0.1, 0.16, 0.05, 0.38, 0.15, 0.15, 0});
    grid->setRows(25);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::processEvents();
    ASSERT_TRUE(grid->verticalScrollBar()->isVisible());
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    EXPECT_TRUE(grid->colHidden(6));
    // Allows one pixel for rounding of the 38% share.
    EXPECT_GE(grid->columnWidth(3), int(0.38 * grid->viewport()->width()) - 1);

    grid->setColWidth(3, 1500);  // an explicit width ends the fractions
    // After the explicit width, a resize no longer recomputes column 3 from its fraction.
    grid->resize(500, 200);
    QApplication::processEvents();
    EXPECT_EQ(grid->colWidth(3), 1500);
}

TEST(FlexGrid, AColumnWidenedForItsTextTakesItsRoomFromTheOthers)
{
    // As the jurisdiction grid: the name column's longest entry needs more than its fraction, the
    // address column (the one that takes the rest) holds its heading; no horizontal scroll bar.
    QWidget w;
    auto* grid = new ui::FlexGrid(&w);
    // With the horizontal bar switched off, the test checks from column positions that every
    // column fits in the viewport.
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setColumnsHoldText(3);
    grid->setCols(7);
    grid->setRows(25);
    grid->setFormatString(QStringLiteral(
        "^ Código | Jurisdicción |^ X |<Domicilio fijado en cada Jurisdicción |^ Fecha Inicio|^Fecha Cese"));
    grid->setColWidthFractions({0.1, 0.16, 0.05, 0.38, 0.15, 0.15, 0});
    const QString largo = QStringLiteral("Ciudad de Buenos Aires (Capital Federal)");
    grid->setTextMatrix(1, 1, largo);
    QApplication::processEvents();
    // Room for every text, but not for the fractions once the name column is widened.
    grid->resize(grid->minimumSizeHint().width() + 40, 200);
    w.resize(grid->size());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::processEvents();
    ASSERT_TRUE(grid->verticalScrollBar()->isVisible());
    const QFontMetrics fm(grid->font());
    EXPECT_GE(grid->columnWidth(1), fm.horizontalAdvance(largo));
    const QFontMetrics heading(grid->horizontalHeader()->font());
    int right = 0;
    for (int c = 0; c < 6; ++c) {
        // Columns 0 to 5 must each be at least as wide as their heading, and the rightmost edge
        // must stay inside the viewport.
        EXPECT_GE(grid->columnWidth(c), heading.horizontalAdvance(grid->textMatrix(0, c))) << c;
        right = qMax(right, grid->horizontalHeader()->sectionViewportPosition(c) + grid->columnWidth(c));
    }
    EXPECT_LE(right, grid->viewport()->width());
}
