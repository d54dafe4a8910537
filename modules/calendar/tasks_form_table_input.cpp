// What the event table does with the mouse, the keys, its header and its focus: sorting by a
// header click, the column menu, section rows toggled by their arrow, links in titles, hints,
// opening an event, and the status text following the selection.

#include "modules/calendar/tasks_form.h"

#include "modules/calendar/event_commands.h"
#include "ui/common/view_header_layout.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/cursors.h"
#include "app/widgets/header_layout.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/list_header.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/tag_text_draw.h"
#include "app/widgets/tree_model.h"
#include "db/db_connection.h"
#include "items/core/item.h"
#include "items/core/item_url.h"
#include "items/modules/base_task.h"
#include "items/modules/event_list.h"
#include "items/modules/item_texts.h"
#include "items/views/task_view.h"
#include "items/views/view.h"
#include "modules/calendar/core/table_edit_rules.h"
#include "modules/calendar/core/table_sections.h"
#include "modules/calendar/tasks_table_view.h"
#include "ui/common/column_chooser.h"
#include "ui/common/pop_list_form.h"
#include "ui/common/popup_hints.h"
#include "ui/common/tagedit/tag_edit_frame.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QDropEvent>
#include <QTimer>

#include <cmath>
#include <functional>

namespace {

// The to-do pane whose tree is the drag's source, null for any other source.
QObject *tableToDoPaneOf(const QObject *Source)
{
    if (!Source || Source->objectName() != QLatin1String("ToDosVT"))
        return nullptr;
    for (QObject *o = Source->parent(); o; o = o->parent())
        if (o->inherits("TToDosSubForm"))
            return o;
    return nullptr;
}

constexpr int tableInputTxtReset = 57;      // "Reset to defaults"
constexpr int tableInputTxtCustomize = 350; // "Customize columns"
// Until the wording of its own entry exists, the column-fitting entry borrows this one.
constexpr int tableInputTxtKeepWidths = 355;
constexpr qint32 tableInputTitleField = 206;
constexpr qint32 tableInputStatusField = 210;

quint32 tableInputTick()
{
    // Never 0, which stands for "no double click handled yet".
    const quint32 tick = quint32(QDateTime::currentMSecsSinceEpoch());
    return tick == 0 ? 1 : tick;
}

bool tableInputIsSection(const TTreeNode *Node)
{
    return Node && CalendarView::SectionKindOfRow(Node->kind) != CalendarView::tskNone;
}

bool tableInputIsAddNew(const TTreeNode *Node)
{
    return Node && CalendarView::TableRowIsAddNew(Node->kind);
}

// The remembered widths go: the next fitting starts from the widths the header shows.
void tableInputForgetWidths(TView &View)
{
    if (View.PersistentWidths())
        View.PersistentWidths()->clear();
}

// Where a row's title text is laid out in its cell, as the table paints it.
QRect tableInputTitleRect(const TTasksTableView *Tree, const QModelIndex &Cell)
{
    QRect r = Tree->visualRect(Cell);
    if (!Cell.parent().isValid() && Cell.row() == 0)
        r.setTop(r.top() + 2);
    const QHeaderView *header = Tree->header();
    int lastVisible = -1;
    for (int visual = header->count() - 1; visual >= 0; --visual)
        if (!header->isSectionHidden(header->logicalIndex(visual))) {
            lastVisible = header->logicalIndex(visual);
            break;
        }
    if (Cell.column() == lastVisible)
        r.setRight(r.right() - 3);
    r.setTop(r.top() + (r.height() - Tree->fontMetrics().height()) / 2);
    r.setLeft(r.left() + ScaleToDPI(10) + 16);
    return r;
}

// The link of the title under Pos, laid out again as the table draws it; empty when none.
QString tableInputTitleLink(const TTasksTableView *Tree, const QModelIndex &Cell, TBaseTask &Task, QPoint Pos)
{
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter canvas(&scratch);
    canvas.setFont(Tree->font());
    return FindTagTextLink(canvas, Task.TitleHTML(), tableInputTitleRect(Tree, Cell), DT_WORDBREAK, Pos.x(),
                           Pos.y() - 4, 2);
}

// The nearest row from Row, downwards or upwards, that is no section row; none at the end.
QModelIndex tableInputRowPast(const QTreeView *Tree, const TTreeModel *Model, QModelIndex Row, bool Down)
{
    do
        Row = Down ? Tree->indexBelow(Row) : Tree->indexAbove(Row);
    while (Row.isValid() && tableInputIsSection(Model->nodeOf(Row)));
    return Row;
}

} // namespace

