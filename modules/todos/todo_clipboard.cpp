// Copy and paste of to-dos through the clipboard.

#include "modules/todos/todo_clipboard.h"

#include "app/utils/undo_stack.h"
#include "app/widgets/clipboard.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/categories.h"
#include "items/core/item_stream.h"
#include "items/core/item_types.h"
#include "items/core/undo_database.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

#include <QBuffer>
#include <QHash>
#include <QSet>

#include <cmath>
#include <memory>

namespace {

// A subscription's categories belong to the calendar it mirrors, not to the user's database.
void dropSubscriptionCategories(TToDoList &ToDos, TToDoListInfoList &Lists)
{
    for (int i = 0; i < ToDos.Count(); ++i) {
        TToDo *toDo = ToDos.Get(i);
        auto *list = dynamic_cast<TTreeInfo *>(Lists.FindItem(toDo->idList()));
        if (list && list->IsSubscription())
            toDo->Category().SetidCategory(0);
    }
}

double timeOfDay(TDateTime Value)
{
    return Value - std::floor(Value);
}

// The to-dos of the stream whose ids lie in the trash: a cut sent them there.
QSet<qint64> trashedToDos(TDB *DB, const QList<qint64> &IDs)
{
    QSet<qint64> trashed;
    for (qint64 id : IDs)
        if (DB->ReadFieldAsInteger(
                QStringLiteral("select count(*) from ToDoEditView where idToDo=:P0 and Status=1"), id) > 0)
            trashed.insert(id);
    return trashed;
}

// The stream's to-dos as written, every one a to-do under an id of its own; anything else is
// damaged or hostile data.
void checkStreamToDos(TToDoList &Read)
{
    QSet<qint64> ids;
    for (int i = 0; i < Read.Count(); ++i) {
        TQRVLItem *item = Read.TQRVLItemList::Get(i);
        const qint64 id = item->idItem();
        auto *toDo = dynamic_cast<TToDo *>(item);
        if (!toDo || id <= 0 || ItemTypeOfID(id) != itToDo || ids.contains(id))
            throw EItemStreamError(QStringLiteral("to-do stream"));
        ids.insert(id);
    }
}

} // namespace

void MovePastedToDoDates(TDateTime &Start, TDateTime &End, TDateTime Day, bool ByStart)
{
    Day = std::floor(Day);
    const bool hasDuration = Start != 0 && End != 0;
    const TDateTime duration = hasDuration ? End - Start : 0;
    if (ByStart) {
        if (Start == 0)
            return;
        Start = Day + timeOfDay(Start);
        if (hasDuration)
            End = Start + duration;
        return;
    }
    if (End == 0)
        return;
    // A whole-day due date is the midnight that ends its day, so the pasted one ends after Day.
    End = timeOfDay(End) == 0 ? Day + 1 : Day + timeOfDay(End);
    if (hasDuration)
        Start = End - duration;
}

bool CopyToDosToClipboard(TDB *DB, const QString &TextIDs, const QString &StreamIDs)
{
    if (TextIDs.isEmpty() && StreamIDs.isEmpty())
        return false;
    TToDoListInfoList lists(DB);
    lists.Load();
    TToDoList toDos(DB, false);
    toDos.Load(TextIDs);
    toDos.LoadAssignees();
    dropSubscriptionCategories(toDos, lists);
    if (!PutTextOnClipboard(toDos.FullText(), true))
        return false;

    toDos.Clear();
    toDos.Load(StreamIDs);
    toDos.SortByLevel(false);
    for (int i = 0; i < toDos.Count(); ++i)
        LoadAttachments(toDos.Get(i)->Attachments(), true);
    toDos.LoadAssignees();
    toDos.LoadNonTextLinks();
    dropSubscriptionCategories(toDos, lists);
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    toDos.StoreToStream(stream);
    return PutStreamOnClipboard(stream.data(), ToDoClipboardFormat, false);
}

QStringList PasteToDosFromClipboard(qint32 ListID, qint64 ParentID, TDateTime Date, bool ByStart,
                                    TCategoryList &Categories, TUndoStack *UndoStack)
{
    QByteArray stream;
    if (!GetClipboardStream(stream, ToDoClipboardFormat))
        return {};
    return PasteToDosStream(stream, ListID, ParentID, Date, ByStart, Categories, UndoStack);
}

