/*
 * Helpers the record builders share. They read a column as text, with Null read as "" or failing
 * as NullValue; they cut fixed positions from staged lines; and they zero-fill numbers into fields
 * that throw FieldOverflow instead of being cut. failedBuild, called from a builder's catch block,
 * rethrows the pending exception to sort it into Incompleto or Error, and errorOf picks the error
 * reported.
 */
#include "printing/model/records_common.h"

#include "base/text.h"

#include <cmath>

namespace records {

namespace {
constexpr int kInvalidNull = 94;  // the run-time error "invalid use of Null"

db::Error nullError()
{
    return db::Error{kInvalidNull, QStringLiteral("Uso no válido de Null")};
}
}  // namespace

// The error becomes current as soon as the exception is constructed, before any catch runs.
NullValue::NullValue(const QString& column)
    : std::runtime_error(column.toStdString())
{
    // not an engine error: the error box shows this one alone
    db::clearErrors();
    db::setCurrentError(nullError());
}

QString text(const QVariant& v)
{
    if (v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Whole reals below 10^15, where every whole double is exact and fits qint64, print as
        // digits: 901.0 gives 901. Others, such as 12.5, go through Decimal.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return Decimal::fromDouble(d).toString();
    }
    default:
        return v.toString();
    }
}

QString column(const db::Recordset& rs, const QString& name)
{
    return text(rs.value(name));
}

QString required(const db::Recordset& rs, const QString& name)
{
    const QVariant v = rs.value(name);
    // Null throws with the column name as the text; any other value reads as in column.
    if (v.isNull())
        throw NullValue(name);
    return text(v);
}

Domicilio readDomicilio(const db::Recordset& rs, const QString& prefix, const QString& suffix, bool provinciaObligatoria)
{
    // Each name is prefix + base name + suffix: dom_ + vc_Calle gives dom_vc_Calle.
    auto c = [&](const char* name) { return column(rs, prefix + QLatin1String(name) + suffix); };
    Domicilio d;
    d.calle = c("vc_Calle");
    d.numero = c("i_CalleNumero");
    d.piso = c("vc_CallePiso");
    d.oficina = c("vc_Oficina");
    d.codZona = c("vc_CodZona");
    d.telefono = c("vc_Telefono");
    d.cdp = c("vc_Cdp");
    d.localidad = c("vc_Localidad");
    const QString provincia = prefix + QStringLiteral("i_Provincia") + suffix;
    // Only the province can be required; every other column reads Null as empty.
    d.provincia = provinciaObligatoria ? required(rs, provincia) : column(rs, provincia);
    return d;
}

QString domicilioBlock(const Domicilio& d)
{
    QString r;
    r += Completar_Espacios(d.calle, 30);
    r += number(d.numero, 5);
    r += Completar_Espacios(d.piso, 2);
    r += Completar_Espacios(d.oficina, 4);
    // Area code and telephone are joined before zero-filling, so together they must fit in 14.
    r += Completar_Ceros(d.codZona + d.telefono, 14);
    r += Completar_Espacios(d.cdp, 8, false);
    r += Completar_Espacios(d.localidad, 20);
    // the jurisdiction code less 900: "00" for no province
    r += Completar_Ceros(cut(d.provincia, 2, 3), 2);
    return r;
}

QString cut(const QString& line, int desde, int hasta)
{
    // cut("05/2023-00", 4, 7) gives 2023. Starting at 11 on that 10-character line gives "", and
    // an end past the line gives what remains.
    if (desde < 1 || hasta < desde || desde > line.size())
        return QString();
    return line.mid(desde - 1, hasta - desde + 1);
}

QString number(const QString& texto, int width)
{
    const QString t = texto.trimmed();
    // The width counts the trimmed text, a minus sign included, so 12345 in width 4 throws.
    if (t.size() > width)
        throw FieldOverflow(QStringLiteral("el valor %1 no cabe en %2 posiciones").arg(t).arg(width).toStdString());
    return Completar_Ceros(t, width);
}

QString scaled(const QString& texto, int decimales, int width, bool absolute)
{
    // Any decimales other than 4 scales by 100. -12.5 gives -1250, or 1250 with absolute.
    Decimal v = Valor_Numero(texto) * Decimal(decimales == 4 ? 10000 : 100);
    if (absolute)
        v = v.abs();
    // A fraction left after scaling, such as 1.234 as an amount, throws instead of being rounded.
    if (!(v.truncate(0) == v))
        throw FieldOverflow(QStringLiteral("el importe %1 tiene más decimales que su campo").arg(texto.trimmed()).toStdString());
    return number(v.truncate(0).toString(), width);
}

QString sign(const QString& texto)
{
    return Valor_Numero(texto).isNegative() ? QStringLiteral("1") : QStringLiteral("0");
}

QString versionDigits(const QString& version)
{
    // A version shorter than five characters is taken whole.
    return version.right(5);
}

db::Error errorOf(const std::exception& e)
{
    // A database exception keeps its own error number and text.
    if (const auto* d = dynamic_cast<const db::Exception*>(&e))
        return d->error();
    if (dynamic_cast<const NullValue*>(&e))
        return nullError();
    return db::Error{db::err::Other, QString::fromUtf8(e.what())};
}

void failedBuild(printing::Registro& r)
{
    try {
        // The bare throw rethrows the exception being handled and terminates the program when
        // there is none. FieldOverflow is caught first because the std::exception handler would
        // match it too.
        throw;
    } catch (const FieldOverflow&) {
        r.falla = printing::Registro::Incompleto;
    } catch (const std::exception& e) {
        r.falla = printing::Registro::Error;
        r.error = errorOf(e);
    }
}

}  // namespace records
