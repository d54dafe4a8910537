/*
 * Draws list trees and tracks the mouse and drag state that the drawing depends on. Mouse and drag
 * events store the hot row and drop target and ask for a repaint; the delegate then fills each
 * cell's background and draws its content, and drawRow lays the grid lines and focus frame over
 * the finished row. A drop from the view itself is carried out by MoveNodesOnDrop, other drops by
 * Qt. updateGeometries and viewportEvent work as a pair to keep a free strip above the header.
 * Columns are handled as logical indexes, walked in the order shown.
 */
#include "app/widgets/tree_view.h"

#include "app/start/settings.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"

#include <QApplication>
#include <QCursor>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace {

// An invalid index, or a view on another model, counts as an ordinary item row, so the painting
// helpers need no case of their own for it.
quint8 rowKind(const QAbstractItemView *tree, const QModelIndex &index)
{
    const TTreeModel *m = TreeModelOf(tree);
    const TTreeNode *n = m ? m->nodeOf(index) : nullptr;
    return n ? n->kind : quint8(rkItem);
}

bool isSectionRow(const QAbstractItemView *tree, const QModelIndex &index)
{
    return ToDoRowIsSection(rowKind(tree, index));
}

QModelIndex firstVisibleRow(const QTreeView *tree)
{
    return tree->model() ? tree->model()->index(0, 0, tree->rootIndex()) : QModelIndex();
}

// This is the first row under the root index, not the topmost one on screen after scrolling. The
// column is not compared, so it holds for each cell of that row.
bool isFirstVisibleRow(const QTreeView *tree, const QModelIndex &index)
{
    const QModelIndex first = firstVisibleRow(tree);
    return first.isValid() && first.row() == index.row() && first.parent() == index.parent();
}

// Two invalid indexes are not the same row; otherwise having no hot row or drop target would match
// an invalid cell.
bool sameRow(const QModelIndex &a, const QModelIndex &b)
{
    return a.isValid() && b.isValid() && a.row() == b.row() && a.parent() == b.parent();
}

} // namespace

TListTreeView::TListTreeView(QWidget *parent) : QTreeView(parent)
{
    setItemDelegate(new TTreeRowDelegate(this));
    // Without tracking, move events come with a button held down, and the hot row would not follow
    // the pointer.
    setMouseTracking(true);
    // Whole rows are selected, which is why testing the cell in column 0 stands for the row
    // throughout.
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    setEditTriggers(NoEditTriggers);
    setAllColumnsShowFocus(true);
    setUniformRowHeights(true);
    setDragDropMode(DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // The signal reports focus changes in the whole application, also between widgets outside this
    // view. The connection is kept for the destructor to cut.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget *, QWidget *now) { editFocusChanged(now); });
}

TListTreeView::~TListTreeView()
{
    // The widget part destroys the children after this, and the focus moves off them then: the
    // view's own part, its editor link with it, is gone by that time.
    disconnect(m_focusWatch);
}

void TListTreeView::setHotIndex(const QModelIndex &index)
{
    const QModelIndex row = index.isValid() ? index.siblingAtColumn(0) : QModelIndex();
    // Most mouse moves stay within a row, and these cause no repaint. On a change the whole
    // viewport is repainted, which covers both the old row and the new one.
    if (row == QModelIndex(m_hot))
        return;
    m_hot = row;
    viewport()->update();
}

void TListTreeView::setDropState(const QModelIndex &target, TDropMode mode, bool moveDrag)
{
    m_dropTarget = target.isValid() ? target.siblingAtColumn(0) : QModelIndex();
    m_dropMode = mode;
    m_moveDrag = moveDrag;
    viewport()->update();
}

TColor TListTreeView::gridLinesColor() const
{
    // A colour set on the view goes before the one in the settings. The settings are read at each
    // call, so a change there shows at the next repaint.
    return GridLinesColor.value_or(TColor(Settings::Options.GridLinesColor));
}

TColor TListTreeView::alternateLinesColor() const
{
    return AlternateLinesColor.value_or(TColor(Settings::Options.AlternateLinesColor));
}

bool TListTreeView::darkTheme() const
{
    return DarkTheme.value_or(UseDarkTheme());
}

QColor TListTreeView::unfocusedSelectionColor() const
{
    return palette().color(QPalette::Inactive, QPalette::Highlight);
}

void TListTreeView::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    // The cells come first, since their backgrounds would cover the lines.
    QTreeView::drawRow(painter, option, index);
    QRect row = option.rect;
    // The row starts where the header's first section does: scrolled 40 pixels to the right, it
    // starts at -40, and the lines scroll along with the columns.
    row.setLeft(-header()->offset());
    PaintItemGridLines(this, *painter, index, row, HorizontalGridLines, VerticalGridLines, NoFocusRect);
}

