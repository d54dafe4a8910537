// In-place editing in the event table: which cell gets which editor, what an edited value stores,
// the add-new row over the grid's first line (activated, typed column by column, committed or
// dropped) and the completion check boxes of the rows.

#include "modules/calendar/tasks_form.h"

#include "controls/planner/base_planner.h"
#include "app/start/settings.h"
#include "app/widgets/calendar_mail.h"
#include "app/widgets/colors.h"
#include "app/widgets/tree_model.h"
#include "items/core/categories.h"
#include "items/core/item_snapshots.h"
#include "items/core/templates.h"
#include "items/modules/base_task.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "modules/calendar/core/calendar_keys.h"
#include "modules/calendar/core/table_edit_rules.h"
#include "modules/calendar/tasks_table_delegate.h"
#include "modules/calendar/tasks_table_view.h"
#include "ui/common/inplace_editors.h"
#include "ui/common/tagedit/tag_text_inplace_edit.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>

#include <exception>

namespace {

constexpr qint32 tableEditTitleField = 206;
// Bit of Options/SpellCheckModules for live spelling in the table's title editor.
constexpr int tableEditSpellBit = 8;

quint32 tableEditTick()
{
    // Never 0, which stands for "no double click handled yet".
    const quint32 tick = quint32(QDateTime::currentMSecsSinceEpoch());
    return tick == 0 ? 1 : tick;
}

TDateTime tableEditNow()
{
    return PlannerNow();
}

CalendarView::TTableEditItem tableEditValuesOf(TBaseTask &Item)
{
    CalendarView::TTableEditItem v;
    v.Priority = Item.Priority();
    v.CategoryID = Item.Category().idCategory();
    v.Start = Item.StartTime();
    v.End = Item.EndTime();
    v.TitleHTML = Item.TitleHTML();
    v.Completion = Item.Completion();
    v.Location = Item.Location();
    v.Tags = Item.Tags();
    return v;
}

// Only the edited field goes through its setter: the others keep their change stamps.
void tableEditStore(TBaseTask &Item, qint32 Field, const CalendarView::TTableEditItem &V, TCategory *Category)
{
    switch (Field) {
    case 202:
        Item.SetPriority(V.Priority);
        break;
    case 203:
        if (Category)
            Item.Category().Assign(Category, false);
        else
            Item.Category().SetidCategory(0);
        break;
    case 204:
        // Start first: the setters keep the end at or after the start.
        Item.SetStartTime(V.Start);
        Item.SetEndTime(V.End);
        break;
    case 205:
        Item.SetEndTime(V.End);
        break;
    case 206:
        Item.SetTitleHTML(V.TitleHTML);
        break;
    case 207:
        Item.SetCompletion(V.Completion);
        break;
    case 211:
        Item.SetLocation(V.Location);
        break;
    case 218:
        Item.SetTags(V.Tags);
        break;
    default:
        break;
    }
}

void tableEditMail(TBaseTask &Item, const QString &Recipients, bool OccurrenceOnly)
{
    const QString id = QString::number(Item.idItem());
    if (MeetingNoticeHooks().MailCalendarItems)
        MeetingNoticeHooks().MailCalendarItems(id, Recipients, false, nullptr, OccurrenceOnly, false);
    else
        MailCalendarItems(id, Recipients, true, nullptr, OccurrenceOnly);
}

// A failure while an editor hands over its value is reported once the tree has finished ending the
// edit: thrown through the tree it would leave the tree unable to edit again.
void tableEditRaiseLater(QObject *Context, std::exception_ptr Error)
{
    QMetaObject::invokeMethod(
        Context, [Error] { std::rethrow_exception(Error); }, Qt::QueuedConnection);
}

// A cell editor whose keys the window sees first: in the add-new row Esc drops the typed event,
// Tab moves on to the next column and Enter commits the row even when the last cell kept its value.
template <class TEditor> class TTableCellEditor : public TEditor
{
public:
    using TEditor::TEditor;
    // Own runs the editor's handling of the key; true: the key is consumed.
    std::function<bool(QKeyEvent *Key, const std::function<bool()> &Own)> OnKey;
    // A control that sizes itself to the row's height keeps to this one instead (0: its own).
    int FitHeight = 0;

    bool PrepareEdit(TListTreeView *Tree, const QModelIndex &Node, int Column) override
    {
        if (!TEditor::PrepareEdit(Tree, Node, Column))
            return false;
        if (FitHeight > 0 && this->EditControl())
            this->EditControl()->setFixedHeight(FitHeight);
        return true;
    }

protected:
    bool EditKeyDown(QWidget *Control, QKeyEvent *Key) override
    {
        if (!OnKey)
            return TEditor::EditKeyDown(Control, Key);
        return OnKey(Key, [&] { return TEditor::EditKeyDown(Control, Key); });
    }
};

template <class TEditor, class... TArgs> TTableCellEditor<TEditor> *tableEditMake(TArgs &&...Args)
{
    return new TTableCellEditor<TEditor>(std::forward<TArgs>(Args)...);
}

int tableEditLastVisibleColumn(const QHeaderView *Header)
{
    for (int visual = Header->count() - 1; visual >= 0; --visual)
        if (!Header->isSectionHidden(Header->logicalIndex(visual)))
            return Header->logicalIndex(visual);
    return -1;
}

bool tableEditIsFirstVisibleRow(const QTreeView *Tree, const QModelIndex &Index)
{
    return !Tree->indexAbove(Index.siblingAtColumn(0)).isValid();
}

} // namespace

