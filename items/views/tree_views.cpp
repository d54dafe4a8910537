#include "items/views/tree_views.h"

#include "items/views/field_columns.h"

#include "items/core/item.h"
#include "items/core/item_list.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/modules/field_items.h"
#include "items/modules/notes.h"
#include "items/modules/pass_groups.h"

#include "app/core/exception.h"
#include "app/core/language.h"

#include <QHash>

#include <algorithm>
#include <numeric>

namespace {

// What one item sorts by among its siblings under one mode, computed once.
struct TSiblingKey
{
    TSortValue Primary;
    qint64 Tree = 0;
    TSortValue Changed; // newer first: the negated time
    qint32 LowID = 0;

    int Compare(const TSiblingKey &Other) const
    {
        int r = Primary.Compare(Other.Primary);
        if (r == 0)
            r = Tree < Other.Tree ? -1 : Tree > Other.Tree ? 1 : 0;
        if (r == 0)
            r = Changed.Compare(Other.Changed);
        if (r == 0)
            r = LowID < Other.LowID ? -1 : LowID > Other.LowID ? 1 : 0;
        return r;
    }
};

TSortValue newerFirst(TDateTime Value)
{
    return TSortValue::Time(-Value);
}

// Notes order by their subtree's newest times, other kinds by their own.
TSiblingKey siblingKey(TQRVLItem &Item, qint32 Mode, TDateTime LatestCreated, TDateTime LatestChanged)
{
    const bool note = Item.ItemType() == itNote;
    TSiblingKey key;
    switch (std::abs(Mode)) {
    case 2:
        break;
    case 3:
        key.Primary = TSortValue::Text(Item.Subject());
        break;
    case 4:
        key.Primary = newerFirst(note ? LatestCreated : Item.Created());
        break;
    default:
        key.Primary = TSortValue::Number(Item.Index());
        break;
    }
    if (note)
        key.Tree = static_cast<TNote &>(Item).idTree();
    key.Changed = newerFirst(note ? LatestChanged : Item.LastChanged());
    key.LowID = qint32(quint32(quint64(Item.idItem()) & 0xFFFFFFFFu));
    return key;
}

TSiblingKey siblingKeyNow(TQRVLItem &Item, qint32 Mode)
{
    if (Item.ItemType() != itNote)
        return siblingKey(Item, Mode, 0, 0);
    return siblingKey(Item, Mode, Item.LatestCreated(), Item.LatestChanged());
}

int compareTree(TQRVLItem *A, TQRVLItem *B, qint32 Mode)
{
    if (!A || !B)
        return 0;
    const int levelA = A->Level();
    const int levelB = B->Level();
    for (int i = 0; i <= std::min(levelA, levelB); ++i) {
        TQRVLItem *x = AncestorAtLevel(A, i);
        TQRVLItem *y = AncestorAtLevel(B, i);
        if (x == y)
            continue;
        const int r = siblingKeyNow(*x, Mode).Compare(siblingKeyNow(*y, Mode));
        if (r != 0)
            return Mode < 0 ? -r : r;
    }
    return levelA - levelB;
}

qint32 firstKey(const QStringList &Keys, qint32 Default)
{
    if (Keys.isEmpty())
        return Default;
    bool ok = false;
    const qint32 mode = Keys.first().trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Keys.first()));
    return mode;
}

} // namespace

// --- TTreeView ---

qint32 TTreeView::SortMode() const
{
    return firstKey(FSortFields, FDefSortField);
}

int TTreeView::CompareItem(void *Item1, void *Item2)
{
    if (!Item1 || !Item2)
        return 0;
    return compareTree(static_cast<TQRVLItem *>(Item1), static_cast<TQRVLItem *>(Item2), SortMode());
}

