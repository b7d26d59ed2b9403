// Button pictures: the desktop theme's icon when it has one, Qt's standard icon otherwise.

#include "platform/ui/Pictures.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const ui::Picture kTodas[] = {ui::Picture::PrintPreview, ui::Picture::Print, ui::Picture::Find,
                              ui::Picture::Previous,     ui::Picture::Next,  ui::Picture::Close,
                              ui::Picture::Save,         ui::Picture::Cancel, ui::Picture::Ok,
                              ui::Picture::Import,       ui::Picture::Note};

// Sets the icon theme for the test and puts the previous one back.
class TemaDePrueba {
public:
    TemaDePrueba(const QStringList& rutas, const QString& nombre)
        : rutas_(QIcon::themeSearchPaths()), nombre_(QIcon::themeName()), respaldo_(QIcon::fallbackThemeName())
    {
        QIcon::setThemeSearchPaths(rutas);
        QIcon::setFallbackThemeName(QString());
        QIcon::setThemeName(nombre);
    }
    ~TemaDePrueba()
    {
        QIcon::setThemeSearchPaths(rutas_);
        QIcon::setFallbackThemeName(respaldo_);
        QIcon::setThemeName(nombre_);
    }

private:
    QStringList rutas_;
    QString nombre_, respaldo_;
};

TEST(Pictures, EveryPictureShowsSomethingWithoutATheme)
{
    QTemporaryDir vacio;
    TemaDePrueba tema({vacio.path()}, QStringLiteral("ninguno"));
    for (ui::Picture p : kTodas) {
        const QIcon icono = ui::pictureIcon(p);
        EXPECT_FALSE(icono.isNull()) << int(p);
        EXPECT_FALSE(icono.pixmap(16, 16).isNull()) << int(p);
    }
    QPushButton boton;
    ui::setPicture(&boton, ui::Picture::Print);
    EXPECT_FALSE(boton.icon().isNull());
    QLabel caja;
    ui::setPicture(&caja, ui::Picture::Note, 24);
    EXPECT_EQ(caja.pixmap().size(), QSize(24, 24) * caja.devicePixelRatioF());
}

TEST(Pictures, TheThemesIconComesFirst)
{
    QTemporaryDir dir;
    const QString carpeta = dir.path() + QStringLiteral("/prueba");
    ASSERT_TRUE(QDir().mkpath(carpeta + QStringLiteral("/16x16/actions")));
    QFile indice(carpeta + QStringLiteral("/index.theme"));
    ASSERT_TRUE(indice.open(QIODevice::WriteOnly));
    indice.write("[Icon Theme]\nName=prueba\nDirectories=16x16/actions\n\n[16x16/actions]\nSize=16\nType=Fixed\n");
    indice.close();
    QImage rojo(16, 16, QImage::Format_RGB32);
    rojo.fill(Qt::red);
    ASSERT_TRUE(rojo.save(carpeta + QStringLiteral("/16x16/actions/document-print.png")));

    TemaDePrueba tema({dir.path()}, QStringLiteral("prueba"));
    const QIcon impresora = ui::pictureIcon(ui::Picture::Print);
    EXPECT_EQ(impresora.name(), QStringLiteral("document-print"));
    EXPECT_EQ(impresora.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    // A picture the theme lacks still has Qt's own.
    EXPECT_FALSE(ui::pictureIcon(ui::Picture::Next).isNull());
    EXPECT_TRUE(ui::pictureIcon(ui::Picture::Next).name().isEmpty());
}

}  // namespace
