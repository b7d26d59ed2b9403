// The annex windows show their whole texts at their own size: every tab caption in view without
// scroll arrows, the locality box wide enough for a locality, the house number box no wider than
// its five digits need, the document number boxes wide enough for "12.345.678".

#include "annexes/frmAnexoPadron.h"
#include "annexes/frmRepresentantes.h"
#include "annexes/vistas.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "support/DialogScript.h"
#include "support/fixture.h"
#include "support/register_internals.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QToolButton>

namespace {

class AnchosTest : public testsupport::ProgramFolderTest {};

// The width a line edit needs to show `texto` whole.
int anchoPara(const QLineEdit* e, const QString& texto)
{
    QStyleOptionFrame o;
    o.initFrom(e);
    o.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e);
    const QMargins m = e->textMargins();
    const QSize contenido(e->fontMetrics().horizontalAdvance(texto) + m.left() + m.right() + 4,
                          e->fontMetrics().height());
    return e->style()->sizeFromContents(QStyle::CT_LineEdit, &o, contenido, e).width();
}

void sinFlechas(QTabBar* barra)
{
    for (const QToolButton* b : barra->findChildren<QToolButton*>()) EXPECT_FALSE(b->isVisible());
    for (int i = 0; i < barra->count(); ++i) {
        EXPECT_GE(barra->tabRect(i).left(), 0) << i;
        EXPECT_LE(barra->tabRect(i).right(), barra->width()) << i;
        const QString texto = barra->tabText(i).remove(QLatin1Char('&'));
        EXPECT_GE(barra->tabRect(i).width(), barra->fontMetrics().horizontalAdvance(texto)) << i;
    }
}

TEST_F(AnchosTest, TheAnnexWindowShowsItsTabsAndItsAddressBoxes)
{
    testsupport::DialogScript s;
    frmAnexoPadron ventana;
    vistas::Anexo a(ventana);
    testsupport::internals(ventana).DA_Asistente(true);
    a.show();
    QApplication::processEvents();
    sinFlechas(a.SSTab1->tabBar());
    // Still within a 1280 x 800 display.
    EXPECT_LE(ventana.width(), 1280);
    EXPECT_LE(ventana.height(), 800);
    EXPECT_TRUE(a.SSTab1->tabBar()->tabRect(2).intersects(a.SSTab1->tabBar()->rect()));

    for (int d = 0; d < 2; ++d) {
        a.SSTab1->setTab(d);
        QApplication::processEvents();
        EXPECT_GE(a.mskCLocalidad[d]->width(), anchoPara(a.mskCLocalidad[d], QStringLiteral("San Miguel de Tucumán")));
        EXPECT_GE(a.mskCCallenum[d]->width(), anchoPara(a.mskCCallenum[d], QStringLiteral("99999")));
        EXPECT_LE(a.mskCCallenum[d]->width(), 2 * anchoPara(a.mskCCallenum[d], QStringLiteral("99999")));
        EXPECT_GE(a.mskCTel[d]->width(), anchoPara(a.mskCTel[d], QStringLiteral("9999 - 9999")));
        EXPECT_GE(a.mskCCodZona[d]->width(), anchoPara(a.mskCCodZona[d], QStringLiteral("(99999)")));
    }
}

TEST_F(AnchosTest, TheRepresentativesDocumentBoxesHoldAnEightDigitNumber)
{
    testsupport::DialogScript s;
    frmRepresentantes ventana;
    vistas::Representantes r(ventana);
    r.show();
    for (int t = 0; t < 3; ++t) {
        r.SSTab2->setTab(t);
        QApplication::processEvents();
    }
    sinFlechas(r.SSTab2->tabBar());
    for (QLineEdit* doc : {r.mskRNdoc[0], r.mskRNdoc[1], r.mskRNdoc[2], r.mskUNdoc})
        EXPECT_GE(doc->width(), anchoPara(doc, QStringLiteral("12.345.678")));
}

}  // namespace
