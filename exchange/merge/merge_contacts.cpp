/*
 * Merges contacts and contact groups, with their field definitions, attachments and view settings.
 * DbMergeContacts sets the order, and each step translates ids through records filled by an
 * earlier one: field definitions before the values stored under them, contacts before their
 * attachments, contacts before the groups that list them, and view settings last. TContactPass
 * turns the contact rules into the callbacks of the general item walk, and CopyContactAcross does
 * the actual carrying. Cancelling any of the item or attachment walks ends the whole merge with
 * false.
 */
#include "exchange/merge/merge_contacts.h"

#include "exchange/merge/merge_attachments.h"
#include "exchange/merge/merge_definition_walk.h"
#include "exchange/merge/merge_procedure.h"
#include "exchange/merge/merge_view_settings.h"

#include "items/core/id_lists.h"
#include "items/core/item_types.h"
#include "items/core/users.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/modules/reminders.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "db/database.h"

#include <QSet>

namespace {

constexpr int ContactStatusSteps = 28;
// Definitions with smaller ids are paired by id alone and keep their id when created in the other
// database; the others are paired by type and name.
constexpr qint32 OwnFieldID = 1000;
// Read by both ContactMatchKey and ContactsMatch, which must agree: contacts that match have to
// share a key.
constexpr qint32 MatchFieldIDs[] = {ContactField::FirstName, ContactField::LastName, ContactField::Company,
                                    ContactField::GroupName};
// The parts that directly follow an address head: head 1200 owns 1201 to 1204.
constexpr int AddressParts = 4;

bool isAddressPartOfHead(const TContactField &Field)
{
    const qint32 head = Field.idParent();
    // With head 1200, part 1204 belongs to the fixed group, while 1205 is an extra part that is
    // created and copied by itself.
    return Field.idField() > head && Field.idField() <= head + AddressParts;
}

// The enabled definitions with every address head moved to the front, each one in turn, so that
// heads come before their parts and a part finds its head already paired.
std::vector<TContactField *> headsFirst(const TContactFieldList &List)
{
    std::vector<TContactField *> out;
    for (int i = 0; i < List.EnabledCount(); ++i)
        out.push_back(List.Get(i));
    // Each rotation brings one head to the front and shifts those before it by one, so the heads
    // end up reversed and the rest keep their order: f, H1, g, H2 becomes H2, H1, f, g.
    for (size_t i = 1; i < out.size(); ++i)
        if (out[i]->IsAddressHead())
            std::rotate(out.begin(), out.begin() + qsizetype(i), out.begin() + qsizetype(i) + 1);
    return out;
}

TDefinitionSide<TContactField> contactFieldSide(TContactFieldList &List, const TMergeRecords &Records)
{
    TDefinitionSide<TContactField> side;
    side.Items = [&List] { return headsFirst(List); };
    side.Find = [&List](qint64 id) -> TContactField * {
        const int index = List.IndexOfField(qint32(id), true);
        return index < 0 ? nullptr : List.Get(index);
    };
    side.Delete = [&List](TContactField *field) { List.DeleteField(field->idField(), true, true); };
    // Records is the same object the walk fills, so a part can see the head that was paired
    // earlier in this walk.
    side.CreatePartner = [&List, &Records](TContactField *source) -> TContactField * {
        const qint32 id = source->idField();
        int index = -1;
        if (source->FieldType() == ftAddress && source->IsAddressHead()) {
            // A head below the limit keeps its id in the other database; for any other, 0 is
            // passed instead of an id.
            index = List.AddAddress(source->AddressName(), id < OwnFieldID ? id : 0);
        } else if (source->FieldType() == ftAddress) {
            qint64 head = 0;
            // A part cannot be created without its head, so a head without partner yields no
            // field.
            if (!Records.FindID(source->idParent(), head))
                return nullptr;
            // A part of the fixed group keeps its distance from the head: part 1203 of head 1200
            // becomes 5003 under head 5000. An extra part gets a random id and keeps its name.
            index =
                isAddressPartOfHead(*source)
                    // The part keeps its place after the head; head + id alone may pass the
                    // largest id.
                    ? List.AddAddressField(QString(), qint32(head), qint32(head) + (id - source->idParent()))
                    : List.AddAddressField(source->Name(), qint32(head), RandomIntNotBelow(FirstUserFieldID));
        } else {
            // Below the limit the id has to survive, as ContactFieldsMatch compares nothing else
            // there. Above it the source's id may already be taken in the target, so a new one is
            // drawn.
            index = id < OwnFieldID ? List.AddField(source->Name(), id)
                                    : List.AddField(QString(), RandomIntNotBelow(FirstUserFieldID));
        }
        return index < 0 ? nullptr : List.Get(index);
    };
    return side;
}

// Carries the reminder of a date field: the target's rows are rewritten for its own field, due the
// same number of days before each anniversary as the source's.
void copyDateReminder(TContact &Source, TContact &Target, qint32 SourceField, qint32 TargetField,
                      const QString &Value)
{
    TContFieldReminder source(*Source.List()->DB(), Source.idItem(), SourceField);
    source.Load();
    const TDateTime date = TextToContactDate(Value);
    // Without a reminder, or with a value that gives no date, the target's reminder stays
    // untouched.
    if (source.Time() == 0 || date == 0)
        return;
    const std::vector<TAnniversaryRow> next = AnniversaryReminderRows(date, 0, source.Time(), QString());
    // The lead is measured in days and rounded, as the reminder may have a time of day: an
    // anniversary on 20 June at 00:00 and a reminder on 17 June at 09:00 differ by 2.625, which
    // gives 3 days. Without a row the lead is 0.
    const int days = next.empty() ? 0 : qRound(next.front().Time - source.Time());
    // The reminder rows refer to the contact: it has to be stored first.
    if (!Target.IsStored())
        Target.Store(true);
    TContFieldReminder target(*Target.List()->DB(), Target.idItem(), TargetField);
    target.Assign(source, false);
    // Replaces the source's due time with the date itself, from which Store works with the lead in
    // days.
    target.SetTime(date);
    target.Store(days, false, true);
}

void replaceMembers(TContactGroup &Target, TContactGroup &Source, const TMergeRecords &MemberRecords)
{
    // A copy of the list, since DeleteContact changes the members while the loop runs.
    const QStringList old = Target.Contacts();
    for (const QString &id : old)
        Target.DeleteContact(id);
    for (const QString &id : Source.Contacts()) {
        qint64 partner = 0;
        // The source's list replaces the target's completely. A member without partner is left
        // out, because its id would name nothing or another contact in the target database.
        if (MemberRecords.FindID(id.toLongLong(), partner))
            Target.AddContact(QString::number(partner));
    }
}

} // namespace

