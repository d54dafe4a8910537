/*
 * Keeps password entries as one value per field definition, each in a plain and a tag text form,
 * and moves them between database rows, streams and other entries. A list owns the field
 * definitions and its entries reach them through it, so a value's index is the position of its
 * definition, and values are edited only at positions below EnabledCount. The value setters end in
 * setAt, which announces the change, puts both forms and touches the entry; Store then writes
 * modified entries in write transaction 1. Callers that know only a field id go through
 * positionOf, which may change the shared definitions.
 */
#include "items/modules/pass_entries.h"

#include "items/core/attachment_store.h"
#include "items/core/item_stream.h"
#include "items/core/item_text.h"
#include "items/core/links.h"
#include "items/modules/module_item.h"
#include "items/modules/field_items.h"
#include "items/modules/pass_groups.h"

#include "app/core/datetime_format.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/tagtext/text_tags.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QIODevice>
#include <QTime>

namespace {

constexpr int FieldNameTextBase = 6050;
constexpr int NotesNameText = 226;
constexpr int StoringEntriesText = 1005;
const QString LineBreak = QStringLiteral("\r\n");

// One slot per definition, disabled ones included, in list order; callers pass EnabledCount
// separately. Loading and storing both build their slots here, so they describe the packed values
// in the same way.
std::vector<TPackedFieldSlot> slotsOf(const TPassEntryFieldList &Fields)
{
    std::vector<TPackedFieldSlot> fieldSlots;
    fieldSlots.reserve(size_t(Fields.Count()));
    for (int i = 0; i < Fields.Count(); ++i)
        fieldSlots.push_back({Fields.Get(i)->idField(), ftText, Fields.Get(i)->Masked()});
    return fieldSlots;
}

} // namespace

// --- field definitions ---

QString TPassEntryField::Name() const
{
    // The notes field takes its name from the language texts even when FName is set. Other fields
    // prefer their own name; without one, ids below 1000 use a language text, so 801 gives text
    // 6851. An unnamed field with an id of 1000 or more has an empty name.
    if (idField() == PassNotesFieldID)
        return LangText(NotesNameText);
    if (FName.isEmpty() && idField() < 1000)
        return LangText(idField() + FieldNameTextBase);
    return FName;
}

void TPassEntryField::SetMasked(bool Value)
{
    // Setting the same value again must not stamp LastChanged or cause a write.
    if (Value == Masked())
        return;
    FType = Value ? TFieldType(1) : ftText;
    FLastChanged = NowDateTime();
    FModified = true;
}

void TPassEntryField::LoadFromSQL(TIBSQL &Query)
{
    setIdField(Query.Fields(0).AsInteger());
    FLastChanged = Query.Fields(1).AsDateTime();
    FEnabled = qint8(Query.Fields(2).AsInteger());
    FName = Query.Fields(3).AsUTF8String();
    // Any stored type other than 1 loads as unmasked.
    FType = Query.Fields(4).AsInteger() == 1 ? TFieldType(1) : ftText;
    FIndex = Query.Fields(5).AsInteger();
    FModified = false;
    FUserDataModified = false;
}

void TPassEntryField::StoreToSQL(TIBSQL &Query)
{
    auto &params = Query.Params();
    params.Vars(0).SetAsDateTime(FLastChanged);
    params.Vars(1).SetAsInteger(FEnabled);
    params.Vars(2).SetAsUTF8String(FName);
    params.Vars(3).SetAsInteger(Masked() ? 1 : 0);
    // The id is the last parameter in both FUpdateSQL and FInsertSQL, so this binding serves both.
    // FieldIndex is loaded with the definition but not written here.
    params.Vars(4).SetAsInteger(idField());
    Query.ExecQuery();
    FModified = false;
}

void TPassEntryField::Assign(TBaseField &Field)
{
    TBaseField::Assign(Field);
    // The mask goes through the setter, so a difference stamps and marks this definition. A source
    // of another field class leaves the mask alone.
    if (auto *source = dynamic_cast<TPassEntryField *>(&Field))
        SetMasked(source->Masked());
}

