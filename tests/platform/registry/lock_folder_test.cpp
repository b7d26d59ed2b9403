// The lock folder as the program finds it (registry::lockFolder()), as the screen's step finds it
// (vavazera-clave-vnc --estado, run as the road runs it) and as the password's step judges the
// same folder: one answer in every environment a start can meet; and the machine's name in the
// locks' names, the same for the program and the step.

#include "platform/ownfolder/OwnFolder.h"
#include "platform/registry/UserFolder.h"
#include "support/environment.h"
#include "support/other_user.h"
#include "support/own_folders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::ScopedEnv;

QString paso() { return qEnvironmentVariable("VZ_PROGRAM_DIR") + QStringLiteral("/vavazera-clave-vnc"); }

int modo(const QString& path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

bool hacerCarpeta(const QString& path, mode_t mode)
{
    return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Every name under `base` with its kind, owner and mode: what a refused start must leave as it was.
std::map<std::string, std::string> arbol(const QString& base)
{
    std::map<std::string, std::string> out;
    QDirIterator it(base, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        struct stat st = {};
        if (::lstat(QFile::encodeName(f).constData(), &st) == 0)
            out[f.toStdString()] = QStringLiteral("%1 %2 %3").arg(st.st_mode, 0, 8).arg(st.st_uid).arg(st.st_gid).toStdString();
    }
    return out;
}

// What one caller answered: the folder found ("" when none), and what it said.
struct Respuesta {
    QString carpeta;
    QString dicho;
    QStringList lineas;  // the step's answer, a line each
};

// A program run in `cwd`, as `como` when given, with this process's environment and mask; its
// descriptor 3 read as its standard output, its own standard output and error together.
Respuesta correr(const testsupport::OtroUsuario* como, const QString& cwd, const QStringList& args, int* codigo)
{
    QProcess p;
    p.setWorkingDirectory(cwd);
    if (como)
        p.setChildProcessModifier([como] {
            if (!como->hacerse()) ::_exit(99);
        });
    p.start(QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\" 3>&1 1>&2")} + args);
    Respuesta r;
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) {
        r.dicho = QStringLiteral("<no terminó>");
        *codigo = -1;
        return r;
    }
    *codigo = p.exitCode();
    r.dicho = QString::fromUtf8(p.readAllStandardError());
    r.lineas = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    return r;
}

// The screen's step, as the road runs it: the state folder it hands on, or what it said.
Respuesta delPaso(const testsupport::OtroUsuario* como, const QString& pasoDado, const QString& cwd)
{
    int codigo = 0;
    Respuesta r = correr(como, cwd, {pasoDado, QStringLiteral("--estado")}, &codigo);
    if (codigo == 0) r.carpeta = r.lineas.value(0);
    return r;
}

