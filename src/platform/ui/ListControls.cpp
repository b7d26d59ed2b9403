#include "platform/ui/ListControls.h"

#include <QStyle>
#include <QStyleOptionComboBox>

#include <QSignalBlocker>

#include <QKeyEvent>
#include <QMouseEvent>

namespace ui {
namespace {
constexpr int kDataRole = Qt::UserRole;

// Runs `f` with `flag` (and `other`) raised, so the notifications it causes are not passed on.
template <class F>
void quietly(bool& flag, F f)
{
    const bool was = flag;
    flag = true;
    f();
    flag = was;
}
template <class F>
void quietly(bool& flag, bool& other, F f)
{
    quietly(flag, [&] { quietly(other, f); });
}
}  // namespace

// ---- ComboBox ----

void ComboBox::setFitsEntries(bool on)
{
    if (fits_ == on) return;
    fits_ = on;
    if (on) {
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(model(), signal, this, [this] { updateGeometry(); });
        connect(model(), &QAbstractItemModel::dataChanged, this, [this] { updateGeometry(); });
        connect(model(), &QAbstractItemModel::modelReset, this, [this] { updateGeometry(); });
    }
    updateGeometry();
}

QSize ComboBox::minimumSizeHint() const
{
    const QSize base = QComboBox::minimumSizeHint();
    if (!fits_) return base;
    const QFontMetrics fm(font());
    int widest = 0;
    for (int i = 0; i < count(); ++i) widest = qMax(widest, fm.horizontalAdvance(itemText(i)));
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const QSize s = style()->sizeFromContents(QStyle::CT_ComboBox, &opt, QSize(widest + 4, fm.height()), this);
    return {qMax(base.width(), s.width()), base.height()};
}

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent)
{
    focus_ = focusWatcher(this);
    connect(focus_, &FocusWatcher::gotFocus, this, &ComboBox::gotFocus);
    connect(focus_, &FocusWatcher::lostFocus, this, &ComboBox::lostFocus);
    // The user's choice (mouse or keyboard), also of the entry already chosen.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) {
        if (!silent_) emit click();
    });
    connect(this, &QComboBox::currentTextChanged, this, [this](const QString&) {
        if (!structural_) emit change();
    });
}

int ComboBox::addItem(const QString& text)
{
    insertItem(count(), text);
    return newIndex_;
}

int ComboBox::addItem(const QString& text, qint64 itemData)
{
    const int i = addItem(text);
    setItemData(i, itemData);
    return i;
}

void ComboBox::insertItem(int index, const QString& text)
{
    quietly(structural_, silent_, [&] {
        const int before = currentIndex();
        QComboBox::insertItem(index, text);
        newIndex_ = qBound(0, index, count() - 1);
        // An empty combo selects its first entry on its own; ours selects nothing until chosen.
        if (before == -1 && currentIndex() != -1) QComboBox::setCurrentIndex(-1);
    });
}

int ComboBox::addItems(const QStringList& texts)
{
    if (texts.isEmpty()) return newIndex_;
    quietly(silent_, [&] {
        const QSignalBlocker block(this);
        const int before = currentIndex();
        QComboBox::insertItems(count(), texts);
        newIndex_ = count() - 1;
        if (before == -1 && currentIndex() != -1) QComboBox::setCurrentIndex(-1);
    });
    return newIndex_;
}

void ComboBox::removeItem(int index)
{
    quietly(structural_, silent_, [&] {
        const bool wasCurrent = index == currentIndex();
        QComboBox::removeItem(index);
        if (wasCurrent) QComboBox::setCurrentIndex(-1);
    });
}

void ComboBox::clear()
{
    quietly(structural_, silent_, [&] { QComboBox::clear(); });
    newIndex_ = -1;
}

qint64 ComboBox::itemData(int i) const
{
    if (i < 0 || i >= count()) return 0;
    return QComboBox::itemData(i, kDataRole).toLongLong();
}

void ComboBox::setItemData(int i, qint64 value)
{
    if (i < 0 || i >= count()) return;
    QComboBox::setItemData(i, value, kDataRole);
}

void ComboBox::setListIndex(int i)
{
    if (i < -1 || i >= count()) i = -1;
    if (i == currentIndex()) return;
    quietly(silent_, [&] { QComboBox::setCurrentIndex(i); });
    emit click();
}

void ComboBox::chooseIndex(int i)
{
    if (i < -1 || i >= count()) i = -1;
    quietly(silent_, [&] { QComboBox::setCurrentIndex(i); });
    emit click();
}

void ComboBox::keyPressEvent(QKeyEvent* e)
{
    int keyCode = e->key();
    emit keyDown(keyCode, e->modifiers());
    if (keyCode == 0) { e->accept(); return; }
    const QString t = e->text();
    if (!t.isEmpty()) {
        int keyAscii = t.at(0).unicode();
        emit keyPress(keyAscii);
        if (keyAscii == 0) { e->accept(); return; }
    }
    QComboBox::keyPressEvent(e);
}

// ---- ListBox ----

