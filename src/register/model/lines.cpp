/*
 * Builds the fixed-width lines of the representatives and the local taxpayer, the seven annex
 * texts, and the value lists of the two staging rows. Each Linea_ function pads every field
 * through campo and joins the fields with kSep. Armar_Observaciones splits the free text with
 * Partir_Observacion, then appends counterpart and activity lines made by dato, lineaActividad and
 * the shown-CUIT helpers. valoresPadronRpt3 and valoresPadronRpt4 wrap those lines for insertion,
 * and their order must match the column lists beside them.
 */
#include "register/model/lines.h"

#include "base/text.h"

#include <cmath>

namespace padron {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kSep = QStringLiteral("  ");

QString campo(const QString& t, int ancho)
{
    return Completar_Espacios(t, ancho);
}

// "dd/mm/yyyy" of a date box's digits, blanks in the places not typed.
QString fechaMostrada(const QString& digitos)
{
    // The digits are padded to eight places and cut beyond them, so "0312" gives "03/12/" followed
    // by four blanks, and the result is always ten characters.
    const QString d = digitos.leftJustified(8, QLatin1Char(' '), true);
    return d.left(2) + QLatin1Char('/') + d.mid(2, 2) + QLatin1Char('/') + d.mid(4, 4);
}

// " - title : value" and a line break.
QString dato(const QString& titulo, const QString& valor)
{
    return QStringLiteral(" - ") + titulo + QStringLiteral(" : ") + valor + kCrLf;
}

QString lineaActividad(const ActividadAnexo& a, const QString& margen)
{
    // The code is right-aligned in eight places but not cut when longer; the description is cut to
    // 30 characters.
    return margen + a.codigo.rightJustified(8, QLatin1Char(' ')) + QStringLiteral(" - ") + a.descripcion.left(30) +
           kCrLf;
}

// A CUIT box's digits as the box shows them, "## - ######## - #" with blanks in the places not typed.
QString cuitMostrada(const QString& digitos)
{
    // Padding to eleven places keeps every slice in range for an unfinished entry, so a short box
    // still shows all three groups, with blanks in the places not typed.
    const QString d = digitos.leftJustified(11, QLatin1Char(' '), true);
    return d.left(2) + QStringLiteral(" - ") + d.mid(2, 8) + QStringLiteral(" - ") + d.mid(10, 1);
}

QVariant sinRecortar(const QString& linea)
{
    return Sql_Texto(linea, false);
}

const QStringList kEstadosCiviles = {QStringLiteral("Soltero"), QStringLiteral("Casado"), QStringLiteral("Viudo"),
                                     QStringLiteral("Divorciado"), QStringLiteral("Conviviente"),
                                     QStringLiteral("Otro")};

}  // namespace

QString abreviaturaDocumento(int tipoDoc)
{
    static const QStringList abrev = {QStringLiteral("DNI"), QStringLiteral("LC"), QStringLiteral("LE"),
                                      QStringLiteral("CI"),  QStringLiteral("PTE"), QStringLiteral("Otro")};
    // A code outside 1 to 6 gives "", which campo then fills to four blanks in the line.
    return tipoDoc >= 1 && tipoDoc <= 6 ? abrev[tipoDoc - 1] : QString();
}

QString Linea_Responsable(const Responsable& r)
{
    // Widths 25, 25, 4, 10, 17 and 17, plus five two-blank separators, give the 108 characters.
    return campo(r.nombre, 25) + kSep + campo(r.domicilio, 25) + kSep + campo(abreviaturaDocumento(r.tipoDoc), 4) +
           kSep + campo(r.documento, 10) + kSep + campo(r.cargo, 17) + kSep + campo(r.caracter, 17);
}

QString Linea_Ute(const IntegranteUte& u)
{
    // The CUIT as its box shows it ("##-########-#") once ten digits are typed.
    const QString c = u.cuit.leftJustified(11, QLatin1Char(' '), true);
    // With exactly ten digits the last place shows a blank, e.g. "2012345678" gives "20-12345678-
    // "; with fewer than ten, the 13-place field stays blank.
    const QString cuit =
        u.cuit.size() >= 10 ? c.left(2) + QLatin1Char('-') + c.mid(2, 8) + QLatin1Char('-') + c.mid(10, 1) : QString();
    return campo(u.nombre, 25) + kSep + campo(u.domicilio, 25) + kSep + campo(u.numInsc, 15) + kSep + campo(cuit, 13) +
           kSep;
}

// Any sexo value other than 1, including 0, prints "Femenino".
QString Linea_Unipersonal1(const Unipersonal& t)
{
    // The sex word closes the line unfilled.
    return campo(t.nombre, 30) + kSep + campo(t.nomPadre, 30) + kSep + campo(abreviaturaDocumento(t.tipoDoc), 4) +
           kSep + campo(t.documento, 13) + kSep + campo(t.nacionalidad, 10) + kSep +
           (t.sexo == 1 ? QStringLiteral("Masculino") : QStringLiteral("Femenino"));
}

