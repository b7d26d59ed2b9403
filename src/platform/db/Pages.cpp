// A keyed database file read page by page, and the b-tree pages and records in it (Pages.h).

#include "platform/db/Pages.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstring>

namespace db::detail {

namespace {

constexpr int SaltSize = 16;
constexpr int IvSize = 16;
constexpr int HmacSize = 20;
constexpr int KdfRounds = 64000;
constexpr int HmacKdfRounds = 2;
constexpr uchar HmacSaltMask = 0x3a;

// Assembles four bytes read most significant first, so bytes 00 00 04 00 give 1024. The page
// headers, cell pointers, log header and frame fields below are all read through it or big16.
quint32 big32(const uchar* p) { return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]; }
int big16(const uchar* p) { return p[0] << 8 | p[1]; }

// ---- The log: its committed frames, as the engine's recovery reads them -----------------------

constexpr int LogHeaderSize = 32;
constexpr int FrameHeaderSize = 24;
constexpr quint32 LogMagic = 0x377f0682;
constexpr quint32 LogVersion = 3007000;

// The same assembly with the least significant byte first. The log's checksum uses it when the
// magic's low bit is clear.
quint32 little32(const uchar* p) { return quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0]; }

// Runs a cumulative checksum over whole 8-byte steps, folding each word into s0 and s1 in turn.
// Callers carry s0 and s1 from one call into the next, which chains the frames. Trailing bytes
// short of 8 are ignored; every length passed here is a multiple of 8.
void logChecksum(bool big, const uchar* d, qsizetype n, quint32& s0, quint32& s1)
{
    for (qsizetype i = 0; i + 8 <= n; i += 8) {
        s0 += (big ? big32(d + i) : little32(d + i)) + s1;
        s1 += (big ? big32(d + i + 4) : little32(d + i + 4)) + s0;
    }
}

// The offset of the latest committed copy of each page in the log at `walPath`, and the database's
// length after the last commit (0 when nothing is committed).
qint64 committedFrames(const QString& walPath, QHash<qint64, qint64>& out)
{
    QFile f(walPath);
    // A missing or unreadable log yields 0. open then takes the page count from the main file
    // alone.
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray header = f.read(LogHeaderSize);
    if (header.size() < LogHeaderSize) return 0;
    const auto* h = reinterpret_cast<const uchar*>(header.constData());
    const quint32 magic = big32(h);
    // Only the magic's lowest bit may vary. A log written for a page size other than 1024 is
    // ignored whole, because its frames would not line up with the frame buffer.
    if ((magic & ~quint32(1)) != LogMagic || big32(h + 4) != LogVersion || big32(h + 8) != quint32(PageFile::PageSize)) return 0;
    // The magic's low bit chooses the byte order in which the checksum reads its words.
    const bool big = magic & 1;
    quint32 s0 = 0, s1 = 0;
    // The header's checksum covers its first 24 bytes and is stored in bytes 24 to 31. The
    // resulting s0 and s1 then seed the first frame's checksum.
    logChecksum(big, h, 24, s0, s1);
    if (s0 != big32(h + 24) || s1 != big32(h + 28)) return 0;
    // Each valid frame repeats these two salts. A frame left from an earlier pass of the log
    // carries other salts and ends the scan.
    const quint32 salt1 = big32(h + 16), salt2 = big32(h + 20);
    QHash<qint64, qint64> pending;
    qint64 length = 0;
    QByteArray frame(FrameHeaderSize + PageFile::PageSize, Qt::Uninitialized);
    // Frames are 24 + 1024 = 1048 bytes each. The first starts at byte 32, so its page copy is at
    // byte 56, the second's at 1104, and so on.
    for (qint64 at = LogHeaderSize;; at += frame.size()) {
        if (f.read(frame.data(), frame.size()) != frame.size()) break;
        const auto* fh = reinterpret_cast<const uchar*>(frame.constData());
        const quint32 page = big32(fh);
        const quint32 commit = big32(fh + 4);
        // Page 0 does not exist, so a zero page number, like a salt mismatch or a short read,
        // marks the end of the usable log.
        if (page == 0 || big32(fh + 8) != salt1 || big32(fh + 12) != salt2) break;
        // The frame's checksum continues from the previous frame's. It covers its first 8 header
        // bytes and then the page. It is kept only when it matches, so one bad frame ends the
        // chain.
        quint32 c0 = s0, c1 = s1;
        logChecksum(big, fh, 8, c0, c1);
        logChecksum(big, fh + FrameHeaderSize, PageFile::PageSize, c0, c1);
        if (c0 != big32(fh + 16) || c1 != big32(fh + 20)) break;
        s0 = c0;
        s1 = c1;
        // Frames are held here until a commit frame arrives. Frames after the last commit are
        // dropped, as in recovery.
        pending.insert(page, at + FrameHeaderSize);
        // A nonzero commit field marks a commit frame and gives the database's length in pages
        // after it. A later copy of a page replaces the earlier offset in `out`.
        if (commit != 0) {
            for (auto it = pending.cbegin(); it != pending.cend(); ++it) out.insert(it.key(), it.value());
            pending.clear();
            length = commit;
        }
    }
    return length;
}