void TTreeView::Sort()
{
    TQRVLItemList &list = DataList();
    const int count = list.Count();
    if (count < 2)
        return;
    const qint32 mode = SortMode();

    QHash<TQRVLItem *, int> position;
    position.reserve(count);
    for (int i = 0; i < count; ++i)
        position.insert(list.Get(i), i);

    // Each item's chain of positions from its top ancestor down to itself.
    std::vector<std::vector<int>> chains(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        TQRVLItem *item = list.Get(i);
        std::vector<int> &chain = chains[size_t(i)];
        chain.resize(size_t(item->Level()) + 1);
        for (size_t k = chain.size(); k-- > 0;) {
            chain[k] = position.value(item, -1);
            item = item ? item->Parent() : nullptr;
        }
    }

    // The newest times of every subtree, each item adding its own to its ancestors.
    std::vector<TDateTime> created(static_cast<size_t>(count)), changed(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        created[size_t(i)] = list.Get(i)->Created();
        changed[size_t(i)] = list.Get(i)->LastChanged();
    }
    for (int i = 0; i < count; ++i)
        for (int ancestor : chains[size_t(i)])
            if (ancestor >= 0 && ancestor != i) {
                created[size_t(ancestor)] = std::max(created[size_t(ancestor)], created[size_t(i)]);
                changed[size_t(ancestor)] = std::max(changed[size_t(ancestor)], changed[size_t(i)]);
            }

    std::vector<TSiblingKey> keys;
    keys.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        keys.push_back(siblingKey(*list.Get(i), mode, created[size_t(i)], changed[size_t(i)]));

    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const std::vector<int> &ca = chains[size_t(a)];
        const std::vector<int> &cb = chains[size_t(b)];
        const size_t common = std::min(ca.size(), cb.size());
        for (size_t i = 0; i < common; ++i) {
            if (ca[i] == cb[i])
                continue;
            const int r = keys[size_t(ca[i])].Compare(keys[size_t(cb[i])]);
            if (r != 0)
                return (mode < 0 ? -r : r) < 0;
        }
        return ca.size() < cb.size();
    });
    ReorderData(order);
}

int CompareTreeByIndex(TQRVLItem *Item1, TQRVLItem *Item2)
{
    return compareTree(Item1, Item2, 0);
}

// --- TNoteView ---

namespace {

struct TNoteColumn
{
    qint32 idField;
    int text;
};

constexpr TNoteColumn NoteColumns[] = {
    {501, 2800}, {506, 1902}, {511, 2810}, {513, 2801}, {514, 406}, {520, 225},
};

constexpr TNoteColumn GroupColumns[] = {
    {90, 233}, {91, 242}, {92, 2304}, {93, 2801}, {94, 406}, {95, 225}, {99, 226},
};

template <size_t N> QString columnCaption(const TNoteColumn (&Table)[N], qint32 idField, bool &Found)
{
    for (const TNoteColumn &c : Table)
        if (c.idField == idField) {
            Found = true;
            return LangText(c.text);
        }
    Found = false;
    return QString();
}

} // namespace

TNoteView::TNoteView(TDB *DB, bool Deleted)
    : TTreeView(DB, 5), FNotes(std::make_unique<TNoteList>(DB, Deleted))
{
    FDefSortField = 3;
}

TNoteView::~TNoteView() = default;

TQRVLItemList &TNoteView::DataList() const
{
    return *FNotes;
}

QString TNoteView::GetFieldName(qint32 idField)
{
    bool found = false;
    return columnCaption(NoteColumns, idField, found);
}

// --- TGroupView ---

TGroupView::TGroupView(TDB *DB)
    : TTreeView(DB, 6), FGroups(std::make_unique<TContactList>(DB, true, false, false))
{
    FDefSortField = 3;
}

TGroupView::~TGroupView() = default;

TQRVLItemList &TGroupView::DataList() const
{
    return *FGroups;
}

QString TGroupView::GetFieldName(qint32 idField)
{
    bool found = false;
    const QString caption = columnCaption(GroupColumns, idField, found);
    if (found)
        return caption;
    const TBaseField *definition = FGroups->Fields().FindField(idField);
    return definition ? definition->Name() : QString();
}

QString TGroupView::GetFieldText(void *Item, qint32 idField, bool ExportFormat)
{
    Q_UNUSED(ExportFormat);
    return static_cast<TContact *>(static_cast<TQRVLItem *>(Item))->GetFieldByID(idField);
}

void TGroupView::Load(qint64 idParent)
{
    TView::Load(idParent);
    AddFieldColumns(*FFields, FGroups->Fields(), ContactNotesFieldID, TAddedColumnIndex::LastIndex);
}

// --- TPassGroupView ---

TPassGroupView::TPassGroupView(TDB *DB)
    : TTreeView(DB, 9), FGroups(std::make_unique<TPassGroupList>(DB, false))
{
    FDefSortField = 3;
}

TPassGroupView::~TPassGroupView() = default;

TQRVLItemList &TPassGroupView::DataList() const
{
    return *FGroups;
}

QString TPassGroupView::GetFieldName(qint32 idField)
{
    Q_UNUSED(idField);
    return QString();
}
