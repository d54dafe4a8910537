/*
 * Owns the items of one kind in a vector whose order is the list order, and finds them by id,
 * position or caption. Beside the vector stands a hash from id to item, built by the first
 * FindItem; from then on adding, extracting and id changes keep it in step, while bulk moves and
 * clearing drop it. The hash and the parent pointers cached in items are borrowed, so code that
 * takes items out clears both before an item is destroyed. Reordering and sorting leave the hash
 * alone, as it holds items and not positions.
 */
#include "items/core/item_list.h"

#include "items/core/item.h"
#include "items/core/item_services.h"
#include "items/core/item_stream.h"

#include <QSet>

#include <algorithm>
#include <array>

namespace {
// Lists are made by the thousand (every note has one for its pages): each shares these texts
// instead of converting its own.
struct TKindTexts
{
    std::array<QString, ItemTypeCount> fullViews, loadFields;
    TKindTexts()
    {
        for (int i = 0; i < ItemTypeCount; ++i) {
            fullViews[size_t(i)] = QLatin1String(ItemFullViews[i]);
            loadFields[size_t(i)] = QLatin1String(ItemLoadFields[i]);
        }
    }
};

// Built on first use and shared from then on; QString copies taken from it share their text data.
const TKindTexts &kindTexts()
{
    static const TKindTexts texts;
    return texts;
}
} // namespace

TQRVLItemList::TQRVLItemList(TDB *DB, TItemType ItemType)
    : FLoadTable(kindTexts().fullViews[size_t(ItemType)]),
      FLoadFields(kindTexts().loadFields[size_t(ItemType)]), FItemType(ItemType), FDB(DB)
{
}

// Unlike Clear, this does not fire OnClear.
TQRVLItemList::~TQRVLItemList()
{
    FIDs.reset();
    m_items.clear();
}

// The index entry is made under the id the item has now. When that id is already indexed, the new
// item replaces the older one in lookups.
TQRVLItem *TQRVLItemList::Add(std::unique_ptr<TQRVLItem> Item)
{
    TQRVLItem *item = Item.get();
    item->FList = this;
    m_items.push_back(std::move(Item));
    indexAdd(item);
    return item;
}

void TQRVLItemList::forgetParent(TQRVLItem *Removed)
{
    for (const auto &item : m_items)
        if (item->FParent == Removed)
            item->FParent = nullptr;
}

// Index must be a valid position; it is not checked. Ownership passes to the caller.
std::unique_ptr<TQRVLItem> TQRVLItemList::Extract(int Index)
{
    std::unique_ptr<TQRVLItem> item = std::move(m_items[size_t(Index)]);
    m_items.erase(m_items.begin() + Index);
    // Every kind, not only the tree kinds: a cached parent must never outlive its item.
    forgetParent(item.get());
    indexRemove(item.get());
    item->FParent = nullptr;
    return item;
}

void TQRVLItemList::Delete(int Index)
{
    Extract(Index);
}

// One pass closes the gaps: removing B from A, B, C, D moves C to slot 1 and D to slot 2, then
// cuts the vector to 3. Slots already moved from are null meanwhile, so Done must judge the item
// it gets without searching the list.
int TQRVLItemList::DeleteWhere(const std::function<bool(TQRVLItem *Item)> &Done)
{
    // Keeps the removed items alive until the return, after the cached parents that point to them
    // have been cleared.
    std::vector<std::unique_ptr<TQRVLItem>> removed;
    QSet<const TQRVLItem *> gone;
    size_t kept = 0;
    for (auto &item : m_items) {
        if (Done(item.get())) {
            indexRemove(item.get());
            gone.insert(item.get());
            removed.push_back(std::move(item));
        } else {
            if (&m_items[kept] != &item)
                m_items[kept] = std::move(item);
            ++kept;
        }
    }
    m_items.resize(kept);
    if (!gone.isEmpty())
        for (const auto &item : m_items)
            if (gone.contains(item->FParent))
                item->FParent = nullptr;
    return int(removed.size());
}

