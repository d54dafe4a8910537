/*
 * Passes start-up's OpenPGP step on to the prompts' own installer.
 */
#include "program/pgp_setup.h"

#include "modules/pgp/pgp_services.h"

void InstallPGPServices()
{
    InstallPGPPrompts();
}
