#pragma once

// Paints and measures the cards of the to-do board: a round rectangle on the column's face
// (the category's colour or a box for it, the selection's colour when selected), the check box
// near its top, the priority picture, the title with its found words marked and the completion in
// grey, and a bottom line with the dates right-aligned, the category box, pictures and tag chips.
// One delegate per card tree. UI thread only.

#include <QStyledItemDelegate>

#include <functional>

class TKanbanFrame;
class TListTreeView;
class TToDo;

class TKanbanCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TKanbanCardDelegate(TKanbanFrame *Frame, TListTreeView *Tree);

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override;
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;

    // The card's check box in a row's rectangle (viewport coordinates).
    QRect CheckBoxRect(const QRect &Row) const;

protected:
    bool editorEvent(QEvent *Event, QAbstractItemModel *Model, const QStyleOptionViewItem &Option,
                     const QModelIndex &Index) override;

private:
    int scaled(int Pixels) const;
    QString titleText(TToDo *ToDo) const;
    QRect titleRect(const QRect &Row, TToDo *ToDo) const;
    bool hasBottomLine(TToDo *ToDo) const;
    QStyleOptionViewItem checkOption(const QStyleOptionViewItem &Option, const QModelIndex &Index) const;

    TKanbanFrame *FFrame; // owns the tree that owns this delegate
    TListTreeView *FTree;
};
