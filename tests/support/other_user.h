#pragma once
// Another user of the machine, made for a test (only root can make one) and removed with all that
// is theirs at the test's end, however it ends: a process of its own, out of the test's session
// and without the test run's mark (so the test program's own end does not end it first), removes
// the user once the object goes or the test program's end of a pipe closes, which the system does
// at any end, a kill included. It removes the user while a process of the test's still is that
// user (one killed with the test program that no one has reaped yet), and tries again for a minute
// while the system's user files are busy.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <string>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>

namespace testsupport {

class OtroUsuario {
public:
    // `home`: the user's home in the password file (none when empty). The user gets a group of its
    // own.
    explicit OtroUsuario(const QString& home = QString())
    {
        if (::geteuid() != 0) {
            error_ = "only root can make another user of the machine";
            return;
        }
        static int hechos = 0;
        nombre_ = "vz" + QByteArray::number(::getpid()) + "u" + QByteArray::number(++hechos);
        int tubo[2];
        if (::pipe2(tubo, O_CLOEXEC) != 0) {
            error_ = "no pipe";
            return;
        }
        // Everything the child needs, made before it is forked.
        const char* argv[] = {"sh", "-c",
                              "read _; i=0; while id \"$0\" >/dev/null 2>&1 && ! userdel -f -r \"$0\" >/dev/null 2>&1 &&"
                              " [ $i -lt 600 ]; do sleep 0.1; i=$((i + 1)); done",
                              nombre_.constData(), nullptr};
        const char* envp[] = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", nullptr};
        guardian_ = ::fork();
        if (guardian_ == 0) {
            ::setsid();
            ::dup2(tubo[0], 0);
            ::close_range(3, ~0U, 0);
            sigset_t ninguna;
            ::sigemptyset(&ninguna);
            ::sigprocmask(SIG_SETMASK, &ninguna, nullptr);
            ::execve("/bin/sh", const_cast<char* const*>(argv), const_cast<char* const*>(envp));
            ::_exit(127);
        }
        ::close(tubo[0]);
        escritura_ = tubo[1];
        const QString useradd = QStandardPaths::findExecutable(QStringLiteral("useradd"), {"/usr/sbin", "/sbin"});
        const QStringList args{"-M", "-s", "/usr/sbin/nologin", "-d", home.isEmpty() ? QStringLiteral("/nonexistent") : home,
                               QString::fromLatin1(nombre_)};
        const passwd* pw = nullptr;
        if (guardian_ < 0 || useradd.isEmpty() || QProcess::execute(useradd, args) != 0 || !(pw = ::getpwnam(nombre_.constData()))) {
            error_ = "useradd failed for " + nombre_.toStdString();
            return;
        }
        uid_ = pw->pw_uid;
        gid_ = pw->pw_gid;
    }
    ~OtroUsuario()
    {
        // Told in so many words, so that processes forked meanwhile that still hold the pipe do not
        // keep the user.
        if (escritura_ >= 0) {
            [[maybe_unused]] const ssize_t n = ::write(escritura_, "\n", 1);
            ::close(escritura_);
        }
        if (guardian_ > 0)
            while (::waitpid(guardian_, nullptr, 0) < 0 && errno == EINTR) {
            }
    }
    OtroUsuario(const OtroUsuario&) = delete;
    OtroUsuario& operator=(const OtroUsuario&) = delete;

    // "" once the user is there, else why it is not.
    const std::string& error() const { return error_; }
    bool valid() const { return error_.empty(); }
    QString nombre() const { return QString::fromLatin1(nombre_); }
    uid_t uid() const { return uid_; }
    gid_t gid() const { return gid_; }
    // Gives `path` (not following a link) to this user; whether it did.
    bool entregar(const QString& path) const
    {
        return valid() && ::lchown(QFile::encodeName(path).constData(), uid_, gid_) == 0;
    }
    // In a forked process of the thread that made the object: becomes the user (its own group
    // alone), and is killed when that thread ends.
    bool hacerse() const
    {
        return ::setgroups(1, &gid_) == 0 && ::setgid(gid_) == 0 && ::setuid(uid_) == 0 &&
               ::prctl(PR_SET_PDEATHSIG, SIGKILL) == 0;
    }

private:
    QByteArray nombre_;
    pid_t guardian_ = -1;
    int escritura_ = -1;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    std::string error_;
};

}  // namespace testsupport
