#pragma once

// The item model behind every list and tree of the module windows: a tree of rows, each with a
// row kind and the object it shows (an item or an account), on QAbstractItemModel so that a plain
// QTreeView shows it. The model does not own the objects of its rows; the module window's item
// list does. Rows are moved with beginMoveRows, so selection and the current row travel with
// them. UI thread only.

#include <QAbstractItemModel>

#include <functional>
#include <memory>
#include <vector>

class QAbstractItemView;
class QByteArray;

// Row kinds kept with every row: only kind 0 rows show an object. 1 and 2 are the to-do lists'
// entry rows for a new to-do (idle, being edited); 100..109 and 200 are section rows.
enum : quint8 { rkItem = 0, rkNewEntry = 1, rkNewEntryEditing = 2 };

// Whether a row kind is a section (group header). The to-do module may install its own test;
// until it does, the kinds 100..109 and 200 are sections.
extern std::function<bool(quint8 kind)> ToDoRowIsSection;

// What the list operations need of a stored item. The item model implements it.
class TTreeItem
{
public:
    virtual ~TTreeItem() = default;
    virtual qint64 idItem() const = 0;
    virtual qint64 idParent() const = 0;
    // The item applies its own checks (no cycle, no change of a read-only network item) and may
    // keep its old parent.
    virtual void setIdParent(qint64 id) = 0;
    virtual int Level() const = 0;
    // The per-user order among siblings.
    virtual void setIndex(int index) = 0;
    virtual bool ReadOnly() const = 0;
    virtual bool HasReadOnlyChild() const = 0;
    // True when id is the parent or any ancestor.
    virtual bool HasParent(qint64 id) const = 0;
    virtual QString Link() const = 0;
    // Appends the item's link record (URL and subject) as the link clipboard format carries it.
    virtual void StoreLinkToStream(QByteArray &stream) const = 0;
};

// An account row (mail accounts, item groupings); its id is the account's.
class TTreeAccount
{
public:
    virtual ~TTreeAccount() = default;
    virtual qint64 idAccount() const = 0;
};

struct TTreeNode
{
    TTreeNode *parent = nullptr;
    std::vector<std::unique_ptr<TTreeNode>> children;
    quint8 kind = rkItem;
    TTreeItem *item = nullptr;       // not owned
    TTreeAccount *account = nullptr; // not owned
    bool checked = false;
    // Partly checked (a to-do with ticked rows below); only read while checked is false.
    bool mixed = false;
    // The box is drawn greyed and the user cannot change it.
    bool checkDisabled = false;

    Qt::CheckState checkState() const
    {
        return checked ? Qt::Checked : (mixed ? Qt::PartiallyChecked : Qt::Unchecked);
    }

    int row() const;
    int childCount() const { return int(children.size()); }
    TTreeNode *child(int i) const { return children.at(size_t(i)).get(); }
    bool hasData() const { return item || account; }
    TTreeNode *previousSibling() const;
    TTreeNode *nextSibling() const;
};

// Where rows dropped on a target row go.
enum class TDropMode { Nowhere, Above, OnNode, Below };

// Where a moved row lands relative to its target.
enum class TAttachMode { InsertBefore, InsertAfter, AddChildFirst, AddChildLast };

class TTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit TTreeModel(int columnCount = 1, QObject *parent = nullptr);
    ~TTreeModel() override;

    // The cell texts and other roles of a row; the window that shows the tree provides it.
    using CellDataFn = std::function<QVariant(const TTreeNode &node, int column, int role)>;
    void setCellData(CellDataFn fn) { m_cellData = std::move(fn); }
    // The order of two rows: negative when a comes first. The window's view decides (by its sort
    // fields); without one the order stays as it is.
    using CompareFn = std::function<int(const TTreeNode &a, const TTreeNode &b)>;
    void setCompare(CompareFn fn) { m_compare = std::move(fn); }
    void setHeaderTexts(const QStringList &texts);
    void setHeaderToolTips(const QStringList &tips) { m_headerTips = tips; }
    // Another number of columns resets the model (views lose their selection).
    void setColumnCount(int count);
    // Columns whose header shows an image instead of text (fixed width, no sort arrow).
    void setHeaderImage(int column, const QVariant &image);
    void setCheckable(bool on) { m_checkable = on; }
    // Check boxes beyond the plain switch: which rows show one (all, when unset), the column that
    // holds it (0 unless set), and a veto asked before the user's click changes a row (false keeps
    // the row as it is). A change the user made is reported by nodeChecked. The user's click on a
    // mixed box checks it.
    using CheckableRowFn = std::function<bool(const TTreeNode &node)>;
    void setCheckableRow(CheckableRowFn fn) { m_checkableRow = std::move(fn); }
    void setCheckColumn(int column) { m_checkColumn = column; }
    int checkColumn() const { return m_checkColumn; }
    using CheckingFn = std::function<bool(TTreeNode &node, bool checked)>;
    void setChecking(CheckingFn fn) { m_checking = std::move(fn); }
    // The program's own change of a row's box: shown, not reported. A mixed box becomes plain.
    void setNodeChecked(TTreeNode *node, bool checked);
    void setNodeCheckState(TTreeNode *node, Qt::CheckState state);
    // A disabled box is greyed and refuses the user's clicks; the program still sets it.
    void setNodeCheckDisabled(TTreeNode *node, bool disabled);
    // Takes flags away from a row (a section row that cannot be selected, say).
    using RowFlagsFn = std::function<Qt::ItemFlags(const TTreeNode &node, Qt::ItemFlags flags)>;
    void setRowFlags(RowFlagsFn fn) { m_rowFlags = std::move(fn); }

    TTreeNode *root() const { return m_root.get(); }
    TTreeNode *addItem(TTreeNode *parent, TTreeItem *item, quint8 kind = rkItem);
    TTreeNode *addAccount(TTreeNode *parent, TTreeAccount *account);
    TTreeNode *addRow(TTreeNode *parent, quint8 kind);
    void deleteNode(TTreeNode *node);
    void clear();
    // False (and nothing changes) when the target lies inside the moved row's own branch.
    bool moveNode(TTreeNode *node, TTreeNode *target, TAttachMode mode);
    // Orders the children of parent by the compare function (stable), keeping selection and
    // current row on their rows.
    void sortChildren(TTreeNode *parent, bool recursive);

    QModelIndex indexOf(const TTreeNode *node, int column = 0) const;
    TTreeNode *nodeOf(const QModelIndex &index) const;
    // Every row in tree order (parents before their children, collapsed rows too).
    std::vector<TTreeNode *> allNodes() const;
    // Restructures the rows in one go, as a model reset: change may rearrange, add and remove the
    // children of any row (keeping each node's parent pointer right). Views lose their selection
    // and current row, so the caller selects again. Far cheaper than moving rows one by one when
    // most rows change place.
    void rebuildRows(const std::function<void(TTreeNode &root)> &change);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    void sort(int column, Qt::SortOrder order) override;

signals:
    // The user changed the row's check box (after the veto let it).
    void nodeChecked(TTreeNode *node);

private:
    bool showsCheckBox(const TTreeNode &node, int column) const;

    TTreeNode *insertNode(TTreeNode *parent, int row, std::unique_ptr<TTreeNode> node);

    std::unique_ptr<TTreeNode> m_root;
    int m_columns;
    QStringList m_headerTexts;
    QStringList m_headerTips;
    std::vector<QVariant> m_headerImages;
    CellDataFn m_cellData;
    CompareFn m_compare;
    bool m_checkable = false;
    int m_checkColumn = 0;
    CheckableRowFn m_checkableRow;
    CheckingFn m_checking;
    RowFlagsFn m_rowFlags;
};

// The model of a tree view, when it is one of ours.
TTreeModel *TreeModelOf(const QAbstractItemView *view);
