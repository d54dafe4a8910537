/*
 * Holds one shared services object, built on the first call.
 */
#include "modules/contacts/dialogs/contact_dialogs_services.h"

TContactDialogsServices &ContactDialogsServices()
{
    static TContactDialogsServices services;
    return services;
}
