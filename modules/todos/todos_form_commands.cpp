// The to-do window's commands: adding, editing, deleting, indenting and moving to-dos, undo and
// redo, select all, the context menu of the rows and cards, and the window's tool bar and menu.

#include "modules/todos/todos_form.h"

#include <QAction>

void TToDosForm::setupCommands()
{
}

QAction *TToDosForm::CommandAction(const char *Name) const
{
    return findChild<QAction *>(QLatin1String(Name), Qt::FindDirectChildrenOnly);
}

void TToDosForm::NotesMemExit(QObject *Sender)
{
    Q_UNUSED(Sender);
}

void TToDosForm::AddSBClick(QObject *Sender)
{
    Q_UNUSED(Sender);
}

void TToDosForm::EditSBClick()
{
}

void TToDosForm::DeleteSBClick(QObject *Sender)
{
    Q_UNUSED(Sender);
}

void TToDosForm::DropToTrash()
{
}

bool TToDosForm::SomethingSelected() const
{
    return false;
}
