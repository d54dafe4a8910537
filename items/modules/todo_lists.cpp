/*
 * Loads, stores, purges and restores to-dos in bulk, both for one list object and for a whole
 * database. The load methods hand the base list a where condition and its parameter. Store and the
 * purges work in write transaction 1, joining the caller's when InTransaction is true and
 * otherwise committing their own. Store and DeleteCompletedToDos sort by level first, because
 * their loops depend on where parents and sub-to-dos stand. The free functions build a temporary
 * list where the to-dos must be handled as objects, and run plain SQL where changing the rows is
 * enough.
 */
#include "items/modules/todo_lists.h"

#include "items/modules/todo.h"

#include "items/core/item_stream.h"
#include "items/core/item_services.h"
#include "items/core/task_fields.h"

#include "app/core/language.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QSet>

namespace {

const QString ListAccessSQL = QStringLiteral("select ReadAccess from ToDoListEditView where idToDoList=:P0");

bool calcParentCompletion()
{
    return ToDoSettings().CalcParentCompletion == 1;
}

} // namespace

quint64 ReadToDoListAccess(TDB &DB, qint32 idList)
{
    TSQL *sql = DB.PrepareReadSQL(ListAccessSQL);
    sql->Params()[0].SetAsInteger(idList);
    sql->ExecQuery();
    const quint64 access = sql->Eof() ? AccessEverybody : quint64(sql->Fields(0).AsInt64());
    sql->Close();
    return access;
}

// --- TToDoList ---

TToDoList::TToDoList(TDB *DB, bool Deleted) : TBaseTaskList(DB, itToDo)
{
    FSelectStr = Deleted ? QStringLiteral("Status=1") : QStringLiteral("Status=0");
}

TToDo *TToDoList::Get(int Index) const
{
    // The cast is unchecked and relies on the list holding nothing but to-dos. LoadFromStream
    // therefore tests the item types through the base class's Get before it calls this one.
    return static_cast<TToDo *>(TBaseTaskList::Get(Index));
}

TToDo *TToDoList::AddNew()
{
    return static_cast<TToDo *>(TBaseTaskList::AddNew(itToDo));
}

void TToDoList::SetDefaultidAccount(qint32 Value)
{
    if (Value == FDefaultidAccount)
        return;
    // Zero makes DefaultidList look the list up again for the new account. Setting the same
    // account again returns above, so a list chosen with SetDefaultidList survives that.
    FDefaultidAccount = Value;
    FDefaultidList = 0;
    FDefaultListAccess = 0;
}

qint32 TToDoList::DefaultidList()
{
    // A list may have to be created here, so the call passes on whether write transaction 1 is
    // already open.
    if (FDefaultidList == 0)
        SetDefaultidList(EnsureDefaultToDoList(DB(), FDefaultidAccount, DB()->InTransaction(1)));
    return FDefaultidList;
}

void TToDoList::SetDefaultidList(qint32 Value)
{
    if (Value == FDefaultidList)
        return;
    FDefaultidList = Value;
    // Read at once, so that ListAccess can answer for the default list without a query.
    FDefaultListAccess = ReadToDoListAccess(*DB(), Value);
}

quint64 TToDoList::ListAccess(qint32 idList)
{
    if (idList != 0 && idList == FDefaultidList)
        return FDefaultListAccess;
    // One entry is remembered. With default list 3, asking for 5, 5, 7, 5 reads the database three
    // times. Id 0 marks the entry as empty, so asking for 0 queries every time.
    if (idList != FLastidList || FLastidList == 0) {
        FLastidList = idList;
        FLastListAccess = ReadToDoListAccess(*DB(), idList);
    }
    return FLastListAccess;
}

void TToDoList::LoadAccount(qint32 idAccount)
{
    // The account also becomes the default one; if it differs from the former, the remembered
    // default list is dropped.
    SetDefaultidAccount(idAccount);
    LoadWhere(
        QStringLiteral("idList in(select idToDoList from ToDoListEditView where idAccount=:P0)"),
        [&](TIBSQL &sql) { sql.Params()[0].SetAsInteger(idAccount); }, false);
}