// The program's, in this process or, as `como`, in a forked one.
Respuesta delPrograma(const testsupport::OtroUsuario* como, const QString& cwd)
{
    Respuesta r;
    const QString antes = QDir::currentPath();
    QDir::setCurrent(cwd);
    if (!como) {
        r.carpeta = registry::lockFolder();
    } else {
        int tubo[2];
        if (::pipe(tubo) != 0) return r;
        const pid_t hijo = ::fork();
        if (hijo == 0) {
            ::close(tubo[0]);
            if (!como->hacerse()) ::_exit(99);
            const QByteArray hallada = QFile::encodeName(registry::lockFolder());
            const bool escrito = ::write(tubo[1], hallada.constData(), size_t(hallada.size())) == hallada.size();
            ::_exit(escrito ? 0 : 1);
        }
        ::close(tubo[1]);
        QFile leido;
        if (leido.open(tubo[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) r.carpeta = QFile::decodeName(leido.readAll());
        int status = 0;
        ::waitpid(hijo, &status, 0);
    }
    QDir::setCurrent(antes);
    return r;
}

}  // namespace

// One table of environments: the state folder (missing, open to the group or to others alone, a
// link, another user's, a file, under a relative XDG_STATE_HOME that does not count, under an
// absolute one, in a folder of another user's, below a folder others may write, another user's or a
// link, a home open to its group, a relative HOME, made under a mask that would leave it open, a
// home not made yet, paths with "." or ".." parts, another user's link where a way outside the home
// starts or above the home, the user's own link below where it starts, open with a lock inside,
// links of the user's at the locks' names) and the session's runtime folder (private, open to
// others, another user's, a link, behind a link, with a ".." part, none). For each, the program,
// the screen's step and the password's step over the same folder give one answer: the same folder,
// closed to everyone else, or a refusal naming the same folder on the way and what the user can
// do; and a refusal changes and makes nothing. The screen's step hands the program the session's
// runtime folder only when it reaches a private one as the state folder is reached, else the state
// folder.
TEST(LockFolder, TheProgramAndTheStepsFindTheSameFolder)
{
    const testsupport::OtroUsuario otro;
    enum class Runtime { Privada, AbiertaAOtros, DeOtro, Enlace, EnlaceDeOtro, TrasEnlaceDeOtro, TrasEnlacePropio,
                         ConPuntos, Ninguna };
    enum class Estado { Falta, AbiertaAlGrupo, AbiertaAOtros, Enlace, DeOtro, Archivo, Relativo, Absoluto, EnAjena,
                        ArribaAbierta, ArribaPegajosa, ArribaSoloOtros, ArribaDeOtro, CasaDelGrupo, CasaEnlace,
                        ArribaEnlace, CasaRelativa, SinCasa, EnlaceDebajo, AbiertaConCandado, DosPuntos, Punto,
                        CasaConPuntos, EnlaceDeOtroFuera, EnlacePropioFuera, CasaTrasEnlaceDeOtro, CandadosEnlazados };
    // The advice a refusal over a folder others may write gives: to close it, or, for a folder
    // where each user keeps their own (sticky), to choose another.
    enum class Consejo { Ninguno, Cerrarla, OtraCarpeta };
    struct Caso {
        const char* nombre;
        Runtime runtime;
        Estado estado;
        const char* nombrada;  // "" when a folder is found, else the folder the refusal names
        mode_t mascara = 022;
        Consejo consejo = Consejo::Ninguno;
        // What the screen's and the password's steps' refusals say besides ("<base>" the
        // environment's folder, "<otro>" the other user's name).
        const char* dice = "";
        const char* diceClave = "";
    };
    const char* const porOtros = "la pueden modificar otros usuarios (permisos 777, de ";
    const char* const porElGrupo = "la pueden modificar los usuarios del grupo ";
    const char* const conPuntos =
        " tiene partes \".\" o \"..\", que el sistema resuelve a través de los enlaces y no como se leen: Vavazera "
        "guarda lo que dice si ya está abierto solo en una carpeta propia de este usuario, y la pantalla no se abrió. "
        "Indique la carpeta de estado (XDG_STATE_HOME) y la personal (HOME) sin ellas.\n";
    const char* const conPuntosClave =
        " tiene partes \".\" o \"..\", que el sistema resuelve a través de los enlaces y no como se leen: la pantalla "
        "VNC no se abrió. Indique la carpeta de configuración (XDG_CONFIG_HOME) y la personal (HOME) sin ellas.\n";
    const char* const enlaceDebajo = " es un enlace (a <base>/privada), no una carpeta";
    const Caso casos[] = {
        {"runtime privada", Runtime::Privada, Estado::Falta, ""},
        {"runtime abierta solo a los otros (0705)", Runtime::AbiertaAOtros, Estado::Falta, ""},
        {"runtime de otro usuario", Runtime::DeOtro, Estado::Falta, ""},
        {"runtime un enlace a una carpeta privada", Runtime::Enlace, Estado::Falta, ""},
        {"runtime un enlace de otro usuario a una carpeta privada", Runtime::EnlaceDeOtro, Estado::Falta, ""},
        {"runtime privada tras un enlace de otro usuario", Runtime::TrasEnlaceDeOtro, Estado::Falta, ""},
        {"runtime privada tras un enlace propio, que se sigue", Runtime::TrasEnlacePropio, Estado::Falta, ""},
        {"runtime privada nombrada con una parte \"..\"", Runtime::ConPuntos, Estado::Falta, ""},
        {"sin runtime, sin carpeta de estado", Runtime::Ninguna, Estado::Falta, ""},
        {"sin carpeta de estado, con la máscara 002", Runtime::Ninguna, Estado::Falta, "", 002},
        {"sin casa todavía", Runtime::Ninguna, Estado::SinCasa, ""},
        {"carpeta de estado abierta al grupo (0770)", Runtime::Ninguna, Estado::AbiertaAlGrupo, ""},
        {"carpeta de estado abierta solo a los otros (0707)", Runtime::Ninguna, Estado::AbiertaAOtros, ""},
        {"carpeta de estado abierta, con runtime privada", Runtime::Privada, Estado::AbiertaAlGrupo, ""},
        {"carpeta de estado que los otros leen (0755), con un candado propio", Runtime::Ninguna, Estado::AbiertaConCandado, ""},
        {"enlaces propios en los nombres de los candados", Runtime::Ninguna, Estado::CandadosEnlazados, ""},
        {"carpeta de estado un enlace a una carpeta privada", Runtime::Ninguna, Estado::Enlace, "propia"},
        {"carpeta de estado de otro usuario", Runtime::Ninguna, Estado::DeOtro, "propia"},
        {"carpeta de estado de otro usuario, con runtime privada", Runtime::Privada, Estado::DeOtro, "propia"},
        {"un archivo en lugar de la carpeta de estado", Runtime::Ninguna, Estado::Archivo, "propia"},
        {"XDG_STATE_HOME relativo, que no cuenta", Runtime::Ninguna, Estado::Relativo, ""},
        {"XDG_STATE_HOME absoluto", Runtime::Ninguna, Estado::Absoluto, ""},
        {"XDG_STATE_HOME en una carpeta de otro usuario abierta a todos", Runtime::Ninguna, Estado::EnAjena, "ajena"},
        // Paths the system resolves through the links before their "." and "..", not as they read.
        {"XDG_STATE_HOME con una parte \"..\"", Runtime::Ninguna, Estado::DosPuntos, "propia", 022, Consejo::Ninguno,
         conPuntos, conPuntosClave},
        {"XDG_STATE_HOME con una parte \".\"", Runtime::Ninguna, Estado::Punto, "propia", 022, Consejo::Ninguno, conPuntos,
         conPuntosClave},
        {"HOME con una parte \"..\"", Runtime::Ninguna, Estado::CasaConPuntos, "propia", 022, Consejo::Ninguno, conPuntos,
         conPuntosClave},
        // The folders on the way, where another user could put their own folder in its place.
        {"~/.local/state abierta a todos (0777)", Runtime::Ninguna, Estado::ArribaAbierta, "estado", 022, Consejo::Cerrarla,
         porOtros},
        {"~/.local/state abierta a todos con el bit pegajoso (1777)", Runtime::Ninguna, Estado::ArribaPegajosa, "estado", 022,
         Consejo::OtraCarpeta},
        {"~/.local/state abierta a los otros, no al grupo (0757)", Runtime::Ninguna, Estado::ArribaSoloOtros, "estado", 022,
         Consejo::Cerrarla},
        {"la casa un enlace a una carpeta propia", Runtime::Ninguna, Estado::CasaEnlace, ""},
        {"~/.local un enlace a una carpeta propia", Runtime::Ninguna, Estado::ArribaEnlace, "local"},
        {"~/.local/state de otro usuario", Runtime::Ninguna, Estado::ArribaDeOtro, "estado"},
        {"la casa abierta al grupo (0775), con runtime privada", Runtime::Privada, Estado::CasaDelGrupo, "casa", 022,
         Consejo::Cerrarla, porElGrupo},
        {"HOME relativo: la casa del sistema", Runtime::Ninguna, Estado::CasaRelativa, ""},
        // Outside the home the first folder is followed as the system finds it, the rest never.
        {"XDG_STATE_HOME fuera de la casa, con un enlace propio debajo de su primera carpeta", Runtime::Ninguna,
         Estado::EnlaceDebajo, "enlace", 022, Consejo::Ninguno, enlaceDebajo, enlaceDebajo},
        // A home in a folder open to all (as one in /tmp), and XDG_STATE_HOME beside it a link.
        {"XDG_STATE_HOME un enlace de otro usuario junto a la casa, en una carpeta pegajosa", Runtime::Ninguna,
         Estado::EnlaceDeOtroFuera, "publica", 022, Consejo::Ninguno,
         ", camino de <base>/publica/enlace/Vavazera, otro usuario podría poner su propia carpeta: es un enlace de otro "
         "usuario (<otro>, a <base>/privada), que puede llevar a otro lugar en cualquier momento: Vavazera guarda lo que "
         "dice si ya está abierto solo en una carpeta propia de este usuario, y la pantalla no se abrió. Indique una "
         "carpeta de estado (XDG_STATE_HOME) a la que se llegue sin enlaces de otros usuarios.\n",
         " es un enlace de otro usuario (<otro>, a <base>/privada), que puede llevar a otro lugar en cualquier momento: "
         "la clave de la pantalla VNC se guarda solo bajo carpetas de este usuario o del sistema que ningún otro usuario "
         "puede modificar, y la pantalla no se abrió. Elija una carpeta de configuración (XDG_CONFIG_HOME) a la que se "
         "llegue sin enlaces de otros usuarios.\n"},
        {"XDG_STATE_HOME un enlace propio junto a la casa, en una carpeta pegajosa: se sigue", Runtime::Ninguna,
         Estado::EnlacePropioFuera, ""},
        {"la casa tras un enlace de otro usuario", Runtime::Ninguna, Estado::CasaTrasEnlaceDeOtro, "de otro", 022,
         Consejo::Ninguno, "es un enlace de otro usuario (<otro>, a <base>/real)",
         "es un enlace de otro usuario (<otro>, a <base>/real)"},
    };
    const QString equipo = registry::machineName();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const bool conOtro = c.runtime == Runtime::DeOtro || c.runtime == Runtime::EnlaceDeOtro ||
                             c.runtime == Runtime::TrasEnlaceDeOtro || c.estado == Estado::DeOtro ||
                             c.estado == Estado::ArribaDeOtro || c.estado == Estado::EnAjena ||
                             c.estado == Estado::CasaRelativa || c.estado == Estado::EnlaceDeOtroFuera ||
                             c.estado == Estado::CasaTrasEnlaceDeOtro;
        if (conOtro && !otro.valid()) {
            std::printf("[ OMITIDO  ] %s: %s\n", c.nombre, otro.error().c_str());
            continue;
        }
        // A relative HOME: the system's entry for the user, which the test can only give a user of
        // its own, whose home lies where that user reaches it.
        std::unique_ptr<testsupport::OutsideFolder> fuera;
        std::vector<std::unique_ptr<testsupport::OtroUsuario>> usuarios;
        const testsupport::OtroUsuario* usuario = nullptr;
        QString pasoDado = paso();
        if (c.estado == Estado::CasaRelativa) {
            fuera = std::make_unique<testsupport::OutsideFolder>(testsupport::outsidePattern(QStringLiteral("casa")));
            ASSERT_TRUE(fuera->isValid());
            ASSERT_EQ(::chmod(QFile::encodeName(fuera->path()).constData(), 0755), 0);
            pasoDado = fuera->path() + "/vavazera-clave-vnc";
            ASSERT_TRUE(QFile::copy(paso(), pasoDado));
            ASSERT_EQ(::chmod(QFile::encodeName(pasoDado).constData(), 0755), 0);
        }
        // The environment laid out anew in a folder of its own.
        struct Entorno {
            QString casa;      // the home, from the root, as the password's step is given it
            QString propia;    // the state folder as the environment names it
            QString esperada;  // the folder found, "" when refused
            QString nombrada;  // the folder the refusal names
            QString runtime;   // the runtime folder the screen's step hands on
            QStringList hechas;                  // folders made on the way, closed too
            QStringList quitados;                // what the screen's step takes out of the folder
            std::map<QString, QByteArray> intactos;  // files no caller may change
        };
        const auto preparar = [&](const QString& base, std::vector<std::unique_ptr<ScopedEnv>>& env) -> Entorno {
            Entorno e;
            const QString privada = base + "/privada", runtime = base + "/run";
            EXPECT_TRUE(hacerCarpeta(privada, 0700));
            QByteArray home;  // HOME, when not the home from the root
            switch (c.estado) {
            case Estado::SinCasa: e.casa = base + "/nueva/casa"; break;
            case Estado::EnlaceDeOtroFuera:
            case Estado::EnlacePropioFuera:
                e.casa = base + "/publica/casa";
                EXPECT_TRUE(hacerCarpeta(e.casa, 0755));
                EXPECT_TRUE(hacerCarpeta(base + "/publica", 01777));
                break;
            case Estado::CasaTrasEnlaceDeOtro:
                e.casa = base + "/de otro/casa";
                EXPECT_TRUE(hacerCarpeta(base + "/real/casa", 0755));
                EXPECT_TRUE(hacerCarpeta(base + "/real", 0755));
                EXPECT_TRUE(QFile::link(base + "/real", base + "/de otro"));
                EXPECT_TRUE(otro.entregar(base + "/de otro"));
                break;
            default:
                e.casa = base + "/casa";
                EXPECT_TRUE(hacerCarpeta(e.casa, 0755));
                if (c.estado == Estado::CasaRelativa) home = "casa";
                if (c.estado == Estado::CasaConPuntos) home = QFile::encodeName(e.casa + "/../casa");
                break;
            }
            if (!home.isEmpty() && home.startsWith('/')) e.casa = QFile::decodeName(home);
            env.push_back(std::make_unique<ScopedEnv>("HOME", home.isEmpty() ? QFile::encodeName(e.casa) : home));
            QString estado = e.casa + "/.local/state";
            QByteArray stateHome;  // null: unset
            switch (c.estado) {
            case Estado::Relativo: stateHome = "estado"; break;
            case Estado::Absoluto: estado = base + "/estado propio"; break;
            case Estado::EnAjena: estado = base + "/ajena/estado"; break;
            case Estado::EnlaceDebajo: estado = base + "/fuera/enlace/estado"; break;
            case Estado::DosPuntos: estado = e.casa + "/../estado"; break;
            case Estado::Punto: estado = base + "/./estado"; break;
            case Estado::EnlaceDeOtroFuera:
            case Estado::EnlacePropioFuera: estado = base + "/publica/enlace"; break;
            default: break;
            }
            if (stateHome.isNull() && estado != e.casa + "/.local/state") stateHome = QFile::encodeName(estado);
            env.push_back(std::make_unique<ScopedEnv>("XDG_STATE_HOME", stateHome));
            e.propia = estado + "/Vavazera";
            const QString candado = e.propia + "/vavazera-" + equipo + ".lock";
            switch (c.estado) {
            case Estado::Falta: e.hechas = QStringList{e.casa + "/.local", e.casa + "/.local/state"}; break;
            case Estado::SinCasa:
                e.hechas = QStringList{base + "/nueva", e.casa, e.casa + "/.local", e.casa + "/.local/state"};
                break;
            case Estado::AbiertaAlGrupo: EXPECT_TRUE(hacerCarpeta(e.propia, 0770)); break;
            case Estado::AbiertaAOtros: EXPECT_TRUE(hacerCarpeta(e.propia, 0707)); break;
            case Estado::AbiertaConCandado:
                // Others could open the lock while the folder was open to them: the screen's step takes
                // it out.
                EXPECT_TRUE(hacerCarpeta(e.propia, 0755));
                EXPECT_TRUE(QFile(candado).open(QIODevice::WriteOnly));
                EXPECT_EQ(::chmod(QFile::encodeName(candado).constData(), 0644), 0);
                e.quitados = QStringList{candado};
                break;
            case Estado::CandadosEnlazados:
                // The user's own links at the locks' names, to files of the user's: taken out, and what
                // they lead to left as it was.
                EXPECT_TRUE(hacerCarpeta(e.propia, 0700));
                for (const char* n : {"vavazera-", "vavazera-vnc-", "revamo-"}) {
                    const QString destino = privada + "/" + n + "destino";
                    QFile f(destino);
                    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(destino.toUtf8()) > 0);
                    e.intactos[destino] = destino.toUtf8();
                    e.quitados << e.propia + "/" + n + equipo + ".lock";
                    EXPECT_TRUE(QFile::link(destino, e.quitados.back()));
                }
                break;
            case Estado::Enlace:
                EXPECT_TRUE(QDir().mkpath(estado));
                EXPECT_TRUE(QFile::link(privada, e.propia));
                break;
            case Estado::DeOtro:
                EXPECT_TRUE(hacerCarpeta(e.propia, 0700));
                EXPECT_TRUE(otro.entregar(e.propia));
                break;
            case Estado::Archivo:
                EXPECT_TRUE(QDir().mkpath(estado));
                EXPECT_TRUE(QFile(e.propia).open(QIODevice::WriteOnly));
                break;
            case Estado::EnAjena:
                EXPECT_TRUE(hacerCarpeta(base + "/ajena", 0777));
                EXPECT_TRUE(otro.entregar(base + "/ajena"));
                break;
            case Estado::ArribaAbierta: EXPECT_TRUE(hacerCarpeta(estado, 0777)); break;
            case Estado::ArribaPegajosa: EXPECT_TRUE(hacerCarpeta(estado, 01777)); break;
            case Estado::ArribaSoloOtros: EXPECT_TRUE(hacerCarpeta(estado, 0757)); break;
            case Estado::ArribaDeOtro:
                EXPECT_TRUE(hacerCarpeta(estado, 0755));
                EXPECT_TRUE(otro.entregar(estado));
                break;
            case Estado::CasaDelGrupo: EXPECT_TRUE(hacerCarpeta(e.casa, 0775)); break;
            case Estado::CasaEnlace:
                // The home as the system finds it: a link to a folder of the user's.
                EXPECT_TRUE(QDir(e.casa).removeRecursively());
                EXPECT_TRUE(hacerCarpeta(base + "/casa real", 0755));
                EXPECT_TRUE(QFile::link(base + "/casa real", e.casa));
                break;
            case Estado::ArribaEnlace:
                EXPECT_TRUE(hacerCarpeta(privada + "/local", 0700));
                EXPECT_TRUE(QFile::link(privada + "/local", e.casa + "/.local"));
                break;
            case Estado::CasaRelativa: EXPECT_TRUE(usuario->entregar(e.casa)); break;
            case Estado::EnlaceDebajo:
                EXPECT_TRUE(hacerCarpeta(base + "/fuera", 0755));
                EXPECT_TRUE(QFile::link(privada, base + "/fuera/enlace"));
                break;
            case Estado::EnlaceDeOtroFuera:
            case Estado::EnlacePropioFuera:
                EXPECT_TRUE(QFile::link(privada, base + "/publica/enlace"));
                EXPECT_TRUE(c.estado == Estado::EnlacePropioFuera || otro.entregar(base + "/publica/enlace"));
                break;
            default: break;
            }
            // The runtime folder, and the one the screen's step hands on.
            QString dada = runtime;
            bool usada = false;
            switch (c.runtime) {
            case Runtime::Privada:
                EXPECT_TRUE(hacerCarpeta(runtime, 0700));
                usada = true;
                break;
            case Runtime::AbiertaAOtros: EXPECT_TRUE(hacerCarpeta(runtime, 0705)); break;
            case Runtime::DeOtro:
                EXPECT_TRUE(hacerCarpeta(runtime, 0700));
                EXPECT_TRUE(otro.entregar(runtime));
                break;
            case Runtime::Enlace:
            case Runtime::EnlaceDeOtro:
                EXPECT_TRUE(QFile::link(privada, runtime));
                EXPECT_TRUE(c.runtime == Runtime::Enlace || otro.entregar(runtime));
                break;
            case Runtime::TrasEnlaceDeOtro:
            case Runtime::TrasEnlacePropio:
                // A private folder in a folder of the user's, reached through a link to that folder.
                EXPECT_TRUE(hacerCarpeta(base + "/sesiones/run", 0700));
                EXPECT_TRUE(hacerCarpeta(base + "/sesiones", 0755));
                EXPECT_TRUE(QFile::link(base + "/sesiones", base + "/enlace de sesiones"));
                EXPECT_TRUE(c.runtime == Runtime::TrasEnlacePropio || otro.entregar(base + "/enlace de sesiones"));
                dada = base + "/enlace de sesiones/run";
                usada = c.runtime == Runtime::TrasEnlacePropio;
                break;
            case Runtime::ConPuntos:
                EXPECT_TRUE(hacerCarpeta(runtime, 0700));
                dada = privada + "/../run";
                break;
            case Runtime::Ninguna: break;
            }
            env.push_back(std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR",
                                                      c.runtime == Runtime::Ninguna ? QByteArray() : QFile::encodeName(dada)));
            const std::map<QString, QString> nombres{
                {"propia", e.propia}, {"estado", estado}, {"casa", e.casa}, {"local", e.casa + "/.local"},
                {"ajena", base + "/ajena"}, {"enlace", base + "/fuera/enlace"}, {"publica", base + "/publica/enlace"},
                {"de otro", base + "/de otro"}};
            e.nombrada = *c.nombrada ? nombres.at(QString::fromLatin1(c.nombrada)) : QString();
            e.esperada = *c.nombrada ? QString() : e.propia;
            e.runtime = usada ? dada : e.esperada;
            return e;
        };
        // Each caller on the environment laid out anew in a folder of its own (a folder one closed
        // would hide another that does not close it).
        const auto base = [&](const char* quien) {
            const QString patron = QStringLiteral("carpeta de candados %1 XXXXXX").arg(QLatin1String(quien));
            return fuera ? std::make_unique<QTemporaryDir>(fuera->path() + "/" + patron)
                         : std::make_unique<QTemporaryDir>(QDir::temp().filePath(patron));
        };
        const mode_t antes = ::umask(c.mascara);
        struct Llamada {
            const char* quien;
            Respuesta respuesta;
            Entorno entorno;
            QString base;
        };
        std::vector<Llamada> llamadas;
        std::vector<std::unique_ptr<QTemporaryDir>> bases;
        for (const char* quien : {"programa", "paso", "clave"}) {
            bases.push_back(base(quien));
            const QString b = bases.back()->path();
            ASSERT_TRUE(bases.back()->isValid());
            if (fuera) {
                ASSERT_EQ(::chmod(QFile::encodeName(b).constData(), 0755), 0);
                usuarios.push_back(std::make_unique<testsupport::OtroUsuario>(b + "/casa"));
                usuario = usuarios.back().get();
                ASSERT_TRUE(usuario->valid()) << usuario->error();
            }
            std::vector<std::unique_ptr<ScopedEnv>> env;
            Llamada l{quien, {}, preparar(b, env), b};
            const std::map<std::string, std::string> antesDe = arbol(b);
            if (std::strcmp(quien, "programa") == 0) {
                l.respuesta = delPrograma(usuario, b);
            } else if (std::strcmp(quien, "paso") == 0) {
                l.respuesta = delPaso(usuario, pasoDado, b);
                if (!l.entorno.esperada.isEmpty()) {
                    EXPECT_EQ(l.respuesta.lineas.value(1).toStdString(), l.entorno.runtime.toStdString()) << "the runtime folder";
                }
            } else {
                // The password's step on the same folder, from the home the screen's step names
                // (the environment's, else the system's entry for the user: the same place here).
                int codigo = 0;
                l.respuesta = correr(usuario, b, {pasoDado, l.entorno.casa, l.entorno.propia}, &codigo);
                if (codigo == 0) l.respuesta.carpeta = l.entorno.propia;
            }
            if (l.entorno.esperada.isEmpty()) {
                EXPECT_EQ(arbol(b), antesDe) << l.quien << ": a refusal changed or made something";
            }
            llamadas.push_back(l);
        }
        ::umask(antes);
        for (const Llamada& l : llamadas) {
            SCOPED_TRACE(l.quien);
            const Entorno& e = l.entorno;
            EXPECT_EQ(QString(l.respuesta.carpeta).replace(l.base, QStringLiteral("<base>")).toStdString(),
                      QString(e.esperada).replace(l.base, QStringLiteral("<base>")).toStdString())
                << l.respuesta.dicho.toStdString();
            const bool elPaso = std::strcmp(l.quien, "paso") == 0, laClave = std::strcmp(l.quien, "clave") == 0;
            if (!e.esperada.isEmpty()) {
                // Closed to everyone else, with the folders made on the way, whatever the mask; the
                // password's step closes its folder only to those who could write it.
                EXPECT_EQ(modo(e.esperada), laClave && c.estado == Estado::AbiertaConCandado ? 0755 : 0700);
                for (const QString& f : e.hechas) EXPECT_EQ(modo(f), 0700) << f.toStdString();
                for (const QString& f : e.quitados)
                    EXPECT_EQ(modo(f) == -1, elPaso) << f.toStdString() << (elPaso ? " stayed" : " was taken out");
            } else if (elPaso || laClave) {
                const bool nombrada = l.respuesta.dicho.startsWith("En " + e.nombrada + ", camino de ") ||
                                      l.respuesta.dicho.startsWith(e.nombrada + " ");
                EXPECT_TRUE(nombrada) << "the refusal names " << e.nombrada.toStdString() << ": " << l.respuesta.dicho.toStdString();
                const QString dice = QString::fromUtf8(elPaso ? c.dice : c.diceClave)
                                         .replace(QLatin1String("<base>"), l.base)
                                         .replace(QLatin1String("<otro>"), otro.nombre());
                EXPECT_TRUE(l.respuesta.dicho.contains(dice)) << dice.toStdString() << "\nis not in\n" << l.respuesta.dicho.toStdString();
                // A folder above is the user's to close, never to remove; one where each user keeps
                // their own is not the user's to close.
                const QString otraCarpeta =
                    elPaso ? QStringLiteral("Es una carpeta en la que cada usuario guarda lo suyo: indique otra carpeta "
                                            "de estado en XDG_STATE_HOME. Por ejemplo, una dentro de su carpeta personal.")
                           : QStringLiteral("Es una carpeta en la que cada usuario guarda lo suyo: elija otra carpeta de "
                                            "configuración (XDG_CONFIG_HOME), por ejemplo dentro de su carpeta personal.");
                EXPECT_EQ(l.respuesta.dicho.contains(QLatin1String("chmod go-w")), c.consejo == Consejo::Cerrarla)
                    << l.respuesta.dicho.toStdString();
                EXPECT_EQ(l.respuesta.dicho.contains(otraCarpeta), c.consejo == Consejo::OtraCarpeta)
                    << l.respuesta.dicho.toStdString();
                EXPECT_FALSE(l.respuesta.dicho.contains(QStringLiteral("Quítela"))) << l.respuesta.dicho.toStdString();
            }
            for (const auto& [f, contenido] : e.intactos) {
                QFile leido(f);
                EXPECT_TRUE(leido.open(QIODevice::ReadOnly) && leido.readAll() == contenido) << f.toStdString() << " changed";
            }
        }
        // Nothing made from a relative name.
        for (const auto& b : bases) EXPECT_FALSE(QFileInfo::exists(b->path() + "/estado"));
    }
}

