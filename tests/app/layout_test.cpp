// Every window of the program as a user meets it: opened through its menu item inside the shown
// main window (maximised, as it starts) on each screen the platform offers (offscreen: a 1280 x 800
// and a 1366 x 768 screen; under X11 the one screen of the display, with its window manager; on
// Qt's VNC platform its one screen, with none), and
// filled with a taxpayer whose name, jurisdictions, activities and amounts are as long as real
// ones. A window fails on any caption, box, list, button, group title or tab shown cut; a box too
// low for its text; a grid column narrower than its heading or its cells' text; a tab strip with
// scroll arrows; a control drawn over another or outside its frame; a window that does not open
// inside the main window's area (or, for the query screen, on the screen) at least at its layout's
// minimum size.

#include "annexes/frmAnexoPadron.h"
#include "annexes/frmRepresentantes.h"
#include "annual/frmDJAnu.h"
#include "annual/frmObs.h"
#include "core/entrypoints.h"
#include "support/main_window.h"
#include "core/princ.h"
#include "core/frmSplash.h"
#include "core/session.h"
#include "core/frmUnidades.h"
#include "core/printerchoice.h"
#include "exchange/frmLog.h"
#include "monthly/frmConsulta34.h"
#include "monthly/frmDeclaraciones.h"
#include "platform/ini/Ini.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/Twips.h"
#include "platform/ui/ValueLabel.h"
#include "printing/FormDPI.h"
#include "printing/frmCristal.h"
#include "printing/frmImpForm.h"
#include "register/frmPadron.h"
#include "register/model/staging.h"
#include "support/DialogScript.h"
#include "support/controls.h"
#include "support/environment.h"
#include "support/monthly_internals.h"
#include "support/own_folders.h"
#include "support/readable.h"
#include "support/register_internals.h"
#include "support/fixture.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

void vzFillEntryPoints();

namespace {

using testsupport::control;
using testsupport::internals;

// The widest amount the fixture's declarations show.
const QString kImporte = QStringLiteral("999.999.999,99");
const QString kCuit = QStringLiteral("20123456786");
const QString kCuit04 = QStringLiteral("30700000016");
const QString kNombre = QStringLiteral("DISTRIBUIDORA MAYORISTA DEL LITORAL S.R.L.");

// The text as drawn: a mnemonic "&" is not shown, "&&" shows one.
QString shown(QString t)
{
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

int widest(const QFontMetrics& fm, const QString& text)
{
    int w = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) w = qMax(w, fm.horizontalAdvance(line));
    return w;
}

QString name(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Parts that compound controls place themselves (a list's arrow, a grid's scroll bars and headers,
// a tab widget's stack) are judged with their control, not as controls of their own. With `top`,
// only the compound controls of that window count: the main window's area around a child window
// is none.
bool internalPart(const QWidget* w, const QWidget* top = nullptr)
{
    const QWidget* p = w->parentWidget();
    if (!p || w->objectName().startsWith(QLatin1String("qt_"))) return true;
    for (const QWidget* a = p; a && !(top && a == top->parentWidget()); a = a->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(a) || qobject_cast<const QComboBox*>(a) ||
            qobject_cast<const QAbstractSpinBox*>(a) || qobject_cast<const QTabBar*>(a) ||
            qobject_cast<const QLineEdit*>(a))
            return true;
    // A size grip lies over its window's corner by design.
    return qobject_cast<const QTabWidget*>(p) || qobject_cast<const QMdiSubWindow*>(p) ||
           qobject_cast<const QScrollBar*>(w) || qobject_cast<const QSizeGrip*>(w);
}

// What is cut, squeezed or covered in the window as it shows now.
QStringList clipped(QWidget* top)
{
    QStringList out;
    auto report = [&](const QWidget* w, const QString& text, int needs, int has) {
        out << QStringLiteral("%1 \"%2\": needs %3 px, has %4").arg(name(w), text).arg(needs).arg(has);
    };
    // A box or button as low as its text plus its frame.
    auto tallEnough = [&](const QWidget* w, int frame) {
        const int needs = QFontMetrics(w->font()).height() + frame;
        if (w->height() < needs) report(w, QStringLiteral("(alto)"), needs, w->height());
    };
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(top) || w->width() <= 0) continue;
        const QFontMetrics fm(w->font());
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->text().isEmpty() || Qt::mightBeRichText(l->text()) || l->textFormat() == Qt::RichText) continue;
            const QString t = l->buddy() ? shown(l->text()) : l->text();
            const QRect r = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
            if (l->wordWrap()) {
                const int needs = l->heightForWidth(l->width());
                if (needs > l->height()) report(l, t, needs, l->height());
            } else if (widest(fm, t) > r.width()) {
                report(l, t, widest(fm, t), r.width());
            } else if (fm.height() * int(t.count(QLatin1Char('\n')) + 1) > r.height()) {
                report(l, t + QStringLiteral(" (alto)"), fm.height() * int(t.count(QLatin1Char('\n')) + 1), r.height());
            }
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            if (b->text().isEmpty()) continue;
            const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
            const int needs = widest(fm, shown(b->text())) + icon + 4;
            if (needs > b->width()) report(b, shown(b->text()), needs, b->width());
            tallEnough(b, 4);
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            auto* b = static_cast<QAbstractButton*>(w);
            if (b->text().isEmpty()) continue;
            const bool radio = qobject_cast<QRadioButton*>(w);
            const int indicator =
                b->style()->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, b) +
                b->style()->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
            const int needs = indicator + widest(fm, shown(b->text()));
            if (needs > b->width()) report(b, shown(b->text()), needs, b->width());
            tallEnough(b, 0);
        } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
            const QFontMetrics tfm(bar->font());
            for (int i = 0; i < bar->count(); ++i) {
                const QString t = shown(bar->tabText(i));
                const QRect r = bar->tabRect(i);
                if (r.right() >= bar->width() || r.left() < 0) report(bar, t, r.right() + 1, bar->width());
                else if (tfm.horizontalAdvance(t) > r.width()) report(bar, t, tfm.horizontalAdvance(t), r.width());
            }
            for (QToolButton* arrow : bar->findChildren<QToolButton*>())
                if (arrow->isVisibleTo(top)) {
                    report(bar, QStringLiteral("(flechas de desplazamiento)"), 0, bar->width());
                    break;
                }
        } else if (auto* g = qobject_cast<ui::FlexGrid*>(w)) {
            // The columns share the grid's width: no horizontal scroll bar, unless the grid is
            // made to scroll sideways.
            if (g->horizontalScrollBar()->isVisibleTo(top) && !g->scrollsColumns())
                report(g, QStringLiteral("(columnas)"), g->horizontalScrollBar()->maximum() + g->viewport()->width(),
                       g->viewport()->width());
            // Without a horizontal scroll bar every shown column, heading and all, lies inside the
            // visible area: left of the vertical scroll bar and inside the frame.
            if (!g->horizontalScrollBar()->isVisibleTo(top))
                for (int c = 0; c < g->columnCount(); ++c) {
                    if (g->isColumnHidden(c) || g->columnWidth(c) == 0) continue;
                    const int right = g->horizontalHeader()->sectionViewportPosition(c) + g->columnWidth(c);
                    if (right > g->viewport()->width()) {
                        report(g, QStringLiteral("columna %1 (%2) fuera del área visible").arg(c).arg(g->textMatrix(0, c)),
                               right, g->viewport()->width());
                        break;
                    }
                }
            // The heading row and at least one data row show.
            const int rowsNeeded = g->rowHeight(0) * qMin(2, g->rowCount());
            if (g->viewport()->height() < rowsNeeded)
                report(g, QStringLiteral("(filas)"), rowsNeeded, g->viewport()->height());
            // Every column holds its heading and its cells' text; the widest column (the
            // description that takes the rest of the grid) holds its heading.
            int widestCol = -1;
            for (int c = 0; c < g->columnCount(); ++c)
                if (!g->isColumnHidden(c) && (widestCol < 0 || g->columnWidth(c) > g->columnWidth(widestCol))) widestCol = c;
            for (int c = 0; c < g->columnCount(); ++c) {
                if (g->isColumnHidden(c) || g->columnWidth(c) == 0) continue;
                for (int r = 0; r < g->rowCount(); ++r) {
                    if (r > 0 && c == widestCol && !g->scrollsColumns()) break;
                    const QString t = g->textMatrix(r, c);
                    if (t.isEmpty()) continue;
                    QFont f = g->font();
                    f.setBold(g->cellFontBold(r, c));
                    const int needs = QFontMetrics(f).horizontalAdvance(t) + 6;
                    if (needs > g->columnWidth(c)) {
                        report(g, QStringLiteral("columna %1, fila %2: %3").arg(c).arg(r).arg(t), needs, g->columnWidth(c));
                        break;
                    }
                }
            }
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (internalPart(e, top)) continue;
            QString full = e->displayText();
            if (auto* m = qobject_cast<ui::MaskedEdit*>(w); m && !m->mask().isEmpty()) {
                full = m->mask();
                for (QChar& c : full)
                    if (QStringLiteral("#9").contains(c)) c = QLatin1Char('0');
                    else if (QStringLiteral("?AaC&").contains(c)) c = QLatin1Char('W');
            }
            // the text plus the box's frame and inner margins
            const int needs = fm.horizontalAdvance(full) + 8;
            if (!full.isEmpty() && needs > e->width()) report(e, full, needs, e->width());
            tallEnough(e, 4);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // A list of folders whose path the window cannot hold even as wide as the program
            // makes a window (nine tenths of the screen, or the screen itself) shows it shortened
            // in the middle, whole in its tool tip (readable.h); any other text shows whole.
            if (auto* folders = qobject_cast<ui::FolderList*>(c); folders && top->screen()) {
                const int avail = top->screen()->availableGeometry().width();
                const int around = top->width() - c->width();
                if (fm.horizontalAdvance(c->currentText()) + around > avail || top->width() >= avail * 9 / 10) {
                    if (const QString u = testsupport::unreadable(*folders); !u.isEmpty())
                        out << QStringLiteral("%1 %2").arg(name(w), u);
                    tallEnough(c, 4);
                    continue;
                }
            }
            // The text is drawn inside the edit field, a pixel in from each side.
            QStyleOptionComboBox opt;
            opt.initFrom(c);
            opt.editable = c->isEditable();
            opt.frame = c->hasFrame();
            const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
            const int needs = fm.horizontalAdvance(c->currentText()) + 2;
            if (!c->currentText().isEmpty() && needs > field.width())
                report(c, c->currentText(), needs + c->width() - field.width(), c->width());
            tallEnough(c, 4);
        } else if (auto* gb = qobject_cast<QGroupBox*>(w)) {
            if (gb->title().isEmpty()) continue;
            const int needs = QFontMetrics(gb->font()).horizontalAdvance(shown(gb->title())) + 16;
            if (needs > gb->width()) report(gb, shown(gb->title()), needs, gb->width());
        }
    }
    // Controls drawn over one another or past the edge of their frame.
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(top) || internalPart(w) || w->isWindow()) continue;
        QWidget* p = w->parentWidget();
        if (!p->rect().contains(w->geometry()))
            out << QStringLiteral("%1: fuera de %2 (%3,%4 %5x%6 en %7x%8)")
                       .arg(name(w), name(p))
                       .arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height()).arg(p->width()).arg(p->height());
        for (QObject* o : p->children()) {
            auto* s = qobject_cast<QWidget*>(o);
            if (!s || s == w || s->isWindow() || !s->isVisibleTo(top) || internalPart(s)) continue;
            if (s < w) continue;  // each pair once
            if (w->geometry().intersects(s->geometry()))
                out << QStringLiteral("%1 y %2 se superponen").arg(name(w), name(s));
        }
    }
    return out;
}

