#pragma once

// An item's state kept in memory while an editor or an in-place edit changes it: taken before
// the change and put back when the change is dropped. The snapshot is the item's stream record,
// so every part the stream carries comes back.

class QBuffer;
class TQRVLItem;

// Empties the buffer (opening it when closed) and writes the item into it. Nothing when either
// is null.
void SnapshotItem(TQRVLItem *Item, QBuffer *Stream);
// Reads the item back from the start of the buffer. Nothing when either is null; a damaged
// record raises EItemStreamError and leaves the item's base fields as they were.
void RestoreItemSnapshot(TQRVLItem *Item, QBuffer *Stream);
