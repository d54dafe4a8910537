// The database side of the item kernel: what the stored item, the item list and the link lists
// read and write through a TDB. Every statement is built from the per-kind tables and fixed texts;
// values travel as positional parameters only.

#include "items/core/attachments.h"
#include "items/core/item.h"
#include "items/core/item_list.h"
#include "items/core/item_services.h"
#include "items/core/item_stream.h"
#include "items/core/item_url.h"
#include "items/core/links.h"

#include "app/core/language.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Kind lists whose trashed items take their children along.
constexpr TItemTypes TrashTreeKinds{itContGroup, itNote, itToDo, itMailFolder, itPassGroup};

QString trashSQL(TItemType kind)
{
    return QStringLiteral("update %1 set Status=1,Deleted=current_timestamp,Path=:P0 where %2=:P1")
        .arg(QLatin1String(ItemEditViews[kind]), QLatin1String(ItemIDFields[kind]));
}

QString deleteSQL(TItemType kind)
{
    return QStringLiteral("delete from %1 where %2=:P0")
        .arg(QLatin1String(ItemEditViews[kind]), QLatin1String(ItemIDFields[kind]));
}

QString undeleteSQL(TItemType kind)
{
    return QStringLiteral("update %1 set Status=0 where %2=:P0")
        .arg(QLatin1String(ItemEditViews[kind]), QLatin1String(ItemIDFields[kind]));
}

TDB *databaseOf(const TQRVLItem *item)
{
    return item && item->List() ? item->List()->DB() : nullptr;
}

// The row whose attachments an item shows: an occurrence of a series shows the series' files.
qint64 attachmentOwnerOf(const TQRVLItem &item, TItemType listKind)
{
    const bool occurrence =
        listKind == itTask && !IsNoParentID(item.idParent()) && ItemTypeOfID(item.idItem()) != itToDo;
    return occurrence ? item.idParent() : item.idItem();
}

// A stored attachment name as the reader sees it; empty for what is no attachment to the reader.
QString shownAttachmentName(TItemType listKind, const QString &column)
{
    // Inline parts of a message are no attachments to the reader.
    if (listKind == itMessage && column.startsWith(QLatin1String("cid:")))
        return QString();
    // A stored name may carry the content id in front: "cid:...|name".
    return column.startsWith(QLatin1String("cid:")) ? column.section(u'|', 1) : column;
}

// Items per statement of a batched read; the statement text is the same for every batch. Kept
// small: a worker's fresh connection prepares it every time, and a long "in" list costs more to
// prepare (some milliseconds at 200) than its extra executions save.
constexpr int rowsByIDBatchSize = 32;

} // namespace

QString MakeItemURL(TDB *DB, TItemType ItemType, qint64 ID, qint64 Param)
{
    const QString name = DB ? DB->DatabaseName() : QString();
    if (ItemType != itAnchor)
        return MakeItemURL(name, ItemType, ID, Param);
    const qint64 note =
        DB ? DB->ReadFieldAsInt64(QStringLiteral("select idNote from NoteTabEditView where idNoteTab=:P0"),
                                  Param)
           : -1;
    return MakeAnchorURL(name, note, Param, ID);
}

bool ItemURLMatchesDatabase(const QString &URL, TDB *DB)
{
    return DB && ItemURLMatchesDatabase(URL, DB->DatabaseName());
}

// --- TLinkList ---

void TLinkList::Load()
{
    m_links.clear();
    TDB *db = databaseOf(FItem);
    if (db) {
        TSQL *sql = db->PrepareReadSQL(
            QStringLiteral("select idLink,Link from Links where idItem=:P0 and NonText=:P1"));
        sql->Params()[0].SetAsInt64(FItem->idItem());
        sql->Params()[1].SetAsShort(FNonText ? 1 : 0);
        sql->ExecQuery();
        while (!sql->Eof()) {
            TLink *link = Append();
            link->FidLink = sql->Fields(0).AsInt64();
            link->FLink = sql->Fields(1).AsUTF8String();
            sql->Next();
        }
        sql->Close();
    }
    FModified = false;
}

