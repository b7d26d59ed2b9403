#include "platform/report/Report.h"

#include "platform/barcode/Interleaved2of5.h"
#include "platform/barcode/Pdf417.h"
#include "platform/db/Database.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

#include <stdexcept>

namespace report {

namespace {

bool plainIdentifier(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_ñÑ][A-Za-z0-9_ñÑ]*$"));
    return re.match(s).hasMatch();
}

QString variantText(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return {};
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (d == double(qint64(d))) return QString::number(qint64(d));
    }
    return v.toString();
}

}  // namespace

RowSource databaseRows(db::Database& database)
{
    return [&database](const Source& s, qint64 number) {
        if (!plainIdentifier(s.table) || !plainIdentifier(s.key) || (!s.order.isEmpty() && !plainIdentifier(s.order)))
            throw db::Exception(db::Error{db::err::Syntax, QStringLiteral("Nombre de tabla o columna inválido")});
        QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(s.table, s.key);
        if (!s.order.isEmpty()) sql += QStringLiteral(" ORDER BY %1").arg(s.order);
        db::Recordset rs = database.query(sql, {number});
        QList<QVariantMap> rows;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            QVariantMap row;
            for (int i = 0; i < rs.fieldCount(); ++i) row.insert(rs.fieldName(i).toLower(), rs.value(i));
            rows.append(row);
        }
        return rows;
    };
}

void Report::setFormula(int index, const QString& text)
{
    if (index >= 0 && index < kFormulas) formulas_[index] = text;
    prepared_ = false;
}

QString Report::formula(int index) const
{
    return index >= 0 && index < kFormulas ? formulas_[index] : QString();
}

QString Report::formulaValue(const QString& name) const
{
    const auto it = values_.find(name.toLower());
    return it == values_.end() ? QString() : it->second;
}

bool Report::prepare()
{
    prepared_ = false;
    error_.clear();
    values_.clear();
    data_.clear();
    image_ = QImage();

    if (!loadTemplate(fileName_, tpl_, &error_)) return false;
    for (const QString& text : formulas_) {
        Formula f;
        if (!evaluateFormula(text, f, &error_)) return false;
        if (!f.name.isEmpty()) values_[f.name.toLower()] = f.value;
    }
    if (!tpl_.sources.isEmpty()) {
        if (!rows_) {
            error_ = QStringLiteral("El formulario no tiene acceso a los datos");
            return false;
        }
        try {
            for (auto it = tpl_.sources.cbegin(); it != tpl_.sources.cend(); ++it)
                data_[it.key()] = rows_(it.value(), number_);
        } catch (const std::exception& e) {
            error_ = QString::fromUtf8(e.what());
            return false;
        }
    }
    bool needsImage = false;
    for (const Page& p : tpl_.pages)
        for (const Item& it : p.items) needsImage = needsImage || it.kind == Item::Pdf417;
    if (needsImage) {
        QImage img(imageFile_);
        if (img.isNull()) {
            error_ = QStringLiteral("No se pudo leer la imagen %1").arg(QFileInfo(imageFile_).fileName());
            return false;
        }
        image_ = barcode::toMonoBlackWhite(img);
    }
    if (first_ < 1 || last_ < first_ || last_ > tpl_.pages.size()) {
        error_ = QStringLiteral("El formulario no tiene las páginas %1 a %2").arg(first_).arg(last_);
        return false;
    }
    prepared_ = true;
    return true;
}

