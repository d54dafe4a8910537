#include "sync/android/android_announce.h"

#include "platform/multicast_sender.h"

#include <QSysInfo>

#include <vector>

TASAnnounceThread::TASAnnounceThread(const QStringList &Addresses, int Port, const QString &DeviceId)
    : TASAnnounceThread(Addresses, Port, DeviceId, TOptions())
{
}

TASAnnounceThread::TASAnnounceThread(const QStringList &Addresses, int Port, const QString &DeviceId,
                                     const TOptions &Options)
    : m_addresses(Options.BindAddress.trimmed().isEmpty() ? Addresses
                                                          : QStringList{Options.BindAddress.trimmed()}),
      m_port(Port), m_deviceId(DeviceId.trimmed()), m_period(Options.Period)
{
    m_thread = std::thread([this] { run(); });
}

TASAnnounceThread::~TASAnnounceThread()
{
    Stop();
}

void TASAnnounceThread::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool TASAnnounceThread::Running() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

QString TASAnnounceThread::LastError() const
{
    std::lock_guard lock(m_mutex);
    return m_lastError;
}

QByteArray TASAnnounceThread::AnnouncementText(const QString &Address, int Port, const QString &HostName,
                                               const QString &DeviceId)
{
    QString text = Address + u':' + QString::number(Port) + u' ' + HostName.left(HostNameLength);
    if (!DeviceId.isEmpty())
        text += QStringLiteral("$UUID$") + DeviceId;
    return text.toUtf8();
}

QString TASAnnounceThread::ComputerName()
{
    return QSysInfo::machineHostName();
}

void TASAnnounceThread::run()
{
    const QString hostName = ComputerName();
    // One socket per address, kept from round to round.
    std::vector<std::unique_ptr<TMulticastSender>> senders;
    for (const QString &address : m_addresses) {
        auto sender = std::make_unique<TMulticastSender>();
        sender->SetLocalAddress(address);
        sender->SetLocalPort(quint16(m_port));
        sender->SetGroup(QString::fromLatin1(Group), GroupPort);
        senders.push_back(std::move(sender));
    }
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        lock.unlock();
        for (const auto &sender : senders) {
            try {
                sender->Send(AnnouncementText(sender->LocalAddress(), m_port, hostName, m_deviceId));
            } catch (const EMulticastError &error) {
                // An address that went away must not silence the others; it is made again next time.
                sender->Close();
                std::lock_guard errorLock(m_mutex);
                m_lastError = error.message();
            }
        }
        lock.lock();
        m_wake.wait_for(lock, m_period, [this] { return m_stopping; });
    }
    m_running = false;
}
