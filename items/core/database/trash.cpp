/*
 * Lists trashed items or all items, and runs the bulk statements that count, delete and purge rows
 * across the item kinds. Both ways of listing fill TDeletedItem objects through the same code,
 * which reads columns by position, so the selects have to agree on the column order. Statement
 * texts are assembled from fixed tables of view and column names, while ids, day limits and
 * version counts are bound as parameters. The deletes run in write transaction 1. Attachment names
 * are not part of the listing; an item queries them when first asked.
 */
#include "items/core/trash.h"

#include "items/core/id_lists.h"
#include "items/core/item_services.h"
#include "items/core/kind_enabled.h"

#include "app/core/datetime_zone.h"
#include "app/tagtext/text_tags.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

namespace {

// The kinds of the all-items lists, in the order they are read, with their select (11 columns:
// kind, id, parent, Created, LastChanged, Deleted, subject, Path, ReadAccess, WriteAccess, one
// unused) and count. Events are special-cased for their occurrence rows; messages have no trash
// state and no access columns.
struct AllItemsKind
{
    TItemType kind;
    const char *select;
    const char *count;
};

// The number that opens each select is cast to TItemType when the row is read, so it must equal
// the value of the kind beside it. Messages select -1 for both access columns, which keeps them
// past the private filter in LoadFromSQL, as that drops 0.
const AllItemsKind AllItemsKinds[] = {
    {itContact,
     "select 0,idContact,0,Created,LastChanged,null,Subject,null,ReadAccess,WriteAccess,0 from "
     "ContactEditView",
     "select count(idContact) from ContactEditView"},
    {itContGroup,
     "select 1,idContact,idParent,Created,LastChanged,null,Subject,null,ReadAccess,WriteAccess,0 from "
     "GroupEditView",
     "select count(idContact) from GroupEditView"},
    {itNote,
     "select 2,idNote,idParent,Created,LastChanged,null,Title,null,ReadAccess,WriteAccess,0 from "
     "NoteEditView",
     "select count(idNote) from NoteEditView"},
    {itTask,
     "select 3,idTask,idParent,Created,LastChanged,null,Title,null,ReadAccess,WriteAccess,Repeating from "
     "TaskEditView",
     "select count(idTask) from TaskEditView"},
    {itToDo,
     "select 4,idToDo,idParent,Created,LastChanged,null,Title,null,ReadAccess,WriteAccess,0 from "
     "ToDoEditView",
     "select count(idToDo) from ToDoEditView"},
    {itNoteTab,
     "select 6,idNoteTab,idNote,Created,LastChanged,null,Name,null,ReadAccess,WriteAccess,0 from "
     "NoteTabEditView",
     "select count(idNoteTab) from NoteTabEditView"},
    {itMessage, "select 7,idMessage,0,Created,LastChanged,null,Subject,null,-1,-1,0 from MessageView",
     "select count(idMessage) from MessageView"},
    {itPassEntry,
     "select 10,idPassEntry,0,Created,LastChanged,null,Subject,null,ReadAccess,WriteAccess,0 from "
     "PassEntryEditView",
     "select count(idPassEntry) from PassEntryEditView"},
    {itPassGroup,
     "select 11,idPassGroup,idParent,Created,LastChanged,null,Subject,null,ReadAccess,WriteAccess,0 from "
     "PassGroupEditView",
     "select count(idPassGroup) from PassGroupEditView"},
};

// The views that carry a trash state, in the order the purge scripts visit them.
const char *const TrashViews[] = {"ContactEditView",   "GroupEditView",    "NoteEditView",
                                  "NoteTabEditView",   "TaskEditView",     "ToDoEditView",
                                  "PassEntryEditView", "PassGroupEditView"};

// The statement of one kind for Load and CountAllItems: the condition only where the kind has a
// trash state; events without their occurrences list series heads and single events only.
QString allItemsSQL(const AllItemsKind &k, const char *base, bool IncludeDeleted, bool IncludeOccurrences)
{
    // The base is either the select or the count of the kind, so loading and counting share one
    // set of conditions.
    QString sql = QLatin1String(base);
    if (k.kind == itMessage)
        return sql;
    // A series head has its own id as parent. With head 50 and occurrence 51, both with idParent
    // 50, only 50 passes; a single task passes through idParent=0.
    if (k.kind == itTask && !IncludeOccurrences)
        return sql + (IncludeDeleted ? QStringLiteral(" where (idParent=0 or idParent=idTask)")
                                     : QStringLiteral(" where Status=0 and (idParent=0 or idParent=idTask)"));
    return IncludeDeleted ? sql : sql + QStringLiteral(" where Status=0");
}

bool served(TItemTypes ItemTypes, TItemType kind)
{
    return ItemTypes.contains(kind) && ItemKindEnabled(kind);
}

} // namespace