void TTasksForm::wireTableEditing()
{
    for (TTasksTableView *tree : {TasksVT, TasksAddNewVT}) {
        tree->OnCreateEditor = [this, tree](const QModelIndex &Node, int Column) {
            return TasksVTCreateEditor(tree, Node, Column);
        };
        tree->CanEditCell = [this, tree](const QModelIndex &Cell) { return TasksVTEditing(tree, Cell); };
    }
    // A click on the focused cell edits it. The add-new row opens its editors itself (by its click,
    // the focus or a double click's timer): a delayed edit of the click would end the one it opened.
    TasksVT->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    TasksAddNewVT->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TasksVT->OnEnter = [this] { TasksVTEnter(); };
    TasksAddNewVT->OnKeyDown = [this](QKeyEvent *Key) { return TasksAddNewVTKeyDown(Key); };
    if (!TasksAddNewVT->OnClick)
        TasksAddNewVT->OnClick = [this](QPoint Pos) {
            if (AddNewModel->nodeOf(TasksAddNewVT->indexAt(Pos)))
                ActivateAddNewRow(false);
        };
    // The add-new row scrolls sideways with the grid and stays under a header that changes height.
    connect(TasksVT->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { TasksVTResize(); });
    connect(TasksVT->header(), &QHeaderView::geometriesChanged, this, [this] { TasksVTResize(); });

    TasksModel->setChecking([this](TTreeNode &Node, bool Checked) { return TasksVTChecking(Node, Checked); });
    connect(TasksModel, &TTreeModel::nodeChecked, this, &TTasksForm::TasksVTChecked);
    connect(AddNewModel, &TTreeModel::nodeChecked, this, &TTasksForm::TasksAddNewVTChecked);
}

TTreeNode *TTasksForm::addNewRow() const
{
    TTreeNode *root = AddNewModel ? AddNewModel->root() : nullptr;
    return root && root->childCount() > 0 ? root->child(0) : nullptr;
}

// ---- editors

bool TTasksForm::TasksVTEditing(TListTreeView *Tree, const QModelIndex &Cell)
{
    const TTreeNode *node = NodeOf(Tree, Cell);
    if (!node || !Cell.isValid())
        return false;
    const TBaseTask *task = NodeTask(node);
    return CalendarView::TableEditAllowed(ColumnField(Cell.column()), node->kind, task && task->ReadOnly());
}

