#pragma once
// The program's screen when there is no display (scripts/vnc-road.sh), started as a user starts it
// from a terminal: a test gives it a program and its arguments, and gets a start with a home, a
// settings folder, a runtime folder and a TMPDIR of the test's own, served on the user's socket or,
// when the test gives one, on a port of the loopback; as this user or as another one, with this
// machine's /tmp or a folder of the test's in its place. Whatever the test's outcome, the end
// leaves nothing of it running; when this process is ended first (SIGTERM, Ctrl-C, a crash), the
// script is asked to end and ends all it started.
//
//   testsupport::Camino camino(root, programa);
//   const QString salida = camino.esperarListo();
//   testsupport::VncUser usuario(camino.socket(), testsupport::readFile(camino.clave()).split('\n').value(0));

#include "support/files.h"
#include "support/other_user.h"
#include "support/own_folders.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <utility>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

// A port of the loopback no one listens on now.
inline int puertoLibre()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = -1;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    if (fd >= 0) ::close(fd);
    return port;
}

// The processes but this one whose environment, as they were started with it, holds `entry`
// (a start's mark, Camino::marcaDe); a program that changes its own later is still found.
inline QList<int> procesosCon(const QByteArray& entry)
{
    QList<int> out;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const int n = pid.toInt(&ok);
        if (!ok || n == ::getpid()) continue;
        if (readFile(QStringLiteral("/proc/%1/environ").arg(pid)).split('\0').contains(entry)) out << n;
    }
    return out;
}

// Where a start runs apart from the test: as `usuario` (its whole folder given to that user, and
// the folders of the test and the sources reached past any folder above them closed to other
// users, in a mount namespace of its own), and with `tmp` (a folder of the test's, sticky and open
// to all as /tmp is) as its /tmp, in a mount and network namespace of its own (no loopback: for a
// start on its socket), so that names taken there keep no other X server of the machine from
// starting, and theirs do not count there; or, when `red` is an open network namespace (/proc/<pid>/ns/net of a process the test made), in that
// one, shared with whoever else the test put there. With `carpeta`, the start's current folder is
// that one (as the test names it), entered as root before the start becomes its user, so also one
// the user could not enter: a folder in `tmp` at its path under /tmp, as the start sees it once its
// /tmp is mounted; any other before that, so that one in the machine's /tmp, which the start's
// /tmp lacks, is still its current folder (as a build folder under /tmp is ctest's). All need root.
struct Aparte {
    const OtroUsuario* usuario = nullptr;
    QString tmp;
    int red = -1;
    QString carpeta;
};

// What a start adds to its environment to run where bubblewrap is refused (a kernel or a container
// that allows no user namespaces): a `bwrap` made in `folder` first in PATH, which says so and
// fails, as the real one does there. `folder` lies in the start's own folder when it runs as
// another user, so that it is given to them.
inline QProcessEnvironment bwrapRehusado(const QString& folder)
{
    QDir().mkpath(folder);
    writeFile(folder + "/bwrap", "#!/bin/sh\necho 'bwrap: No permissions to creating new namespace, likely because the kernel "
                                 "does not allow non-privileged user namespaces.' >&2\nexit 1\n");
    QFile::setPermissions(folder + "/bwrap", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), folder + ":" + qEnvironmentVariable("PATH"));
    return env;
}

// One start of the road: the script in a session of its own (as from a terminal, where Ctrl-C
// reaches every process of it), with a home ("<root>/casa de prueba"), a settings folder, a
// runtime folder and a TMPDIR ("<root>/tmp") of the test's own, on the user's socket, or on
// `port` when it is not 0; the program `programa` with `argumentos`, `entorno` added to what it
// inherits, recording the display it was given.
class Camino {
public:
    // Long enough for a start on a loaded machine.
    static constexpr int kLimite = 120000;
    // The name of the start's mark in its environment.
    static constexpr const char* kMarca = "VZ_CAMINO";

