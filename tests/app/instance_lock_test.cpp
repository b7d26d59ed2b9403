// The program's lock file when the X server goes away under it: the built program, started on an
// X display of the test's own with a private runtime folder and a state home of its own (where its
// lock lies), ends when that server ends (Qt ends
// it with exit(), past the code after the event loop) and leaves no lock file behind, whether the
// server went during the start or with the main window up, and its database closed as at any end.

#include "platform/registry/UserFolder.h"
#include "support/desktop_programs.h"
#include "support/files.h"
#include "support/program_copy.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace {

using testsupport::readFile;

// Long enough for a start on a loaded machine.
constexpr int kLimite = 120000;

const char kTitulo[] = "Vavazera Zuvurudodoro - Declaración Jurada -";

// Whether a top-level window titled `title` is shown on `display` (no window manager frames it).
bool ventanaVisible(const QByteArray& display, const char* title)
{
    xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
    bool vista = false;
    if (!xcb_connection_has_error(c)) {
        xcb_intern_atom_reply_t* a = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 12, "_NET_WM_NAME"), nullptr);
        const xcb_atom_t name = a ? a->atom : xcb_atom_t(XCB_ATOM_WM_NAME);
        std::free(a);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
        const int n = tree ? xcb_query_tree_children_length(tree) : 0;
        const xcb_window_t* ids = tree ? xcb_query_tree_children(tree) : nullptr;
        for (int i = 0; i < n && !vista; ++i) {
            xcb_get_property_reply_t* p =
                xcb_get_property_reply(c, xcb_get_property(c, 0, ids[i], name, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
            const QByteArray nombre =
                p ? QByteArray(static_cast<const char*>(xcb_get_property_value(p)), xcb_get_property_value_length(p)) : QByteArray();
            std::free(p);
            if (nombre != title) continue;
            xcb_get_window_attributes_reply_t* at = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, ids[i]), nullptr);
            vista = at && at->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(at);
        }
        std::free(tree);
    }
    xcb_disconnect(c);
    return vista;
}

// The X server this process started (Xvfb, a child of its own); 0 when there is none.
pid_t servidorPropio()
{
    for (const qint64 pid : testsupport::ownChildren())
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget().endsWith(QLatin1String("/Xvfb")))
            return pid_t(pid);
    return 0;
}

}  // namespace

TEST(InstanceLock, TheLockFileGoesWhenTheXServerGoesAway)
{
    QTemporaryDir tmp(QDir::temp().filePath(QStringLiteral("lock del programa XXXXXX")));
    ASSERT_TRUE(tmp.isValid());
    for (const bool conVentana : {false, true}) {
        SCOPED_TRACE(conVentana ? "with the main window shown" : "during the start");
        const QString root = tmp.path() + (conVentana ? "/con la ventana" : "/al arrancar");
        const QString programa = testsupport::programaDePrueba(root + "/programa de prueba");
        ASSERT_TRUE(QFileInfo(programa).isExecutable()) << "no program built in " << qPrintable(qEnvironmentVariable("VZ_PROGRAM_DIR"));
        const QString run = root + "/run";
        ASSERT_TRUE(QDir().mkpath(run));
        ASSERT_TRUE(QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString cerrojo = root + "/estado/Vavazera/vavazera-" + registry::machineName() + ".lock";

        testsupport::ProgramsDisplay display;
        ASSERT_EQ(display.error(), "");
        const pid_t servidor = servidorPropio();
        ASSERT_GT(servidor, 0) << "no X server for " << display.name().constData();

        QProcess copia;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
        env.insert(QStringLiteral("XDG_STATE_HOME"), root + "/estado");
        copia.setProcessEnvironment(env);
        copia.setProcessChannelMode(QProcess::MergedChannels);
        copia.start(programa, QStringList());
        ASSERT_TRUE(copia.waitForStarted(kLimite));
        // It writes its number in the lock file once it holds it.
        for (const QDeadlineTimer limite(kLimite); readFile(cerrojo).isEmpty() && !limite.hasExpired();) QThread::msleep(20);
        ASSERT_FALSE(readFile(cerrojo).isEmpty()) << "the program holds no lock: " << copia.readAll().toStdString();
        // A write to the connection of a server already gone must not end it by SIGPIPE, which
        // leaves the lock file (the end below meets it only now and then): the program catches it.
        const QByteArray estado = readFile(QStringLiteral("/proc/%1/status").arg(copia.processId()));
        const qsizetype en = estado.indexOf("\nSigCgt:");
        ASSERT_GE(en, 0);
        const quint64 atrapadas = estado.mid(en + 9, estado.indexOf('\n', en + 1) - en - 9).trimmed().toULongLong(nullptr, 16);
        EXPECT_TRUE(atrapadas & (quint64(1) << (SIGPIPE - 1))) << "SIGPIPE ends the program";
        if (conVentana) {
            bool vista = false;
            for (const QDeadlineTimer limite(kLimite); !(vista = ventanaVisible(display.name(), kTitulo)) && !limite.hasExpired();)
                QThread::msleep(50);
            ASSERT_TRUE(vista) << "no main window: " << copia.readAll().toStdString();
        }

        ASSERT_EQ(::kill(servidor, SIGTERM), 0);
        ASSERT_TRUE(copia.waitForFinished(kLimite)) << "the program outlived its X server";
        const QString salida = QString::fromUtf8(copia.readAll());
        EXPECT_EQ(copia.exitStatus(), QProcess::NormalExit) << "ended by signal " << copia.exitCode() << ": " << salida.toStdString();
        EXPECT_FALSE(QFileInfo::exists(cerrojo)) << "the lock file stayed: " << salida.toStdString();
        // Once started, the database was closed on the way: its log brought into the file, no
        // working file left. During the start the server may go while the open itself is amid a
        // step (its progress paints the splash), where no clean close can run: it leaves what a
        // crash leaves, which the next open takes up.
        if (conVentana) {
            QStringList abiertos = QDir(root + "/programa de prueba").entryList(QDir::Files | QDir::Hidden);
            abiertos.removeIf([](const QString& f) { return !testsupport::isDatabaseSideFile(f); });
            EXPECT_EQ(abiertos.join(", ").toStdString(), "");
        }
    }
}
