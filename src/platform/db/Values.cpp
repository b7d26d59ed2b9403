// Value helpers: the SQL text rules as bound values, and dates as stored.

#include "platform/db/Database.h"

namespace db {

QVariant textValue(const QString& s, bool trim)
{
    // Only the blank character counts as blank (a tab is kept).
    bool blank = true;
    for (QChar c : s) {
        if (c != QLatin1Char(' ')) { blank = false; break; }
    }
    if (blank) return QVariant();

    QString v = s;
    v.replace(QLatin1Char('|'), QLatin1Char(' '));
    if (trim) {
        qsizetype from = 0, to = v.size();
        while (from < to && v.at(from) == QLatin1Char(' ')) ++from;
        while (to > from && v.at(to - 1) == QLatin1Char(' ')) --to;
        v = v.mid(from, to - from);  // "|" alone gives "", stored as an empty text, not Null
    }
    return QVariant(v);
}

QVariant dateValue(const QDate& d)
{
    if (!d.isValid()) return QVariant();
    int anio = 0, mes = 0, dia = 0;
    d.getDate(&anio, &mes, &dia);
    if (anio < 1 || anio > 9999) return QVariant(d.toString(Qt::ISODate));
    // "yyyy-mm-dd" written at once: the text toString(Qt::ISODate) gives.
    const char16_t t[10] = {char16_t(u'0' + anio / 1000), char16_t(u'0' + anio / 100 % 10), char16_t(u'0' + anio / 10 % 10),
                            char16_t(u'0' + anio % 10),   u'-', char16_t(u'0' + mes / 10), char16_t(u'0' + mes % 10),
                            u'-', char16_t(u'0' + dia / 10), char16_t(u'0' + dia % 10)};
    return QVariant(QString(reinterpret_cast<const QChar*>(t), 10));
}

QDate toDate(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString s = v.toString();
    // "yyyy-mm-dd", possibly followed by a time.
    if (s.size() < 10) return {};
    return QDate::fromString(s.left(10), Qt::ISODate);
}

}  // namespace db