void TToDoList::LoadList(qint32 idList)
{
    LoadWhere(
        QStringLiteral("idList=:P0"), [&](TIBSQL &sql) { sql.Params()[0].SetAsInteger(idList); }, false);
}

void TToDoList::LoadFloating()
{
    // Completion<100 also takes in -1, the to-dos that track no completion.
    LoadWhere(QStringLiteral("Completion<100 and Floating=1"), {}, false);
}

void TToDoList::LoadFollowUpFor(qint64 idItem)
{
    LoadWhere(
        QStringLiteral("FollowUpID=:P0"), [&](TIBSQL &sql) { sql.Params()[0].SetAsInt64(idItem); }, true);
}

void TToDoList::LoadAssignees()
{
    if (!ToDoSettings().ContactsEnabled)
        return;
    for (int i = 0; i < Count(); ++i)
        Get(i)->LoadAssignees();
}

void TToDoList::ClearAssigneesLoaded()
{
    for (int i = 0; i < Count(); ++i)
        Get(i)->ClearAssigneesLoaded();
}

void TToDoList::Store(bool InTransaction)
{
    if (Count() == 0)
        return;
    SortByLevel(false);
    TWriteTransaction transaction(*DB(), 1, InTransaction);
    Fields().Store(true);
    // A completed repeating to-do appends its next occurrence, which stores itself.
    const int count = Count();
    // The count taken before the loop keeps appended occurrences from being stored twice: with 3
    // to-dos and one appended, index 3 is not visited. The second bound ends the loop if storing
    // leaves fewer items than there were.
    for (int i = 0; i < count && i < Count(); ++i)
        Get(i)->Store(true);
    transaction.Commit();
}

void TToDoList::DeleteItem(TQRVLItem *Item, bool ToTrash, bool InTransaction, TSQL *ASQL)
{
    if (!Item)
        return;
    // Copied before the deletion, since Item must not be touched afterwards.
    const qint64 formerParent = Item->idParent();
    TBaseTaskList::DeleteItem(Item, ToTrash, InTransaction, ASQL);
    // Runs after the removal, so the mean covers the remaining sub-to-dos: deleting a 0 beside a
    // 100 lifts the parent from 50 to 100. A parent that is not loaded in this list is left alone.
    if (calcParentCompletion() && formerParent != 0)
        if (auto *parent = dynamic_cast<TToDo *>(FindItem(formerParent)))
            parent->RecalcCompletion();
}

bool TToDoList::DeleteCompletedToDos(bool InTransaction)
{
    const int days = ToDoSettings().DeleteCompletedDaysAfter;
    if (Count() == 0 || days < 0)
        return false;
    SortByLevel(false);
    // Dates count in days, so with 30 a to-do completed exactly 30 days ago goes as well. 0
    // removes whatever is completed by now, and a negative setting has already returned above.
    const TDateTime limit = NowDateTime() - days;
    const bool toTrash = ItemModelSettings().TrashEnabled;
    TWriteTransaction transaction(*DB(), 1, InTransaction);
    bool removed = false;
    // Runs from the end, so a removal does not shift the indexes still to come. One deletion can
    // take out several items and leave i past the end: if 5 items shrink to 3 at i = 4, index 3 is
    // skipped and the loop goes on at 2.
    for (int i = Count() - 1; i >= 0; --i) {
        if (i >= Count())
            continue;
        TToDo *toDo = Get(i);
        if (toDo->Completion() >= 100 && toDo->Completed() <= limit) {
            DeleteItem(toDo, toTrash, true);
            removed = true;
        }
    }
    transaction.Commit();
    return removed;
}