void TLinkList::Store(bool New)
{
    TDB *db = databaseOf(FItem);
    if (!FModified || !db)
        return;
    const qint64 item = FItem->idItem();
    if (!New)
        db->ExecWriteSQL(1,
                         QStringLiteral("delete from Links where idItem=:P0 and NonText=") +
                             QLatin1Char(FNonText ? '1' : '0'),
                         item, true);
    if (!m_links.empty()) {
        TSQL *sql = db->PrepareWriteSQL(
            1, QStringLiteral("insert into Links (idLink,idItem,NonText,Link) values(:P0,:P1,:P2,:P3)"));
        const QString name = db->DatabaseName();
        for (const auto &link : m_links) {
            sql->Params()[0].SetAsInt64(link->FidLink);
            sql->Params()[1].SetAsInt64(item);
            sql->Params()[2].SetAsShort(FNonText ? 1 : 0);
            sql->Params()[3].SetAsUTF8String(ItemLinkToStored(link->FLink, name));
            sql->ExecQuery();
        }
    }
    FModified = false;
}

// --- TQRVLItem ---

qint32 TQRVLItem::CurrentUserID() const
{
    TDB *db = databaseOf(this);
    return db && db->Connected() ? db->UserID() : ItemUserRights().UserID;
}

namespace {

// Kinds whose rows keep their ids in INTEGER columns: the short kinds and the mail setup's accounts,
// identities and SMTP servers.
constexpr TItemTypes integerIDItemTypes{itMailFolder, itNoteTree,    itToDoList,     itAnchor,
                                        itCalendar,   itMailAccount, itMailIdentity, itSMTPServer};

} // namespace

bool TQRVLItem::IsStored()
{
    TDB *db = databaseOf(this);
    if (FIsStored || !db)
        return FIsStored;
    const TItemType kind = FidItem > 0 ? ItemTypeOfID(FidItem) : (FList ? FList->ItemType() : FItemType);
    // Some kinds keep their ids in 32-bit columns: a wider number (a pasted item's) names no row,
    // and asking for it would only make the engine refuse the parameter.
    if (integerIDItemTypes.contains(kind) && FidItem != qint64(qint32(FidItem)))
        return false;
    const QString sql = QStringLiteral("select %1 from %2 where %1=:P0")
                            .arg(QLatin1String(ItemIDFields[kind]), QLatin1String(ItemEditViews[kind]));
    // Inside an open write transaction the answer must see its own uncommitted rows: a row that an
    // undo or a series store has just written back is there, and inserting it again would fail.
    if (db->InTransaction(1)) {
        TSQL *query = db->PrepareWriteSQL(1, sql);
        query->Params()[0].SetAsInt64(FidItem);
        query->ExecQuery();
        FIsStored = !query->Eof();
        query->Close();
        return FIsStored;
    }
    FIsStored = db->ReadFieldAsInt64(sql, FidItem) != -1;
    return FIsStored;
}

QString TQRVLItem::GetLink(qint64 idLink)
{
    if (idLink == 0)
        return QString();
    int at = Links().IndexOfLink(idLink);
    if (at < 0 && databaseOf(this)) {
        FLinks->Load();
        at = FLinks->IndexOfLink(idLink);
    }
    if (at < 0)
        return QString();
    const QString link = FLinks->Get(at)->Link();
    TDB *db = databaseOf(this);
    return db ? StoredToItemLink(link, db->DatabaseName()) : link;
}

void TQRVLItem::StoreLinks(bool New)
{
    if (FLinks)
        FLinks->Store(New);
    if (FNonTextLinks)
        FNonTextLinks->Store(New);
}

QString TQRVLItem::Link()
{
    return MakeItemURL(databaseOf(this), FItemType, FidItem, idParent());
}

void TQRVLItem::StoreLinkToStream(QIODevice &Stream)
{
    WriteStreamString(Stream, Link());
    WriteStreamString(Stream, FSubject.isEmpty() ? LangTextPart(1026, FItemType) : FSubject);
}

QString TQRVLItem::AttachmentNames()
{
    if (!FAttNamesLoaded)
        UpdateAttachmentNames();
    return FAttachmentNames;
}