// What is cut in the window on every page of each of its tab strips.
QStringList clippedOnEveryTab(QWidget* top)
{
    QStringList out = clipped(top);
    for (QTabWidget* tabs : top->findChildren<QTabWidget*>()) {
        if (!tabs->isVisibleTo(top)) continue;
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            for (const QString& p : clipped(top))
                if (!out.contains(p)) out << QStringLiteral("[%1] ").arg(shown(tabs->tabText(i))) + p;
        }
        tabs->setCurrentIndex(was);
    }
    return out;
}

// How long a wait for the window system may take before the test fails: long enough for a
// window manager on a loaded machine, which may frame and place a new window seconds late.
constexpr int kLimite = 60000;

// The frame the window manager has put around the shown top-level window `w`, as the X server
// tells (the manager sets the window's _NET_FRAME_EXTENTS); none before. Qt learns of the frame a
// moment later, and may keep a wrong one when it asked while the manager was still at work.
std::optional<QMargins> managersFrame(QWidget* w)
{
    static xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return std::nullopt;
    static const xcb_atom_t extents = [] {
        const char name[] = "_NET_FRAME_EXTENTS";
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }();
    if (extents == XCB_ATOM_NONE) return std::nullopt;
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(w->winId()), extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    std::optional<QMargins> m;
    if (r && r->format == 32 && r->value_len == 4) {
        const auto* v = static_cast<const quint32*>(xcb_get_property_value(r));  // left, right, top, bottom
        m = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    }
    std::free(r);
    return m;
}

bool framesWindows(const QWidget* w)
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && !(w->windowFlags() & Qt::FramelessWindowHint);
}

// The window's outer rectangle, its frame included: as Qt knows it once Qt's frame is sound, else
// as the window manager tells the server.
QRect outer(QWidget* w)
{
    if (!framesWindows(w) || !ui::realFrame(w).isNull()) return w->frameGeometry();
    if (const auto m = managersFrame(w)) return w->geometry().marginsAdded(*m);
    return w->frameGeometry();
}

// Waits until the window manager has framed and placed the top-level window `w`: shown on the
// screen, its frame drawn and known whole (where the platform draws frames; a frame still of the
// window's old size is not; the server's word for it where Qt's own is late) around an inside of
// more than a pixel, and its outer rectangle
// unchanged over three looks 50 ms apart. Under load a window manager frames, places and moves a
// new window a good while after it is mapped, and the program may move it again once it has its
// frame. "" once placed; at the limit, what it saw.
QString waitUntilPlaced(QWidget* w)
{
    const bool frames = framesWindows(w);
    const auto whole = [&] {
        const QWindow* h = w->windowHandle();
        return h && h->isExposed() && w->width() > 1 && w->height() > 1 &&
               (!frames || !ui::realFrame(w).isNull() || managersFrame(w));
    };
    QRect was;
    int same = 0;
    for (QDeadlineTimer limit(kLimite); !limit.hasExpired();) {
        QTest::qWait(50);
        const QRect now = outer(w);
        same = now == was && whole() ? same + 1 : 0;
        if (same >= 3) return {};
        was = now;
    }
    const QRect f = outer(w), g = w->geometry();
    return QStringLiteral("%1 sin ubicar tras %2 s: %3 (marco %4,%5 %6x%7, por dentro %8,%9 %10x%11) ")
        .arg(name(w)).arg(kLimite / 1000)
        .arg(w->windowHandle() && w->windowHandle()->isExposed() ? QStringLiteral("a la vista") : QStringLiteral("sin mostrar"))
        .arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height())
        .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
}

QStringList openAndCheck(QWidget* w)
{
    w->show();
    // As it shows once the window system has mapped it and its layout has sized it.
    const QString placed = waitUntilPlaced(w);
    QApplication::processEvents();
    QStringList out = clippedOnEveryTab(w);
    if (!placed.isEmpty()) out.prepend(placed);
    return out;
}

// Amounts as wide as the fixture's widest in every amount box and total (right-aligned boxes
// without a mask, value labels) and in the amount columns of the grids (right-aligned, not a rate
// or a coefficient), set without running the window's handlers.
void fillAmounts(QWidget* top)
{
    for (auto* m : top->findChildren<ui::MaskedEdit*>()) {
        if (!m->mask().isEmpty() || !(m->alignment() & Qt::AlignRight)) continue;
        const QSignalBlocker b(m);
        m->setText(m->maxLength() > 0 && m->maxLength() < 10 ? QStringLiteral("100,00").left(m->maxLength()) : kImporte);
    }
    for (auto* l : top->findChildren<ui::ValueLabel*>()) {
        const QSignalBlocker b(l);
        l->setText(kImporte);
    }
    for (auto* g : top->findChildren<ui::FlexGrid*>()) {
        const QSignalBlocker b(g);
        for (int c = 0; c < g->columnCount(); ++c)
            if ((g->colAlignment(c) & Qt::AlignRight) && !g->textMatrix(0, c).contains(QStringLiteral("Alícuota")) &&
                !g->textMatrix(0, c).contains(QStringLiteral("Coef")))
                for (int r = 1; r < g->rowCount(); ++r)
                    if (!g->textMatrix(r, c).isEmpty()) g->setTextMatrix(r, c, kImporte);
    }
}

class WindowLayoutTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        core::resetEntryPoints();
        vzFillEntryPoints();
        taxpayers();
    }
    void TearDown() override
    {
        register_.reset();
        closeAll();
        core::resetEntryPoints();
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        ProgramFolderTest::TearDown();
    }
    static void closeAll()
    {
        delete frmSplash::Actual();
        QList<QPointer<QWidget>> queries;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (qobject_cast<frmConsulta34*>(t)) queries << t;
        for (const QPointer<QWidget>& q : queries) delete q.data();
        frmMain::Descartar();
        QApplication::processEvents();
    }

    // Two taxpayers as the register leaves them: the first with a long name, three jurisdictions
    // (the longest name among them), an article 2 and an article 8 activity and two stored
    // declarations (an open CM03 of 03/2001, a closed CM04 of 04/2001); the second with an
    // article 8 activity only.
    void taxpayers()
    {
        auto contribuyente = [&](const QString& cuit, const QString& nombre, qint64 insc) {
            base().execute(QStringLiteral("insert into CNV_Contribuyentes (con_i_cuit, con_i_inscripcionib, "
                                          "con_vc_razonsoc, con_i_personeriaid, con_i_veska) values (?, ?, ?, 230, 0)"),
                           {cuit.toLongLong(), insc, nombre});
            base().execute(QStringLiteral("insert into CNV_Domicilio (dom_i_cuit, dom_vc_calle, Dom_i_Provincia) "
                                          "values (?, 'Rivadavia', 901)"),
                           {cuit.toLongLong()});
        };
        auto jurisdiccion = [&](const QString& cuit, int id) {
            base().execute(QStringLiteral("insert into CNV_ContJur (coj_i_cuit, coj_i_jurisdiccionid, coj_dt_fecinic) "
                                          "values (?, ?, '2000-01-01')"),
                           {cuit.toLongLong(), id});
        };
        auto actividad = [&](const QString& cuit, int tipo, qint64 act, int articulo) {
            base().execute(QStringLiteral("insert into CNV_ContAct (coa_i_cuit, coa_i_tipo, coa_i_actividadesid, "
                                          "coa_i_codarticulo, Coa_i_ComecializacionID, coa_dt_fecinic) "
                                          "values (?, ?, ?, ?, 0, '2000-01-10')"),
                           {cuit.toLongLong(), tipo, act, articulo});
        };
        contribuyente(kCuit, kNombre, 9011234563LL);
        for (int j : {901, 902, 921}) jurisdiccion(kCuit, j);
        actividad(kCuit, 1, 472171, 2);
        actividad(kCuit, 2, 472172, 2);
        contribuyente(kCuit04, QStringLiteral("TRANSPORTES DEL NORTE S.A."), 9017654321LL);
        jurisdiccion(kCuit04, 901);
        jurisdiccion(kCuit04, 904);
        actividad(kCuit04, 1, 492110, 8);

        auto declaracion = [&](int anticipo, int tipo, bool cerrada) {
            base().execute(QStringLiteral("insert into CNV_Declaraciones (Dec_i_Cuit, Dec_i_JurisdiccionID, "
                                          "Dec_i_AnticipoAnio, Dec_i_TipoDeclaracion, Dec_i_NroRectifica, Dec_i_Cerrada, "
                                          "Dec_dt_FecVenc, Dec_i_NumRep, Dec_i_Caracter, Dec_i_Pago) "
                                          "values (?, 901, ?, ?, 0, ?, '2001-04-10', 0, 1, 1)"),
                           {kCuit.toLongLong(), anticipo, tipo, cerrada ? 1 : 0});
            for (qint64 act : {472171, 472172})
                base().execute(QStringLiteral("insert into CNV_DecAct (Dac_i_JurisdiccionID, Dac_i_Cuit, "
                                              "Dac_i_AnticipoAnio, Dac_i_TipoDeclaracion, Dac_i_NroRectifica, "
                                              "Dac_i_ActividadesID, Dac_i_CodArticulo, Dac_i_ComercializacionID, "
                                              "Dac_f_Alicuota, Dac_f_BaseImp) values (901, ?, ?, ?, 0, ?, 2, 0, 3.5, "
                                              "999999999.99)"),
                               {kCuit.toLongLong(), anticipo, tipo, act});
        };
        declaracion(200103, 3, false);
        declaracion(200104, 4, true);
    }

    // The screens the windows are checked on: every screen of the platform.
    static QList<QScreen*> screens() { return QGuiApplication::screens(); }

    // The main window as the program starts it, on `screen`: loaded, shown maximised.
    static frmMain* mainWindowOn(QScreen* screen)
    {
        closeAll();
        frmMain* m = frmMain::Cargar();
        m->setScreen(screen);
        m->move(screen->availableGeometry().topLeft() + QPoint(20, 20));
        frmMain::Mostrar();
        const QRect avail = screen->availableGeometry();
        (void)QTest::qWaitFor(
            [&] { return m->isVisible() && m->width() >= avail.width() - 40 && m->height() >= avail.height() - 80; }, kLimite);
        QApplication::processEvents();
        return m;
    }

    // Triggers a menu item of the main window shown on `screen`; the child window it opened, or
    // null.
    static QWidget* openFromMenu(QScreen* screen, const char* item)
    {
        frmMain* m = mainWindowOn(screen);
        const QList<QMdiSubWindow*> before = internals(*m).mdi->subWindowList();
        internals(*m).Item(QString::fromLatin1(item))->trigger();
        QApplication::processEvents();
        for (QMdiSubWindow* s : internals(*m).mdi->subWindowList())
            if (!before.contains(s) && s->isVisible()) return s->widget();
        return nullptr;
    }

    // The query screen as its menu item opens it from the main window shown on `screen`, or null.
    static frmConsulta34* queryScreenOn(QScreen* screen)
    {
        internals(*mainWindowOn(screen)).Item(QStringLiteral("mnuConsAnt"))->trigger();
        QApplication::processEvents();
        frmConsulta34* q = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmConsulta34*>(t); f && f->isVisible()) q = f;
        return q;
    }

    // Lists size themselves to new entries a moment after they get them.
    static void settle() { QTest::qWait(60); }

    // The child window sits inside the main window's area at least at its layout's minimum size,
    // and shows everything whole on every tab.
    // `outer` (the window's frame) lies within `room` (the main window's area or the screen), and
    // the window is at least as large as its layout needs; then everything shows whole.
    static QStringList problems(QWidget* w, const QRect& outer, const QRect& room, const QString& roomName)
    {
        QStringList out;
        if (!room.contains(outer))
            out << QStringLiteral("%1 (%2,%3 %4x%5) sale de %6 (%7x%8)")
                       .arg(name(w))
                       .arg(outer.x()).arg(outer.y()).arg(outer.width()).arg(outer.height())
                       .arg(roomName).arg(room.width()).arg(room.height());
        const QSize min = w->minimumSizeHint();
        if (w->width() < min.width() || w->height() < min.height())
            out << QStringLiteral("%1 abre en %2x%3, su diseño pide %4x%5")
                       .arg(name(w)).arg(w->width()).arg(w->height()).arg(min.width()).arg(min.height());
        return out + clippedOnEveryTab(w);
    }
    static QStringList childProblems(QWidget* w)
    {
        settle();
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        if (!sub) return {QStringLiteral("%1 no está dentro de la ventana principal").arg(name(w))};
        return problems(w, sub->geometry(), sub->mdiArea()->viewport()->rect(),
                        QStringLiteral("el área de la ventana principal"));
    }
    static QStringList windowProblems(QWidget* w, QScreen* screen)
    {
        const QString placed = waitUntilPlaced(w);
        settle();
        QStringList out = problems(w, outer(w), screen->availableGeometry(), QStringLiteral("la pantalla"));
        if (!placed.isEmpty()) out.prepend(placed);
        return out;
    }
    static std::string where(QScreen* s, const char* what) { return where(s, QString::fromUtf8(what)); }
    static std::string where(QScreen* s, const QString& what)
    {
        return QStringLiteral("%1 en una pantalla de %2x%3").arg(what).arg(s->size().width()).arg(s->size().height()).toStdString();
    }
    static void expectWhole(const QStringList& p, QScreen* s, const QString& what)
    {
        EXPECT_TRUE(p.isEmpty()) << where(s, what) << ":\n" << p.join(QLatin1Char('\n')).toStdString();
        shoot(s, what);
    }
    // With VZ_LAYOUT_SHOTS naming a folder, a picture of the screen as it shows now, to look at.
    static void shoot(QScreen* s, const QString& what)
    {
        const QString dir = qEnvironmentVariable("VZ_LAYOUT_SHOTS");
        if (dir.isEmpty()) return;
        QApplication::processEvents();
        QPixmap pm = s->grabWindow(0);
        if (pm.isNull() || QGuiApplication::platformName() == QLatin1String("offscreen")) {
            pm = QPixmap(s->size());
            pm.fill(Qt::black);
            QPainter p(&pm);
            // the main window first, the windows over it after
            QWidgetList tops = QApplication::topLevelWidgets();
            std::stable_partition(tops.begin(), tops.end(), [](QWidget* t) { return qobject_cast<frmMain*>(t); });
            for (QWidget* t : tops)
                if (t->isVisible() && t->screen() == s) p.drawPixmap(t->geometry().topLeft() - s->geometry().topLeft(), t->grab());
        }
        QString file = QStringLiteral("%1-%2x%3.png").arg(what).arg(s->size().width()).arg(s->size().height());
        file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.-]+")), QStringLiteral("_"));
        pm.save(QDir(dir).filePath(file));
    }
    // Fails the test with every cut text of a window shown alone.
    static void expectWhole(QWidget* w)
    {
        const QStringList p = openAndCheck(w);
        EXPECT_TRUE(p.isEmpty()) << name(w).toStdString() << ":\n" << p.join(QLatin1Char('\n')).toStdString();
    }
    // The register window, loaded (it owns the representatives and annex windows).
    frmPadron& registerWindow()
    {
        register_ = std::make_unique<frmPadron>();
        register_->Form_Load();
        return *register_;
    }

    // The register's annex windows, as it keeps them.
    frmRepresentantes* representatives()
    {
        return testsupport::control<frmRepresentantes>(registerWindow(), "frmRepresentantes");
    }
    frmAnexoPadron* annex() { return testsupport::control<frmAnexoPadron>(registerWindow(), "frmAnexoPadron"); }

    testsupport::DialogScript script_;
    std::unique_ptr<frmPadron> register_;
};

}  // namespace

TEST_F(WindowLayoutTest, TheScreensAreTheTwoTheWindowsAreLaidOutFor)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) GTEST_SKIP() << "one screen: the display's";
    ASSERT_EQ(screens().size(), 2);
    EXPECT_EQ(screens()[0]->geometry().size(), QSize(1280, 800));
    EXPECT_EQ(screens()[1]->geometry().size(), QSize(1366, 768));
}

// The windows are laid out in the font and style the desktop platforms' theme gives, on every
// platform they are checked on: also on the VNC screen, which offers no theme of its own.
TEST_F(WindowLayoutTest, WindowsTakeTheDesktopsFontAndStyle)
{
    EXPECT_EQ(QApplication::font().family().toStdString(), "Sans Serif");
    EXPECT_EQ(QFontInfo(QApplication::font()).pointSize(), 9);
    EXPECT_EQ(QApplication::style()->name().toStdString(), "fusion");
}

TEST_F(WindowLayoutTest, MainWindowAndSplash)
{
    for (QScreen* s : screens()) {
        expectWhole(clippedOnEveryTab(mainWindowOn(s)), s, QStringLiteral("frmMain"));
        internals(*frmMain::Cargar()).Item(QStringLiteral("mnuAcercade"))->trigger();
        QApplication::processEvents();
        ASSERT_NE(frmSplash::Actual(), nullptr);
        expectWhole(windowProblems(frmSplash::Actual(), frmSplash::Actual()->screen()), s, QStringLiteral("frmSplash"));
        // As the start shows it while the database opens: the longest step and its bar.
        frmSplash::Actual()->Mostrar_Paso(kPasoIndices);
        frmSplash::Actual()->Mostrar_Avance(50);
        expectWhole(windowProblems(frmSplash::Actual(), frmSplash::Actual()->screen()), s, QStringLiteral("frmSplash, paso"));
        frmSplash::Actual()->Mostrar_Paso(QString());
    }
}

