#pragma once
// What the core reaches in other subsystems without linking them: the program's main fills these
// in, tests set what they need. An empty entry does nothing (a menu item whose window is not
// there shows nothing and takes no lock).
//
// Window entries return the subsystem's window, loaded (its own load ran) and not yet shown; the
// main window places it in its client area and shows it. Members of a window are entries that
// take that window; a member left empty is skipped as if it had succeeded. Modal windows (the
// entries that give a QDialog) are new at every call; the core runs them through the dialog seam
// and deletes them once closed. The print-selection window's frames are reached by their object
// names ("fraNI", "fraI", "Frame1") when the main window places it.

#include <QtGlobal>

#include <functional>

class QDialog;
class QWidget;

// The backup (True) or restore (False) window through its entries, modal, help context 5200 /
// 5300.
void Abrir_BackUp(bool backUp);
// The taxpayer export and import window through its entries, modal.
void Abrir_ExportImport(bool backUp);

namespace core {

struct EntryPoints {
    // --- Core routines other code reaches through the table --------------------------------------
    // The restore window (Abrir_BackUp with False), modal. Default: the core's Abrir_BackUp.
    std::function<void(bool backup)> abrirBackUp;
    // Ends the program at once, running no window's closing code. Default: leaves the event loop
    // (or the process when no loop runs yet).
    std::function<void()> terminar;

    // --- Taxpayer register ------------------------------------------------------------------------
    // The register window `frmPadron` (one instance).
    std::function<QWidget*()> frmPadron;

    // --- Form printing ----------------------------------------------------------------------------
    // A new print-selection window `frmImpForm` at every call.
    std::function<QWidget*()> frmImpForm;
    // frmImpForm.tipoForm := 12, 34 or 5.
    std::function<void(QWidget* w, int tipoForm)> frmImpForm_tipoForm;
    // frmImpForm.Inicializar_Todo: False (after its own message) when there is no taxpayer.
    std::function<bool(QWidget* w)> frmImpForm_Inicializar_Todo;
    // A new density window `FormDPI` owned by `owner`, not yet shown; its DPI (-1 = none chosen).
    std::function<QDialog*(QWidget* owner)> FormDPI;
    std::function<int(QDialog* w)> FormDPI_DPI;
    // FileMancha.DestruirRecurso: deletes the print lock file. Default: the core's own deletion.
    std::function<void()> DestruirRecurso;
    // At the start, with the database open: follows the print jobs that were still open when the
    // program last ended, and settles each from the print server's job history.
    std::function<void()> retomarImpresiones;

    // --- Monthly advance declarations -------------------------------------------------------------
    // The monthly editor `frmDeclaraciones` (one instance) and its members.
    std::function<QWidget*()> frmDeclaraciones;
    std::function<bool(QWidget* w)> frmDeclaraciones_Ini_Combos;
    // The query window `frmConsulta34` (one instance) and its Ini_Combos.
    std::function<QWidget*()> frmConsulta34;
    std::function<bool(QWidget* w)> frmConsulta34_Ini_Combos;

    // --- Annual declaration -----------------------------------------------------------------------
    std::function<QWidget*()> frmDJAnu;
    std::function<bool(QWidget* w)> frmDJAnu_Ini_Combos;

    // --- Data exchange and backup -----------------------------------------------------------------
    // The payments import window `frmSeleccion` (one instance).
    std::function<QWidget*()> frmSeleccion;
    // Writes the payments file (the hidden menu item only); false after its own error box.
    std::function<bool()> Exportar_Pagos;
    // The backup / restore window and its SetearBackup.
    std::function<QDialog*()> frmBackUp;
    std::function<void(QDialog* w, bool backUp)> frmBackUp_SetearBackup;
    // The taxpayer export / import window and its SetearBackup.
    std::function<QDialog*()> frmExportImport;
    std::function<void(QDialog* w, bool backUp)> frmExportImport_SetearBackup;
    // Export.CrearDirectorio and Export.ObtenerSessionID. Defaults: the core's own.
    std::function<bool()> CrearDirectorio;
    std::function<qint32()> ObtenerSessionID;
    // The data-sheet items of "&Planilla de Datos".
    std::function<void()> MnuExpContrib_Click;
    std::function<void()> mnunomencla_Click;
    std::function<void()> mnuctribxjur_Click;
    std::function<void()> mnuactctrib_Click;
    std::function<void()> mnuAnticipos_Click;
    std::function<void()> mnuDepura_Click;
};

EntryPoints& entryPoints();
// Gives back the defaults (tests).
void resetEntryPoints();

// The core's defaults of the entries above.
void defaultDestroyPrintLock();
bool defaultCreateExportFolder();
qint32 defaultSessionId();

}  // namespace core
