/*
 * Writes and reads the four kinds of rows a taxpayer keeps in CNV_Responsables, told apart by
 * res_i_tipo: up to three representatives, up to three UTE members, a one-person owner and an
 * estate. Each writer returns at once unless guardaRepresentantes accepts the motive. Otherwise it
 * deletes every row of its own type for the CUIT before inserting, so a save replaces that type as
 * a whole and leaves the other types alone. The legal-form code (naturaleza) then decides whether
 * anything is inserted. Loaders query by CUIT and type, placing the multi-row kinds by
 * res_i_Indice into three optional slots and returning the single-row kinds as one optional.
 */
#include "register/model/persistence_representatives.h"

#include "base/dates.h"
#include "base/numbers.h"
#include "base/text.h"
#include "platform/db/Database.h"

#include <cmath>

namespace padron {

namespace {

// The res_i_tipo values of the four kinds of rows; every delete, insert and query in this file
// keys on the CUIT plus one of them.
constexpr int kResponsable = 9;
constexpr int kUnipersonal = 10;
constexpr int kUte = 11;
constexpr int kIndivisa = 12;

void borrarTipo(db::Database& d, qint64 cuit, int tipo)
{
    // Deletes only the given type, so saving the representatives, for example, keeps the UTE rows.
    const db::Value clave[] = {cuit, tipo};
    d.run(QStringLiteral("delete from CNV_Responsables where res_i_cuit = ? and res_i_tipo = ?"), clave);
}

bool enBlanco(const QString& t)
{
    return t.trimmed().isEmpty();
}

// A list code: Null when no entry was chosen.
QVariant codigo(int c)
{
    // Codes of 0 or below bind Null, while 3, for example, binds 3.
    return c > 0 ? QVariant(qint64(c)) : QVariant();
}

db::Recordset filas(db::Database& d, qint64 cuit, int tipo)
{
    return d.query(QStringLiteral("select * from CNV_Responsables where res_i_cuit = ? and res_i_tipo = ?"),
                   {cuit, tipo});
}

QString texto(const db::Recordset& rs, const char* columna)
{
    return rs.text(QLatin1String(columna)).trimmed();
}

TextoNumero documentoMostrado(const db::Recordset& rs)
{
    return Formatear_Numero(rs.integer(QStringLiteral("res_i_documento")), 0);
}

int indice(const db::Recordset& rs)
{
    // A Null index reads as -1, which both multi-row loaders treat as out of range and skip.
    return rs.isNull(QStringLiteral("res_i_Indice")) ? -1 : int(rs.integer(QStringLiteral("res_i_Indice")));
}

}  // namespace

qint64 numeroDocumento(const QString& texto)
{
    // The typed text goes through Normalizar_Importe, and its leading number is rounded with
    // llround; the result is always a number, never Null.
    return qint64(std::llround(leadingNumber(Normalizar_Importe(texto))));
}

void guardarResponsables(db::Database& d, int motivo, qint64 cuit, qint64 naturaleza,
                         const std::array<Responsable, 3>& r)
{
    if (!guardaRepresentantes(motivo)) return;
    // The old rows are deleted before the legal-form check, so a taxpayer switched to form 110
    // loses its representatives and gets none inserted.
    borrarTipo(d, cuit, kResponsable);
    if (naturaleza == 110) return;
    for (int k = 0; k < 3; ++k) {
        const Responsable& x = r[size_t(k)];
        const bool blanco = enBlanco(x.nombre) && enBlanco(x.domicilio) && enBlanco(x.documento) &&
                            enBlanco(x.cargo) && enBlanco(x.caracter);
        // A row with all five text boxes blank is skipped even in slot 0; slots 1 and 2 also need
        // incluido. The slot number k is stored as res_i_Indice, so the loader puts each row back
        // in its own slot even when an earlier slot was skipped.
        if (blanco || !(x.incluido || k == 0)) continue;
        const QVariant nombre = Sql_Texto(x.nombre), domicilio = Sql_Texto(x.domicilio), tipoDoc = codigo(x.tipoDoc),
                       cargo = Sql_Texto(x.cargo), caracter = Sql_Texto(x.caracter);
        const db::Value fila[] = {cuit,    kResponsable, k, nombre, domicilio, tipoDoc, numeroDocumento(x.documento),
                                  cargo, caracter};
        d.run(QStringLiteral("insert into CNV_Responsables (res_i_cuit, res_i_tipo, res_i_Indice, "
                             "res_vc_responsable, res_vc_calle, res_i_tipodoc, res_i_documento, res_vc_cargo, "
                             "res_vc_caracter) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              fila);
    }
}

void guardarUte(db::Database& d, int motivo, qint64 cuit, const std::array<IntegranteUte, 3>& u)
{
    if (!guardaRepresentantes(motivo)) return;
    borrarTipo(d, cuit, kUte);
    // Only the first member's name, address and inscription number decide: when all three are
    // blank nothing is stored, even for members 1 and 2 marked as included. Otherwise member 0 is
    // always written and the others only when incluido.
    if (enBlanco(u[0].nombre) && enBlanco(u[0].domicilio) && enBlanco(u[0].numInsc)) return;
    for (int k = 0; k < 3; ++k) {
        const IntegranteUte& x = u[size_t(k)];
        if (!(x.incluido || k == 0)) continue;
        const QVariant nombre = Sql_Texto(x.nombre), numInsc = Sql_Texto(x.numInsc), domicilio = Sql_Texto(x.domicilio);
        // The member's CUIT text becomes a number through leadingNumber and llround, and is bound
        // as that number rather than as Null.
        const db::Value fila[] = {cuit,    kUte, k, nombre, numInsc, qint64(std::llround(leadingNumber(x.cuit))),
                                  domicilio};
        d.run(QStringLiteral("insert into CNV_Responsables (res_i_cuit, res_i_tipo, res_i_Indice, "
                             "res_vc_responsable, res_vc_ingbrutos, res_i_cuitute, res_vc_calle) "
                             "values (?, ?, ?, ?, ?, ?, ?)"),
              fila);
    }
}

void guardarUnipersonal(db::Database& d, int motivo, qint64 cuit, qint64 naturaleza, const Unipersonal& t)
{
    if (!guardaRepresentantes(motivo)) return;
    // The owner row exists only for form 110, so under any other form this delete leaves none.
    borrarTipo(d, cuit, kUnipersonal);
    if (naturaleza != 110) return;
    // The box holds raw "ddmmyyyy" digits; cargarUnipersonal formats the stored date back as
    // ddMMyyyy, so it returns to the same box unchanged.
    const QVariant nacimiento =
        enBlanco(t.fechaNac) ? QVariant() : db::dateValue(Fecha_DeDigitos(t.fechaNac));
    d.execute(QStringLiteral("insert into CNV_Responsables (res_i_cuit, res_i_tipo, res_vc_responsable, "
                             "res_vc_calle, res_i_tipodoc, res_i_documento, res_dt_fecnac, res_vc_nacionalidad, "
                             "res_i_estcivilid, res_i_sexo, res_vc_apellidoM, res_vc_apellidoP) "
                             "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {cuit, kUnipersonal, Sql_Texto(t.nombre), Sql_Texto(t.domicilio), codigo(t.tipoDoc),
               numeroDocumento(t.documento), nacimiento, Sql_Texto(t.nacionalidad), codigo(t.estadoCivil),
               codigo(t.sexo), Sql_Texto(t.nomMadre), Sql_Texto(t.nomPadre)});
}

void guardarIndivisas(db::Database& d, int motivo, qint64 cuit, qint64 naturaleza, const QString& razonSocial,
                      const Sucesion& s)
{
    if (!guardaRepresentantes(motivo)) return;
    borrarTipo(d, cuit, kIndivisa);
    // Forms other than 110 and 510 keep no estate row after the delete above.
    if (naturaleza != 110 && naturaleza != 510) return;
    // The place and date of death is what makes an estate (the other three alone do not).
    if (enBlanco(s.lugar)) return;
    // The taxpayer's razonSocial fills res_vc_responsable; cargarIndivisas does not read that
    // column back.
    d.execute(QStringLiteral("insert into CNV_Responsables (res_i_cuit, res_i_tipo, res_vc_responsable, "
                             "res_vc_fallecimiento, res_vc_calle, res_vc_autos, res_vc_juzgado) "
                             "values (?, ?, ?, ?, ?, ?, ?)"),
              {cuit, kIndivisa, Sql_Texto(razonSocial), Sql_Texto(s.lugar), Sql_Texto(s.ultimoDomicilio),
               Sql_Texto(s.autos), Sql_Texto(s.juzgado)});
}

std::array<std::optional<Responsable>, 3> cargarResponsables(db::Database& d, qint64 cuit)
{
    std::array<std::optional<Responsable>, 3> r;
    for (db::Recordset rs = filas(d, cuit, kResponsable); !rs.eof(); rs.moveNext()) {
        const int k = indice(rs);
        // Rows with a Null or out-of-range index are ignored; if two rows share an index, the
        // later one in query order fills the slot.
        if (k < 0 || k > 2) continue;
        Responsable x;
        // A loaded row is marked as included, so saving it again writes it back even in slots 1
        // and 2.
        x.incluido = true;
        x.tipoDoc = int(rs.integer(QStringLiteral("res_i_tipodoc")));
        x.nombre = texto(rs, "res_vc_responsable");
        x.domicilio = texto(rs, "res_vc_calle");
        x.cargo = texto(rs, "res_vc_cargo");
        x.caracter = texto(rs, "res_vc_caracter");
        const TextoNumero documento = documentoMostrado(rs);
        x.documento = documento.texto;
        x.documentoDesborda = documento.desborde;
        r[size_t(k)] = x;
    }
    return r;
}

std::array<std::optional<IntegranteUte>, 3> cargarUte(db::Database& d, qint64 cuit)
{
    std::array<std::optional<IntegranteUte>, 3> u;
    for (db::Recordset rs = filas(d, cuit, kUte); !rs.eof(); rs.moveNext()) {
        const int k = indice(rs);
        if (k < 0 || k > 2) continue;
        IntegranteUte x;
        x.incluido = true;
        x.nombre = texto(rs, "res_vc_responsable");
        x.domicilio = texto(rs, "res_vc_calle");
        x.numInsc = texto(rs, "res_vc_ingbrutos");
        // An empty box was stored as 0: it loads empty again.
        const qint64 c = rs.integer(QStringLiteral("res_i_cuitute"));
        x.cuit = c == 0 ? QString() : QString::number(c);
        u[size_t(k)] = x;
    }
    return u;
}

std::optional<Unipersonal> cargarUnipersonal(db::Database& d, qint64 cuit)
{
    // Only the first owner row is read if several exist, and none gives nullopt.
    const db::Recordset rs = filas(d, cuit, kUnipersonal);
    if (rs.eof()) return std::nullopt;
    Unipersonal t;
    t.tipoDoc = int(rs.integer(QStringLiteral("res_i_tipodoc")));
    t.estadoCivil = int(rs.integer(QStringLiteral("res_i_estcivilid")));
    t.sexo = int(rs.integer(QStringLiteral("res_i_sexo")));
    t.nombre = texto(rs, "res_vc_responsable");
    t.domicilio = texto(rs, "res_vc_calle");
    t.nacionalidad = texto(rs, "res_vc_nacionalidad");
    t.nomMadre = texto(rs, "res_vc_apellidoM");
    t.nomPadre = texto(rs, "res_vc_apellidoP");
    const QDate f = rs.date(QStringLiteral("res_dt_fecnac"));
    t.fechaNac = f.isValid() ? f.toString(QStringLiteral("ddMMyyyy")) : QString();
    const TextoNumero documento = documentoMostrado(rs);
    t.documento = documento.texto;
    t.documentoDesborda = documento.desborde;
    return t;
}

std::optional<Sucesion> cargarIndivisas(db::Database& d, qint64 cuit)
{
    const db::Recordset rs = filas(d, cuit, kIndivisa);
    if (rs.eof()) return std::nullopt;
    // Read from the same four columns that guardarIndivisas fills from lugar, ultimoDomicilio,
    // autos and juzgado.
    return Sucesion{texto(rs, "res_vc_fallecimiento"), texto(rs, "res_vc_calle"), texto(rs, "res_vc_autos"),
                    texto(rs, "res_vc_juzgado")};
}

}  // namespace padron
