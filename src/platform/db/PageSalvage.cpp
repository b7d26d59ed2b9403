// The rows of a damaged file read back from its pages (Pages.h): every page read once, the trees
// of intact pages walked from the roots the schema names, the pages no tree reaches given to a
// table by their rows, and the rows the new file lacks written into it.

#include "platform/db/DbInternal.h"
#include "platform/db/Pages.h"

#include <QMap>

#include <algorithm>
#include <cmath>

namespace db::detail {

namespace {

quint32 big32(const uchar* p) { return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]; }

bool isText(qint64 type) { return type >= 13 && type % 2; }

// A schema row: type, name, table, root, text.
bool schemaShaped(const LeafRow& r)
{
    if (r.values.size() != 5 || !isText(r.types[0]) || !isText(r.types[1]) || !isText(r.types[2])) return false;
    if (r.types[3] > 6 && r.types[3] != 8 && r.types[3] != 9) return false;
    const QString type = r.values[0].toString();
    return type == QLatin1String("table") || type == QLatin1String("index") || type == QLatin1String("view")
           || type == QLatin1String("trigger");
}

// A table's columns as a file declares them.
struct Shape {
    QStringList columns;      // lower case
    QList<char> affinity;     // 'I' integer, 'T' text, 'R' real, 'N' numeric, 'B' none
    QList<bool> notNull;
    int alias = -1;           // the column that is the row's key (INTEGER PRIMARY KEY)
    bool valid() const { return !columns.isEmpty(); }
};

char affinityOf(const QString& declared)
{
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("INT"))) return 'I';
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT"))) return 'T';
    if (t.isEmpty() || t.contains(QLatin1String("BLOB"))) return 'B';
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB"))) return 'R';
    return 'N';
}

// The shape of table `table` on connection `db`.
Shape shapeIn(sqlite3* db, const QString& schema, const QString& table)
{
    Shape s;
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = (QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, quoteIdentifier(table))).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) return s;
    QList<int> keys;
    QStringList types;
    while (sqlite3_step(st) == SQLITE_ROW) {
        s.columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))).toLower();
        const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
        types << type;
        s.affinity << affinityOf(type);
        s.notNull << (sqlite3_column_int(st, 3) != 0);
        if (sqlite3_column_int(st, 5) > 0) keys << int(s.columns.size() - 1);
    }
    sqlite3_finalize(st);
    if (keys.size() == 1 && types[keys[0]].compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) s.alias = keys[0];
    return s;
}

// The shape a CREATE TABLE text gives, made on a private connection of its own.
Shape shapeOfText(const QString& sql, const QString& table)
{
    sqlite3* mem = nullptr;
    Shape s;
    if (sqlite3_open_v2(":memory:", &mem, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        registerText(mem);
        if (sqlite3_exec(mem, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK) s = shapeIn(mem, QStringLiteral("main"), table);
    }
    sqlite3_close_v2(mem);
    return s;
}

// Whether a record may be a row of a table of shape `s` as the engine stores it: no more values
// than columns, the key column empty (the key is the row's), each value of a kind its column's
// type keeps, no empty value in a column that refuses one. `exact`: as many values as columns.
bool fits(const LeafRow& r, const Shape& s, bool& exact)
{
    if (r.values.size() > s.columns.size() || r.values.isEmpty()) return false;
    exact = r.values.size() == s.columns.size();
    for (qsizetype i = 0; i < r.values.size(); ++i) {
        const qint64 t = r.types[i];
        if (i == s.alias) {
            if (t != 0) return false;
            continue;
        }
        if (t == 0) {
            if (s.notNull[i]) return false;
            continue;
        }
        const bool number = t <= 9;
        switch (s.affinity[i]) {
        case 'T':
            if (number) return false;
            break;
        case 'I':
        case 'R':
        case 'N':
            if (isText(t)) return false;
            break;
        default:
            break;
        }
    }
    return true;
}

// A row as the engine gives it back from a table of shape `s`: the key column holds the key, and
// a whole number kept for a real column is a real.
QList<QVariant> asRead(const LeafRow& r, const Shape& s)
{
    QList<QVariant> v = r.values;
    while (v.size() < s.columns.size()) v << QVariant();
    if (s.alias >= 0) v[s.alias] = r.rowid;
    for (qsizetype i = 0; i < v.size(); ++i)
        if (s.affinity[i] == 'R' && v[i].typeId() == QMetaType::LongLong) v[i] = v[i].toDouble();
    return v;
}

QVariant columnAsVariant(sqlite3_stmt* st, int c)
{
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return qint64(sqlite3_column_int64(st, c));
    case SQLITE_FLOAT: return sqlite3_column_double(st, c);
    case SQLITE_TEXT: return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
    default: return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c));
    }
}