void TListTreeView::mouseMoveEvent(QMouseEvent *event)
{
    setHotIndex(indexAt(event->position().toPoint()));
    QTreeView::mouseMoveEvent(event);
}

void TListTreeView::leaveEvent(QEvent *event)
{
    // No move event comes once the pointer is outside, so the last row would stay hot.
    setHotIndex({});
    QTreeView::leaveEvent(event);
}

TDropMode TListTreeView::currentDropMode() const
{
    switch (dropIndicatorPosition()) {
    case AboveItem:
        return TDropMode::Above;
    case BelowItem:
        return TDropMode::Below;
    case OnItem:
        return TDropMode::OnNode;
    case OnViewport:
        break;
    }
    return TDropMode::Nowhere;
}

void TListTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    // The base class works out the drop indicator's position here, and currentDropMode reads it,
    // so this call has to come first.
    QTreeView::dragMoveEvent(event);
    setDropState(indexAt(event->position().toPoint()), currentDropMode(),
                 event->source() == this && event->dropAction() == Qt::MoveAction);
}

void TListTreeView::dragLeaveEvent(QDragLeaveEvent *event)
{
    setDropState({}, TDropMode::Nowhere, false);
    QTreeView::dragLeaveEvent(event);
}

void TListTreeView::dropEvent(QDropEvent *event)
{
    TTreeModel *m = TreeModelOf(this);
    // Rows from elsewhere are not in this view's selection, which is what MoveNodesOnDrop moves,
    // so such drops take Qt's way through the model.
    if (event->source() != this || !m) {
        setDropState({}, TDropMode::Nowhere, false);
        QTreeView::dropEvent(event);
        return;
    }
    const QModelIndex target = indexAt(event->position().toPoint());
    TDropMode mode = currentDropMode();
    if (mode == TDropMode::Nowhere)
        mode = TDropMode::Below; // on the empty space below the rows
    TTreeNode *targetNode = m->nodeOf(target);
    // The last top-level row has the root as parent, so dropping into the empty space below makes
    // the rows top-level, with parent id 0 when the parent is to change.
    if (!targetNode && m->root()->childCount() > 0)
        targetNode = m->root()->child(m->root()->childCount() - 1); // below the last row
    MoveNodesOnDrop(this, targetNode, mode, DropChangesParent, DropParentAllowed);
    setDropState({}, TDropMode::Nowhere, false);
    // The rows were moved here; a copy action keeps the drag source from removing them again.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TTreeRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const auto *tree = qobject_cast<const TListTreeView *>(option.widget);
    if (!tree) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The background is painted before the content, with the rules for hot, alternate and drop
    // rows that the style does not know.
    PaintCellBackground(tree, *painter, index, option.rect, tree->AlternateRows);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const bool highlighted = IsCellHighlighted(tree, index);
    // With these states left in, the style would paint its own selection, focus and hover look
    // over the background just filled. The brush below is cleared for the same reason, after
    // initStyleOption has set it.
    opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
    opt.backgroundBrush = Qt::NoBrush;
    // The text colour follows the same focus test as the background in PaintCellBackground, so the
    // two stay a matching pair. setColor without a group sets all groups, whichever the style
    // picks.
    if (highlighted)
        opt.palette.setColor(QPalette::Text,
                             opt.palette.color(tree->hasFocus() ? QPalette::Active : QPalette::Inactive,
                                               QPalette::HighlightedText));
    tree->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, tree);
}

