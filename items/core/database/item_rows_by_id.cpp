/*
 * Answers questions about item rows and changes them by id alone, with no item object or list
 * loaded. The kind, read from the id or given by the caller, picks the view and id column from the
 * per-kind tables; for a kind without a view the functions do nothing or return a neutral answer.
 * Reads use prepared read statements, while writes go through write transaction 1 and run one
 * prepared statement once per id. Where a function takes InTransaction, true makes it join the
 * transaction its caller has already opened.
 */
#include "items/core/item_rows_by_id.h"

#include "items/core/item_services.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

namespace {

QLatin1String editView(TItemType kind)
{
    return QLatin1String(ItemEditViews[kind]);
}

QLatin1String idField(TItemType kind)
{
    return QLatin1String(ItemIDFields[kind]);
}

// "<verb> <view> <rest>" with the view and id column of the kind filled in for %1 and %2.
QString kindSQL(const char *pattern, TItemType kind)
{
    return QString::fromLatin1(pattern).arg(editView(kind), idField(kind));
}

// The range test must come first because kind indexes the table. An empty view name marks a kind
// without rows here. The functions below ask this before kindSQL, which indexes unchecked.
bool hasEditView(TItemType kind)
{
    return kind < ItemTypeCount && *ItemEditViews[kind] != 0;
}

// Whether the select with the id in P0 finds a row.
bool rowExists(TDB &db, const QString &sql, qint64 id)
{
    TSQL *statement = db.PrepareReadSQL(sql);
    statement->Params()[0].SetAsInt64(id);
    statement->ExecQuery();
    const bool found = !statement->Eof();
    statement->Close();
    return found;
}

// Runs Sql once per id on write transaction 1 (already started by the caller): the id goes into
// the parameter at position idParam, the others are set by bind.
void runPerID(TDB &db, const QString &sql, const QList<qint64> &ids, int idParam = 0,
              const std::function<void(TIBXSQLDA &)> &bind = {})
{
    // Prepared once for the whole list. With more than one parameter, bind has to set every
    // position except idParam.
    TSQL *statement = db.PrepareWriteSQL(1, sql);
    for (qint64 id : ids) {
        TIBXSQLDA &params = statement->Params();
        params[idParam].SetAsInt64(id);
        // Calling an empty std::function throws, and statements with the id as their sole
        // parameter pass none.
        if (bind)
            bind(params);
        statement->ExecQuery();
    }
}

// One transaction around Work unless the caller holds one.
template <class F> void inTransaction(TDB &db, bool callerHolds, F &&work)
{
    // Commit is reached when work returns, even by an early return inside the lambda, but not when
    // it throws.
    TWriteTransaction transaction(db, 1, callerHolds);
    work();
    transaction.Commit();
}

} // namespace

int CountIDsOfType(const QString &IDs, TItemType Kind)
{
    int count = 0;
    for (qint64 id : ParseIDListStrict(IDs))
        if (ItemTypeOfID(id) == Kind)
            ++count;
    return count;
}

QString FilterIDsByType(const QStringList &IDs, TItemType Kind)
{
    QList<qint64> kept;
    // Joining first lets an entry be a comma list itself: {"5,6", "7"} is parsed as "5,6,7".
    // FilterCommaIDsByType relies on this when it passes its whole text as one entry.
    for (qint64 id : ParseIDListStrict(IDs.join(u',')))
        if (ItemTypeOfID(id) == Kind)
            kept << id;
    return IDListToText(kept);
}

QString FilterCommaIDsByType(const QString &IDs, TItemType Kind)
{
    return FilterIDsByType(QStringList{IDs}, Kind);
}

bool ItemExistsInDB(TDB &DB, qint64 ID)
{
    const TItemType kind = ItemTypeOfID(ID);
    if (!hasEditView(kind))
        return false;
    return rowExists(DB, kindSQL("select %2 from %1 where %2=:P0", kind), ID);
}

bool ItemIsInTrash(TDB &DB, qint64 ID)
{
    const TItemType kind = ItemTypeOfID(ID);
    if (kind == itMessage || !hasEditView(kind))
        return false;
    // Trashing writes Status=1 and restoring writes 0, so a positive value means trashed.
    return DB.ReadFieldAsInteger(kindSQL("select Status from %1 where %2=:P0", kind), ID) > 0;
}

