#include "program/ical_import_setup.h"

#include "exchange/importexport/dialogs/exclusive_dialog.h"

void InstallICalImportServices()
{
    InstallICalImportHooks();
}
