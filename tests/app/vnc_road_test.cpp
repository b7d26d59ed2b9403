// The program's screen when there is no display, as scripts/run.sh starts it (scripts/vnc-road.sh):
// started as a user starts it, with a home of the test's own and the built program, its VNC server
// is reached through a socket only the user opens (on a port of the loopback alone when asked),
// opens whatever names other users took in /tmp, refuses a viewer without the password or with
// another one, and shows the program's main window to the one that gives it; the password is the
// user's own, private in the user's settings folder; Ctrl-C ends all of it.

#include "platform/registry/UserFolder.h"
#include "support/environment.h"
#include "support/files.h"
#include "support/program_copy.h"
#include "support/vnc_road.h"
#include "support/vnc_user.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using testsupport::programaDePrueba;
using testsupport::modeOf;
using testsupport::readFile;
using testsupport::writeFile;
using testsupport::Camino;

constexpr int kLimite = Camino::kLimite;

const char kTitulo[] = "Vavazera Zuvurudodoro - Declaración Jurada -";

// The addresses the machine listens on at `port` over TCP, as the system's tables give them
// ("7F000001", "00000000000000000000000001000000").
QStringList direccionesQueEscuchan(int port)
{
    QStringList out;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        for (const QByteArray& line : readFile(QString::fromLatin1(table)).split('\n')) {
            // "sl local rem st ...": local is "ADDRESS:PORT" in hex; 0A is LISTEN.
            const QList<QByteArray> f = line.simplified().split(' ');
            if (f.size() < 4 || f[3] != "0A") continue;
            const qsizetype colon = f[1].lastIndexOf(':');
            if (f[1].mid(colon + 1).toInt(nullptr, 16) != port) continue;
            QByteArray address = f[1].left(colon);
            // The tables hold each 32-bit word in the machine's order: as the network's.
            QByteArray net;
            for (qsizetype w = 0; w + 8 <= address.size(); w += 8)
                net += QByteArray::number(ntohl(address.mid(w, 8).toUInt(nullptr, 16)), 16).rightJustified(8, '0');
            out << QString::fromLatin1(net.toUpper());
        }
    }
    return out;
}

// The TCP ports process `pid` listens on, each once: the listening sockets of the system's tables that are
// among its open files.
QList<int> puertosQueEscucha(int pid)
{
    QSet<QByteArray> suyos;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        // "socket:[<inode>]", which Qt gives as a path in the folder.
        const QString target = QFileInfo(QFile::symLinkTarget(fds.filePath(fd))).fileName();
        if (target.startsWith(QLatin1String("socket:["))) suyos.insert(target.mid(8).chopped(1).toLatin1());
    }
    QList<int> out;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        for (const QByteArray& line : readFile(QString::fromLatin1(table)).split('\n')) {
            // "sl local rem st tx:rx tr:when retrnsmt uid timeout inode"; 0A is LISTEN.
            const QList<QByteArray> f = line.simplified().split(' ');
            const int port = f.size() >= 10 && f[3] == "0A" && suyos.contains(f[9])
                                 ? f[1].mid(f[1].lastIndexOf(':') + 1).toInt(nullptr, 16)
                                 : 0;
            if (port > 0 && !out.contains(port)) out << port;
        }
    }
    return out;
}

bool esLoopback(const QString& address)
{
    return (address.size() == 8 && address.startsWith(QLatin1String("7F"))) ||
           address == QLatin1String("00000000000000000000000000000001") ||
           (address.size() == 32 && address.startsWith(QLatin1String("00000000000000000000FFFF7F")));
}

// A viewer that asks the server on `socket` for no authentication at all, in RFB 3.8: "" when the
// server refuses (it offers no such connection, or answers with a failure or closes), else what it
// did.
std::string sinClave(const QString& socket)
{
    const int fd = testsupport::VncUser::connectUnix(socket);
    if (fd < 0) return "cannot connect";
    timeval espera{kLimite / 1000, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &espera, sizeof espera);
    const auto leer = [fd](size_t n) {
        QByteArray out;
        char buf[256];
        while (size_t(out.size()) < n) {
            const ssize_t got = ::recv(fd, buf, qMin(sizeof buf, n - size_t(out.size())), 0);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            out.append(buf, got);
        }
        return out;
    };
    std::string why;
    if (!leer(12).startsWith("RFB 003.")) {
        why = "no RFB greeting";
    } else {
        ::send(fd, "RFB 003.008\n", 12, MSG_NOSIGNAL);
        const QByteArray count = leer(1);
        const QByteArray types = count.isEmpty() ? QByteArray() : leer(quint8(count[0]));
        if (count.isEmpty() || types.isEmpty()) {
            why = "no security types";
        } else if (types.contains(char(1))) {
            why = "offers a connection without a password";
        } else {
            // Asks for it all the same.
            ::send(fd, "\x01", 1, MSG_NOSIGNAL);
            const QByteArray result = leer(4);
            if (result == QByteArray(4, '\0')) why = "let in a connection without a password";
        }
    }
    ::close(fd);
    return why;
}

// The top-level windows the window manager of `display` manages (its client list) whose name is
// `title`, as rectangles of the screen; empty when the display cannot be reached. With the names
// it saw, for a failure's message.
struct Ventanas {
    QList<QRect> conTitulo;
    // The first shown window with the title, its X id.
    xcb_window_t primera = XCB_WINDOW_NONE;
    QStringList nombres;
    // Whether the window manager's active window is one with the title.
    bool activa = false;
};
// The start's X server whose key file lies beside `xauthority` (the start's private folder holds
// both): its process number, or 0.
int servidorX(const QByteArray& xauthority)
{
    const QByteArray auth = QFile::encodeName(QFileInfo(QFile::decodeName(xauthority)).path() + "/server-auth");
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (readFile("/proc/" + pid + "/comm") != "Xvnc\n") continue;
        const QList<QByteArray> args = readFile("/proc/" + pid + "/cmdline").split('\0');
        const qsizetype at = args.indexOf("-auth");
        if (at >= 0 && at + 1 < args.size() && args[at + 1] == auth) return pid.toInt();
    }
    return 0;
}

// A connection to `display` with the keys of the file `claves`, made as the start's programs make
// it: from a thread in the mount and network namespaces of its X server (found by `xauthority`),
// where the display's names are, whether the start runs its X side apart or not. Entering them
// needs root; without it the connection is made from this process's own.
xcb_connection_t* conectarX(const QByteArray& display, const QByteArray& xauthority, const QByteArray& claves)
{
    const int servidor = servidorX(xauthority);
    xcb_connection_t* c = nullptr;
    std::thread([&] {
        if (servidor > 0 && ::unshare(CLONE_FS) == 0) {
            for (const char* ns : {"mnt", "net"}) {
                const int fd = ::open(QByteArray("/proc/" + QByteArray::number(servidor) + "/ns/" + ns).constData(), O_RDONLY | O_CLOEXEC);
                if (fd >= 0) ::setns(fd, 0);
                if (fd >= 0) ::close(fd);
            }
        }
        const testsupport::ScopedEnv auth("XAUTHORITY", claves);
        c = xcb_connect(display.constData(), nullptr);
    }).join();
    return c;
}

Ventanas ventanas(const QByteArray& display, const QByteArray& xauthority, const QString& title)
{
    Ventanas out;
    xcb_connection_t* c = conectarX(display, xauthority, xauthority);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return out;
    }
    const auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    };
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t list = atom("_NET_CLIENT_LIST"), name = atom("_NET_WM_NAME"), utf8 = atom("UTF8_STRING");
    xcb_get_property_reply_t* active =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1), nullptr);
    const xcb_window_t activa = active && xcb_get_property_value_length(active) == sizeof(xcb_window_t)
                                    ? *static_cast<const xcb_window_t*>(xcb_get_property_value(active))
                                    : xcb_window_t(XCB_WINDOW_NONE);
    std::free(active);
    xcb_get_property_reply_t* clients =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, list, XCB_ATOM_WINDOW, 0, 1024), nullptr);
    const int n = clients ? xcb_get_property_value_length(clients) / int(sizeof(xcb_window_t)) : 0;
    const auto* ids = clients ? static_cast<const xcb_window_t*>(xcb_get_property_value(clients)) : nullptr;
    for (int i = 0; i < n; ++i) {
        xcb_get_property_reply_t* p = xcb_get_property_reply(c, xcb_get_property(c, 0, ids[i], name, utf8, 0, 256), nullptr);
        const QString nombre =
            p ? QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(p)), xcb_get_property_value_length(p))
              : QString();
        std::free(p);
        out.nombres << nombre;
        if (nombre != title) continue;
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, ids[i]), nullptr);
        const bool visible = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, ids[i]), nullptr);
        xcb_translate_coordinates_reply_t* t =
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, ids[i], root, 0, 0), nullptr);
        if (visible && g && t) out.conTitulo << QRect(t->dst_x, t->dst_y, g->width, g->height);
        if (visible && out.primera == XCB_WINDOW_NONE) out.primera = ids[i];
        if (visible && ids[i] == activa) out.activa = true;
        std::free(g);
        std::free(t);
    }
    std::free(clients);
    xcb_disconnect(c);
    return out;
}

// The tools the start calls, recorded: a folder of stand-ins first in PATH, each of which keeps
// its arguments and its environment in files of their own, then runs the real tool with them.
class Herramientas {
public:
    struct Llamada {
        QString herramienta;
        QList<QByteArray> argumentos;
        QList<QByteArray> entorno;
    };

    explicit Herramientas(const QString& folder) : bin_(folder + "/bin"), llamadas_(folder + "/llamadas")
    {
        QDir().mkpath(bin_);
        QDir().mkpath(llamadas_);
        const QString mktemp = QStandardPaths::findExecutable(QStringLiteral("mktemp"));
        const QString cat = QStandardPaths::findExecutable(QStringLiteral("cat"));
        for (const char* nombre : {"Xvnc", "bwrap", "vncpasswd", "xauth", "openbox", "flock", "setsid", "mktemp", "head", "od",
                                   "tr", "stat", "mkdir", "chmod", "mv", "rm", "grep", "sed", "tail", "sleep", "id",
                                   "hostname", "readlink", "dirname", "touch", "cat"}) {
            const QString real = QStandardPaths::findExecutable(QString::fromLatin1(nombre));
            if (real.isEmpty()) continue;  // the start says itself what is missing
            const QString envoltorio = bin_ + "/" + nombre;
            writeFile(envoltorio, "#!/bin/sh\nf=$(" + testsupport::shellQuoted(mktemp) + ' ' +
                                      testsupport::shellQuoted(llamadas_ + "/" + nombre + ".XXXXXX") +
                                      ") || exit 127\nprintf '%s\\0' \"$@\" >\"$f\"\n" +
                                      testsupport::shellQuoted(cat) + " /proc/$$/environ >\"$f.entorno\"\nexec " +
                                      testsupport::shellQuoted(real) + " \"$@\"\n");
            QFile::setPermissions(envoltorio, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    // What a start adds to its environment to call the stand-ins.
    QProcessEnvironment entorno() const
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), bin_ + ":" + qEnvironmentVariable("PATH"));
        return env;
    }
    QList<Llamada> llamadas() const
    {
        QList<Llamada> out;
        for (const QString& f : QDir(llamadas_).entryList(QDir::Files)) {
            if (f.endsWith(QLatin1String(".entorno"))) continue;
            QList<QByteArray> argumentos = readFile(llamadas_ + "/" + f).split('\0');
            argumentos.removeLast();  // after the last terminator
            out.append({f.left(f.lastIndexOf('.')), argumentos, readFile(llamadas_ + "/" + f + ".entorno").split('\0')});
        }
        return out;
    }
    // How many times `herramienta` was started; for the X server, also each time bubblewrap was asked
    // to run it apart (in a /tmp of its own, where a stand-in under /tmp is not seen).
    int veces(const QString& herramienta) const
    {
        int n = 0;
        for (const Llamada& l : llamadas())
            n += l.herramienta == herramienta ||
                 (herramienta == QLatin1String("Xvnc") && l.herramienta == QLatin1String("bwrap") && l.argumentos.contains("Xvnc"));
        return n;
    }

private:
    QString bin_, llamadas_;
};

// What a second user of the machine reads while a start runs: every process's command line, polled
// as fast as it can be from another thread until the end; each different one kept.
class Sondeo {
public:
    Sondeo()
        : hilo_([this] {
              while (!fin_) {
                  DIR* d = ::opendir("/proc");
                  while (const dirent* e = d ? ::readdir(d) : nullptr) {
                      if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
                      const int fd = ::open(("/proc/" + std::string(e->d_name) + "/cmdline").c_str(), O_RDONLY | O_CLOEXEC);
                      if (fd < 0) continue;
                      char buf[4096];
                      const ssize_t n = ::read(fd, buf, sizeof buf);
                      ::close(fd);
                      if (n > 0) vistas_.insert(QByteArray(buf, n));
                  }
                  if (d) ::closedir(d);
              }
          })
    {
    }
    ~Sondeo() { terminar(); }
    // Ends the polling; every command line seen.
    const QSet<QByteArray>& terminar()
    {
        fin_ = true;
        if (hilo_.joinable()) hilo_.join();
        return vistas_;
    }

private:
    std::atomic<bool> fin_{false};
    QSet<QByteArray> vistas_;
    std::thread hilo_;
};

