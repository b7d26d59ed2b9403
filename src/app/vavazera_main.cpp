#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel l(QStringLiteral("Vavazera Zuvurudodoro - Declaración Jurada -"));
    l.show();
    return app.exec();
}
