#include "modules/todos/kanban_frame.h"

#include "app/core/language.h"
#include "app/widgets/colors.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "items/core/categories.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "modules/todos/core/kanban_rules.h"
#include "modules/todos/kanban_card_delegate.h"
#include "ui/common/item_tree_row.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {

using TCardItem = TItemTreeRow<TToDo>;

// The caption text numbers of the columns.
constexpr int ColumnTextIDs[3] = {5100, 5101, 1914};

} // namespace

// A column's panel: a round rectangle in the button face behind the title bar and the cards.
class TKanbanColumnPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Button));
        painter.drawRoundedRect(QRectF(rect()).adjusted(3, 0, -3, 0), 3, 3);
    }
};

// A click on a column's panel or caption clears the board's selection.
class TKanbanClickWatch : public QObject
{
public:
    TKanbanClickWatch(TKanbanFrame *Frame) : QObject(Frame), FFrame(Frame) {}

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::MouseButtonPress)
            FFrame->ClearSelection();
        return QObject::eventFilter(Watched, Event);
    }

private:
    TKanbanFrame *FFrame;
};

TKanbanFrame::TKanbanFrame(QWidget *Owner) : QWidget(Owner)
{
    setObjectName(QStringLiteral("KanbanFrame1"));
    KanbanPnl = new QWidget(this);
    KanbanPnl->setObjectName(QStringLiteral("KanbanPnl"));
    KanbanPnl->setAutoFillBackground(true);
    KanbanPnl->setBackgroundRole(QPalette::Base);

    auto *clickWatch = new TKanbanClickWatch(this);
    const char *names[3][4] = {{"ToDoPnl", "ToDoLbl", "ToDoBtn", "ToDoVT"},
                               {"InProgressPnl", "InProgressLbl", "InProgressBtn", "InProgressVT"},
                               {"CompletedPnl", "CompletedLbl", "CompletedBtn", "CompletedVT"}};
    QWidget **panels[3] = {&ToDoPnl, &InProgressPnl, &CompletedPnl};
    QLabel **labels[3] = {&ToDoLbl, &InProgressLbl, &CompletedLbl};
    QToolButton **buttons[3] = {&ToDoBtn, &InProgressBtn, &CompletedBtn};
    TListTreeView **trees[3] = {&ToDoVT, &InProgressVT, &CompletedVT};
    for (int c = 0; c < 3; ++c) {
        auto *panel = new TKanbanColumnPanel(KanbanPnl);
        panel->setObjectName(QLatin1String(names[c][0]));
        panel->installEventFilter(clickWatch);
        auto *column = new QVBoxLayout(panel);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *top = new QWidget(panel);
        top->installEventFilter(clickWatch);
        top->setFixedHeight(30);
        auto *topLayout = new QHBoxLayout(top);
        topLayout->setContentsMargins(8, 0, 5, 0);
        auto *label = new QLabel(top);
        label->setObjectName(QLatin1String(names[c][1]));
        label->installEventFilter(clickWatch);
        auto *button = new QToolButton(top);
        button->setObjectName(QLatin1String(names[c][2]));
        button->setText(QStringLiteral("+"));
        button->setAutoRaise(true);
        button->setFixedSize(20, 20);
        topLayout->addWidget(label, 1);
        topLayout->addWidget(button);
        column->addWidget(top);
        auto *tree = new TListTreeView(panel);
        tree->setObjectName(QLatin1String(names[c][3]));
        auto *model = new TTreeModel(1, tree);
        model->setCheckable(true);
        // The card delegate paints the card; screen readers read its title.
        model->setCellData([](const TTreeNode &Node, int, int Role) -> QVariant {
            const TToDo *toDo = CardToDo(&Node);
            if (toDo && (Role == Qt::DisplayRole || Role == Qt::AccessibleTextRole))
                return toDo->Title();
            return QVariant();
        });
        tree->setModel(model);
        tree->setHeaderHidden(true);
        tree->setRootIsDecorated(false);
        tree->setUniformRowHeights(false);
        tree->setFrameShape(QFrame::NoFrame);
        tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        tree->setSelectionBehavior(QAbstractItemView::SelectRows);
        tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        tree->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tree->setDragEnabled(true);
        tree->setAcceptDrops(true);
        tree->setDropIndicatorShown(false);
        tree->setDragDropMode(QAbstractItemView::DragDrop);
        tree->NoFocusRect = true;
        // The card shows its focus itself.
        tree->setAllColumnsShowFocus(false);
        tree->setItemDelegate(new TKanbanCardDelegate(this, tree));
        tree->viewport()->setAutoFillBackground(true);
        column->addWidget(tree, 1);
        connect(button, &QToolButton::clicked, this, [this, button] { emit addClicked(button); });
        // The counts follow every change, once at the end of an update.
        const auto counted = [this] {
            if (FUpdateCount == 0)
                RefreshCaptions();
        };
        connect(model, &QAbstractItemModel::rowsInserted, this, counted);
        connect(model, &QAbstractItemModel::rowsRemoved, this, counted);
        connect(model, &QAbstractItemModel::modelReset, this, counted);
        connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, tree](const QItemSelection &Added) { columnSelectionAdded(tree, Added); });
        tree->installEventFilter(this);
        tree->viewport()->installEventFilter(this);
        FViewports[c] = tree->viewport();
        *panels[c] = panel;
        *labels[c] = label;
        *buttons[c] = button;
        *trees[c] = tree;
    }
    ApplyLanguage();
}

