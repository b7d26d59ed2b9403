// vavazera-mkdb: creates the program folder's "Vavazera.mdb" with the schema and the reference
// rows when it is absent; an existing database is never touched. It writes no settings store.
//
//   vavazera-mkdb --out <program folder> --data <repository>/data [--nomenclature <csv>]
//
// With --registrar it names a program folder in the settings store as the installed program's,
// where the updater looks for it, as an installation does, and does nothing else: the folder and
// its files are left as they are, and a store that already names it is not written. A relative
// folder is stored as the absolute one it names here; a name that is no folder (a file, nothing)
// is refused, and the store is left as it is.
//
//   vavazera-mkdb --registrar <program folder>

#include "base/schema.h"
#include "core/memory.h"
#include "core/session.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>

namespace {

int usage()
{
    std::fputs("uso: vavazera-mkdb --out <carpeta del programa> --data <carpeta data> [--nomenclature <csv>]\n"
               "     vavazera-mkdb --registrar <carpeta del programa>\n",
               stderr);
    return 2;
}

// `given` resolved against the current folder, its steps as they are.
QString absolute(const QString& given)
{
    return QDir::isAbsolutePath(given) ? given : QDir::currentPath() + QLatin1Char('/') + given;
}

// The folder `given` names, as the system finds it from the current folder, stored as an absolute
// path without "." or ".." steps or a final "/": a store that names it once names it the same way
// whichever way it was given. Where leaving a ".." out would lead elsewhere (the step before it is
// a link), the folder's path with its links resolved.
QString absoluteFolder(const QString& given, const struct stat& named)
{
    const QString clean = QDir::cleanPath(absolute(given));
    struct stat cleaned = {};
    if (::stat(QFile::encodeName(clean).constData(), &cleaned) == 0 && cleaned.st_dev == named.st_dev &&
        cleaned.st_ino == named.st_ino)
        return clean;
    char* real = ::realpath(QFile::encodeName(given).constData(), nullptr);
    const QString path = real ? QFile::decodeName(real) : QString();
    std::free(real);
    return path;
}

int registrar(const QString& folder)
{
    if (folder.isEmpty()) return usage();
    struct stat named = {};
    const bool exists = ::stat(QFile::encodeName(folder).constData(), &named) == 0;
    const QString ruta = exists && S_ISDIR(named.st_mode) ? QDir::toNativeSeparators(absoluteFolder(folder, named)) : QString();
    if (ruta.isEmpty()) {
        const QString nombre = QDir::toNativeSeparators(absolute(folder));
        if (exists) {
            std::fprintf(stderr,
                         "vavazera-mkdb: %s no es una carpeta: la carpeta del programa no quedó registrada para el "
                         "actualizador\n",
                         qUtf8Printable(nombre));
        } else {
            std::fprintf(stderr, "vavazera-mkdb: no existe la carpeta %s\n", qUtf8Printable(nombre));
        }
        return 1;
    }
    QString actual, error;
    if (registry::readValue(registry::kAppPathKey, registry::kAppPathValue, actual, error) && actual == ruta) return 0;
    if (!registry::writeValue(registry::kAppPathKey, registry::kAppPathValue, ruta, error)) {
        std::fprintf(stderr, "vavazera-mkdb: la carpeta del programa no quedó registrada para el actualizador: %s\n",
                     qUtf8Printable(error));
        return 1;
    }
    std::printf("vavazera-mkdb: registrada %s como carpeta del programa instalado\n", qUtf8Printable(ruta));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    core::keepFreedMemory();
    QCoreApplication app(argc, argv);
    ui::loadQtTranslations();
    QString out, data, nomenclature;
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--registrar")) return registrar(args.at(2));
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (i + 1 >= args.size()) return usage();
        if (a == QLatin1String("--out")) out = args.at(++i);
        else if (a == QLatin1String("--data")) data = args.at(++i);
        else if (a == QLatin1String("--nomenclature")) nomenclature = args.at(++i);
        else return usage();
    }
    if (out.isEmpty() || (data.isEmpty() && nomenclature.isEmpty())) return usage();
    if (nomenclature.isEmpty()) nomenclature = QDir(data).filePath(QStringLiteral("nomenclatura.csv"));

    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "vavazera-mkdb: no se pudo crear la carpeta %s\n", qUtf8Printable(out));
        return 1;
    }
    Set_Ruta_Aplicacion(out);
    const QString path = Ruta_Aplicacion() + QStringLiteral("Vavazera.mdb");
    if (QFileInfo::exists(path)) return 0;

    QString key, error;
    Armar_Clave(key);  // the installation's password, as the program will open it
    if (!core::createDatabaseFile(path, key, nomenclature, error)) {
        std::fprintf(stderr, "vavazera-mkdb: %s\n", qUtf8Printable(error));
        return 1;
    }
    std::printf("vavazera-mkdb: creada %s\n", qUtf8Printable(QDir::toNativeSeparators(path)));
    return 0;
}
