// The annex's check before the register saves: a transfer, merger or split communicated by the
// register's motive must name its counterpart (the buyer or taker, the absorbing company, or at
// least two new companies).

#include "annexes/frmAnexoPadron.h"

#include "base/text.h"
#include "base/validators.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Focus.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"

#include <cmath>

namespace {

bool enBlanco(const QString& t)
{
    return t.trimmed().isEmpty();
}

// A CUIT box read as a whole number and written back without leading zeros: a CUIT that begins
// with 0, or has fewer than eleven digits, is not valid.
bool cuitValido(const ui::MaskedEdit* m)
{
    const qint64 n = qint64(std::llround(leadingNumber(m->rawText())));
    return Valida_Cuit(QString::number(n));
}

}  // namespace

bool frmAnexoPadron::fallar(const QString& mensaje, QWidget* foco)
{
    Mostrar();
    ui::beep();
    ui::msgBox(mensaje, ui::Buttons::Ok, ui::Icon::Information);
    ui::setFocusIfUsable(foco);
    return false;
}

bool frmAnexoPadron::Validacion()
{
    const QChar motivo = registro_.letraMotivo();
    if (motivo == QLatin1Char('F')) {
        if (!registro_.conTransferencia()) return true;
        // Some activity after the principal one must have ceased to be transferred.
        const QStringList bajas = registro_.fechasBaja();
        bool alguna = false;
        for (int i = 1; i < bajas.size() && !alguna; ++i) alguna = !enBlanco(bajas[i]);
        if (!alguna) {
            registro_.irAActividades();
            ui::beep();
            ui::msgBox(QStringLiteral("Debe indicar la fecha de baja de al menos una actividad para realizar la "
                                      "transferencia"),
                       ui::Buttons::Ok, ui::Icon::Information);
            registro_.irATransferencia();
            return false;
        }
    } else if (motivo == QLatin1Char('G')) {
        if (registro_.opcionCese() <= 0) return true;
    } else {
        return true;
    }

    switch (SSTab1->tab()) {
    case 0:
    case 1:
        return validarContraparte(SSTab1->tab());
    case 2:
        return validarEscision();
    default:
        return true;
    }
}

bool frmAnexoPadron::validarContraparte(int k)
{
    if (enBlanco(mskCRSoc[k]->rawText()))
        return fallar(QStringLiteral("Ingrese el Apellido y Nombres o Razón Social"), mskCRSoc[k]);
    if (!cuitValido(mskCuit[k])) return fallar(QStringLiteral("Ingrese un Nº de CUIT"), mskCuit[k]);
    if (mskCuit[k]->rawText().trimmed() == registro_.cuitTexto().trimmed())
        return fallar(QStringLiteral("Ingrese un Nº de CUIT distinto al del Contribuyente"), mskCuit[k]);
    if (enBlanco(mskNumInsc[k]->rawText()))
        return fallar(QStringLiteral("Ingrese un Nº de Inscripción en Ingresos Brutos"), mskNumInsc[k]);
    if (!Valida_FechaDigitos(mskFTP[k]->rawText()))
        return fallar(QStringLiteral("Ingrese una Fecha de Toma de Posesión"), mskFTP[k]);
    if (enBlanco(mskCCalle[k]->rawText()))
        return fallar(QStringLiteral("Ingrese la Calle del Domicilio Sede"), mskCCalle[k]);
    if (enBlanco(mskCCdp[k]->rawText())) return fallar(QStringLiteral("Ingrese un Código Postal"), mskCCdp[k]);
    if (enBlanco(mskCLocalidad[k]->rawText()))
        return fallar(QStringLiteral("Ingrese una Localidad"), mskCLocalidad[k]);
    if (enBlanco(cmbCProv[k]->text())) return fallar(QStringLiteral("Ingrese una Provincia"), cmbCProv[k]);
    return true;
}

bool frmAnexoPadron::validarEscision()
{
    // Company r: name mskEE(3r), inscription number mskEE(3r + 1), CUIT mskEE(3r + 2). A box is
    // filled when it holds any text, blanks included.
    auto nombre = [this](int r) { return mskEE[size_t(3 * r)]; };
    auto inscripcion = [this](int r) { return mskEE[size_t(3 * r + 1)]; };
    auto cuit = [this](int r) { return mskEE[size_t(3 * r + 2)]; };

    QList<int> completas;
    for (int r = 0; r < 3; ++r) {
        const bool conNombre = !nombre(r)->rawText().isEmpty();
        const bool conCuit = !cuit(r)->rawText().isEmpty();
        if (conNombre && conCuit) completas << r;
        else if (conCuit) return fallar(QStringLiteral("Ingrese la Razón Social"), nombre(r));
        else if (conNombre) return fallar(QStringLiteral("Ingrese el Número de CUIT"), cuit(r));
        else if (!inscripcion(r)->rawText().isEmpty())
            return fallar(QStringLiteral("Complete todos los datos"), nombre(r));
    }

    const QString propia = registro_.cuitTexto().trimmed();
    for (int r = 0; r < 3; ++r) {
        const QString c = cuit(r)->rawText().trimmed();
        if (c.isEmpty()) continue;
        if (c == propia)
            return fallar(QStringLiteral("El Nº de CUIT de las Empresas debe ser distinto al del Contribuyente"), cuit(r));
        for (int o = 0; o < 3; ++o)
            if (o != r && cuit(o)->rawText() == cuit(r)->rawText())
                return fallar(QStringLiteral("Los Nº de CUIT de las Empresas deben ser distintos entre sí"), cuit(r));
    }

    if (completas.size() < 2)
        return fallar(QStringLiteral("Debe completar al menos los datos de dos empresas"), mskEE[0]);

    for (int r : completas) {
        if (enBlanco(nombre(r)->rawText())) return fallar(QStringLiteral("Ingrese la Razón Social"), nombre(r));
        if (!cuitValido(cuit(r))) return fallar(QStringLiteral("Ingrese un Nº de CUIT"), cuit(r));
        if (enBlanco(inscripcion(r)->rawText()))
            return fallar(QStringLiteral("Ingrese el Nº de Incripción en Ingresos Brutos"), inscripcion(r));
    }
    return true;
}
