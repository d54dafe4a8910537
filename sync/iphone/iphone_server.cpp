#include "sync/iphone/iphone_server.h"

#include "app/core/xml_document.h"
#include "platform/dns_sd_announcer.h"
#include "platform/local_addresses.h"
#include "platform/server_socket.h"
#include "sync/iphone/iphone_server_wire.h"
#include "sync/iphone/iphone_xml.h"

#include <QDateTime>
#include <QFile>

#include <chrono>

using namespace iphonewire;

namespace {

const QByteArray CommandEnd = QByteArrayLiteral("</command>");
constexpr qint64 StaleBufferMs = 60 * 1000;
constexpr qint64 DeviceInfoMs = 30 * 1000;
constexpr qint64 StatusWaitMs = 120 * 1000;

QString crlf(const QString &Text)
{
    return iPSLineBreaksToCRLF(Text);
}

} // namespace

TiPhoneServer::TiPhoneServer()
    : BonjourLibrary(QString::fromLatin1(TDnsSdAnnouncer::DefaultLibrary)),
      m_socket(std::make_unique<TServerSocket>()),
      m_poller(
          *m_socket, [this] { return nextTimeoutMs(); }, [this] { CheckTimeouts(); })
{
    Clock = [] {
        return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count());
    };
    m_socket->OnClientConnect = [this](const QString &Address) { clientConnect(Address); };
    m_socket->OnClientRejected = [this](const QString &Address) {
        Log(QStringLiteral("Client %1 rejected because of existing connected client").arg(Address));
    };
    m_socket->OnClientDisconnect = [this](const QString &Address) { clientDisconnect(true, Address); };
    m_socket->OnClientRead = [this] { clientRead(); };
}

TiPhoneServer::~TiPhoneServer()
{
    try {
        SendSyncDone();
    } catch (const std::exception &) {
        // the phone has gone already
    }
    OnLog = nullptr;
    OnClientDisconnect = nullptr;
    OnDescriptorsChanged = nullptr;
    Stop();
}

qint64 TiPhoneServer::now() const
{
    return Clock();
}

bool TiPhoneServer::Active() const
{
    return m_socket->Listening();
}

bool TiPhoneServer::Connected() const
{
    return m_socket->HasClient();
}

quint16 TiPhoneServer::ListeningPort() const
{
    return m_socket->LocalPort();
}

QStringList TiPhoneServer::LocalIPs()
{
    m_localIPs = LocalIPv4Addresses();
    return m_localIPs;
}

void TiPhoneServer::Log(const QString &Text)
{
    const QString text = crlf(Text);
    if (OnLog)
        OnLog(this, text);
    if (LogFileName.trimmed().isEmpty())
        return;
    QFile file(LogFileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        const QString line =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss.zzz")) +
            QStringLiteral("   ") + text + QStringLiteral("\r\n");
        file.write(line.toUtf8());
    }
}

void TiPhoneServer::clearDeviceInfo()
{
    DeviceName.clear();
    DeviceUUID.clear();
    SystemVersion.clear();
    SyncVersion = 0;
}

void TiPhoneServer::Start()
{
    if (Active())
        return;
    m_socket->SetBindAddress(BindAddress);
    m_socket->Listen(Port);
    m_receiveBuffer.clear();
    m_searchFrom = 0;
    clearDeviceInfo();
    m_pendingContactOps.clear();
    m_pendingEventOps.clear();
    Log(QStringLiteral("Server started at port %1").arg(ListeningPort()));
    QString addresses = QStringLiteral("Local IP address(es):");
    for (const QString &ip : LocalIPs())
        addresses += QStringLiteral("\r\n  ") + ip;
    Log(addresses);
    announce();
    if (OnDescriptorsChanged)
        OnDescriptorsChanged();
}

void TiPhoneServer::Stop()
{
    if (!Active())
        return;
    if (Connected()) {
        m_socket->DropClient();
        clientDisconnect(false, QString());
    }
    m_socket->Close();
    m_pendingContactOps.clear();
    m_pendingEventOps.clear();
    Log(QStringLiteral("Server stopped"));
    UnregisterBonjour();
    armTimer();
    if (OnDescriptorsChanged)
        OnDescriptorsChanged();
}

void TiPhoneServer::clientConnect(const QString &Address)
{
    m_connectedAt = now();
    m_infoReceived = false;
    if (OnClientConnect)
        OnClientConnect(this);
    Log(QStringLiteral("Client %1 connected").arg(Address));
    armTimer();
    if (OnDescriptorsChanged)
        OnDescriptorsChanged();
}