// ---- Varints and records -------------------------------------------------------------------

// Reads a varint at `p` (at most `end`); the bytes it took, 0 when it runs past the end.
int varint(const uchar* p, const uchar* end, qint64& v)
{
    quint64 x = 0;
    // A varint takes at most 9 bytes. Each of the first 8 gives its low 7 bits while its top bit
    // is set. For example, 81 00 reads as (1 << 7) | 0 = 128 in 2 bytes.
    for (int i = 0; i < 9; ++i) {
        if (p + i >= end) return 0;
        // The ninth byte gives all 8 of its bits, so 8 × 7 + 8 = 64 bits fit.
        if (i == 8) {
            x = (x << 8) | p[i];
            v = qint64(x);
            return 9;
        }
        x = (x << 7) | (p[i] & 0x7f);
        if (!(p[i] & 0x80)) {
            v = qint64(x);
            return i + 1;
        }
    }
    return 0;
}

qint64 serialSize(qint64 t)
{
    // The body sizes of serial types 0 to 9. Types 8 and 9 are the constants 0 and 1 and take no
    // body bytes.
    static const int fixed[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    if (t < 0) return -1;
    if (t < 10) return fixed[t];
    if (t < 12) return -1;  // reserved
    // Types from 12 up are blobs when even and text when odd, with (t − 12) / 2 bytes. For
    // example, 18 is a 3-byte blob and 19 is 3 bytes of text.
    return (t - 12) / 2;
}

// Decodes a record; false when it does not read as one.
bool decodeRecord(const QByteArray& payload, QList<QVariant>& values, QList<qint64>& types)
{
    const auto* p = reinterpret_cast<const uchar*>(payload.constData());
    const uchar* end = p + payload.size();
    qint64 headerSize = 0;
    const int n = varint(p, end, headerSize);
    // The header's size counts its own varint, so it can be no smaller than that varint. Nor can
    // it exceed the payload.
    if (n == 0 || headerSize < n || headerSize > payload.size()) return false;
    const uchar* h = p + n;
    const uchar* body = p + headerSize;
    const uchar* at = body;
    // The types in the header and the values in the body advance together. Each value starts where
    // the previous one ended.
    while (h < body) {
        qint64 t = 0;
        const int k = varint(h, body, t);
        if (k == 0) return false;
        h += k;
        const qint64 size = serialSize(t);
        // A value that would run past the payload's end fails the whole record rather than being
        // cut short.
        if (size < 0 || at + size > end) return false;
        types << t;
        switch (t) {
        case 0:
            values << QVariant();
            break;
        case 1: case 2: case 3: case 4: case 5: case 6: {
            // Integers are big-endian and two's complement. Starting from −1 when the top bit is
            // set extends the sign, so the single byte FF gives −1.
            qint64 v = (at[0] & 0x80) ? -1 : 0;
            for (qint64 i = 0; i < size; ++i) v = qint64(quint64(v) << 8 | at[i]);
            values << QVariant(v);
            break;
        }
        case 7: {
            quint64 bits = 0;
            // The 8 bytes are big-endian IEEE bits, put into host order before they are copied
            // into the double.
            for (int i = 0; i < 8; ++i) bits = bits << 8 | at[i];
            double d;
            std::memcpy(&d, &bits, sizeof d);
            values << QVariant(d);
            break;
        }
        case 8:
            values << QVariant(qint64(0));
            break;
        case 9:
            values << QVariant(qint64(1));
            break;
        default:
            if (t % 2) values << QVariant(QString::fromUtf8(reinterpret_cast<const char*>(at), qsizetype(size)));
            else values << QVariant(QByteArray(reinterpret_cast<const char*>(at), qsizetype(size)));
        }
        at += size;
    }
    return true;
}

// Page 1 starts with the 100-byte file header, so its b-tree header begins at byte 100.
int headerOffset(qint64 n) { return n == 1 ? 100 : 0; }

// The cell pointers of a b-tree page, checked to lie inside its usable part.
QList<int> cellOffsets(const QByteArray& page, qint64 n, const PageHeader& h)
{
    QList<int> out;
    const auto* p = reinterpret_cast<const uchar*>(page.constData());
    // The pointer array follows a b-tree header of 12 bytes on interior pages and 8 on leaves.
    const int start = headerOffset(n) + (h.kind == PageHeader::TableInterior || h.kind == PageHeader::IndexInterior ? 12 : 8);
    for (int i = 0; i < h.cells; ++i) {
        const int at = start + 2 * i;
        // A cell count too large for the page stops at the reserved bytes instead of reading them
        // as pointers.
        if (at + 2 > PageFile::Usable) break;
        const int cell = big16(p + at);
        // A pointer into the header or the pointer array itself, or past the usable bytes, is
        // skipped. The cells that remain keep their order.
        if (cell < start || cell >= PageFile::Usable) continue;
        out << cell;
    }
    return out;
}

}  // namespace

