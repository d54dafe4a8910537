/*
 * Runs the desktop end of the phone sync: it listens, serves one app at a time, cuts the received
 * bytes into commands and acts on each by its type and id. Data goes from clientRead through
 * cutMessages and HandleCommandText to Dispatch, which passes records to RecordReaders and
 * statuses to the pending operations. SendList sends a page and waits for its statuses, matched by
 * opNum. That wait handles socket events itself, so Dispatch can run inside it and send the
 * following page from there. A client that sends no hello, or no replies during a wait, is cut
 * off.
 */
#include "sync/android/android_server.h"

#include "app/core/xml_document.h"
#include "platform/local_addresses.h"
#include "platform/server_socket.h"
#include "sync/android/android_announce.h"
#include "sync/android/android_xml_reader.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>

#include <chrono>

namespace {

const QByteArray CommandEnd = QByteArrayLiteral("</command>");
// The log texts in CheckTimeouts spell out this time and the next in seconds, so they have to
// change together.
constexpr qint64 HelloMs = 30 * 1000;
constexpr qint64 ReplyWaitMs = 120 * 1000;
// "type" before any was read: matches no command.
constexpr int NoType = 255;

// Brings mixed line ends to CR LF by way of plain LF. The pairs go first, or the CR of a pair
// would become a line end of its own: "a\r\nb\rc" turns into "a\nb\nc" and then gets two CR LF.
QString crlf(QString Text)
{
    Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return Text;
}

QString trimmedCommand(const QString &Text)
{
    // Blanks and control characters alike.
    qsizetype first = 0, last = Text.size();
    while (first < last && Text.at(first).unicode() <= 32)
        ++first;
    while (last > first && Text.at(last - 1).unicode() <= 32)
        --last;
    return Text.mid(first, last - first);
}

TAnSStatus readStatus(const QByteArray &StatusText)
{
    TAnSStatus status;
    TAnSXmlReader reader(StatusText);
    while (reader.Next()) {
        // Depth 1 is the status element itself, and its direct children stand at depth 2. An empty
        // "<id/>" is not an End event, so it leaves HasId false.
        if (reader.Event() != TAnSXmlEvent::End || reader.Depth() != 2)
            continue;
        const QString name = reader.Name();
        const QString text = FromUtf8(reader.Content());
        if (name == QLatin1String("opNum")) {
            status.OpNum = AnSTextToInt(text, 0);
        } else if (name == QLatin1String("code")) {
            // A code that is no number becomes -1 and counts as an error, since 0 means success.
            status.Code = AnSTextToInt(text, -1);
        } else if (name == QLatin1String("id")) {
            status.HasId = true;
            status.Id = text.trimmed();
        } else if (name == QLatin1String("contactId")) {
            status.ContactId = AnSTextToInt(text, -1);
        } else if (name == QLatin1String("description")) {
            status.Description = text;
        }
    }
    return status;
}

} // namespace

TAndroidServer::TAndroidServer()
    : m_socket(std::make_unique<TServerSocket>()),
      m_poller(
          *m_socket, [this] { return nextTimeoutMs(); }, [this] { CheckTimeouts(); })
{
    // The steady clock keeps the deadlines right when the system time is changed during a
    // connection. The times have no meaning as dates and serve for differences alone.
    Clock = [] {
        return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count());
    };
    m_socket->OnClientConnect = [this](const QString &Address) { clientConnect(Address); };
    m_socket->OnClientRejected = [this](const QString &Address) {
        Log(QStringLiteral("Client %1 rejected because of existing connected client").arg(Address));
    };
    m_socket->OnClientDisconnect = [this](const QString &Address) { clientDisconnect(Address); };
    m_socket->OnClientRead = [this] { clientRead(); };
}

// The callbacks go first because Stop logs and reports a disconnect, and their owner may already
// be half destroyed. Lines for the log file are still written.
TAndroidServer::~TAndroidServer()
{
    OnLog = nullptr;
    OnClientDisconnect = nullptr;
    OnDescriptorsChanged = nullptr;
    Stop();
}

qint64 TAndroidServer::now() const
{
    return Clock();
}

bool TAndroidServer::Active() const
{
    return m_socket->Listening();
}

