#pragma once

// The copies between the app's note tree, note and sheet records and the program's note trees,
// notes and pages, and the page conversion: a stored page (RTF) goes to the app as UTF-8 HTML
// whose pictures travel beside it as the sheet's images, named "id:" and their id in the HTML;
// the app's HTML comes back as page RTF. The conversions run in a scratch rich-text document on
// the sync thread (QtGui, no widgets).
//
// Pictures from the app are outside input: a picture is taken only when its source is "id:" and
// the id of one of the sheet's images whose bytes decode as an image. No other source (a file, a
// network address, a data address) loads anything.

#include "sync/android/android_notes.h"

#include <QByteArray>
#include <QUrl>

#include <functional>
#include <memory>

class TNote;
class TNoteTab;
class TTreeInfo;
class TRVDocument;

// The ids of the other side, through the mappings the sync keeps; each lookup says false when the
// mapping holds none.
struct TAnSNoteIds
{
    std::function<bool(qint64 PhoneId, qint64 &LocalId)> LocalTree;
    std::function<bool(qint64 LocalId, qint64 &PhoneId)> PhoneTree;
    std::function<bool(qint64 PhoneId, qint64 &LocalId)> LocalNote;
    std::function<bool(qint64 LocalId, qint64 &PhoneId)> PhoneNote;
};

// The pictures a page hands over while it is written as HTML: each becomes one of the sheet's
// images, its location in the HTML "id:" and its id.
class TSheetImageExport
{
public:
    explicit TSheetImageExport(TAnSNoteSheet &ASheet) : Sheet(ASheet) {}
    // The HTML writer's picture hook: Format as the writer names it ("png", "jpeg").
    QString SaveImage(const QByteArray &Data, const QByteArray &Format);

    TAnSNoteSheet &Sheet;
};

// The pictures the app's HTML asks for while it is imported.
class TSheetImageImport
{
public:
    explicit TSheetImageImport(const TAnSNoteSheet &ASheet) : Sheet(ASheet) {}
    // The importer's picture hook: true with Data and Format only for "id:" and the id of one of
    // the sheet's images whose bytes are a picture.
    bool ImageRequired(const QUrl &Source, QByteArray &Data, QByteArray &Format) const;

    const TAnSNoteSheet &Sheet;
};

// One scratch document for the conversions of a pass.
class TAnSPageConverter
{
public:
    TAnSPageConverter();
    ~TAnSPageConverter();
    TAnSPageConverter(const TAnSPageConverter &) = delete;
    TAnSPageConverter &operator=(const TAnSPageConverter &) = delete;

    // Page RTF into the sheet: CodedText the HTML, Images its pictures (replacing both).
    void PageToSheet(const QByteArray &RTF, TAnSNoteSheet &Sheet);
    // The sheet's HTML as page RTF; empty for a sheet without HTML.
    QByteArray SheetHtmlToRtf(const TAnSNoteSheet &Sheet);

private:
    std::unique_ptr<TRVDocument> FDoc;
};

// Nothing is written into a tree the user may not write: false then.
bool NoteTreeToLocal(const TAnSNoteTree &Record, TTreeInfo &Tree);
void NoteTreeToPhone(const TTreeInfo &Tree, TAnSNoteTree &Record);
// Nothing is written into a note the user may not write: false then (the sync then sends the
// program's version instead). SyncVersion is the app's: from 10 on the order comes along.
bool NoteToLocal(const TAnSNote &Record, TNote &Note, const TAnSNoteIds &Ids, int SyncVersion);
// ParentID takes the local parent's phone id when the mappings know it, else the local id (the
// sync fixes that once the parent has its phone id).
void NoteToPhone(TNote &Note, TAnSNote &Record, const TAnSNoteIds &Ids);
// Name, plain text and place of the sheet into the page, which moves to the local note its phone
// note is mapped to (when that note is in the page's note list); the rich text from the sheet's
// HTML unless the page is write-protected or the sheet has none. False when the user may not
// write the page: nothing changed then.
bool SheetToLocalTab(const TAnSNoteSheet &Sheet, TNoteTab &Page, const TAnSNoteIds &Ids,
                     TAnSPageConverter &Converter);
// The page into the sheet (an update, or still an add for a sheet not yet on the phone); the
// sheet follows the page to the phone note its note is mapped to. An app of SyncVersion 9 or
// below shows plain text only and gets no HTML; from 10 on the rich text goes as HTML (the page's
// rich text is read for it when the page was loaded without).
void LocalTabToSheet(TNoteTab &Page, TAnSNoteSheet &Sheet, const TAnSNoteIds &Ids, TAnSNoteStore &Store,
                     TAnSPageConverter &Converter, int SyncVersion);