// ---- The file ------------------------------------------------------------------------------

bool PageFile::open(const QString& path, const QString& key)
{
    path_ = path;
    QFile f(path);
    // Even with an empty key, path_ is already set when this returns false.
    if (!f.open(QIODevice::ReadOnly) || f.size() < PageSize || key.isEmpty()) return false;
    const QByteArray salt = f.read(SaltSize);
    if (salt.size() != SaltSize) return false;
    // Whole pages only: a trailing partial page is not counted.
    filePages_ = f.size() / PageSize;
    const QByteArray pass = key.toUtf8();
    key_.resize(32);
    hmacKey_.resize(32);
    QByteArray hmacSalt = salt;
    // The authentication key's salt is the file's salt with each byte XOR the mask.
    for (char& c : hmacSalt) c = char(uchar(c) ^ HmacSaltMask);
    if (PKCS5_PBKDF2_HMAC_SHA1(pass.constData(), int(pass.size()), reinterpret_cast<const uchar*>(salt.constData()), SaltSize,
                               KdfRounds, int(key_.size()), reinterpret_cast<uchar*>(key_.data())) != 1
        || PKCS5_PBKDF2_HMAC_SHA1(key_.constData(), int(key_.size()), reinterpret_cast<const uchar*>(hmacSalt.constData()),
                                  SaltSize, HmacKdfRounds, int(hmacKey_.size()), reinterpret_cast<uchar*>(hmacKey_.data())) != 1)
        return false;
    // Cleared first so that reopening does not keep frames from an earlier file's log.
    logged_.clear();
    const qint64 logged = committedFrames(path + QStringLiteral("-wal"), logged_);
    // A committed log gives the length after its last commit. That length can exceed the main
    // file's pages, which read() then finds only in the log.
    pages_ = logged > 0 ? logged : filePages_;
    return true;
}

