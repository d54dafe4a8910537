// The to-do editor's location box: history, place suggestions, the map button.

#include "modules/todos/editor/todo_dialog.h"

#include <QVBoxLayout>

void TToDoDialog::createLocation(QVBoxLayout *Column)
{
    Q_UNUSED(Column);
}

void TToDoDialog::loadLocation()
{
}

void TToDoDialog::storeLocationHistory()
{
}

void TToDoDialog::LocationCBChange()
{
}

void TToDoDialog::LocationSuggestionsReceived(const QString &Query, const QString &Result)
{
    Q_UNUSED(Query);
    Q_UNUSED(Result);
}
