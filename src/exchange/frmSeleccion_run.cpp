// The import run: each ticked record read where the listing found it and imported by the monthly
// import's plain functions (monthly/importacion.h), the counts, the log and the print offer.

#include "exchange/frmSeleccion.h"

#include "core/busy.h"
#include "base/clock.h"
#include "base/datafiles.h"
#include "base/importlog.h"
#include "core/menu.h"
#include "core/session.h"
#include "core/shell.h"
#include "exchange/frmLog.h"
#include "exchange/pagos_archivo.h"
#include "monthly/model/codigos.h"
#include "monthly/mensajes.h"
#include "monthly/model/importacion.h"
#include "monthly/model/registro_pagos.h"
#include "platform/help/Help.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListControls.h"
#include "printing/mancha.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <chrono>

namespace {

// The largest log the log window shows.
constexpr qint64 kLogMaximo = 63000;

// How often a run paints its counts and handles the window's events.
constexpr std::chrono::milliseconds kPintado{200};

const QString kLargoIncorrecto =
    QStringLiteral("Error. El tamaño de la linea del archivo de entrada no es el especificado");

}  // namespace

// The ticked records read where the listing found them, in one pass over the data file: the
// lines are asked for in ascending order.
class frmSeleccion::Registros {
public:
    explicit Registros(const QString& ruta) : archivo_(ruta), lineas_(archivo_) { archivo_.open(QIODevice::ReadOnly); }
    // The line numbered `numero`; false when the file ends before it or cannot be read.
    bool leer(qint64 numero, QByteArray& linea, bool& larga)
    {
        qint64 offset = 0;
        while (numero_ < numero)
            if (!lineas_.siguiente(numero_, offset, linea_, larga_)) return false;
        if (numero_ != numero) return false;
        linea = linea_;
        larga = larga_;
        return true;
    }

private:
    QFile archivo_;
    monthly::LineasPagos lineas_;
    qint64 numero_ = 0;
    QByteArray linea_;
    bool larga_ = false;
};

// The list as a run goes: the record at hand current, the records done unticked. Moving the
// current entry and clearing a tick each cost the view an update of its own, so a run brings the
// list up to date when it paints, before any box a record shows and at its end, not at every
// record: what the user sees is the same.
class frmSeleccion::Avance {
public:
    Avance(ui::ListBox* lista, const QList<int>& marcados) : lista_(lista), marcados_(marcados) {}
    // The ticked record `k` (an index into the ticked ones) is at hand.
    void empezar(qsizetype k) { actual_ = k; }
    // ... and done.
    void terminar(qsizetype k) { hechos_ = k + 1; }
    // The list brought up to date: the record at hand current, every record done unticked.
    void mostrar()
    {
        if (actual_ >= 0) lista_->setListIndex(marcados_.at(actual_));
        for (; destildados_ < hechos_; ++destildados_) lista_->setSelected(marcados_.at(destildados_), false);
    }

private:
    ui::ListBox* lista_;
    const QList<int>& marcados_;
    qsizetype actual_ = -1, hechos_ = 0, destildados_ = 0;
};

QString frmSeleccion::Log_Importacion(const QDateTime& inicio)
{
    return Ruta_Aplicacion() + QStringLiteral("Logs/") + inicio.toString(QStringLiteral("ddMMyyyy_hhmmss")) +
           QStringLiteral(".Log");
}

void frmSeleccion::Preparar_Importacion()
{
    importacion_ = std::make_unique<monthly::Importacion>();
    // With no active taxpayer (the box has said so) the run goes on with none, so that every
    // ticked record is refused in the log; the menus stay locked while this window is open.
    try {
        monthly::Iniciar_Importacion(Base(), *importacion_, QString());
        monthly::Mostrar_Avisos(*importacion_);
    } catch (const db::Exception&) {
        Quitar_Espera();
        Mostrar_Error();
    }
    Habilitar_Menues(false);
}