ListBox::ListBox(QWidget* parent) : QListWidget(parent)
{
    focus_ = focusWatcher(this);
    connect(focus_, &FocusWatcher::gotFocus, this, &ListBox::gotFocus);
    connect(focus_, &FocusWatcher::lostFocus, this, &ListBox::lostFocus);
    connect(this, &QListWidget::currentRowChanged, this, [this](int) {
        if (!silent_) emit click();
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { emit doubleClick(); });
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!silent_ && checkBoxes_) emit itemCheck(row(item));
    });
}

int ListBox::addItem(const QString& text)
{
    quietly(silent_, [&] {
        auto* item = new QListWidgetItem(text);
        if (checkBoxes_) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        const int before = currentRow();
        QListWidget::addItem(item);
        if (before == -1 && currentRow() != -1) setCurrentRow(-1);
        newIndex_ = count() - 1;
    });
    return newIndex_;
}

int ListBox::addItems(const QStringList& texts)
{
    if (texts.isEmpty()) return newIndex_;
    quietly(silent_, [&] {
        const int before = currentRow();
        const int first = count();
        QListWidget::insertItems(first, texts);
        if (checkBoxes_) {
            // The new entries' boxes, unticked; the view lays the rows out after the insertion
            // anyway, so it needs no notice of each one.
            const QSignalBlocker block(model());
            for (int i = first; i < count(); ++i) {
                QListWidgetItem* it = item(i);
                it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
                it->setCheckState(Qt::Unchecked);
            }
        }
        if (before == -1 && currentRow() != -1) setCurrentRow(-1);
        newIndex_ = count() - 1;
    });
    return newIndex_;
}

int ListBox::addItem(const QString& text, qint64 itemData)
{
    const int i = addItem(text);
    setItemData(i, itemData);
    return i;
}

void ListBox::removeItem(int index)
{
    quietly(silent_, [&] {
        const bool wasCurrent = index == currentRow();
        delete takeItem(index);
        if (wasCurrent) setCurrentRow(-1);
    });
}

void ListBox::clear()
{
    quietly(silent_, [&] { QListWidget::clear(); });
    newIndex_ = -1;
}

QString ListBox::list(int i) const
{
    const QListWidgetItem* it = item(i);
    return it ? it->text() : QString();
}

qint64 ListBox::itemData(int i) const
{
    const QListWidgetItem* it = item(i);
    return it ? it->data(kDataRole).toLongLong() : 0;
}

void ListBox::setItemData(int i, qint64 value)
{
    if (QListWidgetItem* it = item(i)) quietly(silent_, [&] { it->setData(kDataRole, value); });
}

void ListBox::setListIndex(int i)
{
    if (i < -1 || i >= count()) i = -1;
    if (i == currentRow()) return;
    quietly(silent_, [&] { moveCurrent(i); });
    emit click();
}

void ListBox::chooseIndex(int i)
{
    if (i < -1 || i >= count()) i = -1;
    quietly(silent_, [&] { moveCurrent(i); });
    emit click();
}

void ListBox::mousePressEvent(QMouseEvent* e)
{
    const int before = currentRow();
    QListWidget::mousePressEvent(e);
    // A click on the current entry (a toggle in a list of several selectable entries) is a click
    // too; a change of the current entry has already reported itself.
    if (currentRow() == before && itemAt(e->position().toPoint()) && e->button() == Qt::LeftButton) emit click();
}

void ListBox::moveCurrent(int i)
{
    // With several selectable entries the current one moves without touching the selection.
    if (selectionMode() == QAbstractItemView::MultiSelection || checkBoxes_)
        setCurrentRow(i, QItemSelectionModel::NoUpdate);
    else
        setCurrentRow(i);
}

QString ListBox::text() const
{
    return list(currentRow());
}

void ListBox::setMultiSelect(bool on)
{
    setSelectionMode(on ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
}

void ListBox::setCheckBoxes(bool on)
{
    checkBoxes_ = on;
    quietly(silent_, [&] {
        for (int i = 0; i < count(); ++i) {
            QListWidgetItem* it = item(i);
            if (on) {
                it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
                it->setCheckState(it->isSelected() ? Qt::Checked : Qt::Unchecked);
            } else {
                it->setFlags(it->flags() & ~Qt::ItemIsUserCheckable);
                it->setData(Qt::CheckStateRole, QVariant());
            }
        }
    });
}

bool ListBox::selected(int i) const
{
    const QListWidgetItem* it = item(i);
    if (!it) return false;
    return checkBoxes_ ? it->checkState() == Qt::Checked : it->isSelected();
}

void ListBox::setSelected(int i, bool on)
{
    QListWidgetItem* it = item(i);
    if (!it) return;
    if (checkBoxes_) {
        // A tick set by code is reported like the user's.
        it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    } else {
        quietly(silent_, [&] { it->setSelected(on); });
    }
}

int ListBox::selCount() const
{
    int n = 0;
    for (int i = 0; i < count(); ++i)
        if (selected(i)) ++n;
    return n;
}

}  // namespace ui
