#pragma once

// Measures and paints the rows of the compact to-do pane's two trees (the to-do tree and the
// typing row above it): to-do rows with their check box, follow-up, priority and access icons,
// the word-wrapped title (the found words marked), the count badges, the repeat icon, the
// category box and the tag chips after the text or on a line of their own; section rows with
// their caption and fold glyph; the typing row's prompt. The check box sits on the first text
// line, so its box is worked out here for the clicks too. One delegate per tree. UI thread only.

#include "app/widgets/tree_view.h"

class TToDo;
class TToDosSubForm;
struct TTreeNode;

class TToDoPaneDelegate : public TTreeRowDelegate
{
    Q_OBJECT
public:
    TToDoPaneDelegate(TToDosSubForm *Pane, TListTreeView *Tree);

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override;
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;
    // The pane toggles its boxes itself (a click on the box neither selects nor edits the row).
    bool editorEvent(QEvent *Event, QAbstractItemModel *Model, const QStyleOptionViewItem &Option,
                     const QModelIndex &Index) override;

    // The check box of a row, in the viewport: on the first text line, where the style puts a
    // row's box; empty for a row without one.
    static QRect CheckBoxRect(const TToDosSubForm *Pane, const TListTreeView *Tree, const QModelIndex &Index);
    // The count badges as painted (empty rectangles when none), in the viewport.
    struct TBadgeBoxes
    {
        QRect Done;  // the completed sub-rows
        QRect Count; // all sub-rows
    };
    static TBadgeBoxes BadgeBoxes(const TToDosSubForm *Pane, const TListTreeView *Tree, const TTreeNode *Node,
                                  const QRect &Right);
    // Where a laid-out row paints its badges.
    static TBadgeBoxes RowBadgeBoxes(const TToDosSubForm *Pane, const TListTreeView *Tree,
                                     const TTreeNode *Node);
    // Whether the mouse rests on a section row's fold box.
    bool SectionGlyphHot(const QModelIndex &Row) const;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void paintSection(QPainter &P, const QStyleOptionViewItem &Option, const QModelIndex &Index,
                      const TTreeNode &Node) const;
    void paintAddNew(QPainter &P, const QStyleOptionViewItem &Option, const QModelIndex &Index,
                     const TTreeNode &Node) const;
    void paintToDo(QPainter &P, const QStyleOptionViewItem &Option, const QModelIndex &Index,
                   const TTreeNode &Node, TToDo &ToDo) const;
    void paintAfter(QPainter &P, const QStyleOptionViewItem &Option, const QModelIndex &Index,
                    const TTreeNode &Node) const;
    QRect wholeRow(const QRect &Cell) const;

    TToDosSubForm *FPane; // owns the tree that owns this delegate
    TListTreeView *FTree;
    QWidget *FViewport;
    int FLastWidth = -1;
};
