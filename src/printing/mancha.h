#pragma once
// The print road: one entry routine for every printed or previewed form, the module state it
// shares with the barcode record builders, the record dispatcher, the number of copies and the
// generation step (build, clean, encode the PDF417 image "Mancha.rv4").
//
// One print at a time (the print lock, FileMancha.h). During a print the state below is set by
// Imprimir_Formulario, then the builder of the family reads VarNumForm / VarTipoForm and leaves
// the record in VarMancha ("Error" when it cannot build), and for CM03/CM04 also VarCodigoBarra
// (formula 10), VarMontoPag / VarMontoPag2 (formulas 6 and 7) and VarVeska. The copies of a
// form and its report number (Cant_Copias, reportNumber) are plain, in printing/model/form.h.

#include "printing/model/form.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

// Module state of the print road. Every value lives until the next print overwrites it.
extern QString VarMancha;       // the record being built; exactly "Error" marks a failed build
extern QString VarTipoForm;     // "CM01" to "CM05"
extern QString VarNumForm;      // the report number, decimal digits (see reportNumber)
extern QString VarReporte;      // template file name in the program folder (the CM01/CM02 builder replaces it)
extern QString VarCodigoBarra;  // whole text of formula 10 ("CodigoBarra = ..."); emptied at every print
extern QString VarMontoPag;     // whole text of formula 6 ("MontoPag = '...'"), CM03/CM04 only
extern QString VarMontoPag2;    // whole text of formula 7 ("MontoPag2 = '...'"), CM03/CM04 only
extern int VarVeska;            // 1 when the taxpayer is under the control body (CM01..CM04 builders)

// Prints (imprimir true: the copies straight to the printer) or previews the staged form
// `numForm` of family `tipo` with the template `reporte`. False when the lock was refused, the
// record or the image was not made, or the report could not be shown or printed.
bool Imprimir_Formulario(bool imprimir, const QString& reporte, const QString& tipo, const QString& numForm,
                         bool impreso, int copias, bool anexo = false);

namespace printing {
// The print road as its callers reach it (the print selection window, the editors' print offers):
// Imprimir_Formulario by default; tests replace it to observe the calls, and restore it with
// resetPrintRoad().
using PrintRoad = std::function<bool(bool imprimir, const QString& reporte, const QString& tipo,
                                     const QString& numForm, bool impreso, int copias, bool anexo)>;
PrintRoad& printRoad();
void resetPrintRoad();
}  // namespace printing

// The record dispatcher: runs the builder of VarTipoForm. An unknown family, a report number that
// is not all digits, or a record whose length is not the family's fails the build ("Error").
void Armar_Mancha();

// Build, clean and encode the record of the current print into "Mancha.rv4" of the program folder.
bool Generar_Mancha();

// Reduces the text in place to the barcode's character set; the length never changes. Always true.
bool Limpiar_Texto(QString& texto);
// One character of the clean-up, from its Windows-1252 code.
QString Limpiar_Caracter(int codigo);

// The record builders of the three families for the print in progress (mancha_records.cpp): each
// runs the plain builder of its family (records_*.h) on VarNumForm, leaves the record in VarMancha,
// or "Error", and presents the failure.
void Armar_ManchaCM0102();
void Armar_ManchaCM0304();
void Armar_ManchaCM05();

namespace printing {

using RecordBuilder = std::function<void()>;

// The builders Armar_Mancha dispatches on, keyed "CM01" to "CM05". Starts with the builders above;
// tests replace entries with stubs (and restore them with resetRecordBuilders()).
std::map<QString, RecordBuilder>& recordBuilders();
void resetRecordBuilders();

// The record length of a family: 975 (CM01, CM02), 872 (CM03, CM04), 1132 (CM05); 0 for others.
int recordLength(const QString& tipo);

// The image the last successful Generar_Mancha wrote to "Mancha.rv4", as the encoder made it
// (null after a failure, or when the encoder keeps none): the print hands it to the report, which
// then draws it without reading the file back.
const QImage& manchaImage();

// Collects, while it lives, the PDF files that prints write, in order (a run of prints names them
// at its end). Collectors nest: the one made last collects.
class ArchivosImpresos {
public:
    ArchivosImpresos();
    ~ArchivosImpresos();
    ArchivosImpresos(const ArchivosImpresos&) = delete;
    ArchivosImpresos& operator=(const ArchivosImpresos&) = delete;
    const QStringList& archivos() const { return archivos_; }

private:
    friend void anotarArchivoImpreso(const QString& archivo);
    QStringList archivos_;
    ArchivosImpresos* anterior_ = nullptr;
};
// A print wrote the PDF file `archivo`: the collector in place takes it.
void anotarArchivoImpreso(const QString& archivo);
// Ends a run of prints that wrote PDF files: an information box names the folder and the files
// ("Formularios guardados en ~/Documentos :", then a name a line), and the main window's status bar
// the folder ("3 formularios guardados en ~/Documentos"). Nothing when no file was written.
void Informar_Archivos_Impresos(const QStringList& archivos);

// For a builder whose record cannot be completed (a number that does not fit its field): shows
// "Error. No se pudo completar el contenido de la mancha !" and sets VarMancha to "Error".
void failIncompleteRecord();

}  // namespace printing
