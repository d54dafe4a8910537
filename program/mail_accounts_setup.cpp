#include "program/mail_accounts_setup.h"

#include "mail/model/mail_account_list.h"

TMailHandoffServices MailAccountHandoffServices()
{
    TMailHandoffServices services;
    services.ReadDefaultMailAccountId = [](TDB *DB) -> qint64 { return ReadDefaultMailAccountId(DB); };
    return services;
}

void InstallMailAccountServices()
{
    SetMailHandoffServices(MailAccountHandoffServices());
}
