#pragma once
// The program's screen when there is no display (scripts/vnc-road.sh), started as a user starts it
// from a terminal: a test gives it a program and its arguments, and gets a start with a home, a
// settings folder, a runtime folder and a TMPDIR of the test's own, on a free port of the
// loopback. Whatever the test's outcome, the end leaves nothing of it running; when this process
// is ended first (SIGTERM, Ctrl-C, a crash), the script is asked to end and ends all it started.
//
//   testsupport::Camino camino(root, programa);
//   const QString salida = camino.esperarListo();
//   testsupport::VncUser usuario(camino.port(), testsupport::readFile(camino.clave()).split('\n').value(0));

#include "support/files.h"
#include "support/other_user.h"
#include "support/own_folders.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QThread>

#include <csignal>
#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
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
// ("XDG_CONFIG_HOME=<the test's>"); a program that changes its own later is still found.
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

// One start of the road: the script in a session of its own (as from a terminal, where Ctrl-C
// reaches every process of it), with a home ("<root>/casa de prueba"), a settings folder, a
// runtime folder and a TMPDIR ("<root>/tmp") of the test's own, on `port`; the program `programa`
// with `argumentos`, `entorno` added to what it inherits, recording the display it was given.
class Camino {
public:
    // Long enough for a start on a loaded machine.
    static constexpr int kLimite = 120000;

    Camino(const QString& root, const QString& programa, const QStringList& argumentos = {},
           const QProcessEnvironment& entorno = {}, int port = puertoLibre())
        : root_(root), marca_("XDG_CONFIG_HOME=" + QFile::encodeName(root + "/casa de prueba/.config")), port_(port)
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
        env.insert(QStringLiteral("VZ_VNC_PORT"), QString::number(port_));
        env.insert(entorno);
        script_.setProcessEnvironment(env);
        script_.setProcessChannelMode(QProcess::MergedChannels);
        // As a terminal's shell starts a command: Ctrl-C and the quit key keep their ordinary
        // meaning, even when this test runs with them ignored (started in a script's background).
        // And asked to end when this process ends, however it ends (a signal, a crash): the
        // script's own end then ends all it started.
        const pid_t test = ::getpid();
        script_.setChildProcessModifier([test] {
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGQUIT, SIG_DFL);
            ::setsid();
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
    int port() const { return port_; }
    const QByteArray& marca() const { return marca_; }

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
    QString root_;
    QByteArray marca_;
    int port_ = -1;
    QProcess script_;
    QString salida_;
    pid_t sesion_ = 0;
};

}  // namespace testsupport
