#include "printing/frmCristal.h"

#include "core/busy.h"
#include "core/princ.h"
#include "core/printerchoice.h"
#include "core/session.h"
#include "core/shell.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "printing/mancha.h"
#include "printing/trabajos.h"

#include <QFile>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>

namespace {

// Twips of the window's layout to pixels.
int tw(int twips) { return twips / 15; }

// The templates the print road may open, and only these, from the program folder.
bool knownTemplate(const QString& name)
{
    static const QStringList names = {QStringLiteral("cm0121.rpt"), QStringLiteral("cm0122.rpt"),
                                      QStringLiteral("CM03.rpt"), QStringLiteral("CM04.rpt"),
                                      QStringLiteral("CM05.rpt")};
    return names.contains(name);
}

}  // namespace

frmCristal::frmCristal(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCristal"));
    setWindowTitle(QStringLiteral("Form1"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(tw(9555), tw(7230));
    cmdCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    cmdCerrar->setObjectName(QStringLiteral("cmdCerrar"));
    cmdCerrar->setGeometry(tw(8250), tw(6780), tw(1275), tw(435));
    connect(cmdCerrar, &QPushButton::clicked, this, &frmCristal::cmdCerrar_Click);
}

frmCristal::~frmCristal()
{
    delete picCR;
    delete previewPrinter_;
}

bool frmCristal::Setear_Reporte(const QString& NombreRpt, const QString& Tipo, const QString& NumForm, bool Impreso,
                                int CantCopias, const QString& MontoEnLetras, const QString& MontoEnLetras2,
                                int Veska, bool Anexo)
{
    setWindowTitle(QStringLiteral("Vista Preliminar del Formulario ") + Tipo.left(4) + QStringLiteral(" - Sin validez -"));
    CR.setReportFileName(knownTemplate(NombreRpt) ? Ruta_Aplicacion() + NombreRpt : QString());
    Tipo_ = Tipo;
    NumForm_ = NumForm;
    CantCopias_ = CantCopias;
    CR.setPageRange(1, Anexo ? 2 : 1);
    for (int i = 0; i <= 9; ++i) CR.setFormula(i, QString());
    CR.setFormula(0, QStringLiteral("NumReporte = ") + NumForm);
    CR.setFormula(1, QStringLiteral("Validez = ''"));
    CR.setFormula(2, QStringLiteral("Version = '") + VarVersion + QStringLiteral("'"));
    const int familia = Tipo.mid(2, 2).toInt();
    if (familia == 3 || familia == 4 || familia == 34) {
        CR.setFormula(3, QStringLiteral("Ejemplar1 = 'Contribuyente'"));
        CR.setFormula(4, Veska == 1 ? QStringLiteral("Ejemplar2 = 'VESKA'") : QStringLiteral("Ejemplar2 = 'Dirección de Rentas'"));
        CR.setFormula(5, Veska == 1 ? QStringLiteral("Ejemplar3 = ''") : QStringLiteral("Ejemplar3 = 'Banco'"));
        CR.setFormula(6, MontoEnLetras);
        CR.setFormula(7, MontoEnLetras2);
    } else {
        CR.setFormula(3, QStringLiteral("Ejemplar1 = 'Contribuyente'"));
        CR.setFormula(4, QStringLiteral("Ejemplar2 = 'Dirección de Rentas'"));
        CR.setFormula(5, QStringLiteral("Ejemplar3 = 'VESKA'"));
    }
    return true;
}

// Points the report at the staged rows (through the program's open connection), the image file
// and the copies, and reads it all. The report never sees the database password.
bool frmCristal::prepareReport()
{
    if (CR.reportFileName().isEmpty()) {
        db::setCurrentError(db::Error{db::err::CannotOpen, QStringLiteral("Formulario desconocido")});
        return false;
    }
    const std::optional<qint64> numero = printing::reportNumber(NumForm_);
    if (!numero) {
        db::setCurrentError(db::Error{db::err::TypeMismatch, QStringLiteral("Número de reporte inválido")});
        return false;
    }
    try {
        CR.setRowSource(report::databaseRows(Base()));
    } catch (const db::Exception& e) {
        db::setCurrentError(e.error());
        return false;
    }
    CR.setReportNumber(*numero);
    CR.setImageFile(Ruta_Aplicacion() + QStringLiteral("Mancha.rv4"));
    CR.setCopies(CantCopias_);
    if (CR.prepare()) return true;
    db::setCurrentError(db::Error{db::err::Other, CR.lastError()});
    return false;
}

void frmCristal::reportControlError()
{
    Quitar_Espera();
    ui::msgBox(QStringLiteral("Error. Error al intentar abrir Cristal Reports Control !"), ui::Buttons::Ok,
               ui::Icon::Critical);
    Mostrar_Error();
}

bool frmCristal::Mostrar_Preview()
{
    core::Espera espera;
    CR.setFormula(1, QStringLiteral("Validez = '- Sin Validez -'"));
    if (!prepareReport()) {
        reportControlError();
        return false;
    }
    if (!previewPrinter_) previewPrinter_ = new QPrinter(QPrinter::HighResolution);
    CR.setupPrinter(previewPrinter_);
    delete picCR;
    picCR = new QPrintPreviewWidget(previewPrinter_, this);
    picCR->setObjectName(QStringLiteral("picCR"));
    picCR->setGeometry(tw(30), 0, tw(9495), tw(6760));
    picCR->setZoomMode(QPrintPreviewWidget::FitToWidth);
    connect(picCR, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) { CR.print(p); });
    CR.setCopies(1);  // the preview shows the form once
    cmdCerrar->raise();
    picCR->updatePreview();
    return true;
}

bool frmCristal::Imprimir(bool SinValidez)
{
    // Somewhere to print: with no printer chosen and none of the system's, the printer set-up
    // offers a PDF file of the user's documents; cancelling it prints nothing.
    if (!core::preparePrinter(Tipo_, NumForm_)) return false;
    core::Espera espera;
    if (!prepareReport()) {
        reportControlError();
        return false;
    }
    // The copies are drawn one after the other (each with its addressee), so the printer's own
    // copy count stays at one for this job.
    QPrinter& printer = core::printer();
    const QString archivo = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    // A PDF holds the taxpayer's data: it is made with the database's permissions before the
    // report is written into it.
    const bool nuevo = !archivo.isEmpty() && core::prepararArchivoPdf(archivo);
    const int copiasImpresora = printer.copyCount();
    const QString titulo = printer.docName();
    printer.setCopyCount(1);
    printer.setDocName(Tipo_ + QStringLiteral(" Nro ") + NumForm_);
    const bool ok = CR.printJob(&printer);
    printer.setCopyCount(copiasImpresora);
    printer.setDocName(titulo);
    if (!ok) {
        if (nuevo) QFile::remove(archivo);
        // The report was read: the printer failed or did not take the job. The box says where to
        // choose another.
        db::setCurrentError(db::Error{db::err::Other, CR.lastError() + QLatin1Char('\n') + core::kElegirImpresora});
        reportControlError();
        return false;
    }
    if (!archivo.isEmpty()) {
        core::Informar_Ubicacion(QStringLiteral("Formulario guardado en ") + core::rutaParaMostrar(archivo));
        printing::anotarArchivoImpreso(archivo);
    }
    if (SinValidez) return true;
    // A job the server took and has not ended marks the form only when it completes: it is
    // followed from now on, and the window returns at once.
    const report::Report::Job& job = CR.lastJob();
    if (job.open) printing::seguirTrabajo({Tipo_, NumForm_, job.queue, job.number, job.title, job.origin});
    else Marcar_Impreso();
    return true;
}

void frmCristal::Marcar_Impreso()
{
    core::Espera espera;
    try {
        printing::marcarImpreso(Base(), Tipo_, NumForm_);
    } catch (const db::Exception& e) {
        db::setCurrentError(e.error());
        espera.quitar();
        ui::msgBox(QStringLiteral("Error. Guardar Impresion !"), ui::Buttons::Ok, ui::Icon::Critical);
        Mostrar_Error();
    }
}

void frmCristal::cmdCerrar_Click()
{
    core::Espera espera;
    reject();
}
