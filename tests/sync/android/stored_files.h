#pragma once

// The files a program item holds in the database, as a test reads them back.

#include "db/database.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"

#include <QByteArray>
#include <QString>

#include <map>

namespace androidrun {

// Name and bytes of every stored attachment of the item, by name.
inline std::map<QString, QByteArray> StoredAttachmentFiles(TDB *DB, qint64 Item)
{
    TAttachmentList list(DB, Item);
    LoadAttachments(list, true);
    std::map<QString, QByteArray> files;
    for (int i = 0; i < list.Count(); ++i)
        files[list.Get(i)->FileName()] = list.Get(i)->Data();
    return files;
}

} // namespace androidrun
