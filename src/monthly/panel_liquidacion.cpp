/*
 * Builds the settlement panel's widgets in two layouts, Vista::Editor and Vista::Consulta, and
 * moves amounts between them and a Declaracion. Armar_Rubro1, Armar_Rubro2 and Armar_Paneles
 * create each widget into a member pointer, varying captions, margins, columns and visibility by
 * vista_; caja makes amount boxes read-only in the query view. Leer_Importes and Mostrar_Importes
 * read and fill the boxes, while Mostrar_Liquidacion and Limpiar_Totales set the computed labels
 * and keep mostrada_ in step. The builders have to run before any reading or showing, since those
 * dereference the member pointers. Leer_Grilla turns a grid's data rows into FilaRubro1 values.
 */
#include "monthly/panel_liquidacion.h"

#include "core/controls.h"
#include "monthly/pantalla.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/ValueLabel.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace monthly {

ui::MaskedEdit* PanelLiquidacion::caja(QWidget* parent, const char* nombre, int largo) const
{
    // Every amount box built through caja is read-only in the query view. The editor's two boxes
    // in Armar_Paneles call Caja_Importe directly, which comes to the same thing there because
    // vista_ is Editor.
    ui::MaskedEdit* m = Caja_Importe(parent, nombre, largo);
    if (vista_ == Vista::Consulta) m->setReadOnly(true);
    return m;
}

// One detail frame of sstDetalles: three concept rows and their total.
QGroupBox* PanelLiquidacion::detalle(QWidget* page, const char* nombre, const std::array<const char*, 3>& conceptos,
                                     std::array<ui::MaskedEdit**, 3> cajas, const std::array<const char*, 3>& nombres,
                                     ui::ValueLabel** tot, const char* nombreTotal) const
{
    auto* g = nombrar(new QGroupBox(QStringLiteral("Detalle"), page), nombre);
    auto* l = new QGridLayout(g);
    l->addWidget(new QLabel(QStringLiteral("Concepto"), g), 0, 1);
    auto* imp = new QLabel(QStringLiteral("Importe"), g);
    if (vista_ == Vista::Editor) imp->setAlignment(Qt::AlignCenter);
    l->addWidget(imp, 0, 2);
    // Row 0 holds the headings; rows 1 to 3 hold a number, a concept and its box; row 4 holds the
    // total. Each box is written through the caller's pointer, so the member field it names is set
    // here, and the page gets a layout holding only this group box.
    for (int i = 0; i < 3; ++i) {
        l->addWidget(new QLabel(QString::number(i + 1), g), i + 1, 0);
        l->addWidget(new QLabel(QString::fromUtf8(conceptos[i]), g), i + 1, 1);
        *cajas[i] = caja(g, nombres[i]);
        l->addWidget(*cajas[i], i + 1, 2);
    }
    l->addWidget(new QLabel(QStringLiteral("Total"), g), 4, 1);
    *tot = Etiqueta_Total(g, nombreTotal);
    l->addWidget(*tot, 4, 2);
    (new QVBoxLayout(page))->addWidget(g);
    return g;
}

