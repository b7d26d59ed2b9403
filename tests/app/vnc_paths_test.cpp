// The no-display road (scripts/vnc-road.sh, through its step vavazera-clave-vnc) uses the very
// state and settings folders its step checked, as a user made for the test, beside another user of
// the machine: a path whose ".." the system resolves through the other user's link, elsewhere than
// its text reads, and a link of the other user's as the state or the settings home are refused,
// naming them, before anything is made through them; a state or settings home in the machine's
// /tmp is refused with the advice that fits a folder where each user keeps their own names.

#include "support/files.h"
#include "support/other_user.h"
#include "support/own_folders.h"
#include "support/vnc_road.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cerrno>
#include <iostream>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::Camino;

int chmodDe(const QString& path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode); }

// Every name made in the folder `raiz` or in any folder below it (inotify), from the object's
// making until terminar(): a folder made meanwhile is watched too, and what it already held counted.
class Vigia {
public:
    explicit Vigia(const QString& raiz)
    {
        in_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (in_ < 0 || ::pipe2(parar_, O_CLOEXEC) != 0) return;
        vigilar(raiz);
        QDirIterator it(raiz, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) vigilar(it.next());
        hilo_ = std::thread([this] {
            for (;;) {
                pollfd p[2] = {{in_, POLLIN, 0}, {parar_[0], POLLIN, 0}};
                if (::poll(p, 2, -1) < 0 && errno != EINTR) return;
                if (p[1].revents) return;
                leer();
            }
        });
    }
    ~Vigia()
    {
        terminar();
        if (in_ >= 0) ::close(in_);
        for (int fd : parar_)
            if (fd >= 0) ::close(fd);
    }
    Vigia(const Vigia&) = delete;
    Vigia& operator=(const Vigia&) = delete;

    bool valida() const { return in_ >= 0 && parar_[0] >= 0 && !carpetas_.isEmpty(); }
    // Stops watching; every name made meanwhile, as a path.
    QStringList terminar()
    {
        if (hilo_.joinable()) {
            [[maybe_unused]] const ssize_t n = ::write(parar_[1], "", 1);
            hilo_.join();
            leer();
        }
        return vistos_;
    }

private:
    void vigilar(const QString& carpeta)
    {
        const int wd =
            ::inotify_add_watch(in_, QFile::encodeName(carpeta).constData(), IN_CREATE | IN_MOVED_TO | IN_ONLYDIR);
        if (wd >= 0) carpetas_.insert(wd, carpeta);
    }
    void leer()
    {
        alignas(inotify_event) char buf[8192];
        for (ssize_t got; (got = ::read(in_, buf, sizeof buf)) > 0;) {
            for (const char* p = buf; p < buf + got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                p += sizeof(inotify_event) + e->len;
                if (e->mask & IN_Q_OVERFLOW) vistos_ << QStringLiteral("(events lost: the queue overflowed)");
                if (e->len == 0 || !carpetas_.contains(e->wd)) continue;
                const QString hecho = carpetas_.value(e->wd) + '/' + QFile::decodeName(e->name);
                vistos_ << hecho;
                if (!(e->mask & IN_ISDIR)) continue;
                vigilar(hecho);
                QDirIterator it(hecho, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDirIterator::Subdirectories);
                while (it.hasNext()) vistos_ << it.next();
            }
        }
    }

    int in_ = -1;
    int parar_[2] = {-1, -1};
    QHash<int, QString> carpetas_;
    QStringList vistos_;
    std::thread hilo_;
};