// The keys an X authority file holds (its records' data), in hex as xauth prints them.
QList<QByteArray> clavesX(const QString& path)
{
    const QByteArray b = readFile(path);
    QList<QByteArray> out;
    qsizetype at = 0;
    // One counted field: two bytes of length (network order), then the bytes.
    const auto campo = [&](QByteArray* valor) {
        if (at + 2 > b.size()) return false;
        const int n = quint8(b[at]) << 8 | quint8(b[at + 1]);
        if (at + 2 + n > b.size()) return false;
        if (valor) *valor = b.mid(at + 2, n);
        at += 2 + n;
        return true;
    };
    while (at + 2 <= b.size()) {
        at += 2;  // the address family
        QByteArray dato;
        if (!campo(nullptr) || !campo(nullptr) || !campo(nullptr) || !campo(&dato)) break;
        out << dato.toHex();
    }
    return out;
}

// Whether an X client with the keys of `claves` gets into `display`, the one of the start whose
// programs' key file is `xauthority`.
bool entra(const QByteArray& display, const QByteArray& xauthority, const QString& claves)
{
    xcb_connection_t* c = conectarX(display, xauthority, QFile::encodeName(claves));
    const bool dentro = !xcb_connection_has_error(c);
    xcb_disconnect(c);
    return dentro;
}

// The end of a start that must open no screen: as soon as it ends, or as soon as it says its
// screen is ready (then it has not ended, and the test fails at once).
Camino::Fin finSinPantalla(Camino& camino)
{
    camino.esperarListo();
    return camino.esperarFin(0);
}

// Waits, up to the limit, until a window of `title` is on `display` and is the active one; else
// says which windows the window manager listed and whether one of that title was shown.
::testing::AssertionResult activa(const QByteArray& display, const QByteArray& xauthority, const char* title)
{
    Ventanas v;
    for (const QDeadlineTimer limite(kLimite); !limite.hasExpired(); QThread::msleep(100)) {
        v = ventanas(display, xauthority, QString::fromUtf8(title));
        if (v.activa) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "windows listed: \"" << v.nombres.join(QStringLiteral("\", \"")).toStdString() << "\"; "
                                         << (v.conTitulo.isEmpty() ? "none of that title shown" : "one of that title shown, not active");
}

// Asks the window manager of `display` to close the shown window of `title` (_NET_CLOSE_WINDOW, as
// a title bar's button or a taskbar does); false when there is none.
bool pedirCierre(const QByteArray& display, const QByteArray& xauthority, const char* title)
{
    const xcb_window_t ventana = ventanas(display, xauthority, QString::fromUtf8(title)).primera;
    xcb_connection_t* c = conectarX(display, xauthority, xauthority);
    if (ventana == XCB_WINDOW_NONE || xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    static const char kNombre[] = "_NET_CLOSE_WINDOW";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kNombre - 1, kNombre), nullptr);
    xcb_client_message_event_t e = {};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = ventana;
    e.type = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    e.data.data32[0] = XCB_CURRENT_TIME;
    e.data.data32[1] = 2;  // from a pager or a taskbar: the user's own request
    std::free(atom);
    xcb_send_event(c, 0, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, reinterpret_cast<const char*>(&e));
    // A round trip before the connection goes: a request still unread when it closes may be
    // dropped (measured: the window manager missed 1 close request in 6).
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
    return true;
}

// The folder of the locks, whatever the session: the user's own under the state home.
QString carpetaPropia(const QString& estado) { return estado + "/Vavazera"; }
// The same for a start on `root` (its state home is its home's), and the program's lock there,
// named after the machine.
QString candadosDe(const QString& root) { return carpetaPropia(root + "/casa de prueba/.local/state"); }
QString cerrojoDe(const QString& root) { return candadosDe(root) + "/vavazera-" + registry::machineName() + ".lock"; }
// The private folders of the screens of `root`'s starts on this machine.
QStringList carpetasDePantalla(const QString& root)
{
    return QDir(candadosDe(root)).entryList({"pantalla-" + registry::machineName() + ".*"}, QDir::Dirs | QDir::Hidden);
}

// Waits, up to the limit, until a running copy of the program holds the lock file `path` (it
// writes its number there once it holds it).
bool cerrojoTomado(const QString& path)
{
    for (const QDeadlineTimer limite(kLimite); !limite.hasExpired(); QThread::msleep(50))
        if (!readFile(path).isEmpty()) return true;
    return false;
}

}  // namespace

