/*
 * Implements the fields of contacts and contact groups, with their types, names, storage and the
 * grouping of address fields. An address is a head field and the parts that follow it by id; the
 * parts point to the head, and the head's stored name is the name of the whole address. Type,
 * parent and shown name are computed in that order, each from the one before, so a change to
 * FieldType reaches idParent, Name and the list's searches. Edits mark a field as modified, and
 * the list's SQL statements fix the column order in which fields are read and written.
 */
#include "items/modules/contact_fields.h"

#include "items/core/item_stream.h"
#include "items/core/item_types.h"

#include "app/core/language.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QIODevice>

#include <algorithm>
#include <array>

namespace {

// Both ends belong to the range.
struct TIdRange
{
    qint32 First, Last;
    TFieldType Type;
};

// Standard ids whose type is fixed, whatever their row says.
namespace cf = ContactField;
constexpr TIdRange FixedTypes[] = {
    {cf::HomeStreet, cf::HomeCountry, ftAddress},
    {cf::BusinessStreet, cf::BusinessCountry, ftAddress},
    {cf::OtherStreet, cf::OtherCountry, ftAddress},
    {cf::GroupStreet, cf::GroupCountry, ftAddress},
    {cf::MobilePhone, cf::HomePhone, ftPhone},
    {cf::BusinessFax, cf::BusinessPhone, ftPhone},
    {cf::BusinessMobilePhone, cf::BusinessMobilePhone, ftPhone},
    {cf::HomeFax, cf::Pager, ftPhone},
    {cf::OtherPhone, cf::OtherPhone, ftPhone},
    {cf::CompanyPhone, cf::AssistantPhone, ftPhone},
    {cf::GroupPhone, cf::GroupFax, ftPhone},
    {cf::EMail, cf::EMail, ftInternet},
    {cf::ICQ, cf::WebPage, ftInternet},
    {cf::MobileEMail, cf::MobileEMail, ftInternet},
    {cf::BusinessEMail, cf::BusinessWebPage, ftInternet},
    {cf::Yahoo, cf::Skype, ftInternet},
    {cf::OtherEMail, cf::OtherEMail, ftInternet},
    {cf::HomeWebPage, cf::ProfilePage, ftInternet},
    {cf::PersonalEMail, cf::NewsletterAddress, ftInternet},
    {cf::GroupEMail, cf::GroupWebPage, ftInternet},
    {cf::Birthday, cf::Birthday, ftDate},
    {cf::Anniversary, cf::Anniversary, ftDate},
};

// The ranges as a table by id (type + 1, 0 where the row decides): the type is asked for every
// value set or packed, and a walk over the ranges each time showed in imports. The table reaches
// the last fixed id, and ranges that overlapped would make building it fail to compile.
constexpr qint32 FixedTypeIds = [] {
    qint32 last = 0;
    for (const TIdRange &range : FixedTypes)
        last = std::max(last, range.Last);
    return last + 1;
}();
constexpr std::array<quint8, FixedTypeIds> FixedTypeById = [] {
    std::array<quint8, FixedTypeIds> table{};
    for (const TIdRange &range : FixedTypes)
        for (qint32 id = range.First; id <= range.Last; ++id) {
            if (table[size_t(id)] != 0)
                throw "overlapping fixed-type ranges";
            table[size_t(id)] = quint8(range.Type + 1);
        }
    return table;
}();

// The standard address groups: head id and the language text of the group's name.
struct TStandardAddress
{
    qint32 Head;
    int NameText;
};
constexpr TStandardAddress StandardAddresses[] = {
    {cf::HomeAddress, 616}, {cf::BusinessAddress, 617}, {cf::OtherAddress, 618}, {cf::GroupAddress, 619}};

constexpr int FieldNameTextBase = 250;
// The caption of an address part is this base plus its distance from the head, 256 to 260. These
// are also the captions of the home address fields, ids 6 to 10 above base 250, so user addresses
// share their wording.
constexpr int AddressPartTextBase = 256;
constexpr int NotesNameText = 226;

} // namespace

// Another id is drawn while the one directly above is taken. Otherwise the walk down the ids in
// idParent could take the new field for the start of the address above it. Without a list the
// first id is kept.
TContactField::TContactField(TContactFieldList *List) : TBaseField(List)
{
    // A user address group takes consecutive ids, so a new field must not sit right below one.
    while (List && List->idInUse(idField() + 1))
        setIdField(RandomIntNotBelow(FirstUserFieldID));
}