// The names `nombre` in the machine's /tmp (a link that leads nowhere too).
QStringList enTmp(const QString& nombre)
{
    return QDir(QStringLiteral("/tmp")).entryList({nombre}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// Whether the machine's /tmp is root's, sticky and open to all, as this test takes it.
bool tmpDeTodos()
{
    struct stat st = {};
    return ::lstat("/tmp", &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == 0 && (st.st_mode & 07777) == 01777;
}

}  // namespace

// Starts as a user of the machine beside another one, each with a path the step must refuse and
// the start must not use: the state home written with ".." after a link the other user put in a
// public folder (the text names the user's own state home, the system reaches a tree the other user
// prepared there, open to all); a link of the other user's in the public folder, where the user's
// home lies too, as the state home and as the settings home, leading into the user's home; and a
// state or settings home in the machine's /tmp, from a home outside it. Each start ends with 1, opens
// no screen, says why naming the path, leaves nothing running and makes nothing where the path leads.
TEST(VncPaths, TheFolderAStartUsesIsTheFolderItChecked)
{
    const testsupport::OtroUsuario usuario, otro;
    if (!usuario.valid() || !otro.valid()) GTEST_SKIP() << "only root makes the users of the test's";
    const testsupport::OutsideFolder base(testsupport::outsidePattern(QStringLiteral("caminos")));
    // A home outside the machine's /tmp, for the starts that name a folder there: a home under /tmp
    // shares /tmp with the path, and the folders they share are taken as the system finds them.
    const testsupport::OutsideFolder fuera(QStringLiteral("/var") +
                                           testsupport::outsidePattern(QStringLiteral("caminos")));
    ASSERT_TRUE(base.isValid());
    ASSERT_TRUE(fuera.isValid());
    ASSERT_EQ(chmodDe(base.path(), 0755), 0);
    ASSERT_EQ(chmodDe(fuera.path(), 0755), 0);
    // A folder every user writes, sticky, as /tmp is.
    const QString publica = base.path() + "/publica";
    ASSERT_TRUE(QDir().mkpath(publica));
    ASSERT_EQ(chmodDe(publica, 01777), 0);

    enum Que { PuntosTrasUnEnlace, EnlaceComoEstado, EnlaceComoConfiguracion, TmpComoEstado, TmpComoConfiguracion };
    const struct {
        const char* nombre;
        Que que;
    } filas[] = {
        {"\"..\" tras el enlace de otro usuario, que el texto resuelve a la carpeta de estado propia",
         PuntosTrasUnEnlace},
        {"un enlace de otro usuario a la carpeta de estado propia, como XDG_STATE_HOME", EnlaceComoEstado},
        {"un enlace de otro usuario a la carpeta de configuración propia, como XDG_CONFIG_HOME",
         EnlaceComoConfiguracion},
        {"una carpeta por hacer en el /tmp de la máquina, como XDG_STATE_HOME", TmpComoEstado},
        {"una carpeta por hacer en el /tmp de la máquina, como XDG_CONFIG_HOME", TmpComoConfiguracion},
    };
    int n = 0;
    for (const auto& fila : filas) {
        SCOPED_TRACE(fila.nombre);
        ++n;
        if ((fila.que == TmpComoEstado || fila.que == TmpComoConfiguracion) && !tmpDeTodos()) {
            std::cout << "[ OMITIDO  ] " << fila.nombre << ": this machine's /tmp is not root's 1777\n";
            continue;
        }
        const QString root = base.path() + "/fila " + QString::number(n);
        ASSERT_TRUE(QDir().mkpath(root));
        QProcessEnvironment entorno;
        // What the start must say, what it must not, the path that may appear only in what it says,
        // the folder where nothing may be made, and the name in /tmp that must not be made.
        QString dicho, nunca, enlace, intacta, enTmpNombre;
        // The user's home at `casa`, with the folders `dentro` below it, as HOME, with its state and
        // settings homes.
        const auto darCasa = [&](const QString& casa, const QStringList& dentro) {
            for (const QString& f : QStringList{casa} + dentro) {
                ASSERT_TRUE(QDir().mkpath(f));
                ASSERT_EQ(chmodDe(f, 0755), 0);
                ASSERT_TRUE(usuario.entregar(f));
            }
            entorno.insert(QStringLiteral("HOME"), casa);
            entorno.insert(QStringLiteral("XDG_STATE_HOME"), casa + "/.local/state");
            entorno.insert(QStringLiteral("XDG_CONFIG_HOME"), casa + "/.config");
        };
        // The user's home in the public folder, with its state and settings homes, and the other
        // user's link beside it to one of them.
        const auto casaPublica = [&](const char* carpeta, const char* nombreDelEnlace, const char* variable) {
            const QString casa = publica + "/casa " + QString::number(n);
            darCasa(casa, {casa + "/.local", casa + "/.local/state", casa + "/.config"});
            intacta = casa + "/" + carpeta;
            enlace = publica + "/" + QString::fromUtf8(nombreDelEnlace) + " de otro " + QString::number(n);
            ASSERT_TRUE(QFile::link(intacta, enlace));
            ASSERT_TRUE(otro.entregar(enlace));
            entorno.insert(QString::fromLatin1(variable), enlace);
        };
        // A home outside the machine's /tmp, and a folder not made yet in /tmp as the state or
        // settings home.
        const auto casaFuera = [&](const char* variable) {
            darCasa(fuera.path() + "/casa " + QString::number(n), {});
            enTmpNombre = QFileInfo(base.path()).fileName() + " sin hacer " + QString::number(n);
            ASSERT_EQ(enTmp(enTmpNombre), QStringList());
            entorno.insert(QString::fromLatin1(variable), "/tmp/" + enTmpNombre);
            nunca = QStringLiteral("chmod go-w");
        };
        switch (fila.que) {
        case PuntosTrasUnEnlace: {
            // The other user's tree, open to all: as deep below its top as the link's path is
            // below the root, and holding at the top, under the path of the user's state home, a
            // folder of the screen's locks, as the trap the ".." lead into.
            const QString arbol = base.path() + "/de otro";
            const QString c = publica + "/c";
            const qsizetype hondo = c.split('/', Qt::SkipEmptyParts).size();
            QString fondo = arbol;
            for (qsizetype i = 1; i <= hondo; ++i) fondo += "/x" + QString::number(i);
            const QString estado = root + "/casa de prueba/.local/state";
            ASSERT_TRUE(QDir().mkpath(fondo));
            ASSERT_TRUE(QDir().mkpath(arbol + estado + "/Vavazera"));
            QStringList carpetas{arbol};
            QDirIterator it(arbol, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (it.hasNext()) carpetas << it.next();
            for (const QString& f : carpetas) {
                ASSERT_EQ(chmodDe(f, 0777), 0);
                ASSERT_TRUE(otro.entregar(f));
            }
            ASSERT_TRUE(QFile::link(fondo, c));
            ASSERT_TRUE(otro.entregar(c));
            // As text: c, back to the root, down to the user's own state home.
            QString xdg = c;
            for (qsizetype i = 0; i < hondo; ++i) xdg += QStringLiteral("/..");
            xdg += estado;
            ASSERT_EQ(QDir::cleanPath(xdg), estado);
            entorno.insert(QStringLiteral("XDG_STATE_HOME"), xdg);
            dicho = xdg + "/Vavazera tiene partes \".\" o \"..\", que el sistema resuelve a través de los enlaces y "
                          "no como se leen: Vavazera guarda lo que dice si ya está abierto solo en una carpeta propia "
                          "de este usuario, y la pantalla no se abrió. Indique la carpeta de estado (XDG_STATE_HOME) y "
                          "la personal (HOME) sin ellas.";
            intacta = arbol;
            break;
        }
        case EnlaceComoEstado:
            casaPublica(".local/state", "estado", "XDG_STATE_HOME");
            dicho = "En " + enlace + ", camino de " + enlace +
                    "/Vavazera, otro usuario podría poner su propia carpeta: es un enlace de otro usuario (" +
                    otro.nombre() + ", a " + intacta +
                    "), que puede llevar a otro lugar en cualquier momento: Vavazera guarda lo que dice si ya está "
                    "abierto solo en una carpeta propia de este usuario, y la pantalla no se abrió. Indique una "
                    "carpeta de estado (XDG_STATE_HOME) a la que se llegue sin enlaces de otros usuarios.";
            break;
        case EnlaceComoConfiguracion:
            casaPublica(".config", "configuración", "XDG_CONFIG_HOME");
            dicho = enlace + " es un enlace de otro usuario (" + otro.nombre() + ", a " + intacta +
                    "), que puede llevar a otro lugar en cualquier momento: la clave de la pantalla VNC se guarda "
                    "solo bajo carpetas de este usuario o del sistema que ningún otro usuario puede modificar, y la "
                    "pantalla no se abrió. Elija una carpeta de configuración (XDG_CONFIG_HOME) a la que se llegue "
                    "sin enlaces de otros usuarios.";
            break;
        case TmpComoEstado:
            casaFuera("XDG_STATE_HOME");
            dicho = "En /tmp, camino de /tmp/" + enTmpNombre +
                    "/Vavazera, otro usuario podría poner su propia carpeta: la pueden modificar otros usuarios "
                    "(permisos 1777, de " + QString::fromLocal8Bit(::getpwuid(0)->pw_name) +
                    "): Vavazera guarda lo que dice si ya está abierto solo en una carpeta propia de este usuario, y "
                    "la pantalla no se abrió. Es una carpeta en la que cada usuario guarda lo suyo: indique otra "
                    "carpeta de estado en XDG_STATE_HOME. Por ejemplo, una dentro de su carpeta personal.";
            break;
        case TmpComoConfiguracion:
            casaFuera("XDG_CONFIG_HOME");
            dicho = QStringLiteral("/tmp la pueden modificar otros usuarios (permisos 1777): la clave de la pantalla "
                                   "VNC se guarda solo bajo carpetas de este usuario o del sistema que ningún otro "
                                   "usuario puede modificar, y la pantalla no se abrió. Es una carpeta en la que cada "
                                   "usuario guarda lo suyo: elija otra carpeta de configuración (XDG_CONFIG_HOME), por "
                                   "ejemplo dentro de su carpeta personal.");
            break;
        }
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        testsupport::Aparte aparte;
        aparte.usuario = &usuario;

        QElapsedTimer reloj;
        reloj.start();
        std::unique_ptr<Vigia> vigia;
        if (!intacta.isEmpty()) {
            vigia = std::make_unique<Vigia>(intacta);
            ASSERT_TRUE(vigia->valida()) << "cannot watch " << intacta.toStdString();
        }
        Camino::Fin fin;
        {
            Camino camino(root, QStringLiteral("sleep"), {QStringLiteral("3600")}, entorno, 0, aparte);
            camino.esperarListo();
            fin = camino.esperarFin(0);
            // A screen that came up is ended at once, all it started with it.
            if (!fin.termino) camino.terminar(true);
            EXPECT_TRUE(camino.nadaCorre()) << "a process of the start still runs";
        }
        const QStringList hechos = vigia ? vigia->terminar() : QStringList();
        std::cout << "[ fila     ] " << fila.nombre << ": " << reloj.elapsed() << " ms";
        if (vigia) {
            std::cout << ", made where the path leads: "
                      << (hechos.isEmpty() ? QStringLiteral("nothing") : hechos.join(QStringLiteral(", "))).toStdString();
        }
        std::cout << '\n';

        EXPECT_TRUE(fin.termino) << "the start opened a screen:\n" << fin.salida.toStdString();
        EXPECT_EQ(fin.codigo, 1) << fin.salida.toStdString();
        EXPECT_TRUE(fin.salida.contains(dicho)) << dicho.toStdString() << " no está en:\n" << fin.salida.toStdString();
        EXPECT_FALSE(fin.salida.contains(QLatin1String("Ctrl-C lo termina"))) << fin.salida.toStdString();
        if (!nunca.isEmpty()) {
            EXPECT_FALSE(fin.salida.contains(nunca)) << fin.salida.toStdString();
        }
        // The link's path only where the start names it to refuse it.
        if (!enlace.isEmpty()) {
            EXPECT_FALSE(QString(fin.salida).remove(dicho).contains(enlace)) << fin.salida.toStdString();
        }
        EXPECT_EQ(hechos, QStringList());
        if (!enTmpNombre.isEmpty()) {
            EXPECT_EQ(enTmp(enTmpNombre), QStringList());
        }
    }
}
