#pragma once
// Report templates (*.rpt): one JSON document per form, read as pure data (nothing in it runs).
//
// Units are millimetres from the top left corner of the paper. Fonts are point sizes.
//
//   {
//     "page":    {"size": "A4", "orientation": "portrait"},         // or "landscape"; A4, Letter, Legal
//     "font":    {"family": "DejaVu Sans", "size": 8},              // the default of every text item
//     "sources": {                                                  // staged tables, by a short name
//       "cab": {"table": "CNV_Padron1CM05", "key": "Prd_i_NumRep"},
//       "act": {"table": "CNV_PadronRpt2CM0304", "key": "Prd_i_NumRep", "order": "Prd_i_Orden"}
//     },
//     "pages": [ {"items": [ ...items of page 1... ]}, {"items": [ ...page 2... ]} ]
//   }
//
// A source selects the rows of `table` whose `key` column equals the report number being printed
// (bound as an integer), ordered by `order` when given, else as stored. Table and column names must
// be plain identifiers (letters, digits, "_", "ñ").
//
// Items ("type" says which; geometry "x", "y", "w", "h" in mm):
//   {"type": "text",    "x":.., "y":.., "w":.., "h":.., "text": "Rubro 3"}
//   {"type": "field",   ..., "source": "cab", "column": "Prd_vc_LinAct1", "row": 0, "from": 105, "length": 20}
//       the value of `column` in row `row` (0 = first, the default) of the source; "from" (1-based)
//       and "length" cut a substring of a staged fixed-width line; "word" (1-based) then takes the
//       n-th blank-separated word (for lines whose fields moved when their leading blanks were
//       trimmed); the result is trimmed unless "trim": false. A missing row or Null prints nothing.
//   {"type": "formula", ..., "name": "NumReporte"}
//       the value of the report formula of that name (set by index as "Name = expression"; see
//       Formula.h). "{copia}" in the name is the copy number, 1 to copies: "Ejemplar{copia}".
//       With "digits": true a formula holding bar-code font characters (CodigoBarra) shows the
//       digits they stand for.
//   text, field and formula items also take: "prefix", "suffix" (literal texts around a non-empty
//       value), "size", "bold", "italic", "family", "align" ("left", "center", "right"),
//       "valign" ("top", "center", "bottom"; default center), "wrap" (true: break into lines),
//       "color" ("#rrggbb"). A single line wider than its box is drawn smaller, down to half its
//       size, and what still does not fit is clipped at the box's sides.
//   {"type": "line",    "x1":.., "y1":.., "x2":.., "y2":.., "width": 0.3}   pen width in mm
//   {"type": "box",     "x":.., "y":.., "w":.., "h":.., "width": 0.3, "fill": "#e0e0e0"}
//   {"type": "pdf417",  "x":.., "y":.., "w":.., "h":..}
//       the PDF417 image file of the print, drawn at its physical size (its pixels per metre),
//       centred in the box; the box must hold it.
//   {"type": "i2of5",   "x":.., "y":.., "w":.., "h":.., "name": "CodigoBarra"}
//       the bank barcode: the formula's text in the interleaved 2 of 5 font characters ("!" start,
//       one character per digit pair, '"' stop) drawn as bars filling the box.
//   {"type": "repeat",  "count": 10, "first": 1, "dx": 0, "dy": 3.5, "items": [ ... ]}
//       the items `count` times, moved by dx/dy each time; in every text of the inner items "{n}"
//       is replaced by the index (first, first+1, ...) and "{nn}" by the index in two digits.

#include <QColor>
#include <QLineF>
#include <QList>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>

namespace report {

struct Source {
    QString table;
    QString key;
    QString order;
};

struct Item {
    enum Kind { Text, Field, Formula, Line, Box, Pdf417, Interleaved2of5 } kind = Text;
    QRectF rect;   // mm
    QLineF line;   // mm (Line)
    QString text;  // Text: the literal
    QString source, column;
    int row = 0;
    int from = 0;     // 1-based start of the substring; 0 = whole value
    int length = -1;  // -1 = to the end
    int word = 0;     // 1-based blank-separated word; 0 = the whole text
    bool digits = false;  // Formula: bar-code font characters shown as their digits
    bool trim = true;
    QString name;  // Formula, Interleaved2of5: the formula name
    QString prefix, suffix;
    QString family;
    double size = 0;  // points; 0 = the template's default
    bool bold = false, italic = false, wrap = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color = Qt::black;
    QColor fill;         // Box: invalid = no fill
    double width = 0.2;  // Line, Box: pen width in mm
};

struct Page {
    QList<Item> items;
};

struct Template {
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QString family = QStringLiteral("DejaVu Sans");
    double size = 8;
    QMap<QString, Source> sources;
    QList<Page> pages;
};

// Parses a template document. False with a Spanish description in `error` when it is malformed.
bool parseTemplate(const QByteArray& json, Template& out, QString* error = nullptr);
// Reads and parses a template file. False when it is missing, unreadable or malformed.
bool loadTemplate(const QString& path, Template& out, QString* error = nullptr);

}  // namespace report
