// The bare start the program's start is held against (start_bench): a Qt program that maps a
// window of the splash's size and then opens the keyed database file and reads its schema, as
// the engine alone does it; with "principal", one that opens the file and reads its schema first
// and then maps a main window with a menu bar, maximised.
//
//   bare_start <database file> <key> [principal]

#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) return 2;
    const auto abrir = [&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_key(db, argv[2], int(std::strlen(argv[2])));
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    };
    if (argc > 3 && std::strcmp(argv[3], "principal") == 0) {
        abrir();
        QMainWindow w;
        w.menuBar()->addMenu(QStringLiteral("&Archivo"))->addAction(QStringLiteral("&Salir"));
        w.showMaximized();
        return app.exec();
    }
    QWidget w;
    w.resize(456, 253);
    w.show();
    QTimer::singleShot(0, abrir);
    return app.exec();
}
