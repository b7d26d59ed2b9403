// vavazera-mkdb: creates the program folder's "Vavazera.mdb" with the schema and the reference
// rows when it is absent; an existing database is never touched. It writes no settings store.
//
//   vavazera-mkdb --out <program folder> --data <repository>/data [--nomenclature <csv>]
//
// With --registrar it names a program folder in the settings store as the installed program's,
// where the updater looks for it, as an installation does, and does nothing else: the folder and
// its files are left as they are, and a store that already names it is not written.
//
//   vavazera-mkdb --registrar <program folder>

#include "base/schema.h"
#include "core/memory.h"
#include "core/session.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

int usage()
{
    std::fputs("uso: vavazera-mkdb --out <carpeta del programa> --data <carpeta data> [--nomenclature <csv>]\n"
               "     vavazera-mkdb --registrar <carpeta del programa>\n",
               stderr);
    return 2;
}

int registrar(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir()) {
        std::fprintf(stderr, "vavazera-mkdb: no existe la carpeta %s\n", qUtf8Printable(QDir::toNativeSeparators(folder)));
        return 1;
    }
    const QString ruta = QDir::toNativeSeparators(info.absoluteFilePath());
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
