#include "monthly/model/importacion.h"

#include "base/clock.h"
#include "base/importlog.h"
#include "monthly/model/chequeos.h"
#include "monthly/model/cierre.h"
#include "monthly/model/codigos.h"
#include "monthly/model/liquidacion.h"
#include "monthly/model/rubro1.h"
#include "monthly/model/staging.h"
#include "platform/db/Scan.h"

#include <utility>

namespace monthly {

namespace {

// The record's time: the one read when its checks started, else the clock's.
QDateTime ahora(const Importacion& run)
{
    return run.momento.isValid() ? run.momento : Ahora();
}

// A notice of kind `tipo`, with the engine's error as it stands.
void avisar(Importacion& run, Aviso::Tipo tipo)
{
    Aviso a;
    a.tipo = tipo;
    a.error = db::currentError();
    a.errores = db::errors();
    run.avisos << a;
}

void registrar(Importacion& run, int codigo, const QString& agregado = QString())
{
    if (!Registrar_Log(codigo, run.linea, run.archivoLog, agregado)) avisar(run, Aviso::Tipo::LogNoEscrito);
}

// A database failure: the database error box.
void errorBase(Importacion& run)
{
    avisar(run, Aviso::Tipo::ErrorBase);
}

// A refusal as the import gives it: its log entry, or its box when it has no log form.
void informar(Importacion& run, const Falla& f)
{
    if (f.codigoLog) {
        registrar(run, f.codigoLog, f.agregado);
        return;
    }
    Aviso a;
    a.tipo = Aviso::Tipo::Falla;
    a.falla = f;
    run.avisos << a;
}

// The register's taxpayer whose CUIT is written `cuit`, the way the register writes it (its
// digits, without leading zeros or blanks); null when there is none.
const Importacion::Registrado* registrado(const Importacion& run, const QString& cuit)
{
    bool ok = false;
    const qint64 n = cuit.toLongLong(&ok);
    if (!ok || QString::number(n) != cuit) return nullptr;
    const auto it = run.contribuyentes.constFind(n);
    return it == run.contribuyentes.cend() ? nullptr : &*it;
}

// The kind of declaration of the period and the taxpayer's jurisdictions of it, as the editor
// lists them when a period is chosen: the kind kept when the period has no activity (after its
// box), the list empty after a database failure, log 1002 when there is none.
void listar(db::Database& base, Importacion& run, const Periodo& periodo)
{
    run.jurisdicciones.clear();
    const qint64 cuit = run.cuit.toLongLong();
    try {
        if (const int tipo = Tipo_DelPeriodo(base, cuit, periodo)) run.tipo = tipo;
        else avisar(run, Aviso::Tipo::SinActividades);
    } catch (const db::Exception&) {
        errorBase(run);
    }
    try {
        run.jurisdicciones = Jurisdicciones_DelPeriodo(base, cuit, periodo);
    } catch (const db::Exception&) {
        errorBase(run);
        return;
    }
    if (run.jurisdicciones.isEmpty()) registrar(run, LogJurisdiccionNoEncontrada);
}

// The record's activity blocks onto the period's rows, as the editor's grid takes them: the first
// row of the block's article and code gets its base, rate and tax, and the exempt check follows
// the block. The check is the grid's one box: moving to another row shows that row's mark, and a
// block marks or unmarks its row only when the check changes.
bool leerActividades(Importacion& run, const RegistroPagos& r, QList<FilaRubro1>& filas)
{
    int actual = 0;
    bool marcado = false;
    for (const ActividadPagos& a : r.actividades) {
        // The row whose code reads "<activity>/<treatment>", compared in place: the record has ten
        // blocks, most of them empty.
        const qsizetype largo = a.actividad.size() + 1 + a.tratamiento.size();
        const auto esCodigo = [&](QStringView c) {
            return c.size() == largo && c.startsWith(a.actividad) && c.at(a.actividad.size()) == QLatin1Char('/') &&
                   c.endsWith(a.tratamiento);
        };
        int j = -1;
        for (int i = 0; i < filas.size() && j < 0; ++i) {
            const ActividadGrilla& g = filas.at(i).actividad;
            if (esCodigo(QStringView(g.codigo).trimmed()) && g.articulo == a.articulo) j = i;
        }
        if (j < 0) {
            if (a.vacia()) continue;
            registrar(run, LogActividadNoEncontrada,
                      a.actividad + QLatin1Char('/') + a.tratamiento + QStringLiteral(" con artículo nro.: ") + a.articulo +
                          QStringLiteral(" del régimen"));
            return false;
        }
        if (j != actual) {
            actual = j;
            marcado = filas.at(j).exento;
        }
        FilaRubro1& f = filas[j];
        f.base = a.base;
        f.alicuota = a.alicuota;
        f.impuesto = (a.base * a.alicuota / Decimal(100)).roundHalfUp(2);
        f.exento = false;
        if (a.exento != marcado) {
            marcado = a.exento;
            f.exento = marcado;
        }
    }
    return true;
}

// Leer_Registro: the record's activities, character, payment flag and amounts into the declaration.
bool leerRegistro(Importacion& run, const RegistroPagos& r, Declaracion& d)
{
    if (!leerActividades(run, r, d.actividades)) return false;
    d.caracter = r.caracter == QStringLiteral("01") ? Caracter::Original
                 : r.caracter.startsWith(QLatin1Char('2')) ? Caracter::Rectificativa
                                                             : Caracter::Ninguno;
    d.motivo = r.caracter == QStringLiteral("21")   ? Motivo::Autodeterminacion
               : r.caracter == QStringLiteral("22") ? Motivo::Inspeccion
                                                    : Motivo::Ninguno;
    d.noDeposita = r.noDeposita;
    // The record carries only its own kind's panel: the other one is as a new declaration has it.
    if (d.clave.tipo == 4) {
        d.anticipo04 = r.anticipo04;
        d.retYPers04 = r.retYPers04;
        d.otros04 = r.otros04;
        d.sumaEsta04 = r.suma04;
        d.baseEsta04 = r.base04;
        d.impEsta04 = r.impuesto04;
        d.sumaTodas04 = r.sumaTodas04;
        d.baseTodas04 = r.baseTodas04;
        d.impTodas04 = r.impuestoTodas04;
    } else {
        d.anticipo04 = d.retYPers04 = d.otros04 = Decimal();
        d.totIngPais = r.totIngPais;
        d.coefUnificado = r.coefUni;
    }
    Importe* const rubro2[pagos::kCantRubro2] = {
        &d.bonosPNB,   &d.compensaPNB, &d.otrosPNB,     &d.adicionalOC, &d.saldoOC,    &d.otrosOC,    &d.adicionalOD,
        &d.recargosOD, &d.otrosOD,     &d.retenciones, &d.percepciones, &d.saldoFavor, &d.intereses, &d.creditos};
    for (int i = 0; i < pagos::kCantRubro2; ++i) *rubro2[i] = r.rubro2[size_t(i)];
    return true;
}

}  // namespace

void Iniciar_Importacion(db::Database& base, Importacion& run, const QString& archivoLog)
{
    run = Importacion();
    run.archivoLog = archivoLog;
    try {
        // Row by row: an office's register is tens of thousands of taxpayers, read at each run.
        base.eachRow(QStringLiteral("select con_i_cuit, con_i_inscripcionib, con_vc_RazonSoc, con_i_veska "
                                    "from cnv_contribuyentes"),
                     {}, [&run](const db::RowView& r) {
                         Importacion::Registrado c;
                         c.inscripcion = r.integer(1);
                         c.veska = qint16(r.integer(3));
                         const QByteArray nombre =
                             r.type(2) == db::RowView::Text ? r.utf8(2) : r.text(2).toUtf8();
                         c.desde = qint32(run.nombres.size());
                         c.largo = qint32(nombre.size());
                         run.nombres += nombre;
                         run.contribuyentes.insert(r.integer(0), c);
                     });
    } catch (const db::Exception&) {
        run.contribuyentes.clear();
        run.nombres.clear();
        errorBase(run);
        return;
    }
    if (run.contribuyentes.isEmpty()) avisar(run, Aviso::Tipo::SinContribuyentes);
}

bool Importar_Buscar_Cont(Importacion& run, const QString& cuit)
{
    if (const Importacion::Registrado* t = registrado(run, cuit)) {
        if (run.cuit != cuit) {
            run.cuit = cuit;
            run.recordado.reset();
            ContribuyenteImportado& e = run.elegido;
            e.datos.Cuit = cuit;
            e.datos.Insc = QString::number(t->inscripcion);
            e.datos.Veska = t->veska;
            e.razonSocial = QString::fromUtf8(run.nombres.constData() + t->desde, t->largo).trimmed();
        }
        return true;
    }
    registrar(run, LogCuitNoEncontrado, cuit);
    run.cuit.clear();
    run.elegido = ContribuyenteImportado();
    return false;
}

bool Importar_Jur(db::Database& base, Importacion& run, const Periodo& periodo)
{
    if (run.recordado && *run.recordado == periodo) return true;
    run.recordado.reset();
    if (!periodo.valido()) {
        avisar(run, Aviso::Tipo::Beep);
        registrar(run, LogPeriodoIncorrecto);
        return false;
    }
    listar(base, run, periodo);
    run.recordado = periodo;
    return true;
}

bool Valida_Rectifica(db::Database& base, Importacion& run, Declaracion& d)
{
    const ClaveDeclaracion& c = d.clave;
    bool listada = false;
    for (const JurisdiccionPeriodo& j : run.jurisdicciones) listada = listada || j.id == c.jurisdiccion;
    if (!listada) {
        registrar(run, LogJurisdiccionNoEncontrada);
        return false;
    }
    QList<Guardada> propias;
    try {
        // The due date of the period's latest declaration of another jurisdiction.
        const auto otras = Declaraciones_Guardadas(base, c.cuit, c.periodo, c.tipo, c.jurisdiccion, true);
        if (!otras.isEmpty()) d.vencimiento = otras.last().vencimiento;
        propias = Declaraciones_Guardadas(base, c.cuit, c.periodo, c.tipo, c.jurisdiccion);
    } catch (const db::Exception&) {
        errorBase(run);
        return false;
    }
    const Rectificacion r = Decidir_Rectificativa(propias, QString::number(c.rectifica), true);
    if (r.vencimiento) d.vencimiento = *r.vencimiento;
    if (r.codigoLog) registrar(run, r.codigoLog);
    return r.resultado;
}

bool Importar_Importar(db::Database& base, Importacion& run, const RegistroPagos& r, Declaracion& d)
{
    const ContribuyenteImportado& t = run.elegido;
    Cabecera c;
    c.conContribuyente = true;
    c.cuit = d.clave.cuit;
    c.inscripcion = t.datos.Insc;
    c.periodo = d.clave.periodo;
    c.rectifica = QString::number(d.clave.rectifica);
    c.jurisdiccion = d.clave.jurisdiccion;
    c.vencimiento = d.vencimiento;
    try {
        const Falla f = Validar_Cabecera(base, c, ahora(run).date());
        if (!f.ok()) {
            informar(run, f);
            return false;
        }
    } catch (const db::Exception&) {
        errorBase(run);
        return false;
    }
    QList<ActividadGrilla> actividades;
    try {
        actividades = Actividades_DelPeriodo(base, d.clave.cuit, d.clave.periodo);
    } catch (const db::Exception&) {
        avisar(run, Aviso::Tipo::ErrorActividades);
        return false;
    }
    if (actividades.isEmpty()) {
        avisar(run, Aviso::Tipo::SinActividades);
        return false;
    }
    // Each row starts with the zero amount in its base, rate and tax.
    d.actividades.clear();
    for (const ActividadGrilla& a : actividades) d.actividades.append({a, Decimal(), Decimal(), Decimal(), false});
    return leerRegistro(run, r, d);
}

Importado Importar_Guardar(db::Database& base, Importacion& run, Declaracion& d)
{
    Importado res;
    d.cerrada = true;
    const auto guardar = [&] {
        ResultadoCierre cierre;
        try {
            cierre = Validar_Cierre(base, d, int(run.jurisdicciones.size()));
        } catch (const db::Exception&) {
            errorBase(run);
            return;
        }
        if (cierre.aviso && !Grabar_Log(cierre.aviso->log, run.linea, run.archivoLog, Tipo_Log(LogSumaCoeficientes)))
            avisar(run, Aviso::Tipo::LogNoEscrito);
        if (!cierre.falla.ok()) {
            informar(run, cierre.falla);
            return;
        }
        const ContribuyenteImportado& t = run.elegido;
        res.veska = t.datos.Veska == 1;
        res.tipo = d.clave.tipo;

        DatosFormulario x;
        try {
            const auto sede = Jurisdiccion_Sede(base, d.clave.cuit);
            if (!sede) {
                avisar(run, Aviso::Tipo::SinDomicilio);
                return;
            }
            x.jurSede = *sede;
        } catch (const db::Exception&) {
            avisar(run, Aviso::Tipo::ErrorReporte);
            return;
        }
        x.razonSocial = t.razonSocial;
        x.inscripcion = t.datos.Insc;
        x.veska = t.datos.Veska;
        for (const JurisdiccionPeriodo& j : run.jurisdicciones) {
            x.jurisdicciones << j.id;
            if (j.id == d.clave.jurisdiccion) x.jurisdiccion = j.texto();
        }
        x.momento = ahora(run);
        Etapa etapa = Etapa::Formulario;
        try {
            const Liquidacion l = liquidar(d);
            res.numRep = Guardar_Cerrada(base, d, l, Armar_Formulario(d, l, x), etapa);
            res.importado = true;
        } catch (const db::Exception&) {
            avisar(run, etapa == Etapa::Formulario ? Aviso::Tipo::ErrorReporte : Aviso::Tipo::ErrorInfo);
        }
    };
    guardar();
    // The next record's period is checked and its jurisdictions listed again.
    run.recordado.reset();
    return res;
}

namespace {

Importado registro(db::Database& base, Importacion& run, const RegistroPagos& r, qint32 linea)
{
    run.linea = linea;
    run.momento = Ahora_AlSegundo();
    // The record's reads and its save in one transaction: the save's takes over the reads' own.
    db::ReadGroup lecturas(base, db::ReadGroup::Writes);
    if (!Importar_Buscar_Cont(run, r.cuit)) return {};
    if (!Importar_Jur(base, run, r.periodo)) return {};
    Declaracion d;
    d.clave = {r.cuit.toLongLong(), r.periodo, r.jurisdiccion, run.tipo, r.rectifica};
    d.nroComp = run.elegido.datos.Insc.toLongLong();
    d.vencimiento = r.vencimiento;
    if (!Valida_Rectifica(base, run, d)) return {};
    if (!Importar_Importar(base, run, r, d)) return {};
    return Importar_Guardar(base, run, d);
}

}  // namespace

Importado Importar_Registro(db::Database& base, Importacion& run, const RegistroPagos& r, qint32 linea)
{
    Importado res = registro(base, run, r, linea);
    run.momento = QDateTime();
    res.avisos = std::exchange(run.avisos, {});
    return res;
}

}  // namespace monthly
