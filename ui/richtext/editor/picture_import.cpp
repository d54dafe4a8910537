/*
 * Turns the pictures that pasted content names by address into bytes and a format the editor can
 * hold. A paste enters at PasteWithPictureImport, which joins the frame's cache and a separately
 * read list of the shown note's attachments in one importer, and hands that importer's callback to
 * the reader. For HTML the web pictures are downloaded first, so the callback finds their bytes
 * waiting. Each request tries the cache, then the source its address points to, and a source that
 * yields nothing readable is answered with a drawn placeholder.
 */
#include "ui/richtext/editor/picture_import.h"

#include "ui/richtext/editor/rich_edit_frame.h"

#include "ui/richtext/dialogs/picture_dialog.h"

#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item.h"
#include "items/modules/notes.h"

#include "app/core/language.h"

#include "ui/richtext/editor/edit_commands.h"

#include <QBuffer>
#include <QMimeData>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUrl>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

std::function<TWebAccess()> &PictureImportWebAccess()
{
    static std::function<TWebAccess()> hook;
    return hook;
}

TPictureImportStatus &PictureImportStatus()
{
    static TPictureImportStatus hook;
    return hook;
}

bool TImportedImages::Find(const QString &Location, QByteArray &Data, QByteArray &Format) const
{
    const auto it = m_items.constFind(Location.toLower());
    if (it == m_items.cend())
        return false;
    Data = it->first;
    Format = it->second;
    return true;
}

void TImportedImages::Add(const QString &Location, const QByteArray &Data, const QByteArray &Format)
{
    m_items.insert(Location.toLower(), {Data, Format});
}

