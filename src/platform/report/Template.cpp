/*
 * Turns a report template's JSON text into a Template value, checking every field and stopping at
 * the first error. parseTemplate reads the page, the default font and the sources into a local
 * Template, then hands each page's items to a Parser that holds a reference to it, so field items
 * are checked against the sources already read. The Parser's items and item call each other: a
 * repeat item parses its inner list once per copy, each time with a moved offset and a new index
 * for "{n}". The caller's Template is assigned only when the whole document passes, and
 * loadTemplate adds the reading of the file.
 */
#include "platform/report/Template.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace report {

namespace {

// Walks the document while keeping the first error message; every check returns false on failure,
// so callers chain them with || and return at once.
struct Parser {
    const Template& tpl;
    QString error;

    // Keeps only the first message, so the wrapping messages of outer callers ("página inválida")
    // never hide the specific cause; returns false so it can be returned directly.
    bool fail(const QString& e)
    {
        if (error.isEmpty()) error = e;
        return false;
    }

    // Fills in the repeat index: with n = 7, "Fila {nn}" becomes "Fila 07" and "{n}" becomes "7";
    // an index of three or more digits is not cut. Outside any repeat n is 0.
    static QString subst(QString s, int n)
    {
        s.replace(QLatin1String("{nn}"), QString::number(n).rightJustified(2, u'0'));
        s.replace(QLatin1String("{n}"), QString::number(n));
        return s;
    }

    // Matches the whole string: it must not be empty, must start with a letter, "_" or ñ, and go
    // on with letters, digits, "_" or ñ; "Prd_i_NumRep" passes, while "1a" and "a b" fail.
    static bool identifier(const QString& s)
    {
        static const QRegularExpression re(QStringLiteral("^[A-Za-z_ñÑ][A-Za-z0-9_ñÑ]*$"));
        return re.match(s).hasMatch();
    }

    // An absent optional key returns true and leaves `out` as the caller preset it, which is how
    // defaults such as length -1 or width 0.2 survive; a present non-number fails even when the
    // key is optional.
    bool number(const QJsonObject& o, const char* key, double& out, bool required = true)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return !required || fail(QStringLiteral("falta \"%1\"").arg(QLatin1String(key)));
        if (!v.isDouble()) return fail(QStringLiteral("\"%1\" no es un número").arg(QLatin1String(key)));
        out = v.toDouble();
        return true;
    }