void TiPhoneServer::clientDisconnect(bool RealConnection, const QString &Address)
{
    Waiting = false;
    clearDeviceInfo();
    m_infoReceived = false;
    closeSession();
    if (OnClientDisconnect)
        OnClientDisconnect(this);
    if (RealConnection)
        Log(QStringLiteral("Client %1 disconnected").arg(Address));
    armTimer();
    if (OnDescriptorsChanged)
        OnDescriptorsChanged();
}

void TiPhoneServer::cutOff(const QString &Reason)
{
    const QString address = m_socket->ClientAddress();
    Log(QStringLiteral("Client %1 %2: connection closed").arg(address, Reason));
    m_receiveBuffer.clear();
    m_searchFrom = 0;
    m_socket->DropClient();
    clientDisconnect(true, address);
}

void TiPhoneServer::clientRead()
{
    const qint64 time = now();
    if (time - LastReceived > StaleBufferMs) {
        m_receiveBuffer.clear();
        m_searchFrom = 0;
    }
    LastReceived = time;
    // Cut after each piece, so a phone that streams cannot grow the buffer past the limit.
    for (QByteArray piece = m_socket->ReadAvailable(); !piece.isEmpty(); piece = m_socket->ReadAvailable()) {
        m_receiveBuffer += piece;
        if (!cutDocuments())
            return;
    }
}

bool TiPhoneServer::cutDocuments()
{
    while (Connected()) {
        const qsizetype end = m_receiveBuffer.indexOf(CommandEnd, m_searchFrom);
        if (end < 0) {
            if (m_receiveBuffer.size() > MaxDocumentBytes) {
                cutOff(QStringLiteral("sent %1 bytes without \"</command>\"").arg(m_receiveBuffer.size()));
                return false;
            }
            // Only a tag that straddles the end of what came can still complete.
            m_searchFrom = std::max<qsizetype>(0, m_receiveBuffer.size() - CommandEnd.size() + 1);
            return true;
        }
        const qsizetype length = end + CommandEnd.size();
        if (length > MaxDocumentBytes) {
            cutOff(QStringLiteral("sent a document of %1 bytes").arg(length));
            return false;
        }
        // Bytes, not text, are cut: a character split between two reads is whole by now.
        const QString document = QString::fromUtf8(m_receiveBuffer.constData(), length);
        m_receiveBuffer.remove(0, length);
        m_searchFrom = 0;
        Log(QStringLiteral("Received:\r\n") + LogText(document));
        if (!Dispatch(document)) {
            Log(QStringLiteral("XML Parsing error"));
            throw Exception(QStringLiteral("XML Parsing error"));
        }
    }
    return false;
}

qint64 TiPhoneServer::nextTimeoutMs() const
{
    if (!Connected())
        return -1;
    qint64 deadline = -1;
    if (!m_infoReceived)
        deadline = m_connectedAt + DeviceInfoMs;
    if (Waiting) {
        const qint64 statuses = std::max(m_waitSince, LastReceived) + StatusWaitMs;
        deadline = deadline < 0 ? statuses : std::min(deadline, statuses);
    }
    if (deadline < 0)
        return -1;
    return std::max<qint64>(0, deadline - now());
}

void TiPhoneServer::armTimer()
{
    m_poller.Arm();
}

void TiPhoneServer::CheckTimeouts()
{
    if (!Connected())
        return;
    const qint64 time = now();
    if (!m_infoReceived && time - m_connectedAt > DeviceInfoMs) {
        cutOff(QStringLiteral("sent no device information within 30 seconds"));
        return;
    }
    if (Waiting && time - std::max(m_waitSince, LastReceived) > StatusWaitMs) {
        cutOff(QStringLiteral("sent no statuses within 120 seconds"));
        return;
    }
    armTimer();
}

std::vector<TiPhoneServer::TWatch> TiPhoneServer::Descriptors() const
{
    std::vector<TWatch> watches;
    for (const TServerSocket::TWatch &watch : m_poller.Descriptors())
        watches.push_back({watch.Fd, watch.Events});
    return watches;
}

void TiPhoneServer::HandleReady(int Fd, short Revents)
{
    m_poller.HandleReady(Fd, Revents);
}

void TiPhoneServer::Poll(int TimeoutMs)
{
    m_poller.Poll(TimeoutMs);
}

