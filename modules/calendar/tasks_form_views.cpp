// The customized-view bar over the calendar's views: it names how the view differs from the
// default one (each difference a link that undoes it), loads and saves the module's view
// templates, returns to the default view, and is pinned or hidden per module.

#include "modules/calendar/tasks_form.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/list_header.h"
#include "db/database.h"
#include "items/core/templates.h"
#include "items/views/task_view.h"
#include "modules/calendar/core/view_templates.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/calendar/editor/saved_view_list.h"
#include "ui/common/view_header_layout.h"
#include "modules/calendar/tasks_table_view.h"
#include "ui/common/customized_view_bar.h"
#include "ui/common/templates_dialog.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QCursor>
#include <QHeaderView>
#include <QMenu>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QToolButton>

namespace {

constexpr int viewsModule = 1; // the calendar's entry of the per-module flags
constexpr int viewsTxtTitle = 2004;
constexpr int viewsTxtDefaultView = 1308;
// Texts of their own are asked for; these stand in meanwhile.
constexpr int viewsTxtManage = 1305;   // "Saved views"
constexpr int viewsTxtSave = 1303;     // "Save as template"
constexpr int viewsTxtClearCategories = 2015;
constexpr int viewsTxtClearFilter = 2016;
constexpr int viewsTxtShowPrivate = 1526;
constexpr int viewsTxtShowCompleted = 1914;

} // namespace

// Needs TablePan, SearchBar and ViewMenu to exist. The menu entries are created without text,
// which customizedTexts fills in at the end, so that call must stay after all of them.
void TTasksForm::createCustomizedBar()
{
    // Has to come first, as the lines below place CustomizedPnl in the layout. If SearchBar is not
    // in that layout, indexOf gives -1 and the bar goes to position 0, the top.
    MakeCustomizedViewBar(this, viewsModule, TablePan);
    // Under the navigation bar, over the views.
    if (auto *tableLayout = qobject_cast<QBoxLayout *>(TablePan->layout()))
        tableLayout->insertWidget(tableLayout->indexOf(SearchBar) + 1, CustomizedPnl);

    CustomizedPM = new QMenu(this);
    CustomizedPM->setObjectName(QStringLiteral("CustomizedPM"));
    // The object name is what ties an entry to its text in customizedTexts and to its link in
    // CustomizedLblLinkClick.
    const auto addEntry = [this](const char *Name, void (TTasksForm::*Handler)()) {
        QAction *entry = CustomizedPM->addAction(QString());
        entry->setObjectName(QLatin1String(Name));
        connect(entry, &QAction::triggered, this, Handler);
    };
    addEntry("CustomizedClearMI", &TTasksForm::CustomizedClearMIClick);
    addEntry("CustomizedShowMI", &TTasksForm::CustomizedShowMIClick);
    addEntry("CustomizedShowComplMI", &TTasksForm::CustomizedShowComplMIClick);
    addEntry("CustomizedClearFilterMI", &TTasksForm::CustomizedClearFilterMIClick);

    // The View menu saves the view and opens the saved views, bar or not.
    const QVariant group = ViewMenu->menuAction()->property("groupIndex");
    QAction *separator = ViewMenu->addSeparator();
    separator->setProperty("groupIndex", group);
    SaveViewMI = ViewMenu->addAction(QString(), this, [this] { CustomizedSaveMIClick(); });
    SaveViewMI->setObjectName(QStringLiteral("SaveViewMI"));
    SaveViewMI->setProperty("groupIndex", group);
    ManageViewsMI = ViewMenu->addAction(QString(), this, [this] { CustomizedLoadMIClick(nullptr); });
    ManageViewsMI->setObjectName(QStringLiteral("ManageViewsMI"));
    ManageViewsMI->setProperty("groupIndex", group);
    // Every rebuild refills the bar: the filters it reports may have changed.
    connect(this, &TTasksForm::viewRebuilt, this, [this] { UpdateCustomizedPnl(); });
    customizedTexts();
}