TKanbanFrame::~TKanbanFrame() = default;

std::vector<TListTreeView *> TKanbanFrame::Columns() const
{
    return {ToDoVT, InProgressVT, CompletedVT};
}

int TKanbanFrame::ColumnOf(const QObject *Tree) const
{
    if (!Tree)
        return -1;
    const QObject *buttons[3] = {ToDoBtn, InProgressBtn, CompletedBtn};
    const QObject *trees[3] = {ToDoVT, InProgressVT, CompletedVT};
    for (int c = 0; c < 3; ++c)
        if (Tree == trees[c] || Tree == buttons[c] || Tree == FViewports[c])
            return c;
    return -1;
}

TTreeModel *TKanbanFrame::ColumnModel(int Column) const
{
    const auto columns = Columns();
    if (Column < 0 || Column >= int(columns.size()))
        return nullptr;
    return TreeModelOf(columns[size_t(Column)]);
}

void TKanbanFrame::BeginUpdate()
{
    ++FUpdateCount;
    for (TListTreeView *tree : Columns())
        tree->setUpdatesEnabled(false);
}

void TKanbanFrame::EndUpdate()
{
    if (FUpdateCount > 0)
        --FUpdateCount;
    if (FUpdateCount > 0)
        return;
    for (TListTreeView *tree : Columns())
        tree->setUpdatesEnabled(true);
    RefreshCaptions();
}

void TKanbanFrame::Clear()
{
    for (int c = 0; c < 3; ++c)
        ColumnModel(c)->clear();
    FCards.clear();
    FFocusedID = 0;
    RefreshCaptions();
}

TTreeNode *TKanbanFrame::AddToDo(TToDo *ToDo)
{
    const int column = int(ToDos::BoardColumnOf(BoardFacts(*ToDo), now()));
    return InsertCard(column, ToDo, nullptr, false);
}

TTreeNode *TKanbanFrame::InsertCard(int Column, TToDo *ToDo, TTreeNode *After, bool First)
{
    TTreeModel *model = ColumnModel(Column);
    FCards.push_back(std::make_unique<TCardItem>(ToDo));
    TTreeNode *node = model->addItem(model->root(), FCards.back().get());
    if (First || After) {
        TTreeNode *root = model->root();
        if (After && After->parent == root)
            model->moveNode(node, After, TAttachMode::InsertAfter);
        else if (root->childCount() > 1)
            model->moveNode(node, root->child(0), TAttachMode::InsertBefore);
    }
    model->setNodeChecked(node, Column == int(ToDos::TBoardColumn::Completed));
    if (ToDo->ReadOnly())
        model->setNodeCheckDisabled(node, true);
    return node;
}

void TKanbanFrame::RemoveToDo(qint64 ID, const std::vector<TTreeNode *> &Keep)
{
    for (int c = 2; c >= 0; --c) {
        TTreeModel *model = ColumnModel(c);
        TTreeNode *root = model->root();
        for (int i = root->childCount() - 1; i >= 0; --i) {
            TTreeNode *node = root->child(i);
            TToDo *toDo = CardToDo(node);
            if (toDo && toDo->idItem() == ID && std::find(Keep.begin(), Keep.end(), node) == Keep.end())
                model->deleteNode(node);
        }
    }
}

