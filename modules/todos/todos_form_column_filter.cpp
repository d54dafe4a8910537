// Column filtering in the to-do window: the command, the filter buttons drawn on the header
// cells, the drop-down of a column's values and the lines each list keeps.

#include "modules/todos/todos_form.h"
#include "modules/todos/todos_form_lists_pane.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/list_header.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/core/templates.h"
#include "items/data/field_packing.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "modules/todos/core/todo_column_filter.h"
#include "modules/todos/core/todo_filter_rules.h"
#include "modules/todos/core/todo_shown_rules.h"
#include "modules/todos/core/todo_tree_rules.h"
#include "modules/todos/kanban_frame.h"
#include "ui/common/filter_form.h"
#include "ui/common/filter_lines.h"
#include "ui/common/search_edit.h"
#include "ui/common/view_header_layout.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>

namespace {

const int textFilter = 1924;
const int textFilterHint = 11924;
const int textEmptyValue = 1981;

// The equals sign is part of the prefix, so that a field is not taken for one whose number merely
// begins the same: field 1 looks for "1=" and passes over a line "12=...".
bool columnFiltered(const QStringList &Lines, qint32 Field)
{
    const QString prefix = QString::number(Field) + u'=';
    return std::any_of(Lines.begin(), Lines.end(), [&](const QString &L) { return L.startsWith(prefix); });
}

} // namespace

// FColumnFilters has three states: no value means filtering is off, an empty list means it is on
// with no column narrowed, and a filled list holds the lines, each beginning with its field
// number. Without a database no template list is made, so filtering can still be turned on but is
// not stored.
void TToDosForm::setupColumnFilter()
{
    Filter = new QAction(this);
    Filter->setObjectName(QStringLiteral("Filter"));
    Filter->setCheckable(true);
    connect(Filter, &QAction::triggered, this, [this] { FilterSBClick(); });

    if (FDB) {
        FFilterTemplates = std::make_shared<TTemplateList>(FDB);
        FFilterTemplates->Load(ttToDosFilter);
        // Filtering stays on while any list keeps a stored filter.
        if (FFilterTemplates->Count() > 0)
            FColumnFilters = QStringList();
    }

    // The header draws a filter button on each column while filtering is on; a click on one opens
    // the column's drop-down, unless that click is the one that just closed it.
    auto *header = static_cast<TListHeaderView *>(ToDosVT->header());
    // Three answers for the header: -1 while filtering is off, 0 for a column without lines, 1 for
    // a column that has some.
    header->setFilterStateSource([this](int Column) {
        if (!FColumnFilters)
            return -1;
        return columnFiltered(*FColumnFilters, ColumnField(Column)) ? 1 : 0;
    });
    connect(header, &TListHeaderView::filterClicked, this, [this](int Column) {
        ToDos::TToDoHeaderClickInput in;
        in.ColumnFiltering = true;
        // The header found its glyph under the click: the column's last pixel stands for it.
        in.ClickX = 0;
        in.ColumnRight = 1;
        in.FieldID = ColumnField(Column);
        // Both times come from inputNow(), so they can be compared. ColumnFilterClosed noted the
        // closing time and the field; together they tell the click that closed a column's
        // drop-down from a new click on the same button.
        in.NowMs = inputNow();
        in.PopupClosedAtMs = FFilterPopupClosedAt;
        in.PopupField = FFilterPopupField;
        if (ToDos::ToDoHeaderClick(in).Action == ToDos::TToDoHeaderClick::FilterButton)
            ShowColumnFilter(in.FieldID);
    });
    connect(this, &TToDosForm::treeRebuilt, this, [this] {
        ToDosVT->header()->viewport()->update();
        FilterUpdate();
    });
}

void TToDosForm::columnFilterLanguageChanged()
{
    Filter->setText(LangText(textFilter));
    Filter->setToolTip(LangText(textFilterHint));
}

QString TToDosForm::ColumnFilterValue(TToDo &ToDo, qint32 FieldID) const
{
    auto *item = static_cast<TQRVLItem *>(&ToDo);
    return ToDos::ToDoColumnFilterValue(ToDo, FieldID,
                                        [&](qint32 F) { return FView->GetFieldText(item, F, false); });
}

void TToDosForm::FilterUpdate()
{
    Filter->setEnabled(!BoardShown());
    Filter->setChecked(FColumnFilters.has_value());
}

// Switches filtering on or off for all lists at once. The header's widths and order go into the
// view first, because RebuildTree follows.
void TToDosForm::FilterSBClick()
{
    NotesMemExit(this);
    if (!BoardShown()) {
        TViewHeaderLayout layout(*FView);
        SaveHeaderLayout(ToDosVT->header(), &layout);
    }
    if (FColumnFilters) {
        // Off: no list keeps its filter.
        FColumnFilters.reset();
        if (FFilterTemplates) {
            FFilterTemplates->Load(ttToDosFilter);
            // The template at position 0 is deleted until none is left, so no index has to be kept
            // in step with the shrinking list.
            while (FFilterTemplates->Count() > 0)
                FFilterTemplates->DeleteTemplate(FFilterTemplates->Get(0)->idTemplate(), false);
        }
    } else {
        // The empty list is stored at once: setupColumnFilter turns filtering on only if it finds
        // a stored template, so without this an unused filter would be off again in the next
        // window.
        FColumnFilters = QStringList();
        storeColumnFilters();
    }
    FView->SetTemplateID(0);
    RebuildTree(false, QString());
}