void TiPhoneServer::SendCommand(const QString &Text)
{
    // Trims blanks and control characters alike.
    qsizetype first = 0, last = Text.size();
    while (first < last && Text.at(first).unicode() <= 32)
        ++first;
    while (last > first && Text.at(last - 1).unicode() <= 32)
        --last;
    const QString text = Text.mid(first, last - first);
    const QByteArray bytes = text.toUtf8();
    Log(LogText(text));
    if (bytes.isEmpty())
        return;
    m_socket->Write(bytes);
}

void TiPhoneServer::requireClient() const
{
    if (!Connected())
        throw Exception(QStringLiteral("No client connected"));
}

void TiPhoneServer::sendBare(int Type, int Id)
{
    requireClient();
    SendCommand(commandTemplate(Type, Id));
}

void TiPhoneServer::clearReceiveBuffer()
{
    m_receiveBuffer.clear();
    m_searchFrom = 0;
}

void TiPhoneServer::RequestContacts()
{
    m_pendingContactOps.clear();
    TiPSContactStore::Clear();
    clearReceiveBuffer();
    sendBare(2, 0);
}

void TiPhoneServer::RequestEvents(TDateTime StartDate, TDateTime EndDate, bool ShowRecurrences)
{
    m_pendingEventOps.clear();
    TiPSEventStore::Clear();
    m_receiveBuffer.clear();
    m_searchFrom = 0;
    requireClient();
    TCommandDocument command(6, 0);
    const auto addDate = [&](const QString &Name, TDateTime Value) {
        const QDate date = qrvl::DateOf(Value);
        TXMLNode *element = command.Root()->AddElement(Name);
        TiPSXMLWriter::AddNumber(element, QStringLiteral("year"), date.year());
        TiPSXMLWriter::AddNumber(element, QStringLiteral("month"), date.month());
        TiPSXMLWriter::AddNumber(element, QStringLiteral("day"), date.day());
    };
    addDate(QStringLiteral("startDate"), StartDate);
    addDate(QStringLiteral("endDate"), EndDate);
    TiPSXMLWriter::AddNumber(command.Root(), QStringLiteral("showRecurrences"), ShowRecurrences ? 1 : 0);
    SendCommand(command.Document.GetXML());
}

void TiPhoneServer::SendSyncDone()
{
    if (Connected())
        SendCommand(commandTemplate(4, 2));
    closeSession();
}

void TiPhoneServer::SendSetupFinished()
{
    sendBare(4, 4);
}

void TiPhoneServer::SendSyncAbort()
{
    sendBare(4, 6);
    closeSession();
}

void TiPhoneServer::closeSession()
{
    if (!m_sessionOpen)
        return;
    m_sessionOpen = false;
    if (OnSyncSession)
        OnSyncSession(this, false);
}

void TiPhoneServer::waitForPhone()
{
    if (Waiting) {
        m_waitSince = now(); // a follow-up batch: the phone has the next 120 s for it
        armTimer();
        return;
    }
    Waiting = true;
    m_waitSince = now();
    armTimer();
    try {
        while (Waiting) {
            if (OnWait)
                OnWait();
            else
                Poll(1000);
            CheckTimeouts();
        }
    } catch (...) {
        // A document that failed inside the wait ends it; the next send waits anew.
        Waiting = false;
        throw;
    }
}

bool TiPhoneServer::unconfirmedAgain(const void *Record)
{
    return m_unconfirmed[Record]++ > 0;
}

