#include "program/item_model_services.h"

#include "items/modules/contact_events.h"
#include "items/modules/notes.h"

void InstallItemModelServices()
{
    RegisterNoteAnchorServices();
    InstallContactEventHooks();
}