TPassEntryFieldList::TPassEntryFieldList(TDB *DB) : TBaseFieldList(DB)
{
    FLoadTable = QStringLiteral("PassEntryFieldFullView");
    // LoadFromSQL reads these columns by position, 0 to 5, so the two must change together.
    FLoadFields = QStringLiteral("idField,LastChanged,Enabled,Name,FieldType,FieldIndex");
    FidNoteField = PassNotesFieldID;
    FUserDataTable = QStringLiteral("PassEntryFieldUserDataView");
    FUpdateSQL = QStringLiteral(
        "update PassEntryFields set LastChanged=:P0,Enabled=:P1,Name=:P2,FieldType=:P3 where idField=:P4");
    FInsertSQL = QStringLiteral("insert into PassEntryFields (LastChanged,Enabled,Name,FieldType,idField) "
                                "values(:P0,:P1,:P2,:P3,:P4)");
    FDeleteTable = QStringLiteral("PassEntryFields");
    // Comes last, when the table names and statements above are set.
    Initialize();
}

std::unique_ptr<TBaseFieldList> TPassEntryFieldList::Clone() const
{
    auto copy = std::make_unique<TPassEntryFieldList>(DB());
    copy->AssignList(*this);
    return copy;
}

TBaseField *TPassEntryFieldList::AddNew()
{
    // Creating a TPassEntryField here is what makes the static_cast in Get valid.
    return Append(std::make_unique<TPassEntryField>(this));
}

// --- entries ---

TPassEntry::TPassEntry(TPassEntryList *List) : TFieldItem(List, itPassEntry)
{
    // A new entry counts as last used when it was last changed, instead of at the zero date.
    FLastUsed = FLastChanged;
}

TPassEntryList *TPassEntry::List() const
{
    return static_cast<TPassEntryList *>(FList);
}

TPassEntryFieldList &TPassEntry::Fields() const
{
    return List()->Fields();
}

bool TPassEntry::IsMasked(int Index) const
{
    // An index outside the list counts as not masked, so callers may pass the -1 of a failed
    // lookup.
    return Index >= 0 && Index < Fields().Count() && Fields().Get(Index)->Masked();
}

QString TPassEntry::GetFieldByID(qint32 idField)
{
    QString text;
    // Pseudo fields have no definition. Taking off the offset of 800 gives the numbering
    // PseudoFieldText shares with contacts; when it declines, the id is looked up like any other.
    if (idField >= PassGroupNamesFieldID && idField <= PassTagsFieldID &&
        PseudoFieldText(
            *this, idField - PassPseudoOffset, [this] { return GroupNames(); }, text))
        return text;
    // Other ids without a definition (891 among them) give the empty text.
    return GetField(Fields().IndexOfField(idField, false));
}

QString TPassEntry::GetFieldHTML(int Index)
{
    // Must run before htmlValues is read, so that the returned tag text has its links.
    loadFieldsHTMLLinks();
    return htmlValues().value(Index);
}

QString TPassEntry::GetFieldByIDHTML(qint32 idField)
{
    if (idField == PassTagsFieldID)
        return TagsHTML();
    if (idField >= PassGroupNamesFieldID && idField <= PassLastChangedFieldID)
        return GetFieldByID(idField);
    return GetFieldHTML(Fields().IndexOfField(idField, false));
}

// The common end of the value setters. It checks neither the index nor read-only access, so
// callers do that first. DoBeforeChange has to run while the old values are still in place, and a
// new title is copied to FSubject because the subject is stored in a column of its own.
void TPassEntry::setAt(int Index, const QString &Plain, const QString &HTML)
{
    // The values are held first: either may be one of this entry's own, which move when the
    // lists grow.
    const QString plain = Plain;
    const QString tagText = HTML;
    DoBeforeChange();
    putValues(Index, plain, tagText);
    Touch();
    if (Fields().Get(Index)->idField() == PassTitleFieldID)
        FSubject = plain;
}

void TPassEntry::SetField(int Index, const QString &Value)
{
    // An unchanged text returns before any links are loaded and without touching the entry. The -1
    // that positionOf gives for "nowhere to put it" also ends here.
    if (NetworkReadOnly() || Index < 0 || Index >= Fields().EnabledCount() || FFields.value(Index) == Value)
        return;
    loadFieldsHTMLLinks();
    setAt(Index, Value, PlainTextToItemTagText(Value));
}

