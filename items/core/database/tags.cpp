// The database side of the tags: every statement is built from the per-kind view and id column
// tables and fixed texts; tag texts and ids travel as parameters.

#include "items/core/compared_text.h"
#include "items/core/database_params.h"
#include "items/core/item_rows_by_id.h"
#include "items/core/item_services.h"
#include "items/core/tags.h"

#include "app/utils/text_utils.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

namespace {

constexpr TItemType TagKinds[] = {itContact, itContGroup, itNote, itTask, itToDo, itMessage, itPassEntry};
constexpr int TagColumnBytes = 60;

QLatin1String editView(TItemType kind)
{
    return QLatin1String(ItemEditViews[kind]);
}

QLatin1String idField(TItemType kind)
{
    return QLatin1String(ItemIDFields[kind]);
}

bool kindEnabled(TItemType kind)
{
    return TagServices().ItemTypeEnabled(kind);
}

QStringList tagNames(const QString &text)
{
    QStringList names;
    SplitCommaList(names, text);
    return names;
}

QString selectTagsByID(TItemType kind)
{
    return QStringLiteral("select Tags from %1 where %2=:P0").arg(editView(kind), idField(kind));
}

// Every row with tags; items in the trash only when withTrash (messages have no trash state).
QString selectTaggedRows(TItemType kind, bool withTrash)
{
    QString sql = QStringLiteral("select %1,Tags from %2 where Tags<>''").arg(idField(kind), editView(kind));
    if (!withTrash && kind != itMessage)
        sql += QLatin1String(" and Status<>1");
    return sql;
}

QString updateTags(TItemType kind)
{
    return QStringLiteral("update %1 set Tags=:P0,LastChanged=current_timestamp where %2=:P1")
        .arg(editView(kind), idField(kind));
}

void writeTags(TDB &db, TItemType kind, qint64 id, const QString &tags)
{
    TSQL *sql = db.PrepareWriteSQL(1, updateTags(kind));
    sql->Params()[0].SetAsUTF8String(tags);
    sql->Params()[1].SetAsInt64(id);
    sql->ExecQuery();
}

// The stored tags of one item; false when the row is not there (deleted, or not visible).
bool readTags(TDB &db, TItemType kind, qint64 id, QString &tags)
{
    TSQL *sql = db.PrepareReadSQL(selectTagsByID(kind));
    sql->Params()[0].SetAsInt64(id);
    sql->ExecQuery();
    const bool found = !sql->Eof();
    if (found)
        tags = sql->Fields(0).AsUTF8String();
    sql->Close();
    return found;
}

qsizetype indexOfTag(const TTagCountList &list, const QString &tag)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].Tag.compare(tag, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void countTag(TTagCountList &list, const QString &tag)
{
    const qsizetype i = indexOfTag(list, tag);
    if (i < 0)
        list.append({tag, 1});
    else
        ++list[i].Count;
}

bool containsTag(const QStringList &list, const QString &tag)
{
    return list.contains(tag, Qt::CaseInsensitive);
}

// Every live row with tags of the enabled kinds, in kind order: its id and its tag names.
template <class F> void forEachTaggedRow(TDB &db, F &&visit)
{
    for (TItemType kind : TagKinds) {
        if (!kindEnabled(kind))
            continue;
        TSQL *sql = db.ExecReadSQL(selectTaggedRows(kind, false));
        while (!sql->Eof()) {
            visit(sql->Fields(0).AsInt64(), tagNames(sql->Fields(1).AsUTF8String()));
            sql->Next();
        }
        sql->Close();
    }
}

} // namespace

int CountTagUse(TDB &DB, const QString &IDs, TTagCountList &Tags)
{
    for (TTagCount &t : Tags)
        t.Count = 0;
    const QList<qint64> ids = ParseIDListStrict(IDs);
    int found = 0;
    for (TItemType kind : TagKinds) {
        if (!kindEnabled(kind))
            continue;
        for (qint64 id : ids) {
            QString tags;
            if (ItemTypeOfID(id) != kind || !readTags(DB, kind, id, tags))
                continue;
            ++found;
            for (const QString &tag : tagNames(tags))
                countTag(Tags, tag);
        }
    }
    return found;
}

