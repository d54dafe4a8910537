#pragma once

// TiPhoneServer: the computer's end of the sync with the phone app. A TCP server (one phone at a
// time) that exchanges UTF-8 XML command documents with it, each ending with "</command>", holds
// the records the phone sent for the run (it is their contact and event store), sends the local
// changes in batches of 20 and applies the phone's statuses.
//
// Threads: a server belongs to the thread that creates it; every call below is for that thread,
// and every callback runs on it. Nothing here starts a thread or an event loop. That thread
// drives the socket in one of two ways:
// - its own loop polls Descriptors() (they change on Start, Stop and each connect and disconnect:
//   OnDescriptorsChanged) and hands what came to HandleReady, as the sync thread's loop does;
// - or it calls Poll() again and again (a worker thread, the tests).
// A send that waits for the phone's statuses (the batch senders) keeps reading and dispatching
// the phone's documents on the same thread, nested inside itself: through OnWait when that is
// set (the owner's loop must then poll Descriptors() and call HandleReady), or else by Poll().
// A document that does not parse makes HandleReady and Poll raise "XML Parsing error" after the
// log line; the connection stays and the server goes on.
//
// Phones are outside input: a document over MaxDocumentBytes (or that many bytes without
// "</command>") closes the connection; so does a phone that sends no device information within
// 30 seconds of connecting, and a phone that leaves a waiting send without statuses for 120
// seconds. The times come from Clock, so tests need not wait for them.

#include "sync/iphone/iphone_calendars.h"
#include "sync/iphone/iphone_contacts.h"
#include "platform/polled_socket.h"
#include "sync/iphone/iphone_events.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class TDnsSdAnnouncer;

class TiPhoneServer : public TiPSContactStore, public TiPSEventStore
{
public:
    TiPhoneServer();
    // Says the end of the sync (4/2) to a connected phone, ignoring a failure, then stops. That
    // last text still reaches OnLog: whatever OnLog writes to must outlive the server.
    ~TiPhoneServer() override;

    // Set before Start.
    quint16 Port = 0;
    // The IPv4 address to listen on; empty: every interface.
    QString BindAddress;
    // The largest document a phone may send, in bytes.
    qint64 MaxDocumentBytes = 16 * 1024 * 1024;
    // Milliseconds of a monotonic clock for the time-outs; the tests set their own. The server's
    // timer descriptor sleeps for the time the clock says is left.
    std::function<qint64()> Clock;

    // Every log text, line breaks as CR LF.
    std::function<void(TiPhoneServer *Sender, const QString &Text)> OnLog;
    // When not blank, each log text is also appended to this file, time-stamped.
    QString LogFileName;
    std::function<void(TiPhoneServer *Sender)> OnClientConnect;
    std::function<void(TiPhoneServer *Sender)> OnClientDisconnect;
    std::function<void(TiPhoneServer *Sender)> OnContactsReceived;
    std::function<void(TiPhoneServer *Sender)> OnEventsReceived;
    std::function<void(TiPhoneServer *Sender)> OnContactsSent;
    std::function<void(TiPhoneServer *Sender)> OnEventsSent;
    std::function<void(TiPhoneServer *Sender)> OnClientDeactivated;
    std::function<void(TiPhoneServer *Sender)> OnClientActivated;
    std::function<void(TiPhoneServer *Sender)> OnInfoReceived;
    // A sync session with the phone opens (true) as its device information comes, right before
    // OnInfoReceived, and closes (false) once the end or abort command has gone out or the phone
    // has gone, whichever comes first.
    std::function<void(TiPhoneServer *Sender, bool Open)> OnSyncSession;
    // Called over and over while a send waits for the phone (see the top of this file).
    std::function<void()> OnWait;
    // Setting Abort cancels the transfer.
    using TProgress = std::function<void(int Done, int Total, bool &Abort)>;
    TProgress OnContactsReceiveProgress;
    TProgress OnEventsReceiveProgress;
    TProgress OnContactsSendProgress;
    TProgress OnEventsSendProgress;
    // The descriptors to poll have changed.
    std::function<void()> OnDescriptorsChanged;

    // From the phone's device information (4/3); emptied when it goes.
    QString DeviceName;
    QString DeviceUUID;
    QString SystemVersion;
    qint32 SyncVersion = 0;
    // Progress of the receive ("count" and records received) and of the send.
    qint32 ContactsTotal = 0;
    qint32 ContactsDone = 0;
    qint32 EventsTotal = 0;
    qint32 EventsDone = 0;
    // The last operation number handed out; never reset.
    qint64 OperationCounter = 0;
    // A send waits for the phone's statuses; the owner of OnWait may clear it to give up.
    bool Waiting = false;
    // Clock time of the last read.
    qint64 LastReceived = 0;