bool TiPhoneServer::Dispatch(const QString &Text)
{
    int type = 0;
    bool more = false;
    bool abort = false;
    try {
        TXMLDocument document;
        document.SetText(Text);
        document.SetActive(true);
        const TXMLNode *root = document.GetDocumentElement();
        if (root && root->GetName() == QLatin1String("command")) {
            bool finished = false;
            iPSForEachElement(root, [&](const TXMLNode *node) {
                if (finished)
                    return;
                const QString name = node->GetName();
                if (name == QLatin1String("type")) {
                    type = iPSElementInteger(node);
                } else if (name == QLatin1String("id")) {
                    const int id = iPSElementInteger(node);
                    if (type == 1 || type == 5) {
                        more = id == 1;
                    } else if (type == 4) {
                        if (id == 0) {
                            Log(QStringLiteral("Client deactivated"));
                            if (OnClientDeactivated)
                                OnClientDeactivated(this);
                        } else if (id == 1) {
                            Log(QStringLiteral("Client activated"));
                            if (OnClientActivated)
                                OnClientActivated(this);
                        } else if (id == 3) {
                            readDeviceInfo(root);
                            m_sessionOpen = true;
                            if (OnSyncSession)
                                OnSyncSession(this, true);
                            if (OnInfoReceived)
                                OnInfoReceived(this);
                        }
                        finished = true;
                    }
                } else if (name == QLatin1String("count")) {
                    if (type == 1) {
                        ContactsTotal = iPSElementInteger(node);
                        ContactsDone = 0;
                    } else if (type == 5) {
                        EventsTotal = iPSElementInteger(node);
                        EventsDone = 0;
                    }
                } else if (name == QLatin1String("groups") && type == 1) {
                    iPSForEachElement(node,
                                      [&](const TXMLNode *child) { AddContGroup()->LoadFromXML(child); });
                } else if (name == QLatin1String("contacts") && type == 1) {
                    int count = 0;
                    iPSForEachElement(node, [&](const TXMLNode *child) {
                        AddContact()->LoadFromXML(child);
                        ++count;
                    });
                    ContactsDone += count;
                    if (OnContactsReceiveProgress)
                        OnContactsReceiveProgress(ContactsDone, ContactsTotal, abort);
                } else if (name == QLatin1String("calendars") && type == 5) {
                    iPSForEachElement(node,
                                      [&](const TXMLNode *child) { AddCalendar()->LoadFromXML(child); });
                } else if (name == QLatin1String("events") && type == 5) {
                    int count = 0;
                    iPSForEachElement(node, [&](const TXMLNode *child) {
                        AddEvent()->LoadFromXML(child);
                        ++count;
                    });
                    EventsDone += count;
                    if (OnEventsReceiveProgress)
                        OnEventsReceiveProgress(EventsDone, EventsTotal, abort);
                } else if (name == QLatin1String("statuses")) {
                    if (type == 3)
                        iPSForEachElement(node, [&](const TXMLNode *child) { HandleContactStatus(child); });
                    else if (type == 7)
                        iPSForEachElement(node, [&](const TXMLNode *child) { HandleEventStatus(child); });
                }
            });
            if (finished)
                return true;
        }
    } catch (const std::exception &e) {
        Log(QString::fromUtf8(e.what()));
        return false;
    }
    Log(QStringLiteral("XML Parsed"));
    if (!more || abort) {
        if (type == 1 && OnContactsReceived)
            OnContactsReceived(this);
        else if (type == 5 && OnEventsReceived)
            OnEventsReceived(this);
    }
    if (type == 3) {
        nextBatchOrDone([this] { SendGroupsAndContacts(false); }, m_pendingContactOps,
                        [this] {
                            if (OnContactsSent)
                                OnContactsSent(this);
                        });
    } else if (type == 7) {
        nextBatchOrDone([this] { SendCalendarsAndEvents(false); }, m_pendingEventOps,
                        [this] {
                            if (OnEventsSent)
                                OnEventsSent(this);
                        });
    }
    if (abort) {
        SendCommand(commandTemplate(4, 5));
    } else if (more && (type == 1 || type == 5)) {
        requireClient();
        SendCommand(commandTemplate(type == 1 ? 2 : 6, 1));
    }
    return true;
}

void TiPhoneServer::readDeviceInfo(const TXMLNode *Root)
{
    DeviceUUID = childText(Root, QStringLiteral("UUID"));
    DeviceName = childText(Root, QStringLiteral("name"));
    SystemVersion = childText(Root, QStringLiteral("systemVersion"));
    SyncVersion = iPSChildInteger(Root, QStringLiteral("syncVersion"));
    const TDateTime local = qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
    const TDateTime phoneUtc = iPSReadDateTime(iPSChild(Root, QStringLiteral("NOW")), true);
    const TDateTime phoneLocal =
        qrvl::QDateTimeToDateTime(qrvl::DateTimeToQDateTime(phoneUtc, Qt::UTC).toLocalTime());
    TiPSContactStore::ClockOffset = TiPSEventStore::ClockOffset = local - phoneLocal;
    m_infoReceived = true;
    armTimer();
}