void Report::setupPrinter(QPrinter* printer) const
{
    printer->setFullPage(true);
    printer->setPageSize(tpl_.pageSize);
    printer->setPageOrientation(tpl_.orientation);
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool Report::print(QPrinter* printer)
{
    if (!prepared_ && !prepare()) return false;
    setupPrinter(printer);
    QPainter p;
    if (!p.begin(printer)) {
        error_ = QStringLiteral("No se pudo abrir la impresora");
        return false;
    }
    p.setRenderHint(QPainter::LosslessImageRendering);
    const double dotsPerMm = printer->resolution() / 25.4;
    bool firstPage = true;
    for (int copy = 1; copy <= std::max(1, copies_); ++copy) {
        for (int pg = first_; pg <= last_; ++pg) {
            if (!firstPage && !printer->newPage()) {
                error_ = QStringLiteral("No se pudo imprimir la página");
                p.end();
                return false;
            }
            firstPage = false;
            drawPage(p, tpl_.pages.at(pg - 1), copy, dotsPerMm);
        }
    }
    if (!p.end()) {
        error_ = QStringLiteral("No se pudo completar la impresión");
        return false;
    }
    return true;
}

QString Report::itemText(const Item& it, int copy) const
{
    QString v;
    switch (it.kind) {
    case Item::Text:
        return it.text;
    case Item::Formula: {
        QString name = it.name;
        name.replace(QLatin1String("{copia}"), QString::number(copy));
        v = formulaValue(name);
        if (it.digits) v = barcode::digitsFromFontText(v);
        break;
    }
    case Item::Field: {
        const auto rows = data_.find(it.source);
        if (rows == data_.end() || it.row >= rows->second.size()) return {};
        v = variantText(rows->second.at(it.row).value(it.column.toLower()));
        if (it.from > 0) v = v.mid(it.from - 1, it.length);
        else if (it.length >= 0) v = v.left(it.length);
        if (it.word > 0) v = v.split(u' ', Qt::SkipEmptyParts).value(it.word - 1);
        if (it.trim) v = v.trimmed();
        break;
    }
    default:
        return {};
    }
    return v.isEmpty() ? v : it.prefix + v + it.suffix;
}

void Report::drawPage(QPainter& p, const Page& page, int copy, double k) const
{
    auto px = [k](const QRectF& r) { return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k); };
    for (const Item& it : page.items) {
        switch (it.kind) {
        case Item::Text:
        case Item::Field:
        case Item::Formula: {
            const QString s = itemText(it, copy);
            if (s.isEmpty()) break;
            QFont f(it.family.isEmpty() ? tpl_.family : it.family);
            f.setPointSizeF(it.size > 0 ? it.size : tpl_.size);
            f.setBold(it.bold);
            f.setItalic(it.italic);
            p.setFont(f);
            p.setPen(it.color);
            const QRectF r = px(it.rect);
            // A line wider than its box is drawn smaller (down to half its size) rather than cut.
            if (!it.wrap) {
                const double w = p.fontMetrics().horizontalAdvance(s);
                if (w > r.width() && r.width() > 0) {
                    f.setPointSizeF(f.pointSizeF() * std::max(0.5, r.width() / w));
                    p.setFont(f);
                }
            }
            p.save();
            p.setClipRect(r.adjusted(0, -r.height(), 0, r.height()));
            p.drawText(r, int(it.align) | (it.wrap ? Qt::TextWordWrap : Qt::TextSingleLine), s);
            p.restore();
            break;
        }
        case Item::Line:
            p.setPen(QPen(Qt::black, std::max(1.0, it.width * k)));
            p.drawLine(QLineF(it.line.p1() * k, it.line.p2() * k));
            break;
        case Item::Box:
            p.setPen(it.width > 0 ? QPen(Qt::black, std::max(1.0, it.width * k)) : QPen(Qt::NoPen));
            p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
            p.drawRect(px(it.rect));
            p.setBrush(Qt::NoBrush);
            break;
        case Item::Pdf417: {
            // At its physical size: the image's pixels per metre give its millimetres.
            const double dpm = image_.dotsPerMeterX() > 0 ? image_.dotsPerMeterX() : barcode::dotsPerMeter(300);
            const QSizeF mm(image_.width() * 1000.0 / dpm, image_.height() * 1000.0 / dpm);
            const QRectF r(it.rect.center().x() - mm.width() / 2, it.rect.center().y() - mm.height() / 2,
                           mm.width(), mm.height());
            p.drawImage(px(r), image_);
            break;
        }
        case Item::Interleaved2of5: {
            const QString digits = barcode::digitsFromFontText(formulaValue(it.name));
            if (digits.isEmpty()) break;
            const QImage bars = barcode::interleaved2of5(digits, 1);
            if (!bars.isNull()) p.drawImage(px(it.rect), bars);
            break;
        }
        }
    }
}

}  // namespace report