// Two starts: the first makes the password and keeps it private; before the second the user
// writes one of their own, in a file others can read, which the start makes private. Each time:
// the printed text says where the password is and the tunnel that reaches the screen, the server
// serves it on the user's socket (the same at both starts) and on no port, lets in no viewer without the password nor with
// another one, and shows the program's main window to the one that gives it; Ctrl-C ends it all,
// and so does the script's own end.
TEST(VncRoad, OnlyTheUserGetsInAndCtrlCEndsItAll)
{
    QTemporaryDir tmp(QDir::temp().filePath(QStringLiteral("camino vnc XXXXXX")));
    ASSERT_TRUE(tmp.isValid());
    const QString root = tmp.path();
    const QString programa = programaDePrueba(root + "/programa de prueba");
    ASSERT_TRUE(QFileInfo(programa).isExecutable()) << "no program built in " << qPrintable(qEnvironmentVariable("VZ_PROGRAM_DIR"));

    struct Caso {
        const char* nombre;
        QByteArray propia;  // the password the user writes before the start (null: none)
        const char* aviso;  // what the start says of the file
        bool ctrlC;         // ended with Ctrl-C, else the script alone asked to end
        int codigo;         // the script's exit code then
    };
    const Caso casos[] = {
        {"primer arranque", QByteArray(), "(creada ahora; solo su usuario puede leerla;", true, 130},
        {"clave del usuario", "propia7", "se podía leer por otros usuarios: ahora solo el suyo puede leerlo.", false,
         143},
    };
    QByteArray anterior = "otra123";
    QString socketAnterior;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        if (!caso.propia.isNull()) {
            writeFile(root + "/casa de prueba/.config/Vavazera/clave-vnc", caso.propia + "\n");
            QFile::setPermissions(root + "/casa de prueba/.config/Vavazera/clave-vnc",
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
        QFile::remove(root + "/pantalla");
        Camino camino(root, programa);

        const QString salida = camino.esperarListo();
        ASSERT_TRUE(camino.corre()) << salida.toStdString();
        const QByteArray clave = readFile(camino.clave()).split('\n').value(0);
        ASSERT_EQ(modeOf(camino.clave()), 0600);
        if (caso.propia.isNull()) EXPECT_EQ(clave.size(), 8);
        else EXPECT_EQ(clave, caso.propia);

        // Served on the user's socket, in the lock folder, at the same name at every start, closed
        // to others; on no port.
        const QString socket = camino.socket();
        ASSERT_FALSE(socket.isEmpty()) << "the server serves no socket";
        EXPECT_EQ(QFileInfo(socket).path(), candadosDe(root));
        EXPECT_EQ(QFileInfo(socket).fileName(), "vavazera-vnc-" + registry::machineName() + ".sock");
        EXPECT_EQ(modeOf(socket), 0600);
        if (!socketAnterior.isEmpty()) {
            EXPECT_EQ(socket, socketAnterior) << "the socket's name changed between starts";
        }
        EXPECT_EQ(puertosQueEscucha(camino.servidor()), QList<int>()) << "the server listens on a TCP port";
        // The tunnel's end: the socket, or the same through the server's folder when its path is too
        // long for a socket's address.
        const QString tunel = QFile::encodeName(socket).size() <= 107
                                  ? socket
                                  : QStringLiteral("/proc/%1/cwd/%2").arg(camino.servidor()).arg(QFileInfo(socket).fileName());
        for (const QString& dicho : {socket, QStringLiteral("no escucha en ningún puerto"), "ssh -L 5900:" + tunel + " ",
                                     QStringLiteral("conecte un visor VNC a localhost:5900"), camino.clave(),
                                     QString::fromUtf8(caso.aviso), QStringLiteral("Ctrl-C lo termina")})
            EXPECT_TRUE(salida.contains(dicho)) << dicho.toStdString() << " no está en:\n" << salida.toStdString();
        EXPECT_FALSE(salida.contains(QString::fromLatin1(clave))) << "the start printed the password";
        EXPECT_TRUE(testsupport::VncUser(tunel, clave).error().empty()) << "the tunnel's end reaches no screen";

        // No way in without the password, nor with another.
        EXPECT_EQ(sinClave(socket), "");
        {
            testsupport::VncUser otro(socket, anterior);
            EXPECT_NE(otro.error().find("refused the password"), std::string::npos) << otro.error();
        }

        // The program's main window on the display, and the viewer with the password sees it.
        const auto [display, xauthority] = camino.pantalla();
        ASSERT_FALSE(display.isEmpty()) << "the program was not started";
        Ventanas v;
        for (const QDeadlineTimer limite(kLimite); v.conTitulo.isEmpty() && !limite.hasExpired(); QThread::msleep(100))
            v = ventanas(display, xauthority, QString::fromUtf8(kTitulo));
        ASSERT_EQ(v.conTitulo.size(), 1) << "windows: " << v.nombres.join(QLatin1String(" | ")).toStdString();
        const QRect principal = v.conTitulo.first() & QRect(0, 0, 1280, 800);
        ASSERT_GT(principal.width() * principal.height(), 100 * 100);
        testsupport::VncUser usuario(socket, clave);
        ASSERT_EQ(usuario.error(), "");
        EXPECT_EQ(usuario.screen(), QSize(1280, 800));
        // Drawn: the menu, the window's area and its status line are more than a few colours
        // (the bare screen is one).
        QSet<QRgb> colores;
        for (const QDeadlineTimer limite(kLimite); colores.size() < 4 && !limite.hasExpired() && usuario.error().empty();) {
            const QImage frame = usuario.frame();
            colores.clear();
            for (int y = principal.top(); y <= principal.bottom() && !frame.isNull(); y += 2)
                for (int x = principal.left(); x <= principal.right(); x += 2) colores.insert(frame.pixel(x, y));
        }
        EXPECT_EQ(usuario.error(), "");
        EXPECT_GE(colores.size(), 4) << "the main window is not drawn on the screen the viewer sees";

        // The end ends the script and everything it started, and removes its private folder.
        const auto [termino, codigo] = camino.terminar(caso.ctrlC);
        EXPECT_TRUE(termino);
        EXPECT_EQ(codigo, caso.codigo);
        EXPECT_TRUE(camino.nadaCorre()) << "a process of the start still runs";
        EXPECT_TRUE(QDir(root + "/tmp").isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        // The program's lock, the file that named the screen, the socket and the private folder went
        // with them.
        EXPECT_EQ(QDir(candadosDe(root)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        anterior = clave;
        socketAnterior = socket;
    }
}

// The display's key and the VNC password reach no command line and no environment, which other
// users of the machine read: the tools the start calls are recorded (their arguments and
// environments) and the process list is polled all through the start, as a second user would.
// The server lets in no X client without the key, and lets in the one that has it.
TEST(VncRoad, NoSecretOnACommandLineOrInAnEnvironmentAndNoXClientWithoutTheKey)
{
    QTemporaryDir tmp(QDir::temp().filePath(QStringLiteral("camino vnc XXXXXX")));
    ASSERT_TRUE(tmp.isValid());
    const QString root = tmp.path();
    const QString programa = programaDePrueba(root + "/programa de prueba");
    ASSERT_TRUE(QFileInfo(programa).isExecutable()) << "no program built in " << qPrintable(qEnvironmentVariable("VZ_PROGRAM_DIR"));
    const Herramientas herramientas(root + "/herramientas");

    Sondeo sondeo;
    Camino camino(root, programa, {}, herramientas.entorno());
    const QString salida = camino.esperarListo();
    ASSERT_TRUE(camino.corre()) << salida.toStdString();
    const auto [display, xauthority] = camino.pantalla();
    ASSERT_FALSE(display.isEmpty()) << "the program was not started";
    // The whole start polled: until the program's main window is up.
    Ventanas v;
    for (const QDeadlineTimer limite(kLimite); v.conTitulo.isEmpty() && !limite.hasExpired(); QThread::msleep(100))
        v = ventanas(display, xauthority, QString::fromUtf8(kTitulo));
    EXPECT_EQ(v.conTitulo.size(), 1) << "windows: " << v.nombres.join(QLatin1String(" | ")).toStdString();
    const QSet<QByteArray> vistas = sondeo.terminar();

    // The key as the server and the clients hold it; the password as the user's file holds it.
    const QStringList privadas = carpetasDePantalla(root);
    ASSERT_EQ(privadas.size(), 1);
    const QList<QByteArray> claves = clavesX(candadosDe(root) + "/" + privadas[0] + "/server-auth");
    ASSERT_EQ(claves.size(), 1);
    const QByteArray cookie = claves[0];
    ASSERT_EQ(cookie.size(), 32);
    EXPECT_EQ(clavesX(QFile::decodeName(xauthority)), claves);
    const QByteArray password = readFile(camino.clave()).split('\n').value(0);
    ASSERT_EQ(password.size(), 8);
    const auto secreto = [&](const QByteArray& texto) -> const char* {
        if (texto.toLower().contains(cookie)) return "the display's key";
        if (texto.contains(password)) return "the VNC password";
        return nullptr;
    };
    const auto legible = [](QByteArray t) { return t.replace('\0', ' ').toStdString(); };

    EXPECT_EQ(herramientas.veces(QStringLiteral("xauth")), 2);
    EXPECT_EQ(herramientas.veces(QStringLiteral("vncpasswd")), 1);
    // The server as it runs: apart it has a /tmp of its own, where a stand-in under /tmp is not
    // seen, so its arguments and environment are read from the process itself.
    const int servidor = camino.servidor();
    ASSERT_GT(servidor, 0) << "no server runs";
    // Once, or again on the next display when another X server took the first one meanwhile.
    EXPECT_GE(herramientas.veces(QStringLiteral("Xvnc")), 1);
    QList<Herramientas::Llamada> llamadas = herramientas.llamadas();
    QList<QByteArray> argumentos = readFile(QStringLiteral("/proc/%1/cmdline").arg(servidor)).split('\0');
    argumentos.removeLast();
    llamadas.append({QStringLiteral("Xvnc"), argumentos, readFile(QStringLiteral("/proc/%1/environ").arg(servidor)).split('\0')});
    for (const Herramientas::Llamada& l : llamadas) {
        for (const QByteArray& a : l.argumentos)
            if (const char* s = secreto(a))
                ADD_FAILURE() << s << " on the command line of " << l.herramienta.toStdString() << ": " << legible(a);
        for (const QByteArray& e : l.entorno)
            if (const char* s = secreto(e))
                ADD_FAILURE() << s << " in the environment of " << l.herramienta.toStdString() << ": " << legible(e);
    }
    bool servidorVisto = false;
    for (const QByteArray& vista : vistas) {
        servidorVisto = servidorVisto || (vista.contains("Xvnc") && vista.contains("-rfbport"));
        if (const char* s = secreto(vista)) ADD_FAILURE() << s << " in the process list: " << legible(vista);
    }
    EXPECT_TRUE(servidorVisto) << "the poll did not run while the start did";

    // Only an X client with the key gets in.
    const QString vacia = root + "/sin claves";
    writeFile(vacia, QByteArray());
    EXPECT_FALSE(entra(display, xauthority, vacia)) << "an X client without the display's key got into " << display.toStdString();
    EXPECT_TRUE(entra(display, xauthority, QFile::decodeName(xauthority)));

    EXPECT_TRUE(camino.terminar(true).first);
    EXPECT_TRUE(camino.nadaCorre()) << "a process of the start still runs";
    EXPECT_TRUE(QDir(root + "/tmp").isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// A password the server cannot take (shorter than 6 bytes, longer than 8, a byte that is not
// printable ASCII, counted as VNC counts them whatever the user's locale) or a settings
// folder that is not the user's own real folder (a link to another user's folder open to all, a
// link to nothing, a file in its place, another user's folder): the start says so in one line,
// naming it, and says nothing else; it writes the password nowhere, starts no server and ends with
// a failure.
TEST(VncRoad, ABadPasswordOrSettingsFolderOpensNoScreen)
{
    QTemporaryDir tmp(QDir::temp().filePath(QStringLiteral("camino vnc XXXXXX")));
    ASSERT_TRUE(tmp.isValid());
    const QString programa = programaDePrueba(tmp.path() + "/programa de prueba");
    ASSERT_TRUE(QFileInfo(programa).isExecutable()) << "no program built in " << qPrintable(qEnvironmentVariable("VZ_PROGRAM_DIR"));
    const passwd* otro = ::getpwnam("nobody");
    // What the step says, all the start prints: <ruta> is the password file or the settings folder,
    // <destino> where a link there leads.
    static const char kSoloAscii[] = "La clave de <ruta> solo puede tener caracteres ASCII imprimibles (letras sin "
                                     "acentos, cifras y signos): la pantalla VNC no se abrió.";
    static const char kEnlace[] = "<ruta> es un enlace (a <destino>), no una carpeta: la clave de la pantalla VNC se "
                                  "guarda solo en una carpeta propia de este usuario, y la pantalla no se abrió. Borre "
                                  "el enlace y se creará la carpeta.";

    enum class Carpeta { Propia, EnlaceAOtra, EnlaceRoto, Archivo, DeOtro };
    struct Caso {
        const char* nombre;
        QByteArray clave;  // the password the user wrote, in a folder of theirs
        Carpeta carpeta;
        const char* dicho;  // what the start says of it, all it says
    };
    const Caso casos[] = {
        {"clave de 5 caracteres", "abc12", Carpeta::Propia,
         "La clave de <ruta> debe tener de 6 a 8 caracteres (tiene 5)."},
        {"clave de 9 caracteres", "abcdefghi", Carpeta::Propia,
         "La clave de <ruta> debe tener de 6 a 8 caracteres (tiene 9)."},
        // VNC takes bytes, and viewers send other than printable ASCII each in their own way.
        {"seis letras acentuadas (12 bytes)", "ñáéíóú", Carpeta::Propia, kSoloAscii},
        {"tres letras acentuadas (6 bytes)", "áéí", Carpeta::Propia, kSoloAscii},
        {"un tabulador", "abc\tdef", Carpeta::Propia, kSoloAscii},
        {"enlace a una carpeta de otro usuario abierta a todos", {}, Carpeta::EnlaceAOtra, kEnlace},
        {"enlace a nada", {}, Carpeta::EnlaceRoto, kEnlace},
        {"un archivo en lugar de la carpeta", {}, Carpeta::Archivo,
         "<ruta> no es una carpeta: la clave de la pantalla VNC se guarda solo en una carpeta propia de este usuario, "
         "y la pantalla no se abrió. Bórrelo o cámbiele el nombre y se creará la carpeta."},
        {"carpeta de otro usuario", {}, Carpeta::DeOtro,
         "<ruta> es una carpeta de otro usuario (nobody): la clave de la pantalla VNC se guarda solo en una carpeta "
         "propia de este usuario, y la pantalla no se abrió. Cámbiele el nombre y se creará otra."},
    };
    QStringList sinProbar;
    int n = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString root = tmp.path() + "/caso " + QString::number(++n);
        const QString carpeta = Camino::claveEn(root).section('/', 0, -2);
        const QString ajena = root + "/carpeta de otro";
        ASSERT_TRUE(QDir().mkpath(QFileInfo(carpeta).path()));
        const bool deOtro = caso.carpeta == Carpeta::EnlaceAOtra || caso.carpeta == Carpeta::DeOtro;
        if (deOtro && (::geteuid() != 0 || !otro)) {
            sinProbar << QString::fromUtf8(caso.nombre);
            continue;
        }
        switch (caso.carpeta) {
        case Carpeta::Propia:
            ASSERT_TRUE(QDir().mkpath(carpeta));
            writeFile(Camino::claveEn(root), caso.clave + "\n");
            ASSERT_TRUE(QFile::setPermissions(Camino::claveEn(root), QFile::ReadOwner | QFile::WriteOwner));
            break;
        case Carpeta::EnlaceAOtra:
            ASSERT_TRUE(QDir().mkpath(ajena));
            ASSERT_EQ(::chown(QFile::encodeName(ajena).constData(), otro->pw_uid, otro->pw_gid), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(ajena).constData(), 0777), 0);
            ASSERT_TRUE(QFile::link(ajena, carpeta));
            break;
        case Carpeta::EnlaceRoto:
            ASSERT_TRUE(QFile::link(root + "/nada", carpeta));
            break;
        case Carpeta::Archivo:
            writeFile(carpeta, "x\n");
            break;
        case Carpeta::DeOtro:
            ASSERT_TRUE(QDir().mkpath(carpeta));
            ASSERT_EQ(::chown(QFile::encodeName(carpeta).constData(), otro->pw_uid, otro->pw_gid), 0);
            break;
        }
        const Herramientas herramientas(root + "/herramientas");
        // Characters of more than one byte, as the user's terminal has them.
        QProcessEnvironment entorno = herramientas.entorno();
        entorno.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        Camino camino(root, programa, {}, entorno);
        const Camino::Fin fin = finSinPantalla(camino);
        ASSERT_TRUE(fin.termino) << fin.salida.toStdString();
        EXPECT_EQ(fin.codigo, 1) << fin.salida.toStdString();
        // The step's refusal is all the start says: nothing before it, nothing after.
        const QString destino = caso.carpeta == Carpeta::EnlaceRoto ? root + "/nada" : ajena;
        const QString nombrado = caso.clave.isNull() ? carpeta : Camino::claveEn(root);
        const QString dicho = QString::fromUtf8(caso.dicho)
                                  .replace(QLatin1String("<ruta>"), nombrado)
                                  .replace(QLatin1String("<destino>"), destino);
        EXPECT_EQ(fin.salida.toStdString(), (dicho + "\n").toStdString());
        EXPECT_EQ(herramientas.veces(QStringLiteral("vncpasswd")), 0);
        EXPECT_EQ(herramientas.veces(QStringLiteral("Xvnc")), 0);
        EXPECT_FALSE(QFile::exists(root + "/pantalla")) << "the program was started";
        if (caso.carpeta == Carpeta::EnlaceAOtra) {
            EXPECT_EQ(QDir(ajena).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        }
        if (caso.carpeta == Carpeta::EnlaceRoto) {
            EXPECT_FALSE(QFileInfo::exists(root + "/nada"));
        }
        EXPECT_TRUE(camino.nadaCorre()) << "a process of the start still runs";
        EXPECT_TRUE(QDir(root + "/tmp").isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
    if (!sinProbar.isEmpty())
        GTEST_SKIP() << "only root gives a folder to another user; not tried: " << sinProbar.join(QLatin1String(", ")).toStdString();
}

// A second start while the program is open for this user, on another port: it says the program
// is open (on which port, when a start of the screen holds it), prints no notice of a screen,
// starts no server and ends with a failure, while the first goes on. The same when the program
// alone holds its lock (started on another display), in the user's own folder under the state
// home, where the runtime folder is open to others. The same when one start has a private runtime
// folder and the other none (a login and `su -`, cron or `sudo -u`), whichever comes first: the
// locks lie in the state home whatever the session. And with no runtime folder, when another user
// made first the folder of the fixed name the temporary folder once held ("vavazera-<uid>"): it
// switches nothing off.
TEST(VncRoad, ASecondStartSaysTheProgramIsOpenAndOpensNoScreen)
{
    QTemporaryDir tmp(QDir::temp().filePath(QStringLiteral("camino vnc XXXXXX")));
    ASSERT_TRUE(tmp.isValid());
    const QString programa = programaDePrueba(tmp.path() + "/programa de prueba");
    ASSERT_TRUE(QFileInfo(programa).isExecutable()) << "no program built in " << qPrintable(qEnvironmentVariable("VZ_PROGRAM_DIR"));
    const auto sinPantalla = [](const Camino::Fin& fin, const Herramientas& herramientas, const QString& dicho) {
        ASSERT_TRUE(fin.termino) << fin.salida.toStdString();
        EXPECT_EQ(fin.codigo, 1) << fin.salida.toStdString();
        EXPECT_TRUE(fin.salida.contains(dicho)) << dicho.toStdString() << " no está en:\n" << fin.salida.toStdString();
        for (const char* aviso : {"conecte un visor", "Ctrl-C lo termina"})
            EXPECT_FALSE(fin.salida.contains(QLatin1String(aviso))) << fin.salida.toStdString();
        EXPECT_EQ(herramientas.veces(QStringLiteral("Xvnc")), 0);
    };

    {
        SCOPED_TRACE("abierto en la pantalla VNC de otro arranque");
        const QString root = tmp.path() + "/primero";
        Camino primero(root, programa);
        const QString salida = primero.esperarListo();
        ASSERT_TRUE(primero.corre()) << salida.toStdString();
        ASSERT_TRUE(cerrojoTomado(cerrojoDe(root))) << "the program holds no lock";

        const QString root2 = tmp.path() + "/segundo";
        const Herramientas herramientas(root2 + "/herramientas");
        QProcessEnvironment mismoUsuario = herramientas.entorno();
        mismoUsuario.insert(QStringLiteral("XDG_STATE_HOME"), root + "/casa de prueba/.local/state");
        const QString socket = primero.socket();
        ASSERT_FALSE(socket.isEmpty()) << "the first start's server serves no socket";
        Camino segundo(root2, programa, {}, mismoUsuario);
        sinPantalla(finSinPantalla(segundo), herramientas,
                    "Vavazera ya está abierto para este usuario, en la pantalla VNC del socket " + socket +
                        ": no se abre otra pantalla.");
        EXPECT_TRUE(segundo.nadaCorre());

        // The first goes on: its server on its socket, its program.
        EXPECT_TRUE(primero.corre());
        EXPECT_EQ(testsupport::VncUser(socket, readFile(primero.clave()).split('\n').value(0)).error(), "");
        EXPECT_TRUE(QFileInfo::exists(root + "/pantalla"));
        EXPECT_FALSE(readFile(cerrojoDe(root)).isEmpty());
        EXPECT_TRUE(primero.terminar(true).first);
        EXPECT_TRUE(primero.nadaCorre()) << "a process of the start still runs";
    }
    for (const bool primeroConRuntime : {true, false}) {
        SCOPED_TRACE(primeroConRuntime ? "el primero con carpeta de ejecución privada, el segundo sin ella"
                                       : "el primero sin carpeta de ejecución, el segundo con una privada");
        const QString root = tmp.path() + (primeroConRuntime ? "/con y sin" : "/sin y con");
        // The same state home for both; the runtime folder a private one of the start's own, or none.
        const auto entorno = [&root](bool conRuntime) {
            QProcessEnvironment e;
            e.insert(QStringLiteral("XDG_STATE_HOME"), root + "/estado");
            if (!conRuntime) e.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString());
            return e;
        };
        Camino primero(root + "/primero", QStringLiteral("sleep"), {QStringLiteral("3600")}, entorno(primeroConRuntime));
        const QString salida = primero.esperarListo();
        ASSERT_TRUE(primero.corre()) << salida.toStdString();

        const Herramientas herramientas(root + "/segundo/herramientas");
        QProcessEnvironment conHerramientas = entorno(!primeroConRuntime);
        conHerramientas.insert(herramientas.entorno());
        Camino segundo(root + "/segundo", QStringLiteral("sleep"), {QStringLiteral("3600")}, conHerramientas);
        const QString socket = primero.socket();
        ASSERT_FALSE(socket.isEmpty()) << "the first start's server serves no socket";
        sinPantalla(finSinPantalla(segundo), herramientas,
                    "Vavazera ya está abierto para este usuario, en la pantalla VNC del socket " + socket +
                        ": no se abre otra pantalla.");
        EXPECT_TRUE(segundo.nadaCorre());
        EXPECT_TRUE(primero.corre());
        EXPECT_TRUE(primero.terminar(true).first);
        EXPECT_TRUE(primero.nadaCorre()) << "a process of the start still runs";
    }
    {
        SCOPED_TRACE("el programa solo, en otra pantalla");
        const QString root = tmp.path() + "/programa solo";
        const QString abierta = root + "/run abierta";
        ASSERT_TRUE(QDir().mkpath(abierta));
        ASSERT_TRUE(QDir().mkpath(root + "/tmp"));
        ASSERT_EQ(::chmod(QFile::encodeName(abierta).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(root + "/tmp").constData(), 0700), 0);
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("XDG_RUNTIME_DIR"), abierta);
        entorno.insert(QStringLiteral("TMPDIR"), root + "/tmp");
        entorno.insert(QStringLiteral("XDG_STATE_HOME"), root + "/estado");
        QProcess solo;
        QProcessEnvironment pantallaPropia = entorno;
        pantallaPropia.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        solo.setProcessEnvironment(pantallaPropia);
        solo.setProcessChannelMode(QProcess::MergedChannels);
        solo.start(programa, QStringList());
        ASSERT_TRUE(solo.waitForStarted(kLimite));
        const QString cerrojo = carpetaPropia(root + "/estado") + "/vavazera-" + registry::machineName() + ".lock";
        ASSERT_TRUE(cerrojoTomado(cerrojo)) << "the program holds no lock: " << solo.readAll().toStdString();

        const QString root2 = root + "/camino";
        const Herramientas herramientas(root2 + "/herramientas");
        QProcessEnvironment mismoUsuario = herramientas.entorno();
        for (const char* v : {"XDG_RUNTIME_DIR", "TMPDIR", "XDG_STATE_HOME"})
            mismoUsuario.insert(QLatin1String(v), entorno.value(QLatin1String(v)));
        Camino segundo(root2, programa, {}, mismoUsuario);
        sinPantalla(finSinPantalla(segundo), herramientas,
                    QStringLiteral("Vavazera ya está abierto para este usuario: no se abre otra pantalla."));
        EXPECT_TRUE(segundo.nadaCorre());
        EXPECT_EQ(solo.state(), QProcess::Running);

        // Ended by a signal, the program removes its lock file on its way out.
        solo.terminate();
        EXPECT_TRUE(solo.waitForFinished(kLimite));
        EXPECT_FALSE(QFileInfo::exists(cerrojo));
    }
    {
        SCOPED_TRACE("la carpeta del nombre fijo en TMPDIR, hecha antes por otro usuario");
        const testsupport::OtroUsuario otro;
        if (!otro.valid()) GTEST_SKIP() << "only root makes another user: the folder another user makes first was not tried";
        const QString root = tmp.path() + "/nombre tomado";
        const QString tomada = root + "/tmp/vavazera-" + QString::number(::getuid());
        ASSERT_TRUE(QDir().mkpath(tomada));
        ASSERT_EQ(::chmod(QFile::encodeName(tomada).constData(), 0700), 0);
        ASSERT_TRUE(otro.entregar(tomada));
        // No runtime folder; the same home, temporary folder and state home for both starts.
        QProcessEnvironment mismoUsuario;
        mismoUsuario.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString());
        mismoUsuario.insert(QStringLiteral("TMPDIR"), root + "/tmp");
        mismoUsuario.insert(QStringLiteral("XDG_STATE_HOME"), root + "/estado");
        // On a port, which the second start names.
        const int port = testsupport::puertoLibre();
        Camino primero(root + "/primero", QStringLiteral("sleep"), {QStringLiteral("3600")}, mismoUsuario, port);
        const QString salida = primero.esperarListo();
        ASSERT_TRUE(primero.corre()) << salida.toStdString();

        const QString root2 = root + "/segundo";
        const Herramientas herramientas(root2 + "/herramientas");
        QProcessEnvironment conHerramientas = mismoUsuario;
        conHerramientas.insert(herramientas.entorno());
        Camino segundo(root2, QStringLiteral("sleep"), {QStringLiteral("3600")}, conHerramientas, testsupport::puertoLibre());
        const QString puerto = QString::number(primero.port());
        sinPantalla(finSinPantalla(segundo), herramientas,
                    "Vavazera ya está abierto para este usuario, en la pantalla VNC del puerto " + puerto + " (localhost:" +
                        puerto + "): no se abre otra pantalla.");
        EXPECT_TRUE(segundo.nadaCorre());
        EXPECT_TRUE(primero.corre());
        EXPECT_TRUE(primero.terminar(true).first);
        EXPECT_TRUE(primero.nadaCorre()) << "a process of the start still runs";
        // Nothing was put in the other user's folder, and nothing of the starts stayed.
        EXPECT_EQ(QDir(tomada).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        EXPECT_EQ(QDir(root + "/estado/Vavazera").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
    }
}

// The program closed as a person at the screen closes it through a VNC viewer: from its menu
// (Archivo, Salir) or by closing its main window through the window manager (its title bar's close
// button), then "Sí" in the box that asks: the program ends well, the start with it, and the
// program's lock file is gone. The window manager's Alt+F4 is not sent as keys: openbox reloads its
// key bindings when the VNC server changes the keyboard map for a viewer's keys, and a key that
// comes meanwhile can miss them (measured: 1 Alt+F4 in 20 lost).
TEST(VncRoad, ClosingTheProgramRemovesItsLockFile)
{
    QTemporaryDir tmp(QDir::temp().filePath(QStringLiteral("camino vnc XXXXXX")));
    ASSERT_TRUE(tmp.isValid());
    const QString programa = programaDePrueba(tmp.path() + "/programa de prueba");
    ASSERT_TRUE(QFileInfo(programa).isExecutable()) << "no program built in " << qPrintable(qEnvironmentVariable("VZ_PROGRAM_DIR"));

    for (const bool menu : {true, false}) {
        SCOPED_TRACE(menu ? "Archivo, Salir" : "cerrando la ventana principal");
        const QString root = tmp.path() + (menu ? "/desde el menú" : "/cerrando la ventana");
        Camino camino(root, programa);
        const QString salida = camino.esperarListo();
        ASSERT_TRUE(camino.corre()) << salida.toStdString();
        const auto [display, xauthority] = camino.pantalla();
        ASSERT_FALSE(display.isEmpty()) << "the program was not started";
        ASSERT_TRUE(activa(display, xauthority, kTitulo)) << "the main window is not the active one";
        const QString cerrojo = cerrojoDe(root);
        ASSERT_TRUE(cerrojoTomado(cerrojo)) << "the program holds no lock";

        testsupport::VncUser usuario(camino.socket(), readFile(camino.clave()).split('\n').value(0));
        ASSERT_EQ(usuario.error(), "");
        if (menu) {
            usuario.keyWith(testsupport::VncUser::kAlt, 'a');
            usuario.key('s');
        } else {
            ASSERT_TRUE(pedirCierre(display, xauthority, kTitulo)) << "no window of the title to close";
        }
        ASSERT_TRUE(activa(display, xauthority, "RV 42")) << "no box asks whether to leave";
        usuario.key('s');  // "Sí"
        EXPECT_EQ(usuario.error(), "");

        const Camino::Fin fin = camino.esperarFin(kLimite);
        EXPECT_TRUE(fin.termino);
        EXPECT_EQ(fin.codigo, 0) << fin.salida.toStdString();
        EXPECT_FALSE(QFileInfo::exists(cerrojo)) << "the lock file stayed";
        EXPECT_EQ(QDir(candadosDe(root)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        EXPECT_TRUE(camino.nadaCorre()) << "a process of the start still runs";
        EXPECT_TRUE(QDir(root + "/tmp").isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
}

namespace {

// Set in the run of this test program that the test below ends: the file where it says its start.
constexpr char kSostenido[] = "VZ_ROAD_TEST_HELD";

}  // namespace

// A test program ended by a signal while a start of the screen it made runs (a timeout ends it
// with SIGTERM, a person with Ctrl-C): the start ends with it, all of it (the script, the server,
// the window manager, the program), nothing of it listens any more, and its folders are gone.
TEST(VncRoad, AStartEndsWithTheTestProgramThatMadeIt)
{
    const QString dicho = qEnvironmentVariable(kSostenido);
    if (!dicho.isEmpty()) {
        // The run that is ended: a start up, its folder and port said, then waiting for the end.
        QTemporaryDir tmp(QDir::temp().filePath(QStringLiteral("camino sostenido XXXXXX")));
        ASSERT_TRUE(tmp.isValid());
        Camino camino(tmp.path(), QStringLiteral("sleep"), {QStringLiteral("3600")});
        const QString salida = camino.esperarListo();
        ASSERT_TRUE(camino.corre()) << salida.toStdString();
        writeFile(dicho + ".part", QFile::encodeName(tmp.path()) + '\n' + QFile::encodeName(camino.socket()) + '\n');
        ASSERT_TRUE(QFile::rename(dicho + ".part", dicho));
        for (const QDeadlineTimer limite(kLimite); !limite.hasExpired();) QThread::msleep(100);
        FAIL() << "this run was not ended";
    }

    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGINT");
        const QString archivo = QDir::temp().filePath(QStringLiteral("arranque sostenido"));
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kSostenido), archivo);
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        // Ctrl-C keeps its meaning even when this test runs with it ignored.
        run.setChildProcessModifier([] { ::signal(SIGINT, SIG_DFL); });
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=VncRoad.AStartEndsWithTheTestProgramThatMadeIt")});
        for (const QDeadlineTimer limite(kLimite); !QFile::exists(archivo) && !limite.hasExpired() &&
                                                   !run.waitForFinished(100);) {
        }
        ASSERT_TRUE(QFile::exists(archivo)) << run.readAll().toStdString();
        const QList<QByteArray> l = readFile(archivo).split('\n');
        QFile::remove(archivo);
        ASSERT_GE(l.size(), 2);
        const QString root = QFile::decodeName(l[0]);
        const QString socket = QFile::decodeName(l[1]);
        const QByteArray marca = Camino::marcaDe(root);
        ASSERT_FALSE(testsupport::procesosCon(marca).isEmpty());
        ASSERT_TRUE(QFileInfo(socket).exists()) << "no socket serves the screen";

        ::kill(pid_t(run.processId()), sig);
        EXPECT_TRUE(run.waitForFinished(kLimite));
        QList<int> quedan;
        for (const QDeadlineTimer limite(kLimite);
             !(quedan = testsupport::procesosCon(marca)).isEmpty() && !limite.hasExpired();)
            QThread::msleep(50);
        EXPECT_TRUE(quedan.isEmpty()) << "processes of the start outlived the test program: " << quedan.size();
        EXPECT_FALSE(QFileInfo::exists(root));
        // What outlived it is ended here: the script first asked, so that it ends the server.
        for (int pid : quedan) ::kill(pid, SIGTERM);
        for (const QDeadlineTimer limite(kLimite); !testsupport::procesosCon(marca).isEmpty() && !limite.hasExpired();)
            QThread::msleep(50);
        for (int pid : testsupport::procesosCon(marca)) ::kill(pid, SIGKILL);
    }
}

// The password as the user wrote it, in a folder of theirs: a file with Windows line ends, six
// characters, eight with blanks and signs and no line end, each opens the screen to the viewer
// who types it and to no other. A settings folder other users could change is closed to them
// (and said) before the password is read; one they only read is left as it is.
TEST(VncRoad, APasswordAsTheUserWroteItOpensTheScreen)
{
    QTemporaryDir tmp(QDir::temp().filePath(QStringLiteral("camino vnc XXXXXX")));
    ASSERT_TRUE(tmp.isValid());
    static const char kCerrada[] = " lo podían modificar otros usuarios: ahora solo el suyo puede entrar.";
    struct Caso {
        const char* nombre;
        QByteArray contenido;  // the file as the user wrote it
        int modoCarpeta;       // the settings folder's mode before the start
        QByteArray clave;      // what a viewer types to get in
        QByteArray otra;       // one it is refused with
    };
    const Caso casos[] = {
        {"fin de línea de Windows", "abc1234\r\n", 0700, "abc1234", "abc1234\r"},
        {"seis caracteres", "abc123\n", 0700, "abc123", "abc1234"},
        {"ocho, con blancos y signos, sin fin de línea", "a b~!?#8", 0700, "a b~!?#8", "a b~!?#"},
        {"carpeta abierta a todos", "propia7\n", 0777, "propia7", "propia"},
        {"carpeta que el grupo modifica", "propia7\n", 0770, "propia7", "propia"},
        {"carpeta que otros solo leen", "propia7\n", 0755, "propia7", "propia"},
    };
    int n = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString root = tmp.path() + "/caso " + QString::number(++n);
        const QString carpeta = QFileInfo(Camino::claveEn(root)).path();
        ASSERT_TRUE(QDir().mkpath(carpeta));
        ASSERT_EQ(::chmod(QFile::encodeName(carpeta).constData(), mode_t(caso.modoCarpeta)), 0);
        writeFile(Camino::claveEn(root), caso.contenido);
        ASSERT_EQ(::chmod(QFile::encodeName(Camino::claveEn(root)).constData(), 0600), 0);

        Camino camino(root, QStringLiteral("sleep"), {QStringLiteral("3600")});
        const QString salida = camino.esperarListo();
        ASSERT_TRUE(camino.corre()) << salida.toStdString();
        const bool cerrar = (caso.modoCarpeta & 022) != 0;
        EXPECT_EQ(salida.contains(carpeta + kCerrada), cerrar) << salida.toStdString();
        EXPECT_EQ(modeOf(carpeta), cerrar ? 0700 : caso.modoCarpeta);
        EXPECT_EQ(readFile(Camino::claveEn(root)), caso.contenido) << "the start changed the user's file";
        {
            testsupport::VncUser usuario(camino.socket(), caso.clave);
            EXPECT_EQ(usuario.error(), "");
        }
        {
            testsupport::VncUser otro(camino.socket(), caso.otra);
            EXPECT_NE(otro.error().find("refused the password"), std::string::npos) << otro.error();
        }
        EXPECT_TRUE(camino.terminar(true).first);
        EXPECT_TRUE(camino.nadaCorre()) << "a process of the start still runs";
    }
}

// Another user who can change the settings folder swaps the password's name, over and over,
// between the user's file and a link to a file of their own (an atomic exchange of the two names,
// at any moment of the checks): no start ever runs the server with that user's password. Each
// start either refuses the file or opens with the user's own.
TEST(VncRoad, ANameSwappedForAnotherUsersFileNeverGivesItsPassword)
{
    const testsupport::OtroUsuario otro;
    if (!otro.valid()) GTEST_SKIP() << "only root makes another user to own the file swapped in";
    QTemporaryDir tmp(QDir::temp().filePath(QStringLiteral("camino vnc XXXXXX")));
    ASSERT_TRUE(tmp.isValid());
    const QString root = tmp.path();
    const QString carpeta = QFileInfo(Camino::claveEn(root)).path();
    ASSERT_TRUE(QDir().mkpath(carpeta));
    writeFile(Camino::claveEn(root), "propia1\n");
    ASSERT_EQ(::chmod(QFile::encodeName(Camino::claveEn(root)).constData(), 0600), 0);
    const QString ajena = root + "/ajena";
    writeFile(ajena, "ajena12\n");
    ASSERT_TRUE(otro.entregar(ajena));
    ASSERT_TRUE(QFile::link(ajena, carpeta + "/.cambio"));

    std::atomic<bool> fin{false};
    std::atomic<long> cambios{0};
    const int dir = ::open(QFile::encodeName(carpeta).constData(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    std::thread cambiador([&] {
        while (!fin)
            if (::syscall(SYS_renameat2, dir, "clave-vnc", dir, ".cambio", RENAME_EXCHANGE) == 0) ++cambios;
    });
    constexpr int kArranques = 40;
    int ajenas = 0, propias = 0, rechazadas = 0;
    for (int i = 0; i < kArranques; ++i) {
        // Open to the other user again, as a careless `chmod -R` leaves it.
        ::chmod(QFile::encodeName(carpeta).constData(), 0777);
        Camino camino(root, QStringLiteral("sleep"), {QStringLiteral("3600")});
        const QString salida = camino.esperarListo();
        if (!camino.corre()) {
            ++rechazadas;
            EXPECT_TRUE(salida.contains(QString::fromUtf8("no es un archivo común de este usuario"))) << salida.toStdString();
            continue;
        }
        const QString socket = camino.socket();
        ajenas += testsupport::VncUser(socket, "ajena12").error().empty();
        propias += testsupport::VncUser(socket, "propia1").error().empty();
        EXPECT_TRUE(camino.terminar(true).first);
        EXPECT_TRUE(camino.nadaCorre()) << "a process of the start still runs";
    }
    fin = true;
    cambiador.join();
    ::close(dir);
    std::cout << "of " << kArranques << " starts, " << ajenas << " with the other user's password, " << propias
              << " with the user's own, " << rechazadas << " refused (" << cambios << " exchanges)\n";
    EXPECT_GT(cambios, 0) << "the names were never exchanged";
    EXPECT_EQ(ajenas, 0) << "starts that ran the server with the other user's password";
    EXPECT_EQ(propias + rechazadas, kArranques);
    EXPECT_EQ(readFile(ajena), "ajena12\n");
}

namespace {

// A process as the system lists it: its name, its parent, its session; alive when it runs (not a
// zombie).
struct Proceso {
    QByteArray nombre;
    int padre = 0;
    int sesion = 0;
    bool vivo = false;
};
Proceso proceso(int pid)
{
    // "pid (comm) state ppid pgrp session ...": the name may hold blanks and parentheses.
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype abre = stat.indexOf('('), cierra = stat.lastIndexOf(')');
    Proceso p;
    if (abre < 0 || cierra < abre) return p;
    const QList<QByteArray> campos = stat.mid(cierra + 2).split(' ');
    if (campos.size() < 4) return p;
    p.nombre = stat.mid(abre + 1, cierra - abre - 1);
    p.vivo = campos[0] != "Z" && campos[0] != "X";
    p.padre = campos[1].toInt();
    p.sesion = campos[3].toInt();
    return p;
}

}  // namespace

// The start killed as the system kills it when memory runs out (kill -9: no trap runs), while the
// program is open on its screen, with the X side apart and where bubblewrap is refused: the
// server and the window manager, started from the script's own process, end with it, and the
// program with its X server; nothing of the start outlives it. A start right after either names
// the screen's socket while that screen is still up or opens a screen of its own, on the same
// socket; a screen on its way out is waited for: a start never names it once its server and window
// manager are gone, nor says the program is open without naming the socket. The run folder of the
// killed start is gone once the next one opens.
TEST(VncRoad, TheScreenEndsWithItsStartKilled)
{
    QTemporaryDir tmp(QDir::temp().filePath(QStringLiteral("camino vnc XXXXXX")));
    ASSERT_TRUE(tmp.isValid());
    const QString programa = programaDePrueba(tmp.path() + "/programa de prueba");
    ASSERT_TRUE(QFileInfo(programa).isExecutable()) << "no program built in " << qPrintable(qEnvironmentVariable("VZ_PROGRAM_DIR"));
    const struct {
        const char* caso;
        bool sinBwrap;
    } casos[] = {{"aparte", false}, {"donde bwrap se rehúsa", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString root = tmp.path() + "/matado " + c.caso;
        // The killed start and the later ones alike.
        const QProcessEnvironment entorno =
            c.sinBwrap ? testsupport::bwrapRehusado(root + "/sin bwrap") : QProcessEnvironment();
        Camino primero(root, programa, {}, entorno);
        const QString salida = primero.esperarListo();
        ASSERT_TRUE(primero.corre()) << salida.toStdString();
        if (c.sinBwrap) {
            EXPECT_TRUE(salida.contains(QStringLiteral("La pantalla X no corre aparte porque este sistema no deja a bwrap")))
                << salida.toStdString();
        }
        ASSERT_TRUE(cerrojoTomado(cerrojoDe(root))) << "the program holds no lock";
        const QStringList carpetas = carpetasDePantalla(root);
        ASSERT_EQ(carpetas.size(), 1);
        const QString carpetaDeLaPantalla = candadosDe(root) + "/" + carpetas[0];

        // The server and the window manager started from the script's own process (the X side's
        // process between them, and bubblewrap's where it runs apart), out of its session: a
        // Ctrl-C at its terminal reaches the script alone, which ends them in order.
        QList<int> pantalla;
        for (int pid : testsupport::procesosCon(primero.marca())) {
            const Proceso p = proceso(pid);
            if (p.nombre != "Xvnc" && p.nombre != "openbox") continue;
            pantalla << pid;
            int arriba = p.padre;
            for (int paso = 0; paso < 4 && arriba > 1 && arriba != primero.pid(); ++paso) arriba = proceso(arriba).padre;
            EXPECT_EQ(arriba, primero.pid()) << p.nombre.toStdString() << " was not started from the script's process";
            EXPECT_NE(p.sesion, primero.pid()) << p.nombre.toStdString() << " is in the script's session";
        }
        ASSERT_EQ(pantalla.size(), 2) << "the server and the window manager were not found";
        const auto pantallaArriba = [&pantalla] {
            for (int pid : pantalla)
                if (proceso(pid).vivo) return true;
            return false;
        };

        const QString socket = primero.socket();
        ASSERT_FALSE(socket.isEmpty()) << "the server serves no socket";
        ASSERT_TRUE(primero.matar());
        const QString conPantalla =
            "Vavazera ya está abierto para este usuario, en la pantalla VNC del socket " + socket + ": no se abre otra pantalla.";
        const QString sinPantalla = QStringLiteral("Vavazera ya está abierto para este usuario: no se abre otra pantalla.");
        QProcessEnvironment mismoUsuario = entorno;
        mismoUsuario.insert(QStringLiteral("XDG_STATE_HOME"), root + "/casa de prueba/.local/state");
        std::unique_ptr<Camino> segundo;
        int intentos = 0;
        for (const QDeadlineTimer limite(kLimite); !limite.hasExpired();) {
            // Once its server and window manager are gone, the killed screen is no longer named.
            const bool caida = !pantallaArriba();
            auto otro = std::make_unique<Camino>(tmp.path() + "/después " + c.caso + " " + QString::number(++intentos),
                                                 programa, QStringList(), mismoUsuario);
            const QString dicho = otro->esperarListo();
            if (otro->corre()) {
                segundo = std::move(otro);
                break;
            }
            // A screen on its way out is waited for, never said to be open without its socket.
            ASSERT_FALSE(dicho.contains(sinPantalla)) << (pantallaArriba() ? "with" : "without")
                                                      << " the killed screen up: " << dicho.toStdString();
            ASSERT_TRUE(dicho.contains(conPantalla)) << dicho.toStdString();
            ASSERT_FALSE(caida) << "a start begun once the killed screen was gone named it: " << dicho.toStdString();
            QThread::msleep(100);
        }
        ASSERT_TRUE(segundo) << "no later start opened a screen";
        EXPECT_FALSE(pantallaArriba()) << "the killed start's server or window manager still runs";
        EXPECT_FALSE(QFileInfo::exists(carpetaDeLaPantalla)) << "the killed start's run folder stayed";
        EXPECT_TRUE(primero.nadaCorre()) << "a process of the killed start still runs";
        // The later start serves its screen where the killed one did: the same tunnel reaches it.
        EXPECT_EQ(segundo->socket(), socket);
        EXPECT_TRUE(segundo->terminar(true).first);
        EXPECT_TRUE(segundo->nadaCorre()) << "a process of the start still runs";
        EXPECT_TRUE(carpetasDePantalla(root).isEmpty());
    }
}

// The state home's folder of the locks that is not the user's own (another user made it first,
// while the state home was open to them; a link put in its place; a file), or the user's own in a state
// home others may write (where they could put their own in its place between two steps): no start
// can tell another of this user's is open there, so the start says so in one line, naming the
// folder and its owner, and says nothing else; it starts no server, ends with a failure, and makes
// nothing in the temporary folder.
TEST(VncRoad, ALockFolderThatIsNotTheUsersOwnOpensNoScreen)
{
    QTemporaryDir tmp(QDir::temp().filePath(QStringLiteral("camino vnc XXXXXX")));
    ASSERT_TRUE(tmp.isValid());
    const testsupport::OtroUsuario otro;
    enum Que { DeOtro, Enlace, Archivo, ArribaAbierta };
    const struct {
        const char* caso;
        Que que;
    } casos[] = {
        {"hecha antes por otro usuario", DeOtro},
        {"un enlace a una carpeta del usuario", Enlace},
        {"un archivo", Archivo},
        {"propia, en una carpeta de estado que todos pueden modificar", ArribaAbierta},
    };
    const auto enTmp = [] {
        return QDir(QStringLiteral("/tmp")).entryList({QStringLiteral("vavazera*")}, QDir::AllEntries | QDir::Hidden);
    };
    const QStringList antesEnTmp = enTmp();
    const QString yo = QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        if (c.que == DeOtro && !otro.valid()) {
            std::cout << "[ OMITIDO  ] " << c.caso << ": " << otro.error() << '\n';
            continue;
        }
        const QString root = tmp.path() + "/" + c.caso;
        const QString estado = root + "/casa de prueba/.local/state";
        const QString candados = carpetaPropia(estado);
        // What the start says of the folder, then what to do about it.
        QString dicho, consejo;
        switch (c.que) {
        case DeOtro:
            // Made first by the other user while the state home was open to them, and closed since.
            ASSERT_TRUE(QDir().mkpath(candados));
            ASSERT_EQ(::chmod(QFile::encodeName(candados).constData(), 0755), 0);
            ASSERT_TRUE(otro.entregar(candados));
            dicho = candados + " es una carpeta de otro usuario (" + otro.nombre() + ")";
            consejo = QStringLiteral("Cámbiele el nombre (o pídaselo al administrador del equipo) y se creará otra, o "
                                     "indique otra carpeta de estado en XDG_STATE_HOME.");
            break;
        case Enlace:
            ASSERT_TRUE(QDir().mkpath(estado));
            ASSERT_TRUE(QDir().mkpath(root + "/privada"));
            ASSERT_EQ(::chmod(QFile::encodeName(root + "/privada").constData(), 0700), 0);
            ASSERT_TRUE(QFile::link(root + "/privada", candados));
            dicho = candados + " es un enlace (a " + root + "/privada) de " + yo + ", no una carpeta";
            consejo = QStringLiteral("Borre el enlace y se creará la carpeta, o indique otra carpeta de estado en "
                                     "XDG_STATE_HOME.");
            break;
        case Archivo:
            writeFile(candados, "");
            dicho = candados + " no es una carpeta (es de " + yo + ")";
            consejo = QStringLiteral("Bórrelo o cámbiele el nombre y se creará la carpeta, o indique otra carpeta de "
                                     "estado en XDG_STATE_HOME.");
            break;
        case ArribaAbierta:
            ASSERT_TRUE(QDir().mkpath(candados));
            ASSERT_EQ(::chmod(QFile::encodeName(candados).constData(), 0700), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(estado).constData(), 0777), 0);
            dicho = "En " + estado + ", camino de " + candados +
                    ", otro usuario podría poner su propia carpeta: la pueden modificar otros usuarios (permisos 777, de " +
                    yo + ")";
            consejo = QStringLiteral("Quíteles ese permiso (chmod go-w) o indique otra carpeta de estado en "
                                     "XDG_STATE_HOME. No se cambia solo, porque otros programas guardan allí sus "
                                     "archivos.");
            break;
        }
        const Herramientas herramientas(root + "/herramientas");
        Camino camino(root, QStringLiteral("sleep"), {QStringLiteral("3600")}, herramientas.entorno());
        const Camino::Fin fin = finSinPantalla(camino);
        ASSERT_TRUE(fin.termino) << fin.salida.toStdString();
        EXPECT_EQ(fin.codigo, 1) << fin.salida.toStdString();
        // The step's refusal is all the start says: nothing before it, nothing after.
        const QString todo = dicho +
                             ": Vavazera guarda lo que dice si ya está abierto solo en una carpeta propia de este "
                             "usuario, y la pantalla no se abrió. " +
                             consejo + "\n";
        EXPECT_EQ(fin.salida.toStdString(), todo.toStdString());
        EXPECT_EQ(herramientas.veces(QStringLiteral("Xvnc")), 0);
        EXPECT_TRUE(camino.nadaCorre());
        EXPECT_TRUE(QDir(root + "/tmp").isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        EXPECT_EQ(enTmp(), antesEnTmp);
        // What stood at the name is as it was, and nothing was put in it.
        if (c.que != Archivo) {
            EXPECT_EQ(QDir(candados).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        }
        if (c.que == Enlace) {
            EXPECT_EQ(modeOf(root + "/privada"), 0700);
        }
    }
}

// The program gets the same runtime folder (where Qt keeps its runtime files) from scripts/run.sh
// and from the screen's start: the session's when it is private, else the user's own folder of the
// state home; never one Qt would make in the temporary folder, where another user may make the
// name first. run.sh is run as it is, in a copy of the checkout whose builds and program are
// stand-ins (the folders' step is the built one); the screen's start runs the built program, which
// makes nothing in the temporary folder.
TEST(VncRoad, TheProgramGetsItsRuntimeFolderFromRunShAndFromTheScreenAlike)
{
    QTemporaryDir tmp(QDir::temp().filePath(QStringLiteral("camino vnc XXXXXX")));
    ASSERT_TRUE(tmp.isValid());
    const testsupport::OtroUsuario otro;
    enum Runtime { Ninguna, Privada, Abierta, DeOtro };
    const struct {
        const char* caso;
        Runtime runtime;
    } casos[] = {
        {"sin carpeta de ejecución", Ninguna},
        {"con una privada", Privada},
        {"con una abierta a los otros (0705)", Abierta},
        {"con una de otro usuario", DeOtro},
    };
    const QString fuente = qEnvironmentVariable("VZ_SOURCE_DIR");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        if (c.runtime == DeOtro && !otro.valid()) {
            std::cout << "[ OMITIDO  ] " << c.caso << ": " << otro.error() << '\n';
            continue;
        }
        const QString root = tmp.path() + "/run.sh " + c.caso;
        const QString copia = root + "/copia";
        ASSERT_TRUE(QDir().mkpath(copia + "/scripts"));
        ASSERT_TRUE(QFile::copy(fuente + "/scripts/run.sh", copia + "/scripts/run.sh"));
        // The program's own step finds the folders: the built one.
        ASSERT_TRUE(QDir().mkpath(copia + "/build/bin"));
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("VZ_PROGRAM_DIR") + "/vavazera-clave-vnc", copia + "/build/bin/vavazera-clave-vnc"));
        const QString anotado = root + "/runtime del programa";
        writeFile(copia + "/scripts/deps.sh", "");
        writeFile(copia + "/scripts/build.sh", "");
        writeFile(copia + "/build/bin/vavazera-mkdb", "#!/bin/sh\n");
        writeFile(copia + "/build/bin/vavazera",
                  "#!/bin/sh\nprintf '%s' \"${XDG_RUNTIME_DIR-<ninguna>}\" > " + testsupport::shellQuoted(anotado) + "\n");
        for (const char* f : {"/build/bin/vavazera-mkdb", "/build/bin/vavazera"})
            ASSERT_TRUE(QFile::setPermissions(copia + f, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString runtime = root + "/run";
        if (c.runtime != Ninguna) {
            ASSERT_TRUE(QDir().mkpath(runtime));
            ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), c.runtime == Abierta ? 0705 : 0700), 0);
            if (c.runtime == DeOtro) {
                ASSERT_TRUE(otro.entregar(runtime));
            }
        }
        ASSERT_TRUE(QDir().mkpath(root + "/tmp"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), root + "/casa");
        env.remove(QStringLiteral("XDG_STATE_HOME"));
        env.insert(QStringLiteral("TMPDIR"), root + "/tmp");
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":97"));  // the desktop's road: the program at once
        if (c.runtime == Ninguna) env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        else env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"), {copia + "/scripts/run.sh"});
        ASSERT_TRUE(p.waitForFinished(kLimite));
        EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
        const QString propia = root + "/casa/.local/state/Vavazera";
        EXPECT_EQ(readFile(anotado).toStdString(), (c.runtime == Privada ? runtime : propia).toStdString());
        if (c.runtime != Privada) {
            EXPECT_EQ(modeOf(propia), 0700);
        }
        if (c.runtime != Ninguna) {
            EXPECT_EQ(modeOf(runtime), c.runtime == Abierta ? 0705 : 0700) << "the session's folder changed";
        }
        EXPECT_TRUE(QDir(root + "/tmp").isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // The screen's start in the same four cases: the built program gets the same folder, and makes
    // nothing in the temporary folder.
    const QString programa = programaDePrueba(tmp.path() + "/programa de prueba");
    ASSERT_TRUE(QFileInfo(programa).isExecutable()) << "no program built in " << qPrintable(qEnvironmentVariable("VZ_PROGRAM_DIR"));
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string("pantalla ") + c.caso);
        if (c.runtime == DeOtro && !otro.valid()) continue;
        const QString root = tmp.path() + "/pantalla " + c.caso;
        const QString anotado = root + "/runtime del programa";
        const QString envoltorio = root + "/anota su runtime.sh";
        ASSERT_TRUE(QDir().mkpath(root));
        writeFile(envoltorio, "#!/bin/sh\nprintf '%s' \"${XDG_RUNTIME_DIR-<ninguna>}\" > " +
                                  testsupport::shellQuoted(anotado) + "\nexec " + testsupport::shellQuoted(programa) +
                                  " \"$@\"\n");
        ASSERT_TRUE(QFile::setPermissions(envoltorio, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The session's runtime folder, or none (empty: the start then takes it as unset).
        const QString runtime = c.runtime == Ninguna ? QString() : root + "/ejecución";
        if (c.runtime != Ninguna) {
            ASSERT_TRUE(QDir().mkpath(runtime));
            ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), c.runtime == Abierta ? 0705 : 0700), 0);
            if (c.runtime == DeOtro) {
                ASSERT_TRUE(otro.entregar(runtime));
            }
        }
        QProcessEnvironment entorno;
        entorno.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        Camino camino(root, envoltorio, {}, entorno);
        const QString salida = camino.esperarListo();
        ASSERT_TRUE(camino.corre()) << salida.toStdString();
        ASSERT_TRUE(cerrojoTomado(cerrojoDe(root))) << "the program holds no lock";
        EXPECT_EQ(readFile(anotado).toStdString(), (c.runtime == Privada ? runtime : candadosDe(root)).toStdString());
        EXPECT_TRUE(camino.terminar(true).first);
        EXPECT_TRUE(camino.nadaCorre()) << "a process of the start still runs";
        if (c.runtime != Ninguna) {
            EXPECT_EQ(modeOf(runtime), c.runtime == Abierta ? 0705 : 0700) << "the session's folder changed";
        }
        const QStringList enTmp = QDir(root + "/tmp").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(enTmp.join(", ").toStdString(), "");
    }
}

// A program that leaves a child running (a document's viewer it opened) and a start killed as the
// system kills it when memory runs out: the screen goes with the start, the program with its
// screen, the viewer stays. The viewer holds no lock of the screen's: once the screen is gone, a
// later start opens one of its own, never saying the program is open on a screen that is gone.
TEST(VncRoad, AViewerTheProgramLeftRunningNamesNoScreenThatIsGone)
{
    QTemporaryDir tmp(QDir::temp().filePath(QStringLiteral("camino vnc XXXXXX")));
    ASSERT_TRUE(tmp.isValid());
    const QString programa = programaDePrueba(tmp.path() + "/programa de prueba");
    ASSERT_TRUE(QFileInfo(programa).isExecutable()) << "no program built in " << qPrintable(qEnvironmentVariable("VZ_PROGRAM_DIR"));
    const QString root = tmp.path() + "/con visor";
    // The viewer: in a session of its own, as a desktop's opener leaves it, its number noted.
    const QString visor = root + "/visor";
    const QString conVisor = tmp.path() + "/programa con visor.sh";
    writeFile(conVisor, "#!/bin/sh\nsetsid sleep 3600 </dev/null >/dev/null 2>&1 &\necho $! > " + testsupport::shellQuoted(visor) +
                            "\nexec " + testsupport::shellQuoted(programa) + " \"$@\"\n");
    ASSERT_TRUE(QFile::setPermissions(conVisor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    Camino primero(root, conVisor);
    const QString salida = primero.esperarListo();
    ASSERT_TRUE(primero.corre()) << salida.toStdString();
    ASSERT_TRUE(cerrojoTomado(cerrojoDe(root))) << "the program holds no lock";
    ASSERT_TRUE(cerrojoTomado(visor)) << "no viewer was started";
    const int pidVisor = readFile(visor).trimmed().toInt();
    ASSERT_GT(pidVisor, 0);
    struct Fin {
        int pid;
        ~Fin() { ::kill(pid, SIGKILL); }
    } finDelVisor{pidVisor};

    ASSERT_TRUE(primero.matar());
    // Everything of the start but the viewer ends: the server, the window manager, the program.
    const auto queda = [&] {
        for (int pid : testsupport::procesosCon(primero.marca()))
            if (pid != pidVisor && proceso(pid).vivo) return true;
        return false;
    };
    for (const QDeadlineTimer limite(kLimite); queda() && !limite.hasExpired();) QThread::msleep(50);
    ASSERT_FALSE(queda()) << "the killed start's screen or program still runs";
    ASSERT_TRUE(proceso(pidVisor).vivo) << "the viewer ended with the program";

    QProcessEnvironment mismoUsuario;
    mismoUsuario.insert(QStringLiteral("XDG_STATE_HOME"), root + "/casa de prueba/.local/state");
    Camino segundo(tmp.path() + "/después", QStringLiteral("sleep"), {QStringLiteral("3600")}, mismoUsuario);
    const QString dicho = segundo.esperarListo();
    EXPECT_TRUE(segundo.corre()) << "a later start opened no screen:\n" << dicho.toStdString();
    EXPECT_FALSE(dicho.contains(QStringLiteral("ya está abierto"))) << dicho.toStdString();
    if (segundo.corre()) {
        EXPECT_TRUE(segundo.terminar(true).first);
    }
    EXPECT_TRUE(segundo.nadaCorre()) << "a process of the start still runs";
}

namespace {

// A folder as another user enters it: `carpeta` itself (the folders above it, the test's own,
// are not what is tried), or by its path.
struct Entrada {
    int fd = -1;  // opened as this user (O_PATH): entered with fchdir, which checks this folder alone
    QByteArray path;
    bool entrar() const { return fd >= 0 ? ::fchdir(fd) == 0 : ::chdir(path.constData()) == 0; }
};

// Whether the other user can connect to the Unix socket `nombre` in the folder `carpeta`: 0 when
// it connects, else the system's error. Asked in a process of its own that becomes that user; the
// paths made before it is forked.
int conectaComo(const testsupport::OtroUsuario& otro, const Entrada& carpeta, const QByteArray& nombre)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, nombre.constData(), size_t(qMin<qsizetype>(nombre.size(), sizeof addr.sun_path - 1)));
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        if (!otro.hacerse()) ::_exit(254);
        if (!carpeta.entrar()) ::_exit(errno);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::_exit(::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 ? 0 : errno);
    }
    int status = 0;
    while (hijo > 0 && ::waitpid(hijo, &status, 0) < 0 && errno == EINTR) {
    }
    return hijo > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

// Another user of the machine trying, every 20 ms until the object goes, to open the screen's
// socket from its folder and through its server's folder (/proc/<server>/cwd), from a process of
// its own: how many tries were refused and how many got a connection.
class Asedio {
public:
    Asedio(const testsupport::OtroUsuario& otro, const Entrada& carpeta, const QString& socket, int servidor)
    {
        const Entrada carpetas[2] = {carpeta, {-1, "/proc/" + QByteArray::number(servidor) + "/cwd"}};
        const QByteArray nombre = QFile::encodeName(QFileInfo(socket).fileName());
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, nombre.constData(), size_t(qMin<qsizetype>(nombre.size(), sizeof addr.sun_path - 1)));
        int tubo[2];
        if (::pipe2(tubo, O_CLOEXEC) != 0) return;
        hijo_ = ::fork();
        if (hijo_ == 0) {
            ::close(tubo[0]);
            if (!otro.hacerse()) ::_exit(1);
            for (;;) {
                for (const Entrada& c : carpetas) {
                    char dicho = 'r';
                    if (c.entrar()) {
                        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                        if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) dicho = 'c';
                        ::close(fd);
                    }
                    if (::write(tubo[1], &dicho, 1) != 1) ::_exit(0);
                }
                ::usleep(20000);
            }
        }
        ::close(tubo[1]);
        lectura_ = tubo[0];
    }
    ~Asedio() { terminar(); }
    // Ends the tries; how many were refused and how many connected.
    std::pair<int, int> terminar()
    {
        if (hijo_ > 0) {
            ::kill(hijo_, SIGKILL);
            while (::waitpid(hijo_, nullptr, 0) < 0 && errno == EINTR) {
            }
            hijo_ = -1;
        }
        if (lectura_ >= 0) {
            char buf[4096];
            for (ssize_t n; (n = ::read(lectura_, buf, sizeof buf)) > 0;)
                for (ssize_t i = 0; i < n; ++i) (buf[i] == 'c' ? conectados_ : rechazados_)++;
            ::close(lectura_);
            lectura_ = -1;
        }
        return {rechazados_, conectados_};
    }

private:
    pid_t hijo_ = -1;
    int lectura_ = -1;
    int rechazados_ = 0, conectados_ = 0;
};

}  // namespace