bool TAndroidServer::IsClientConnected() const
{
    return m_socket->HasClient();
}

QString TAndroidServer::ClientAddress() const
{
    return m_socket->ClientAddress();
}

quint16 TAndroidServer::ListeningPort() const
{
    return m_socket->LocalPort();
}

QStringList TAndroidServer::LocalIPs()
{
    // The list is also kept in m_localIPs, which Start hands to the announcer after calling this.
    m_localIPs = LocalIPv4Addresses();
    return m_localIPs;
}

void TAndroidServer::Log(const QString &Text)
{
    // The callback and the file get the same line ends; the time stamp goes to the file alone.
    const QString text = crlf(Text);
    if (OnLog)
        OnLog(this, text);
    if (LogFileName.trimmed().isEmpty())
        return;
    QFile file(LogFileName);
    // The file is opened for one line and closed again. If it cannot be opened, the line is left
    // out without an error.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        const QString line =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss.zzz")) +
            QStringLiteral("   ") + text + QStringLiteral("\r\n");
        file.write(line.toUtf8());
    }
}

void TAndroidServer::clearIdentity()
{
    DeviceVersion = 0;
    Manufacturer.clear();
    Model.clear();
    UUID.clear();
}

void TAndroidServer::Start(const QString &DeviceId)
{
    if (Active())
        return;
    m_socket->SetBindAddress(BindAddress);
    // Listening comes before the log line and the announcer, since both take the port from the
    // socket and not from Port.
    m_socket->Listen(Port);
    m_buffer.clear();
    m_searchFrom = 0;
    clearIdentity();
    // Operations left from an earlier run must not be settled by statuses of the new one.
    ContactOps.Pending.clear();
    EventOps.Pending.clear();
    Log(QStringLiteral("Server started at port %1").arg(ListeningPort()));
    QString addresses = QStringLiteral("Local IP address(es):");
    for (const QString &ip : LocalIPs())
        addresses += QStringLiteral("\r\n  ") + ip;
    Log(addresses);
    m_announcer = std::make_unique<TASAnnounceThread>(
        m_localIPs, ListeningPort(), DeviceId, TASAnnounceThread::TOptions{BindAddress, AnnouncePeriod});
    if (OnDescriptorsChanged)
        OnDescriptorsChanged();
}

void TAndroidServer::Stop()
{
    // Its destructor waits for its thread, which notices at once.
    m_announcer.reset();
    if (!Active())
        return;
    if (IsClientConnected()) {
        // The address is read before the drop, while the socket still has a client to name.
        // clientDisconnect then does the same cleanup as when the app hangs up by itself.
        const QString address = ClientAddress();
        m_socket->DropClient();
        clientDisconnect(address);
    }
    m_socket->Close();
    ContactOps.Pending.clear();
    EventOps.Pending.clear();
    Log(QStringLiteral("Server stopped"));
    armTimer();
    if (OnDescriptorsChanged)
        OnDescriptorsChanged();
}

void TAndroidServer::clientConnect(const QString &Address)
{
    // The time allowed for the hello starts here, so this has to be set before armTimer works out
    // the next deadline.
    m_connectedAt = now();
    m_helloReceived = false;
    m_buffer.clear();
    m_searchFrom = 0;
    NewContactsType = false;
    Log(QStringLiteral("Client %1 connected").arg(Address));
    if (OnClientConnect)
        OnClientConnect(this);
    armTimer();
    if (OnDescriptorsChanged)
        OnDescriptorsChanged();
}

void TAndroidServer::clientDisconnect(const QString &Address)
{
    Log(QStringLiteral("Client %1 disconnected").arg(Address));
    // Ends the loop of a waitForReplies that may be running further up the call stack.
    Waiting = false;
    clearIdentity();
    m_helloReceived = false;
    m_buffer.clear();
    m_searchFrom = 0;
    if (OnClientDisconnect)
        OnClientDisconnect(this);
    armTimer();
    if (OnDescriptorsChanged)
        OnDescriptorsChanged();
}

void TAndroidServer::cutOff(const QString &Reason)
{
    const QString address = ClientAddress();
    Log(QStringLiteral("Client %1 %2: connection closed").arg(address, Reason));
    m_socket->DropClient();
    clientDisconnect(address);
}