// The cast holds because the constructor accepts no other kind of list. The result is null for a
// field made without a list.
const TContactFieldList *TContactField::contactList() const
{
    return static_cast<const TContactFieldList *>(FList);
}

// Only marks the change in memory; the row is written later by StoreToSQL. Code that assigns
// members directly has to call this itself, as the list's methods do.
void TContactField::touch()
{
    FLastChanged = NowDateTime();
    FModified = true;
}

TFieldType TContactField::FieldType() const
{
    const qint32 id = idField();
    if (id >= 0 && id < FixedTypeIds && FixedTypeById[size_t(id)] != 0)
        return TFieldType(FixedTypeById[size_t(id)] - 1);
    // The standard addresses were all answered by the table above, so an address type on another
    // low id has no group to belong to and reads as text. Id 20, for example, has no fixed type
    // and would give ftText.
    if (FType == ftAddress && idField() <= 1000)
        return ftText;
    return FType;
}

// Gives the head's id, which for a head is its own, and 0 for fields that are no address. A parent
// that had to be worked out is kept in FidParent without marking the field as modified, so asking
// for it does not cause a write.
qint32 TContactField::idParent() const
{
    if (FieldType() != ftAddress)
        return 0;
    if (FidParent != 0)
        return FidParent;
    // A standard address covers five ids from its head: 29 lies in 27 to 31, so its parent is 27.
    for (const TStandardAddress &address : StandardAddresses)
        if (idField() >= address.Head && idField() < address.Head + 5)
            return FidParent = address.Head;
    // Walk down the consecutive ids; a chain that ends in no address field makes this a head.
    qint32 head = idField();
    // With address fields 5000 to 5002 and no stored parents, the walk from 5002 passes 5001 and
    // 5000 and stops at the missing 4999, so 5000 is the head. A stored parent met on the way ends
    // the walk at once.
    for (const TContactField *below = contactList() ? contactList()->FindField(head - 1) : nullptr;
         below && below->FieldType() == ftAddress; below = contactList()->FindField(head - 1)) {
        if (below->FidParent != 0) {
            head = below->FidParent;
            break;
        }
        head = below->idField();
    }
    return FidParent = head;
}

void TContactField::SetidParent(qint32 Value)
{
    if (!MayEdit() || Value == FidParent)
        return;
    FidParent = Value;
    touch();
}

// The name stored in the head wins, then the language's name of a standard address. A user address
// without a stored name gives an empty string.
QString TContactField::AddressName() const
{
    if (FieldType() != ftAddress)
        return QString();
    const qint32 head = idParent();
    const TContactField *headField = head == idField() ? this : contactList()->FindField(head);
    if (headField && !headField->FName.isEmpty())
        return headField->FName;
    for (const TStandardAddress &address : StandardAddresses)
        if (address.Head == head)
            return LangText(address.NameText);
    return QString();
}

// May be called on any part: the name is written to the head, and it is the head that becomes
// modified, not the part.
void TContactField::SetAddressName(const QString &Value)
{
    if (!MayEdit() || FieldType() != ftAddress)
        return;
    const qint32 head = idParent();
    TContactField *headField = head == idField() ? this : contactList()->FindField(head);
    if (!headField || headField->FName == Value)
        return;
    headField->FName = Value;
    headField->touch();
}

// A stored name comes first, then the language's caption. Part 5001 of a user address with head
// 5000 named "Cottage" and no name of its own shows "Cottage" followed by text 257; part 28 of the
// business address shows text 278 without a group name.
QString TContactField::Name() const
{
    if (idField() == ContactNotesFieldID)
        return LangText(NotesNameText);
    const bool address = FieldType() == ftAddress;
    const qint32 head = address ? idParent() : 0;
    // A head's stored name belongs to its whole group, not to the head field.
    QString name = address && head == idField() ? QString() : FName;
    if (name.isEmpty() && idField() < 1000)
        name = LangText(idField() + FieldNameTextBase);
    if (address) {
        if (name.isEmpty())
            name = LangText(idField() - head + AddressPartTextBase);
        // User addresses need their name in front, since the parts of several such addresses would
        // otherwise have equal captions. The trim removes the leading space when the address has
        // no name.
        if (head >= 1000)
            name = (AddressName() + u' ' + name).trimmed();
    }
    return name;
}

