// The Today window's Undo and Redo: the events and to-do panes record on one undo history, which
// no pane answers the keys for, so the window does when a pane's list has the focus. Cut, copy,
// paste and select all are the panes' own keys (the to-do list selects all by itself). Tags from
// the main window go to the focused pane.

#include "modules/crossviews/today_form.h"

#include "app/utils/undo_stack.h"
#include "app/widgets/active_edit.h"

#include <QAction>
#include <QApplication>

void TTodayForm::createEditActions()
{
    const struct
    {
        QAction *TTodayForm::*Field;
        const char *Name;
        QKeyCombination Key;
        void (TTodayForm::*Execute)();
    } rows[] = {
        {&TTodayForm::UndoAct, "Undo", Qt::CTRL | Qt::Key_Z, &TTodayForm::UndoExecute},
        {&TTodayForm::RedoAct, "Redo", Qt::CTRL | Qt::Key_Y, &TTodayForm::RedoExecute},
    };
    for (const auto &row : rows) {
        auto *action = new QAction(this);
        action->setObjectName(QString::fromLatin1(row.Name));
        action->setShortcut(row.Key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, row.Execute);
        addAction(action);
        this->*row.Field = action;
    }
}

TSyncForm *TTodayForm::focusedPane() const
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return nullptr;
    if (FLayout.TasksVisible && FTasksSubForm->isAncestorOf(focus))
        return FTasksSubForm;
    if (FLayout.ToDosVisible && FToDosSubForm->isAncestorOf(focus))
        return FToDosSubForm;
    return nullptr;
}

void TTodayForm::undoRedo(bool Redo)
{
    if (Redo ? ActiveEditRedo() : ActiveEditUndo())
        return;
    TUndoStack *stack = UndoStack();
    if (!stack || !focusedPane() || !(Redo ? stack->CanRedo() : stack->CanUndo()))
        return;
    Redo ? stack->Redo() : stack->Undo();
    if (FLayout.TasksVisible)
        FTasksSubForm->UpdateData();
    if (FLayout.ToDosVisible)
        FToDosSubForm->UpdateData();
}

void TTodayForm::UndoExecute()
{
    undoRedo(false);
}

void TTodayForm::RedoExecute()
{
    undoRedo(true);
}

void TTodayForm::AddTag(const QString &TagName)
{
    if (TSyncForm *pane = focusedPane())
        pane->AddTag(TagName);
}