// Order gives for each new position the old one: {2, 0, 1} turns A, B, C into C, A, B. Each
// position must occur exactly once, since a repeated one would yield a null item.
void TQRVLItemList::Reorder(const std::vector<int> &Order)
{
    Q_ASSERT(Order.size() == m_items.size());
    std::vector<std::unique_ptr<TQRVLItem>> ordered;
    ordered.reserve(m_items.size());
    for (int from : Order)
        ordered.push_back(std::move(m_items[size_t(from)]));
    m_items = std::move(ordered);
}

// Items that refuse the move stay in From in their old order; the others are appended here.
// Returns how many moved.
int TQRVLItemList::TakeItems(TQRVLItemList &From)
{
    std::vector<std::unique_ptr<TQRVLItem>> kept;
    int moved = 0;
    for (auto &item : From.m_items) {
        TQRVLItem *p = item.get();
        if (p->MoveToList(*this)) {
            m_items.push_back(std::move(item));
            indexAdd(p);
            ++moved;
        } else {
            kept.push_back(std::move(item));
        }
    }
    From.m_items = std::move(kept);
    From.FIDs.reset();
    // A cached parent may have moved to this list.
    for (const auto &item : From.m_items)
        item->FParent = nullptr;
    return moved;
}

// OnClear runs while the items still exist, so a handler can look at them; an empty list does not
// fire it.
void TQRVLItemList::Clear()
{
    if (!m_items.empty() && OnClear)
        OnClear(this);
    FIDs.reset();
    m_items.clear();
}

QString TQRVLItemList::GetID() const
{
    QStringList ids;
    ids.reserve(Count());
    for (const auto &item : m_items)
        ids << QString::number(item->idItem());
    return ids.join(u',');
}

// Searches from the end, so of several items with the same id the last one wins, as it does when
// FindItem builds its index.
int TQRVLItemList::IndexOfItem(qint64 ID) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (m_items[size_t(i)]->idItem() == ID)
            return i;
    return -1;
}

int TQRVLItemList::IndexOfItem(TQRVLItem *Item) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (m_items[size_t(i)].get() == Item)
            return i;
    return -1;
}

// The ids 0 and -1 find nothing, even if an item carries one.
TQRVLItem *TQRVLItemList::FindItem(qint64 ID)
{
    if (ID == 0 || ID == -1 || m_items.empty())
        return nullptr;
    if (!FIDs) {
        FIDs = std::make_unique<QHash<qint64, TQRVLItem *>>();
        FIDs->reserve(Count());
        for (const auto &item : m_items)
            FIDs->insert(item->idItem(), item.get());
    }
    return FIDs->value(ID, nullptr);
}

void TQRVLItemList::indexAdd(TQRVLItem *Item)
{
    if (FIDs)
        FIDs->insert(Item->idItem(), Item);
}

void TQRVLItemList::indexRemove(TQRVLItem *Item)
{
    if (FIDs) {
        auto it = FIDs->find(Item->idItem());
        // With duplicate ids the entry may belong to another item, which must stay findable.
        if (it != FIDs->end() && *it == Item)
            FIDs->erase(it);
    }
}

void TQRVLItemList::indexRename(TQRVLItem *Item, qint64 OldID, qint64 NewID)
{
    // An item can name this list without being in it, for instance before Add. Indexing it would
    // leave a pointer the list does not own.
    if (!FIDs || IndexOfItem(Item) < 0)
        return;
    auto it = FIDs->find(OldID);
    if (it != FIDs->end() && *it == Item)
        FIDs->erase(it);
    FIDs->insert(NewID, Item);
}

int TQRVLItemList::IndexOfItemBySubject(const QString &Subject) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (m_items[size_t(i)]->Subject() == Subject)
            return i;
    return -1;
}

