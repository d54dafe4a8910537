#include "modules/passwords/passwords_services.h"

TPasswordsServices &PasswordsServices()
{
    static TPasswordsServices services;
    return services;
}