IVTEditLink *TTasksForm::TasksVTCreateEditor(TListTreeView *Tree, const QModelIndex &Node, int Column)
{
    TTreeNode *node = NodeOf(Tree, Node);
    TBaseTask *item = NodeTask(node);
    if (!item || !TasksVTEditing(Tree, Node.siblingAtColumn(Column)))
        return nullptr;
    const qint32 field = ColumnField(Column);
    const bool addNewTree = Tree == TasksAddNewVT;
    const bool addNewRowEdited = CalendarView::TableRowIsAddNew(node->kind);

    const auto intValue = [this](TListTreeView *T, auto Value) { TasksVTNewData(T, QVariant(int(Value))); };
    const auto dateValue = [this](TListTreeView *T, TDateTime Value) {
        TasksVTNewData(T, QVariant(double(Value)));
    };
    const auto textValue = [this](TListTreeView *T, const QString &Value) {
        TasksVTNewData(T, QVariant(Value));
    };

    TVTCustomEditor *editor = nullptr;
    std::function<bool(QKeyEvent *, const std::function<bool()> &)> *onKey = nullptr;
    const auto made = [&](auto *Editor) {
        editor = Editor;
        onKey = &Editor->OnKey;
    };
    switch (CalendarView::TableEditEditor(field)) {
    case CalendarView::tedPriority:
        made(tableEditMake<TVTPriorityEdit>(item->Priority(), TVTChangeEvent<qint8>(intValue)));
        break;
    case CalendarView::tedCategory:
        made(tableEditMake<TVTCategoryEdit>(
            FDB, item->Category().idCategory(),
            TVTChangeEvent<TCategory *>([this](TListTreeView *T, TCategory *C) {
                TasksVTNewData(T, QVariant(int(C ? C->idCategory() : 0)), C);
            })));
        break;
    case CalendarView::tedDateTime:
        if (field == 204) {
            FEditDuration = item->EndTime() - item->StartTime();
            made(tableEditMake<TVTDateTimeEdit>(item->StartTime(), TVTChangeEvent<TDateTime>(dateValue),
                                                false, true, TDateTime(0), true));
        } else {
            made(tableEditMake<TVTDateTimeEdit>(CalendarView::TableEditEndShown(item->EndTime()),
                                                TVTChangeEvent<TDateTime>(dateValue), false, true,
                                                CalendarView::TableEditEndLowest(item->StartTime()), true));
        }
        break;
    case CalendarView::tedTagText: {
        auto *title =
            tableEditMake<TVTTagTextEdit>(item->TitleHTML(), TVTChangeEvent<const QString &>(textValue),
                                          (Settings::Options.SpellCheckModules & tableEditSpellBit) != 0);
        // The add-new row is taller than its editor: the line under it stays visible.
        title->FitHeight = TableNodeHeight(Tree);
        made(title);
        break;
    }
    case CalendarView::tedCompletion:
        made(tableEditMake<TVTCompletionEdit>(item->Completion(), TVTChangeEvent<qint8>(intValue)));
        break;
    case CalendarView::tedText:
        made(tableEditMake<TVTTextEdit>(field == 211 ? item->Location() : item->Tags(),
                                        TVTChangeEvent<const QString &>(textValue)));
        break;
    case CalendarView::tedNone:
        break;
    }
    if (!editor)
        return nullptr;

    FAddNewColumn = addNewTree ? Column : -1;
    editor->FAddNewRow = addNewRowEdited;
    if (addNewTree) {
        // Tab never leaves the row's editors for the window: it moves to the next column here.
        editor->FTabToForm = true;
        const QPointer<TTasksForm> self(this);
        *onKey = [self](QKeyEvent *Key, const std::function<bool()> &Own) {
            const bool plain = !(Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
            switch (Key->key()) {
            case Qt::Key_Escape:
                Own();
                if (self)
                    self->AddNewEditCancelled();
                return true;
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                if (!plain)
                    return Own();
                if (self)
                    self->addNewTabStep(Key->key() == Qt::Key_Backtab ||
                                        (Key->modifiers() & Qt::ShiftModifier));
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter: {
                Own();
                // An unchanged last cell reports nothing: the row is committed all the same.
                const TTreeNode *row = self ? self->addNewRow() : nullptr;
                if (row && row->kind == rkNewEntryEditing)
                    self->CommitAddNewRow(false);
                return true;
            }
            default:
                return Own();
            }
        };
        // The editor goes with deleteLater once its edit ended or was cancelled.
        connect(editor, &QObject::destroyed, this, [self] {
            if (self && self->TasksAddNewVT && !self->TasksAddNewVT->IsEditing())
                self->TasksAddNewVTEdited();
        });
    }

    // The editor covers the cell's content: past the check box, one plain row high, 2 lower on the
    // first row, clear of the grid's right edge in the last column.
    const QModelIndex cell = Node.siblingAtColumn(Column);
    QRect rect = Tree->visualRect(cell);
    const QHeaderView *header = Tree->header();
    const int right = header->sectionViewportPosition(Column) + header->sectionSize(Column) -
                      (Column == tableEditLastVisibleColumn(header) ? 3 : 0);
    if (cell.flags() & Qt::ItemIsUserCheckable) {
        QStyleOptionViewItem opt;
        opt.initFrom(Tree);
        opt.rect = rect;
        opt.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = Tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, Tree);
        rect.setLeft(box.right() + 1);
    }
    if (tableEditIsFirstVisibleRow(Tree, cell))
        rect.moveTop(rect.top() + 2);
    rect.setRight(right - 1);
    rect.setHeight(TableNodeHeight(Tree));
    editor->SetDisplayRect(rect);
    return editor;
}