// Another user of the machine and the screen: by default its server is reached through the user's
// socket alone, which the other user cannot open by its path nor through the server's folder (20
// of 20 refused), and listens on no TCP port; the user gets in every time (20 of 20) while the
// other user tries every 20 ms. On a port asked for (VZ_VNC_PORT), the other user reaches the
// server, and the notice says what that lets them do.
TEST(VncRoad, OnlyTheUserReachesTheScreen)
{
    const testsupport::OtroUsuario otro;
    if (!otro.valid()) GTEST_SKIP() << "only root makes another user of the machine";
    QTemporaryDir tmp(QDir::temp().filePath(QStringLiteral("camino vnc XXXXXX")));
    ASSERT_TRUE(tmp.isValid());
    static const char kAtencion[] = "Atención: cualquier usuario de esta máquina puede conectarse a ese puerto y probar claves";

    for (const bool enPuerto : {false, true}) {
        SCOPED_TRACE(enPuerto ? "VZ_VNC_PORT" : "el socket del usuario");
        const QString root = tmp.path() + (enPuerto ? "/en un puerto" : "/en el socket");
        const int port = enPuerto ? testsupport::puertoLibre() : 0;
        Camino camino(root, QStringLiteral("sleep"), {QStringLiteral("3600")}, {}, port);
        const QString salida = camino.esperarListo();
        ASSERT_TRUE(camino.corre()) << salida.toStdString();
        const QByteArray clave = readFile(camino.clave()).split('\n').value(0);
        const int servidor = camino.servidor();
        ASSERT_GT(servidor, 0);
        EXPECT_EQ(salida.contains(QString::fromUtf8(kAtencion)), enPuerto) << salida.toStdString();

        if (enPuerto) {
            // The port of the loopback alone, which every user reaches: the other user gets the
            // server's greeting.
            EXPECT_EQ(puertosQueEscucha(servidor), QList<int>{port});
            for (const QString& d : direccionesQueEscuchan(port)) EXPECT_TRUE(esLoopback(d)) << "listens on " << d.toStdString();
            testsupport::VncUser propio(port, clave);
            EXPECT_EQ(propio.error(), "");
        } else {
            const QString socket = camino.socket();
            ASSERT_FALSE(socket.isEmpty());
            EXPECT_EQ(puertosQueEscucha(servidor), QList<int>()) << "the server listens on a TCP port";
            const QByteArray nombre = QFile::encodeName(QFileInfo(socket).fileName());
            const QString carpeta = QFileInfo(socket).path();
            const Entrada suya{::open(QFile::encodeName(carpeta).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC), {}};
            ASSERT_GE(suya.fd, 0);
            const Entrada porElServidor{-1, "/proc/" + QByteArray::number(servidor) + "/cwd"};
            int rechazados = 0;
            for (int i = 0; i < 20; ++i)
                rechazados += conectaComo(otro, suya, nombre) == EACCES && conectaComo(otro, porElServidor, nombre) == EACCES;
            EXPECT_EQ(rechazados, 20) << "the other user opened the screen's socket";
            // Each closes it alone: the folder, and the socket in a folder open to all.
            ASSERT_EQ(::chmod(QFile::encodeName(carpeta).constData(), 0711), 0);
            EXPECT_EQ(conectaComo(otro, suya, nombre), EACCES) << "the socket is open to others";
            ASSERT_EQ(::chmod(QFile::encodeName(carpeta).constData(), 0700), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(socket).constData(), 0666), 0);
            EXPECT_EQ(conectaComo(otro, suya, nombre), EACCES) << "the socket's folder is open to others";
            ASSERT_EQ(::chmod(QFile::encodeName(socket).constData(), 0600), 0);

            Asedio asedio(otro, suya, socket, servidor);
            int dentro = 0;
            for (int i = 0; i < 20; ++i) {
                dentro += testsupport::VncUser(socket, clave).error().empty();
                QThread::msleep(50);
            }
            const auto [refused, connected] = asedio.terminar();
            std::cout << "the user got in " << dentro << " times of 20 while the other user's " << refused + connected
                      << " tries were refused " << refused << " times\n";
            EXPECT_EQ(dentro, 20);
            EXPECT_GT(refused, 0) << "the other user's tries did not run";
            EXPECT_EQ(connected, 0) << "the other user opened the screen's socket";
            ::close(suya.fd);
        }
        EXPECT_TRUE(camino.terminar(true).first);
        EXPECT_TRUE(camino.nadaCorre()) << "a process of the start still runs";
    }
}

