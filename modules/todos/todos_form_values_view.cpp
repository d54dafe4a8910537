// The view commands of the to-do window: expanding and collapsing, hiding completed to-dos, the
// category filter, the lists pane's counts and the column header's menu.

#include "modules/todos/todos_form.h"

#include "app/start/settings.h"
#include "app/widgets/list_header.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "modules/todos/core/todo_value_rules.h"
#include "modules/todos/todos_form_lists_pane.h"
#include "ui/common/category_picker.h"
#include "ui/common/column_chooser.h"
#include "ui/common/view_header_layout.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>

// ---- view options

void TToDosForm::viewOptionChanged(bool ClearTemplate)
{
    FView->Store();
    if (ClearTemplate)
        FView->SetTemplateID(0);
    // The rebuild applies the changed option to the tree. It also refills the customized-view bar,
    // which listens for treeRebuilt.
    RebuildTree(false, QString());
}

// One open branch on screen is enough to collapse the whole tree; it expands only when there is
// none. With branch A folded and its child B still open inside it, B does not count, so the click
// expands.
void TToDosForm::ExpandCollapseMIClick()
{
    // Only rows the user sees count: an open row inside a folded branch is not open on screen.
    auto shown = [this](const QModelIndex &Index) {
        // A top-level row has no valid parent, so the loop does not run and the row counts as
        // shown.
        for (QModelIndex parent = Index.parent(); parent.isValid(); parent = parent.parent())
            if (!ToDosVT->isExpanded(parent))
                return false;
        return true;
    };
    bool anyExpanded = false;
    for (TTreeNode *node : ToDosModel->allNodes()) {
        const QModelIndex index = ToDosModel->indexOf(node);
        if (node->childCount() > 0 && ToDosVT->isExpanded(index) && shown(index)) {
            anyExpanded = true;
            break;
        }
    }
    if (anyExpanded)
        ToDosVT->collapseAll();
    else
        ToDosVT->expandAll();
    // Gives the to-dos the same state as the tree: anyExpanded true collapsed the rows, so false
    // is written to them.
    SetAllExpanded(ToDosVT, !anyExpanded);
    ToDos().Store(false);
}

void TToDosForm::SetAllExpanded(TListTreeView *Tree, bool Expanded)
{
    // A null tree, or one on another kind of model, is left alone. Nodes that carry no to-do are
    // skipped below.
    auto *model = Tree ? qobject_cast<TTreeModel *>(Tree->model()) : nullptr;
    if (!model)
        return;
    for (TTreeNode *node : model->allNodes())
        if (TToDo *toDo = NodeToDo(node))
            toDo->SetExpanded(Expanded);
}

void TToDosForm::HideComplMIClick()
{
    NotesMemExit(this);
    AskViewOptionsScope();
    FView->SetHideCompleted(!FView->HideCompleted());
    viewOptionChanged(true);
}

void TToDosForm::ShowCatMIClick(QAction *Entry)
{
    if (!Entry)
        return;
    AskViewOptionsScope();
    // The click has flipped the entry's tick already.
    const bool wasShown = !Entry->isChecked();
    QStringList otherShown;
    // The clicked entry is left out because its tick already shows the new state; wasShown carries
    // the old one.
    for (QAction *other : ShowCatMI->actions())
        if (other != Entry && other->isCheckable() && other->isChecked())
            otherShown << QString::number(MenuItemTag(other));
    FView->SetShowCategories(
        ToDos::ShownCategoriesAfterClick(FView->ShowCategories(), MenuItemTag(Entry), wasShown, otherShown));
    viewOptionChanged(true);
}

void TToDosForm::ShowCatSelMIClick()
{
    QStringList chosen = FView->ShowCategories();
    // The picker works on a copy, so cancelling leaves the view's categories as they were and the
    // scope question is not asked.
    const bool ok = PickCategoriesHook ? PickCategoriesHook(chosen) : PickCategories(FDB, chosen);
    if (!ok)
        return;
    AskViewOptionsScope();
    FView->SetShowCategories(chosen);
    viewOptionChanged(false);
}