void TPassEntry::SetFieldHTML(int Index, const QString &Value)
{
    if (NetworkReadOnly() || Index < 0 || Index >= Fields().EnabledCount())
        return;
    loadFieldsHTMLLinks();
    // Compares the tag text, not the plain text, so a change of formatting alone is still stored.
    // The links are loaded first, as the comparison needs the complete tag text.
    if (htmlValues().value(Index) == Value)
        return;
    setAt(Index, TagTextToPlainText(Value), Value);
}

// Finds where a value for idField goes, or -1. With 10 definitions of which 7 are enabled,
// position 3 is returned as it is; position 8 is disabled, so a filled value goes through AddField
// to get a usable position, while an empty one gives -1 and changes no definition. An id without a
// definition also gives -1.
int TPassEntry::positionOf(qint32 idField, const QString &Value)
{
    TPassEntryFieldList &fields = Fields();
    const int index = fields.IndexOfField(idField, false);
    if (index < 0 || index < fields.EnabledCount())
        return index;
    return Value.isEmpty() ? -1 : fields.AddField(QString(), idField);
}

void TPassEntry::SetFieldByID(qint32 idField, const QString &Value)
{
    // Checked here although SetField checks too: positionOf runs first and could otherwise change
    // the field definitions for an entry that may not be written.
    if (NetworkReadOnly())
        return;
    SetField(positionOf(idField, Value), Value);
}

void TPassEntry::SetFieldByIDHTML(qint32 idField, const QString &Value)
{
    if (NetworkReadOnly())
        return;
    SetFieldHTML(positionOf(idField, Value), Value);
}

void TPassEntry::SetIconIndex(qint32 Value)
{
    if (Value == FIconIndex)
        return;
    DoBeforeChange();
    FIconIndex = Value;
    Touch();
}

void TPassEntry::SetLastUsed(TDateTime Value)
{
    if (Value == FLastUsed)
        return;
    // Use is not an edit, so DoBeforeChange is left out as well; FModified alone makes Store write
    // the row.
    FLastUsed = Value;
    FModified = true;
}

QString TPassEntry::FullText()
{
    const TPassEntryFieldList &fields = Fields();
    QString text;
    for (int i = 0; i < fields.EnabledCount(); ++i) {
        // Every masked value is a secret: it never goes into a text meant for reading elsewhere.
        if (fields.Get(i)->Masked() || FFields.value(i).isEmpty())
            continue;
        text += fields.Get(i)->Name() + QLatin1String(": ") + FFields.at(i) + LineBreak;
    }
    // Each field line ends in a line break, so the extra one sets the tags off by a blank line.
    // Trimming removes the leftover breaks when there are no fields or no tags.
    return (text + LineBreak + Tags()).trimmed();
}

void TPassEntry::UpdateGroupNames()
{
    // In Assignees the group stands in idTask and the entry in idContact. The test on G.Status
    // also drops assignments whose group is not found, in spite of the left join.
    FGroupNames = ReadJoinedNames(
        *FList->DB(),
        QStringLiteral(
            "select Subject from Assignees A left join PassGroupEditView G on idTask=G.idPassGroup "
            "where A.idContact=:P0 and G.Status=0 and idTask in(select idPassGroup from "
            "PassGroupEditView)"),
        FidItem);
}

bool TPassEntry::IsEqual(TPassEntry &Entry)
{
    const TPassEntryFieldList &fields = Fields();
    // Values are matched by field id, as the entries may come from lists with different
    // definitions. Only this entry's enabled fields decide; further fields of Entry, tags and icon
    // are not compared. Outer spaces do not count: "abc " equals "abc".
    for (int i = fields.EnabledCount() - 1; i >= 0; --i)
        if (GetField(i).trimmed() != Entry.GetFieldByID(fields.Get(i)->idField()).trimmed())
            return false;
    return true;
}

