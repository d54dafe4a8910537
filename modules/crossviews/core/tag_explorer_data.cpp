/*
 * Supplies a tag explorer with its tags, its columns and the items behind the chosen tags.
 * TagExplorerTags gathers the tags, TagExplorerIDs turns a choice of them into item ids, and
 * TTagExplorerItems loads those on the first lookup, into separate lists by item type.
 * ArrangeTagExplorerRows then puts repeating events under one head row. Item pointers come from
 * these lists, so they must not be kept past the next SetIDs, which drops the lists.
 */
#include "modules/crossviews/core/tag_explorer_data.h"

#include "db/db_connection.h"
#include "items/core/item.h"
#include "items/core/item_list.h"
#include "items/modules/contacts.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/notes.h"
#include "items/modules/pass_entries.h"
#include "items/modules/todo_lists.h"
#include "items/views/view.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include <QHash>

#include <algorithm>

namespace {

bool tedHasTag(const TTagCountList &Tags, const QString &Name)
{
    return std::any_of(Tags.cbegin(), Tags.cend(),
                       [&](const TTagCount &Tag) { return Tag.Tag.compare(Name, Qt::CaseInsensitive) == 0; });
}

} // namespace

void SortTagCounts(TTagCountList &Tags, int SortBy)
{
    if (SortBy == 0)
        return;
    const bool descending = SortBy < 0;
    // SortBy is the column number plus one, with a minus for descending: 2 and -2 both mean column
    // 1, the count, and 1 and -1 column 0, the name. The shift leaves 0 free for unsorted.
    const int column = descending ? -SortBy - 1 : SortBy - 1;
    std::stable_sort(Tags.begin(), Tags.end(), [&](const TTagCount &A, const TTagCount &B) {
        const int byName = A.Tag.compare(B.Tag, Qt::CaseInsensitive);
        if (column == 1 && A.Count != B.Count)
            return descending ? A.Count > B.Count : A.Count < B.Count;
        // Equal counts keep the names ascending in either direction.
        if (column == 1)
            return byName < 0;
        return descending ? byName > 0 : byName < 0;
    });
}

bool TagRowShown(const QString &Tag, int TagColor, const TTagRowFilter &Filter)
{
    // The text narrows the tags only while SearchIn is 0; with another value this function ignores
    // it.
    if (Filter.SearchIn == 0 && !Filter.Text.trimmed().isEmpty() &&
        !Tag.toLower().contains(Filter.Text.toLower()))
        return false;
    // Colour entry 0 lets every colour through, 1 only tags without a colour, and a higher one
    // only tags of exactly EntryColor.
    if (Filter.ColorEntry > 1 && TagColor != Filter.EntryColor)
        return false;
    if (Filter.ColorEntry == 1 && TagColor != TagExplorerNoColor)
        return false;
    return true;
}

TTagCountList TagExplorerTags(TDB &DB, const QString &ItemTags)
{
    TTagCountList tags;
    CollectAllTags(DB, tags);
    // CollectAllTags brings the tags with their counts; a known tag it did not bring joins with
    // count 0.
    for (const QString &known : TagTables().KnownTags)
        if (!tedHasTag(tags, known))
            tags.append({known, 0});
    QStringList names;
    for (const TTagCount &tag : tags)
        names << tag.Tag;
    // This call comes before the item's own tags are added, so those show in the list without
    // being handed on as known tags.
    AddKnownTags(names);
    for (const QString &name : ItemTags.split(u',', Qt::SkipEmptyParts)) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty() && !tedHasTag(tags, trimmed))
            tags.append({trimmed, 0});
    }
    return tags;
}

QStringList TagExplorerIDs(TDB &DB, const QStringList &Tags)
{
    QSet<QString> seen;
    QStringList ids;
    // No chosen tag means items with any tag.
    const QStringList wanted = Tags.isEmpty() ? QStringList{AnyTag} : Tags;
    for (const QString &tag : wanted)
        for (const QString &id : IDsOfItemsWithTag(DB, tag).split(u',', Qt::SkipEmptyParts))
            if (!seen.contains(id)) {
                // An item that carries two of the chosen tags comes up in both answers but is
                // listed once.
                seen.insert(id);
                ids << id;
            }
    // The ids are sorted as text, so "10" comes before "9". Items hands its items out in this
    // order.
    ids.sort();
    return ids;
}