void TTasksForm::wireTableInput()
{
    TasksVT->OnMousePress = [this](QMouseEvent *Event) {
        // A section row is toggled by its click and double click only: it neither selects nor
        // takes the focus.
        const QModelIndex index = TasksVT->indexAt(Event->position().toPoint());
        return tableInputIsSection(TasksModel->nodeOf(index));
    };
    TasksVT->OnClick = [this](QPoint Pos) { TasksVTClick(TasksVT, Pos); };
    TasksAddNewVT->OnClick = [this](QPoint Pos) { TasksVTClick(TasksAddNewVT, Pos); };
    const auto dblClick = [this](TTasksTableView *Tree) {
        return [this, Tree](QPoint Pos) {
            TasksVTDblClick(Tree, Pos);
            return true;
        };
    };
    TasksVT->OnDblClick = dblClick(TasksVT);
    TasksAddNewVT->OnDblClick = dblClick(TasksAddNewVT);
    TasksVT->OnMouseMove = [this](QPoint Pos) { TasksVTMouseMove(TasksVT, Pos); };
    TasksVT->OnMouseLeave = [this] {
        if (PopupHintHook)
            PopupHintHook(QPoint(), QString(), false);
        else
            HidePopupHint();
    };
    TasksVT->OnKeyDown = [this](QKeyEvent *Key) { return TasksVTKeyDown(Key) || TasksVTKeyPress(Key); };
    connect(TasksVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TTasksForm::TasksVTFocusChanged);
    connect(TasksVT->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { TasksVTChange(); });
    // The model is reset by every rebuild; the selection model stays, so the connections hold.

    // The table takes only rows of the side bar's to-do pane: the pane gives its focused to-do a
    // place in the calendar.
    TasksVT->setAcceptDrops(true);
    TasksVT->viewport()->setAcceptDrops(true);

    QHeaderView *header = TasksVT->header();
    connect(header, &QHeaderView::sectionResized, this,
            [this](int Column, int, int) { TasksVTColumnResize(Column); });
    connect(header, &QHeaderView::sectionMoved, this, [this] { TasksVTHeaderDragged(); });
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    FieldsPM = new QMenu(this);
    FieldsPM->setObjectName(QStringLiteral("FieldsPM"));
    FieldsPM->addSeparator();
    QAction *prevent =
        FieldsPM->addAction(LangText(tableInputTxtKeepWidths), this, &TTasksForm::FieldsPreventMIClick);
    prevent->setObjectName(QStringLiteral("FieldsPreventMI"));
    prevent->setCheckable(true);
    FieldsPM->addAction(LangText(tableInputTxtReset), this, &TTasksForm::FieldsResetMIClick)
        ->setObjectName(QStringLiteral("FieldsResetMI"));
    FieldsPM->addAction(LangText(tableInputTxtCustomize), this, &TTasksForm::FieldsCustMIClick)
        ->setObjectName(QStringLiteral("FieldsCustMI"));
    connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint &Pos) {
        FieldsPMPopup();
        FieldsPM->popup(header->mapToGlobal(Pos));
    });
}

// ---- mouse

void TTasksForm::TasksVTClick(TListTreeView *Tree, QPoint Pos)
{
    auto *tree = static_cast<TTasksTableView *>(Tree);
    const QModelIndex index = tree->indexAt(Pos);
    TTreeNode *node = NodeOf(tree, index);
    if (tree == TasksAddNewVT && tableInputIsAddNew(node)) {
        ActivateAddNewRow(false);
        return;
    }
    const QPointer<TTasksForm> self(this);
    CommitAddNewRow(false);
    // Storing the new event rebuilds the rows under the mouse.
    if (!self)
        return;
    const QModelIndex hit = tree->indexAt(Pos);
    node = NodeOf(tree, hit);
    if (!node)
        return;
    if (tableInputIsSection(node)) {
        const QModelIndex row = hit.siblingAtColumn(0);
        const bool expanded = tree->isExpanded(row);
        const CalendarView::TSectionRowLayout layout = CalendarView::SectionRowLayout(
            tree->rowRect(row), expanded, tree->font().family() == QLatin1String("Tahoma"));
        if (CalendarView::SectionGlyphBoxHit(layout.GlyphBox, Pos))
            tree->setExpanded(row, !expanded);
        return;
    }
    if (node->kind != rkItem || tree != TasksVT)
        return;
    TBaseTask *task = NodeTask(node);
    if (!task)
        return;
    const int focusedField = ColumnField(tree->currentIndex().column());
    if (focusedField == tableInputTitleField) {
        const QString link =
            tableInputTitleLink(tree, hit.siblingAtColumn(ColumnOfField(tableInputTitleField)), *task, Pos);
        if (!link.isEmpty()) {
            if (OpenTitleLink(this, Tasks(), task->idItem(), link))
                RebuildView(false, false, QString(), true);
            return;
        }
    }
    if (focusedField == tableInputStatusField && !task->ReadOnly()) {
        task->SetStatus(task->Status() == isPrivate ? isPublic : isPrivate);
        task->Store(false);
        tree->viewport()->update(tree->rowRect(hit));
    }
}

