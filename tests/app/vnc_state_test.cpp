// The screen's state folder (scripts/vnc-road.sh, through vavazera-clave-vnc --estado) against
// another user of the machine: a folder above it that they may write is refused before anything
// is changed, however fast they swap names in it; and what they left in the folder while it was
// open (a lock of the screen's they hold, naming a socket of theirs, the program's and the
// updater's locks, a run folder, a file at the socket's name) is taken out, so the start opens the
// user's own screen and never sends the user's viewer to them.

#include "platform/registry/UserFolder.h"
#include "support/files.h"
#include "support/other_user.h"
#include "support/own_folders.h"
#include "support/vnc_road.h"
#include "support/vnc_user.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <iostream>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::Camino;
using testsupport::readFile;
using testsupport::writeFile;

int modeOf(const QString& path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

int chmodDe(const QString& path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode); }

// A process of the other user's, forked from this thread, doing `trabajo` once it is that user;
// killed (and reaped) when the object goes. `listo()` waits until it said it is under way.
class DelOtro {
public:
    template <typename F>
    DelOtro(const testsupport::OtroUsuario& otro, F trabajo)
    {
        int tubo[2];
        if (::pipe2(tubo, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(tubo[0]);
            if (!otro.hacerse()) ::_exit(99);
            trabajo(tubo[1]);
            ::_exit(0);
        }
        ::close(tubo[1]);
        lectura_ = tubo[0];
    }
    ~DelOtro()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (lectura_ >= 0) ::close(lectura_);
    }
    DelOtro(const DelOtro&) = delete;
    DelOtro& operator=(const DelOtro&) = delete;

    // Whether it said so (one byte on the pipe) before it ended.
    bool listo() const
    {
        char c = 0;
        return lectura_ >= 0 && ::read(lectura_, &c, 1) == 1;
    }

private:
    pid_t pid_ = -1;
    int lectura_ = -1;
};

QString usuarioActual()
{
    const passwd* pw = ::getpwuid(::getuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(::getuid());
}

}  // namespace

// ~/.local/state open to another user, who exchanges the program's folder there with a link to a
// group folder of the user's as fast as the system lets them, all through the starts: every start
// refuses, naming the state home and its true owner, and none changes the folder the link leads
// to, nor makes anything in it.
TEST(VncState, AFolderSwappedForALinkOnAWayOthersMayWriteIsNeverChanged)
{
    const testsupport::OtroUsuario otro;
    if (!otro.valid()) GTEST_SKIP() << otro.error();
    const testsupport::OutsideFolder tmp(testsupport::outsidePattern(QStringLiteral("estado")));
    ASSERT_TRUE(tmp.isValid());
    ASSERT_EQ(chmodDe(tmp.path(), 0755), 0);
    const QString root = tmp.path() + "/con enlaces";
    const QString estado = root + "/casa de prueba/.local/state";
    const QString candados = estado + "/Vavazera";
    const QString grupo = root + "/carpeta del grupo";
    ASSERT_TRUE(QDir().mkpath(candados));
    ASSERT_TRUE(QDir().mkpath(grupo));
    for (const QString& f : {tmp.path() + "/con enlaces", root + "/casa de prueba", root + "/casa de prueba/.local"})
        ASSERT_EQ(chmodDe(f, 0755), 0);
    ASSERT_EQ(chmodDe(candados, 0700), 0);
    ASSERT_EQ(chmodDe(grupo, 02775), 0);
    ASSERT_EQ(chmodDe(estado, 0777), 0);

    // The other user's link beside the folder, then the exchange of the two names, again and again.
    const QByteArray e = QFile::encodeName(estado), g = QFile::encodeName(grupo);
    DelOtro cambiador(otro, [&](int listo) {
        const int dir = ::open(e.constData(), O_RDONLY | O_DIRECTORY);
        if (dir < 0 || ::symlinkat(g.constData(), dir, ".cambio") != 0) return;
        if (::write(listo, "1", 1) != 1) return;
        for (;;) ::syscall(SYS_renameat2, dir, "Vavazera", dir, ".cambio", RENAME_EXCHANGE);
    });
    ASSERT_TRUE(cambiador.listo()) << "the other user could not make the link";

    const QString dicho = "En " + estado + ", camino de " + candados +
                          ", otro usuario podría poner su propia carpeta: la pueden modificar otros usuarios (permisos 777, de " +
                          usuarioActual() + ")";
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        Camino camino(root, QStringLiteral("sleep"), {QStringLiteral("3600")});
        camino.esperarListo();
        const Camino::Fin fin = camino.esperarFin(0);
        ASSERT_TRUE(fin.termino) << fin.salida.toStdString();
        EXPECT_EQ(fin.codigo, 1);
        EXPECT_TRUE(fin.salida.contains(dicho)) << dicho.toStdString() << " no está en:\n" << fin.salida.toStdString();
        EXPECT_TRUE(fin.salida.contains(QLatin1String("chmod go-w"))) << fin.salida.toStdString();
        ASSERT_EQ(modeOf(grupo), 02775) << "the folder the link leads to was changed";
        ASSERT_EQ(QDir(grupo).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        EXPECT_TRUE(camino.nadaCorre());
    }
}

