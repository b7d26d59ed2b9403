// Text comparison registered on every connection: the ES collation, contiene(), a LIKE that
// ignores case for every letter, and upper()/lower() for every letter.

#include "platform/db/DbInternal.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <vector>

namespace db::detail {

namespace {

// ---- UTF-8 ---------------------------------------------------------------------------------

char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end)
{
    // Decodes one code point and advances p past it. A bad lead byte, or a continuation that is
    // missing or broken, gives U+FFFD. On a broken continuation, p is left on that byte, so the
    // next call reads it as a new start. Example: C3 B1 gives extra=1 and cp=0x03, then
    // (0x03<<6)|0x31 = 0xF1.
    const unsigned char c = *p++;
    if (c < 0x80) return c;
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
    else return 0xFFFD;
    for (int i = 0; i < extra; ++i) {
        if (p >= end || (*p & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (*p++ & 0x3F);
    }
    return cp;
}

// ---- Weights -------------------------------------------------------------------------------
// Each character gets a primary weight (the letter without case or accent; 0 for a combining
// mark, which only adds an accent to the letter before it) and a secondary one (its accent).
// Primary weights are twice the lower-case base code point, so "ñ" fits in between as 2*'n'+1.

struct Weight {
    // Letters with equal primaries differ at most in accent, so "a", "A" and "á" all share 2*'a'.
    quint32 primary;
    // The code point of the first combining mark, or 0 for none. It only settles a comparison once
    // all primaries agree.
    quint32 secondary;
};

constexpr char32_t TableSize = 0x2000;  // Latin, Greek, Cyrillic and Latin Extended Additional

bool isCombining(char32_t c) { return c >= 0x0300 && c <= 0x036F; }

Weight computeWeight(char32_t c)
{
    // Ñ and ñ rank as their own letter, between n (2*'n') and o (2*'o' = 2*'n'+2), not as n with
    // an accent.
    if (c == 0x00F1 || c == 0x00D1) return {quint32('n') * 2 + 1, 0};  // ñ Ñ
    if (isCombining(c)) return {0, quint32(c)};
    char32_t base = c;
    quint32 accent = 0;
    // Follow canonical decompositions down to the base letter (ǖ -> ü -> u), keeping the first
    // accent met.
    for (int depth = 0; depth < 4; ++depth) {
        const QChar qc{char16_t(base)};
        if (base > 0xFFFF || qc.decompositionTag() != QChar::Canonical) break;
        const QString d = qc.decomposition();
        if (d.isEmpty()) break;
        // For ǖ the first step gives ü plus a macron, so the macron becomes the accent. The
        // diaeresis met one step later is dropped.
        if (d.size() > 1 && isCombining(d.at(1).unicode())) accent = accent ? accent : d.at(1).unicode();
        else if (d.size() > 1) break;  // not a letter with accents
        base = d.at(0).unicode();
    }
    if (base == 'n' && accent == 0x0303) return {quint32('n') * 2 + 1, 0};
    if (base == 'N' && accent == 0x0303) return {quint32('n') * 2 + 1, 0};
    // Lower-casing the base folds case: 'A' and 'a' both give 2*0x61 = 194.
    return {quint32(QChar::toLower(base)) * 2, accent};
}

const std::vector<Weight>& weightTable()
{
    // Built once, on first use, for all 0x2000 code points below TableSize; the initialization of
    // a function-local static is thread-safe.
    static const std::vector<Weight> table = [] {
        std::vector<Weight> t(TableSize);
        for (char32_t c = 0; c < TableSize; ++c) t[c] = computeWeight(c);
        return t;
    }();
    return table;
}

inline Weight weightOf(char32_t c)
{
    // The ASCII fast path only folds A-Z, since no ASCII character carries an accent.
    if (c < 0x80) {
        const char32_t l = (c >= 'A' && c <= 'Z') ? c + 32 : c;
        return {quint32(l) * 2, 0};
    }
    if (c < TableSize) return weightTable()[c];
    // Above the table only the case is folded; accented letters here are not split into base and
    // accent.
    return {quint32(QChar::toLower(c)) * 2, 0};
}

// Walks a UTF-8 text one letter (base plus its combining marks) at a time.
class Letters {
public:
    Letters(const void* data, int size)
        : p_(static_cast<const unsigned char*>(data)), end_(p_ + (size > 0 ? size : 0)) {}
    // False at the end. Combining marks with no letter before them are skipped.
    bool next(Weight& w)
    {
        for (;;) {
            if (p_ >= end_) return false;
            w = weightOf(nextCodePoint(p_, end_));
            // Folds the combining marks that follow a letter into its weight. The first mark
            // becomes the accent, and n followed by U+0303 becomes ñ. As a result, a decomposed
            // "n" plus tilde compares equal to a precomposed "ñ".
            while (p_ < end_) {
                const unsigned char* save = p_;
                const char32_t m = nextCodePoint(p_, end_);
                // Rewinds so that the next letter starts at this non-combining code point.
                if (!isCombining(m)) { p_ = save; break; }
                if (w.primary == quint32('n') * 2 && !w.secondary && m == 0x0303) w.primary += 1;  // "n" + tilde is "ñ"
                else if (!w.secondary) w.secondary = quint32(m);
            }
            // A zero primary is skipped and reading goes on. This happens for a mark with no
            // letter before it, and for U+0000.
            if (w.primary) return true;
        }
    }
private:
    const unsigned char* p_;
    const unsigned char* end_;
};

int compareES(void*, int lenA, const void* a, int lenB, const void* b)
{
    // Primaries decide at the first difference. The first accent difference is only kept in tie.
    // Example: "cafe" against "Café" has equal primaries, and the e's accent 0 against 0x0301
    // makes "cafe" sort first.
    Letters la(a, lenA), lb(b, lenB);
    int tie = 0;
    for (;;) {
        Weight wa{}, wb{};
        const bool ha = la.next(wa);
        const bool hb = lb.next(wb);
        if (!ha || !hb) {
            // A text that runs out first sorts first, whatever accent difference was already kept.
            if (ha != hb) return ha ? 1 : -1;
            return tie;
        }
        if (wa.primary != wb.primary) return wa.primary < wb.primary ? -1 : 1;
        if (!tie && wa.secondary != wb.secondary) tie = wa.secondary < wb.secondary ? -1 : 1;
    }
}

std::vector<quint32> primaries(const unsigned char* s, int n)
{
    std::vector<quint32> out;
    // Each letter takes at least one byte, so n is an upper bound on the count.
    out.reserve(size_t(n));
    Letters l(s, n);
    Weight w;
    while (l.next(w)) out.push_back(w.primary);
    return out;
}

void contieneFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const unsigned char* h = sqlite3_value_text(argv[0]);
    const int hn = sqlite3_value_bytes(argv[0]);
    const unsigned char* n = sqlite3_value_text(argv[1]);
    const int nn = sqlite3_value_bytes(argv[1]);
    const auto needle = primaries(n, nn);
    // A needle with no letters, such as an empty text, matches any non-NULL haystack.
    if (needle.empty()) { sqlite3_result_int(ctx, 1); return; }
    const auto hay = primaries(h, hn);
    // A subsequence search on primaries ignores case and accents: contiene('Canción', 'CION') is
    // 1. 'n' never matches 'ñ', because their primaries differ.
    sqlite3_result_int(ctx, std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end());
}

// ---- LIKE ----------------------------------------------------------------------------------

std::vector<char32_t> lowerCodePoints(const unsigned char* s, int n)
{
    std::vector<char32_t> out;
    out.reserve(size_t(n));
    const unsigned char* p = s;
    const unsigned char* end = s + n;
    while (p < end) out.push_back(QChar::toLower(nextCodePoint(p, end)));
    return out;
}

struct PatternItem {
    enum Kind { Literal, One, Any } kind;
    char32_t c;
};

bool likeMatch(const std::vector<PatternItem>& pat, const std::vector<char32_t>& text)
{
    size_t p = 0, t = 0;
    // starP and starT remember the last % and where its match began. On a mismatch, that % takes
    // one more character and matching resumes after it. Example: a%c on "abxc" retries at b, then
    // x, then matches c, ending with p at the pattern's end.
    size_t starP = SIZE_MAX, starT = 0;
    while (t < text.size()) {
        if (p < pat.size() && pat[p].kind == PatternItem::Any) {
            starP = p++;
            starT = t;
        } else if (p < pat.size() && (pat[p].kind == PatternItem::One || pat[p].c == text[t])) {
            ++p;
            ++t;
        } else if (starP != SIZE_MAX) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p].kind == PatternItem::Any) ++p;
    return p == pat.size();
}

void likeFunc(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL
        || (argc == 3 && sqlite3_value_type(argv[2]) == SQLITE_NULL)) {
        sqlite3_result_null(ctx);
        return;
    }
    char32_t escape = 0;
    bool hasEscape = false;
    if (argc == 3) {
        // The escape is lowered like the pattern, so an upper-case escape letter still matches.
        const auto e = lowerCodePoints(sqlite3_value_text(argv[2]), sqlite3_value_bytes(argv[2]));
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e[0];
        hasEscape = true;
    }
    const auto p = lowerCodePoints(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]));
    std::vector<PatternItem> pat;
    pat.reserve(p.size());
    // A run of % becomes a single Any item. An escape that is the last character is read as the
    // character it is.
    for (size_t i = 0; i < p.size(); ++i) {
        if (hasEscape && p[i] == escape && i + 1 < p.size()) pat.push_back({PatternItem::Literal, p[++i]});
        else if (p[i] == '%') { if (pat.empty() || pat.back().kind != PatternItem::Any) pat.push_back({PatternItem::Any, 0}); }
        else if (p[i] == '_') pat.push_back({PatternItem::One, 0});
        else pat.push_back({PatternItem::Literal, p[i]});
    }
    const auto t = lowerCodePoints(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1]));
    sqlite3_result_int(ctx, likeMatch(pat, t));
}

