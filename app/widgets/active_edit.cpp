/*
 * Runs undo, redo, copy, cut, paste, select-all and delete on the editor that holds the keyboard,
 * or held it before a menu took the focus. activeTarget() sorts the focused widget into plain
 * text, rich text, grid or combo box, and is asked afresh by every query and operation, so no
 * target is kept between calls. Except for cut, which chains copy and delete, an operation asks
 * its ActiveEditCan... query first, returns false if that refuses, and then resolves the target
 * again to act. The remembered last control and the rich-text copy function are the state that
 * outlives a call.
 */
#include "app/widgets/active_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTextEdit>

namespace {

// Null until SetCopyRichTextWithHTML() is called; ActiveEditCopy() then uses the editor's own
// copy.
TCopyRichTextFn copyRichText = nullptr;

bool clipboardHoldsText()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

// The one operations table both plain text controls share, so the kinds that act through a line
// editor (grid cells, combo boxes) use the same code.
struct TextTarget
{
    // activeTarget() sets at most one of the two. With neither set only the bool test and widget()
    // may be used, since the other methods dereference one of them.
    QLineEdit *line = nullptr;
    QPlainTextEdit *plain = nullptr;

    explicit operator bool() const { return line || plain; }
    QWidget *widget() const { return line ? static_cast<QWidget *>(line) : plain; }
    bool readOnly() const { return line ? line->isReadOnly() : plain->isReadOnly(); }
    int selectionLength() const
    {
        if (line)
            return int(line->selectedText().size());
        const QTextCursor c = plain->textCursor();
        // The start is never after the end, whichever way the text was selected: anchor 7 and
        // position 3 give 7 - 3 = 4.
        return c.selectionEnd() - c.selectionStart();
    }
    int textLength() const
    {
        // characterCount() includes the final paragraph separator: a document holding "abc"
        // reports 4, so the length is 3, and an empty one gives 0. Without the subtraction a full
        // selection would never equal the text length in ActiveEditCanSelectAll().
        return line ? int(line->text().size()) : plain->document()->characterCount() - 1;
    }
    bool canUndo() const
    {
        return line ? line->isUndoAvailable()
                    : plain->isUndoRedoEnabled() && plain->document()->isUndoAvailable();
    }
    void undo() const { line ? line->undo() : plain->undo(); }
    void copy() const { line ? line->copy() : plain->copy(); }
    void paste() const { line ? line->paste() : plain->paste(); }
    void selectAll() const { line ? line->selectAll() : plain->selectAll(); }
    void deleteSelection() const
    {
        if (line) {
            // Inserting an empty string replaces the selection with nothing and stays undoable,
            // whereas setText() would reset the undo history.
            line->insert(QString());
        } else {
            // textCursor() returns a copy: the removal changes the document, but the editor's own
            // cursor moves only when the copy is set back.
            QTextCursor c = plain->textCursor();
            c.removeSelectedText();
            plain->setTextCursor(c);
        }
    }
};

enum class Kind { None, Text, Rich, Grid, Combo };

struct Target
{
    Kind kind = Kind::None;
    TextTarget text;            // Text, and the line editor of Grid and Combo
    QTextEdit *rich = nullptr;  // Rich
    QComboBox *combo = nullptr; // Combo
    QWidget *focused = nullptr;
};

// Accepts the box itself or a line editor whose direct parent is a box, so both lead to the same
// combo target.
QComboBox *comboOf(QWidget *w)
{
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo;
    if (qobject_cast<QLineEdit *>(w))
        return qobject_cast<QComboBox *>(w->parentWidget());
    return nullptr;
}

bool isMenuWidget(const QWidget *w)
{
    return qobject_cast<const QMenuBar *>(w) || qobject_cast<const QMenu *>(w);
}

// The last control that held the keyboard other than a menu bar or a menu.
QPointer<QWidget> &lastControl()
{
    // A QPointer turns null when the widget is destroyed, so a closed editor leaves no dangling
    // pointer here.
    static QPointer<QWidget> control;
    return control;
}

// Connects once. Without an application object it returns with the flag still false, so that a
// later call can try again.
void trackFocus()
{
    static bool tracking = false;
    if (tracking || !qApp)
        return;
    tracking = true;
    if (!isMenuWidget(QApplication::focusWidget()))
        lastControl() = QApplication::focusWidget();
    // A null new widget is ignored, so the remembered control survives the moments when nothing
    // has the focus.
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *, QWidget *Now) {
        if (Now && !isMenuWidget(Now))
            lastControl() = Now;
    });
}

