/*
 * Builds one of a window's two address blocks. Each box and caption is created into slot i of the
 * arrays the window passes in, so the window later reaches them by block index, and a grid on the
 * frame places them in four rows. enableAddressBlock walks the same slot i of every array, so it
 * needs buildAddressBlock to have filled that slot first.
 */
#include "core/addressblock.h"

#include "platform/ui/Layout.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MaskedEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace core {

namespace {

// A box exactly as wide as `caracteres` digits and its frame.
ui::MaskedEdit* fija(ui::MaskedEdit* m, int caracteres)
{
    // The width is measured from the font's zero digit, so the box fits that many characters in
    // any font; the 14 pixels cover the frame and margins. The floor box, for example, holds 2
    // characters but is sized for 3.
    m->setFixedWidth(m->fontMetrics().horizontalAdvance(QString(caracteres, QLatin1Char('0'))) + 14);
    return m;
}

ui::MaskedEdit* caja(QWidget* frame, const QString& mask, int largo = 0)
{
    return ui::plain(ui::selectingBox(frame, mask, largo));
}

}  // namespace

void buildAddressBlock(AddressBoxes& b, const AddressCaptions& c, int i, QWidget* f)
{
    c.calle[i] = ui::plainLabel(QStringLiteral("Calle"), f);
    b.mskCCalle[i] = caja(f, QString(), 30);
    c.numero[i] = ui::plainLabel(QStringLiteral("Nº"), f);
    b.mskCCallenum[i] = fija(caja(f, QStringLiteral("#####")), 6);
    c.piso[i] = ui::plainLabel(QStringLiteral("Piso"), f);
    b.mskCPiso[i] = fija(caja(f, QString(), 2), 3);
    c.oficina[i] = ui::plainLabel(QStringLiteral("Of./Dpto."), f);
    b.mskCOficina[i] = fija(caja(f, QString(), 4), 5);
    c.telefono[i] = ui::plainLabel(QStringLiteral("Teléfono"), f);
    b.mskCCodZona[i] = fija(caja(f, QStringLiteral("(#####)")), 8);
    b.mskCTel[i] = fija(caja(f, QStringLiteral("#### - ####")), 12);
    c.cdp[i] = ui::plainLabel(QStringLiteral("Cód. Postal"), f);
    b.mskCCdp[i] = fija(caja(f, QString(), 8), 9);
    c.localidad[i] = ui::plainLabel(QStringLiteral("Localidad"), f);
    b.mskCLocalidad[i] = caja(f, QString(), 30);
    c.provincia[i] = ui::plainLabel(QStringLiteral("Prov.  o  C.F."), f);
    b.cmbCProv[i] = ui::plain(new ui::ComboBox(f));

    // The grid becomes the frame's layout. Rows: 0 street and number, 1 floor with office and
    // telephone, 2 postal code and locality, 3 province across columns 1 to 5.
    auto* g = new QGridLayout(f);
    g->addWidget(c.calle[i], 0, 0);
    g->addWidget(b.mskCCalle[i], 0, 1, 1, 3);
    g->addWidget(c.numero[i], 0, 4);
    g->addWidget(b.mskCCallenum[i], 0, 5);
    g->addWidget(c.piso[i], 1, 0);
    auto* po = new QHBoxLayout;
    po->addWidget(b.mskCPiso[i]);
    po->addWidget(c.oficina[i]);
    po->addWidget(b.mskCOficina[i]);
    po->addStretch(1);
    g->addLayout(po, 1, 1);
    g->addWidget(c.telefono[i], 1, 2);
    auto* tel = new QHBoxLayout;
    tel->addWidget(b.mskCCodZona[i]);
    tel->addWidget(b.mskCTel[i]);
    tel->addStretch(1);
    g->addLayout(tel, 1, 3, 1, 3);
    g->addWidget(c.cdp[i], 2, 0);
    g->addWidget(b.mskCCdp[i], 2, 1);
    g->addWidget(c.localidad[i], 2, 2);
    g->addWidget(b.mskCLocalidad[i], 2, 3, 1, 3);
    g->addWidget(c.provincia[i], 3, 0);
    g->addWidget(b.cmbCProv[i], 3, 1, 1, 5);
    // Only column 3 stretches, so extra width goes to the spans that cover it (street, telephone,
    // locality, province), while the fixed-width boxes keep their size.
    g->setColumnStretch(3, 1);
}

void enableAddressBlock(const AddressBoxes& b, const AddressCaptions& c, int i, bool on)
{
    // The list holds all nine boxes and eight captions; a member added to either struct has to be
    // added here as well.
    for (QWidget* w : std::initializer_list<QWidget*>{
             b.mskCCalle[i], b.mskCCallenum[i], b.mskCPiso[i], b.mskCOficina[i], b.mskCCodZona[i], b.mskCTel[i],
             b.mskCCdp[i], b.mskCLocalidad[i], b.cmbCProv[i], c.calle[i], c.numero[i], c.piso[i], c.oficina[i],
             c.telefono[i], c.cdp[i], c.localidad[i], c.provincia[i]})
        w->setEnabled(on);
}

}  // namespace core
