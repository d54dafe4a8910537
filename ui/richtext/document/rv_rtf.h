#pragma once

// Our RTF reader and writer for rich-text documents. Pages are stored as the writer writes them:
// hyperlinks as "{\field{\*\fldinst HYPERLINK "target"}{\fldrslt \plain ...}}" exactly as the page
// store's link-id conversion expects (items/core/rtf_links.h), checkpoints as bookmarks, pictures
// as \pict groups, check boxes as the two fixed 12 x 12 bitmaps, tables with merged and nested
// cells.
//
// RTF is outside input (other users, sync, the clipboard): the reader bounds group depth, table
// nesting, \bin and picture sizes, survives truncated or damaged text and never throws.
// Plain functions; a document is used by one thread at a time.

#include <QByteArray>
#include <QString>

#include <functional>

class QTextCursor;
class TRVDocument;
struct TRVItem;

struct TRVRTFWriteOptions
{
    // Item write hook: return true with Out filled to write the item instead of the default.
    std::function<bool(const TRVDocument &Doc, const TRVItem &Item, QByteArray &Out)> SaveItem;
    // May change what is written for a link item. LinkID counts the link items from 0 in document
    // order; Target starts as the item's tag; Extras (empty at first) are field switches written
    // after the target in field syntax, e.g. \l "Name" for a local link to the bookmark Name.
    // A link with neither target nor extras is written as plain text.
    std::function<void(int LinkID, const TRVItem &Item, QString &Target, QString &Extras)> WriteHyperlink;
    // Writes text and paragraph style numbers too, for our own stream (other readers skip them).
    bool NativeStyleNumbers = false;
};

struct TRVRTFReadOptions
{
    // Read hyperlink hook: Tag starts as the target; may change both the tag and the style.
    std::function<void(const QString &Target, int &StyleNo, QString &Tag)> ReadHyperlink;
    // Honour style numbers of our own stream when they fit the document's style tables.
    bool NativeStyleNumbers = false;
};

enum TRVRTFReadResult {
    rvrtfOK,
    rvrtfDamaged,    // read as far as it made sense (truncated, too deep, bad data)
    rvrtfNotRTF,     // nothing read
    rvrtfUnreadable, // the native format of pages made by the old Windows program
};

QByteArray SaveRTFToStream(const TRVDocument &Doc, const TRVRTFWriteOptions &Options = {});
// Replaces the document's content; styles met are found or added in its style tables.
TRVRTFReadResult LoadRTFFromStream(TRVDocument &Doc, const QByteArray &RTF,
                                   const TRVRTFReadOptions &Options = {});
// Inserts RTF at the cursor as one undo step.
TRVRTFReadResult InsertRTFFromStream(TRVDocument &Doc, QTextCursor &Cursor, const QByteArray &RTF,
                                     const TRVRTFReadOptions &Options = {});

// The fixed picture groups written for check boxes.
QByteArray CheckBoxPictureRTF(bool Checked);
// The bitmap (DIB) bytes of those pictures, by which the reader knows a check box again.
QByteArray CheckBoxDib(bool Checked);
