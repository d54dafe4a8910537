#pragma once

// Paints the rows of the to-do tree and of its quick-add row. UI thread only.

#include "app/widgets/tree_view.h"

class TToDosForm;

// Section rows and the quick-add prompt draw their text across the row; the rest is the cells'.
class TToDoRowDelegate : public TTreeRowDelegate
{
public:
    TToDoRowDelegate(TToDosForm *Form, QObject *Parent);
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override;

private:
    TToDosForm *FForm; // owns the tree that owns this delegate
};