TQRVLItem *TQRVLItemList::FindItemBySubject(const QString &Subject) const
{
    const int at = IndexOfItemBySubject(Subject);
    return at < 0 ? nullptr : Get(at);
}

void TQRVLItemList::RemoveChildren(qint64 ID)
{
    // Collect first: removing a middle node would cut its own children off from the chain.
    QSet<TQRVLItem *> descendants;
    for (const auto &item : m_items)
        if (item->idItem() != ID && item->HasParent(ID))
            descendants.insert(item.get());
    // Backwards, so that a deletion does not shift the positions still to be visited.
    for (int i = Count() - 1; i >= 0; --i)
        if (descendants.contains(Get(i)))
            Delete(i);
}

QString TQRVLItemList::FullText()
{
    QString text;
    for (int i = 0; i < Count(); ++i) {
        if (i > 0)
            text += QLatin1String("\r\n\r\n-------------------------\r\n\r\n");
        text += Get(i)->FullText();
    }
    return text;
}

// An empty Selection means every item; read-only items are skipped silently in either case. Blanks
// around ids are ignored, so "15, 5" selects 15 and 5.
void TQRVLItemList::applyToSelection(const QString &Selection, const std::function<void(TQRVLItem *)> &Apply)
{
    // Whole entries of the id list: a text search would find id 5 inside 15.
    QSet<QString> selected;
    for (const QString &id : Selection.split(u',', Qt::SkipEmptyParts))
        selected.insert(id.trimmed());
    for (int i = 0; i < Count(); ++i) {
        TQRVLItem *item = Get(i);
        if (item->ReadOnly())
            continue;
        if (!Selection.isEmpty() && !selected.contains(QString::number(item->idItem())))
            continue;
        Apply(item);
    }
}

void TQRVLItemList::AddTag(const QString &TagName, const QString &Selection)
{
    applyToSelection(Selection, [&](TQRVLItem *item) { item->AddTag(TagName); });
}

void TQRVLItemList::RemoveTag(const QString &TagName, const QString &Selection)
{
    applyToSelection(Selection, [&](TQRVLItem *item) { item->RemoveTag(TagName); });
}

void TQRVLItemList::SetTags(const QString &ATags, const QString &Selection)
{
    applyToSelection(Selection, [&](TQRVLItem *item) { item->SetTags(ATags); });
}

// True only if the caller asks for it, the setting allows it, the kind is not itPassGroup and the
// list's select text contains "Status", in exactly that case.
bool TQRVLItemList::DeletesToTrash(bool ToTrash) const
{
    return ToTrash && ItemModelSettings().TrashEnabled && FItemType != itPassGroup &&
           FSelectStr.contains(QLatin1String("Status"));
}

// The count goes first, followed by the records in list order.
void TQRVLItemList::StoreToStream(QIODevice &Stream)
{
    WriteStreamInt32(Stream, Count());
    for (const auto &item : m_items)
        item->StoreToStream(Stream);
}

// Ascending puts ancestors before their descendants, descending the reverse. Within a level the
// item's Index decides, and full ties keep their order. With level and index A(0,2), B(1,1),
// C(0,1), ascending gives C, A, B and descending B, A, C.
void TQRVLItemList::SortByLevel(bool Desc)
{
    struct Keyed
    {
        int level;
        qint32 index;
        std::unique_ptr<TQRVLItem> item;
    };
    // Levels first: they look parents up in the list, which must stay whole meanwhile.
    std::vector<int> levels;
    levels.reserve(m_items.size());
    for (const auto &item : m_items)
        levels.push_back(item->Level());
    std::vector<Keyed> keyed;
    keyed.reserve(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i) {
        const qint32 index = m_items[i]->Index();
        keyed.push_back({levels[i], index, std::move(m_items[i])});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [Desc](const Keyed &a, const Keyed &b) {
        if (a.level != b.level)
            return Desc ? a.level > b.level : a.level < b.level;
        return Desc ? a.index > b.index : a.index < b.index;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        m_items[i] = std::move(keyed[i].item);
}