Target activeTarget()
{
    Target t;
    QWidget *w = ActiveEditFocusWidget();
    t.focused = w;
    if (!w)
        return t;
    // Tested before the line editor, or the edit line of a combo box would be taken for a plain
    // text field.
    QComboBox *combo = comboOf(w);
    if (!combo) {
        if (auto *line = qobject_cast<QLineEdit *>(w)) {
            t.kind = Kind::Text;
            t.text.line = line;
            return t;
        }
        if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) {
            t.kind = Kind::Text;
            t.text.plain = plain;
            return t;
        }
        if (auto *rich = qobject_cast<QTextEdit *>(w)) {
            t.kind = Kind::Rich;
            t.rich = rich;
            return t;
        }
        if (auto *grid = qobject_cast<QTableView *>(w)) {
            t.kind = Kind::Grid;
            // Outside editor mode there is no cell editor and every test is false.
            const QModelIndex current = grid->currentIndex();
            // A cell editor that is not a QLineEdit leaves the text target empty, which the grid
            // queries read as nothing to act on.
            if (current.isValid())
                t.text.line = qobject_cast<QLineEdit *>(grid->indexWidget(current));
            return t;
        }
        return t;
    }
    t.kind = Kind::Combo;
    t.combo = combo;
    // Null for a box that is not editable.
    t.text.line = combo->lineEdit();
    return t;
}

bool hasFocus(QWidget *w)
{
    // The second test holds while a menu is open: the widget has lost Qt's focus then, but
    // ActiveEditFocusWidget() still names it.
    return w && (w->hasFocus() || ActiveEditFocusWidget() == w);
}

// A rich-text editor counts as focused when one of its nested cell editors has the focus.
bool richFocused(QTextEdit *editor)
{
    QWidget *focus = ActiveEditFocusWidget();
    return focus && (focus == editor || editor->isAncestorOf(focus));
}

// The editor that owns the undo history: cell editors inside a document hand the question to the
// document's editor.
QTextEdit *outermostRichEditor(QTextEdit *editor)
{
    // Climbs one nesting level per round, from cell editor to viewport to the editor around it,
    // and stops at the first parent that is neither an editor nor an editor's viewport. An editor
    // that is not nested is returned itself.
    while (QWidget *p = editor->parentWidget()) {
        auto *outer = qobject_cast<QTextEdit *>(p);
        if (!outer) {
            // A cell editor sits on the viewport of the document's editor.
            auto *owner = qobject_cast<QTextEdit *>(p->parentWidget());
            if (owner && owner->viewport() == p)
                outer = owner;
        }
        if (!outer)
            break;
        editor = outer;
    }
    return editor;
}

// The nearest frame wins, starting with the widget itself; null when no ancestor is one.
TUndoFrame *richFrameOf(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget())
        if (auto *frame = dynamic_cast<TUndoFrame *>(p))
            return frame;
    return nullptr;
}

// Focus and history are both asked of the outermost editor, so undo is offered while the focus is
// in a nested cell.
bool richCanUndo(QTextEdit *editor)
{
    QTextEdit *outer = outermostRichEditor(editor);
    return richFocused(outer) && outer->isUndoRedoEnabled() && outer->document()->isUndoAvailable();
}

bool richCanRedo(QTextEdit *editor)
{
    QTextEdit *outer = outermostRichEditor(editor);
    return richFocused(outer) && outer->isUndoRedoEnabled() && outer->document()->isRedoAvailable();
}

} // namespace

// Tracking starts with the first call. If a menu has the focus by then, no earlier control is
// known and the menu itself is returned.
QWidget *ActiveEditFocusWidget()
{
    trackFocus();
    QWidget *focus = QApplication::focusWidget();
    // An open pop-up may leave no focus widget at all; that counts as a menu too.
    const bool menus = isMenuWidget(focus) || (!focus && QApplication::activePopupWidget());
    // A control that has been destroyed or hidden is passed over, and the real focus widget,
    // possibly null, is returned.
    if (menus && lastControl() && lastControl()->isVisible())
        return lastControl();
    return focus;
}

void SetCopyRichTextWithHTML(TCopyRichTextFn fn)
{
    copyRichText = fn;
}

bool ActiveEditCanUndo()
{
    const Target t = activeTarget();
    switch (t.kind) {
    case Kind::Text:
        return hasFocus(t.text.widget()) && t.text.canUndo();
    case Kind::Rich:
        return richCanUndo(t.rich);
    case Kind::Grid:
        // The text target is tested first because canUndo() would dereference a null editor when
        // no cell is being edited.
        return t.text && t.text.canUndo();
    case Kind::Combo:
    case Kind::None:
        return false;
    }
    return false;
}

bool ActiveEditCanRedo()
{
    const Target t = activeTarget();
    return t.kind == Kind::Rich && richCanRedo(t.rich);
}

bool ActiveEditCanCopy()
{
    const Target t = activeTarget();
    switch (t.kind) {
    case Kind::Text:
        return hasFocus(t.text.widget()) && t.text.selectionLength() != 0;
    case Kind::Rich:
        return richFocused(t.rich) && t.rich->textCursor().hasSelection();
    case Kind::Grid:
        return t.text && t.text.selectionLength() != 0;
    case Kind::Combo:
        return hasFocus(t.combo) && t.text && t.text.selectionLength() != 0;
    case Kind::None:
        return false;
    }
    return false;
}

