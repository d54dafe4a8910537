#pragma once

// What the phone syncs share about the server their device connects to. The server lives on the
// profile's sync thread (a TSynchrThread) and is served by its message loop: TSyncServerWatch
// keeps the server's descriptors watched by that loop as they change with each connection, and
// starts the server the way both runs show it in the status window.

#include "app/core/exception.h"
#include "app/core/progress_status.h"
#include "db/db_connection.h"
#include "items/core/sync_profiles.h"
#include "sync/framework/sync_thread.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TStringList_;

// "Port" of a profile; missing or not a port number: Default.
quint16 SyncProfilePort(const TStringList_ &Params, quint16 Default);

// The user cancelled the thread's run (the Cancel flag of its status record), or the thread is
// being stopped: a transfer or a wait for the device's replies ends.
bool SyncRunStopAsked(TSynchrThread &Thread);
// A transfer's progress shown in the thread's status (when Total is above 0); Stop as
// SyncRunStopAsked.
void SyncTransferProgress(TSynchrThread &Thread, int Done, int Total, bool &Stop);

// Owned by the run, on its sync thread; unwatches what it watches when it goes. The server it
// watches must outlive the watching: the run clears it before it frees the server.
class TSyncServerWatch
{
public:
    explicit TSyncServerWatch(TSynchrThread &Thread);
    ~TSyncServerWatch();
    TSyncServerWatch(const TSyncServerWatch &) = delete;
    TSyncServerWatch &operator=(const TSyncServerWatch &) = delete;

    // Start starts Server listening. A port another program holds ("in use") shows text 4254 as
    // the thread's status text, logs it through Server.Log and gives false: the thread then idles
    // until it is stopped. Any other failure passes through. Once it listens, its descriptors are
    // watched, the hint shows its addresses and port, and the run waits for its device.
    template <class TServer> bool Listen(TServer &Server, const std::function<void()> &Start)
    {
        try {
            Start();
        } catch (const Exception &e) {
            if (!e.message().contains(QLatin1String("in use")))
                throw;
            Server.Log(QStringLiteral("Error: ") + portInUse());
            return false;
        }
        Watch(Server);
        listening(Server.LocalIPs(), Server.ListeningPort());
        return true;
    }

    // Watches Server's descriptors now, in place of the ones watched before; what the loop finds
    // ready goes to Server.HandleReady. Called again whenever they change.
    template <class TServer> void Watch(TServer &Server)
    {
        Clear();
        for (const auto &w : Server.Descriptors()) {
            const int fd = w.Fd;
            watch(fd, w.Events, [&Server, fd](short Revents) { Server.HandleReady(fd, Revents); });
        }
    }
    void Clear();

private:
    void watch(int Fd, short Events, std::function<void(short Revents)> Ready);
    // Sets the status text of a taken port and returns it.
    QString portInUse();
    void listening(const QStringList &LocalIPs, quint16 Port);

    TSynchrThread *m_thread;
    std::vector<int> m_watched;
};

// A phone profile's run on its thread: the status row for the whole life of the thread, the
// database closed until a device connects, and the run (TSync, made with the three) served by
// the thread's loop until the thread is stopped.
template <class TSync> void RunPhoneSyncThread(TDB &DB, TThreadParam &Param, TSynchrThread &Thread)
{
    OpenStatus(Param.Name(), 0, true);
    struct TClosing
    {
        ~TClosing() { CloseStatus(); }
    } closing;
    if (DB.Connected())
        DB.CloseDataBase();
    TSync sync(DB, Param, Thread);
    Thread.RunMessageLoop();
}