Qt::CursorShape GetCellCursor(const TListTreeView *tree, const QModelIndex &cell)
{
    // CanEditCell is optional, so it is tested here before it is called below.
    if (!cell.isValid() || !tree->hasFocus() || !tree->CanEditCell)
        return Qt::ArrowCursor;
    const QModelIndex current = tree->currentIndex();
    // The text cursor appears over the current cell alone; other cells of the same row keep the
    // arrow even when they can be edited.
    if (!sameRow(cell, current) || cell.column() != current.column())
        return Qt::ArrowCursor;
    return tree->CanEditCell(cell) ? Qt::IBeamCursor : Qt::ArrowCursor;
}

bool IsCellHighlighted(const TListTreeView *tree, const QModelIndex &cell)
{
    if (!cell.isValid())
        return false;
    const QModelIndex dropTarget = tree->dropTarget();
    // Comes before the selection test because the row under a drag is usually not selected.
    if (tree->isMoveDrag() && tree->dropMode() == TDropMode::OnNode && sameRow(dropTarget, cell))
        return true;
    const quint8 kind = rowKind(tree, cell);
    if (kind == rkNewEntry || kind == rkNewEntryEditing)
        return false;
    if (!tree->selectionModel() || !tree->selectionModel()->isSelected(cell.siblingAtColumn(0)))
        return false;
    const QModelIndex current = tree->currentIndex();
    // With a selected row and column 2 current in a focused, editable tree, columns 0, 1 and 3 are
    // highlighted and column 2 is not.
    const bool focusedCell = sameRow(cell, current) && cell.column() == current.column();
    // In an editable tree the focused cell keeps its normal background so that it reads as the
    // cell an edit would change.
    return !(focusedCell && tree->hasFocus() && tree->isEditableTree());
}

// Counts upwards to the nearest section row, so the stripes start afresh in each section: the rows
// after a heading get 0, 1, 2, and the one with 1 is shaded. Rows in collapsed branches are not
// met. The cost grows with the distance to the heading.
int VisibleIndexInSection(const QTreeView *tree, const QModelIndex &index)
{
    int count = 0;
    for (QModelIndex i = tree->indexAbove(index.siblingAtColumn(0)); i.isValid(); i = tree->indexAbove(i)) {
        if (isSectionRow(tree, i))
            break;
        ++count;
    }
    return count;
}

void PaintCellBackground(const TListTreeView *tree, QPainter &painter, const QModelIndex &cell,
                         QRect cellRect, bool alternateRows, bool rowBand)
{
    const QHeaderView *h = tree->header();
    // The insets leave a border of 2 pixels above the first row and 3 at both sides.
    // PaintItemGridLines uses the same numbers, so lines and fills end at the same place.
    if (isFirstVisibleRow(tree, cell))
        cellRect.setTop(cellRect.top() + 2);
    if (cell.column() == FirstVisibleColumn(h))
        cellRect.setLeft(cellRect.left() + 3);
    if (cell.column() == LastVisibleColumn(h))
        cellRect.setRight(cellRect.right() - 3);
    QColor color;
    // With rowBand a selected row is filled without gaps, also under the focused cell that
    // IsCellHighlighted leaves out.
    const bool chosen =
        rowBand && tree->selectionModel() && tree->selectionModel()->isSelected(cell.siblingAtColumn(0));
    // The order is the precedence: selection or drop target, then the hot row, then the stripe,
    // then the plain base colour.
    if (chosen || IsCellHighlighted(tree, cell))
        color = tree->hasFocus() ? tree->palette().color(QPalette::Active, QPalette::Highlight)
                                 : tree->unfocusedSelectionColor();
    else if (sameRow(tree->hotIndex(), cell))
        color = tree->darkTheme() ? QColor(56, 56, 56) : QColor(230, 241, 250);
    else if (alternateRows && VisibleIndexInSection(tree, cell) % 2 == 1)
        color = ToQColor(tree->alternateLinesColor());
    else
        color = tree->palette().color(QPalette::Base);
    painter.fillRect(cellRect, color);
}