void TContactField::SetName(const QString &Value)
{
    // Compares with the shown name, so handing back an unchanged caption does not store the
    // language's text as if the user had chosen it.
    if (!MayEdit() || Name() == Value)
        return;
    QString name = Value;
    if (FieldType() == ftAddress) {
        const QString group = AddressName();
        // Name puts the address name in front of a part, so it is taken out again before storing:
        // "Cottage Garage" in the address "Cottage" is kept as "Garage". A value equal to the
        // address name itself is left whole, as nothing would remain of it.
        if (Value != group) {
            if (!group.isEmpty()) {
                const qsizetype at = name.indexOf(group);
                if (at >= 0)
                    name.remove(at, group.size());
            }
            name = name.trimmed();
        }
        // The default part caption is left unstored, so that it follows the language.
        if (name == LangText(idField() - idParent() + AddressPartTextBase))
            name.clear();
    }
    if (name == FName)
        return;
    FName = name;
    touch();
}

void TContactField::SetTaskCategory(qint32 Value)
{
    if (Value == FTaskCategory)
        return;
    FTaskCategory = Value;
    touch();
}

void TContactField::SetShowAtBottom(bool Value)
{
    if (Value == FShowAtBottom)
        return;
    FShowAtBottom = Value;
    touch();
}

// Columns are read by position, in the order of FLoadFields in the list's constructor; the two
// must be changed together. Members are assigned directly and the flags cleared at the end, so a
// loaded field does not count as edited.
void TContactField::LoadFromSQL(TIBSQL &Query)
{
    setIdField(Query.Fields(0).AsInteger());
    FidParent = Query.Fields(1).AsInteger();
    FLastChanged = Query.Fields(2).AsDateTime();
    FEnabled = qint8(Query.Fields(3).AsInteger());
    FName = Query.Fields(4).AsUTF8String();
    // A type number outside the known range becomes the nearest known type instead of an invalid
    // enum value.
    FType = TFieldType(std::clamp(Query.Fields(5).AsInteger(), int(ftText), int(ftCheckList)));
    // These three ids are not in the fixed-type table, so a different type in the row is overruled
    // here.
    if (idField() == cf::FirstName || idField() == cf::LastName || idField() == cf::Company)
        FType = ftText;
    FTaskCategory = Query.Fields(6).AsInteger();
    FShowAtBottom = Query.Fields(7).AsInteger() == 1;
    FIndex = Query.Fields(8).AsInteger();
    FValues = FieldValuesFromText(Query.Fields(9).AsUTF8String());
    FModified = false;
    FUserDataModified = false;
}

// Binds the values by position for both the update and the insert statement, which number their
// parameters alike, with the id last. The field's index is not among them.
void TContactField::StoreToSQL(TIBSQL &Query)
{
    auto &params = Query.Params();
    params.Vars(0).SetAsDateTime(FLastChanged);
    params.Vars(1).SetAsInteger(FEnabled);
    params.Vars(2).SetAsUTF8String(FName);
    // The sign decides which list loads the row again: a negative value is selected by the list of
    // group fields, 0 by that of contact fields.
    params.Vars(3).SetAsInteger(contactList()->Group() ? -1 : 0);
    params.Vars(4).SetAsInteger(FType);
    params.Vars(5).SetAsInteger(FTaskCategory);
    params.Vars(6).SetAsInteger(FShowAtBottom ? 1 : 0);
    params.Vars(7).SetAsUTF8String(FieldValuesText(FValues));
    params.Vars(8).SetAsInteger(FidParent);
    params.Vars(9).SetAsInteger(idField());
    Query.ExecQuery();
    // Reached only when the statement succeeded, so a field whose write raised stays modified.
    FModified = false;
}

// The values carry no tags, so LoadFromStream must read exactly these types in this order, after
// the part of the base class.
void TContactField::StoreToStream(QIODevice &Stream)
{
    TBaseField::StoreToStream(Stream);
    WriteStreamInt32(Stream, FidParent);
    WriteStreamInt32(Stream, FTaskCategory);
    WriteStreamBool(Stream, FShowAtBottom);
}

void TContactField::LoadFromStream(QIODevice &Stream)
{
    TBaseField::LoadFromStream(Stream);
    FidParent = ReadStreamInt32(Stream);
    FTaskCategory = ReadStreamInt32(Stream);
    FShowAtBottom = ReadStreamBool(Stream);
}

// Goes through the setters, so the field becomes modified only where the values differ. The parent
// is not taken over, as it refers to ids of the source's list.
void TContactField::Assign(TBaseField &Field)
{
    TBaseField::Assign(Field);
    if (auto *source = dynamic_cast<TContactField *>(&Field)) {
        SetTaskCategory(source->FTaskCategory);
        SetShowAtBottom(source->FShowAtBottom);
    }
}