namespace {

bool IsWebAddress(const QString &Location)
{
    return Location.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           Location.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// The form a web address is fetched and looked up in. The HTML reader may hand over an address
// with its "&amp;" still encoded; the server must see "&".
QString WebKey(QString Address)
{
    Address.replace(QLatin1String("&amp;"), QLatin1String("&"));
    // The list of addresses to download and the later lookup in the downloaded bytes both pass
    // through here. If only one side encoded its address, the two spellings would differ and a
    // fetched picture would not be found.
    return QUrl(Address).toString(QUrl::FullyEncoded);
}

// Workers at most for one paste's pictures.
constexpr int MaxParallelDownloads = 8;

} // namespace

QStringList WebPictureAddresses(const QString &HTML)
{
    // The three alternatives take a double-quoted, a single-quoted or a bare value, and the part
    // before src cannot cross a closing bracket, so a match stays within its own tag.
    static const QRegularExpression img(
        QStringLiteral(R"re(<img\b[^>]*?\bsrc\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList result;
    for (auto it = img.globalMatch(HTML); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Only one of the three groups takes part in a match and the others are empty, so joining
        // them gives the value however it was quoted.
        QString src = m.captured(1) + m.captured(2) + m.captured(3);
        src = WebKey(src);
        if (IsWebAddress(src) && !result.contains(src, Qt::CaseInsensitive))
            result << src;
    }
    return result;
}

// Starts one thread per address up to the limit, so 3 addresses get 3 threads and 20 get 8. Access
// is used by several threads at once. An address that fails simply has no entry in the result.
QHash<QString, QByteArray> DownloadPicturesTogether(const QStringList &URLs, const TWebAccess &Access)
{
    QHash<QString, QByteArray> result;
    if (URLs.isEmpty() || Access.Offline)
        return result;
    std::mutex lock;
    std::atomic<int> next{0};
    const auto work = [&] {
        // The shared counter hands each index to exactly one worker, which takes another as soon
        // as it is done, so a slow server holds up one thread while the others go on.
        for (int i = next++; i < URLs.size(); i = next++) {
            QBuffer buffer;
            buffer.open(QIODevice::ReadWrite);
            if (DownloadToStream(URLs[i], buffer, Access)) {
                // The lock covers just the insertion; taking it before the download would make the
                // workers wait for each other.
                const std::lock_guard<std::mutex> guard(lock);
                result.insert(URLs[i], buffer.data());
            }
        }
    };
    std::vector<std::thread> workers;
    for (int i = 0; i < std::min<int>(URLs.size(), MaxParallelDownloads); ++i)
        workers.emplace_back(work);
    // The workers refer to this call's local variables, so they must all have ended before it
    // returns.
    for (std::thread &t : workers)
        t.join();
    return result;
}

QByteArray PlaceholderPicture(int Width, int Height)
{
    QImage image(Width < 1 ? 23 : Width, Height < 1 ? 23 : Height, QImage::Format_RGB32);
    image.fill(QGuiApplication::palette().color(QPalette::Base));
    {
        // The inner block ends the painter before the image is encoded.
        QPainter p(&image);
        p.setPen(Qt::black);
        // An outline reaches one pixel beyond the width it is given, so a 23 pixel image passes 22
        // and the border's right edge falls on the last column, x = 22.
        p.drawRect(0, 0, image.width() - 1, image.height() - 1);
        QFont font(QStringLiteral("Verdana"));
        font.setBold(true);
        font.setPixelSize(12);
        p.setFont(font);
        p.setPen(Qt::red);
        p.drawText(QRect(2, 2, image.width() - 2, image.height() - 2), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("X"));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

TPictureImporter::TPictureImporter(TImportedImages &Cache, const TAttachmentList *Attachments)
    : m_cache(Cache), m_attachments(Attachments)
{
}

void TPictureImporter::Prefetch(const QString &HTML)
{
    QStringList wanted;
    QByteArray data, format;
    for (const QString &url : WebPictureAddresses(HTML))
        if (!m_cache.Find(url, data, format))
            wanted << url;
    // With no hook installed the access is marked offline, and the download returns at once with
    // nothing.
    const TWebAccess access = PictureImportWebAccess() ? PictureImportWebAccess()() : TWebAccess{true, {}};
    const TPictureImportStatus &status = PictureImportStatus();
    const bool show = !wanted.isEmpty() && !access.Offline && status.Get && status.Set;
    const QString before = show ? status.Get() : QString();
    if (show)
        status.Set(LangText(439) + u' ' + wanted.join(u' '));
    m_downloaded = DownloadPicturesTogether(wanted, access);
    if (show)
        status.Set(before);
    // Set even when nothing arrived, so a failed download is not started again for each picture of
    // the paste.
    m_prefetched = true;
}

bool TPictureImporter::Import(const QString &Location, QByteArray &Data, QByteArray &Format)
{
    if (m_cache.Find(Location, Data, Format))
        return true;
    bool found = false;
    if (Location.startsWith(QLatin1String("cid:"), Qt::CaseInsensitive)) {
        // Only the shown note's own parts: a reference must not reach another item's or the trash's.
        const int i = m_attachments ? m_attachments->IndexOfItem(Location) : -1;
        if (i >= 0)
            found = PictureForEditor(AttachmentData(*m_attachments->Get(i)), Data, Format);
    } else if (IsWebAddress(Location)) {
        if (!m_prefetched)
            Prefetch(QStringLiteral("<img src=\"%1\">").arg(Location.toHtmlEscaped()));
        const auto it = m_downloaded.constFind(WebKey(Location));
        found = it != m_downloaded.cend() && PictureForEditor(*it, Data, Format);
    } else {
        const QUrl url(Location);
        const QString path = url.isLocalFile() ? url.toLocalFile() : Location;
        // A missing file is the one case that answers false, and it leaves no cache entry.
        if (!QFileInfo(path).isFile())
            return false;
        found = LoadPictureForEditor(path, Data, Format);
    }
    // Reached when the source exists but gives no usable picture, or when a part or download is
    // absent. The placeholder is cached like a real picture, so a repeated address gets the same
    // answer without another try.
    if (!found) {
        Data = PlaceholderPicture(0, 0);
        Format = "png";
    }
    m_cache.Add(Location, Data, Format);
    return true;
}

TImportPicture TPictureImporter::Callback()
{
    // The callback holds a plain pointer to this importer, which must outlive every use of it.
    return [this](const QUrl &Url, QByteArray &Data, QByteArray &Format) {
        return Import(Url.toString(QUrl::FullyEncoded), Data, Format);
    };
}

namespace {

class TImportedImagesHolder : public QObject
{
public:
    using QObject::QObject;
    TImportedImages Images;
};

} // namespace

TImportedImages &FrameImportedImages(TRichEditFrame &Frame)
{
    // The object name is what finds the holder again, so no other direct child of the frame may
    // take it. As a child, the holder is deleted with the frame.
    auto *holder = Frame.findChild<TImportedImagesHolder *>(QStringLiteral("FImportedImages"),
                                                            Qt::FindDirectChildrenOnly);
    if (!holder) {
        holder = new TImportedImagesHolder(&Frame);
        holder->setObjectName(QStringLiteral("FImportedImages"));
    }
    return holder->Images;
}

void ClearImportedImages(TRichEditFrame &Frame)
{
    FrameImportedImages(Frame).Clear();
}

bool PasteWithPictureImport(TRichEditFrame &Frame, QTextCursor &Cursor, const QMimeData &Data)
{
    // The shown note's attachments as stored, read apart from the note's own list.
    std::unique_ptr<TAttachmentList> parts;
    if (TNote *note = Frame.Note()) {
        TAttachmentList &own = note->Attachments();
        parts = std::make_unique<TAttachmentList>(own.DB(), own.idParent());
        // Without a database or a stored parent the list stays empty.
        if (own.DB() && own.idParent() > 0)
            LoadAttachments(*parts, false);
    }
    // The importer keeps only a pointer to the list, so parts is declared first and destroyed
    // after it.
    TPictureImporter importer(FrameImportedImages(Frame), parts.get());
    const bool html = ChoosePasteRoute(Data) == prHTML;
    if (!html)
        return RichViewEditPaste(Frame.Document(), Cursor, Data, importer.Callback());
    // Reading HTML with its pictures takes a while: the hourglass shows until it is done.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Runs on every way out, after the paste in the return statement has finished and no longer
    // needs the cache.
    const auto restore = qScopeGuard([&Frame] {
        ClearImportedImages(Frame);
        QGuiApplication::restoreOverrideCursor();
    });
    importer.Prefetch(Data.html());
    return RichViewEditPaste(Frame.Document(), Cursor, Data, importer.Callback());
}
