// The no-display road (scripts/vnc-road.sh) calls only tools that scripts/deps.sh installs or that
// every Debian 12 has: the tools a start really calls are recorded, and each is traced to the
// Debian package that ships it.

#include "support/files.h"
#include "support/vnc_road.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

namespace {

using testsupport::Camino;
using testsupport::readFile;
using testsupport::shellQuoted;
using testsupport::writeFile;

constexpr int kLimite = Camino::kLimite;

// What a command printed on its standard output (in no language but the system's own), once it
// ended well; empty otherwise.
QString salidaDe(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.start(programa, argumentos);
    if (!p.waitForFinished(kLimite) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The tools a start calls, recorded: a folder of stand-ins leads its PATH, one for every executable
// name in `path` (the PATH the start would have), each a link to one script that appends the name
// it was called by to a log and runs the tool that name finds in `path`.
class Registro {
public:
    Registro(const QString& folder, const QString& path)
        : bin_(folder + "/bin"), log_(folder + "/llamadas"), path_(path)
    {
        QDir().mkpath(bin_);
        const QString guion = folder + "/registra";
        writeFile(guion, "#!/bin/bash\nn=${0##*/}\nprintf '%s\\n' \"$n\" 2>/dev/null >>" + shellQuoted(log_) +
                             " || true\nreal=$(PATH=" + shellQuoted(path) +
                             " type -P -- \"$n\") || exit 127\nexec -a \"$n\" \"$real\" \"$@\"\n");
        QFile::setPermissions(guion, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const QString& dir : path.split(':', Qt::SkipEmptyParts))
            for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files | QDir::Executable))
                if (!QFileInfo::exists(bin_ + "/" + f.fileName())) QFile::link(guion, bin_ + "/" + f.fileName());
    }
    // What a start adds to its environment to call the stand-ins.
    QProcessEnvironment entorno() const
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), bin_ + ":" + path_);
        return env;
    }
    // The names called, each once.
    QSet<QString> nombres() const
    {
        QSet<QString> out;
        for (const QByteArray& n : readFile(log_).split('\n'))
            if (!n.isEmpty()) out.insert(QFile::decodeName(n));
        return out;
    }

private:
    QString bin_, log_, path_;
};

// The Debian package that ships `path`, as dpkg knows it: on a merged /usr a file listed under /bin
// or /sbin is reached under /usr as well, and the other way round. Empty when none does.
QString paqueteDe(const QString& path)
{
    QStringList caminos{path};
    if (path.startsWith(QLatin1String("/usr/bin/")) || path.startsWith(QLatin1String("/usr/sbin/")))
        caminos << path.mid(4);
    else if (path.startsWith(QLatin1String("/bin/")) || path.startsWith(QLatin1String("/sbin/")))
        caminos << "/usr" + path;
    for (const QString& c : caminos) {
        // "paquete[:arq][, otro]: <ruta>", beside the lines of a diversion.
        for (const QString& linea : salidaDe(QStringLiteral("dpkg"), {"-S", c}).split('\n')) {
            if (linea.startsWith(QLatin1String("diversion by")) || !linea.endsWith(": " + c)) continue;
            return linea.left(linea.size() - c.size() - 2).split(QStringLiteral(", ")).value(0).section(':', 0, 0);
        }
    }
    return QString();
}

// Whether every fresh Debian 12 has `paquete`: it is essential, or of required priority.
bool loTraeDebian(const QString& paquete)
{
    const QStringList campos =
        salidaDe(QStringLiteral("dpkg-query"), {"-W", "-f=${Essential}\\n${Priority}\\n", paquete}).split('\n');
    return campos.value(0) == QLatin1String("yes") || campos.value(1) == QLatin1String("required");
}

// The packages scripts/deps.sh installs: its `pkgs=(...)` array alone, read by bash (nothing else
// of the script runs).
QSet<QString> paquetesDeDeps()
{
    static const char kLee[] = R"(texto=""
while IFS= read -r linea; do
  [ -n "$texto" ] || [[ "$linea" == pkgs=\(* ]] || continue
  texto+="$linea"$'\n'
  [[ "$linea" != *\) ]] || break
done <"$1"
eval "$texto"
printf '%s\n' "${pkgs[@]}")";
    QSet<QString> out;
    const QString deps = qEnvironmentVariable("VZ_SOURCE_DIR") + "/scripts/deps.sh";
    const QString lista = salidaDe(QStringLiteral("bash"), {"-c", kLee, "deps", deps});
    for (const QString& p : lista.split('\n', Qt::SkipEmptyParts)) out.insert(p);
    return out;
}

}  // namespace