// Names an X server takes in /tmp that another user made first (their keyboard maps
// /tmp/server-<n>.xkm, which an X server of a user who is not root writes there, lock files, a
// link, the X socket's name), where bubblewrap is refused and the X side shares the machine's
// /tmp: the screen still opens, for a user who is not root, on a display no one holds, and the
// user gets in. When every display is held the start names the files and their owner, says the
// administrator can remove them, and opens nothing. The start runs with a /tmp of the test's, so
// that other X servers of the machine are not kept from starting meanwhile.
TEST(VncRoad, AnotherUsersNamesInTmpKeepNoScreenFromOpening)
{
    const testsupport::OtroUsuario usuario, otro;
    if (!usuario.valid() || !otro.valid()) GTEST_SKIP() << "only root makes the users and the /tmp of the test's";
    QTemporaryDir tmp(QDir::temp().filePath(QStringLiteral("camino vnc XXXXXX")));
    ASSERT_TRUE(tmp.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 0755), 0);

    struct Caso {
        const char* nombre;
        QStringList deOtro;  // names made in /tmp by the other user ("@" before a link's)
        int arranques;
        QString pantalla;    // the display the screen gets; empty: none opens
    };
    QStringList mapas, todos;
    for (int n = 0; n < 100; ++n) mapas << QStringLiteral("server-%1.xkm").arg(n);
    for (int n = 0; n < 1000; ++n) todos << QStringLiteral("server-%1.xkm").arg(n);
    const Caso casos[] = {
        {"server-0.xkm a server-99.xkm", mapas, 3, QStringLiteral(":100")},
        {"un nombre de cada clase", {".X0-lock", ".X11-unix/X1", "server-2.xkm", "@.X3-lock"}, 1, QStringLiteral(":4")},
        {"todas las pantallas", todos, 1, QString()},
    };
    int n = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString maquina = tmp.path() + "/tmp " + QString::number(++n);
        ASSERT_TRUE(QDir().mkpath(maquina + "/.X11-unix"));
        ASSERT_EQ(::chmod(QFile::encodeName(maquina).constData(), 01777), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(maquina + "/.X11-unix").constData(), 01777), 0);
        for (const QString& nombre : caso.deOtro) {
            const QString f = maquina + "/" + QString(nombre).remove('@');
            if (nombre.startsWith('@')) ASSERT_TRUE(QFile::link(QStringLiteral("/nada"), f));
            else writeFile(f, QByteArray());
            ASSERT_TRUE(otro.entregar(f)) << f.toStdString();
        }
        for (int i = 0; i < caso.arranques; ++i) {
            const QString root = tmp.path() + "/caso " + QString::number(n) + " arranque " + QString::number(i);
            testsupport::Aparte aparte;
            aparte.usuario = &usuario;
            aparte.tmp = maquina;
            Camino camino(root, QStringLiteral("sleep"), {QStringLiteral("3600")}, testsupport::bwrapRehusado(root + "/sin bwrap"), 0,
                          aparte);
            if (caso.pantalla.isEmpty()) {
                const Camino::Fin fin = finSinPantalla(camino);
                ASSERT_TRUE(fin.termino) << fin.salida.toStdString();
                if (fin.codigo == 125) GTEST_SKIP() << "no mount namespace of the test's here";
                EXPECT_EQ(fin.codigo, 1) << fin.salida.toStdString();
                for (const QString& dicho :
                     {QStringLiteral("El servidor VNC no arrancó"), "  /tmp/server-0.xkm (de " + otro.nombre() + ")\n",
                      "  /tmp/server-9.xkm (de " + otro.nombre() + ")\n", QStringLiteral("  y 990 más.\n"),
                      QStringLiteral("El administrador de la máquina puede borrarlos")})
                    EXPECT_TRUE(fin.salida.contains(dicho)) << dicho.toStdString() << " no está en:\n" << fin.salida.toStdString();
                EXPECT_FALSE(fin.salida.contains(QLatin1String("Ctrl-C lo termina")));
                EXPECT_TRUE(camino.nadaCorre()) << "a process of the start still runs";
                continue;
            }
            const QString salida = camino.esperarListo();
            if (!camino.corre() && camino.esperarFin(0).codigo == 125) GTEST_SKIP() << "no mount namespace of the test's here";
            ASSERT_TRUE(camino.corre()) << salida.toStdString();
            EXPECT_EQ(camino.pantalla().first, caso.pantalla.toUtf8());
            const QByteArray clave = readFile(camino.clave()).split('\n').value(0);
            EXPECT_EQ(testsupport::VncUser(camino.socket(), clave).error(), "");
            EXPECT_TRUE(camino.terminar(true).first);
            EXPECT_TRUE(camino.nadaCorre()) << "a process of the start still runs";
        }
        // The other user's names are as they were; the start's own are gone, ...
        QStringList quedan = QDir(maquina).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        quedan.removeAll(QStringLiteral(".X11-unix"));
        // and the folders made there to reach the test's and the sources' at their paths.
        for (const QString& p : {tmp.path(), qEnvironmentVariable("VZ_SOURCE_DIR")})
            if (QFileInfo(p).absoluteFilePath().startsWith(QLatin1String("/tmp/")))
                quedan.removeAll(QFileInfo(p).absoluteFilePath().section('/', 2, 2));
        for (const QString& e : QDir(maquina + "/.X11-unix").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            quedan << ".X11-unix/" + e;
        QStringList hechos;
        for (const QString& nombre : caso.deOtro) hechos << QString(nombre).remove('@');
        quedan.sort();
        hechos.sort();
        EXPECT_EQ(quedan, hechos);
    }
}

