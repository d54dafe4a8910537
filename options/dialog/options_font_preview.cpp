/*
 * Fills a list with sample rows and paints them through its own delegate, so that a font size and
 * the line colours can be judged together. The model is built once in the constructor; later calls
 * change font, row height and selection. The row height is shared by reference: SetFontSize writes
 * it and the delegate's sizeHint reads it, so a new height shows after a fresh layout. Colours are
 * read from the combos while painting, so a plain repaint is enough for them.
 */
#include "options/dialog/options_font_preview.h"

#include "app/core/language.h"
#include "app/widgets/colors.h"
#include "options/dialog/options_color_combos.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QTreeWidget>

namespace {

constexpr int fpRows = 4, fpColumns = 3, fpSelectedRow = 2;

class TFontPreviewDelegate : public QStyledItemDelegate
{
public:
    // rowHeight is kept as a reference, so the caller must pass a variable that lives as long as
    // the delegate; a temporary would dangle. Both combos may be null.
    TFontPreviewDelegate(QAbstractItemView *view, QComboBox *grid, QComboBox *alternate, const int &rowHeight)
        : QStyledItemDelegate(view), m_view(view), m_grid(grid), m_alternate(alternate),
          m_rowHeight(rowHeight)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The first row is 2 pixels taller, so its text keeps clear of the header.
        size.setHeight(m_rowHeight + (index.row() == 0 ? 2 : 0));
        return size;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QPalette &palette = option.palette;
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        // The selection wins over the alternate colour, which goes to the odd row indexes 1 and 3.
        // Without a combo or a current entry the palette's base colour stays.
        QColor background = palette.color(QPalette::Base);
        if (selected)
            background = palette.color(QPalette::Highlight);
        else if (index.row() % 2 == 1 && m_alternate && m_alternate->currentIndex() >= 0)
            background = ToQColor(ComboEntryColor(m_alternate, m_alternate->currentIndex()));
        painter->fillRect(option.rect, background);

        // Drawn after the fill, which would cover the lines. Right and bottom edges suffice, as
        // the neighbouring cell supplies the other two.
        if (m_grid && m_grid->currentIndex() >= 0) {
            painter->setPen(ToQColor(ComboEntryColor(m_grid, m_grid->currentIndex())));
            painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
            painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        }

        QRect text = option.rect;
        if (index.row() == 0)
            text.translate(0, 2);
        if (index.column() == 0)
            text.adjust(3, 0, 0, 0);
        if (index.column() == index.model()->columnCount(index.parent()) - 1)
            text.adjust(0, 0, -3, 0);
        // Together with the steps above, the first column starts 7 pixels in (3 + 4) and the last
        // ends 4 pixels early (3 + 1). The text is shortened to this narrowed width.
        text.adjust(4, 0, -1, 0);
        const bool highlighted = selected && m_view->hasFocus();
        painter->setPen(palette.color(highlighted || selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(option.font);
        const QString caption = index.data(Qt::DisplayRole).toString();
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          option.fontMetrics.elidedText(caption, Qt::ElideRight, text.width()));
        painter->restore();
    }

private:
    QAbstractItemView *m_view;
    // These turn null by themselves when a combo is destroyed, so a late paint finds nothing
    // instead of a dead widget.
    QPointer<QComboBox> m_grid, m_alternate;
    const int &m_rowHeight;
};

} // namespace

TFontPreview::TFontPreview(QAbstractItemView *view, QComboBox *gridCombo, QComboBox *alternateCombo)
    : QObject(view), m_view(view)
{
    const QString sample = LangText(834);
    if (auto *tree = qobject_cast<QTreeWidget *>(view)) {
        tree->clear();
        tree->setColumnCount(fpColumns);
        tree->setHeaderLabels(QStringList(fpColumns, sample.toUpper()));
        for (int row = 0; row < fpRows; ++row)
            tree->addTopLevelItem(new QTreeWidgetItem(QStringList(fpColumns, sample)));
    } else {
        // A view does not take ownership of its model; the view as parent frees it.
        auto *model = new QStandardItemModel(fpRows, fpColumns, view);
        for (int column = 0; column < fpColumns; ++column)
            model->setHeaderData(column, Qt::Horizontal, sample.toUpper());
        for (int row = 0; row < fpRows; ++row)
            for (int column = 0; column < fpColumns; ++column)
                model->setItem(row, column, new QStandardItem(sample));
        view->setModel(model);
    }
    if (auto *tree = qobject_cast<QTreeView *>(view)) {
        tree->setRootIsDecorated(false);
        // With uniform heights the tree would measure one row for all, and the taller first row
        // would be lost.
        tree->setUniformRowHeights(false);
        tree->setAllColumnsShowFocus(true);
        tree->header()->setStretchLastSection(true);
    }
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setItemDelegate(new TFontPreviewDelegate(view, gridCombo, alternateCombo, m_rowHeight));
    // A font sized in pixels reports -1 points, hence the fallback to 10. The model must be set by
    // now, because SetFontSize selects a row in it.
    SetFontSize(view->font().pointSize() > 0 ? view->font().pointSize() : 10);
}

void TFontPreview::SetFontSize(int pointSize)
{
    QFont font = m_view->font();
    font.setPointSize(pointSize > 0 ? pointSize : 10);
    m_view->setFont(font);
    m_rowHeight = QFontMetrics(font).height() + (font.pointSize() < 10 ? 5 : 7);
    // The tree keeps the row heights it measured; laying out again makes it ask the delegate for
    // the new ones.
    if (auto *tree = qobject_cast<QTreeView *>(m_view))
        tree->doItemsLayout();
    const QModelIndex third = m_view->model()->index(fpSelectedRow, 0);
    m_view->setCurrentIndex(third);
    m_view->selectionModel()->select(third, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Repaint();
}

void TFontPreview::Repaint()
{
    // The rows are drawn on the viewport, so the update must go there and not to the view itself.
    m_view->viewport()->update();
}
