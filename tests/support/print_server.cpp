#include "support/print_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>

#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

// The client tools and the daemon live in sbin, which an ordinary user's PATH may lack.
QString tool(const QString& name)
{
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty()) found = QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
    return found;
}

bool write(const QString& path, const QByteArray& text, QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    f.write(text);
    f.close();
    return f.setPermissions(mode);
}

// The backend, "salida:<kind>:<server folder>": "salida" writes the document into the folder's
// "salida"; "lenta" too, once the test made "liberar/<queue>" in the folder (a slow printer; it
// fails once the folder is gone, so a server that was killed leaves no backend waiting);
// "cancelar" has the server cancel the job (status 5); "abortar" fails it at once and
// "abortar-tarde" once the test made that file (status 1), which a queue whose error policy is
// abort-job turns into an aborted job.
const QByteArray kBackend = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct salida "Unknown" "Salida de prueba"'; exit 0; fi
resto=${DEVICE_URI#salida:}
clase=${resto%%:*}
carpeta=${resto#*:}
esperar() { while [ ! -e "$carpeta/liberar/$PRINTER" ]; do [ -d "$carpeta" ] || exit 1; sleep 0.05; done; }
case "$clase" in
cancelar) exit 5;;
abortar) exit 1;;
abortar-tarde) esperar; exit 1;;
lenta) esperar;;
esac
destino=$carpeta/salida
if [ -n "$6" ]; then cat "$6" > "$destino/$PRINTER-$1.pdf.part"; else cat > "$destino/$PRINTER-$1.pdf.part"; fi
mv "$destino/$PRINTER-$1.pdf.part" "$destino/$PRINTER-$1.pdf"
)";

// The driver of a queue with a PPD: a filter that takes a second over the document, as a printer
// driver takes its time, and hands it on.
const QByteArray kFilter = R"(#!/bin/sh
sleep 1
if [ -n "$6" ]; then cat "$6"; else cat; fi
)";

const QByteArray kPpd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "VZPRUEBA.PPD"
*Manufacturer: "Prueba"
*Product: "(Prueba)"
*ModelName: "Impresora de prueba"
*ShortNickName: "Impresora de prueba"
*NickName: "Impresora de prueba"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsFilter: "application/pdf 0 vz-controlador"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 36 577 806"
*ImageableArea Letter/Letter: "18 36 594 756"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/Letter: "612 792"
)ppd";

// Where the server's folder goes: in the temporary folder, when its path is short and plain (the
// server's socket path must fit in 107 bytes, a device address takes no spaces, and the drivers,
// which run as the server's unprivileged user, must get through every folder above it); in /tmp
// otherwise.
QString serverPattern()
{
    const QString temp = QDir::tempPath();
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9/._-]+$"));
    if (temp.size() >= 60 || !plain.match(temp).hasMatch()) return outsidePattern(QStringLiteral("cups"));
    for (QString f = temp; f.size() > 1; f = QFileInfo(f).path()) {
        struct stat st = {};
        if (::stat(QFile::encodeName(f).constData(), &st) != 0 || !(st.st_mode & S_IXOTH))
            return outsidePattern(QStringLiteral("cups"));
    }
    return temp + "/vz-cups-XXXXXX";
}

}  // namespace

PrintServer::PrintServer() : root_(serverPattern())
{
    hadServer_ = qEnvironmentVariableIsSet("CUPS_SERVER");
    oldServer_ = qgetenv("CUPS_SERVER");
    if (!start()) stop();
}

PrintServer::~PrintServer() { stop(); }