void TTasksForm::TasksVTNewData(TListTreeView *Tree, const QVariant &Value, TCategory *Category)
{
    TBaseTask *item = nullptr;
    TTreeNode *row = nullptr;
    qint32 field = 0;
    if (Tree == TasksAddNewVT) {
        if (FAddNewColumn == -1)
            return;
        row = AddNewModel->nodeOf(TasksAddNewVT->currentIndex());
        if (!row)
            row = addNewRow();
        item = NodeTask(row);
        field = ColumnField(FAddNewColumn);
    } else if (Tree == TasksVT) {
        row = FocusedRow();
        item = CurrentItem();
        const QModelIndex cell =
            TasksVT->EditedCell().isValid() ? QModelIndex(TasksVT->EditedCell()) : TasksVT->currentIndex();
        field = ColumnField(cell.column());
    }
    FAddNewColumn = -1;
    if (!item)
        return;

    QBuffer snapshot;
    SnapshotItem(item, &snapshot);
    const CalendarView::TTableEditResult edit =
        CalendarView::TableEditApply(tableEditValuesOf(*item), field, Value, FEditDuration);
    if (!edit.Changed)
        return;
    // A category is set past the item's change event: the filter pop-up must not trust the rebuild.
    ++*FEventChanges;
    tableEditStore(*item, field, edit.Item, Category);
    if (edit.CheckStateSet && row) {
        TTreeModel *model = Tree == TasksAddNewVT ? AddNewModel : TasksModel;
        model->setNodeChecked(row, edit.Checked);
    }

    if (Tree == TasksAddNewVT) {
        if (FAddNewTabbing)
            return;
        const bool overRow = TasksAddNewVT->isVisible() &&
                             TasksAddNewVT->rect().contains(TasksAddNewVT->mapFromGlobal(QCursor::pos()));
        if (CalendarView::TableAddNewCommitsAfterEdit(TasksAddNewVT->FEditDoneWithEnterKey, overRow)) {
            try {
                CommitAddNewRow(false);
            } catch (...) {
                // The typed event stays in the row for another try.
                tableEditRaiseLater(this, std::current_exception());
            }
        }
        return;
    }

    int answer = -1;
    if (item->Modified() && CalendarView::TableEditAsksInvite(field))
        answer = AskSendInviteUpdates(item, false);
    const QString recipients = answer == NoticeYes ? InviteRecipientList(item, false) : QString();
    try {
        item->Store(false);
    } catch (...) {
        // Nothing was stored: the row shows the event as it is in the database.
        RestoreItemSnapshot(item, &snapshot);
        item->SetModified(false);
        tableEditRaiseLater(this, std::current_exception());
        return;
    }
    // A changed occurrence moved its series head's change time: syncs see the series changed.
    if (auto *event = dynamic_cast<TTask *>(item); event && event->Repeating() == 2) {
        if (auto *head = dynamic_cast<TTask *>(Tasks().FindItem(event->idParent())); head && head != event) {
            try {
                head->Store(false);
            } catch (...) {
                tableEditRaiseLater(this, std::current_exception());
            }
        }
    }
    if (!recipients.isEmpty())
        tableEditMail(*item, recipients, item->idParent() != 0);
    if (tableMode())
        QCoreApplication::postEvent(this, new QEvent(WM_REFRESHVIEW));
}

