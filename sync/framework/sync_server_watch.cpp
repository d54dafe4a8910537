/*
 * Ties a phone sync's server to the message loop of its sync thread. TSyncServerWatch registers
 * the server's descriptors with the thread and remembers them in m_watched, so that Clear takes
 * back just those before a new set is watched. The free functions read a profile's port, show
 * progress and tell whether the run has to end.
 */
#include "sync/framework/sync_server_watch.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "items/core/sync_profiles.h"
#include "sync/framework/sync_thread.h"

quint16 SyncProfilePort(const TStringList_ &Params, quint16 Default)
{
    bool ok = false;
    const uint port = Params.Value(QStringLiteral("Port")).trimmed().toUInt(&ok);
    // The range is checked before the cast: 70000 parses as a number but would wrap to 4464 in a
    // quint16.
    return ok && port > 0 && port <= 65535 ? quint16(port) : Default;
}

bool SyncRunStopAsked(TSynchrThread &Thread)
{
    // The record may not be there yet; then Terminated alone decides.
    const TStatus *status = Thread.GetStatusInfo();
    return (status && status->Cancel) || Thread.Terminated();
}

void SyncTransferProgress(TSynchrThread &Thread, int Done, int Total, bool &Stop)
{
    if (Total > 0)
        SetStatusProgress(Done, Total);
    Stop = SyncRunStopAsked(Thread);
}

TSyncServerWatch::TSyncServerWatch(TSynchrThread &Thread) : m_thread(&Thread)
{
}

TSyncServerWatch::~TSyncServerWatch()
{
    Clear();
}

void TSyncServerWatch::Clear()
{
    for (int fd : m_watched)
        m_thread->UnwatchDescriptor(fd);
    m_watched.clear();
}

void TSyncServerWatch::watch(int Fd, short Events, std::function<void(short Revents)> Ready)
{
    m_thread->WatchDescriptor(Fd, Events, std::move(Ready));
    m_watched.push_back(Fd);
}

QString TSyncServerWatch::portInUse()
{
    const QString text = LangText(4254);
    m_thread->SetStatusText(text);
    return text;
}

void TSyncServerWatch::listening(const QStringList &LocalIPs, quint16 Port)
{
    m_thread->SetHintText(QStringLiteral("IP: ") + LocalIPs.join(QStringLiteral(", ")) +
                          QStringLiteral("\r\nPort: ") + QString::number(Port));
    SetStatusText(QStringLiteral("Waiting for connection..."));
}
