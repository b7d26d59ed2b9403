// The print road's record builders: each runs the plain builder of its family (records_*.h) for
// the print in progress, passes on the values the report needs and presents the failure.

#include "core/busy.h"
#include "core/princ.h"
#include "core/session.h"
#include "printing/mancha.h"
#include "printing/model/records_cm0102.h"
#include "printing/model/records_cm0304.h"
#include "printing/model/records_cm05.h"

namespace {

// The report number of the print in progress; one that is not all digits finds no staged form.
qint64 numeroEnCurso()
{
    const auto n = printing::reportNumber(VarNumForm);
    return n ? *n : -1;
}

// Runs a plain builder on the open database and the report number in progress; a failure before
// it starts (no database) is a failed build too.
template <class R, class F>
R construir(F&& builder)
{
    try {
        return builder(Base(), numeroEnCurso());
    } catch (const std::exception& e) {
        R r;
        r.falla = printing::Registro::Error;
        r.error = records::errorOf(e);
        return r;
    }
}

// The end of a register or monthly build: a missing row gives "Error" without a message; a value
// that does not fit reports the record as incomplete, and any other failure also shows the error.
void presentar(const printing::Registro& r, core::Espera& espera)
{
    using R = printing::Registro;
    switch (r.falla) {
    case R::Ninguna: VarMancha = r.registro; break;
    case R::SinFormulario:
    case R::SinDomicilio: VarMancha = QStringLiteral("Error"); break;
    case R::Incompleto:
        espera.quitar();
        printing::failIncompleteRecord();
        break;
    case R::Error:
        VarMancha = QStringLiteral("Error");
        espera.quitar();
        printing::failIncompleteRecord();
        Mostrar_Error();
        break;
    }
}

}  // namespace

void Armar_ManchaCM0102()
{
    VarMancha.clear();
    core::Espera espera;
    const auto r = construir<printing::RegistroCM0102>(
        [](db::Database& base, qint64 n) { return printing::Registro_CM0102(base, n, VarTipoForm, VarVersion); });
    if (r.veska) VarVeska = *r.veska;
    if (r.reporte) VarReporte = *r.reporte;
    presentar(r, espera);
}

void Armar_ManchaCM0304()
{
    VarMancha.clear();
    core::Espera espera;
    const auto r = construir<printing::RegistroCM0304>(
        [](db::Database& base, qint64 n) { return printing::Registro_CM0304(base, n, VarTipoForm, VarVersion); });
    if (r.veska) VarVeska = *r.veska;
    if (r.codigoBarra) VarCodigoBarra = *r.codigoBarra;
    if (r.montoPag) VarMontoPag = *r.montoPag;
    if (r.montoPag2) VarMontoPag2 = *r.montoPag2;
    presentar(r, espera);
}

// The annual build shows no busy state of its own; a missing row or a value that does not fit ends
// the caller's. Any other failure reaches the generation step, which reports it.
void Armar_ManchaCM05()
{
    VarMancha.clear();
    const printing::Registro r = printing::Registro_CM05(Base(), numeroEnCurso(), VarVersion);
    switch (r.falla) {
    case printing::Registro::Ninguna: VarMancha = r.registro; break;
    case printing::Registro::SinFormulario:
    case printing::Registro::SinDomicilio:
        VarMancha = QStringLiteral("Error");
        Quitar_Espera();
        break;
    case printing::Registro::Incompleto:
        Quitar_Espera();
        printing::failIncompleteRecord();
        break;
    case printing::Registro::Error: throw db::Exception(r.error);
    }
}