// ~/.local/state/Vavazera left open to all; meanwhile another user wrote the screen's lock there
// (theirs, naming a socket of theirs) and holds it locked, and left the program's and the
// updater's locks, a run folder of the machine's and a file at the socket's name. The start
// closes the folder, takes out all that is theirs, says so, and opens the user's own screen on the
// user's own socket, which the user's viewer reaches with the user's password.
TEST(VncState, WhatAnotherUserLeftInTheOpenFolderIsTakenOut)
{
    const testsupport::OtroUsuario otro;
    if (!otro.valid()) GTEST_SKIP() << otro.error();
    const testsupport::OutsideFolder tmp(testsupport::outsidePattern(QStringLiteral("estado")));
    ASSERT_TRUE(tmp.isValid());
    ASSERT_EQ(chmodDe(tmp.path(), 0755), 0);
    const QString root = tmp.path() + "/abierta";
    const QString candados = root + "/casa de prueba/.local/state/Vavazera";
    ASSERT_TRUE(QDir().mkpath(candados));
    for (const QString& f : {root, root + "/casa de prueba", root + "/casa de prueba/.local", root + "/casa de prueba/.local/state"})
        ASSERT_EQ(chmodDe(f, 0755), 0);
    ASSERT_EQ(chmodDe(candados, 0777), 0);
    const QString equipo = registry::machineName();
    const QString trampa = tmp.path() + "/trampa.sock";
    const QString cerrojoDeLaPantalla = candados + "/vavazera-vnc-" + equipo + ".lock";
    const QStringList suyos{cerrojoDeLaPantalla, candados + "/vavazera-" + equipo + ".lock",
                            candados + "/revamo-" + equipo + ".lock", candados + "/vavazera-vnc-" + equipo + ".sock"};
    for (const QString& f : suyos) {
        writeFile(f, (trampa + "\n").toUtf8());
        ASSERT_EQ(chmodDe(f, 0666), 0);
        ASSERT_TRUE(otro.entregar(f));
    }
    const QString corrida = candados + "/pantalla-" + equipo + ".trampa";
    ASSERT_TRUE(QDir().mkpath(corrida));
    writeFile(corrida + "/passwd", "de otro\n");
    ASSERT_EQ(chmodDe(corrida, 0777), 0);
    ASSERT_TRUE(otro.entregar(corrida + "/passwd"));
    ASSERT_TRUE(otro.entregar(corrida));
    // The screen's lock held by the other user, as a start of theirs would hold it.
    const QByteArray cerrojo = QFile::encodeName(cerrojoDeLaPantalla);
    DelOtro tenedor(otro, [&](int listo) {
        const int fd = ::open(cerrojo.constData(), O_RDWR);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(listo, "1", 1) != 1) return;
        for (;;) ::pause();
    });
    ASSERT_TRUE(tenedor.listo()) << "the other user could not hold the lock";

    Camino camino(root, QStringLiteral("sleep"), {QStringLiteral("3600")});
    const QString salida = camino.esperarListo();
    ASSERT_TRUE(camino.corre()) << salida.toStdString();
    EXPECT_FALSE(salida.contains(QStringLiteral("ya está abierto"))) << salida.toStdString();
    EXPECT_FALSE(salida.contains(trampa)) << salida.toStdString();
    for (const QString& f : suyos + QStringList{corrida}) {
        const QString dicho = "Se quitó " + f + ", que había dejado otro usuario (" + otro.nombre() + ").";
        EXPECT_TRUE(salida.contains(dicho)) << dicho.toStdString() << " no está en:\n" << salida.toStdString();
    }
    EXPECT_EQ(modeOf(candados), 0700);
    QDirIterator queda(candados, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (queda.hasNext()) {
        const QString f = queda.next();
        EXPECT_EQ(QFileInfo(f).ownerId(), ::getuid()) << f.toStdString();
    }
    const QString socket = candados + "/vavazera-vnc-" + equipo + ".sock";
    EXPECT_EQ(camino.socket(), socket);
    EXPECT_TRUE(salida.contains(socket)) << salida.toStdString();
    EXPECT_EQ(testsupport::VncUser(socket, readFile(camino.clave()).split('\n').value(0)).error(), "");
    EXPECT_TRUE(camino.terminar(true).first);
    EXPECT_TRUE(camino.nadaCorre()) << "a process of the start still runs";
}
