/*
 * Shows items of several modules in one tree with the columns of a chosen view. SetupColumns must
 * come first: until then no column has an id, cells have no text and rows compare as equal. The
 * header columns it computes are what the rest goes by, as a model column number is an index into
 * them and gives the id by which cells are painted, measured and reported. Each tree node points
 * to a row object owned by the list, and the row leads to the item. Changes made through the
 * header menu rebuild those columns and emit ColumnsChanged.
 */
#include "modules/crossviews/crossmodule_item_list.h"

#include "modules/crossviews/core/crossmodule_cells.h"
#include "modules/crossviews/crossmodule_column_dialog.h"

#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/tag_text_draw.h"
#include "app/widgets/tree_model.h"
#include "items/core/categories.h"
#include "items/core/item.h"
#include "items/core/item_types.h"
#include "items/modules/base_task.h"
#include "items/views/view.h"
#include "ui/common/column_chooser.h"
#include "ui/common/item_tree_row.h"
#include "ui/common/table_pictures.h"

#include <QHeaderView>
#include <QMenu>
#include <QPainter>

#include <algorithm>

namespace {

using CmlRow = TItemTreeRow<TQRVLItem>;

constexpr int cmlTextLeft = 3;
constexpr int cmlIconLeft = 4;
constexpr int cmlIndentation = 14;
constexpr int cmlCategoryGap = 14;
constexpr QRgb cmlCompletedGrey = qRgb(128, 128, 128);

int cmlDepth(const QModelIndex &Index)
{
    int depth = 0;
    for (QModelIndex p = Index.parent(); p.isValid(); p = p.parent())
        ++depth;
    return depth;
}

// Strike is written only when the result is true, so the caller sets it beforehand. Only 100
// counts as completed, 99 does not, and items that are not a TBaseTask never do.
bool cmlCompleted(TQRVLItem &Item, bool &Strike)
{
    auto *task = dynamic_cast<TBaseTask *>(&Item);
    if (!task || task->Completion() != 100)
        return false;
    const bool event = ItemTypeOfID(Item.idItem()) == itTask;
    // The settings say when not to strike, hence the negation; events and to-dos each have their
    // own.
    Strike = !(event ? Settings::Tasks.DontStrike : Settings::ToDos.DontStrike);
    return true;
}

// Draws the cells itself, with the same column ids and texts as the model's cell callback. It
// reads everything from the list at paint time and keeps nothing of its own.
class CmlDelegate : public TTreeRowDelegate
{
public:
    explicit CmlDelegate(TCrossModuleItemList *List) : TTreeRowDelegate(List), m_list(List) {}

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        // The background comes before the test for an item, so cells without one still get it. The
        // early return needs no restore, as save is called only afterwards.
        PaintCellBackground(m_list, *Painter, Index, Option.rect, false);
        TQRVLItem *item = m_list->ItemAt(Index);
        const int column = m_list->ColumnIDAt(Index.column());
        if (!item || column == 0)
            return;
        Painter->save();
        const bool highlighted = IsCellHighlighted(m_list, Index);
        const QPalette &palette = m_list->palette();
        QColor textColor = palette.color(highlighted ? QPalette::HighlightedText : QPalette::Text);
        QFont font = m_list->font();
        bool strike = false;
        if (cmlCompleted(*item, strike)) {
            if (!highlighted)
                textColor = QColor(cmlCompletedGrey);
            font.setStrikeOut(strike);
        }
        Painter->setPen(textColor);
        Painter->setFont(font);
        QRect rect = Option.rect.adjusted(cmlTextLeft, 0, -1, 0);
        if (column == 1002 && Index.column() == CrossModuleColumns::MainColumn(m_list->HeaderColumns()) &&
            IndentsSubject(m_list->Columns().Host(), m_list->CurrentModule(), m_list->rootIsDecorated()))
            // Measured from the cell's own edge: the tree's indentation lies inside this column.
            rect.setLeft(m_list->header()->sectionViewportPosition(Index.column()) +
                         SubjectIndent(m_list->Columns().Host(), cmlDepth(Index)));
        const bool dark = m_list->darkTheme();
        if (IsPictureColumn(column)) {
            const TCrossModulePicture picture = CellPicture(m_list->Columns(), *item, column, false);
            if (picture.Valid()) {
                // The pixmap's height is in device pixels, so it is divided by its ratio before
                // centring: 32 pixels at ratio 2 count as 16, and in a row of 20 the picture
                // starts 2 below the top.
                const QPixmap pixmap = TableIconPixmap(picture.Index, dark);
                const QPoint at(
                    Option.rect.left() + cmlIconLeft,
                    Option.rect.top() +
                        (Option.rect.height() - pixmap.height() / int(pixmap.devicePixelRatio())) / 2);
                Painter->drawPixmap(at, pixmap);
                if (picture.Overlay >= 0)
                    Painter->drawPixmap(at, TableIconPixmap(picture.Overlay, dark));
            }
            Painter->restore();
            return;
        }
        const QString text = m_list->Columns().CellText(*item, column);
        if (column == 1005 && !text.isEmpty()) {
            if (auto *task = dynamic_cast<TBaseTask *>(item)) {
                const int side = m_list->Columns().Traits().CategoryBox;
                const QRect box(rect.left(), rect.top() + (rect.height() - side) / 2, side, side);
                Painter->fillRect(box, ToQColor(TColor(task->Category().Color())));
                // A one-pixel pen draws the rectangle one pixel wider and higher than given, so it
                // is shrunk by one to keep the frame inside the box.
                Painter->drawRect(box.adjusted(0, 0, -1, -1));
                // Leaves 3 pixels between box and text for each box size: a side of 11 moves the
                // text by 14, a side of 13 by 16.
                rect.setLeft(rect.left() + cmlCategoryGap + side - 11);
            }
        }
        if (column == 1010 || column == 2610 || column == 2813) {
            PaintTagText(*Painter, text, rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        } else {
            const Qt::Alignment align = Qt::AlignVCenter | (column == 2809 ? Qt::AlignRight : Qt::AlignLeft);
            Painter->drawText(rect, int(align) | Qt::TextSingleLine,
                              Painter->fontMetrics().elidedText(text, Qt::ElideRight, rect.width()));
        }
        Painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        QSize size = TTreeRowDelegate::sizeHint(Option, Index);
        TQRVLItem *item = m_list->ItemAt(Index);
        const int column = m_list->ColumnIDAt(Index.column());
        if (item && column != 0) {
            // Only the width is replaced; the height stays that of the base delegate. Picture
            // columns count no text, so NodeWidth gets 0 for them.
            const int text =
                IsPictureColumn(column)
                    ? 0
                    : m_list->fontMetrics().horizontalAdvance(m_list->Columns().CellText(*item, column));
            size.setWidth(NodeWidth(column, text));
        }
        return size;
    }

private:
    TCrossModuleItemList *m_list;
};

} // namespace