    // Strings are optional by default, and every string read goes through subst, so "{n}" is
    // replaced in types, names and prefixes alike.
    bool text(const QJsonObject& o, const char* key, QString& out, int n, bool required = false)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return !required || fail(QStringLiteral("falta \"%1\"").arg(QLatin1String(key)));
        if (!v.isString()) return fail(QStringLiteral("\"%1\" no es un texto").arg(QLatin1String(key)));
        out = subst(v.toString(), n);
        return true;
    }

    // An absent key keeps the preset value: Item's trim starts true, and the other flags start
    // false.
    bool flag(const QJsonObject& o, const char* key, bool& out)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return true;
        if (!v.isBool()) return fail(QStringLiteral("\"%1\" no es verdadero o falso").arg(QLatin1String(key)));
        out = v.toBool();
        return true;
    }

    // An absent or empty string leaves the colour as it was, which for a box fill means no fill;
    // any other string must be a colour name that QColor accepts.
    bool color(const QJsonObject& o, const char* key, QColor& out)
    {
        QString s;
        if (!text(o, key, s, 0)) return false;
        if (s.isEmpty()) return true;
        out = QColor(s);
        return out.isValid() || fail(QStringLiteral("color inválido \"%1\"").arg(s));
    }

    // The offset of enclosing repeats moves only the corner; negative sizes are refused, but zero
    // ones are allowed.
    bool rect(const QJsonObject& o, Item& it, QPointF offset)
    {
        double x = 0, y = 0, w = 0, h = 0;
        if (!number(o, "x", x) || !number(o, "y", y) || !number(o, "w", w) || !number(o, "h", h)) return false;
        if (w < 0 || h < 0) return fail(QStringLiteral("medidas negativas"));
        it.rect = QRectF(x + offset.x(), y + offset.y(), w, h);
        return true;
    }

    bool textStyle(const QJsonObject& o, Item& it, int n)
    {
        // A missing size stays 0, which stands for the template's default size.
        double size = 0;
        if (!number(o, "size", size, false)) return false;
        it.size = size;
        if (!flag(o, "bold", it.bold) || !flag(o, "italic", it.italic) || !flag(o, "wrap", it.wrap)) return false;
        if (!text(o, "family", it.family, n) || !text(o, "prefix", it.prefix, n) || !text(o, "suffix", it.suffix, n))
            return false;
        if (!color(o, "color", it.color)) return false;
        QString a, v;
        if (!text(o, "align", a, n) || !text(o, "valign", v, n)) return false;
        // An empty align gives left and an empty valign gives vertical centre; any word outside
        // the listed ones fails.
        Qt::Alignment h = Qt::AlignLeft, vert = Qt::AlignVCenter;
        if (a == QLatin1String("center")) h = Qt::AlignHCenter;
        else if (a == QLatin1String("right")) h = Qt::AlignRight;
        else if (!a.isEmpty() && a != QLatin1String("left")) return fail(QStringLiteral("alineación inválida \"%1\"").arg(a));
        if (v == QLatin1String("top")) vert = Qt::AlignTop;
        else if (v == QLatin1String("bottom")) vert = Qt::AlignBottom;
        else if (!v.isEmpty() && v != QLatin1String("center")) return fail(QStringLiteral("alineación inválida \"%1\"").arg(v));
        it.align = h | vert;
        return true;
    }

    bool items(const QJsonValue& v, QList<Item>& out, QPointF offset, int n)
    {
        // The value must be an array, so a page or repeat with no "items" key fails too.
        if (!v.isArray()) return fail(QStringLiteral("\"items\" debe ser una lista"));
        for (const QJsonValue& e : v.toArray()) {
            if (!e.isObject()) return fail(QStringLiteral("un elemento no es un objeto"));
            if (!item(e.toObject(), out, offset, n)) return false;
        }
        return true;
    }

    // Reads the required "type" first. Each kind then reads its own keys and appends one Item,
    // except repeat, which appends its inner items instead.
    bool item(const QJsonObject& o, QList<Item>& out, QPointF offset, int n)
    {
        QString type;
        if (!text(o, "type", type, n, true)) return false;
        Item it;
        if (type == QLatin1String("repeat")) {
            // Example: count 3, first 1, dy 3.5 appends the inner items three times, at offsets 0,
            // 3.5 and 7 mm, with indices 1, 2 and 3. A nested repeat adds its offset to this
            // one's, and its own index replaces the outer one.
            double count = 0, first = 1, dx = 0, dy = 0;
            if (!number(o, "count", count) || !number(o, "first", first, false) || !number(o, "dx", dx, false)
                || !number(o, "dy", dy, false))
                return false;
            // Count is truncated toward zero, so 2.7 gives two copies; a count of 0 appends
            // nothing and leaves "items" unchecked.
            if (count < 0 || count > 1000) return fail(QStringLiteral("\"count\" fuera de rango"));
            for (int i = 0; i < int(count); ++i)
                if (!items(o.value(QLatin1String("items")), out, offset + QPointF(dx * i, dy * i), int(first) + i))
                    return false;
            return true;
        }
        if (type == QLatin1String("line")) {
            // All four coordinates are required, so none of them is read uninitialised.
            double x1, y1, x2, y2;
            if (!number(o, "x1", x1) || !number(o, "y1", y1) || !number(o, "x2", x2) || !number(o, "y2", y2)
                || !number(o, "width", it.width, false))
                return false;
            it.kind = Item::Line;
            it.line = QLineF(x1 + offset.x(), y1 + offset.y(), x2 + offset.x(), y2 + offset.y());
        } else if (type == QLatin1String("box")) {
            it.kind = Item::Box;
            if (!rect(o, it, offset) || !number(o, "width", it.width, false) || !color(o, "fill", it.fill)) return false;
        } else if (type == QLatin1String("pdf417")) {
            it.kind = Item::Pdf417;
            if (!rect(o, it, offset)) return false;
        } else if (type == QLatin1String("i2of5")) {
            it.kind = Item::Interleaved2of5;
            if (!rect(o, it, offset) || !text(o, "name", it.name, n, true)) return false;
        } else if (type == QLatin1String("text")) {
            it.kind = Item::Text;
            if (!rect(o, it, offset) || !textStyle(o, it, n) || !text(o, "text", it.text, n, true)) return false;
        } else if (type == QLatin1String("formula")) {
            it.kind = Item::Formula;
            if (!rect(o, it, offset) || !textStyle(o, it, n) || !text(o, "name", it.name, n, true)
                || !flag(o, "digits", it.digits))
                return false;
        } else if (type == QLatin1String("field")) {
            it.kind = Item::Field;
            double row = 0, from = 0, length = -1, word = 0;
            if (!rect(o, it, offset) || !textStyle(o, it, n) || !text(o, "source", it.source, n, true)
                || !text(o, "column", it.column, n, true) || !number(o, "row", row, false)
                || !number(o, "from", from, false) || !number(o, "length", length, false)
                || !number(o, "word", word, false)
                || !flag(o, "trim", it.trim))
                return false;
            // Relies on parseTemplate having filled tpl.sources before it reads any page.
            if (!tpl.sources.contains(it.source))
                return fail(QStringLiteral("origen de datos desconocido \"%1\"").arg(it.source));
            if (!identifier(it.column)) return fail(QStringLiteral("columna inválida \"%1\"").arg(it.column));
            // Length -1 stays "to the end"; fractional values are truncated by the int conversions
            // below.
            if (row < 0 || from < 0 || length < -1 || word < 0) return fail(QStringLiteral("posición inválida"));
            it.row = int(row);
            it.from = int(from);
            it.length = int(length);
            it.word = int(word);
        } else {
            return fail(QStringLiteral("tipo de elemento desconocido \"%1\"").arg(type));
        }
        out.append(it);
        return true;
    }
};

}  // namespace

