#pragma once

// The icon of a password entry's web site, fetched in the background. TFetchIconThread downloads
// the icon of one address, turns it into a PNG no larger than the icon size and hands it to its
// receiver on the receiver's thread. The owner may detach the thread at any time on that thread
// (a cancel, a window that closes); the late result then reaches nobody. The thread object
// deletes itself after it ended; termination is never forced, the download just runs out.
//
// StoreSiteIcon puts a fetched picture into the icon collection once: fetching a site again
// points to the icon it already has.

#include "app/utils/web_download.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QThread>

#include <functional>

class TNoteIconList;

// The side of the main window's icon images: a site icon is scaled down to it, never up.
inline constexpr int SiteIconSide = 256;

class TFetchIconThread : public QThread
{
    Q_OBJECT
public:
    // Called on the creating thread with the finished thread; Picture() is the PNG, empty when the
    // site gave none. Dropped when Receiver is gone or the thread was detached.
    using TDone = std::function<void(TFetchIconThread &Thread)>;

    // Starts at once unless CreateSuspended (the caller then calls start()).
    TFetchIconThread(const QString &URL, QObject *Receiver, TDone OnDone, bool CreateSuspended = false,
                     const TWebAccess &Access = {}, const TSiteIconReach &Reach = {});
    ~TFetchIconThread() override;

    const QString &URL() const { return m_url; }
    // Valid during the completion call only; the receiver copies it.
    const QByteArray &Picture() const;
    // On the creating thread: the completion is not called any more.
    void Detach();

    // Fetches that have not ended yet (tests wait for them before they finish).
    static int LiveCount();

protected:
    void run() override;

private:
    void deliver();

    QString m_url;
    TWebAccess m_access;
    TSiteIconReach m_reach;
    QPointer<QObject> m_receiver;
    TDone m_onDone;
    QByteArray m_picture; // written by the thread before it ends, read on the receiver's thread after
};

// The picture bytes as a PNG of at most Side x Side (larger ones scaled down keeping their
// proportions, smaller ones keep their size), or empty for bytes that are no picture. Decoding
// stays under an allocation limit, so a picture that claims huge dimensions is refused unread.
// Pictures without transparency of their own take magenta as the transparent colour.
QByteArray SiteIconToPNG(const QByteArray &Bytes, int Side = SiteIconSide);

// The id of the icon showing Png: an icon with the same picture is reused, else a new one is
// added; either is marked used and the collection stored. -1 for an empty picture.
qint32 StoreSiteIcon(TNoteIconList &Icons, const QByteArray &Png);
