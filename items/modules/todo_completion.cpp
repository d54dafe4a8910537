#include "items/modules/todo_completion.h"

#include "app/core/datetime.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/id_lists.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

#include <QList>
#include <QSet>

#include <algorithm>

namespace {

// The walks read ids only; the to-dos themselves are loaded once at the end. Within an account the
// rows of its lists alone count, as a load of the whole account would have it.
const QString accountCondition =
    QStringLiteral(" and idList in(select idToDoList from ToDoListEditView where idAccount=:P1)");

QString walkSQL(const char *Text, int AccountID)
{
    QString sql = QLatin1String(Text);
    if (AccountID != 0)
        sql += accountCondition;
    return sql;
}

QList<qint64> readIDs(TDB &DB, const QString &SQLText, qint64 Param, int AccountID)
{
    TSQL *sql = DB.PrepareReadSQL(SQLText);
    sql->Params()[0].SetAsInt64(Param);
    if (AccountID != 0)
        sql->Params()[1].SetAsInteger(AccountID);
    sql->ExecQuery();
    QList<qint64> result;
    while (!sql->Eof()) {
        result << sql->Fields(0).AsInt64();
        sql->Next();
    }
    sql->Close();
    return result;
}

// The ids a completion change can touch: the listed live to-dos, all their descendants and, when
// parents follow their children, every ancestor with all of its children, so that each parent
// works out its mean over the same rows it would see with the whole account loaded.
class TCompletionScope
{
public:
    TCompletionScope(TDB &DB, int AccountID)
        : FDB(DB), FAccountID(AccountID),
          FRowSQL(walkSQL("select idParent from ToDoEditView where Status=0 and idToDo=:P0", AccountID)),
          FChildSQL(walkSQL("select idToDo from ToDoEditView where Status=0 and idParent=:P0", AccountID))
    {
    }

    // False when the to-do is not a live row (of the account).
    bool AddListed(qint64 ID, bool WithDescendants, bool WithAncestors)
    {
        const QList<qint64> parent = readIDs(FDB, FRowSQL, ID, FAccountID);
        if (parent.isEmpty())
            return false;
        add(ID);
        if (WithDescendants)
            addDescendants(ID);
        if (WithAncestors)
            addAncestors(parent.first());
        return true;
    }

    QString IDs() const
    {
        QStringList ids;
        for (qint64 id : FOrder)
            ids << QString::number(id);
        return ids.join(u',');
    }
    bool Contains(qint64 ID) const { return FIDs.contains(ID); }

private:
    bool add(qint64 ID)
    {
        if (FIDs.contains(ID))
            return false;
        FIDs.insert(ID);
        FOrder << ID;
        return true;
    }
    void addDescendants(qint64 ID)
    {
        QList<qint64> pending{ID};
        while (!pending.isEmpty()) {
            const qint64 parent = pending.takeLast();
            if (FWalked.contains(parent))
                continue;
            FWalked.insert(parent);
            for (qint64 child : readIDs(FDB, FChildSQL, parent, FAccountID))
                // A row naming itself as its parent has no children of its own.
                if (child != parent) {
                    add(child);
                    pending << child;
                }
        }
    }
    void addAncestors(qint64 ParentID)
    {
        QSet<qint64> seen;
        while (ParentID != 0 && !seen.contains(ParentID)) {
            seen.insert(ParentID);
            const QList<qint64> grandParent = readIDs(FDB, FRowSQL, ParentID, FAccountID);
            if (grandParent.isEmpty())
                return;
            add(ParentID);
            // The siblings count in the parent's mean; their own sub-to-dos do not.
            if (!FChildrenRead.contains(ParentID)) {
                FChildrenRead.insert(ParentID);
                for (qint64 child : readIDs(FDB, FChildSQL, ParentID, FAccountID))
                    if (child != ParentID)
                        add(child);
            }
            ParentID = grandParent.first() == ParentID ? 0 : grandParent.first();
        }
    }

    TDB &FDB;
    int FAccountID;
    QString FRowSQL;
    QString FChildSQL;
    QSet<qint64> FIDs;
    QList<qint64> FOrder;
    QSet<qint64> FWalked;
    QSet<qint64> FChildrenRead;
};

// The old completed to-dos the purge looks at besides the ones loaded already.
void loadPurgeCandidates(TDB &DB, TToDoList &List, int AccountID)
{
    const int days = ToDoSettings().DeleteCompletedDaysAfter;
    if (days < 0)
        return;
    QString text = QStringLiteral(
        "select idToDo from ToDoEditView where Status=0 and Completion>=100 and Completed<=:P0");
    if (AccountID != 0)
        text += accountCondition;
    TSQL *sql = DB.PrepareReadSQL(text);
    sql->Params()[0].SetAsDateTime(NowDateTime() - days);
    if (AccountID != 0)
        sql->Params()[1].SetAsInteger(AccountID);
    sql->ExecQuery();
    QStringList ids;
    while (!sql->Eof()) {
        const qint64 id = sql->Fields(0).AsInt64();
        if (!List.FindItem(id))
            ids << QString::number(id);
        sql->Next();
    }
    sql->Close();
    if (!ids.isEmpty())
        List.Load(ids.join(u','));
}

} // namespace

void SetToDosCompletion(TDB &DB, const QString &IDs, int Completion, int AccountID)
{
    const QString ids = ValidatedIDList(IDs);
    if (ids.isEmpty())
        return;
    const bool parentsFollow = ToDoSettings().CalcParentCompletion == 1;
    const int value = std::clamp(Completion, -1, 100);
    // Only none, 0 and done pass down to the sub-to-dos.
    const bool down = value == 100 || value == 0 || value == -1;
    // Without parents following, the account does not narrow the listed to-dos.
    const int account = parentsFollow ? AccountID : 0;
    TCompletionScope scope(DB, account);
    QSet<qint64> listed;
    for (const QString &id : ids.split(u',', Qt::SkipEmptyParts))
        if (scope.AddListed(id.toLongLong(), down, parentsFollow))
            listed.insert(id.toLongLong());
    if (listed.isEmpty())
        return;

    TToDoList list(&DB, false);
    list.Load(scope.IDs());
    // Collected first: a setter recomputes parents and passes values down to other loaded rows.
    QList<TToDo *> targets;
    for (int i = 0; i < list.Count(); ++i)
        if (listed.contains(list.Get(i)->idItem()))
            targets << list.Get(i);
    for (TToDo *toDo : targets)
        if (toDo->Completion() != value)
            toDo->SetCompletion(value);
    bool changed = false;
    for (int i = 0; i < list.Count() && !changed; ++i)
        changed = list.Get(i)->Modified();
    if (!changed)
        return;

    TWriteTransaction transaction(DB, 1);
    list.Store(true);
    if (value == 100) {
        // The whole account's (or database's) old completed to-dos go, as a full load would purge.
        if (parentsFollow)
            loadPurgeCandidates(DB, list, AccountID);
        list.DeleteCompletedToDos(true);
    }
    transaction.Commit();
}
