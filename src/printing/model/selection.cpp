#include "printing/model/selection.h"

#include "base/text.h"
#include "platform/db/Database.h"
#include "platform/db/Scan.h"
#include "printing/model/form.h"
#include "printing/model/records_common.h"

#include <QHash>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace printing {

namespace {

// A numeric piece with at least two digits ("5" -> "05"); any other text as it stands.
QString twoDigits(const QString& s)
{
    if (s.size() == 2 && s.at(0).isDigit() && s.at(1).isDigit() && s.at(0).unicode() < 128 && s.at(1).unicode() < 128)
        return s;  // the usual case, kept without a copy
    const QString t = s.trimmed();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok) return t;
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The first character of the stored type as a number (11 -> 1, 3 -> 3); 0 for none.
qint16 typeDigit(const QString& tipo)
{
    const QString t = tipo.trimmed();
    if (t.isEmpty() || !t.at(0).isDigit()) return 0;
    return qint16(t.at(0).digitValue());
}
qint16 typeDigit(const db::RowView& r, int i)
{
    if (r.type(i) == db::RowView::Integer && r.integer(i) >= 0) {
        qint64 n = r.integer(i);
        while (n >= 10) n /= 10;
        return qint16(n);
    }
    return typeDigit(r.text(i));
}

// A flag column (printed, control body) read as a number is 1; Null reads as 0.
bool isOne(const db::RowView& r, int i)
{
    switch (r.type(i)) {
    case db::RowView::Integer: return r.integer(i) == 1;
    case db::RowView::Real: return std::llround(r.real(i)) == 1;
    case db::RowView::Null: return false;
    default: return r.text(i).trimmed().toLongLong() == 1;
    }
}

QString blanks(int n)
{
    return QString(n, u' ');
}

// The condition on the monthly staged headers of one side (printed flag 0 or 1), with the period,
// the taxpayer and the jurisdiction when given, and its values in order. With a taxpayer the
// other terms are written "+column", which keeps the engine off their indexes: a taxpayer's few
// forms are read through the index on the CUIT, never by walking a whole side (without
// statistics the engine cannot tell which index holds fewer rows).
struct Condicion34 {
    QString sql;
    QList<QVariant> valores;
};
// The check-box list's entry text (listEntryText), built in place from any kind of text.
template <class Cuit, class Fecha>
QString entryText34(const Datos_Form& f, Cuit cuit, Fecha fecha)
{
    const QLatin1StringView tres("   ");
    QString t;
    t.reserve(cuit.size() + fecha.size() + f.Motivo.size() + f.Anticipo.size() + f.Año.size() + f.Rectificativa.size() + 32);
    t.append(cuit).append(tres).append(fecha).append(tres).append(QLatin1StringView("CM0"));
    if (f.Tipo >= 0 && f.Tipo <= 9) t.append(QChar(u'0' + f.Tipo));
    else t.append(QString::number(f.Tipo));
    t.append(tres).append(f.Motivo).append(tres).append(QStringView(f.Jurisdiccion).left(3)).append(tres);
    if (!f.Anticipo.isEmpty()) t.append(f.Anticipo).append(u'/');
    return t.append(f.Año).append(u'-').append(f.Rectificativa);
}

bool ascii(const QByteArray& b)
{
    return std::all_of(b.cbegin(), b.cend(), [](char ch) { return uchar(ch) < 0x80; });
}

// The forms of a monthly side from their rows (0 number, 1 CUIT, 2 date, 3 type, 4 printed flag,
// 5 period "mm/yyyy-rr", 6 jurisdiction, 7 control-body flag). A side may hold tens of thousands of
// forms of a few periods and jurisdictions, so the texts of those are made once per value, each
// form shares the part of its record it has in common with its like, and the usual row (numbers
// stored as numbers, ASCII texts) is read without copies; any other row goes the general way, with
// the same result.
class MonthlyEntries {
public:
    explicit MonthlyEntries(ListaFormas& out) : out_(out) {}