void TToDosForm::ShowNumberExecute()
{
    // The counts are painted by the lists pane's delegate, so dropping its stored counts and
    // repainting is enough; the tree is not rebuilt.
    Settings::ToDos.ShowCount = !Settings::ToDos.ShowCount;
    ShowNumber->setChecked(Settings::ToDos.ShowCount);
    if (FListsDelegate)
        FListsDelegate->ClearCounts();
    ListsVT->viewport()->update();
}

// ---- the column header's menu

void TToDosForm::FieldsPMPopup()
{
    TViewHeaderLayout layout(*FView);
    BuildColumnsPopup(
        FieldsPM, [this](QAction *Entry) { FieldsPMClick(int(MenuItemTag(Entry))); }, layout);
    // The tick is the reverse of the setting: ticked means the columns are not resized
    // automatically.
    FieldsPreventMI->setChecked(!Settings::Options.AutoResizeColumns);
}

void TToDosForm::FieldsPMClick(int Index)
{
    // Index is the column's place in the field list and also its logical section in the header, so
    // the two must keep the same order.
    TFieldList &fields = FView->Fields();
    if (Index < 0 || Index >= fields.Count())
        return;
    TField *field = fields.Get(Index);
    field->SetVisible(!field->Visible());
    QHeaderView *header = ToDosVT->header();
    header->setSectionHidden(Index, !field->Visible());
    // A column that comes back at or under the minimum width gets its stored width, or the
    // header's default when none is stored (0).
    if (field->Visible() && header->sectionSize(Index) < header->minimumSectionSize() + 1)
        header->resizeSection(Index, field->Width() > 0 ? field->Width() : header->defaultSectionSize());
    TViewHeaderLayout layout(*FView);
    SaveHeaderLayout(header, &layout);
    QHeaderView *mirror = ToDosAddNewVT->header();
    // The quick-add row has its own header, which must follow the tree's for the cells to line up.
    // The loop ends at the shorter of the two.
    for (int i = 0; i < header->count() && i < mirror->count(); ++i) {
        mirror->setSectionHidden(i, header->isSectionHidden(i));
        mirror->resizeSection(i, header->sectionSize(i));
    }
    fitToDoColumns();
}

void TToDosForm::FieldsPreventMIClick()
{
    Settings::Options.AutoResizeColumns = !Settings::Options.AutoResizeColumns;
    FieldsPreventMI->setChecked(!Settings::Options.AutoResizeColumns);
    if (!Settings::Options.AutoResizeColumns)
        return;
    if (FView->PersistentWidths())
        FView->PersistentWidths()->clear();
    fitToDoColumns();
}

void TToDosForm::FieldsResetMIClick()
{
    if (FView->PersistentWidths())
        FView->PersistentWidths()->clear();
    // The program's default columns, stored as the list's own.
    const qint64 container = FView->idParent();
    // idParent names the container that Load and Store work on. It must be put back before Store,
    // or the columns would be written to the default layout instead of this list.
    FView->SetidParent(DefaultLayout);
    FView->Fields().Load();
    FView->SetidParent(container);
    FView->Fields().Store();
    ToDoFieldsDirty = true;
    FView->SetTemplateID(0);
    RebuildTree(false, QString());
}

void TToDosForm::FieldsCustMIClick()
{
    TViewHeaderLayout layout(*FView);
    // Takes over the header as it stands, so that the chooser starts from the columns on screen.
    SaveHeaderLayout(ToDosVT->header(), &layout);
    const bool ok =
        ChooseFieldsHook ? ChooseFieldsHook() : ChooseVisibleFields(this, FView->Fields(), FView.get(), 0);
    if (!ok)
        return;
    ToDoFieldsDirty = true;
    RebuildTree(false, QString());
}