void PanelLiquidacion::Armar_Rubro1(QWidget* padre)
{
    const bool editor = vista_ == Vista::Editor;
    fraTotal = nombrar(new QGroupBox(padre), "fraTotal");
    {
        auto* l = new QHBoxLayout(fraTotal);
        if (editor) {
            l->setContentsMargins(4, 2, 4, 2);
            l->addStretch(1);
            l->addWidget(new QLabel(QStringLiteral("TOTAL RUBRO 1"), fraTotal));
        } else {
            l->addWidget(nombrar(new QLabel(QStringLiteral("Total Rubro 1"), fraTotal), "Label74"));
        }
        lblTotal = Etiqueta_Total(fraTotal, "lblTotal");
        l->addWidget(lblTotal);
    }
    // The total frame starts hidden in both views.
    fraTotal->hide();

    // The CM04 block: its three payments on account and its Total Rubro 1 under their captions.
    fraCm04 = editor ? static_cast<QWidget*>(new QGroupBox(padre)) : new QFrame(padre);
    nombrar(fraCm04, "fraCm04");
    auto* l = new QGridLayout(fraCm04);
    const char* titulos[] = {" Anticipos", editor ? " Retenciones y Percepciones" : " Retenciones y Percep.",
                             " Otros Pagos", editor ? " TOTAL RUBRO 1" : " Total Rubro 1"};
    auto titulo = [&](int i) { l->addWidget(new QLabel(QString::fromUtf8(titulos[i]), fraCm04), 0, i); };
    // The query view adds all four titles before the cells, while the editor adds each title
    // beside its cell. Either way, titles sit in row 0 and cells in row 1 of the same columns.
    if (!editor)
        for (int i = 0; i < 4; ++i) titulo(i);
    txtAnticipo04 = caja(fraCm04, "txtAnticipo04");
    txtRetYPers04 = caja(fraCm04, "txtRetYPers04");
    txtOtros04 = caja(fraCm04, "txtOtros04");
    lblARPS = Etiqueta_Total(fraCm04, "lblARPS");
    if (editor) l->setContentsMargins(4, 2, 4, 2);
    QWidget* const celdas[] = {txtAnticipo04, txtRetYPers04, txtOtros04, lblARPS};
    for (int i = 0; i < 4; ++i) {
        if (editor) titulo(i);
        l->addWidget(celdas[i], 1, i);
    }
    // In the editor the CM04 block starts hidden; in the query view it stays visible.
    if (editor) fraCm04->hide();
}