// The monthly editor from its menu item: empty, with the stored open CM03 loaded and filled with
// the widest amounts, and with a new CM04.
TEST_F(WindowLayoutTest, MonthlyEditor)
{
    // The header typed and loaded as a user does, the amounts filled in, the window checked.
    auto cargada = [&](QScreen* s, frmDeclaraciones* w, const QString& periodo, const QString& venc, const char* que) {
        control<ui::MaskedEdit>(*w, "mskAAnio")->setText(periodo);
        internals(*w).Valida_Periodo();
        control<ui::MaskedEdit>(*w, "mskACod")->setText(QStringLiteral("00"));
        internals(*w).Valida_Rectifica();
        control<ui::MaskedEdit>(*w, "mskFecVenc")->setText(venc);
        control<QPushButton>(*w, "cmdCargar")->click();
        QApplication::processEvents();
        ASSERT_TRUE(control<QPushButton>(*w, "cmdGuardar")->isEnabled())
            << script_.texts().join(QLatin1Char('\n')).toStdString();
        fillAmounts(w);
        expectWhole(childProblems(w), s, QString::fromUtf8(que));
    };
    for (QScreen* s : screens()) {
        auto* w = qobject_cast<frmDeclaraciones*>(openFromMenu(s, "mnuFormCM"));
        ASSERT_NE(w, nullptr);
        expectWhole(childProblems(w), s, QStringLiteral("frmDeclaraciones al abrir"));
        cargada(s, w, QStringLiteral("03/2001"), QStringLiteral("10042001"), "frmDeclaraciones con un CM03");

        w = qobject_cast<frmDeclaraciones*>(openFromMenu(s, "mnuFormCM"));
        ASSERT_NE(w, nullptr);
        control<ui::MaskedEdit>(*w, "mskCuit")->setText(kCuit04);
        cargada(s, w, QStringLiteral("05/2001"), QStringLiteral("10062001"), "frmDeclaraciones con un CM04");
    }
}

// The annual editor from its menu item: empty, and with a new declaration whose grids hold the
// taxpayer's activities and jurisdictions, filled with the widest amounts.
TEST_F(WindowLayoutTest, AnnualEditor)
{
    for (QScreen* s : screens()) {
        auto* w = qobject_cast<frmDJAnu*>(openFromMenu(s, "mnuCm05"));
        ASSERT_NE(w, nullptr);
        expectWhole(childProblems(w), s, QStringLiteral("frmDJAnu al abrir"));

        auto* cont = control<ui::ComboBox>(*w, "cmbCont");
        for (int i = 0; i < cont->listCount(); ++i)
            if (cont->list(i) == kNombre) cont->setListIndex(i);
        control<ui::MaskedEdit>(*w, "txtAno")->setText(QStringLiteral("2001"));
        control<ui::MaskedEdit>(*w, "txtRectificativa")->setText(QStringLiteral("00"));
        control<QPushButton>(*w, "cmdCargar")->click();
        QApplication::processEvents();
        ASSERT_TRUE(control<QPushButton>(*w, "cmdAgregar")->isEnabled())
            << script_.texts().join(QLatin1Char('\n')).toStdString();
        fillAmounts(w);
        expectWhole(childProblems(w), s, QStringLiteral("frmDJAnu con una declaración"));
    }
}

// The query screen from its menu item, a window of its own on the screen: empty, then showing the
// stored CM03 and CM04 with the widest amounts.
TEST_F(WindowLayoutTest, QueryScreen)
{
    for (QScreen* s : screens()) {
        frmConsulta34* q = queryScreenOn(s);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->screen(), s);
        expectWhole(windowProblems(q, q->screen()), q->screen(), QStringLiteral("frmConsulta34 al abrir"));

        control<ui::MaskedEdit>(*q, "mskAnio")->setText(QStringLiteral("2001"));
        control<QPushButton>(*q, "cmd")->click();  // Next loads the list and shows its first entry
        ASSERT_EQ(control<ui::ComboBox>(*q, "cmbFormularios")->listCount(), 2);
        for (int i = 0; i < control<ui::ComboBox>(*q, "cmbFormularios")->listCount(); ++i) {
            control<ui::ComboBox>(*q, "cmbFormularios")->setListIndex(i);
            QApplication::processEvents();
            fillAmounts(q);
            expectWhole(windowProblems(q, q->screen()), q->screen(),
                        QStringLiteral("frmConsulta34 con ") + control<ui::ComboBox>(*q, "cmbFormularios")->list(i));
        }
    }
}

// The other windows of the menus, each as its item opens it.
TEST_F(WindowLayoutTest, OtherChildWindows)
{
    for (QScreen* s : screens()) {
        for (const char* item : {"mnuIngCont", "mnuImport34", "mnuImpCont", "mnuImpDecJur", "mnuImpAnu"}) {
            QWidget* w = openFromMenu(s, item);
            ASSERT_NE(w, nullptr) << item;
            // A print selection opens with its first entry of the taxpayers chosen, its CUIT shown.
            if (auto* imp = qobject_cast<frmImpForm*>(w)) {
                EXPECT_EQ(control<ui::ComboBox>(*imp, "cmbContribuyentes")->listIndex(), 0) << item;
                EXPECT_FALSE(control<ui::MaskedEdit>(*imp, "mskCuit")->rawText().isEmpty()) << item;
            }
            expectWhole(childProblems(w), s, QString::fromLatin1(item));
        }
    }
}

// The modal windows of the menus, each checked while it is shown as its item shows it.
TEST_F(WindowLayoutTest, ModalWindows)
{
    for (QScreen* s : screens()) {
        for (const char* item : {"mnuBakUp", "mnuRestore", "mnuExpImp", "mnuDiscos", "mnudpimancha"}) {
            frmMain* m = mainWindowOn(s);
            bool seen = false;
            script_.modal([&](QDialog* d) {
                seen = true;
                d->show();
                QApplication::processEvents();
                expectWhole(windowProblems(d, d->screen()), s, QString::fromLatin1(item));
                d->hide();
                return int(QDialog::Rejected);
            });
            internals(*m).Item(QString::fromLatin1(item))->trigger();
            QApplication::processEvents();
            EXPECT_TRUE(seen) << item;
        }
    }
}

TEST_F(WindowLayoutTest, RegisterOnEveryTab) { expectWhole(&registerWindow()); }

TEST_F(WindowLayoutTest, Representatives) { expectWhole(representatives()); }

TEST_F(WindowLayoutTest, RepresentativesDocumentBoxesHoldADocumentNumber)
{
    frmRepresentantes* r = representatives();
    r->show();
    QApplication::processEvents();
    for (const char* nombre : {"mskRNdoc0", "mskRNdoc1", "mskRNdoc2"}) {
        ui::MaskedEdit* box = testsupport::control<ui::MaskedEdit>(*r, nombre);
        const int needs = QFontMetrics(box->font()).horizontalAdvance(QStringLiteral("12.345.678")) + 8;
        EXPECT_GE(box->width(), needs) << name(box).toStdString();
    }
}

TEST_F(WindowLayoutTest, AnnexOnEveryTab)
{
    expectWhole(annex());
}

// The report window and the import log, which the print road and the payments import open.
TEST_F(WindowLayoutTest, ReportWindowAndImportLog)
{
    frmCristal cristal;
    expectWhole(&cristal);
    cristal.hide();
    std::unique_ptr<QWidget> log(exchange::frmLog_Ventana());
    expectWhole(log.get());
}

