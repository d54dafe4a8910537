#include "modules/passwords/core/pass_entry_stream.h"

#include "items/core/item_stream.h"
#include "items/core/item_types.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"

#include <QBuffer>

QByteArray WritePassEntryStream(TPassGroupList &Groups, TPassEntryList &Entries)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Groups.StoreToStream(buffer);
    Entries.StoreToStream(buffer);
    return buffer.data();
}

void ReadPassEntryStream(const QByteArray &Stream, TPassGroupList &Groups, TPassEntryList &Entries)
{
    QByteArray bytes = Stream;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Groups.Clear();
    Entries.Clear();
    // Read here rather than by the lists' own stream readers, which give every item this database
    // has a new id: a paste must see the ids as copied to bring back what lies in the trash.
    try {
        const qint32 groups = ReadStreamCount(buffer, TQRVLItem::MinStreamRecordSize + 9);
        for (qint32 i = 0; i < groups; ++i)
            Groups.AddNew()->LoadFromStream(buffer);
        if (ReadStreamInt8(buffer) != qint8(itPassEntry))
            return;
        Entries.FieldList().LoadFromStream(buffer);
        const qint32 entries = ReadStreamCount(buffer, TQRVLItem::MinStreamRecordSize + 12);
        for (qint32 i = 0; i < entries; ++i)
            Entries.AddNew()->LoadFromStream(buffer);
    } catch (const EItemStreamError &) {
        // Half a paste is no paste.
        Groups.Clear();
        Entries.Clear();
        throw;
    }
}
