// Snapshot record sets: values by column name; a read with no current row or of an unknown column
// raises the numbered database errors NoCurrentRow and UnknownField.

#include "platform/db/DbInternal.h"

#include <cmath>

namespace db {

using namespace detail;

int Recordset::columnIndex(const QString& column) const
{
    const qsizetype n = column.size();
    const QChar* c = column.constData();
    // A text shares its characters only with copies of itself, and the copies held here keep
    // them in place: the same address and size are the same name.
    for (int k = 0; k < 4; ++k)
        if (askedIndex_[k] >= 0 && asked_[k].constData() == c && asked_[k].size() == n && n > 0) return askedIndex_[k];
    const int i = findColumn(column);
    if (i >= 0 && !column.isDetached()) {
        asked_[nextAsked_] = column;
        askedIndex_[nextAsked_] = i;
        nextAsked_ = (nextAsked_ + 1) % 4;
    }
    return i;
}

int Recordset::findColumn(const QString& column) const
{
    // A name in plain letters is lowered as it is compared, without a copy; any other goes
    // through toLower().
    const qsizetype n = column.size();
    const QChar* c = column.constData();
    bool ascii = true;
    for (qsizetype i = 0; i < n && ascii; ++i) ascii = c[i].unicode() < 0x80;
    if (!ascii) return int(lower_.indexOf(column.toLower()));
    for (int k = 0; k < lower_.size(); ++k) {
        const QString& l = lower_.at(k);
        if (l.size() != n) continue;
        const QChar* p = l.constData();
        qsizetype i = 0;
        for (; i < n; ++i) {
            char16_t u = c[i].unicode();
            if (u >= u'A' && u <= u'Z') u = char16_t(u + (u'a' - u'A'));
            if (p[i].unicode() != u) break;
        }
        if (i == n) return k;
    }
    return -1;
}

QVariant Recordset::value(int index) const
{
    if (pos_ < 0 || pos_ >= rows_)
        raise(makeError(err::NoCurrentRow, QStringLiteral("No hay un registro actual")));
    if (index < 0 || index >= columns_.size())
        raise(makeError(err::UnknownField, QStringLiteral("El elemento no se encontró en esta colección")));
    return values_.at(qsizetype(pos_) * columns_.size() + index);
}

QVariant Recordset::value(const QString& column) const
{
    const int i = columnIndex(column);
    if (i < 0)
        raise(makeError(err::UnknownField, QStringLiteral("El campo no existe en el conjunto de registros (%1)").arg(column)));
    return value(i);
}

QString Recordset::text(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

qint64 Recordset::integer(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull()) return 0;
    if (v.typeId() == QMetaType::LongLong) return v.toLongLong();
    if (v.typeId() == QMetaType::Double) return qint64(std::llround(v.toDouble()));
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    if (!ok)
        raise(makeError(err::TypeMismatch, QStringLiteral("El valor del campo %1 no es un número entero").arg(column)));
    return n;
}

double Recordset::real(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull()) return 0.0;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong) return v.toDouble();
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok) raise(makeError(err::TypeMismatch, QStringLiteral("El valor del campo %1 no es un número").arg(column)));
    return d;
}

QDate Recordset::date(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull()) return {};
    const QDate d = toDate(v);
    if (!d.isValid())
        raise(makeError(err::TypeMismatch, QStringLiteral("El valor del campo %1 no es una fecha").arg(column)));
    return d;
}

}  // namespace db