// ---- the add-new row

void TTasksForm::TasksVTEnter()
{
    if (TasksAddNewVT && TasksAddNewVT->selectionModel())
        TasksAddNewVT->selectionModel()->clear();
}

void TTasksForm::TasksVTResize()
{
    if (!TasksVT || !TasksAddNewVT)
        return;
    // A sibling of the grid, so screen readers find it: it covers the viewport's first line and
    // scrolls sideways with the grid.
    const QWidget *viewport = TasksVT->viewport();
    const QPoint topLeft = viewport->mapTo(TasksAddNewVT->parentWidget(), QPoint(0, 0));
    TasksAddNewVT->setGeometry(topLeft.x(), topLeft.y(), viewport->width(),
                               TableNodeHeight(TasksVT) + ScaleToDPI(4) + 3);
    TasksAddNewVT->horizontalScrollBar()->setValue(TasksVT->horizontalScrollBar()->value());
    TasksAddNewVT->raise();
}

bool TTasksForm::TasksAddNewVTKeyDown(QKeyEvent *Key)
{
    const TTreeNode *row = addNewRow();
    if (!row)
        return false;
    const bool plain = !(Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    switch (Key->key()) {
    case Qt::Key_Down: {
        if (!TasksAddNewVT->currentIndex().isValid() || TasksVT->IsEditing())
            return false;
        QModelIndex below = TasksVT->indexAt(QPoint(10, TasksAddNewVT->height() + 1));
        if (below.isValid() && CalendarView::TableRowIsAddNew(TasksModel->nodeOf(below)->kind))
            below = TasksVT->indexBelow(below.siblingAtColumn(0));
        if (!below.isValid())
            return true;
        const int column = std::max(0, TasksAddNewVT->currentIndex().column());
        TasksVT->selectionModel()->setCurrentIndex(
            below.siblingAtColumn(column), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        TasksVT->setFocus(Qt::OtherFocusReason);
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (row->kind == rkNewEntryEditing)
            CommitAddNewRow(false);
        return true;
    case Qt::Key_Escape:
        AddNewEditCancelled();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!plain || row->kind != rkNewEntryEditing)
            return false;
        addNewTabStep(Key->key() == Qt::Key_Backtab || (Key->modifiers() & Qt::ShiftModifier));
        return true;
    default:
        return false;
    }
}

void TTasksForm::addNewTabStep(bool Backward)
{
    const QHeaderView *header = TasksVT->header();
    QList<int> visible;
    for (int v = 0; v < header->count(); ++v)
        if (!header->isSectionHidden(header->logicalIndex(v)))
            visible << header->logicalIndex(v);
    const int from = FAddNewColumn >= 0 ? FAddNewColumn : TasksAddNewVT->currentIndex().column();
    const CalendarView::TAddNewTabStep step =
        CalendarView::AddNewTabTarget(from, visible, Backward, [this](int Column) {
            return CalendarView::TableEditEditor(ColumnField(Column)) != CalendarView::tedNone;
        });
    if (step.Column < 0)
        return;
    FAddNewTabbing = true;
    const bool ended = TasksAddNewVT->EndEditNode();
    FAddNewTabbing = false;
    const TTreeNode *row = addNewRow();
    if (!ended || !row || row->kind != rkNewEntryEditing)
        return;
    TasksAddNewVT->EditNode(AddNewModel->indexOf(row, step.Column));
}

void TTasksForm::TasksAddNewVTChecked(TTreeNode *Node)
{
    TBaseTask *event = NodeTask(Node);
    if (!event || !CalendarView::TableRowIsAddNew(Node->kind))
        return;
    event->SetCompletion(CalendarView::TableAddNewCompletion(Node->checked, event->Completion()));
}

void TTasksForm::TasksAddNewVTEdited()
{
    FAddNewColumn = -1;
}

void TTasksForm::AddNewEditCancelled()
{
    FAddNewColumn = -1;
    CommitAddNewRow(true);
    addNewFocusGrid();
}

void TTasksForm::addNewFocusGrid()
{
    if (!TasksVT || !TasksVT->isVisible())
        return;
    // A grid without a current row would make its placeholder current as it takes the focus, and
    // the placeholder hands the focus straight back to the add-new row.
    const TTreeNode *current = TasksModel->nodeOf(TasksVT->currentIndex());
    if (!current || current->kind != rkItem) {
        for (TTreeNode *node : TasksModel->allNodes()) {
            if (node->kind != rkItem)
                continue;
            const QModelIndex index = TasksModel->indexOf(node);
            if (!TasksVT->isRowHidden(index.row(), index.parent()) &&
                (!index.parent().isValid() || TasksVT->isExpanded(index.parent()))) {
                TasksVT->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
                break;
            }
        }
    }
    FAddNewLeaving = true;
    TasksVT->setFocus(Qt::OtherFocusReason);
    FAddNewLeaving = false;
}

void TTasksForm::ActivateAddNewRow(bool ByFocus)
{
    if (!TasksAddNewVT || TasksAddNewVT->isHidden() || !tableMode() || Loading() || FAddNewLeaving)
        return;
    if (!ByFocus) {
        activateAddNew(false, TasksAddNewVT->currentIndex().column());
        return;
    }
    // The focus is still on its way into the grid (this runs from its focus or current-row change):
    // the add-new row takes it over once it has arrived.
    if (FAddNewActivationQueued)
        return;
    FAddNewActivationQueued = true;
    const int column = TasksVT->currentIndex().column();
    QMetaObject::invokeMethod(
        this,
        [this, column] {
            FAddNewActivationQueued = false;
            const TTreeNode *current = TasksModel->nodeOf(TasksVT->currentIndex());
            if (current && CalendarView::TableRowIsAddNew(current->kind) && TasksVT->hasFocus())
                activateAddNew(true, column);
        },
        Qt::QueuedConnection);
}

void TTasksForm::activateAddNew(bool ByFocus, int Column)
{
    if (!TasksAddNewVT || TasksAddNewVT->isHidden() || !tableMode() || Loading())
        return;
    TTreeNode *row = addNewRow();
    TBaseTask *event = NodeTask(row);
    if (!row || !event)
        return;
    const QHeaderView *header = TasksVT->header();
    int column = Column;
    // A column without an editor (the icons, the duration) opens the title instead.
    if (column < 0 || column >= header->count() || header->isSectionHidden(column) ||
        CalendarView::TableEditEditor(ColumnField(column)) == CalendarView::tedNone)
        column = ColumnOfField(tableEditTitleField);
    if (column < 0)
        return;
    if (ByFocus)
        TasksVT->selectionModel()->clearSelection();

    if (row->kind != rkNewEntryEditing) {
        if (!ByFocus) {
            event->SetidCalendar(qint32(CalendarForNewItem()));
            const CalendarView::TTableAddNew now = CalendarView::TableAddNewActivated(
                {row->kind, event->StartTime(), event->EndTime(), event->Modified()}, tableEditNow(),
                FAddNewTemplated);
            if (now.Start != event->StartTime() || now.End != event->EndTime()) {
                event->SetStartTime(now.Start);
                event->SetEndTime(now.End);
            }
            event->SetModified(now.Modified);
        }
        row->kind = rkNewEntryEditing;
        row->checked = event->Completion() == 100;
        // The kind decides the check box and the cell texts.
        emit AddNewModel->dataChanged(AddNewModel->indexOf(row, 0),
                                      AddNewModel->indexOf(row, AddNewModel->columnCount() - 1));
    }
    if (ByFocus && FAddNewTemplated)
        event->SetModified(true);

    const QModelIndex cell = AddNewModel->indexOf(row, column);
    const bool onCheckBox = !ByFocus && IsCursorOnCheckbox(TasksAddNewVT);
    if (TasksAddNewVT->currentIndex() != cell)
        TasksAddNewVT->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    TasksAddNewVT->setFocus(ByFocus ? Qt::TabFocusReason : Qt::MouseFocusReason);
    TasksAddNewVT->viewport()->update();
    // A click on the row's check box only ticks it.
    if (onCheckBox)
        return;
    // An editor still open in another column reports its value first; that may commit the row.
    if (!TasksAddNewVT->EndEditNode())
        return;
    row = addNewRow();
    if (!row || row->kind != rkNewEntryEditing)
        return;
    TasksAddNewVT->EditNode(AddNewModel->indexOf(row, column));
}

void TTasksForm::EditAddNewTimerTimer()
{
    EditAddNewTimer->stop();
    ActivateAddNewRow(false);
}

void TTasksForm::CommitAddNewRow(bool Cancel)
{
    if (!TasksAddNewVT || !TasksAddNewVT->isVisible() || Loading())
        return;
    TTask *event = AddNewEvent();
    TTreeNode *row = addNewRow();
    if (!event || !row)
        return;
    FAddNewColumn = -1;
    switch (CalendarView::TableAddNewCommitAction(Cancel, event->Modified())) {
    case CalendarView::tacStore: {
        FFocusItemID = event->idItem();
        event->Store(false);
        Tasks().AddNew()->Assign(*event, true);
        // The rebuild puts a fresh event into the add-new row; the stored one is a row of the grid.
        RebuildView(false, false, QString(), true);
        break;
    }
    case CalendarView::tacDrop:
        RebuildView(false, false, QString(), true);
        break;
    case CalendarView::tacToIdle:
        if (TasksAddNewVT->IsEditing())
            TasksAddNewVT->CancelEditNode();
        row->kind = rkNewEntry;
        row->checked = false;
        emit AddNewModel->dataChanged(AddNewModel->indexOf(row, 0),
                                      AddNewModel->indexOf(row, AddNewModel->columnCount() - 1));
        TasksAddNewVT->viewport()->update();
        break;
    }
}

void TTasksForm::ResetAddNewEvent()
{
    FAddNewList->Clear();
    TTask *event = FAddNewList->AddNew();
    event->SetidCalendar(qint32(CalendarForNewItem()));
    event->SetPriority(0);
    event->SetCompletion(-1);
    TTemplateList templates(FDB);
    templates.Load(ttTask);
    FAddNewTemplated = false;
    for (int i = templates.Count() - 1; i >= 0; --i) {
        const TTemplate *t = templates.Get(i);
        if (t->TemplateType() == ttTask && t->Default()) {
            event->Assign(*t);
            FAddNewTemplated = true;
            break;
        }
    }
    event->SetModified(false);
}

TTask *TTasksForm::AddNewEvent() const
{
    return FAddNewList->Count() > 0 ? FAddNewList->Get(0) : nullptr;
}

// ---- completion check boxes

bool TTasksForm::TasksVTChecking(TTreeNode &Node, bool Checked)
{
    Q_UNUSED(Checked);
    if (Loading())
        return true;
    const TBaseTask *item = NodeTask(&Node);
    return item && !item->ReadOnly();
}

void TTasksForm::TasksVTChecked(TTreeNode *Node)
{
    if (Loading() || !Node || Node->kind != rkItem)
        return;
    TBaseTask *item = NodeTask(Node);
    if (!item)
        return;
    // The question has no cancel: the answer only decides whether the participants hear of it.
    const int answer = AskSendInviteUpdates(item, false);
    const bool completed = Node->checked;
    ++*FEventChanges;
    item->SetCompletion(completed ? 100 : 0);
    item->Store(false);

    QItemSelectionModel *selection = TasksVT->selectionModel();
    selection->clearSelection();
    const TTreeNode *selected = Node;
    if (completed && FHideCompleted) {
        if (const TTreeNode *next = Node->nextSibling())
            selected = next;
    }
    selection->select(TasksModel->indexOf(selected), QItemSelectionModel::Select | QItemSelectionModel::Rows);

    if (answer == NoticeYes) {
        const QString recipients = InviteRecipientList(item, false);
        if (!recipients.isEmpty()) {
            item->Store(false);
            tableEditMail(*item, recipients, false);
        }
    }
    const bool toDo = dynamic_cast<TToDo *>(item) != nullptr;
    if (completed && toDo && Settings::ToDos.DeleteCompletedDaysAfter == 0)
        PurgeCompletedToDos(FDB, false);
    if (completed && (FHideCompleted || toDo))
        QCoreApplication::postEvent(this, new QEvent(WM_REFRESHVIEW));
    LastDblClickTick = tableEditTick();
}
