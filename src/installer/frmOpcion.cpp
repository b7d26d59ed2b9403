#include "installer/frmOpcion.h"

#include "installer/package.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Dialogs.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>

namespace {

constexpr int tw(int twips) { return twips / 15; }

const QString kTitulo = QStringLiteral("Velmora");

int box(const QString& text, ui::Icon icon, ui::Buttons buttons = ui::Buttons::Ok)
{
    return ui::msgBox(text, buttons, icon, 1, kTitulo);
}

// A picture of the package folder, when it is there.
QPixmap picture(const QString& name)
{
    const QString path = installer::Ruta_Aplicacion() + name;
    return QFileInfo::exists(path) ? QPixmap(path) : QPixmap();
}

// True when anything is at `path`, a dangling link included.
bool hay(const QString& path)
{
    const QFileInfo i(path);
    return i.exists() || i.isSymLink();
}

}  // namespace

frmOpcion::frmOpcion(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOpcion"));
    setWindowTitle(QStringLiteral("Actualización de Velmora RV42"));
    // No system menu, no close, minimise or maximise button: "&Salir" is the only way out.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(tw(5310), tw(5235));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(9.75);
    setFont(f);
    const QPixmap fondo = picture(QStringLiteral("Fondo.bmp"));
    if (!fondo.isNull()) {
        QPalette p = palette();
        p.setBrush(QPalette::Window, fondo.scaled(size()));
        setPalette(p);
        setAutoFillBackground(true);
    }

    QFont fb(QStringLiteral("MS Sans Serif"));
    fb.setPointSize(12);
    fb.setBold(true);
    auto boton = [&](const QString& texto, const QString& tip, const QString& imagen, int left, int width) {
        auto* b = new QPushButton(texto, this);
        b->setFont(fb);
        b->setToolTip(tip);
        b->setGeometry(tw(left), tw(3150), tw(width), tw(1125));
        const QPixmap pm = picture(imagen);
        if (!pm.isNull()) {
            b->setIcon(QIcon(pm));
            b->setIconSize(pm.size());
        }
        return b;
    };
    btopcion3 = boton(QStringLiteral("&Actualización"),
                      QStringLiteral("Utilice esta opción para Actualizar una versión anterior ya instalada"),
                      QStringLiteral("Actualizar.bmp"), 1300, 2620);
    btopcion3->setObjectName(QStringLiteral("btopcion3"));
    btopcion2 = boton(QStringLiteral("&Salir"), QStringLiteral("Abandona la aplicación"), QStringLiteral("Salir.bmp"),
                      4000, 1215);
    btopcion2->setObjectName(QStringLiteral("btopcion2"));
    connect(btopcion3, &QPushButton::clicked, this, [this] { btOpcion_Click(3); });
    connect(btopcion2, &QPushButton::clicked, this, [this] { btOpcion_Click(2); });

    terminar = [this] {
        saliendo_ = true;
        close();
        QCoreApplication::quit();
    };
}

void frmOpcion::closeEvent(QCloseEvent* e)
{
    if (saliendo_) e->accept();
    else e->ignore();
}

void frmOpcion::btOpcion_Click(int index)
{
    if (index == 2) {
        if (box(QStringLiteral("Está seguro que desea abandonar la aplicación ?"), ui::Icon::Question,
                ui::Buttons::YesNo) != ui::Yes)
            return;
        Desregistrar_Componente();
        if (terminar) terminar();
        return;
    }
    if (index != 3) return;
    bool hecho = false;
    try {
        hecho = Actualizar();
    } catch (...) {
        ui::beep();
        box(QStringLiteral("No se ha encontrado los archivos requeridos por el Instalador. Proceso Cancelado. "),
            ui::Icon::Warning);
        return;
    }
    if (hecho)
        box(QStringLiteral("Se ha procesado con éxito la actualización del Software."), ui::Icon::Warning);
    else
        box(QStringLiteral("No se han efectuado los cambios de archivos requeridos para actualizar el Software. "
                           "Proceso de Actualización Cancelado."),
            ui::Icon::Critical);
}

bool frmOpcion::Actualizar()
{
    QString instalacion = Obtener_PathInstalacion();
    if (instalacion.isEmpty()) {
        box(QStringLiteral("No se ha podido ubicar en forma automática el directorio de instalación de la versión "
                           "anterior del Velmora RV42."),
            ui::Icon::Critical);
        if (box(QStringLiteral("Desea indicar Ud. el subdirectorio donde se encuentra instalada la versión anterior "
                               "del sotware ?"),
                ui::Icon::Question, ui::Buttons::YesNo) != ui::Yes)
            return false;
        instalacion = Buscar_PathInstalacion();
        if (instalacion.isEmpty()) return false;
    }
    if (Actualizar_Archivos(instalacion)) return true;
    Restaurar_Archivos(instalacion);
    return false;
}

QString frmOpcion::Obtener_PathInstalacion()
{
    QString ruta, error;
    if (!registry::readValue(registry::kAppPathKey, registry::kAppPathValue, ruta, error)) {
        box(QStringLiteral("Error al obtener Path de Instalación anterior. Error: ") + error, ui::Icon::Critical);
        return QString();
    }
    if (ruta.endsWith(QLatin1Char(';'))) ruta.chop(1);
    return ruta;
}