    void add(const db::RowView& r)
    {
        // A column's type is read before its value: reading converts it.
        const bool numero = r.type(0) == db::RowView::Integer;
        Clave k;
        k.periodo = periodo(r);
        k.jurisdiccion = jurisdiccion(r);
        k.tipo = typeDigit(r, 3);
        k.impreso = isOne(r, 4);
        k.veska = isOne(r, 7);
        const int parte = part(k);
        const QByteArray fecha = r.type(2) == db::RowView::Text ? r.utf8(2) : QByteArray();
        if (numero && r.type(1) == db::RowView::Integer && !fecha.isNull() && ascii(fecha)) {
            out_.append(r.integer(0), partes_.at(parte), r.integer(1), date(fecha));
            return;
        }
        FormaListada f;
        f.datos = datos_.at(parte);
        f.datos.NumForm = r.text(0);
        f.impreso = k.impreso;
        f.copias = Cant_Copias(34, k.veska);
        f.texto = entryText34(f.datos, r.text(1), r.text(2));
        out_.append(f);
    }

private:
    // What a form shares with its like: everything of its record but the number.
    struct Clave {
        int periodo = 0, jurisdiccion = 0;
        qint16 tipo = 0;
        bool impreso = false, veska = false;
        bool operator==(const Clave& o) const
        {
            return periodo == o.periodo && jurisdiccion == o.jurisdiccion && tipo == o.tipo && impreso == o.impreso &&
                   veska == o.veska;
        }
    };
    friend size_t qHash(const Clave& k, size_t seed = 0)
    {
        return qHashMulti(seed, k.periodo, k.jurisdiccion, k.tipo, k.impreso, k.veska);
    }
    struct Periodo {
        QString anticipo, anio, rect;
    };

    // The place (in datos_) of the part of key `k`, made on first use.
    int part(const Clave& k)
    {
        if (!datos_.isEmpty() && k == ultima_) return ultimaParte_;
        int& lugar = claves_[k];
        if (lugar == 0) {
            FormaListada p;
            p.datos.Tipo = k.tipo;
            p.datos.Jurisdiccion = jurisdicciones_.at(k.jurisdiccion);
            const Periodo& per = periodos_.at(k.periodo);
            p.datos.Anticipo = per.anticipo;
            p.datos.Año = per.anio;
            p.datos.Rectificativa = per.rect;
            p.impreso = k.impreso;
            p.copias = Cant_Copias(34, k.veska);
            datos_.append(p.datos);
            partes_.append(out_.addPart(std::move(p)));
            lugar = int(datos_.size());  // from 1: 0 is "not yet"
        }
        ultima_ = k;
        ultimaParte_ = lugar - 1;
        return ultimaParte_;
    }

    // The place of a column's value among the values met so far, by the value's text.
    template <class Nuevo>
    static int place(const db::RowView& r, int i, QHash<QByteArray, int>& lugares, QByteArray& ultimo, int& ultimoLugar,
                     Nuevo nuevo)
    {
        const QByteArray v = r.type(i) == db::RowView::Text ? r.utf8(i) : r.text(i).toUtf8();
        if (!ultimo.isNull() && v == ultimo) return ultimoLugar;
        auto it = lugares.constFind(v);
        if (it == lugares.constEnd()) {
            const QByteArray copia(v.constData(), v.size());
            nuevo(QString::fromUtf8(copia));
            it = lugares.insert(copia, int(lugares.size()));
        }
        ultimo = it.key();
        ultimoLugar = *it;
        return ultimoLugar;
    }
    int periodo(const db::RowView& r)
    {
        return place(r, 5, periodoLugar_, ultimoPeriodo_, ultimoPeriodoLugar_, [this](const QString& antAnioRec) {
            periodos_.append({twoDigits(records::cut(antAnioRec, 1, 2)), records::cut(antAnioRec, 4, 7),
                              twoDigits(records::cut(antAnioRec, 9, 10))});
        });
    }
    int jurisdiccion(const db::RowView& r)
    {
        return place(r, 6, jurisLugar_, ultimaJuris_, ultimaJurisLugar_,
                     [this](const QString& j) { jurisdicciones_.append(j); });
    }
    // The place in out_ of an ASCII date; the forms staged together share theirs.
    int date(const QByteArray& fecha)
    {
        if (!ultimaFecha_.isNull() && fecha == ultimaFecha_) return ultimaFechaLugar_;
        auto it = fechaLugar_.constFind(fecha);
        if (it == fechaLugar_.constEnd()) {
            const QByteArray copia(fecha.constData(), fecha.size());
            it = fechaLugar_.insert(copia, out_.addDate(QLatin1StringView(copia)));
        }
        ultimaFecha_ = it.key();
        ultimaFechaLugar_ = *it;
        return ultimaFechaLugar_;
    }

