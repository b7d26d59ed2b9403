// The password of the program's screen with no display (scripts/vnc-road.sh, through its step
// vavazera-clave-vnc), kept only where no other user can change a name on the way to it: every
// folder from the home down to the settings folder is the user's or the system's and closed to
// other users' changes, else the start refuses, names the folder and changes nothing; the settings
// folder and the password file are the user's own and closed; nothing waits on a FIFO.

#include "support/files.h"
#include "support/other_user.h"
#include "support/own_folders.h"
#include "support/vnc_road.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <iostream>
#include <tuple>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::Camino;
using testsupport::modeOf;
using testsupport::readFile;
using testsupport::writeFile;

int chmodDe(const QString& path, int modo) { return ::chmod(QFile::encodeName(path).constData(), mode_t(modo)); }

// A folder of stand-ins first in PATH that leave a mark each time the X server is started, then run
// the real tools: the server itself, and bubblewrap when it is asked to run the server apart (the
// server then has a /tmp of its own, where a stand-in under /tmp is not seen).
QProcessEnvironment conServidorMarcado(const QString& folder)
{
    QDir().mkpath(folder + "/bin");
    const QByteArray marca = testsupport::shellQuoted(folder + "/servidor");
    const QString xvnc = QStandardPaths::findExecutable(QStringLiteral("Xvnc"));
    writeFile(folder + "/bin/Xvnc", "#!/bin/sh\n: >>" + marca + "\nexec " + testsupport::shellQuoted(xvnc) + " \"$@\"\n");
    chmodDe(folder + "/bin/Xvnc", 0700);
    const QString bwrap = QStandardPaths::findExecutable(QStringLiteral("bwrap"));
    if (!bwrap.isEmpty()) {
        writeFile(folder + "/bin/bwrap", "#!/bin/sh\nfor a in \"$@\"; do [ \"$a\" != Xvnc ] || : >>" + marca + "; done\nexec " +
                                             testsupport::shellQuoted(bwrap) + " \"$@\"\n");
        chmodDe(folder + "/bin/bwrap", 0700);
    }
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), folder + "/bin:" + qEnvironmentVariable("PATH"));
    return env;
}

// A start that must open no screen: ended by itself with code 1, its server never started, all it
// printed.
QString sinPantalla(Camino& camino, const QString& marcas)
{
    camino.esperarListo();
    const Camino::Fin fin = camino.esperarFin(0);
    EXPECT_TRUE(fin.termino) << "the start opened a screen or still waits:\n" << fin.salida.toStdString();
    EXPECT_EQ(fin.codigo, 1) << fin.salida.toStdString();
    EXPECT_FALSE(fin.salida.contains(QStringLiteral("conecte un visor"))) << fin.salida.toStdString();
    EXPECT_FALSE(QFile::exists(marcas + "/servidor")) << "the VNC server was started";
    EXPECT_TRUE(camino.nadaCorre()) << "a process of the start still runs";
    return fin.salida;
}

// A start that opens its screen, then ended with Ctrl-C; all it printed.
QString conPantalla(Camino& camino)
{
    const QString salida = camino.esperarListo();
    EXPECT_TRUE(camino.corre()) << salida.toStdString();
    EXPECT_TRUE(camino.terminar(true).first);
    EXPECT_TRUE(camino.nadaCorre()) << "a process of the start still runs";
    return salida;
}

}  // namespace

