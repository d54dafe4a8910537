/*
 * Moves the values of items with user-defined fields between packed database columns, streams and
 * text, and keeps the members of groups. An item holds its values twice, as plain text and as tag
 * text; loadRowColumns fills both from a row and bindRowColumns packs them again. Link ids in the
 * tag texts and group names are resolved on first use, each guarded by a flag that loading resets.
 * The list class reads rows through readRows, and its streams begin with the item type and the
 * field list.
 */
#include "items/modules/field_items.h"

#include "items/core/field_definitions.h"
#include "items/core/item.h"
#include "items/core/item_stream.h"
#include "items/core/item_text.h"
#include "items/core/item_types.h"
#include "items/core/links.h"

#include "app/core/datetime_format.h"
#include "app/core/progress_status.h"
#include "app/core/language.h"
#include "app/tagtext/text_tags.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QIODevice>
#include <QTime>

#include <algorithm>

// The codec refers to Item through a captured reference and must not outlive it.
TFieldValueCodec ItemFieldCodec(TQRVLItem &Item, bool DatesAsDayNumbers)
{
    TFieldValueCodec codec;
    codec.DatesAsDayNumbers = DatesAsDayNumbers;
    codec.URLsToLinkIDs = [&Item](const QString &text) { return Item.URLsToLinkIDs(text); };
    codec.TextToDate = [](const QString &text) { return TextToContactDate(text); };
    codec.DateToText = [](double day) { return ContactDateToText(day); };
    codec.TagTextToPlainText = [](const QString &text) { return TagTextToPlainText(text); };
    codec.PlainTextToHTML = PlainTextToItemTagText;
    return codec;
}

QString ItemDateTimeText(TDateTime Value)
{
    // Zero stands for no time and gives an empty text instead of a date.
    if (Value == 0)
        return QString();
    return qrvl::FormatDateText(qrvl::DateOf(Value), qrvl::GlobalFormatSettings()) + u' ' +
           qrvl::TimeOf(Value).toString(QStringLiteral("HH:mm"));
}

// False means that Pseudo is none of these fields, and Text is then untouched. GroupNames is
// called in its own case alone, so other fields do not cause the names to be loaded.
bool PseudoFieldText(TQRVLItem &Item, qint32 Pseudo, const std::function<QString()> &GroupNames,
                     QString &Text)
{
    switch (Pseudo) {
    case PseudoGroupNames:
        Text = GroupNames();
        return true;
    case PseudoAttachments:
        Text = Item.AttachmentNames();
        return true;
    case PseudoCreated:
        Text = ItemDateTimeText(Item.Created());
        return true;
    case PseudoLastChanged:
        Text = ItemDateTimeText(Item.LastChanged());
        return true;
    case PseudoTags:
        Text = Item.Tags();
        return true;
    default:
        return false;
    }
}

// SQL must take one parameter and give the name in its first column. No rows give an empty text.
QString ReadJoinedNames(TDB &DB, const QString &SQL, qint64 Param)
{
    TSQL *sql = DB.PrepareReadSQL(SQL);
    sql->Params()[0].SetAsInt64(Param);
    sql->ExecQuery();
    QStringList names;
    while (!sql->Eof()) {
        names << sql->Fields(0).AsUTF8String();
        sql->Next();
    }
    sql->Close();
    return names.join(QLatin1String(", "));
}

// A value is quoted only when it holds a separator or a quote, and quotes inside are doubled: the
// values a, b|c and d"e become a|"b|c"|"d""e".
QString DelimitedFieldText(const QStringList &Values)
{
    QStringList parts;
    for (const QString &value : Values) {
        if (value.contains(u'|') || value.contains(u'"'))
            parts << u'"' + QString(value).replace(QLatin1String("\""), QLatin1String("\"\"")) + u'"';
        else
            parts << value;
    }
    return parts.join(u'|');
}