    ListaFormas& out_;
    QHash<QByteArray, int> periodoLugar_, jurisLugar_, fechaLugar_;
    QByteArray ultimoPeriodo_, ultimaJuris_, ultimaFecha_;
    int ultimoPeriodoLugar_ = 0, ultimaJurisLugar_ = 0, ultimaFechaLugar_ = 0;
    QList<Periodo> periodos_;
    QStringList jurisdicciones_;
    QHash<Clave, int> claves_;
    QList<Datos_Form> datos_;
    QList<int> partes_;  // the place of each part in out_
    Clave ultima_;
    int ultimaParte_ = 0;
};

Condicion34 side34(bool impreso, const std::optional<QString>& periodo, std::optional<qint64> cuit,
                   const std::optional<QString>& jurisdiccion)
{
    const QString mas = cuit ? QStringLiteral("+") : QString();
    Condicion34 c{mas + QStringLiteral("Prd_i_Impreso = ?"), {impreso ? 1 : 0}};
    if (periodo) {
        c.sql += QStringLiteral(" AND ") + mas + QStringLiteral("Prd_vc_AntAnioRec = ?");
        c.valores << *periodo;
    }
    if (cuit) {
        c.sql += QStringLiteral(" AND Prd_i_Cuit = ?");
        c.valores << *cuit;
    }
    if (jurisdiccion) {
        c.sql += QStringLiteral(" AND ") + mas + QStringLiteral("Prd_vc_Juris = ?");
        c.valores << *jurisdiccion;
    }
    return c;
}

}  // namespace

QString familyText(const Datos_Form& f)
{
    return f.Tipo > 0 ? QStringLiteral("CM0") + QString::number(f.Tipo) : QString();
}

QString comboEntryText(const Datos_Form& f, const QString& fecha)
{
    QString t;
    if (!fecha.isEmpty()) t += fecha + blanks(5);
    t += QStringLiteral("CM0") + QString::number(f.Tipo) + blanks(4);
    t += f.Motivo;
    if (!f.Jurisdiccion.isEmpty()) t += f.Jurisdiccion + blanks(4);
    if (!f.Anticipo.isEmpty()) t += f.Anticipo + QStringLiteral("/");
    if (!f.Año.isEmpty()) t += f.Año + blanks(5);
    if (!f.Rectificativa.isEmpty()) t += f.Rectificativa + blanks(4);
    return t;
}

QString listEntryText(const Datos_Form& f, const QString& cuit, const QString& fecha)
{
    return entryText34(f, cuit, fecha);
}

QString inscriptionText(const QString& insc)
{
    const QString digits = insc.trimmed();
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    if (!ok || n == 0 || n == 22) return QString();
    // Digit places filled from the right; a literal shows only with digits on its left.
    const QString mask = QStringLiteral("###-######-#");
    const QString d = QString::number(n);
    QString out;
    int k = int(d.size()) - 1;
    for (int i = int(mask.size()) - 1; i >= 0; --i) {
        if (mask.at(i) == u'#') {
            if (k >= 0) out.prepend(d.at(k--));
        } else if (k >= 0) {
            out.prepend(mask.at(i));
        }
    }
    if (k >= 0) out.prepend(d.left(k + 1));  // more digits than places: all of them are shown
    return out;
}

