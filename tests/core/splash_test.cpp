/*
 * Tests the splash window: its labels, size and version line, its two-second timer that hands over
 * to a maximized main window, early ending by a key or a click, a single splash for the about
 * menu, and the start-up phase that holds it open while the database opens. Each test reads the
 * splash through a QPointer, which turns null once the widget is destroyed; that is how closing is
 * detected. The fixture pins the application version to 3.0.5 for every test and puts the earlier
 * one back afterwards.
 */
#include "mainwindow_support.h"

#include "core/session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using coretest::MainWindowTest;
using testsupport::internals;

namespace {

class SplashTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Saved so TearDown can restore it; the version label expectations below all read 3.0.5.
        savedVersion_ = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion("3.0.5");
    }
    void TearDown() override
    {
        // Restored before the base teardown, in the reverse order of SetUp.
        QCoreApplication::setApplicationVersion(savedVersion_);
        MainWindowTest::TearDown();
    }
    // Waits until `done` or the time is up; true when done.
    static bool waitFor(const std::function<bool()>& done, int ms)
    {
        QElapsedTimer t;
        // Polls every 20 ms with qWait so timers and events keep running; ms = 2000 gives about
        // 100 polls.
        t.start();
        while (!done() && t.elapsed() < ms) QTest::qWait(20);
        // Checks again after the loop, so a condition met during the last wait still counts as
        // done.
        return done();
    }
    QString savedVersion_;
};

// Collects the non-empty texts of every QLabel under w, in findChildren order; labels without text
// are left out of the comparison.
QStringList labels(QWidget* w)
{
    QStringList l;
    for (QLabel* label : w->findChildren<QLabel*>())
        if (!label->text().isEmpty()) l << label->text();
    return l;
}

}  // namespace

TEST_F(SplashTest, ShowsItsLabelsAndTheProgramVersion)
{
    QPointer<frmSplash> s = frmSplash::Mostrar();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(labels(s), QStringList({"RV42", "Aplicativo", "para Windows 95 / 98 / 2000",
                                      "Testeado  bajo Windows 2000", "Versión 3.0.5"}));
    EXPECT_EQ(s->size(), QSize(6840 / 15, 3795 / 15));
    EXPECT_EQ(s->Timer1->interval(), 2000);
    EXPECT_TRUE(s->Timer1->isActive());
}

TEST_F(SplashTest, VersionLabelReadsPlainNumbersOrKeepsItsDesignedText)
{
    const struct {
        const char* version;
        const char* label;
    } rows[] = {{"4.01.7", "Versión 4.1.7"}, {"3.0.5.2", "Versión 3.0.5"}, {"tres", "Versión 3.0.5"},
                {"9.1", "Versión 3.0.5"}};
    for (const auto& r : rows) {
        QCoreApplication::setApplicationVersion(r.version);
        // A fresh splash each row, since the label is compared right after construction.
        frmSplash s;
        EXPECT_EQ(s.lblVersion->text(), QString::fromUtf8(r.label)) << r.version;
    }
}

TEST_F(SplashTest, AfterTwoSecondsShowsTheMainWindowAndCloses)
{
    QPointer<frmSplash> s = frmSplash::Mostrar();
    EXPECT_EQ(frmMain::Existente(), nullptr);  // loaded only when the splash ends
    // At 1.5 s the splash still stands; the further wait of up to 2 s covers the 2000 ms interval
    // with slack.
    QTest::qWait(1500);
    EXPECT_TRUE(s);
    EXPECT_TRUE(waitFor([&] { return !s; }, 2000));
    ASSERT_TRUE(frmMain::Existente());
    EXPECT_TRUE(frmMain::Existente()->isVisible());
    EXPECT_TRUE(frmMain::Existente()->isMaximized());
}

TEST_F(SplashTest, AKeyPressEndsItAtOnce)
{
    for (Qt::Key key : {Qt::Key_A, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space}) {
        QPointer<frmSplash> s = frmSplash::Mostrar();
        QTest::keyClick(s.data(), key);
        // Runs pending events so the splash's end has taken place before the pointer is checked.
        QCoreApplication::processEvents();
        EXPECT_FALSE(s) << key;
        ASSERT_TRUE(frmMain::Existente());
        EXPECT_TRUE(frmMain::Existente()->isVisible());
        // Drops the main window so the next key starts again with none.
        frmMain::Descartar();
    }
}

