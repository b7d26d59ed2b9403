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
std::map<QString, QString> arbol(const QString& base)
{
    std::map<QString, QString> out;
    QDirIterator it(base, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        struct stat st = {};
        if (::lstat(QFile::encodeName(f).constData(), &st) == 0)
            out[f] = QStringLiteral("%1 %2 %3").arg(st.st_mode, 0, 8).arg(st.st_uid).arg(st.st_gid);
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
// link, a home open to its group, a relative HOME, made under a mask that would leave it open) and
// the session's runtime folder (private, open to others, another user's, a link, none). For each,
// the program, the screen's step and the password's step over the same folder give one answer:
// the same folder, closed to everyone else, or a refusal naming the same folder on the way; and a
// refusal changes and makes nothing. The screen's step hands the program the session's runtime
// folder only when it is private, else the state folder.
TEST(LockFolder, TheProgramAndTheStepsFindTheSameFolder)
{
    const testsupport::OtroUsuario otro;
    enum class Runtime { Privada, AbiertaAOtros, DeOtro, Enlace, Ninguna };
    enum class Estado { Falta, AbiertaAlGrupo, AbiertaAOtros, Enlace, DeOtro, Archivo, Relativo, Absoluto, EnAjena,
                        ArribaAbierta, ArribaPegajosa, ArribaSoloOtros, ArribaDeOtro, CasaDelGrupo, CasaEnlace,
                        ArribaEnlace, CasaRelativa };
    struct Caso {
        const char* nombre;
        Runtime runtime;
        Estado estado;
        const char* nombrada;  // "" when a folder is found, else the folder the refusal names
        mode_t mascara = 022;
        const char* dice = "";  // what the screen's step's refusal says besides
    };
    const char* const porOtros = "la pueden modificar otros usuarios (permisos 777, de ";
    const char* const porElGrupo = "la pueden modificar los usuarios del grupo ";
    const Caso casos[] = {
        {"runtime privada", Runtime::Privada, Estado::Falta, ""},
        {"runtime abierta solo a los otros (0705)", Runtime::AbiertaAOtros, Estado::Falta, ""},
        {"runtime de otro usuario", Runtime::DeOtro, Estado::Falta, ""},
        {"runtime un enlace a una carpeta privada", Runtime::Enlace, Estado::Falta, ""},
        {"sin runtime, sin carpeta de estado", Runtime::Ninguna, Estado::Falta, ""},
        {"sin carpeta de estado, con la máscara 002", Runtime::Ninguna, Estado::Falta, "", 002},
        {"carpeta de estado abierta al grupo (0770)", Runtime::Ninguna, Estado::AbiertaAlGrupo, ""},
        {"carpeta de estado abierta solo a los otros (0707)", Runtime::Ninguna, Estado::AbiertaAOtros, ""},
        {"carpeta de estado abierta, con runtime privada", Runtime::Privada, Estado::AbiertaAlGrupo, ""},
        {"carpeta de estado un enlace a una carpeta privada", Runtime::Ninguna, Estado::Enlace, "propia"},
        {"carpeta de estado de otro usuario", Runtime::Ninguna, Estado::DeOtro, "propia"},
        {"carpeta de estado de otro usuario, con runtime privada", Runtime::Privada, Estado::DeOtro, "propia"},
        {"un archivo en lugar de la carpeta de estado", Runtime::Ninguna, Estado::Archivo, "propia"},
        {"XDG_STATE_HOME relativo, que no cuenta", Runtime::Ninguna, Estado::Relativo, ""},
        {"XDG_STATE_HOME absoluto", Runtime::Ninguna, Estado::Absoluto, ""},
        {"XDG_STATE_HOME en una carpeta de otro usuario abierta a todos", Runtime::Ninguna, Estado::EnAjena, "ajena"},
        // The folders on the way, where another user could put their own folder in its place.
        {"~/.local/state abierta a todos (0777)", Runtime::Ninguna, Estado::ArribaAbierta, "estado", 022, porOtros},
        {"~/.local/state abierta a todos con el bit pegajoso (1777)", Runtime::Ninguna, Estado::ArribaPegajosa, "estado"},
        {"~/.local/state abierta a los otros, no al grupo (0757)", Runtime::Ninguna, Estado::ArribaSoloOtros, "estado"},
        {"la casa un enlace a una carpeta propia", Runtime::Ninguna, Estado::CasaEnlace, ""},
        {"~/.local un enlace a una carpeta propia", Runtime::Ninguna, Estado::ArribaEnlace, "local"},
        {"~/.local/state de otro usuario", Runtime::Ninguna, Estado::ArribaDeOtro, "estado"},
        {"la casa abierta al grupo (0775), con runtime privada", Runtime::Privada, Estado::CasaDelGrupo, "casa", 022, porElGrupo},
        {"HOME relativo: la casa del sistema", Runtime::Ninguna, Estado::CasaRelativa, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const bool conOtro = c.runtime == Runtime::DeOtro || c.estado == Estado::DeOtro || c.estado == Estado::ArribaDeOtro ||
                             c.estado == Estado::EnAjena || c.estado == Estado::CasaRelativa;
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
        // The environment laid out anew in `base`; the folder expected, and the one the refusal names.
        const auto preparar = [&](const QString& base, std::vector<std::unique_ptr<ScopedEnv>>& env, QString& nombrada) -> QString {
            const QString casa = base + "/casa", runtime = base + "/run", privada = base + "/privada";
            EXPECT_TRUE(hacerCarpeta(casa, 0755) && hacerCarpeta(privada, 0700));
            env.push_back(std::make_unique<ScopedEnv>("HOME", c.estado == Estado::CasaRelativa ? QByteArray("casa")
                                                                                                  : QFile::encodeName(casa)));
            QString estado = casa + "/.local/state";
            if (c.estado == Estado::Relativo) {
                env.push_back(std::make_unique<ScopedEnv>("XDG_STATE_HOME", QByteArray("estado")));
            } else if (c.estado == Estado::Absoluto) {
                estado = base + "/estado propio";
                env.push_back(std::make_unique<ScopedEnv>("XDG_STATE_HOME", QFile::encodeName(estado)));
            } else if (c.estado == Estado::EnAjena) {
                estado = base + "/ajena/estado";
                env.push_back(std::make_unique<ScopedEnv>("XDG_STATE_HOME", QFile::encodeName(estado)));
            } else {
                env.push_back(std::make_unique<ScopedEnv>("XDG_STATE_HOME", QByteArray()));
            }
            const QString propia = estado + "/Vavazera";
            switch (c.estado) {
            case Estado::AbiertaAlGrupo: EXPECT_TRUE(hacerCarpeta(propia, 0770)); break;
            case Estado::AbiertaAOtros: EXPECT_TRUE(hacerCarpeta(propia, 0707)); break;
            case Estado::Enlace:
                EXPECT_TRUE(QDir().mkpath(estado));
                EXPECT_TRUE(QFile::link(privada, propia));
                break;
            case Estado::DeOtro:
                EXPECT_TRUE(hacerCarpeta(propia, 0700));
                EXPECT_TRUE(otro.entregar(propia));
                break;
            case Estado::Archivo:
                EXPECT_TRUE(QDir().mkpath(estado));
                EXPECT_TRUE(QFile(propia).open(QIODevice::WriteOnly));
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
            case Estado::CasaDelGrupo: EXPECT_TRUE(hacerCarpeta(casa, 0775)); break;
            case Estado::CasaEnlace:
                // The home as the system finds it: a link to a folder of the user's.
                EXPECT_TRUE(QDir(casa).removeRecursively());
                EXPECT_TRUE(hacerCarpeta(base + "/casa real", 0755));
                EXPECT_TRUE(QFile::link(base + "/casa real", casa));
                break;
            case Estado::ArribaEnlace:
                EXPECT_TRUE(hacerCarpeta(privada + "/local", 0700));
                EXPECT_TRUE(QFile::link(privada + "/local", casa + "/.local"));
                break;
            case Estado::CasaRelativa: EXPECT_TRUE(usuario->entregar(casa)); break;
            default: break;
            }
            switch (c.runtime) {
            case Runtime::Privada: EXPECT_TRUE(hacerCarpeta(runtime, 0700)); break;
            case Runtime::AbiertaAOtros: EXPECT_TRUE(hacerCarpeta(runtime, 0705)); break;
            case Runtime::DeOtro:
                EXPECT_TRUE(hacerCarpeta(runtime, 0700));
                EXPECT_TRUE(otro.entregar(runtime));
                break;
            case Runtime::Enlace: EXPECT_TRUE(QFile::link(privada, runtime)); break;
            case Runtime::Ninguna: break;
            }
            env.push_back(std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR",
                                                      c.runtime == Runtime::Ninguna ? QByteArray() : QFile::encodeName(runtime)));
            const std::map<QString, QString> nombres{{"propia", propia}, {"estado", estado}, {"casa", casa},
                                                     {"local", casa + "/.local"}, {"ajena", base + "/ajena"}};
            nombrada = *c.nombrada ? nombres.at(QString::fromLatin1(c.nombrada)) : QString();
            return *c.nombrada ? QString() : propia;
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
            QString esperada, nombrada, base;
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
            Llamada l{quien, {}, {}, {}, b};
            l.esperada = preparar(b, env, l.nombrada);
            const std::map<QString, QString> antesDe = arbol(b);
            if (std::strcmp(quien, "programa") == 0) {
                l.respuesta = delPrograma(usuario, b);
            } else if (std::strcmp(quien, "paso") == 0) {
                l.respuesta = delPaso(usuario, pasoDado, b);
                if (!l.esperada.isEmpty()) {
                    const QString runtime = c.runtime == Runtime::Privada ? b + "/run" : l.esperada;
                    EXPECT_EQ(l.respuesta.lineas.value(1).toStdString(), runtime.toStdString()) << "the runtime folder";
                }
            } else {
                // The password's step on the same folder, from the home the screen's step names
                // (the environment's, else the system's entry for the user: the same place here).
                const QString carpeta = c.estado == Estado::Absoluto  ? b + "/estado propio/Vavazera"
                                        : c.estado == Estado::EnAjena ? b + "/ajena/estado/Vavazera"
                                                                      : b + "/casa/.local/state/Vavazera";
                int codigo = 0;
                l.respuesta = correr(usuario, b, {pasoDado, b + "/casa", carpeta}, &codigo);
                if (codigo == 0) l.respuesta.carpeta = carpeta;
            }
            if (l.esperada.isEmpty()) {
                EXPECT_EQ(arbol(b), antesDe) << l.quien << ": a refusal changed or made something";
            }
            llamadas.push_back(l);
        }
        ::umask(antes);
        for (const Llamada& l : llamadas) {
            SCOPED_TRACE(l.quien);
            EXPECT_EQ(QString(l.respuesta.carpeta).replace(l.base, QStringLiteral("<base>")).toStdString(),
                      QString(l.esperada).replace(l.base, QStringLiteral("<base>")).toStdString())
                << l.respuesta.dicho.toStdString();
            if (!l.esperada.isEmpty()) {
                // Closed to everyone else, with the folders made on the way, whatever the mask.
                EXPECT_EQ(modo(l.esperada), 0700);
                if (c.estado == Estado::Falta) {
                    EXPECT_EQ(modo(l.base + "/casa/.local"), 0700);
                    EXPECT_EQ(modo(l.base + "/casa/.local/state"), 0700);
                }
            } else if (std::strcmp(l.quien, "programa") != 0) {
                const bool nombrada = l.respuesta.dicho.startsWith("En " + l.nombrada + ", camino de ") ||
                                      l.respuesta.dicho.startsWith(l.nombrada + " ");
                EXPECT_TRUE(nombrada) << "the refusal names " << l.nombrada.toStdString() << ": " << l.respuesta.dicho.toStdString();
                if (std::strcmp(l.quien, "paso") == 0 && *c.dice) {
                    // A folder above is the user's to close, never to remove.
                    EXPECT_TRUE(l.respuesta.dicho.contains(QString::fromUtf8(c.dice))) << l.respuesta.dicho.toStdString();
                    EXPECT_TRUE(l.respuesta.dicho.contains(QLatin1String("chmod go-w"))) << l.respuesta.dicho.toStdString();
                    EXPECT_FALSE(l.respuesta.dicho.contains(QStringLiteral("Quítela"))) << l.respuesta.dicho.toStdString();
                }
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