void TAndroidServer::clientRead()
{
    // Whatever arrives, even part of a command, gives the app the full reply time again.
    m_lastReceived = now();
    // Cut after each piece, so an app that streams cannot grow the buffer past the cap.
    for (QByteArray piece = m_socket->ReadAvailable(); !piece.isEmpty(); piece = m_socket->ReadAvailable()) {
        m_buffer += piece;
        // False means the client is gone and its buffer cleared, so there is nothing more to read.
        if (!cutMessages())
            return;
    }
}

// Handles each complete command in the buffer. True means the rest waits for more bytes; false
// means there is no client left, because it was cut off here or went away while a command was
// handled.
bool TAndroidServer::cutMessages()
{
    while (IsClientConnected()) {
        // The closing tag is ASCII, so a byte search finds it exactly where the text has it.
        const qsizetype end = m_buffer.indexOf(CommandEnd, m_searchFrom);
        if (end < 0) {
            if (m_buffer.size() > MaxMessageBytes) {
                cutOff(QStringLiteral("sent %1 bytes without \"</command>\"").arg(m_buffer.size()));
                return false;
            }
            // Only a tag that straddles the end of what came can still complete.
            m_searchFrom = std::max<qsizetype>(0, m_buffer.size() - CommandEnd.size() + 1);
            // After 100 bytes without the tag, m_searchFrom is 91: the tag has 10 bytes, so at
            // most its first 9 can already be there. Earlier bytes are not searched again.
            return true;
        }
        const qsizetype length = end + CommandEnd.size();
        // The cap is checked here too, because the piece that passes it may also bring the closing
        // tag.
        if (length > MaxMessageBytes) {
            cutOff(QStringLiteral("sent a command of %1 bytes").arg(length));
            return false;
        }
        // Bytes, not text, are cut: a character split between two reads is whole by now, and
        // what follows the tag is the start of the next command.
        const QString message = QString::fromUtf8(m_buffer.constData(), length);
        // The command leaves the buffer before it is handled. A handler may send a list and wait,
        // which reads the socket and comes back into this method; the same command would then be
        // found a second time.
        m_buffer.remove(0, length);
        m_searchFrom = 0;
        HandleCommandText(message);
    }
    return false;
}

void TAndroidServer::HandleCommandText(const QString &Text)
{
    if (LogAllText)
        Log(QStringLiteral("Received:\r\n") + LogText(Text));
    // A text that fails to parse is logged and the connection goes on. Exceptions that Dispatch
    // raises after parsing, such as for unequal item counts, pass through to the caller.
    if (!Dispatch(Text))
        Log(QStringLiteral("XML Parsing error"));
}

// Milliseconds to the nearer deadline, 0 when it has passed, -1 when there is none. Say the client
// connected at 0 without a hello, a wait began at 5000 and bytes last came at 8000: the deadlines
// are 30000 and 128000, so at 29000 the result is 1000.
qint64 TAndroidServer::nextTimeoutMs() const
{
    if (!IsClientConnected())
        return -1;
    qint64 deadline = -1;
    if (!m_helloReceived)
        deadline = m_connectedAt + HelloMs;
    if (Waiting) {
        // The later of the two times counts: bytes from before the wait do not shorten it, and
        // bytes during it extend it.
        const qint64 replies = std::max(m_waitSince, m_lastReceived) + ReplyWaitMs;
        deadline = deadline < 0 ? replies : std::min(deadline, replies);
    }
    if (deadline < 0)
        return -1;
    return std::max<qint64>(0, deadline - now());
}

void TAndroidServer::armTimer()
{
    m_poller.Arm();
}

void TAndroidServer::CheckTimeouts()
{
    if (!IsClientConnected())
        return;
    const qint64 time = now();
    if (!m_helloReceived && time - m_connectedAt > HelloMs) {
        cutOff(QStringLiteral("sent no hello within 30 seconds"));
        return;
    }
    if (Waiting && time - std::max(m_waitSince, m_lastReceived) > ReplyWaitMs) {
        cutOff(QStringLiteral("sent no replies within 120 seconds"));
        return;
    }
    // Bytes may have moved the deadline on since the timer was set, so it is armed anew for what
    // remains.
    armTimer();
}

