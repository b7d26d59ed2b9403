#pragma once
// A window's layout as text, to hold it unchanged while its code changes: every widget under the
// window (class, name, the state it was given: own enabled flag, shown or not, focus policy, the
// caption it shows), every layout (class, spacing, margins, stretch, and its items in order with
// their places) and the focus chain. With `geometria` each widget's place and size, its minimum
// and maximum size and its size policy are given too; they depend on the fonts of the machine, so
// the held copy leaves them out and the full dump is only compared on one machine.
//
// A layout test walks a window through its states, gathers volcadoEstado() of each, and holds the
// whole with expectHeldLayout(): VZ_LAYOUT_WRITE set writes the held file afresh, otherwise each
// line is compared with it; VZ_LAYOUT_DUMP_DIR set also gets the full dump of each state.

#include "support/main_window.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

namespace testsupport {

inline QString nombreDe(const QObject* o)
{
    const QString clase = QString::fromLatin1(o->metaObject()->className());
    return o->objectName().isEmpty() ? clase : clase + QLatin1Char(' ') + o->objectName();
}

inline QString rect(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

inline QString margenes(const QMargins& m)
{
    return QStringLiteral("%1,%2,%3,%4").arg(m.left()).arg(m.top()).arg(m.right()).arg(m.bottom());
}

inline void volcarLayout(const QLayout* l, int nivel, QStringList& out, bool geometria)
{
    const QString sangria(nivel * 2, QLatin1Char(' '));
    QString linea = sangria + QStringLiteral("layout ") + nombreDe(l) + QStringLiteral(" spacing=") +
                    QString::number(l->spacing()) + QStringLiteral(" margins=") + margenes(l->contentsMargins());
    if (auto* g = qobject_cast<const QGridLayout*>(l)) {
        QStringList rs, cs;
        for (int r = 0; r < g->rowCount(); ++r) rs << QString::number(g->rowStretch(r));
        for (int c = 0; c < g->columnCount(); ++c) cs << QString::number(g->columnStretch(c));
        linea += QStringLiteral(" rowStretch=") + rs.join(QLatin1Char(',')) + QStringLiteral(" colStretch=") +
                 cs.join(QLatin1Char(','));
    }
    if (geometria) linea += QStringLiteral(" geometry=") + rect(l->geometry());
    out << linea;
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem* it = l->itemAt(i);
        QString lugar;
        if (auto* g = qobject_cast<const QGridLayout*>(l)) {
            int r = 0, c = 0, rs = 0, cs = 0;
            g->getItemPosition(i, &r, &c, &rs, &cs);
            lugar = QStringLiteral("[%1,%2 %3x%4]").arg(r).arg(c).arg(rs).arg(cs);
        } else if (auto* b = qobject_cast<const QBoxLayout*>(l)) {
            lugar = QStringLiteral("[stretch %1]").arg(b->stretch(i));
        }
        lugar += QStringLiteral(" align=") + QString::number(int(it->alignment()));
        if (it->widget()) {
            out << sangria + QStringLiteral("  item ") + lugar + QLatin1Char(' ') + nombreDe(it->widget());
        } else if (it->layout()) {
            out << sangria + QStringLiteral("  item ") + lugar;
            volcarLayout(it->layout(), nivel + 2, out, geometria);
        } else if (it->spacerItem()) {
            const QSize s = it->spacerItem()->sizeHint();
            out << sangria + QStringLiteral("  item ") + lugar +
                       QStringLiteral(" spacer %1x%2").arg(s.width()).arg(s.height());
        }
    }
}

inline QString leyenda(const QWidget* w)
{
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    if (auto* t = qobject_cast<const QTabWidget*>(w)) {
        QStringList ts;
        for (int i = 0; i < t->count(); ++i) ts << t->tabText(i);
        return ts.join(QLatin1Char('|')) + QStringLiteral(" current=") + QString::number(t->currentIndex());
    }
    return QString();
}

inline void volcarWidget(const QWidget* w, const QWidget* ventana, int nivel, QStringList& out, bool geometria)
{
    const QString sangria(nivel * 2, QLatin1Char(' '));
    QString linea = sangria + nombreDe(w) + QStringLiteral(" enabled=") +
                    QString::number(!w->testAttribute(Qt::WA_ForceDisabled)) + QStringLiteral(" shown=") +
                    QString::number(w == ventana || w->isVisibleTo(ventana)) + QStringLiteral(" focus=") +
                    QString::number(int(w->focusPolicy()));
    const QString t = leyenda(w);
    if (!t.isEmpty()) linea += QStringLiteral(" text=\"") + t + QLatin1Char('"');
    // The jurisdiction grid's tip follows the row under the mouse.
    if (!w->toolTip().isEmpty() && w->objectName() != QLatin1String("grdJurisdicciones"))
        linea += QStringLiteral(" tip=\"") + w->toolTip() + QLatin1Char('"');
    if (geometria) {
        const QSizePolicy p = w->sizePolicy();
        linea += QStringLiteral(" geometry=") + rect(w->geometry()) + QStringLiteral(" min=%1x%2 max=%3x%4 policy=%5,%6,%7,%8")
                                                                    .arg(w->minimumWidth())
                                                                    .arg(w->minimumHeight())
                                                                    .arg(w->maximumWidth())
                                                                    .arg(w->maximumHeight())
                                                                    .arg(int(p.horizontalPolicy()))
                                                                    .arg(int(p.verticalPolicy()))
                                                                    .arg(p.horizontalStretch())
                                                                    .arg(p.verticalStretch());
    }
    out << linea;
    if (w->layout()) volcarLayout(w->layout(), nivel + 1, out, geometria);
    for (const QObject* o : w->children()) {
        auto* hijo = qobject_cast<const QWidget*>(o);
        if (hijo && !hijo->isWindow()) volcarWidget(hijo, ventana, nivel + 1, out, geometria);
    }
}

// The window's layout: its widgets and layouts, then its focus chain.
inline QStringList Volcado_Layout(const QWidget* ventana, bool geometria)
{
    QStringList out;
    volcarWidget(ventana, ventana, 0, out, geometria);
    out << QStringLiteral("focus chain:");
    const QWidget* w = ventana;
    for (int n = 0; n < 2000; ++n) {
        w = w->nextInFocusChain();
        if (!w || w == ventana) break;
        if (!ventana->isAncestorOf(w)) continue;
        out << QStringLiteral("  ") + nombreDe(w);
    }
    return out;
}

// The state `estado` of the window: its full dump into VZ_LAYOUT_DUMP_DIR when that is set; the
// dump without places and sizes, headed by the state's name, to be held.
inline QStringList volcadoEstado(const QWidget* ventana, const QString& estado)
{
    const QString dir = qEnvironmentVariable("VZ_LAYOUT_DUMP_DIR");
    if (!dir.isEmpty()) {
        QFile f(QDir(dir).filePath(estado + QStringLiteral(".txt")));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write((Volcado_Layout(ventana, true).join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }
    return QStringList{QStringLiteral("== ") + estado} + Volcado_Layout(ventana, false);
}

// The states gathered held against the file `archivo`, line by line; with VZ_LAYOUT_WRITE set the
// file is written afresh (its folder made if missing) instead.
inline void expectHeldLayout(const QStringList& todo, const QString& archivo)
{
    QFile fijo(archivo);
    if (qEnvironmentVariableIsSet("VZ_LAYOUT_WRITE")) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(archivo).absolutePath()));
        ASSERT_TRUE(fijo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        fijo.write((todo.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        return;
    }
    ASSERT_TRUE(fijo.open(QIODevice::ReadOnly)) << fijo.fileName().toStdString();
    const QStringList esperado = QString::fromUtf8(fijo.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(todo.size(), esperado.size());
    for (int i = 0; i < todo.size(); ++i)
        ASSERT_EQ(todo[i].toStdString(), esperado[i].toStdString()) << "line " << i + 1;
}

// The main window's children closed, so the next test's main window starts with none.
inline void cerrarVentanasHijas()
{
    if (frmMain* m = frmMain::Existente()) {
        for (QMdiSubWindow* sub : testsupport::internals(*m).mdi->subWindowList()) delete sub;
    }
}

}  // namespace testsupport
