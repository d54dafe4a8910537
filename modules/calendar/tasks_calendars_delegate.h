#pragma once

// Paints the rows of the calendars list: account rows in the emphasised font, calendar rows with
// a rounded check box in the calendar's colour, and the add row as a link that never looks
// selected. Rows sit at the bottom of their height: the first row and the add row are taller so
// that the list breathes at its top and before the add row. UI thread only.

#include "app/widgets/tree_view.h"

class TCalendarsRowDelegate : public TTreeRowDelegate
{
public:
    using TTreeRowDelegate::TTreeRowDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The ordinary height of a row (the program's list row height).
    static int DefaultRowHeight();
    // Where a row's content lies in its (possibly taller) rectangle.
    static QRect ContentRect(const QModelIndex &index, QRect RowRect);
    // The box painted for a calendar row's check state within its content rectangle.
    static QRect CheckBoxRect(const QTreeView *Tree, const QModelIndex &Index, QRect RowRect);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};