std::vector<TAndroidServer::TWatch> TAndroidServer::Descriptors() const
{
    std::vector<TWatch> watches;
    for (const TServerSocket::TWatch &watch : m_poller.Descriptors())
        watches.push_back({watch.Fd, watch.Events});
    return watches;
}

void TAndroidServer::HandleReady(int Fd, short Revents)
{
    m_poller.HandleReady(Fd, Revents);
}

void TAndroidServer::Poll(int TimeoutMs)
{
    m_poller.Poll(TimeoutMs);
}

void TAndroidServer::SendText(const QString &Text)
{
    // Without a client the text is dropped silently. Callers that need an error call requireClient
    // first.
    if (Text.isEmpty() || !IsClientConnected())
        return;
    const QString text = trimmedCommand(Text);
    if (LogAllText)
        Log(LogText(text));
    m_socket->Write(text.toUtf8());
}

void TAndroidServer::requireClient() const
{
    if (!IsClientConnected())
        throw Exception(QStringLiteral("No client connected"));
}

void TAndroidServer::sendBare(int Type, int Id)
{
    requireClient();
    SendText(AnSCommandTemplate(Type, Id));
}

void TAndroidServer::SendSyncAbort()
{
    // Unlike the other commands, an abort without a client is no error, so it can be sent while a
    // sync is being torn down.
    if (IsClientConnected())
        SendText(AnSCommandTemplate(4, 6));
}

void TAndroidServer::SendSetupFinished()
{
    sendBare(4, 4);
}

void TAndroidServer::SendSyncDone()
{
    sendBare(4, 2);
}

void TAndroidServer::RequestPhoneContacts()
{
    ContactOps.Pending.clear();
    // Ids are remembered across the pages of one transfer to find repeated contacts. A new request
    // has to forget them, or readRecord would take the contacts for repeats.
    m_contactIds.clear();
    ContactsDone = 0;
    sendBare(2, 0);
}

void TAndroidServer::SendServerInfo()
{
    SendInfo(VersionText, SyncAttachments);
}

void TAndroidServer::SendInfo(const QString &Version, bool Attachments)
{
    requireClient();
    TXMLDocument document;
    document.IndentString = QStringLiteral("  ");
    document.SetText(AnSCommandTemplate(4, 7));
    document.SetActive(true);
    TXMLNode *root = document.GetDocumentElement();
    root->AddElement(QStringLiteral("qrvlWinVersion"))->WriteText(Version);
    root->AddElement(QStringLiteral("syncAttachments"))->WriteText(Attachments ? "1" : "0");
    SendText(document.GetXML());
}

// Sends the next page of the list, from the top when First is set and otherwise from List.Next.
// Were PageSize 20, 45 records would go as pages of 20, 20 and 5. First is true for the page that
// opens a transfer; Dispatch passes false for those that follow.
void TAndroidServer::SendList(int Type, TAnSOutgoingList &List, const TProgress &Progress, bool First)
{
    requireClient();
    if (First)
        List.Next = 0;
    TXMLDocument document;
    document.IndentString = QStringLiteral("  ");
    document.SetText(AnSCommandTemplate(Type, 0));
    document.SetActive(true);
    TXMLNode *root = document.GetDocumentElement();
    std::vector<qint64> numbers;
    while (List.Next < List.Records.size() && int(numbers.size()) < PageSize) {
        TAnSOutgoing *record = List.Records[List.Next++];
        // Records with the same container share one list element, even when others stand between
        // them in the list.
        TXMLNode *container = root->GetChildNodes()->FindNamed(record->Container());
        if (!container)
            container = root->AddElement(record->Container());
        TXMLNode *element = container->AddElement(record->ElementName());
        // The numbers run on over pages and over both lists, so a status can be matched to one
        // operation.
        const qint64 number = ++OpNum;
        element->AddElement(QStringLiteral("opNum"))->WriteText(QString::number(number));
        element->AddElement(QStringLiteral("operation"))->WriteText(QString::number(record->Operation()));
        record->Write(element);
        // A bare pointer: the record has to live until its status has come or the entry is
        // removed.
        List.Pending[number] = record;
        numbers.push_back(number);
    }
    // With no records left nothing is sent and no wait begins, as there would be no reply to end
    // it.
    if (numbers.empty())
        return;
    bool stop = false;
    if (Progress)
        Progress(int(List.Next), int(List.Records.size()), stop);
    // The app does not get to see this page, so its numbers are taken back. Operations of earlier
    // pages stay pending and can still be settled.
    if (stop) {
        for (qint64 number : numbers)
            List.Pending.erase(number);
        return;
    }
    SendText(document.GetXML());
    waitForReplies();
}