QString ContactMatchKey(TContact &Contact)
{
    QStringList parts;
    for (qint32 id : MatchFieldIDs)
        parts.append(Contact.GetFieldByID(id));
    // The separator keeps the fields apart: "AB" with an empty second field differs from "A" with
    // "B". The account is left out, because its id can differ between two matching contacts.
    return parts.join(QChar(0x1f));
}

bool ContactsMatch(TContact &B, TContact &A, const TMergeRecords *AccountRecords)
{
    for (qint32 id : MatchFieldIDs)
        if (B.GetFieldByID(id) != A.GetFieldByID(id))
            return false;
    // Equal names are not enough: the accounts must both be account 1 or be paired. Without
    // account records, contacts of other accounts never match.
    if (B.idAccount() == 1 && A.idAccount() == 1)
        return true;
    return AccountRecords && AccountRecords->FindIDs(B.idAccount(), A.idAccount());
}

void CopyContactAcross(TContact &Source, TContact &Target, const TContactCopy &How)
{
    // A read-only target keeps everything it has, including its change stamp, and is counted as
    // skipped if this pass counts.
    if (Target.ReadOnly()) {
        if (How.Counted)
            CountSkipped(itContact);
        return;
    }
    // The item part only: the values follow the field records below, not the target's ids.
    Target.TQRVLItem::Assign(Source, false);
    TContactFieldList &fields = Source.Fields();
    for (int i = 0; i < fields.EnabledCount(); ++i) {
        TContactField *field = fields.Get(i);
        qint64 partner = 0;
        // A field without partner has no place in the target, so its value is not carried. Without
        // field records no value is carried at all.
        if (!How.FieldRecords || !How.FieldRecords->FindID(field->idField(), partner))
            continue;
        if (field->FieldType() == ftAddress) {
            // A head carries its whole group; parts beyond the four of a group carry themselves.
            if (field->IsAddressHead()) {
                // Runs from 0 to 4, the head and its four parts, and relies on both groups being
                // numbered alike: with head 1200 paired to 5000, the value of 1202 goes to 5002.
                // The parts' own records are not consulted.
                for (int part = 0; part <= AddressParts; ++part)
                    Target.SetFieldByID(qint32(partner) + part, Source.GetFieldByID(field->idField() + part));
            } else if (!isAddressPartOfHead(*field)) {
                Target.SetFieldByID(qint32(partner), Source.GetFieldByID(field->idField()));
            }
            continue;
        }
        // This may store a new contact before the rest of it is filled in. What is set from here
        // on reaches the database with a later store of the list.
        if (field->FieldType() == ftDate)
            copyDateReminder(Source, Target, field->idField(), qint32(partner), Source.GetField(i));
        Target.SetFieldByIDHTML(qint32(partner), Source.GetFieldHTML(i));
    }
    // Account 1 is the same in both databases. Any other account needs a partner; without one the
    // target's account is not set here.
    if (Source.idAccount() == 1) {
        Target.SetidAccount(1);
    } else if (qint64 account = 0;
               How.AccountRecords && How.AccountRecords->FindID(Source.idAccount(), account)) {
        Target.SetidAccount(qint32(account));
    }
    // The access mask refers to the source database's users and has to be re-expressed for the
    // target's.
    if (How.SourceUsers && How.TargetUsers)
        Target.SetAccess(ConvertAccessMask(Source.ReadAccess(), *How.SourceUsers, *How.TargetUsers));
    Target.SetNotesHTML(Source.NotesHTML());
    // Groups find their parent through the group records, collected addresses through
    // ParentRecords. Ordinary contacts get neither, so no parent is set for them here.
    const TMergeRecords *parents = How.GroupRecords ? How.GroupRecords : How.ParentRecords;
    if (qint64 parent = 0;
        parents && !IsNoParentID(Source.idParent()) && parents->FindID(Source.idParent(), parent))
        Target.SetidParent(parent);
    Target.SetStatusReadOnly(Source.StatusReadOnly());
    // The casts hold only because both sides have been tested to be groups.
    if (Source.IsGroup() && Target.IsGroup() && How.MemberRecords)
        replaceMembers(static_cast<TContactGroup &>(Target), static_cast<TContactGroup &>(Source),
                       *How.MemberRecords);
    if (!Source.IsGroup())
        Target.SetPicture(Source.Picture());
    Target.SetCreated(Source.Created());
    // With the source's stamp the two contacts compare as equally old in the next merge, where the
    // time of copying would look like a fresh change.
    Target.SetLastChanged(Source.LastChanged());
    Target.SetModified(true);
    if (How.CopiedIds)
        How.CopiedIds->append(QString::number(Source.idItem()));
    if (Source.IsGroup())
        Target.SetIndex(Source.Index());
    if (How.Counted)
        CountMerged(itContact);
}