// Maps ReadAccess to a status: 0 is private in every mode, -1 is public, and another value is
// custom in network mode but public outside it. Messages, kinds without a view and ids without a
// row count as public.
TItemStatus ReadItemStatus(TDB &DB, qint64 ID)
{
    const TItemType kind = ItemTypeOfID(ID);
    if (kind == itMessage || !hasEditView(kind))
        return isPublic;
    TSQL *sql = DB.PrepareReadSQL(kindSQL("select ReadAccess from %1 where %2=:P0", kind));
    sql->Params()[0].SetAsInt64(ID);
    sql->ExecQuery();
    if (sql->Eof()) {
        sql->Close();
        return isPublic;
    }
    const qint64 access = sql->Fields(0).AsInt64();
    sql->Close();
    if (access == 0)
        return isPrivate;
    if (access == -1 || !ItemUserRights().NetworkMode)
        return isPublic;
    return isCustom;
}

qint64 ReadItemParentID(TDB &DB, qint64 ID)
{
    const TItemType kind = ItemTypeOfID(ID);
    // Not every kind has a parent column; an empty name in the table means there is none, and the
    // answer is 0 without a query.
    if (!hasEditView(kind) || *ItemParentFields[kind] == 0)
        return 0;
    const QString sql = QStringLiteral("select %1 from %2 where %3=:P0")
                            .arg(QLatin1String(ItemParentFields[kind]), editView(kind), idField(kind));
    return DB.ReadFieldAsInt64(sql, ID);
}

bool ItemHasRecurrence(TDB &DB, qint64 ID)
{
    // RepeatInfo is looked up under the head of a series. Task T with idParent H is searched as H;
    // with idParent 0, or without a row, it is searched as T itself.
    qint64 id = ID;
    if (ItemTypeOfID(ID) == itTask) {
        TSQL *sql = DB.PrepareReadSQL(QStringLiteral("select idParent from TaskEditView where idTask=:P0"));
        sql->Params()[0].SetAsInt64(ID);
        sql->ExecQuery();
        if (!sql->Eof()) {
            // An occurrence of a series points to its head; a head or a single event to 0.
            const qint64 parent = sql->Fields(0).AsInt64();
            if (parent != 0)
                id = parent;
        }
        sql->Close();
    }
    return rowExists(DB, QStringLiteral("select idTask from RepeatInfo where idTask=:P0"), id);
}

int CountLiveItems(TDB &DB, TItemType Kind)
{
    if (!hasEditView(Kind))
        return 0;
    static constexpr TItemTypes trashKinds{itContact, itContGroup, itNote,      itTask,
                                           itToDo,    itNoteTab,   itPassEntry, itPassGroup};
    QString sql = kindSQL("select count(%2) from %1", Kind);
    // Kinds outside this set are counted whole, with no Status condition.
    if (trashKinds.contains(Kind))
        sql += QLatin1String(" where Status=0");
    // This can start with "and" because both contact kinds are in trashKinds, so the "where" is
    // already there. Taking either out of that set would break the statement.
    if (Kind == itContact || Kind == itContGroup)
        sql += QLatin1String(" and CollAdr=0");
    return DB.ReadFieldAsInteger(sql);
}

void TouchItem(TDB &DB, qint64 ID, bool InTransaction)
{
    const TItemType kind = ItemTypeOfID(ID);
    if (!hasEditView(kind))
        return;
    DB.ExecWriteSQL(1, kindSQL("update %1 set LastChanged=current_timestamp where %2=:P0", kind), ID,
                    InTransaction);
}

// Works on rows only: it neither calls DoDelete nor removes items from a loaded list. Every id is
// looked up in the view of Kind, so a mixed list should pass through FilterIDsByType first.
void HardDeleteItems(TDB &DB, const QString &IDs, TItemType Kind, bool InTransaction)
{
    const QList<qint64> ids = ParseIDListStrict(IDs);
    if (ids.isEmpty() || !hasEditView(Kind))
        return;
    inTransaction(DB, InTransaction,
                  [&] { runPerID(DB, kindSQL("delete from %1 where %2=:P0", Kind), ids); });
}

// The statement sets Status back and leaves Deleted and Path alone. It names just the given ids,
// so children trashed along with a parent must be listed too.
void RestoreItemsFromTrash(TDB &DB, const QString &IDs, TItemType Kind, bool InTransaction)
{
    const QList<qint64> ids = ParseIDListStrict(IDs);
    if (ids.isEmpty() || !hasEditView(Kind))
        return;
    inTransaction(DB, InTransaction,
                  [&] { runPerID(DB, kindSQL("update %1 set Status=0 where %2=:P0", Kind), ids); });
}

