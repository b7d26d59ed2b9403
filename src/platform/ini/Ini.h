#pragma once
// Our initialisation-file reader and writer, with the rules the program's ini files were written by:
// section and key names compare without regard to case and ignore surrounding blanks; values
// are trimmed and lose one pair of enclosing quotes; the first matching section and key win;
// a missing file, section or key gives the default. Files are read as UTF-8 when they are valid
// UTF-8 and as Latin-1 otherwise; written as UTF-8 with CR LF lines.

#include <QString>
#include <QStringList>

namespace ini {

// The longest value returned; longer stored values are cut to it.
constexpr int kMaxValue = 999;

// The value of `key` in `section` of `path`, cut to kMaxValue characters, or `defaultValue`.
// An empty `key` gives the names of the section's keys, each followed by a '\0' (cut the same way).
QString readString(const QString& path, const QString& section, const QString& key,
                   const QString& defaultValue);

// The key names of a section, in file order (empty when the file or section is missing).
QStringList keys(const QString& path, const QString& section);

// Sets `key` of `section` to `value`, creating the file and the section when missing and
// replacing the key's line in place when it exists. The file is replaced atomically.
// False when the file cannot be written.
bool writeString(const QString& path, const QString& section, const QString& key, const QString& value);

// Removes `key` from `section` (nothing to do when missing). False when the file cannot be written.
bool removeKey(const QString& path, const QString& section, const QString& key);

}  // namespace ini
