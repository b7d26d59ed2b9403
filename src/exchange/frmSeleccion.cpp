// The payments import window: its controls, loading, the file choice, the filters, the listing,
// activation and closing.

#include "exchange/frmSeleccion.h"

#include "core/menu.h"
#include "core/session.h"
#include "base/text.h"
#include "exchange/pagos_archivo.h"
#include "monthly/model/importacion.h"
#include "platform/db/Database.h"
#include "platform/help/Help.h"
#include "platform/ini/Ini.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/Mdi.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"
#include "register/model/consultas.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace {

// A guarded pointer to the one window; it turns null when the window is deleted on close, so
// frmSeleccion_Ventana builds a new one next time.
QPointer<frmSeleccion> g_ventana;

const QString kAyudaAnticipos = QStringLiteral("RV42_ACT2014.HLP");
const QString kAyudaPrincipal = QStringLiteral("RV42.HLP");
const QString kIni = QStringLiteral("vorudiva.ini");
// Shown by both Cargar_Filtros and Buscar_Declaraciones when the payments reader reports
// FormatoInvalido.
const QString kFormatoInvalido = QStringLiteral("El archivo de datos posee un formato inválido !");

// The list's columns, in twips from the left of the list's text: CUIT, period, jurisdiction, due
// date, deposit. The captions above the list stand at the same places.
constexpr int kColumnas[] = {0, 1500, 2760, 3480, 4800};

// Draws each TAB-separated field of an entry at its column, after the check box.
class Columnas : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws the item's background, check box and selection with no text, then draws each field
    // left-aligned inside its own column rectangle.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QStringList campos = opt.text.split(u'\t');
        // The text is cleared so the style paints the row without it; the fields are painted
        // further down.
        opt.text.clear();
        const QWidget* w = opt.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        // The area where the style would place the text, after the check box: every column is
        // measured from its left edge.
        const QRect texto = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
        painter->save();
        painter->setPen(opt.palette.color(opt.state.testFlag(QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                      : QPalette::Text));
        // Fields beyond the fifth are not drawn.
        for (int i = 0; i < campos.size() && i < int(std::size(kColumnas)); ++i) {
            const int x = texto.left() + ui::twips(kColumnas[i]);
            // Each field reaches the next column's start, and the last field reaches the text
            // area's right edge. For example, the jurisdiction (field 2) spans twips(2760) to
            // twips(3480), about 720 twips.
            const int fin = i + 1 < int(std::size(kColumnas)) ? texto.left() + ui::twips(kColumnas[i + 1]) : texto.right();
            painter->drawText(QRect(x, texto.top(), fin - x, texto.height()), Qt::AlignLeft | Qt::AlignVCenter,
                              campos.at(i));
        }
        painter->restore();
    }
};

// A boxed, centred counter label showing 0, 1200 by 315 twips, placed in twips inside `parent`.
QLabel* contador(QWidget* parent, int left, int top)
{
    auto* l = new QLabel(QStringLiteral("0"), parent);
    l->setFrameShape(QFrame::Box);
    l->setAlignment(Qt::AlignCenter);
    l->setGeometry(ui::twips(left), ui::twips(top), ui::twips(1200), ui::twips(315));
    return l;
}

}  // namespace

frmSeleccion::frmSeleccion(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSeleccion"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Importación de datos"));
    // The controls are built before Form_Load, which writes into txtArchivo and the filter boxes.
    buildLayout();
    help::setActivationRule(this, [this] { Form_Activate(); });
    Form_Load();
}

frmSeleccion::~frmSeleccion() = default;