void TPassEntry::Assign(TQRVLItem &Item, bool FullCopy)
{
    auto *source = dynamic_cast<TPassEntry *>(&Item);
    if (!source) {
        TQRVLItem::Assign(Item, FullCopy);
        return;
    }
    // Assigning an entry to itself must stop here, because the lines below empty the values it
    // would read from. A read-only entry accepts only a full copy.
    if (source == this || (NetworkReadOnly() && !FullCopy))
        return;
    FFields.clear();
    FFieldsHTML.clear();
    FHTMLFollowsPlain = false;
    FFieldsHTMLLinksLoaded = true;
    TPassEntryFieldList &mine = Fields();
    TPassEntryFieldList &theirs = source->Fields();
    // Positions may differ between the two lists, so each value is placed by its field id.
    for (int i = 0; i < theirs.EnabledCount(); ++i) {
        TPassEntryField *definition = theirs.Get(i);
        const QString html = source->GetFieldHTML(i);
        int index = mine.IndexOfField(definition->idField(), false);
        if (index < 0) {
            // A definition this list lacks is added only for a filled value, so empty fields of
            // the source do not spread definitions. If it cannot be added, the value is skipped.
            if (html.isEmpty())
                continue;
            index = mine.AddField(*definition);
            if (index < 0)
                continue;
        } else if (index >= mine.EnabledCount()) {
            if (html.isEmpty())
                continue;
            index = mine.AddField(QString(), definition->idField());
        }
        // A masked value is copied as typed; markup would change it.
        if (definition->Masked() || mine.Get(index)->Masked())
            setAt(index, source->GetField(i), PlainTextToItemTagText(source->GetField(i)));
        else if (htmlValues().value(index) != html)
            setAt(index, TagTextToPlainText(html), html);
    }
    FGroupNames = source->FGroupNames;
    SetIconIndex(source->FIconIndex);
    // Runs after the setters, which touch the entry, so that they cannot overwrite what the base
    // class takes over.
    TQRVLItem::Assign(*source, FullCopy);
}

void TPassEntry::LoadFromSQL(TIBSQL &Query)
{
    const TPassEntryFieldList &fields = Fields();
    loadRowColumns(Query, slotsOf(fields), fields.EnabledCount(), false);
    // Columns 10 and 11 are positions in ItemLoadFields for entries; a change of that column list
    // must be followed here.
    FIconIndex = Query.Fields(10).AsInteger();
    FLastUsed = Query.Fields(11).AsDateTime();
}

void TPassEntry::Store(bool InTransaction)
{
    if (!FModified && !FUserDataModified)
        return;
    // Both values are taken before anything is stored: FModified is cleared halfway, and IsStored
    // has to be asked before the row is written. isNew then selects the statement and is passed to
    // StoreLinks.
    const bool modified = FModified;
    const bool isNew = modified && !IsStored();
    DoStore();
    TDB &db = *FList->DB();
    TWriteTransaction transaction(db, 1, InTransaction);
    if (modified) {
        const TPassEntryFieldList &fields = Fields();
        TSQL *sql = db.PrepareWriteSQL(1, isNew ? List()->FStoreNewSQL : List()->FStoreUpdSQL);
        bindRowColumns(*sql, slotsOf(fields), fields.EnabledCount(), false, PassEntryFieldsDataWidth);
        auto &params = sql->Params();
        // bindRowColumns covers P0 to P7, Created to Tags. The last three follow here with the
        // same numbers in the update and the insert.
        params[8].SetAsInteger(FIconIndex);
        params[9].SetAsDateTime(FLastUsed);
        params[10].SetAsInt64(FidItem);
        sql->ExecQuery();
        FModified = false;
        StoreLinks(isNew);
    }
    if (HasAttachments())
        StoreAttachments(Attachments(), true);
    FUserDataModified = false;
    transaction.Commit();
    // Inside a caller's transaction the commit above is not the final one, so the hook is left
    // out. It may also be unset.
    if (!InTransaction) {
        if (UpdateReferringLinkTextsHook)
            UpdateReferringLinkTextsHook(*this);
    }
    // Set after the hook, so during that call FSubjectOrig still holds the earlier subject.
    FSubjectOrig = FSubject;
}

void TPassEntry::StoreToStream(QIODevice &Stream)
{
    TQRVLItem::StoreToStream(Stream);
    storeValuesToStream(Stream);
    // The icon follows the base record and the values; LoadFromStream has to read the three parts
    // in this order.
    WriteStreamInt32(Stream, FIconIndex);
}

