#include "monthly/pantalla.h"

#include "platform/ui/Layout.h"

namespace monthly {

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

QString Monto_Guardado(const db::Recordset& r, const char* columna, const QString& nulo, int decimales)
{
    const QVariant x = r.value(QLatin1String(columna));
    return x.isNull() ? nulo : Formato_Numero(x.toDouble(), decimales);
}

}  // namespace monthly