TEST_F(SplashTest, AShiftKeyAloneDoesNotEndIt)
{
    QPointer<frmSplash> s = frmSplash::Mostrar();
    QTest::keyClick(s.data(), Qt::Key_Shift);
    EXPECT_TRUE(s);
    EXPECT_EQ(frmMain::Existente(), nullptr);
}

TEST_F(SplashTest, AClickOnTheFrameEndsItAtOnce)
{
    QPointer<frmSplash> s = frmSplash::Mostrar();
    QTest::mouseClick(s->Frame1, Qt::LeftButton, {}, QPoint(300, 220));
    QCoreApplication::processEvents();
    EXPECT_FALSE(s);
    ASSERT_TRUE(frmMain::Existente());
    EXPECT_TRUE(frmMain::Existente()->isVisible());
}

TEST_F(SplashTest, AboutTwiceWithinTwoSecondsLeavesOneSplashOnItsFirstClock)
{
    frmMain::Mostrar();
    frmMain* m = frmMain::Existente();
    QElapsedTimer clock;
    clock.start();
    QPointer<frmSplash> first;
    // The about item lives on the main window, which is why that window is shown first.
    internals(*m).Item("mnuAcercade")->trigger();
    first = frmSplash::Actual();
    ASSERT_TRUE(first);
    QTest::qWait(1000);
    internals(*m).Item("mnuAcercade")->trigger();
    EXPECT_EQ(frmSplash::Actual(), first.data());
    EXPECT_EQ(m->findChildren<frmSplash*>().size(), 1);
    EXPECT_TRUE(waitFor([&] { return !first; }, 3000));
    // First trigger plus 2000 ms plus slack; had the second trigger restarted the clock, it would
    // end near 3000 ms.
    EXPECT_LT(clock.elapsed(), 2700);  // two seconds after its first showing, not after the second
    EXPECT_TRUE(m->isVisible());
}

// While the start opens the database behind it, the splash names the long step and shows how far
// it went; its two seconds, a key or a click end it only once the open is over, and then at once.
TEST_F(SplashTest, DuringTheStartsOpenItNamesTheStepAndWaitsForTheOpenToEnd)
{
    QPointer<frmSplash> s = frmSplash::Mostrar();
    s->Empezar_Apertura();
    EXPECT_FALSE(s->lblPaso->isVisible());
    EXPECT_FALSE(s->barPaso->isVisible());
    for (const QString& paso : {kPasoIndices, kPasoVerificando}) {
        s->Mostrar_Paso(paso);
        EXPECT_TRUE(s->lblPaso->isVisible());
        EXPECT_EQ(s->lblPaso->text(), paso);
        EXPECT_LE(s->lblPaso->sizeHint().width(), s->lblPaso->width()) << paso.toStdString();
        EXPECT_LE(s->lblPaso->geometry().right(), s->barPaso->geometry().left());
        EXPECT_TRUE(s->Frame1->rect().contains(s->barPaso->geometry()));
    }
    s->Mostrar_Avance(40);
    EXPECT_EQ(s->barPaso->value(), 40);
    s->Mostrar_Avance(-1);
    EXPECT_EQ(s->barPaso->maximum(), 0);  // no measure: it only shows it works

    // The 2.3 s wait puts the timer past its end, so only the open keeps the splash up against the
    // key and the click.
    QTest::qWait(2300);  // its two seconds are over
    QTest::keyClick(s.data(), Qt::Key_Return);
    QTest::mouseClick(s->Frame1, Qt::LeftButton, {}, QPoint(300, 120));
    QCoreApplication::processEvents();
    EXPECT_TRUE(s);
    EXPECT_EQ(frmMain::Existente(), nullptr);

    // With its time already spent, ending the open closes the splash at once.
    s->Terminar_Apertura();
    QCoreApplication::processEvents();
    EXPECT_FALSE(s);
    ASSERT_TRUE(frmMain::Existente());
    EXPECT_TRUE(frmMain::Existente()->isVisible());
}

// After an open that took less than its two seconds, the splash keeps the rest of them.
TEST_F(SplashTest, AfterAShortOpenItKeepsItsTwoSeconds)
{
    QPointer<frmSplash> s = frmSplash::Mostrar();
    s->Empezar_Apertura();
    // An open that ends before the two seconds leaves the timer running and the step label hidden.
    s->Terminar_Apertura();
    EXPECT_TRUE(s);
    EXPECT_TRUE(s->Timer1->isActive());
    EXPECT_FALSE(s->lblPaso->isVisible());
    EXPECT_TRUE(waitFor([&] { return !s; }, 3000));
    ASSERT_TRUE(frmMain::Existente());
}