TCrossModuleItemList::TCrossModuleItemList(CrossModuleColumns &Columns, QWidget *Parent)
    : TListTreeView(Parent), m_columns(Columns), m_model(new TTreeModel(1, this))
{
    setObjectName(QStringLiteral("ItemsVT"));
    setModel(m_model);
    setItemDelegate(new CmlDelegate(this));
    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectRows);
    setRootIsDecorated(false);
    // Small enough that a row's branch arrow and a child's indentation stay left of where the
    // title begins (18 px in, 28 px for a child row).
    setIndentation(cmlIndentation);
    setUniformRowHeights(true);
    // The cast relies on SetItems and AddRow, which give each node they add a CmlRow. Picture
    // columns return no text here; their picture comes from the delegate.
    m_model->setCellData([this](const TTreeNode &Node, int Column, int Role) -> QVariant {
        auto *row = static_cast<CmlRow *>(Node.item);
        // The hover hint: the item's full text, unless the user switched hints off.
        if (Role == Qt::ToolTipRole)
            return row && row->Item && !Settings::Options.DisableTooltips ? QVariant(row->Item->FullText())
                                                                          : QVariant();
        if (Role != Qt::DisplayRole && Role != Qt::AccessibleTextRole)
            return {};
        const int id = ColumnIDAt(Column);
        if (!row || !row->Item || id == 0 || IsPictureColumn(id))
            return {};
        return m_columns.CellText(*row->Item, id);
    });
    m_model->setCompare([this](const TTreeNode &A, const TTreeNode &B) { return compareRows(A, B); });
    header()->setContextMenuPolicy(Qt::CustomContextMenu);
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::customContextMenuRequested, this, &TCrossModuleItemList::showHeaderMenu);
    connect(header(), &QHeaderView::sectionClicked, this, &TCrossModuleItemList::headerClicked);
}

