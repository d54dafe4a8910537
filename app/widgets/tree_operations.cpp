/*
 * Turns the selection and current row of a tree view into node pointers, changes the model's
 * nodes, and writes new parent ids and positions into the items behind them. Commands on the
 * selection start from selectedNodes, a copy taken in tree order, so rows can be moved while the
 * list is walked. Ids come from NodeItemID, where 0 stands for no id, and leave as comma texts
 * through idText. Restoring a selection or deleting by id goes the other way, through
 * FindNodeByID. Commands that move or delete rows hold a TreeUpdate, so the states in between are
 * not painted.
 */
#include "app/widgets/tree_operations.h"

#include "app/widgets/clipboard.h"
#include "app/widgets/tree_model.h"

#include <QItemSelectionModel>
#include <QSet>
#include <QTreeView>

#include <set>

namespace {

// Repaints once when the operation is done, also when it fails.
class TreeUpdate
{
public:
    explicit TreeUpdate(QTreeView *tree) : m_tree(tree), m_was(tree->updatesEnabled())
    {
        m_tree->setUpdatesEnabled(false);
    }
    ~TreeUpdate() { m_tree->setUpdatesEnabled(m_was); }

private:
    QTreeView *m_tree;
    // The state found, not simply true: inside another TreeUpdate this is false, so the inner one
    // leaves updates off and the outer one turns them on again.
    bool m_was;
};

// The tree must already be on a TTreeModel. Q_ASSERT checks that in debug builds, so code that may
// meet another model asks TreeModelOf itself, as dropEvent does.
TTreeModel &model(QTreeView *tree)
{
    TTreeModel *m = TreeModelOf(tree);
    Q_ASSERT(m);
    return *m;
}

bool isSelected(QTreeView *tree, const TTreeNode *node)
{
    return node && tree->selectionModel()->isSelected(model(tree).indexOf(node));
}

// The result is a snapshot: moving a row leaves the list usable, but deleting one makes its
// pointer, and those of the rows below it, invalid. DeleteSelectedFromList sorts out such nested
// rows first.
std::vector<TTreeNode *> selectedNodes(QTreeView *tree)
{
    std::vector<TTreeNode *> out;
    const QItemSelectionModel *selection = tree->selectionModel();
    if (!selection->hasSelection())
        return out;
    // The rows whose first cell is selected, from the selection's ranges: asking each row of a long
    // list whether it is selected finds its position among its siblings every time.
    const TTreeModel &m = model(tree);
    QSet<const TTreeNode *> chosen;
    for (const QItemSelectionRange &range : selection->selection()) {
        // A row counts by its first cell: a range over columns 0 to 3 is taken, one over columns 1
        // to 3 is not.
        if (range.left() > 0)
            continue;
        for (int row = range.top(); row <= range.bottom(); ++row)
            if (const TTreeNode *n = m.nodeOf(m.index(row, 0, range.parent())))
                chosen.insert(n);
    }
    // With one row there is no order to establish, so the walk over all nodes is saved.
    if (chosen.size() == 1) {
        out.push_back(const_cast<TTreeNode *>(*chosen.cbegin()));
        return out;
    }
    // In tree order.
    for (TTreeNode *n : m.allNodes())
        if (chosen.contains(n))
            out.push_back(n);
    return out;
}

TTreeNode *focusedNode(QTreeView *tree)
{
    return model(tree).nodeOf(tree->currentIndex());
}

// The kind alone is not enough, because an rkItem row can carry an account and no item. Callers
// dereference item right after this test.
bool isItemRow(const TTreeNode *n)
{
    return n && n->kind == rkItem && n->item;
}

// An item above a read-only one counts as not writable too, since changing the parent would affect
// the child.
bool isWritable(const TTreeItem *item)
{
    return !item->ReadOnly() && !item->HasReadOnlyChild();
}

QString idText(const std::vector<qint64> &ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.join(u',');
}

// Positions count all rows, also those without an item: with a section at row 0 and items at rows
// 1 and 2, the items get 1 and 2. StoreNodeOrder numbers the same way through row().
void renumberChildren(const TTreeNode *parent)
{
    if (!parent)
        return;
    for (int i = 0; i < parent->childCount(); ++i)
        if (TTreeNode *c = parent->child(i); isItemRow(c))
            c->item->setIndex(i);
}

} // namespace

TTreeNode *FindNodeByData(QTreeView *tree, const void *object)
{
    // A row without an item or without an account has a null pointer there, which would match a
    // null object.
    if (!object)
        return nullptr;
    for (TTreeNode *n : model(tree).allNodes())
        if (static_cast<const void *>(n->item) == object || static_cast<const void *>(n->account) == object)
            return n;
    return nullptr;
}

