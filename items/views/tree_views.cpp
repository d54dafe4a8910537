/*
 * Orders lists of tree items so that children stay below their parent, and gives the note, contact
 * group and password group views their lists and captions. Two paths lead to an order: CompareItem
 * compares a single pair by walking down both ancestor chains, while Sort arranges the whole list
 * at once from child lists. Both build their keys with siblingKey, so a change to the sibling
 * order belongs there. The mode comes from SortMode, and its sign is applied by the two paths, not
 * by the keys. Sort remembers a stamp of its result and returns early while the stamp still
 * matches.
 */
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
#include <bit>

namespace {

// What one item sorts by among its siblings under one mode, computed once.
struct TSiblingKey
{
    // Stays default-constructed in mode 2, which makes it equal for all siblings and leaves the
    // decision to the fields below.
    TSortValue Primary;
    qint64 Tree = 0;
    TSortValue Changed; // newer first: the negated time
    qint32 LowID = 0;

    // The first field that differs decides: Primary, Tree, Changed, then LowID. The id comes last
    // so that siblings alike in all else still get a definite order.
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

// Negation turns an ascending comparison into newest first: 45000.5 becomes -45000.5, which is
// less than -45000.0 and so comes earlier.
TSortValue newerFirst(TDateTime Value)
{
    return TSortValue::Time(-Value);
}

// Notes order by their subtree's newest times, other kinds by their own.
TSiblingKey siblingKey(TQRVLItem &Item, qint32 Mode, TDateTime LatestCreated, TDateTime LatestChanged)
{
    const bool note = Item.ItemType() == itNote;
    TSiblingKey key;
    // The sign is dropped here because the callers reverse the finished comparison. That reverses
    // the tie-breaks too: under mode -3, equal titles stand with the oldest change first.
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
    // Other kinds keep 0, so this step separates notes of different trees only.
    if (note)
        key.Tree = static_cast<TNote &>(Item).idTree();
    key.Changed = newerFirst(note ? LatestChanged : Item.LastChanged());
    key.LowID = qint32(quint32(quint64(Item.idItem()) & 0xFFFFFFFFu));
    return key;
}

// Builds a key for a single comparison. Notes are asked for their subtree times on the spot; for
// other kinds siblingKey ignores both times, so zeros will do.
TSiblingKey siblingKeyNow(TQRVLItem &Item, qint32 Mode)
{
    if (Item.ItemType() != itNote)
        return siblingKey(Item, Mode, 0, 0);
    return siblingKey(Item, Mode, Item.LatestCreated(), Item.LatestChanged());
}

// Looks from the top level down for the first pair of ancestors that differ and lets their sibling
// keys decide. Two children of different parents are therefore ordered by those parents, whatever
// their own keys say.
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
    // Reached when one item is an ancestor of the other, or both are the same. A level 0 item
    // against its level 2 descendant gives 0 - 2 = -2, so the ancestor comes first, and a negative
    // mode does not change that.
    return levelA - levelB;
}

// Only the first key counts. Surrounding blanks are accepted, so " -4 " gives -4, but a first key
// that is empty or not a number throws instead of falling back to the default.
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

// Everything the order depends on, in list order: the items and their parents, the sibling keys'
// values and the mode.
quint64 TTreeView::sortInputStamp(qint32 Mode) const
{
    const TQRVLItemList &list = DataList();
    quint64 h = 1469598103934665603ULL;
    // Each step folds the value into the running hash, so the same items in another sequence give
    // another stamp.
    const auto mix = [&h](quint64 v) {
        h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
        h *= 1099511628211ULL;
    };
    mix(quint64(qint64(Mode)));
    mix(quint64(list.Count()));
    // Titles affect the order in modes 3 and -3 alone, so a rename under any other mode does not
    // cause a new sort.
    const bool byTitle = std::abs(Mode) == 3;
    for (int i = 0; i < list.Count(); ++i) {
        TQRVLItem *item = list.Get(i);
        mix(quintptr(item));
        mix(quint64(item->idParent()));
        mix(quint64(item->idItem()));
        mix(quint64(qint64(item->Index())));
        // The exact bits of the times are mixed in. Subtree times need no entry of their own,
        // because Sort derives them from these values and the parents.
        mix(std::bit_cast<quint64>(double(item->Created())));
        mix(std::bit_cast<quint64>(double(item->LastChanged())));
        if (item->ItemType() == itNote)
            mix(quint64(qint64(static_cast<TNote *>(item)->idTree())));
        if (byTitle)
            mix(qHash(item->Subject()));
    }
    // 0 is reserved for "not sorted yet", the initial value of m_sortedStamp.
    return h == 0 ? 1 : h;
}

void TTreeView::Sort()
{
    TQRVLItemList &list = DataList();
    const int count = list.Count();
    if (count < 2)
        return;
    // Read before anything is touched: if the first key is not a number, the exception leaves the
    // list and the stamp as they were.
    const qint32 mode = SortMode();
    // Testing for 0 first saves computing the stamp before the first sort.
    if (m_sortedStamp != 0 && sortInputStamp(mode) == m_sortedStamp)
        return;

    // From here on items are handled by their index in the present list; the map finds a parent's
    // index without searching the list for each item.
    QHash<TQRVLItem *, int> position;
    position.reserve(count);
    for (int i = 0; i < count; ++i)
        position.insert(list.Get(i), i);

    // The tree as child lists; an item whose parent is not in the list stands at the top.
    std::vector<int> parentOf(static_cast<size_t>(count), -1);
    std::vector<std::vector<int>> children(static_cast<size_t>(count));
    std::vector<int> roots;
    for (int i = 0; i < count; ++i) {
        TQRVLItem *parent = list.Get(i)->Parent();
        const int at = parent ? position.value(parent, -1) : -1;
        parentOf[size_t(i)] = at;
        // An item that names itself as parent becomes a top-level item, but parentOf still holds
        // its own index, which is why the time pass below tests for that again.
        if (at >= 0 && at != i)
            children[size_t(at)].push_back(i);
        else
            roots.push_back(i);
    }

    // Every item reachable from the top, parents before children; items caught in a parent cycle
    // reach no top and follow at the end as top-level items.
    const auto preorder = [&](const std::vector<int> &Tops) {
        // The result holds each index exactly once. With tops 0 and 3 and children 1 and 2 under 0
        // it is 0, 1, 2, 3.
        std::vector<int> out;
        out.reserve(static_cast<size_t>(count));
        std::vector<char> seen(static_cast<size_t>(count), 0);
        std::vector<int> stack;
        const auto walk = [&](int Top) {
            stack.push_back(Top);
            while (!stack.empty()) {
                const int i = stack.back();
                stack.pop_back();
                // Ends the walk in a parent cycle: if 4 and 5 are each other's parent, 4 pushes 5,
                // 5 pushes 4 again, and the second 4 is dropped here.
                if (seen[size_t(i)])
                    continue;
                seen[size_t(i)] = 1;
                out.push_back(i);
                const std::vector<int> &kids = children[size_t(i)];
                // Pushed in reverse because the stack hands back the last one first; the first
                // child is thus visited first.
                for (auto k = kids.rbegin(); k != kids.rend(); ++k)
                    stack.push_back(*k);
            }
        };
        for (int top : Tops)
            walk(top);
        for (int i = 0; i < count; ++i)
            if (!seen[size_t(i)])
                walk(i);
        return out;
    };

    // The newest times of every subtree: children after their parents, so a walk backwards adds
    // each subtree to its parent once it is complete.
    std::vector<TDateTime> created(static_cast<size_t>(count)), changed(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        created[size_t(i)] = list.Get(i)->Created();
        changed[size_t(i)] = list.Get(i)->LastChanged();
    }
    const std::vector<int> walk = preorder(roots);
    // Example: a parent with time 10, its child with 30 and a grandchild with 20. The grandchild
    // leaves the child at 30, then the child raises the parent to 30.
    for (auto w = walk.rbegin(); w != walk.rend(); ++w) {
        const int parent = parentOf[size_t(*w)];
        if (parent >= 0 && parent != *w) {
            created[size_t(parent)] = std::max(created[size_t(parent)], created[size_t(*w)]);
            changed[size_t(parent)] = std::max(changed[size_t(parent)], changed[size_t(*w)]);
        }
    }

    // Must follow the pass above, as the keys of notes take the finished subtree times.
    std::vector<TSiblingKey> keys;
    keys.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        keys.push_back(siblingKey(*list.Get(i), mode, created[size_t(i)], changed[size_t(i)]));

    // Siblings are ordered among themselves only: far fewer comparisons than ordering the whole
    // list by ancestor chains.
    const auto bySiblingKey = [&](int a, int b) {
        const int r = keys[size_t(a)].Compare(keys[size_t(b)]);
        // Equal keys give 0, and -0 is not less than 0 either, so the comparison stays a valid
        // strict order in both directions. The stable sort then keeps equal siblings in their
        // present sequence.
        return (mode < 0 ? -r : r) < 0;
    };
    std::stable_sort(roots.begin(), roots.end(), bySiblingKey);
    for (std::vector<int> &kids : children)
        if (kids.size() > 1)
            std::stable_sort(kids.begin(), kids.end(), bySiblingKey);
    // The same walk over the now sorted roots and child lists yields the old indices in their new
    // sequence.
    const std::vector<int> order = preorder(roots);
    ReorderData(order);
    // Taken after the reordering, because the stamp depends on list order; one taken before would
    // describe the unsorted list and not match on the next call.
    m_sortedStamp = sortInputStamp(mode);
}

// Mode 0 falls into the default branch of siblingKey, which uses Index(), and is not negative, so
// nothing is reversed.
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
    {ContactField::GroupNames, 233}, {ContactField::Access, 242},      {ContactField::Attachments, 2304},
    {ContactField::Created, 2801},   {ContactField::LastChanged, 406}, {ContactField::Tags, 225},
    {ContactNotesFieldID, 226},
};