void PanelLiquidacion::Armar_Rubro2(QWidget* pagina)
{
    const bool editor = vista_ == Vista::Editor;
    auto* t1 = new QHBoxLayout(pagina);
    fraR2 = nombrar(new QFrame(pagina), "fraR2");
    {
        auto* l = new QGridLayout(fraR2);
        if (editor) {
            l->setContentsMargins(2, 2, 2, 2);
            l->setVerticalSpacing(1);
        } else {
            l->setVerticalSpacing(0);
            l->setContentsMargins(2, 0, 2, 0);
        }
        lblTotalRub1 = Etiqueta_Total(fraR2, "lblTotalRub1");
        txtSaldoFavor = caja(fraR2, "txtSaldoFavor");
        txtRetenciones = caja(fraR2, "txtRetenciones");
        txtPercepciones = caja(fraR2, "txtPercepciones");
        lblPagoNoBanc = Etiqueta_Total(fraR2, "lblPagoNoBanc");
        lblOtrosCreditos = Etiqueta_Total(fraR2, "lblOtrosCreditos");
        lblSubFavorDGR = Etiqueta_Total(fraR2, "lblSubFavorDGR");
        lblSubFavorCont = Etiqueta_Total(fraR2, "lblSubFavorCont");
        lblTotOtrosDeb = Etiqueta_Total(fraR2, "lblTotOtrosDeb");
        txtIntereses = caja(fraR2, "txtIntereses");
        lblSubRubro2 = Etiqueta_Total(fraR2, "lblSubRubro2");
        txtCredAnt = caja(fraR2, "txtCredAnt");
        lblMontoPagar = Etiqueta_Total(fraR2, "lblMontoPagar");
        lblTotFavCont = Etiqueta_Total(fraR2, "lblTotFavCont");
        // Each line: its caption, the sign the query screen shows before it, its amount.
        struct Linea {
            const char* titulo;
            const char* signo;
            QWidget* valor;
        };
        const Linea lineas[] = {
            {"Total Rubro 1", "", lblTotalRub1},
            {"  Saldo a Favor", " - ", txtSaldoFavor},
            {"  Retenciones", " - ", txtRetenciones},
            {"  Percepciones", " - ", txtPercepciones},
            {"  Pagos No Bancarios", " - ", lblPagoNoBanc},
            {"  Otros Créditos", " - ", lblOtrosCreditos},
            {"Sub-Total a Favor DGR", "", lblSubFavorDGR},
            {"Sub-Total a Favor Contribuyente", "", lblSubFavorCont},
            {"  Otros Débitos", " + ", lblTotOtrosDeb},
            {"  Intereses", " + ", txtIntereses},
            {"Total Rubro 2", "", lblSubRubro2},
            {"  Créditos de este Anticipo", " - ", txtCredAnt},
            {"Monto a Pagar", "", lblMontoPagar},
            {"Total a Favor del Contribuyente", "", lblTotFavCont},
        };
        int fila = 0;
        // Fourteen lines fill rows 0 to 13. The editor puts each value in column 1; the query view
        // puts the sign in column 1 and the value in column 2.
        for (const Linea& li : lineas) {
            l->addWidget(new QLabel(QString::fromUtf8(li.titulo), fraR2), fila, 0);
            if (editor) {
                l->addWidget(li.valor, fila, 1);
            } else {
                l->addWidget(new QLabel(QString::fromUtf8(li.signo), fraR2), fila, 1);
                l->addWidget(li.valor, fila, 2);
            }
            ++fila;
        }
    }
    // The summary gets three parts of stretch to the right column's two in the editor, and equal
    // parts in the query view.
    t1->addWidget(fraR2, editor ? 3 : 1);
    auto* derecha = new QVBoxLayout;
    sstDetalles = nombrar(new ui::TabStrip(pagina), "sstDetalles");
    // Each page's caption depends on the view; the query captions are padded with spaces.
    const auto pagina_ = [&](const char* editor_, const char* consulta) {
        return sstDetalles->addPage(QString::fromUtf8(editor ? editor_ : consulta));
    };
    // Pages are added in this order, so tab 0 is non-bank payments, 1 is other credits and 2 is
    // other debits, the indexes sstDetalles_Click relies on.
    fraDetallePNB = detalle(pagina_("Pagos No &Bancarios", "     Pagos No &Bancarios    "), "fraDetallePNB",
                            {" Bonos / Certificados", " Compensaciones", " Otros"},
                            {&txtBonosPNB, &txtCompensaPNB, &txtOtrosPNB},
                            {"txtBonosPNB", "txtCompensaPNB", "txtOtrosPNB"}, &lblTPNB, "lblTPNB");
    fraDetalleOC = detalle(pagina_("Otros C&réditos", "    Otros C&réditos    "), "fraDetalleOC",
                           {" Crédito por Adicional", " Anticipos Especiales", " Otros"},
                           {&txtAdicionalOC, &txtSaldoOC, &txtOtrosOC},
                           {"txtAdicionalOC", "txtSaldoOC", "txtOtrosOC"}, &lblTOC, "lblTOC");
    fraDetalleOD = detalle(pagina_("Otros &Débitos", "        Otros &Débitos        "), "fraDetalleOD",
                           {" Adicional", editor ? " Recargos / Multas" : " Recargos/Multas", " Otros"},
                           {&txtAdicionalOD, &txtRecargosOD, &txtOtrosOD},
                           {"txtAdicionalOD", "txtRecargosOD", "txtOtrosOD"}, &lblTOD, "lblTOD");
    derecha->addWidget(sstDetalles, editor ? 0 : 1);
    frmPaga = nombrar(new QFrame(pagina), "frmPaga");
    if (editor) frmPaga->setFrameShape(QFrame::StyledPanel);
    chkPaga = nombrar(new QCheckBox(QStringLiteral("No &deposita Importe"), frmPaga), "chkPaga");
    if (editor) chkPaga->setToolTip(QStringLiteral("Marcar en caso de NO DEPOSITAR IMPORTE en el Banco"));
    (new QHBoxLayout(frmPaga))->addWidget(chkPaga);
    derecha->addWidget(frmPaga);
    if (editor) derecha->addStretch(1);
    t1->addLayout(derecha, editor ? 2 : 1);
    // The editor disables the whole summary frame; the payment frame starts disabled in both
    // views.
    if (editor) fraR2->setEnabled(false);
    frmPaga->setEnabled(false);
}