// The first match in tree order wins. Account rows are compared by their account id and item rows
// by their item id, read-only ones included.
TTreeNode *FindNodeByID(QTreeView *tree, qint64 id)
{
    // NodeItemID gives 0 for rows that have no id, so a search for 0 would end at the first
    // section row.
    if (id == 0)
        return nullptr;
    for (TTreeNode *n : model(tree).allNodes())
        if (NodeItemID(tree, n, false) == id)
            return n;
    return nullptr;
}

qint64 NodeItemID(QTreeView *, const TTreeNode *node, bool skipReadOnly)
{
    // The root is the node without a parent; it and the section rows have no id.
    if (!node || !node->parent || node->kind != rkItem)
        return 0;
    // The account is asked first, so skipReadOnly has no effect on an account row.
    if (node->account)
        return node->account->idAccount();
    if (node->item)
        return skipReadOnly && node->item->ReadOnly() ? 0 : node->item->idItem();
    return 0;
}

QString SelectedIDsText(QTreeView *tree, bool skipReadOnly, bool focusedFirst)
{
    const TTreeNode *focused = focusedNode(tree);
    std::vector<qint64> ids;
    for (TTreeNode *n : selectedNodes(tree)) {
        const qint64 id = NodeItemID(tree, n, skipReadOnly);
        if (id == 0)
            continue;
        // With rows 3, 7 and 9 selected and 7 focused, the ids become 7, 3, 9: the others keep
        // their tree order behind it.
        if (focusedFirst && n == focused)
            ids.insert(ids.begin(), id);
        else
            ids.push_back(id);
    }
    // This also applies when rows are selected but none gave an id, for example sections, or
    // read-only items under skipReadOnly. The focused row passes through the same filter.
    if (ids.empty() && focused)
        if (const qint64 id = NodeItemID(tree, focused, skipReadOnly); id != 0)
            ids.push_back(id);
    return idText(ids);
}

QString SelectedOrRememberedIDs(QTreeView *tree, bool forEdit, qint64 remembered)
{
    const QString ids = SelectedIDsText(tree, forEdit, true);
    // The remembered id is a bare number whose item is not at hand to test for read-only, so it is
    // not offered for editing.
    if (ids.isEmpty() && !forEdit && remembered != 0)
        return QString::number(remembered);
    return ids;
}

QString JoinIDLists(const QString &first, const QString &second)
{
    if (second.isEmpty())
        return first;
    // The comma goes in between two non-empty lists, so no empty part arises. Ids are not
    // compared: "3,5" and "5" give "3,5,5".
    return first.isEmpty() ? second : first + u',' + second;
}

QString SelectedIDsWithChildren(QTreeView *tree, const std::vector<TTreeItem *> &items, int mode)
{
    QStringList sorted; // kept sorted as text, no duplicates
    auto add = [&](const TTreeItem *item) {
        // The test is made for each item by itself: a selected item that fails it is left out, yet
        // its descendants in items are still tried.
        if (mode == 2 && !isWritable(item))
            return;
        const QString id = QString::number(item->idItem());
        // The position found serves both as the duplicate test and as the place to insert. The
        // order is that of text: "10" comes before "9", and "100" goes between them. Duplicates do
        // occur, when a parent and its child are both selected.
        const auto at = std::lower_bound(sorted.begin(), sorted.end(), id);
        if (at == sorted.end() || *at != id)
            sorted.insert(at, id);
    };
    for (TTreeNode *n : selectedNodes(tree)) {
        if (!n->item)
            continue;
        add(n->item);
        if (mode == 1)
            continue;
        const qint64 id = n->item->idItem();
        for (const TTreeItem *other : items)
            if (other && other->HasParent(id))
                add(other);
    }
    return sorted.join(u',');
}

// Uses the same test as the commands, so an item that is writable itself but has a read-only child
// counts as well. Rows without an item are ignored.
bool SelectionHasReadOnly(QTreeView *tree)
{
    for (TTreeNode *n : selectedNodes(tree))
        if (n->item && !isWritable(n->item))
            return true;
    return false;
}

bool AnySelectedHasChildren(QTreeView *tree)
{
    for (TTreeNode *n : selectedNodes(tree))
        if (n->childCount() > 0)
            return true;
    return false;
}