bool ContactFieldsMatch(TContactField &B, TContactField &A, const TMergeRecords &Records)
{
    if (B.idField() < OwnFieldID)
        return A.idField() == B.idField();
    // A user's field never pairs with a built-in one, nor with a field of another type, even under
    // the same name.
    if (A.idField() < OwnFieldID || A.FieldType() != B.FieldType())
        return false;
    // Heads are told apart by the name of the address as a whole, not by the field name.
    if (B.FieldType() == ftAddress && B.IsAddressHead())
        return A.IsAddressHead() && A.AddressName() == B.AddressName();
    if (A.Name() != B.Name())
        return false;
    // Parts also need paired heads: "City" under one address must not pair with "City" under
    // another. That holds only if the heads were handled first.
    return B.FieldType() != ftAddress || Records.FindIDs(B.idParent(), A.idParent());
}

void CopyContactFieldAcross(TContactField &Source, TContactField &Target)
{
    Target.Assign(Source);
    // Set after Assign, so the copied definition ends with the source's change time.
    Target.SetLastChanged(Source.LastChanged());
}

void DbMergeContactFields(TDB &First, TDB &Second, TContactFieldList &FirstFields,
                          TContactFieldList &SecondFields, TMergeRecords &Records, quint8 Mode,
                          bool DeleteMissing)
{
    TDefinitionMerge<TContactField> m;
    m.First = contactFieldSide(FirstFields, Records);
    m.Second = contactFieldSide(SecondFields, Records);
    m.Id = [](TContactField *f) { return qint64(f->idField()); };
    m.Changed = [](TContactField *f) { return f->LastChanged(); };
    m.Match = [&Records](TContactField *b, TContactField *a) { return ContactFieldsMatch(*b, *a, Records); };
    m.Copy = [](TContactField *source, TContactField *target) {
        if (!ContactFieldsReadOnly)
            CopyContactFieldAcross(*source, *target);
    };
    // headsFirst puts the address heads at the front, so the walk must start there; in the other
    // direction the parts would come up before their heads have records.
    m.WalkForward = true;
    // With read-only field definitions nothing is created, just as the copy callback above changes
    // nothing.
    m.MayCreate = !ContactFieldsReadOnly;

    MergeAndStoreDefinitions(First, Second, m, Records, Mode, DeleteMissing, [&] {
        FirstFields.Store(true);
        SecondFields.Store(true);
    });
}