void PanelLiquidacion::Armar_Paneles(QWidget* pagina03, QWidget* pagina04)
{
    const bool editor = vista_ == Vista::Editor;
    SSFrame7 = nombrar(new QFrame(pagina03), "SSFrame7");
    (new QVBoxLayout(pagina03))->addWidget(SSFrame7);
    if (editor) {
        // Two sunken rows: the caption and its box.
        auto* l = new QVBoxLayout(SSFrame7);
        l->setContentsMargins(2, 2, 2, 2);
        // Builds one styled panel with the caption stretched on the left and an amount box of the
        // given length and character width, storing the box through m.
        auto fila = [&](const char* nombre, const char* texto, const char* nombreCaja, int largo, int ancho,
                        ui::MaskedEdit** m) {
            auto* panel = nombrar(new QFrame(SSFrame7), nombre);
            panel->setFrameShape(QFrame::StyledPanel);
            auto* h = new QHBoxLayout(panel);
            h->setContentsMargins(4, 1, 4, 1);
            h->addWidget(new QLabel(QString::fromUtf8(texto), panel), 1);
            *m = Caja_Importe(panel, nombreCaja, largo);
            Ancho_Caracteres(*m, ancho);
            h->addWidget(*m);
            return panel;
        };
        // The total box takes 25 characters shown 16 wide; the coefficient box takes 6 shown 7
        // wide.
        SSPanel1 = fila("SSPanel1", " Total de Ingresos de todo el País para el Mes", "txtTotIngPais", 25, 16,
                        &txtTotIngPais);
        SSPanel2 = fila("SSPanel2", " Coeficiente Unificado de la Jurisdicción", "txtCoefUni", 6, 7, &txtCoefUni);
        l->addWidget(SSPanel1);
        l->addWidget(SSPanel2);
    } else {
        // The captions beside their bold boxes.
        auto* g = new QGridLayout(SSFrame7);
        SSPanel1 = nombrar(new QLabel(QStringLiteral(" Total de Ingresos de todo el País para el Mes"), SSFrame7),
                           "SSPanel1");
        g->addWidget(SSPanel1, 0, 0);
        txtTotIngPais = caja(SSFrame7, "txtTotIngPais");
        g->addWidget(txtTotIngPais, 0, 1);
        SSPanel2 = nombrar(new QLabel(QStringLiteral(" Coeficiente Unificado de la Jurisdicción"), SSFrame7), "SSPanel2");
        g->addWidget(SSPanel2, 1, 0);
        txtCoefUni = caja(SSFrame7, "txtCoefUni", 6);
        g->addWidget(txtCoefUni, 1, 1);
        // The query view bolds both boxes instead of framing them in panels.
        for (ui::MaskedEdit* m : {txtTotIngPais, txtCoefUni}) {
            QFont f = m->font();
            f.setBold(true);
            m->setFont(f);
        }
    }

    SSFrame5 = nombrar(new QFrame(pagina04), "SSFrame5");
    (new QVBoxLayout(pagina04))->addWidget(SSFrame5);
    auto* l = new QGridLayout(SSFrame5);
    if (editor) {
        l->setContentsMargins(2, 2, 2, 2);
        l->setVerticalSpacing(1);
    }
    int c = 0;
    for (const char* t : {"Jurisd.", "Sumatoria", "Base Imponible", "Impuesto"}) {
        auto* cab = new QLabel(QString::fromUtf8(t), SSFrame5);
        if (editor) cab->setAlignment(Qt::AlignCenter);
        l->addWidget(cab, 0, c++);
    }
    // The query label starts with a single space; the editor's starts empty.
    lblJurisdiccion = nombrar(editor ? new QLabel(SSFrame5) : new QLabel(QStringLiteral(" "), SSFrame5), "lblJurisdiccion");
    // All six are amount boxes of length 21, even the two with the lbl prefix. Row 1 is this
    // jurisdiction and row 2 is " Todas".
    txt4Suma[0] = caja(SSFrame5, "txt4Suma0", 21);
    lbl4Base = caja(SSFrame5, "lbl4Base", 21);
    lbl4Impuesto = caja(SSFrame5, "lbl4Impuesto", 21);
    txt4Suma[1] = caja(SSFrame5, "txt4Suma1", 21);
    txt4Base = caja(SSFrame5, "txt4Base", 21);
    txt4Impuesto = caja(SSFrame5, "txt4Impuesto", 21);
    l->addWidget(lblJurisdiccion, 1, 0);
    l->addWidget(txt4Suma[0], 1, 1);
    l->addWidget(lbl4Base, 1, 2);
    l->addWidget(lbl4Impuesto, 1, 3);
    l->addWidget(new QLabel(QStringLiteral(" Todas"), SSFrame5), 2, 0);
    l->addWidget(txt4Suma[1], 2, 1);
    l->addWidget(txt4Base, 2, 2);
    l->addWidget(txt4Impuesto, 2, 3);
}