// The folders above the settings folder: one that another user could change (open to all, to a
// group, to others alone, or another user's own) is refused, named with its permissions or its
// owner; nothing is made below it, its mode is left as it is and no server starts. The user's own
// or the system's, closed to others' changes, is taken, whether under the home or, with
// XDG_CONFIG_HOME, elsewhere.
TEST(VncSecret, AFolderAboveTheSettingsFolderThatOthersMayChangeOpensNoScreen)
{
    const testsupport::OtroUsuario otro;
    QTemporaryDir tmp(QDir::temp().filePath(QStringLiteral("clave vnc XXXXXX")));
    ASSERT_TRUE(tmp.isValid());

    enum class Dueno { Propio, GrupoDeOtro, DeOtro, Enlace };
    struct Caso {
        const char* nombre;
        const char* carpeta;  // the folder tried, under the case's folder
        int modo;
        Dueno dueno;
        bool aparte;        // XDG_CONFIG_HOME "<case>/config aparte/cfg", out of the home
        const char* dicho;  // what the start says of it; null: the screen opens
    };
    const Caso casos[] = {
        {"la carpeta personal abierta a todos", "casa de prueba", 0777, Dueno::Propio, false,
         "la pueden modificar otros usuarios (permisos 0777)"},
        {"la carpeta personal abierta a los otros solos", "casa de prueba", 0703, Dueno::Propio, false,
         "la pueden modificar otros usuarios (permisos 0703)"},
        {"~/.config abierta a todos", "casa de prueba/.config", 0777, Dueno::Propio, false,
         "la pueden modificar otros usuarios (permisos 0777)"},
        {"~/.config abierta al grupo de otro usuario", "casa de prueba/.config", 0770, Dueno::GrupoDeOtro, false,
         "(permisos 0770)"},
        {"~/.config abierta a los otros solos", "casa de prueba/.config", 0757, Dueno::Propio, false,
         "la pueden modificar otros usuarios (permisos 0757)"},
        {"~/.config de otro usuario", "casa de prueba/.config", 0755, Dueno::DeOtro, false, "es de otro usuario ("},
        {"~/.config un enlace a una carpeta propia", "casa de prueba/.config", 0755, Dueno::Enlace, false,
         "es un enlace (a "},
        {"XDG_CONFIG_HOME bajo una carpeta abierta a todos", "config aparte", 0777, Dueno::Propio, true,
         "la pueden modificar otros usuarios (permisos 0777)"},
        {"~/.config privada", "casa de prueba/.config", 0700, Dueno::Propio, false, nullptr},
        {"~/.config que otros leen", "casa de prueba/.config", 0755, Dueno::Propio, false, nullptr},
        {"la carpeta personal que otros leen", "casa de prueba", 0755, Dueno::Propio, false, nullptr},
        {"XDG_CONFIG_HOME bajo una carpeta que otros leen", "config aparte", 0755, Dueno::Propio, true, nullptr},
    };
    QStringList sinProbar;
    int n = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        if (caso.dueno != Dueno::Propio && caso.dueno != Dueno::Enlace && !otro.valid()) {
            sinProbar << QString::fromUtf8(caso.nombre);
            continue;
        }
        const QString root = tmp.path() + "/caso " + QString::number(++n);
        const QString carpeta = root + "/" + QString::fromUtf8(caso.carpeta);
        const QString config = caso.aparte ? root + "/config aparte/cfg" : root + "/casa de prueba/.config";
        const QString ajustes = config + "/Vavazera";
        ASSERT_TRUE(QDir().mkpath(root + "/casa de prueba/.config"));
        ASSERT_EQ(chmodDe(root + "/casa de prueba", 0755), 0);
        if (caso.dueno == Dueno::Enlace) {
            ASSERT_TRUE(QDir().rmdir(carpeta));
            ASSERT_TRUE(QDir().mkpath(root + "/la de verdad"));
            ASSERT_EQ(chmodDe(root + "/la de verdad", caso.modo), 0);
            ASSERT_TRUE(QFile::link(root + "/la de verdad", carpeta));
        } else {
            ASSERT_TRUE(QDir().mkpath(carpeta));
            ASSERT_EQ(chmodDe(carpeta, caso.modo), 0);
        }
        if (caso.dueno == Dueno::GrupoDeOtro) {
            ASSERT_EQ(::chown(QFile::encodeName(carpeta).constData(), -1, otro.gid()), 0);
        }
        if (caso.dueno == Dueno::DeOtro) {
            ASSERT_TRUE(otro.entregar(carpeta));
        }

        QProcessEnvironment entorno = conServidorMarcado(root + "/herramientas");
        if (caso.aparte) entorno.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        // The locks in a state home out of the home, private: a home others may change is refused
        // by the lock folder's own check before the password's folders are reached.
        ASSERT_TRUE(QDir().mkpath(root + "/estado aparte"));
        ASSERT_EQ(chmodDe(root + "/estado aparte", 0700), 0);
        entorno.insert(QStringLiteral("XDG_STATE_HOME"), root + "/estado aparte");
        Camino camino(root, QStringLiteral("sleep"), {QStringLiteral("3600")}, entorno);
        if (!caso.dicho) {
            const QString salida = conPantalla(camino);
            EXPECT_EQ(modeOf(ajustes + "/clave-vnc"), 0600) << salida.toStdString();
            EXPECT_EQ(modeOf(carpeta), caso.modo);
            continue;
        }
        const QString salida = sinPantalla(camino, root + "/herramientas");
        for (const QString& dicho : {carpeta + " ", QString::fromUtf8(caso.dicho), QStringLiteral("y la pantalla no se abrió.")})
            EXPECT_TRUE(salida.contains(dicho)) << dicho.toStdString() << " no está en:\n" << salida.toStdString();
        if (caso.dueno == Dueno::GrupoDeOtro) {
            const group* g = ::getgrgid(otro.gid());
            ASSERT_NE(g, nullptr);
            EXPECT_TRUE(salida.contains(QStringLiteral("del grupo %1 ").arg(QString::fromLocal8Bit(g->gr_name))))
                << salida.toStdString();
        }
        if (caso.dueno == Dueno::DeOtro) {
            EXPECT_TRUE(salida.contains(QStringLiteral("(%1)").arg(otro.nombre()))) << salida.toStdString();
        }
        // Left as it was, and nothing made below it.
        EXPECT_EQ(modeOf(caso.dueno == Dueno::Enlace ? root + "/la de verdad" : carpeta), caso.modo);
        EXPECT_FALSE(QFileInfo::exists(ajustes)) << "made below a refused folder";
        if (caso.dueno == Dueno::Enlace) {
            EXPECT_TRUE(QDir(root + "/la de verdad").isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        }
    }
    if (!sinProbar.isEmpty())
        GTEST_SKIP() << "only root makes another user of the machine; not tried: "
                     << sinProbar.join(QLatin1String(", ")).toStdString();
}

