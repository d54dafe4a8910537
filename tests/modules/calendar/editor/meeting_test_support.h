#pragma once

// What the editors' participant tests set up in their database: the user's mail account with the
// identity me@example.org, and contacts with a name and an address.

#include "db/db_connection.h"
#include "items/modules/contacts.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_identities.h"

#include <QString>

namespace meetingtest {

// The user's account "Work" (no servers of use) with the identity Me Myself <me@example.org>.
inline void MakeOwnMailAccount(TDB *DB)
{
    TMailAccountList accounts(DB);
    TMailAccount *account = accounts.AddNew();
    account->SetName(QStringLiteral("Work"));
    account->SetInProtocol(0);
    account->SetInServer(QStringLiteral("127.0.0.1"));
    account->CreateDefaultFolders();
    TMailIdentity *identity = account->DefIdentity();
    identity->SetUserName(QStringLiteral("Me Myself"));
    identity->SetEmail(QStringLiteral("me@example.org"));
    account->Store(false);
    account->StoreFolders(false);
    identity->Store(false);
}

// A contact (or, Collected, a collected address) with first and last name and one address.
inline qint64 AddContact(TDB *DB, const QString &First, const QString &Last, const QString &EMail,
                         bool Collected = false)
{
    TContactList list(DB, false, Collected, false);
    TContact *person = list.AddNew();
    person->SetFieldByID(1, First);
    person->SetFieldByID(2, Last);
    person->SetFieldByID(5, EMail);
    list.Store(false);
    return person->idItem();
}

} // namespace meetingtest