    Camino(const QString& root, const QString& programa, const QStringList& argumentos = {},
           const QProcessEnvironment& entorno = {}, int port = 0, const Aparte& aparte = {})
        : root_(root), marca_(marcaDe(root)), port_(port)
    {
        QDir().mkpath(root + "/tmp");
        QDir().mkpath(root + "/run");
        QFile::setPermissions(root + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString envoltorio = root + "/programa.sh";
        writeFile(envoltorio, "#!/bin/sh\nprintf '%s\\n%s\\n' \"$DISPLAY\" \"$XAUTHORITY\" > " +
                                  shellQuoted(root + "/pantalla.part") + " && mv " + shellQuoted(root + "/pantalla.part") +
                                  ' ' + shellQuoted(root + "/pantalla") + "\nexec " + shellQuoted(programa) + " \"$@\"\n");
        QFile::setPermissions(envoltorio, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM"}) env.remove(QLatin1String(v));
        env.insert(QStringLiteral("HOME"), casa());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), casa() + "/.config");
        env.insert(QStringLiteral("XDG_DATA_HOME"), casa() + "/.local/share");
        env.insert(QStringLiteral("XDG_CACHE_HOME"), casa() + "/.cache");
        env.insert(QStringLiteral("XDG_STATE_HOME"), casa() + "/.local/state");
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + "/run");
        env.insert(QStringLiteral("TMPDIR"), root + "/tmp");
        env.remove(QStringLiteral("VZ_VNC_PORT"));
        if (port_ > 0) env.insert(QStringLiteral("VZ_VNC_PORT"), QString::number(port_));
        env.insert(entorno);
        // The start's mark, which every process of it inherits, whatever `entorno` changes.
        env.insert(QString::fromLatin1(kMarca), root);
        script_.setProcessEnvironment(env);
        script_.setProcessChannelMode(QProcess::MergedChannels);
        const OtroUsuario* usuario = aparte.usuario;
        if (usuario) {
            QDir().mkpath(casa());
            entregarTodo(root_, *usuario, aparte.tmp);
        }
        // The folders the start needs (the test's and the sources), seen at the same paths in its
        // own mount namespace: under its own /tmp, and past a folder above them closed to other
        // users when it runs as one (an empty folder is mounted there, the rest made in it, and the
        // real folder mounted at its path), as where the checkout or TMPDIR lies in a folder of the
        // test run's own. The paths are made here: the child only calls the system.
        QByteArray tmp;
        QList<QByteArray> destinos;
        QList<QList<QByteArray>> tramos;
        if (!aparte.tmp.isEmpty() || usuario) {
            tmp = QFile::encodeName(aparte.tmp);
            for (const QString& p : {root_, qEnvironmentVariable("VZ_SOURCE_DIR")}) {
                if (p.isEmpty()) continue;
                const QByteArray r = QFile::encodeName(QFileInfo(p).absoluteFilePath());
                QList<QByteArray> tramo;
                for (qsizetype at = r.indexOf('/', 1); at > 0; at = r.indexOf('/', at + 1)) tramo << r.left(at);
                tramo << r;
                destinos << r;
                tramos << tramo;
            }
        }
        // As a terminal's shell starts a command: Ctrl-C and the quit key keep their ordinary
        // meaning, even when this test runs with them ignored (started in a script's background).
        // And asked to end when this process ends, however it ends (a signal, a crash): the
        // script's own end then ends all it started.
        // The current folder, entered before the mounts or through the start's /tmp after them.
        QByteArray actualAntes, actualDespues;
        if (!aparte.carpeta.isEmpty()) {
            const QString c = QFileInfo(aparte.carpeta).absoluteFilePath();
            const QString t = aparte.tmp.isEmpty() ? QString() : QFileInfo(aparte.tmp).absoluteFilePath();
            if (!t.isEmpty() && c.startsWith(t + '/')) actualDespues = QFile::encodeName("/tmp" + c.mid(t.size()));
            else actualAntes = QFile::encodeName(c);
        }
        const pid_t test = ::getpid();
        const int red = aparte.red;
        script_.setChildProcessModifier([test, usuario, tmp, destinos, tramos, red, actualAntes, actualDespues] {
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGQUIT, SIG_DFL);
            ::setsid();
            if (!actualAntes.isEmpty() && ::chdir(actualAntes.constData()) != 0) ::_exit(124);
            if (!destinos.isEmpty()) {
                // With a /tmp of its own, a network of its own too, or the test's: the X servers'
                // abstract sockets are the network's. The folders opened in the namespace (a mount
                // of another one cannot be mounted).
                const int espacios = tmp.isEmpty() || red >= 0 ? CLONE_NEWNS : CLONE_NEWNS | CLONE_NEWNET;
                if (::unshare(espacios) != 0 || (!tmp.isEmpty() && red >= 0 && ::setns(red, CLONE_NEWNET) != 0) ||
                    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                    ::_exit(125);
                int folders[2] = {-1, -1};
                for (qsizetype i = 0; i < destinos.size() && i < 2; ++i)
                    folders[i] = ::open(destinos[i].constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (!tmp.isEmpty() && ::mount(tmp.constData(), "/tmp", nullptr, MS_BIND, nullptr) != 0) ::_exit(125);
                for (qsizetype i = 0; i < destinos.size() && i < 2; ++i) {
                    bool puesta = false;
                    for (const QByteArray& d : tramos[i]) {
                        struct stat st{};
                        if (::stat(d.constData(), &st) != 0) {
                            if (::mkdir(d.constData(), 0755) != 0) ::_exit(125);
                            puesta = true;
                        } else if (usuario && !(st.st_mode & S_IXOTH) && &d != &tramos[i].constLast()) {
                            if (::mount("vz", d.constData(), "tmpfs", 0, "mode=0755") != 0) ::_exit(125);
                            puesta = true;
                        }
                    }
                    // A folder an earlier start made on the way (the test's /tmp outlives each
                    // start) is not the real one either: mounted whenever the path does not lead
                    // to the folder opened before.
                    struct stat real{}, visto{};
                    if (folders[i] >= 0 && ::fstat(folders[i], &real) == 0 &&
                        (::stat(destinos[i].constData(), &visto) != 0 || visto.st_dev != real.st_dev ||
                         visto.st_ino != real.st_ino))
                        puesta = true;
                    char fd[64];
                    std::snprintf(fd, sizeof fd, "/proc/self/fd/%d", folders[i]);
                    if (folders[i] < 0 || (puesta && ::mount(fd, destinos[i].constData(), nullptr, MS_BIND | MS_REC, nullptr) != 0))
                        ::_exit(125);
                    ::close(folders[i]);
                }
            }
            if (!actualDespues.isEmpty() && ::chdir(actualDespues.constData()) != 0) ::_exit(124);
            if (usuario && !usuario->hacerse()) ::_exit(126);
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != test) ::raise(SIGTERM);
        });
        script_.start(QStringLiteral("bash"),
                      QStringList{qEnvironmentVariable("VZ_SOURCE_DIR") + "/scripts/vnc-road.sh", envoltorio} +
                          argumentos);
        // The session's number, kept for once the script has ended.
        if (script_.waitForStarted(kLimite)) sesion_ = pid_t(script_.processId());
        // Signals to the test's process group never reach the session: ended at the test
        // program's end, however it comes.
        endAtEnd(sesion_);
    }
    ~Camino()
    {
        if (sesion_ > 0 && script_.state() != QProcess::NotRunning) {
            ::kill(-sesion_, SIGTERM);
            if (!script_.waitForFinished(30000)) ::kill(-sesion_, SIGKILL);
            script_.waitForFinished(30000);
        }
        for (int pid : procesosCon(marca_)) ::kill(pid, SIGKILL);
        forgetAtEnd(qint64(sesion_));
    }
    Camino(const Camino&) = delete;
    Camino& operator=(const Camino&) = delete;

    QString casa() const { return root_ + "/casa de prueba"; }
    // The password file the start reads, or makes when there is none.
    QString clave() const { return claveEn(root_); }
    // The same for a start on `root`, before it is made.
    static QString claveEn(const QString& root) { return root + "/casa de prueba/.config/Vavazera/clave-vnc"; }
    // 0 when the screen is served on the user's socket.
    int port() const { return port_; }
    // The socket the start's server serves the screen on, found through the server itself (its
    // folder and the name it was given); empty when no server of the start serves one.
    QString socket() const
    {
        const int pid = servidor();
        const QList<QByteArray> args = readFile(QStringLiteral("/proc/%1/cmdline").arg(pid)).split('\0');
        const qsizetype at = args.indexOf("-rfbunixpath");
        if (pid <= 0 || at < 0 || at + 1 >= args.size()) return QString();
        return QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(pid)) + '/' + QFile::decodeName(args[at + 1]);
    }
    // The start's VNC server, waited for up to the limit; 0 when there is none.
    int servidor() const
    {
        for (const QDeadlineTimer limite(kLimite); !limite.hasExpired(); QThread::msleep(50)) {
            for (int pid : procesosCon(marca_))
                if (readFile(QStringLiteral("/proc/%1/comm").arg(pid)) == "Xvnc\n") return pid;
            if (script_.state() == QProcess::NotRunning) break;
        }
        return 0;
    }
    const QByteArray& marca() const { return marca_; }
    // The environment entry every process of a start on `root` carries (procesosCon).
    static QByteArray marcaDe(const QString& root) { return QByteArray(kMarca) + '=' + QFile::encodeName(root); }

    // What the start printed once it says the screen is ready (Ctrl-C then ends it); all it
    // printed, as it ended, when it did not get there.
    QString esperarListo()
    {
        for (const QDeadlineTimer limite(kLimite); !salida_.contains(QLatin1String("Ctrl-C lo termina")) &&
                                                   script_.state() != QProcess::NotRunning && !limite.hasExpired();)
            if (script_.waitForReadyRead(100)) salida_ += QString::fromUtf8(script_.readAll());
        salida_ += QString::fromUtf8(script_.readAll());
        return salida_;
    }
    bool corre() const { return script_.state() == QProcess::Running; }

    // The script's own end, the program's (its exit code is the script's), waited for up to `ms`:
    // whether it ended, its exit code, and all it printed.
    struct Fin {
        bool termino = false;
        int codigo = -1;
        QString salida;
    };
    Fin esperarFin(int ms)
    {
        Fin fin;
        for (const QDeadlineTimer limite(ms); script_.state() != QProcess::NotRunning && !limite.hasExpired();)
            if (script_.waitForReadyRead(100)) salida_ += QString::fromUtf8(script_.readAll());
        fin.termino = script_.state() == QProcess::NotRunning || script_.waitForFinished(100);
        salida_ += QString::fromUtf8(script_.readAll());
        if (fin.termino && script_.exitStatus() == QProcess::NormalExit) fin.codigo = script_.exitCode();
        fin.salida = salida_;
        return fin;
    }

    // The display and the X key the program was started with, once it was.
    std::pair<QByteArray, QByteArray> pantalla() const
    {
        for (const QDeadlineTimer limite(kLimite); !QFile::exists(root_ + "/pantalla") && !limite.hasExpired();)
            QThread::msleep(50);
        const QList<QByteArray> l = readFile(root_ + "/pantalla").split('\n');
        return l.size() >= 2 ? std::pair(l[0], l[1]) : std::pair(QByteArray(), QByteArray());
    }

    // Ctrl-C at the terminal (every process of the session gets it), or the script alone asked to
    // end (`kill` of its number). Whether the script ended, and its exit code.
    std::pair<bool, int> terminar(bool ctrlC)
    {
        if (sesion_ > 0) ::kill(ctrlC ? -sesion_ : sesion_, ctrlC ? SIGINT : SIGTERM);
        const bool ended = script_.waitForFinished(kLimite);
        salida_ += QString::fromUtf8(script_.readAll());
        return {ended, script_.exitCode()};
    }
    // The script killed as the system kills it when memory runs out (SIGKILL, no trap runs);
    // whether it ended.
    bool matar()
    {
        if (sesion_ > 0) ::kill(sesion_, SIGKILL);
        const bool ended = script_.waitForFinished(kLimite);
        salida_ += QString::fromUtf8(script_.readAll());
        return ended;
    }
    // The script's process number (it leads its session).
    pid_t pid() const { return sesion_; }
    // Whether some process of the session still runs.
    bool quedaAlgo() const { return (sesion_ > 0 && ::kill(-sesion_, 0) == 0) || !procesosCon(marca_).isEmpty(); }
    // Waits, up to the limit, until nothing of the start runs; whether nothing does.
    bool nadaCorre() const
    {
        bool queda = true;
        for (const QDeadlineTimer limite(kLimite); (queda = quedaAlgo()) && !limite.hasExpired();) QThread::msleep(50);
        return !queda;
    }

private:
    // Gives `path` and all it holds to `usuario`, but for `salvo`.
    static void entregarTodo(const QString& path, const OtroUsuario& usuario, const QString& salvo)
    {
        if (!salvo.isEmpty() && QFileInfo(path) == QFileInfo(salvo)) return;
        usuario.entregar(path);
        const QDir dir(path);
        for (const QString& e : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            const QFileInfo f(dir.filePath(e));
            if (f.isDir() && !f.isSymLink()) entregarTodo(f.filePath(), usuario, salvo);
            else usuario.entregar(f.filePath());
        }
    }

    QString root_;
    QByteArray marca_;
    int port_ = -1;
    QProcess script_;
    QString salida_;
    pid_t sesion_ = 0;
};

}  // namespace testsupport
