#pragma once
// The saves the benchmarks measure, shared by the register, annual and monthly benchmarks and by
// the limits of the saves:
//   - the register's save of a taxpayer with ten activities, 24 jurisdictions and its
//     representatives, every writer in one transaction as the register window runs them;
//   - the annual declaration with ten activities and 24 jurisdictions saved open, or closed with
//     its CM05 staged in the same transaction;
//   - the closing of a monthly declaration with ten activities: the other jurisdictions'
//     coefficients read for the closing check, then the form staged and the declaration stored
//     closed in one transaction.

#include "annual/model/actividades.h"
#include "annual/model/cells.h"
#include "annual/model/coefficients.h"
#include "annual/model/declaracion.h"
#include "annual/model/guardado.h"
#include "annual/model/staging.h"
#include "monthly/model/chequeos.h"
#include "monthly/model/cierre.h"
#include "monthly/model/declaracion.h"
#include "monthly/model/liquidacion.h"
#include "monthly/model/staging.h"
#include "platform/db/Database.h"
#include "poblada.h"
#include "register/model/jurisdicciones.h"
#include "register/model/legajo.h"
#include "register/model/persistence.h"
#include "register/model/persistence_representatives.h"

#include <QDateTime>

#include <stdexcept>

namespace guardados {

// ---- The register -------------------------------------------------------------------------------

inline padron::Contribuyente contribuyente(qint64 cuit)
{
    padron::Contribuyente c;
    c.cuit = cuit;
    c.inscripcion = QStringLiteral("9010000011");
    c.razonSocial = QStringLiteral("MEDIDO SA");
    c.personeria = 230;
    c.igjNumero = QStringLiteral("IGJ 1");
    c.igjFecha = QStringLiteral("15032001");
    c.duracion = QStringLiteral("99");
    c.cierre = QStringLiteral("31/12");
    c.jurLocal = 903;
    c.ingBrutos = QStringLiteral("123456");
    c.fecLocal = QStringLiteral("01032001");
    return c;
}

inline padron::Domicilios domicilios()
{
    padron::Domicilios d;
    d[0] = {QStringLiteral("Florida"), QStringLiteral("100"), QStringLiteral("C1005AAB"), QStringLiteral("CABA"), 901,
            QStringLiteral("3"), QStringLiteral("B"), QStringLiteral("11"), QStringLiteral("43210000")};
    d[1] = d[0];
    return d;
}

inline QList<padron::FilaActividad> diezActividades(const QList<qint64>& act)
{
    QList<padron::FilaActividad> filas;
    for (int i = 0; i < 10; ++i)
        filas << padron::FilaActividad{QStringLiteral("02"), QStringLiteral("%1/0").arg(act.at(i % act.size())),
                                       QStringLiteral("01/03/2001"), QString()};
    return filas;
}

// The jurisdiction grid with all 24 rows in use.
inline const QList<padron::FilaJurisdiccion>& veinticuatroJurisdicciones()
{
    static const QList<padron::FilaJurisdiccion> filas = [] {
        QList<padron::FilaJurisdiccion> l;
        for (int j = 0; j < 24; ++j)
            l << padron::FilaJurisdiccion{QString::number(901 + j), QStringLiteral("Florida 100"),
                                          QStringLiteral("01/03/2001"), QString()};
        return l;
    }();
    return filas;
}

// Three responsibles, an owner and an estate: each legal form writes the ones that apply to it.
inline const padron::Representantes& representantes()
{
    static const padron::Representantes r = [] {
        padron::Representantes x;
        for (int k = 0; k < 3; ++k)
            x.responsables[size_t(k)] = {true, QStringLiteral("RESPONSABLE %1").arg(k), QStringLiteral("Florida 100"), 1,
                                         QStringLiteral("12.345.678"), QStringLiteral("DIRECTOR"),
                                         QStringLiteral("TITULAR")};
        x.titular = {QStringLiteral("PEREZ JUAN"), QStringLiteral("Florida 100"), 1, QStringLiteral("12.345.678"),
                     QStringLiteral("01021960"), QStringLiteral("ARGENTINA"), 2, 1, QStringLiteral("PEREZ PEDRO"),
                     QStringLiteral("GOMEZ ANA")};
        x.sucesion = {QStringLiteral("CABA 01/01/2020"), QStringLiteral("Florida 100"), QStringLiteral("PEREZ S/ SUC"),
                      QStringLiteral("JUZGADO CIVIL 1")};
        return x;
    }();
    return r;
}

// The save as the register runs it: every writer in one transaction, the CUIT change last.
inline void guardarPadron(db::Database& d, int motivo, qint64 cuit, qint64 nueva, const QList<padron::FilaActividad>& filas,
                          qint64 naturaleza = 230)
{
    db::Transaction t(d);
    padron::Contribuyente c = contribuyente(cuit);
    c.personeria = naturaleza;
    padron::guardarContrib(d, motivo, c);
    padron::guardarDomicilio(d, motivo, cuit, domicilios());
    padron::guardarActividades(d, motivo, cuit, filas);
    padron::guardarJurisdicciones(d, motivo, cuit, veinticuatroJurisdicciones());
    const padron::Representantes& r = representantes();
    padron::guardarResponsables(d, motivo, cuit, naturaleza, r.responsables);
    padron::guardarUte(d, motivo, cuit, r.ute);
    padron::guardarUnipersonal(d, motivo, cuit, naturaleza, r.titular);
    padron::guardarIndivisas(d, motivo, cuit, naturaleza, c.razonSocial, r.sucesion);
    padron::cambiarCuit(d, cuit, nueva);
    t.commit();
}

// The same save as the register window runs it from its document (padron::Guardar_Legajo): the
// taxpayer of guardarPadron as the window holds it, its activities by their codes.
inline padron::Legajo legajo(int motivo, qint64 cuit, const QList<qint64>& act)
{
    const padron::Contribuyente c = contribuyente(cuit);
    padron::Legajo l;
    l.motivo = motivo;
    l.cuit = cuit;
    l.inscripcion.digitos = c.inscripcion;
    l.razonSocial = c.razonSocial;
    l.naturaleza = c.personeria;
    l.igjNumero = c.igjNumero;
    l.igjFecha.digitos = c.igjFecha;
    l.duracion = c.duracion;
    l.cierre.digitos = QStringLiteral("3112");
    l.jurLocal = c.jurLocal;
    l.ingBrutosLocal = c.ingBrutos;
    l.fechaLocal.digitos = c.fecLocal;
    l.domicilios = domicilios();
    for (int i = 0; i < 10; ++i) {
        padron::ActividadLegajo a;
        a.articulo = 2;
        a.codigo = act.at(i % act.size());
        a.alta = QDate(2001, 3, 1);
        l.actividades << a;
    }
    for (int j = 0; j < 24; ++j) {
        padron::JurisdiccionLegajo r;
        r.codigo = 901 + j;
        r.domicilio = QStringLiteral("Florida 100");
        r.inicio = QDate(2001, 3, 1);
        l.jurisdicciones << r;
    }
    l.representantes = representantes();
    return l;
}

// ---- The annual declaration ---------------------------------------------------------------------

struct DeclaracionAnual {
    qint64 cuit;
    // The document as the window holds it, and the form's header texts the window shows.
    annual::Declaracion doc;
    annual::FormularioCM05 cabecera;

