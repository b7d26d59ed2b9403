/*
 * Builds the child window over one code table and fills in the description when the code box loses
 * focus. The constructor creates the widgets, gives each an object name, lays them out as a
 * label-and-box grid above a right-aligned button row, and connects only the code box's focus
 * loss. On that loss Ultimo_Cod turns Tag into a statement through tablaDelEsquema, so a query
 * runs only when Tag matches a schema table. The trimmed code is bound as the statement's one
 * parameter, and a database failure shows the error box.
 */
#include "core/frmABM1.h"

#include "base/schema.h"
#include "core/session.h"
#include "platform/db/Database.h"
#include "platform/ui/Focus.h"
#include "platform/ui/ListControls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The schema's own spelling of `tag` when it names one of its tables (case aside); "" otherwise.
// Only such a name ever reaches a statement.
QString tablaDelEsquema(const QString& tag)
{
    // Case is ignored and only the tag is trimmed, and the schema's own spelling is what comes
    // back: a tag " abc " and a schema table "ABC" give "ABC".
    for (const QString& t : core::schemaTables())
        if (t.compare(tag.trimmed(), Qt::CaseInsensitive) == 0) return t;
    return QString();
}

}  // namespace

frmABM1::frmABM1(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmABM1"));
    resize(520, 300);

    Label1 = new QLabel(QStringLiteral("Código"), this);
    Label2 = new QLabel(QStringLiteral("Descripción"), this);
    Label3 = new QLabel(QStringLiteral("Alicuota"), this);
    Label4 = new QLabel(QStringLiteral("Similares"), this);
    txtCodigo = new QLineEdit(this);
    txtDescripcion = new QLineEdit(this);
    txtAlicuota = new QLineEdit(this);
    lstSimilares = new ui::ListBox(this);
    cmdConsultas = new QPushButton(QStringLiteral("Consultas"), this);
    cmdAgregar = new QPushButton(QStringLiteral("Agregar"), this);
    cmdCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    // Each object name repeats its member's name, so code that looks controls up by name finds
    // them.
    const std::pair<QWidget*, const char*> nombres[] = {
        {Label1, "Label1"},           {Label2, "Label2"},           {Label3, "Label3"},
        {Label4, "Label4"},           {txtCodigo, "txtCodigo"},     {txtDescripcion, "txtDescripcion"},
        {txtAlicuota, "txtAlicuota"}, {lstSimilares, "lstSimilares"}, {cmdConsultas, "cmdConsultas"},
        {cmdAgregar, "cmdAgregar"},   {cmdCerrar, "cmdCerrar"}};
    for (const auto& [w, n] : nombres) w->setObjectName(QLatin1String(n));

    auto* g = new QGridLayout;
    g->addWidget(Label1, 0, 0);
    g->addWidget(txtCodigo, 0, 1);
    g->addWidget(Label2, 1, 0);
    g->addWidget(txtDescripcion, 1, 1);
    g->addWidget(Label3, 2, 0);
    g->addWidget(txtAlicuota, 2, 1);
    g->addWidget(Label4, 3, 0, Qt::AlignTop);
    g->addWidget(lstSimilares, 3, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(cmdConsultas);
    botones->addWidget(cmdAgregar);
    botones->addWidget(cmdCerrar);
    auto* v = new QVBoxLayout(this);
    v->addLayout(g, 1);
    v->addLayout(botones);

    // Only the code box reacts to anything; the three buttons have no connection.
    connect(ui::focusWatcher(txtCodigo), &ui::FocusWatcher::lostFocus, this, &frmABM1::txtCodigo_LostFocus);
}

QString frmABM1::Ultimo_Cod() const
{
    const QString tabla = tablaDelEsquema(Tag);
    if (tabla.isEmpty()) return QString();
    // Only the schema's table name and its first three letters are put into the text, for example
    // "ABCdef" gives the column "ABC_i_actid"; the code itself stays a bound value.
    return QStringLiteral("SELECT * FROM %1 WHERE %2_i_actid = ? ORDER BY act_vc_descripcion")
        .arg(tabla, tabla.left(3));
}

void frmABM1::txtCodigo_LostFocus()
{
    const QString sql = Ultimo_Cod();
    if (sql.isEmpty()) return;
    try {
        // Only the first row is read; with no row the description box keeps whatever it held.
        const db::Recordset rs = Base().query(sql, {txtCodigo->text().trimmed()});
        if (!rs.eof()) txtDescripcion->setText(rs.text(QStringLiteral("act_vc_descripcion")));
    } catch (const db::Exception&) {
        Mostrar_Error();
    }
}
