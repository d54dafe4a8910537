#include "program/item_model_services.h"

#include "items/modules/notes.h"
#include "items/modules/todo_lists.h"

void InstallItemModelServices()
{
    RegisterNoteAnchorServices();
    InstallToDoDatabaseHooks();
}