void TKanbanFrame::RemoveToDos(const QSet<qint64> &IDs, const std::vector<TTreeNode *> &Keep)
{
    // Rows removed one by one make the tree lay out its rows each time; past a few a reset is cheaper.
    constexpr int oneByOne = 8;
    const std::set<const TTreeNode *> keep(Keep.begin(), Keep.end());
    const auto goes = [&](const TTreeNode *Node) {
        const TToDo *toDo = CardToDo(Node);
        return toDo && IDs.contains(toDo->idItem()) && !keep.count(Node);
    };
    for (int c = 2; c >= 0; --c) {
        TTreeModel *model = ColumnModel(c);
        TTreeNode *root = model->root();
        std::vector<TTreeNode *> gone;
        for (const auto &card : root->children)
            if (goes(card.get()))
                gone.push_back(card.get());
        if (int(gone.size()) <= oneByOne) {
            for (auto it = gone.rbegin(); it != gone.rend(); ++it)
                model->deleteNode(*it);
            continue;
        }
        model->rebuildRows([&](TTreeNode &Root) {
            auto &cards = Root.children;
            cards.erase(
                std::remove_if(cards.begin(), cards.end(),
                               [&](const std::unique_ptr<TTreeNode> &Card) { return goes(Card.get()); }),
                cards.end());
        });
    }
    RefreshCaptions();
}

void TKanbanFrame::DeleteNodes(const QStringList &IDs)
{
    for (TListTreeView *tree : Columns())
        DeleteNodesByIDs(tree, IDs);
}

void TKanbanFrame::SortCards()
{
    for (int c = 0; c < 3; ++c) {
        TTreeModel *model = ColumnModel(c);
        model->sortChildren(model->root(), false);
    }
}

void TKanbanFrame::SelectToDos(const QStringList &IDs)
{
    FSelecting = true;
    FFocusedID = 0;
    bool focused = false;
    for (TListTreeView *tree : Columns()) {
        tree->selectionModel()->clearSelection();
        if (IDs.isEmpty())
            continue;
        SelectNodesByIDs(tree, IDs);
        if (focused || tree->selectionModel()->selectedRows().isEmpty())
            continue;
        const QModelIndex current = tree->currentIndex();
        if (TToDo *toDo = CardToDo(TreeModelOf(tree)->nodeOf(current))) {
            FFocusedID = toDo->idItem();
            tree->scrollTo(current);
            focused = true;
        }
    }
    FSelecting = false;
}