// Kept apart from the creation because UpdateCustomizedPnl calls it on every refresh, which brings
// in the texts of a changed language. The entries are looked up by object name and used unchecked,
// so the names must match createCustomizedBar.
void TTasksForm::customizedTexts()
{
    CustSaveBtn->setText(LangText(viewsTxtSave));
    CustomizedPM->findChild<QAction *>(QStringLiteral("CustomizedClearMI"))
        ->setText(LangText(viewsTxtClearCategories));
    CustomizedPM->findChild<QAction *>(QStringLiteral("CustomizedShowMI"))
        ->setText(LangText(viewsTxtShowPrivate));
    CustomizedPM->findChild<QAction *>(QStringLiteral("CustomizedShowComplMI"))
        ->setText(LangText(viewsTxtShowCompleted));
    CustomizedPM->findChild<QAction *>(QStringLiteral("CustomizedClearFilterMI"))
        ->setText(LangText(viewsTxtClearFilter));
    SaveViewMI->setText(LangText(viewsTxtSave));
    ManageViewsMI->setText(LangText(viewsTxtManage));
}

bool TTasksForm::ViewIsCustomized()
{
    CalendarView::TCustomizedViewState s;
    // A filter list that exists but is empty does not count as filtered;
    // CustomizedClearFilterMIClick leaves it in just that state.
    s.Filtered = FColumnFilters && !FColumnFilters->isEmpty();
    s.Categories = !FView->ShowCategories().isEmpty();
    s.PrivateHidden = PrivateHiddenInModule[viewsModule];
    s.HideCompleted = FHideCompleted;
    s.TemplateID = FTemplateID;
    return CalendarView::ViewIsCustomizedRule(s);
}

// Brings the whole bar in line with the view: texts, visibility, links and the list of saved
// views. It runs after each rebuild, so handlers that end in RebuildView need not call it.
void TTasksForm::UpdateCustomizedPnl()
{
    if (!CustomizedPnl)
        return;
    TCustomizedViewBar *bar = TCustomizedViewBar::Of(CustomizedPnl);
    bar->Refresh(palette());
    customizedTexts();

    // Judged with the template number still set, then the number itself is corrected by the
    // outcome. The list at the end selects by the corrected number, so this order matters.
    const bool customized = ViewIsCustomized();
    FTemplateID = CalendarView::CustomizedTemplateID(customized, FTemplateID);
    // isHidden() tells whether the bar itself was hidden, whereas isVisible() would also be false
    // while a parent is not shown yet.
    CustomizedPnl->setVisible(CalendarView::CustomizedBarVisible(
        !CustomizedPnl->isHidden(), FKeepBarVisible, Settings::Options.HideCustomViewBar[viewsModule],
        bar->Pinned(), customized));

    // The same state as in ViewIsCustomized but without the template number, since the links name
    // only single differences that can be undone.
    CalendarView::TCustomizedViewState s;
    s.Filtered = FColumnFilters && !FColumnFilters->isEmpty();
    s.Categories = !FView->ShowCategories().isEmpty();
    s.PrivateHidden = PrivateHiddenInModule[viewsModule];
    s.HideCompleted = FHideCompleted;
    std::vector<std::pair<QString, QString>> links;
    for (const CalendarView::TCustomizedLink &link : CalendarView::CustomizedLinks(s))
        links.emplace_back(link.Name, LangText(link.Text));
    bar->SetLabelHtml(CalendarView::CustomizedLabelHtml(LangText(viewsTxtTitle), links));

    // Filling the combo box can emit index changes. While the flag is set ViewTemplatesCBChange
    // ignores them; otherwise a mere refresh could load a template. The former value returns on
    // leaving the method.
    const QScopedValueRollback<bool> filling(FFillingTemplates, true);
    const bool anyView = FillSavedViewList(ViewTemplatesCB, FDB, FViewTemplates, ttTasksView,
                                           LangText(viewsTxtDefaultView), LangText(viewsTxtManage), FTemplateID);
    // The main window merges the View menu's entries: they follow each refill, not the menu.
    ManageViewsMI->setEnabled(anyView);
}

// All entries get their visibility anew on each click, so only the one belonging to the clicked
// link shows and nothing lingers from the previous link.
void TTasksForm::CustomizedLblLinkClick(const QString &Link)
{
    const QString shown = CalendarView::CustomizedMenuEntry(Link);
    for (QAction *entry : CustomizedPM->actions())
        entry->setVisible(entry->objectName() == shown);
    CustomizedPM->popup(QCursor::pos());
}

void TTasksForm::customizedRefreshSideBar()
{
    if (CalendarServices().SideBarPane)
        if (TSyncForm *pane = CalendarServices().SideBarPane())
            pane->UpdateData();
}

