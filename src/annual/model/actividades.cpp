/*
 * Keeps a declaration's Rubro 3 activities and the list of other activities they swap with, and
 * turns both the activity rows and the Total row into texts. Amounts are optional: a blank amount
 * adds nothing to a total, and moving an activity out clears its three amounts before it joins the
 * other list. Quitar_Actividad and Agregar_Actividad index without bounds checks, so each needs
 * its Validar_ companion to have passed first.
 */
#include "annual/model/actividades.h"

#include "base/numbers.h"

namespace annual {

namespace {

Importe& importe(ActividadDJ& a, int columna)
{
    // Any column other than IBD or ING, including an out-of-range one, maps to the BING amount.
    return columna == colAct::IBD ? a.ibd : (columna == colAct::ING ? a.ing : a.bing);
}

// A failure that carries only a message: it keeps the default beep, has no focus control and stays
// on the tab shown.
Falla aviso(const QString& mensaje)
{
    Falla f;
    f.mensaje = mensaje;
    return f;
}

}  // namespace

const Importe& Importe_Actividad(const ActividadDJ& a, int columna)
{
    // Uses the same column mapping as importe above, read-only.
    return columna == colAct::IBD ? a.ibd : (columna == colAct::ING ? a.ing : a.bing);
}

Decimal Total_Actividades(const Declaracion& d, int columna)
{
    Decimal t;
    for (const ActividadDJ& a : d.actividades)
        if (const Importe& i = Importe_Actividad(a, columna)) t += *i;
    return t;
}

QStringList Celdas_Actividad(const ActividadDJ& a, int* desbordes)
{
    return {Texto_Articulo(a),
            Texto_Codigo(a),
            a.enBlanco ? QString() : a.descripcion,
            Texto_Importe(a.ibd, 2, desbordes),
            Texto_Importe(a.ing, 2, desbordes),
            Texto_Importe(a.bing, 2, desbordes)};
}

QStringList Celdas_TotalActividades(const Declaracion& d, int* desbordes)
{
    return {QStringLiteral("Total"),
            QString(),
            QString(),
            Texto_Contado(Formatear_Numero(Total_Actividades(d, colAct::IBD), 2), desbordes),
            Texto_Contado(Formatear_Numero(Total_Actividades(d, colAct::ING), 2), desbordes),
            Texto_Contado(Formatear_Numero(Total_Actividades(d, colAct::BING), 2), desbordes)};
}

QList<QStringList> Celdas_Actividades(const Declaracion& d, int* desbordes)
{
    // Six empty cells and no Total row.
    if (d.actividades.isEmpty()) return {QStringList(colAct::Cantidad, QString())};
    QList<QStringList> out;
    for (const ActividadDJ& a : d.actividades) out << Celdas_Actividad(a, desbordes);
    out << Celdas_TotalActividades(d, desbordes);
    return out;
}

Insercion Insertar_Actividad(Declaracion& d, const ActividadDJ& a)
{
    for (const ActividadDJ& r : d.actividades)
        if (Misma_Actividad(r, a)) return Insercion::Repetida;
    if (d.actividades.size() >= kMaxActividades) return Insercion::Llena;
    d.actividades << a;
    return Insercion::Insertada;
}

bool En_Otras(const Declaracion& d, const ActividadDJ& a)
{
    for (const ActividadDJ& o : d.otras)
        if (Misma_Actividad(o, a)) return true;
    return false;
}

Falla Validar_ActividadesPadron(const QList<ActividadDJ>& lista)
{
    if (!lista.isEmpty()) return {};
    return aviso(QStringLiteral("No se encontraron Actividades declaradas para este año"));
}

bool Cambiar_MontoActividad(Declaracion& d, int indice, int columna, const QString& texto, int* desbordes)
{
    if (indice < 0 || indice >= d.actividades.size()) return false;
    importe(d.actividades[indice], columna) = Importe_DeTexto(texto, 2, desbordes);
    return true;
}

Falla Validar_Quitar(const Declaracion& d, int indice)
{
    if (indice < 0 || indice >= d.actividades.size() || d.actividades[indice].enBlanco)
        return aviso(QStringLiteral("Debe seleccionar una Actividad para poder quitarla de la grilla"));
    return {};
}

bool Quitar_Actividad(Declaracion& d, int indice)
{
    // The activity moved out joins the end of d.otras with all three amounts cleared.
    ActividadDJ otra = d.actividades[indice];
    otra.ibd = otra.ing = otra.bing = std::nullopt;
    d.otras << otra;
    // The only activity is replaced by a blank row instead of being removed, so the grid keeps one
    // row. Validar_Quitar rejects that blank row, so it cannot itself be moved out.
    if (d.actividades.size() == 1) {
        d.actividades[0] = ActividadDJ{};
        d.actividades[0].enBlanco = true;
        return true;
    }
    d.actividades.removeAt(indice);
    return false;
}

Falla Validar_Agregar(const Declaracion& d, int elegida)
{
    if (elegida < 0 || elegida >= d.otras.size())
        return aviso(QStringLiteral("Debe seleccionar una Actividad para agregarla a la grilla"));
    if (d.actividades.size() >= kMaxActividades)
        return aviso(QStringLiteral("Debe quitar una de las Actividades de la grilla para poder agregar la Actividad"));
    return {};
}

Agregada Agregar_Actividad(Declaracion& d, int elegida)
{
    Agregada a;
    const ActividadDJ entra = d.otras.takeAt(elegida);
    // The blank row can only be the sole row; it is dropped before the insert, so the incoming
    // activity becomes the first.
    if (d.actividades.size() == 1 && d.actividades[0].enBlanco) {
        d.actividades.clear();
        a.blancoQuitado = true;
    }
    // The new activity goes in before the last one. With A, B, C (size 3) it lands at index 2,
    // giving A, B, new, C; with no activities it goes at 0.
    a.indice = d.actividades.isEmpty() ? 0 : int(d.actividades.size()) - 1;
    d.actividades.insert(a.indice, entra);
    return a;
}

}  // namespace annual
