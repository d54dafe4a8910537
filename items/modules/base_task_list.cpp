/*
 * Fills one list with events and to-dos, from database rows or a clipboard stream, and refreshes
 * what the items share. The loads run a select and hand its rows to appendRows, which picks each
 * item's class from its id and lets the item read its own columns. LoadCategories follows once the
 * rows are in. Some loads empty the list first and others append, which matters when two are
 * called in a row. A linked calendar list calls back into this list through two handlers, so the
 * link is undone before this list goes.
 */
#include "items/modules/base_task_list.h"

#include "items/modules/base_task.h"
#include "items/modules/calendar_list.h"
#include "items/modules/event.h"
#include "items/core/id_lists.h"
#include "items/modules/todo.h"

#include "items/core/categories.h"
#include "items/core/item_stream.h"
#include "items/core/task_fields.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <unordered_map>

namespace {

// One kind byte and the smallest base record.
constexpr int MinListRecord = 1 + TQRVLItem::MinStreamRecordSize;

// The mixed loads name their columns by kind, because FLoadFields holds only those of the list's
// own ItemType.
QString eventColumns()
{
    return QLatin1String(ItemLoadFields[itTask]);
}

QString toDoColumns()
{
    return QLatin1String(ItemLoadFields[itToDo]);
}

} // namespace

TBaseTaskList::TBaseTaskList(TDB *DB, TItemType ItemType)
    : TQRVLItemList(DB, ItemType), FFields(std::make_unique<TTaskFieldList>(DB, ItemType))
{
    FLoadTable = QLatin1String(ItemFullViews[ItemType]);
    FLoadFields = QLatin1String(ItemLoadFields[ItemType]);
}

TBaseTaskList::~TBaseTaskList()
{
    // The items go before the definitions they read.
    Clear();
    // The handlers capture this list, so they are taken off while the calendar list still exists;
    // otherwise a later delete there would call into a destroyed object.
    if (FCalendars) {
        FCalendars->OnDelete = nullptr;
        FCalendars->OnClear = nullptr;
    }
}

TBaseTask *TBaseTaskList::Get(int Index) const
{
    // The cast is unchecked, so whatever is added to this list must derive from TBaseTask.
    return static_cast<TBaseTask *>(TQRVLItemList::Get(Index));
}

QString TBaseTaskList::selectFilter() const
{
    // A combined schedule list sets no filter of its own: it reads the live rows.
    return FSelectStr.isEmpty() ? QStringLiteral("Status=0") : FSelectStr;
}

void TBaseTaskList::dropCalendars()
{
    for (int i = 0; i < Count(); ++i)
        Get(i)->DropCalendar();
}

void TBaseTaskList::SetCalendars(TCalendarList *Value)
{
    // The old link is undone completely before the new one is made. Items drop their calendars
    // first, since those belong to the list being unlinked.
    if (FCalendars) {
        dropCalendars();
        // Handlers that point at this list must not outlive the link.
        FCalendars->OnDelete = nullptr;
        FCalendars->OnClear = nullptr;
    }
    FCalendars = Value;
    if (!FCalendars)
        return;
    FCalendars->OnDelete = [this](TQRVLItem *Deleted) {
        for (int i = 0; i < Count(); ++i)
            if (Get(i)->Calendar() == Deleted)
                Get(i)->DropCalendar();
    };
    FCalendars->OnClear = [this](TQRVLItemList *) { dropCalendars(); };
}

// Only itToDo gives a TToDo; every other kind gives a TTask. Callers with an unverified kind must
// check it first, as LoadFromStream does. The list owns the item, and the returned pointer is for
// filling it in.
TBaseTask *TBaseTaskList::AddNew(TItemType ItemType)
{
    if (ItemType == itToDo)
        return static_cast<TBaseTask *>(Add(std::make_unique<TToDo>(this)));
    return static_cast<TBaseTask *>(Add(std::make_unique<TTask>(this)));
}

void TBaseTaskList::LoadWhere(const QString &Condition, const std::function<void(TIBSQL &)> &Bind,
                              bool Replace)
{
    if (Replace)
        Clear();
    // FSelectStr is used as it stands, without the Status=0 fallback of selectFilter, so this
    // needs a list whose filter is set. Condition follows an "and", so it must not be empty
    // either, and an "or" in it needs its own brackets.
    TSQL *sql = DB()->PrepareReadSQL(
        QStringLiteral("select %1 from %2 where %3 and ").arg(FLoadFields, FLoadTable, FSelectStr) +
        Condition);
    if (Bind)
        Bind(*sql);
    sql->ExecQuery();
    LoadFromSQL(*sql);
}

