// Fuzz target: the payments file search and record decoding over arbitrary file contents. The key
// is taken from the input's first 22 bytes so that lines match; the search must end in one of its
// outcomes without a crash, a hang or a read out of bounds.

#include "monthly/registro_pagos.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray contenido(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray cabeza = contenido.left(22).leftJustified(22, '0');
    monthly::ClavePagos clave;
    clave.cuit = cabeza.left(11);
    clave.periodoRectifica = cabeza.mid(11, 8);
    clave.jurisdiccion = monthly::Leer_Numero(cabeza.mid(19, 3)).value_or(0);

    QBuffer buffer(&contenido);
    buffer.open(QIODevice::ReadOnly);
    const monthly::BusquedaPagos b = monthly::Buscar_Registro_Pagos(buffer, clave);
    switch (b.estado) {
    case monthly::BusquedaPagos::Encontrado:
        if (b.linea < 1 || b.registro.cuit.size() != 11) std::abort();
        for (const auto& a : b.registro.actividades)
            if (a.actividad.size() != 6 || a.articulo.size() != 2 || a.tratamiento.size() != 1) std::abort();
        break;
    case monthly::BusquedaPagos::LargoIncorrecto:
        if (b.linea < 1) std::abort();
        break;
    case monthly::BusquedaPagos::NoEncontrado: break;
    case monthly::BusquedaPagos::NoSeAbre: std::abort();
    }
    return 0;
}