// The node itself is not counted. An unchecked child is still descended into: one unchecked child
// with two checked children gives 2 with checkedOnly and 3 without.
int CountBranchNodes(QTreeView *tree, const TTreeNode *node, bool checkedOnly)
{
    if (!node)
        return 0;
    int count = 0;
    for (const auto &c : node->children) {
        if (!checkedOnly || c->checked)
            ++count;
        count += CountBranchNodes(tree, c.get(), checkedOnly);
    }
    return count;
}

QString AllNodeIDsText(QTreeView *tree)
{
    std::vector<qint64> ids;
    for (TTreeNode *n : model(tree).allNodes())
        if (isItemRow(n))
            ids.push_back(n->item->idItem());
    return idText(ids);
}

void StoreNodeOrder(QTreeView *tree)
{
    for (TTreeNode *n : model(tree).allNodes())
        if (isItemRow(n))
            n->item->setIndex(n->row());
}

// Works in three steps because each would invalidate what the one before it reads: collect items
// and topmost rows, delete the rows, then give up the items. Items of rows that were not selected
// themselves are not handed over, even when their row goes with its parent.
void DeleteSelectedFromList(QTreeView *tree, const std::function<void(TTreeItem *)> &removeFromList)
{
    const std::vector<TTreeNode *> selected = selectedNodes(tree);
    if (selected.empty())
        return;
    TreeUpdate update(tree);
    std::vector<TTreeItem *> items;
    std::vector<TTreeNode *> roots; // rows whose parent row is not deleted as well
    for (TTreeNode *n : selected) {
        if (n->item)
            items.push_back(n->item);
        bool underSelected = false;
        // The whole chain of parents is checked, not just the nearest: deleting a selected
        // grandparent takes this row along, and a second deleteNode would get a dangling pointer.
        for (TTreeNode *p = n->parent; p && !underSelected; p = p->parent)
            underSelected = isSelected(tree, p);
        if (!underSelected)
            roots.push_back(n);
    }
    for (TTreeNode *n : roots)
        model(tree).deleteNode(n);
    // The callback may free the items, so it runs once no deleted row refers to them any more.
    if (removeFromList)
        for (TTreeItem *item : items)
            removeFromList(item);
}

// Has to be asked while the rows to be deleted are still there, as the search starts from the
// focused row. With A, B and C in a section and B selected and focused, the answer is C.
qint64 NextUnselectedItemID(QTreeView *tree)
{
    TTreeNode *focused = focusedNode(tree);
    if (!focused)
        return 0;
    auto candidate = [&](TTreeNode *n) { return n && !isSelected(tree, n) && isItemRow(n); };
    for (TTreeNode *s = focused->nextSibling(); s; s = s->nextSibling())
        if (!isSelected(tree, s) && s->kind == rkItem)
            return NodeItemID(tree, s, false);
    TTreeNode *parent = focused->parent;
    if (!parent || parent == model(tree).root())
        return 0;
    if (!isSelected(tree, parent) && parent->kind == rkItem && parent->hasData())
        return NodeItemID(tree, parent, false);
    // A parent that is no item is a section heading. It cannot take the focus itself, so the
    // search goes on in the neighbouring sections.
    const bool inSection = parent->kind != rkItem;
    if (inSection) {
        TTreeNode *next = parent->nextSibling();
        // Just the first row of the next section is tried; when it is selected or has no item, the
        // search turns to the preceding siblings.
        if (next && next->childCount() > 0 && candidate(next->child(0)))
            return next->child(0)->item->idItem();
    }
    for (TTreeNode *s = focused->previousSibling(); s; s = s->previousSibling())
        if (!isSelected(tree, s) && s->kind == rkItem)
            return NodeItemID(tree, s, false);
    if (inSection) {
        TTreeNode *prev = parent->previousSibling();
        if (prev && prev->childCount() > 0 && candidate(prev->child(prev->childCount() - 1)))
            return prev->child(prev->childCount() - 1)->item->idItem();
    }
    return 0;
}

// Links and records are gathered in one pass, so both forms on the clipboard list the items in the
// same order. There is no fallback to the focused row here.
void CopySelectedItemLinks(QTreeView *tree, bool emptyClipboard)
{
    QStringList links;
    QByteArray stream;
    for (TTreeNode *n : selectedNodes(tree)) {
        if (!n->item)
            continue;
        links << n->item->Link();
        n->item->StoreLinkToStream(stream);
    }
    CopyItemLinks(links, stream, emptyClipboard);
}

