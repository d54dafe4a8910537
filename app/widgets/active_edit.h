#pragma once

// The Edit commands of the main window, the module windows and dialogs (undo, redo, cut, copy,
// paste, select all, delete) act on whatever editing control has the focus; their menu items and
// buttons are enabled by the matching tests.
//
// The focused control is sorted into the first of these kinds it belongs to, and only that kind
// is asked, even when its answer is no:
//   1. a text edit: QLineEdit (not the line edit inside a combo box) and QPlainTextEdit;
//   2. the rich-text editor: QTextEdit, tested as a whole with its nested cell editors;
//   3. a grid (QTableView) while it edits a cell, through the cell's line editor;
//   4. a combo box, through its line editor when it is editable.
// Anything else makes every test false and every command a no-op. A command first runs its test
// and returns false without acting when the test fails. UI thread only.

class QTextEdit;
class QWidget;

// The control the Edit commands act on: the focused one; while a menu bar holds the keyboard for
// its menus (Alt, or a screen reader opening a menu) or one of its menus is open, the control that
// had the keyboard before, so a command picked from the menus reaches it. The watch on the focus
// starts with the first call of any function here; windows ask for their Edit states early.
QWidget *ActiveEditFocusWidget();

bool ActiveEditCanUndo();
bool ActiveEditCanRedo();
bool ActiveEditCanCopy();
bool ActiveEditCanPaste();
bool ActiveEditCanSelectAll();
bool ActiveEditCanDelete();

bool ActiveEditUndo();
bool ActiveEditRedo();
// True only when both the copy and the delete ran.
bool ActiveEditCut();
bool ActiveEditCopy();
bool ActiveEditPaste();
bool ActiveEditSelectAll();
bool ActiveEditDelete();

// A widget that wraps a rich-text editor with its own undo history (toolbars, tables, pictures)
// derives from this too; the Undo and Redo commands then go to the frame instead of the editor.
class TUndoFrame
{
public:
    virtual ~TUndoFrame() = default;
    virtual void UndoExecute() = 0;
    virtual void RedoExecute() = 0;
};

// Copies the selection of a rich-text editor with its HTML. The rich-text layer installs its own
// (which adds the pictures); until then the editor's own copy is used.
using TCopyRichTextFn = void (*)(QTextEdit *editor);
void SetCopyRichTextWithHTML(TCopyRichTextFn fn);
