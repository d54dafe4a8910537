#pragma once

// A phone sync server run on a thread of its own for the sync wizard's pairing page, so that the
// wizard's user-interface thread only starts it, asks it and tells it to send. The calls below are
// for the user-interface thread and wait for the server's thread to carry them out (a failure
// there is raised here); OnDeviceNotify is posted back to the user-interface thread when a phone
// has introduced itself. TServer is the phone kind's polled server (Descriptors, HandleReady,
// OnInfoReceived, OnClientDisconnect, Start, Stop and the two control commands).

#include "app/core/exception.h"
#include "options/setup/sync_wizard_hooks.h"

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <cerrno>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

template <class TServer> class TPairingServerThread : public ISyncPairingServer
{
public:
    // The phone's name and id as the question and the profile take them, once it said hello.
    using TIdentify = std::function<std::pair<QString, QString>(const TServer &)>;

    explicit TPairingServerThread(TIdentify Identify)
        : m_identify(std::move(Identify)), m_receiver(std::make_unique<QObject>()),
          m_wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
    {
        if (m_wakeFd < 0)
            throw Exception(QStringLiteral("The pairing server cannot start its thread"));
        m_thread = std::thread([this] { run(); });
    }
    // Stops the server's thread.
    ~TPairingServerThread() override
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

    void SetPort(quint16 Value) override { m_port = Value; }
    quint16 Port() const override { return m_port; }
    // A taken port raises EServerSocketError ("address in use").
    void Start() override
    {
        const quint16 port = m_port;
        call([port](TServer &Server) {
            Server.Port = port;
            Server.Start();
        });
    }
    void Stop() override
    {
        call([](TServer &Server) { Server.Stop(); });
    }
    QString DeviceName() const override
    {
        const std::lock_guard<std::mutex> guard(m_deviceLock);
        return m_deviceName;
    }
    QString DeviceID() const override
    {
        const std::lock_guard<std::mutex> guard(m_deviceLock);
        return m_deviceID;
    }
    // Both raise "No client connected" without a phone.
    void SendSetupFinished() override
    {
        call([](TServer &Server) { Server.SendSetupFinished(); });
    }
    void SendSyncAbort() override
    {
        call([](TServer &Server) { Server.SendSyncAbort(); });
    }

protected:
    // Runs Job on the server's thread and waits for it; what it throws is thrown here.
    void call(const std::function<void(TServer &)> &Job)
    {
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> result = done->get_future();
        {
            const std::lock_guard<std::mutex> guard(m_jobsLock);
            m_jobs.push_back([Job, done](TServer &Server) {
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

private:
    void wake()
    {
        const quint64 one = 1;
        while (::write(m_wakeFd, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }

    void run()
    {
        TServer server;
        server.OnInfoReceived = [this](TServer *Sender) {
            {
                const std::lock_guard<std::mutex> guard(m_deviceLock);
                std::tie(m_deviceName, m_deviceID) = m_identify(*Sender);
            }
            QMetaObject::invokeMethod(
                m_receiver.get(),
                [this] {
                    if (OnDeviceNotify)
                        OnDeviceNotify();
                },
                Qt::QueuedConnection);
        };
        server.OnClientDisconnect = [this](TServer *) {
            const std::lock_guard<std::mutex> guard(m_deviceLock);
            m_deviceName.clear();
            m_deviceID.clear();
        };
        std::vector<pollfd> fds;
        for (;;) {
            fds.assign(1, pollfd{m_wakeFd, POLLIN, 0});
            for (const typename TServer::TWatch &watch : server.Descriptors())
                fds.push_back({watch.Fd, watch.Events, 0});
            if (::poll(fds.data(), nfds_t(fds.size()), -1) < 0)
                continue;
            if (fds[0].revents) {
                quint64 count = 0;
                while (::read(m_wakeFd, &count, sizeof count) < 0 && errno == EINTR) {
                }
                std::deque<std::function<void(TServer &)>> jobs;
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
                    // A command that did not parse or add up: logged by the server, which goes on.
                }
            }
        }
        server.OnInfoReceived = nullptr;
        server.OnClientDisconnect = nullptr;
    }

    TIdentify m_identify;
    quint16 m_port = 0;
    std::unique_ptr<QObject> m_receiver;
    int m_wakeFd = -1;
    std::mutex m_jobsLock;
    std::deque<std::function<void(TServer &)>> m_jobs;
    bool m_quit = false;
    mutable std::mutex m_deviceLock;
    QString m_deviceName;
    QString m_deviceID;
    std::thread m_thread;
};

// What the wizard's hook hands out: the pairing server of the phone kind, none for the others.
std::unique_ptr<ISyncPairingServer> MakePairingServer(TSyncType Kind);
