#pragma once

// Notes and their pages, kept in step with "Notes.csv", "NoteTabs.csv" and the page files of the
// folder "Notes" of the run's server folder. Notes travel in plain form.
//
// A page's text is one file named by the page's remote ID: ".html" for rich text (UTF-8, inline
// CSS, pictures as data: URLs, item links as link numbers), ".txt" for plain text in Windows-1252.
// Older installations wrote ".rtf": it is read (the ".html" wins when both are there) and never
// written; a page found only as ".rtf" goes up again as ".html" in the first run that may upload.
// A plain page that Windows-1252 cannot hold goes up as ".html", so its text comes back whole.
//
// The notes worker starts the note trees worker itself and waits for it; it sets the run's done
// event of notes once notes and pages are committed, after which its note and page mappings
// (remote databases -11 and -12) are final for the run.
//
// Conversions run in a scratch rich-text document on the worker's thread (QtGui, no widgets). HTML
// from the server is outside input: its pictures are taken from data: URLs of pictures only,
// nothing is loaded from a file or the network.

#include "sync/cloud/cloud_links.h"
#include "sync/cloud/cloud_merge.h"
#include "sync/cloud/cloud_sync_thread.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QUrl;
class TWDObject;

inline constexpr qint32 NotesIDDatabase = -11;
inline constexpr qint32 NotePagesIDDatabase = -12;

// The change time of a page row that was found only in the older ".rtf" form (31 December 1899).
inline constexpr double OlderRTFPageStamp = 1.0;

class TWDNote : public TIndexRow
{
public:
    qint64 idParent = 0;
    // The title in its HTML form.
    QString Title;
    bool IsPrivate = false;
    // 0 to 99 built-in, 100 and above the remote ID of a custom icon, -2 when the column was empty.
    qint32 IconIndex = -2;
    qint32 idTree = 0;
    bool Expanded = false;
    qint32 Index = 0;
    bool ReadOnly = false;
    QString Tags;
};

class TWDNoteTab : public TIndexRow
{
public:
    qint64 idNote = 0;
    QString Name;
    bool IsPrivate = false;
    qint32 Color = 0;
    qint32 Index = 0;
    bool ReadOnly = false;
    // The page's files found in the folder during this run (not stored); null when absent. The
    // rich one is the ".html" file, else the ".rtf" one.
    TWDObject *PlainTextFile = nullptr;
    TWDObject *RichTextFile = nullptr;
};

// Item links of page RTF before upload: every item URL target becomes the number AddLink gives.
bool PageLinksToNumbers(QByteArray &RTF, const std::function<qint64(const QString &URL)> &AddLink);
// After download: every target that is a number LinkText knows becomes that URL again.
bool PageNumbersToLinks(QByteArray &RTF, const std::function<QString(qint64 Number)> &LinkText);

// A picture as an inline source "data:image/<format>;base64,<bytes>". Formats that a browser may
// not show (device-independent bitmaps, metafiles) are written as PNG. Empty when the bytes are
// no picture.
QString SaveImageAsDataURL(const QByteArray &Data, const QByteArray &Format);
// The picture of an inline source: only "data:image/...;base64," whose bytes are a picture;
// anything else (files, web addresses, other data) gives none.
bool ImageFromDataURL(const QUrl &Source, QByteArray &Data, QByteArray &Format);

// The page texts as they travel, in a scratch document of the calling thread.
class TPageConverter
{
public:
    TPageConverter();
    ~TPageConverter();
    TPageConverter(const TPageConverter &) = delete;
    TPageConverter &operator=(const TPageConverter &) = delete;

    // Page RTF (item links already numbers) as the ".html" file.
    QByteArray RTFToHTML(const QByteArray &RTF);
    // A plain text as the ".html" file.
    QByteArray PlainToHTML(const QString &Text);
    // A downloaded ".html" file as page RTF (link numbers still in place).
    QByteArray HTMLToRTF(const QByteArray &HTML);
    // A downloaded ".rtf" file as page RTF, read and written by our own reader and writer.
    QByteArray RTFToPageRTF(const QByteArray &RTF);
    // The plain text of the page the last of the two above made: what search and the page lists
    // read of a rich page.
    const QString &PageText() const { return m_pageText; }

private:
    QByteArray html();
    QByteArray rtf();

    struct TScratch;
    std::unique_ptr<TScratch> m_scratch;
    QString m_pageText;
};

// The plain text can be written in Windows-1252 without loss.
bool FitsAnsi(const QString &Text);

// Its sub-threads: the note trees worker, the links threads of "NoteLinks.csv" and the note
// attachments worker ("NoteAttachments.csv"), which merges once notes and pages are committed.
class TNotesSyncThread : public TBaseOwnCloudThread, public TNotePageMappingsSource
{
public:
    explicit TNotesSyncThread(TOwnCloudSyncThread &Owner);
    ~TNotesSyncThread() override;

    // The page mappings of this run once the done event of notes is set; null before.
    TSyncInfoList *PageMappings() const override { return FPageMappings.get(); }

protected:
    void ExecuteSync() override;

private:
    std::unique_ptr<TSyncInfoList> FPageMappings;
};
