#include "support/print_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>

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

// The backend: "salida:<folder>" writes the document there; "salida:lenta:<folder>" too, ten
// seconds later (a slow printer); "salida:cancelar" has the server cancel the job (status 5);
// "salida:abortar" fails it at once and "salida:abortar-tarde" after two seconds (status 1), which
// a queue whose error policy is abort-job turns into an aborted job.
const QByteArray kBackend = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct salida "Unknown" "Salida de prueba"'; exit 0; fi
destino=${DEVICE_URI#salida:}
[ "$destino" = cancelar ] && exit 5
[ "$destino" = abortar ] && exit 1
if [ "$destino" = abortar-tarde ]; then sleep 2; exit 1; fi
case "$destino" in lenta:*) sleep 10; destino=${destino#lenta:};; esac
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

}  // namespace

PrintServer::PrintServer() : root_(QDir::tempPath().size() < 60 ? QDir::tempPath() + "/vz-cups-XXXXXX" : "/tmp/vz-cups-XXXXXX")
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
    for (const char* d : {"conf", "spool", "spool/tmp", "cache", "state", "log", "bin", "bin/backend", "bin/filter", "salida"})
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
    write(r + "/conf/cupsd.conf", QStringLiteral("Listen %1\n"
                                                 "LogLevel info\n"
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
    qputenv("CUPS_SERVER", QFile::encodeName(socket_));
    cupsSetServer(QFile::encodeName(socket_).constData());
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 15000) {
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
    if (hadServer_) qputenv("CUPS_SERVER", oldServer_);
    else qunsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
}

bool PrintServer::addQueue(const QString& name, const QString& device, bool driver)
{
    const QString uri = device == "salida"  ? "salida:" + outputFolder()
                        : device == "lenta" ? "salida:lenta:" + outputFolder()
                                            : "salida:" + device;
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
    const bool ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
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

QString PrintServer::log() const
{
    QFile f(root_.path() + "/log/error_log");
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

}  // namespace testsupport