// Reverses DelimitedFieldText. Empty text gives no values at all, while a trailing separator gives
// an empty last one: a|"b|c"| is read as a, b|c and an empty value.
QStringList SplitDelimitedFieldText(const QString &Text)
{
    QStringList values;
    if (Text.isEmpty())
        return values;
    QString current;
    qsizetype i = 0;
    while (true) {
        if (i < Text.size() && Text.at(i) == u'"') {
            ++i;
            while (i < Text.size()) {
                if (Text.at(i) == u'"') {
                    // A doubled quote is one literal quote; a single one ends the quoted part.
                    // Without a closing quote the value runs to the end of the text.
                    if (i + 1 < Text.size() && Text.at(i + 1) == u'"') {
                        current += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                current += Text.at(i++);
            }
        }
        // Reads an unquoted value, or whatever stands between a closing quote and the separator. A
        // quote met here is kept as an ordinary character.
        while (i < Text.size() && Text.at(i) != u'|')
            current += Text.at(i++);
        values << current;
        current.clear();
        // Tested after the value is added, so that the last one, even when empty, is not lost.
        if (i >= Text.size())
            break;
        ++i; // the separator
    }
    return values;
}

// Escapes only the angle brackets; an "&" stays as it is. So a<b becomes a&lt;b, and a typed &lt;
// becomes &</m>lt; and still reads as typed.
QString PlainTextToTagText(const QString &Text)
{
    QString out;
    out.reserve(Text.size() + 8);
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c == u'<') {
            out += QLatin1String("&lt;");
        } else if (c == u'>') {
            out += QLatin1String("&gt;");
        } else {
            out += c;
            // A literal "&lt;" would read as "<": an empty closing tag after the "&" keeps it.
            if (c == u'&' &&
                (QStringView(Text).mid(i + 1, 3) == u"lt;" || QStringView(Text).mid(i + 1, 3) == u"gt;"))
                out += QLatin1String("</m>");
        }
    }
    return out;
}

// Zero means no id, so an id of 0 cannot be told from unreadable text. " 42 " gives 42, "4x" gives
// 0.
qint64 ParseItemID(const QString &Text)
{
    bool ok = false;
    const qint64 id = Text.trimmed().toLongLong(&ok);
    return ok ? id : 0;
}

// Keeps the order and any duplicates, and drops what is not a number: " 7,x,,0,12" becomes "7,12".
// The result holds nothing but numbers and commas and can go into a statement text.
QString ValidIDListText(const QString &IDs)
{
    QStringList out;
    for (const QString &part : IDs.split(u',', Qt::SkipEmptyParts))
        if (const qint64 id = ParseItemID(part); id != 0)
            out << QString::number(id);
    return out.join(u',');
}

// Update takes the id as its first parameter and runs once per id; After takes none and runs once
// at the end, in the same transaction. Without a valid id neither runs.
void RunForIDs(TDB &DB, const QString &Update, const QString &IDs, const QString &After, bool InTransaction)
{
    const QString ids = ValidIDListText(IDs);
    if (ids.isEmpty())
        return;
    TWriteTransaction transaction(DB, 1, InTransaction);
    TSQL *sql = DB.PrepareWriteSQL(1, Update);
    for (const QString &id : ids.split(u',')) {
        sql->Params()[0].SetAsInt64(id.toLongLong());
        sql->ExecQuery();
    }
    if (!After.isEmpty())
        DB.ExecWriteSQL(1, After, true);
    transaction.Commit();
}

// FIds is kept sorted as text, not by number, so "10" stands before "9". Every method that changes
// it must keep that order and the QString::number spelling, or the binary searches miss members.
bool TGroupMembers::Contains(qint64 ID) const
{
    return std::binary_search(FIds.begin(), FIds.end(), QString::number(ID));
}

bool TGroupMembers::Add(const QString &ID)
{
    const qint64 id = ParseItemID(ID);
    if (id == 0)
        return false;
    // Written back from the number, so "007" and "7" are the same member.
    const QString text = QString::number(id);
    const auto at = std::lower_bound(FIds.begin(), FIds.end(), text);
    if (at != FIds.end() && *at == text)
        return false;
    FIds.insert(at, text);
    if (OnChange)
        OnChange();
    return true;
}

