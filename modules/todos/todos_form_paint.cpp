#include "modules/todos/todos_form.h"

#include "app/widgets/viewport_overlay.h"

#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/modules/item_texts.h"
#include "items/modules/todo.h"
#include "items/views/todo_view.h"
#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/core/todo_paint_rules.h"
#include "modules/todos/core/todo_shown_rules.h"
#include "modules/todos/core/todo_tree_rules.h"
#include "modules/todos/todo_row_delegate.h"
#include "ui/common/search_edit.h"
#include "ui/common/table_pictures.h"

#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace {

constexpr int paintToDosModule = 2; // the to-do module's digit in the per-module settings
// The access and recurrence pictures the headers of those columns show.
constexpr int paintAccessPicture = 34;
constexpr int paintRecurrencePicture = 35;


} // namespace

void TToDosForm::setupPaint()
{
    applyGridLineOptions();
    // Section rows and the quick-add row draw their own lines; the row painter draws the rest.
    for (TListTreeView *tree : {ToDosVT, ToDosAddNewVT}) {
        tree->NoFocusRect = true;
        tree->HorizontalGridLines = false;
        tree->VerticalGridLines = false;
    }
    // The pinned quick-add tree reads as the to-do tree's first row, not as a box of its own.
    ToDosAddNewVT->setFrameShape(QFrame::NoFrame);
    // What an empty tree says lies over its rows.
    QPointer<TToDosForm> self(this);
    // The overlay's callback reaches the form through a guarded pointer, which turns null when the
    // form is destroyed, so a late paint draws nothing.
    FEmptyTextOverlay = new TViewportOverlay(ToDosVT->viewport(), [self](QWidget *Layer) {
        if (self)
            self->ToDosVTAfterPaint(Layer);
    });
    FEmptyTextOverlay->setObjectName(QStringLiteral("ToDosEmptyText"));
    // The user's tick changes the to-do first; its parents then follow (the rows may be gone by
    // then, so the whole tree is worked out again).
    for (TTreeModel *model : {ToDosModel, AddNewModel})
        connect(
            model, &TTreeModel::nodeChecked, this,
            [this, model] {
                // Loading() is asked when the queued call runs, not at the moment of the tick.
                if (!Loading())
                    UpdateToDoCheckStates(model, nullptr);
            },
            Qt::QueuedConnection);
    connect(this, &TToDosForm::treeRebuilt, this, [this] {
        applyGridLineOptions();
        applyHeaderImages();
        FEmptyTextOverlay->update();
    });
}

void TToDosForm::applyHeaderImages()
{
    // The picture columns show in their header the picture their cells show.
    ToDos::TToDoPictureFacts every;
    every.PriorityPicture = PriorityIconIndex(1);
    every.HasAttachments = true;
    every.AccessPicture = paintAccessPicture;
    every.HasReminder = true;
    every.RecurrencePicture = paintRecurrencePicture;
    every.FollowsUp = true;
    const bool dark = ToDosVT->darkTheme();
    for (int c = 0; c < int(FColumnFields.size()); ++c) {
        const qint32 field = FColumnFields[size_t(c)];
        // A negative answer marks a column without a header picture; its header is left as it is.
        if (ToDos::ToDoHeaderImage(field) < 0)
            continue;
        const QPixmap picture = TableIconPixmap(ToDos::ToDoCellPicture(field, every), dark);
        ToDosModel->setHeaderImage(c, picture.isNull() ? QVariant() : QVariant(QIcon(picture)));
    }
}

void TToDosForm::applyGridLineOptions()
{
    ToDosVT->AlternateRows = Settings::Options.ShowAlternateLines[paintToDosModule];
    ToDosAddNewVT->AlternateRows = false;
}

// A column out of range gives 0, so the -1 that ColumnOfField returns for an absent field may be
// passed in here.
qint32 TToDosForm::ColumnField(int Column) const
{
    return Column >= 0 && Column < int(FColumnFields.size()) ? FColumnFields[size_t(Column)] : 0;
}

int TToDosForm::ColumnOfField(qint32 Field) const
{
    const auto found = std::find(FColumnFields.begin(), FColumnFields.end(), Field);
    return found == FColumnFields.end() ? -1 : int(found - FColumnFields.begin());
}

// FSearchParents holds item ids as decimal text, hence the conversion before the lookup.
bool TToDosForm::IsSearchContextToDo(const TToDo *ToDo) const
{
    return ToDo && !FSearchParents.isEmpty() && FSearchParents.contains(QString::number(ToDo->idItem()));
}