QString Linea_Unipersonal2(const Unipersonal& t)
{
    // An estadoCivil outside 1 to 6 leaves the 15-place field blank.
    const QString estado = t.estadoCivil >= 1 && t.estadoCivil <= 6 ? kEstadosCiviles[t.estadoCivil - 1] : QString();
    return campo(t.domicilio, 30) + kSep + campo(t.nomMadre, 30) + kSep + campo(fechaMostrada(t.fechaNac), 10) + kSep +
           campo(estado, 15);
}

QString Linea_Indivisa(const Sucesion& s)
{
    return campo(s.lugar, 40) + kSep + campo(s.ultimoDomicilio, 30) + kSep + campo(s.autos, 30) + kSep +
           campo(s.juzgado, 30);
}

QString Linea_Local(const ContribuyenteLocal& l)
{
    return campo(l.nombre, 30) + kSep + campo(l.ingBrutos, 15) + kSep + campo(fechaMostrada(l.fecha), 10);
}

void Partir_Observacion(const QString& texto, VarObs& obs)
{
    // Both elements are cleared first, so an empty text leaves them empty instead of keeping
    // earlier contents.
    obs[0].clear();
    obs[1].clear();
    if (texto.isEmpty()) return;
    // Positions count from 1; one beyond the end holds no character.
    auto corta = [&texto](int p) {
        // A position past the end never counts as a cut, so a text of 230 characters or fewer ends
        // with p at 230 and lands whole in element 1.
        if (p > texto.size()) return false;
        const QChar c = texto.at(p - 1);
        return c == QLatin1Char(' ') || c == QLatin1Char('\r');
    };
    // Example: in a 300-character text whose last blank among characters 231 to 240 is at 235,
    // element 1 gets the first 235 characters, blank included, and element 2 gets the remaining
    // 65.
    int p = 240;
    while (p > 230 && !corta(p)) --p;
    obs[0] = texto.left(p);
    obs[1] = texto.mid(p);
}

VarObs Armar_Observaciones(const Anexo& a, int motivo, const QList<ActividadAnexo>& actividades)
{
    VarObs obs;

    // At most the first 23 lines of the free text: cut just before its 23rd carriage return.
    QString libre = a.observaciones;
    int retornos = 0;
    // Truncating at the 23rd carriage return drops it and everything after it, which keeps 22 line
    // breaks and so 23 lines.
    for (int i = 0; i < libre.size(); ++i)
        if (libre.at(i) == QLatin1Char('\r') && ++retornos == 23) {
            libre.truncate(i);
            break;
        }
    Partir_Observacion(libre, obs);

    // Without the wizard, only elements 1 and 2 are set; elements 3 to 7 stay empty.
    if (!a.asistente) return obs;

    if (a.tab == 0 || a.tab == 1) {
        // Tab 0 is the transfer and tab 1 the merger; each reads the counterpart and the title set
        // stored at its own index.
        const ContraparteAnexo& c = a.contraparte[size_t(a.tab)];
        const TitulosContraparte& t = a.titulos[size_t(a.tab)];
        const QString titulo = a.tab == 0 ? QStringLiteral("COMUNICACIÓN DE TRANSFERENCIA Y TOMA DE POSESIÓN")
                                          : QStringLiteral("COMUNICACIÓN DE FUSIÓN POR ABSORCIÓN");
        const QString cuit = c.cuit.trimmed();
        obs[2] = kCrLf + kCrLf + titulo + kCrLf + kCrLf;
        obs[2] += dato(t.nombre, c.nombre.trimmed());
        // The trimmed CUIT is sliced without padding, so a short entry gives short groups and an
        // empty one gives just "--".
        obs[2] += dato(t.cuit, cuit.left(2) + QLatin1Char('-') + cuit.mid(2, 8) + QLatin1Char('-') + cuit.mid(10, 1));
        obs[2] += dato(QStringLiteral("N° Insc. I.B."), c.numInsc.trimmed());
        obs[2] += dato(t.fecha, fechaMostrada(c.fechaPosesion));

        obs[3] += dato(t.calle, c.calle.trimmed());
        // The street number is listed only when its leading number is positive, so "0" or an entry
        // that does not start with digits is left out.
        if (leadingNumber(c.numero) > 0) obs[3] += dato(t.numero, c.numero.trimmed());
        if (!c.piso.isEmpty()) obs[3] += dato(t.piso, c.piso.trimmed());
        if (!c.oficina.isEmpty()) obs[3] += dato(t.oficina, c.oficina.trimmed());
        if (!c.telefono.isEmpty())
            obs[3] += dato(t.telefono, c.codZona.trimmed() + QLatin1Char(' ') + c.telefono.trimmed());
        obs[3] += dato(t.cdp, c.cdp.trimmed());
        obs[3] += dato(t.localidad, c.localidad.trimmed());
        obs[3] += dato(QStringLiteral("Prov./C.F."), c.provincia.trimmed());
    } else if (a.tab == 2) {
        obs[2] = kCrLf + kCrLf + QStringLiteral("ESCISIÓN DE EMPRESAS") + kCrLf + kCrLf;
        // Companies 1, 2 and 3 go to elements 3, 4 and 7.
        const std::array<int, 3> destino = {2, 3, 6};
        for (int r = 0; r < 3; ++r) {
            QString& e = obs[size_t(destino[size_t(r)])];
            const QString& nombre = a.escision[size_t(3 * r)];
            const QString& insc = a.escision[size_t(3 * r + 1)];
            const QString& digitos = a.escision[size_t(3 * r + 2)];
            const QString cuit = digitos.isEmpty() ? QString() : cuitMostrada(digitos);
            if (!nombre.isEmpty()) e += dato(a.titulosEscision[0], nombre);
            if (!cuit.isEmpty()) e += dato(a.titulosEscision[2], cuit);
            if (!insc.isEmpty()) e += dato(a.titulosEscision[1], insc);
        }
    }

    const QString encabezado =
        kCrLf + kCrLf + QStringLiteral("SE TRANSFIRIERON LAS SIGUIENTES ACTIVIDADES : ") + kCrLf + kCrLf;
    if (motivo == Motivo::F) {
        for (int j = 0; j < actividades.size(); ++j) {
            // Only rows with an end date are listed, yet the element is chosen by the row's grid
            // index: row 5 goes to element 6 even when rows 1 to 4 are skipped.
            if (actividades[j].baja.trimmed().isEmpty()) continue;
            obs[j < 4 ? 4 : 5] += lineaActividad(actividades[j], QStringLiteral(" "));
        }
        if (!obs[4].isEmpty() || !obs[5].isEmpty()) obs[4].prepend(encabezado);
    } else if (motivo == Motivo::G) {
        // A total cessation lists every activity, ceased or not.
        for (int j = 0; j < actividades.size(); ++j)
            obs[j < 4 ? 4 : 5] += lineaActividad(actividades[j], QStringLiteral("  "));
        // Under G the heading is prepended even when there are no activities.
        obs[4].prepend(encabezado);
    }
    return obs;
}