// Text that is not a number becomes "0", which Add and Assign keep out of the list.
bool TGroupMembers::Remove(const QString &ID)
{
    const QString text = QString::number(ParseItemID(ID));
    const auto at = std::lower_bound(FIds.begin(), FIds.end(), text);
    if (at == FIds.end() || *at != text)
        return false;
    FIds.erase(at);
    if (OnChange)
        OnChange();
    return true;
}

void TGroupMembers::Assign(const QStringList &Ids)
{
    QStringList ids;
    for (const QString &id : Ids)
        if (const qint64 value = ParseItemID(id); value != 0)
            ids << QString::number(value);
    // Sorting comes first because std::unique drops only equal neighbours.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    FIds = ids;
    FLoaded = true;
    // Called even when the members are the same as before, unlike in Add and Remove.
    if (OnChange)
        OnChange();
}

// Does not call OnChange, since reading is not a change.
void TGroupMembers::Load(TDB &DB, qint64 idGroup)
{
    FIds.clear();
    TSQL *sql = DB.PrepareReadSQL(QStringLiteral("select idContact from Assignees where idTask=:P0"));
    sql->Params()[0].SetAsInt64(idGroup);
    sql->ExecQuery();
    while (!sql->Eof()) {
        FIds << QString::number(sql->Fields(0).AsInt64());
        sql->Next();
    }
    sql->Close();
    // Sorted here as text; the numeric order of the column would put 9 before 10 and break the
    // searches.
    std::sort(FIds.begin(), FIds.end());
    FIds.erase(std::unique(FIds.begin(), FIds.end()), FIds.end());
    FLoaded = true;
}

// Replaces all rows of the group by FIds, so the members must be complete before the call: an
// empty list leaves the group without any.
void TGroupMembers::Store(TDB &DB, qint64 idGroup, bool InTransaction)
{
    TWriteTransaction transaction(DB, 1, InTransaction);
    DB.ExecWriteSQL(1, QStringLiteral("delete from Assignees where idTask=:P0"), idGroup, true);
    TSQL *insert =
        DB.PrepareWriteSQL(1, QStringLiteral("insert into Assignees (idTask,idContact) values(:P0,:P1)"));
    for (const QString &id : FIds) {
        insert->Params()[0].SetAsInt64(idGroup);
        insert->Params()[1].SetAsInt64(id.toLongLong());
        insert->ExecQuery();
    }
    transaction.Commit();
}

// The first request loads the names for the whole list, not for this item alone. An item outside a
// list answers with the text it has.
QString TFieldItem::GroupNames()
{
    auto *list = static_cast<TFieldItemList *>(FList);
    if (list && !list->GroupNamesLoaded())
        list->LoadGroupNames();
    return FGroupNames;
}

void TFieldItem::loadFieldsHTMLLinks()
{
    if (FFieldsHTMLLinksLoaded)
        return;
    FFieldsHTMLLinksLoaded = true;
    // One search through the joined values spares items without a link the loop and the call to
    // ownHTMLValues.
    if (!htmlValues().join(QString()).contains(QLatin1String("<a href="), Qt::CaseInsensitive))
        return;
    QStringList &html = ownHTMLValues();
    for (int i = 0; i < html.size(); ++i)
        if (valueHoldsMarkup(i))
            html[i] = LinkIDsToURLs(html[i]);
}

