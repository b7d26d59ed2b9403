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
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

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

// The free pages named by the list whose first trunk page is `trunk` (as far as it reads).
QList<quint32> freePages(const PageFile& file, quint32 trunk);

}  // namespace db::detail
