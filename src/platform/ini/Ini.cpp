/*
 * Reads and edits INI files by loading the whole file into a list of lines, then scanning for
 * "[name]" headers to find a section's body. Changes are written back in full through QSaveFile,
 * so a failed write leaves the old file in place. Section and key names match without regard to
 * case and outer spaces, and only the first section with a given name is used. Each call loads the
 * file afresh, and lines it does not parse are kept as they are.
 */
#include "platform/ini/Ini.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace ini {
namespace {

struct Lines {
    bool exists = false;
    QStringList lines;
};

Lines load(const QString& path)
{
    Lines out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return out;
    out.exists = true;
    QByteArray data = f.readAll();
    // A UTF-8 byte-order mark is dropped; text that is not valid UTF-8 is read as Latin-1 instead.
    if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (utf8.hasError()) text = QString::fromLatin1(data);
    // CRLF and lone CR both become LF here, while save always writes CRLF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    out.lines = text.split(QLatin1Char('\n'));
    // The empty piece after a final newline is dropped, so a save does not add a blank line each
    // time.
    if (!out.lines.isEmpty() && out.lines.last().isEmpty()) out.lines.removeLast();
    return out;
}

// The section name of a "[name]" line, or a null string for any other line.
QString sectionOf(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('['))) return QString();
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    const QString name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    // "[]" gives an empty, non-null name, so it still counts as a header and ends the section
    // before it.
    return name.isNull() ? QStringLiteral("") : name;
}

bool sameName(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

// Key and value of a "key=value" line; false for comments and lines without "=".
bool keyValueOf(const QString& line, QString& key, QString& value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';'))) return false;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0) return false;
    key = t.left(eq).trimmed();
    value = t.mid(eq + 1).trimmed();
    // Matching outer quotes are removed: key="a b" gives a b. A single quote character, or two
    // different ones, stays.
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return true;
}

// [first, end) line range of the body of the first section named `section`; first = -1 when missing.
std::pair<int, int> findSection(const QStringList& lines, const QString& section)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QString s = sectionOf(lines[i]);
        if (s.isNull() || !sameName(s, section)) continue;
        int end = i + 1;
        while (end < lines.size() && sectionOf(lines[end]).isNull()) ++end;
        return {i + 1, end};
    }
    return {-1, -1};
}

bool save(const QString& path, const QStringList& lines)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QByteArray data;
    for (const QString& l : lines) data += l.toUtf8() + "\r\n";
    // A short write cancels the write, so the file on disk is left untouched.
    if (f.write(data) != data.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

}  // namespace

QStringList keys(const QString& path, const QString& section)
{
    const Lines f = load(path);
    const auto [first, end] = findSection(f.lines, section);
    QStringList out;
    for (int i = first; first >= 0 && i < end; ++i) {
        QString k, v;
        if (keyValueOf(f.lines[i], k, v)) out << k;
    }
    return out;
}

QString readString(const QString& path, const QString& section, const QString& key, const QString& defaultValue)
{
    // An empty key lists the section's key names, each followed by a NUL, cut to kMaxValue
    // characters.
    if (key.isEmpty()) {
        QString list;
        for (const QString& k : keys(path, section)) list += k + QChar(u'\0');
        return list.left(kMaxValue);
    }
    const Lines f = load(path);
    const auto [first, end] = findSection(f.lines, section);
    for (int i = first; first >= 0 && i < end; ++i) {
        QString k, v;
        if (keyValueOf(f.lines[i], k, v) && sameName(k, key)) return v.left(kMaxValue);
    }
    return defaultValue.left(kMaxValue);
}

bool writeString(const QString& path, const QString& section, const QString& key, const QString& value)
{
    Lines f = load(path);
    // A file that exists but cannot be read is not overwritten, since that would lose its content.
    if (!f.exists && QFile::exists(path)) return false;  // there but unreadable
    const QString line = key.trimmed() + QLatin1Char('=') + value;
    auto [first, end] = findSection(f.lines, section);
    if (first < 0) {
        // A missing section is appended at the end of the file, together with the key.
        f.lines << QLatin1Char('[') + section.trimmed() + QLatin1Char(']') << line;
        return save(path, f.lines);
    }
    int lastKey = first - 1;
    for (int i = first; i < end; ++i) {
        QString k, v;
        if (!keyValueOf(f.lines[i], k, v)) continue;
        if (sameName(k, key)) {
            // Only the first matching key is replaced, and the value is written as given, without
            // quotes.
            f.lines[i] = line;
            return save(path, f.lines);
        }
        lastKey = i;
    }
    // After the section's last line that is not blank.
    int at = lastKey + 1;
    while (at < end && !f.lines[at].trimmed().isEmpty()) ++at;
    // The new line goes after the last key and any non-blank lines that follow it. Example: for a
    // body of a=1 followed by an empty line, the new key lands between them. With no keys, it goes
    // after any leading comments.
    f.lines.insert(at, line);
    return save(path, f.lines);
}

bool removeKey(const QString& path, const QString& section, const QString& key)
{
    Lines f = load(path);
    const auto [first, end] = findSection(f.lines, section);
    for (int i = first; first >= 0 && i < end; ++i) {
        QString k, v;
        if (keyValueOf(f.lines[i], k, v) && sameName(k, key)) {
            f.lines.removeAt(i);
            return save(path, f.lines);
        }
    }
    // A missing key or section counts as success, and the file is not rewritten.
    return true;
}

}  // namespace ini