void bindVariant(sqlite3_stmt* st, int i, const QVariant& v)
{
    if (v.isNull()) sqlite3_bind_null(st, i);
    else if (v.typeId() == QMetaType::LongLong) sqlite3_bind_int64(st, i, v.toLongLong());
    else if (v.typeId() == QMetaType::Double) sqlite3_bind_double(st, i, v.toDouble());
    else if (v.typeId() == QMetaType::QByteArray) {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    } else {
        const QByteArray t = v.toString().toUtf8();
        sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
}

// Rows of one leaf page.
struct Leaf {
    qint64 page = 0;
    QList<LeafRow> rows;
    int broken = 0;  // rows whose long values lay on a page that does not read
};

// A damaged page the tree of a table places: the range of keys its parent gives it.
struct Hole {
    qint64 lo = 0, hi = 0;  // keys in (lo, hi]; hi = max for an open range
    bool leaf = false;      // its intact siblings are leaves: it held rows
};

// What is known of one table of the damaged file.
struct TableState {
    QString name;
    Shape shape;              // as the damaged file declares it (or the new file, when unknown)
    qint64 root = 0;          // 0: the schema does not say
    bool rootDamaged = false;
    QList<Leaf> leaves;       // reached from the root, or given to it by their rows
    QList<Hole> holes;
    bool broken() const { return root == 0 || rootDamaged || !holes.isEmpty(); }
    QSet<qint64> indexKeys;   // the keys of an index of it that reads whole
    bool indexWhole = false;
    bool unsure = false;      // rows of pages no table could be told for may be its
};

}  // namespace

bool keyReadsOtherPages(const QString& path, const QString& key)
{
    PageFile f;
    if (!f.open(path, key)) return false;
    for (qint64 n = 2; n <= std::min<qint64>(f.pages(), 64); ++n)
        if (f.read(n)) return true;
    return false;
}

bool PageSalvage::open(const QString& path, const QString& key)
{
    PageFile f;
    if (!f.open(path, key)) return false;
    count_ = f.pages();
    for (qint64 n = 1; n <= count_; ++n) {
        if (std::optional<QByteArray> p = f.read(n)) {
            pages_.insert(n, *p);
            ++authentic_;
        }
    }
    return true;
}

std::optional<QByteArray> PageSalvage::page(qint64 n) const
{
    const auto it = pages_.constFind(n);
    if (it == pages_.cend()) return std::nullopt;
    return it.value();
}

QList<PageSalvage::Entry> PageSalvage::entries() const
{
    QList<Entry> out;
    QSet<QString> seen;
    auto take = [&](const LeafRow& r) {
        if (!schemaShaped(r)) return;
        Entry e{r.values[0].toString(), r.values[1].toString(), r.values[2].toString(), r.values[4].toString(), r.values[3].toLongLong()};
        if (seen.contains(e.name.toLower())) return;
        seen.insert(e.name.toLower());
        out << e;
    };
    const PageFetch fetch = [this](quint32 n) { return page(n); };
    // The schema's own tree first, then its pages the tree no longer reaches.
    QList<qint64> todo{1};
    QSet<qint64> done;
    while (!todo.isEmpty()) {
        const qint64 n = todo.takeFirst();
        const std::optional<QByteArray> p = page(n);
        if (!p || done.contains(n)) continue;
        done.insert(n);
        const PageHeader h = pageHeader(*p, n);
        if (h.kind == PageHeader::TableInterior) {
            for (const ChildCell& c : tableChildren(*p, n)) todo << c.child;
        } else if (h.kind == PageHeader::TableLeaf) {
            int broken = 0;
            for (const LeafRow& r : pageRows(*p, n, fetch, broken)) take(r);
        }
    }
    QList<qint64> numbers = pages_.keys();
    std::sort(numbers.begin(), numbers.end());
    for (const qint64 n : numbers) {
        if (done.contains(n) || pageHeader(pages_[n], n).kind != PageHeader::TableLeaf) continue;
        int broken = 0;
        const QList<LeafRow> rows = pageRows(pages_[n], n, fetch, broken);
        if (!rows.isEmpty() && schemaShaped(rows.first()))
            for (const LeafRow& r : rows) take(r);
    }
    return out;
}