// Reads columns by position, so the select list must keep this order: id, created, last changed,
// subject, packed values, editor, read mask, write mask, second part of the packed values, tags.
// Slots must describe the same fields as when the row was packed.
void TFieldItem::loadRowColumns(TIBSQL &Query, const std::vector<TPackedFieldSlot> &Slots,
                                qsizetype EnabledCount, bool DatesAsDayNumbers)
{
    FidItem = Query.Fields(0).AsInt64();
    FCreated = Query.Fields(1).AsDateTime();
    LoadSubject(Query.Fields(3).AsUTF8String(), QString());
    FFields.clear();
    FFieldsHTML.clear();
    FHTMLFollowsPlain = false;
    UnpackItemFields(Slots, EnabledCount, Query.Fields(4).AsRawByteString(),
                     Query.Fields(8).AsRawByteString(), FFields, FFieldsHTML,
                     ItemFieldCodec(*this, DatesAsDayNumbers));
    FLastChanged = Query.Fields(2).AsDateTime();
    FidEditor = Query.Fields(5).AsInteger();
    // Masks are stored as signed numbers with the same bits: a mask with all bits set is -1 in the
    // column and comes back whole.
    FReadAccess = quint64(Query.Fields(6).AsInt64());
    FWriteAccess = quint64(Query.Fields(7).AsInt64());
    FTags = Query.Fields(9).AsUTF8String();
    // Reset after the values are filled in, so that a freshly read row does not count as changed.
    FModified = false;
    FUserDataModified = false;
    FAttNamesLoaded = false;
    FFieldsHTMLLinksLoaded = false;
    FIsStored = true;
}

// Fills parameters 0 to 7, whose order differs from the columns in loadRowColumns; anything the
// statement needs beyond them is for the caller to bind.
void TFieldItem::bindRowColumns(TIBSQL &Query, const std::vector<TPackedFieldSlot> &Slots,
                                qsizetype EnabledCount, bool DatesAsDayNumbers, int Width)
{
    // Must come before the links are cleared: ids in the tag texts become URLs while their links
    // still exist. The codec can then turn the URLs into link ids again during packing.
    loadFieldsHTMLLinks();
    Links().Clear();
    const TFieldsDataColumns columns = SplitPackedFields(
        PackItemFields(Slots, EnabledCount, FFields, htmlValues(), ItemFieldCodec(*this, DatesAsDayNumbers)),
        Width);
    auto &params = Query.Params();
    params[0].SetAsDateTime(FCreated);
    params[1].SetAsDateTime(FLastChanged);
    params[2].SetAsUTF8String(FSubject);
    params[3].SetAsRawByteString(columns.FieldsData);
    params[4].SetAsRawByteString(columns.FieldsData2);
    params[5].SetAsInt64(qint64(FReadAccess));
    params[6].SetAsInt64(qint64(FWriteAccess));
    params[7].SetAsUTF8String(FTags);
}

void TFieldItem::storeValuesToStream(QIODevice &Stream)
{
    // The stream carries URLs rather than link ids, which loadValuesFromStream counts on when it
    // marks the links as loaded.
    loadFieldsHTMLLinks();
    WriteStreamString(Stream, FFields.join(QLatin1String("\r\n")));
    WriteStreamString(Stream, DelimitedFieldText(htmlValues()));
}

void TFieldItem::loadValuesFromStream(QIODevice &Stream)
{
    const QString plain = ReadStreamString(Stream);
    const QString html = ReadStreamString(Stream);
    // Splitting an empty text would give one empty value instead of none.
    FFields = plain.isEmpty() ? QStringList() : plain.split(QLatin1String("\r\n"));
    FFieldsHTML = SplitDelimitedFieldText(html);
    // The plain values travel as lines, so a value with line breaks (the notes) comes apart and
    // moves the values after it. The tag texts travel whole: the plain values are read from them.
    if (FFields.size() != FFieldsHTML.size()) {
        // For example, three values of which one has a line break arrive as four lines against
        // three tag texts, and all three are then made again.
        FFields.clear();
        FFields.reserve(FFieldsHTML.size());
        for (const QString &value : std::as_const(FFieldsHTML))
            FFields.append(TagTextToPlainText(value));
    }
    FHTMLFollowsPlain = false;
    FFieldsHTMLLinksLoaded = true;
}

void TFieldItemList::Clear()
{
    TQRVLItemList::Clear();
    FGrNamesLoaded = false;
}

void TFieldItemList::LoadFromSQL(TIBSQL &Query)
{
    Clear();
    readRows(Query);
}