    // Listens on Port (nothing when listening already). A taken port raises EServerSocketError
    // saying "address in use", with nothing logged.
    virtual void Start();
    // Drops the phone and stops listening; nothing when stopped.
    void Stop();
    bool Active() const;
    bool Connected() const;
    // The port listened on (Port, or the one the system chose for port 0).
    quint16 ListeningPort() const;
    // The computer's IPv4 addresses, loopback left out.
    QStringList LocalIPs();
    // The DNS-SD library that announces the server (Start announces, Stop withdraws); set before
    // Start. Without it the server works unannounced.
    QString BonjourLibrary;
    // Announces "_qrvl._tcp." at the listening port: 0 when announced, else the library's code
    // (-1 without the library).
    int RegisterBonjour();
    void UnregisterBonjour();

    // Sends one document, trimmed; an empty text sends nothing. Without a phone it raises.
    void SendCommand(const QString &Text);
    void Log(const QString &Text);

    struct TWatch
    {
        int Fd;
        short Events;
    };
    std::vector<TWatch> Descriptors() const;
    void HandleReady(int Fd, short Revents);
    // Polls Descriptors() up to TimeoutMs (shortened to the next time-out) and handles what came.
    void Poll(int TimeoutMs);
    // Closes a connection whose time is up; HandleReady and Poll call it too.
    void CheckTimeouts();

    // Handles one document from the phone; false when it could not be handled.
    virtual bool Dispatch(const QString &Text);

    void RequestContacts();
    void RequestEvents(TDateTime StartDate, TDateTime EndDate, bool ShowRecurrences);
    // Nothing without a phone.
    void SendSyncDone();
    void SendSetupFinished();
    void SendSyncAbort();

    void SendGroupsAndContacts(bool First) override;
    void SendCalendarsAndEvents(bool First) override;
    void HandleContactStatus(const TXMLNode *Status);
    void HandleEventStatus(const TXMLNode *Status);

    TDateTime GetClockOffset() const { return TiPSContactStore::ClockOffset; }
    int PendingContactOpCount() const { return int(m_pendingContactOps.size()); }
    int PendingEventOpCount() const { return int(m_pendingEventOps.size()); }

protected:
    // A document as the log shows it; a server whose documents carry secrets masks them here.
    virtual QString LogText(const QString &Document) const { return Document; }
    void requireClient() const;
    void sendBare(int Type, int Id);
    void waitForPhone();
    // Whether the new record has had its one resend already; counts it when not.
    bool unconfirmedAgain(const void *Record);
    // Forgets the start of a document not yet complete.
    void clearReceiveBuffer();
    // A status reply was handled: the next batch goes out, and when it left nothing pending the
    // send is over.
    template <class SendNext, class Pending, class Sent>
    void nextBatchOrDone(SendNext sendNext, const Pending &PendingOps, Sent sent)
    {
        sendNext();
        if (!PendingOps.empty())
            return;
        Waiting = false;
        sent();
    }
    // Counts resends afresh, for the first batch of a send.
    void forgetUnconfirmed() { m_unconfirmed.clear(); }

private:
    struct TContactOp
    {
        TiPSContGroup *Group = nullptr;
        TiPSContact *Contact = nullptr;
    };
    struct TEventOp
    {
        TiPSCalendar *Calendar = nullptr;
        TiPSEvent *Event = nullptr;
    };

    void clientConnect(const QString &Address);
    void clientDisconnect(bool RealConnection, const QString &Address);
    void clientRead();
    // Cuts and dispatches the complete documents of the buffer; false when the phone was cut off.
    bool cutDocuments();
    void cutOff(const QString &Reason);
    void clearDeviceInfo();
    void closeSession();
    void readDeviceInfo(const TXMLNode *Root);
    // Announces the server and logs how that went.
    void announce();
    qint64 now() const;
    qint64 nextTimeoutMs() const;
    void armTimer();

    std::unique_ptr<TServerSocket> m_socket;
    std::unique_ptr<TDnsSdAnnouncer> m_announcer;
    TPolledSocket m_poller;
    QByteArray m_receiveBuffer;
    // Where the next search for "</command>" begins.
    qsizetype m_searchFrom = 0;
    qint64 m_connectedAt = 0;
    bool m_infoReceived = false;
    bool m_sessionOpen = false;
    qint64 m_waitSince = 0;
    std::map<qint64, TContactOp> m_pendingContactOps;
    std::map<qint64, TEventOp> m_pendingEventOps;
    std::map<const void *, int> m_unconfirmed;
    QStringList m_localIPs;
};