// The visible controls of the report window over its page (the preview control's area) that are
// neither the page nor its scroll bars.
QStringList overThePage(frmCristal* c)
{
    QStringList out;
    if (!c->picCR) return {QStringLiteral("sin vista preliminar")};
    const QRect page(c->picCR->mapTo(c, QPoint(0, 0)), c->picCR->size());
    for (QWidget* x : c->findChildren<QWidget*>()) {
        if (!x->isVisible() || x->isWindow() || x == c->picCR) continue;
        if (c->picCR->isAncestorOf(x)) {
            // Inside the preview: its view, the view's page area and scroll bars, nothing else.
            const bool part = qobject_cast<QAbstractScrollArea*>(x) || qobject_cast<QScrollBar*>(x) ||
                              x->objectName().startsWith(QLatin1String("qt_scrollarea")) ||
                              qobject_cast<QAbstractScrollArea*>(x->parentWidget());
            if (!part) out << QStringLiteral("%1 dentro de la página").arg(name(x));
            continue;
        }
        const QRect r(x->mapTo(c, QPoint(0, 0)), x->size());
        if (r.intersects(page))
            out << QStringLiteral("%1 (%2,%3 %4x%5) sobre la página").arg(name(x)).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    return out;
}

// The preview of a staged CM02 as the print selection window shows it: the page and its scroll
// bars alone over the page's area, at the top of the page and scrolled to its foot (where the
// barcode stands), nothing cut.
TEST_F(WindowLayoutTest, ReportPreviewShowsOnlyThePage)
{
    for (const char* t : {"cm0121.rpt", "cm0122.rpt"})
        ASSERT_TRUE(QFile::copy(QDir(qEnvironmentVariable("VZ_PROGRAM_DIR")).filePath(QLatin1String(t)),
                                folder() + QLatin1String(t)))
            << t;
    padron::FormularioPadron f;
    f.motivo = 4;
    f.motivoTexto = QStringLiteral("E - Modificaciones");
    f.personeria = 230;
    f.personeriaTexto = QStringLiteral("230 - S.A.");
    f.cuit = kCuit;
    f.inscripcion = f.inscripcionCargada = QStringLiteral("9011234563");
    f.razonSocial = f.razonSocialCargada = kNombre;
    f.domicilios[0] = {QStringLiteral("Rivadavia"), QStringLiteral("1234"), QStringLiteral("C1043AAZ"),
                       QStringLiteral("Buenos Aires"), 901, {}, {}, QStringLiteral("011"), QStringLiteral("43214321")};
    f.domicilios[1] = f.domicilios[0];
    f.actividades = {{QStringLiteral("02"), QStringLiteral("472171/0"),
                      QStringLiteral("Venta al por menor de pan y productos de panadería"), QStringLiteral("10/01/2000"), {}}};
    for (int c = 901; c <= 924; ++c) {
        padron::JurisdiccionRpt j;
        j.codigo = QString::number(c);
        if (c == 901 || c == 902) {
            j.marca = QStringLiteral("X");
            j.domicilio = QStringLiteral("Rivadavia 1234");
            j.inicio = QStringLiteral("01/01/2000");
        }
        f.jurisdicciones << j;
    }
    ASSERT_GT(padron::guardarReportePadron(base(), f), 0);
    // The program's version, which the barcode carries, as the program sets it at start.
    struct Version {
        QString antes = VarVersion;
        Version() { VarVersion = QStringLiteral("Versión 00201"); }
        ~Version() { VarVersion = antes; }
    } version;

    for (QScreen* s : screens()) {
        auto* imp = qobject_cast<frmImpForm*>(openFromMenu(s, "mnuImpCont"));
        ASSERT_NE(imp, nullptr);
        // The taxpayer chosen anew (the window may have chosen it already).
        auto* contribuyentes = control<ui::ComboBox>(*imp, "cmbContribuyentes");
        auto* formularios = control<ui::ComboBox>(*imp, "cmbFechaNI");
        contribuyentes->setListIndex(-1);
        for (int i = 0; i < contribuyentes->listCount(); ++i)
            if (contribuyentes->list(i) == kNombre) contribuyentes->setListIndex(i);
        ASSERT_GT(formularios->listCount(), 0) << script_.texts().join(QLatin1Char('\n')).toStdString();
        formularios->setListIndex(0);
        bool seen = false;
        script_.modal([&](QDialog* d) {
            auto* c = qobject_cast<frmCristal*>(d);
            if (!c) return int(QDialog::Rejected);
            seen = true;
            c->show();
            QApplication::processEvents();
            EXPECT_EQ(c->windowTitle(), QStringLiteral("Vista Preliminar del Formulario CM02 - Sin validez -"));
            expectWhole(windowProblems(c, s) + overThePage(c), s, QStringLiteral("vista preliminar"));
            if (auto* view = c->picCR ? c->picCR->findChild<QAbstractScrollArea*>() : nullptr) {
                EXPECT_TRUE(view->verticalScrollBar()->maximum() > 0) << where(s, "la página entera cabe");
                view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
                QApplication::processEvents();
                expectWhole(overThePage(c), s, QStringLiteral("vista preliminar al pie"));
            }
            c->cmdCerrar->click();
            return int(QDialog::Rejected);
        });
        control<QPushButton>(*imp, "cmdPreliminar")->click();
        EXPECT_TRUE(seen) << where(s, "vista preliminar") << script_.texts().join(QLatin1Char('\n')).toStdString();
    }
}

// ---- Keys --------------------------------------------------------------------------------------

namespace {

class DesktopKeysTest : public WindowLayoutTest {
protected:
    // The main window active with the register open in it from its menu item, in edit mode for
    // the second taxpayer (motive E) on its activities tab.
    frmPadron* registerEditing(QScreen* s)
    {
        auto* f = qobject_cast<frmPadron*>(openFromMenu(s, "mnuIngCont"));
        if (!f) return nullptr;
        frmMain* m = frmMain::Existente();
        m->activateWindow();
        QApplication::setActiveWindow(m);
        (void)QTest::qWaitForWindowActive(m, kLimite);
        control<ui::ComboBox>(*f, "cmbMotivo")->setListIndex(4);
        control<ui::ComboBox>(*f, "cmbContribuyentes")->setListIndex(internals(*f).colCuit.value(kCuit04) - 1);
        control<QPushButton>(*f, "cmdEditar")->click();
        control<ui::TabStrip>(*f, "SSTab1")->setTab(1);
        QApplication::processEvents();
        return f;
    }
};

}  // namespace

// In the register, opened from its menu inside the main window, Alt+A presses "&Agregar" (the
// activity chosen is added), not the main window's "&Archivo" menu; a letter the register does not
// show still opens its menu.
TEST_F(DesktopKeysTest, AltAAddsAnActivityInTheRegister)
{
    for (QScreen* s : screens()) {
        frmPadron* f = registerEditing(s);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(control<QPushButton>(*f, "cmdAAgregar")->isEnabled()) << script_.texts().join(QLatin1Char('\n')).toStdString();
        auto* grilla = control<ui::FlexGrid>(*f, "grdRubro7");
        auto* baja = control<ui::MaskedEdit>(*f, "mskAFecBaja");
        auto* buscadas = control<ui::ComboBox>(*f, "cmbBuscar");
        const int filas = grilla->rows();
        control<QPushButton>(*f, "cmdBuscar")->click();
        control<ui::MaskedEdit>(*f, "txtBuscar")->setText(QStringLiteral("472171"));
        control<QPushButton>(*f, "cmdIniBuscar")->click();
        ASSERT_GT(buscadas->listCount(), 0);
        buscadas->setListIndex(0);
        control<ui::ComboBox>(*f, "cmbComerc")->setListIndex(0);
        control<ui::ComboBox>(*f, "cmbARegimen")->setListIndex(0);
        baja->setFocus();
        baja->setText(QStringLiteral("01032001"));
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), baja);
        script_.clear();
        QTest::keyClick(baja, Qt::Key_A, Qt::AltModifier);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << where(s, "Alt+A abrió un menú");
        ASSERT_EQ(grilla->rows(), filas + 1) << where(s, "Alt+A") << script_.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(grilla->textMatrix(filas, 1), QStringLiteral("472171/0"));

        // "&Herramientas": no control of the register shows an "h".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::AltModifier);
        QApplication::processEvents();
        QWidget* menu = QApplication::activePopupWidget();
        EXPECT_EQ(menu ? menu->objectName() : QString(), QStringLiteral("mnuHerramientas")) << where(s, "Alt+H");
        if (menu) menu->close();
        QApplication::processEvents();
    }
}

namespace {

// Letters the forms' own captions give twice in one window, accepted as they stand: by window
// (or menu) and letter, the captions (as shown, trimmed) that may share it.
struct GivenTwice {
    const char* window;
    char key;
    QStringList captions;
};
const GivenTwice kGivenTwice[] = {
    {"menú", 'p', {"Padrón", "Planilla de Datos"}},
    {"Herramientas", 'e', {"Exportación e Importación de Contribuyentes", "Reparar Base de Datos"}},
    {"Ayuda", 'c', {"Contenido", "Acerca de ..."}},
    {"frmPadron", 'i', {"Ingresar", "Iniciar Búsqueda"}},
    {"frmPadron", 'v', {"Volver", "Contribuyente controlado por el  VESKA"}},
    {"frmPadron", 'e', {"Editar", "Eliminar", "Cerrar"}},
    {"frmDeclaraciones", 'e', {"Exento", "Declaración Jurada en Proceso", "Editar", "Eliminar", "Cerrar"}},
    {"frmDeclaraciones", 'i', {"Ingresar", "Cierre de Declaración Jurada"}},
    {"frmDeclaraciones", 'r', {"Rubro 2 - Liquidación Mensual - Final", "Rectificativa", "Otros Créditos"}},
    {"frmDeclaraciones", 'd', {"Otros Débitos", "No deposita Importe"}},
    {"frmDJAnu", 'c', {"Cierre Declaración Jurada", "Cancelar"}},
    {"frmDJAnu", 'e', {"Editar", "Eliminar", "Cerrar"}},
    {"frmImpForm", 'e', {"Eliminar", "Cerrar"}},
    {"frmConsulta34", 'r', {"Rubro 2 - Liquidación Mensual - Final", "Rectificativa", "Otros Créditos"}},
    {"frmConsulta34", 'd', {"Otros Débitos", "No deposita Importe"}},
};

// "where "letter": caption, caption" for each letter that more than one of `captions` shows,
// unless the window's own captions give it so.
QStringList shownTwice(const QString& window, const QString& where, const QList<std::pair<QChar, QString>>& captions)
{
    QMap<QChar, QStringList> by;
    for (const auto& [key, caption] : captions) by[key] << shown(caption).trimmed();
    QStringList out;
    for (auto it = by.cbegin(); it != by.cend(); ++it) {
        if (it.value().size() < 2) continue;
        const bool given = std::any_of(std::begin(kGivenTwice), std::end(kGivenTwice), [&](const GivenTwice& g) {
            return window == QString::fromUtf8(g.window) && it.key() == QLatin1Char(g.key) &&
                   std::all_of(it.value().cbegin(), it.value().cend(), [&](const QString& c) { return g.captions.contains(c); });
        });
        if (!given) out << QStringLiteral("%1 \"%2\": %3").arg(where, QString(it.key()), it.value().join(QStringLiteral(", ")));
    }
    return out;
}

// The letters shown twice in `window` as it shows now, on each page of each of its tab strips.
QStringList lettersShownTwice(QWidget* window)
{
    QStringList out;
    auto check = [&](const QString& page) {
        QList<std::pair<QChar, QString>> captions;
        for (const ui::AccessKey& a : ui::accessKeys(window)) captions << std::pair{a.key, a.caption};
        for (const QString& line : shownTwice(name(window), name(window) + page, captions))
            if (!out.contains(line)) out << line;
    };
    check(QString());
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        if (!tabs->isVisibleTo(window)) continue;
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            check(QStringLiteral(" [%1]").arg(shown(tabs->tabText(i)).trimmed()));
        }
        tabs->setCurrentIndex(was);
    }
    return out;
}

// The same for the main window's menu bar and each of its menus.
QStringList lettersShownTwiceInMenus(frmMain* m)
{
    auto check = [](const QString& where, const QList<QAction*>& actions) {
        QList<std::pair<QChar, QString>> captions;
        for (QAction* a : actions)
            if (a->isVisible() && !a->isSeparator() && !ui::accessKey(a->text()).isNull())
                captions << std::pair{ui::accessKey(a->text()), a->text()};
        return shownTwice(where, where, captions);
    };
    QStringList out = check(QStringLiteral("menú"), m->menuBar()->actions());
    for (QAction* a : m->menuBar()->actions())
        if (a->menu()) out << check(shown(a->text()), a->menu()->actions());
    return out;
}

}  // namespace