QStringList PasteToDosStream(const QByteArray &Stream, qint32 ListID, qint64 ParentID, TDateTime Date,
                             bool ByStart, TCategoryList &Categories, TUndoStack *UndoStack)
{
    TDB *db = Categories.DB();
    // The ids as written: the list's own paste reader would give every stored one a new id, but
    // those lying in the trash come back under their old ids so that links to them keep working.
    TToDoList pasted(db, false);
    {
        QBuffer buffer;
        buffer.setData(Stream);
        buffer.open(QIODevice::ReadOnly);
        pasted.TBaseTaskList::LoadFromStream(buffer);
    }
    if (pasted.Count() == 0)
        return {};
    checkStreamToDos(pasted);

    QList<qint64> writtenIDs;
    for (int i = 0; i < pasted.Count(); ++i)
        writtenIDs << pasted.Get(i)->idItem();
    const QSet<qint64> trashed = trashedToDos(db, writtenIDs);

    // Every other to-do gets a new id, the sub-to-dos following: live originals stay as they are,
    // and an id the user cannot see (another user's private row, a row of another database) must
    // not make the insert clash with it.
    QHash<qint64, qint64> renamed;
    for (int i = 0; i < pasted.Count(); ++i) {
        TToDo *toDo = pasted.Get(i);
        const qint64 oldID = toDo->idItem();
        if (trashed.contains(oldID))
            continue;
        renamed.insert(oldID, TToDoList::RenewToDoIdentity(*toDo));
    }
    QSet<qint64> pastedIDs;
    for (int i = 0; i < pasted.Count(); ++i)
        pastedIDs << pasted.Get(i)->idItem();

    Categories.Load(TCategoryTypes{ctCategory});
    const quint64 access = ReadToDoListAccess(*db, ListID);
    QStringList newIDs;
    for (int i = 0; i < pasted.Count(); ++i) {
        TToDo *toDo = pasted.Get(i);
        newIDs << QString::number(toDo->idItem());
        qint64 parent = renamed.value(toDo->idParent(), toDo->idParent());
        if (parent <= 0 || !pastedIDs.contains(parent))
            parent = ParentID;

        // Only a plain category under a positive id comes along; the stream cannot hand a
        // subscription's or a shared calendar's category to the user's own to-dos.
        TCategory &category = toDo->Category();
        if (category.idCategory() <= 0 || category.CategoryType() != ctCategory)
            category.SetidCategory(0);
        else if (!Categories.FindCategory(category.idCategory())) {
            if (CanEditCategories())
                Categories.AddCategory(category);
            else
                category.SetidCategory(0);
        }

        // The target list's access, never masks from the stream: a pasted to-do is the user's own.
        toDo->LoadBaseFields(parent, access, access, db->UserID());
        toDo->SetidList(ListID);
        if (Date != 0) {
            TDateTime start = toDo->StartTime();
            TDateTime end = toDo->EndTime();
            MovePastedToDoDates(start, end, Date, ByStart);
            toDo->SetStartTime(start);
            toDo->SetEndTime(end);
        }
        toDo->SetModified(true);
    }

    // The restored rows keep what the trash holds (attachments, reminders, links); they only take
    // their new place, access and dates.
    TToDoList restored(db, false);
    for (int i = pasted.Count() - 1; i >= 0; --i)
        if (trashed.contains(pasted.Get(i)->idItem())) {
            restored.AddNew()->Assign(*pasted.Get(i), true);
            pasted.Delete(i);
        }

    {
        TWriteTransaction transaction(*db, 1);
        Categories.Store(true);
        TSQL *restore = db->PrepareWriteSQL(
            1, QStringLiteral("update ToDoEditView set Status=0,idList=:P0,idParent=:P1,ReadAccess=:P2,"
                              "WriteAccess=:P3,StartTime=:P4,EndTime=:P5 where idToDo=:P6 and Status=1"));
        for (int i = 0; i < restored.Count(); ++i) {
            TToDo *toDo = restored.Get(i);
            restore->Params()[0].SetAsInteger(ListID);
            restore->Params()[1].SetAsInt64(toDo->idParent());
            restore->Params()[2].SetAsInt64(qint64(access));
            restore->Params()[3].SetAsInt64(qint64(access));
            restore->Params()[4].SetAsDateTime(toDo->StartTime());
            restore->Params()[5].SetAsDateTime(toDo->EndTime());
            restore->Params()[6].SetAsInt64(toDo->idItem());
            restore->ExecQuery();
        }
        pasted.Store(true);
        transaction.Commit();
    }

    if (auto *undo = static_cast<TItemUndoStack *>(UndoStack)) {
        for (int i = 0; i < restored.Count(); ++i) {
            TToDo *back = pasted.AddNew();
            back->Assign(*restored.Get(i), true);
            back->SetIsStored(true);
        }
        undo->AddItems(newIDs.join(u','), pasted, iaAdd);
    }
    return newIDs;
}
