#pragma once

// What RTF saving does with check boxes and very large pictures, for every writer of pages (the
// editor frame, the sync threads): check boxes become the two fixed 12 x 12 pictures, and a picture
// wider or taller than 4000 pixels is written reduced to fit 4000, in its own format (JPEG stays
// JPEG, PNG stays PNG with its alpha), while the document keeps the full picture. Plain functions;
// any thread that owns the document.

#include "ui/richtext/document/rv_rtf.h"

#include <QByteArray>

class QImage;
class TRVDocument;
struct TRVItem;

inline constexpr int MaxSavedPictureSide = 4000;

// The writer's item hook (TRVRTFWriteOptions::SaveItem): true with Out filled for check boxes and
// large pictures, false to leave the item to the writer.
bool SaveItemToRtf(const TRVDocument &Doc, const TRVItem &Item, QByteArray &Out);
// The picture reduced so that neither side exceeds 4000 pixels; Image itself when it fits.
QImage ReducedForSaving(const QImage &Image);

// Writer options of a note page: SaveItemToRtf as the item hook.
TRVRTFWriteOptions PageRTFWriteOptions();

// The item is a check box: one of ours, or a 12 x 12 picture showing one of the two check-box
// pictures (Checked tells which).
bool IsCheckBoxItem(const TRVDocument &Doc, const TRVItem &Item, bool *Checked = nullptr);
// Turns every picture that shows a check box into a check box (tables included); the count.
int RefreshCheckBoxes(TRVDocument &Doc);