// No two controls of one window show the same access key, but where the forms' captions give it
// so: the main window's menus and every window they open (and the windows those open), on each
// tab.
TEST_F(DesktopKeysTest, NoLetterIsShownTwiceInAWindow)
{
    QStringList found;
    QScreen* s = screens().first();
    found << lettersShownTwiceInMenus(mainWindowOn(s));
    for (const char* item : {"mnuIngCont", "mnuFormCM", "mnuCm05", "mnuImport34", "mnuImpCont", "mnuImpDecJur", "mnuImpAnu"}) {
        QWidget* w = openFromMenu(s, item);
        ASSERT_NE(w, nullptr) << item;
        found << lettersShownTwice(w);
        if (auto* f = qobject_cast<frmPadron*>(w)) {
            // The search in place of the pickers, and the two annex windows.
            internals(*f).Mostrar_Busqueda(true);
            found << lettersShownTwice(w);
            internals(*f).Mostrar_Busqueda(false);
            found << lettersShownTwice(control<frmRepresentantes>(*f, "frmRepresentantes"))
                  << lettersShownTwice(control<frmAnexoPadron>(*f, "frmAnexoPadron"));
        }
    }
    internals(*mainWindowOn(s)).Item(QStringLiteral("mnuConsAnt"))->trigger();
    QApplication::processEvents();
    for (QWidget* t : QApplication::topLevelWidgets())
        if (qobject_cast<frmConsulta34*>(t) && t->isVisible()) found << lettersShownTwice(t);
    for (const char* item : {"mnuBakUp", "mnuRestore", "mnuExpImp", "mnuDiscos", "mnudpimancha"}) {
        frmMain* m = mainWindowOn(s);
        script_.modal([&](QDialog* d) {
            d->show();
            QApplication::processEvents();
            found << lettersShownTwice(d);
            d->hide();
            return int(QDialog::Rejected);
        });
        internals(*m).Item(QString::fromLatin1(item))->trigger();
        QApplication::processEvents();
    }
    frmCristal cristal;
    frmObs obs;
    std::unique_ptr<QWidget> log(exchange::frmLog_Ventana());
    for (QWidget* w : std::initializer_list<QWidget*>{&cristal, &obs, log.get()}) {
        w->show();
        QApplication::processEvents();
        found << lettersShownTwice(w);
        w->hide();
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

namespace {

// Escape pressed in the window `abrir` opens (shown and made active) with the focus on each of
// its controls that take the focus in turn; the controls whose Escape left it open, by name.
QStringList escapeFromEveryControl(const std::function<QWidget*()>& abrir)
{
    QStringList open;
    QPointer<QWidget> w = abrir();
    if (!w) return {QStringLiteral("(no se abrió)")};
    QStringList names;
    for (QWidget* c : w->findChildren<QWidget*>())
        if (c->window() == w && c->isVisibleTo(w) && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus))
            names << c->objectName();
    for (int i = 0; i < names.size(); ++i) {
        if (!w) w = abrir();
        if (!w) return open << QStringLiteral("(no se abrió)");
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        (void)QTest::qWaitForWindowActive(w, kLimite);
        // The i-th control that takes the focus (by position: many have no name).
        QWidget* c = nullptr;
        int k = 0;
        for (QWidget* x : w->findChildren<QWidget*>())
            if (x->window() == w && x->isVisibleTo(w) && x->isEnabled() && (x->focusPolicy() & Qt::TabFocus) && k++ == i) c = x;
        if (!c) break;
        const QString what = name(c);
        c->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClick(c, Qt::Key_Escape);
        QApplication::processEvents();
        if (w && w->isVisible()) open << what;
    }
    return open;
}

}  // namespace

// Escape leaves the windows whose close button ("Cerrar", "Salir") only leaves them, as the button
// does, from wherever the focus is: the query screen, the print density window (its close box),
// the drive chooser, the backup, restore and export windows and the representatives window.
TEST_F(DesktopKeysTest, EscapeLeavesTheWindowsThatHaveACloseButton)
{
    QScreen* s = screens().first();
    mainWindowOn(s);
    const auto consultas = [] {
        internals(*frmMain::Existente()).Item(QStringLiteral("mnuConsAnt"))->trigger();
        QApplication::processEvents();
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmConsulta34*>(t); f && f->isVisible()) return t;
        return static_cast<QWidget*>(nullptr);
    };
    EXPECT_EQ(escapeFromEveryControl(consultas).join(QStringLiteral(", ")), QString()) << "frmConsulta34";

    for (const char* item : {"mnudpimancha", "mnuDiscos", "mnuBakUp", "mnuRestore", "mnuExpImp"}) {
        frmMain* m = mainWindowOn(s);
        QStringList open{QStringLiteral("(no se abrió)")};
        script_.modal([&](QDialog* d) {
            open = escapeFromEveryControl([d] { return d; });
            d->hide();
            return int(QDialog::Rejected);
        });
        internals(*m).Item(QString::fromLatin1(item))->trigger();
        QApplication::processEvents();
        EXPECT_EQ(open.join(QStringLiteral(", ")), QString()) << item;
    }
    const int dpi = VarDPI;
    frmMain* m = mainWindowOn(s);
    script_.modal([&](QDialog* d) {
        d->show();
        if (auto* c = d->findChild<QComboBox*>()) c->setCurrentIndex(2);
        (void)escapeFromEveryControl([d] { return d; });
        d->hide();
        return int(QDialog::Rejected);
    });
    internals(*m).Item(QStringLiteral("mnudpimancha"))->trigger();
    EXPECT_EQ(VarDPI, dpi) << "Escape no elige densidad";

    frmRepresentantes* r = representatives();
    EXPECT_EQ(escapeFromEveryControl([r] { return r; }).join(QStringLiteral(", ")), QString()) << "frmRepresentantes";
}

namespace {

// Words of Qt's own dialogs left in English: the source texts of its file, print and page dialogs
// whose Spanish the translation files lack or that a platform puts in by itself.
const QStringList kEnglish = QStringLiteral(
    "Folder File Files Name Size Type Kind Date Modified Look Open Save Cancel Choose Directory "
    "Drive Computer Back Forward Parent Create New List View Detail Print Printer Options "
    "Properties Copies Pages Page Close Collate Reverse Color Grayscale Duplex Orientation "
    "Portrait Landscape Paper Source Margins Output Settings Location Unknown Recent Places Show "
    "Hidden Rename Delete of the to All Selection Current Range Layout Custom").split(QLatin1Char(' '));

// Every text a dialog shows: its title, captions, buttons, list items, tab and group titles, tips
// of its tool buttons, the headings of its views and the cells of their first rows.
QStringList textsOf(QWidget* top)
{
    QStringList out{top->windowTitle()};
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(top)) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) out << l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) out << b->text() << b->toolTip();
        else if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        else if (auto* g = qobject_cast<QGroupBox*>(w)) out << g->title();
        else if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i) out << t->tabText(i);
        else if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
            QAbstractItemModel* m = v->model();
            const QModelIndex root = v->rootIndex();
            for (int c = 0; c < m->columnCount(root); ++c) {
                out << m->headerData(c, Qt::Horizontal).toString();
                for (int r = 0; r < qMin(8, m->rowCount(root)); ++r) out << m->index(r, c, root).data().toString();
            }
        }
    }
    return out;
}

// The English words among the texts.
QStringList english(const QStringList& texts)
{
    QStringList found;
    for (const QString& t : texts)
        for (const QString& word : shown(t).split(QRegularExpression(QStringLiteral("[^\\p{L}]+")), Qt::SkipEmptyParts))
            if (kEnglish.contains(word) && !found.contains(t)) found << t;
    return found;
}

class DesktopDialogsTest : public WindowLayoutTest {
protected:
    // A new folder whose path is `length` characters long, removed at the test's end (at the
    // program's, whichever, when the test never ends): in /tmp, named by digits, and for a long
    // one a folder of c's inside that. Its width as drawn is the same on every run (digits are
    // drawn equally wide), unlike a temporary folder's random letters, which may be drawn a few
    // pixels wider or narrower.
    static QString folderOfLength(int length)
    {
        const QString prefix = "/tmp/";
        const int digits = qMin(8, length - int(prefix.size()));
        if (digits <= 0) return {};
        for (int i = 0; i < 1000; ++i) {
            const QString f = prefix + QString::number(QRandomGenerator::global()->bounded(100000000))
                                           .rightJustified(digits, u'0')
                                           .left(digits);
            if (!QDir().mkdir(f)) continue;
            made().append(f);
            testsupport::removeAtEnd(f);
            if (f.size() >= length) return f;
            const QString inside = f + "/" + QString(length - f.size() - 1, u'c');
            return QDir().mkpath(inside) ? inside : QString();
        }
        return {};
    }
    void TearDown() override
    {
        for (const QString& f : made())
            if (QDir(f).removeRecursively()) testsupport::forgetAtEnd(f);
        made().clear();
        WindowLayoutTest::TearDown();
    }
    static QStringList& made()
    {
        static QStringList folders;
        return folders;
    }
};

}  // namespace

// Where `w` stands against `owner` (global): its frame's centre within a few pixels of the
// owner's (the title bar makes it taller above than below), wholly inside `room`; a window that
// cannot lie whole in `room` centred so (wider or taller than the owner, near its edge) stands
// moved from there only as far as it must. "" when so.
QString placement(QWidget* w, const QRect& owner, const QRect& room)
{
    QString out;
    const QRect f = outer(w);
    // The centres of the frame's places inside the room.
    const auto within = [](int centre, int lo, int hi) { return lo <= hi ? qBound(lo, centre, hi) : centre; };
    const QPoint target(within(owner.center().x(), room.left() + (f.width() - 1) / 2,
                               room.right() + 1 - f.width() + (f.width() - 1) / 2),
                        within(owner.center().y(), room.top() + (f.height() - 1) / 2,
                               room.bottom() + 1 - f.height() + (f.height() - 1) / 2));
    const QPoint off = f.center() - target;
    if (qAbs(off.x()) > 4 || qAbs(off.y()) > 16)
        out += QStringLiteral("%1 no está centrada: %2,%3 de más (%4,%5 %6x%7, por dentro %12,%13 %14x%15, en %8,%9 %10x%11) ")
                   .arg(name(w)).arg(off.x()).arg(off.y())
                   .arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height())
                   .arg(owner.x()).arg(owner.y()).arg(owner.width()).arg(owner.height())
                   .arg(w->geometry().x()).arg(w->geometry().y()).arg(w->geometry().width()).arg(w->geometry().height());
    if (!room.contains(f))
        out += QStringLiteral("%1 (%2,%3 %4x%5) sale de %6,%7 %8x%9")
                   .arg(name(w))
                   .arg(f.x()).arg(f.y())
                   .arg(f.width()).arg(f.height())
                   .arg(room.x()).arg(room.y()).arg(room.width()).arg(room.height());
    return out;
}