// --- TDeletedItem ---

TItemStatus TDeletedItem::Status() const
{
    if (FReadAccess == 0)
        return isPrivate;
    if (FReadAccess == AccessEverybody)
        return isPublic;
    // A mask that is neither empty nor everybody counts as custom only in network mode; otherwise
    // it is shown as public.
    return ItemUserRights().NetworkMode ? isCustom : isPublic;
}

void TDeletedItem::LoadFromSQL(TIBSQL &Query)
{
    // The kind has to be read first, because the handling of the creation time and the subject
    // below depends on it.
    FItemType = TItemType(Query.Fields(0).AsInteger());
    FidItem = Query.Fields(1).AsInt64();
    FidParent = Query.Fields(2).AsInt64();
    FCreated = Query.Fields(3).AsDateTime();
    if (FItemType == itMessage)
        FCreated = qrvl::UTCToLocalTime(FCreated);
    // A null date becomes 0, which is how a row from the all-items selects shows that it has no
    // deletion time.
    FLastChanged = Query.Fields(4).IsNull() ? 0 : Query.Fields(4).AsDateTime();
    FDeleted = Query.Fields(5).IsNull() ? 0 : Query.Fields(5).AsDateTime();
    FSubject = Query.Fields(6).AsUTF8String();
    if (FItemType == itNote || FItemType == itTask || FItemType == itToDo)
        FSubject = TagTextToPlainText(FSubject);
    FPath = Query.Fields(7).AsUTF8String();
    // More than nine columns means that index 9 exists. Narrower rows leave both access values
    // untouched. The cast turns the -1 of messages into a mask with all 64 bits set.
    if (Query.FieldCount() > 9) {
        FReadAccess = quint64(Query.Fields(8).AsInt64());
        FWriteAccess = quint64(Query.Fields(9).AsInt64());
    }
}

// Runs the query on the first call only. The flag, not the text, tells whether it ran, so an item
// without attachments is not queried again.
const QString &TDeletedItem::AttachmentNames()
{
    if (!FAttNamesLoaded)
        LoadAttachmentNames();
    return FAttachmentNames;
}

void TDeletedItem::LoadAttachmentNames()
{
    FAttachmentNames.clear();
    TDB *db = FList->DB();
    TSQL *sql =
        db->PrepareReadSQL(QStringLiteral("select FileName from AttachmentNameView where idParent=:P0"));
    // The occurrences of a series share the files of their series head.
    sql->Params()[0].SetAsInt64(FItemType == itTask && FidParent != 0 ? FidParent : FidItem);
    sql->ExecQuery();
    while (!sql->Eof()) {
        const QString fileName = sql->Fields(0).AsUTF8String();
        const bool inlinePart = fileName.startsWith(QLatin1String("cid:"));
        // Inline parts of messages are left out. For other kinds the name after the bar is used:
        // "cid:x1|logo.png" gives "logo.png", and an inline entry without a bar is dropped.
        if (!(inlinePart && FItemType == itMessage)) {
            QString name = fileName;
            if (inlinePart) {
                const qsizetype bar = fileName.indexOf(u'|');
                name = bar < 0 ? QString() : fileName.mid(bar + 1);
            }
            if (!name.isEmpty()) {
                if (!FAttachmentNames.isEmpty())
                    FAttachmentNames += QStringLiteral(", ");
                FAttachmentNames += name;
            }
        }
        sql->Next();
    }
    sql->Close();
    // Set last, so that an exception while reading lets the next call start over from an empty
    // text.
    FAttNamesLoaded = true;
}

// --- TDeletedItemList ---

TDeletedItemList::~TDeletedItemList() = default;

// Order holds the old index for each new position: {2,0,1} turns a,b,c into c,a,b. It must name
// every index exactly once, since an item is moved out on first use and a repeated index would put
// a null pointer into the list. The assertion checks the size only, and only in debug builds.
void TDeletedItemList::Reorder(const std::vector<int> &Order)
{
    Q_ASSERT(Order.size() == m_items.size());
    std::vector<std::unique_ptr<TDeletedItem>> ordered;
    ordered.reserve(m_items.size());
    for (int from : Order)
        ordered.push_back(std::move(m_items[size_t(from)]));
    m_items = std::move(ordered);
}

