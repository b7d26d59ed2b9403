#pragma once
// Where the prints of this run go. The application printer (core::printer()) prints on a printer
// of the system or, when the user chose "Imprimir a archivo (PDF)", into PDF files of a folder:
// each print then gets a file of its own, named by its form, number and date, so no print
// overwrites an earlier one. A choice made in the printer set-up is kept for the run and
// remembered in the program's settings for the next start.

#include <QDate>
#include <QString>

class QPrinter;

namespace core {

struct PrinterChoice {
    enum Kind { None, Printer, PdfFolder };
    Kind kind = None;
    QString printer;  // Printer: the system printer's name
    QString folder;   // PdfFolder: the folder the PDF files go to
};

// The line that follows a printer that could not be opened.
inline const QString kElegirImpresora =
    QStringLiteral("Elija una impresora en \"Archivo > Configurar Impresora\".");

// The application-wide printer: the printer setup changes it and printing uses it.
QPrinter& printer();

// The choice of this run (None until one is made or read from the settings).
PrinterChoice printerChoice();
// Forgets this run's choice (the settings keep theirs): what a fresh start sees before
// loadPrinterChoice.
void resetPrinterChoice();

// At start: takes the choice remembered in the settings into this run and onto the application
// printer. A printer the system no longer has, or a folder no longer there, is left out: the first
// print then asks again.
void loadPrinterChoice();
// The same, kept off the way to the main window (the printer system's library and its server
// are slow to reach): the choice is only marked to be read, which happens at the first use of the
// application printer or of the choice, or at loadPendingPrinterChoice, whichever comes first.
void loadPrinterChoiceLater();
// Reads the choice marked by loadPrinterChoiceLater when it has not been read yet.
void loadPendingPrinterChoice();

// "Configurar Impresora": the printer set-up on the application printer. With nothing to print on
// it offers PDF files in the user's documents folder (or the folder chosen before). Accepted: the
// choice is kept and remembered. Cancelled: nothing changes. True when accepted.
bool setUpPrinter();

// Before a print of form `form` (e.g. "CM05") with report number `number`: a PDF choice gets the
// print's own file in its folder; a chosen printer, or the system's default printer, is used as it
// is. With neither, the printer set-up opens with "Imprimir a archivo (PDF)" chosen and a file of
// the user's documents folder, and its choice is kept. False when the set-up was cancelled
// (nothing is printed).
bool preparePrinter(const QString& form, const QString& number);

// "<folder>/<form> Nro <number> <yyyy-mm-dd>.pdf", with " (2)", " (3)" ... before ".pdf" while that
// name is taken. Form and number keep only their letters and digits.
QString pdfFileFor(const QString& folder, const QString& form, const QString& number, const QDate& date);

// The user's documents folder. When the program has to make it (and any missing folder above it),
// it gets the database's folder access without any for others: the forms printed there hold the
// taxpayers' data. An existing folder keeps its access.
QString documentsFolder();

// Makes the PDF file `path` of a print before the print writes into it, with the database's
// permission bits (core::permisosBase; only the owner's when there is no database); a file already
// there is given them too. Never through a link. True when the file was made here (a failed print
// then removes it); false when it was there or could not be made, which the print reports itself.
bool prepararArchivoPdf(const QString& path);

}  // namespace core