void TPassEntry::LoadFromStream(QIODevice &Stream)
{
    TQRVLItem::LoadFromStream(Stream);
    loadValuesFromStream(Stream);
    FIconIndex = ReadStreamInt32(Stream);
}

// --- list ---

TPassEntryList::TPassEntryList(TDB *DB, bool Deleted) : TFieldItemList(DB, itPassEntry)
{
    FLoadTable = QLatin1String(ItemFullViews[itPassEntry]);
    FLoadFields = QLatin1String(ItemLoadFields[itPassEntry]);
    FSelectStr = Deleted ? QStringLiteral("Status=1") : QStringLiteral("Status=0");
    // The parameter numbers match those of the insert below, with the id last as P10, because
    // Store binds both in one way.
    FStoreUpdSQL = QStringLiteral(
        "update PassEntryEditView set Created=:P0,LastChanged=:P1,Subject=:P2,FieldsData=:P3,FieldsData2=:P4,"
        "ReadAccess=:P5,WriteAccess=:P6,Tags=:P7,IconIndex=:P8,LastUsed=:P9 where idPassEntry=:P10");
    FStoreNewSQL = QStringLiteral(
        "insert into PassEntryEditView "
        "(Created,LastChanged,Subject,FieldsData,FieldsData2,ReadAccess,WriteAccess,"
        "Tags,IconIndex,LastUsed,idPassEntry) values(:P0,:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9,:P10)");
    FFields = std::make_unique<TPassEntryFieldList>(DB);
}

TPassEntryList::~TPassEntryList()
{
    // Entries reach the definitions through this list, and FFields is destroyed before the base
    // class destructor runs. Clearing here lets them go while the definitions still exist.
    TQRVLItemList::Clear();
}

TBaseFieldList &TPassEntryList::FieldList() const
{
    return *FFields;
}

std::unique_ptr<TQRVLItem> TPassEntryList::NewItem()
{
    // The casts in AddNew and Get rely on this being the only type the list creates.
    return std::make_unique<TPassEntry>(this);
}

TPassEntry *TPassEntryList::AddNew()
{
    return static_cast<TPassEntry *>(Add(NewItem()));
}

void TPassEntryList::Load(const QString &ID)
{
    loadByIDs(ID, QStringLiteral("idPassEntry"));
}

void TPassEntryList::LoadGroups(const QString &ID)
{
    // The ids are those of groups; the join finds their entries through idContact of Assignees.
    loadInGroups(ID, QStringLiteral("left join Assignees on idContact=idPassEntry"));
}

void TPassEntryList::LoadGroupNames()
{
    // Without entries there is nothing to name, so the groups are not read, but the names still
    // count as loaded.
    if (Count() == 0) {
        FGrNamesLoaded = true;
        return;
    }
    TPassGroupList groups(DB(), false);
    // Set before LoadAll, as it orders the groups and with them the pairs given to setGroupNames.
    groups.FOrderBy = QStringLiteral("GroupIndex,Subject");
    groups.LoadAll();
    std::vector<std::pair<QString, QStringList>> names;
    for (int i = 0; i < groups.Count(); ++i)
        names.emplace_back(groups.Get(i)->Subject(), groups.Get(i)->PassEntries());
    setGroupNames(names);
}

void TPassEntryList::Store(bool InTransaction)
{
    storeItems(InTransaction, StoringEntriesText);
}

void TPassEntryList::LoadFromStream(QIODevice &Stream)
{
    Clear();
    // The stream goes into a temporary list with definitions of its own, and Assign then fits each
    // entry to the definitions of this list. This list is already empty by then and stays so when
    // readStream reports false.
    TPassEntryList read(DB(), false);
    if (!readStream(Stream, read))
        return;
    for (int i = 0; i < read.Count(); ++i) {
        TPassEntry *source = read.Get(i);
        // An entry already stored here is assigned without FullCopy and so becomes a new one; an
        // entry not found here is copied in full, id included.
        AddNew()->Assign(*source, !source->IsStored());
    }
}

void TPassEntryList::RestorePassEntries(TDB &DB, const QString &IDs)
{
    // Changes only the rows; a list of deleted entries already in memory keeps showing them until
    // it is loaded again.
    RunForIDs(DB, QStringLiteral("update PassEntryEditView set Status=0 where idPassEntry=:P0"), IDs);
}