void StoreItemsStatus(TDB &DB, TItemType Kind, TItemStatus Status, const QString &IDs)
{
    const QList<qint64> ids = ParseIDListStrict(IDs);
    if (ids.isEmpty() || !hasEditView(Kind))
        return;
    inTransaction(DB, false, [&] {
        switch (Status) {
        case isPrivate:
            // The condition on the old value, here and in the cases below, keeps LastChanged
            // unchanged for rows that already have the wanted access.
            runPerID(DB,
                     kindSQL("update %1 set LastChanged=current_timestamp,ReadAccess=0 where %2=:P0 and "
                             "ReadAccess<>0",
                             Kind),
                     ids);
            break;
        case isCustom: {
            const qint64 access = qint64(ItemUserRights().NewItemAccess);
            // The id is P2 here, hence idParam 2; bind fills the new values P0 and P1 and the
            // compared values P3 and P4 with the same access.
            runPerID(DB,
                     kindSQL("update %1 set LastChanged=current_timestamp,ReadAccess=:P0,WriteAccess=:P1 "
                             "where %2=:P2 and (ReadAccess<>:P3 or WriteAccess<>:P4)",
                             Kind),
                     ids, 2, [access](TIBXSQLDA &p) {
                         for (int i : {0, 1, 3, 4})
                             p[i].SetAsInt64(access);
                     });
            break;
        }
        case isPublic:
            // Each column has its own statement and its own condition. A row with ReadAccess -1
            // and WriteAccess 0 is skipped by the first and made writable by the second.
            runPerID(DB,
                     kindSQL("update %1 set LastChanged=current_timestamp,ReadAccess=-1 where %2=:P0 and "
                             "ReadAccess<>-1",
                             Kind),
                     ids);
            runPerID(DB,
                     kindSQL("update %1 set LastChanged=current_timestamp,WriteAccess=-1 where %2=:P0 and "
                             "WriteAccess<>-1",
                             Kind),
                     ids);
            break;
        }
    });
}

void StoreItemsReadOnly(TDB &DB, TItemType Kind, bool ReadOnly, const QString &IDs)
{
    const QList<qint64> ids = ParseIDListStrict(IDs);
    if (ids.isEmpty() || !hasEditView(Kind))
        return;
    inTransaction(DB, false, [&] {
        if (ReadOnly) {
            runPerID(DB,
                     kindSQL("update %1 set LastChanged=current_timestamp,WriteAccess=0 where %2=:P0 and "
                             "WriteAccess<>0",
                             Kind),
                     ids);
            // Leaves the lambda only; inTransaction still commits the update above.
            return;
        }
        // Writers become the readers; a private item becomes writable for the current user.
        runPerID(
            DB,
            kindSQL("update %1 set LastChanged=current_timestamp,WriteAccess=ReadAccess where %2=:P0 and "
                    "ReadAccess<>0 and WriteAccess<>ReadAccess",
                    Kind),
            ids);
        // A row with ReadAccess 6 and WriteAccess 0 got 6 from the statement above and no longer
        // matches here. One with 0 in both was skipped there and now gets the mask.
        const qint64 mask = qint64(ItemUserRights().WriteMask);
        runPerID(DB,
                 kindSQL("update %1 set LastChanged=current_timestamp,WriteAccess=:P0 where %2=:P1 and "
                         "WriteAccess=0",
                         Kind),
                 ids, 1, [mask](TIBXSQLDA &p) { p[0].SetAsInt64(mask); });
    });
}

void StoreTaskAssignees(TDB &DB, qint64 idTask, const QStringList &ContactIDs, bool InTransaction)
{
    const QList<qint64> contacts = ParseIDListStrict(ContactIDs.join(u','));
    inTransaction(DB, InTransaction, [&] {
        // The last argument is true because inTransaction already has the transaction open; delete
        // and inserts belong to the same one.
        DB.ExecWriteSQL(1, QStringLiteral("delete from Assignees where idTask=:P0"), idTask, true);
        // An empty contact list is a valid request: the delete is still committed and the task
        // ends up with no assignees.
        if (contacts.isEmpty())
            return;
        TSQL *sql =
            DB.PrepareWriteSQL(1, QStringLiteral("insert into Assignees (idTask,idContact) values(:P0,:P1)"));
        for (qint64 contact : contacts) {
            sql->Params()[0].SetAsInt64(idTask);
            sql->Params()[1].SetAsInt64(contact);
            sql->ExecQuery();
        }
    });
}
