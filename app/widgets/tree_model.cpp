/*
 * Keeps the rows as a tree of heap nodes and shows them to Qt views. Each model index carries its
 * node's address, and the hidden root node stands for the invalid index. Nodes keep their address
 * while rows are moved or sorted, so a node pointer holds until the row itself is destroyed.
 * Structural changes here go between the matching begin and end calls or layout signals, because
 * views and persistent indexes rely on them. Cell contents, row order, the check veto and row
 * flags come from functions installed from outside.
 */
#include "app/widgets/tree_model.h"

#include <QAbstractItemView>

#include <algorithm>

// Replace it only with a callable function: an empty std::function throws when called.
std::function<bool(quint8 kind)> ToDoRowIsSection = [](quint8 kind) {
    return (kind >= 100 && kind <= 109) || kind == 200;
};

// Found by a linear search, so the cost grows with the number of siblings. The root gives 0; -1
// means the parent is set but does not hold the node, as in insertNode before the node is stored.
int TTreeNode::row() const
{
    if (!parent)
        return 0;
    const auto &siblings = parent->children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return int(i);
    return -1;
}

TTreeNode *TTreeNode::previousSibling() const
{
    if (!parent)
        return nullptr;
    const int r = row();
    return r > 0 ? parent->child(r - 1) : nullptr;
}

TTreeNode *TTreeNode::nextSibling() const
{
    if (!parent)
        return nullptr;
    const int r = row();
    return r + 1 < parent->childCount() ? parent->child(r + 1) : nullptr;
}

TTreeModel::TTreeModel(int columnCount, QObject *parent)
    : QAbstractItemModel(parent), m_root(std::make_unique<TTreeNode>()), m_columns(columnCount)
{
}

TTreeModel::~TTreeModel() = default;

void TTreeModel::setHeaderTexts(const QStringList &texts)
{
    m_headerTexts = texts;
    emit headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
}

void TTreeModel::setColumnCount(int count)
{
    if (count == m_columns)
        return;
    beginResetModel();
    m_columns = count;
    endResetModel();
}

