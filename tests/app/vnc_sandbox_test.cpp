// The no-display road's X side out of other users' reach (scripts/vnc-road.sh): another user who
// takes the X server's names in /tmp as they appear, or holds the abstract socket of a display,
// keeps no screen from opening where the system lets the X side run apart (bubblewrap); where it
// does not, the start tries displays for a bounded time and then says what was taken meanwhile
// and by whom. The start runs as a user made for the test, with a /tmp of the test's own and in a
// network the test made, shared with the other user.

#include "support/files.h"
#include "support/other_user.h"
#include "support/vnc_road.h"
#include "support/vnc_user.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <net/if.h>
#include <poll.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::Camino;
using testsupport::readFile;
using testsupport::writeFile;

constexpr int kLimite = Camino::kLimite;

// What the other user makes at a display's keyboard map as soon as its socket appears: nothing, a
// file of its own, or a link of its own (to a file of the start's user, which an X server writing
// its map through it would overwrite).
enum class Toma { Nada, Archivo, Enlace };

// Another user of the machine in a network of the test's (its loopback up), which a start joins:
// listening there on the abstract socket of each display in `abstractos`, and, unless `toma` is
// Nada, watching `tmp`'s .X11-unix (inotify) and making `tmp`'s server-<n>.xkm as soon as X<n>
// appears there, before the X server that made the socket writes its keyboard map: a file, or a
// link to `destino`. Ended, with all it made counted, when the object goes.
class Acecho {
public:
    Acecho(const testsupport::OtroUsuario& otro, const QString& tmp, const QList<int>& abstractos, Toma toma,
           const QString& destino = QString())
    {
        // Everything the child needs, made before it is forked.
        const QByteArray sockets = QFile::encodeName(tmp + "/.X11-unix");
        const QByteArray carpeta = QFile::encodeName(tmp);
        const QByteArray enlace = QFile::encodeName(destino);
        const bool acecho = toma != Toma::Nada;
        int tubo[2];
        if (::pipe2(tubo, O_CLOEXEC) != 0) return;
        hijo_ = ::fork();
        if (hijo_ == 0) {
            ::close(tubo[0]);
            if (::unshare(CLONE_NEWNET) != 0) ::_exit(1);
            // The loopback up, for a start on a port.
            const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            ifreq lo{};
            std::strcpy(lo.ifr_name, "lo");
            lo.ifr_flags = IFF_UP | IFF_RUNNING;
            if (s < 0 || ::ioctl(s, SIOCSIFFLAGS, &lo) != 0) ::_exit(2);
            ::close(s);
            // The folder watched and written through descriptors opened before: the folders above
            // it are the test's, closed to the other user.
            const int in = acecho ? ::inotify_init1(IN_CLOEXEC) : -1;
            if (acecho && (in < 0 || ::inotify_add_watch(in, sockets.constData(), IN_CREATE) < 0)) ::_exit(5);
            const int dir = ::open(carpeta.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (dir < 0 || !otro.hacerse()) ::_exit(3);
            for (const int n : abstractos) {
                sockaddr_un addr{};
                addr.sun_family = AF_UNIX;
                const int len = std::snprintf(addr.sun_path + 1, sizeof addr.sun_path - 1, "/tmp/.X11-unix/X%d", n);
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), socklen_t(offsetof(sockaddr_un, sun_path) + 1 + len)) != 0 ||
                    ::listen(fd, 1) != 0)
                    ::_exit(4);
            }
            if (::write(tubo[1], "r", 1) != 1) ::_exit(6);
            alignas(inotify_event) char buf[4096];
            for (ssize_t got; acecho && (got = ::read(in, buf, sizeof buf)) > 0;) {
                for (const char* p = buf; p < buf + got;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(p);
                    int n = -1;
                    if (e->len > 0 && std::sscanf(e->name, "X%d", &n) == 1 && n >= 0) {
                        char mapa[64];
                        std::snprintf(mapa, sizeof mapa, "server-%d.xkm", n);
                        bool hecho = false;
                        if (toma == Toma::Enlace) {
                            hecho = ::symlinkat(enlace.constData(), dir, mapa) == 0;
                        } else {
                            const int fd = ::openat(dir, mapa, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                            hecho = fd >= 0;
                            if (hecho) ::close(fd);
                        }
                        if (hecho) {
                            [[maybe_unused]] const ssize_t w = ::write(tubo[1], "t", 1);
                        }
                    }
                    p += sizeof(inotify_event) + e->len;
                }
            }
            ::pause();
            ::_exit(0);
        }
        ::close(tubo[1]);
        lectura_ = tubo[0];
        char listo = 0;
        pollfd p{lectura_, POLLIN, 0};
        if (hijo_ > 0 && ::poll(&p, 1, kLimite) == 1 && ::read(lectura_, &listo, 1) == 1 && listo == 'r')
            red_ = ::open(QByteArray("/proc/" + QByteArray::number(hijo_) + "/ns/net").constData(), O_RDONLY | O_CLOEXEC);
    }
    ~Acecho() { terminar(); }

    // The network a start joins; -1 when the other user is not there.
    int red() const { return red_; }
    // Ends the other user's process; how many keyboard maps it made.
    int terminar()
    {
        if (hijo_ > 0) {
            ::kill(hijo_, SIGKILL);
            while (::waitpid(hijo_, nullptr, 0) < 0 && errno == EINTR) {
            }
            hijo_ = -1;
        }
        if (lectura_ >= 0) {
            char buf[4096];
            for (ssize_t n; (n = ::read(lectura_, buf, sizeof buf)) > 0;) tomados_ += int(std::count(buf, buf + n, 't'));
            ::close(lectura_);
            lectura_ = -1;
        }
        if (red_ >= 0) ::close(red_);
        red_ = -1;
        return tomados_;
    }

