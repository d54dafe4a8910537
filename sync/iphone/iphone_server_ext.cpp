#include "sync/iphone/iphone_server_ext.h"

#include "app/core/exception.h"
#include "app/core/xml_document.h"
#include "sync/iphone/iphone_scramble.h"
#include "sync/iphone/iphone_server_wire.h"

#include <QRegularExpression>

#include <type_traits>

using namespace iphonewire;

int CompareTasksByLevel(const TiPSTask &A, const TiPSTask &B)
{
    return A.Level() - B.Level();
}

int ComparePassGroupsByLevel(const TiPSPassGroup &A, const TiPSPassGroup &B)
{
    return A.Level() - B.Level();
}

void TiPhoneServerExt::Start()
{
    TiPhoneServer::Start();
    PasswordChecked = false;
    MasterPassword.clear();
}

void TiPhoneServerExt::RequestTasks()
{
    m_pendingTaskOps.clear();
    TiPSToDoStore::Clear();
    clearReceiveBuffer();
    sendBare(9, 0);
}

void TiPhoneServerExt::RequestPasswords(const QString &AMasterPassword)
{
    PasswordChecked = false;
    MasterPassword = AMasterPassword;
    m_pendingPasswordOps.clear();
    TiPSPasswordStore::Clear();
    clearReceiveBuffer();
    sendBare(12, 2);
}

bool TiPhoneServerExt::checkPassword(const TXMLNode *CheckText, bool &Matched)
{
    const QString text = iPSElementText(CheckText);
    PasswordChecked = !text.isEmpty() && DescrambleField(MasterPassword, text) == iPSCheckText();
    if (PasswordChecked) {
        Matched = true;
        return true;
    }
    if (text.isEmpty())
        throw Exception(QStringLiteral("No master password on client"));
    if (!OnWrongPassword)
        throw Exception(QStringLiteral("Wrong password"));
    OnWrongPassword(this);
    return false;
}

bool TiPhoneServerExt::Dispatch(const QString &Text)
{
    int type = 0;
    bool more = false;
    bool abort = false;
    bool handled = false;
    bool matched = false;
    // A failure leaves to the caller as it is: with "XML Parsed" first once a part was taken on.
    try {
        TXMLDocument document;
        document.SetText(Text);
        document.SetActive(true);
        const TXMLNode *root = document.GetDocumentElement();
        if (root && root->GetName() == QLatin1String("command")) {
            iPSForEachElement(root, [&](const TXMLNode *node) {
                const QString name = node->GetName();
                if (name == QLatin1String("type")) {
                    type = iPSElementInteger(node);
                } else if (name == QLatin1String("id")) {
                    if (type == 8 || type == 11) {
                        more = iPSElementInteger(node) == 1;
                        handled = true;
                    }
                } else if (name == QLatin1String("count")) {
                    if (type == 8) {
                        TasksTotal = iPSElementInteger(node);
                        TasksDone = 0;
                    } else if (type == 11) {
                        PasswordsTotal = iPSElementInteger(node);
                        PasswordsDone = 0;
                    }
                } else if (name == QLatin1String("taskLists") && type == 8) {
                    iPSForEachElement(node,
                                      [&](const TXMLNode *child) { AddTaskList()->LoadFromXML(child); });
                } else if (name == QLatin1String("tasks") && type == 8) {
                    int count = 0;
                    iPSForEachElement(node, [&](const TXMLNode *child) {
                        AddTask()->LoadFromXML(child);
                        ++count;
                    });
                    SortTasksByLevel();
                    TasksDone += count;
                    if (OnTasksReceiveProgress)
                        OnTasksReceiveProgress(TasksDone, TasksTotal, abort);
                } else if (name == QLatin1String("checkText") && type == 11) {
                    handled = true;
                    if (!checkPassword(node, matched))
                        type = 0; // the rest of the document is ignored and nothing is asked for
                } else if (name == QLatin1String("passwordGroups") && type == 11) {
                    // Fields read with a key the phone has not confirmed would be garbage.
                    if (!PasswordChecked)
                        return;
                    iPSForEachElement(node,
                                      [&](const TXMLNode *child) { AddPassGroup()->LoadFromXML(child); });
                    SortPassGroupsByLevel();
                } else if (name == QLatin1String("passwords") && type == 11) {
                    if (!PasswordChecked)
                        return;
                    int count = 0;
                    iPSForEachElement(node, [&](const TXMLNode *child) {
                        AddPassword()->LoadFromXML(child);
                        ++count;
                    });
                    PasswordsDone += count;
                    if (OnPasswordsReceiveProgress)
                        OnPasswordsReceiveProgress(PasswordsDone, PasswordsTotal, abort);
                } else if (name == QLatin1String("statuses")) {
                    if (type == 10) {
                        handled = true;
                        iPSForEachElement(node, [&](const TXMLNode *child) { HandleTaskStatus(child); });
                    } else if (type == 13) {
                        handled = true;
                        iPSForEachElement(node, [&](const TXMLNode *child) { HandlePasswordStatus(child); });
                    }
                }
            });
        }
    } catch (...) {
        if (handled)
            Log(QStringLiteral("XML Parsed"));
        throw;
    }
    Log(QStringLiteral("XML Parsed"));
    if (!more || abort) {
        if (type == 8 && OnTasksReceived)
            OnTasksReceived(this);
        else if (type == 11 && OnPasswordsReceived)
            OnPasswordsReceived(this);
    }
    if (type == 10) {
        nextBatchOrDone([this] { SendTaskListsAndTasks(false); }, m_pendingTaskOps,
                        [this] {
                            if (OnTasksSent)
                                OnTasksSent(this);
                        });
    } else if (type == 13) {
        nextBatchOrDone([this] { SendPassGroupsAndPasswords(false); }, m_pendingPasswordOps,
                        [this] {
                            if (OnPasswordsSent)
                                OnPasswordsSent(this);
                        });
    }
    if (abort) {
        SendCommand(commandTemplate(4, 5));
        Log(QStringLiteral("Cancelling transfer..."));
    } else if (more && (type == 8 || type == 11)) {
        if (type == 8)
            sendBare(9, 1);
        else
            sendBare(12, matched ? 0 : 1);
        Log(QStringLiteral("Requesting data..."));
    }
    if (handled)
        return true;
    const bool result = TiPhoneServer::Dispatch(Text);
    // The phone's clock, when this was its hello, counts for these records too.
    TiPSToDoStore::ClockOffset = TiPSPasswordStore::ClockOffset = GetClockOffset();
    return result;
}

