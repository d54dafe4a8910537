#include "modules/todos/todos_form.h"

#include "app/widgets/list_header.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/views/todo_view.h"
#include "items/views/view.h"
#include "modules/todos/core/todo_tree_rules.h"
#include "ui/common/view_header_layout.h"

#include <cstdlib>

void TToDosForm::setupHeader()
{
    auto *header = new TListHeaderView(ToDosVT);
    ToDosVT->setHeader(header);
    header->setSectionsClickable(true);
    header->setStretchLastSection(false);
    header->setSortOrderSource([this](int Column) {
        if (Column < 0 || Column >= int(FColumnFields.size()))
            return 0;
        return SecondarySortOrder(FColumnFields[size_t(Column)], FView->SortFields());
    });
    connect(header, &TListHeaderView::sortClicked, this, &TToDosForm::ToDosVTHeaderClick);
    // A width the user drags is the column's own; the fitting starts from the widths again.
    connect(header, &QHeaderView::sectionResized, this, [this, header] {
        if (!IsFittingHeader(header) && !Loading() && FView->PersistentWidths())
            FView->PersistentWidths()->clear();
    });
    connect(this, &TToDosForm::treeRebuilt, this, [this] { applySortToHeader(); });
    connect(header, &QHeaderView::sectionMoved, this, [this] { ToDosVTHeaderDragged(); });
}

void TToDosForm::ToDosVTHeaderDragged()
{
    // The new order is the user's: the fitting starts from the widths again, and the quick-add
    // row laid over the first row keeps its cells under the same columns.
    if (FView->PersistentWidths())
        FView->PersistentWidths()->clear();
    QHeaderView *from = ToDosVT->header();
    QHeaderView *to = ToDosAddNewVT->header();
    for (int visual = 0; visual < from->count(); ++visual) {
        const int column = from->logicalIndex(visual);
        if (column < to->count() && to->visualIndex(column) != visual)
            to->moveSection(to->visualIndex(column), visual);
    }
}

void TToDosForm::ToDosVTHeaderClick(int Column, Qt::KeyboardModifiers Modifiers)
{
    if (Column < 0 || Column >= int(FColumnFields.size()))
        return;
    const qint32 field = FColumnFields[size_t(Column)];
    ToDos::TToDoHeaderClickInput in;
    in.FieldID = field;
    in.ManualOrder = FManualOrder;
    in.SortField = FView->SortField();
    const ToDos::TToDoHeaderClick click = ToDos::ToDoHeaderClick(in);
    if (click.Action != ToDos::TToDoHeaderClick::Sort)
        return;
    const int current = FView->SortField();
    if (Modifiers & Qt::ControlModifier)
        FView->AddSortFiled(field);
    else if (click.ResetSort)
        FView->SetSortField(0);
    else if (std::abs(current) == field)
        FView->SetSortField(-current);
    else
        FView->SetSortField(field);
    try {
        FView->Store();
    } catch (const EViewError &) {
        // More sort fields than the stored view holds: the tree still sorts by all of them.
    }
    RebuildTree(false, QString());
}

void TToDosForm::applySortToHeader()
{
    QHeaderView *header = ToDosVT->header();
    const int primary = FView->SortFields().isEmpty() ? 0 : FView->SortFields().first().toInt();
    const auto column = std::find(FColumnFields.begin(), FColumnFields.end(), std::abs(primary));
    if (primary == 0 || column == FColumnFields.end()) {
        header->setSortIndicatorShown(false);
    } else {
        header->setSortIndicatorShown(true);
        header->setSortIndicator(int(column - FColumnFields.begin()),
                                 primary < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    header->viewport()->update();
}

void TToDosForm::fitToDoColumns()
{
    // A tree not yet on screen has no width of its own to fit into.
    if (FColumnFields.empty() || !ToDosVT->isVisible())
        return;
    TViewHeaderLayout layout(*FView);
    FitHeaderColumns(ToDosVT->header(), &layout, ToDosVT->width(), ToDosAddNewVT->header());
    // The user's own widths stay remembered for the next fitting.
    if (layout.PersistentWidths)
        FView->EnsurePersistentWidths() = *layout.PersistentWidths;
}
