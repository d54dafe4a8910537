#include "modules/calendar/editor/task_dialog.h"

#include <QKeyEvent>

// Keys of the editor: Alt shortcuts, Enter and Ctrl+Enter to store, Escape, F7, Ctrl+F, Tab order.

void TTaskDialog::keyPressEvent(QKeyEvent *Event)
{
    TAppWindowForm::keyPressEvent(Event);
}

bool TTaskDialog::eventFilter(QObject *Watched, QEvent *Event)
{
    return TAppWindowForm::eventFilter(Watched, Event);
}

bool TTaskDialog::focusNextPrevChild(bool Next)
{
    return TAppWindowForm::focusNextPrevChild(Next);
}

void TTaskDialog::FormKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    Q_UNUSED(Key);
    Q_UNUSED(Shift);
}

bool TTaskDialog::FormKeyPress()
{
    return false;
}

bool TTaskDialog::HandleTabKey(int Key, Qt::KeyboardModifiers Shift)
{
    Q_UNUSED(Key);
    Q_UNUSED(Shift);
    return false;
}