void CollectAllTags(TDB &DB, TTagCountList &Tags)
{
    Tags.clear();
    forEachTaggedRow(DB, [&Tags](qint64, const QStringList &tags) {
        QStringList seen;
        for (const QString &tag : tags) {
            // A tag repeated within one item counts once.
            if (containsTag(seen, tag))
                continue;
            seen << tag;
            countTag(Tags, tag);
        }
    });
}

QString IDsOfItemsWithTag(TDB &DB, const QString &Tag)
{
    const bool any = Tag == AnyTag;
    if (!any && Tag.trimmed().isEmpty())
        return QString();
    QStringList ids;
    forEachTaggedRow(DB, [&](qint64 id, const QStringList &tags) {
        if (any || containsTag(tags, Tag))
            ids << QString::number(id);
    });
    return ids.join(u',');
}

int StoreItemsTags(TDB &DB, const QString &IDs, const QStringList &Wanted, const QStringList &Kept)
{
    const QList<qint64> ids = ParseIDListStrict(IDs);
    if (ids.isEmpty())
        return 0;
    int found = 0;
    TWriteTransaction transaction(DB, 1);
    for (TItemType kind : TagKinds) {
        if (!kindEnabled(kind))
            continue;
        for (qint64 id : ids) {
            QString stored;
            if (ItemTypeOfID(id) != kind || !readTags(DB, kind, id, stored))
                continue;
            ++found;
            QStringList tags = tagNames(stored);
            for (qsizetype i = tags.size() - 1; i >= 0; --i)
                if (!containsTag(Wanted, tags[i]) && !containsTag(Kept, tags[i]))
                    tags.removeAt(i);
            for (const QString &tag : Wanted)
                if (!containsTag(tags, tag))
                    tags << tag;
            const QString text = tags.join(u',');
            if (text != stored)
                writeTags(DB, kind, id, text);
        }
    }
    transaction.Commit();
    return found;
}

void RenameTagEverywhere(TDB &DB, const QString &OldTag, const QString &NewTag)
{
    QList<qint64> messages;
    TWriteTransaction transaction(DB, 1);
    for (TItemType kind : TagKinds) {
        // Collected first: the rows are written while the read statement is still open otherwise.
        QList<QPair<qint64, QString>> changed;
        TSQL *sql = DB.ExecReadSQL(selectTaggedRows(kind, true));
        while (!sql->Eof()) {
            QStringList tags = tagNames(sql->Fields(1).AsUTF8String());
            if (containsTag(tags, OldTag)) {
                QStringList renamed;
                for (const QString &tag : tags) {
                    const QString name = tag.compare(OldTag, Qt::CaseInsensitive) == 0 ? NewTag : tag;
                    // The new name may already be on the item: it stays there once.
                    if (!name.isEmpty() && !containsTag(renamed, name))
                        renamed << name;
                }
                changed.append({sql->Fields(0).AsInt64(), renamed.join(u',')});
            }
            sql->Next();
        }
        sql->Close();
        for (const auto &[id, tags] : changed) {
            writeTags(DB, kind, id, tags);
            if (kind == itMessage)
                messages << id;
        }
    }
    transaction.Commit();

    TTagTables &tables = TagTables();
    for (qsizetype i = tables.KnownTags.size() - 1; i >= 0; --i)
        if (tables.KnownTags[i].compare(OldTag, Qt::CaseInsensitive) == 0)
            tables.KnownTags.removeAt(i);
    if (!NewTag.isEmpty())
        AddKnownTags({NewTag});
    tables.Colors.RenameEntry(OldTag, NewTag);
    tables.Shortcuts.RenameEntry(OldTag, NewTag);

    if (messages.isEmpty())
        return;
    const TTagServices &services = TagServices();
    services.MessagesChanged();
    // The server copies receive the new keywords: each message's flags are set to exactly its
    // flag words and tags.
    for (const TTaggedMessage &m : services.LoadMessages(DB, IDListToText(messages)))
        services.QueueIMAPChangeFlags(m.idAccount, m.idFolder, QString::number(m.idMessage), m.FlagsStr, 0,
                                      true);
}