// A box of the maximised annual editor stands centred on the editor, wholly on the screen, its
// title bar without minimise or maximise buttons, with the program's icon.
TEST_F(DesktopDialogsTest, MessageBoxesStandCentredOnTheirWindow)
{
    for (QScreen* s : screens()) {
        QWidget* w = openFromMenu(s, "mnuCm05");
        ASSERT_NE(w, nullptr);
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        for (bool maximised : {false, true}) {
            if (maximised) sub->showMaximized();
            QApplication::processEvents();
            // The editor at its size: maximised it fills the area; else it grows to its content
            // a moment after it shows.
            if (maximised) (void)QTest::qWaitFor([&] { return sub->size() == sub->mdiArea()->viewport()->size(); }, kLimite);
            (void)QTest::qWaitFor([&] { return sub->widget()->width() >= sub->widget()->minimumSizeHint().width(); }, kLimite);
            for (QSize was; was != sub->size();) {
                was = sub->size();
                QTest::qWait(50);
            }
            const ui::Message m{QStringLiteral("Debe ingresar el Coeficiente Unificado de la Jurisdicción para poder "
                                               "calcular el impuesto determinado de la declaración jurada !"),
                                ui::Buttons::YesNo, ui::Icon::Question, 2, ui::kAppTitle};
            std::unique_ptr<QMessageBox> box(ui::createMessageBox(m, frmMain::Existente()));
            box->show();
            const QString placed = waitUntilPlaced(box.get());
            ASSERT_EQ(placed.toStdString(), "") << where(s, "caja");
            // Its frame may hold still a while before the box is put in its place.
            const QRect editor(sub->mapToGlobal(QPoint(0, 0)), sub->size());
            (void)QTest::qWaitFor([&] { return placement(box.get(), editor, s->availableGeometry()).isEmpty(); }, kLimite);
            const Qt::WindowFlags f = box->windowFlags();
            EXPECT_FALSE(f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) << where(s, "caja");
            EXPECT_TRUE(f & Qt::CustomizeWindowHint) << where(s, "caja");
            EXPECT_TRUE(s->availableGeometry().contains(outer(box.get())))
                << where(s, "caja") << ": " << outer(box.get()).x() << "," << outer(box.get()).y() << " "
                << outer(box.get()).width() << "x" << outer(box.get()).height();
            const QPoint off = outer(box.get()).center() - editor.center();
            const std::string donde =
                where(s, maximised ? "caja del editor maximizado" : "caja del editor") + ": " +
                placement(box.get(), editor, s->availableGeometry()).toStdString();
            EXPECT_LE(qAbs(off.x()), 4) << donde;
            EXPECT_LE(qAbs(off.y()), 16) << donde;
            EXPECT_EQ(box->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
            shoot(s, maximised ? QStringLiteral("caja-maximizado") : QStringLiteral("caja"));
        }
    }
}

// The same once the window manager has framed and placed `w` and its place has held a moment.
QString settledPlacement(QWidget* w, const QRect& owner, const QRect& room)
{
    if (const QString placed = waitUntilPlaced(w); !placed.isEmpty()) return placed;
    (void)QTest::qWaitFor([&] { return placement(w, owner, room).isEmpty(); }, kLimite);
    return placement(w, owner, room);
}

QRect globalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// A modal window opens centred on its owner, inside the main window's area: the windows of the
// menu items on the main window's area, the density window on the register when the register is
// the active child, the drive chooser on the backup window that opens it.
TEST_F(DesktopDialogsTest, ModalWindowsOpenCentredOnTheirOwner)
{
    for (QScreen* s : screens()) {
        for (const char* item : {"mnuBakUp", "mnuRestore", "mnuExpImp", "mnuDiscos", "mnudpimancha", "mnuIngCont"}) {
            // The last: the density window over the register.
            const bool sobreRegistro = qstrcmp(item, "mnuIngCont") == 0;
            QWidget* registro = sobreRegistro ? openFromMenu(s, item) : nullptr;
            frmMain* m = sobreRegistro ? frmMain::Existente() : mainWindowOn(s);
            ASSERT_TRUE(!sobreRegistro || registro);
            const QRect area = globalRect(internals(*m).mdi->viewport());
            const QRect owner = sobreRegistro ? globalRect(registro->parentWidget()).intersected(area) : area;
            QString found = QStringLiteral("(no se abrió)");
            script_.modal([&](QDialog* d) {
                d->show();
                found = settledPlacement(d, owner, area);
                // The backup window's drive chooser, over the backup window.
                if (qstrcmp(item, "mnuBakUp") == 0)
                    if (auto* b = d->findChild<QPushButton*>(QStringLiteral("cmdBackUp"))) {
                        const QRect archivo = outer(d);
                        QString chooser = QStringLiteral("(sin selector de unidad)");
                        script_.modal([&](QDialog* u) {
                            u->show();
                            chooser = settledPlacement(u, archivo, s->availableGeometry());
                            u->hide();
                            return int(QDialog::Rejected);
                        });
                        b->click();
                        found += chooser;
                    }
                d->hide();
                return int(QDialog::Rejected);
            });
            internals(*m).Item(QLatin1String(sobreRegistro ? "mnudpimancha" : item))->trigger();
            QApplication::processEvents();
            EXPECT_EQ(found.toStdString(), "") << where(s, item);
        }
    }
}

// The representatives window, shown by a check of the register that names one of its boxes (not
// by its button), stands where its button places it: 780 twips from the left and 800 from the top
// of the main window's area, over the register.
TEST_F(DesktopDialogsTest, RepresentativesOpenOverTheRegister)
{
    for (QScreen* s : screens()) {
        auto* f = qobject_cast<frmPadron*>(openFromMenu(s, "mnuIngCont"));
        ASSERT_NE(f, nullptr);
        control<ui::ComboBox>(*f, "cmbMotivo")->setListIndex(4);
        control<ui::ComboBox>(*f, "cmbContribuyentes")->setListIndex(internals(*f).colCuit.value(kCuit04) - 1);
        control<QPushButton>(*f, "cmdEditar")->click();
        // "510 - UTE y Otras" with no representative: its check shows the window on its first tab.
        auto* naturaleza = control<ui::ComboBox>(*f, "cmbNatJur");
        naturaleza->setListIndex(naturaleza->listCount() - 1);
        auto* r = control<frmRepresentantes>(*f, "frmRepresentantes");
        ASSERT_FALSE(r->isVisible());
        EXPECT_FALSE(internals(*r).Validacion());
        ASSERT_TRUE(r->isVisible()) << script_.texts().join(QLatin1Char('\n')).toStdString();
        const QString placed = waitUntilPlaced(r);
        ASSERT_EQ(placed.toStdString(), "") << where(s, "representantes");
        const QRect area = globalRect(internals(*frmMain::Existente()).mdi->viewport());
        const QPoint esperado = area.topLeft() + QPoint(ui::twips(780), ui::twips(800));
        // There, the window's corner: its frame's, or its inside's where the window manager puts
        // the inside where the frame was asked for.
        const auto enSuLugar = [&] {
            return (outer(r).topLeft() - esperado).manhattanLength() <= 2 ||
                   (r->geometry().topLeft() - esperado).manhattanLength() <= 2;
        };
        (void)QTest::qWaitFor(enSuLugar, kLimite);
        EXPECT_TRUE(enSuLugar()) << where(s, "representantes") << ": " << outer(r).x() << ","
                                 << outer(r).y();
        EXPECT_TRUE(area.contains(outer(r))) << where(s, "representantes");
        r->hide();
    }
}

// The query screen, a window of its own beside the main window, stays in front while its print
// question is up: at its corner the screen shows the query screen, not the main window (which a
// window manager raises under a box that belongs to it).
TEST_F(DesktopDialogsTest, QueryScreenStaysInFrontWhileItsBoxIsUp)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) GTEST_SKIP() << "no window lies over another";
    for (QScreen* s : screens()) {
        frmConsulta34* q = queryScreenOn(s);
        ASSERT_NE(q, nullptr);
        control<ui::MaskedEdit>(*q, "mskAnio")->setText(QStringLiteral("2001"));
        control<QPushButton>(*q, "cmd")->click();
        // The closed CM04: a closed declaration has a form to print.
        auto* formularios = control<ui::ComboBox>(*q, "cmbFormularios");
        for (int i = 0; i < formularios->listCount(); ++i)
            if (formularios->list(i).contains(QStringLiteral("Cerrada"))) formularios->setListIndex(i);
        ASSERT_TRUE(control<QPushButton>(*q, "cmdImprimir")->isEnabled())
            << script_.texts().join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(waitUntilPlaced(q).toStdString(), "") << where(s, "consultas");
        const QPoint corner = q->mapToGlobal(QPoint(5, 5));
        QString found = QStringLiteral("(no se abrió)");
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            watch.stop();
            found = waitUntilPlaced(box);
            shoot(s, QStringLiteral("consultas con su pregunta"));
            const QWindow* at = QGuiApplication::topLevelAt(corner);
            if (at != q->windowHandle())
                found += QStringLiteral("en la esquina de la consulta se ve %1")
                             .arg(at ? at->title() : QStringLiteral("nada"));
            box->done(0);
        });
        watch.start();
        ui::setHandler(nullptr);  // the program's own boxes
        control<QPushButton>(*q, "cmdImprimir")->click();
        ui::setHandler(&script_);
        EXPECT_EQ(found.toStdString(), "") << where(s, "pregunta de impresión");
    }
}

