#pragma once
// The payments import of monthly declarations, without a window: each ticked record of a
// payments file is checked, stored as a closed declaration with its staged form in one
// transaction, or refused with its entries in the run's import log. The import shows nothing:
// the few refusals that have no log form, and the database failures, are notices (Aviso) kept in
// the order the run met them, which its window shows as the editor shows the same boxes
// (monthly/mensajes.h, Mostrar_Avisos), each ending the busy state as its box does.
//
// A run carries a little from one record to the next: the taxpayer chosen last, and the period
// whose jurisdictions it listed last with the kind of declaration found for them. A record whose
// period was accepted but which was refused before its save leaves that period remembered, so the
// next record of the same taxpayer and period lists nothing again.
//
// The import's entry points keep their names and their order: Importar_Buscar_Cont (the
// taxpayer), Importar_Jur (the period and its jurisdictions), Valida_Rectifica (the jurisdiction,
// the rectification number and the due date), Importar_Importar (the header checks, the
// activities of the period and the record read into the declaration) and Importar_Guardar (the
// closing checks, the staging and the save). Importar_Registro runs them for one record, stopping
// at the first refusal.

#include "base/contribuyentes.h"
#include "monthly/model/chequeos.h"
#include "monthly/model/declaracion.h"
#include "monthly/model/registro.h"
#include "monthly/model/registro_pagos.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace monthly {

// A taxpayer as the import finds it by CUIT.
struct ContribuyenteImportado {
    Datos_Cont datos;
    QString razonSocial;  // trimmed
};

// A box the import met, as its window shows it.
struct Aviso {
    enum class Tipo {
        Falla,              // a refusal without a log form: the box of `falla`
        SinContribuyentes,  // a beep and "No se encontraron contribuyentes Activos"
        SinActividades,     // a period without activities (Sin_Actividades)
        ErrorBase,          // the database error box
        ErrorActividades,   // "Error. Error al cargar actividades !", then the database error box
        ErrorReporte,       // "Error. No se pudo guardar el reporte !", then the database error box
        ErrorInfo,          // a beep, "Error. Error al guardar datos", then the database error box
        SinDomicilio,       // a beep and "No se encontro el domicilio del contribuyente"
        LogNoEscrito,       // the import log could not be written: the database error box alone
        Beep,               // a beep alone (a period refused, before its log entry)
    };
    Tipo tipo = Tipo::Beep;
    Falla falla;
    // The engine's current error and error list when the failure was met (the database error
    // box shows them).
    db::Error error;
    QList<db::Error> errores;
};

// One run of the import.
struct Importacion {
    QString archivoLog;   // the run's import log
    qint32 linea = 0;     // the payments file's line of the record in process
    // The register's taxpayers by CUIT, read once at the start: an office's register is tens of
    // thousands of them, so each is kept as its numbers and where its name's UTF-8 lies in
    // `nombres`, and only the one chosen is made whole (`elegido`).
    struct Registrado {
        qint64 inscripcion = 0;
        qint32 desde = 0, largo = 0;  // its name in `nombres`
        qint16 veska = 0;
    };
    QHash<qint64, Registrado> contribuyentes;
    QByteArray nombres;
    QString cuit;         // the taxpayer chosen; empty when none
    ContribuyenteImportado elegido;  // the taxpayer chosen, while `cuit` is not empty
    // The period whose jurisdictions were listed for the taxpayer chosen, while it is remembered.
    std::optional<Periodo> recordado;
    QList<JurisdiccionPeriodo> jurisdicciones;
    int tipo = 0;         // the kind found by the last listing whose period has activities
    // The clock read once for the record in process, to the second: its checks' date and its
    // form's time. Read when the record's checks start; an invalid one makes each step read the
    // clock itself.
    QDateTime momento;
    // The notices of the steps run since the window last took them, in order.
    QList<Aviso> avisos;
};

// The run's start: the taxpayers loaded. With none, the notice SinContribuyentes; a database
// failure gives ErrorBase; either way the run goes on, and refuses each record as a taxpayer it
// does not find. The notices stay in run.avisos.
void Iniciar_Importacion(db::Database& base, Importacion& run, const QString& archivoLog);

// What became of one record.
struct Importado {
    bool importado = false;  // stored closed with its staged form
    qint64 numRep = -1;      // the staged form's report number
    bool veska = false;      // the taxpayer is under the control body
    int tipo = 0;            // 3 CM03, 4 CM04
    QList<Aviso> avisos;     // the boxes its window shows, in order (Importar_Registro)
};

// The steps leave their notices in run.avisos.
// The taxpayer of `cuit` chosen; false after log 1000 when there is none.
bool Importar_Buscar_Cont(Importacion& run, const QString& cuit);
// The period accepted (a month 1 to 12) and the taxpayer's jurisdictions of it listed, unless it
// is the period remembered; false after the notice Beep and log 1001.
bool Importar_Jur(db::Database& base, Importacion& run, const Periodo& periodo);
// The declaration's jurisdiction among those listed, and its rectification number possible for
// the stored versions of its key; the due date taken from the period's latest declaration of
// another jurisdiction, or from the stored version numbered alike. False after its log entry.
bool Valida_Rectifica(db::Database& base, Importacion& run, Declaracion& d);
// The header checks, then the period's activities and the record's amounts read into `d`.
bool Importar_Importar(db::Database& base, Importacion& run, const RegistroPagos& r, Declaracion& d);
// The closing checks, then the form staged and the declaration stored closed, in one transaction.
// The period is forgotten whatever the outcome.
Importado Importar_Guardar(db::Database& base, Importacion& run, Declaracion& d);

// One record through the five steps; `linea` is its line in the payments file. The notices of
// the run's steps (those left in run.avisos before it too) move into the result's avisos.
Importado Importar_Registro(db::Database& base, Importacion& run, const RegistroPagos& r, qint32 linea);

}  // namespace monthly