void LoadTagColorTable(TDB &DB)
{
    TTagTables &tables = TagTables();
    QStringList entries;
    tables.StoredColors.clear();
    TSQL *sql = DB.ExecReadSQL(QStringLiteral("select Tag,Color from TagColors"));
    while (!sql->Eof()) {
        const QString tag = sql->Fields(0).AsUTF8String();
        const int color = sql->Fields(1).AsInteger();
        entries << tag + TTagValueList::Separator + QString::number(color);
        tables.StoredColors.insert(tag, color);
        sql->Next();
    }
    sql->Close();
    tables.Colors.SetEntries(entries);
    tables.Colors.Modified = false;
}

void StoreTagColorTable(TDB &DB)
{
    TTagTables &tables = TagTables();
    if (!tables.Colors.Modified)
        return;
    // What this user's list says: the entries of known tags, exact name -> colour.
    QMap<QString, int> wanted;
    for (int i = 0; i < tables.Colors.Count(); ++i) {
        const QString tag = tables.Colors.Name(i);
        if (!containsTag(tables.KnownTags, tag))
            continue;
        if (tag.toUtf8().size() > TagColumnBytes)
            throw Exception(QStringLiteral("The tag \"%1\" is too long for a colour").arg(tag));
        bool ok = false;
        const int color = tables.Colors.ValueAt(i).toInt(&ok);
        if (ok)
            wanted.insert(tag, color);
    }
    // Rows are removed only when this user's list dropped them (a removed colour or a renamed tag);
    // colours other users gave their tags stay, even where this user does not know the tag.
    QStringList removed;
    for (auto it = tables.StoredColors.cbegin(); it != tables.StoredColors.cend(); ++it) {
        bool inList = false;
        for (int i = 0; i < tables.Colors.Count() && !inList; ++i)
            inList = tables.Colors.Name(i) == it.key();
        if (!inList)
            removed << it.key();
    }
    TWriteTransaction transaction(DB, 1);
    if (!removed.isEmpty()) {
        TSQL *sql = DB.PrepareWriteSQL(1, QStringLiteral("delete from TagColors where Tag=:P0"));
        for (const QString &tag : removed) {
            SetComparedText(DB, sql->Params()[0], tag.toUtf8());
            sql->ExecQuery();
        }
    }
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const auto stored = tables.StoredColors.constFind(it.key());
        if (stored != tables.StoredColors.cend() && stored.value() == it.value())
            continue;
        TSQL *update = DB.PrepareWriteSQL(1, QStringLiteral("update TagColors set Color=:P0 where Tag=:P1"));
        update->Params()[0].SetAsInteger(it.value());
        update->Params()[1].SetAsUTF8String(it.key());
        update->ExecQuery();
        if (update->RowsAffected() > 0)
            continue;
        TSQL *insert =
            DB.PrepareWriteSQL(1, QStringLiteral("insert into TagColors (Tag,Color) values(:P0,:P1)"));
        insert->Params()[0].SetAsUTF8String(it.key());
        insert->Params()[1].SetAsInteger(it.value());
        insert->ExecQuery();
    }
    transaction.Commit();
    for (const QString &tag : removed)
        tables.StoredColors.remove(tag);
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        tables.StoredColors.insert(it.key(), it.value());
}

void AssignTagColor(TDB &DB, const QString &Tag, int Color)
{
    TTagTables &tables = TagTables();
    const QString value = Color == NoColor ? QString() : QString::number(Color);
    if (tables.Colors.Value(Tag) == value && !tables.Colors.Modified)
        return;
    tables.Colors.SetValue(Tag, value);
    AddKnownTags({Tag});
    StoreTagColorTable(DB);
}

void LoadTagTables(TDB &DB)
{
    TTagTables &tables = TagTables();
    tables.KnownTags.clear();
    AddKnownTags(SplitCommaText(ReadDatabaseParam(DB, QStringLiteral("Tags"))));
    tables.Shortcuts.SetEntries(SplitCommaText(ReadDatabaseParam(DB, QStringLiteral("TagsShortcuts"))));
    tables.Shortcuts.Modified = false;
    LoadTagColorTable(DB);
}

void SaveTagTables(TDB &DB)
{
    TTagTables &tables = TagTables();
    WriteDatabaseParam(DB, QStringLiteral("Tags"), TagListToCommaText(tables.KnownTags));
    StoreTagColorTable(DB);
    if (tables.Shortcuts.Modified) {
        WriteDatabaseParam(DB, QStringLiteral("TagsShortcuts"),
                           TagListToCommaText(tables.Shortcuts.Entries()));
        tables.Shortcuts.Modified = false;
    }
}
