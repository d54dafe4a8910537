#include "modules/todos/todos_form.h"
#include "modules/todos/todos_form_lists_pane.h"

#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/row_metrics.h"
#include "app/widgets/tree_model.h"
#include "items/modules/item_containers.h"
#include "modules/todos/todo_tree_rows.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

using ToDoListsPane::TListsRow;
using ToDoListsPane::TRowKind;

namespace {

const TListsRow g_listsAddRow{};

int listsDefaultRowHeight(const QFont &Font)
{
    return ListRowHeight > 0 ? ListRowHeight : QFontMetrics(Font).height() + ScaleToDPI(6);
}

const TTreeNode *listsNode(const QModelIndex &Index)
{
    const TTreeModel *model = qobject_cast<const TTreeModel *>(Index.model());
    return model ? model->nodeOf(Index) : nullptr;
}

bool listsFirstRow(const QModelIndex &Index)
{
    return Index.isValid() && !Index.parent().isValid() && Index.row() == 0;
}

} // namespace

const TListsRow *ListsPaneRow(const TTreeNode *Node)
{
    if (!Node)
        return nullptr;
    if (Node->kind == ToDoListsPane::AddRowKind)
        return &g_listsAddRow;
    if (Node->item)
        return &static_cast<const TListsPaneRowItem *>(Node->item)->Row;
    if (Node->account)
        return &static_cast<const TListsPaneRowItem *>(Node->account)->Row;
    return nullptr;
}

TListsPaneDelegate::TListsPaneDelegate(TDB *DB, QObject *Parent)
    : TTreeRowDelegate(Parent), m_counts(DB ? ToDoListsPane::TListCounts::DatabaseAllCounter(*DB)
                                            : ToDoListsPane::TListCounts::TAllCounter(
                                                  [] { return QHash<ToDoListsPane::TRowKey, int>(); }))
{
}

QFont TListsPaneDelegate::countFont(const QFont &TreeFont) const
{
    QFont font = TreeFont;
    font.setBold(false);
    const int size = Settings::MainForm.FontSize > 0 ? Settings::MainForm.FontSize : TreeFont.pointSize();
    if (size > 2)
        font.setPointSize(size - 2);
    return font;
}

QString TListsPaneDelegate::CountText(const QModelIndex &Index) const
{
    const TListsRow *row = ListsPaneRow(listsNode(Index));
    return row ? ToDoListsPane::CountText(m_counts, *row, Settings::ToDos.ShowCount) : QString();
}

QRect TListsPaneDelegate::CountRect(const TListTreeView *Tree, const QModelIndex &Index) const
{
    const QString count = CountText(Index);
    if (count.isEmpty())
        return {};
    const QRect row = Tree->visualRect(Index);
    const int width = QFontMetrics(countFont(Tree->font())).horizontalAdvance(count) + ScaleToDPI(8);
    return QRect(Tree->viewport()->width() - width, row.top(), width, row.height());
}

QSize TListsPaneDelegate::sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
    QSize size = TTreeRowDelegate::sizeHint(Option, Index);
    const TListsRow *row = ListsPaneRow(listsNode(Index));
    const QFont font = Option.widget ? Option.widget->font() : Option.font;
    const ToDoListsPane::TListsRowMetrics metrics = ToDoListsPane::ListsRowMetrics(
        listsDefaultRowHeight(font), listsFirstRow(Index), row && row->Kind == TRowKind::AddRow);
    size.setHeight(metrics.Height);
    return size;
}

void TListsPaneDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option,
                               const QModelIndex &Index) const
{
    const auto *tree = qobject_cast<const TListTreeView *>(Option.widget);
    const TListsRow *row = ListsPaneRow(listsNode(Index));
    if (!tree || !row) {
        TTreeRowDelegate::paint(Painter, Option, Index);
        return;
    }
    const bool dark = tree->darkTheme();
    const QColor base = tree->palette().color(QPalette::Base);
    Painter->save();
    // The text sits at the bottom of the row: the first row's extra pixels stay blank above it.
    QRect content = Option.rect;
    content.setTop(content.bottom() + 1 - listsDefaultRowHeight(tree->font()));
    if (row->Kind == TRowKind::AddRow) {
        // Never selected, never hot: the row reads as a link across the whole width.
        Painter->fillRect(QRect(0, Option.rect.top(), tree->viewport()->width(), Option.rect.height()), base);
        QRect text = Option.rect.translated(-ScaleToDPI(3), 0);
        text.setBottom(text.bottom() - ScaleToDPI(8));
        Painter->setPen(dark ? QColor(0x6C, 0xB4, 0xFF) : QColor(Qt::blue));
        Painter->setFont(tree->font());
        Painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, ToDoListsPane::RowText(*row));
        Painter->restore();
        return;
    }

    PaintCellBackground(tree, *Painter, Index, Option.rect, false);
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

    if (row->Kind == TRowKind::List && row->List && row->List->Color() != NoColor) {
        const QColor color = ToQColor(TColor(row->List->Color()));
        Painter->setRenderHint(QPainter::Antialiasing, true);
        Painter->setPen(color);
        Painter->setBrush(color);
        const QRect bar = ToDoListsPane::ListColorBar(textRect);
        Painter->drawRoundedRect(QRectF(bar), ToDoListsPane::ListColorBarRadius / 2.0,
                                 ToDoListsPane::ListColorBarRadius / 2.0);
        Painter->setBrush(Qt::NoBrush);
    }

    const QFont font = account ? EmphasisedFont(tree->font()) : tree->font();
    Painter->setFont(font);
    Painter->setPen(textColor);
    QRect nameRect = textRect;
    nameRect.setRight(std::min(nameRect.right(), tree->viewport()->width() - countWidth - 1));
    Painter->drawText(
        nameRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(font).elidedText(ToDoListsPane::RowText(*row), Qt::ElideRight, nameRect.width()));

    // Where dragged rows would land: a line above or below the row, a frame around it.
    if (tree->dropTarget().isValid() && tree->dropTarget() == Index.siblingAtColumn(0)) {
        const QColor mark = tree->palette().color(QPalette::Active, QPalette::Highlight);
        const QRect rowRect(0, Option.rect.top(), tree->viewport()->width(), Option.rect.height());
        const int thick = ScaleToDPI(2);
        switch (tree->dropMode()) {
        case TDropMode::Above:
            Painter->fillRect(QRect(rowRect.left(), rowRect.top(), rowRect.width(), thick), mark);
            break;
        case TDropMode::Below:
            Painter->fillRect(QRect(rowRect.left(), rowRect.bottom() + 1 - thick, rowRect.width(), thick),
                              mark);
            break;
        case TDropMode::OnNode:
            Painter->fillRect(QRect(rowRect.left(), rowRect.top(), rowRect.width(), thick), mark);
            Painter->fillRect(QRect(rowRect.left(), rowRect.bottom() + 1 - thick, rowRect.width(), thick),
                              mark);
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

void TToDosForm::setupListsPaint()
{
    FListsDelegate = new TListsPaneDelegate(FDB, ListsVT);
    ListsVT->setItemDelegate(FListsDelegate);
    ListsVT->setUniformRowHeights(false);
    ListsVT->NoFocusRect = true;
    // The counts are read again after every rebuild and every merge of loaded to-dos.
    const auto recount = [this] {
        FListsDelegate->ClearCounts();
        ListsVT->viewport()->update();
    };
    connect(this, &TToDosForm::treeRebuilt, this, recount);
    connect(this, &TToDosForm::dataMerged, this, recount);
}

bool TToDosForm::listsCountHint(QHelpEvent *Event)
{
    const QModelIndex index = ListsVT->indexAt(Event->pos());
    const bool overCount =
        index.isValid() && FListsDelegate->CountRect(ListsVT, index).contains(Event->pos());
    const QString hint = ToDoListsPane::CountHint(Settings::ToDos.ShowCount, overCount);
    if (hint.isEmpty()) {
        QToolTip::hideText();
        Event->ignore();
        return false;
    }
    QToolTip::showText(Event->globalPos() + QPoint(8, 16), hint, ListsVT->viewport());
    return true;
}