void frmSeleccion::buildLayout()
{
    ui::labelAt(QStringLiteral("Archivo de datos"), this, 120, 180, 1620);
    txtArchivo = new QLineEdit(this);
    txtArchivo->setObjectName(QStringLiteral("txtArchivo"));
    txtArchivo->setGeometry(ui::twips(1800), ui::twips(120), ui::twips(6120), ui::twips(315));
    cmdExaminar = ui::buttonAt(QStringLiteral("Examinar"), this, 8040, 90, 1320);
    cmdExaminar->setObjectName(QStringLiteral("cmdExaminar"));

    auto* filtros = new QGroupBox(this);
    filtros->setGeometry(ui::twips(120), ui::twips(540), ui::twips(9240), ui::twips(1020));
    ui::labelAt(QStringLiteral("Nro. CUIT"), filtros, 120, 210, 1140);
    cmbCUIT = new ui::ComboBox(filtros);
    cmbCUIT->setObjectName(QStringLiteral("cmbCUIT"));
    cmbCUIT->setGeometry(ui::twips(1260), ui::twips(165), ui::twips(1800), ui::twips(315));
    ui::labelAt(QStringLiteral("Anticipo"), filtros, 3300, 210, 900);
    cmbAnticipo = new ui::ComboBox(filtros);
    cmbAnticipo->setObjectName(QStringLiteral("cmbAnticipo"));
    cmbAnticipo->setGeometry(ui::twips(4200), ui::twips(165), ui::twips(1680), ui::twips(315));
    ui::labelAt(QStringLiteral("Jurisdicción"), filtros, 120, 630, 1140);
    cmbJur = new ui::ComboBox(filtros);
    cmbJur->setObjectName(QStringLiteral("cmbJur"));
    cmbJur->setGeometry(ui::twips(1260), ui::twips(585), ui::twips(4620), ui::twips(315));
    cmdBuscar = ui::buttonAt(QStringLiteral("&Buscar"), filtros, 7800, 360, 1320);
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));

    auto* seleccion = new QGroupBox(QStringLiteral("Selección de declaraciones a incorporar"), this);
    seleccion->setGeometry(ui::twips(120), ui::twips(1680), ui::twips(9240), ui::twips(4260));
    const char* titulos[] = {"CUIT", "Anticipo", "Juris.", "Fec. Venc.", "Dep. Importe"};
    for (int i = 0; i < int(std::size(kColumnas)); ++i) {
        // Each heading is as wide as its column; the last heading has no next column and gets 1500
        // twips.
        const int ancho = i + 1 < int(std::size(kColumnas)) ? kColumnas[i + 1] - kColumnas[i] : 1500;
        // The list's text starts after its frame and the check box.
        ui::labelAt(QString::fromUtf8(titulos[i]), seleccion, 540 + kColumnas[i], 300, ancho);
    }
    lstSeleccion = new ui::ListBox(seleccion);
    lstSeleccion->setObjectName(QStringLiteral("lstSeleccion"));
    lstSeleccion->setCheckBoxes(true);
    // The Columnas delegate spreads each entry's TAB-separated fields over the kColumnas
    // positions.
    lstSeleccion->setItemDelegate(new Columnas(lstSeleccion));
    lstSeleccion->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstSeleccion->setGeometry(ui::twips(120), ui::twips(570), ui::twips(6840), ui::twips(3000));
    cmdTodosNI = ui::buttonAt(QStringLiteral("Todos"), seleccion, 120, 3690, 1200);
    cmdTodosNI->setObjectName(QStringLiteral("cmdTodosNI"));
    cmdNingunoNI = ui::buttonAt(QStringLiteral("Ninguno"), seleccion, 1440, 3690, 1200);
    cmdNingunoNI->setObjectName(QStringLiteral("cmdNingunoNI"));
    cmdInvertirNI = ui::buttonAt(QStringLiteral("Invertir"), seleccion, 2760, 3690, 1200);
    cmdInvertirNI->setObjectName(QStringLiteral("cmdInvertirNI"));

    ui::labelAt(QStringLiteral("Seleccionados"), seleccion, 7200, 600, 1920);
    lblSeleccionados = contador(seleccion, 7200, 870);
    lblSeleccionados->setObjectName(QStringLiteral("lblSeleccionados"));
    ui::labelAt(QStringLiteral("Incorporados"), seleccion, 7200, 1350, 1920);
    lblIncorporados = contador(seleccion, 7200, 1620);
    lblIncorporados->setObjectName(QStringLiteral("lblIncorporados"));
    QFont negrita = lblIncorporados->font();
    negrita.setBold(true);
    lblIncorporados->setFont(negrita);
    lblIncorporados->setAutoFillBackground(true);
    QPalette verde = lblIncorporados->palette();
    verde.setColor(QPalette::Window, QColor(0, 192, 0));
    verde.setColor(QPalette::WindowText, Qt::black);
    lblIncorporados->setPalette(verde);
    ui::labelAt(QStringLiteral("No Incorporados"), seleccion, 7200, 2100, 1920);
    lblNoIncorporados = contador(seleccion, 7200, 2370);
    lblNoIncorporados->setObjectName(QStringLiteral("lblNoIncorporados"));

    prgImportacion = new QProgressBar(this);
    prgImportacion->setObjectName(QStringLiteral("prgImportacion"));
    prgImportacion->setGeometry(ui::twips(120), ui::twips(6060), ui::twips(6000), ui::twips(300));
    // A range of 0 to 1 at value 0 shows an empty bar; once its text is visible, the format reads,
    // for example, "3 de 10".
    prgImportacion->setRange(0, 1);
    prgImportacion->setValue(0);
    prgImportacion->setFormat(QStringLiteral("%v de %m"));
    prgImportacion->setTextVisible(false);  // until the first run

    cmdCargar = ui::buttonAt(QStringLiteral("      &Importar"), this, 6480, 6000, 1380, 420);
    cmdCargar->setObjectName(QStringLiteral("cmdCargar"));
    ui::setPicture(cmdCargar, ui::Picture::Import);
    cmdCerrar = ui::buttonAt(QStringLiteral("     C&errar"), this, 7980, 6000, 1380, 420);
    cmdCerrar->setObjectName(QStringLiteral("cmdCerrar"));

    setFixedSize(ui::twips(9480), ui::twips(6540));

    connect(cmdExaminar, &QPushButton::clicked, this, &frmSeleccion::cmdExaminar_Click);
    connect(cmdBuscar, &QPushButton::clicked, this, &frmSeleccion::cmdBuscar_Click);
    connect(cmdTodosNI, &QPushButton::clicked, this, &frmSeleccion::cmdTodosNI_Click);
    connect(cmdNingunoNI, &QPushButton::clicked, this, &frmSeleccion::cmdNingunoNI_Click);
    connect(cmdInvertirNI, &QPushButton::clicked, this, &frmSeleccion::cmdInvertirNI_Click);
    connect(cmdCargar, &QPushButton::clicked, this, &frmSeleccion::cmdCargar_Click);
    connect(cmdCerrar, &QPushButton::clicked, this, &frmSeleccion::cmdCerrar_Click);
}

