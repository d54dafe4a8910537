/*
 * Forwards to the database prompts, the single registration made here.
 */
#include "program/window_services.h"

#include "ui/common/database_prompts.h"

void InstallUserInterfaceServices()
{
    InstallDatabasePrompts();
}
