#include "exchange/importexport/csv_mailfiles/csv_import.h"

#include "app/core/language.h"
#include "db/database.h"
#include "exchange/importexport/contacts/contact_duplicates.h"
#include "exchange/importexport/contacts/contact_exchange.h"
#include "exchange/importexport/contacts/vcard_files.h"
#include "exchange/importexport/csv_mailfiles/csv_reader.h"
#include "items/core/field_definitions.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"

#include <QHash>

#include <algorithm>
#include <memory>

namespace {

constexpr int NotesText = 226;
constexpr int TagsText = 225;
constexpr int GroupsText = 220;
// What a row shorter than a column reads there. Cells are read in place, not copied: a copy of
// each would count its users up and down.
const QString NoCell;

// Copies Source's values into the fields that are empty in Target; true when any was copied.
bool fillEmptyContactFields(TContact &Source, TContact &Target)
{
    bool copied = false;
    const TBaseFieldList &fields = Source.Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        const qint32 id = fields.Get(i)->idField();
        const QString value = Source.GetFieldByID(id);
        if (!value.isEmpty() && Target.GetFieldByID(id).isEmpty()) {
            Target.SetFieldByID(id, value);
            copied = true;
        }
    }
    return copied;
}

TContactGroup *groupNamed(TContactList &Groups, const QString &Name, bool &Added)
{
    for (int i = Groups.Count() - 1; i >= 0; --i)
        if (Groups.Get(i)->GetFieldByID(ContactField::GroupName) == Name)
            return static_cast<TContactGroup *>(Groups.Get(i));
    auto *group = static_cast<TContactGroup *>(Groups.AddNew());
    group->SetFieldByID(ContactField::GroupName, Name);
    Added = true;
    return group;
}

// An enabled definition of that name is used as it is: that changes no definition, so it needs no
// right to edit fields. -1 when there is none.
int enabledFieldNamed(const TBaseFieldList &Fields, const QString &Name)
{
    const int index = Fields.IndexOfFieldByName(Name);
    return index >= 0 && index < Fields.EnabledCount() ? index : -1;
}

// One new item per row, then each captioned column applied left to right: notes into NotesField,
// tags, a caption Special takes (returns true), else the field of that name (enabled or made).
// The fields are worked out once per column before any value is set; the values then go in row
// by row, so each item is filled while it is at hand, and Filled(item, row) sees it then.
template <typename TList, typename TItem, typename FSpecial, typename FFilled>
std::vector<TItem *> applyColumns(TList &List, const TCSVTable &Table, qint32 NotesField, FSpecial Special,
                                  FFilled Filled)
{
    constexpr qint32 TagsColumn = -1;
    std::vector<TItem *> items;
    items.reserve(Table.Rows.size());
    for (size_t r = 0; r < Table.Rows.size(); ++r)
        items.push_back(List.AddNew());
    // The columns that take values, with the field id each writes (TagsColumn: the tags).
    std::vector<std::pair<int, qint32>> targets;
    const QString tags = LangText(TagsText);
    const QString notes = LangText(NotesText);
    for (int c = 0; c < Table.ColumnCount(); ++c) {
        const QString &caption = Table.Captions[c];
        if (caption.isEmpty())
            continue;
        if (caption == tags) {
            targets.emplace_back(c, TagsColumn);
            continue;
        }
        if (Special(caption, c, items))
            continue;
        qint32 idField = NotesField;
        if (caption != notes) {
            int index = enabledFieldNamed(List.Fields(), caption);
            if (index < 0)
                index = List.Fields().AddField(caption, 0);
            if (index < 0)
                continue;
            idField = List.Fields().Get(index)->idField();
        }
        targets.emplace_back(c, idField);
    }
    // Each item's value lists get room for the furthest field at once.
    qsizetype values = 0;
    for (const auto &target : targets)
        if (target.second != TagsColumn)
            values = std::max<qsizetype>(values, List.Fields().IndexOfField(target.second, false) + 1);
    for (size_t r = 0; r < items.size(); ++r) {
        const QStringList &row = Table.Rows[r];
        TItem &item = *items[r];
        {
            const TQRVLItem::TFill fill(item);
            item.ReserveValues(values);
            for (const auto &[column, idField] : targets) {
                const QString &value = column < row.size() ? row[column] : NoCell;
                if (idField == TagsColumn)
                    item.SetTags(value);
                else
                    item.SetFieldByID(idField, value);
            }
        }
        Filled(item, r);
    }
    return items;
}

} // namespace

