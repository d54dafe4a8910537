#pragma once

// What a list tree asks of an in-place editor. The tree drives every edit in one order: the host
// creates the link (TListTreeView::OnCreateEditor), then PrepareEdit, SetBounds, BeginEdit, and
// finally either EndEdit or CancelEdit. After that the tree drops the link with deleteLater, so a
// link may end its own edit from inside one of its controls' event handlers. UI thread only.

#include <QObject>
#include <QRect>

class QModelIndex;
class TListTreeView;

class IVTEditLink : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Creates the editing control, hidden, on the tree's viewport; false refuses the edit.
    virtual bool PrepareEdit(TListTreeView *Tree, const QModelIndex &Node, int Column) = 0;
    // R is the cell in viewport coordinates.
    virtual void SetBounds(QRect R) = 0;
    virtual bool BeginEdit() = 0;
    // Takes the control's value (reporting a change) and hides it; false keeps the edit going.
    virtual bool EndEdit() = 0;
    // Nothing is reported after this.
    virtual bool CancelEdit() = 0;
    virtual QRect GetBounds() const = 0;
    // Whether the widget is the editing control or one of its parts (drop-down lists included).
    virtual bool OwnsWidget(const QWidget *Widget) const = 0;
};