void PaintItemGridLines(const TListTreeView *tree, QPainter &painter, const QModelIndex &index, QRect rowRect,
                        bool horizontalLines, bool verticalLines, bool noFocusRect)
{
    const QHeaderView *h = tree->header();
    const int total = h->length();
    const QColor grid = ToQColor(tree->gridLinesColor());
    const bool firstRow = isFirstVisibleRow(tree, index);
    // QRect::bottom() would be one less. For a row at 20 with height 18 this is 38, and the
    // horizontal line lies on pixel 37, the last one of the row.
    const int bottom = rowRect.top() + rowRect.height(); // exclusive
    if (horizontalLines)
        painter.fillRect(QRect(rowRect.left() + 3, bottom - 1, total - 6, 1), grid);
    const int lastColumn = LastVisibleColumn(h);
    if (verticalLines) {
        const int top = rowRect.top() + (firstRow ? 2 : 0);
        for (int v = 0; v < h->count(); ++v) {
            // Columns can be moved, so the position shown is translated to the logical index that
            // the other header calls take.
            const int c = h->logicalIndex(v);
            if (h->isSectionHidden(c) || c == lastColumn)
                continue;
            // The line takes the last pixel inside its column: a column at 100 with width 50 has
            // it at 149. The viewport position already includes the scrolling.
            const int x = h->sectionViewportPosition(c) + h->sectionSize(c) - 1;
            painter.fillRect(QRect(x, top, 1, bottom - top), grid);
        }
    }
    const QModelIndex current = tree->currentIndex();
    if (!tree->hasFocus() || !sameRow(current, index))
        return;
    QRect focus(rowRect.left() + 3, rowRect.top(), total - 6, rowRect.height());
    if (firstRow)
        focus.setTop(focus.top() + 2);
    // In an editable tree the frame surrounds the current cell instead of the whole row, to show
    // which cell an edit would change.
    if (tree->isEditableTree() && current.column() >= 0) {
        const int c = current.column();
        int left = h->sectionViewportPosition(c);
        int right = left + h->sectionSize(c);
        if (c == FirstVisibleColumn(h))
            left += 3;
        // Here right is exclusive. For a middle column at 100 with width 50 and vertical lines it
        // becomes 149, and the frame ends at pixel 148, just before the grid line.
        if (c == lastColumn)
            right -= 3;
        else if (verticalLines)
            right -= 1;
        focus.setLeft(left);
        focus.setRight(right - 1);
        painter.setPen(tree->palette().color(QPalette::HighlightedText));
    }
    // Keeps the frame off the horizontal line in the row's last pixel.
    if (horizontalLines)
        focus.setBottom(focus.bottom() - 1);
    if (noFocusRect)
        return;
    QStyleOptionFocusRect o;
    o.initFrom(tree);
    o.rect = focus;
    o.backgroundColor = Qt::black;
    tree->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &painter, tree);
}

QModelIndex NodeAtCursor(const QTreeView *tree)
{
    // indexAt expects viewport coordinates, so the position is mapped through the viewport and not
    // the view, whose origin lies above the header.
    return tree->indexAt(tree->viewport()->mapFromGlobal(QCursor::pos()));
}

bool IsCursorOnCheckbox(const QTreeView *tree)
{
    return IsPointOnCheckbox(tree, tree->viewport()->mapFromGlobal(QCursor::pos()));
}

// The position is in viewport coordinates. The style is asked for the box with an option like the
// one used for painting, so the hit area follows the style in use.
bool IsPointOnCheckbox(const QTreeView *tree, QPoint pos)
{
    const QModelIndex index = tree->indexAt(pos);
    if (!index.isValid() || !(index.flags() & Qt::ItemIsUserCheckable))
        return false;
    QStyleOptionViewItem opt;
    opt.initFrom(tree);
    opt.rect = tree->visualRect(index);
    // Without this feature the style sees an item with no check box and has no rectangle to give
    // for it.
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    opt.checkState = index.data(Qt::CheckStateRole).value<Qt::CheckState>();
    const QRect box = tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, tree);
    return box.contains(pos);
}

