#pragma once
// A keyed database file read page by page without the engine: each page decrypted and
// authenticated with the file's own key, and the b-tree pages and records the engine keeps in
// them decoded. For the repair, which reads the rows of a damaged file from the pages that hold
// them when the tree above them cannot be read.
//
// The cipher's page format: the file's first 16 bytes are its salt (in place of the plain file's
// header text); each page of 1024 bytes ends with 48 reserved bytes holding the page's
// initialisation vector (16 bytes) and its authentication code (HMAC-SHA1, 20 bytes, the rest
// padding to the cipher's block). The page key is PBKDF2-HMAC-SHA1 of the password over the salt,
// 64000 rounds, 32 bytes; the authentication key is PBKDF2-HMAC-SHA1 of the page key over the salt
// with every byte XOR 0x3a, 2 rounds. The code covers the encrypted bytes, the vector and the page
// number as 4 little-endian bytes; the encrypted bytes are AES-256-CBC without padding, from
// byte 16 on page 1 and from byte 0 on every other page.

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

struct sqlite3;

namespace db::detail {

class PageFile {
public:
    static constexpr int PageSize = 1024;
    static constexpr int Reserve = 48;
    static constexpr int Usable = PageSize - Reserve;  // what the b-tree uses of each page

    // Reads `path`'s salt and derives its keys from `key`; the committed pages of a log beside it
    // ("-wal", read as the engine recovers it) stand in for the file's own. False when the file
    // cannot be read or is shorter than a page.
    bool open(const QString& path, const QString& key);
    // The database's length in pages.
    qint64 pages() const { return pages_; }
    // The plain text of page `n` (1-based; page 1 begins with the plain file's header text):
    // nothing when the page is missing or fails its authentication. A page that fails is never
    // decrypted.
    std::optional<QByteArray> read(qint64 n) const;

private:
    QString path_;
    QByteArray key_, hmacKey_;
    qint64 filePages_ = 0;
    qint64 pages_ = 0;
    QHash<qint64, qint64> logged_;  // page -> offset of its latest committed copy in the log
    bool decrypt(const QByteArray& raw, qint64 n, QByteArray& out) const;
};

// ---- What the pages hold (the engine's documented file format) ----------------------------

struct PageHeader {
    enum Kind : quint8 { None = 0, IndexInterior = 2, TableInterior = 5, IndexLeaf = 10, TableLeaf = 13 };
    Kind kind = None;
    int cells = 0;
    quint32 rightChild = 0;  // interior pages
};
// The b-tree header of a decrypted page (page 1's at byte 100); kind None when it is none.
PageHeader pageHeader(const QByteArray& page, qint64 n);

// One cell of an interior table page: the child and the largest key under it.
struct ChildCell {
    quint32 child = 0;
    qint64 key = 0;
};
// The children of an interior table page in key order (the right child last, key max).
QList<ChildCell> tableChildren(const QByteArray& page, qint64 n);
// The children of an interior index page.
QList<quint32> indexChildren(const QByteArray& page, qint64 n);

// A row of a table leaf page: its key and its record's values (Null, qint64, double, QString, or
// QByteArray for a blob), with the serial type of each.
struct LeafRow {
    qint64 rowid = 0;
    QList<QVariant> values;
    QList<qint64> types;
};
// Reads the rows of a table leaf page (or the records of an index page, rowid 0); `overflow`
// fetches the pages of a record too long for its page (nothing when one is missing or damaged:
// that row is left out and counted in `broken`). `overflowPages` gets the pages read so.
using PageFetch = std::function<std::optional<QByteArray>(quint32)>;
QList<LeafRow> pageRows(const QByteArray& page, qint64 n, const PageFetch& overflow, int& broken,
                        QList<quint32>* overflowPages = nullptr);

// Whether `key` opens pages of the file at `path` other than its first: a file whose first page
// fails while the rest read is a damaged file of ours, not a wrong password.
bool keyReadsOtherPages(const QString& path, const QString& key);

// ---- Rows read back from the pages of a damaged file ---------------------------------------

// The damaged file's pages, read once, and the rows they give back to the tables of a new file.
class PageSalvage {
public:
    // Reads every page of `path` (with its log). False when the file cannot be read.
    bool open(const QString& path, const QString& key);
    // Pages that passed their authentication.
    qint64 authentic() const { return authentic_; }
    bool firstPageReads() const { return pages_.contains(1); }

    // An entry of the damaged file's schema.
    struct Entry {
        QString type, name, table, sql;
        qint64 root = 0;
    };
    // The schema's entries found in the pages: those of its tree, and those of its pages the tree
    // no longer reaches.
    QList<Entry> entries() const;

    // What the pages gave one table.
    struct Outcome {
        qint64 added = 0;    // rows written into the new file from the pages
        qint64 refused = 0;  // rows the new file refused by its own rules
        qint64 lost = 0;     // rows estimated lost with the damaged pages (see recover)
        bool whole = false;  // every row of it is known to be in the new file
        bool lessColumns = false;  // the damaged file has columns the new table lacks
    };
    // Writes into the tables of `dst` named in `needed` (those the engine could not read whole)
    // the rows of the damaged file's table pages that `dst` lacks (the key decides). A page's rows
    // go to a table by the tree of intact pages above them when it reaches a root the schema names,
    // else by their shape (column count, types, the key column) among the tables whose tree is
    // broken, and their keys against the rows the table has. The rows of `complete` tables are
    // only recognised, never written. Returns the engine's code of a failure of the new file.
    // The rows lost: exact when an index of the table reads whole (its keys against the table's);
    // otherwise, for each damaged page the tree places among the table's leaves (also under
    // intact pages given to it by their rows), the keys missing in the range its parent gives it,
    // at most the rows of the table's fullest intact leaf page (where the range is open, the
    // table's mean rows per leaf page), with the rows whose long values lay on a damaged page.
    // While a damaged page that no table is given (or a page past the end of a file cut short)
    // may have held its rows, a table whose tree is broken is whole only by an index that reads
    // whole.
    int recover(sqlite3* dst, const QStringList& needed, const QSet<QString>& complete, QHash<QString, Outcome>& out);

private:
    QHash<qint64, QByteArray> pages_;  // the pages that passed their authentication
    qint64 count_ = 0;
    qint64 authentic_ = 0;
    std::optional<QByteArray> page(qint64 n) const;
};

}  // namespace db::detail