void PanelLiquidacion::Leer_Importes(Declaracion& d) const
{
    // Every box is read whatever the declaration's type, each through Importe_DeTexto.
    const auto i = [](const ui::MaskedEdit* m) { return Importe_DeTexto(m->text()); };
    d.anticipo04 = i(txtAnticipo04);
    d.retYPers04 = i(txtRetYPers04);
    d.otros04 = i(txtOtros04);
    d.saldoFavor = i(txtSaldoFavor);
    d.retenciones = i(txtRetenciones);
    d.percepciones = i(txtPercepciones);
    d.intereses = i(txtIntereses);
    d.creditos = i(txtCredAnt);
    d.bonosPNB = i(txtBonosPNB);
    d.compensaPNB = i(txtCompensaPNB);
    d.otrosPNB = i(txtOtrosPNB);
    d.adicionalOC = i(txtAdicionalOC);
    d.saldoOC = i(txtSaldoOC);
    d.otrosOC = i(txtOtrosOC);
    d.adicionalOD = i(txtAdicionalOD);
    d.recargosOD = i(txtRecargosOD);
    d.otrosOD = i(txtOtrosOD);
    d.totIngPais = i(txtTotIngPais);
    d.coefUnificado = i(txtCoefUni);
    // The first row's boxes feed the Esta fields and the " Todas" row's boxes feed the Todas
    // fields.
    d.sumaEsta04 = i(txt4Suma[0]);
    d.baseEsta04 = i(lbl4Base);
    d.impEsta04 = i(lbl4Impuesto);
    d.sumaTodas04 = i(txt4Suma[1]);
    d.baseTodas04 = i(txt4Base);
    d.impTodas04 = i(txt4Impuesto);
}

void PanelLiquidacion::Mostrar_Liquidacion(const Liquidacion& l, bool cm04)
{
    mostrada_ = l;
    // Total Rubro 1 goes to the CM04 block's label for a CM04 and to the total frame otherwise,
    // and always to the Rubro 2 summary as well.
    const auto f = [](const Decimal& d) { return Formato_Numero(d, 2); };
    (cm04 ? lblARPS : lblTotal)->setText(f(l.totalRubro1));
    lblTotalRub1->setText(f(l.totalRubro1));
    lblTPNB->setText(f(l.pagosNoBancarios));
    // Each detail total is copied into its summary line, so both show the same text.
    lblPagoNoBanc->setText(lblTPNB->text());
    lblTOC->setText(f(l.otrosCreditos));
    lblOtrosCreditos->setText(lblTOC->text());
    lblTOD->setText(f(l.otrosDebitos));
    lblTotOtrosDeb->setText(lblTOD->text());
    lblSubFavorDGR->setText(f(l.subtotalDGR));
    lblSubFavorCont->setText(f(l.subtotalContribuyente));
    lblSubRubro2->setText(f(l.totalRubro2));
    lblMontoPagar->setText(f(l.montoPagar));
    lblTotFavCont->setText(f(l.totalFavorContribuyente));
}