void TDeletedItemList::LoadAll()
{
    Clear();
    LoadFromSQL(*FDB->ExecReadSQL(QStringLiteral("select * from TrashView")));
}

// Unlike LoadAll this does not clear the list, so the item is appended, and loading the same id
// twice gives two entries.
void TDeletedItemList::Load(qint64 idItem)
{
    TSQL *sql = FDB->PrepareReadSQL(QStringLiteral("select * from TrashView where idItem=:P0"));
    sql->Params()[0].SetAsInt64(idItem);
    sql->ExecQuery();
    LoadFromSQL(*sql);
}

void TDeletedItemList::LoadFromSQL(TIBSQL &Query)
{
    // With fewer than nine columns there is no index 8 to test, so the private filter does not
    // apply to such a result.
    const int columns = Query.FieldCount();
    while (!Query.Eof()) {
        // Column 8 is ReadAccess in the all-items selects (0: private) and the editor in the trash.
        if (FLoadPrivate || columns < 9 || Query.Fields(8).AsInt64() != 0) {
            auto item = std::make_unique<TDeletedItem>(this);
            item->LoadFromSQL(Query);
            m_items.push_back(std::move(item));
        }
        Query.Next();
    }
    Query.Close();
}

// --- TAllItemList ---

void TAllItemList::Load(TItemTypes ItemTypes, bool IncludeDeleted, bool IncludeOccurrences)
{
    // Cleared once here, because LoadFromSQL appends; the kinds end up in the order of
    // AllItemsKinds.
    Clear();
    for (const AllItemsKind &k : AllItemsKinds)
        if (served(ItemTypes, k.kind))
            LoadFromSQL(*DB()->ExecReadSQL(allItemsSQL(k, k.select, IncludeDeleted, IncludeOccurrences)));
}

// Derives the kind from the id and queries that kind's view alone. The row is appended to what the
// list already holds. A disabled kind, or one without an entry in AllItemsKinds, adds nothing and
// raises no error.
void TAllItemList::LoadByID(qint64 ID, bool IncludeDeleted)
{
    const TItemType kind = ItemTypeOfID(ID);
    for (const AllItemsKind &k : AllItemsKinds) {
        if (k.kind != kind || !ItemKindEnabled(kind))
            continue;
        QString text = QLatin1String(k.select) + QStringLiteral(" where ") +
                       QLatin1String(ItemIDFields[kind]) + QStringLiteral("=:P0");
        // MessageView is read without a Status condition here too, as in allItemsSQL.
        if (!IncludeDeleted && kind != itMessage)
            text += QStringLiteral(" and Status=0");
        TSQL *sql = DB()->PrepareReadSQL(text);
        sql->Params()[0].SetAsInt64(ID);
        sql->ExecQuery();
        LoadFromSQL(*sql);
        return;
    }
}

// --- database-wide operations ---

qint64 CountAllItems(TDB *DB, TItemTypes ItemTypes, bool IncludeDeleted, bool IncludeOccurrences)
{
    // The private filter works on rows while they are read and has no part in this count, so the
    // total can exceed what a list with FLoadPrivate off would load.
    qint64 count = 0;
    for (const AllItemsKind &k : AllItemsKinds)
        if (served(ItemTypes, k.kind))
            count += DB->ReadFieldAsInt64(allItemsSQL(k, k.count, IncludeDeleted, IncludeOccurrences));
    return count;
}

namespace {

// Tries every id in the view of every requested kind; the ids are not sorted by kind first, so
// three ids and two kinds run six deletes. Condition directly follows the id parameter and
// therefore has to begin with a space.
void trashDeleteRows(TDB *DB, const QString &IDs, TItemTypes ItemTypes, bool InTransaction,
                     const char *Condition)
{
    const QList<qint64> ids = ParseIDList(IDs);
    if (ids.isEmpty())
        return;
    for (int k = 0; k < ItemTypeCount; ++k) {
        const TItemType kind = TItemType(k);
        // An empty view name marks a kind that has no edit view, and so nothing to delete from.
        if (!ItemTypes.contains(kind) || !*ItemEditViews[kind])
            continue;
        // One transaction per kind: if the caller has none open, a failure in a later kind leaves
        // the deletes of the earlier kinds committed.
        TWriteTransaction transaction(*DB, 1, InTransaction);
        TSQL *sql =
            DB->PrepareWriteSQL(1, QStringLiteral("delete from %1 where %2=:P0%3")
                                       .arg(QLatin1String(ItemEditViews[kind]),
                                            QLatin1String(ItemIDFields[kind]), QLatin1String(Condition)));
        for (qint64 id : ids) {
            sql->Params()[0].SetAsInt64(id);
            sql->ExecQuery();
        }
        transaction.Commit();
    }
}

} // namespace

