#pragma once

// How the calendar's event table looks: the cells of event rows (icons, colour boxes, tag chips,
// titles with the found words marked, completed rows struck through), the add-new row with its
// prompt, the section rows with their caption and arrow, and the row heights. Shared by the grid
// and the add-new tree. UI thread only.

#include "app/widgets/tree_view.h"

class TTasksForm;

class TTasksTableDelegate : public TTreeRowDelegate
{
    Q_OBJECT
public:
    TTasksTableDelegate(TTasksForm *Form, TListTreeView *Tree);
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override;
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;

private:
    TTasksForm *m_form;
    TListTreeView *m_tree;
};

// The height of a plain row of the table's trees.
int TableNodeHeight(const QWidget *Tree);