int TToDosForm::DefaultRowHeight() const
{
    return ToDosVT->fontMetrics().height() + 6;
}

// The filter for completed to-dos overrules the view's hide option, which would otherwise hide the
// very rows that filter asks for.
bool TToDosForm::CompletedHidden() const
{
    return FView->HideCompleted() && Settings::ToDos.FilterType != ToDos::tqfCompleted;
}

// Writes straight into the node, where UpdateToDoCheckStates goes through the model's setters. A
// value other than tcChecked and tcMixed clears both marks, so the two are never set together.
void TToDosForm::SetNodeCheckState(TTreeNode &Node, int Check, bool Disabled)
{
    Node.checked = Check == ToDos::tcChecked;
    Node.mixed = Check == ToDos::tcMixed;
    Node.checkDisabled = Disabled;
}

void TToDosForm::UpdateToDoCheckStates(TTreeModel *Model, TTreeNode *Node)
{
    if (!Model)
        return;
    if (!Node)
        Node = Model->root();
    // The branch in tree order, parents first, as the to-do core reads it.
    std::vector<TTreeNode *> nodes;
    std::vector<ToDos::TToDoCheckRow> rows;
    // Each entry pairs a node with the row index of its parent; -1 marks a top row, which a given
    // Node becomes even if it has a parent in the tree.
    std::vector<std::pair<TTreeNode *, int>> stack;
    const bool withNode = Node != Model->root();
    if (withNode)
        stack.emplace_back(Node, -1);
    else
        for (int i = Node->childCount() - 1; i >= 0; --i)
            stack.emplace_back(Node->child(i), -1);
    // Children are pushed last to first so that they come off in tree order. For A with children
    // A1 and A2, followed by B, the rows are A, A1, A2, B with parents -1, 0, 0, -1.
    while (!stack.empty()) {
        const auto [node, parent] = stack.back();
        stack.pop_back();
        const int index = int(nodes.size());
        nodes.push_back(node);
        ToDos::TToDoCheckRow row;
        row.Parent = parent;
        const TToDo *toDo = NodeToDo(node);
        // Nodes without a to-do get a row too, which keeps nodes, rows and states aligned by
        // index.
        row.HasToDo = toDo != nullptr;
        if (toDo) {
            row.Completed = toDo->Completion() == 100;
            row.ReadOnly = toDo->ReadOnly();
        }
        row.Disabled = node->checkDisabled;
        rows.push_back(row);
        for (int i = node->childCount() - 1; i >= 0; --i)
            stack.emplace_back(node->child(i), index);
    }
    const std::vector<ToDos::TToDoCheckState> states = ToDos::ToDoCheckStates(rows);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const ToDos::TToDoCheckState &state = states[i];
        if (state.Check == ToDos::tcNone)
            continue; // sections and the quick-add row keep what they have
        Model->setNodeCheckDisabled(nodes[i], state.Disabled);
        Model->setNodeCheckState(nodes[i], state.Check == ToDos::tcChecked ? Qt::Checked
                                           : state.Check == ToDos::tcMixed ? Qt::PartiallyChecked
                                                                           : Qt::Unchecked);
    }
}

// Runs at each paint of the overlay. All nodes and those with a to-do are counted apart, so a tree
// holding nothing but section rows can be told from one without rows.
void TToDosForm::ToDosVTAfterPaint(QWidget *Surface)
{
    int rows = 0, toDoRows = 0;
    for (const TTreeNode *node : ToDosModel->allNodes()) {
        ++rows;
        if (NodeToDo(node))
            ++toDoRows;
    }
    const QString search = FindCB->text();
    const ToDos::TToDoEmptyText empty =
        ToDos::ToDoEmptyTreeText(search, Settings::ToDos.FilterType, rows, toDoRows);
    if (empty.Kind == ToDos::TToDoEmptyText::None)
        return;
    // A hidden quick-add tree takes no room, so its height counts as 0.
    const int quickAddHeight = ToDosAddNewVT->isVisible() ? ToDosAddNewVT->height() : 0;
    const QRect rect =
        ToDos::ToDoEmptyTextRect(empty.Kind, Surface->rect(), quickAddHeight, DefaultRowHeight());
    QPainter painter(Surface);
    painter.setFont(ToDosVT->font());
    if (empty.Kind == ToDos::TToDoEmptyText::NothingMatches) {
        painter.setPen(ToDosVT->palette().color(QPalette::Disabled, QPalette::Text));
        painter.drawText(rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, empty.Text);
    } else {
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, empty.Text);
    }
}