// Deletes whatever the Status is, so a row restored since the ids were collected goes as well.
void DeleteTrashedRows(TDB *DB, const QString &IDs, TItemTypes ItemTypes, bool InTransaction)
{
    trashDeleteRows(DB, IDs, ItemTypes, InTransaction, "");
}

// The Status condition spares rows that were restored after the ids were collected.
void DeleteRowsStillInTrash(TDB *DB, const QString &IDs, TItemTypes ItemTypes, bool InTransaction)
{
    trashDeleteRows(DB, IDs, ItemTypes, InTransaction, " and Status=1");
}

namespace {

// One statement per trash view in one transaction; the first failure raises with nothing
// committed.
void purgeTrash(TDB *DB, const QString &Condition, const int *Days)
{
    TWriteTransaction transaction(*DB, 1);
    for (const char *view : TrashViews) {
        const QString text = QStringLiteral("delete from ") + QLatin1String(view) + Condition;
        // Days is null when Condition has no parameter. The negative sign makes dateadd go back in
        // time: 30 is bound as -30.
        if (Days)
            DB->ExecWriteSQL(1, text, -*Days, true);
        else
            DB->ExecWriteSQL(1, text, true);
    }
    transaction.Commit();
}

} // namespace

// Zero or a negative number purges nothing. With 30, rows deleted more than 30 days ago go; a row
// whose Deleted is null never meets the comparison and stays.
void PurgeTrashOlderThan(TDB *DB, int Days)
{
    if (Days > 0)
        purgeTrash(DB, QStringLiteral(" where Status=1 and Deleted<dateadd(:P0 day to current_timestamp)"),
                   &Days);
}

void PurgeAllDeletedItems(TDB *DB)
{
    purgeTrash(DB, QStringLiteral(" where Status=1"), nullptr);
}

// USER is the name of the connected database user. If Users has no such name, the subselect gives
// null and no row matches.
void EmptyUserTrash(TDB *DB)
{
    purgeTrash(DB, QStringLiteral(" where Status=1 and idEditor=(select idUser from Users where Name=USER)"),
               nullptr);
}

qint64 CountHistoryVersions(TDB *DB)
{
    qint64 count = 0;
    for (int k = 0; k < ItemTypeCount; ++k)
        if (*ItemHistViews[k])
            count += DB->ReadFieldAsInt64(QStringLiteral("select count(idHistory) from ") +
                                          QLatin1String(ItemHistViews[k]));
    return count;
}

// Days limits the age and Count the number of versions per item. Both at 0 remove the whole
// history; if just one is positive, that limit alone applies; if both are, a version must satisfy
// both to stay. All views share one transaction.
void PruneItemHistory(TDB *DB, int Days, int Count)
{
    TWriteTransaction transaction(*DB, 1);
    for (int k = 0; k < ItemTypeCount; ++k) {
        if (!*ItemHistViews[k])
            continue;
        const QString view = QLatin1String(ItemHistViews[k]);
        if (Days == 0 && Count == 0) {
            DB->ExecWriteSQL(1, QStringLiteral("delete from ") + view, true);
            continue;
        }
        if (Days > 0)
            DB->ExecWriteSQL(
                1,
                QStringLiteral("delete from %1 where LastChanged<dateadd(:P0 day to current_timestamp)")
                    .arg(view),
                -Days, true);
        // Per item: a version goes when the item has Count newer ones. Counting over the whole view
        // instead would let a busy item push every other item's history out.
        if (Count > 0) {
            const QString id = QLatin1String(ItemIDFields[k]);
            // Newer means a higher idHistory, not a later LastChanged. With Count 2 and versions
            // 5, 8 and 9 of one item, 5 has two newer ones and goes, while 8 has one and 9 none,
            // so they stay.
            DB->ExecWriteSQL(
                1,
                QStringLiteral("delete from %1 H where (select count(*) from %1 N where N.%2=H.%2 and "
                               "N.idHistory>H.idHistory)>=:P0")
                    .arg(view, id),
                Count, true);
        }
    }
    transaction.Commit();
}
