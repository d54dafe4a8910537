/*
 * Carries what the cell editors have in common: placing the control over a cell, turning keys into
 * requests to the tree, and letting a changed value out once. The key handler does not hide the
 * control itself; it asks the tree to end or cancel, and the tree comes back through EndEdit or
 * CancelEdit. FStopping, set on cancel, and FReported, set on the first report, both close
 * DoChange.
 */
#include "ui/common/inplace_editor.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

TVTCustomEditor::TVTCustomEditor() = default;

TVTCustomEditor::~TVTCustomEditor()
{
    if (FEdit)
        FEdit->deleteLater();
}

void TVTCustomEditor::SetDisplayRect(const QRect &R)
{
    FFixedBounds = true;
    FFixedRect = R;
}

bool TVTCustomEditor::PrepareEdit(TListTreeView *Tree, const QModelIndex &Node, int Column)
{
    FTree = Tree;
    FNode = Node;
    FColumn = Column;
    return true;
}

QWidget *TVTCustomEditor::EditParent() const
{
    return FTree ? FTree->viewport() : nullptr;
}

int TVTCustomEditor::ColumnLeft() const
{
    return FTree ? FTree->header()->sectionViewportPosition(FColumn) : 0;
}

int TVTCustomEditor::ColumnWidth() const
{
    return FTree ? FTree->header()->sectionSize(FColumn) : 0;
}

void TVTCustomEditor::SetEditControl(QWidget *Control)
{
    FEdit = Control;
    Control->hide();
}

void TVTCustomEditor::InstallKeyHandler(QWidget *Control)
{
    Control->installEventFilter(this);
}

void TVTCustomEditor::SetBounds(QRect R)
{
    if (!FEdit)
        return;
    if (FFixedBounds) {
        FEdit->setGeometry(FFixedRect);
        return;
    }
    const int left = ColumnLeft();
    // A column at 100 that is 30 wide gives left 100 and right 148, so the control spans pixels 98
    // to 147, 50 in all; QRect's corner points are inclusive, hence the minus 1.
    const int right = std::max(left + ColumnWidth(), left + 48);
    FEdit->setGeometry(QRect(QPoint(left - 2, R.top()), QPoint(right - 1, R.bottom())));
}

bool TVTCustomEditor::BeginEdit()
{
    if (!FEdit || !FTree)
        return false;
    FTree->FEditDoneWithEnterKey = false;
    FEdit->show();
    FEdit->setFocus();
    return true;
}

bool TVTCustomEditor::EndEdit()
{
    if (FStopping)
        return true;
    // A refusal leaves the control visible and the edit open.
    if (!ReportChange())
        return false;
    if (FEdit)
        FEdit->hide();
    if (FTree)
        FTree->viewport()->update(FTree->visualRect(FTree->currentIndex()));
    return true;
}

bool TVTCustomEditor::CancelEdit()
{
    // Set before the focus moves, so an EndEdit set off by the focus change finds the edit stopped
    // and reports nothing.
    FStopping = true;
    if (FTree && FTree->isEnabled() && FTree->isVisible() && FTree->focusPolicy() != Qt::NoFocus)
        FTree->setFocus();
    if (FEdit)
        FEdit->hide();
    return true;
}

QRect TVTCustomEditor::GetBounds() const
{
    return FEdit ? FEdit->geometry() : QRect();
}

bool TVTCustomEditor::OwnsWidget(const QWidget *Widget) const
{
    for (const QWidget *w = Widget; w; w = w->parentWidget())
        if (w == FEdit)
            return true;
    return false;
}

void TVTCustomEditor::DoChange(const std::function<void()> &Report)
{
    if (FStopping || FReported)
        return;
    // Set before the callback runs, so a report made from within it, say by ending the edit again,
    // is dropped.
    FReported = true;
    Report();
}

bool TVTCustomEditor::UpDownGoesToTree(QWidget *, QKeyEvent *Key) const
{
    // Keypad arrows carry KeypadModifier, which is therefore masked out; Shift+Down or Ctrl+Down
    // stays in the control.
    return (Key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !FAddNewRow;
}

bool TVTCustomEditor::EditKeyDown(QWidget *, QKeyEvent *Key)
{
    // A local guarded pointer, because ending the edit runs host code that may delete the tree or
    // this editor; after EndEditNode the Enter branch touches only this copy.
    const QPointer<TListTreeView> tree = FTree;
    if (!tree)
        return false;
    switch (Key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        tree->FEditDoneWithEnterKey = true;
        tree->EndEditNode();
        if (tree)
            tree->setFocus();
        return true;
    case Qt::Key_Escape:
        tree->CancelEditNode();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (!UpDownGoesToTree(FEdit, Key))
            return false;
        // The tree moves its focus row as if the key had been pressed there; leaving the row ends
        // the edit first.
        QKeyEvent moved(QEvent::KeyPress, Key->key(), Key->modifiers());
        // When the edit refuses to end, the key is still consumed and the row stays.
        if (!tree->EndEditNode())
            return true;
        tree->setFocus();
        QCoreApplication::sendEvent(tree, &moved);
        return true;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        if (FTabToForm) {
            QKeyEvent tab(QEvent::KeyPress, Key->key(), Key->modifiers());
            QCoreApplication::sendEvent(tree->window(), &tab);
        }
        return true;
    default:
        return false;
    }
}

bool TVTCustomEditor::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() != QEvent::KeyPress && Event->type() != QEvent::ShortcutOverride)
        return false;
    auto *key = static_cast<QKeyEvent *>(Event);
    // Qt sends ShortcutOverride ahead of the key press; accepting it makes the key arrive as a
    // normal KeyPress, which then reaches EditKeyDown.
    if (Event->type() == QEvent::ShortcutOverride) {
        // Window shortcuts must not take the keys that end or leave the edit.
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            key->accept();
            return true;
        default:
            return false;
        }
    }
    auto *control = qobject_cast<QWidget *>(Watched);
    return control && EditKeyDown(control, key);
}