void TTreeModel::setHeaderImage(int column, const QVariant &image)
{
    if (int(m_headerImages.size()) <= column)
        m_headerImages.resize(size_t(column) + 1);
    m_headerImages[size_t(column)] = image;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

TTreeNode *TTreeModel::insertNode(TTreeNode *parent, int row, std::unique_ptr<TTreeNode> node)
{
    if (!parent)
        parent = m_root.get();
    node->parent = parent;
    beginInsertRows(parent == m_root.get() ? QModelIndex() : indexOf(parent), row, row);
    // Taken before the move empties the unique_ptr; the node itself stays at this address.
    TTreeNode *raw = node.get();
    parent->children.insert(parent->children.begin() + row, std::move(node));
    endInsertRows();
    return raw;
}

TTreeNode *TTreeModel::addItem(TTreeNode *parent, TTreeItem *item, quint8 kind)
{
    auto node = std::make_unique<TTreeNode>();
    node->item = item;
    node->kind = kind;
    TTreeNode *p = parent ? parent : m_root.get();
    return insertNode(p, p->childCount(), std::move(node));
}

TTreeNode *TTreeModel::addAccount(TTreeNode *parent, TTreeAccount *account)
{
    auto node = std::make_unique<TTreeNode>();
    node->account = account;
    TTreeNode *p = parent ? parent : m_root.get();
    return insertNode(p, p->childCount(), std::move(node));
}

TTreeNode *TTreeModel::addRow(TTreeNode *parent, quint8 kind)
{
    // With no object set, hasData() is false and the kind alone tells what the row is.
    return addItem(parent, nullptr, kind);
}

void TTreeModel::deleteNode(TTreeNode *node)
{
    if (!node || node == m_root.get())
        return;
    TTreeNode *p = node->parent;
    const int r = node->row();
    beginRemoveRows(p == m_root.get() ? QModelIndex() : indexOf(p), r, r);
    // Destroys the node with its whole branch, so pointers to any of them dangle afterwards. The
    // items and accounts are not owned and stay.
    p->children.erase(p->children.begin() + r);
    endRemoveRows();
}

void TTreeModel::clear()
{
    beginResetModel();
    m_root->children.clear();
    endResetModel();
}

bool TTreeModel::moveNode(TTreeNode *node, TTreeNode *target, TAttachMode mode)
{
    if (!node || !target || node == m_root.get() || node == target)
        return false;
    // Walks up from the target to the root: meeting the node means the move would hang a branch
    // below itself.
    for (const TTreeNode *t = target; t; t = t->parent)
        if (t == node)
            return false;
    TTreeNode *newParent = target;
    int destRow = 0;
    switch (mode) {
    case TAttachMode::InsertBefore:
        newParent = target->parent;
        destRow = target->row();
        break;
    case TAttachMode::InsertAfter:
        newParent = target->parent;
        destRow = target->row() + 1;
        break;
    case TAttachMode::AddChildFirst:
        destRow = 0;
        break;
    case TAttachMode::AddChildLast:
        destRow = target->childCount();
        break;
    }
    // Null when the target is the root, which has no siblings to insert beside.
    if (!newParent)
        return false;
    TTreeNode *oldParent = node->parent;
    const int srcRow = node->row();
    // Both values mean the row's present place, and beginMoveRows refuses them, so they are
    // answered here as success. In A B C, moving B (row 1) before C gives 2, which is 1 + 1.
    if (oldParent == newParent && (destRow == srcRow || destRow == srcRow + 1))
        return true; // already there
    const QModelIndex src = oldParent == m_root.get() ? QModelIndex() : indexOf(oldParent);
    const QModelIndex dst = newParent == m_root.get() ? QModelIndex() : indexOf(newParent);
    if (!beginMoveRows(src, srcRow, srcRow, dst, destRow))
        return false;
    std::unique_ptr<TTreeNode> owned = std::move(oldParent->children[size_t(srcRow)]);
    oldParent->children.erase(oldParent->children.begin() + srcRow);
    // The destination was counted with the row still in place, as beginMoveRows expects. In A B C
    // D, moving A after C gives 3; with A taken out it becomes 2, and the result is B C A D.
    if (oldParent == newParent && destRow > srcRow)
        --destRow;
    owned->parent = newParent;
    newParent->children.insert(newParent->children.begin() + destRow, std::move(owned));
    endMoveRows();
    return true;
}

void TTreeModel::sortChildren(TTreeNode *parent, bool recursive)
{
    if (!m_compare)
        return;
    if (!parent)
        parent = m_root.get();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // Persistent indexes are remembered as node and column, since their rows are about to change.
    // After the sort each node is looked up at its new row, and both index lists must match entry
    // by entry.
    std::vector<std::pair<TTreeNode *, int>> where;
    where.reserve(size_t(before.size()));
    for (const QModelIndex &i : before)
        where.emplace_back(nodeOf(i), i.column());
    std::function<void(TTreeNode *)> sortLevel = [&](TTreeNode *p) {
        // Sorted as plain pointers so that the rows stay where they are while the compare
        // function looks at them (it may ask for a row's index).
        std::vector<TTreeNode *> order;
        for (auto &c : p->children)
            order.push_back(c.get());
        std::stable_sort(order.begin(), order.end(),
                         [&](TTreeNode *a, TTreeNode *b) { return m_compare(*a, *b) < 0; });
        // Brings the owning pointers into the sorted order by swapping. Slots below i are final,
        // so the search starts behind i. From A B C to C A B: swapping slots 0 and 2 gives C B A,
        // then 1 and 2 gives C A B.
        for (size_t i = 0; i < order.size(); ++i)
            if (p->children[i].get() != order[i])
                for (size_t j = i + 1; j < order.size(); ++j)
                    if (p->children[j].get() == order[i]) {
                        std::swap(p->children[i], p->children[j]);
                        break;
                    }
        if (recursive)
            for (auto &c : p->children)
                sortLevel(c.get());
    };
    sortLevel(parent);
    QModelIndexList after;
    after.reserve(before.size());
    for (const auto &[node, column] : where)
        after << indexOf(node, column);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Column and direction are ignored: the compare function alone sets the order, and the whole tree
// is sorted.
void TTreeModel::sort(int, Qt::SortOrder)
{
    sortChildren(m_root.get(), true);
}

QModelIndex TTreeModel::indexOf(const TTreeNode *node, int column) const
{
    if (!node || node == m_root.get() || !node->parent)
        return {};
    return createIndex(node->row(), column, const_cast<TTreeNode *>(node));
}

TTreeNode *TTreeModel::nodeOf(const QModelIndex &index) const
{
    // An index of another model, such as a proxy, holds a foreign pointer that must not be cast to
    // a node.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<TTreeNode *>(index.internalPointer());
}

std::vector<TTreeNode *> TTreeModel::allNodes() const
{
    std::vector<TTreeNode *> out;
    std::function<void(TTreeNode *)> walk = [&](TTreeNode *p) {
        for (auto &c : p->children) {
            out.push_back(c.get());
            walk(c.get());
        }
    };
    walk(m_root.get());
    return out;
}

QModelIndex TTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    const TTreeNode *p = parent.isValid() ? nodeOf(parent) : m_root.get();
    if (!p || row < 0 || row >= p->childCount() || column < 0 || column >= m_columns)
        return {};
    return createIndex(row, column, p->child(row));
}

QModelIndex TTreeModel::parent(const QModelIndex &child) const
{
    const TTreeNode *n = nodeOf(child);
    if (!n || !n->parent || n->parent == m_root.get())
        return {};
    return indexOf(n->parent);
}

int TTreeModel::rowCount(const QModelIndex &parent) const
{
    // By Qt's convention children hang below column 0 only, so the other columns report none.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const TTreeNode *p = parent.isValid() ? nodeOf(parent) : m_root.get();
    return p ? p->childCount() : 0;
}

int TTreeModel::columnCount(const QModelIndex &) const
{
    return m_columns;
}

QVariant TTreeModel::data(const QModelIndex &index, int role) const
{
    const TTreeNode *n = nodeOf(index);
    if (!n)
        return {};
    // The model answers the check state itself where a box is shown; everything else goes to the
    // cell data function.
    if (role == Qt::CheckStateRole && showsCheckBox(*n, index.column()))
        return n->checkState();
    return m_cellData ? m_cellData(*n, index.column(), role) : QVariant();
}

bool TTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TTreeNode *n = nodeOf(index);
    if (!n || role != Qt::CheckStateRole || !showsCheckBox(*n, index.column()) || n->checkDisabled)
        return false;
    // Only Qt::Checked ticks the box; a partly checked value counts as unticked.
    const bool checked = value.toInt() == Qt::Checked;
    if (m_checking && !m_checking(*n, checked))
        return false;
    n->checked = checked;
    n->mixed = false;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    // Sent last, so a listener already reads the new state.
    emit nodeChecked(n);
    return true;
}