QString copiesQuestion(QList<int> copias)
{
    std::sort(copias.begin(), copias.end());
    copias.erase(std::unique(copias.begin(), copias.end()), copias.end());
    QStringList partes;
    for (int c : copias) partes << QString::number(c);
    return QStringLiteral("¿Desea imprimir el formulario?\nSon ") + partes.join(QStringLiteral(" y ")) +
           QStringLiteral(" copias");
}

// The entries are built as the rows arrive, each column read by its place in the query.
QList<FormaListada> formsOfTaxpayer(db::Database& d, int tipoForm, qint64 cuit, int copias)
{
    QList<FormaListada> out;
    if (tipoForm == 12) {
        // 0 number, 1 date, 2 type, 3 printed flag, 4 motive, 5.. the seven annex texts
        db::scan(d,
                 QStringLiteral("SELECT h.Prp_i_NumRep, h.Prp_vc_Fecha, h.Prp_i_Tipo, h.Prp_i_Impreso, h.Prp_vc_Motivo, "
                                "a.Prp_vc_Obs, a.Prp_vc_Obs2, a.Prp_vc_Obs3, a.Prp_vc_Obs4, a.Prp_vc_Obs5, a.Prp_vc_Obs6, "
                                "a.Prp_vc_Obs7 "
                                "FROM CNV_PadronRpt h INNER JOIN CNV_PadronRpt3 a ON h.Prp_i_NumRep = a.Prp_i_NumRep "
                                "WHERE h.Prp_i_Cuit = ? ORDER BY h.Prp_i_NumRep DESC"),
                 {cuit}, [&](const db::RowView& r) {
                     FormaListada f;
                     f.datos.NumForm = r.text(0);
                     f.datos.Tipo = typeDigit(r, 2);
                     f.datos.Motivo = r.text(4);
                     for (int c = 5; c < 12 && !f.datos.Anexo; ++c) f.datos.Anexo = !r.text(c).trimmed().isEmpty();
                     f.impreso = isOne(r, 3);
                     f.copias = copias;
                     f.texto = comboEntryText(f.datos, r.text(1));
                     out.append(std::move(f));
                     return true;
                 });
        return out;
    }
    if (tipoForm == 5) {
        // 0 number, 1 date, 2 type, 3 printed flag, 4 year and rectification ("yyyy/rr")
        db::scan(d,
                 QStringLiteral("SELECT Prd_i_NumRep, Prd_vc_Fecha, Prd_i_Tipo, Prd_i_Impreso, \"Prd_vc_AñoRec\" "
                                "FROM CNV_Padron1CM05 WHERE Prd_i_Cuit = ? ORDER BY Prd_i_NumRep DESC"),
                 {cuit}, [&](const db::RowView& r) {
                     FormaListada f;
                     const QString anioRec = r.text(4);
                     f.datos.NumForm = r.text(0);
                     f.datos.Tipo = typeDigit(r, 2);
                     f.datos.Año = records::cut(anioRec, 1, 4);
                     f.datos.Rectificativa = twoDigits(records::cut(anioRec, 6, 7));
                     f.impreso = isOne(r, 3);
                     f.copias = copias;
                     f.texto = comboEntryText(f.datos, r.text(1));
                     out.append(std::move(f));
                     return true;
                 });
    }
    return out;
}

