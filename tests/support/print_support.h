#pragma once
// Shared pieces of the print road tests: a program folder with the CM05 template and a staged
// CM05, stub record builders, the application printer pointed at a PDF file, and readers of the
// printed PDF (text and barcode of a page).

#include "support/DialogScript.h"
#include "support/fixture.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <string>

namespace printtest {

// A fixed CM05 record of 1132 characters with accents, "ñ" and "/" for the clean-up to change.
QString recordCM05();
// The same after the clean-up.
QString cleanedCM05();
// A record of `length` characters for the other families.
QString recordOf(int length, QChar fill = u'7');

// Decodes the PDF417 symbol of an image; "<no symbol>" when none is found.
std::string decodePdf417(const QImage& image);
// Pages of a PDF, the text of one page, one page rendered at `dpi`.
int pdfPages(const QString& pdf);
QString pdfText(const QString& pdf, int page);
QImage pdfPage(const QString& pdf, int page, int dpi = 300);
// "pdfimages -list" of the file.
QString pdfImages(const QString& pdf);

class PrintRoadTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Copies a template of the project into the program folder.
    void installTemplate(const QString& name);
    // Writes a template document into the program folder under `name`.
    void writeTemplate(const QString& name, const QByteArray& json);
    // Stages the five rows of a CM05 under `numero` (its printed flag 0).
    void stageCM05(qint64 numero, const QString& nombre = QStringLiteral("PEREZ GOMEZ Y ASOCIADOS SRL"));
    qint64 printedFlag(const QString& table, qint64 numero);

    QString pdfPath() const { return folder() + QStringLiteral("salida.pdf"); }
    QString imagePath() const { return folder() + QStringLiteral("Mancha.rv4"); }
    QString lockPath() const { return folder() + QStringLiteral("Mancha.lck"); }
};

}  // namespace printtest
