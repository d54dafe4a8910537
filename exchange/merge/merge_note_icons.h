#pragma once

// The note icon merge. Added icons have random ids in each database and no name, so unpaired icons
// are recognised by a hash of their decoded pixels: the same picture stored as PNG in one file and
// as JPEG in the other pairs as long as it decodes to the same pixels. Icons without a picture pair
// only by id. Without the EditNoteIcon right neither icon table changes.

#include "exchange/merge/merge_records.h"

#include <QByteArray>

class TNoteIcon;

// The picture decoded and converted to 32-bit ARGB, its rows top-down (width × 4 bytes each), the
// MD5 of those bytes, its first four bytes read little-endian. 0 for no picture or bytes that are
// no picture. Both sides are hashed by this program in one run, so only consistency matters.
qint32 NoteIconBitmapHash(const QByteArray &Picture);

void CopyNoteIconAcross(const TNoteIcon &Source, TNoteIcon &Target);
void DbMergeNoteIcons(TDB &First, TDB &Second, TMergeRecords &Records, quint8 Mode, bool DeleteMissing);
