#pragma once

// TAndroidServer: the computer's end of the sync with the Android app. A TCP server (one app at
// a time) that exchanges UTF-8 XML commands with it, each ending with "</command>": it cuts the
// incoming bytes into commands, dispatches the control commands and the app's own address book
// and calendar (types 1 to 7), answers the hello with the server info and sends the desktop's
// lists in pages of 50 operations, keeping each page's operations pending until their statuses
// come.
//
// Threads: a server belongs to the thread that creates it, and every call and callback runs on
// it; nothing here starts a thread or an event loop. That thread either polls Descriptors() in
// its own loop (they change on Start, Stop, connects and disconnects: OnDescriptorsChanged) and
// hands what came to HandleReady, or calls Poll() again and again. A list send waits for the
// replies on the same thread, nested inside itself: through OnProcessMessages when set, else by
// Poll().
//
// Apps are outside input: a command over MaxMessageBytes (or that many bytes without
// "</command>") closes the connection, and so does an app that sends no hello within 30 seconds
// of connecting or leaves a waiting list send without replies for 120 seconds; each with a log
// line, and the server goes on listening. The times come from Clock.

#include "app/core/datetime.h"
#include "platform/polled_socket.h"
#include "sync/android/android_encoding.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TASAnnounceThread;
class TAnSXmlReader;
class TXMLNode;

// One "status" of a reply to a desktop list.
struct TAnSStatus
{
    qint64 OpNum = 0;
    // 0: done; -1 when missing or no number.
    qint64 Code = -1;
    bool HasId = false;
    QString Id;
    // -1 when missing.
    qint64 ContactId = -1;
    QString Description;
};

// A record the desktop sends in a list command.
class TAnSOutgoing
{
public:
    virtual ~TAnSOutgoing() = default;
    // The list element it goes under ("contacts") and its own element ("contact").
    virtual QString Container() const = 0;
    virtual QString ElementName() const = 0;
    // 0 add, 1 change, 2 delete.
    virtual int Operation() const = 0;
    // The record's fields into its element; "opNum" and "operation" are the sender's.
    virtual void Write(TXMLNode *Element) const = 0;
    // Applies the app's status; false keeps the operation pending.
    virtual bool Settle(const TAnSStatus &Status) = 0;
};

// What one kind sends: its records in sending order and the operations awaiting a status. The
// records are not owned.
struct TAnSOutgoingList
{
    std::vector<TAnSOutgoing *> Records;
    // The next record to send.
    size_t Next = 0;
    // opNum to record.
    std::map<qint64, TAnSOutgoing *> Pending;
};

// Reads one record element of a page the app sends (its whole element text) into the kind's
// store. Key: for contacts the raw contact id, which a page may repeat; empty for the others.
struct TAnSRecordReader
{
    std::function<QString(const QByteArray &ElementText)> Read;
    // Drops the record Read added last (a repeated contact).
    std::function<void()> DropLast;
};

class TAndroidServer
{
public:
    static constexpr int PageSize = 50;

    TAndroidServer();
    virtual ~TAndroidServer();
    TAndroidServer(const TAndroidServer &) = delete;
    TAndroidServer &operator=(const TAndroidServer &) = delete;

    // Set before Start.
    quint16 Port = 21114;
    // The IPv4 address to listen on; empty: every interface. Only that one is announced then.
    QString BindAddress;
    // How often the app's multicast group hears where the server listens.
    std::chrono::milliseconds AnnouncePeriod{3000};
    qint64 MaxMessageBytes = qint64(256) * 1024 * 1024;
    // Milliseconds of a monotonic clock for the time-outs; the tests turn their own.
    std::function<qint64()> Clock;
    // Sent in the server info.
    QString VersionText;
    bool SyncAttachments = false;
    // Log every command text received and sent.
    bool LogAllText = false;

    std::function<void(TAndroidServer *Sender, const QString &Text)> OnLog;
    // When not blank, every log text is also appended to this file, time-stamped.
    QString LogFileName;
    using TEvent = std::function<void(TAndroidServer *Sender)>;
    TEvent OnClientConnect, OnClientDisconnect;
    TEvent OnContactsReceived, OnEventsReceived, OnContactsSent, OnEventsSent;
    TEvent OnPhoneNotice0, OnPhoneNotice1, OnInfoReceived;
    // Setting Stop ends the reading of the current list, or the sending of further pages.
    using TProgress = std::function<void(int Done, int Total, bool &Stop)>;
    TProgress OnContactsProgress, OnEventsProgress, OnContactsSendProgress, OnEventsSendProgress;
    // Called over and over while Waiting is set (see the top of this file).
    std::function<void()> OnProcessMessages;
    std::function<void()> OnDescriptorsChanged;

