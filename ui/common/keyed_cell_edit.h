#pragma once

// A cell editor whose keys the window sees around the editor's own handling: Before may take a
// key (Tab in a new-entry row moving to the next column), After runs once the editor has handled
// it (Escape, Enter). The editing control carries AccessibleName for screen readers. UI thread only.

#include "ui/common/inplace_editor.h"

#include <QKeyEvent>
#include <QWidget>

#include <functional>

template <class TEditor> class TKeyedCellEdit : public TEditor
{
public:
    using TEditor::TEditor;
    std::function<bool(QKeyEvent *Key)> Before;
    std::function<void(QKeyEvent *Key)> After;
    QString AccessibleName;

    bool PrepareEdit(TListTreeView *Tree, const QModelIndex &Node, int Column) override
    {
        if (!TEditor::PrepareEdit(Tree, Node, Column))
            return false;
        if (QWidget *control = this->EditControl(); control && !AccessibleName.isEmpty()) {
            control->setAccessibleName(AccessibleName);
            if (QWidget *focus = control->focusProxy())
                focus->setAccessibleName(AccessibleName);
        }
        return true;
    }

protected:
    bool EditKeyDown(QWidget *Control, QKeyEvent *Key) override
    {
        // The editor may go while it handles the key: the window's parts are taken first.
        const std::function<bool(QKeyEvent *)> before = Before;
        const std::function<void(QKeyEvent *)> after = After;
        if (before && before(Key))
            return true;
        const bool taken = TEditor::EditKeyDown(Control, Key);
        if (after)
            after(Key);
        return taken;
    }
};