void TTasksForm::TasksVTDblClick(TListTreeView *Tree, QPoint Pos)
{
    auto *tree = static_cast<TTasksTableView *>(Tree);
    const QModelIndex index = tree->indexAt(Pos);
    TTreeNode *node = NodeOf(tree, index);
    const quint32 now = tableInputTick();
    const CalendarView::TTableDblClickResult result = CalendarView::TableDblClickAction(
        node ? node->kind : CalendarView::TableRowItem, now, LastDblClickTick, IsPointOnCheckbox(tree, Pos),
        node && node->kind == rkItem && CurrentItem() != nullptr);
    if (result.TakeTick)
        LastDblClickTick = now;
    switch (result.Action) {
    case CalendarView::tdcIgnored:
        return;
    case CalendarView::tdcAddNewTimer:
        EditAddNewTimer->start();
        return;
    case CalendarView::tdcToggleSection:
        tree->setExpanded(index.siblingAtColumn(0), !tree->isExpanded(index.siblingAtColumn(0)));
        return;
    case CalendarView::tdcEdit:
        EditMIClick();
        return;
    case CalendarView::tdcAdd:
        AddMIClick();
        return;
    }
}

void TTasksForm::TasksVTMouseMove(TListTreeView *Tree, QPoint Pos)
{
    auto *tree = static_cast<TTasksTableView *>(Tree);
    const QModelIndex index = tree->indexAt(Pos);
    TTreeNode *node = NodeOf(tree, index);
    const auto hint = [&](const QString &Text) {
        const QPoint global = tree->viewport()->mapToGlobal(Pos + QPoint(8, 16));
        if (PopupHintHook)
            PopupHintHook(global, Text, false);
        else if (Text.isEmpty())
            HidePopupHint();
        else
            ShowPopupHint(global, Text, false);
    };
    TBaseTask *task = node && node->kind == rkItem ? NodeTask(node) : nullptr;
    if (!task) {
        tree->viewport()->unsetCursor();
        hint(QString());
        // The arrow of a section row lights while the mouse is over it.
        if (tableInputIsSection(node))
            tree->viewport()->update(tree->rowRect(index));
        return;
    }
    QString link;
    if (ColumnField(index.column()) == tableInputTitleField)
        link = tableInputTitleLink(tree, index, *task, Pos);
    if (!link.isEmpty())
        tree->viewport()->setCursor(ProgramCursor(crJump));
    else
        tree->viewport()->setCursor(GetCellCursor(tree, index));
    if (Settings::Options.DisableTooltips)
        return;
    const QString text = TitleHintText(FDB, link, *task);
    hint(text);
}

// ---- keys

bool TTasksForm::TasksVTKeyDown(QKeyEvent *Key)
{
    if (Key->key() != Qt::Key_Return && Key->key() != Qt::Key_Enter)
        return false;
    if (!FocusedRow() || FocusedRow()->kind != rkItem || TasksVT->IsEditing())
        return false;
    EditMIClick();
    return true;
}