ListaFormas forms34(db::Database& d, const Filtro34& filtro)
{
    // 0 number, 1 CUIT, 2 date, 3 type, 4 printed flag, 5 period ("mm/yyyy-rr"), 6 jurisdiction,
    // 7 control-body flag
    const Condicion34 c = side34(filtro.impreso, filtro.periodo, filtro.cuit, filtro.jurisdiccion);
    const QString sql = QStringLiteral("SELECT Prd_i_NumRep, Prd_i_Cuit, Prd_vc_Fecha, Prd_i_Tipo, Prd_i_Impreso, "
                                       "Prd_vc_AntAnioRec, Prd_vc_Juris, Prd_i_Veska FROM CNV_PadronRptCM0304 WHERE ") +
                        c.sql + QStringLiteral(" ORDER BY Prd_i_NumRep DESC");
    ListaFormas out;
    MonthlyEntries entries(out);
    db::scan(d, sql, c.valores, [&](const db::RowView& r) {
        entries.add(r);
        return true;
    });
    return out;
}

FormaListada ListaFormas::value(qsizetype i) const
{
    if (i < 0 || i >= size()) return FormaListada();
    const Fila& fila = filas_.at(i);
    FormaListada f = compartidas_.at(fila.parte);
    if (fila.numero != kPropio) {
        f.datos.NumForm = QString::number(fila.numero);
        f.texto = text(i);
    }
    return f;
}

QString ListaFormas::text(qsizetype i) const
{
    if (i < 0 || i >= size()) return QString();
    const Fila& fila = filas_.at(i);
    const FormaListada& parte = compartidas_.at(fila.parte);
    if (fila.numero == kPropio) return parte.texto;
    char cuit[24];
    const auto fin = std::to_chars(cuit, cuit + sizeof cuit, fila.cuit).ptr;
    const Tramo t = fechas_.at(fila.fecha);
    return entryText34(parte.datos, QLatin1StringView(cuit, fin - cuit),
                       QLatin1StringView(fechasTexto_.constData() + t.inicio, t.largo));
}

QList<FormaListada> ListaFormas::records() const
{
    QList<FormaListada> out;
    out.reserve(size());
    for (qsizetype i = 0; i < size(); ++i) out.append(value(i));
    return out;
}

std::optional<bool> ListaFormas::side() const
{
    if (isEmpty()) return std::nullopt;
    const bool impreso = compartidas_.at(filas_.first().parte).impreso;
    for (const Fila& f : filas_)
        if (compartidas_.at(f.parte).impreso != impreso) return std::nullopt;
    return impreso;
}

void ListaFormas::append(const FormaListada& f)
{
    Fila fila;
    fila.parte = addPart(f);
    filas_.append(fila);
}

int ListaFormas::addPart(FormaListada parte)
{
    compartidas_.append(std::move(parte));
    return int(compartidas_.size() - 1);
}

int ListaFormas::addDate(QLatin1StringView fecha)
{
    fechas_.append(Tramo{quint32(fechasTexto_.size()), quint32(fecha.size())});
    fechasTexto_.append(fecha.data(), fecha.size());
    return int(fechas_.size() - 1);
}

void ListaFormas::append(qint64 numero, int parte, qint64 cuit, int fecha)
{
    filas_.append(Fila{numero, cuit, parte, fecha});
}

void ListaFormas::removeAt(qsizetype i)
{
    if (i < 0 || i >= size()) return;
    filas_.removeAt(i);
}

void ListaFormas::clear()
{
    *this = ListaFormas();
}