// Restores the last data file from the GENERAL section of the ini file into the text box, the file
// dialog's start name and archivoDatos_. The filters stay off until Cargar_Filtros loads them.
void frmSeleccion::Form_Load()
{
    help::setContext(this, 4250);
    const QString archivo =
        Leer_Ini(Ruta_Aplicacion() + kIni, QStringLiteral("GENERAL"), QStringLiteral("ArchivoDatos"), QString());
    txtArchivo->setText(archivo);
    CommonDialog1_FileName = archivo;
    archivoDatos_ = archivo;
    Habilitar_Filtros(false);
}

void frmSeleccion::cmdExaminar_Click()
{
    const QString elegido = ui::openFileName(QStringLiteral("Archivo de Datos"), CommonDialog1_FileName);
    // A cancelled dialog gives an empty name and leaves everything as it was.
    if (elegido.isEmpty()) return;
    CommonDialog1_FileName = elegido;
    txtArchivo->setText(elegido);
    // Saved at once, so the next load of the window proposes this file.
    ini::writeString(Ruta_Aplicacion() + kIni, QStringLiteral("GENERAL"), QStringLiteral("ArchivoDatos"), elegido);
    Cargar_Filtros();
}

bool frmSeleccion::Cargar_Filtros()
{
    QStringList entradas;
    try {
        // Builds "code - description" entries from the database's jurisdictions. On a database
        // error the function returns before the list and the boxes are cleared.
        for (const padron::Referencia& j : padron::jurisdicciones(Base()))
            entradas << QString::number(j.codigo) + QStringLiteral(" - ") + j.descripcion;
    } catch (const db::Exception&) {
        Mostrar_Error();
        Habilitar_Filtros(false);
        return false;
    }

    const QString archivo = txtArchivo->text();
    archivoDatos_ = archivo;
    lstSeleccion->clear();
    lblSeleccionados->setText(QStringLiteral("0"));
    for (ui::ComboBox* c : {cmbCUIT, cmbAnticipo, cmbJur}) {
        c->clear();
        c->addItem(QStringLiteral("Todos"));
    }
    // The filters are enabled before the scan; every failure below disables them again, which also
    // empties the boxes.
    Habilitar_Filtros(true);

    // Scans the file named in the text box, returning the reading state and the CUITs, periods and
    // jurisdiction positions found.
    const exchange::FiltrosPagos f = exchange::Escanear_Pagos(archivo);
    if (f.estado == exchange::LecturaPagos::FormatoInvalido) {
        ui::beep();
        ui::msgBox(kFormatoInvalido, ui::Buttons::Ok, ui::Icon::Information);
        Habilitar_Filtros(false);
        return false;
    }
    if (f.estado == exchange::LecturaPagos::Error) {
        Mostrar_Error();
        Habilitar_Filtros(false);
        return false;
    }
    QStringList jurisdicciones;
    // posiciones holds 1-based positions into entradas: 3 selects entradas.at(2), the third
    // jurisdiction in the order the database returned them. A number past the end is recorded as
    // an error and stops the load.
    for (int n : f.posiciones) {
        if (n > entradas.size()) {
            db::recordError({db::err::Other, QStringLiteral("La jurisdicción número %1 no está en la lista de "
                                                            "jurisdicciones")
                                                 .arg(n)});
            Mostrar_Error();
            Habilitar_Filtros(false);
            return false;
        }
        jurisdicciones << entradas.at(n - 1);
    }
    cmbJur->addItems(jurisdicciones);
    cmbCUIT->addItems(f.cuits);
    cmbAnticipo->addItems(f.periodos);
    for (ui::ComboBox* c : {cmbCUIT, cmbAnticipo, cmbJur}) c->setListIndex(0);
    return true;
}

