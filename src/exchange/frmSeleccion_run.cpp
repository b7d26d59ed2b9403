// The import run: the hidden monthly editor, each ticked record through its import routines, the
// counts, the log and the print offer.

#include "exchange/frmSeleccion.h"

#include "core/busy.h"
#include "core/clock.h"
#include "core/datafiles.h"
#include "core/frmMain.h"
#include "core/menu.h"
#include "core/session.h"
#include "exchange/frmLog.h"
#include "exchange/pagos_archivo.h"
#include "monthly/frmDeclaraciones.h"
#include "platform/help/Help.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"
#include "printing/mancha.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

// The largest log the log window shows.
constexpr qint64 kLogMaximo = 63000;

}  // namespace

QString frmSeleccion::Log_Importacion(const QDateTime& inicio)
{
    return Ruta_Aplicacion() + QStringLiteral("Logs/") + inicio.toString(QStringLiteral("ddMMyyyy_hhmmss")) +
           QStringLiteral(".Log");
}

bool frmSeleccion::Preparar_Editor()
{
    Descargar_Editor();
    auto* editor = qobject_cast<frmDeclaraciones*>(frmDeclaraciones_Ventana());
    if (!editor) return false;
    editor_ = editor;
    // With no active taxpayer (the editor has said so) the editor stays loaded with an empty
    // taxpayer list, so that every ticked record is refused in the log, and the menus stay
    // locked while this window is open.
    if (editor->Ini_Combos()) {
        if (frmMain* m = frmMain::Existente()) m->Colocar(editor, 0, 0, false);
    }
    editor->VarImportacion = true;
    Habilitar_Menues(false);
    return true;
}

void frmSeleccion::Descargar_Editor()
{
    if (!editor_) return;
    frmDeclaraciones* editor = editor_;
    editor_ = nullptr;
    // Unloaded while still importing: its unloading leaves the menus locked for this window.
    editor->VarImportacion = true;
    editor->close();
    delete editor;
}

void frmSeleccion::cmdCargar_Click()
{
    {
        core::Espera espera;
        Preparar_Editor();
    }
    if (lstSeleccion->listCount() == 0) {
        Descargar_Editor();
        ui::beep();
        ui::msgBox(QStringLiteral("No se encuentra ninguna declaración jurada en la selección !"), ui::Buttons::Ok,
                   ui::Icon::Information);
        return;
    }
    lstSeleccion->setListIndex(0);
    Incorporar_Declaraciones();
}