void RecalcNodeHeights(QTreeView *tree)
{
    // Rows measure their height when the view lays them out; uniform heights would skip that.
    const bool uniform = tree->uniformRowHeights();
    tree->setUniformRowHeights(false);
    tree->doItemsLayout();
    tree->setUniformRowHeights(uniform);
}

// Goes by the order on screen and returns the logical index: with column 2 dragged to the front
// the result is 2. When all columns are hidden it is -1, which equals no valid cell's column.
int FirstVisibleColumn(const QHeaderView *header)
{
    for (int v = 0; v < header->count(); ++v)
        if (!header->isSectionHidden(header->logicalIndex(v)))
            return header->logicalIndex(v);
    return -1;
}

int LastVisibleColumn(const QHeaderView *header)
{
    for (int v = header->count() - 1; v >= 0; --v)
        if (!header->isSectionHidden(header->logicalIndex(v)))
            return header->logicalIndex(v);
    return -1;
}

// Logical indexes in the order shown: with columns 0, 1, 2, where 2 was dragged to the front and 1
// is hidden, the list is 2, 0.
QList<int> VisibleColumns(const QHeaderView *header)
{
    QList<int> visible;
    for (int v = 0; v < header->count(); ++v)
        if (!header->isSectionHidden(header->logicalIndex(v)))
            visible << header->logicalIndex(v);
    return visible;
}

int TListTreeView::headerRoom() const
{
    const QHeaderView *bar = header();
    if (!bar || bar->isHidden())
        return 0;
    // The same limits QTreeView applies to its header, so that the margin computed here agrees
    // with the one it sets. The maximum wins: a hint of 24 with minimum 30 and maximum 28 gives
    // 28.
    return std::min(std::max(bar->minimumHeight(), bar->sizeHint().height()), bar->maximumHeight());
}

void TListTreeView::setTopMargin(int pixels)
{
    // A negative margin counts as none. An unchanged value returns early and spares the new
    // layout.
    pixels = std::max(0, pixels);
    if (pixels == m_topMargin)
        return;
    m_topMargin = pixels;
    updateGeometries();
    viewport()->update();
}

void TListTreeView::updateGeometries()
{
    // Nested by the margin's own resize of the viewport: the outer call measures once it is in.
    if (m_placingMargin)
        return;
    if (m_topMargin == 0) {
        QTreeView::updateGeometries();
        return;
    }
    {
        // The tree view gives the viewport only the header's room; the resize that follows takes
        // the margin back (viewportEvent) before the view measures its scroll range on it.
        const QScopedValueRollback<bool> placing(m_placingMargin, true);
        QTreeView::updateGeometries();
    }
    // Read after the base call, and used for both the margin and the header's place so that they
    // agree.
    const int header = headerRoom();
    // No resize came (the viewport had the header's room already, or the tree is hidden): the
    // margin goes in now, and a shown tree measures again through the resize this makes.
    if (viewportMargins().top() != header + m_topMargin)
        setViewportMargins(0, header + m_topMargin, 0, 0);
    if (header > 0) {
        const QRect port = viewport()->geometry();
        // The base class puts the header directly above the viewport, which would leave the free
        // strip over the rows. With a header of 24 and a margin of 10 the viewport starts at 34,
        // the header goes to 0, and pixels 24 to 33 stay free above the rows.
        const QRect place(port.left(), port.top() - m_topMargin - header, port.width(), header);
        if (this->header()->geometry() != place)
            this->header()->setGeometry(place);
    }
}

bool TListTreeView::viewportEvent(QEvent *event)
{
    // The flag limits this to resizes made by the base call in updateGeometries; other resizes
    // pass through unchanged.
    if (event->type() == QEvent::Resize && m_placingMargin && m_topMargin > 0) {
        const int wanted = headerRoom() + m_topMargin;
        // This comparison ends the nesting. With a header of 24 and a margin of 10, the first
        // resize finds 24 and sets 34; the resize that follows finds 34 and goes on to the tree
        // view, which measures with the final size.
        if (viewportMargins().top() != wanted) {
            // This size is already gone: the margin's own resize follows at once.
            setViewportMargins(0, wanted, 0, 0);
            return true;
        }
    }
    return QTreeView::viewportEvent(event);
}
