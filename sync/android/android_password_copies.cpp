// The copies between the app's password records and local password field definitions, groups
// and entries.

#include "sync/android/android_passwords.h"

#include "items/core/field_definitions.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"

#include <QSet>

namespace {

// Ids of one side in order, each through Map, those without a mapping dropped.
template <class TMap> QStringList mappedIds(const QStringList &Ids, const TMap &Map)
{
    QStringList result;
    if (!Map)
        return result;
    for (const QString &text : Ids) {
        bool isNumber = false;
        const qint64 id = text.trimmed().toLongLong(&isNumber);
        qint64 other = 0;
        if (isNumber && Map(id, other))
            result.append(QString::number(other));
    }
    return result;
}

QSet<QString> idSet(const QStringList &Ids)
{
    return QSet<QString>(Ids.begin(), Ids.end());
}

// Calls Visit(position, phone type id) for each enabled custom definition of the entry's list
// that has a phone field type.
template <class TVisit>
void forMappedCustomFields(TPassEntry &Entry, const TAnSPasswordIds &Ids, TVisit Visit)
{
    if (!Ids.PhoneFieldType)
        return;
    const TPassEntryFieldList &fields = Entry.Fields();
    for (int i = 0; i < fields.EnabledCount(); ++i) {
        const qint32 id = fields.Get(i)->idField();
        qint64 phoneId = 0;
        if (id >= AnSFirstCustomPassField && Ids.PhoneFieldType(id, phoneId))
            Visit(i, phoneId);
    }
}

} // namespace

void PassFieldFromPhone(const TAnSPassFieldType &Record, TBaseField &Field)
{
    Field.SetName(Record.Title);
}

void PassFieldToPhone(const TBaseField &Field, TAnSPassFieldType &Record)
{
    if (Field.Name() == Record.Title)
        return;
    Record.Title = Field.Name();
    Record.Change(true);
}

bool PassGroupFromPhone(const TAnSPassGroup &Record, TPassGroup &Group, const TAnSPasswordIds &Ids,
                        int SyncVersion)
{
    if (Group.StatusReadOnly())
        return false;
    qint64 parent = 0;
    if (Record.ParentID == 0 || !Ids.LocalGroup || !Ids.LocalGroup(Record.ParentID, parent))
        parent = 0;
    Group.SetidParent(parent);
    Group.SetTitle(Record.Title);
    if (SyncVersion > 9)
        Group.SetIndex(Record.Index);
    // Members are a set: the program keeps them ordered by id, the phone in its own order.
    const QSet<QString> members = idSet(mappedIds(Record.PasswordIDs(), Ids.LocalEntry));
    const QSet<QString> current = idSet(Group.PassEntries());
    // One by one: the whole-list setter stores at once, outside the sync's transaction.
    for (const QString &id : current)
        if (!members.contains(id))
            Group.DeletePassEntry(id);
    for (const QString &id : members)
        if (!current.contains(id))
            Group.AddPassEntry(id);
    return true;
}

void PassGroupToPhone(TPassGroup &Group, TAnSPassGroup &Record, const TAnSPasswordIds &Ids)
{
    qint64 parent = 0;
    if (Group.idParent() <= 0 || !Ids.PhoneGroup || !Ids.PhoneGroup(Group.idParent(), parent))
        parent = 0;
    if (Record.Title != Group.Subject() || Record.ParentID != parent || Record.Index != Group.Index()) {
        Record.Title = Group.Subject();
        Record.ParentID = parent;
        Record.SetIndex(Group.Index());
        Record.Change(true);
    }
    const QStringList members = mappedIds(Group.PassEntries(), Ids.PhoneEntry);
    if (idSet(members) != idSet(Record.PasswordIDs())) {
        Record.SetPasswordIDs(members);
        Record.Change(true);
    }
}

bool PassEntryFromPhone(const TAnSPassword &Record, TPassEntry &Entry, const TAnSPasswordIds &Ids,
                        int SyncVersion)
{
    if (Entry.StatusReadOnly())
        return false;
    Entry.SetFieldByID(PassTitleFieldID, Record.Title);
    Entry.SetFieldByID(AnSPassUserNameField, Record.UserName);
    Entry.SetFieldByID(PassPasswordFieldID, Record.Password);
    Entry.SetFieldByID(AnSPassURLField, Record.URL);
    if (SyncVersion < 10) {
        Entry.SetFieldByID(PassNotesFieldID, Record.Notes);
    } else {
        Entry.SetFieldByIDHTML(PassNotesFieldID, Record.Notes);
        Entry.SetIndex(Record.Index);
    }
    forMappedCustomFields(Entry, Ids, [&](int Position, qint64 PhoneId) {
        QString value;
        for (const TAnSQRVLField &field : Record.AdditionalFields)
            if (field.TypeID == PhoneId) {
                value = field.Value;
                break;
            }
        Entry.SetField(Position, value);
    });
    Entry.SetTags(Record.Tags);
    return true;
}

void PassEntryToPhone(TPassEntry &Entry, TAnSPassword &Record, const TAnSPasswordIds &Ids, int SyncVersion)
{
    Record.Title = Entry.GetFieldByID(PassTitleFieldID);
    Record.UserName = Entry.GetFieldByID(AnSPassUserNameField);
    Record.Password = Entry.GetFieldByID(PassPasswordFieldID);
    Record.URL = Entry.GetFieldByID(AnSPassURLField);
    Record.Notes =
        SyncVersion > 9 ? Entry.GetFieldByIDHTML(PassNotesFieldID) : Entry.GetFieldByID(PassNotesFieldID);
    Record.SetIndex(Entry.Index());
    forMappedCustomFields(Entry, Ids, [&](int Position, qint64 PhoneId) {
        const QString value = Entry.GetField(Position);
        for (int i = 0; i < Record.AdditionalFieldCount(); ++i) {
            if (Record.GetAdditionalField(i).TypeID != PhoneId)
                continue;
            if (value.isEmpty())
                Record.DeleteAdditionalField(i);
            else
                Record.GetAdditionalField(i).Value = value;
            return;
        }
        if (value.isEmpty())
            return;
        TAnSQRVLField &added = Record.AddAdditionalField();
        added.TypeID = PhoneId;
        added.Value = value;
    });
    Record.Tags = Entry.Tags();
    Record.Change(true);
}

bool SamePassEntry(const TAnSPassword &Record, TPassEntry &Entry)
{
    return Record.Title == Entry.GetFieldByID(PassTitleFieldID) &&
           Record.UserName == Entry.GetFieldByID(AnSPassUserNameField);
}
