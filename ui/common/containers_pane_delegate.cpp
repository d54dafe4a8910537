/*
 * Paints the rows of a containers pane and measures them, asking the callbacks in its
 * TContainersPaneSource for each row's content, count, height and colour bar. Rows it gets no data
 * for fall back to TTreeRowDelegate. Painting, sizing and the count's tooltip share the small
 * helpers for height and count width, so what is drawn, the room it has and the area that reacts
 * to the mouse stay in step. The count is placed from the right edge of the viewport, and the name
 * gets what is left.
 */
#include "ui/common/containers_pane_delegate.h"

#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/row_metrics.h"
#include "app/widgets/tree_model.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

using ContainersPane::TRowKind;

namespace {

// A positive ListRowHeight wins; otherwise the height follows the font. sizeHint and paint must
// both use this, or the text would no longer fit the room reserved for it.
int paneDefaultRowHeight(const QFont &Font)
{
    return ListRowHeight > 0 ? ListRowHeight : QFontMetrics(Font).height() + ScaleToDPI(6);
}

// Only the very first top-level row counts: the first child of an account has a valid parent and
// gives false.
bool paneFirstRow(const QModelIndex &Index)
{
    return Index.isValid() && !Index.parent().isValid() && Index.row() == 0;
}

QFont paneCountFont(const QFont &TreeFont)
{
    QFont font = TreeFont;
    font.setBold(false);
    // The font size in the settings goes before the tree's own. A size of 9 gives 7; sizes up to 2
    // are not reduced, which also covers the -1 Qt reports for a font set in pixels.
    const int size = Settings::MainForm.FontSize > 0 ? Settings::MainForm.FontSize : TreeFont.pointSize();
    if (size > 2)
        font.setPointSize(size - 2);
    return font;
}

// The 8 extra units are padding. Paint leaves 4 of them at the right of the digits, so the other 4
// separate the count from the name.
int paneCountWidth(const QFont &TreeFont, const QString &Count)
{
    return QFontMetrics(paneCountFont(TreeFont)).horizontalAdvance(Count) + ScaleToDPI(8);
}

// Where dragged rows would land: a line above or below the row, a frame around it.
void paintDropMark(QPainter &Painter, const TListTreeView &Tree, const QRect &Row)
{
    // Taken from the active palette group, so the mark keeps its colour while the window is
    // inactive during a drag.
    const QColor mark = Tree.palette().color(QPalette::Active, QPalette::Highlight);
    const int thick = ScaleToDPI(2);
    const QRect top(Row.left(), Row.top(), Row.width(), thick);
    // QRect::bottom() is the last pixel inside the row. For a row from 20 to 39 and a thickness of
    // 2 the line starts at 38 and fills 38 and 39, staying within the row.
    const QRect bottom(Row.left(), Row.bottom() + 1 - thick, Row.width(), thick);
    switch (Tree.dropMode()) {
    case TDropMode::Above:
        Painter.fillRect(top, mark);
        break;
    case TDropMode::Below:
        Painter.fillRect(bottom, mark);
        break;
    case TDropMode::OnNode:
        Painter.fillRect(top, mark);
        Painter.fillRect(bottom, mark);
        Painter.fillRect(QRect(Row.left(), Row.top(), thick, Row.height()), mark);
        Painter.fillRect(QRect(Row.right() + 1 - thick, Row.top(), thick, Row.height()), mark);
        break;
    case TDropMode::Nowhere:
        break;
    }
}

} // namespace

TContainersPaneDelegate::TContainersPaneDelegate(TContainersPaneSource Source, QObject *Parent)
    : TTreeRowDelegate(Parent), m_source(std::move(Source))
{
}

// The view does not take ownership of its delegate, so this object must be kept alive by its
// parent. Uniform heights have to be off, since the tree would otherwise give every row the height
// of one and sizeHint could not vary it.
void TContainersPaneDelegate::Install(TListTreeView *Tree)
{
    Tree->setItemDelegate(this);
    Tree->setUniformRowHeights(false);
    Tree->NoFocusRect = true;
}

