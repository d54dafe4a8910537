#pragma once

// Pictures that pasted HTML (or RTF) names by address: "cid:" parts of the shown note, web
// addresses and local files. A paste's web pictures are fetched together, in memory, through the
// program's download routine (its offline switch, proxy, time-outs and size cap) before the
// import asks for them, so a stalling server costs one time-out per paste, not one per picture.
// A "cid:" reference is looked up only among the attachments of the note on show. Every picture
// found (or its placeholder) is kept in the frame's cache of imported pictures until the paste
// ends. User-interface thread (the downloads run on worker threads inside one call).

#include "ui/richtext/document/html_import.h"

#include "app/utils/web_download.h"

#include <QHash>
#include <QMap>
#include <QPair>
#include <QStringList>

#include <functional>

class QMimeData;
class QTextCursor;
class TAttachmentList;
class TRichEditFrame;

// What the import may do on the web; the program installs the main window's offline switch and
// proxy. Unset: offline.
std::function<TWebAccess()> &PictureImportWebAccess();

// The status line that tells the user pictures are downloading (the main window's second status
// panel): read before the downloads, written while they run, given its caption back afterwards.
// Unset: nothing is shown.
struct TPictureImportStatus
{
    std::function<QString()> Get;
    std::function<void(const QString &Text)> Set;
};
TPictureImportStatus &PictureImportStatus();

// The cache of imported pictures: location (compared without case) → picture bytes and format.
class TImportedImages
{
public:
    bool Find(const QString &Location, QByteArray &Data, QByteArray &Format) const;
    void Add(const QString &Location, const QByteArray &Data, const QByteArray &Format);
    int Count() const { return int(m_items.size()); }
    void Clear() { m_items.clear(); }

private:
    QMap<QString, QPair<QByteArray, QByteArray>> m_items;
};

// The web addresses (http, https) of the pictures the HTML shows, each once, in order.
QStringList WebPictureAddresses(const QString &HTML);
// Downloads the addresses at the same time; answers address → bytes for those that arrived whole.
QHash<QString, QByteArray> DownloadPicturesTogether(const QStringList &URLs, const TWebAccess &Access);
// The stand-in for a picture that could not be fetched or read: a window-coloured PNG of the size
// (below 1 counts as 23) with a black border and a red bold "X".
QByteArray PlaceholderPicture(int Width, int Height);

class TPictureImporter
{
public:
    // Attachments: those of the note on show (null: none).
    TPictureImporter(TImportedImages &Cache, const TAttachmentList *Attachments);
    // Fetches the web pictures of the HTML ahead of the import.
    void Prefetch(const QString &HTML);
    // The import callback for the HTML and RTF readers.
    TImportPicture Callback();
    // One picture by its location as the document names it; false: no picture at all (a local
    // file that does not exist, or an address of an unknown kind).
    bool Import(const QString &Location, QByteArray &Data, QByteArray &Format);

private:
    TImportedImages &m_cache;
    const TAttachmentList *m_attachments;
    QHash<QString, QByteArray> m_downloaded;
    bool m_prefetched = false;
};

// The frame's cache (made on first use) and its clearing at the end of every HTML paste.
TImportedImages &FrameImportedImages(TRichEditFrame &Frame);
void ClearImportedImages(TRichEditFrame &Frame);
// The frame's paste: the paste routes with the shown note's attachments and the web as the source
// of named pictures; the cache is emptied after an HTML paste.
bool PasteWithPictureImport(TRichEditFrame &Frame, QTextCursor &Cursor, const QMimeData &Data);