// Unlike Assign, copies the members as they are, the parent included, and marks nothing here. The
// source must be a TContactField, since the cast is not checked.
void TContactField::CopyState(const TBaseField &Source)
{
    TBaseField::CopyState(Source);
    const auto &source = static_cast<const TContactField &>(Source);
    FTaskCategory = source.FTaskCategory;
    FShowAtBottom = source.FShowAtBottom;
    FidParent = source.FidParent;
}

TContactFieldList::TContactFieldList(TDB *DB, bool Group) : TBaseFieldList(DB), FGroup(Group)
{
    FLoadTable = QStringLiteral("ContactFieldFullView");
    FLoadFields = QStringLiteral("idField,idParent,LastChanged,Enabled,Name,FieldType,TaskCategory,"
                                 "ShowAtBottom,FieldIndex,FieldValues");
    // Contact fields and group fields share one table; this condition keeps the two lists apart.
    FSelectStr = Group ? QStringLiteral("GrIndex<0") : QStringLiteral("GrIndex>=0");
    FidNoteField = ContactNotesFieldID;
    FUserDataTable = QStringLiteral("ContactFieldUserDataView");
    // The parameter numbers must match those of the insert statement below, because StoreToSQL
    // fills either one.
    FUpdateSQL =
        QStringLiteral("update ContactFields set LastChanged=:P0,Enabled=:P1,Name=:P2,GrIndex=:P3,"
                       "FieldType=:P4,TaskCategory=:P5,ShowAtBottom=:P6,FieldValues=:P7,idParent=:P8 "
                       "where idField=:P9");
    FInsertSQL = QStringLiteral("insert into ContactFields (LastChanged,Enabled,Name,GrIndex,FieldType,"
                                "TaskCategory,ShowAtBottom,FieldValues,idParent,idField) "
                                "values(:P0,:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9)");
    FDeleteTable = QStringLiteral("ContactFields");
    Initialize();
}

std::unique_ptr<TBaseFieldList> TContactFieldList::Clone() const
{
    auto copy = std::make_unique<TContactFieldList>(DB(), FGroup);
    copy->AssignList(*this);
    return copy;
}

TBaseField *TContactFieldList::AddNew()
{
    return Append(std::make_unique<TContactField>(this));
}

// For addresses the name of the whole address is compared, so the result is the first of its
// fields in list order, which need not be the head.
int TContactFieldList::IndexOfField(const QString &Name, TFieldType FieldType, bool EnabledOnly) const
{
    if (Name.isEmpty())
        return -1;
    // Enabled fields come first in the list, so a shorter scan is enough to leave out the disabled
    // ones.
    const int count = EnabledOnly ? EnabledCount() : Count();
    for (int i = 0; i < count; ++i) {
        const TContactField *field = Get(i);
        if (field->FieldType() != FieldType)
            continue;
        if ((FieldType == ftAddress ? field->AddressName() : field->Name()) == Name)
            return i;
    }
    return -1;
}

// A field of the same name and type is used again even if it was disabled; otherwise a new one is
// appended. The result is -1 when fields may not be changed or an address has no name.
int TContactFieldList::AddField(const QString &AName, TFieldType AFieldType)
{
    if (ContactFieldsReadOnly)
        return -1;
    if (AFieldType == ftAddress)
        return AddAddress(AName, 0);
    int index = IndexOfField(AName, AFieldType, false);
    if (index < 0) {
        auto *field = static_cast<TContactField *>(AddNew());
        field->FName = AName;
        field->FType = AFieldType;
        field->touch();
        index = Count() - 1;
        field->SetIndex(index);
    }
    // Enabled fields are kept in front, so enabling can move the field; callers must use the
    // returned index.
    return Enable(index);
}

int TContactFieldList::AddAddress(const QString &AName, qint32 AID)
{
    if (ContactFieldsReadOnly || (AName.isEmpty() && AID == 0))
        return -1;
    qint32 head = AID;
    if (head == 0) {
        // Tests the five ids of the address and one neighbour on each side: for 5000 that is 4999
        // to 5005. The free neighbours keep the walk in idParent from running two addresses
        // together.
        auto free = [this](qint32 id) {
            for (qint32 i = id - 1; i <= id + 5; ++i)
                if (idInUse(i))
                    return false;
            return true;
        };
        do
            head = RandomIntNotBelow(FirstUserFieldID);
        while (head > std::numeric_limits<qint32>::max() - 5 || !free(head));
    }
    const TContactField *existing = FindField(head);
    // Decided before the head is added, because afterwards it can no longer be told whether it
    // existed. An existing standard address already shown under AName through its default text
    // gets no stored name, so it goes on following the language.
    const bool rename = !existing || existing->AddressName() != AName;
    TBaseFieldList::AddField(QString(), head);
    TContactField *headField = FindField(head);
    if (rename && headField->FName != AName) {
        headField->FName = AName;
        headField->touch();
    }
    for (qint32 id = head; id < head + 5; ++id) {
        if (id != head)
            TBaseFieldList::AddField(QString(), id);
        TContactField *field = FindField(id);
        if (field->FType != ftAddress) {
            field->FType = ftAddress;
            field->touch();
        }
        // A part that already names a parent keeps it.
        if (id != head && field->FidParent == 0) {
            field->FidParent = head;
            field->touch();
        }
    }
    // With itself as parent, the head is recognised without a walk over the ids below it.
    headField->FidParent = head;
    // Looked up again, because adding the parts can change the head's position.
    return IndexOfField(head, false);
}

