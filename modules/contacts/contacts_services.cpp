/*
 * Holds the program's one set of contacts hooks, created on the first call.
 */
#include "modules/contacts/contacts_services.h"

TContactsServices &ContactsServices()
{
    static TContactsServices services;
    return services;
}