namespace {

// The part of a contact merge that stays the same for the contact pass and the group pass. It
// holds references, so the arguments and user lists have to outlive it.
struct TContactPass
{
    const TMergeArgs &Args;
    const TMergeRecords *AccountRecords;
    const TMergeRecords *ParentRecords;
    const TUserList &FirstUsers;
    const TUserList &SecondUsers;

    TItemMergeType Type(const TMergeRecords *FieldRecords, const TMergeRecords *MemberRecords,
                        const TMergeRecords *GroupRecords, bool Counted) const
    {
        TItemMergeType type;
        // Groups run uncounted: -1 here for the walk, and Counted off for the copy.
        type.CountedType = Counted ? int(itContact) : -1;
        type.MatchKey = [](TQRVLItem &item) { return ContactMatchKey(static_cast<TContact &>(item)); };
        const TMergeRecords *accounts = AccountRecords;
        type.Match = [accounts](TQRVLItem &b, TQRVLItem &a) {
            return ContactsMatch(static_cast<TContact &>(b), static_cast<TContact &>(a), accounts);
        };
        // Captures this, so the pass object must live until the walk with the returned type is
        // over.
        type.Copy = [=, this](TQRVLItem &source, TQRVLItem &target, bool fromFirst) {
            TContactCopy how;
            how.FieldRecords = FieldRecords;
            how.AccountRecords = AccountRecords;
            how.ParentRecords = ParentRecords;
            how.MemberRecords = MemberRecords;
            how.GroupRecords = GroupRecords;
            // The walk copies both ways with one callback. The direction decides which user list
            // translates the access mask and which list receives the copied ids.
            how.SourceUsers = fromFirst ? &FirstUsers : &SecondUsers;
            how.TargetUsers = fromFirst ? &SecondUsers : &FirstUsers;
            how.CopiedIds = fromFirst ? Args.CopiedFromFirst : Args.CopiedFromSecond;
            how.Counted = Counted;
            CopyContactAcross(static_cast<TContact &>(source), static_cast<TContact &>(target), how);
        };
        type.AddNew = [](TQRVLItemList &list) -> TQRVLItem * {
            return static_cast<TContactList &>(list).AddNew();
        };
        type.StoreList = [](TQRVLItemList &list) { static_cast<TContactList &>(list).Store(true); };
        return type;
    }
};

// A merge of selected to-dos brings only the groups that hold one of the selected ids.
void keepGroupsWithMembers(TContactList &Groups, const QString &Filter)
{
    QSet<QString> wanted;
    // Groups keep their members as text, so the ids are parsed and written out again for an exact
    // comparison.
    for (qint64 id : ParseIDList(Filter))
        wanted.insert(QString::number(id));
    // Backward, because Delete(i) moves the later groups down.
    for (int i = Groups.Count() - 1; i >= 0; --i) {
        auto *group = static_cast<TContactGroup *>(Groups.Get(i));
        bool keep = false;
        for (const QString &member : group->Contacts())
            keep = keep || wanted.contains(member);
        if (!keep)
            Groups.Delete(i);
    }
}

} // namespace