// Runs until Dispatch finds nothing pending any more, the client is gone or a deadline passes. It
// gives no result, so the caller can't tell from it which of these happened.
void TAndroidServer::waitForReplies()
{
    // Set before the check for a running wait, so a follow-up page restarts the time as well.
    m_waitSince = now();
    if (Waiting) {
        // A follow-up page, sent from inside the running wait: the app has the full time for it.
        armTimer();
        return;
    }
    Waiting = true;
    armTimer();
    try {
        while (Waiting && IsClientConnected()) {
            // OnProcessMessages has to see to it that socket events reach HandleReady, or no reply
            // would be read during the wait. Without it the socket is polled here, for up to a
            // second a round.
            if (OnProcessMessages)
                OnProcessMessages();
            else
                Poll(1000);
            // Checked in each round, so the deadlines hold even if the caller's message loop does
            // not serve the timer.
            CheckTimeouts();
        }
    } catch (...) {
        // Handlers run inside this loop and may throw. If Waiting stayed set, the next page would
        // be taken for a follow-up and return without waiting.
        Waiting = false;
        throw;
    }
    Waiting = false;
}

void TAndroidServer::handleStatus(TAnSOutgoingList &List, const QByteArray &StatusText)
{
    const TAnSStatus status = readStatus(StatusText);
    const auto pending = List.Pending.find(status.OpNum);
    // A status for an unknown number is ignored, for example one that belongs to a page already
    // given up or repeats a settled one.
    if (pending == List.Pending.end())
        return;
    // An operation whose Settle returns false stays pending, and the transfer is not finished
    // until a later status settles it.
    if (pending->second->Settle(status))
        List.Pending.erase(pending);
}

void TAndroidServer::HandleContactStatus(const QByteArray &StatusText)
{
    handleStatus(ContactOps, StatusText);
}

void TAndroidServer::HandleEventStatus(const QByteArray &StatusText)
{
    handleStatus(EventOps, StatusText);
}

// Reads the record before looking for repeats, because its key comes out of the reading. A
// repeated contact is taken back through DropLast and not counted: keys 7, 8 and 7 raise
// ContactsDone by 2. Groups and calendars are read without counting.
void TAndroidServer::readRecord(const QString &Name, const QByteArray &ElementText, bool Contacts)
{
    const auto reader = RecordReaders.find(Name);
    if (reader == RecordReaders.end() || !reader->second.Read)
        return;
    const QString key = reader->second.Read(ElementText);
    if (!Contacts)
        return;
    if (m_contactIds.contains(key)) {
        if (reader->second.DropLast)
            reader->second.DropLast();
        return;
    }
    m_contactIds << key;
    ++ContactsDone;
}

// Finds the command's type and id ahead of the main pass, which needs them from its first element
// on. Depth 2 keeps the ids of records out, and the first of each name counts. What is missing
// keeps the caller's value.
void TAndroidServer::ReadCommandHead(TAnSXmlReader &Reader, int &Type, qint32 &Id)
{
    bool typeSeen = false, idSeen = false;
    while (Reader.Next() && !(typeSeen && idSeen)) {
        if (Reader.Event() != TAnSXmlEvent::End || Reader.Depth() != 2)
            continue;
        if (!typeSeen && Reader.Name() == QLatin1String("type")) {
            typeSeen = true;
            Type = int(quint8(AnSTextToInt(FromUtf8(Reader.Content()), 0)));
        } else if (!idSeen && Reader.Name() == QLatin1String("id")) {
            idSeen = true;
            Id = qint32(AnSTextToInt(FromUtf8(Reader.Content()), 0));
        }
    }
    Reader.Rewind();
}

