// The payments import's entry points: the import window writes a record's key into the header
// boxes and calls Importar_Buscar_Cont, Importar_Jur, Valida_Rectifica, Importar_Importar and
// Importar_Guardar in turn; the window finds the record again in the payments file, writes its
// amounts and activities, and saves it closed with its staged form. Refusals go to the import log.

#include "monthly/frmDeclaraciones.h"

#include "core/busy.h"
#include "core/importlog.h"
#include "core/numbers.h"
#include "core/session.h"
#include "monthly/codigos.h"
#include "monthly/declaracion.h"
#include "monthly/registro_pagos.h"
#include "monthly/staging.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/OptionGroup.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QRadioButton>

#include <optional>

namespace {

const QString kLargoIncorrecto =
    QStringLiteral("Error. El tamaño de la linea del archivo de entrada no es el especificado");

void escribir(ui::MaskedEdit* caja, const Decimal& valor, int decimales = 2)
{
    caja->setText(Formato_Numero(valor, decimales));
}

// Sets one option button of a group as the record says: on selects it, off clears it when it is
// the selected one.
void opcion(ui::OptionGroup* g, int i, bool on)
{
    if (on) g->setSelected(i);
    else if (g->isSelected(i)) g->clear();
}

// The reads of one import step under one shared lock of the file (db::ReadGroup): a step reads a
// dozen rows, and taking the lock for each statement costs more than reading them. The steps wait
// for nobody on their usual path (refusals go to the log); the save's transaction ends the group.
class LecturasDelPaso {
public:
    LecturasDelPaso() { if (dbVorudiva) grupo_.emplace(*dbVorudiva); }
private:
    std::optional<db::ReadGroup> grupo_;
};

}  // namespace

bool frmDeclaraciones::Importar_Buscar_Cont()
{
    const QString cuit = mskCuit->rawText();
    if (!cuit.trimmed().isEmpty() && Busca_CmbCont(colCuit, cuit)) {
        if (cmbCont->listIndex() >= 0 && contribuyente().Cuit == cuit) return true;
        const int n = colCuit.value(cuit);
        mskCuit->setText(colDatos.item(n).Cuit);
        cmbCont->setListIndex(n - 1);
        return true;
    }
    monthly::Registrar_Log(monthly::LogCuitNoEncontrado, VarNumeroLinea, VarLogFileName, cuit);
    cmbCont->setListIndex(-1);
    cmbJur->setListIndex(-1);
    return false;
}

bool frmDeclaraciones::Importar_Jur()
{
    LecturasDelPaso lecturas;
    return Valida_Periodo();
}

bool frmDeclaraciones::Importar_Importar()
{
    LecturasDelPaso lecturas;
    if (!Valida_Cabecera()) return false;
    if (!Cargar_Actividades()) return false;
    SSTab1_Click();
    if (Leer_Registro()) return true;
    grdRubro1->setRows(2);
    for (int c = 0; c < grdRubro1->cols(); ++c) grdRubro1->setTextMatrix(1, c, QString());
    return false;
}