QString frmOpcion::Buscar_PathInstalacion()
{
    QString nombre = ui::openFileName(QString(), QString(), QStringLiteral("Ejecutable RV42 (vavazera)"));
    if (nombre.isEmpty()) return QString();
    if (nombre.endsWith(QLatin1Char(';'))) nombre.chop(1);
    // The program file itself names its folder; any other name is taken whole as the folder.
    const QString programa = QStringLiteral("/vavazera");
    if (nombre.endsWith(programa)) nombre.chop(programa.size());
    return nombre;
}

bool frmOpcion::Actualizar_Archivos(const QString& instalacion)
{
    SerNumber = installer::serie(installer::randomSource()());
    respaldados_.clear();
    creados_.clear();
    reemplazados_.clear();
    box(QStringLiteral("Los archivos correspondientes a la versión actualmente instalada se almacenarán en el "
                       "directorio: ") +
            instalacion + QStringLiteral("/back/") + SerNumber + QStringLiteral("."),
        ui::Icon::Critical);

    const QString paquete = installer::Ruta_Aplicacion();
    const auto lineas = installer::readList(paquete + installer::kListFile);
    if (!lineas) return false;
    // Nothing is touched, not even the backup folder made, unless every name stays inside both
    // folders and every file is a regular file of the package, the one the manifest names.
    if (!installer::namesStayInside(*lineas, instalacion, paquete)) return false;
    const auto manifiesto = installer::readManifest(paquete + installer::kManifestFile);
    if (!manifiesto) return false;
    for (const QString& linea : *lineas)
        if (!linea.isEmpty() && !installer::matchesManifest(*manifiesto, paquete, linea)) return false;

    QDir().mkdir(instalacion + QStringLiteral("/back"));
    QDir().mkdir(instalacion + QStringLiteral("/back/") + SerNumber);
    for (const QString& linea : *lineas) {
        if (!Resguardar_Archivo(linea, instalacion, SerNumber)) return false;
        if (!Copiar_Archivo(linea, instalacion)) return false;
    }
    return true;
}

bool frmOpcion::Resguardar_Archivo(const QString& nombre, const QString& instalacion, const QString& serie)
{
    if (nombre.isEmpty()) return false;
    // A name listed twice is kept once: its backup stays the installed version's.
    const QString clave = QDir::cleanPath(nombre);
    if (respaldados_.contains(clave) || creados_.contains(clave)) return true;
    const QString origen = instalacion + QLatin1Char('/') + nombre;
    // A file the installed version lacks has nothing to keep; anything but a regular file there
    // (a folder, a link) stops the update.
    if (!hay(origen)) return true;
    if (!installer::isRegularFile(origen)) return false;
    const QString destino = instalacion + QStringLiteral("/back/") + serie + QLatin1Char('/') + nombre;
    QDir().mkpath(QFileInfo(destino).absolutePath());
    if (!installer::fileCopier()(origen, destino, installer::NewFileMode::SameAsSource)) return false;
    respaldados_ << clave;
    return true;
}

bool frmOpcion::Copiar_Archivo(const QString& nombre, const QString& instalacion)
{
    if (nombre.isEmpty()) return false;
    const QString destino = instalacion + QLatin1Char('/') + nombre;
    const bool nuevo = !hay(destino);
    if (!installer::fileCopier()(installer::Ruta_Aplicacion() + nombre, destino, installer::NewFileMode::FolderDefault))
        return false;
    const QString clave = QDir::cleanPath(nombre);
    if (nuevo) creados_ << clave;
    else if (!creados_.contains(clave) && !reemplazados_.contains(clave)) reemplazados_ << clave;
    return true;
}

bool frmOpcion::Restaurar_Archivos(const QString& instalacion)
{
    // The run is undone whole: first the files it created go, which also frees their room, then
    // what it kept goes back. Only what this run kept: an older run's copies in the same folder
    // stay where they are.
    bool todo = true;
    for (auto it = creados_.crbegin(); it != creados_.crend(); ++it)
        if (!QFile::remove(instalacion + QLatin1Char('/') + *it)) todo = false;
    creados_.clear();
    for (const QString& nombre : std::as_const(respaldados_))
        if (!Restaurar_Archivo(nombre, instalacion, SerNumber)) todo = false;
    return todo;
}

bool frmOpcion::Restaurar_Archivo(const QString& nombre, const QString& instalacion, const QString& serie)
{
    const QString respaldo = instalacion + QStringLiteral("/back/") + serie + QLatin1Char('/') + nombre;
    const QString destino = instalacion + QLatin1Char('/') + nombre;
    const auto copiar = [&] {
        return installer::fileCopier()(respaldo, destino, installer::NewFileMode::SameAsSource);
    };
    if (copiar()) return true;
    // A full disk may have no room for the copy beside the new file: the new file this run put
    // there goes first, and its backup is copied into the room it leaves.
    if (!reemplazados_.contains(QDir::cleanPath(nombre)) || !installer::isRegularFile(respaldo) ||
        !QFile::remove(destino))
        return false;
    return copiar();
}

void frmOpcion::Desregistrar_Componente()
{
    // This platform has no registry component to unregister or delete: the settings store needs
    // no registration.
}