// The settings folder and the password file: another user's file at the password's name is never
// read, even by root; a FIFO there is refused at once; a link is never followed; a file the group
// or others alone may read, or a folder open to others alone (no group bit), is closed and said
// so; a first start makes all it writes private, and leaves the program the user's own mask.
TEST(VncSecret, ThePasswordFileIsAPrivateFileOfTheUsersOwn)
{
    const testsupport::OtroUsuario otro;
    QTemporaryDir tmp(QDir::temp().filePath(QStringLiteral("clave vnc XXXXXX")));
    ASSERT_TRUE(tmp.isValid());

    enum class Archivo { Ninguno, Propio, DeOtro, Fifo, Enlace };
    struct Caso {
        const char* nombre;
        Archivo archivo;
        int modoArchivo;
        int modoCarpeta;
        const char* dicho;  // what the start says
        bool abre;          // whether the screen opens
    };
    const Caso casos[] = {
        {"una clave de otro usuario, privada", Archivo::DeOtro, 0600, 0700,
         "no es un archivo común de este usuario: la clave no se leyó. Bórrelo y se creará otra.", false},
        {"un FIFO", Archivo::Fifo, 0600, 0700, "no es un archivo común de este usuario", false},
        {"un enlace a un archivo propio", Archivo::Enlace, 0600, 0700, "no es un archivo común de este usuario", false},
        {"una clave que leen los otros solos", Archivo::Propio, 0604, 0700,
         "se podía leer por otros usuarios: ahora solo el suyo puede leerlo.", true},
        {"una clave que lee el grupo (escrita con la máscara 027)", Archivo::Propio, 0640, 0700,
         "se podía leer por otros usuarios: ahora solo el suyo puede leerlo.", true},
        {"la carpeta abierta a los otros solos", Archivo::Propio, 0600, 0757,
         "lo podían modificar otros usuarios: ahora solo el suyo puede entrar.", true},
        {"la carpeta que los otros solos escriben y cruzan", Archivo::Propio, 0600, 0703,
         "lo podían modificar otros usuarios: ahora solo el suyo puede entrar.", true},
        {"primer arranque", Archivo::Ninguno, 0, 0, "(creada ahora;", true},
    };
    int n = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        if (caso.archivo == Archivo::DeOtro && !otro.valid()) {
            std::cout << "not tried (only root makes another user): " << caso.nombre << "\n";
            continue;
        }
        const QString root = tmp.path() + "/caso " + QString::number(++n);
        const QString clave = Camino::claveEn(root);
        const QString carpeta = QFileInfo(clave).path();
        ASSERT_TRUE(QDir().mkpath(root + "/casa de prueba"));
        ASSERT_EQ(chmodDe(root + "/casa de prueba", 0755), 0);
        if (caso.archivo != Archivo::Ninguno) {
            ASSERT_TRUE(QDir().mkpath(carpeta));
            ASSERT_EQ(chmodDe(carpeta, caso.modoCarpeta), 0);
        }
        switch (caso.archivo) {
        case Archivo::Ninguno:
            break;
        case Archivo::Propio:
        case Archivo::DeOtro:
            writeFile(clave, "propia1\n");
            ASSERT_EQ(chmodDe(clave, caso.modoArchivo), 0);
            if (caso.archivo == Archivo::DeOtro) {
                ASSERT_TRUE(otro.entregar(clave));
            }
            break;
        case Archivo::Fifo:
            ASSERT_EQ(::mkfifo(QFile::encodeName(clave).constData(), 0600), 0);
            break;
        case Archivo::Enlace:
            writeFile(root + "/propia", "propia1\n");
            ASSERT_EQ(chmodDe(root + "/propia", 0600), 0);
            ASSERT_TRUE(QFile::link(root + "/propia", clave));
            break;
        }
        const QString marcas = root + "/herramientas";
        const QProcessEnvironment entorno = conServidorMarcado(marcas);
        // The program records the mask it was started with.
        const testsupport::ScopedUmask mascara(022);
        Camino camino(root, QStringLiteral("sh"),
                      {QStringLiteral("-c"), QStringLiteral("umask >\"$0\"; exec sleep 3600"), root + "/mascara"}, entorno);
        if (!caso.abre) {
            const QString salida = sinPantalla(camino, marcas);
            EXPECT_TRUE(salida.contains(clave + " " + QString::fromUtf8(caso.dicho))) << salida.toStdString();
            if (caso.archivo == Archivo::DeOtro) {
                EXPECT_EQ(modeOf(clave), 0600);
                EXPECT_EQ(QFileInfo(clave).ownerId(), otro.uid());
            }
            if (caso.archivo == Archivo::Enlace) {
                EXPECT_EQ(modeOf(root + "/propia"), 0600);
            }
            continue;
        }
        const QString salida = camino.esperarListo();
        EXPECT_TRUE(salida.contains(QString::fromUtf8(caso.dicho))) << salida.toStdString();
        EXPECT_EQ(modeOf(clave), 0600);
        EXPECT_EQ(modeOf(carpeta), caso.modoCarpeta == 0 || (caso.modoCarpeta & 022) ? 0700 : caso.modoCarpeta);
        if (caso.archivo == Archivo::Ninguno) {
            EXPECT_EQ(modeOf(root + "/casa de prueba/.config"), 0700);
            EXPECT_EQ(readFile(clave).size(), 9);
            EXPECT_EQ(QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{QStringLiteral("clave-vnc")});
        } else {
            EXPECT_EQ(readFile(clave), "propia1\n");
        }
        // Whole: the shell makes the file before it writes the line.
        for (const QDeadlineTimer limite(Camino::kLimite); !readFile(root + "/mascara").endsWith('\n') && !limite.hasExpired();)
            QThread::msleep(50);
        EXPECT_EQ(readFile(root + "/mascara").trimmed(), "0022");
        // What the start wrote while it runs (its lock, its run folder, the server's password file)
        // is private from the first byte, whatever the mask it was started with.
        QDirIterator escritos(root + "/casa de prueba/.local/state/Vavazera", QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                              QDirIterator::Subdirectories);
        int vistos = 0;
        while (escritos.hasNext()) {
            const QString f = escritos.next();
            ++vistos;
            EXPECT_EQ(modeOf(f) & 077, 0) << f.toStdString() << " " << std::oct << modeOf(f);
        }
        EXPECT_GT(vistos, 2);
        conPantalla(camino);
    }
}