// ---- upper / lower -------------------------------------------------------------------------

template <bool Upper>
void caseFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const char* s = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QString q = QString::fromUtf8(s, sqlite3_value_bytes(argv[0]));
    // Qt's Unicode case mapping covers every script, not only the ASCII letters the engine's
    // built-in functions handle.
    const QByteArray out = (Upper ? q.toUpper() : q.toLower()).toUtf8();
    // SQLITE_TRANSIENT makes the engine copy the bytes before out goes away.
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

}  // namespace

void registerText(sqlite3* db)
{
    // DETERMINISTIC lets the engine use these functions in indexes and factor out repeated calls.
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_collation_v2(db, "ES", SQLITE_UTF8, nullptr, compareES, nullptr);
    sqlite3_create_function_v2(db, "contiene", 2, flags, nullptr, contieneFunc, nullptr, nullptr, nullptr);
    // Registered under the built-ins' names, these replace like, upper and lower on this
    // connection. The 2- and 3-argument forms cover LIKE without and with ESCAPE.
    sqlite3_create_function_v2(db, "like", 2, flags, nullptr, likeFunc, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, flags, nullptr, likeFunc, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "upper", 1, flags, nullptr, caseFunc<true>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "lower", 1, flags, nullptr, caseFunc<false>, nullptr, nullptr, nullptr);
}

}  // namespace db::detail
