#pragma once
// The report window: one per print. The pipeline fills it with Setear_Reporte, then either shows
// the preview inside it (Mostrar_Preview, then the window runs modally) or prints the copies
// without showing it (Imprimir), which marks the staged form printed once the copies printed (a
// job still open on the print server is followed and marks it when it completes, trabajos.h).

#include "platform/report/Report.h"

#include <QDialog>

class QPrintPreviewWidget;
class QPrinter;
class QPushButton;

class frmCristal : public QDialog {
    Q_OBJECT
public:
    explicit frmCristal(QWidget* parent = nullptr);
    ~frmCristal() override;

    bool Setear_Reporte(const QString& NombreRpt, const QString& Tipo, const QString& NumForm, bool Impreso,
                        int CantCopias, const QString& MontoEnLetras, const QString& MontoEnLetras2, int Veska,
                        bool Anexo);
    // Shows the preview inside the window. False (after the error boxes) when the report could
    // not be read; the window is shown all the same.
    bool Mostrar_Preview();
    // Prints the copies on the application's printer. False (after the error boxes) when the
    // report could not be read or printed; the form is then not marked printed.
    bool Imprimir(bool SinValidez);
    void Marcar_Impreso();
    void cmdCerrar_Click();

    // The report ("the report control"): its formulas by index, pages, copies.
    report::Report CR;

    QPrintPreviewWidget* picCR = nullptr;
    QPushButton* cmdCerrar = nullptr;

private:
    bool prepareReport();
    void reportControlError();

    QString Tipo_;
    QString NumForm_;
    int CantCopias_ = 1;
    QPrinter* previewPrinter_ = nullptr;
};