// The step as an ordinary user, whose folders above lie in a folder of the system's (root's,
// closed to others): taken; the same folder given to yet another user: refused.
TEST(VncSecret, AFolderOfTheSystemAboveIsTakenForAnOrdinaryUser)
{
    const testsupport::OtroUsuario usuario, tercero;
    if (!usuario.valid() || !tercero.valid()) GTEST_SKIP() << "only root makes other users of the machine";
    // Where the user reaches the step and the home.
    const testsupport::OutsideFolder tmp(testsupport::outsidePattern(QStringLiteral("clave")));
    ASSERT_TRUE(tmp.isValid());
    ASSERT_EQ(chmodDe(tmp.path(), 0755), 0);
    const QString paso = tmp.path() + "/vavazera-clave-vnc";
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("VZ_PROGRAM_DIR") + "/vavazera-clave-vnc", paso));
    ASSERT_EQ(chmodDe(paso, 0755), 0);
    const QString casa = tmp.path() + "/casa de prueba";
    const QString config = casa + "/.config";
    ASSERT_TRUE(QDir().mkpath(config + "/Vavazera"));
    ASSERT_EQ(chmodDe(config, 0755), 0);
    ASSERT_TRUE(usuario.entregar(casa));
    ASSERT_TRUE(usuario.entregar(config + "/Vavazera"));

    // The step's exit code, what it printed, and what it handed on descriptor 3, as `usuario`.
    const auto correr = [&] {
        QProcess p;
        p.setProcessEnvironment(QProcessEnvironment());
        p.setChildProcessModifier([&] {
            if (!usuario.hacerse()) ::_exit(99);
        });
        p.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\" 3>&1 1>&2"), paso, casa, config + "/Vavazera"});
        EXPECT_TRUE(p.waitForFinished(Camino::kLimite));
        return std::tuple(p.exitCode(), QString::fromUtf8(p.readAllStandardError()), p.readAllStandardOutput());
    };
    {
        SCOPED_TRACE("~/.config del sistema, cerrada");
        const auto [codigo, salida, entregada] = correr();
        EXPECT_EQ(codigo, 0) << salida.toStdString();
        EXPECT_TRUE(entregada.startsWith("nueva\n")) << entregada.toStdString();
        EXPECT_EQ(QFileInfo(config + "/Vavazera/clave-vnc").ownerId(), usuario.uid());
    }
    {
        SCOPED_TRACE("~/.config de otro usuario, cerrada");
        ASSERT_TRUE(tercero.entregar(config));
        const auto [codigo, salida, entregada] = correr();
        EXPECT_EQ(codigo, 1) << salida.toStdString();
        EXPECT_TRUE(salida.contains(config + " es de otro usuario (" + tercero.nombre() + ")")) << salida.toStdString();
        EXPECT_TRUE(entregada.isEmpty());
    }
}