void TKanbanFrame::ClearSelection()
{
    FSelecting = true;
    for (TListTreeView *tree : Columns()) {
        tree->selectionModel()->clearSelection();
        tree->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    FSelecting = false;
    FFocusedID = 0;
}

void TKanbanFrame::SelectAll()
{
    FSelecting = true;
    for (TListTreeView *tree : Columns())
        tree->selectAll();
    FSelecting = false;
}

void TKanbanFrame::ScrollToToDo(qint64 ID)
{
    for (TListTreeView *tree : Columns())
        if (TTreeNode *node = FindNodeByID(tree, ID)) {
            tree->scrollTo(TreeModelOf(tree)->indexOf(node));
            return;
        }
}

void TKanbanFrame::RemeasureCards()
{
    for (TListTreeView *tree : Columns())
        RecalcNodeHeights(tree);
}

void TKanbanFrame::ApplyLanguage()
{
    QToolButton *buttons[3] = {ToDoBtn, InProgressBtn, CompletedBtn};
    applyLook();
    for (int c = 0; c < 3; ++c) {
        buttons[c]->setAccessibleName(LangText(ColumnTextIDs[c]));
        Columns()[size_t(c)]->setAccessibleName(LangText(ColumnTextIDs[c]));
    }
    RefreshCaptions();
}

void TKanbanFrame::RefreshCaptions()
{
    QLabel *labels[3] = {ToDoLbl, InProgressLbl, CompletedLbl};
    for (int c = 0; c < 3; ++c) {
        if (!labels[c])
            continue;
        const QString text = ToDos::BoardCaption(LangText(ColumnTextIDs[c]),
                                                 ColumnModel(c) ? ColumnModel(c)->root()->childCount() : 0);
        labels[c]->setText(text);
        labels[c]->setAccessibleName(text);
    }
    emit cardsCounted();
}

bool TKanbanFrame::ColumnFocused() const
{
    for (TListTreeView *tree : Columns())
        if (tree->hasFocus())
            return true;
    return false;
}

int TKanbanFrame::SelectedCount() const
{
    int count = 0;
    for (TListTreeView *tree : Columns())
        count += int(tree->selectionModel()->selectedRows().size());
    return count;
}

int TKanbanFrame::CardCount() const
{
    int count = 0;
    for (int c = 0; c < 3; ++c)
        count += ColumnModel(c)->root()->childCount();
    return count;
}

QString TKanbanFrame::AllIDsText() const
{
    QStringList parts;
    for (TListTreeView *tree : Columns())
        parts << AllNodeIDsText(tree);
    parts.removeAll(QString());
    return parts.join(QLatin1Char(','));
}

QString TKanbanFrame::SelectedIDsText(bool WritableOnly) const
{
    QStringList parts;
    for (TListTreeView *tree : Columns())
        parts << ::SelectedIDsText(tree, WritableOnly, true);
    return ToDos::JoinBoardIDTexts(parts);
}

QString TKanbanFrame::SelectedIDsWithChildren(const std::vector<TTreeItem *> &Items, int Mode) const
{
    QStringList parts;
    for (TListTreeView *tree : Columns())
        parts << ::SelectedIDsWithChildren(tree, Items, Mode);
    return ToDos::JoinBoardIDTexts(parts);
}

QString TKanbanFrame::SelectedIDsWithChildren(TToDoList &ToDos, int Mode) const
{
    std::vector<std::unique_ptr<TCardItem>> rows;
    std::vector<TTreeItem *> items;
    rows.reserve(size_t(ToDos.Count()));
    items.reserve(size_t(ToDos.Count()));
    for (int i = 0; i < ToDos.Count(); ++i) {
        rows.push_back(std::make_unique<TCardItem>(ToDos.Get(i)));
        items.push_back(rows.back().get());
    }
    return SelectedIDsWithChildren(items, Mode);
}

std::vector<TToDo *> TKanbanFrame::selectedToDos() const
{
    std::vector<TToDo *> result;
    for (TListTreeView *tree : Columns()) {
        const TTreeModel *model = TreeModelOf(tree);
        for (const QModelIndex &index : tree->selectionModel()->selectedRows())
            if (TToDo *toDo = CardToDo(model->nodeOf(index)))
                result.push_back(toDo);
    }
    return result;
}

QString TKanbanFrame::SelectedCategoryIDs() const
{
    std::set<QString> ids;
    for (TToDo *toDo : selectedToDos())
        if (const qint32 id = toDo->Category().idCategory())
            ids.insert(QString::number(id));
    QStringList sorted(ids.begin(), ids.end());
    return sorted.join(QLatin1Char(','));
}

double TKanbanFrame::TotalDuration(bool SelectedOnly) const
{
    double total = 0;
    auto add = [&total](TToDo *ToDo) {
        total += ToDos::BoardCardDuration(ToDo->StartTime(), ToDo->EndTime(), ToDo->Completed());
    };
    if (SelectedOnly) {
        for (TToDo *toDo : selectedToDos())
            add(toDo);
        return total;
    }
    for (int c = 0; c < 3; ++c)
        for (const auto &child : ColumnModel(c)->root()->children)
            if (TToDo *toDo = CardToDo(child.get()))
                add(toDo);
    return total;
}

void TKanbanFrame::CopyLinks()
{
    bool first = true;
    for (TListTreeView *tree : Columns()) {
        CopySelectedItemLinks(tree, first);
        first = false;
    }
}

TToDo *TKanbanFrame::CardToDo(const TTreeNode *Node)
{
    if (!Node || Node->kind != rkItem || !Node->item)
        return nullptr;
    return static_cast<TCardItem *>(Node->item)->Item;
}

ToDos::TBoardFacts TKanbanFrame::BoardFacts(TToDo &ToDo)
{
    ToDos::TBoardFacts facts;
    facts.Completion = ToDo.Completion();
    facts.StartTime = ToDo.StartTime();
    facts.EndTime = ToDo.EndTime();
    facts.Completed = ToDo.Completed();
    return facts;
}

void TKanbanFrame::columnSelectionAdded(TListTreeView *Tree, const QItemSelection &Added)
{
    if (FSelecting || Added.isEmpty() || (QApplication::keyboardModifiers() & Qt::ControlModifier))
        return;
    FSelecting = true;
    for (TListTreeView *tree : Columns())
        if (tree != Tree) {
            tree->selectionModel()->clearSelection();
            tree->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        }
    FSelecting = false;
}

bool TKanbanFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    // Cards are as wide as their column: a new width measures them again.
    if (Event->type() == QEvent::Resize) {
        auto *resize = static_cast<QResizeEvent *>(Event);
        const int column = ColumnOf(Watched);
        if (column >= 0 && Watched == FViewports[column] &&
            resize->size().width() != resize->oldSize().width())
            RecalcNodeHeights(Columns()[size_t(column)]);
    }
    // A press gives a column the focus; taken at once, before the tree's own press handling.
    if (Event->type() == QEvent::FocusIn || Event->type() == QEvent::MouseButtonPress) {
        const int column = ColumnOf(Watched);
        if (column >= 0)
            FActiveColumn = Columns()[size_t(column)];
    }
    return QWidget::eventFilter(Watched, Event);
}

