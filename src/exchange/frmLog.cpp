/*
 * Builds the read-only log window and keeps one instance of it through frmLog_Ventana.
 * Form_Activate and Form_Deactivate switch between the two help files. They are driven by the MDI
 * area's activation once the window sits in a subwindow, and also by plain window activation
 * events. cerrando_ is set by closeEvent and stops the switch back to the main help file while the
 * window closes.
 */
#include "exchange/frmLog.h"

#include "platform/help/Help.h"
#include "platform/ui/Mdi.h"
#include "platform/ui/Twips.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// A guarded pointer: it turns null when the window, deleted on close, is destroyed, so
// frmLog_Ventana then builds a new one.
QPointer<frmLog> g_log;

const QString kAyudaAnticipos = QStringLiteral("RV42_ACT2014.HLP");
const QString kAyudaPrincipal = QStringLiteral("RV42.HLP");

}  // namespace

frmLog::frmLog(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmLog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Log - Importación"));
    help::setContext(this, 4250);

    txtLog = new QPlainTextEdit(this);
    txtLog->setObjectName(QStringLiteral("txtLog"));
    txtLog->setReadOnly(true);
    txtLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The background of a scroll bar, as a log that is only read.
    QPalette p = txtLog->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    txtLog->setPalette(p);
    txtLog->setGeometry(ui::twips(120), ui::twips(120), ui::twips(8400), ui::twips(4800));

    cmdAceptar = new QPushButton(QStringLiteral("    &Aceptar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar->setGeometry(ui::twips(3720), ui::twips(5040), ui::twips(1500), ui::twips(420));
    connect(cmdAceptar, &QPushButton::clicked, this, &frmLog::cmdAceptar_Click);

    setFixedSize(ui::twips(8640), ui::twips(5580));
    help::setActivationRule(this, [this] { Form_Activate(); });
}

void frmLog::cmdAceptar_Click()
{
    close();
}

void frmLog::Form_Activate()
{
    help::setHelpFile(kAyudaAnticipos);
}

void frmLog::Form_Deactivate()
{
    // While the window is closing, the deactivation that follows leaves the help file as it is.
    if (!cerrando_) help::setHelpFile(kAyudaPrincipal);
}

bool frmLog::event(QEvent* e)
{
    if (e->type() == QEvent::ParentChange) {
        if (auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            // Fixed dialog border: no minimise or maximise box.
            marco->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
            // From here on, the MDI area's activation of this subwindow calls Form_Activate and
            // Form_Deactivate.
            ui::followMdiActivation(this, [this] { Form_Activate(); }, [this] { Form_Deactivate(); });
        }
    } else if (e->type() == QEvent::WindowActivate) {
        Form_Activate();
    } else if (e->type() == QEvent::WindowDeactivate) {
        Form_Deactivate();
    }
    return QWidget::event(e);
}

void frmLog::closeEvent(QCloseEvent* e)
{
    // Set before the window goes, so Form_Deactivate skips its switch during the close.
    cerrando_ = true;
    e->accept();
}

namespace exchange {

frmLog* frmLog_Ventana()
{
    if (!g_log) g_log = new frmLog;
    return g_log;
}

}  // namespace exchange
