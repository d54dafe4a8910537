#include "items/modules/todo_completion.h"

void SetToDosCompletion(TDB &DB, const QString &IDs, int Completion, int AccountID)
{
    Q_UNUSED(DB);
    Q_UNUSED(IDs);
    Q_UNUSED(Completion);
    Q_UNUSED(AccountID);
}