void TiPhoneServer::SendGroupsAndContacts(bool First)
{
    Log(QStringLiteral("BatchStoreContacts..."));
    requireClient();
    m_pendingContactOps.clear();
    if (First) {
        ContactsDone = 0;
        ContactsTotal = 0;
        for (int i = 0; i < ContactCount(); ++i) {
            const TiPSContact *contact = GetContact(i);
            if ((contact->Deleted && contact->RecordId != 0) || contact->Changed)
                ++ContactsTotal;
        }
        m_unconfirmed.clear();
        Log(QStringLiteral("Total contacts to send: %1").arg(ContactsTotal));
    }
    TCommandDocument command(3, 0);
    TXMLNode *container = command.Root()->AddElement(QStringLiteral("groups"));
    int count = batchPhase<TiPSContGroup>(
        First, ContGroupCount(), [this](int i) { return GetContGroup(i); },
        [](const TiPSContGroup *g) { return g->RecordId != 0; },
        [&](TiPSContGroup *g, bool Delete) {
            const qint64 opNum = ++OperationCounter;
            if (Delete) {
                Log(QStringLiteral("Group deleted..."));
                command.AppendDelete(container, QStringLiteral("group"), QStringLiteral("id"),
                                     QString::number(g->RecordId), opNum);
            } else {
                Log(QStringLiteral("Group updated..."));
                command.AppendRecord(container, g->SaveToXML(), g->RecordId != 0 ? 1 : 0, opNum);
            }
            m_pendingContactOps[opNum] = {g, nullptr};
        },
        [this](TiPSContGroup *g) { RemoveContGroup(g); });
    if (count == 0) {
        command.Root()->GetChildNodes()->RemoveNamed(QStringLiteral("groups"));
        container = command.Root()->AddElement(QStringLiteral("contacts"));
        count = batchPhase<TiPSContact>(
            First, ContactCount(), [this](int i) { return GetContact(i); },
            [](const TiPSContact *c) { return c->RecordId != 0; },
            [&](TiPSContact *c, bool Delete) {
                const qint64 opNum = ++OperationCounter;
                if (Delete) {
                    Log(QStringLiteral("Contact deleted..."));
                    command.AppendDelete(container, QStringLiteral("contact"), QStringLiteral("recordId"),
                                         QString::number(c->RecordId), opNum);
                } else {
                    Log(QStringLiteral("Contact updated..."));
                    command.AppendRecord(container, c->SaveToXML(), c->RecordId != 0 ? 1 : 0, opNum);
                }
                m_pendingContactOps[opNum] = {nullptr, c};
            },
            [this](TiPSContact *c) { RemoveContact(c); });
    }
    bool abort = false;
    if (count > 0) {
        ContactsDone += count;
        if (OnContactsSendProgress)
            OnContactsSendProgress(ContactsDone, ContactsTotal, abort);
    }
    if (abort || count == 0)
        return;
    SendCommand(command.Document.GetXML());
    waitForPhone();
}

void TiPhoneServer::SendCalendarsAndEvents(bool First)
{
    requireClient();
    m_pendingEventOps.clear();
    if (First) {
        EventsDone = 0;
        EventsTotal = 0;
        for (int i = 0; i < EventCount(); ++i) {
            const TiPSEvent *event = GetEvent(i);
            if ((event->Deleted && !event->RecordId.isEmpty()) || event->Changed)
                ++EventsTotal;
        }
        m_unconfirmed.clear();
    }
    TCommandDocument command(7, 0);
    TXMLNode *container = command.Root()->AddElement(QStringLiteral("calendars"));
    int count = batchPhase<TiPSCalendar>(
        First, CalendarCount(), [this](int i) { return GetCalendar(i); },
        [](const TiPSCalendar *c) { return !c->RecordId.isEmpty(); },
        [&](TiPSCalendar *c, bool Delete) {
            const qint64 opNum = ++OperationCounter;
            if (Delete)
                command.AppendDelete(container, QStringLiteral("calendar"), QStringLiteral("id"), c->RecordId,
                                     opNum);
            else
                command.AppendRecord(container, c->SaveToXML(), c->RecordId.isEmpty() ? 0 : 1, opNum);
            m_pendingEventOps[opNum] = {c, nullptr};
        },
        [this](TiPSCalendar *c) { RemoveCalendar(c); });
    bool abort = false;
    if (count == 0) {
        command.Root()->GetChildNodes()->RemoveNamed(QStringLiteral("calendars"));
        container = command.Root()->AddElement(QStringLiteral("events"));
        count = batchPhase<TiPSEvent>(
            First, EventCount(), [this](int i) { return GetEvent(i); },
            [](const TiPSEvent *e) { return !e->RecordId.isEmpty(); },
            [&](TiPSEvent *e, bool Delete) {
                const qint64 opNum = ++OperationCounter;
                if (Delete)
                    command.AppendDelete(container, QStringLiteral("event"), QStringLiteral("recordId"),
                                         e->RecordId, opNum);
                else
                    command.AppendRecord(container, e->SaveToXML(), e->RecordId.isEmpty() ? 0 : 1, opNum);
                m_pendingEventOps[opNum] = {nullptr, e};
            },
            [this](TiPSEvent *e) { RemoveEvent(e); });
        EventsDone += count;
        if (OnEventsSendProgress)
            OnEventsSendProgress(EventsDone, EventsTotal, abort);
    }
    if (abort || count == 0)
        return;
    SendCommand(command.Document.GetXML());
    waitForPhone();
}