    // The app's identity from its hello; cleared at Start and at the disconnect.
    qint32 DeviceVersion = 0;
    QString Manufacturer;
    QString Model;
    QString UUID;
    qint32 ClientID = 0;
    qint32 SyncVersion = 0;
    // The app syncs full contacts rather than its own address book.
    bool NewContactsType = false;
    // Local time now minus the app's clock, in days; kept from the last hello with "NOW".
    TDateTime ClockOffset = 0;

    int ContactsDone = 0, ContactsTotal = 0, EventsDone = 0, EventsTotal = 0;
    // The last operation number handed out; never reset.
    qint64 OpNum = 0;
    // A list page was sent and its replies are awaited; the owner may clear it to give up.
    bool Waiting = false;

    // The readers of the records the app sends in pages 1 and 5, by element name ("contact",
    // "group", "calendar", "event"); an element without a reader is skipped.
    std::map<QString, TAnSRecordReader> RecordReaders;
    // What the desktop sends in commands 3 and 7.
    TAnSOutgoingList ContactOps;
    TAnSOutgoingList EventOps;

    // Listens on Port (nothing when listening already) and announces it on its own thread; a taken
    // port raises EServerSocketError saying "address in use". DeviceId is the paired device's id,
    // announced with it; empty when not paired.
    virtual void Start(const QString &DeviceId = QString());
    // Ends the announcement too, also when not listening.
    void Stop();
    bool Active() const;
    bool IsClientConnected() const;
    QString ClientAddress() const;
    quint16 ListeningPort() const;
    QStringList LocalIPs();

    void Log(const QString &Text);
    // Nothing when the text is empty or no app is connected; else trimmed and sent as UTF-8.
    void SendText(const QString &Text);
    void SendSyncAbort();
    // Raise "No client connected" without an app.
    void SendSetupFinished();
    void SendSyncDone();
    void RequestPhoneContacts();
    virtual void SendServerInfo();

    // Sends the next page (the first with First) of List as command Type and, unless a wait runs
    // already, waits until Waiting is cleared; nothing when no record is left.
    void SendList(int Type, TAnSOutgoingList &List, const TProgress &Progress, bool First);
    // After a list page went out: waits until Waiting is cleared, unless a wait runs already (then
    // the app gets the full time for this page).
    void WaitForPageReplies() { waitForReplies(); }

    struct TWatch
    {
        int Fd;
        short Events;
    };
    std::vector<TWatch> Descriptors() const;
    void HandleReady(int Fd, short Revents);
    // Polls Descriptors() up to TimeoutMs (shortened to the next time-out) and handles what came.
    void Poll(int TimeoutMs);
    void CheckTimeouts();
    // Clock time of the last read from the app.
    qint64 LastReceived() const { return m_lastReceived; }
    // The running announcer; null when stopped.
    const TASAnnounceThread *Announcer() const { return m_announcer.get(); }

    // Logs the text when LogAllText, dispatches it and logs "XML Parsing error" when that fails.
    // Errors of the dispatcher pass through.
    void HandleCommandText(const QString &Text);
    // Handles one command; false when it could not be parsed.
    virtual bool Dispatch(const QString &Text);

    void HandleContactStatus(const QByteArray &StatusText);
    void HandleEventStatus(const QByteArray &StatusText);

protected:
    // What LogAllText writes of a command: its text, with what must not reach a log masked.
    virtual QString LogText(const QString &Text) const { return Text; }
    // 4/7 with these values; raises "No client connected" without an app.
    void SendInfo(const QString &Version, bool Attachments);
    void requireClient() const;
    // The first "type" and "id" at the second level (left as they are when missing); the reader
    // is rewound after.
    static void ReadCommandHead(TAnSXmlReader &Reader, int &Type, qint32 &Id);

private:
    void clientConnect(const QString &Address);
    void clientDisconnect(const QString &Address);
    void clientRead();
    bool cutMessages();
    void cutOff(const QString &Reason);
    void clearIdentity();
    void sendBare(int Type, int Id);
    void handleStatus(TAnSOutgoingList &List, const QByteArray &StatusText);
    void readRecord(const QString &Name, const QByteArray &ElementText, bool Contacts);
    void waitForReplies();
    qint64 now() const;
    qint64 nextTimeoutMs() const;
    void armTimer();

    std::unique_ptr<TServerSocket> m_socket;
    std::unique_ptr<TASAnnounceThread> m_announcer;
    TPolledSocket m_poller;
    QByteArray m_buffer;
    // Where the next search for "</command>" begins.
    qsizetype m_searchFrom = 0;
    qint64 m_connectedAt = 0;
    bool m_helloReceived = false;
    qint64 m_lastReceived = 0;
    qint64 m_waitSince = 0;
    QStringList m_contactIds;
    QStringList m_localIPs;
};
