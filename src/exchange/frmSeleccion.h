#pragma once
// The payments import window: a payments file chosen with "Examinar" is scanned into three
// filters (CUIT, period, jurisdiction); "&Buscar" lists its records that pass them, one check box
// each; "      &Importar" stores the ticked records as closed CM03/CM04 declarations through the
// monthly import (monthly/importacion.h), which checks each record, stores it with its staged form
// in one transaction and writes its refusals to the run's log. The run ends with the counts, the offer to show the
// log in `frmLog` and the offer to print every form it generated.
//
// Reading the file is plain functions (exchange/pagos_archivo.h). Files: frmSeleccion.cpp
// (controls, loading, filters, listing, closing), frmSeleccion_run.cpp (the import run, the log
// and the print offer).

#include "core/controls.h"
#include "monthly/model/registro_pagos.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class frmLog;

namespace monthly {
struct Importacion;
}

namespace ui {
class ComboBox;
class ListBox;
}  // namespace ui

namespace testsupport {
template <class>
struct Internals;
}

class frmSeleccion : public QWidget {
    Q_OBJECT
public:
    explicit frmSeleccion(QWidget* parent = nullptr);
    ~frmSeleccion() override;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The tests' one way to the window's inner state (tests/support/internals.h).
    template <class> friend struct testsupport::Internals;

    // --- Controls --------------------------------------------------------------------------------
    QLineEdit* txtArchivo = nullptr;
    QPushButton* cmdExaminar = nullptr;
    ui::ComboBox* cmbCUIT = nullptr;
    ui::ComboBox* cmbAnticipo = nullptr;
    ui::ComboBox* cmbJur = nullptr;
    QPushButton* cmdBuscar = nullptr;
    ui::ListBox* lstSeleccion = nullptr;
    QPushButton* cmdTodosNI = nullptr;
    QPushButton* cmdNingunoNI = nullptr;
    QPushButton* cmdInvertirNI = nullptr;
    QLabel* lblSeleccionados = nullptr;
    QLabel* lblIncorporados = nullptr;
    QLabel* lblNoIncorporados = nullptr;
    QProgressBar* prgImportacion = nullptr;  // records processed of those ticked, during a run
    QPushButton* cmdCargar = nullptr;
    QPushButton* cmdCerrar = nullptr;

    // --- State -----------------------------------------------------------------------------------
    // The file dialog's file name: the path read at load or the last one chosen.
    QString CommonDialog1_FileName;
    std::unique_ptr<monthly::Importacion> importacion_;
    // The data file of the run: the file last scanned or listed.
    QString archivoDatos_;
    std::optional<monthly::FirmaArchivo> firmaListado_;  // the data file's, when it was last listed
    // The forms the run generated, in import order (emptied when the run ends). Kept as plain
    // numbers: a run of many records adds one a record, and nothing of it needs a text until the
    // forms are printed.
    struct Generado {
        qint64 numero = 0;
        qint16 tipo = 0;
        bool anexo = false;
    };
    QList<Generado> formularios_;
    bool cerrando_ = false;

    // --- Loading, the file choice, the filters and the listing -----------------------------------
    void buildLayout();
    void Form_Load();
    void cmdExaminar_Click();
    bool Cargar_Filtros();
    void Habilitar_Filtros(bool habilitar);
    void Buscar_Declaraciones();
    void cmdBuscar_Click();
    void cmdTodosNI_Click();
    void cmdNingunoNI_Click();
    void cmdInvertirNI_Click();

    // --- The import run --------------------------------------------------------------------------
    class Registros;
    class Avance;
    void cmdCargar_Click();
    void Incorporar_Declaraciones();
    // The import's start: the taxpayers loaded, the menus locked.
    void Preparar_Importacion();
    // One ticked record read from the data file and imported; true when it was. The list is
    // brought up to the record before any box of it.
    bool Incorporar(int item, Registros& registros, Avance& avance);
    // The import log of a run started at `inicio`: the folder "Logs" of the program folder, the
    // start as "ddmmyyyy_hhmmss" and ".Log".
    static QString Log_Importacion(const QDateTime& inicio);
    void Mostrar_Log(const QString& archivoLog);
    void Imprimir_Formularios();
    void Habilitar_Botones(bool habilitar);

    // --- Activation and closing ------------------------------------------------------------------
    void cmdCerrar_Click();
    void Form_Activate();
    void Form_Deactivate();
    void Form_Unload();
};

namespace exchange {
// The payments import window for the main menu: the one instance, loaded, not yet shown.
QWidget* frmSeleccion_Ventana();
}  // namespace exchange