template <class A, class B, class Op>
void TiPhoneServerExt::sendBatch(bool First, int Type, const TKind<A> &FirstKind, const TKind<B> &SecondKind,
                                 std::map<qint64, Op> &Pending, qint32 &Total, qint32 &Done,
                                 const TProgress &Progress)
{
    requireClient();
    Pending.clear();
    if (First) {
        Done = 0;
        Total = 0;
        for (int i = 0; i < SecondKind.Count(); ++i) {
            const B *record = SecondKind.Get(i);
            if ((record->Deleted && !record->RecordId.isEmpty()) || record->Changed)
                ++Total;
        }
        forgetUnconfirmed();
    }
    TCommandDocument command(Type, 0);
    TXMLNode *container = nullptr;
    // Every record of these kinds has a text id, and a delete names it in "recordId".
    const auto phase = [&](const auto &Kind, auto makeOp) {
        using T = std::remove_pointer_t<decltype(Kind.Get(0))>;
        container = command.Root()->AddElement(Kind.Container);
        return batchPhase<T>(
            First, Kind.Count(), Kind.Get, [](const T *r) { return !r->RecordId.isEmpty(); },
            [&](T *r, bool Delete) {
                const qint64 opNum = ++OperationCounter;
                if (Delete)
                    command.AppendDelete(container, Kind.Element, QStringLiteral("recordId"), r->RecordId,
                                         opNum);
                else
                    command.AppendRecord(container, r->SaveToXML(), r->RecordId.isEmpty() ? 0 : 1, opNum);
                Pending[opNum] = makeOp(r);
            },
            Kind.Remove);
    };
    int count = phase(FirstKind, [](A *r) { return Op{r, nullptr}; });
    bool abort = false;
    if (count == 0) {
        command.Root()->GetChildNodes()->RemoveNamed(FirstKind.Container);
        count = phase(SecondKind, [](B *r) { return Op{nullptr, r}; });
        Done += count;
        if (count > 0 && Progress)
            Progress(Done, Total, abort);
    }
    if (abort || count == 0)
        return;
    SendCommand(command.Document.GetXML());
    waitForPhone();
}

void TiPhoneServerExt::SendTaskListsAndTasks(bool First)
{
    sendBatch<TiPSTaskList, TiPSTask>(
        First, 10,
        {QStringLiteral("taskLists"), QStringLiteral("taskList"), [this] { return TaskListCount(); },
         [this](int i) { return GetTaskList(i); }, [this](TiPSTaskList *l) { RemoveTaskList(l); }},
        {QStringLiteral("tasks"), QStringLiteral("task"), [this] { return TaskCount(); },
         [this](int i) { return GetTask(i); }, [this](TiPSTask *t) { RemoveTask(t); }},
        m_pendingTaskOps, TasksTotal, TasksDone, OnTasksSendProgress);
}