// Nothing for an index of another kind of model, without a node, or when the source declines;
// paint then leaves the row to the base class.
std::optional<TContainersPaneRow> TContainersPaneDelegate::rowOf(const QModelIndex &Index) const
{
    const TTreeModel *model = qobject_cast<const TTreeModel *>(Index.model());
    const TTreeNode *node = model ? model->nodeOf(Index) : nullptr;
    return node ? m_source.RowOf(node) : std::nullopt;
}

QString TContainersPaneDelegate::CountText(const QModelIndex &Index) const
{
    const TTreeModel *model = qobject_cast<const TTreeModel *>(Index.model());
    const TTreeNode *node = model ? model->nodeOf(Index) : nullptr;
    return node ? m_source.CountOf(node) : QString();
}

// In viewport coordinates and as high as the whole row. Without a count the rectangle is empty and
// contains no point, so the hint needs no case of its own for that.
QRect TContainersPaneDelegate::CountRect(const TListTreeView *Tree, const QModelIndex &Index) const
{
    const QString count = CountText(Index);
    if (count.isEmpty())
        return {};
    const QRect row = Tree->visualRect(Index);
    const int width = paneCountWidth(Tree->font(), count);
    return QRect(Tree->viewport()->width() - width, row.top(), width, row.height());
}

bool TContainersPaneDelegate::ShowCountHint(const TListTreeView *Tree, QHelpEvent *Event) const
{
    const QModelIndex index = Tree->indexAt(Event->pos());
    const bool overCount = index.isValid() && CountRect(Tree, index).contains(Event->pos());
    // The source is asked even when the mouse is not over a count and decides whether there is a
    // hint then. An empty answer also hides a tooltip still on the screen.
    const QString hint = m_source.CountHint(overCount);
    if (hint.isEmpty()) {
        QToolTip::hideText();
        Event->ignore();
        return false;
    }
    QToolTip::showText(Event->globalPos() + QPoint(8, 16), hint, Tree->viewport());
    return true;
}

QSize TContainersPaneDelegate::sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
    QSize size = TTreeRowDelegate::sizeHint(Option, Index);
    const std::optional<TContainersPaneRow> row = rowOf(Index);
    // The widget's font comes first because paint measures with the tree's font; a font given for
    // one row would make the two heights differ.
    const QFont font = Option.widget ? Option.widget->font() : Option.font;
    const ContainersPane::TRowMetrics metrics = m_source.RowMetrics(
        paneDefaultRowHeight(font), paneFirstRow(Index), row && row->Kind == TRowKind::AddRow);
    // Only the height is replaced; the width stays as the base class worked it out.
    size.setHeight(metrics.Height);
    return size;
}

void TContainersPaneDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option,
                                    const QModelIndex &Index) const
{
    const auto *tree = qobject_cast<const TListTreeView *>(Option.widget);
    const std::optional<TContainersPaneRow> row = tree ? rowOf(Index) : std::nullopt;
    if (!row) {
        TTreeRowDelegate::paint(Painter, Option, Index);
        return;
    }
    const bool dark = tree->darkTheme();
    const int viewportWidth = tree->viewport()->width();
    Painter->save();
    // Starts at 0 and not at the cell, so the indent is covered too. This branch returns early and
    // needs its own restore for the save above.
    if (row->Kind == TRowKind::AddRow) {
        // Never selected, never hot: the row reads as a link across the whole width.
        Painter->fillRect(QRect(0, Option.rect.top(), viewportWidth, Option.rect.height()),
                          tree->palette().color(QPalette::Base));
        QRect text = Option.rect.translated(-ScaleToDPI(3), 0);
        // Raising the bottom centres the text in the upper part of the row and leaves a blank
        // strip below it.
        text.setBottom(text.bottom() - ScaleToDPI(8));
        Painter->setPen(dark ? QColor(0x6C, 0xB4, 0xFF) : QColor(Qt::blue));
        Painter->setFont(tree->font());
        Painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, row->Text);
        Painter->restore();
        return;
    }

    // The tree paints the indent of a chosen row in the selection colour: the cell joins it
    // without the inset a cell of a table keeps.
    // The pane renames in place, yet its focused row is no cell to edit: the band covers it, and
    // the name keeps the colour drawn for the band.
    PaintCellBackground(tree, *Painter, Index, Option.rect.adjusted(-3, 0, 0, 0), false, true);
    // The text sits at the bottom of the row: the first row's extra pixels stay blank above it.
    QStyleOptionViewItem opt = Option;
    initStyleOption(&opt, Index);
    opt.rect = Option.rect;
    // With a row from 0 to 29 and a default height of 22 the top becomes 29 + 1 - 22 = 8: the text
    // uses 8 to 29, and 0 to 7 stay blank.
    opt.rect.setTop(opt.rect.bottom() + 1 - paneDefaultRowHeight(tree->font()));
    const QRect content = opt.rect;
    const QRect textRect = tree->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, tree);
    const bool selected = tree->selectionModel() && tree->selectionModel()->isSelected(Index);
    const bool account = row->Kind == TRowKind::Account;
    QColor textColor = tree->palette().color(QPalette::Text);
    // Without the focus only a dark theme keeps the highlighted text colour, and not for accounts,
    // which go back to the normal one.
    if (selected && (tree->hasFocus() || (dark && !account)))
        textColor = tree->palette().color(QPalette::Active, QPalette::HighlightedText);

    // The count at the right, in a smaller regular font.
    const QString count = CountText(Index);
    int countWidth = 0;
    if (!count.isEmpty()) {
        countWidth = paneCountWidth(tree->font(), count);
        Painter->setFont(paneCountFont(tree->font()));
        // Stays muted on a selected row without focus, even where the name above keeps the
        // highlighted colour.
        Painter->setPen(selected && tree->hasFocus() ? textColor
                                                     : tree->palette().color(QPalette::PlaceholderText));
        Painter->drawText(
            QRect(viewportWidth - countWidth, content.top(), countWidth - ScaleToDPI(4), content.height()),
            Qt::AlignRight | Qt::AlignVCenter, count);
    }

    if (row->Kind == TRowKind::Container && row->Color != NoColor) {
        const QColor color = ToQColor(TColor(row->Color));
        Painter->setRenderHint(QPainter::Antialiasing, true);
        Painter->setPen(color);
        Painter->setBrush(color);
        // Divided as a real number, so an odd value keeps its half.
        const qreal radius = ContainersPane::ColorBarRadius / 2.0;
        Painter->drawRoundedRect(QRectF(m_source.ColorBar(textRect)), radius, radius);
        Painter->setBrush(Qt::NoBrush);
    }

    const QFont font = account ? EmphasisedFont(tree->font()) : tree->font();
    Painter->setFont(font);
    Painter->setPen(textColor);
    QRect nameRect = textRect;
    // In a viewport of 200 with a count 30 wide the name ends at 169 at most and the count begins
    // at 170. Without a count the name may run to the last pixel.
    nameRect.setRight(std::min(nameRect.right(), viewportWidth - countWidth - 1));
    Painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(font).elidedText(row->Text, Qt::ElideRight, nameRect.width()));

    // Drawn last so that it lies over band and text, and over the full row rather than just the
    // text's part. The target is compared with column 0 of this row.
    if (tree->dropTarget().isValid() && tree->dropTarget() == Index.siblingAtColumn(0))
        paintDropMark(*Painter, *tree, QRect(0, Option.rect.top(), viewportWidth, Option.rect.height()));
    Painter->restore();
}