void frmSeleccion::Habilitar_Filtros(bool habilitar)
{
    for (ui::ComboBox* c : {cmbCUIT, cmbAnticipo, cmbJur}) {
        // Disabling also clears the boxes, so enabling them again needs Cargar_Filtros to refill
        // them.
        if (!habilitar) c->clear();
        c->setEnabled(habilitar);
    }
    cmdBuscar->setEnabled(habilitar);
}

// Fills lstSeleccion, replacing its entries, with the file's declarations that pass the three
// filters.
void frmSeleccion::Buscar_Declaraciones()
{
    lstSeleccion->clear();
    const QString archivo = txtArchivo->text();
    archivoDatos_ = archivo;
    const auto filtro = [](ui::ComboBox* c) { return c->listIndex() > 0 ? c->text() : QString(); };
    exchange::SeleccionPagos seleccion;
    seleccion.cuit = filtro(cmbCUIT);
    seleccion.periodo = filtro(cmbAnticipo);
    // Only the first three characters of the "code - description" entry are passed as the
    // jurisdiction filter.
    seleccion.jurisdiccion = filtro(cmbJur).left(3);
    const exchange::ListadoPagos l = exchange::Listar_Pagos(archivo, seleccion);
    // Kept in firmaListado_ together with the entries of this same listing.
    firmaListado_ = l.firma;

    // Repainting is held off while every entry is added, and the list is redrawn once at the end.
    lstSeleccion->setUpdatesEnabled(false);
    // Each entry's text holds the TAB-separated fields for the Columnas delegate, and item.linea
    // is stored as its data.
    for (const exchange::ItemPagos& item : l.items) lstSeleccion->addItem(item.texto, item.linea);
    lstSeleccion->setUpdatesEnabled(true);

    // The entries are added before the state is checked; the selected count changes only for a
    // complete reading.
    switch (l.estado) {
    case exchange::LecturaPagos::Completa:
        lblSeleccionados->setText(QString::number(l.items.size()));
        break;
    case exchange::LecturaPagos::FormatoInvalido:
        ui::beep();
        ui::msgBox(kFormatoInvalido, ui::Buttons::Ok, ui::Icon::Information);
        Habilitar_Filtros(false);
        break;
    case exchange::LecturaPagos::Error:
        Mostrar_Error();
        Habilitar_Filtros(false);
        break;
    }
}