QStringList CSVCaptionsNeedingNewFields(TDB &DB, const TCSVTable &Table, bool ForPasswords)
{
    if (!ContactFieldsReadOnly)
        return {};
    std::unique_ptr<TBaseFieldList> fields;
    if (ForPasswords)
        fields = std::make_unique<TPassEntryFieldList>(&DB);
    else
        fields = std::make_unique<TContactFieldList>(&DB, false);
    QStringList refused;
    for (const QString &caption : Table.Captions) {
        if (caption.isEmpty() || caption == LangText(TagsText) || caption == LangText(NotesText) ||
            (!ForPasswords && caption == LangText(GroupsText)))
            continue;
        if (enabledFieldNamed(*fields, caption) < 0 && !refused.contains(caption))
            refused << caption;
    }
    return refused;
}

int ImportContactsFromCSVTable(TDB &DB, const TCSVTable &Table, qint64 idGroup, qint32 idAccount)
{
    TContactList fresh(&DB, false, false, false);
    TContactList groups(&DB, true, false, false);
    groups.LoadAll();
    if (idAccount > 0) {
        fresh.SetDefaultidAccount(idAccount);
        groups.SetDefaultidAccount(idAccount);
    }
    // Group names per new contact, applied to the contacts that are finally stored.
    QHash<TContact *, QStringList> memberships;
    TContactSimilarityKeys similarity;
    std::vector<TContactSimilarity> newKeys;
    newKeys.reserve(Table.Rows.size());
    const std::vector<TContact *> newContacts = applyColumns<TContactList, TContact>(
        fresh, Table, ContactNotesFieldID,
        [&](const QString &Caption, int Column, const std::vector<TContact *> &Items) {
            if (Caption != LangText(GroupsText))
                return false;
            for (size_t r = 0; r < Items.size(); ++r)
                for (const QString &part : Table.GetCell(int(r), Column).split(u','))
                    if (!part.trimmed().isEmpty())
                        memberships[Items[r]] << part.trimmed();
            return true;
        },
        [&](TContact &Contact, size_t) { newKeys.push_back(similarity(Contact)); });

    TContactList existing(&DB, false, false, false);
    existing.LoadAll();
    std::vector<TContact *> oldContacts;
    for (int i = 0; i < existing.Count(); ++i)
        oldContacts.push_back(existing.Get(i));
    // Same means every field of the new contacts' definitions equal here, a stricter test than the
    // vCard import's.
    TContactFieldComparer everyField;
    const TVCardPairs pairs = PairVCardContacts(newKeys, newContacts, oldContacts, &everyField);

    TImportTransaction transaction(DB);
    if (!ResolveContactDuplicates(DB, fresh, existing, newContacts, oldContacts, pairs, 1600,
                                  fillEmptyContactFields,
                                  [&](TContact *Source, TContact *Target, bool Merged) {
                                      // The memberships follow the stored contact that took the row's values.
                                      if (Merged && memberships.contains(Source))
                                          memberships[Target] = memberships.value(Source);
                                      memberships.remove(Source);
                                  }))
        return -1;
    fresh.Store(true);

    QHash<TContactGroup *, QStringList> members;
    std::vector<TContact *> kept;
    for (int i = 0; i < fresh.Count(); ++i)
        kept.push_back(fresh.Get(i));
    for (TContact *contact : oldContacts)
        if (memberships.contains(contact))
            kept.push_back(contact);
    bool addedGroup = false;
    for (TContact *contact : kept)
        for (const QString &name : memberships.value(contact))
            members[groupNamed(groups, name, addedGroup)] << QString::number(contact->idItem());
    if (addedGroup)
        groups.Store(true);
    if (idGroup != 0 && fresh.Count() > 0)
        for (int i = 0; i < groups.Count(); ++i)
            if (groups.Get(i)->idItem() == idGroup)
                members[static_cast<TContactGroup *>(groups.Get(i))] << fresh.GetID().split(u',');
    for (auto it = members.begin(); it != members.end(); ++it) {
        it.key()->AddContacts(it.value().join(u','));
        it.key()->StoreContacts(true);
    }
    transaction.Commit();
    return fresh.Count();
}

int ImportPassEntriesFromCSVTable(TDB &DB, const TCSVTable &Table, qint64 idGroup)
{
    TPassEntryList entries(&DB, false);
    applyColumns<TPassEntryList, TPassEntry>(
        entries, Table, PassNotesFieldID, [](const QString &, int, const auto &) { return false; },
        [](TPassEntry &, size_t) {});
    TImportTransaction transaction(DB);
    entries.Store(true);
    if (idGroup != 0 && entries.Count() > 0) {
        TPassGroupList groups(&DB, false);
        groups.Load(QString::number(idGroup));
        if (groups.Count() > 0) {
            groups.Get(0)->AddPassEntries(entries.GetID());
            groups.Get(0)->StorePassEntries(true);
        }
    }
    transaction.Commit();
    return entries.Count();
}