void TBaseTaskList::appendRows(TIBSQL &Query)
{
    // A negative index means the select has no READACCESS column, and then no row is held back.
    // With the column, a mask of 0 marks a private row, which is passed over unless LoadPrivate is
    // on.
    const int readAccess = Query.FieldIndex(QStringLiteral("READACCESS"));
    while (!Query.Eof()) {
        if (LoadPrivate() || readAccess < 0 || Query.Fields(readAccess).AsInt64() != 0)
            AddNew(ItemTypeOfID(Query.Fields(0).AsInt64()))->LoadFromSQL(Query);
        Query.Next();
    }
    // Closed before returning, so that callers can prepare the next statement straight away, as
    // the id loops and the recursion in LoadChilds do.
    Query.Close();
}

void TBaseTaskList::LoadFromSQL(TIBSQL &Query)
{
    appendRows(Query);
    LoadCategories();
}

void TBaseTaskList::Load(const QString &ID)
{
    const QString ids = ValidatedIDList(ID);
    // Nothing to look up, so the list stays as it was.
    if (ids.isEmpty())
        return;
    // One text serves all ids and only the parameter changes. Items arrive in the order of the id
    // list.
    const QString text =
        QStringLiteral("select %1 from %2 where %3 and %4=:P0")
            .arg(FLoadFields, FLoadTable, selectFilter(), QLatin1String(ItemIDFields[ItemType()]));
    for (const QString &id : ids.split(u',')) {
        TSQL *sql = DB()->PrepareReadSQL(text);
        sql->Params()[0].SetAsInt64(id.toLongLong());
        sql->ExecQuery();
        appendRows(*sql);
    }
    LoadCategories();
}

// The outer loop runs over the kinds and the inner one over the ids. For ids event A, to-do B,
// event C the list therefore receives A, C, B.
void TBaseTaskList::Load(const QString &ID, TItemTypes ItemTypes)
{
    if (ID.isEmpty())
        return;
    const QString ids = ValidatedIDList(ID);
    struct Kind
    {
        TItemType type;
        QString text;
    };
    const QString filter = selectFilter();
    const Kind kinds[] = {
        {itTask,
         QStringLiteral("select %1 from TaskFullView where %2 and idTask=:P0").arg(eventColumns(), filter)},
        {itToDo, QStringLiteral("select %1 from ToDoFullView where %2 and idToDo=:P0 and ShowInSch=1")
                     .arg(toDoColumns(), filter)},
    };
    for (const Kind &kind : kinds) {
        if (!ItemTypes.contains(kind.type))
            continue;
        for (const QString &entry : ids.split(u',')) {
            const qint64 id = entry.toLongLong();
            // The id itself tells its kind, so no query is spent on looking for it in the other
            // kind's view.
            if (ItemTypeOfID(id) != kind.type)
                continue;
            TSQL *sql = DB()->PrepareReadSQL(kind.text);
            sql->Params()[0].SetAsInt64(id);
            sql->ExecQuery();
            appendRows(*sql);
        }
    }
    LoadCategories();
}

void TBaseTaskList::Load(TItemTypes ItemTypes)
{
    // Both kinds append below, so the list is emptied here once and not per kind. The Status=0
    // filter is written into the statements; FSelectStr plays no part.
    Clear();
    if (ItemTypes.contains(itTask))
        appendRows(*DB()->ExecReadSQL(
            QStringLiteral("select %1 from TaskFullView where Status=0").arg(eventColumns())));
    if (ItemTypes.contains(itToDo))
        appendRows(*DB()->ExecReadSQL(
            QStringLiteral("select %1 from ToDoFullView where Status=0 and ShowInSch=1").arg(toDoColumns())));
    LoadCategories();
}

void TBaseTaskList::LoadTimeInterval(TDateTime FromTime, TDateTime ToTime, TItemTypes ItemTypes)
{
    Clear();
    if (ItemTypes.contains(itTask)) {
        // "and" binds tighter than "or", so the second half of the bracket accepts only events
        // without duration. For a period from 11:00 to 12:00, an event from 10:00 to 11:00 is left
        // out, one from 11:00 to 11:00 is taken, and one starting at 12:00 is left out.
        TSQL *sql = DB()->PrepareReadSQL(
            QStringLiteral(
                "select %1 from TaskFullView where (EndTime>:P0 or EndTime=:P1 and EndTime=StartTime) and "
                "StartTime<:P2 and Status=0")
                .arg(eventColumns()));
        sql->Params()[0].SetAsDateTime(FromTime);
        sql->Params()[1].SetAsDateTime(FromTime);
        sql->Params()[2].SetAsDateTime(ToTime);
        sql->ExecQuery();
        appendRows(*sql);
    }
    if (ItemTypes.contains(itToDo)) {
        TSQL *sql =
            DB()->PrepareReadSQL(QStringLiteral("select %1 from ToDoFullView where (EndTime>:P0 or "
                                                "EndTime=:P1) and StartTime<:P2 and Status=0 and ShowInSch=1")
                                     .arg(toDoColumns()));
        sql->Params()[0].SetAsDateTime(FromTime);
        // Date-time 0 stands for "no end", so an open to-do is found whatever the start of the
        // period.
        sql->Params()[1].SetAsDateTime(0);
        sql->Params()[2].SetAsDateTime(ToTime);
        sql->ExecQuery();
        appendRows(*sql);
    }
    LoadCategories();
}

