// The bare start the program's start is held against (start_bench): a Qt program that maps a
// window of the splash's size and then opens the keyed database file and reads its schema, as
// the engine alone does it.
//
//   bare_start <database file> <key>

#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) return 2;
    QWidget w;
    w.resize(456, 253);
    w.show();
    QTimer::singleShot(0, [&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_key(db, argv[2], int(std::strlen(argv[2])));
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    });
    return app.exec();
}
