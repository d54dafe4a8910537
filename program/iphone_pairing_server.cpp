#include "program/iphone_pairing_server.h"

#include "sync/iphone/iphone_server.h"

#include <QMetaObject>
#include <QObject>

#include <cerrno>
#include <exception>
#include <future>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

TiPhonePairingServer::TiPhonePairingServer()
    : m_receiver(std::make_unique<QObject>()), m_wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (m_wakeFd < 0)
        throw Exception(QStringLiteral("The pairing server cannot start its thread"));
    m_thread = std::thread([this] { run(); });
}

TiPhonePairingServer::~TiPhonePairingServer()
{
    {
        const std::lock_guard<std::mutex> guard(m_jobsLock);
        m_quit = true;
    }
    wake();
    m_thread.join();
    ::close(m_wakeFd);
    // Notices still queued for the receiver go with it.
    m_receiver.reset();
}

void TiPhonePairingServer::wake()
{
    const quint64 one = 1;
    while (::write(m_wakeFd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void TiPhonePairingServer::call(const std::function<void(TiPhoneServer &)> &Job)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> result = done->get_future();
    {
        const std::lock_guard<std::mutex> guard(m_jobsLock);
        m_jobs.push_back([Job, done](TiPhoneServer &Server) {
            try {
                Job(Server);
                done->set_value();
            } catch (...) {
                done->set_exception(std::current_exception());
            }
        });
    }
    wake();
    result.get();
}

void TiPhonePairingServer::run()
{
    TiPhoneServer server;
    server.OnInfoReceived = [this](TiPhoneServer *Sender) {
        {
            const std::lock_guard<std::mutex> guard(m_deviceLock);
            m_deviceName = Sender->DeviceName;
            m_deviceID = Sender->DeviceUUID;
        }
        QMetaObject::invokeMethod(
            m_receiver.get(),
            [this] {
                if (OnDeviceNotify)
                    OnDeviceNotify();
            },
            Qt::QueuedConnection);
    };
    server.OnClientDisconnect = [this](TiPhoneServer *) {
        const std::lock_guard<std::mutex> guard(m_deviceLock);
        m_deviceName.clear();
        m_deviceID.clear();
    };
    std::vector<pollfd> fds;
    for (;;) {
        fds.assign(1, pollfd{m_wakeFd, POLLIN, 0});
        for (const TiPhoneServer::TWatch &watch : server.Descriptors())
            fds.push_back({watch.Fd, watch.Events, 0});
        if (::poll(fds.data(), nfds_t(fds.size()), -1) < 0)
            continue;
        if (fds[0].revents) {
            quint64 count = 0;
            while (::read(m_wakeFd, &count, sizeof count) < 0 && errno == EINTR) {
            }
            std::deque<std::function<void(TiPhoneServer &)>> jobs;
            bool quit = false;
            {
                const std::lock_guard<std::mutex> guard(m_jobsLock);
                jobs.swap(m_jobs);
                quit = m_quit;
            }
            for (const auto &job : jobs)
                job(server);
            if (quit)
                break;
            // A job may have closed or opened descriptors: poll them afresh.
            continue;
        }
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            try {
                server.HandleReady(fds[i].fd, fds[i].revents);
            } catch (const std::exception &) {
                // A document that did not parse: logged by the server, which goes on.
            }
        }
    }
    server.OnInfoReceived = nullptr;
    server.OnClientDisconnect = nullptr;
}

void TiPhonePairingServer::Start()
{
    const quint16 port = m_port;
    call([port](TiPhoneServer &Server) {
        Server.Port = port;
        Server.Start();
    });
}

void TiPhonePairingServer::Stop()
{
    call([](TiPhoneServer &Server) { Server.Stop(); });
}

QString TiPhonePairingServer::DeviceName() const
{
    const std::lock_guard<std::mutex> guard(m_deviceLock);
    return m_deviceName;
}

QString TiPhonePairingServer::DeviceID() const
{
    const std::lock_guard<std::mutex> guard(m_deviceLock);
    return m_deviceID;
}

void TiPhonePairingServer::SendSetupFinished()
{
    call([](TiPhoneServer &Server) { Server.SendSetupFinished(); });
}

void TiPhonePairingServer::SendSyncAbort()
{
    call([](TiPhoneServer &Server) { Server.SendSyncAbort(); });
}

std::unique_ptr<ISyncPairingServer> MakePairingServer(TSyncType Kind)
{
    if (Kind == stiPhone)
        return std::make_unique<TiPhonePairingServer>();
    // The Android app's server is not there yet.
    return nullptr;
}
