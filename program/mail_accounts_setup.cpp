#include "program/mail_accounts_setup.h"

#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "mail/model/mail_account_list.h"

TMailHandoffServices MailAccountHandoffServices()
{
    TMailHandoffServices services;
    services.ReadDefaultMailAccountId = [](TDB *DB) -> qint64 { return ReadDefaultMailAccountId(DB); };
    services.LoadItemAttachments = [](TDB *DB, qint64 ItemID) {
        TMailAttachmentFiles files;
        TAttachmentList list(DB, ItemID);
        LoadAttachments(list, true);
        for (int i = 0; i < list.Count(); ++i)
            files.append({list.Get(i)->FileName(), AttachmentData(*list.Get(i))});
        return files;
    };
    return services;
}

void InstallMailAccountServices()
{
    SetMailHandoffServices(MailAccountHandoffServices());
}