qint64 TToDoList::RenewToDoIdentity(TToDo &ToDo)
{
    // The old id is lost here; a caller that has to re-link sub-to-dos must keep it beforehand, as
    // LoadFromStream does.
    const qint64 newID = NewItemID(itToDo);
    ToDo.SetidItem(newID);
    ToDo.SetIsStored(false);
    // The original keeps its reminders; the copy gets reminders of its own.
    ToDo.Reminder().RenewID();
    if (ToDo.HasReminders())
        for (int r = 0; r < ToDo.Reminders().Count(); ++r)
            ToDo.Reminders().Get(r)->RenewID();
    return newID;
}

void TToDoList::LoadFromStream(QIODevice &Stream)
{
    TBaseTaskList::LoadFromStream(Stream);
    // A schedule stream may hold events as well; this list holds to-dos alone.
    for (int i = 0; i < Count(); ++i)
        if (TBaseTaskList::Get(i)->ItemType() != itToDo)
            throw EItemStreamError(QStringLiteral("An event in a to-do list"));
    // Stored to-dos get a new id and their sub-to-dos are pointed at it: when 12 becomes 90, an
    // idParent of 12 becomes 90 too. LoadidParent is used so that the rules of SetidParent don't
    // alter the pasted tree.
    for (int i = 0; i < Count(); ++i) {
        TToDo *toDo = Get(i);
        if (!toDo->IsStored())
            continue;
        const qint64 oldID = toDo->idItem();
        const qint64 newID = RenewToDoIdentity(*toDo);
        for (int j = 0; j < Count(); ++j)
            if (Get(j)->idParent() == oldID)
                Get(j)->LoadidParent(newID);
    }
    // Collected after the renewal, when the parent links already hold the new ids. Against the old
    // ids, renewed parents would look missing and their sub-to-dos would be cut off.
    QSet<qint64> ids;
    for (int i = 0; i < Count(); ++i)
        ids << Get(i)->idItem();
    for (int i = 0; i < Count(); ++i)
        if (Get(i)->idParent() > 0 && !ids.contains(Get(i)->idParent()))
            Get(i)->LoadidParent(0);
}

// --- TToDoListInfoList ---

TToDoListInfoList::TToDoListInfoList(TDB *DB) : TTreeInfoList(DB, itToDoList)
{
    FLoadTable = QStringLiteral("ToDoListFullView");
    FLoadFields = QStringLiteral(
        "idToDoList,LastChanged,Name,Color,SelectedToDo,ListIndex,idEditor,ReadAccess,WriteAccess,idAccount");
    FNewName = LangText(1926) + u' ';
    FOrderBy = QStringLiteral("ListIndex");
    // Update and insert number their parameters alike, with the list id last, so the same values
    // in the same order fit both. The per-user statements below follow the same pattern; a new
    // column must go into both statements of its pair.
    FStoreUpdSQL =
        QStringLiteral("update ToDoListEditView set LastChanged=:P0,Name=:P1,Color=:P2,ReadAccess=:P3,"
                       "WriteAccess=:P4,idAccount=:P5 where idToDoList=:P6");
    FStoreNewSQL =
        QStringLiteral("insert into ToDoListEditView (LastChanged,Name,Color,ReadAccess,WriteAccess,"
                       "idAccount,idToDoList) values(:P0,:P1,:P2,:P3,:P4,:P5,:P6)");
    FUserDataUpdSQL =
        QStringLiteral("update ToDoListUserDataView set SelectedToDo=:P0,ListIndex=:P1 where idToDoList=:P2");
    FUserDataNewSQL = QStringLiteral(
        "insert into ToDoListUserDataView (SelectedToDo,ListIndex,idToDoList) values(:P0,:P1,:P2)");
}

std::unique_ptr<TQRVLItemList> TToDoListInfoList::CreateContentList()
{
    return std::make_unique<TToDoList>(DB(), false);
}

qint64 TToDoListInfoList::ContainerOf(TQRVLItem *Item) const
{
    // Valid because CreateContentList makes a TToDoList, which holds to-dos.
    return static_cast<TToDo *>(Item)->idList();
}

// --- database-wide ---