int PageSalvage::recover(sqlite3* dst, const QStringList& needed, const QSet<QString>& complete, QHash<QString, Outcome>& out)
{
    const QList<Entry> schema = entries();
    QMap<QString, TableState> tables;  // by lower-case name
    QHash<QString, QList<qint64>> indexRoots;
    for (const Entry& e : schema) {
        if (e.type == QLatin1String("table") && !e.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) {
            TableState& t = tables[e.name.toLower()];
            t.name = e.name;
            t.root = e.root;
            t.shape = shapeOfText(e.sql, e.name);
        } else if (e.type == QLatin1String("index") && e.root > 0 && !e.sql.contains(QLatin1String(" WHERE "), Qt::CaseInsensitive)) {
            indexRoots[e.table.toLower()] << e.root;
        }
    }
    for (const QString& name : needed) {
        TableState& t = tables[name.toLower()];
        if (t.name.isEmpty()) t.name = name;
        if (!t.shape.valid()) t.shape = shapeIn(dst, QStringLiteral("main"), name);
    }

    // Every page a tree reaches: the schema's, the tables', the indexes', their long values', the
    // free list; the damaged ones among them have a known part.
    QSet<qint64> reached, placed;
    // A damaged page whose rows go to no table, or a page past the file's end (the file was cut:
    // the pages past the cut are lost, with any under them).
    bool hiddenDamage = false;
    const PageFetch fetch = [this, &placed](quint32 n) {
        placed.insert(n);
        return page(n);
    };
    auto walkTree = [&](qint64 root, const std::function<void(qint64, const QByteArray&)>& leaf, const std::function<void(qint64, Hole)>& hole) {
        struct Step {
            qint64 page, lo, hi;
            bool leafLevel;
        };
        QList<Step> todo{{root, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), false}};
        while (!todo.isEmpty()) {
            const Step s = todo.takeLast();
            if (s.page < 1 || reached.contains(s.page)) continue;
            hiddenDamage = hiddenDamage || s.page > count_;
            placed.insert(s.page);
            const std::optional<QByteArray> p = page(s.page);
            if (!p) {
                hole(s.page, Hole{s.lo, s.hi, s.leafLevel});
                continue;
            }
            reached.insert(s.page);
            const PageHeader h = pageHeader(*p, s.page);
            if (h.kind == PageHeader::TableInterior) {
                const QList<ChildCell> children = tableChildren(*p, s.page);
                bool leaves = false;
                for (const ChildCell& c : children)
                    if (const auto q = page(c.child)) leaves = leaves || pageHeader(*q, c.child).kind == PageHeader::TableLeaf;
                qint64 lo = s.lo;
                for (const ChildCell& c : children) {
                    todo << Step{c.child, lo, std::min(c.key, s.hi), leaves};
                    lo = c.key;
                }
            } else if (h.kind == PageHeader::IndexInterior) {
                leaf(s.page, *p);
                for (const quint32 c : indexChildren(*p, s.page)) todo << Step{c, 0, 0, false};
            } else if (h.kind == PageHeader::TableLeaf || h.kind == PageHeader::IndexLeaf) {
                leaf(s.page, *p);
            }
        }
    };
    auto readLeaf = [&](qint64 n, const QByteArray& p) {
        Leaf l;
        l.page = n;
        QList<quint32> overflow;
        l.rows = pageRows(p, n, fetch, l.broken, &overflow);
        for (const quint32 o : overflow) reached.insert(o);
        return l;
    };
    const auto ignoreHole = [](qint64, Hole) {};
    walkTree(1, [&](qint64 n, const QByteArray& p) { readLeaf(n, p); }, ignoreHole);
    if (const auto first = page(1)) {
        const quint32 trunk = big32(reinterpret_cast<const uchar*>(first->constData()) + 32);
        // The free list: trunk pages name their leaves.
        QList<quint32> trunks{trunk};
        QSet<quint32> seenTrunks;
        while (!trunks.isEmpty()) {
            const quint32 t = trunks.takeFirst();
            if (t == 0 || seenTrunks.contains(t)) continue;
            seenTrunks.insert(t);
            placed.insert(t);
            reached.insert(t);
            const auto p = page(t);
            if (!p) continue;
            const auto* d = reinterpret_cast<const uchar*>(p->constData());
            const quint32 count = big32(d + 4);
            for (quint32 i = 0; i < count && 8 + 4 * (i + 1) <= quint32(PageFile::Usable); ++i) {
                placed.insert(big32(d + 8 + 4 * i));
                reached.insert(big32(d + 8 + 4 * i));
            }
            trunks << big32(d);
        }
    }
    for (auto it = indexRoots.cbegin(); it != indexRoots.cend(); ++it) {
        for (const qint64 root : it.value()) {
            QSet<qint64> keys;
            bool whole = true;
            walkTree(root, [&](qint64 n, const QByteArray& p) {
                const Leaf l = readLeaf(n, p);
                whole = whole && l.broken == 0;
                for (const LeafRow& r : l.rows)
                    if (!r.values.isEmpty()) keys.insert(r.values.last().toLongLong());
            }, [&](qint64, Hole) { whole = false; });
            auto t = tables.find(it.key());
            if (whole && t != tables.end() && !t->indexWhole) {
                t->indexWhole = true;
                t->indexKeys = keys;
            }
        }
    }
    for (TableState& t : tables) {
        if (t.root <= 0) continue;
        walkTree(t.root, [&](qint64 n, const QByteArray& p) { t.leaves << readLeaf(n, p); }, [&](qint64 n, Hole h) {
            if (n == t.root) t.rootDamaged = true;
            else t.holes << h;
        });
    }

    // The table pages no tree reaches, grouped under their highest intact page.
    QHash<qint64, qint64> parent;
    QList<qint64> orphans;
    for (auto it = pages_.cbegin(); it != pages_.cend(); ++it) {
        if (reached.contains(it.key())) continue;
        const PageHeader h = pageHeader(it.value(), it.key());
        if (h.kind != PageHeader::TableLeaf && h.kind != PageHeader::TableInterior) continue;
        orphans << it.key();
        for (const ChildCell& c : tableChildren(it.value(), it.key())) parent.insert(c.child, it.key());
    }
    std::sort(orphans.begin(), orphans.end());
    QList<QList<Leaf>> groups;
    QList<QList<Hole>> groupHoles;  // the damaged pages under each group's top: its table's
    QList<qint64> tops;
    QList<Leaf> sequences;
    for (const Entry& e : schema)
        if (e.type == QLatin1String("table") && e.name.compare(QLatin1String("sqlite_sequence"), Qt::CaseInsensitive) == 0)
            walkTree(e.root, [&](qint64 n, const QByteArray& p) { sequences << readLeaf(n, p); }, ignoreHole);
    for (const qint64 top : orphans) {
        if (parent.contains(top) && pages_.contains(parent[top])) continue;
        QList<Leaf> group;
        QList<Hole> holes;
        walkTree(top, [&](qint64 n, const QByteArray& p) {
            if (pageHeader(p, n).kind == PageHeader::TableLeaf) group << readLeaf(n, p);
        }, [&](qint64, Hole h) { holes << h; });
        bool schemaPage = false;
        qint64 rows = 0;
        for (const Leaf& l : group) {
            schemaPage = schemaPage || (!l.rows.isEmpty() && schemaShaped(l.rows.first()));
            rows += l.rows.size() + l.broken;
        }
        // The engine's own counters of the AUTOINCREMENT tables: never lower than in the damaged file.
        bool counters = rows > 0;
        for (const Leaf& l : group)
            for (const LeafRow& r : l.rows)
                counters = counters && r.values.size() == 2 && isText(r.types[0]) && r.types[1] >= 1 && r.types[1] <= 9
                           && tables.contains(r.values[0].toString().toLower());
        if (counters) {
            sequences << group;
            continue;
        }
        if (rows > 0 && !schemaPage) {  // an empty page holds nothing to give back
            groups << group;
            groupHoles << holes;
            tops << top;
        } else if (!schemaPage && !holes.isEmpty()) {
            hiddenDamage = true;  // the damaged pages under it held rows that go to no table
        }
    }

    // Each group to the one table whose broken tree its rows fit, in shape and keys.
    auto rowsIn = [&](const TableState& t, qint64 lo, qint64 hi) {
        QHash<qint64, QList<QVariant>> rows;
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = (QStringLiteral("SELECT _rowid_, * FROM main.%1 WHERE _rowid_ BETWEEN ? AND ?").arg(quoteIdentifier(t.name))).toUtf8();
        if (sqlite3_prepare_v2(dst, sql.constData(), -1, &st, nullptr) != SQLITE_OK) return rows;
        sqlite3_bind_int64(st, 1, lo);
        sqlite3_bind_int64(st, 2, hi);
        while (sqlite3_step(st) == SQLITE_ROW) {
            QList<QVariant> v;
            for (int c = 1; c < sqlite3_column_count(st); ++c) v << columnAsVariant(st, c);
            rows.insert(sqlite3_column_int64(st, 0), v);
        }
        sqlite3_finalize(st);
        return rows;
    };
    const Shape none;
    auto keysAgree = [&](const TableState& t, const QList<Leaf>& group) {
        const Shape target = shapeIn(dst, QStringLiteral("main"), t.name);
        for (const Leaf& l : group) {
            if (l.rows.isEmpty()) continue;
            QHash<qint64, const LeafRow*> mine;
            for (const LeafRow& r : l.rows) mine.insert(r.rowid, &r);
            const auto there = rowsIn(t, l.rows.first().rowid, l.rows.last().rowid);
            for (auto it = there.cbegin(); it != there.cend(); ++it) {
                const LeafRow* r = mine.value(it.key());
                if (!r) return false;
                const QList<QVariant> v = asRead(*r, t.shape);
                for (qsizetype c = 0; c < target.columns.size() && c < it.value().size(); ++c) {
                    const qsizetype at = t.shape.columns.indexOf(target.columns[c]);
                    if (at >= 0 && v[at] != it.value()[c]) return false;
                }
            }
        }
        return true;
    };
    QList<TableState*> candidates;
    for (TableState& t : tables)
        if (t.broken() && t.shape.valid()) candidates << &t;
    int unplaced = 0;
    QList<QPair<TableState*, qsizetype>> given;  // each group given to a table
    QMap<QStringList, QList<qsizetype>> tied;  // groups that fit the same tables equally well
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const QList<Leaf>& group = groups[g];
        QList<TableState*> best;
        int bestScore = 0;
        qint64 lo = std::numeric_limits<qint64>::max(), hi = std::numeric_limits<qint64>::min();
        for (const Leaf& l : group)
            for (const LeafRow& r : l.rows) {
                lo = std::min(lo, r.rowid);
                hi = std::max(hi, r.rowid);
            }
        for (TableState* t : candidates) {
            bool allExact = true, ok = true;
            for (const Leaf& l : group) {
                for (const LeafRow& r : l.rows) {
                    bool exact = false;
                    if (!fits(r, t->shape, exact)) {
                        ok = false;
                        break;
                    }
                    allExact = allExact && exact;
                }
                if (!ok) break;
            }
            if (!ok || !keysAgree(*t, group)) continue;
            int score = allExact ? 2 : 1;
            // A damaged page of its tree whose range holds the group's keys.
            for (const Hole& h : t->holes)
                if (lo > h.lo && hi <= h.hi) score += 2;
            if (score > bestScore) {
                best = {t};
                bestScore = score;
            } else if (score == bestScore) {
                best << t;
            }
        }
        if (best.size() == 1) {
            best.first()->leaves << group;
            given << qMakePair(best.first(), g);
        } else if (!best.isEmpty()) {
            QStringList names;
            for (const TableState* t : best) names << t->name.toLower();
            tied[names] << g;
        } else {
            ++unplaced;
        }
    }
    // Tables of one shape whose entries were all lost, as many as the trees that fit them: a file
    // gives its tables their first pages in the order it creates them, the order of the new
    // file's schema.
    QHash<QString, qint64> created;
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(dst, "SELECT name FROM main.sqlite_master WHERE type = 'table' ORDER BY rowid", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                created.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toLower(), created.size());
        sqlite3_finalize(st);
    }
    for (auto it = tied.cbegin(); it != tied.cend(); ++it) {
        QStringList names = it.key();
        bool ordered = names.size() == it.value().size();
        for (const QString& n : names) ordered = ordered && tables[n].root == 0 && created.contains(n);
        if (!ordered) {
            unplaced += int(it.value().size());
            for (const QString& n : names) tables[n].unsure = true;
            continue;
        }
        std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return created[a] < created[b]; });
        QList<qsizetype> byPage = it.value();
        std::sort(byPage.begin(), byPage.end(), [&](qsizetype a, qsizetype b) { return tops[a] < tops[b]; });
        for (qsizetype i = 0; i < names.size(); ++i) {
            tables[names[i]].leaves << groups[byPage[i]];
            given << qMakePair(&tables[names[i]], byPage[i]);
        }
    }
    // The damaged pages under a group's top are its table's, as those under its own root are.
    for (const auto& [t, g] : given) t->holes << groupHoles[g];

    for (const Leaf& l : sequences) {
        for (const LeafRow& r : l.rows) {
            if (r.values.size() != 2) continue;
            sqlite3_stmt* st = nullptr;
            const QByteArray name = r.values[0].toString().toUtf8();
            for (const char* sql : {"UPDATE main.sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1",
                                    "INSERT INTO main.sqlite_sequence (name, seq) SELECT ?1, ?2 WHERE NOT EXISTS "
                                    "(SELECT 1 FROM main.sqlite_sequence WHERE name = ?1)"}) {
                if (sqlite3_prepare_v2(dst, sql, -1, &st, nullptr) == SQLITE_OK) {
                    sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
                    sqlite3_bind_int64(st, 2, r.values[1].toLongLong());
                    sqlite3_step(st);
                }
                sqlite3_finalize(st);
            }
        }
    }

    // The damaged pages no tree places may have held rows of any table whose tree is broken.
    bool unknownDamage = unplaced > 0 || hiddenDamage;
    for (qint64 n = 2; n <= count_; ++n)
        if (!pages_.contains(n) && !placed.contains(n)) unknownDamage = true;

    // The rows the new file lacks, written; what is lost, estimated.
    for (TableState& t : tables) {
        if (!needed.contains(t.name, Qt::CaseInsensitive)) continue;
        Outcome& o = out[t.name.toLower()];
        const Shape target = shapeIn(dst, QStringLiteral("main"), t.name);
        QStringList quoted;
        QList<qsizetype> from;
        for (qsizetype c = 0; c < t.shape.columns.size(); ++c) {
            if (target.columns.contains(t.shape.columns[c])) {
                quoted << quoteIdentifier(t.shape.columns[c]);
                from << c;
            } else {
                o.lessColumns = true;
            }
        }
        qint64 rows = 0, broken = 0;
        for (const Leaf& l : t.leaves) {
            rows += l.rows.size();
            broken += l.broken;
        }
        const bool write = !complete.contains(t.name.toLower()) && target.valid();
        if (write) {
            const QString table = quoteIdentifier(t.name);
            QString insert = QStringLiteral("INSERT INTO main.%1 (_rowid_%2%3) VALUES (?").arg(table, quoted.isEmpty() ? QString() : QStringLiteral(", "), quoted.join(QStringLiteral(", ")));
            for (qsizetype i = 0; i < quoted.size(); ++i) insert += QStringLiteral(", ?");
            insert += QLatin1Char(')');
            sqlite3_stmt* ins = nullptr;
            sqlite3_stmt* has = nullptr;
            int rc = sqlite3_prepare_v2(dst, insert.toUtf8().constData(), -1, &ins, nullptr);
            if (rc == SQLITE_OK)
                rc = sqlite3_prepare_v2(dst, QStringLiteral("SELECT 1 FROM main.%1 WHERE _rowid_ = ?").arg(table).toUtf8().constData(), -1, &has, nullptr);
            for (const Leaf& l : t.leaves) {
                for (const LeafRow& r : l.rows) {
                    if (rc != SQLITE_OK) break;
                    sqlite3_bind_int64(has, 1, r.rowid);
                    const bool there = sqlite3_step(has) == SQLITE_ROW;
                    sqlite3_reset(has);
                    if (there) continue;  // read by the engine already
                    const QList<QVariant> v = asRead(r, t.shape);
                    sqlite3_bind_int64(ins, 1, r.rowid);
                    for (qsizetype i = 0; i < from.size(); ++i) bindVariant(ins, int(i + 2), v[from[i]]);
                    const int w = sqlite3_step(ins);
                    sqlite3_reset(ins);
                    sqlite3_clear_bindings(ins);
                    if (w == SQLITE_DONE) ++o.added;
                    else if ((w & 0xff) == SQLITE_CONSTRAINT || (w & 0xff) == SQLITE_MISMATCH || (w & 0xff) == SQLITE_TOOBIG) ++o.refused;
                    else rc = w;
                }
            }
            sqlite3_finalize(ins);
            sqlite3_finalize(has);
            if (rc != SQLITE_OK) return rc;
        }

        // What is lost.
        QSet<qint64> present;
        {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(dst, QStringLiteral("SELECT _rowid_ FROM main.%1").arg(quoteIdentifier(t.name)).toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK)
                while (sqlite3_step(st) == SQLITE_ROW) present.insert(sqlite3_column_int64(st, 0));
            sqlite3_finalize(st);
        }
        if (complete.contains(t.name.toLower())) {
            o.whole = true;
            continue;
        }
        if (t.indexWhole) {
            for (const qint64 k : t.indexKeys) o.lost += !present.contains(k);
            o.whole = o.lost == 0;
            continue;
        }
        // The mean and the largest number of rows of its intact leaf pages.
        qint64 fullest = 0;
        for (const Leaf& l : t.leaves) fullest = std::max<qint64>(fullest, l.rows.size() + l.broken);
        const qint64 perLeaf = t.leaves.isEmpty() ? 0 : std::max<qint64>(1, qint64(std::llround(double(rows + broken) / double(t.leaves.size()))));
        qint64 lost = broken;
        for (const Hole& h : t.holes) {
            if (!h.leaf) continue;
            qint64 missing = perLeaf;
            if (h.hi != std::numeric_limits<qint64>::max() && h.lo != std::numeric_limits<qint64>::min()) {
                qint64 inRange = 0;
                for (const qint64 k : present) inRange += k > h.lo && k <= h.hi;
                missing = std::min(std::max(fullest, perLeaf), std::max<qint64>(0, h.hi - h.lo - inRange));
            }
            lost += std::max<qint64>(missing, 1);
        }
        const bool rootLeafLost = t.rootDamaged && t.leaves.isEmpty();
        const bool maybe = t.unsure || (unknownDamage && t.broken());
        if (maybe) lost += std::max<qint64>(perLeaf, 1);
        o.lost = lost;
        o.whole = lost == 0 && !rootLeafLost && !maybe;
    }
    return SQLITE_OK;
}

}  // namespace db::detail