void CopyItemLinks(const QStringList &links, const QByteArray &stream, bool emptyClipboard)
{
    if (LinkClipboardFormat.isEmpty())
        RegisterClipboardFormats();
    PutStreamOnClipboard(stream, LinkClipboardFormat, emptyClipboard);
    // The text must not empty the clipboard, or the records placed a moment ago would be lost;
    // emptyClipboard therefore acts on the first call alone.
    PutTextOnClipboard(links.join(QStringLiteral(", ")), false);
}

namespace {

// The preceding sibling an item row would be indented under: the nearest one on the same item
// level, looking no further than the first row without an item.
TTreeNode *indentTarget(TTreeNode *n)
{
    // The item is read without a test, so callers must have checked isItemRow(n) before.
    const int level = n->item->Level();
    for (TTreeNode *s = n->previousSibling(); s; s = s->previousSibling()) {
        if (!isItemRow(s))
            return nullptr;
        if (s->item->Level() == level)
            return s;
    }
    return nullptr;
}

} // namespace

// True as soon as one selected row could be indented. The row tests are those IndentSelection
// applies, so the two have to change together.
bool CanIndentSelection(QTreeView *tree)
{
    if (!tree->hasFocus())
        return false;
    for (TTreeNode *n : selectedNodes(tree))
        if (isItemRow(n) && isWritable(n->item) && indentTarget(n))
            return true;
    return false;
}

void IndentSelection(QTreeView *tree)
{
    TreeUpdate update(tree);
    TTreeModel &m = model(tree);
    // Tree order matters: with A, B and C as siblings and B and C selected, B goes under A first,
    // A then is the sibling before C, and C follows under A too.
    for (TTreeNode *n : selectedNodes(tree)) {
        if (!isItemRow(n) || !isWritable(n->item))
            continue;
        TTreeNode *target = indentTarget(n);
        if (!target)
            continue;
        n->item->setIdParent(target->item->idItem());
        m.moveNode(n, target, TAttachMode::AddChildLast);
        tree->expand(m.indexOf(target));
        // Sorting may give the row another place than the last one it was just attached at.
        m.sortChildren(target, false);
    }
}

bool CanOutdentSelection(QTreeView *tree)
{
    if (!tree->hasFocus())
        return false;
    for (TTreeNode *n : selectedNodes(tree))
        if (isItemRow(n) && n->item->idParent() != 0 && isWritable(n->item))
            return true;
    return false;
}

void OutdentSelection(QTreeView *tree)
{
    TreeUpdate update(tree);
    TTreeModel &m = model(tree);
    for (TTreeNode *n : selectedNodes(tree)) {
        if (!isItemRow(n) || n->item->idParent() == 0 || !isWritable(n->item))
            continue;
        TTreeNode *parent = n->parent;
        // The new parent is the old parent's parent: item 9 under 5 under 2 gets 2. This is read
        // before the move, which changes n->parent. Under a section the id becomes 0.
        n->item->setIdParent(parent && parent->item ? parent->item->idParent() : 0);
        // A row can stand at the top although its item has a parent id; then the id is changed and
        // the row stays where it is.
        if (!parent || parent == m.root())
            continue;
        m.moveNode(n, parent, TAttachMode::InsertAfter);
        tree->expand(m.indexOf(n->parent));
        n->item->setIndex(n->row());
    }
}

namespace {

void moveSelection(QTreeView *tree, bool up)
{
    TreeUpdate update(tree);
    TTreeModel &m = model(tree);
    std::vector<TTreeNode *> nodes = selectedNodes(tree);
    // Moving down, the last row of a block goes first, so the block keeps its order; a row never
    // swaps places with another selected row, so a block stops as a whole at the edge.
    if (!up)
        std::reverse(nodes.begin(), nodes.end());
    // With A, B, C, D and B and C selected, moving down gives A, B, D, C and then A, D, B, C.
    for (TTreeNode *n : nodes) {
        TTreeNode *other = up ? n->previousSibling() : n->nextSibling();
        if (!other || isSelected(tree, other))
            continue;
        m.moveNode(n, other, up ? TAttachMode::InsertBefore : TAttachMode::InsertAfter);
        // A swap with the neighbour changes two positions, so writing these two indexes is enough.
        if (n->item)
            n->item->setIndex(n->row());
        if (other->item)
            other->item->setIndex(other->row());
    }
}

} // namespace

void MoveSelectionUp(QTreeView *tree)
{
    moveSelection(tree, true);
}

void MoveSelectionDown(QTreeView *tree)
{
    moveSelection(tree, false);
}

