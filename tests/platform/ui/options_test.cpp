// The option group that may show no option chosen, the value label, and the literal typed into a
// masked box.

#include "platform/ui/MaskedEdit.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/ValueLabel.h"

#include <QRadioButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(OptionGroupTest, SelectionRunsItsStepOnlyWhenItChanges)
{
    QWidget parent;
    ui::OptionGroup g;
    QRadioButton* a = g.create("A", &parent);
    QRadioButton* b = g.create("B", &parent);
    QList<int> clicks;
    QObject::connect(&g, &ui::OptionGroup::clicked, [&](int i) { clicks << i; });
    EXPECT_EQ(g.selected(), -1);

    g.setSelected(1);
    g.setSelected(1);
    EXPECT_TRUE(b->isChecked());
    EXPECT_EQ(clicks, QList<int>{1});

    // A user's click on the other option, then on the chosen one (which stays chosen).
    a->click();
    a->click();
    EXPECT_TRUE(a->isChecked());
    EXPECT_FALSE(b->isChecked());
    EXPECT_EQ(clicks, (QList<int>{1, 0}));

    // Cleared: neither option shows as chosen.
    g.clear();
    EXPECT_FALSE(a->isChecked());
    EXPECT_FALSE(b->isChecked());
    EXPECT_EQ(clicks, (QList<int>{1, 0, -1}));
    g.clear();
    EXPECT_EQ(clicks.size(), 3);

    // Disabled options are still chosen by code.
    b->setEnabled(false);
    g.setSelected(1);
    EXPECT_TRUE(b->isChecked());
}

TEST(ValueLabelTest, ADifferentTextRunsTheChangeAtOnce)
{
    ui::ValueLabel l("0,00");
    int changes = 0;
    QObject::connect(&l, &ui::ValueLabel::changed, [&] {
        ++changes;
        EXPECT_EQ(l.text(), "1,00");  // already shown when the step runs
    });
    l.setText("0,00");
    EXPECT_EQ(changes, 0);
    l.setText("1,00");
    EXPECT_EQ(changes, 1);
    l.setText("1,00");
    EXPECT_EQ(changes, 1);
}

TEST(MaskedEditLiteralTest, TypingTheSlashOfAPeriodMovesToTheYear)
{
    ui::MaskedEdit m("##/####");
    m.setKeepLiterals(true);
    m.show();
    m.setFocus();
    m.setCursorPosition(0);
    QTest::keyClicks(&m, "3/2001");
    EXPECT_EQ(m.rawText(), "3 /2001");
    m.clear();
    m.setCursorPosition(0);
    QTest::keyClicks(&m, "12/2001");
    EXPECT_EQ(m.rawText(), "12/2001");
}

}  // namespace
