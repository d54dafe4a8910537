/*
 * Lists the stored versions of an item and puts a chosen one back over the live row. Load derives
 * the kind from the id, builds the select from tables indexed by that kind, and passes the result
 * to LoadRows, which creates the entries. Restore on an entry copies that version's columns into
 * the edit view through a merge, then deletes the version. A kind with an empty history view name
 * has no history, and both paths leave the database alone.
 */
#include "items/core/item_history.h"

#include "app/tagtext/text_tags.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QStringList>

// Indexed by TItemType, so the order of the entries must follow that enum. Each name becomes
// C.name=H.name in the merge of Restore and therefore has to exist in both the edit view and the
// history view of its kind.
const char *const ItemHistStoreFields[ItemTypeCount] = {
    "idContact,Subject,FieldsData,ReadAccess,WriteAccess,FieldsData2,Tags,Picture",
    "idContact,Subject,FieldsData,ReadAccess,WriteAccess,FieldsData2,Tags",
    "idNote,Title,IconIndex,ReadAccess,WriteAccess,Tags",
    "idTask,StartTime,EndTime,Title,Location,Text,Priority,Completion,Exclusive,Repeating,AllDay,Completed,"
    "Category,idEditor,ReadAccess,WriteAccess,Text2,Tags,Calendar",
    "idToDo,Title,Text,StartTime,EndTime,Location,Priority,Completion,Completed,Category,ShowInSch,"
    "ReadAccess,"
    "WriteAccess,Text2,Tags,FieldsData,FieldsData2,Floating",
    "",
    "idNoteTab,Name,Text,FormatedText,Color,ReadAccess,WriteAccess,Text2,BackColor",
    "",
    "",
    "",
    "idPassEntry,Subject,FieldsData,ReadAccess,WriteAccess,FieldsData2,Tags,IconIndex",
    "",
    "",
    "",
    "",
    "",
    "",
    ""};

// Turns "idNote,Title" into ",C.idNote=H.idNote,C.Title=H.Title". The leading comma is wanted: the
// result is appended straight after "LastChanged=current_timestamp". An empty list gives an empty
// string, which leaves that statement valid.
QString MergeSetList(const QString &Fields)
{
    QString result;
    for (const QString &field : Fields.split(u',', Qt::SkipEmptyParts)) {
        const QString c = field.trimmed();
        result += QStringLiteral(",C.") + c + QStringLiteral("=H.") + c;
    }
    return result;
}

// --- THistoryList ---

THistoryItem *THistoryList::AddNew()
{
    m_items.push_back(std::make_unique<THistoryItem>(this));
    return m_items.back().get();
}

void THistoryList::Load(qint64 idItem)
{
    const TItemType kind = ItemTypeOfID(idItem);
    if (!*ItemHistViews[kind]) {
        Clear();
        return;
    }
    // LoadRows reads by position, so both selects deliver five columns in the same order, with
    // null standing in for the page name. The left join gives a note version one row per stored
    // page, all with the same idHistory, and still one row when it has no pages. View and column
    // names cannot be bound as parameters, so they are put into the text.
    const QString text =
        kind == itNote
            ? QStringLiteral(
                  "select N.idHistory,N.LastChanged,N.idEditor,N.Title,T.Name from HistNoteView N left "
                  "join HistNoteTabView T on N.idHistory=T.idNoteHistory where N.idNote=:P0 order by "
                  "N.idHistory desc")
            : QStringLiteral("select idHistory,LastChanged,idEditor,%1,null from %2 where %3=:P0 order by "
                             "idHistory desc")
                  .arg(QLatin1String(ItemSubjectFields[kind]), QLatin1String(ItemHistViews[kind]),
                       QLatin1String(ItemIDFields[kind]));
    TSQL *sql = FDB->PrepareReadSQL(text);
    sql->Params()[0].SetAsInt64(idItem);
    sql->ExecQuery();
    LoadRows(*sql);
}

void THistoryList::LoadRows(TIBSQL &Query)
{
    Clear();
    while (!Query.Eof()) {
        THistoryItem *item = AddNew();
        item->idHistory = Query.Fields(0).AsInteger();
        item->LastChanged = Query.Fields(1).AsDateTime();
        item->idEditor = Query.Fields(2).AsInteger();
        // The title is tag text and is reduced to plain text. With a page name the caption joins
        // both: title "Plan" and page "Draft" give "Plan - Draft".
        item->FName = TagTextToPlainText(Query.Fields(3).AsUTF8String());
        if (!Query.Fields(4).IsNull())
            item->FName += QStringLiteral(" - ") + Query.Fields(4).AsUTF8String();
        Query.Next();
    }
    Query.Close();
}

// --- THistoryItem ---

void THistoryItem::Restore(qint64 idItem)
{
    const TItemType kind = ItemTypeOfID(idItem);
    if (!*ItemHistViews[kind])
        return;
    TDB *db = FList->DB();
    // The merge and the delete share transaction 1 and are committed together, so a version
    // disappears only along with its restore.
    TWriteTransaction transaction(*db, 1);
    const bool notePages =
        kind == itNote &&
        db->ReadFieldAsInt64(QStringLiteral("select idHistory from HistNoteTabView where idNote=:P0"),
                             idItem) > 0;
    QString merge;
    // With page versions, idHistory is matched against idNoteHistory and pages are paired by
    // idNoteTab. Neither merge has an insert branch, so a row that no longer exists is not created
    // again.
    if (notePages)
        merge = QStringLiteral(
                    "merge into %1 C using (select * from %2 where idNoteHistory=:P0) H on "
                    "(C.idNoteTab=H.idNoteTab) when matched then update set LastChanged=current_timestamp%3")
                    .arg(QLatin1String(ItemEditViews[itNoteTab]), QLatin1String(ItemHistViews[itNoteTab]),
                         MergeSetList(QLatin1String(ItemHistStoreFields[itNoteTab])));
    else
        merge = QStringLiteral(
                    "merge into %1 C using (select * from %2 where idHistory=:P0) H on (C.%3=H.%3) when "
                    "matched then update set LastChanged=current_timestamp%4")
                    .arg(QLatin1String(ItemEditViews[kind]), QLatin1String(ItemHistViews[kind]),
                         QLatin1String(ItemIDFields[kind]),
                         MergeSetList(QLatin1String(ItemHistStoreFields[kind])));
    // This has to run before the delete, because the merge reads its values from the version being
    // removed. The entry itself stays in FList until the list is loaded again.
    db->ExecWriteSQL(1, merge, idHistory, true);
    // For a note the schema removes the page versions of the note version with it.
    db->ExecWriteSQL(
        1, QStringLiteral("delete from %1 where idHistory=:P0").arg(QLatin1String(ItemHistViews[kind])),
        idHistory, true);
    transaction.Commit();
}
