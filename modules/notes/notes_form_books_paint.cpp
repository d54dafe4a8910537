#include "modules/notes/notes_form.h"
#include "modules/notes/notes_form_books_pane.h"

#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/row_metrics.h"
#include "app/widgets/tree_model.h"
#include "items/core/item_services.h"
#include "items/modules/item_containers.h"
#include "modules/notes/note_tree_rows.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

using NotebooksPane::TNotebooksRow;
using NotebooksPane::TRowKind;

namespace {

const TNotebooksRow g_booksAddRow{};

int booksDefaultRowHeight(const QFont &Font)
{
    return ListRowHeight > 0 ? ListRowHeight : QFontMetrics(Font).height() + ScaleToDPI(6);
}

const TTreeNode *booksNode(const QModelIndex &Index)
{
    const TTreeModel *model = qobject_cast<const TTreeModel *>(Index.model());
    return model ? model->nodeOf(Index) : nullptr;
}

bool booksFirstRow(const QModelIndex &Index)
{
    return Index.isValid() && !Index.parent().isValid() && Index.row() == 0;
}

} // namespace

const TNotebooksRow *NotebooksPaneRow(const TTreeNode *Node)
{
    if (!Node)
        return nullptr;
    if (Node->kind == NotebooksPane::AddRowKind)
        return &g_booksAddRow;
    if (Node->item)
        return &static_cast<const TNotebooksPaneRowItem *>(Node->item)->Row;
    if (Node->account)
        return &static_cast<const TNotebooksPaneRowItem *>(Node->account)->Row;
    return nullptr;
}

TNotebooksPaneDelegate::TNotebooksPaneDelegate(NotebooksPane::TNotebookCounts &Counts, QObject *Parent)
    : TTreeRowDelegate(Parent), m_counts(Counts)
{
}

QFont TNotebooksPaneDelegate::countFont(const QFont &TreeFont) const
{
    QFont font = TreeFont;
    font.setBold(false);
    const int size = Settings::MainForm.FontSize > 0 ? Settings::MainForm.FontSize : TreeFont.pointSize();
    if (size > 2)
        font.setPointSize(size - 2);
    return font;
}

QString TNotebooksPaneDelegate::CountText(const QModelIndex &Index) const
{
    const TNotebooksRow *row = NotebooksPaneRow(booksNode(Index));
    return row ? NotebooksPane::CountText(m_counts, *row, Settings::Notes.ShowCount) : QString();
}

QRect TNotebooksPaneDelegate::CountRect(const TListTreeView *Tree, const QModelIndex &Index) const
{
    const QString count = CountText(Index);
    if (count.isEmpty())
        return {};
    const QRect row = Tree->visualRect(Index);
    const int width = QFontMetrics(countFont(Tree->font())).horizontalAdvance(count) + ScaleToDPI(8);
    return QRect(Tree->viewport()->width() - width, row.top(), width, row.height());
}

QSize TNotebooksPaneDelegate::sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
    QSize size = TTreeRowDelegate::sizeHint(Option, Index);
    const TNotebooksRow *row = NotebooksPaneRow(booksNode(Index));
    const QFont font = Option.widget ? Option.widget->font() : Option.font;
    const NotebooksPane::TNotebooksRowMetrics metrics = NotebooksPane::NotebooksRowMetrics(
        booksDefaultRowHeight(font), booksFirstRow(Index), row && row->Kind == TRowKind::AddRow);
    size.setHeight(metrics.Height);
    return size;
}

void TNotebooksPaneDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option,
                                   const QModelIndex &Index) const
{
    const auto *tree = qobject_cast<const TListTreeView *>(Option.widget);
    const TNotebooksRow *row = NotebooksPaneRow(booksNode(Index));
    if (!tree || !row) {
        TTreeRowDelegate::paint(Painter, Option, Index);
        return;
    }
    const bool dark = tree->darkTheme();
    const QColor base = tree->palette().color(QPalette::Base);
    Painter->save();
    // The text sits at the bottom of the row: the first row's extra pixels stay blank above it.
    QRect content = Option.rect;
    content.setTop(content.bottom() + 1 - booksDefaultRowHeight(tree->font()));
    if (row->Kind == TRowKind::AddRow) {
        // Never selected, never hot: the row reads as a link across the whole width.
        Painter->fillRect(QRect(0, Option.rect.top(), tree->viewport()->width(), Option.rect.height()), base);
        QRect text = Option.rect.translated(-ScaleToDPI(3), 0);
        text.setBottom(text.bottom() - ScaleToDPI(8));
        Painter->setPen(dark ? QColor(0x6C, 0xB4, 0xFF) : QColor(Qt::blue));
        Painter->setFont(tree->font());
        Painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, NotebooksPane::RowText(*row));
        Painter->restore();
        return;
    }

    // The tree paints the indent of a chosen row in the selection colour: the cell joins it
    // without the inset a cell of a table keeps.
    PaintCellBackground(tree, *Painter, Index, Option.rect.adjusted(-3, 0, 0, 0), false);
    QStyleOptionViewItem opt = Option;
    initStyleOption(&opt, Index);
    opt.rect = content;
    const QRect textRect = tree->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, tree);
    const bool selected = tree->selectionModel() && tree->selectionModel()->isSelected(Index);
    const bool account = row->Kind == TRowKind::Account;
    QColor textColor = tree->palette().color(QPalette::Text);
    if (selected && (tree->hasFocus() || (dark && !account)))
        textColor = tree->palette().color(QPalette::Active, QPalette::HighlightedText);

    // The count at the right, in a smaller regular font.
    const QString count = CountText(Index);
    int countWidth = 0;
    if (!count.isEmpty()) {
        const QFont font = countFont(tree->font());
        countWidth = QFontMetrics(font).horizontalAdvance(count) + ScaleToDPI(8);
        Painter->setFont(font);
        Painter->setPen(selected && tree->hasFocus() ? textColor
                                                     : tree->palette().color(QPalette::PlaceholderText));
        Painter->drawText(QRect(tree->viewport()->width() - countWidth, content.top(),
                                countWidth - ScaleToDPI(4), content.height()),
                          Qt::AlignRight | Qt::AlignVCenter, count);
    }

    if (row->Kind == TRowKind::Notebook && row->Notebook && row->Notebook->Color() != NoColor) {
        const QColor color = ToQColor(TColor(row->Notebook->Color()));
        Painter->setRenderHint(QPainter::Antialiasing, true);
        Painter->setPen(color);
        Painter->setBrush(color);
        const QRect bar = NotebooksPane::NotebookColorBar(textRect);
        Painter->drawRoundedRect(QRectF(bar), NotebooksPane::NotebookColorBarRadius / 2.0,
                                 NotebooksPane::NotebookColorBarRadius / 2.0);
        Painter->setBrush(Qt::NoBrush);
    }

    const QFont font = account ? EmphasisedFont(tree->font()) : tree->font();
    Painter->setFont(font);
    Painter->setPen(textColor);
    QRect nameRect = textRect;
    nameRect.setRight(std::min(nameRect.right(), tree->viewport()->width() - countWidth - 1));
    Painter->drawText(
        nameRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(font).elidedText(NotebooksPane::RowText(*row), Qt::ElideRight, nameRect.width()));

    // Where dragged rows would land: a line above or below the row, a frame around it.
    if (tree->dropTarget().isValid() && tree->dropTarget() == Index.siblingAtColumn(0)) {
        const QColor mark = tree->palette().color(QPalette::Active, QPalette::Highlight);
        const QRect rowRect(0, Option.rect.top(), tree->viewport()->width(), Option.rect.height());
        const int thick = ScaleToDPI(2);
        const QRect top(rowRect.left(), rowRect.top(), rowRect.width(), thick);
        const QRect bottom(rowRect.left(), rowRect.bottom() + 1 - thick, rowRect.width(), thick);
        switch (tree->dropMode()) {
        case TDropMode::Above:
            Painter->fillRect(top, mark);
            break;
        case TDropMode::Below:
            Painter->fillRect(bottom, mark);
            break;
        case TDropMode::OnNode:
            Painter->fillRect(top, mark);
            Painter->fillRect(bottom, mark);
            Painter->fillRect(QRect(rowRect.left(), rowRect.top(), thick, rowRect.height()), mark);
            Painter->fillRect(QRect(rowRect.right() + 1 - thick, rowRect.top(), thick, rowRect.height()),
                              mark);
            break;
        case TDropMode::Nowhere:
            break;
        }
    }
    Painter->restore();
}

void TNotesForm::setupBooksPaint()
{
    FBooksDelegate = new TNotebooksPaneDelegate(*FTreeCounts, TreesVT);
    TreesVT->setItemDelegate(FBooksDelegate);
    TreesVT->setUniformRowHeights(false);
    TreesVT->NoFocusRect = true;
}

QString TNotesForm::TreesRowCountText(const QModelIndex &Row) const
{
    return FBooksDelegate ? FBooksDelegate->CountText(Row) : QString();
}

bool TNotesForm::treesCountHint(QHelpEvent *Event)
{
    const QModelIndex index = TreesVT->indexAt(Event->pos());
    const bool overCount =
        index.isValid() && FBooksDelegate->CountRect(TreesVT, index).contains(Event->pos());
    const QString hint = NotebooksPane::CountHint(Settings::Notes.ShowCount, overCount);
    if (hint.isEmpty()) {
        QToolTip::hideText();
        Event->ignore();
        return false;
    }
    QToolTip::showText(Event->globalPos() + QPoint(8, 16), hint, TreesVT->viewport());
    return true;
}
