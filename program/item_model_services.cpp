#include "program/item_model_services.h"

#include "items/modules/notes.h"

void InstallItemModelServices()
{
    RegisterNoteAnchorServices();
}