void MoveNodesOnDrop(QTreeView *tree, TTreeNode *target, TDropMode mode, bool changeParent,
                     const std::function<bool(qint64 parentId)> &parentAllowed)
{
    TAttachMode attach;
    switch (mode) {
    case TDropMode::Above:
        attach = TAttachMode::InsertBefore;
        break;
    case TDropMode::OnNode:
        attach = TAttachMode::AddChildLast;
        break;
    case TDropMode::Below:
        attach = TAttachMode::InsertAfter;
        break;
    default:
        return;
    }
    TTreeModel &m = model(tree);
    if (!target)
        target = m.root();
    qint64 newParent = 0;
    // On a row the target becomes the parent; above or below it the target's parent does. Dropping
    // below item 12 that stands under item 4 gives 4, dropping on it gives 12. A section or the
    // root as parent gives 0.
    if (target != m.root() && changeParent)
        newParent = mode == TDropMode::OnNode ? NodeItemID(tree, target) : NodeItemID(tree, target->parent);
    if (newParent != 0 && parentAllowed && !parentAllowed(newParent))
        newParent = 0;
    TreeUpdate update(tree);
    // The target advances with each row placed above or below, so the original is kept for the
    // expand at the end.
    TTreeNode *const dropTarget = target;
    std::set<qint64> moved;
    for (TTreeNode *n : selectedNodes(tree)) {
        if (!n->item) {
            m.moveNode(n, target, attach);
            continue;
        }
        // An item shown in several selected rows is moved once.
        if (moved.count(n->item->idItem()))
            continue;
        bool travelsWithParent = false;
        for (TTreeNode *p = n->parent; p && !travelsWithParent; p = p->parent)
            travelsWithParent = isSelected(tree, p);
        if (travelsWithParent)
            continue;
        if (!m.moveNode(n, target, attach))
            continue; // a row cannot be dropped into its own branch
        // The next row goes behind this one: A and B dropped above X give A, X and then A, B, X.
        // Children added last keep their order without this.
        if (mode != TDropMode::OnNode) {
            target = n;
            attach = TAttachMode::InsertAfter;
        }
        if (changeParent)
            n->item->setIdParent(newParent);
        renumberChildren(n->parent);
        moved.insert(n->item->idItem());
    }
    if (mode == TDropMode::OnNode && dropTarget != m.root())
        tree->expand(m.indexOf(dropTarget));
}

bool SelectNodesByIDs(QTreeView *tree, const QStringList &ids)
{
    // The texts are compared, so the same ids in another order, or with spaces around them, count
    // as different and the selection is rebuilt.
    if (SelectedIDsText(tree, false, true) == ids.join(u','))
        return false;
    TTreeModel &m = model(tree);
    QItemSelectionModel *sel = tree->selectionModel();
    sel->clearSelection();
    // When none of the ids is found, no row stays current. NoUpdate here and below changes the
    // current row without touching the selection.
    sel->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    bool firstFromFirstId = false;
    TTreeNode *focused = nullptr;
    for (int i = 0; i < ids.size(); ++i) {
        // Text that is no number converts to 0, which FindNodeByID does not find, so it is skipped
        // here, whereas DeleteNodesByIDs throws on it.
        TTreeNode *n = FindNodeByID(tree, ids.at(i).trimmed().toLongLong());
        if (!n)
            continue;
        const QModelIndex index = m.indexOf(n);
        sel->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (!focused) {
            focused = n;
            // For ids 8 and 3 with 8 gone, row 3 becomes current and the result is false.
            firstFromFirstId = i == 0;
            sel->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        }
    }
    if (focused)
        tree->scrollTo(m.indexOf(focused));
    return firstFromFirstId;
}

bool SelectNodesByIDText(QTreeView *tree, const QString &idText)
{
    return SelectNodesByIDs(tree, idText.isEmpty() ? QStringList() : idText.split(u','));
}

void DeleteNodesByIDs(QTreeView *tree, const QStringList &ids)
{
    if (ids.isEmpty())
        return;
    TreeUpdate update(tree);
    for (const QString &text : ids) {
        bool ok = false;
        const qint64 id = text.trimmed().toLongLong(&ok);
        // An empty part is no number either: "3,,5" deletes row 3 and then throws, leaving 5.
        if (!ok)
            throw ETreeIdConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        model(tree).deleteNode(FindNodeByID(tree, id));
    }
}

void DeleteNodesByIDText(QTreeView *tree, const QString &idText)
{
    // Splitting an empty text would give one empty part, and that would throw; an empty list
    // deletes nothing.
    DeleteNodesByIDs(tree, idText.isEmpty() ? QStringList() : idText.split(u','));
}