// The way a viewer reaches the screen, tried for real: an OpenSSH server of the test's own (on a
// free port of the loopback, with a key made here), the tunnel the notice names (`ssh -L`), a VNC
// viewer through it with the password, and the program's main window drawn in the frame it gets.
// Skipped where OpenSSH's server is not installed.
TEST(VncRoad, TheNoticesTunnelReachesTheScreen)
{
    const QString sshd = QStringLiteral("/usr/sbin/sshd");
    const QString ssh = QStandardPaths::findExecutable(QStringLiteral("ssh"));
    const QString keygen = QStandardPaths::findExecutable(QStringLiteral("ssh-keygen"));
    if (!QFileInfo(sshd).isExecutable() || ssh.isEmpty() || keygen.isEmpty())
        GTEST_SKIP() << "OpenSSH's server and client are not installed";
    if (::geteuid() != 0) GTEST_SKIP() << "only root starts an SSH server for the test";
    QTemporaryDir tmp(QDir::temp().filePath(QStringLiteral("camino vnc XXXXXX")));
    ASSERT_TRUE(tmp.isValid());
    const QString root = tmp.path();
    const QString programa = programaDePrueba(root + "/programa de prueba");
    ASSERT_TRUE(QFileInfo(programa).isExecutable()) << "no program built in " << qPrintable(qEnvironmentVariable("VZ_PROGRAM_DIR"));

    // The server's key, the user's key, the user's key allowed, and the server's settings.
    const QString ssh_ = root + "/ssh";
    ASSERT_TRUE(QDir().mkpath(ssh_));
    for (const char* clave : {"servidor", "usuario"})
        ASSERT_EQ(QProcess::execute(keygen, {"-q", "-t", "ed25519", "-N", "", "-f", ssh_ + "/" + clave}), 0);
    ASSERT_TRUE(QFile::copy(ssh_ + "/usuario.pub", ssh_ + "/autorizadas"));
    const int puertoSsh = testsupport::puertoLibre();
    writeFile(ssh_ + "/sshd_config",
              ("ListenAddress 127.0.0.1:" + QString::number(puertoSsh) + "\nHostKey \"" + ssh_ + "/servidor\"\n" +
               "AuthorizedKeysFile \"" + ssh_ + "/autorizadas\"\nStrictModes no\nUsePAM no\nPasswordAuthentication no\n" +
               "KbdInteractiveAuthentication no\nPermitRootLogin prohibit-password\nPidFile none\n" +
               "AllowStreamLocalForwarding yes\nLogLevel ERROR\n")
                  .toUtf8());
    // The server's own empty folder, which it needs; made here when it is not there, and removed.
    const bool hecha = !QFileInfo::exists(QStringLiteral("/run/sshd"));
    if (hecha) {
        ASSERT_TRUE(QDir().mkpath(QStringLiteral("/run/sshd")));
    }
    const auto quitar = qScopeGuard([hecha] {
        if (hecha) QDir().rmdir(QStringLiteral("/run/sshd"));
    });
    const auto atado = [] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); };
    QProcess servidor;
    servidor.setProcessChannelMode(QProcess::MergedChannels);
    servidor.setChildProcessModifier(atado);
    servidor.start(sshd, {"-D", "-e", "-f", ssh_ + "/sshd_config"});
    ASSERT_TRUE(servidor.waitForStarted(kLimite));
    const auto finServidor = qScopeGuard([&servidor] {
        servidor.kill();
        servidor.waitForFinished(kLimite);
    });

    Camino camino(root, programa);
    const QString salida = camino.esperarListo();
    ASSERT_TRUE(camino.corre()) << salida.toStdString();
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("ssh -L 5900:(.+) (\\S+)@\\S+\\n")).match(salida);
    ASSERT_TRUE(m.hasMatch()) << salida.toStdString();
    const QByteArray clave = readFile(camino.clave()).split('\n').value(0);

    // The tunnel, as the notice writes it, from a local port of the viewer's side.
    const int local = testsupport::puertoLibre();
    QProcess tunel;
    tunel.setProcessChannelMode(QProcess::MergedChannels);
    tunel.setChildProcessModifier(atado);
    tunel.start(ssh, {"-N", "-F", "/dev/null", "-i", ssh_ + "/usuario", "-o", "BatchMode=yes", "-o",
                      "StrictHostKeyChecking=no", "-o", "UserKnownHostsFile=/dev/null", "-o", "ExitOnForwardFailure=yes",
                      "-p", QString::number(puertoSsh), "-L", QString::number(local) + ":" + m.captured(1),
                      m.captured(2) + "@127.0.0.1"});
    ASSERT_TRUE(tunel.waitForStarted(kLimite));
    const auto finTunel = qScopeGuard([&tunel] {
        tunel.kill();
        tunel.waitForFinished(kLimite);
    });
    std::unique_ptr<testsupport::VncUser> visor;
    for (const QDeadlineTimer limite(kLimite); !limite.hasExpired() && tunel.state() == QProcess::Running; QThread::msleep(100)) {
        visor = std::make_unique<testsupport::VncUser>(local, clave);
        if (visor->error().empty()) break;
    }
    ASSERT_TRUE(visor && visor->error().empty()) << (visor ? visor->error() : std::string()) << "\nssh: "
                                                 << tunel.readAll().toStdString() << "\nsshd: " << servidor.readAll().toStdString();
    EXPECT_EQ(visor->screen(), QSize(1280, 800));

    // The main window, drawn, in the frame the viewer gets through the tunnel.
    const auto [display, xauthority] = camino.pantalla();
    Ventanas v;
    for (const QDeadlineTimer limite(kLimite); v.conTitulo.isEmpty() && !limite.hasExpired(); QThread::msleep(100))
        v = ventanas(display, xauthority, QString::fromUtf8(kTitulo));
    ASSERT_EQ(v.conTitulo.size(), 1) << "windows: " << v.nombres.join(QLatin1String(" | ")).toStdString();
    const QRect principal = v.conTitulo.first() & QRect(0, 0, 1280, 800);
    QImage frame;
    QSet<QRgb> colores;
    for (const QDeadlineTimer limite(kLimite); colores.size() < 4 && !limite.hasExpired() && visor->error().empty();) {
        frame = visor->frame();
        colores.clear();
        for (int y = principal.top(); y <= principal.bottom() && !frame.isNull(); y += 2)
            for (int x = principal.left(); x <= principal.right(); x += 2) colores.insert(frame.pixel(x, y));
    }
    EXPECT_EQ(visor->error(), "");
    EXPECT_GE(colores.size(), 4) << "the main window is not drawn in the frame the tunnel brings";
    const QString png = root + "/pantalla por el túnel.png";
    EXPECT_TRUE(frame.save(png));
    std::cout << "the frame through the tunnel to " << m.captured(1).toStdString() << ": " << frame.width() << "x" << frame.height() << ", "
              << QFileInfo(png).size() << " bytes as PNG, " << colores.size() << " colours in the main window\n";

    EXPECT_TRUE(camino.terminar(true).first);
    EXPECT_TRUE(camino.nadaCorre()) << "a process of the start still runs";
}

