/*
 * Builds the named, right-aligned amount boxes and sunken total labels both windows place, and
 * turns formatted amounts into the windows' text through core::textoAvisado. Mostrar_Tipo switches
 * a window between its CM03 and CM04 layout by changing captions and headings, choosing the CM tab
 * and showing or hiding the CM04 frame.
 */
#include "monthly/pantalla.h"

#include "core/controls.h"
#include "monthly/model/rubro1.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Layout.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/ValueLabel.h"

#include <QFrame>

namespace monthly {

void Ancho_Caracteres(QWidget* w, int caracteres)
{
    // The width is the advance of one '0' in the control's own font times the count, plus 14
    // pixels for the frame: with a 7-pixel '0', 10 characters give 84.
    w->setFixedWidth(w->fontMetrics().horizontalAdvance(QLatin1Char('0')) * caracteres + 14);
}

QString Texto_Importe(const Importe& importe, int decimales)
{
    return core::textoAvisado(Formatear_Importe(importe, decimales));
}

QString Texto_Impuesto(const QString& base, const QString& alicuota)
{
    return core::textoAvisado(Formatear_Impuesto(base, alicuota));
}

ui::MaskedEdit* Caja_Importe(QWidget* parent, const char* nombre, int largo)
{
    auto* m = nombrar(ui::maskedBox(parent, QString(), largo), nombre);
    m->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return m;
}

ui::ValueLabel* Etiqueta_Total(QWidget* parent, const char* nombre)
{
    auto* l = nombrar(new ui::ValueLabel(parent), nombre);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    return l;
}

void Mostrar_Tipo(ui::TabStrip* SSTab1, ui::FlexGrid* grdRubro1, ui::TabStrip* sstCM, QWidget* fraCm04, bool cm04)
{
    SSTab1->setTabText(0, cm04 ? QStringLiteral("   Rubro 1 - Base Imponible Acumulada e Impuesto del Mes a &Liquidar   ")
                               : QStringLiteral("       Rubro 1 - Base Imponible e Impuesto del Mes a &Liquidar       "));
    grdRubro1->setTextMatrix(0, 3, cm04 ? QStringLiteral("Base Imponible Acumulada") : QStringLiteral("Base Imponible"));
    grdRubro1->setFixedAlignment(3, Qt::AlignCenter);
    // CM04 selects tab 1 and CM03 selects tab 0, and 1 - tab names the other one. For a CM03 this
    // makes tab 0 available and current, then makes tab 1 unavailable.
    const int tab = cm04 ? 1 : 0;
    sstCM->setTabAvailable(tab, true);
    sstCM->setTab(tab);
    sstCM->setTabAvailable(1 - tab, false);
    fraCm04->setVisible(cm04);
}

}  // namespace monthly
