// The lock folder and the machine's name as the program finds them (registry::lockFolder(),
// registry::machineName()) and as the scripts do (scripts/lock-folder.sh: carpeta_de_candados,
// equipo): the same in every environment a start can meet, the script run as the road runs it.

#include "platform/registry/UserFolder.h"
#include "support/environment.h"
#include "support/other_user.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::ScopedEnv;

QString script() { return qEnvironmentVariable("VZ_SOURCE_DIR") + QStringLiteral("/scripts/lock-folder.sh"); }

// What a function of the script prints, run by bash in `cwd` with this process's environment.
QString delScript(const char* funcion, const QString& cwd)
{
    QProcess p;
    p.setWorkingDirectory(cwd);
    p.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("source \"$1\" && %1").arg(QLatin1String(funcion)),
                                     QStringLiteral("bash"), script()});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("<falló: %1>").arg(QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

int modo(const QString& path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

bool hacerCarpeta(const QString& path, mode_t mode)
{
    return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

}  // namespace

// One table of environments: the session's runtime folder (private, open to others, another
// user's, a link, none), which never holds the locks, and the state folder (missing, open to the
// group or to others alone, a link, another user's, a file, under a relative XDG_STATE_HOME that
// does not count, under an absolute one, below a folder others may write or another user's). For each, the script's folder and the program's are the
// same, as expected, each found on the environment as it was laid out (the script first: a
// folder the program closed would hide a script that does not close it), closed to everyone else.
TEST(LockFolder, TheScriptAndTheProgramFindTheSameFolder)
{
    testsupport::OtroUsuario otro;
    enum class Runtime { Privada, AbiertaAOtros, DeOtro, Enlace, Ninguna };
    enum class Estado { Falta, AbiertaAlGrupo, AbiertaAOtros, Enlace, DeOtro, Archivo, Relativo, Absoluto,
                        ArribaAbierta, ArribaPegajosa, ArribaDeOtro, CasaDelGrupo, CasaEnlace, ArribaEnlace };
    struct Caso {
        const char* nombre;
        Runtime runtime;
        Estado estado;
        bool hay;  // a lock folder is found
    };
    const Caso casos[] = {
        {"runtime privada", Runtime::Privada, Estado::Falta, true},
        {"runtime abierta solo a los otros (0705)", Runtime::AbiertaAOtros, Estado::Falta, true},
        {"runtime de otro usuario", Runtime::DeOtro, Estado::Falta, true},
        {"runtime un enlace a una carpeta privada", Runtime::Enlace, Estado::Falta, true},
        {"sin runtime, sin carpeta de estado", Runtime::Ninguna, Estado::Falta, true},
        {"carpeta de estado abierta al grupo (0770)", Runtime::Ninguna, Estado::AbiertaAlGrupo, true},
        {"carpeta de estado abierta solo a los otros (0707)", Runtime::Ninguna, Estado::AbiertaAOtros, true},
        {"carpeta de estado abierta, con runtime privada", Runtime::Privada, Estado::AbiertaAlGrupo, true},
        {"carpeta de estado un enlace a una carpeta privada", Runtime::Ninguna, Estado::Enlace, false},
        {"carpeta de estado de otro usuario", Runtime::Ninguna, Estado::DeOtro, false},
        {"carpeta de estado de otro usuario, con runtime privada", Runtime::Privada, Estado::DeOtro, false},
        {"un archivo en lugar de la carpeta de estado", Runtime::Ninguna, Estado::Archivo, false},
        {"XDG_STATE_HOME relativo, que no cuenta", Runtime::Ninguna, Estado::Relativo, true},
        {"XDG_STATE_HOME absoluto", Runtime::Ninguna, Estado::Absoluto, true},
        // The folders on the way, where another user could put their own folder in its place.
        {"~/.local/state abierta a todos (0777)", Runtime::Ninguna, Estado::ArribaAbierta, false},
        {"~/.local/state abierta a todos con el bit pegajoso (1777)", Runtime::Ninguna, Estado::ArribaPegajosa, false},
        {"la casa un enlace a una carpeta propia", Runtime::Ninguna, Estado::CasaEnlace, true},
        {"~/.local un enlace a una carpeta propia", Runtime::Ninguna, Estado::ArribaEnlace, false},
        {"~/.local/state de otro usuario", Runtime::Ninguna, Estado::ArribaDeOtro, false},
        {"la casa abierta al grupo (0775), con runtime privada", Runtime::Privada, Estado::CasaDelGrupo, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const bool conOtro = c.runtime == Runtime::DeOtro || c.estado == Estado::DeOtro || c.estado == Estado::ArribaDeOtro;
        if (conOtro && !otro.valid()) {
            std::printf("[ OMITIDO  ] %s: %s\n", c.nombre, otro.error().c_str());
            continue;
        }
        // The environment laid out anew in `base`; the folder expected.
        const auto preparar = [&](const QString& base, std::vector<std::unique_ptr<ScopedEnv>>& env) -> QString {
            const QString casa = base + "/casa", runtime = base + "/run", privada = base + "/privada";
            EXPECT_TRUE(hacerCarpeta(casa, 0755) && hacerCarpeta(privada, 0700));
            env.push_back(std::make_unique<ScopedEnv>("HOME", QFile::encodeName(casa)));
            QString estado = casa + "/.local/state";
            if (c.estado == Estado::Relativo) {
                env.push_back(std::make_unique<ScopedEnv>("XDG_STATE_HOME", QByteArray("estado")));
            } else if (c.estado == Estado::Absoluto) {
                estado = base + "/estado propio";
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
            case Estado::ArribaAbierta: EXPECT_TRUE(hacerCarpeta(estado, 0777)); break;
            case Estado::ArribaPegajosa: EXPECT_TRUE(hacerCarpeta(estado, 01777)); break;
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
            return c.hay ? propia : QString();
        };

        QTemporaryDir paraElScript(QDir::temp().filePath(QStringLiteral("carpeta de candados XXXXXX")));
        QTemporaryDir paraElPrograma(QDir::temp().filePath(QStringLiteral("carpeta de candados XXXXXX")));
        ASSERT_TRUE(paraElScript.isValid() && paraElPrograma.isValid());
        QString delScriptHallada, esperadaScript;
        {
            std::vector<std::unique_ptr<ScopedEnv>> env;
            esperadaScript = preparar(paraElScript.path(), env);
            delScriptHallada = delScript("carpeta_de_candados", paraElScript.path());
        }
        QString delProgramaHallada, esperadaPrograma;
        {
            std::vector<std::unique_ptr<ScopedEnv>> env;
            esperadaPrograma = preparar(paraElPrograma.path(), env);
            // From the same folder as the script, so a relative name would lead to the same place.
            const QString antes = QDir::currentPath();
            QDir::setCurrent(paraElPrograma.path());
            delProgramaHallada = registry::lockFolder();
            QDir::setCurrent(antes);
        }
        EXPECT_EQ(QString(delScriptHallada).replace(paraElScript.path(), QStringLiteral("<base>")).toStdString(),
                  QString(delProgramaHallada).replace(paraElPrograma.path(), QStringLiteral("<base>")).toStdString())
            << "the script's folder and the program's part";
        EXPECT_EQ(delScriptHallada.toStdString(), esperadaScript.toStdString()) << "the script's";
        EXPECT_EQ(delProgramaHallada.toStdString(), esperadaPrograma.toStdString()) << "the program's";
        if (c.hay) {
            EXPECT_EQ(modo(esperadaScript), 0700) << "the script's";
            EXPECT_EQ(modo(esperadaPrograma), 0700) << "the program's";
        }
        // Nothing made from a relative name.
        for (const QTemporaryDir* d : {&paraElScript, &paraElPrograma}) EXPECT_FALSE(QFileInfo::exists(d->path() + "/estado"));
    }
}

// The machine's name in the locks' names, the same for the script and the program whatever the
// kernel's node name holds: blanks, a slash, bytes of UTF-8 (each byte one '_', whatever the
// locale), glob characters, nothing at all. Tried in a namespace of its own, where the test may
// name the machine (root only).
TEST(LockFolder, TheScriptAndTheProgramNameTheMachineAlike)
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
    const QByteArray guion = QFile::encodeName(script());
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
                ::setenv("VZ_GUION", guion.constData(), 1);
                if (FILE* f = ::popen("bash -c 'source \"$VZ_GUION\" && equipo'", "r")) {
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
        EXPECT_EQ(dicho.toStdString(), std::string(c.nombre) + "|" + c.nombre) << "the program's | the script's";
    }
}
