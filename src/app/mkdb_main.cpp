// vavazera-mkdb: creates the program folder's "Vavazera.mdb" with the schema and the reference
// rows when it is absent; an existing database is never touched.
//
//   vavazera-mkdb --out <program folder> --data <repository>/data [--nomenclature <csv>]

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
    std::fputs("uso: vavazera-mkdb --out <carpeta del programa> --data <carpeta data> [--nomenclature <csv>]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    core::keepFreedMemory();
    QCoreApplication app(argc, argv);
    ui::loadQtTranslations();
    QString out, data, nomenclature;
    const QStringList args = app.arguments();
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
    // The installed program's folder, where the updater looks for it; written only with a new
    // database, so a rebuild never rewrites it.
    QString registryError;
    if (!registry::writeValue(registry::kAppPathKey, registry::kAppPathValue,
                              QDir::toNativeSeparators(QDir(out).absolutePath()), registryError))
        std::fprintf(stderr, "vavazera-mkdb: %s\n", qUtf8Printable(registryError));
    return 0;
}