namespace {

// The distinct values of a column of the monthly staged headers among the rows `donde` selects,
// ascending, "" first for Null: one index seek per value, so a side of a million forms costs
// what its few periods or jurisdictions cost. `donde` is a condition on the printed flag and
// other columns, over the indexes of the schema.
QStringList distinct34(db::Database& d, const QString& columna, const QString& donde, const QList<QVariant>& p)
{
    const QString tabla = QStringLiteral(" FROM CNV_PadronRptCM0304 WHERE ") + donde;
    QStringList out;
    if (!d.query(QStringLiteral("SELECT 1") + tabla + QStringLiteral(" AND %1 IS NULL LIMIT 1").arg(columna), p).eof())
        out << QString();
    QVariant v = d.query(QStringLiteral("SELECT min(%1)").arg(columna) + tabla, p).value(0);
    const QString siguiente = QStringLiteral("SELECT min(%1)").arg(columna) + tabla + QStringLiteral(" AND %1 > ?").arg(columna);
    while (!v.isNull()) {
        out << v.toString();
        QList<QVariant> q = p;
        q << v;
        v = d.query(siguiente, q).value(0);
    }
    return out;
}

// "mm/yyyy-rr" as yyyymmrr, for the newest-first order of the periods; -1 for another text.
qint64 periodKey(const QString& periodo)
{
    if (periodo.size() != 10 || periodo.at(2) != u'/' || periodo.at(7) != u'-') return -1;
    bool a = false, b = false, c = false;
    const int mes = periodo.left(2).toInt(&a), anio = periodo.mid(3, 4).toInt(&b), rect = periodo.mid(8, 2).toInt(&c);
    return a && b && c ? (qint64(anio) * 100 + mes) * 100 + rect : -1;
}

}  // namespace

QList<QPair<QString, bool>> periods34(db::Database& d, std::optional<qint64> cuit)
{
    QList<QPair<QString, bool>> out;
    for (const bool impreso : {false, true}) {
        const Condicion34 c = side34(impreso, std::nullopt, cuit, std::nullopt);
        QStringList periodos;
        if (cuit) {
            db::scan(d, QStringLiteral("SELECT DISTINCT Prd_vc_AntAnioRec FROM CNV_PadronRptCM0304 WHERE ") + c.sql,
                     c.valores, [&](const db::RowView& r) {
                         periodos << r.text(0);
                         return true;
                     });
        } else {
            periodos = distinct34(d, QStringLiteral("Prd_vc_AntAnioRec"), c.sql, c.valores);
        }
        for (const QString& p : periodos) out.append({p, impreso});
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return periodKey(a.first) > periodKey(b.first); });
    return out;
}

QStringList jurisdictions34(db::Database& d, bool impreso, const std::optional<QString>& periodo,
                            std::optional<qint64> cuit)
{
    const Condicion34 c = side34(impreso, periodo, cuit, std::nullopt);
    if (!cuit) return distinct34(d, QStringLiteral("Prd_vc_Juris"), c.sql, c.valores);
    QStringList out;
    db::scan(d,
             QStringLiteral("SELECT DISTINCT Prd_vc_Juris FROM CNV_PadronRptCM0304 WHERE ") + c.sql +
                 QStringLiteral(" ORDER BY Prd_vc_Juris"),
             c.valores, [&](const db::RowView& r) {
                 out << r.text(0);
                 return true;
             });
    return out;
}

void deleteForm(db::Database& d, int tipoForm, qint64 numRep)
{
    QStringList tablas;
    QString columna;
    if (tipoForm == 5) {
        tablas = {QStringLiteral("CNV_Padron1CM05"), QStringLiteral("CNV_Padron2CM05"),
                  QStringLiteral("CNV_Padron3CM05"), QStringLiteral("CNV_Padron4CM05"),
                  QStringLiteral("CNV_Padron5CM05")};
        columna = QStringLiteral("Prd_i_NumRep");
    } else if (tipoForm == 12) {
        tablas = {QStringLiteral("CNV_PadronRpt"), QStringLiteral("CNV_PadronRpt2"), QStringLiteral("CNV_PadronRpt3"),
                  QStringLiteral("CNV_PadronRpt4")};
        columna = QStringLiteral("Prp_i_NumRep");
    } else if (tipoForm == 34) {
        tablas = {QStringLiteral("CNV_PadronRptCM0304"), QStringLiteral("CNV_PadronRpt2CM0304")};
        columna = QStringLiteral("Prd_i_NumRep");
    }
    db::Transaction t(d);
    for (const QString& tabla : tablas)
        d.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(tabla, columna), {numRep});
    t.commit();
}

}  // namespace printing