private:
    pid_t hijo_ = -1;
    int lectura_ = -1;
    int red_ = -1;
    int tomados_ = 0;
};

// Whether bubblewrap runs a process apart for `usuario` here, as the start asks it to (a kernel or a
// container may allow no user namespaces).
bool bwrapAparta(const testsupport::OtroUsuario& usuario)
{
    QProcess p;
    p.setChildProcessModifier([&usuario] {
        if (!usuario.hacerse()) ::_exit(126);
    });
    p.setWorkingDirectory(QStringLiteral("/"));
    p.start(QStringLiteral("bwrap"), {"--dev-bind", "/", "/", "--tmpfs", "/tmp", "--unshare-user", "--unshare-net", "--", "true"});
    return p.waitForFinished(kLimite) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The names in the folder `tmp` (a machine's /tmp) and its .X11-unix.
QStringList nombresEn(const QString& tmp)
{
    QStringList out = QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : QDir(tmp + "/.X11-unix").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        out << ".X11-unix/" + e;
    out.sort();
    return out;
}

}  // namespace

// Another user who takes each display's keyboard map as soon as its X socket appears in /tmp
// (watching the folder), who made the maps of every display first, or who listens on the abstract
// socket of display 0. Apart (bubblewrap here), the screen opens on display 0 of its own /tmp and
// network, and the other user never sees its names; on a port, where the X side keeps the
// machine's network, on the first display whose abstract socket no one holds. What the program on
// the screen saves in /tmp, and in a folder the user made there, is in the machine's /tmp while it
// runs and stays after it. Whether the X side runs apart depends on nothing of other users' nor of
// the start's own folders: a current folder in the machine's /tmp that the start's /tmp lacks, a
// runtime folder named there, or a current folder of another user's that its owner closed. Where
// bubblewrap is refused, a display held only by its abstract socket is passed over, and against the
// watching user the start gives up after its bounded time, naming the maps taken meanwhile and their
// owner (a link's own, never its target's), and saying why the X side did not run apart. Nothing of
// a start is left running.
TEST(VncSandbox, AnotherUserTakingTheXServersNamesKeepsNoScreenApartFromOpening)
{
    const testsupport::OtroUsuario usuario, otro;
    if (!usuario.valid() || !otro.valid()) GTEST_SKIP() << "only root makes the users and the /tmp of the test's";
    QTemporaryDir tmp(QDir::temp().filePath(QStringLiteral("caja vnc XXXXXX")));
    ASSERT_TRUE(tmp.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 0755), 0);
    // Folders of the test's in the machine's own /tmp, whatever TMPDIR says, which the starts' /tmp
    // lacks: the current folder a start runs in (as a build folder under /tmp is ctest's) and the
    // runtime folder its environment names.
    QTemporaryDir fuera(QStringLiteral("/tmp/vz fuera de la caja XXXXXX"));
    ASSERT_TRUE(fuera.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(fuera.path()).constData(), 0755), 0);
    const QString actual = fuera.path() + "/carpeta actual";
    const QString ejecucion = fuera.path() + "/run";
    ASSERT_TRUE(QDir().mkpath(actual));
    ASSERT_TRUE(QDir().mkpath(ejecucion));
    ASSERT_EQ(::chmod(QFile::encodeName(ejecucion).constData(), 0700), 0);
    ASSERT_TRUE(usuario.entregar(ejecucion));

    // The program on the screen saves a file in /tmp and one in a folder the user made there before
    // the start, then stays.
    const QString guardado = QStringLiteral("guardado por el programa");
    const QString suya = QStringLiteral("carpeta del usuario");
    const QByteArray contenido = "lo que guardó el programa\n";
    const QByteArray escribir = "printf '%s' " + testsupport::shellQuoted(QString::fromUtf8(contenido)) + " >";
    const QByteArray guion = escribir + testsupport::shellQuoted("/tmp/" + guardado) + " && " + escribir +
                             testsupport::shellQuoted("/tmp/" + suya + "/" + guardado) + " && exec sleep 3600";
    const QStringList programa{QStringLiteral("-c"), QString::fromUtf8(guion)};

    struct Caso {
        const char* nombre;
        bool bwrap = true;             // else one that is refused
        bool puerto = false;           // on a port (VZ_VNC_PORT), else on the user's socket
        int mapas = 0;                 // server-0.xkm to server-<mapas - 1>.xkm made before the start
        QList<int> abstractos = {};    // displays whose abstract socket the other user listens on
        Toma toma = Toma::Nada;        // what the other user makes at each display's map as its socket appears
        bool enCarpetaDeOtro = false;  // the current folder: one of the other user's in /tmp, closed; else `actual`
        QString pantalla = {};         // the display the screen gets; empty: none opens
    };
    const Caso casos[] = {
        {.nombre = "aparte, con los 1000 mapas de teclado tomados, el socket abstracto de :0 y otro usuario al acecho",
         .mapas = 1000,
         .abstractos = {0},
         .toma = Toma::Archivo,
         .pantalla = QStringLiteral(":0")},
        {.nombre = "aparte en un puerto, con el socket abstracto de :0 tomado y otro usuario al acecho",
         .puerto = true,
         .abstractos = {0},
         .toma = Toma::Archivo,
         .pantalla = QStringLiteral(":1")},
        {.nombre = "aparte, en una carpeta de otro usuario que la cerró, y otro usuario al acecho",
         .toma = Toma::Archivo,
         .enCarpetaDeOtro = true,
         .pantalla = QStringLiteral(":0")},
        {.nombre = "sin bwrap, con el socket abstracto de :0 tomado y nada en /tmp",
         .bwrap = false,
         .abstractos = {0},
         .pantalla = QStringLiteral(":1")},
        {.nombre = "sin bwrap, con otro usuario al acecho", .bwrap = false, .toma = Toma::Archivo},
        {.nombre = "sin bwrap, con otro usuario al acecho que enlaza cada mapa de teclado a un archivo del usuario",
         .bwrap = false,
         .toma = Toma::Enlace},
    };
    const bool aparta = bwrapAparta(usuario);
    int n = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ++n;
        if (caso.bwrap && !aparta) {
            std::cout << "[ OMITIDO  ] " << caso.nombre << ": bubblewrap runs nothing apart here\n";
            continue;
        }
        const QString maquina = tmp.path() + "/tmp " + QString::number(n);
        ASSERT_TRUE(QDir().mkpath(maquina + "/.X11-unix"));
        ASSERT_EQ(::chmod(QFile::encodeName(maquina).constData(), 01777), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(maquina + "/.X11-unix").constData(), 01777), 0);
        for (int m = 0; m < caso.mapas; ++m) {
            const QString f = maquina + QStringLiteral("/server-%1.xkm").arg(m);
            writeFile(f, QByteArray());
            ASSERT_TRUE(otro.entregar(f));
        }
        // The user's folder in /tmp, and the other user's that is the start's current folder, closed
        // by its owner after the start entered it.
        ASSERT_TRUE(QDir().mkpath(maquina + "/" + suya));
        ASSERT_EQ(::chmod(QFile::encodeName(maquina + "/" + suya).constData(), 0700), 0);
        ASSERT_TRUE(usuario.entregar(maquina + "/" + suya));
        const QString deOtro = maquina + "/carpeta de otro";
        if (caso.enCarpetaDeOtro) {
            ASSERT_TRUE(QDir().mkpath(deOtro));
            ASSERT_EQ(::chmod(QFile::encodeName(deOtro).constData(), 0700), 0);
            ASSERT_TRUE(otro.entregar(deOtro));
        }
        const QStringList antes = nombresEn(maquina);
        // A file of the user's own, where the other user's links lead.
        const QString root = tmp.path() + "/caso " + QString::number(n);
        const QString notas = root + "/casa de prueba/notas";
        const QByteArray lasNotas = "lo que escribió el usuario\n";
        writeFile(notas, lasNotas);
        Acecho acecho(otro, maquina, caso.abstractos, caso.toma, notas);
        ASSERT_GE(acecho.red(), 0) << "the other user's network was not made";

        QProcessEnvironment entorno =
            caso.bwrap ? QProcessEnvironment() : testsupport::bwrapRehusado(root + "/sin bwrap");
        entorno.insert(QStringLiteral("XDG_RUNTIME_DIR"), ejecucion);
        testsupport::Aparte aparte;
        aparte.usuario = &usuario;
        aparte.tmp = maquina;
        aparte.red = acecho.red();
        aparte.carpeta = caso.enCarpetaDeOtro ? deOtro : actual;
        const int port = caso.puerto ? testsupport::puertoLibre() : 0;
        Camino camino(root, QStringLiteral("sh"), programa, entorno, port, aparte);
        if (caso.pantalla.isEmpty()) {
            const Camino::Fin fin = camino.esperarFin(kLimite);
            ASSERT_TRUE(fin.termino) << fin.salida.toStdString();
            if (fin.codigo == 125) GTEST_SKIP() << "no mount namespace of the test's here";
            EXPECT_EQ(fin.codigo, 1) << fin.salida.toStdString();
            for (const QString& dicho :
                 {QStringLiteral("El servidor VNC no arrancó: en "), QStringLiteral(" otro usuario o servidor X tomó un nombre mientras arrancaba:\n"),
                  "  /tmp/server-0.xkm (de " + otro.nombre() + ")\n",
                  QStringLiteral("La pantalla X no corre aparte porque este sistema no deja a bwrap apartarla (bwrap: No permissions")})
                EXPECT_TRUE(fin.salida.contains(dicho)) << dicho.toStdString() << " no está en:\n" << fin.salida.toStdString();
            EXPECT_FALSE(fin.salida.contains(QLatin1String("de :0 a :999"))) << fin.salida.toStdString();
            EXPECT_FALSE(fin.salida.contains(QLatin1String("Ctrl-C lo termina")));
            EXPECT_TRUE(camino.nadaCorre()) << "a process of the start still runs";
            const int tomados = acecho.terminar();
            std::cout << "without bwrap the other user took " << tomados << " keyboard maps before the start gave up ("
                      << (caso.toma == Toma::Enlace ? "links" : "files") << ")\n";
            EXPECT_GT(tomados, 0);
            // No X server wrote its map through a link: the user's file is as it was.
            EXPECT_EQ(readFile(notas), lasNotas);
            continue;
        }
        const QString salida = camino.esperarListo();
        if (!camino.corre() && camino.esperarFin(0).codigo == 125) GTEST_SKIP() << "no mount namespace of the test's here";
        ASSERT_TRUE(camino.corre()) << salida.toStdString();
        EXPECT_EQ(camino.pantalla().first, caso.pantalla.toUtf8());
        const char* aparteDicho = !caso.bwrap     ? "La pantalla X no corre aparte porque este sistema no deja a bwrap apartarla"
                                  : caso.puerto ? "La pantalla X corre aparte, con un /tmp propio; en un puerto usa la red de esta máquina"
                                                : "La pantalla X corre aparte: ningún otro usuario de esta máquina alcanza sus nombres";
        EXPECT_TRUE(salida.contains(QString::fromUtf8(aparteDicho))) << salida.toStdString();
        // The user gets in: on the socket, or on the port of the network the start shares.
        const QByteArray clave = readFile(camino.clave()).split('\n').value(0);
        std::string error;
        if (caso.puerto) {
            std::thread([&] {
                if (::setns(acecho.red(), CLONE_NEWNET) != 0) error = "cannot join the start's network";
                else error = testsupport::VncUser(port, clave).error();
            }).join();
        } else {
            error = testsupport::VncUser(camino.socket(), clave).error();
        }
        EXPECT_EQ(error, "");
        // What the program saved is in the machine's /tmp while the screen runs.
        const QString enTmp = maquina + "/" + guardado;
        const QString enSuya = maquina + "/" + suya + "/" + guardado;
        for (const QDeadlineTimer limite(kLimite);
             (readFile(enTmp) != contenido || readFile(enSuya) != contenido) && camino.corre() && !limite.hasExpired();)
            QThread::msleep(50);
        EXPECT_EQ(readFile(enTmp), contenido);
        EXPECT_EQ(readFile(enSuya), contenido);
        EXPECT_TRUE(camino.corre()) << "the screen ended before the program saved";
        EXPECT_TRUE(camino.terminar(true).first);
        EXPECT_TRUE(camino.nadaCorre()) << "a process of the start still runs";
        EXPECT_EQ(acecho.terminar(), 0) << "the other user took a name of the start's";
        // And it stays.
        EXPECT_EQ(readFile(enTmp), contenido);
        EXPECT_EQ(readFile(enSuya), contenido);
        // The start made nothing else in the machine's /tmp: its X server's names were its own.
        if (caso.bwrap) {
            QStringList ahora = nombresEn(maquina);
            // but the folders made there to reach the test's and the sources' at their paths.
            for (const QString& p : {tmp.path(), qEnvironmentVariable("VZ_SOURCE_DIR")})
                if (QFileInfo(p).absoluteFilePath().startsWith(QLatin1String("/tmp/")))
                    ahora.removeAll(QFileInfo(p).absoluteFilePath().section('/', 2, 2));
            QStringList esperados = antes;
            esperados << guardado;
            esperados.sort();
            EXPECT_EQ(ahora, esperados);
        }
    }
}
