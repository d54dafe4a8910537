#pragma once

// What the tag explorer decides and reads without widgets: the order and visibility of its tag
// rows, the ids of the items to list for a tag selection, and the items themselves, looked up in
// one list per kind and arranged as rows (an event series once, under its earliest occurrence).
//
// TTagExplorerItems owns the lists it loads and belongs to the thread of its connection (the
// user-interface thread).

#include "items/core/item_types.h"
#include "items/core/tags.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TContactList;
class TDB;
class TFieldList;
class TMessageList;
class TNoteList;
class TPassEntryList;
class TQRVLItem;
class TQRVLItemList;
class TTaskList;
class TToDoList;

// The colour filter's value for "no colour", as LookupTagColor gives it for a tag without one.
inline constexpr int TagExplorerNoColor = 0x1FFFFFFF;

// The stored sort of the tag list: s below 0 sorts column -s - 1 descending, above 0 column s - 1
// ascending. Column 0 compares names ignoring case; column 1 compares counts, and tags of equal
// count stay in alphabetical order whichever way the column sorts.
void SortTagCounts(TTagCountList &Tags, int SortBy);

struct TTagRowFilter
{
    QString Text;
    // 0: the text filters the tags; 1: it filters the items.
    int SearchIn = 0;
    // Entry 0 of the colour filter shows every tag, entry 1 only tags without a colour, a later
    // entry only tags of its colour.
    int ColorEntry = 0;
    int EntryColor = TagExplorerNoColor;
};
bool TagRowShown(const QString &Tag, int TagColor, const TTagRowFilter &Filter);

// The tags to list: every tag in use with its count, then the known tags and the tags of the
// opener's item that no stored item carries, with count 0. The known tags learn every used tag.
TTagCountList TagExplorerTags(TDB &DB, const QString &ItemTags);

// The ids of the live items carrying any of Tags (each once, in text order); with no tag, every
// tagged item.
QStringList TagExplorerIDs(TDB &DB, const QStringList &Tags);

// The item list's columns: a layout none of whose fields is stored yet gets the defaults (kind,
// subject and created visible, tags and notes hidden); last changed is added visible when missing,
// tags and notes hidden when missing, every other field removed, and the fields numbered in order.
// True when a field changed.
bool ApplyTagExplorerLayout(TFieldList &Fields);

// Whether the upper-case filter is found in the item's full text and tags, upper-cased.
bool MatchesFilterText(TQRVLItem &Item, const QString &UpperFilter);

// One row of the item tree: the item and the index of its parent row (-1 at the top level).
struct TTagExplorerRow
{
    TQRVLItem *Item = nullptr;
    int Parent = -1;
};

// Items in id order, arranged as rows: an event of a series shows once, as the earliest of its
// series among Items, with the other occurrences of the series as its children; moved occurrences
// and every other item are rows of their own. Shown decides which items may head a row.
template <class TShown>
std::vector<TTagExplorerRow> TagExplorerRows(const std::vector<TQRVLItem *> &Items, TShown Shown);
std::vector<TTagExplorerRow> ArrangeTagExplorerRows(const std::vector<TQRVLItem *> &Items,
                                                    const std::vector<bool> &Shown);

class TTagExplorerItems
{
public:
    explicit TTagExplorerItems(TDB &DB);
    ~TTagExplorerItems();
    TTagExplorerItems(const TTagExplorerItems &) = delete;
    TTagExplorerItems &operator=(const TTagExplorerItems &) = delete;

    // Drops the loaded lists; the next look-up loads them for IDs.
    void SetIDs(const QStringList &IDs);
    const QStringList &IDs() const { return m_ids; }
    // The item of an id, null for kinds the explorer does not list and for ids without a row.
    TQRVLItem *FindItem(qint64 ID);
    // The items of the id list whose kinds are among Types, in id order.
    std::vector<TQRVLItem *> Items(TItemTypes Types);
    // The list an item was loaded into; null for an item of none of them.
    TQRVLItemList *ListOf(const TQRVLItem &Item) const;

    // Deletes the items (to the trash unless ToTrash is false) in one transaction, contact groups
    // included; read-only ones are the caller's to refuse. Returns the folders of the deleted
    // messages. The lists are dropped afterwards.
    QList<qint32> DeleteItems(const std::vector<TQRVLItem *> &Items, bool ToTrash);

private:
    void load();
    TQRVLItemList *listFor(TItemType Kind) const;

    TDB &m_db;
    QStringList m_ids;
    bool m_loaded = false;
    std::unique_ptr<TContactList> m_contacts;
    std::unique_ptr<TContactList> m_collected;
    std::unique_ptr<TContactList> m_groups;
    std::unique_ptr<TNoteList> m_notes;
    std::unique_ptr<TTaskList> m_events;
    std::unique_ptr<TToDoList> m_todos;
    std::unique_ptr<TMessageList> m_messages;
    std::unique_ptr<TPassEntryList> m_passEntries;
};

template <class TShown>
std::vector<TTagExplorerRow> TagExplorerRows(const std::vector<TQRVLItem *> &Items, TShown Shown)
{
    std::vector<bool> shown;
    shown.reserve(Items.size());
    for (TQRVLItem *item : Items)
        shown.push_back(Shown(*item));
    return ArrangeTagExplorerRows(Items, shown);
}
