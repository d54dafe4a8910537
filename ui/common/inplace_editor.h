#pragma once

// The base of the in-place editors of list cells. The host makes one editor per edit in the tree's
// OnCreateEditor with the cell's value and a change callback, may give it a fixed rectangle
// (SetDisplayRect) and set FAddNewRow and FTabToForm, and hands it to the tree, which drives it:
// PrepareEdit, SetBounds, BeginEdit, then EndEdit or CancelEdit. The callback runs at most once
// per edit, from EndEdit when the value changed, never after CancelEdit. UI thread only.
//
// An editor subclass creates its control in PrepareEdit (call the base first), parented to the
// tree's viewport and hidden, passes it to SetEditControl and routes the keys of every focusable
// part through InstallKeyHandler. It compares the value in ReportChange and reports it with
// DoChange.

#include "app/widgets/tree_edit_link.h"
#include "app/widgets/tree_view.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

#include <functional>

class QKeyEvent;

class TVTCustomEditor : public IVTEditLink
{
    Q_OBJECT
public:
    TVTCustomEditor();
    // Releases the control with deleteLater: the editor may go while the control's event runs.
    ~TVTCustomEditor() override;

    // The control takes this rectangle (viewport coordinates) instead of the cell's.
    void SetDisplayRect(const QRect &R);
    // The edited row is the list's add-new row: Up and Down stay in the control.
    bool FAddNewRow = false;
    // A next column exists: Tab is handed to the host window as a key press.
    bool FTabToForm = false;

    bool PrepareEdit(TListTreeView *Tree, const QModelIndex &Node, int Column) override;
    // Fixed rectangle, else the column's span (at least 48 pixels, from 2 pixels left of it).
    void SetBounds(QRect R) override;
    // Clears the tree's FEditDoneWithEnterKey, shows the control and focuses it.
    bool BeginEdit() override;
    // After CancelEdit just true. Otherwise ReportChange, then the control is hidden.
    bool EndEdit() final;
    bool CancelEdit() final;
    QRect GetBounds() const final;
    bool OwnsWidget(const QWidget *Widget) const override;

    QWidget *EditControl() const { return FEdit; }
    TListTreeView *Tree() const { return FTree; }

protected:
    // The key handler of every part of the control: Enter ends the edit (setting the tree's
    // FEditDoneWithEnterKey), Escape cancels it, Up and Down go to the tree (see UpDownGoesToTree),
    // Tab goes to the host window with FTabToForm and is kept otherwise. True: the key is consumed.
    virtual bool EditKeyDown(QWidget *Control, QKeyEvent *Key);
    // Whether Up or Down should leave the control for the tree; combo editors keep it while
    // their list is open.
    virtual bool UpDownGoesToTree(QWidget *Control, QKeyEvent *Key) const;
    // Compares the control's value with the given one and calls DoChange when it differs; false
    // keeps the edit going.
    virtual bool ReportChange() = 0;
    // Runs report unless the edit was cancelled or a change was reported already.
    void DoChange(const std::function<void()> &Report);

    void SetEditControl(QWidget *Control);
    void InstallKeyHandler(QWidget *Control);
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    // The viewport of the tree, parent of the editing control.
    QWidget *EditParent() const;
    // Left and right edge of the edited column in viewport coordinates.
    int ColumnLeft() const;
    int ColumnWidth() const;

    QPointer<QWidget> FEdit;
    QPointer<TListTreeView> FTree;
    QPersistentModelIndex FNode;
    int FColumn = -1;
    bool FStopping = false;
    bool FFixedBounds = false;
    QRect FFixedRect;

private:
    bool FReported = false;
};

// The pixels a list cell keeps between its border and its text.
inline constexpr int TreeTextMargin = 4;