bool ApplyTagExplorerLayout(TFieldList &Fields)
{
    struct Default
    {
        int ID;
        int Width;
        bool Visible;
    };
    static constexpr Default defaults[] = {
        {1001, 28, true}, {1002, 220, true}, {1003, 110, true}, {1010, 220, false}, {1099, 220, false},
    };
    bool changed = false;
    // The layout counts as fresh while no field has a parent id, which includes an empty list.
    // Only then do the default widths and visibility overwrite fields that are already there.
    bool fresh = true;
    for (int i = 0; i < Fields.Count(); ++i)
        fresh = fresh && Fields.Get(i)->idParent() == 0;
    // Backwards, because removing a field moves the later ones down and a forward loop would skip
    // one.
    for (int i = Fields.Count() - 1; i >= 0; --i) {
        const int id = Fields.Get(i)->idField();
        const bool kept = id == 1008 || std::any_of(std::begin(defaults), std::end(defaults),
                                                    [&](const Default &D) { return D.ID == id; });
        if (!kept) {
            Fields.Remove(i);
            changed = true;
        }
    }
    for (const Default &d : defaults) {
        TField *field = Fields.FindField(d.ID);
        if (!field) {
            field = Fields.AddNew();
            field->SetidField(d.ID);
            field->SetWidth(d.Width);
            // In a layout that is not fresh a missing column is added hidden, so the visible
            // columns stay as they were.
            field->SetVisible(fresh ? d.Visible : false);
            changed = true;
        } else if (fresh && (field->Width() != d.Width || field->Visible() != d.Visible)) {
            field->SetWidth(d.Width);
            field->SetVisible(d.Visible);
            changed = true;
        }
    }
    // Column 1008 stands outside the defaults: when missing it is added visible even to a layout
    // that is not fresh, and when present its width and visibility are left alone.
    if (!Fields.FindField(1008)) {
        TField *field = Fields.AddNew();
        field->SetidField(1008);
        field->SetWidth(110);
        field->SetVisible(true);
        changed = true;
    }
    // Closes the gaps in the numbering left by removals. Renumbering alone does not make the
    // result true.
    for (int i = 0; i < Fields.Count(); ++i)
        Fields.Get(i)->SetIndex(i);
    return changed;
}

bool MatchesFilterText(TQRVLItem &Item, const QString &UpperFilter)
{
    // The caller passes the filter in upper case already. The blank keeps a match from running
    // from the end of the text into the first tag.
    return (Item.FullText() + u' ' + Item.Tags()).toUpper().contains(UpperFilter);
}

// Shown runs parallel to Items and must be as long. Each row holds an item and the index of its
// head row, or -1 when it stands at the top level: occurrences on days 1, 2 and 3 of one series
// give {day 1, -1}, {day 2, 0}, {day 3, 0} when they come first.
std::vector<TTagExplorerRow> ArrangeTagExplorerRows(const std::vector<TQRVLItem *> &Items,
                                                    const std::vector<bool> &Shown)
{
    auto occurrence = [](TQRVLItem *Item) -> TTask * {
        auto *event = dynamic_cast<TTask *>(Item);
        return event && event->Repeating() == 1 ? event : nullptr;
    };
    // A series is headed by its earliest occurrence; moved ones (repeating 2) count for the start.
    QHash<qint64, TDateTime> earliest;
    for (TQRVLItem *item : Items)
        if (auto *event = dynamic_cast<TTask *>(item);
            event && event->idParent() != 0 && event->Repeating() < 2) {
            auto at = earliest.find(event->idParent());
            if (at == earliest.end() || event->StartTime() < *at)
                earliest.insert(event->idParent(), event->StartTime());
        }
    std::vector<TTagExplorerRow> rows;
    QSet<qint64> handled;
    for (size_t i = 0; i < Items.size(); ++i) {
        if (!Shown[i])
            continue;
        TTask *event = occurrence(Items[i]);
        if (!event) {
            rows.push_back({Items[i], -1});
            continue;
        }
        // Only the earliest occurrence may open the series, so a later one met first is passed
        // over here and added below its head. The handled set stops a second occurrence with the
        // same start from opening the series again.
        if (handled.contains(event->idParent()) || event->StartTime() > earliest.value(event->idParent()))
            continue;
        handled.insert(event->idParent());
        const int head = int(rows.size());
        rows.push_back({event, -1});
        // This goes through all items, not just the shown ones: a head that passes the filter
        // brings its whole series along.
        for (TQRVLItem *other : Items)
            if (TTask *sibling = occurrence(other);
                sibling && sibling != event && sibling->idParent() == event->idParent())
                rows.push_back({sibling, head});
    }
    return rows;
}

TTagExplorerItems::TTagExplorerItems(TDB &DB) : m_db(DB)
{
}

TTagExplorerItems::~TTagExplorerItems() = default;

// Only notes the ids and drops the lists; the next FindItem loads again.
void TTagExplorerItems::SetIDs(const QStringList &IDs)
{
    m_ids = IDs;
    m_loaded = false;
    m_contacts.reset();
    m_collected.reset();
    m_groups.reset();
    m_notes.reset();
    m_events.reset();
    m_todos.reset();
    m_messages.reset();
    m_passEntries.reset();
}