// Siblings come first, then the subtree of each in turn: if 1 has children 2 and 3, and 2 has
// child 4, the list receives 2, 3, 4.
void TBaseTaskList::LoadChilds(qint64 idParent, qint64 ExcludeID, bool Recursively)
{
    const QString id = QLatin1String(ItemIDFields[ItemType()]);
    const QString filter = selectFilter();
    TSQL *sql = DB()->PrepareReadSQL(
        QStringLiteral("select %1 from %2 where %3 and idParent=:P0 and %4<>:P1 order by StartTime,EndTime")
            .arg(FLoadFields, FLoadTable, filter, id));
    sql->Params()[0].SetAsInt64(idParent);
    sql->Params()[1].SetAsInt64(ExcludeID);
    sql->ExecQuery();
    // The range of this level is fixed before recursing. The deeper calls append behind it, and
    // going up to the live Count would visit their rows a second time.
    const int first = Count();
    appendRows(*sql);
    const int last = Count();
    if (Recursively)
        for (int i = first; i < last; ++i)
            // A row that names itself as its parent (a series head) has no children of its own here.
            if (Get(i)->idItem() != idParent)
                LoadChilds(Get(i)->idItem(), 0, true);
    LoadCategories();
}

// Categories are read once into a temporary list and copied into the items. An item with category
// id 0, or with an id that is not found, keeps what it has.
void TBaseTaskList::LoadCategories()
{
    if (Count() == 0)
        return;
    TCategoryList categories(DB());
    categories.Load(AllCategoryTypes);
    for (int i = 0; i < Count(); ++i) {
        TCategory &category = Get(i)->Category();
        if (category.idCategory() == 0)
            continue;
        if (const TCategory *found = categories.FindCategory(category.idCategory()))
            category.Assign(found, true);
    }
}

void TBaseTaskList::LoadParticipants()
{
    struct Wanted
    {
        TBaseTask *task;
        std::unique_ptr<TParticipantList> rows;
    };
    // By id; an item the list holds twice is read for its first copy, the other reads its own later.
    std::unordered_map<qint64, Wanted> wanted;
    QList<qint64> ids;
    for (int i = 0; i < Count(); ++i) {
        TBaseTask *task = Get(i);
        // Unstored items have no rows to read, and items that already have participants keep them.
        if (task->HasParticipants() || !task->IsStored() || wanted.count(task->idItem()) != 0)
            continue;
        wanted.emplace(task->idItem(), Wanted{task, std::make_unique<TParticipantList>(task)});
        ids << task->idItem();
    }
    if (ids.isEmpty())
        return;
    ReadRowsByIDBatches(*DB(),
                        QStringLiteral("select idItem,") +
                            QLatin1String(TParticipantList::ParticipantColumns) +
                            QStringLiteral(" from ParticipantView where idItem in (%1)"),
                        ids, [&wanted](TIBSQL &Row) {
                            // Column 0 is the idItem put in front of the participant columns, so
                            // the participant's own fields start at 1.
                            if (auto found = wanted.find(Row.Fields(0).AsInt64()); found != wanted.end())
                                found->second.rows->AddLoadedRow(Row, 1);
                        });
    // Only when every batch is in: a failed read leaves the items to read their own.
    for (auto &[id, entry] : wanted)
        entry.task->TakeLoadedParticipants(std::move(entry.rows));
}

// LoadFromStream reads in exactly this order: definitions, count, then a kind byte and a record
// for each item. A change here needs the same change there.
void TBaseTaskList::StoreToStream(QIODevice &Stream)
{
    FFields->StoreToStream(Stream);
    WriteStreamInt32(Stream, Count());
    for (int i = 0; i < Count(); ++i) {
        // The item's own kind: a pasted item's number need not say it (a foreign or zero id).
        WriteStreamInt8(Stream, qint8(Get(i)->ItemType()));
        Get(i)->StoreToStream(Stream);
    }
}

void TBaseTaskList::LoadFromStream(QIODevice &Stream)
{
    Clear();
    FFields->LoadFromStream(Stream);
    const qint32 count = ReadStreamCount(Stream, MinListRecord);
    for (qint32 i = 0; i < count; ++i) {
        const qint8 kind = ReadStreamInt8(Stream);
        // Checked before AddNew, which would turn an unknown kind into an event and read the
        // record with the wrong class. Items read before the error remain in the list.
        if (kind != itTask && kind != itToDo)
            throw EItemStreamError(QStringLiteral("Unknown schedule item kind %1").arg(kind));
        AddNew(TItemType(kind))->LoadFromStream(Stream);
    }
}