bool PageFile::decrypt(const QByteArray& raw, qint64 n, QByteArray& out) const
{
    // On page 1 the salt stands in the first 16 bytes, so encryption starts after it.
    const int offset = n == 1 ? SaltSize : 0;
    // 1024 − 48 = 976 bytes on most pages and 960 on page 1. Both are multiples of AES's 16-byte
    // block, which unpadded CBC needs.
    const int size = PageSize - Reserve - offset;  // the encrypted bytes
    const auto* in = reinterpret_cast<const uchar*>(raw.constData()) + offset;
    const uchar* iv = in + size;
    const uchar* mac = iv + IvSize;
    // The code over the encrypted bytes and the vector, then the page number.
    QByteArray covered(reinterpret_cast<const char*>(in), size + IvSize);
    // The page number is appended little-endian, so page 1 appends 01 00 00 00. A valid page
    // copied to another position therefore fails.
    const uchar number[4] = {uchar(n), uchar(n >> 8), uchar(n >> 16), uchar(n >> 24)};
    covered.append(reinterpret_cast<const char*>(number), 4);
    uchar computed[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha1(), hmacKey_.constData(), int(hmacKey_.size()), reinterpret_cast<const uchar*>(covered.constData()),
              size_t(covered.size()), computed, &length)
        || length != HmacSize || std::memcmp(computed, mac, HmacSize) != 0)
        return false;

    // The authentication code is checked before anything is decrypted. A page that fails never
    // reaches the cipher.
    out = QByteArray(PageSize, '\0');
    auto* o = reinterpret_cast<uchar*>(out.data());
    if (n == 1) std::memcpy(o, "SQLite format 3", SaltSize);  // with its closing zero
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int a = 0, b = 0;
    const bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, reinterpret_cast<const uchar*>(key_.constData()), iv) == 1
                    && EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 && EVP_DecryptUpdate(ctx, o + offset, &a, in, size) == 1
                    && EVP_DecryptFinal_ex(ctx, o + offset + a, &b) == 1 && a + b == size;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return false;
    // The reserved tail is copied unchanged. This keeps the page at 1024 bytes, with the vector
    // and code where they were.
    std::memcpy(o + PageSize - Reserve, raw.constData() + PageSize - Reserve, Reserve);
    return true;
}

std::optional<QByteArray> PageFile::read(qint64 n) const
{
    // Pages are 1-based and bounded by the committed length, not by the main file's size.
    if (n < 1 || n > pages_) return std::nullopt;
    QFile f;
    qint64 at = (n - 1) * PageSize;
    // The log's latest committed copy takes precedence over the main file's.
    if (const auto it = logged_.constFind(n); it != logged_.cend()) {
        f.setFileName(path_ + QStringLiteral("-wal"));
        at = it.value();
    } else {
        // A page past the main file's end that the log does not hold cannot be read.
        if (n > filePages_) return std::nullopt;
        f.setFileName(path_);
    }
    if (!f.open(QIODevice::ReadOnly) || !f.seek(at)) return std::nullopt;
    const QByteArray raw = f.read(PageSize);
    QByteArray out;
    if (raw.size() != PageSize || !decrypt(raw, n, out)) return std::nullopt;
    return out;
}

// ---- B-tree pages ---------------------------------------------------------------------------

PageHeader pageHeader(const QByteArray& page, qint64 n)
{
    PageHeader h;
    const int at = headerOffset(n);
    // A short buffer yields kind None, so the reads below stay inside the page.
    if (page.size() < PageFile::PageSize) return h;
    const auto* p = reinterpret_cast<const uchar*>(page.constData()) + at;
    switch (p[0]) {
    case PageHeader::IndexInterior:
    case PageHeader::TableInterior:
    case PageHeader::IndexLeaf:
    case PageHeader::TableLeaf:
        h.kind = PageHeader::Kind(p[0]);
        break;
    default:
        return h;
    }
    // The cell count is at bytes 3 and 4 of the b-tree header, and an interior page's right child
    // at bytes 8 to 11.
    h.cells = big16(p + 3);
    if (h.kind == PageHeader::TableInterior || h.kind == PageHeader::IndexInterior) h.rightChild = big32(p + 8);
    return h;
}

QList<ChildCell> tableChildren(const QByteArray& page, qint64 n)
{
    QList<ChildCell> out;
    const PageHeader h = pageHeader(page, n);
    if (h.kind != PageHeader::TableInterior) return out;
    const auto* p = reinterpret_cast<const uchar*>(page.constData());
    const uchar* end = p + PageFile::Usable;
    for (const int cell : cellOffsets(page, n, h)) {
        // A cell needs its 4-byte child and at least one key byte inside the usable part.
        if (cell + 5 > PageFile::Usable) continue;
        ChildCell c;
        c.child = big32(p + cell);
        if (varint(p + cell + 4, end, c.key) == 0) continue;
        out << c;
    }
    // The right child holds the keys above every cell's. The largest qint64 lets callers treat it
    // as the last, open range.
    out << ChildCell{h.rightChild, std::numeric_limits<qint64>::max()};
    return out;
}

