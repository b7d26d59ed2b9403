#pragma once
// The small builders the monthly editor and the query screen of advances share (frmDeclaraciones
// and frmConsulta34): named controls, widths, amount boxes and totals, and the layout of a kind.
// Their settlement panel is monthly::PanelLiquidacion.

#include "monthly/model/declaracion.h"

#include <QString>

class QWidget;

namespace ui {
class FlexGrid;
class MaskedEdit;
class TabStrip;
class ValueLabel;
}  // namespace ui

namespace monthly {

// Names a control for the window's code and tests.
template <class W>
W* nombrar(W* w, const char* nombre)
{
    w->setObjectName(QLatin1String(nombre));
    return w;
}

// A box `caracteres` zero digits wide, with room for its frame.
void Ancho_Caracteres(QWidget* w, int caracteres);

// An amount box: a plain box of at most `largo` characters, its text right-aligned.
ui::MaskedEdit* Caja_Importe(QWidget* parent, const char* nombre, int largo = 25);
// A computed amount: a sunken label, right-aligned.
ui::ValueLabel* Etiqueta_Total(QWidget* parent, const char* nombre);

// The texts of Formatear_Importe and Formatear_Impuesto for the windows: an amount too long for its
// text also beeps and shows the warning "Overflow. Verifique longitud de los campos !" first.
QString Texto_Importe(const Importe& importe, int decimales = 2);
QString Texto_Impuesto(const QString& base, const QString& alicuota);

// The layout of a kind: Rubro 1's tab caption and the grid's base heading, the CM03 or CM04 tab
// the only one available, and the CM04 frame shown only for a CM04.
void Mostrar_Tipo(ui::TabStrip* SSTab1, ui::FlexGrid* grdRubro1, ui::TabStrip* sstCM, QWidget* fraCm04, bool cm04);

}  // namespace monthly