namespace {

qint32 integerRecordId(const TRecordStatus &Status)
{
    bool ok = false;
    const qint32 id = Status.RecordId.trimmed().toInt(&ok);
    return Status.HasRecordId && ok ? id : -1;
}

} // namespace

void TiPhoneServer::HandleContactStatus(const TXMLNode *Node)
{
    TRecordStatus status;
    if (!readStatus(Node, status))
        return;
    const auto pending = m_pendingContactOps.find(status.OpNum);
    if (pending == m_pendingContactOps.end())
        return;
    TiPSContGroup *group = pending->second.Group;
    TiPSContact *contact = pending->second.Contact;
    const auto fail = [&](qint32 Code, const QString &Description) {
        if (group)
            group->ErrorCode = Code;
        else
            contact->ErrorCode = Code;
        Log(QStringLiteral("Operation #%1 error %2: %3").arg(status.OpNum).arg(Code).arg(Description));
        m_pendingContactOps.erase(pending);
    };
    if (status.Code != 0) {
        fail(status.Code, status.Description);
        return;
    }
    const qint32 recordId = integerRecordId(status);
    bool &changed = group ? group->Changed : contact->Changed;
    const bool deleted = group ? group->Deleted : contact->Deleted;
    qint32 &id = group ? group->RecordId : contact->RecordId;
    if (deleted) {
        m_pendingContactOps.erase(pending);
        if (group)
            RemoveContGroup(group);
        else
            RemoveContact(contact);
        return;
    }
    if (changed) {
        if (recordId != -1 && id == 0)
            id = recordId;
        if (id == 0) {
            // Sent again as new in the next batch, once: a phone that never gives the id would
            // keep the send going for ever.
            if (unconfirmedAgain(group ? static_cast<const void *>(group) : contact))
                fail(-1, QStringLiteral("no recordId for the new record"));
            return;
        }
        changed = false;
    }
    m_pendingContactOps.erase(pending);
}

void TiPhoneServer::HandleEventStatus(const TXMLNode *Node)
{
    TRecordStatus status;
    if (!readStatus(Node, status))
        return;
    const auto pending = m_pendingEventOps.find(status.OpNum);
    if (pending == m_pendingEventOps.end())
        return;
    TiPSCalendar *calendar = pending->second.Calendar;
    TiPSEvent *event = pending->second.Event;
    const auto fail = [&](qint32 Code, const QString &Description) {
        if (calendar)
            calendar->ErrorCode = Code;
        else
            event->ErrorCode = Code;
        Log(QStringLiteral("Operation #%1 error %2: %3").arg(status.OpNum).arg(Code).arg(Description));
        m_pendingEventOps.erase(pending);
    };
    if (status.Code != 0) {
        fail(status.Code, status.Description);
        return;
    }
    bool &changed = calendar ? calendar->Changed : event->Changed;
    const bool deleted = calendar ? calendar->Deleted : event->Deleted;
    QString &id = calendar ? calendar->RecordId : event->RecordId;
    if (deleted) {
        m_pendingEventOps.erase(pending);
        if (calendar)
            RemoveCalendar(calendar);
        else
            RemoveEvent(event);
        return;
    }
    if (changed) {
        // A calendar keeps the id it has; an event takes whatever new id the phone gives it.
        if (!status.RecordId.isEmpty() && (event || id.isEmpty()))
            id = status.RecordId;
        if (id.isEmpty()) {
            if (unconfirmedAgain(calendar ? static_cast<const void *>(calendar) : event))
                fail(-1, QStringLiteral("no recordId for the new record"));
            return;
        }
        changed = false;
    }
    m_pendingEventOps.erase(pending);
}