bool TTasksForm::TasksVTKeyPress(QKeyEvent *Key)
{
    if (Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = Key->text();
    if (text.isEmpty() || text.at(0).unicode() <= 32 || TasksVT->IsEditing())
        return false;
    const QModelIndex cell = TasksVT->currentIndex();
    if (!cell.isValid() || (TasksVT->CanEditCell && !TasksVT->CanEditCell(cell)) || !TasksVT->EditNode(cell))
        return false;
    // Typing starts the edit with the character that opened it.
    if (QWidget *editor = QApplication::focusWidget(); editor && editor != TasksVT) {
        QKeyEvent typed(QEvent::KeyPress, Key->key(), Key->modifiers(), text);
        QCoreApplication::sendEvent(editor, &typed);
    }
    return true;
}

// ---- header

void TTasksForm::TasksVTHeaderClick(int Column, Qt::KeyboardModifiers Modifiers)
{
    if (Column < 0 || Column >= FView->Fields().Count())
        return;
    const qint32 field = ColumnField(Column);
    const int current = FView->SortField();
    if (Modifiers & Qt::ControlModifier)
        FView->AddSortFiled(field);
    else if (std::abs(current) == field)
        FView->SetSortField(-current);
    else
        FView->SetSortField(field);
    try {
        FView->Store();
    } catch (const EViewError &) {
        // More sort fields than the stored view holds: the table still sorts by all of them, the
        // stored order stays the last one that fitted.
    }
    TViewHeaderLayout layout(*FView);
    ApplyViewSortToHeader(TasksVT->header(), &layout);
    TasksVT->header()->viewport()->update();
    RebuildView(true, false, GetSelection(false), false);
}

void TTasksForm::TasksVTColumnResize(int Column)
{
    QHeaderView *header = TasksVT->header();
    if (!IsFittingHeader(header))
        tableInputForgetWidths(*FView);
    QHeaderView *mirror = TasksAddNewVT->header();
    if (Column >= 0 && Column < mirror->count() && !header->isSectionHidden(Column))
        mirror->resizeSection(Column, header->sectionSize(Column));
}

void TTasksForm::TasksVTHeaderDragged()
{
    tableInputForgetWidths(*FView);
    QHeaderView *from = TasksVT->header();
    QHeaderView *to = TasksAddNewVT->header();
    for (int visual = 0; visual < from->count(); ++visual) {
        const int column = from->logicalIndex(visual);
        if (column < to->count() && to->visualIndex(column) != visual)
            to->moveSection(to->visualIndex(column), visual);
    }
}

void TTasksForm::FieldsPMPopup()
{
    TViewHeaderLayout layout(*FView);
    BuildColumnsPopup(
        FieldsPM, [this](QAction *Entry) { FieldsPMClick(Entry); }, layout);
    if (QAction *prevent = FieldsPM->findChild<QAction *>(QStringLiteral("FieldsPreventMI")))
        prevent->setChecked(!Settings::Options.AutoResizeColumns);
}

void TTasksForm::FieldsPMClick(QAction *Entry)
{
    const int column = int(MenuItemTag(Entry));
    TFieldList &fields = FView->Fields();
    if (column < 0 || column >= fields.Count())
        return;
    TField *field = fields.Get(column);
    field->SetVisible(!field->Visible());
    QHeaderView *header = TasksVT->header();
    header->setSectionHidden(column, !field->Visible());
    if (field->Visible() && header->sectionSize(column) < 8)
        header->resizeSection(column, field->Width() > 0 ? field->Width() : header->defaultSectionSize());
    TViewHeaderLayout layout(*FView);
    SaveHeaderLayout(header, &layout);
    TasksVTHeaderDragged();
    QHeaderView *mirror = TasksAddNewVT->header();
    for (int i = 0; i < header->count() && i < mirror->count(); ++i) {
        mirror->setSectionHidden(i, header->isSectionHidden(i));
        if (!header->isSectionHidden(i))
            mirror->resizeSection(i, header->sectionSize(i));
    }
}

void TTasksForm::fitTableColumns()
{
    if (!Settings::Options.AutoResizeColumns || !FTableColumnsBuilt)
        return;
    TViewHeaderLayout layout(*FView);
    FitHeaderColumns(TasksVT->header(), &layout, TasksVT->width(), TasksAddNewVT->header());
    // The user's own widths stay remembered for the next fitting.
    if (layout.PersistentWidths)
        FView->EnsurePersistentWidths() = *layout.PersistentWidths;
}

void TTasksForm::FieldsPreventMIClick()
{
    Settings::Options.AutoResizeColumns = !Settings::Options.AutoResizeColumns;
    if (!Settings::Options.AutoResizeColumns)
        return;
    tableInputForgetWidths(*FView);
    TViewHeaderLayout layout(*FView);
    FitHeaderColumns(TasksVT->header(), &layout, TasksVT->width(), nullptr);
    // The fitting remembered the user's widths; the view keeps them for the next one.
    if (layout.PersistentWidths)
        FView->EnsurePersistentWidths() = *layout.PersistentWidths;
}

void TTasksForm::FieldsResetMIClick()
{
    tableInputForgetWidths(*FView);
    FView->Fields().Reset();
    // The default columns are no saved view's any more.
    FTemplateID = 0;
    RebuildView(true, true, QString(), true);
}

void TTasksForm::FieldsCustMIClick()
{
    TViewHeaderLayout layout(*FView);
    SaveHeaderLayout(TasksVT->header(), &layout);
    if (ChooseVisibleFields(this, FView->Fields(), FView.get(), 0))
        RebuildView(true, true, QString(), true);
}

// ---- focus and selection

void TTasksForm::TasksVTFocusChanged(const QModelIndex &Current, const QModelIndex &Previous)
{
    TTreeNode *node = TasksModel->nodeOf(Current);
    if (tableInputIsSection(node)) {
        // A section row never keeps the focus: it passes on in the direction the focus moved.
        const QModelIndex row = Current.siblingAtColumn(0);
        const bool down =
            !Previous.isValid() || TasksVT->visualRect(Previous).top() < TasksVT->visualRect(row).top();
        QModelIndex next = tableInputRowPast(TasksVT, TasksModel, row, down);
        if (!next.isValid() && Previous.isValid() && !tableInputIsSection(TasksModel->nodeOf(Previous)))
            next = Previous;
        const QModelIndex target = next.isValid() ? next.siblingAtColumn(Current.column()) : QModelIndex();
        TasksVT->selectionModel()->setCurrentIndex(
            target, target.isValid() ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                     : QItemSelectionModel::NoUpdate);
        return;
    }
    if (!Loading() && Previous.isValid() && Current.isValid() &&
        (Current.row() != Previous.row() || Current.parent() != Previous.parent()))
        NotesMemExit(nullptr);
    if (tableInputIsAddNew(node)) {
        ActivateAddNewRow(true);
        return;
    }
    if (Loading() || !node || node->kind != rkItem)
        return;
    const TBaseTask *task = NodeTask(node);
    if (!task)
        return;
    const QString id = QString::number(task->idItem());
    if (FSelectedIDs.join(u',').trimmed() != id) {
        ShowTaskTimer->start();
        FSelectedIDs = QStringList{id};
    }
}

bool TTasksForm::tableToDoPaneDrop(QEvent *Event)
{
    if (Event->type() == QEvent::DragLeave)
        return false;
    auto *drop = static_cast<QDropEvent *>(Event);
    QObject *pane = tableToDoPaneOf(drop->source());
    // Other drags (files from outside) go on to their own handlers.
    if (!pane)
        return false;
    tableDragOver(Event);
    drop->setDropAction(Qt::MoveAction);
    drop->accept();
    if (Event->type() == QEvent::Drop) {
        // No day of its own: the pane schedules the to-do from today.
        QMetaObject::invokeMethod(pane, "MoveFocusedToDate", Q_ARG(TDateTime, 0.0), Q_ARG(int, -1));
    }
    return true;
}

void TTasksForm::TasksVTChange()
{
    QItemSelectionModel *selection = TasksVT->selectionModel();
    const TTreeNode *root = TasksModel->root();
    for (int i = 0; i < root->childCount(); ++i) {
        const TTreeNode *row = root->child(i);
        if (row->kind == rkItem)
            continue;
        const QModelIndex index = TasksModel->indexOf(row);
        if (selection->isRowSelected(i, QModelIndex()))
            selection->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
    UpdateStatusText();
    TellToDoPaneSelection();
}

void TTasksForm::TasksVTCollapsed(const QModelIndex &Row, bool Expanded)
{
    const TTreeNode *node = TasksModel->nodeOf(Row);
    const CalendarView::TTableSectionKind kind =
        node ? CalendarView::SectionKindOfRow(node->kind) : CalendarView::tskNone;
    // A rebuild opens and closes its sections by the remembered kinds: what it does on the way
    // (opening all before closing some, showing a selected row) is no choice of the user's.
    if (kind == CalendarView::tskNone || Loading())
        return;
    SetSectionKindCollapsed(kind, !Expanded);
    if (Expanded || node->childCount() == 0)
        return;
    // The rows it hides leave the selection and the focus moves to a row still shown: a rebuild
    // would open the section again to show a focused row inside it.
    const QModelIndex row = Row.siblingAtColumn(0);
    QItemSelectionModel *selection = TasksVT->selectionModel();
    selection->select(
        QItemSelection(TasksModel->index(0, 0, row), TasksModel->index(node->childCount() - 1, 0, row)),
        QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    const QModelIndex current = TasksVT->currentIndex();
    if (!current.isValid() || current.parent() != row)
        return;
    QModelIndex target = tableInputRowPast(TasksVT, TasksModel, row, true);
    if (!target.isValid())
        target = tableInputRowPast(TasksVT, TasksModel, row, false);
    const TTreeNode *next = TasksModel->nodeOf(target);
    if (next && next->kind == rkItem) {
        selection->setCurrentIndex(target.siblingAtColumn(current.column()),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return;
    }
    // Nothing else to focus but the add-new row, which would open its editor.
    selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    FSelectedIDs.clear();
}

void TTasksForm::ShowTaskTimerTimer()
{
    UpdatePreview(false);
}
