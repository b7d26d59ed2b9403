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

// The backend: "salida:<folder>" writes the document there; "salida:cancelar" has the server cancel
// the job (status 5); "salida:abortar" fails it (status 1), which a queue whose error policy is
// abort-job turns into an aborted job.
const QByteArray kBackend = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct salida "Unknown" "Salida de prueba"'; exit 0; fi
destino=${DEVICE_URI#salida:}
[ "$destino" = cancelar ] && exit 5
[ "$destino" = abortar ] && exit 1
if [ -n "$6" ]; then cat "$6" > "$destino/$PRINTER-$1.pdf.part"; else cat > "$destino/$PRINTER-$1.pdf.part"; fi
mv "$destino/$PRINTER-$1.pdf.part" "$destino/$PRINTER-$1.pdf"
)";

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
    for (const char* d : {"conf", "spool", "spool/tmp", "cache", "state", "log", "bin", "bin/backend", "salida"})
        QDir().mkpath(r + "/" + d);
    // The server's own helpers (cups-exec) beside the test's backend.
    QFile::link("/usr/lib/cups/daemon", r + "/bin/daemon");
    QFile::link("/usr/lib/cups/notifier", r + "/bin/notifier");
    // A backend only its owner may run: the server runs it as that owner (root, as root).
    write(r + "/bin/backend/salida", kBackend, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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

bool PrintServer::addQueue(const QString& name, const QString& device)
{
    const QString uri = device == "salida" ? "salida:" + outputFolder() : "salida:" + device;
    QStringList args{"-p", name, "-E", "-v", uri};
    if (device == "abortar") args << "-o" << "printer-error-policy=abort-job";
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
