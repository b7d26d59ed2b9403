// The screen's state folder (scripts/vnc-road.sh, through vavazera-clave-vnc --estado) against
// another user of the machine: a folder above it that they may write is refused before anything
// is changed, however fast they swap names in it; and what they left in the folder while it was
// open (a lock of the screen's they hold, naming a socket of theirs, the program's and the
// updater's locks, a run folder, a file at the socket's name), and what of the user's own they
// could open then, is taken out, so the start opens the user's own screen and never sends the
// user's viewer to them; what cannot be taken out keeps the screen from opening.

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
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <iostream>
#include <memory>
#include <utility>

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

// `otro` holding the lock file `path` (flock, exclusive), as a start of theirs would, until the
// object goes; null when they could not take it.
std::unique_ptr<DelOtro> cerrojoDeOtro(const testsupport::OtroUsuario& otro, const QString& path)
{
    const QByteArray cerrojo = QFile::encodeName(path);
    auto tenedor = std::make_unique<DelOtro>(otro, [cerrojo](int listo) {
        const int fd = ::open(cerrojo.constData(), O_RDWR);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(listo, "1", 1) != 1) return;
        for (;;) ::pause();
    });
    return tenedor->listo() ? std::move(tenedor) : nullptr;
}

// The state folder of a start on `root` (its home's), made with the folders above it open to all
// for reading, as a home is; empty when it could not be made.
QString carpetaDeEstado(const QString& root)
{
    const QString candados = root + "/casa de prueba/.local/state/Vavazera";
    if (!QDir().mkpath(candados)) return QString();
    const QString casa = root + "/casa de prueba";
    for (const QString& f : {root, casa, casa + "/.local", casa + "/.local/state"})
        if (chmodDe(f, 0755) != 0) return QString();
    return candados;
}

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
// updater's locks, a run folder of the machine's, a file at the socket's name and one whose name
// would drive the user's terminal. The start closes the folder, takes out all that is theirs, says
// so (every name on one line, as plain text), and opens the user's own screen on the user's own
// socket, which the user's viewer reaches with the user's password.
TEST(VncState, WhatAnotherUserLeftInTheOpenFolderIsTakenOut)
{
    const testsupport::OtroUsuario otro;
    if (!otro.valid()) GTEST_SKIP() << otro.error();
    const testsupport::OutsideFolder tmp(testsupport::outsidePattern(QStringLiteral("estado")));
    ASSERT_TRUE(tmp.isValid());
    ASSERT_EQ(chmodDe(tmp.path(), 0755), 0);
    const QString root = tmp.path() + "/abierta";
    const QString candados = carpetaDeEstado(root);
    ASSERT_FALSE(candados.isEmpty());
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
    // A name chosen to reach the user's terminal: an escape sequence, a bell and a line break.
    const QString raro = candados + "/" + QString::fromLatin1("a\x1b[31mb\x07" "c\nd");
    writeFile(raro, QByteArray());
    ASSERT_TRUE(otro.entregar(raro));
    // The screen's lock held by the other user, as a start of theirs would hold it.
    const auto tenedor = cerrojoDeOtro(otro, cerrojoDeLaPantalla);
    ASSERT_TRUE(tenedor) << "the other user could not hold the lock";

    Camino camino(root, QStringLiteral("sleep"), {QStringLiteral("3600")});
    const QString salida = camino.esperarListo();
    ASSERT_TRUE(camino.corre()) << salida.toStdString();
    EXPECT_FALSE(salida.contains(QStringLiteral("ya está abierto"))) << salida.toStdString();
    EXPECT_FALSE(salida.contains(trampa)) << salida.toStdString();
    for (const QString& f : suyos + QStringList{corrida}) {
        const QString dicho = "Se quitó " + f + ", que había dejado otro usuario (" + otro.nombre() + ").";
        EXPECT_TRUE(salida.contains(dicho)) << dicho.toStdString() << " no está en:\n" << salida.toStdString();
    }
    // Said on one line, each control character given as '?', and none of them printed.
    const QString dichoRaro =
        "Se quitó " + candados + "/a?[31mb?c?d, que había dejado otro usuario (" + otro.nombre() + ").";
    EXPECT_TRUE(salida.contains(dichoRaro)) << dichoRaro.toStdString() << " no está en:\n" << salida.toStdString();
    EXPECT_FALSE(salida.contains(QChar(0x1b)) || salida.contains(QChar(0x07))) << salida.toStdString();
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

// ~/.local/state/Vavazera left open to a group (0770), another user's own, with the user's screen
// lock in it open to that group too (0660): that user, a member of the group, wrote a socket of no
// one's in the lock and holds it locked. The lock is the user's own, but it was open to others
// while the folder was: the start closes the folder, takes the lock out and opens the user's own
// screen, never saying the program is open nor naming that socket.
TEST(VncState, WhatTheFoldersGroupCouldOpenIsTakenOut)
{
    const testsupport::OtroUsuario otro;
    if (!otro.valid()) GTEST_SKIP() << otro.error();
    const testsupport::OutsideFolder tmp(testsupport::outsidePattern(QStringLiteral("estado")));
    ASSERT_TRUE(tmp.isValid());
    ASSERT_EQ(chmodDe(tmp.path(), 0755), 0);
    const QString root = tmp.path() + "/abierta al grupo";
    const QString candados = carpetaDeEstado(root);
    ASSERT_FALSE(candados.isEmpty());
    const QString trampa = tmp.path() + "/trampa.sock";
    const QString cerrojoDeLaPantalla = candados + "/vavazera-vnc-" + registry::machineName() + ".lock";
    writeFile(cerrojoDeLaPantalla, (trampa + "\n").toUtf8());
    for (const auto& [f, modo] : {std::pair(candados, 0770), std::pair(cerrojoDeLaPantalla, 0660)}) {
        ASSERT_EQ(::chown(QFile::encodeName(f).constData(), ::getuid(), otro.gid()), 0);
        ASSERT_EQ(chmodDe(f, mode_t(modo)), 0);
    }
    const QByteArray cerrojo = QFile::encodeName(cerrojoDeLaPantalla);
    struct stat suyo = {};
    ASSERT_EQ(::stat(cerrojo.constData(), &suyo), 0);
    const auto tenedor = cerrojoDeOtro(otro, cerrojoDeLaPantalla);
    ASSERT_TRUE(tenedor) << "the group's member could not hold the lock";

    Camino camino(root, QStringLiteral("sleep"), {QStringLiteral("3600")});
    const QString salida = camino.esperarListo();
    ASSERT_TRUE(camino.corre()) << salida.toStdString();
    EXPECT_FALSE(salida.contains(QStringLiteral("ya está abierto"))) << salida.toStdString();
    EXPECT_FALSE(salida.contains(trampa)) << salida.toStdString();
    EXPECT_EQ(modeOf(candados), 0700);
    // The lock the start holds is a new one, the user's alone (the one held stays open while it is
    // held, so its number is not given to another file).
    struct stat nuevo = {};
    ASSERT_EQ(::stat(cerrojo.constData(), &nuevo), 0);
    EXPECT_NE(nuevo.st_ino, suyo.st_ino) << "the lock the group could open was kept";
    EXPECT_EQ(nuevo.st_mode & 077, 0u);
    const QString socket = candados + "/vavazera-vnc-" + registry::machineName() + ".sock";
    EXPECT_EQ(camino.socket(), socket);
    EXPECT_TRUE(salida.contains(socket)) << salida.toStdString();
    EXPECT_TRUE(camino.terminar(true).first);
    EXPECT_TRUE(camino.nadaCorre()) << "a process of the start still runs";
}

// A start as an ordinary user whose state folder was left open to all (0777): another user made a
// folder of theirs there, open to all and sticky (1777), holding a link of theirs to a folder of
// the user's own. No one but its owner removes a name from a sticky folder, so the start cannot
// take that folder out: it refuses, naming the folder and its owner, and opens no screen; the link
// is never followed, and the user's folder it leads to keeps all it held.
TEST(VncState, WhatCannotBeTakenOutOfTheOpenFolderOpensNoScreen)
{
    const testsupport::OtroUsuario usuario, otro;
    if (!usuario.valid() || !otro.valid()) GTEST_SKIP() << (usuario.valid() ? otro : usuario).error();
    const testsupport::OutsideFolder tmp(testsupport::outsidePattern(QStringLiteral("estado")));
    ASSERT_TRUE(tmp.isValid());
    ASSERT_EQ(chmodDe(tmp.path(), 0755), 0);
    // The start's whole root is given to the user as it starts: the state home lies beside it, so
    // that what the other user left in it stays theirs.
    const QString root = tmp.path() + "/como usuario";
    const QString estado = tmp.path() + "/estado del usuario";
    const QString candados = estado + "/Vavazera";
    const QString ajena = candados + "/de otro";
    const QString propia = root + "/casa de prueba/documentos";
    ASSERT_TRUE(QDir().mkpath(ajena));
    ASSERT_TRUE(QDir().mkpath(propia));
    const QList<std::pair<QString, QByteArray>> archivos{{"declaración.txt", "del usuario\n"},
                                                         {"otra.txt", "también\n"}};
    for (const auto& [nombre, contenido] : archivos) writeFile(propia + "/" + nombre, contenido);
    ASSERT_TRUE(QFile::link(propia, ajena + "/enlace"));
    for (const QString& f : {estado, candados}) ASSERT_TRUE(usuario.entregar(f));
    for (const QString& f : {ajena, ajena + "/enlace"}) ASSERT_TRUE(otro.entregar(f));
    ASSERT_EQ(chmodDe(estado, 0755), 0);
    ASSERT_EQ(chmodDe(candados, 0777), 0);
    ASSERT_EQ(chmodDe(ajena, 01777), 0);

    QProcessEnvironment entorno;
    entorno.insert(QStringLiteral("XDG_STATE_HOME"), estado);
    testsupport::Aparte aparte;
    aparte.usuario = &usuario;
    Camino camino(root, QStringLiteral("sleep"), {QStringLiteral("3600")}, entorno, 0, aparte);
    camino.esperarListo();
    const Camino::Fin fin = camino.esperarFin(0);
    ASSERT_TRUE(fin.termino) << fin.salida.toStdString();
    EXPECT_EQ(fin.codigo, 1) << fin.salida.toStdString();
    const QString dicho = ajena + " es de " + otro.nombre() +
                          " y quedó de cuando otros usuarios podían escribir en esa carpeta; no se pudo quitar, y "
                          "la pantalla no se abrió. Pídale al administrador del equipo que lo borre, o indique otra "
                          "carpeta de estado en XDG_STATE_HOME.\n";
    EXPECT_EQ(fin.salida.toStdString(), dicho.toStdString());
    EXPECT_TRUE(camino.nadaCorre()) << "a process of the start still runs";
    EXPECT_EQ(QFileInfo(ajena + "/enlace").symLinkTarget(), propia);
    QStringList nombres;
    for (const auto& [nombre, contenido] : archivos) {
        nombres << nombre;
        EXPECT_EQ(readFile(propia + "/" + nombre).toStdString(), contenido.toStdString()) << nombre.toStdString();
    }
    const QStringList quedan =
        QDir(propia).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_EQ(quedan.join(", ").toStdString(), nombres.join(", ").toStdString());
}
