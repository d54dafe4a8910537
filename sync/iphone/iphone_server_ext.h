#pragma once

// TiPhoneServerExt: the phone server with the phone app's to-do lists, to-dos, password groups
// and passwords: their requests and answers in parts, change batches of 20 with their statuses,
// and the master-password check that comes before any password is read.
//
// The phone proves it holds the user's master password by sending the check text scrambled with
// it ("checkText" in the first password part). Nothing of a password part is kept until that
// check has matched; the password fields and the check text show as "***" in the log, both ways.
//
// Threads and time-outs are those of TiPhoneServer.

#include "sync/iphone/iphone_passwords.h"
#include "sync/iphone/iphone_server.h"
#include "sync/iphone/iphone_todos.h"

#include <functional>
#include <map>

class TiPhoneServerExt : public TiPhoneServer, public TiPSToDoStore, public TiPSPasswordStore
{
public:
    TiPhoneServerExt() = default;

    using TEvent = std::function<void(TiPhoneServerExt *Sender)>;
    // The last part of an answer was handled (or its receive cancelled).
    TEvent OnTasksReceived;
    TEvent OnPasswordsReceived;
    // A status reply left no operation pending.
    TEvent OnTasksSent;
    TEvent OnPasswordsSent;
    // The phone's check text did not match MasterPassword: ask the user again and call
    // RequestPasswords, or end. Without it a wrong password raises "Wrong password".
    TEvent OnWrongPassword;
    TProgress OnTasksReceiveProgress;
    TProgress OnTasksSendProgress;
    TProgress OnPasswordsReceiveProgress;
    TProgress OnPasswordsSendProgress;

    qint32 TasksTotal = 0;
    qint32 TasksDone = 0;
    qint32 PasswordsTotal = 0;
    qint32 PasswordsDone = 0;
    // The last check text handled matched; false after Start and each RequestPasswords.
    bool PasswordChecked = false;

    void Start() override;
    bool Dispatch(const QString &Text) override;

    // Empty the records of their kind and ask the phone for them (9/0, 12/2).
    void RequestTasks();
    void RequestPasswords(const QString &AMasterPassword);

    void SendTaskListsAndTasks(bool First) override;
    void SendPassGroupsAndPasswords(bool First) override;
    void HandleTaskStatus(const TXMLNode *Status);
    void HandlePasswordStatus(const TXMLNode *Status);
    void LogLine(const QString &Text) override { Log(Text); }

    int PendingTaskOpCount() const { return int(m_pendingTaskOps.size()); }
    int PendingPasswordOpCount() const { return int(m_pendingPasswordOps.size()); }

protected:
    QString LogText(const QString &Document) const override;

private:
    struct TTaskOp
    {
        TiPSTaskList *List = nullptr;
        TiPSTask *Task = nullptr;
    };
    struct TPasswordOp
    {
        TiPSPassGroup *Group = nullptr;
        TiPSPassword *Password = nullptr;
    };

    // One kind of record in a change batch: its container, its element and the store's list.
    template <class T> struct TKind
    {
        QString Container;
        QString Element;
        std::function<int()> Count;
        std::function<T *(int)> Get;
        std::function<void(T *)> Remove;
    };
    // A batch of the first kind's due operations, or when it has none of the second's.
    template <class A, class B, class Op>
    void sendBatch(bool First, int Type, const TKind<A> &FirstKind, const TKind<B> &SecondKind,
                   std::map<qint64, Op> &Pending, qint32 &Total, qint32 &Done, const TProgress &Progress);

    // False when the check failed and the rest of the document is to be ignored.
    bool checkPassword(const TXMLNode *CheckText, bool &Matched);

    std::map<qint64, TTaskOp> m_pendingTaskOps;
    std::map<qint64, TPasswordOp> m_pendingPasswordOps;
};

// The nesting level of the first record minus that of the second.
int CompareTasksByLevel(const TiPSTask &A, const TiPSTask &B);
int ComparePassGroupsByLevel(const TiPSPassGroup &A, const TiPSPassGroup &B);