qint32 EnsureDefaultToDoList(TDB *DB, qint32 idAccount, bool InTransaction)
{
    TToDoListInfoList lists(DB);
    return EnsureDefaultContainer(lists, idAccount, InTransaction);
}

void DeleteToDosByIDs(TDB *DB, const QString &IDs, bool ToTrash)
{
    if (IDs.isEmpty())
        return;
    TToDoList list(DB, false);
    // Everything is loaded, not just the named to-dos, because DeleteItem can recompute a parent
    // only when it is in the list.
    list.LoadAll();
    list.DeleteItems(IDs, ToTrash, false);
}

void RestoreToDos(TDB *DB, const QString &IDs, qint32 idList)
{
    // Only whole numbers are ids; anything else in the list is skipped.
    QList<qint64> ids;
    for (const QString &text : SplitCommaText(IDs)) {
        bool ok = false;
        const qint64 id = text.trimmed().toLongLong(&ok);
        if (ok)
            ids << id;
    }
    if (ids.isEmpty())
        return;
    // Comes before the transaction below is opened, since a missing default list is created in a
    // transaction of its own.
    if (idList == 0)
        idList = EnsureDefaultToDoList(DB, 0, false);
    TWriteTransaction transaction(*DB, 1);
    // The status goes first because the two repairs at the end look at live rows. Restoring 10 and
    // its sub-to-do 20 together keeps the link in whatever order they are listed; restoring 20
    // alone makes it top-level if 10 is still in the trash.
    TSQL *status =
        DB->PrepareWriteSQL(1, QStringLiteral("update ToDoEditView set Status=0 where idToDo=:P0"));
    for (qint64 id : ids) {
        status->Params()[0].SetAsInt64(id);
        status->ExecQuery();
    }
    // Left at 100 with an old completion date, a restored to-do would match the next purge again.
    TSQL *reopen = DB->PrepareWriteSQL(
        1, QStringLiteral("update ToDoEditView set Completion=0 where idToDo=:P0 and Completion=100"));
    for (qint64 id : ids) {
        reopen->Params()[0].SetAsInt64(id);
        reopen->ExecQuery();
    }
    // This update and the next cover the live to-dos of the whole database, not just the given
    // ids.
    DB->ExecWriteSQL(1,
                     QStringLiteral("update ToDoEditView set idList=:P0 where Status=0 and idList not "
                                    "in(select idToDoList from ToDoListEditView)"),
                     idList, true);
    DB->ExecWriteSQL(1,
                     QStringLiteral("update ToDoEditView set idParent=0 where idParent<>0 and Status=0 and "
                                    "idParent not in(select idToDo from ToDoEditView where Status=0)"),
                     true);
    transaction.Commit();
}

bool PurgeCompletedToDos(TDB *DB, bool InTransaction)
{
    const int days = ToDoSettings().DeleteCompletedDaysAfter;
    if (days < 0)
        return false;
    // Going to the trash needs the to-dos as objects; deleting for good takes one statement.
    if (ItemModelSettings().TrashEnabled) {
        TToDoList list(DB, false);
        list.LoadAll();
        return list.DeleteCompletedToDos(InTransaction);
    }
    TWriteTransaction transaction(*DB, 1, InTransaction);
    TSQL *sql = DB->PrepareWriteSQL(
        1, QStringLiteral("delete from ToDoEditView where Completion>=100 and Completed<=:P0"));
    sql->Params()[0].SetAsDateTime(NowDateTime() - days);
    sql->ExecQuery();
    transaction.Commit();
    return false;
}

void AdvanceFloatingToDos(TDB *DB)
{
    TToDoList list(DB, false);
    list.LoadFloating();
    list.Store(false);
}

void InstallToDoDatabaseHooks()
{
    // Has to be installed before a database is opened for that opening to purge. The purge runs in
    // its own transaction and its result is dropped.
    DatabaseHooks.PurgeCompletedToDos = [](TDatabase &Db) { PurgeCompletedToDos(&Db, false); };
}