void TToDosForm::storeColumnFilters()
{
    if (!FFilterTemplates || !FColumnFilters)
        return;
    FFilterTemplates->Load(ttToDosFilter);
    TTemplate *stored =
        FFilterTemplates->FindTemplate(ToDos::ColumnFilterTemplateName(FocusedListID()), true);
    stored->SetTemplateType(ttToDosFilter);
    stored->SetText(*FColumnFilters);
    stored->Store(false);
}

// The focused list's own lines come first, then those stored under list 0, then an empty list. If
// list 7 has no template, it takes the one named for 0. The result always has a value, so changing
// lists never turns filtering off.
void TToDosForm::loadColumnFilters()
{
    if (!FColumnFilters || !FFilterTemplates)
        return;
    FFilterTemplates->Load(ttToDosFilter);
    int index = FFilterTemplates->IndexOfTemplate(ToDos::ColumnFilterTemplateName(FocusedListID()));
    if (index < 0)
        index = FFilterTemplates->IndexOfTemplate(ToDos::ColumnFilterTemplateName(0));
    FColumnFilters = index >= 0 ? FFilterTemplates->Get(index)->Text() : QStringList();
}

// Fills a drop-down with the column's values and opens it under the header cell. The choice comes
// back later through OnClose, in ColumnFilterClosed.
void TToDosForm::ShowColumnFilter(qint32 FieldID)
{
    if (!FColumnFilters)
        return;
    // A drop-down still open is cancelled before FFilterPopup takes the new one, so its unfinished
    // choice is not applied.
    if (FFilterPopup)
        FFilterPopup->CancelBtnClick();
    auto *popup = new TFilterForm(this);
    FFilterPopup = popup;
    // A drop-down that loses the focus while the window is being torn down closes too late for it.
    popup->OnClose = [this, alive = FMembersAlive.Alive](TFilterForm *Closing) {
        if (*alive)
            ColumnFilterClosed(Closing);
    };

    popup->PlaceUnderColumn(ToDosVT->header(), ColumnOfField(FieldID), ToDosVT->viewport());

    // A custom field's type is read through the first to-do. With no to-dos it stays false, and
    // there are no values to offer either.
    bool customDate = false;
    TToDoList &toDos = ToDos();
    if (toDos.Count() > 0)
        customDate = CustomFieldType(toDos.Get(0), FieldID) == ftDate;
    popup->FFieldID = FieldID;
    popup->FDates = ToDos::ToDoColumnIsDate(FieldID, customDate);
    popup->Variants.FSortByObject = FieldID == ToDos::tfDuration;
    popup->Variants.FShowLogic = FieldID == ToDos::tfTags;

    // The values of the to-dos that every other filter lets through.
    ToDos::TToDoShownState state = shownState(FView->ViewMode());
    // Turned on so that the rule asks the last callback, which gets FieldID to leave this column's
    // own lines out. Otherwise a column narrowed to A would offer only A, and B could never be
    // chosen again.
    state.ColumnFiltersOn = true;
    const QString searchText = FindCB->text().trimmed();
    // An empty value is listed under this text. ShowWithLines here and SetFilterColumnLines on
    // closing get the same text, so that they can match it to the empty value.
    const QString empty = LangText(textEmptyValue);
    for (int i = 0; i < toDos.Count(); ++i) {
        TToDo &toDo = *toDos.Get(i);
        const bool shown = ToDos::ToDoIsShown(
            state, ToDos::ToDoShownFactsOf(toDo), !searchText.isEmpty(),
            [&] { return toDoMatchesSearch(toDo, searchText); },
            [&] { return PassesColumnFilters(toDo, FieldID); });
        if (!shown)
            continue;
        for (const ToDos::TColumnFilterOffer &offer : ToDos::ColumnFilterOffers(
                 FieldID, ColumnFilterValue(toDo, FieldID), toDo.Tags(), toDo.StartTime(), toDo.EndTime()))
            popup->Variants.AddValue(offer.Text.isEmpty() ? empty : offer.Text, offer.Number);
    }
    // The column's lines choose the values again.
    popup->ShowWithLines(*FColumnFilters, FieldID, empty);
}

// Runs for an accepted and for a cancelled drop-down. Only an accepted one changes the lines, but
// the field and the time are noted for both, as the header needs them at the next click.
void TToDosForm::ColumnFilterClosed(TFilterForm *Popup)
{
    FFilterPopupField = Popup->FFieldID;
    // Filtering may have been turned off while the drop-down was open; then there is no list to
    // write into.
    if (Popup->ModalResult == QDialog::Accepted && FColumnFilters) {
        SetFilterColumnLines(*FColumnFilters, Popup->FFieldID, Popup->Result(), LangText(textEmptyValue));
        storeColumnFilters();
        ToDosVT->header()->viewport()->update();
        RebuildTree(false, QString());
        ReloadSideBar();
    }
    // The drop-down frees itself once closed.
    if (FFilterPopup == Popup)
        FFilterPopup = nullptr;
    // Taken after the rebuild, so that a slow rebuild does not use up the time in which a click
    // counts as the closing one.
    FFilterPopupClosedAt = inputNow();
}
