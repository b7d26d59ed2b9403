// Button pictures: the desktop theme's icon when it has one, Qt's standard icon otherwise.

#include "platform/ui/Pictures.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The Picture values the first test walks one by one, expecting each to give a non-null icon and a
// non-null 16×16 pixmap; a value not listed here is not checked.
const ui::Picture kTodas[] = {ui::Picture::PrintPreview, ui::Picture::Print, ui::Picture::Find,
                              ui::Picture::Previous,     ui::Picture::Next,  ui::Picture::Close,
                              ui::Picture::Save,         ui::Picture::Cancel, ui::Picture::Ok,
                              ui::Picture::Import,       ui::Picture::Note};

// Sets the icon theme for the test and puts the previous one back.
class TemaDePrueba {
public:
    // The initializer list saves the current search paths, theme name and fallback theme name
    // before the body overwrites them, so the destructor can put all three back. Clearing the
    // fallback theme keeps a lookup that misses in the test theme from being answered by another
    // installed theme.
    TemaDePrueba(const QStringList& rutas, const QString& nombre)
        : rutas_(QIcon::themeSearchPaths()), nombre_(QIcon::themeName()), respaldo_(QIcon::fallbackThemeName())
    {
        QIcon::setThemeSearchPaths(rutas);
        QIcon::setFallbackThemeName(QString());
        QIcon::setThemeName(nombre);
    }
    // Puts back the three settings saved by the constructor, so a later test sees the desktop
    // theme again.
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

// The only search path is a fresh empty directory, so no theme named "ninguno" can be found and
// every icon has to come from Qt's standard icons. The label check then expects a pixmap in device
// pixels: size 24 at a device pixel ratio of 2 gives 48×48.
TEST(Pictures, EveryPictureShowsSomethingWithoutATheme)
{
    QTemporaryDir vacio;
    TemaDePrueba tema({vacio.path()}, QStringLiteral("ninguno"));
    for (ui::Picture p : kTodas) {
        const QIcon icono = ui::pictureIcon(p);
        EXPECT_FALSE(icono.isNull()) << int(p);
        // A theme-backed icon can be non-null and still have no pixmap at a given size, so both
        // are asserted.
        EXPECT_FALSE(icono.pixmap(16, 16).isNull()) << int(p);
    }
    QLabel caja;
    ui::setPicture(&caja, ui::Picture::Note, 24);
    EXPECT_EQ(caja.pixmap().size(), QSize(24, 24) * caja.devicePixelRatioF());
}

// Two cases: a caption with no leading blanks gets the picture as its QIcon and no child label. A
// caption with leading blanks keeps a null icon and gets a child QLabel named "picture" laid over
// the blanks.
TEST(Pictures, ACaptionsLeadingBlanksAreThePicturesRoom)
{
    // No room: the picture is the button's icon.
    QPushButton cerrar(QStringLiteral("C&errar"));
    ui::setPicture(&cerrar, ui::Picture::Close);
    EXPECT_FALSE(cerrar.icon().isNull());
    EXPECT_EQ(cerrar.findChild<QLabel*>(), nullptr);

    // Leading blanks: the picture stands in them, and the button needs no more width.
    QWidget ventana;
    auto* importar = new QPushButton(QStringLiteral("      &Importar"), &ventana);
    importar->setGeometry(10, 10, 92, 28);
    ui::setPicture(importar, ui::Picture::Import);
    EXPECT_TRUE(importar->icon().isNull());
    auto* hueco = importar->findChild<QLabel*>(QStringLiteral("picture"));
    ASSERT_NE(hueco, nullptr);
    EXPECT_FALSE(hueco->pixmap().isNull());
    EXPECT_TRUE(hueco->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QFontMetrics fm(importar->font());
    // The left edge of the centred caption, measured without the '&', which is not drawn. If the
    // text advanced 60 pixels, this would be (92 − 60) / 2 = 16.
    const int inicio = (importar->width() - fm.horizontalAdvance(QStringLiteral("      Importar"))) / 2;
    // The label must start at or after that edge, end before the six blanks' advance is used up,
    // and stay within the button's height.
    const auto dentro = [&] {
        return hueco->geometry().left() >= inicio &&
               hueco->geometry().right() < inicio + fm.horizontalAdvance(QStringLiteral("      ")) &&
               hueco->geometry().top() >= 0 && hueco->geometry().bottom() < importar->height();
    };
    EXPECT_TRUE(dentro());
    // It follows the button's size.
    importar->resize(160, 40);
    EXPECT_TRUE(dentro());
    // Clicks reach the button through the picture.
    int clicks = 0;
    QObject::connect(importar, &QPushButton::clicked, [&] { ++clicks; });
    ventana.show();
    // The click point is the label's centre in the button's coordinates, since the label is the
    // button's child. The count reaches 1 only if the label lets the press and release through to
    // the button.
    QTest::mouseClick(importar, Qt::LeftButton, {}, hueco->geometry().center());
    EXPECT_EQ(clicks, 1);
}

// Builds a one-directory icon theme on disk, holding a solid red document-print.png at 16 pixels.
// With it active, Print must be the theme's icon: it carries the theme name and its centre pixel
// is red. Next, which the theme lacks, must still be non-null but carry no theme name.
TEST(Pictures, TheThemesIconComesFirst)
{
    QTemporaryDir dir;
    const QString carpeta = dir.path() + QStringLiteral("/prueba");
    ASSERT_TRUE(QDir().mkpath(carpeta + QStringLiteral("/16x16/actions")));
    QFile indice(carpeta + QStringLiteral("/index.theme"));
    ASSERT_TRUE(indice.open(QIODevice::WriteOnly));
    // The index lists its directories under [Icon Theme], and each directory's own section gives
    // its size. Fixed means the icons there are meant for exactly that size.
    indice.write("[Icon Theme]\nName=prueba\nDirectories=16x16/actions\n\n[16x16/actions]\nSize=16\nType=Fixed\n");
    indice.close();
    QImage rojo(16, 16, QImage::Format_RGB32);
    rojo.fill(Qt::red);
    ASSERT_TRUE(rojo.save(carpeta + QStringLiteral("/16x16/actions/document-print.png")));

    TemaDePrueba tema({dir.path()}, QStringLiteral("prueba"));
    const QIcon impresora = ui::pictureIcon(ui::Picture::Print);
    EXPECT_EQ(impresora.name(), QStringLiteral("document-print"));
    // (8, 8) is the centre pixel of the 16×16 image.
    EXPECT_EQ(impresora.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    // A picture the theme lacks still has Qt's own.
    EXPECT_FALSE(ui::pictureIcon(ui::Picture::Next).isNull());
    EXPECT_TRUE(ui::pictureIcon(ui::Picture::Next).name().isEmpty());
}

}  // namespace