TCrossModuleItemList::~TCrossModuleItemList() = default;

void TCrossModuleItemList::SetupColumns(TView &View, int Module)
{
    // Only the address is kept, so the view must live as long as the list uses it.
    m_view = &View;
    m_module = Module;
    RebuildColumns();
}

void TCrossModuleItemList::RebuildColumns()
{
    if (!m_view)
        return;
    m_headerColumns = m_columns.HeaderColumns(*m_view, m_module);
    // The sections must exist before they are sized or hidden in the loop below.
    m_model->setColumnCount(int(m_headerColumns.size()));
    QStringList captions, hints;
    for (const TCrossModuleHeaderColumn &entry : m_headerColumns) {
        captions << entry.Caption;
        hints << entry.Hint;
    }
    m_model->setHeaderTexts(captions);
    m_model->setHeaderToolTips(hints);
    const bool dark = darkTheme();
    for (int i = 0; i < int(m_headerColumns.size()); ++i) {
        if (m_headerColumns[size_t(i)].Image >= 0)
            m_model->setHeaderImage(i, TableIconPixmap(m_headerColumns[size_t(i)].Image, dark));
        header()->resizeSection(i, m_headerColumns[size_t(i)].Width);
        setColumnHidden(i, !m_headerColumns[size_t(i)].Visible);
    }
    // The branch arrows belong to the title, not to the narrow picture column before it.
    setTreePosition(std::max(0, CrossModuleColumns::MainColumn(m_headerColumns)));
}

void TCrossModuleItemList::SetItems(const std::vector<TQRVLItem *> &Items,
                                    const std::vector<TQRVLItem *> &Children)
{
    // The nodes go before the rows, since they point to them.
    m_model->clear();
    m_rows.clear();
    std::vector<std::pair<TQRVLItem *, TTreeNode *>> tops;
    for (TQRVLItem *item : Items) {
        // The node gets the row's raw address. When m_rows grows only the unique_ptrs move, so the
        // address stays valid.
        m_rows.push_back(std::make_unique<CmlRow>(item));
        tops.emplace_back(item, m_model->addItem(m_model->root(), m_rows.back().get()));
    }
    for (TQRVLItem *child : Children) {
        // A child goes under the first top row whose id equals its parent id; without one it gets
        // no row. With tops 5 and 8, a child of 8 lands under 8 and a child of 9 is left out.
        for (const auto &[item, node] : tops)
            if (item->idItem() == child->idParent()) {
                m_rows.push_back(std::make_unique<CmlRow>(child));
                m_model->addItem(node, m_rows.back().get());
                break;
            }
    }
    setRootIsDecorated(!Children.empty());
}

// Parent may be null, which adds a top row. The first child row turns on the branch arrows, which
// stay on until SetItems or ClearRows sets them again.
TTreeNode *TCrossModuleItemList::AddRow(TQRVLItem *Item, TTreeNode *Parent)
{
    m_rows.push_back(std::make_unique<CmlRow>(Item));
    if (Parent && !rootIsDecorated())
        setRootIsDecorated(true);
    return m_model->addItem(Parent ? Parent : m_model->root(), m_rows.back().get());
}

void TCrossModuleItemList::ClearRows()
{
    m_model->clear();
    m_rows.clear();
    setRootIsDecorated(false);
}

TQRVLItem *TCrossModuleItemList::ItemAt(const QModelIndex &Index) const
{
    return NodeItem(m_model->nodeOf(Index));
}

TQRVLItem *TCrossModuleItemList::NodeItem(const TTreeNode *Node) const
{
    auto *row = Node ? static_cast<CmlRow *>(Node->item) : nullptr;
    return row ? row->Item : nullptr;
}