void frmSeleccion::cmdBuscar_Click()
{
    Buscar_Declaraciones();
}

// Each of the three buttons passes its own mode number to Seleccionar_Lista over the whole list.
void frmSeleccion::cmdTodosNI_Click()
{
    Seleccionar_Lista(lstSeleccion, 1);
}

void frmSeleccion::cmdNingunoNI_Click()
{
    Seleccionar_Lista(lstSeleccion, 3);
}

void frmSeleccion::cmdInvertirNI_Click()
{
    Seleccionar_Lista(lstSeleccion, 2);
}

// Turns Close, Import, Search and Browse off or on together; while Close is off, closeEvent
// refuses to close the window.
void frmSeleccion::Habilitar_Botones(bool habilitar)
{
    for (QPushButton* b : {cmdCerrar, cmdCargar, cmdBuscar, cmdExaminar}) b->setEnabled(habilitar);
}

// Sets kAyudaAnticipos before closing; the deactivation during the close leaves it in place
// because closeEvent sets cerrando_.
void frmSeleccion::cmdCerrar_Click()
{
    help::setHelpFile(kAyudaAnticipos);
    close();
}

void frmSeleccion::Form_Activate()
{
    help::setHelpFile(kAyudaAnticipos);
}

void frmSeleccion::Form_Deactivate()
{
    if (!cerrando_) help::setHelpFile(kAyudaPrincipal);
}

// Called only once a close is accepted; it re-enables the menus through Habilitar_Menues.
void frmSeleccion::Form_Unload()
{
    Habilitar_Menues(true);
}

bool frmSeleccion::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::ParentChange:
        if (auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            // Fixed border and no control box: "     C&errar" is the only way out.
            marco->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
            // From here on, the MDI area's activation of the subwindow drives Form_Activate and
            // Form_Deactivate.
            ui::followMdiActivation(this, [this] { Form_Activate(); }, [this] { Form_Deactivate(); });
        }
        break;
    case QEvent::WindowActivate:
        Form_Activate();
        break;
    case QEvent::WindowDeactivate:
        Form_Deactivate();
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

// Closing is refused exactly while Habilitar_Botones(false) has left cmdCerrar disabled.
void frmSeleccion::closeEvent(QCloseEvent* e)
{
    // A run in progress ends first: its buttons are off, and the window has no control box.
    if (!cmdCerrar->isEnabled()) {
        e->ignore();
        return;
    }
    // Set before Form_Unload, so the deactivation during the close keeps the current help file.
    cerrando_ = true;
    Form_Unload();
    e->accept();
}

namespace exchange {

// Returns the existing window, or builds one that loads the saved file name in its constructor;
// showing it is left to the caller.
QWidget* frmSeleccion_Ventana()
{
    if (!g_ventana) g_ventana = new frmSeleccion;
    return g_ventana;
}

}  // namespace exchange