void TQRVLItem::UpdateAttachmentNames()
{
    FAttachmentNames.clear();
    TDB *db = databaseOf(this);
    if (db) {
        const TItemType kind = FList->ItemType();
        TSQL *sql =
            db->PrepareReadSQL(QStringLiteral("select FileName from AttachmentNameView where idParent=:P0"));
        sql->Params()[0].SetAsInt64(attachmentOwnerOf(*this, kind));
        sql->ExecQuery();
        QStringList names;
        while (!sql->Eof()) {
            const QString name = shownAttachmentName(kind, sql->Fields(0).AsUTF8String());
            sql->Next();
            if (!name.isEmpty())
                names << name;
        }
        sql->Close();
        FAttachmentNames = names.join(QLatin1String(", "));
    }
    FAttNamesLoaded = true;
}

// --- TQRVLItemList ---

void TQRVLItemList::LoadAll()
{
    Clear();
    QString condition;
    if (!FSelectStr.isEmpty())
        condition = QStringLiteral(" where ") + FSelectStr;
    if (!FOrderBy.isEmpty())
        condition += QStringLiteral(" order by ") + FOrderBy;
    TSQL *sql =
        FDB->ExecReadSQL(QStringLiteral("select %1 from %2").arg(FLoadFields, FLoadTable) + condition);
    LoadFromSQL(*sql);
    sql->Close();
}

void TQRVLItemList::Load(const QString &ID)
{
    // The id column under the alias of the load table ("ContactEditView C"), which may be joined.
    const QStringList table = FLoadTable.split(u' ', Qt::SkipEmptyParts);
    const QString alias = table.size() > 1 ? table.at(1) + u'.' : QString();
    const QString text = QStringLiteral("select %1 from %2 where %3%4=:P0")
                             .arg(FLoadFields, FLoadTable, alias, QLatin1String(ItemIDFields[FItemType]));
    for (const QString &id : SplitCommaText(ID)) {
        TSQL *sql = FDB->PrepareReadSQL(text);
        sql->Params()[0].SetAsInt64(id.toLongLong());
        sql->ExecQuery();
        LoadFromSQL(*sql);
        sql->Close();
    }
}

void TQRVLItemList::LoadHistory(qint32 idHistory)
{
    Clear();
    TSQL *sql = FDB->ExecReadSQL(
        QStringLiteral("select %1 from %2 where idHistory=%3")
            .arg(QLatin1String(ItemHistLoadFields[FItemType]), QLatin1String(ItemHistViews[FItemType]))
            .arg(idHistory));
    LoadFromSQL(*sql);
    sql->Close();
    if (Count() > 0)
        Get(0)->FHistory = true;
}

void TQRVLItemList::LoadNonTextLinks()
{
    for (const auto &item : m_items)
        item->NonTextLinks().Load();
}

void ReadRowsByIDBatches(TDB &DB, const QString &Select, const QList<qint64> &IDs,
                         const std::function<void(TIBSQL &Row)> &Row)
{
    if (IDs.isEmpty())
        return;
    static const QString params = [] {
        QStringList names;
        for (int i = 0; i < rowsByIDBatchSize; ++i)
            names << QStringLiteral(":P%1").arg(i);
        return names.join(u',');
    }();
    const QString text = Select.arg(params);
    for (qsizetype from = 0; from < IDs.size(); from += rowsByIDBatchSize) {
        const QList<qint64> batch = IDs.mid(from, rowsByIDBatchSize);
        TSQL *sql = DB.PrepareReadSQL(text);
        for (int i = 0; i < rowsByIDBatchSize; ++i)
            sql->Params()[i].SetAsInt64(batch.at(std::min<qsizetype>(i, batch.size() - 1)));
        sql->ExecQuery();
        try {
            for (; !sql->Eof(); sql->Next())
                Row(*sql);
        } catch (...) {
            sql->Close();
            throw;
        }
        sql->Close();
    }
}

void TQRVLItemList::LoadAttachmentNames()
{
    QHash<qint64, QStringList> names;
    QList<qint64> owners;
    for (const auto &item : m_items) {
        if (item->FAttNamesLoaded)
            continue;
        const qint64 owner = attachmentOwnerOf(*item, FItemType);
        if (!names.contains(owner)) {
            names.insert(owner, QStringList());
            owners << owner;
        }
    }
    if (owners.isEmpty())
        return;
    if (FDB)
        ReadRowsByIDBatches(
            *FDB, QStringLiteral("select idParent,FileName from AttachmentNameView where idParent in (%1)"),
            owners, [&](TIBSQL &Row) {
                const QString name = shownAttachmentName(FItemType, Row.Fields(1).AsUTF8String());
                if (!name.isEmpty())
                    names[Row.Fields(0).AsInt64()] << name;
            });
    // Only when every batch is in: a failed read leaves the items to read their own.
    for (const auto &item : m_items) {
        if (item->FAttNamesLoaded)
            continue;
        item->FAttachmentNames = names.value(attachmentOwnerOf(*item, FItemType)).join(QLatin1String(", "));
        item->FAttNamesLoaded = true;
    }
}

