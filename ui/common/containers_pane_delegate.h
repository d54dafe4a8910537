#pragma once

// The one row painter of the module windows' panes of accounts and their containers (to-do lists,
// notebooks): accounts bold, a container's colour as a bar before its name, the count at the right
// in a smaller font, the add row as a link, and where rows dragged over the pane would land. The
// window says through TContainersPaneSource what each tree row shows and counts. UI thread only.

#include "app/widgets/tree_view.h"
#include "items/containers/containers_pane.h"
#include "items/core/item_services.h"

#include <QString>

#include <functional>
#include <optional>

class QHelpEvent;
struct TTreeNode;

// What painting one pane row needs.
struct TContainersPaneRow
{
    ContainersPane::TRowKind Kind = ContainersPane::TRowKind::AddRow;
    QString Text;           // the row's normal text; the count is apart
    qint32 Color = NoColor; // container rows: the colour of the bar before the name
};

// What the painter asks of the window's module.
struct TContainersPaneSource
{
    // The row a tree node shows; none for a node that is no pane row (painted as a plain row).
    std::function<std::optional<TContainersPaneRow>(const TTreeNode *Node)> RowOf;
    // The count at the right of a node's row, "" for none: the module's count cache and its
    // show-count setting.
    std::function<QString(const TTreeNode *Node)> CountOf;
    // The hint over a row, "" for none; OverCount: the pointer is over the row's count.
    std::function<QString(bool OverCount)> CountHint;
    // The pane's shared layout rules. The defaults are filled in where a source is made (in the
    // module window), so this library needs no link to the rules' library.
    ContainersPane::TRowMetrics (*RowMetrics)(int DefaultHeight, bool FirstVisible,
                                              bool AddRow) = &ContainersPane::RowMetrics;
    QRect (*ColorBar)(const QRect &TextRect) = &ContainersPane::ColorBar;
};

// The module row a pane's tree node carries: AddRow for the add row's node, otherwise the row of
// the node's item or account (both TRowItem objects); null for none.
template <class TRowItem, class TNode>
const decltype(TRowItem::Row) *PaneRowOfNode(const TNode *Node, const decltype(TRowItem::Row) &AddRow)
{
    if (!Node)
        return nullptr;
    if (Node->kind == ContainersPane::AddRowKind)
        return &AddRow;
    if (Node->item)
        return &static_cast<const TRowItem *>(Node->item)->Row;
    if (Node->account)
        return &static_cast<const TRowItem *>(Node->account)->Row;
    return nullptr;
}

// The source of a module whose rows are TModuleRow: its kinds in TRowKind's order, Container the
// member that points at a container row's container, and its own RowText and CountText beside the
// row type. RowOf gives a tree node's row (null for none). Counts and ShowCount (the module's
// setting, read at every paint) outlive the painter.
template <class TModuleRow, class TCounts>
TContainersPaneSource ModulePaneSource(const TModuleRow *(*RowOf)(const TTreeNode *Node),
                                       TTreeInfo *TModuleRow::*Container, TCounts &Counts,
                                       const bool &ShowCount)
{
    TContainersPaneSource source;
    source.RowOf = [RowOf, Container](const TTreeNode *Node) -> std::optional<TContainersPaneRow> {
        const TModuleRow *row = RowOf(Node);
        if (!row)
            return std::nullopt;
        const auto *container = row->*Container;
        return TContainersPaneRow{ContainersPane::TRowKind(row->Kind), RowText(*row),
                                  container ? container->Color() : NoColor};
    };
    source.CountOf = [RowOf, &Counts, &ShowCount](const TTreeNode *Node) {
        const TModuleRow *row = RowOf(Node);
        return row ? CountText(Counts, *row, ShowCount) : QString();
    };
    source.CountHint = [&ShowCount](bool OverCount) {
        return ContainersPane::CountHint(ShowCount, OverCount);
    };
    return source;
}

class TContainersPaneDelegate : public TTreeRowDelegate
{
public:
    TContainersPaneDelegate(TContainersPaneSource Source, QObject *Parent);

    // Makes this the tree's painter: rows of their own heights, no focus frame.
    void Install(TListTreeView *Tree);

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override;
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;

    // The count shown at the right of a row ("" for none) and where it is drawn.
    QString CountText(const QModelIndex &Index) const;
    QRect CountRect(const TListTreeView *Tree, const QModelIndex &Index) const;
    // The hint of a tool-tip event over the tree's viewport: shown, or hidden and the event ignored
    // (false) when the pointer is over no count or counts are off.
    bool ShowCountHint(const TListTreeView *Tree, QHelpEvent *Event) const;

private:
    std::optional<TContainersPaneRow> rowOf(const QModelIndex &Index) const;

    TContainersPaneSource m_source;
};