QStringList columnasPadronRpt3()
{
    // These names pair by position with the values of valoresPadronRpt3; the last two are Obs7
    // then Obs6, matching the 7, 6 order of its loop.
    return {QStringLiteral("Prp_vc_Resp0"), QStringLiteral("Prp_vc_Resp1"), QStringLiteral("Prp_vc_Resp2"),
            QStringLiteral("Prp_vc_Ute0"),  QStringLiteral("Prp_vc_Ute1"),  QStringLiteral("Prp_vc_Ute2"),
            QStringLiteral("Prp_vc_Obs"),   QStringLiteral("Prp_vc_Obs2"),  QStringLiteral("Prp_vc_Obs3"),
            QStringLiteral("Prp_vc_Obs4"),  QStringLiteral("Prp_vc_Obs5"),  QStringLiteral("Prp_vc_Obs7"),
            QStringLiteral("Prp_vc_Obs6")};
}

QList<QVariant> valoresPadronRpt3(qint64 naturaleza, const Representantes& r, const VarObs& obs)
{
    // Lines are packed: the included columns fill lines 1, 2, 3 in order.
    QList<QVariant> resp, ute;
    if (naturaleza != 0 && naturaleza != 110)
        for (int k = 0; k < 3; ++k)
            if (r.responsables[size_t(k)].incluido || k == 0)
                resp << sinRecortar(Linea_Responsable(r.responsables[size_t(k)]));
    if (naturaleza == 510)
        for (int k = 0; k < 3; ++k)
            if (r.ute[size_t(k)].incluido || k == 0) ute << sinRecortar(Linea_Ute(r.ute[size_t(k)]));
    while (resp.size() < 3) resp << QVariant();
    while (ute.size() < 3) ute << QVariant();

    QList<QVariant> v = resp + ute;
    // Elements 7 and 6 are appended in that order, so each lands in the column named with its own
    // number.
    for (int k : {1, 2, 3, 4, 5, 7, 6}) v << Sql_Texto(obs[size_t(k - 1)]);
    return v;
}

QStringList columnasPadronRpt4()
{
    return {QStringLiteral("Prp_vc_Unipersonal1"), QStringLiteral("Prp_vc_Unipersonal2"),
            QStringLiteral("Prp_vc_Indivisas"), QStringLiteral("Prp_vc_Local")};
}

QList<QVariant> valoresPadronRpt4(const Representantes& r, const ContribuyenteLocal& local)
{
    // Each value is Null unless its frame is enabled or, for the local line, a jurisdiction code
    // is set.
    return {r.rubro10 ? sinRecortar(Linea_Unipersonal1(r.titular)) : QVariant(),
            r.rubro10 ? sinRecortar(Linea_Unipersonal2(r.titular)) : QVariant(),
            r.rubro12 ? sinRecortar(Linea_Indivisa(r.sucesion)) : QVariant(),
            local.jurisdiccion != 0 ? sinRecortar(Linea_Local(local)) : QVariant()};
}

}  // namespace padron