void TQRVLItemList::ClearAttNamesLoaded()
{
    for (const auto &item : m_items)
        item->FAttNamesLoaded = false;
}

QString TQRVLItemList::TrashLocation(TQRVLItem *Item)
{
    switch (FItemType) {
    case itNote:
        return FDB->ReadFieldAsUTF8String(
            QStringLiteral("select Name from NoteTreeEditView where (select idNoteTree "
                           "from NoteEditView where idNote=:P0)=idNoteTree"),
            Item->idItem());
    case itToDo:
        return FDB->ReadFieldAsUTF8String(
            QStringLiteral("select Name from ToDoListEditView where (select idList "
                           "from ToDoEditView where idToDo=:P0)=idToDoList"),
            Item->idItem());
    case itNoteTab:
        return FDB->ReadFieldAsUTF8String(
            QStringLiteral(
                "select Title from NoteEditView where idNote=(select idNote from NoteTabEditView where "
                "idNoteTab=:P0)"),
            Item->idItem());
    default:
        return Item->Path();
    }
}

void TQRVLItemList::DeleteItem(TQRVLItem *Item, bool ToTrash, bool InTransaction, TSQL *ASQL)
{
    if (!Item || Item->ReadOnly())
        return;
    Item->DoDelete();
    TWriteTransaction transaction(*FDB, 1, InTransaction);
    if (DeletesToTrash(ToTrash)) {
        TSQL *sql = ASQL ? ASQL : FDB->PrepareWriteSQL(1, trashSQL(FItemType));
        if (TrashTreeKinds.contains(FItemType)) {
            // Children first, each taking its own children along; collected before any is removed.
            std::vector<TQRVLItem *> children;
            for (int i = Count() - 1; i >= 0; --i)
                if (Get(i) != Item && Get(i)->idParent() == Item->idItem())
                    children.push_back(Get(i));
            for (TQRVLItem *child : children)
                if (IndexOfItem(child) >= 0)
                    DeleteItem(child, true, true, sql);
        }
        const QString location = TrashLocation(Item);
        sql->Params()[0].SetAsUTF8String(location);
        sql->Params()[1].SetAsInt64(Item->idItem());
        sql->ExecQuery();
    } else {
        TSQL *sql = ASQL ? ASQL : FDB->PrepareWriteSQL(1, deleteSQL(FItemType));
        sql->Params()[0].SetAsInt64(Item->idItem());
        sql->ExecQuery();
    }
    transaction.Commit();
    const int at = IndexOfItem(Item);
    if (at >= 0)
        Delete(at);
}

void TQRVLItemList::DeleteItem(qint64 idItem, bool ToTrash, bool InTransaction, TSQL *ASQL)
{
    DeleteItem(FindItem(idItem), ToTrash, InTransaction, ASQL);
}

void TQRVLItemList::DeleteItems(const QString &ID, bool ToTrash, bool InTransaction)
{
    if (ID.isEmpty())
        return;
    const bool toTrash = DeletesToTrash(ToTrash);
    TWriteTransaction transaction(*FDB, 1, InTransaction);
    TSQL *sql = FDB->PrepareWriteSQL(1, toTrash ? trashSQL(FItemType) : deleteSQL(FItemType));
    for (const QString &id : SplitCommaText(ID))
        DeleteItem(id.toLongLong(), toTrash, true, sql);
    transaction.Commit();
}

void TQRVLItemList::UndeleteItems(const QString &ID, bool InTransaction)
{
    if (ID.isEmpty())
        return;
    TWriteTransaction transaction(*FDB, 1, InTransaction);
    TSQL *sql = FDB->PrepareWriteSQL(1, undeleteSQL(FItemType));
    for (const QString &id : SplitCommaText(ID)) {
        sql->Params()[0].SetAsInt64(id.toLongLong());
        sql->ExecQuery();
    }
    transaction.Commit();
}
