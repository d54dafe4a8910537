/*
 * Fetches a site icon on a worker thread, converts it to PNG and files it in the icon collection.
 * run() does the slow part and fills m_picture; after the thread has finished, deliver() calls the
 * handler on the creating thread and the object deletes itself. The URL and access settings are
 * copied in the constructor, so the worker shares no data with the window. SiteIconToPNG and
 * StoreSiteIcon can also be used without the thread.
 */
#include "modules/passwords/core/fetch_icon_thread.h"

#include "items/modules/note_icons.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <atomic>

namespace {

// Enough for a 2048 x 2048 picture in 32 bits; a site icon claiming more is hostile or broken.
constexpr int FetchIconAllocationMB = 16;
// Counts objects from constructor to destructor, so a fetch still waiting for its delivery is
// included. Atomic, so it may be read from other threads.
std::atomic<int> s_fetchIconLive{0};

} // namespace

TFetchIconThread::TFetchIconThread(const QString &URL, QObject *Receiver, TDone OnDone, bool CreateSuspended,
                                   const TWebAccess &Access, const TSiteIconReach &Reach)
    : m_url(URL), m_access(Access), m_reach(Reach), m_receiver(Receiver), m_onDone(std::move(OnDone))
{
    ++s_fetchIconLive;
    // Queued to the creating thread, where detaching happens too: a completion never meets a
    // half-detached handler, and a receiver deleted meanwhile is seen as gone.
    connect(this, &QThread::finished, this, [this] {
        deliver();
        deleteLater();
    });
    if (!CreateSuspended)
        start();
}

TFetchIconThread::~TFetchIconThread()
{
    --s_fetchIconLive;
}

const QByteArray &TFetchIconThread::Picture() const
{
    return m_picture;
}

void TFetchIconThread::Detach()
{
    m_onDone = nullptr;
}

int TFetchIconThread::LiveCount()
{
    return s_fetchIconLive.load();
}

void TFetchIconThread::run()
{
    // A blank address ends the thread without a download; the receiver is still called, with an
    // empty picture.
    if (m_url.trimmed().isEmpty())
        return;
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    DownloadFavIcon(m_url, stream, m_access, m_reach);
    m_picture = SiteIconToPNG(stream.data());
}

void TFetchIconThread::deliver()
{
    if (m_receiver && m_onDone) {
        // Moved out before the call, so a handler that calls Detach() does not destroy the
        // function that is running.
        const TDone done = std::move(m_onDone);
        done(*this);
    }
    m_picture.clear();
}

QByteArray SiteIconToPNG(const QByteArray &Bytes, int Side)
{
    if (Bytes.isEmpty())
        return QByteArray();
    QBuffer input;
    input.setData(Bytes);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input);
    reader.setAllocationLimit(FetchIconAllocationMB);
    // Read from the picture's header, before any pixels are decoded; a format that reports no size
    // is refused here.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return QByteArray();
    const QByteArray format = reader.format();
    QImage image = reader.read();
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return QByteArray();
    if (format != "png") {
        const bool ownAlpha = format == "ico" || format == "cur" || image.hasAlphaChannel();
        // In this format each pixel is one QRgb with room for alpha, which the loop below relies
        // on.
        image = image.convertToFormat(QImage::Format_ARGB32);
        if (!ownAlpha) {
            // qRgb sets alpha to 255, so only opaque, exact magenta matches: (255, 0, 255) becomes
            // transparent, (254, 0, 255) stays.
            const QRgb magenta = qRgb(255, 0, 255);
            for (int y = 0; y < image.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    if (line[x] == magenta)
                        line[x] = qRgba(0, 0, 0, 0);
            }
        }
    }
    if (image.width() > Side || image.height() > Side)
        image = image.scaled(Side, Side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer output(&png);
    output.open(QIODevice::WriteOnly);
    if (!image.save(&output, "PNG"))
        return QByteArray();
    return png;
}

qint32 StoreSiteIcon(TNoteIconList &Icons, const QByteArray &Png)
{
    if (Png.isEmpty())
        return -1;
    TNoteIcon *icon = nullptr;
    // Icons are compared byte by byte as PNG data, and the search stops at the first match.
    for (int i = 0; i < Icons.Count() && !icon; ++i)
        if (Icons.Get(i)->Icon() == Png)
            icon = Icons.Get(i);
    if (!icon) {
        icon = Icons.AddNew();
        icon->SetIcon(Png);
    }
    icon->SetLastUsed(1.0);
    Icons.Store(false);
    return icon->idNoteIcon();
}