// The result 0 means no column, and painting, cell text and the report skip it. With three
// columns, 0 to 2 give an id and -1 or 3 give 0.
int TCrossModuleItemList::ColumnIDAt(int Column) const
{
    return Column >= 0 && Column < int(m_headerColumns.size()) ? m_headerColumns[size_t(Column)].ColumnID : 0;
}

int TCrossModuleItemList::compareRows(const TTreeNode &A, const TTreeNode &B)
{
    auto *a = static_cast<CmlRow *>(A.item);
    auto *b = static_cast<CmlRow *>(B.item);
    if (!m_view || !a || !b || !a->Item || !b->Item)
        return 0;
    // A module list sorts by its own view; the mixed list leaves the comparison of items from
    // different modules to the shared columns object.
    if (m_module != cmGeneral)
        return m_view->CompareItem(a->Item, b->Item);
    return m_columns.CompareItems(*a->Item, *b->Item);
}

void TCrossModuleItemList::SortRows(bool Recursive)
{
    m_model->sortChildren(m_model->root(), Recursive);
}

void TCrossModuleItemList::headerClicked(int Section)
{
    if (!m_view || Section < 0 || Section >= int(m_headerColumns.size()))
        return;
    // Section is the logical index, so it fits m_headerColumns even after columns were moved. The
    // view gets the field id, not the column id, and must have it before the sort, because
    // compareRows asks the view in a module list.
    m_view->AddSortFiled(m_headerColumns[size_t(Section)].FieldID);
    SortRows();
}

QMenu &TCrossModuleItemList::HeaderMenu()
{
    if (!m_headerMenu) {
        m_headerMenu = std::make_unique<QMenu>(this);
        m_headerMenu->setObjectName(QStringLiteral("ResFieldsPM"));
    }
    // Filled anew at each call, so the check marks and the captured fields belong to the view set
    // last. Without a view the menu keeps the entries it has.
    if (m_view)
        BuildCrossModuleColumnsMenu(
            *m_headerMenu, m_columns, *m_view,
            [this] {
                RebuildColumns();
                emit ColumnsChanged();
            },
            [this] { customizeColumns(); });
    return *m_headerMenu;
}

void TCrossModuleItemList::showHeaderMenu(const QPoint &Pos)
{
    HeaderMenu().popup(header()->mapToGlobal(Pos));
}

void TCrossModuleItemList::customizeColumns()
{
    if (!m_view)
        return;
    const bool changed = m_module == cmGeneral ? CustomizeAllItemsColumns(window(), m_columns)
                                               : ChooseVisibleFields(window(), m_view->Fields(), m_view, 0);
    // Cancel ends here, so the columns and the row order stay and no signal goes out.
    if (!changed)
        return;
    RebuildColumns();
    SortRows();
    emit ColumnsChanged();
}

void TCrossModuleItemList::ReportRows(QList<TCrossModuleReportColumn> &Columns,
                                      QList<QList<TCrossModuleReportCell>> &Rows) const
{
    Columns.clear();
    Rows.clear();
    QList<int> columns;
    // Goes by visual position so that the report keeps the order on screen, while m_headerColumns
    // and ColumnIDAt take the logical index. A first column dragged to the end is reported last.
    for (int visual = 0; visual < header()->count(); ++visual) {
        const int logical = header()->logicalIndex(visual);
        if (header()->isSectionHidden(logical) || ColumnIDAt(logical) == 0)
            continue;
        columns << logical;
        const TCrossModuleHeaderColumn &shown = m_headerColumns[size_t(logical)];
        Columns << TCrossModuleReportColumn{shown.Caption, header()->sectionSize(logical), shown.Image};
    }
    for (const TTreeNode *node : m_model->allNodes())
        if (TQRVLItem *item = NodeItem(node)) {
            QList<TCrossModuleReportCell> cells;
            // Uses the columns collected above, so cell n of each row belongs to entry n of
            // Columns.
            for (int column : columns)
                cells << ReportCellText(m_columns, *item, ColumnIDAt(column));
            Rows << cells;
        }
}
