/*
 * Writes one value to a set of to-dos with a prepared statement and deals with the invitation
 * notices around that change. The caller asks first, stores the value, then passes the answer on
 * to the mailing step. To-dos travel between these steps as comma-separated ids and are looked up
 * again each time.
 */
#include "modules/todos/todo_value_commands.h"

#include "app/widgets/calendar_mail.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

#include <QSet>
#include <QStringList>

const QString ToDoPriorityStatement =
    QStringLiteral("update ToDoEditView set LastChanged=current_timestamp,Priority=:P1 where idToDo=:P0 and "
                   "Priority<>:P1");
const QString ToDoCategoryStatement =
    QStringLiteral("update ToDoEditView set LastChanged=current_timestamp,Category=:P1 where idToDo=:P0 and "
                   "Category<>:P1");
const QString ToDoListStatement =
    QStringLiteral("update ToDoEditView set LastChanged=current_timestamp,idList=:P1 where idToDo=:P0 and "
                   "idList<>:P1");
const QString ToDoShowInScheduleStatement =
    QStringLiteral("update ToDoEditView set LastChanged=current_timestamp,ShowInSch=:P1 where idToDo=:P0 and "
                   "(StartTime<>:P2 or EndTime<>:P2) and ShowInSch<>:P1");

void StoreToDosValue(TDB &DB, const QString &IDs, const QString &Statement, int Value)
{
    const QStringList ids = IDs.split(u',', Qt::SkipEmptyParts);
    if (ids.isEmpty())
        return;
    // All ids share this transaction, and Commit is reached only when no execution has thrown.
    TWriteTransaction transaction(DB, 1);
    TSQL *sql = DB.PrepareWriteSQL(1, Statement);
    for (const QString &id : ids) {
        TIBXSQLDA &params = sql->Params();
        params.ByName(QStringLiteral("P0"))->SetAsInt64(id.toLongLong());
        params.ByName(QStringLiteral("P1"))->SetAsInteger(Value);
        // P2 occurs only in the schedule statement; with the other three the lookup must come back
        // null for the binding to be skipped.
        if (TIBXSQLVAR *emptyDate = params.ByName(QStringLiteral("P2")))
            emptyDate->SetAsDateTime(0);
        sql->ExecQuery();
    }
    transaction.Commit();
}

int AskToDosInvitationUpdates(TToDoList &ToDos, const QString &IDs)
{
    const QStringList list = IDs.split(u',', Qt::SkipEmptyParts);
    // Ids are compared as decimal text, so "7,12" matches the to-dos 7 and 12, while an id written
    // with a space beside it would match nothing.
    const QSet<QString> ids(list.begin(), list.end());
    for (int i = 0; i < ToDos.Count(); ++i) {
        TToDo *toDo = ToDos.Get(i);
        if (toDo->ReadOnly() || !ids.contains(QString::number(toDo->idItem())))
            continue;
        // An answer of -1 moves on to the next to-do; the first yes or no ends the loop and stands
        // for all the chosen ones.
        if (const int answer = AskSendInviteUpdates(toDo, false); answer != -1)
            return answer;
    }
    return -1;
}

void SendToDosInvitationUpdates(TToDoList &ToDos, const QString &IDs, int Answer)
{
    if (Answer != NoticeYes)
        return;
    // The loaded to-dos may have been merged away while the question was open.
    for (const QString &id : IDs.split(u',', Qt::SkipEmptyParts)) {
        auto *toDo = dynamic_cast<TToDo *>(ToDos.FindItem(id.toLongLong()));
        if (!toDo || toDo->ReadOnly())
            continue;
        const QString recipients = InviteRecipientList(toDo, false);
        if (recipients.isEmpty())
            continue;
        // The mail call receives the id and not the object, so the loaded state is stored before
        // it.
        toDo->Store(false);
        if (MeetingNoticeHooks().MailCalendarItems)
            MeetingNoticeHooks().MailCalendarItems(id, recipients, false, nullptr, false, false);
        else
            MailCalendarItems(id, recipients, true, nullptr, false);
    }
}