bool frmDeclaraciones::Leer_Registro()
{
    monthly::ClavePagos clave;
    clave.cuit = mskCuit->rawText().toLatin1();
    clave.periodoRectifica = (QString(mskAAnio->rawText()).remove(QLatin1Char('/')) + mskACod->rawText()).toLatin1();
    clave.jurisdiccion = jurisdiccion();
    const monthly::BusquedaPagos b = indicePagos_.buscar(VarImportFileName34, clave);
    switch (b.estado) {
    case monthly::BusquedaPagos::NoEncontrado:
    case monthly::BusquedaPagos::NoSeAbre:
        monthly::Registrar_Log(monthly::LogDatoNoEncontrado, VarNumeroLinea, VarLogFileName);
        return false;
    case monthly::BusquedaPagos::LargoIncorrecto:
        ui::beep();
        ui::msgBox(kLargoIncorrecto, ui::Buttons::Ok, ui::Icon::Critical);
        Grabar_Log(kLargoIncorrecto, VarNumeroLinea, VarLogFileName, 0);
        Grabar_Log(QStringLiteral("---- Proceso Abortado ----"), VarNumeroLinea, VarLogFileName, 0);
        return false;
    case monthly::BusquedaPagos::Encontrado: break;
    }
    const monthly::RegistroPagos& r = b.registro;

    // The activity blocks onto the grid rows of the period.
    for (const monthly::ActividadPagos& a : r.actividades) {
        const QString codigo = a.actividad + QLatin1Char('/') + a.tratamiento;
        int fila = -1;
        for (int j = 1; j < grdRubro1->rows(); ++j) {
            if (grdRubro1->textMatrix(j, 1).trimmed() == codigo && grdRubro1->textMatrix(j, 0) == a.articulo) {
                fila = j;
                break;
            }
        }
        if (fila < 0) {
            if (a.vacia()) continue;
            monthly::Registrar_Log(monthly::LogActividadNoEncontrada, VarNumeroLinea, VarLogFileName,
                                   codigo + QStringLiteral(" con artículo nro.: ") + a.articulo +
                                       QStringLiteral(" del régimen"));
            return false;
        }
        grdRubro1->setRowCol(fila, 0);
        grdRubro1->setColSel(grdRubro1->cols() - 1);
        grdRubro1->setTextMatrix(fila, 3, Formato_Numero(a.base, 2));
        grdRubro1->setTextMatrix(fila, 4, Formato_Numero(a.alicuota, 2));
        grdRubro1->setTextMatrix(fila, 5, Formato_Numero(a.base * a.alicuota / Decimal(100), 2));
        chkExento->setChecked(a.exento);
    }

    // Character of the presentation, in the record's order.
    opcion(optCaracter, 0, r.caracter == QStringLiteral("01"));
    opcion(optCaracter, 1, r.caracter.startsWith(QLatin1Char('2')));
    opcion(optMotivo, 0, r.caracter == QStringLiteral("21"));
    opcion(optMotivo, 1, r.caracter == QStringLiteral("22"));
    chkPaga->setChecked(r.noDeposita);

    // The record carries only its own kind's panel: the other one is emptied as a new declaration
    // has it, so that what a previous record of the run left there is not stored with this one.
    if (VarTipoDeclaracion == 4) {
        txtTotIngPais->setText(QString());
        txtCoefUni->setText(QString());
    } else {
        for (ui::MaskedEdit* m : {txtAnticipo04, txtRetYPers04, txtOtros04}) m->setText(Formato_Numero(0, 2));
        for (ui::MaskedEdit* m : {txt4Suma[0], txt4Suma[1], lbl4Base, txt4Base, lbl4Impuesto, txt4Impuesto})
            m->setText(QString());
    }
    if (VarTipoDeclaracion == 4) {
        escribir(txtAnticipo04, r.anticipo04);
        escribir(txtRetYPers04, r.retYPers04);
        escribir(txtOtros04, r.otros04);
        escribir(txt4Suma[0], r.suma04);
        escribir(lbl4Base, r.base04);
        escribir(lbl4Impuesto, r.impuesto04);
        escribir(txt4Suma[1], r.sumaTodas04);
        escribir(txt4Base, r.baseTodas04);
        escribir(txt4Impuesto, r.impuestoTodas04);
    } else {
        escribir(txtTotIngPais, r.totIngPais);
        escribir(txtCoefUni, r.coefUni, 4);
    }
    const std::array<ui::MaskedEdit*, monthly::pagos::kCantRubro2> rubro2{
        txtBonosPNB,    txtCompensaPNB,  txtOtrosPNB,   txtAdicionalOC, txtSaldoOC,    txtOtrosOC,   txtAdicionalOD,
        txtRecargosOD,  txtOtrosOD,      txtRetenciones, txtPercepciones, txtSaldoFavor, txtIntereses, txtCredAnt};
    for (size_t i = 0; i < rubro2.size(); ++i) escribir(rubro2[i], r.rubro2[i]);

    Calcular_Creditos();
    Calcular_TotalRubro1();
    return true;
}

void frmDeclaraciones::Importar_Guardar(bool& bHuboError, qint32& lNumRep, bool& bVeska, qint16& iTipoForm)
{
    optCierre->setSelected(1);
    bHuboError = true;
    LecturasDelPaso lecturas;
    if (Valida_Cierre()) {
        // The form staged and the declaration saved closed in one transaction: a declaration is
        // saved only with its staged form, and when either write fails nothing of the record
        // stays (a form whose declaration was not saved never becomes printable).
        qint64 numRep = -1;
        Mostrar_Espera();
        monthly::FormularioCM0304 f;
        if (Armar_Reporte(f)) {
            bool escrito = false;
            try {
                db::Database& base = Base();
                db::Transaction t(base);
                numRep = monthly::Escribir_Formulario(base, f);
                escrito = true;
                VarNumRep = qint32(numRep);
                if (numRep > 0) {
                    monthly::Escribir_Declaracion(base, Guardar_Dec());
                    t.commit();
                    bHuboError = false;
                }
            } catch (const db::Exception&) {
                // Rolled back already: the same messages as the two separate writes give.
                if (escrito) Error_Info();
                else Error_Reporte();
            }
            if (bHuboError) VarNumRep = -1;
            Quitar_Espera();
        }
        lNumRep = qint32(numRep);
        bVeska = contribuyente().Veska == 1;
        iTipoForm = VarTipoDeclaracion;
    }
    mskAAnio->setText(QStringLiteral("  /    "));
    QCoreApplication::processEvents();
}