bool ActiveEditCanPaste()
{
    const Target t = activeTarget();
    switch (t.kind) {
    case Kind::Text:
        return hasFocus(t.text.widget()) && !t.text.readOnly() && clipboardHoldsText();
    case Kind::Rich:
        // Rich text asks the editor instead of clipboardHoldsText(), since it may accept formats
        // other than plain text.
        return richFocused(t.rich) && !t.rich->isReadOnly() && t.rich->canPaste();
    case Kind::Grid:
        return t.text && !t.text.readOnly() && clipboardHoldsText();
    case Kind::Combo:
        return hasFocus(t.combo) && clipboardHoldsText();
    case Kind::None:
        return false;
    }
    return false;
}

bool ActiveEditCanSelectAll()
{
    const Target t = activeTarget();
    switch (t.kind) {
    case Kind::Text:
        // Equal lengths mean that everything is selected already, or that the field is empty (0
        // and 0); both refuse. Rich text is not compared and is offered whenever focused.
        return hasFocus(t.text.widget()) && t.text.selectionLength() != t.text.textLength();
    case Kind::Rich:
        return richFocused(t.rich);
    case Kind::Grid:
        return t.text && t.text.selectionLength() != t.text.textLength();
    case Kind::Combo:
        return hasFocus(t.combo);
    case Kind::None:
        return false;
    }
    return false;
}

// Needs a selection: the character beside a bare cursor is not deleted.
bool ActiveEditCanDelete()
{
    const Target t = activeTarget();
    switch (t.kind) {
    case Kind::Text:
        return hasFocus(t.text.widget()) && !t.text.readOnly() && t.text.selectionLength() != 0;
    case Kind::Rich:
        return richFocused(t.rich) && !t.rich->isReadOnly() && t.rich->textCursor().hasSelection();
    case Kind::Grid:
        return t.text && !t.text.readOnly() && t.text.selectionLength() != 0;
    case Kind::Combo:
        return hasFocus(t.combo) && t.text && t.text.selectionLength() != 0;
    case Kind::None:
        return false;
    }
    return false;
}

bool ActiveEditUndo()
{
    if (!ActiveEditCanUndo())
        return false;
    const Target t = activeTarget();
    if (t.kind == Kind::Rich) {
        // An enclosing undo frame takes precedence over the document's own history; redo follows
        // the same order so that the two stay paired.
        if (TUndoFrame *frame = richFrameOf(t.rich))
            frame->UndoExecute();
        else
            outermostRichEditor(t.rich)->undo();
    } else {
        // Only Text and Grid get here, as the query refuses the other kinds, so an editor is set.
        t.text.undo();
    }
    return true;
}

bool ActiveEditRedo()
{
    if (!ActiveEditCanRedo())
        return false;
    const Target t = activeTarget();
    // No test of the kind is needed: ActiveEditCanRedo() accepts rich text alone.
    if (TUndoFrame *frame = richFrameOf(t.rich))
        frame->RedoExecute();
    else
        outermostRichEditor(t.rich)->redo();
    return true;
}

bool ActiveEditCopy()
{
    if (!ActiveEditCanCopy())
        return false;
    const Target t = activeTarget();
    if (t.kind == Kind::Rich) {
        if (copyRichText)
            copyRichText(t.rich);
        else
            t.rich->copy();
    } else {
        t.text.copy();
    }
    return true;
}

bool ActiveEditCut()
{
    // The order matters: the text is removed only after the copy has succeeded. Where the copy
    // succeeds but the deletion is refused, as in a read-only text field, the clipboard has
    // changed and the result is false.
    return ActiveEditCopy() && ActiveEditDelete();
}

bool ActiveEditPaste()
{
    if (!ActiveEditCanPaste())
        return false;
    const Target t = activeTarget();
    if (t.kind == Kind::Rich)
        t.rich->paste();
    else if (t.text)
        t.text.paste();
    return true;
}

bool ActiveEditSelectAll()
{
    if (!ActiveEditCanSelectAll())
        return false;
    const Target t = activeTarget();
    if (t.kind == Kind::Rich)
        t.rich->selectAll();
    else if (t.text)
        t.text.selectAll();
    return true;
}

bool ActiveEditDelete()
{
    if (!ActiveEditCanDelete())
        return false;
    const Target t = activeTarget();
    if (t.kind == Kind::Rich) {
        // Works on the focused editor itself, a nested cell included, while undo goes to the
        // outermost one.
        QTextCursor c = t.rich->textCursor();
        c.removeSelectedText();
        t.rich->setTextCursor(c);
    } else {
        t.text.deleteSelection();
    }
    return true;
}