void TTasksForm::CustomizedClearMIClick()
{
    FView->SetShowCategories({});
    FView->Store();
    // The view no longer equals the loaded template, so the link to it is dropped before the
    // rebuild refreshes the bar and its list.
    FTemplateID = 0;
    RebuildView(true, false, QString(), false);
    customizedRefreshSideBar();
}

// Returns whether private items are shown now. The flag is read again after the command, so its
// success alone is not enough: the items must really be unhidden. Without the command the answer
// is false.
bool TTasksForm::customizedShowPrivate()
{
    if (!PrivateHiddenInModule[viewsModule])
        return true;
    // Only the main window's command may show them: it asks the password.
    return CalendarServices().ShowPrivateItems && CalendarServices().ShowPrivateItems() &&
           !PrivateHiddenInModule[viewsModule];
}

void TTasksForm::CustomizedShowMIClick()
{
    if (customizedShowPrivate())
        RebuildView(true, false, QString(), false);
}

void TTasksForm::CustomizedShowComplMIClick()
{
    NotesMemExit(nullptr);
    FHideCompleted = false;
    FTemplateID = 0;
    RebuildView(true, false, QString(), false);
}

void TTasksForm::CustomizedClearFilterMIClick()
{
    // The filter row stays on with nothing filtered.
    if (FFilterTemplates)
        FFilterTemplates->DeleteAllTemplates();
    // The list is emptied, not reset, because an existing empty list means a filter row without
    // filters, while a reset one means no row.
    if (FColumnFilters)
        FColumnFilters->clear();
    if (TasksVT)
        TasksVT->header()->viewport()->update();
    RebuildView(true, false, QString(), false);
}

void TTasksForm::ViewTemplatesCBChange(int Index)
{
    // Index is negative when the combo box has no current entry, as after it is cleared.
    if (FFillingTemplates || Index < 0)
        return;
    switch (CalendarView::ViewTemplateChoiceOf(Index, ViewTemplatesCB->itemData(Index).toInt())) {
    case CalendarView::TViewTemplateChoice::None:
        return;
    case CalendarView::TViewTemplateChoice::Manage:
        CustomizedLoadMIClick(nullptr);
        return;
    case CalendarView::TViewTemplateChoice::Load:
        CustomizedLoadMIClick(ViewTemplatesCB);
        return;
    case CalendarView::TViewTemplateChoice::Default:
        break;
    }
    // The default view: the stored default columns, nothing hidden, no categories; the column
    // filters and the tag filter stay.
    customizedShowPrivate();
    // The result of the password request above is not needed: if it is refused, private items stay
    // hidden and the rest of the view still returns to its default.
    if (QStringList *widths = FView->PersistentWidths())
        widths->clear();
    // The shipped layout, then written over the user's own columns.
    FView->SetidParent(DefaultLayout);
    // The parent id decides which layout the fields are read from or written to. Loading must
    // happen under DefaultLayout and storing under 0; swapping the steps would write the user's
    // columns over the default ones.
    FView->Fields().Load();
    FView->SetidParent(0);
    FView->Fields().Store();
    FHideCompleted = false;
    FView->SetShowCategories({});
    FView->Store();
    FTemplateID = 0;
    RebuildView(true, true, QString(), false);
    customizedRefreshSideBar();
    FKeepBarVisible = false;
}