void PanelLiquidacion::Limpiar_Totales(const QString& texto)
{
    mostrada_ = Liquidacion();
    // The given text replaces all thirteen listed labels, and mostrada_ goes back to a default
    // Liquidacion.
    for (ui::ValueLabel* l : {lblTotal, lblARPS, lblTPNB, lblTOC, lblTOD, lblPagoNoBanc, lblOtrosCreditos,
                              lblSubFavorDGR, lblSubFavorCont, lblTotOtrosDeb, lblSubRubro2, lblMontoPagar,
                              lblTotFavCont})
        l->setText(texto);
}

void PanelLiquidacion::Mostrar_Importes(const Declaracion& d, bool cm04)
{
    // Only the boxes of the declaration's type are filled; the other type's boxes keep whatever
    // they held.
    if (cm04) {
        txtAnticipo04->setText(Texto_Importe(d.anticipo04));
        txtRetYPers04->setText(Texto_Importe(d.retYPers04));
        txtOtros04->setText(Texto_Importe(d.otros04));
        txt4Suma[0]->setText(Texto_Importe(d.sumaEsta04));
        txt4Suma[1]->setText(Texto_Importe(d.sumaTodas04));
        txt4Base->setText(Texto_Importe(d.baseTodas04));
        txt4Impuesto->setText(Texto_Importe(d.impTodas04));
        lbl4Base->setText(Texto_Importe(d.baseEsta04));
        lbl4Impuesto->setText(Texto_Importe(d.impEsta04));
    } else {
        txtTotIngPais->setText(Texto_Importe(d.totIngPais));
        // The coefficient is shown with four decimals.
        txtCoefUni->setText(Texto_Importe(d.coefUnificado, 4));
    }
    // A detail with no amount shows the zero amount.
    const QString cero = Formato_Numero(0, 2);
    // An Importe that tests false shows the zero amount; the boxes outside the detail frames pass
    // the Importe to Texto_Importe unchanged.
    const auto detalle = [&cero](const Importe& i) { return i ? Texto_Importe(i) : cero; };
    txtBonosPNB->setText(detalle(d.bonosPNB));
    txtCompensaPNB->setText(detalle(d.compensaPNB));
    txtOtrosPNB->setText(detalle(d.otrosPNB));
    txtAdicionalOC->setText(detalle(d.adicionalOC));
    txtSaldoOC->setText(detalle(d.saldoOC));
    txtOtrosOC->setText(detalle(d.otrosOC));
    txtAdicionalOD->setText(detalle(d.adicionalOD));
    txtRecargosOD->setText(detalle(d.recargosOD));
    txtOtrosOD->setText(detalle(d.otrosOD));
    txtRetenciones->setText(Texto_Importe(d.retenciones));
    txtPercepciones->setText(Texto_Importe(d.percepciones));
    txtSaldoFavor->setText(Texto_Importe(d.saldoFavor));
    txtCredAnt->setText(Texto_Importe(d.creditos));
    txtIntereses->setText(Texto_Importe(d.intereses));
}

void PanelLiquidacion::sstDetalles_Click(int)
{
    // The argument is ignored; the strip's current tab decides, and only the selected detail frame
    // is enabled.
    const int t = sstDetalles->tab();
    fraDetallePNB->setEnabled(t == 0);
    fraDetalleOC->setEnabled(t == 1);
    fraDetalleOD->setEnabled(t == 2);
}

QList<FilaRubro1> Leer_Grilla(const ui::FlexGrid& grilla)
{
    QList<FilaRubro1> filas;
    // Row 0 is skipped as the header. Each later row's first six cells become one FilaRubro1, and
    // a grid with only a header gives an empty list.
    for (int r = 1; r < grilla.rows(); ++r) {
        QStringList celdas;
        for (int c = 0; c < 6; ++c) celdas << grilla.textMatrix(r, c);
        filas.append(Fila_DeCeldas(celdas));
    }
    return filas;
}

}  // namespace monthly