void frmSeleccion::cmdCargar_Click()
{
    {
        core::Espera espera;
        Preparar_Importacion();
    }
    if (lstSeleccion->listCount() == 0) {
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
        ui::msgBox(QStringLiteral("Debe seleccionar, por lo menos, una declaración Jurada"), ui::Buttons::Ok,
                   ui::Icon::Information);
        return;
    }
    const QString carpeta = Ruta_Aplicacion() + QStringLiteral("Logs");
    if (!core::crearCarpetaDatos(carpeta)) {
        ui::msgBox(QStringLiteral("No se pudo crear la carpeta ") + carpeta, ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    if (!importacion_) Preparar_Importacion();

    Habilitar_Botones(false);
    // The ticks stay as they were when the run started.
    for (QWidget* w : std::initializer_list<QWidget*>{lstSeleccion, cmdTodosNI, cmdNingunoNI, cmdInvertirNI})
        w->setEnabled(false);
    int incorporados = 0, rechazados = 0;
    lblIncorporados->setText(QStringLiteral("0"));
    lblNoIncorporados->setText(QStringLiteral("0"));
    formularios_.clear();
    formularios_.reserve(marcados.size());
    prgImportacion->setRange(0, int(marcados.size()));
    prgImportacion->setValue(0);
    prgImportacion->setTextVisible(true);

    const QString archivoLog = Log_Importacion(Ahora());
    importacion_->archivoLog = archivoLog;
    Registros registros(archivoDatos_);

    bool cambiado = false;
    {
        // Busy through the whole run rather than around each record: a box ends it and the next
        // record's import shows it again. The bar follows every record; the counts are written
        // and the window painted and its events handled every kPintado and at the end, so a run
        // of many short records spends its time on them, not on painting the same counts again
        // and again.
        const auto contar = [&] {
            lblIncorporados->setText(QString::number(incorporados));
            lblNoIncorporados->setText(QString::number(rechazados));
        };
        core::Espera espera;
        QElapsedTimer pintado;
        pintado.start();
        Avance avance(lstSeleccion, marcados);
        for (qsizetype k = 0; k < marcados.size(); ++k) {
            if (!exchange::Archivo_Sin_Cambios(archivoDatos_, firmaListado_)) {
                cambiado = true;
                break;
            }
            avance.empezar(k);
            if (Incorporar(marcados.at(k), registros, avance)) ++incorporados;
            else ++rechazados;
            avance.terminar(k);
            prgImportacion->setValue(incorporados + rechazados);
            if (pintado.hasExpired(kPintado.count())) {
                avance.mostrar();
                contar();
                lblIncorporados->repaint();
                lblNoIncorporados->repaint();
                prgImportacion->repaint();
                QCoreApplication::processEvents();
                pintado.restart();
            }
        }
        avance.mostrar();
        contar();
    }
    // Every entry of the run's log is on disk before the run says it is over.
    if (!Asentar_Log(archivoLog)) Mostrar_Error();
    importacion_.reset();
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

bool frmSeleccion::Incorporar(int item, Registros& registros, Avance& avance)
{
    monthly::Importacion& run = *importacion_;
    const qint64 numero = lstSeleccion->itemData(item);
    const qint32 linea = qint32(numero);
    QByteArray texto;
    bool larga = false;
    // The run's busy state is off for this record's own boxes; its import turns it on again.
    const auto error = [&] {
        avance.mostrar();
        Quitar_Espera();
        Mostrar_Error();
    };
    if (!registros.leer(numero, texto, larga)) {
        if (!monthly::Registrar_Log(monthly::LogDatoNoEncontrado, linea, run.archivoLog)) error();
        return false;
    }
    if (larga || texto.size() != monthly::kLargoRegistroPagos) {
        avance.mostrar();
        Quitar_Espera();
        ui::beep();
        ui::msgBox(kLargoIncorrecto, ui::Buttons::Ok, ui::Icon::Critical);
        if (!Grabar_Log(kLargoIncorrecto, linea, run.archivoLog, 0)) Mostrar_Error();
        if (!Grabar_Log(QStringLiteral("---- Proceso Abortado ----"), linea, run.archivoLog, 0)) Mostrar_Error();
        return false;
    }
    // The line must still be the record listed there.
    if (exchange::Item_Pagos(texto) != lstSeleccion->list(item)) {
        if (!monthly::Registrar_Log(monthly::LogDatoNoEncontrado, linea, run.archivoLog)) error();
        return false;
    }
    // Busy while the record is imported; each box of its notices ends the busy state first.
    if (!Espera_Mostrada()) Mostrar_Espera();
    monthly::Importado r;
    try {
        r = monthly::Importar_Registro(Base(), run, monthly::Decodificar_Registro(texto), linea);
        if (!r.avisos.isEmpty()) avance.mostrar();
        monthly::Mostrar_Avisos(r.avisos);
    } catch (const db::Exception&) {
        avance.mostrar();
        monthly::Mostrar_Avisos(run);
        error();
    }
    if (!r.importado) return false;
    formularios_.append({r.numRep, qint16(r.tipo), r.veska});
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
    core::placeWindow(log, 0, 0);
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
    // The forms printed to PDF files are named at the end.
    printing::ArchivosImpresos archivos;
    for (const Generado& f : formularios_) {
        const QString tipo = QStringLiteral("CM0") + QString::number(f.tipo);
        if (printing::printRoad()(true, tipo + QStringLiteral(".rpt"), tipo, QString::number(f.numero), false,
                                  Cant_Copias(f.tipo, f.anexo), false))
            continue;
        ui::beep();
        if (ui::msgBox(QStringLiteral("Hubo un error al intentar imprimir el reporte\r¿Desea continuar?"),
                       ui::Buttons::YesNo, ui::Icon::Critical) == ui::No)
            break;
    }
    printing::Informar_Archivos_Impresos(archivos.archivos());
}