bool DbMergeContacts(const TMergeArgs &Args, TMergeRecords &ContactRecords,
                     const TMergeRecords *AccountRecords, bool CollectedAddresses, int ItemFlags,
                     const TMergeRecords *ParentRecords)
{
    TDB &first = *Args.First;
    TDB &second = *Args.Second;
    SetStatusText(LangText(1030)); // "Merging contacts..."
    SetStatusStepCount(ContactStatusSteps);
    // Declared outside the blocks below because the view settings need these records at the very
    // end.
    std::unique_ptr<TMergeRecords> fieldRecords =
        LoadMergeRecords(mkContactFields, first, second, Args.SyncType);
    std::unique_ptr<TMergeRecords> groupFieldRecords =
        LoadMergeRecords(mkGroupFields, first, second, Args.SyncType);
    const TMergeUsers users(Args);
    // ParentRecords counts for collected addresses alone; for ordinary contacts it is dropped even
    // if the caller passes it.
    const TContactPass pass{Args, AccountRecords, CollectedAddresses ? ParentRecords : nullptr, users.First(),
                            users.Second()};
    {
        TContactList firstList(&first, false, CollectedAddresses, false);
        TContactList secondList(&second, false, CollectedAddresses, false);
        // Comes before the contacts are copied, since their values find their target field through
        // fieldRecords. Collected addresses skip it and use the records as loaded.
        if (!CollectedAddresses)
            DbMergeContactFields(first, second, firstList.Fields(), secondList.Fields(), *fieldRecords,
                                 Args.Mode, Args.DeleteMissing);
        LoadMergeLists(firstList, secondList, Args.Filter);
        StatusStep();
        if (!MergeItemLists(Args, firstList, secondList, ContactRecords,
                            pass.Type(fieldRecords.get(), nullptr, nullptr, true)))
            return false;
    }
    // Needs ContactRecords complete: a new attachment finds its owner in the other database there.
    if (!DbMergeAttachments(first, second, itContact, ContactRecords, Args.Mode, Args.DeleteMissing,
                            Args.SyncType))
        return false;

    std::unique_ptr<TMergeRecords> groupRecords = LoadMergeRecords(
        CollectedAddresses ? mkCollectedGroups : mkContactGroups, first, second, Args.SyncType);
    {
        TContactList firstList(&first, true, CollectedAddresses, false);
        TContactList secondList(&second, true, CollectedAddresses, false);
        if (!CollectedAddresses)
            DbMergeContactFields(first, second, firstList.Fields(), secondList.Fields(), *groupFieldRecords,
                                 Args.Mode, Args.DeleteMissing);
        if (Args.Filter.isEmpty()) {
            // Three cases: without a filter all groups take part; if the filter covers contacts,
            // it is applied to the groups directly; otherwise its ids are looked for among the
            // members of each group.
            firstList.LoadAll();
        } else if (ItemFlags & (1 << itContact)) {
            firstList.Load(Args.Filter);
        } else {
            firstList.LoadAll();
            keepGroupsWithMembers(firstList, Args.Filter);
        }
        // The second database is loaded without the filter, whose ids belong to the first.
        secondList.LoadAll();
        // The order matters because parents are translated through groupRecords, which this very
        // pass fills: a child copied before its parent is paired would find no partner for it.
        firstList.SortByLevel(false);
        secondList.SortByLevel(false);
        StatusStep();
        // ContactRecords translates the members here, which is why the groups follow the contacts.
        if (!MergeItemLists(Args, firstList, secondList, *groupRecords,
                            pass.Type(groupFieldRecords.get(), &ContactRecords, groupRecords.get(), false)))
            return false;
    }
    if (!DbMergeAttachments(first, second, itContGroup, *groupRecords, Args.Mode, Args.DeleteMissing,
                            Args.SyncType))
        return false;

    // Last, as it takes the field, group and contact records together. It is skipped for collected
    // addresses.
    if (!CollectedAddresses)
        DbMergeViewSettings(first, second, ContactsViewNumber, fieldRecords.get(), groupRecords.get(),
                            &ContactRecords, Args.Mode);
    return true;
}