// The program's own icon, not Qt's, on the main window and its children.
TEST_F(DesktopDialogsTest, WindowsShowTheProgramsIcon)
{
    ASSERT_FALSE(QApplication::windowIcon().isNull());
    QWidget* w = openFromMenu(screens().first(), "mnuFormCM");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget()->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    EXPECT_EQ(frmMain::Existente()->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
}

// Qt's file dialog, in its three uses, and its printer dialog: wholly on the screen, nothing cut,
// no English word (on a folder in TMPDIR; one wider than the screen is shown as Qt shows a long
// path, the dialog as wide as the screen allows). Both as the program opens them, wherever the
// program lies and whoever's home it is: with the working folder and the home folder at a path of 10 and of 120 characters, the
// printer dialog's file box shows whole the PDF the program writes there (the documents folder and
// a form's file name) and, for a printer that names no file, the file the program offers, and the
// file dialog's "look in" list shows that folder whole; at 220 characters, a path wider than the
// screen, both dialogs still stand wholly on the screen, and the list's tool tip holds the path.
TEST_F(DesktopDialogsTest, FileAndPrintDialogsShowWholeAndInSpanish)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("Carpeta"));
    QFile f(dir.filePath(QStringLiteral("datos.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    for (QScreen* s : screens()) {
        frmMain* m = mainWindowOn(s);
        for (auto kind : {ui::FileRequest::Open, ui::FileRequest::Save, ui::FileRequest::Folder}) {
            std::unique_ptr<QFileDialog> d(
                ui::createFileDialog({kind, QStringLiteral("Seleccione el archivo"), dir.path(), QString()}, m));
            d->setViewMode(QFileDialog::Detail);
            d->show();
            // The folder is read in the background: its entries listed ("Carpeta" in every use).
            auto* model = d->findChild<QFileSystemModel*>();
            ASSERT_TRUE(model);
            (void)QTest::qWaitFor([&] { return model->rowCount(model->index(dir.path())) > 0; }, kLimite);
            const QString what = QStringLiteral("diálogo de archivos %1").arg(int(kind));
            QStringList problems = windowProblems(d.get(), s);
            // The folder lies in TMPDIR, which may be wider than the screen (a long TMPDIR with
            // spaces): then the dialog is as wide as the screen's free area allows, the folder is
            // shown as Qt shows a path its list cannot hold (shortened in the middle), and the
            // list's tool tip holds it whole. Everything else shows whole all the same.
            auto* lista = d->findChild<QComboBox*>(QStringLiteral("lookInCombo"));
            ASSERT_TRUE(lista);
            if (outer(d.get()).width() >= s->availableGeometry().width()) {
                EXPECT_EQ(lista->toolTip().toStdString(), QDir::toNativeSeparators(dir.path()).toStdString()) << where(s, what);
                problems.removeIf([](const QString& p) { return p.startsWith(QLatin1String("lookInCombo \"")); });
            }
            expectWhole(problems, s, what);
            EXPECT_TRUE(english(textsOf(d.get())).isEmpty())
                << where(s, what) << ":\n" << english(textsOf(d.get())).join(QLatin1Char('\n')).toStdString();
        }
    }

    const QString trabajo = QDir::currentPath();
    struct Volver {
        QString carpeta;
        ~Volver()
        {
            QDir::setCurrent(carpeta);
            ui::setPrintFileSuggestion(QString());
        }
    } volver{trabajo};
    for (int largo : {10, 120, 220}) {
        const QString carpeta = folderOfLength(largo);
        ASSERT_EQ(carpeta.size(), largo) << carpeta.toStdString();
        testsupport::ScopedEnv home("HOME", QFile::encodeName(carpeta));
        testsupport::ScopedEnv config("XDG_CONFIG_HOME", QByteArray());
        ASSERT_TRUE(QDir::setCurrent(carpeta));
        const QString documentos = core::documentsFolder();
        ASSERT_TRUE(documentos.startsWith(carpeta + "/")) << documentos.toStdString();
        const QString formulario = core::pdfFileFor(documentos, "CM05", "123456", QDate(2026, 12, 15));
        const QString ofrecido = documentos + "/Formularios.pdf";
        ui::setPrintFileSuggestion(ofrecido);
        // Wider than the screen: the dialog stands wholly on it, its box taking the room the rest
        // leaves.
        const auto enLaPantalla = [&](QScreen* s, QDialog* d, QWidget* caja, const QString& what) {
            const QRect pantalla = s->availableGeometry();
            const QString placed = waitUntilPlaced(d);
            EXPECT_EQ(placed.toStdString(), "") << where(s, what);
            EXPECT_TRUE(pantalla.contains(outer(d)))
                << where(s, what) << ": " << outer(d).x() << "," << outer(d).y() << " " << outer(d).width() << "x"
                << outer(d).height();
            EXPECT_GT(caja->width(), pantalla.width() / 2) << where(s, what);
        };
        for (QScreen* s : screens()) {
            frmMain* m = mainWindowOn(s);
            for (const QString& archivo : {formulario, QString()}) {
                QPrinter printer;
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(archivo);
                std::unique_ptr<QPrintDialog> d(ui::createPrintDialog(&printer, m));
                d->show();
                const QString what = QStringLiteral("diálogo de impresión en una carpeta de %1 caracteres%2")
                                         .arg(largo)
                                         .arg(archivo.isEmpty() ? " sin archivo" : "");
                auto* caja = d->findChild<QLineEdit*>("filename");
                ASSERT_TRUE(caja);
                EXPECT_EQ(caja->text().toStdString(), (archivo.isEmpty() ? ofrecido : archivo).toStdString());
                if (largo > 120) {
                    enLaPantalla(s, d.get(), caja, what);
                    continue;
                }
                expectWhole(windowProblems(d.get(), s), s, what);
                EXPECT_TRUE(english(textsOf(d.get())).isEmpty())
                    << where(s, what) << ":\n" << english(textsOf(d.get())).join(QLatin1Char('\n')).toStdString();
            }
            std::unique_ptr<QFileDialog> d(
                ui::createFileDialog({ui::FileRequest::Open, QStringLiteral("Archivo de Datos"), carpeta, QString()}, m));
            d->show();
            const QString what = QStringLiteral("diálogo de archivos en una carpeta de %1 caracteres").arg(largo);
            auto* lista = d->findChild<QComboBox*>("lookInCombo");
            ASSERT_TRUE(lista);
            EXPECT_EQ(lista->toolTip().toStdString(), QDir::toNativeSeparators(carpeta).toStdString()) << where(s, what);
            if (largo > 120) {
                enLaPantalla(s, d.get(), lista, what);
                continue;
            }
            expectWhole(windowProblems(d.get(), s), s, what);
        }
    }
}

// Qt's file and printer dialogs, as the program opens them, stand centred on the window they
// belong to, inside the main window's area: the printer set-up over the register, the data file's
// dialog over the payments import window. They show a folder: the data file's dialog the folder of
// the last data file, the printer dialog the file it offers in the home folder. At a path of 10
// characters they are narrower than the window; at 200 each grows with the path, wider than the
// window, and stands on the window's centre moved only as far as it must to lie whole in the main
// window's area, or on the screen when wider than that area.
TEST_F(DesktopDialogsTest, FileAndPrintDialogsOpenCentredOnTheirWindow)
{
    const struct {
        const char* item;    // the window's menu item
        const char* button;  // its button that opens the dialog; none: the printer set-up item
        int length;          // of the folder's path
    } cases[] = {{"mnuIngCont", nullptr, 10}, {"mnuImport34", "cmdExaminar", 10},
                 {"mnuIngCont", nullptr, 200}, {"mnuImport34", "cmdExaminar", 200}};
    for (QScreen* s : screens()) {
        for (const auto& c : cases) {
            const QString what = QStringLiteral("%1 en una carpeta de %2 caracteres").arg(c.item).arg(c.length);
            const QString carpeta = folderOfLength(c.length);
            ASSERT_EQ(carpeta.size(), c.length) << carpeta.toStdString();
            testsupport::ScopedEnv home("HOME", QFile::encodeName(carpeta));
            testsupport::ScopedEnv config("XDG_CONFIG_HOME", QByteArray());
            ASSERT_TRUE(ini::writeString(folder() + "vorudiva.ini", "GENERAL", "ArchivoDatos", carpeta + "/pagos.txt"));
            QWidget* w = openFromMenu(s, c.item);
            ASSERT_NE(w, nullptr) << where(s, what);
            frmMain* m = frmMain::Existente();
            const QRect area = globalRect(internals(*m).mdi->viewport());
            const QRect owner = globalRect(w->parentWidget()).intersected(area);
            // Each modal window that comes is looked at and closed: the dialog once placed, any
            // other at once (it is named in the failure).
            QString found = QStringLiteral("(no se abrió)");
            QRect dialog;
            QTimer watch;
            watch.setInterval(20);
            QObject::connect(&watch, &QTimer::timeout, [&] {
                auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!d) return;
                watch.stop();
                if (qobject_cast<QFileDialog*>(d) || qobject_cast<QPrintDialog*>(d)) {
                    found = waitUntilPlaced(d);
                    dialog = outer(d);
                    const bool fits = dialog.width() <= area.width() && dialog.height() <= area.height();
                    if (found.isEmpty()) found = settledPlacement(d, owner, fits ? area : s->availableGeometry());
                } else {
                    found = QStringLiteral("(se abrió %1)").arg(name(d));
                }
                d->done(QDialog::Rejected);
            });
            watch.start();
            ui::setHandler(nullptr);  // the program's own dialogs
            if (c.button) control<QPushButton>(*w, c.button)->click();
            else internals(*m).Item(QStringLiteral("mnuImpresora"))->trigger();
            ui::setHandler(&script_);
            EXPECT_EQ(found.toStdString(), "") << where(s, what);
            if (c.length > 10) EXPECT_GT(dialog.width(), owner.width()) << where(s, what);
            else EXPECT_LT(dialog.width(), owner.width()) << where(s, what);
        }
    }
}
