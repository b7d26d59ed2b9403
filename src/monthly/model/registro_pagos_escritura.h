#pragma once
// Writing the payments interchange record: the inverse of the decoders of registro_pagos.h, over
// the same table of fields. A value is written only when its field carries it exactly, so that
// every written field reads back as the value it was written from: a value with more decimals
// than its field, a negative value in a field with no sign, or a value too large for the field's
// digits is refused (the encoders give nothing), never rounded, cut or wrapped.

#include "base/numbers.h"
#include "monthly/model/registro_pagos.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace monthly {

// The characters of `campo` for `valor`, by the field's coding:
//   Numero and Texto (digit codes): a whole number from 0 up, left-padded with "0";
//   Importe: hundredths, from 0 up, two decimals at most;
//   ImporteSigno: "0" for zero or positive, "1" for negative, then the absolute value in hundredths;
//   Alicuota: hundredths of a percent, from 0 up, two decimals at most;
//   Coeficiente: ten-thousandths, from 0 up, four decimals at most.
// Nothing when the value does not fit the field exactly, and for a date field.
std::optional<QByteArray> Escribir_Campo(const CampoPagos& campo, const Decimal& valor);
// A date field: "ddmmyyyy"; nothing for an invalid date or a year outside 1 to 9999.
std::optional<QByteArray> Escribir_Fecha(const CampoPagos& campo, const QDate& fecha);

// Puts `caracteres` (exactly the field's width) into `linea` at the field's place: a field of the
// record when `bloque` is negative, else the field of activity block `bloque` (0 to 9). `linea` is
// widened with "0" to the record's length first. False, leaving the line as it was, when the
// width does not match or the block is out of range.
bool Poner_Campo(QByteArray& linea, const CampoPagos& campo, const QByteArray& caracteres, int bloque = -1);

// One activity of a declaration as stored (a CNV_DecAct row).
struct ActividadDeclarada {
    qint64 actividad = 0;        // Dac_i_ActividadesID, never 0 (a block of id 0 is empty)
    qint64 articulo = 0;         // Dac_i_CodArticulo
    qint64 comercializacion = 0; // Dac_i_ComercializacionID
    std::optional<Decimal> alicuota;  // Dac_f_Alicuota; empty for an exempt activity
    Decimal base;                     // Dac_f_BaseImp
};

// The values of one stored CM03 or CM04 declaration that its payments record carries.
struct DeclaracionPagos {
    qint64 cuit = 0;
    int anticipoAnio = 0;   // yyyymm
    int rectifica = 0;
    int jurisdiccion = 0;
    int tipo = 0;           // 3 CM03, 4 CM04
    QDate vencimiento;
    int caracter = 1;       // 1, 21 or 22
    int pago = 1;           // 1 paid at the bank, 0 not
    // CM04 only.
    Decimal anticipo04, retYPers04, otros04;
    Decimal sumaEsta04, baseEsta04, impEsta04, sumaTodas04, baseTodas04, impTodas04;
    // CM03 only.
    Decimal totIngresos, coefUnificado;
    // The fourteen amounts from position 176, in the record's order: bonos, compensaciones, otros
    // pagos no bancarios, crédito por adicional, anticipos especiales, otros créditos, adicional,
    // recargos, otros débitos, retenciones, percepciones, saldo a favor, intereses, créditos.
    std::array<Decimal, pagos::kCantRubro2> rubro2{};
    // In the order of the blocks, ten at most.
    QList<ActividadDeclarada> actividades;
};

// The record written, or why it cannot be.
struct RegistroEscrito {
    QByteArray linea;  // kLargoRegistroPagos characters, without its line end; empty when refused
    QString motivo;    // why the declaration cannot be written; empty when written
    bool escrito() const { return motivo.isEmpty(); }
};

// The whole record of a declaration: the key, due date, character and payment flag; the CM04
// block (34-156) for a CM04 and the CM03 block (157-175) for a CM03, the other block all "0"; the
// fourteen amounts; one block per activity in the given order, numbered "01" to "10", with the
// rate and exempt "0", or rate "0000" and exempt "1" when the activity has no rate; the remaining
// blocks all "0". Refused (with its reason) when the kind is not 3 or 4, the month is not 1 to 12,
// the character is not 1, 21 or 22, the payment flag is not 0 or 1, an activity id is 0, there are
// more than ten activities, or any value does not fit its field exactly.
RegistroEscrito Codificar_Registro(const DeclaracionPagos& d);

}  // namespace monthly
