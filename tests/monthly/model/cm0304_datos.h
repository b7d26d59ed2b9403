#pragma once
// A CM03 document and the rest of its form's data, for the monthly staging tests with or without
// a window.

#include "monthly/model/declaracion.h"
#include "monthly/model/liquidacion.h"
#include "monthly/model/staging.h"

namespace monthlytest {

// A CM03 document of 03/2001, rectification 00, due 15/04/2001, with one taxed row.
inline monthly::Declaracion documento()
{
    monthly::Declaracion d;
    d.clave = {20123456786LL, {3, 2001}, 901, 3, 0};
    d.vencimiento = QDate(2001, 4, 15);
    d.caracter = monthly::Caracter::Original;
    d.actividades = {monthly::Fila_DeCeldas({"02", "011112/0", "Cultivo", "32.000,00", "2,00", "640,00"})};
    for (monthly::Importe* i : {&d.saldoFavor, &d.retenciones, &d.percepciones, &d.intereses})
        *i = Decimal();
    d.totIngPais = Decimal(100000);
    d.coefUnificado = Decimal(1);
    return d;
}

inline monthly::DatosFormulario datos()
{
    monthly::DatosFormulario x;
    x.razonSocial = "PEREZ JUAN";
    x.inscripcion = "9011234563";
    x.jurSede = 901;
    x.jurisdiccion = "901 - Ciudad de Buenos Aires (Capital Federal)";
    x.jurisdicciones = {901, 902};
    x.momento = QDateTime(QDate(2001, 7, 16), QTime(9, 5, 7));
    return x;
}

inline monthly::FormularioCM0304 armar(const monthly::Declaracion& d, const monthly::DatosFormulario& x = datos())
{
    return monthly::Armar_Formulario(d, monthly::liquidar(d), x);
}

}  // namespace monthlytest
