// The tool items of the main menu: printer setup, print density, help contents, installation
// disks and the guided tour.

#include "core/frmMain.h"

#include "core/entrypoints.h"
#include "core/frmUnidades.h"
#include "core/princ.h"
#include "core/printerchoice.h"
#include "core/session.h"
#include "platform/db/Database.h"
#include "platform/help/Help.h"
#include "platform/ui/Dialogs.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>

namespace {

const QString kSinCd =
    QStringLiteral("No se encontró el CD-ROM de Instalación del RV 42 en la unidad seleccionada !");

void avisarSinCd()
{
    ui::beep();
    ui::msgBox(kSinCd, ui::Buttons::Ok, ui::Icon::Warning);
}

}  // namespace

void frmMain::mnuImpresora_Click()
{
    // Cancel changes nothing; the choice stays in the application's printer for the reports.
    core::setUpPrinter();
}

void frmMain::mnudpimancha_Click()
{
    auto& ep = core::entryPoints();
    QDialog* d = ep.FormDPI ? ep.FormDPI(this) : nullptr;
    if (!d) return;
    QPointer<QDialog> ventana(d);
    ui::runModal(d);
    const int dpi = ventana && ep.FormDPI_DPI ? ep.FormDPI_DPI(ventana) : -1;
    if (dpi != -1) VarDPI = qint16(dpi);
    if (ventana) ventana->deleteLater();
}

void frmMain::mnuAyuPant_Click()
{
    const QString nombre = Ruta_Aplicacion() + QStringLiteral("Rv42.hlp");
    const QString archivo = core::findFile(Ruta_Aplicacion(), QStringLiteral("Rv42.hlp"));
    if (archivo.isEmpty()) {
        db::setCurrentError({53, QStringLiteral("No se encontró el archivo ") + nombre});
        Mostrar_Error();
        return;
    }
    if (!help::openDocument(archivo)) {
        db::setCurrentError({75, QStringLiteral("No se pudo abrir el archivo ") + nombre});
        Mostrar_Error();
    }
}

QString frmMain::Elegir_Unidad(const QString& titulo, int contextoAyuda)
{
    frmUnidades f(this);
    f.setWindowTitle(QStringLiteral("Seleccione su Unidad de CD-ROM..."));
    if (contextoAyuda) help::setContext(&f, contextoAyuda);
    f.lblTitulo->setText(titulo);
    ui::runModal(&f);
    if (!f.Aceptar) return {};
    const QString unidad = f.Unidad();
    return unidad.isEmpty() ? QStringLiteral("/") : unidad;
}

void frmMain::mnuDiscos_Click()
{
    const QString unidad = Elegir_Unidad(
        QStringLiteral("Para generar los Discos de Instalación debe insertar el CD-ROM de Instalación del RV 42"), 5600);
    if (unidad.isEmpty()) return;
    // The CD's installer is handed to the desktop, never run as a program of ours.
    const QString instalador = core::findFile(unidad, QStringLiteral("rv42.exe"));
    if (instalador.isEmpty() || !help::openDocument(instalador)) avisarSinCd();
}

void frmMain::mnuTutorial_Click()
{
    const QString unidad = Elegir_Unidad(
        QStringLiteral("Para visualizar la Visita Guiada debe insertar el CD-ROM de Instalación del RV 42"), 0);
    if (unidad.isEmpty()) return;
    // The tour is the play list of the folder "POWER" beside its viewer; the desktop opens it.
    const QString visor = core::findFile(unidad, QStringLiteral("POWER/Ppview32.exe"));
    const QString lista = core::findFile(unidad, QStringLiteral("POWER/Playlist.lst"));
    if (visor.isEmpty() || lista.isEmpty() || !help::openDocument(lista)) avisarSinCd();
}