    DeclaracionAnual(qint64 c, const QList<qint64>& codigos) : cuit(c)
    {
        // Ten activities with their amounts typed, 24 jurisdictions, the boxes of Rubros 3.1 and 4.
        doc.clave = {cuit, 2025, 0};
        for (int i = 0; i < 10; ++i) {
            annual::ActividadDJ a;
            a.articulo = 2;
            a.codigo = codigos.at(i % codigos.size());
            a.tratamiento = i % 6;
            a.descripcion = QStringLiteral("Actividad %1").arg(i);
            annual::Insertar_Actividad(doc, a);
        }
        for (int r = 0; r < 10; ++r)
            for (int c = annual::colAct::IBD; c <= annual::colAct::BING; ++c)
                annual::Cambiar_MontoActividad(doc, r, c, QStringLiteral("1234,5"));
        for (int j = 0; j < 24; ++j) {
            annual::JurisdiccionDJ r;
            r.codigo = 901 + j;
            r.descripcion = QStringLiteral("J");
            r.coefUnico = annual::Valor_DeTexto(QStringLiteral("0,0417"), 4);
            r.baseImponible = 1000;
            r.depositado = 35;
            r.percepciones = 1;
            r.saldoFinal = -2;
            r.inicio = QDate(2001, 3, 1);
            r.gastos = j + 1;
            r.ingresos = annual::Valor_DeTexto(QStringLiteral("%1,50").arg(j * 2 + 1));
            doc.jurisdicciones << r;
        }
        doc.nai = QStringLiteral("1.000,00");
        doc.montoDesgrab = QStringLiteral("234,50");
        doc.montoDeduc = QStringLiteral("0,00");
        doc.montoIva = QStringLiteral("0,00");
        doc.totalR3 = QStringLiteral("1.234,50");
        doc.alicuota = QStringLiteral("0,00");
        doc.fecUltBalance = QStringLiteral("31/12/2025");
        cabecera.cuit = QString::number(cuit);
        cabecera.cuitMostrado = QStringLiteral("20 - 00005000 - 0");
        cabecera.anio = QStringLiteral("2025");
        cabecera.numero = QStringLiteral("00");
        cabecera.inscripcion = QStringLiteral("901 - 000500 - 0");
    }
    DeclaracionAnual(const DeclaracionAnual&) = delete;
    DeclaracionAnual& operator=(const DeclaracionAnual&) = delete;
};

// The save as the annual window runs it from its document: the grids' tables made once for the
// CM05, then closed, the CM05 staged first, all in one transaction. Returns the staged form's
// number (0 for an open save).
inline qint64 guardarAnual(db::Database& d, const DeclaracionAnual& dj, bool cerrada)
{
    const annual::TablaTexto act = annual::Tabla_Actividades(dj.doc), jur = annual::Tabla_Jurisdicciones(dj.doc);
    db::Transaction t(d);
    qint64 rep = 0;
    if (cerrada) {
        annual::FormularioCM05 f = dj.cabecera;
        annual::Formulario_CM05(dj.doc, act, jur, f);
        rep = annual::Guardar_ReporteCM05(d, f, QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        if (rep < 0) throw std::runtime_error("sin formulario");
    }
    annual::Guardar_ActividadesDJ(d, dj.doc.clave, dj.doc.actividades);
    annual::Guardar_Encabezado(d, dj.doc.clave, annual::Encabezado_Guardar(dj.doc, cerrada, rep));
    annual::Guardar_JurisdiccionesDJ(d, dj.doc.clave, dj.doc.jurisdicciones);
    t.commit();
    return rep;
}

// ---- The monthly closing ------------------------------------------------------------------------

inline monthly::Declaracion declaracionMensual(qint64 cuit, const QList<qint64>& act)
{
    monthly::Declaracion d;
    d.clave = {cuit, {3, 2001}, 901, 3, 0};
    d.nroComp = 9010005000LL;
    d.cerrada = true;
    d.caracter = monthly::Caracter::Original;
    d.vencimiento = QDate(2001, 4, 10);
    for (monthly::Importe* i : {&d.anticipo04, &d.retYPers04, &d.bonosPNB, &d.compensaPNB, &d.otrosPNB,
                                &d.adicionalOC, &d.saldoOC, &d.otrosOC, &d.adicionalOD, &d.recargosOD, &d.otrosOD,
                                &d.creditos, &d.retenciones, &d.percepciones, &d.saldoFavor, &d.intereses})
        *i = Decimal();
    d.totIngPais = Decimal(1000000);
    d.coefUnificado = Decimal::parse(QStringLiteral("0.5"));
    for (int i = 0; i < 10; ++i) {
        monthly::FilaRubro1 f;
        f.actividad = {QStringLiteral("02"), QStringLiteral("%1/%2").arg(act.at(i % act.size())).arg(i / act.size()),
                       QStringLiteral("Actividad")};
        f.base = Decimal::parse(QStringLiteral("12345.67"));
        f.alicuota = Decimal::parse(QStringLiteral("3.5"));
        f.impuesto = Decimal::parse(QStringLiteral("432.10"));
        d.actividades << f;
    }
    return d;
}

inline monthly::DatosFormulario datosMensual()
{
    monthly::DatosFormulario x;
    x.razonSocial = QStringLiteral("CONTRIBUYENTE 5000 SA");
    x.inscripcion = QStringLiteral("9010005000");
    x.jurSede = 901;
    x.jurisdiccion = QStringLiteral("901 - Ciudad de Buenos Aires (Capital Federal)");
    x.jurisdicciones = {901};
    x.momento = QDateTime(QDate(2001, 7, 16), QTime(9, 5, 7));
    return x;
}

// The closing's database work as the save button runs it once the questions are answered and
// printing is declined: the closing checks (the other jurisdictions' coefficients read), the seat
// jurisdiction read, then the form staged and the declaration stored closed. Returns the staged
// form's number.
inline qint64 cerrarMensual(db::Database& d, const monthly::Declaracion& dec)
{
    const monthly::ResultadoCierre cierre = monthly::Validar_Cierre(d, dec, 1);
    if (!cierre.falla.ok()) throw std::runtime_error("cierre");
    monthly::DatosFormulario x = datosMensual();
    const auto sede = monthly::Jurisdiccion_Sede(d, dec.clave.cuit);
    if (!sede) throw std::runtime_error("sin domicilio");
    x.jurSede = *sede;
    monthly::Etapa etapa;
    const monthly::Liquidacion l = monthly::liquidar(dec);
    return monthly::Guardar_Cerrada(d, dec, l, monthly::Armar_Formulario(dec, l, x), etapa);
}

}  // namespace guardados
