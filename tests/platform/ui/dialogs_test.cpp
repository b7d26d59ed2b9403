#include "platform/ui/Dialogs.h"
#include "support/DialogScript.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>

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

TEST(MessageBoxLayout, KeepsWrittenLinesUpToNinetyPercentOfTheScreenAndWrapsBeyond)
{
    const QString corta = QStringLiteral("¿Confirma?");
    const QString larga = QStringLiteral("Este artículo implica confeccionar la declaración jurada mensual en Formulario CM04");
    const QString enorme = QString(QStringLiteral("palabra ")).repeated(60).trimmed();
    for (const QString& text : {corta, larga + QStringLiteral("\r") + corta, enorme}) {
        std::unique_ptr<QMessageBox> box(ui::createMessageBox({text, ui::Buttons::YesNo, ui::Icon::Question, 2, ui::kAppTitle}));
        box->show();
        QApplication::processEvents();
        const int limit = box->screen()->availableGeometry().width() * 9 / 10;
        EXPECT_LE(box->width(), limit);
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_TRUE(label);
        const QFontMetrics fm(label->font());
        const int room = label->contentsRect().width();
        for (const QString& line : label->text().split(QLatin1Char('\n')))
            if (fm.horizontalAdvance(line) + (box->width() - room) < limit)
                EXPECT_LE(fm.horizontalAdvance(line), room) << line.toStdString();
        EXPECT_EQ(box->button(QMessageBox::Yes)->text(), QStringLiteral("&Sí"));
        EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::No));
    }
}