// Without a Sender it opens the management dialog; with one it loads the template chosen in that
// combo box.
void TTasksForm::CustomizedLoadMIClick(QComboBox *Sender)
{
    if (!Sender) {
        ManageViewTemplates(this, ttTasksView);
        // The flag holds the bar open for this one refresh, so it does not vanish right after the
        // dialog; the guard lowers it again at the return.
        FKeepBarVisible = true;
        const auto clear = qScopeGuard([this] { FKeepBarVisible = false; });
        UpdateCustomizedPnl();
        return;
    }
    // Row 0 is the default view, so row 1 is template 0. With two templates, row 3 gives index 2,
    // which is past the end and is ignored.
    const int index = Sender->currentIndex() - 1;
    if (index < 0 || !FViewTemplates || index >= FViewTemplates->Count())
        return;
    const TTemplate *chosen = FViewTemplates->Get(index);
    const CalendarView::TViewTemplateState state = CalendarView::ParseViewTemplate(chosen->Text());
    // Private items show only with the password; refused, they stay hidden.
    if (state.HidePrivate)
        PrivateHiddenInModule[viewsModule] = true;
    else
        customizedShowPrivate();

    // The table's layout as shown now, every column written anew under the view.
    FView->SetidParent(-1);
    // Before the columns are built the header has no layout worth saving, so the view's stored one
    // is left alone.
    if (FTableColumnsBuilt) {
        TViewHeaderLayout layout(*FView);
        SaveHeaderLayout(TasksVT->header(), &layout);
    }
    FView->SetidParent(0);
    // Set before the rebuild, whose refresh of the bar selects the list entry by this number.
    FTemplateID = chosen->idTemplate();
    FHideCompleted = state.HideCompleted;
    FView->SetShowCategoriesText(state.ShowCategories);
    // Empty parts are dropped, so an empty text gives no sort fields instead of one with an empty
    // name.
    FView->SortFields() = state.SortFields.split(u',', Qt::SkipEmptyParts);
    try {
        FView->Fields().LoadFromStr(state.Fields);
    } catch (const EConvertError &) {
        // A column list that is no list: the columns stay as far as it was read.
    }
    Settings::Tasks.InGroups = state.InGroups != 0;
    FView->SetModified(true);
    FView->Store();

    // The old filters go first, whatever the template holds. Without filter lines the stored
    // filter templates are deleted too, so the former filter cannot come back from them.
    FColumnFilters.reset();
    if (FFilterTemplates) {
        if (state.FilterLines.isEmpty()) {
            FFilterTemplates->DeleteAllTemplates();
        } else {
            // The list only comes into existence here and stays empty; the lines themselves are
            // stored in the filter template named "_". This has to be done before the rebuild
            // below.
            FColumnFilters = QStringList();
            TTemplate *filter = FFilterTemplates->FindTemplate(QStringLiteral("_"), true);
            filter->SetTemplateType(ttTasksFilter);
            filter->SetText(state.FilterLines);
            filter->Store(false);
        }
    }
    if (TasksVT)
        TasksVT->header()->viewport()->update();
    // The second argument is true here and for the default view, the two places that replace the
    // columns; the other handlers pass false.
    RebuildView(true, true, QString(), false);
    SaveData();
    if (CalendarServices().PostUsageEvent)
        CalendarServices().PostUsageEvent(QStringLiteral("CustomizedViewLoad"));
}

void TTasksForm::CustomizedPinBtnClick()
{
    TCustomizedViewBar::Of(CustomizedPnl)->TogglePinned();
    // The pin is one of the inputs to the bar's visibility, so this has to follow the toggle.
    UpdateCustomizedPnl();
}

void TTasksForm::CustHideBtnClick()
{
    TCustomizedViewBar::Of(CustomizedPnl)->HideForGood();
}

// Saves the view as it is shown now under a name the user gives. Without a database connection, or
// when the name dialog is cancelled, nothing is changed.
void TTasksForm::CustomizedSaveMIClick()
{
    if (!FDB || !FDB->Connected())
        return;
    QString name;
    if (!AskSavedViewName(this, AskViewNameHook, name))
        return;

    // The widths and order on screen live in the header, so they are written to the view first;
    // the loop below reads them from its fields.
    if (FTableColumnsBuilt) {
        TViewHeaderLayout layout(*FView);
        SaveHeaderLayout(TasksVT->header(), &layout);
    }
    std::vector<CalendarView::TViewTemplateColumn> columns;
    const TFieldList &fields = FView->Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        const TField *f = fields.Get(i);
        // A field without a position takes its place in the list: the third field with Index -1 is
        // saved as 2, while one with Index 5 keeps 5.
        columns.push_back({f->idField(), f->Visible(), f->Width(), f->Index() < 0 ? i : f->Index()});
    }
    CalendarView::TViewTemplateState state;
    state.HideCompleted = FHideCompleted;
    state.HidePrivate = PrivateHiddenInModule[viewsModule];
    state.ShowCategories = FView->ShowCategoriesText();
    state.SortFields = FView->SortFields().join(u',');
    state.Fields = CalendarView::ViewTemplateFieldsText(columns);
    state.InGroups = Settings::Tasks.InGroups ? 1 : 0;
    if (FColumnFilters)
        state.FilterLines = *FColumnFilters;

    // A view saved under a name it already has replaces that one.
    FTemplateID = StoreSavedView(*FDB, FViewTemplates, ttTasksView, name, CalendarView::ViewTemplateText(state));
    // Called directly because saving does not rebuild the view; it refills the list and selects
    // the view just saved by its new number.
    UpdateCustomizedPnl();
}
