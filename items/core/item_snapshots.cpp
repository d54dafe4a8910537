#include "items/core/item_snapshots.h"

#include "items/core/item.h"

#include <QBuffer>

void SnapshotItem(TQRVLItem *Item, QBuffer *Stream)
{
    if (!Item || !Stream)
        return;
    if (Stream->isOpen())
        Stream->close();
    Stream->setData(QByteArray());
    Stream->open(QIODevice::ReadWrite);
    Item->StoreToStream(*Stream);
}

void RestoreItemSnapshot(TQRVLItem *Item, QBuffer *Stream)
{
    if (!Item || !Stream)
        return;
    if (!Stream->isOpen())
        Stream->open(QIODevice::ReadOnly);
    Stream->seek(0);
    Item->LoadFromStream(*Stream);
}
