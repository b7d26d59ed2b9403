#pragma once
// The settings store that stands in for the system registry: named keys ("App Paths/Vavazera.exe")
// holding named text values ("Path"), kept by QSettings. The store is the user's settings of the
// application by default; the environment variable VZ_REGISTRY_STORE, or setStore(), points it at
// an ini file of its own (CI, tests).

#include <QString>

namespace registry {

// The key and value of the installed program's folder.
inline const QString kAppPathKey = QStringLiteral("App Paths/Vavazera.exe");
inline const QString kAppPathValue = QStringLiteral("Path");

// Points the store at an ini file; an empty path gives back the default.
void setStore(const QString& iniPath);
// The file the store reads and writes.
QString storePath();

// Reads `value` of `key` into `data`. True with an empty text when the key or the value is
// missing; false with a description in `error` when the store cannot be read.
bool readValue(const QString& key, const QString& value, QString& data, QString& error);
// Writes `data` as `value` of `key`; false with a description when the store cannot be written.
bool writeValue(const QString& key, const QString& value, const QString& data, QString& error);

}  // namespace registry
