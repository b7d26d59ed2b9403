#pragma once
// The checks of the register's two annex windows as plain functions over their records: the
// representatives the legal form requires (rubros 9 to 12), and the counterpart of a transfer,
// merger or split that the register's motive communicates. Each returns the first failure found
// (annexes/falla.h), or a passing one. They read no database and show nothing: the register runs
// them at the end of its chain before a save, the representatives window runs its own before it
// hides, and the windows present what they return.

#include "annexes/model/anexo.h"
#include "annexes/model/falla.h"
#include "annexes/model/representantes.h"

#include <QDate>
#include <QList>

namespace anexos {

// What the representatives' checks read of the register: the chosen legal form's code (0 none),
// the taxpayer's CUIT, the activities' start dates in the grid's order (invalid for a blank cell)
// and today's date.
struct RegistroRepresentantes {
    qint64 naturaleza = 0;
    qint64 cuit = 0;
    QList<QDate> altas;
    QDate hoy;
};

// Rubros 9, 10, 12 and 11 in this order, each as far as the legal form requires it.
padron::Falla Validar_Responsables(const padron::Representantes& r, const RegistroRepresentantes& g);
padron::Falla Validar_Unipersonal(const padron::Representantes& r, const RegistroRepresentantes& g);
padron::Falla Validar_Indivisas(const padron::Representantes& r);
padron::Falla Validar_Ute(const padron::Representantes& r);
padron::Falla Validar_Representantes(const padron::Representantes& r, const RegistroRepresentantes& g);

// What the annex's check reads of the register: the motive (padron::Motivo), the transfer box, the
// chosen cessation option (0 "Cese Normal", 1 to 3 the transfer, merger and split; -1 none), the
// activities' end dates in the grid's order (invalid for a blank cell) and the taxpayer's CUIT.
struct RegistroAnexo {
    int motivo = -1;
    bool transferencia = false;
    int cese = -1;
    QList<QDate> bajas;
    qint64 cuit = 0;
};

// The counterpart the motive communicates (F with the transfer box, G with a cessation option
// other than "Cese Normal"), by the wizard's current tab; any other motive passes.
padron::Falla Validar_Anexo(const padron::Anexo& a, const RegistroAnexo& g);

}  // namespace anexos