void TiPhoneServerExt::SendPassGroupsAndPasswords(bool First)
{
    sendBatch<TiPSPassGroup, TiPSPassword>(
        First, 13,
        {QStringLiteral("passwordGroups"), QStringLiteral("passwordGroup"),
         [this] { return PassGroupCount(); }, [this](int i) { return GetPassGroup(i); },
         [this](TiPSPassGroup *g) { RemovePassGroup(g); }},
        {QStringLiteral("passwords"), QStringLiteral("password"), [this] { return PasswordCount(); },
         [this](int i) { return GetPassword(i); }, [this](TiPSPassword *p) { RemovePassword(p); }},
        m_pendingPasswordOps, PasswordsTotal, PasswordsDone, OnPasswordsSendProgress);
}

namespace {

// One status against the pending operation it answers, for records whose phone id is text. Remove
// frees a record whose deletion the phone confirmed.
template <class Ops, class Record, class Remove>
void applyStatus(TiPhoneServer &Server, Ops &Pending, typename Ops::iterator Op, const TRecordStatus &Status,
                 Record *R, Remove remove, const std::function<bool(const void *)> &again)
{
    const auto fail = [&](qint32 Code, const QString &Description) {
        R->ErrorCode = Code;
        Server.Log(QStringLiteral("Operation #%1 error %2: %3").arg(Status.OpNum).arg(Code).arg(Description));
        Pending.erase(Op);
    };
    if (Status.Code != 0) {
        fail(Status.Code, Status.Description);
        return;
    }
    if (R->Deleted) {
        Pending.erase(Op);
        remove(R);
        return;
    }
    if (R->Changed) {
        if (!Status.RecordId.isEmpty() && R->RecordId.isEmpty())
            R->RecordId = Status.RecordId;
        if (R->RecordId.isEmpty()) {
            // Sent again as new in the next batch, once.
            if (again(R))
                fail(-1, QStringLiteral("no recordId for the new record"));
            return;
        }
        R->Changed = false;
    }
    Pending.erase(Op);
}

} // namespace

void TiPhoneServerExt::HandleTaskStatus(const TXMLNode *Node)
{
    TRecordStatus status;
    if (!readStatus(Node, status))
        return;
    const auto pending = m_pendingTaskOps.find(status.OpNum);
    if (pending == m_pendingTaskOps.end())
        return;
    const auto again = [this](const void *Record) { return unconfirmedAgain(Record); };
    if (TiPSTaskList *list = pending->second.List) {
        applyStatus(
            *this, m_pendingTaskOps, pending, status, list,
            [this](TiPSTaskList *l) {
                // The phone dropped the list's to-dos with it: nothing to send for them.
                for (int i = TaskCount() - 1; i >= 0; --i)
                    if (GetTask(i)->List == l)
                        RemoveTask(GetTask(i));
                RemoveTaskList(l);
            },
            again);
    } else {
        applyStatus(
            *this, m_pendingTaskOps, pending, status, pending->second.Task,
            [this](TiPSTask *t) { RemoveTask(t); }, again);
    }
}

void TiPhoneServerExt::HandlePasswordStatus(const TXMLNode *Node)
{
    TRecordStatus status;
    if (!readStatus(Node, status))
        return;
    const auto pending = m_pendingPasswordOps.find(status.OpNum);
    if (pending == m_pendingPasswordOps.end())
        return;
    const auto again = [this](const void *Record) { return unconfirmedAgain(Record); };
    if (TiPSPassGroup *group = pending->second.Group)
        applyStatus(
            *this, m_pendingPasswordOps, pending, status, group,
            [this](TiPSPassGroup *g) { RemovePassGroup(g); }, again);
    else
        applyStatus(
            *this, m_pendingPasswordOps, pending, status, pending->second.Password,
            [this](TiPSPassword *p) { RemovePassword(p); }, again);
}

QString TiPhoneServerExt::LogText(const QString &Document) const
{
    // Every field of a password or a group's title is scrambled; so is the check text.
    static const QRegularExpression check(QStringLiteral("<checkText>[^<]*</checkText>"));
    static const QRegularExpression section(QStringLiteral("<(passwords|passwordGroups)>.*?(</\\1>|$)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression field(QStringLiteral("<(title|notes|password|username|url)>[^<]*</\\1>"));
    QString text = Document;
    text.replace(check, QStringLiteral("<checkText>***</checkText>"));
    QString masked;
    qsizetype from = 0;
    for (auto it = section.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        masked += text.mid(from, match.capturedStart() - from);
        masked += match.captured(0).replace(field, QStringLiteral("<\\1>***</\\1>"));
        from = match.capturedEnd();
    }
    masked += text.mid(from);
    return masked;
}