// One start of the road with the X side apart (bubblewrap) and one where bubblewrap is refused,
// each with every tool it calls through PATH recorded, and its X server's own executable (apart it
// runs in a /tmp of its own, where stand-ins under /tmp are not seen): each tool's file comes from
// a Debian package that scripts/deps.sh installs, or from one every fresh Debian 12 has. A tool that
// would be missing where the road is set up as its notices say is named, with its package.
TEST(VncRoadPackages, EveryToolTheRoadCallsComesFromAPackageDepsInstalls)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dpkg")).isEmpty()) GTEST_SKIP() << "not a Debian system";
    const QSet<QString> deps = paquetesDeDeps();
    ASSERT_TRUE(deps.contains(QStringLiteral("util-linux"))) << "no pkgs=(...) list read from scripts/deps.sh";
    QTemporaryDir tmp(QDir::temp().filePath(QStringLiteral("camino vnc XXXXXX")));
    ASSERT_TRUE(tmp.isValid());

    // Tool name -> its file, as the start finds it.
    QMap<QString, QString> herramientas;
    QSet<QString> apartado;
    for (const bool bwrap : {true, false}) {
        SCOPED_TRACE(bwrap ? "con bwrap" : "sin bwrap");
        const QString root = tmp.path() + (bwrap ? "/con bwrap" : "/sin bwrap");
        const QString path = bwrap ? qEnvironmentVariable("PATH")
                                   : testsupport::bwrapRehusado(root + "/bwrap rehusado").value(QStringLiteral("PATH"));
        const Registro registro(root + "/registro", path);
        Camino camino(root, QStringLiteral("sleep"), {QStringLiteral("3600")}, registro.entorno());
        const QString salida = camino.esperarListo();
        ASSERT_TRUE(camino.corre()) << salida.toStdString();
        const int servidor = camino.servidor();
        ASSERT_GT(servidor, 0) << "no server runs";
        const QString xvnc = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(servidor));
        EXPECT_TRUE(camino.terminar(true).first);
        EXPECT_TRUE(camino.nadaCorre()) << "a process of the start still runs";
        ASSERT_FALSE(xvnc.isEmpty());
        // The names as the tools of the machine's own PATH (a refused bwrap stands for the real
        // one), and the server as it ran.
        const QStringList dirs = qEnvironmentVariable("PATH").split(':', Qt::SkipEmptyParts);
        QSet<QString> nombres = registro.nombres();
        for (const QString& n : nombres) herramientas.insert(n, QStandardPaths::findExecutable(n, dirs));
        herramientas.insert(QStringLiteral("Xvnc"), xvnc);
        nombres.insert(QStringLiteral("Xvnc"));
        if (bwrap) {
            apartado = nombres;
        } else {
            QStringList mas = (nombres - apartado).values();
            mas.sort();
            std::cout << "tools called only where bubblewrap is refused: "
                      << (mas.isEmpty() ? QStringLiteral("none") : mas.join(QLatin1Char(' '))).toStdString() << "\n";
        }
    }
    EXPECT_TRUE(herramientas.contains(QStringLiteral("bwrap"))) << "the start did not try bubblewrap";

    QStringList vistas;
    for (auto h = herramientas.cbegin(); h != herramientas.cend(); ++h) {
        const QString real = QFileInfo(h.value()).canonicalFilePath();
        const QString paquete = real.isEmpty() ? QString() : paqueteDe(real);
        vistas << h.key() + " (" + (paquete.isEmpty() ? QStringLiteral("?") : paquete) + ")";
        if (real.isEmpty()) ADD_FAILURE() << h.key().toStdString() << ": the start called it, but it is not in PATH";
        else if (paquete.isEmpty())
            ADD_FAILURE() << h.key().toStdString() << " (" << real.toStdString() << ") comes from no Debian package";
        else if (!deps.contains(paquete) && !loTraeDebian(paquete))
            ADD_FAILURE() << h.key().toStdString() << " (" << real.toStdString() << ") comes from the package "
                          << paquete.toStdString()
                          << ", which scripts/deps.sh does not install and a fresh Debian 12 may lack";
    }
    std::cout << "the road called: " << vistas.join(QLatin1String(", ")).toStdString() << "\n";
}