// Works through one command in two steps: a pass over the elements, then whatever has to follow
// once the text is complete, such as completion events, the next page or an answer. False means
// the pass failed, and the second step is then skipped.
bool TAndroidServer::Dispatch(const QString &Text)
{
    int type = NoType;
    qint32 id = -1;
    bool more = false;
    bool stop = false;
    try {
        TAnSXmlReader reader(ToUtf8(Text));
        ReadCommandHead(reader, type, id);
        const bool hello = type == 4 && id == 3;
        // The flag is cleared at a hello and set again by its empty element further on, so a hello
        // without that element leaves it false.
        if (hello)
            NewContactsType = false;
        // day, month, year, then the time; a date part that is no number is 1, a time part 0.
        const int clockDefaults[7] = {1, 1, 1, 0, 0, 0, 0};
        int clock[7];
        std::copy(std::begin(clockDefaults), std::end(clockDefaults), clock);
        static const QString clockNames[7] = {QStringLiteral("day"),        QStringLiteral("month"),
                                              QStringLiteral("year"),       QStringLiteral("hour"),
                                              QStringLiteral("minute"),     QStringLiteral("second"),
                                              QStringLiteral("millisecond")};
        reader.Rewind();
        while (!stop && reader.Next()) {
            const QString name = reader.Name();
            if (reader.Event() == TAnSXmlEvent::Start) {
                // A part missing from this NOW then gets its default and not a value met earlier
                // in the command.
                if (hello && name == QLatin1String("NOW"))
                    std::copy(std::begin(clockDefaults), std::end(clockDefaults), clock);
                continue;
            }
            // An empty element matters here as a flag alone; an empty clock part, for instance,
            // leaves its default in place.
            if (reader.Event() == TAnSXmlEvent::Empty) {
                if (name == QLatin1String("newContactsType"))
                    NewContactsType = true;
                continue;
            }
            const QString text = FromUtf8(reader.Content());
            // Records and statuses are the children of the list elements; deeper elements of the
            // same name are fields of a record.
            const bool listChild = reader.Depth() == 3;
            if (name == QLatin1String("status") && listChild && (type == 3 || type == 7)) {
                try {
                    if (type == 3)
                        HandleContactStatus(reader.ElementText());
                    else
                        HandleEventStatus(reader.ElementText());
                } catch (const std::exception &) {
                    // one bad status does not spoil the others
                }
            } else if (type == 1 && listChild && name == QLatin1String("group")) {
                readRecord(name, reader.ElementText(), false);
            } else if (type == 1 && listChild && name == QLatin1String("contact")) {
                readRecord(name, reader.ElementText(), true);
                if (OnContactsProgress)
                    OnContactsProgress(ContactsDone, ContactsTotal, stop);
            } else if (type == 5 && listChild && name == QLatin1String("calendar")) {
                readRecord(name, reader.ElementText(), false);
            } else if (type == 5 && listChild && name == QLatin1String("event")) {
                const auto found = RecordReaders.find(name);
                if (found != RecordReaders.end() && found->second.Read) {
                    // Events are counted as they are read, with no check for repeats such as
                    // contacts have.
                    found->second.Read(reader.ElementText());
                    ++EventsDone;
                }
                if (OnEventsProgress)
                    OnEventsProgress(EventsDone, EventsTotal, stop);
            } else if (name == QLatin1String("command") && reader.Depth() == 1) {
                // The root closes after its children, so the notices go out when the fields of the
                // command have been read.
                if (type == 4) {
                    if (id == 0 && OnPhoneNotice0)
                        OnPhoneNotice0(this);
                    else if (id == 1 && OnPhoneNotice1)
                        OnPhoneNotice1(this);
                    break;
                }
                // Id 1 on a page of contacts or events says that more pages follow; they are asked
                // for at the end.
                if (type == 1 || type == 5)
                    more = id == 1;
            } else if (name == QLatin1String("count") && reader.Depth() == 2) {
                // A count restarts the tally, so it has to stand before the records it covers.
                // Later pages add to the tally as long as they bring no count.
                if (type == 1) {
                    ContactsTotal = int(AnSTextToInt(text, 0));
                    ContactsDone = 0;
                } else if (type == 5) {
                    EventsTotal = int(AnSTextToInt(text, 0));
                    EventsDone = 0;
                }
            } else if (hello) {
                // Gives the position in clockNames, or 7 for a name that is no clock part.
                const int part = int(std::find(std::begin(clockNames), std::end(clockNames), name) -
                                     std::begin(clockNames));
                if (part < 7) {
                    clock[part] = int(AnSTextToInt(text, clockDefaults[part]));
                } else if (name == QLatin1String("UUID")) {
                    UUID = text;
                } else if (name == QLatin1String("MANUFACTURER")) {
                    Manufacturer = text;
                } else if (name == QLatin1String("MODEL")) {
                    Model = text;
                } else if (name == QLatin1String("ClientID")) {
                    ClientID = qint32(AnSTextToInt(text, 0));
                } else if (name == QLatin1String("VERSION")) {
                    DeviceVersion = qint32(AnSTextToInt(text, 0));
                } else if (name == QLatin1String("syncVersion")) {
                    SyncVersion = qint32(AnSTextToInt(text, 0));
                } else if (name == QLatin1String("NOW")) {
                    // NOW closes after its parts, so the clock is complete here. The app sends
                    // UTC, which is turned into local time for the difference: with the desktop at
                    // 12:00:30 and the app at 12:00:00, ClockOffset is plus 30 seconds, and
                    // phoneTime adds it to the app's times.
                    const QDateTime appUtc(QDate(clock[2], clock[1], clock[0]),
                                           QTime(clock[3], clock[4], clock[5], clock[6]), Qt::UTC);
                    // A month of 13, for example, fails the whole command. The hello then does not
                    // count as received, and its deadline keeps running.
                    if (!appUtc.isValid())
                        throw EConvertError(QStringLiteral("The app's clock is not a valid date and time"));
                    ClockOffset = qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()) -
                                  qrvl::QDateTimeToDateTime(appUtc.toLocalTime());
                }
            }
        }
    } catch (const std::exception &e) {
        Log(QString::fromUtf8(e.what()));
        return false;
    }
    Log(QStringLiteral("XML Parsed"));
    if (!more || stop) {
        if (type == 1) {
            // The tally covers the whole transfer and is compared before OnContactsReceived runs.
            // This stands outside the try block, so unequal numbers leave as an exception and not
            // as a false result.
            if (ContactsDone != ContactsTotal)
                throw Exception(QStringLiteral("Transfered and received numbers of items do not match!"));
            if (OnContactsReceived)
                OnContactsReceived(this);
        } else if (type == 5) {
            if (EventsDone != EventsTotal)
                throw Exception(QStringLiteral("Transfered and received numbers of items do not match!"));
            if (OnEventsReceived)
                OnEventsReceived(this);
        }
    }
    if (type == 3 || type == 7) {
        TAnSOutgoingList &list = type == 3 ? ContactOps : EventOps;
        // A reply after the wait was given up starts no new one.
        if (Waiting)
            SendList(type, list, type == 3 ? OnContactsSendProgress : OnEventsSendProgress, false);
        // Checked after SendList has added the next page, so the list is empty here when no page
        // is left and the last operation is settled. Clearing Waiting then lets the outer
        // waitForReplies return.
        if (list.Pending.empty()) {
            Waiting = false;
            const TEvent &sent = type == 3 ? OnContactsSent : OnEventsSent;
            if (sent)
                sent(this);
        }
    }
    if (stop) {
        SendText(AnSCommandTemplate(4, 5));
    } else if (more && (type == 1 || type == 5)) {
        // A handler may have lost the client by now, and SendText alone would drop the request
        // without a word.
        requireClient();
        SendText(AnSCommandTemplate(type == 1 ? 2 : 6, 1));
    } else if (type == 4 && id == 3) {
        // The hello is marked as received first, so that arming the timer no longer counts its
        // deadline. The server info goes out before OnInfoReceived, so commands sent by that
        // handler come after it.
        m_helloReceived = true;
        armTimer();
        SendServerInfo();
        if (OnInfoReceived)
            OnInfoReceived(this);
    }
    return true;
}
