#include "modules/todos/editor/todo_dialog.h"

#include <QVBoxLayout>

// The recurrence panel and the checks of a changed series before the store.

void TToDoDialog::createRepeat(QVBoxLayout *Column)
{
    Q_UNUSED(Column);
}

void TToDoDialog::loadRepeat()
{
}

bool TToDoDialog::checkRepeatBeforeStore()
{
    return true;
}

void TToDoDialog::storeRepeat()
{
}

void TToDoDialog::RepeatCBClick()
{
}
void TToDoDialog::RepeatInfoChange()
{
}

void TToDoDialog::NeverOnAfterCBChange(bool ByUser)
{
    Q_UNUSED(ByUser);
}

void TToDoDialog::RepeatAdvBtnClick()
{
}
void TToDoDialog::UpdateRepeatControls()
{
}
