#include "app/widgets/gp_combo_box.h"

#include <QAbstractItemView>
#include <QFontMetrics>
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
