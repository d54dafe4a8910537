#include "app/widgets/gp_combo_box.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

namespace {

class TGpRowDelegate : public QStyledItemDelegate
{
public:
    explicit TGpRowDelegate(TGPComboBox *Box) : QStyledItemDelegate(Box), m_box(Box) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(m_box->ItemHeightOf(index.row()));
        return size;
    }

private:
    TGPComboBox *m_box;
};

} // namespace

TGPComboBox::TGPComboBox(QWidget *Parent) : QComboBox(Parent)
{
    setItemDelegate(new TGpRowDelegate(this));
}

bool TGPComboBox::VariableRows() const
{
    return objectName().contains(QLatin1String("LocationCB"));
}

int TGPComboBox::ItemHeightOf(int Index) const
{
    const QFontMetrics metrics(view() ? view()->font() : font());
    const int line = metrics.height() + 8;
    if (!VariableRows())
        return line;
    if (OnMeasureItem)
        if (const int height = OnMeasureItem(Index); height > 0)
            return height;
    const QString text = itemText(Index);
    return metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, text).height() + 8;
}

void TGPComboBox::Remeasure()
{
    for (int i = 0; i < count(); ++i)
        setItemText(i, itemText(i));
    if (view())
        view()->doItemsLayout();
}

TComboEditSelection ComboEditSelection(const QLineEdit *Edit)
{
    if (Edit->hasSelectedText())
        return {Edit->selectionStart(), int(Edit->selectedText().size())};
    return {Edit->cursorPosition(), 0};
}

void RestoreComboEditSelection(QLineEdit *Edit, TComboEditSelection Selection)
{
    if (Selection.Length > 0)
        Edit->setSelection(Selection.Start, Selection.Length);
    else
        Edit->setCursorPosition(Selection.Start);
}

QStringList ComboEntries(const QComboBox *Combo)
{
    QStringList entries;
    for (int i = 0; i < Combo->count(); ++i)
        entries << Combo->itemText(i);
    return entries;
}

bool ComboListKeepsKey(const QKeyEvent *Key)
{
    switch (Key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_F4:
        return true;
    default:
        return Key->modifiers() & Qt::AltModifier;
    }
}

QIcon PlacePinIcon(const QColor &Color)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath pin;
    pin.moveTo(16, 30);
    pin.cubicTo(10, 21, 6, 16, 6, 11);
    pin.arcTo(6, 1, 20, 20, 180, -180);
    pin.cubicTo(26, 16, 22, 21, 16, 30);
    QPainterPath hole;
    hole.addEllipse(QPointF(16, 11), 4, 4);
    painter.fillPath(pin.subtracted(hole), Color);
    return QIcon(pixmap);
}