bool TTreeModel::showsCheckBox(const TTreeNode &node, int column) const
{
    return m_checkable && column == m_checkColumn && (!m_checkableRow || m_checkableRow(node));
}

void TTreeModel::setNodeChecked(TTreeNode *node, bool checked)
{
    setNodeCheckState(node, checked ? Qt::Checked : Qt::Unchecked);
}

void TTreeModel::setNodeCheckState(TTreeNode *node, Qt::CheckState state)
{
    // An unchanged state sends nothing. A changed one sends dataChanged but not nodeChecked, so a
    // handler of nodeChecked can set other boxes without calling itself again.
    if (!node || node == m_root.get() || node->checkState() == state)
        return;
    node->checked = state == Qt::Checked;
    node->mixed = state == Qt::PartiallyChecked;
    const QModelIndex i = indexOf(node, m_checkColumn);
    emit dataChanged(i, i, {Qt::CheckStateRole});
}

void TTreeModel::setNodeCheckDisabled(TTreeNode *node, bool disabled)
{
    if (!node || node == m_root.get() || node->checkDisabled == disabled)
        return;
    node->checkDisabled = disabled;
    const QModelIndex i = indexOf(node, m_checkColumn);
    emit dataChanged(i, i, {Qt::CheckStateRole});
}

void TTreeModel::rebuildRows(const std::function<void(TTreeNode &root)> &change)
{
    beginResetModel();
    // The function must edit the children lists directly: addItem, deleteNode or moveNode would
    // send row signals in the middle of the reset.
    change(*m_root);
    endResetModel();
}

QVariant TTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns)
        return {};
    if (role == Qt::DisplayRole && section < m_headerTexts.size())
        return m_headerTexts.at(section);
    if (role == Qt::ToolTipRole && section < m_headerTips.size())
        return m_headerTips.at(section);
    if (role == Qt::DecorationRole && section < int(m_headerImages.size()))
        return m_headerImages[size_t(section)];
    return {};
}

Qt::ItemFlags TTreeModel::flags(const QModelIndex &index) const
{
    // The area outside the rows has the invalid index, which stands for the root, so drops are
    // allowed there.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f =
        Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    const TTreeNode *n = nodeOf(index);
    if (n && showsCheckBox(*n, index.column()) && !n->checkDisabled)
        f |= Qt::ItemIsUserCheckable;
    // Runs last, so its answer is final, including for the check box flag added above.
    return n && m_rowFlags ? m_rowFlags(*n, f) : f;
}

Qt::DropActions TTreeModel::supportedDropActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

Qt::DropActions TTreeModel::supportedDragActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

TTreeModel *TreeModelOf(const QAbstractItemView *view)
{
    // Also null when the view shows the model through a proxy.
    return view ? qobject_cast<TTreeModel *>(view->model()) : nullptr;
}