void frmSeleccion::Incorporar_Declaraciones()
{
    QList<int> marcados;
    for (int i = 0; i < lstSeleccion->listCount(); ++i)
        if (lstSeleccion->selected(i)) marcados << i;
    if (marcados.isEmpty()) {
        Descargar_Editor();
        ui::msgBox(QStringLiteral("Debe seleccionar, por lo menos, una declaración Jurada"), ui::Buttons::Ok,
                   ui::Icon::Information);
        return;
    }
    const QString carpeta = Ruta_Aplicacion() + QStringLiteral("Logs");
    if (!core::crearCarpetaDatos(carpeta)) {
        Descargar_Editor();
        ui::msgBox(QStringLiteral("No se pudo crear la carpeta ") + carpeta, ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    if (!editor_ && !Preparar_Editor()) return;

    Habilitar_Botones(false);
    // The ticks stay as they were when the run started.
    for (QWidget* w : std::initializer_list<QWidget*>{lstSeleccion, cmdTodosNI, cmdNingunoNI, cmdInvertirNI})
        w->setEnabled(false);
    int incorporados = 0, rechazados = 0;
    lblIncorporados->setText(QStringLiteral("0"));
    lblNoIncorporados->setText(QStringLiteral("0"));
    formularios_.clear();
    prgImportacion->setRange(0, int(marcados.size()));
    prgImportacion->setValue(0);
    prgImportacion->setTextVisible(true);

    const QString archivoLog = Log_Importacion(Ahora());
    editor_->VarLogFileName = archivoLog;
    editor_->VarImportFileName34 = archivoDatos_;

    bool cambiado = false;
    for (int i : marcados) {
        if (!exchange::Archivo_Sin_Cambios(archivoDatos_, firmaListado_)) {
            cambiado = true;
            break;
        }
        lstSeleccion->setListIndex(i);
        if (Incorporar(i)) ++incorporados;
        else ++rechazados;
        lstSeleccion->setSelected(i, false);
        lblIncorporados->setText(QString::number(incorporados));
        lblNoIncorporados->setText(QString::number(rechazados));
        prgImportacion->setValue(incorporados + rechazados);
        lblIncorporados->repaint();
        lblNoIncorporados->repaint();
        prgImportacion->repaint();
    }
    Descargar_Editor();
    for (QWidget* w : std::initializer_list<QWidget*>{lstSeleccion, cmdTodosNI, cmdNingunoNI, cmdInvertirNI})
        w->setEnabled(true);
    if (cambiado) {
        ui::beep();
        ui::msgBox(QStringLiteral("El archivo de datos cambió después de ser listado. Vuelva a buscar las "
                                  "declaraciones."),
                   ui::Buttons::Ok, ui::Icon::Information);
    }

    const QString resumen = QStringLiteral("Cantidad de declaraciones incorporadas : %1\rCantidad de declaraciones No "
                                           "incorporadas : %2\rCantidad Total : %3")
                                .arg(incorporados)
                                .arg(rechazados)
                                .arg(incorporados + rechazados);
    if (rechazados == 0) {
        ui::msgBox(resumen, ui::Buttons::Ok, ui::Icon::Information);
    } else if (ui::msgBox(resumen + QStringLiteral("\rDesea ver el Log ?"), ui::Buttons::YesNo, ui::Icon::Question) ==
               ui::Yes) {
        Mostrar_Log(archivoLog);
    }
    Imprimir_Formularios();
    formularios_.clear();
    Habilitar_Botones(true);
}

bool frmSeleccion::Incorporar(int item)
{
    frmDeclaraciones* e = editor_;
    const QString t = lstSeleccion->list(item);
    e->VarNumeroLinea = qint32(lstSeleccion->itemData(item));
    e->mskCuit->setText(t.mid(0, 11));
    if (!e->Importar_Buscar_Cont()) return false;
    e->mskAAnio->setText(t.mid(12, 7));
    e->mskACod->setText(t.mid(20, 2));
    if (!e->Importar_Jur()) return false;
    e->cmbJur->setListIndex(Buscar_EnCombo(e->cmbJur, t.mid(23, 3).toLongLong()));
    e->mskFecVenc->setText(t.mid(27, 10));
    if (!e->Valida_Rectifica()) return false;
    if (!e->Importar_Importar()) return false;
    bool huboError = true;
    qint32 numRep = -1;
    bool veska = false;
    qint16 tipo = 0;
    e->Importar_Guardar(huboError, numRep, veska, tipo);
    if (huboError) return false;
    Datos_Form f;
    f.NumForm = QString::number(numRep);
    f.Anexo = veska;
    f.Tipo = tipo;
    formularios_ << f;
    return true;
}

void frmSeleccion::Mostrar_Log(const QString& archivoLog)
{
    QFile f(archivoLog);
    if (!QFileInfo::exists(archivoLog)) {
        ui::msgBox(QStringLiteral("El archivo de log no contiene registros"), ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        ui::msgBox(QStringLiteral("No se pudo abrir el archivo de log : ") + archivoLog, ui::Buttons::Ok,
                   ui::Icon::Information);
        return;
    }
    if (f.size() > kLogMaximo) {
        ui::msgBox(QStringLiteral("El archivo de log es demasiado grande para mostrarlo desde el RV42.\rSi desea verlo "
                                  "puede abrirlo con un editor de texto, el archivo se encuentra en : ") +
                       archivoLog,
                   ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    // The log is written in Latin-1 with CR LF lines.
    QList<QByteArray> lineas = f.readAll().split('\n');
    if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
    QString texto;
    for (const QByteArray& linea : lineas) {
        texto += QString::fromLatin1(linea.endsWith('\r') ? linea.chopped(1) : linea);
        texto += QStringLiteral("\r\n");
    }
    frmLog* log = exchange::frmLog_Ventana();
    help::setContext(log, 4250);
    if (frmMain* m = frmMain::Existente()) m->Colocar(log, 0, 0);
    else log->show();
    log->txtLog->clear();
    log->txtLog->setPlainText(texto);
}

void frmSeleccion::Imprimir_Formularios()
{
    if (formularios_.isEmpty()) return;
    if (ui::msgBox(QStringLiteral("¿Desea imprimir TODOS los formularios generados?"), ui::Buttons::YesNo,
                   ui::Icon::Question) != ui::Yes) {
        ui::msgBox(QStringLiteral("Si desea aplicar criterios de selección diríjase al menú 'Impresión de "
                                  "Formularios'"),
                   ui::Buttons::Ok, ui::Icon::None);
        return;
    }
    for (const Datos_Form& f : formularios_) {
        const QString tipo = QStringLiteral("CM0") + QString::number(f.Tipo);
        if (printing::printRoad()(true, tipo + QStringLiteral(".rpt"), tipo, f.NumForm, false, Cant_Copias(f.Tipo, f.Anexo),
                                  false))
            continue;
        ui::beep();
        if (ui::msgBox(QStringLiteral("Hubo un error al intentar imprimir el reporte\r¿Desea continuar?"),
                       ui::Buttons::YesNo, ui::Icon::Critical) == ui::No)
            break;
    }
}