// Found tells an unknown column apart from one whose caption is empty. The text is looked up on
// each call, since the tables hold text numbers only.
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
    // Without stored sort keys the notes are ordered by title.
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
    // The flag is ignored here: an unknown column simply gets the empty caption.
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
    // Ids outside the fixed table are looked up among the field definitions of the group list; an
    // id unknown there as well gives an empty caption.
    const TBaseField *definition = FGroups->Fields().FindField(idField);
    return definition ? definition->Name() : QString();
}

QString TGroupView::GetFieldText(void *Item, qint32 idField, bool ExportFormat)
{
    Q_UNUSED(ExportFormat);
    // The cast goes through TQRVLItem because a void pointer must first return to the type it was
    // made from. Item must be a non-null contact.
    return static_cast<TContact *>(static_cast<TQRVLItem *>(Item))->GetFieldByID(idField);
}

void TGroupView::Load(qint64 idParent)
{
    TView::Load(idParent);
    // Runs after the layout is loaded, so that columns already in it are seen and not added twice.
    AddFieldColumns(*FFields, FGroups->Fields(), ContactNotesFieldID, TAddedColumnIndex::LastIndex);
}

// --- TPassGroupView ---

TPassGroupView::TPassGroupView(TDB *DB)
    : TTreeView(DB, 9), FGroups(std::make_unique<TPassGroupList>(DB, false))
{
    // A password group list without stored keys is ordered by title, as in the two views above.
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