TDateTime TKanbanFrame::now() const
{
    return Clock ? Clock() : ToDos::BoardNow();
}

void TKanbanFrame::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    layoutColumns();
}

void TKanbanFrame::layoutColumns()
{
    // Laid out by hand so that the columns share the width as the board rule says, margins 6
    // around the board.
    KanbanPnl->setGeometry(rect());
    const int margin = 6;
    const std::vector<ToDos::TBoardMargins> margins = {{margin, 0}, {0, 0}, {0, margin}};
    const std::vector<int> widths = ToDos::BoardColumnWidths(KanbanPnl->width(), margins);
    QWidget *panels[3] = {ToDoPnl, InProgressPnl, CompletedPnl};
    int x = 0;
    const int height = std::max(0, KanbanPnl->height() - 2 * margin);
    for (int c = 0; c < 3; ++c) {
        x += margins[size_t(c)].Left;
        panels[c]->setGeometry(x, margin, std::max(0, widths[size_t(c)]), height);
        x += widths[size_t(c)] + margins[size_t(c)].Right;
    }
}

bool TKanbanFrame::CardRepeats(TToDo *ToDo) const
{
    return FRepeatingIDs ? FRepeatingIDs->contains(ToDo->idItem()) : ToDo->IsRepeating();
}

bool TKanbanFrame::CardHasAttachments(TToDo *ToDo) const
{
    return FAttachmentIDs ? FAttachmentIDs->contains(ToDo->idItem()) : !ToDo->AttachmentNames().isEmpty();
}

bool TKanbanFrame::PointOnCheckBox(TListTreeView *Tree, QPoint Pos) const
{
    const QModelIndex index = Tree->indexAt(Pos);
    auto *delegate = qobject_cast<TKanbanCardDelegate *>(Tree->itemDelegate());
    if (!index.isValid() || !delegate)
        return false;
    return delegate->CheckBoxRect(Tree->visualRect(index)).contains(Pos);
}

void TKanbanFrame::applyLook()
{
    const QPalette own = palette();
    QLabel *labels[3] = {ToDoLbl, InProgressLbl, CompletedLbl};
    for (int c = 0; c < 3; ++c) {
        QPalette caption = own;
        // The board's panel paints in the window colour as a base, so its labels write in Text.
        for (const auto role : {QPalette::WindowText, QPalette::Text})
            caption.setColor(role, ToQColor(clGrayText));
        labels[c]->setPalette(caption);
        QPalette face = own;
        face.setColor(QPalette::Base, own.color(QPalette::Button));
        Columns()[size_t(c)]->viewport()->setPalette(face);
    }
}

void TKanbanFrame::changeEvent(QEvent *Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::PaletteChange)
        applyLook();
}