bool PrintServer::start()
{
    const QString cupsd = tool("cupsd");
    if (cupsd.isEmpty()) {
        unavailable_ = "cupsd no está instalado";
        return false;
    }
    const QString r = root_.path();
    socket_ = r + "/s";
    for (const char* d : {"conf", "spool", "spool/tmp", "cache", "state", "log", "bin", "bin/backend", "bin/filter", "salida", "liberar"})
        QDir().mkpath(r + "/" + d);
    // The server's own helpers (cups-exec) beside the test's backend.
    QFile::link("/usr/lib/cups/daemon", r + "/bin/daemon");
    QFile::link("/usr/lib/cups/notifier", r + "/bin/notifier");
    // A backend only its owner may run: the server runs it as that owner (root, as root).
    write(r + "/bin/backend/salida", kBackend, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Filters run as the server's unprivileged user: their folders must let it through.
    const QFile::Permissions paso = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    QFile::setPermissions(r, paso);
    QFile::setPermissions(r + "/bin", paso);
    QFile::setPermissions(r + "/bin/filter", paso);
    write(r + "/bin/filter/vz-controlador", kFilter, paso | QFile::ReadGroup | QFile::ReadOther);
    write(r + "/prueba.ppd", kPpd);
    // Changes of the queues are written at once, so a restart finds them.
    write(r + "/conf/cupsd.conf", QStringLiteral("Listen %1\n"
                                                 "DirtyCleanInterval 0\n"
                                                 "LogLevel info\n"
                                                 "AccessLogLevel all\n"
                                                 "Browsing No\n"
                                                 "WebInterface No\n"
                                                 "DefaultAuthType None\n"
                                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                                 "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                                                 "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                                      .arg(socket_)
                                      .toUtf8());
    write(r + "/conf/cups-files.conf", QStringLiteral("ServerRoot %1/conf\n"
                                                      "ServerBin %1/bin\n"
                                                      "RequestRoot %1/spool\n"
                                                      "TempDir %1/spool/tmp\n"
                                                      "CacheDir %1/cache\n"
                                                      "StateDir %1/state\n"
                                                      "ErrorLog %1/log/error_log\n"
                                                      "AccessLog %1/log/access_log\n"
                                                      "PageLog %1/log/page_log\n"
                                                      "Printcap %1/printcap\n")
                                           .arg(r)
                                           .toUtf8());

    cupsd_ = std::make_unique<QProcess>();
    cupsd_->setProcessChannelMode(QProcess::MergedChannels);
    cupsd_->start(cupsd, {"-f", "-c", r + "/conf/cupsd.conf", "-s", r + "/conf/cups-files.conf"});
    // As root (as in CI) the server must run; an ordinary user's may be kept from it.
    QString& why = ::geteuid() == 0 ? failed_ : unavailable_;
    if (!cupsd_->waitForStarted(10000)) {
        why = "cupsd no arrancó: " + cupsd_->errorString();
        return false;
    }
    cupsdPid_ = cupsd_->processId();
    endAtEnd(cupsdPid_);
    qputenv("CUPS_SERVER", QFile::encodeName(socket_));
    cupsSetServer(QFile::encodeName(socket_).constData());
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000) {
        if (cupsd_->state() != QProcess::Running) break;
        if (QFileInfo::exists(socket_) && run("lpstat", {"-r"}) && output_.contains("is running")) return true;
        QThread::msleep(50);
    }
    why = "cupsd no arrancó:\n" + QString::fromLocal8Bit(cupsd_->readAll()) + log().right(2000);
    return false;
}

void PrintServer::stop()
{
    if (cupsd_ && cupsd_->state() != QProcess::NotRunning) {
        cupsd_->terminate();
        if (!cupsd_->waitForFinished(10000)) {
            cupsd_->kill();
            cupsd_->waitForFinished(5000);
        }
    }
    cupsd_.reset();
    if (cupsdPid_ != 0) forgetAtEnd(cupsdPid_);
    cupsdPid_ = 0;
    if (hadServer_) qputenv("CUPS_SERVER", oldServer_);
    else qunsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
}

bool PrintServer::restart(bool forgetJobs)
{
    stop();
    if (forgetJobs) {
        // The jobs' control and document files, and the cache that holds the next job number.
        QDir spool(root_.path() + "/spool");
        for (const QString& f : spool.entryList({"c*", "d*"}, QDir::Files)) spool.remove(f);
        QFile::remove(root_.path() + "/cache/job.cache");
    }
    if (start()) return true;
    stop();
    return false;
}

void PrintServer::release(const QString& queue)
{
    QFile f(root_.path() + "/liberar/" + queue);
    f.open(QIODevice::WriteOnly);
}

int PrintServer::submit(const QString& queue, const QString& file, const QString& title, const QString& user)
{
    QStringList args{"-d", queue, "-t", title};
    if (!user.isEmpty()) args << "-U" << user;
    if (!run("lp", args << file)) return 0;
    // "request id is <queue>-<number> (1 file(s))"
    static const QRegularExpression id(QStringLiteral("request id is \\S+-(\\d+) "));
    return id.match(output_).captured(1).toInt();
}

bool PrintServer::addQueue(const QString& name, const QString& device, bool driver)
{
    const QString uri = "salida:" + device + ":" + root_.path();
    QStringList args{"-p", name, "-E", "-v", uri};
    if (device.startsWith("abortar")) args << "-o" << "printer-error-policy=abort-job";
    if (driver) args << "-P" << root_.path() + "/prueba.ppd";
    return run("lpadmin", args);
}

bool PrintServer::run(const QString& name, const QStringList& args)
{
    output_.clear();
    const QString program = tool(name);
    if (program.isEmpty()) {
        output_ = name + " no está instalado";
        return false;
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CUPS_SERVER", socket_);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    output_ = QString::fromLocal8Bit(p.readAll());
    return ok;
}

QStringList PrintServer::outputs() const
{
    return QDir(outputFolder()).entryList({"*.pdf"}, QDir::Files, QDir::Name);
}

bool PrintServer::waitForOutputs(int count, int ms) const
{
    QElapsedTimer t;
    t.start();
    while (outputs().size() < count && t.elapsed() < ms) QThread::msleep(20);
    return outputs().size() >= count;
}

void PrintServer::connectAs(const QString& user) const
{
    // Threads made from now on take the user from the environment; this one is told.
    qputenv("CUPS_USER", user.toUtf8());
    cupsSetUser(user.toUtf8().constData());
    cupsSetServer(QFile::encodeName(socket_).constData());
}

int PrintServer::requests(const QString& operation) const
{
    QFile f(root_.path() + "/log/access_log");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // "localhost - - [date] "POST / HTTP/1.1" 200 135 Get-Job-Attributes successful-ok"
    const QByteArray name = ' ' + operation.toUtf8() + ' ';
    int count = 0;
    while (!f.atEnd())
        if (f.readLine().contains(name)) ++count;
    return count;
}

QString PrintServer::log() const
{
    QFile f(root_.path() + "/log/error_log");
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

}  // namespace testsupport