// The tunnel's end the notice names is a path the SSH server connects to, so it must fit in a
// socket's address (108 bytes with the final NUL): the socket's own path when it is 107 bytes
// long, the same socket through the server's folder when it is 108. The socket's path is made that
// long by where the state home lies.
TEST(VncRoad, TheTunnelsEndFitsInASocketsAddress)
{
    const QByteArray sufijo = QFile::encodeName("/Vavazera/vavazera-vnc-" + registry::machineName() + ".sock");
    // "<base>/10x/<padding><sufijo>": the temporary folder, or /tmp when that one's path is too long.
    const auto cabe = [&sufijo](const QString& base) { return QFile::encodeName(base).size() + 5 + sufijo.size() < 107; };
    std::unique_ptr<QTemporaryDir> tmp = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("vz XXXXXX")));
    if (tmp->isValid() && !cabe(QFileInfo(tmp->path()).canonicalFilePath()))
        tmp = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/vz XXXXXX"));
    ASSERT_TRUE(tmp->isValid());
    // As the server names its folder, with no link on the way.
    const QString base = QFileInfo(tmp->path()).canonicalFilePath();
    if (!cabe(base)) GTEST_SKIP() << "the machine's name is too long for a socket path of 107 bytes under " << base.toStdString();

    const struct {
        int largo;      // the socket's path, in bytes
        bool elSocket;  // the tunnel's end is the socket's own path
    } casos[] = {{107, true}, {108, false}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.largo);
        const QString root = base + "/" + QString::number(caso.largo);
        const QString estado =
            root + "/" + QString(caso.largo - QFile::encodeName(root).size() - 1 - sufijo.size(), QLatin1Char('e'));
        QProcessEnvironment entorno;
        entorno.insert(QStringLiteral("XDG_STATE_HOME"), estado);
        Camino camino(root, QStringLiteral("sleep"), {QStringLiteral("3600")}, entorno);
        const QString salida = camino.esperarListo();
        ASSERT_TRUE(camino.corre()) << salida.toStdString();
        const QString socket = camino.socket();
        ASSERT_EQ(socket.toStdString(), (estado + QFile::decodeName(sufijo)).toStdString());
        ASSERT_EQ(QFile::encodeName(socket).size(), caso.largo);

        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("ssh -L 5900:(.+) \\S+@\\S+\\n")).match(salida);
        ASSERT_TRUE(m.hasMatch()) << salida.toStdString();
        const QString fin = m.captured(1);
        const QString atajo = QStringLiteral("/proc/%1/cwd/%2").arg(camino.servidor()).arg(QFileInfo(socket).fileName());
        EXPECT_EQ(fin.toStdString(), (caso.elSocket ? socket : atajo).toStdString());
        EXPECT_LT(QFile::encodeName(fin).size(), qsizetype(sizeof(sockaddr_un::sun_path))) << fin.toStdString();
        EXPECT_EQ(salida.contains(QStringLiteral("la ruta del socket es demasiado larga para un túnel")), !caso.elSocket)
            << salida.toStdString();
        EXPECT_EQ(testsupport::VncUser(fin, readFile(camino.clave()).split('\n').value(0)).error(), "");

        EXPECT_TRUE(camino.terminar(true).first);
        EXPECT_TRUE(camino.nadaCorre()) << "a process of the start still runs";
    }
}

