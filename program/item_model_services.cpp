#include "program/item_model_services.h"

#include "items/modules/contact_events.h"
#include "items/modules/notes.h"
#include "items/modules/todo_lists.h"

void InstallItemModelServices()
{
    RegisterNoteAnchorServices();
    InstallContactEventHooks();
    InstallToDoDatabaseHooks();
}