// Finds a part by its shown name; the head is left out. For a user address AName must therefore
// contain the address name too, as Name returns it.
int TContactFieldList::IndexOfAddressField(const QString &AName, qint32 AidParent, bool EnabledOnly) const
{
    for (int i = 0; i < Count(); ++i) {
        const TContactField *field = Get(i);
        if (field->FieldType() == ftAddress && field->idParent() == AidParent &&
            field->idField() != AidParent && field->Name() == AName && (!EnabledOnly || field->Enabled() > 0))
            return i;
    }
    return -1;
}

// With an id, that field is added; without one, a part of the same shown name is reused or a new
// field appended. An empty name is accepted only together with an id, and then leaves the field's
// name alone.
int TContactFieldList::AddAddressField(const QString &AName, qint32 AidParent, qint32 AID)
{
    if (ContactFieldsReadOnly || (AName.isEmpty() && AID == 0))
        return -1;
    int index = -1;
    if (AID != 0) {
        index = TBaseFieldList::AddField(QString(), AID);
    } else {
        index = IndexOfAddressField(AName, AidParent, false);
        if (index < 0) {
            AddNew();
            index = Count() - 1;
            Get(index)->SetIndex(index);
        }
        index = Enable(index);
    }
    TContactField *field = Get(index);
    // Type and parent must be set before SetName, which needs both to take the address name off
    // AName and to recognise the default caption.
    if (field->FType != ftAddress || field->FidParent != AidParent) {
        field->FType = ftAddress;
        field->FidParent = AidParent;
        field->touch();
    }
    if (!AName.isEmpty())
        field->SetName(AName);
    return IndexOfField(field->idField(), false);
}

// Acts only on a field that is enabled and within the enabled front part of the list. The change
// is marked, not written to the database.
void TContactFieldList::disable(int Index)
{
    TContactField *field = Get(Index);
    if (field->FEnabled <= 0 || Index >= FEnabledCount)
        return;
    field->FEnabled = 0;
    field->touch();
    --FEnabledCount;
    // Moves the field just behind the remaining enabled ones: with five enabled and index 2, the
    // count drops to 4 and the field goes to position 4, while the two after it move up.
    Move(Index, FEnabledCount);
}

// What happens depends on the field's place: deleting a head removes the whole address, one of the
// four parts after it is only disabled, and any other field is deleted alone. Unknown ids are
// ignored.
void TContactFieldList::DeleteField(qint32 idField, bool DeleteInDB, bool InTransaction)
{
    const int index = IndexOfField(idField, false);
    if (ContactFieldsReadOnly || index < 0)
        return;
    TContactField *field = Get(index);
    if (field->FieldType() != ftAddress) {
        TBaseFieldList::DeleteField(idField, DeleteInDB, InTransaction);
        return;
    }
    const qint32 head = field->idParent();
    if (head == idField) {
        // The ids are collected first, since each deletion shifts positions and the parents of the
        // remaining fields could no longer be worked out reliably.
        QList<qint32> members;
        for (int i = 0; i < Count(); ++i)
            if (Get(i)->FieldType() == ftAddress && Get(i)->idParent() == head)
                members << Get(i)->idField();
        // One transaction spans all fields of the address, so the single deletions are told that
        // they already run inside one.
        TWriteTransaction transaction(*DB(), 1, InTransaction);
        for (qint32 id : members)
            TBaseFieldList::DeleteField(id, DeleteInDB, true);
        transaction.Commit();
    } else if (idField > head && idField <= head + 4) {
        // The part keeps its id and row, so the address keeps its run of five ids and the part can
        // be enabled again.
        disable(index);
    } else {
        TBaseFieldList::DeleteField(idField, DeleteInDB, InTransaction);
    }
}