// The machine's name in the locks' names, the same for the step and the program whatever the
// kernel's node name holds: blanks, a slash, bytes of UTF-8 (each byte one '_', whatever the
// locale), glob characters, nothing at all. Tried in a namespace of its own, where the test may
// name the machine (root only).
TEST(LockFolder, TheStepAndTheProgramNameTheMachineAlike)
{
    if (::geteuid() != 0) GTEST_SKIP() << "only root names the machine in a namespace of its own";
    const struct {
        const char* nodo;
        const char* nombre;
    } casos[] = {
        {"servidor-1.oficina", "servidor-1.oficina"},
        {"mi equipo/ñ", "mi_equipo___"},
        {"a*b?[c]", "a_b__c_"},
        {"", "equipo"},
    };
    const QByteArray elPaso = QFile::encodeName(paso());
    // The step makes its state folder: one of the test's.
    QTemporaryDir estado(QDir::temp().filePath(QStringLiteral("estado XXXXXX")));
    ASSERT_TRUE(estado.isValid());
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nodo);
        int tubo[2];
        ASSERT_EQ(::pipe(tubo), 0);
        const pid_t hijo = ::fork();
        ASSERT_GE(hijo, 0);
        if (hijo == 0) {
            ::close(tubo[0]);
            QByteArray dicho = "sin espacio de nombres";
            if (::unshare(CLONE_NEWUTS) == 0 && ::sethostname(c.nodo, std::strlen(c.nodo)) == 0) {
                dicho = registry::machineName().toLatin1() + '|';
                ::setenv("LC_ALL", "C.UTF-8", 1);
                ::setenv("VZ_PASO", elPaso.constData(), 1);
                ::setenv("XDG_STATE_HOME", QFile::encodeName(estado.path()).constData(), 1);
                if (FILE* f = ::popen("\"$VZ_PASO\" --estado 3>&1 >/dev/null 2>&1 | sed -n 3p", "r")) {
                    char linea[256] = {};
                    if (std::fgets(linea, sizeof linea, f)) dicho += QByteArray(linea).trimmed();
                    ::pclose(f);
                }
            }
            const bool escrito = ::write(tubo[1], dicho.constData(), size_t(dicho.size())) == dicho.size();
            ::_exit(escrito ? 0 : 1);
        }
        ::close(tubo[1]);
        QFile leido;
        ASSERT_TRUE(leido.open(tubo[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
        const QByteArray dicho = leido.readAll();
        int status = 0;
        ASSERT_EQ(::waitpid(hijo, &status, 0), hijo);
        if (dicho == "sin espacio de nombres") GTEST_SKIP() << "the kernel gives this process no namespace of its own";
        EXPECT_EQ(dicho.toStdString(), std::string(c.nombre) + "|" + c.nombre) << "the program's | the step's";
    }
}