// Every return goes through done. On failure it writes "Formulario mal formado: " and the first
// recorded message to `error`, when one is given. It copies tpl into `out` only on success, so a
// failed parse leaves `out` untouched.
bool parseTemplate(const QByteArray& json, Template& out, QString* error)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    Template tpl;
    Parser p{tpl, {}};
    auto done = [&](bool ok) {
        if (!ok && error) *error = QStringLiteral("Formulario mal formado: %1").arg(p.error);
        if (ok) out = tpl;
        return ok;
    };
    // A null document means the JSON itself did not parse, and Qt's parse error text is reported.
    if (doc.isNull()) return done(p.fail(pe.errorString()));
    if (!doc.isObject()) return done(p.fail(QStringLiteral("no es un objeto")));
    const QJsonObject root = doc.object();

    // A missing "page" or "font" object reads as empty, and a missing or non-string value takes
    // the default given to toString, so a document without them gets A4 portrait.
    const QJsonObject page = root.value(QLatin1String("page")).toObject();
    const QString size = page.value(QLatin1String("size")).toString(QStringLiteral("A4"));
    if (size == QLatin1String("A4")) tpl.pageSize = QPageSize(QPageSize::A4);
    else if (size == QLatin1String("Letter")) tpl.pageSize = QPageSize(QPageSize::Letter);
    else if (size == QLatin1String("Legal")) tpl.pageSize = QPageSize(QPageSize::Legal);
    else return done(p.fail(QStringLiteral("tamaño de página desconocido \"%1\"").arg(size)));
    const QString orient = page.value(QLatin1String("orientation")).toString(QStringLiteral("portrait"));
    if (orient == QLatin1String("landscape")) tpl.orientation = QPageLayout::Landscape;
    else if (orient != QLatin1String("portrait")) return done(p.fail(QStringLiteral("orientación desconocida")));

    const QJsonObject font = root.value(QLatin1String("font")).toObject();
    tpl.family = font.value(QLatin1String("family")).toString(tpl.family);
    // A size that is not a number keeps the default of 8; zero or a negative size fails.
    tpl.size = font.value(QLatin1String("size")).toDouble(tpl.size);
    if (tpl.size <= 0) return done(p.fail(QStringLiteral("tamaño de letra inválido")));

    // Each source's table and key must be identifiers, so a source that is not an object reads as
    // empty strings and fails.
    const QJsonObject sources = root.value(QLatin1String("sources")).toObject();
    for (auto it = sources.begin(); it != sources.end(); ++it) {
        const QJsonObject s = it.value().toObject();
        Source src{s.value(QLatin1String("table")).toString(), s.value(QLatin1String("key")).toString(),
                   s.value(QLatin1String("order")).toString()};
        if (!Parser::identifier(src.table) || !Parser::identifier(src.key)
            || (!src.order.isEmpty() && !Parser::identifier(src.order)))
            return done(p.fail(QStringLiteral("origen de datos inválido \"%1\"").arg(it.key())));
        tpl.sources.insert(it.key(), src);
    }

    // At least one page is required. Each page is an object whose "items" array is read with no
    // offset and index 0.
    const QJsonValue pages = root.value(QLatin1String("pages"));
    if (!pages.isArray() || pages.toArray().isEmpty()) return done(p.fail(QStringLiteral("no tiene páginas")));
    for (const QJsonValue& pv : pages.toArray()) {
        Page pg;
        // When an item fails, its own message remains the reported one, because fail keeps the
        // first.
        if (!pv.isObject() || !p.items(pv.toObject().value(QLatin1String("items")), pg.items, {}, 0))
            return done(p.fail(QStringLiteral("página inválida")));
        tpl.pages.append(pg);
    }
    return done(true);
}

// A missing file and an unreadable one get different messages; errors in the content come from
// parseTemplate.
bool loadTemplate(const QString& path, Template& out, QString* error)
{
    QFile f(path);
    if (!f.exists()) {
        if (error) *error = QStringLiteral("No se encontró el formulario %1").arg(path);
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("No se pudo leer el formulario %1").arg(path);
        return false;
    }
    return parseTemplate(f.readAll(), out, error);
}

}  // namespace report
