#include "platform/ui/Dialogs.h"
#include "support/DialogScript.h"

#include <gtest/gtest.h>

using testsupport::DialogScript;

TEST(DialogSeam, RecordsBoxesAndAnswersQuestionsInOrder)
{
    DialogScript s;
    s.answer(ui::No);
    ui::beep();
    ui::msgBox(QStringLiteral("Hola"), ui::Buttons::Ok, ui::Icon::Critical);
    int a = ui::msgBox(QStringLiteral("¿Seguro?"), ui::Buttons::YesNo, ui::Icon::Question, 2, QStringLiteral("RV42"));
    EXPECT_EQ(a, ui::No);
    ASSERT_EQ(s.messages().size(), 2u);
    EXPECT_EQ(s.messages()[0].title, QStringLiteral("RV 42"));
    EXPECT_EQ(s.messages()[1].title, QStringLiteral("RV42"));
    EXPECT_EQ(s.messages()[1].defaultButton, 2);
    EXPECT_EQ(s.trace(), QStringList({"beep", "msg:Hola", QStringLiteral("msg:¿Seguro?")}));
}