void TTagExplorerItems::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_contacts = std::make_unique<TContactList>(&m_db, false, false, false);
    m_collected = std::make_unique<TContactList>(&m_db, false, true, false);
    m_groups = std::make_unique<TContactList>(&m_db, true, false, false);
    m_notes = std::make_unique<TNoteList>(&m_db);
    m_events = std::make_unique<TTaskList>(&m_db, false);
    m_todos = std::make_unique<TToDoList>(&m_db, false);
    m_messages = std::make_unique<TMessageList>(&m_db);
    m_passEntries = std::make_unique<TPassEntryList>(&m_db, false);
    // Grouping the ids by type lets each list load its share with one comma list.
    QHash<int, QStringList> byKind;
    for (const QString &id : m_ids)
        byKind[ItemTypeOfID(id.toLongLong())] << id;
    for (auto it = byKind.cbegin(); it != byKind.cend(); ++it) {
        const QString ids = it.value().join(u',');
        // The id tells that an item is a contact but not which of the two contact lists has it, so
        // both are given the ids. FindItem looks in m_contacts first and then in m_collected.
        if (it.key() == itContact)
            m_collected->Load(ids);
        // Ids of a type without a list are passed over here, and FindItem answers null for them.
        if (TQRVLItemList *list = listFor(TItemType(it.key())))
            list->Load(ids);
    }
}

TQRVLItemList *TTagExplorerItems::listFor(TItemType Kind) const
{
    switch (Kind) {
    case itContact:
        return m_contacts.get();
    case itContGroup:
        return m_groups.get();
    case itNote:
        return m_notes.get();
    case itTask:
        return m_events.get();
    case itToDo:
        return m_todos.get();
    case itMessage:
        return m_messages.get();
    case itPassEntry:
        return m_passEntries.get();
    default:
        return nullptr;
    }
}

TQRVLItem *TTagExplorerItems::FindItem(qint64 ID)
{
    load();
    const TItemType kind = ItemTypeOfID(ID);
    TQRVLItemList *list = listFor(kind);
    TQRVLItem *item = list ? list->FindItem(ID) : nullptr;
    if (!item && kind == itContact)
        item = m_collected->FindItem(ID);
    return item;
}

std::vector<TQRVLItem *> TTagExplorerItems::Items(TItemTypes Types)
{
    std::vector<TQRVLItem *> items;
    for (const QString &id : m_ids) {
        const qint64 value = id.toLongLong();
        // The type is read from the id alone, so a call that wants none of these types loads
        // nothing.
        if (!Types.contains(ItemTypeOfID(value)))
            continue;
        if (TQRVLItem *item = FindItem(value))
            items.push_back(item);
    }
    return items;
}

TQRVLItemList *TTagExplorerItems::ListOf(const TQRVLItem &Item) const
{
    // The address is compared, not just the id: another object with the same id yields null.
    // Before the first load the lists are null and are skipped.
    for (TQRVLItemList *list :
         {static_cast<TQRVLItemList *>(m_contacts.get()), static_cast<TQRVLItemList *>(m_collected.get()),
          static_cast<TQRVLItemList *>(m_groups.get()), static_cast<TQRVLItemList *>(m_notes.get()),
          static_cast<TQRVLItemList *>(m_events.get()), static_cast<TQRVLItemList *>(m_todos.get()),
          static_cast<TQRVLItemList *>(m_messages.get()), static_cast<TQRVLItemList *>(m_passEntries.get())})
        if (list && list->FindItem(Item.idItem()) == &Item)
            return list;
    return nullptr;
}

QList<qint32> TTagExplorerItems::DeleteItems(const std::vector<TQRVLItem *> &Items, bool ToTrash)
{
    QList<qint32> folders;
    {
        // The inner block ends the transaction before SetIDs drops the lists the items came from.
        TWriteTransaction transaction(m_db, 1);
        for (TQRVLItem *item : Items) {
            TQRVLItemList *list = ListOf(*item);
            if (!list)
                continue;
            // The folder is read before DeleteItem, after which the message may be gone. Each
            // folder is returned once, however many of its messages were deleted.
            if (auto *message = dynamic_cast<TMessage *>(item);
                message && !folders.contains(message->idFolder()))
                folders << message->idFolder();
            list->DeleteItem(item, ToTrash, true);
        }
        transaction.Commit();
    }
    // The ids stay as they were; those that no longer load are left out by Items. The pointers
    // passed in must not be used after this.
    SetIDs(m_ids);
    return folders;
}
