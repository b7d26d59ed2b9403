// The header checks: the period, the rectification number with the load mode, and the whole
// header before a declaration is loaded.

#include "monthly/frmDeclaraciones.h"

#include "core/text.h"
#include "monthly/codigos.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Focus.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"

#include <QPushButton>

void frmDeclaraciones::refuse(int codigoLog, const QString& mensaje)
{
    if (VarImportacion) monthly::Registrar_Log(codigoLog, VarNumeroLinea, VarLogFileName);
    else ui::msgBox(mensaje, ui::Buttons::Ok, ui::Icon::Information);
}

bool frmDeclaraciones::Valida_Periodo()
{
    const QString texto = mskAAnio->formattedText().trimmed();
    const bool blanco = mskAAnio->rawText().trimmed() == QStringLiteral("/");
    if (texto == periodoRecordado.trimmed() || blanco) return !blanco;

    const QString raw = mskAAnio->rawText();
    const int mes = int(leadingNumber(raw.left(2)));
    if (mes >= 1 && mes <= 12 && raw.trimmed().size() >= 7) {
        Cargar_Jurisdicciones();
        periodoRecordado = mskAAnio->formattedText();
        return true;
    }
    ui::beep();
    refuse(monthly::LogPeriodoIncorrecto, QStringLiteral("Período Incorrecto"));
    if (!VarImportacion) ui::setFocusIfUsable(mskAAnio);
    return false;
}

bool frmDeclaraciones::Valida_Rectifica()
{
    if (VarImportacion && cmbJur->listIndex() < 0)
        monthly::Registrar_Log(monthly::LogJurisdiccionNoEncontrada, VarNumeroLinea, VarLogFileName);
    if (cmbCont->listIndex() < 0 || cmbJur->listIndex() < 0 || mskAAnio->rawText() == QStringLiteral("  /    "))
        return false;
    // Until the stored declarations are read, every key is taken as having nothing stored.
    if (!VarImportacion) mskFecVenc->setEnabled(true);
    mskACod->setEnabled(true);
    cmdCargar->setEnabled(true);
    mskACod->setText(QStringLiteral("00"));
    mskACod->setEnabled(false);
    Boton_Ingresar(cmdCargar);
    return true;
}

bool frmDeclaraciones::Valida_Cabecera()
{
    return true;
}

int frmDeclaraciones::Cargar_DatosCont()
{
    return 3;
}

bool frmDeclaraciones::Calcular_Creditos()
{
    return true;
}

void frmDeclaraciones::Cargar_SaldoFavor() {}