// Appends without clearing, which loadByIDs needs to collect several results. The query must
// already have been executed and is closed at the end.
void TFieldItemList::readRows(TIBSQL &Query)
{
    while (!Query.Eof()) {
        // Private rows stay out unless the list shows private items.
        if (LoadPrivate() || Query.Fields(6).AsInt64() != 0) {
            std::unique_ptr<TQRVLItem> item = NewItem();
            item->LoadFromSQL(Query);
            Add(std::move(item));
        }
        Query.Next();
    }
    Query.Close();
    // The rows just added have no group names yet, so the next request loads them for the whole
    // list.
    FGrNamesLoaded = false;
}

// Runs one query per id, so the items come in the order of IDs rather than that of the table.
// Parts that are not numbers are skipped.
void TFieldItemList::loadByIDs(const QString &IDs, const QString &IDColumn)
{
    Clear();
    const QString text = QStringLiteral("select %1 from %2 where %3 and %4=:P0")
                             .arg(FLoadFields, FLoadTable, FSelectStr, IDColumn);
    for (const QString &part : IDs.split(u',', Qt::SkipEmptyParts)) {
        const qint64 id = ParseItemID(part);
        if (id == 0)
            continue;
        TSQL *sql = DB()->PrepareReadSQL(text);
        sql->Params()[0].SetAsInt64(id);
        sql->ExecQuery();
        readRows(*sql);
    }
}

void TFieldItemList::loadInGroups(const QString &IDs, const QString &Join)
{
    Clear();
    // Only numbers reach the statement text.
    const QString ids = ValidIDListText(IDs);
    // An empty "in()" is not valid SQL. The list has been cleared by now and stays empty.
    if (ids.isEmpty())
        return;
    // An item that belongs to two of the groups would come out of the join twice without
    // "distinct".
    readRows(*DB()->ExecReadSQL(QStringLiteral("select distinct %1 from %2 %3 where %4 and idTask in(%5)")
                                    .arg(FLoadFields, FLoadTable, Join, FSelectStr, ids)));
}

// The field list is written ahead of the items in the same transaction, and the commit is reached
// only when all are stored. An empty list writes nothing, not even its fields.
void TFieldItemList::storeItems(bool InTransaction, int StatusText)
{
    if (Count() == 0)
        return;
    SetStatusText(LangText(StatusText));
    TWriteTransaction transaction(*DB(), 1, InTransaction);
    FieldList().Store(true);
    for (int i = 0; i < Count(); ++i) {
        Get(i)->Store(true);
        SetStatusProgress(i, Count() - 1);
    }
    transaction.Commit();
}

void TFieldItemList::StoreToStream(QIODevice &Stream)
{
    WriteStreamInt8(Stream, qint8(ItemType()));
    FieldList().StoreToStream(Stream);
    TQRVLItemList::StoreToStream(Stream);
}

// Reads what StoreToStream wrote, in the same order. On another item type it answers false with
// Read unchanged, but the type byte has been taken from the stream.
bool TFieldItemList::readStream(QIODevice &Stream, TFieldItemList &Read)
{
    if (ReadStreamInt8(Stream) != qint8(ItemType()))
        return false;
    Read.FieldList().LoadFromStream(Stream);
    const qint32 count = ReadStreamCount(Stream, TQRVLItem::MinStreamRecordSize + 12);
    for (qint32 i = 0; i < count; ++i)
        Read.Add(Read.NewItem())->LoadFromStream(Stream);
    return true;
}

void TFieldItemList::setGroupNames(const std::vector<std::pair<QString, QStringList>> &Groups)
{
    // Set before the loops: GroupNames, called below, would otherwise start loading the names
    // again.
    FGrNamesLoaded = true;
    for (int i = 0; i < Count(); ++i)
        static_cast<TFieldItem *>(Get(i))->SetGroupNamesText(QString());
    // Names are joined in the order of Groups: an item in "Family" and then "Work" gets "Family,
    // Work". Members that are not in this list are passed over.
    for (const auto &[subject, members] : Groups)
        for (const QString &member : members)
            if (auto *item = static_cast<TFieldItem *>(FindItem(member.toLongLong()))) {
                const QString names = item->GroupNames();
                item->SetGroupNamesText(names.isEmpty() ? subject : names + QLatin1String(", ") + subject);
            }
}
