// Fuzz target: the payments file's line reader and record decoding over arbitrary file contents.
// Every line must come out numbered in order, within the reader's cap, and every line of a
// record's length must decode without a crash, a hang or a read out of bounds.

#include "monthly/model/registro_pagos.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray contenido(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&contenido);
    buffer.open(QIODevice::ReadOnly);
    qint64 anterior = 0;
    monthly::Leer_Lineas(buffer, [&](qint64 numero, qint64 offset, const QByteArray& linea, bool larga) {
        if (numero != anterior + 1 || offset < 0 || offset > qint64(size)) std::abort();
        if (linea.size() > monthly::kTopeLineaPagos) std::abort();
        anterior = numero;
        if (larga || linea.size() != monthly::kLargoRegistroPagos) return true;
        const monthly::RegistroPagos r = monthly::Decodificar_Registro(linea);
        if (r.cuit.size() != 11) std::abort();
        for (const auto& a : r.actividades)
            if (a.actividad.size() != 6 || a.articulo.size() != 2 || a.tratamiento.size() != 1) std::abort();
        return true;
    });
    return 0;
}
