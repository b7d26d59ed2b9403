#pragma once
// Helpers every window uses on its controls: the amount text with its overflow warning, the mode
// button family, whole-text and list selection, the combo search by item data, and the taxpayer
// combo filled with its two keyed collections (core/contribuyentes.h, included here for the
// windows).

#include "base/contribuyentes.h"
#include "base/numbers.h"

#include <QString>

class QAbstractButton;
class QWidget;

namespace ui {
class ComboBox;
class ListBox;
}  // namespace ui

// The amount text of Formatear_Numero (core/numbers.h); a value too long for one also beeps and
// shows the warning "Overflow. Verifique longitud de los campos !" before the zero text is given.
QString Formato_Numero(const QVariant& valor, int decimales = 2);
QString Formato_Numero(const QString& valor, int decimales = 2);
QString Formato_Numero(const char* valor, int decimales = 2);
QString Formato_Numero(const Decimal& valor, int decimales = 2);
QString Formato_Numero(double valor, int decimales = 2);
QString Formato_Numero(int valor, int decimales = 2);
QString Formato_Numero(long long valor, int decimales = 2);
QString Formato_Numero(long valor, int decimales = 2);

namespace core {
// The overflow warning: a beep and the box "Overflow. Verifique longitud de los campos !", `veces`
// times (none for 0). A window shows it for each amount that plain code it ran reported too long
// for its text.
void avisarDesborde(int veces = 1);
// The text of `numero`, after the overflow warning when it overflowed.
QString textoAvisado(const TextoNumero& numero);
}  // namespace core

// The mode button: caption "  &Ingresar" / "  &Editar" / "  &Eliminar" and the picture alta.bmp /
// modif.bmp / quitar.bmp of the program folder (none when the file is missing). Nothing happens
// when the button already has the caption.
void Boton_Ingresar(QAbstractButton* boton);
void Boton_Editar(QAbstractButton* boton);
void Boton_Eliminar(QAbstractButton* boton);

// Runs pending events, then selects the whole text of the control that has the focus.
void Seleccionar_Texto();
// The same for `control`; a masked box by the length of its formatted text. Anything that is not
// a text box is left alone.
void Seleccionar_Control(QWidget* control);
// modo 1 selects every entry, 2 inverts each entry's selection, any other value clears them;
// then a non-empty list makes its first entry current.
void Seleccionar_Lista(ui::ListBox* lista, int modo);

// The index of the first entry whose item data is `itemData` (-1 when none); with a non-blank
// `texto`, the first entry from there on whose trimmed text equals it trimmed (-1 when none).
int Buscar_EnCombo(ui::ComboBox* combo, qint64 itemData, const QString& texto = QString());

// Fills `combo` with every taxpayer by business name (Spanish order, case-insensitive) and
// replaces the two collections; "Todos" first when asked. True when at least one taxpayer was
// listed (the combo is then enabled, with no entry chosen); false leaves it disabled. Database
// failures reach the caller as db::Exception, with the combo and the collections left empty.
bool Cargar_Contribuyentes(ui::ComboBox* combo, ColDatos& colDatos, ColCuit& colCuit,
                           bool incluirTodos = false);
// The editors' first loading step: Cargar_Contribuyentes without "Todos"; false, with the busy
// state ended, after the error box (a database failure) or after a beep and the information box
// `sinContribuyentes` (no taxpayer).
bool Cargar_Contribuyentes_Editor(ui::ComboBox* combo, ColDatos& colDatos, ColCuit& colCuit,
                                  const QString& sinContribuyentes);