namespace {

// A socket at `path` that no one serves any more (as a server killed with kill -9 leaves it);
// whether it was made. A path too long for a socket's address is reached through its folder.
bool socketSinServidor(const QString& path)
{
    const int dir = ::open(QFile::encodeName(QFileInfo(path).path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const QByteArray nombre = "/proc/self/fd/" + QByteArray::number(dir) + '/' + QFile::encodeName(QFileInfo(path).fileName());
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (nombre.size() < qsizetype(sizeof addr.sun_path)) std::memcpy(addr.sun_path, nombre.constData(), size_t(nombre.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool hecho = dir >= 0 && fd >= 0 && nombre.size() < qsizetype(sizeof addr.sun_path) &&
                       ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    if (fd >= 0) ::close(fd);
    if (dir >= 0) ::close(dir);
    return hecho;
}

}  // namespace

// What bears the socket's name in the lock folder when a start comes: a socket a killed screen of
// the user's left gives way to the new screen; a file or a link there is named and left as it is,
// and no screen opens.
TEST(VncRoad, OnlyALeftSocketGivesWayToTheScreensSocket)
{
    QTemporaryDir tmp(QDir::temp().filePath(QStringLiteral("camino vnc XXXXXX")));
    ASSERT_TRUE(tmp.isValid());
    enum class Que { Socket, Archivo, Enlace };
    const struct {
        const char* nombre;
        Que que;
    } casos[] = {{"un socket sin servidor", Que::Socket}, {"un archivo", Que::Archivo}, {"un enlace a un socket", Que::Enlace}};
    int n = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString root = tmp.path() + "/caso " + QString::number(++n);
        ASSERT_TRUE(QDir().mkpath(candadosDe(root)));
        ASSERT_EQ(::chmod(QFile::encodeName(candadosDe(root)).constData(), 0700), 0);
        const QString socket = candadosDe(root) + "/vavazera-vnc-" + registry::machineName() + ".sock";
        switch (caso.que) {
        case Que::Socket:
            ASSERT_TRUE(socketSinServidor(socket));
            break;
        case Que::Archivo:
            writeFile(socket, "del usuario\n");
            break;
        case Que::Enlace:
            ASSERT_TRUE(socketSinServidor(root + "/otro.sock"));
            ASSERT_TRUE(QFile::link(root + "/otro.sock", socket));
            break;
        }
        Camino camino(root, QStringLiteral("sleep"), {QStringLiteral("3600")});
        if (caso.que == Que::Socket) {
            const QString salida = camino.esperarListo();
            ASSERT_TRUE(camino.corre()) << salida.toStdString();
            EXPECT_EQ(camino.socket(), socket);
            EXPECT_EQ(testsupport::VncUser(socket, readFile(camino.clave()).split('\n').value(0)).error(), "");
            EXPECT_TRUE(camino.terminar(true).first);
        } else {
            const Camino::Fin fin = finSinPantalla(camino);
            ASSERT_TRUE(fin.termino) << fin.salida.toStdString();
            EXPECT_EQ(fin.codigo, 1);
            const QString dicho = socket + " ocupa el nombre del socket de la pantalla VNC";
            EXPECT_TRUE(fin.salida.contains(dicho)) << dicho.toStdString() << " no está en:\n" << fin.salida.toStdString();
            const QFileInfo f(socket);
            EXPECT_EQ(f.isSymLink(), caso.que == Que::Enlace);
            if (caso.que == Que::Archivo) {
                EXPECT_EQ(readFile(socket), "del usuario\n");
            }
        }
        EXPECT_TRUE(camino.nadaCorre()) << "a process of the start still runs";
    }
}