QList<quint32> indexChildren(const QByteArray& page, qint64 n)
{
    QList<quint32> out;
    const PageHeader h = pageHeader(page, n);
    if (h.kind != PageHeader::IndexInterior) return out;
    const auto* p = reinterpret_cast<const uchar*>(page.constData());
    for (const int cell : cellOffsets(page, n, h))
        if (cell + 4 <= PageFile::Usable) out << big32(p + cell);
    // Added even when no cell pointer survives, so an interior page lists at least one child.
    out << h.rightChild;
    return out;
}

QList<LeafRow> pageRows(const QByteArray& page, qint64 n, const PageFetch& overflow, int& broken, QList<quint32>* overflowPages)
{
    QList<LeafRow> out;
    const PageHeader h = pageHeader(page, n);
    const bool table = h.kind == PageHeader::TableLeaf;
    if (!table && h.kind != PageHeader::IndexLeaf && h.kind != PageHeader::IndexInterior) return out;
    constexpr int U = PageFile::Usable;
    // With 976 usable bytes, a table leaf keeps up to 941 payload bytes on the page and an index
    // page up to (964 × 64 / 255) − 23 = 218.
    const int maxLocal = table ? U - 35 : (U - 12) * 64 / 255 - 23;
    // (964 × 32 / 255) − 23 = 97. This is the least a spilling payload keeps on its page.
    const int minLocal = (U - 12) * 32 / 255 - 23;
    const auto* p = reinterpret_cast<const uchar*>(page.constData());
    const uchar* end = p + U;
    for (const int cell : cellOffsets(page, n, h)) {
        // Interior index cells begin with a 4-byte child pointer before the payload size. Index
        // cells carry no rowid, so rowid stays 0.
        const uchar* at = p + cell + (h.kind == PageHeader::IndexInterior ? 4 : 0);
        qint64 size = 0, rowid = 0;
        int k = varint(at, end, size);
        if (k == 0 || size < 0) {
            ++broken;
            continue;
        }
        at += k;
        if (table) {
            k = varint(at, end, rowid);
            if (k == 0) {
                ++broken;
                continue;
            }
            at += k;
        }
        qint64 local = size;
        if (size > maxLocal) {
            // Worked case on a table leaf: a 1100-byte payload gives 97 + (1003 % 972) = 128. That
            // is within 941, so 128 bytes stay local and 972 go to one overflow page.
            const qint64 spill = minLocal + (size - minLocal) % (U - 4);
            local = spill <= maxLocal ? spill : minLocal;
        }
        // A spilling cell also needs the 4-byte number of its first overflow page inside the
        // usable part.
        if (at + local + (local < size ? 4 : 0) > end) {
            ++broken;
            continue;
        }
        QByteArray payload(reinterpret_cast<const char*>(at), qsizetype(local));
        bool whole = true;
        if (local < size) {
            quint32 next = big32(at + local);
            QList<quint32> seen;
            while (payload.size() < size) {
                // A zero link, a page already visited, or a fetch that fails ends the chain. A
                // looping chain cannot run forever, and the row is counted broken.
                const std::optional<QByteArray> o = next && !seen.contains(next) ? overflow(next) : std::nullopt;
                if (!o) {
                    whole = false;
                    break;
                }
                seen << next;
                const auto* q = reinterpret_cast<const uchar*>(o->constData());
                // Each overflow page begins with the next page's number. The rest of its usable
                // bytes carry payload, and the last page carries only what is still missing.
                payload.append(o->constData() + 4, qsizetype(qMin<qint64>(U - 4, size - payload.size())));
                next = big32(q);
            }
            // The pages visited are reported even when the chain broke partway through.
            if (overflowPages) *overflowPages << seen;
        }
        LeafRow r;
        r.rowid = rowid;
        // A row is returned only when its full payload was gathered and decodes as a record.
        if (!whole || !decodeRecord(payload, r.values, r.types)) {
            ++broken;
            continue;
        }
        out << r;
    }
    return out;
}

}  // namespace db::detail
