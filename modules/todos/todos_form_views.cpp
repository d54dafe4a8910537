// The frame of the to-do window around its tree: the customized-view bar that says why the list
// is narrowed (each reason a link that undoes it) and offers the saved views, the preview's place,
// column layouts given to other lists, the quick-add row switch, the top tool bar's customizing,
// the splitters' painting and the window's colours.

#include "modules/todos/todos_form.h"
#include "modules/todos/todos_services.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/list_header.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/toolbar_layout.h"
#include "app/widgets/tree_view.h"
#include "db/database.h"
#include "items/core/templates.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "modules/calendar/core/view_templates.h"
#include "modules/calendar/editor/saved_view_list.h"
#include "modules/todos/core/todo_column_filter.h"
#include "modules/todos/core/todo_shown_rules.h"
#include "modules/todos/core/todo_view_rules.h"
#include "modules/todos/editor/todo_editor_services.h"
#include "ui/common/customized_view_bar.h"
#include "ui/common/main_window_services.h"
#include "ui/common/templates_dialog.h"
#include "ui/common/toolbar_customizer.h"
#include "ui/common/toolbar_customizer_logic.h"
#include "ui/common/view_header_layout.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>

namespace {

// Index into PrivateHiddenInModule and Options.HideCustomViewBar, and the module number given to
// the customized-view bar.
constexpr int viewsModule = 2; // the to-do module's entry of the per-module flags
constexpr int viewsTxtTitle = 2004;
constexpr int viewsTxtNoView = 1308;
constexpr int viewsTxtManage = 1309;
constexpr int viewsTxtSave = 1303; // "Save as template"
constexpr int viewsTxtClearCategories = 2015;
constexpr int viewsTxtClearFilter = 2016;
constexpr int viewsTxtShowPrivate = 1526;
constexpr int viewsTxtShowCompleted = 1914;
constexpr int viewsTxtPreview = 6263;
constexpr int viewsTxtBelow = 6264;
constexpr int viewsTxtRight = 6265;
constexpr int viewsTxtApplyColumns = 6689; // "Use these columns in"
constexpr int viewsTxtAllLists = 1520;     // "All lists in one tree"
constexpr int viewsTxtQuickAdd = 1670;
constexpr int viewsTxtRemoveFromToolbar = 567;
constexpr int viewsTxtCustomizeToolbar = 544;

// Property of the remove entry: the tool bar item it removes.
const char viewsRemoveItemProperty[] = "toolbarItem";
// Property of the entries of "use these columns in": the entry's number (0 all lists).
const char viewsApplyEntryProperty[] = "applyEntry";

// The light and dark colours of the lists pane (and the quick-filter panel above it).
const QColor viewsListsLight(0xF3, 0xF2, 0xF1);
const QColor viewsListsDark(0x14, 0x14, 0x14);

// Paints a splitter's handles its own way; the handles keep working as before.
class ViewsHandlePainter : public QObject
{
public:
    // The splitter owns the painter, so nobody deletes it by hand. The filter goes only on handles
    // that exist now, so both panes must be in the splitter first. Handle 0 is skipped because
    // QSplitter keeps it hidden.
    ViewsHandlePainter(QSplitter *Splitter, std::function<void(QPainter &, QWidget *)> Paint)
        : QObject(Splitter), m_paint(std::move(Paint))
    {
        for (int i = 1; i < Splitter->count(); ++i)
            if (QWidget *handle = Splitter->handle(i))
                handle->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        // All other events pass on, so dragging still works. Returning true for a paint event
        // keeps the handle from drawing its own look over this one.
        if (Event->type() != QEvent::Paint)
            return false;
        auto *handle = static_cast<QWidget *>(Watched);
        QPainter painter(handle);
        m_paint(painter, handle);
        return true;
    }

private:
    std::function<void(QPainter &, QWidget *)> m_paint;
};

// Private items show only once the main window has the password; true when they show.
bool viewsShowPrivate(const std::function<bool()> &Hook)
{
    if (!PrivateHiddenInModule[viewsModule])
        return true;
    // The hook's yes is not enough: it must also have cleared the module's flag, which is read
    // again after the call. In the path below the flag is cleared here.
    if (Hook)
        return Hook() && !PrivateHiddenInModule[viewsModule];
    const auto &check = MainWindowServices().CheckPassword;
    if (!check || !check(false))
        return false;
    PrivateHiddenInModule[viewsModule] = false;
    return true;
}

bool viewsCanShowPrivate(const std::function<bool()> &Hook)
{
    // Asks only whether there is someone to check the password; it does not start the check.
    return Hook || MainWindowServices().CheckPassword;
}

// The main window fits its search box beside the changed tool bar.
void viewsToolbarChanged(const std::function<void()> &Hook)
{
    if (Hook)
        Hook();
    else if (ToDosServices().ModuleToolbarChanged)
        ToDosServices().ModuleToolbarChanged();
}

} // namespace

void TToDosForm::ReloadSideBar()
{
    // With the hook set the side bar itself is not touched. Otherwise the service and the pane it
    // returns may both be absent, and then nothing happens.
    if (ReloadSideBarHook) {
        ReloadSideBarHook();
        return;
    }
    if (ToDosServices().SideBarPane)
        if (TSyncForm *pane = ToDosServices().SideBarPane())
            pane->UpdateData();
}

// Builds the widgets that the other methods here use, mostly without a null check. Texts and
// colours come last, through viewsLanguageChanged and UpdateColors, because both need the finished
// widgets.
void TToDosForm::setupViews()
{
    // The bar stands over the tree (and the board), under the tool bar.
    MakeCustomizedViewBar(this, viewsModule, ToDosPan);
    if (auto *pane = qobject_cast<QBoxLayout *>(ToDosPan->layout()))
        pane->insertWidget(0, CustomizedPnl);
    // A long label or view name must not widen the tree's pane: beside a preview at the right
    // the pane would squeeze the preview. The label is cut at the right instead.
    CustomizedLbl->setSizePolicy(QSizePolicy::Ignored, CustomizedLbl->sizePolicy().verticalPolicy());
    ViewTemplatesCB->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ViewTemplatesCB->setMinimumContentsLength(12);

    CustomizedPM = new QMenu(this);
    CustomizedPM->setObjectName(QStringLiteral("CustomizedPM"));
    // The entries get a name now and their text later. The names are keys: viewsLanguageChanged
    // finds an entry by its name to set the caption, and CustomizedLblLinkClick shows the one
    // whose name belongs to the clicked link.
    const auto addEntry = [this](const char *Name, void (TToDosForm::*Handler)()) {
        QAction *entry = CustomizedPM->addAction(QString());
        entry->setObjectName(QLatin1String(Name));
        connect(entry, &QAction::triggered, this, Handler);
    };
    addEntry("CustomizedClearMI", &TToDosForm::CustomizedClearMIClick);
    addEntry("CustomizedShowMI", &TToDosForm::CustomizedShowMIClick);
    addEntry("CustomizedShowComplMI", &TToDosForm::CustomizedShowComplMIClick);
    addEntry("CustomizedClearFilterMI", &TToDosForm::CustomizedClearFilterMIClick);

    // The preview's place, from a button at the end of its tab buttons.
    SplitModeBtn = new QToolButton(ToDoTabBtnsPnl);
    SplitModeBtn->setObjectName(QStringLiteral("SplitModeBtn"));
    SplitModeBtn->setAutoRaise(true);
    // A click on the button must not take the keyboard focus from where the user is working.
    SplitModeBtn->setFocusPolicy(Qt::NoFocus);
    SplitModeBtn->setArrowType(Qt::DownArrow);
    SplitModeBtn->setPopupMode(QToolButton::InstantPopup);
    SplitModeBtn->setFixedHeight(ScaleToDPI(24));
    SplitModeMI = new QMenu(SplitModeBtn);
    SplitModeMI->setObjectName(QStringLiteral("SplitModeMI"));
    auto *splitGroup = new QActionGroup(SplitModeMI);
    // The order of the two entries is fixed: below is 0 and right is 1. SplitModeMIPopup,
    // SplitModeClick and viewsLanguageChanged all go by position.
    for (const char *name : {"SplitBelowMI", "SplitRightMI"}) {
        QAction *entry = SplitModeMI->addAction(QString());
        entry->setObjectName(QLatin1String(name));
        entry->setCheckable(true);
        splitGroup->addAction(entry);
        connect(entry, &QAction::triggered, this, [this, entry] { SplitModeClick(entry); });
    }
    connect(SplitModeMI, &QMenu::aboutToShow, this, [this] { SplitModeMIPopup(); });
    SplitModeBtn->setMenu(SplitModeMI);
    if (auto *tabs = qobject_cast<QBoxLayout *>(ToDoTabBtnsPnl->layout()))
        tabs->addWidget(SplitModeBtn);

    // "Use these columns in" at the end of the column header's menu.
    FieldsPM->addSeparator();
    ApplyColumnsToSMI = FieldsPM->addMenu(QString());
    ApplyColumnsToSMI->setObjectName(QStringLiteral("ApplyColumnsToSMI"));
    AllListsMI = ApplyColumnsToSMI->addAction(QString());
    AllListsMI->setObjectName(QStringLiteral("AllListsMI"));
    // Entry number 0 stands for all lists; ApplyColumnsToSMIPopup numbers the single lists from 1.
    AllListsMI->setProperty(viewsApplyEntryProperty, 0);
    connect(AllListsMI, &QAction::triggered, this, [this] { ApplyColumnsClick(AllListsMI); });
    connect(ApplyColumnsToSMI, &QMenu::aboutToShow, this, [this] { ApplyColumnsToSMIPopup(); });

    QuickAddBar = new QAction(this);
    QuickAddBar->setObjectName(QStringLiteral("QuickAddBar"));
    QuickAddBar->setCheckable(true);
    // The tag is the caption's text number negated, here -1670, in the same form as the tool bar
    // commands tagged below.
    SetTag(QuickAddBar, -viewsTxtQuickAdd);
    connect(QuickAddBar, &QAction::triggered, this, [this] { QuickAddBarExecute(); });
    addAction(QuickAddBar);
    if (ToDoViewMI) {
        ToDoViewMI->addAction(QuickAddBar);
        QuickAddBar->setProperty("groupIndex", ToDoViewMI->menuAction()->property("groupIndex"));
    }

    CustToolbarPM = new QMenu(this);
    CustToolbarPM->setObjectName(QStringLiteral("CustToolbarPM"));
    RemoveTBItemMI = CustToolbarPM->addAction(QString());
    RemoveTBItemMI->setObjectName(QStringLiteral("RemoveTBItemMI"));
    connect(RemoveTBItemMI, &QAction::triggered, this, [this] { RemoveTBItemMIClick(); });
    CustToolbarMI = CustToolbarPM->addAction(QString());
    CustToolbarMI->setObjectName(QStringLiteral("CustToolbarMI"));
    connect(CustToolbarMI, &QAction::triggered, this, [this] { CustToolbarMIClick(); });
    TopTB->setContextMenuPolicy(Qt::CustomContextMenu);
    // CustToolbarPMPopup comes first: it decides whether the remove entry shows and which item it
    // stands for before the menu opens.
    connect(TopTB, &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        CustToolbarPMPopup(Pos);
        CustToolbarPM->popup(TopTB->mapToGlobal(Pos));
    });
    // Every command the default layout names is on the bar, so that the customizer's reset finds
    // them all; the user's own layout, else the default one, then arranges them.
    // The layouts know a command by its caption's text number.
    if (ExpandCollapseAll)
        SetTag(ExpandCollapseAll, -527);
    if (Filter)
        SetTag(Filter, -1924);
    for (QAction *command : {ExpandCollapseAll, Filter})
        if (command && !TopTB->actions().contains(command))
            TopTB->addAction(command);
    // An empty order in the settings stands for the default layout.
    ApplyToolbarLayout(TopTB,
                       Settings::ToDos.MainToolbarOrder.isEmpty() ? ToDos::ToDosToolbarDefaultLayout()
                                                                  : Settings::ToDos.MainToolbarOrder,
                       false);
    if (Settings::ToDos.MainToolbarHideText)
        TopTB->setToolButtonStyle(Qt::ToolButtonIconOnly);

    // The tree / preview splitter: the window's colour, a line in the scroll-bar colour along the
    // edge that faces the tree.
    new ViewsHandlePainter(Splitter1, [](QPainter &P, QWidget *Handle) {
        P.fillRect(Handle->rect(), Handle->palette().color(QPalette::Window));
        P.setPen(Handle->palette().color(QPalette::Mid));
        if (Settings::ToDos.SplitVert)
            P.drawLine(0, 0, 0, Handle->height() - 1);
        P.drawLine(0, 0, Handle->width() - 1, 0);
    });
    // The lists pane / to-dos splitter in the lists pane's colour, with its lines.
    new ViewsHandlePainter(MainSplitter, [this](QPainter &P, QWidget *Handle) {
        // The colour is read at each paint, so UpdateColors has only to change the lists pane's
        // palette and repaint the handles.
        P.fillRect(Handle->rect(), ListsVT->viewport()->palette().color(QPalette::Base));
        P.setPen(Handle->palette().color(QPalette::Mid));
        P.drawLine(0, 0, Handle->width() - 1, 0);
        P.drawLine(2, 0, 2, Handle->height() - 1);
    });

    // Every rebuild refills the bar: the filters it reports may have changed.
    connect(this, &TToDosForm::treeRebuilt, this, [this] {
        UpdateCustomizedPnl();
        QuickAddBar->setVisible(!BoardShown());
        QuickAddBar->setChecked(Settings::ToDos.QuickAdd);
    });
    viewsLanguageChanged();
    UpdateColors();
}

void TToDosForm::viewsLanguageChanged()
{
    // Before setupViews has run there is nothing to caption. The menu is the one checked, in place
    // of all the widgets made there.
    if (!CustomizedPM)
        return;
    CustSaveBtn->setText(LangText(viewsTxtSave));
    const std::pair<const char *, int> entries[] = {
        {"CustomizedClearMI", viewsTxtClearCategories},
        {"CustomizedShowMI", viewsTxtShowPrivate},
        {"CustomizedShowComplMI", viewsTxtShowCompleted},
        {"CustomizedClearFilterMI", viewsTxtClearFilter},
    };
    // The result of findChild is used unchecked, so each name here must match one given in
    // setupViews.
    for (const auto &[name, text] : entries)
        CustomizedPM->findChild<QAction *>(QLatin1String(name))->setText(LangText(text));
    SplitModeBtn->setToolTip(LangText(viewsTxtPreview));
    SplitModeBtn->setAccessibleName(LangText(viewsTxtPreview));
    SplitModeMI->actions().at(0)->setText(LangText(viewsTxtBelow));
    SplitModeMI->actions().at(1)->setText(LangText(viewsTxtRight));
    ApplyColumnsToSMI->setTitle(LangText(viewsTxtApplyColumns));
    AllListsMI->setText(LangText(viewsTxtAllLists));
    QuickAddBar->setText(LangText(viewsTxtQuickAdd));
    RemoveTBItemMI->setText(LangText(viewsTxtRemoveFromToolbar));
    CustToolbarMI->setText(LangText(viewsTxtCustomizeToolbar));
    // The bar's label and the fixed entries of its combo box hold translated text too, so they are
    // filled again.
    UpdateCustomizedPnl();
}

// ---- the customized-view bar

namespace {

ToDos::TToDoViewState viewsStateOf(const std::optional<QStringList> &ColumnFilters, const TToDoView &View)
{
    ToDos::TToDoViewState s;
    // The column filters have three states: unset, set but empty, and set with lines. Only the
    // last narrows the list. CustomizedClearFilterMIClick leaves the second, the default view the
    // first.
    s.Filtered = ColumnFilters && !ColumnFilters->isEmpty();
    s.Categories = !View.ShowCategories().isEmpty();
    s.PrivateHidden = PrivateHiddenInModule[viewsModule];
    s.HideCompleted = View.HideCompleted();
    s.QuickFilter = Settings::ToDos.FilterType;
    s.TemplateID = View.TemplateID();
    return s;
}

} // namespace

bool TToDosForm::ViewIsCustomized()
{
    return ToDos::ToDoViewIsCustomized(viewsStateOf(FColumnFilters, *FView));
}

void TToDosForm::UpdateCustomizedPnl()
{
    if (!CustomizedPnl)
        return;
    TCustomizedViewBar *bar = TCustomizedViewBar::Of(CustomizedPnl);
    bar->Refresh(palette());

    // Decided before the label and the combo box are filled, because the template id may drop to 0
    // here and the combo box selects by that id.
    const bool customized = ViewIsCustomized();
    // A saved view no longer matches once nothing is customized. A customized view without one
    // keeps 0 in the view: the bar tells it apart by its reasons, and the view commands that end
    // a saved view write 0 as well.
    if (!customized)
        FView->SetTemplateID(0);
    // isHidden() reads the bar's own flag. isVisible() would also be false while the window itself
    // is not on screen, and the bar would then lose its state.
    CustomizedPnl->setVisible(CalendarView::CustomizedBarVisible(
        !CustomizedPnl->isHidden(), FApplyingViewTemplate, Settings::Options.HideCustomViewBar[viewsModule],
        bar->Pinned(), customized));

    std::vector<std::pair<QString, QString>> links;
    // The link set here comes back to CustomizedLblLinkClick when the user clicks that reason in
    // the label.
    for (const ToDos::TToDoViewReason &reason : ToDos::ToDoViewReasons(viewsStateOf(FColumnFilters, *FView)))
        links.emplace_back(reason.Link, LangText(reason.Text));
    bar->SetLabelHtml(CalendarView::CustomizedLabelHtml(LangText(viewsTxtTitle), links));

    // Filling the combo box can change its current entry. While the flag is set,
    // ViewTemplatesCBChange ignores that, so a refill does not load a view; the rollback restores
    // the old value on every way out.
    const QScopedValueRollback<bool> filling(FFillingTemplates, true);
    FillSavedViewList(ViewTemplatesCB, FDB, FViewTemplates, ttToDosView, LangText(viewsTxtNoView),
                      LangText(viewsTxtManage), FView->TemplateID());
    // The board has no columns for a saved view to lay out.
    ViewTemplatesCB->setVisible(!BoardShown());
}

void TToDosForm::CustomizedLblLinkClick(const QString &Link)
{
    // One menu serves all the reasons: the entry that undoes the clicked one stays visible and the
    // rest are hidden.
    const QString shown = CalendarView::CustomizedMenuEntry(Link);
    for (QAction *entry : CustomizedPM->actions())
        entry->setVisible(entry->objectName() == shown);
    // Private items show only through the main window, which asks the password.
    CustomizedPM->findChild<QAction *>(QStringLiteral("CustomizedShowMI"))
        ->setEnabled(viewsCanShowPrivate(ShowPrivateItemsHook));
    CustomizedPM->popup(QCursor::pos());
}

void TToDosForm::CustomizedClearMIClick()
{
    // An empty category list means that the view is not narrowed by category.
    FView->SetShowCategories({});
    FView->Store();
    RebuildTree(false, QString());
}

void TToDosForm::CustomizedShowMIClick()
{
    // The tree is rebuilt only if private items were hidden and now show; a refused password
    // changes nothing.
    if (PrivateHiddenInModule[viewsModule] && viewsShowPrivate(ShowPrivateItemsHook))
        RebuildTree(false, QString());
}

// HideComplMIClick is a toggle, so it runs only while completed to-dos are hidden. Without the
// test, a call with nothing hidden would hide them.
void TToDosForm::CustomizedShowComplMIClick()
{
    // The view's command: a view that hides nothing any more is no saved view either.
    if (FView->HideCompleted())
        HideComplMIClick();
}

void TToDosForm::CustomizedClearFilterMIClick()
{
    if (FFilterTemplates) {
        FFilterTemplates->Load(ttToDosFilter);
        // Takes the first template each time because the list shrinks as it goes. The loop ends
        // only because DeleteTemplate takes the entry out of this list.
        while (FFilterTemplates->Count() > 0)
            FFilterTemplates->DeleteTemplate(FFilterTemplates->Get(0)->idTemplate(), false);
    }
    // Filtering stays on, with nothing filtered.
    if (FColumnFilters)
        FColumnFilters->clear();
    ToDosVT->header()->viewport()->update();
    RebuildTree(false, QString());
    ReloadSideBar();
}

void TToDosForm::CustHideBtnClick()
{
    TCustomizedViewBar::Of(CustomizedPnl)->HideForGood();
}

void TToDosForm::CustomizedPinBtnClick()
{
    TCustomizedViewBar::Of(CustomizedPnl)->TogglePinned();
    // The pin is one of the inputs to the bar's visibility, so that is worked out again.
    UpdateCustomizedPnl();
}

void TToDosForm::ViewTemplatesCBChange(int Index)
{
    // Skips changes made by a refill, and the -1 that QComboBox reports when no entry is current.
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
    // Only the default choice gets here; the others have returned from the switch.
    NotesMemExit(this);
    // Back to the columns shown before a saved view was applied, nothing narrowed.
    if (QStringList *widths = FView->PersistentWidths())
        widths->clear();
    // Container -1 holds the columns that CustomizedLoadMIClick put aside before applying a saved
    // view. They are read from there and, with the list's own id back in place, stored as its
    // columns.
    const qint64 container = FView->idParent();
    FView->SetidParent(-1);
    FView->Fields().Load();
    FView->SetidParent(container);
    FView->Fields().Store();
    ToDoFieldsDirty = true;
    // Unset, not just emptied: column filtering is off afterwards, unlike after the bar's link for
    // clearing the filter.
    FColumnFilters.reset();
    if (FFilterTemplates) {
        FFilterTemplates->Load(ttToDosFilter);
        while (FFilterTemplates->Count() > 0)
            FFilterTemplates->DeleteTemplate(FFilterTemplates->Get(0)->idTemplate(), false);
    }
    FView->SetHideCompleted(false);
    FView->SetShowCategories({});
    // The answer is not needed: if the password is refused, private items stay hidden and the rest
    // of the reset still goes through.
    viewsShowPrivate(ShowPrivateItemsHook);
    // Set before Store, so that the view is kept without a saved view.
    FView->SetTemplateID(0);
    FView->Store();
    RebuildTree(true, QString());
}

// A null sender opens the dialog that manages the saved views; the combo box as sender applies its
// current entry.
void TToDosForm::CustomizedLoadMIClick(QComboBox *Sender)
{
    if (!Sender) {
        // The guard clears the flag only when the function returns, so UpdateCustomizedPnl below
        // still sees it set and passes it to the rule for the bar's visibility.
        FApplyingViewTemplate = true;
        const auto clear = qScopeGuard([this] { FApplyingViewTemplate = false; });
        if (ManageViewTemplatesHook)
            ManageViewTemplatesHook();
        else
            ManageViewTemplates(this, ttToDosView);
        UpdateCustomizedPnl();
        return;
    }
    // Entry 0 is the one for no view, so the saved views start at 1: entry 3 is template 2. Entry
    // 0 gives -1 and is refused, as is a number past the last template.
    const int index = Sender->currentIndex() - 1;
    if (index < 0 || !FViewTemplates || index >= FViewTemplates->Count())
        return;
    NotesMemExit(this);
    FApplyingViewTemplate = true;
    const auto clear = qScopeGuard([this] { FApplyingViewTemplate = false; });
    const TTemplate *chosen = FViewTemplates->Get(index);
    const ToDos::TToDoSavedView saved = ToDos::ParseToDoSavedView(chosen->Text());

    // The columns as shown now are kept for going back to them.
    const qint64 container = FView->idParent();
    // The id is switched to -1 just for this save, to the place where the default choice looks for
    // the columns. It must be back before the Store further down, or the saved view's columns
    // would overwrite the ones kept.
    FView->SetidParent(-1);
    // With columns in the header its live widths and order are saved; without any, the view is
    // stored as it is.
    if (!FColumnFields.empty()) {
        TViewHeaderLayout layout(*FView);
        SaveHeaderLayout(ToDosVT->header(), &layout);
    } else {
        FView->Store();
    }
    FView->SetidParent(container);

    FView->SetTemplateID(chosen->idTemplate());
    FView->SetHideCompleted(saved.HideCompleted);
    FView->SetShowCategoriesText(saved.ShowCategories);
    // The reverse of the join in CustomizedSaveMIClick. Skipping empty parts turns an empty text
    // into an empty list, not into a list with one empty name.
    FView->SortFields() = saved.SortFields.split(u',', Qt::SkipEmptyParts);
    // A saved view without a date mode leaves the current one in place.
    if (saved.DateMode)
        FView->SetDateMode(*saved.DateMode);
    // Private items show only with the password; refused, they stay hidden.
    if (saved.HidePrivate)
        PrivateHiddenInModule[viewsModule] = true;
    else
        viewsShowPrivate(ShowPrivateItemsHook);
    try {
        FView->Fields().LoadFromStr(saved.Fields);
    } catch (const EConvertError &) {
        // A column list that is no list: the columns stay as far as it was read.
    }
    // The columns just read from the text are marked as changed before Store, so that they are
    // written as the list's own.
    FView->Fields().SetAllModified(true);
    FView->SetModified(true);
    FView->Store();
    ToDoFieldsDirty = true;

    // The saved view's column filter replaces every list's.
    FColumnFilters.reset();
    if (FFilterTemplates) {
        FFilterTemplates->Load(ttToDosFilter);
        while (FFilterTemplates->Count() > 0)
            FFilterTemplates->DeleteTemplate(FFilterTemplates->Get(0)->idTemplate(), false);
        // Without filter lines the filter stays unset. Otherwise it is switched on as an empty
        // list, and the lines go into the template stored here under the name for 0.
        if (!saved.FilterLines.isEmpty()) {
            FColumnFilters = QStringList();
            TTemplate *filter = FFilterTemplates->FindTemplate(ToDos::ColumnFilterTemplateName(0), true);
            filter->SetTemplateType(ttToDosFilter);
            filter->SetText(saved.FilterLines);
            filter->Store(false);
        }
    }
    ToDosVT->header()->viewport()->update();
    RebuildTree(true, QString());
    SaveData();
    if (UsageEventHook)
        UsageEventHook(QStringLiteral("CustomizedViewLoad"));
    else if (ToDoEditorServices().PostUsageEvent)
        ToDoEditorServices().PostUsageEvent(QStringLiteral("CustomizedViewLoad"), QString());
}

void TToDosForm::CustomizedSaveMIClick()
{
    // A saved view is kept in the database, so without a connection the user is not even asked for
    // a name.
    if (!FDB || !FDB->Connected())
        return;
    QString name;
    if (!AskSavedViewName(this, AskViewNameHook, name))
        return;

    // Brings the header's current state into the view's fields first, because the loop below reads
    // visibility and width from the fields.
    if (!FColumnFields.empty()) {
        TViewHeaderLayout layout(*FView);
        SaveHeaderLayout(ToDosVT->header(), &layout);
    }
    std::vector<CalendarView::TViewTemplateColumn> columns;
    const TFieldList &fields = FView->Fields();
    QHeaderView *header = ToDosVT->header();
    for (int i = 0; i < fields.Count(); ++i) {
        const TField *f = fields.Get(i);
        // The position on screen comes from the header if it has that section, else from the
        // field's own index, else from its place in the list. With 3 sections, field 4 with index
        // -1 gets position 4.
        const int at = i < header->count() ? header->visualIndex(i) : (f->Index() < 0 ? i : f->Index());
        columns.push_back({f->idField(), f->Visible(), f->Width(), at});
    }
    ToDos::TToDoSavedView saved;
    saved.HideCompleted = FView->HideCompleted();
    saved.HidePrivate = PrivateHiddenInModule[viewsModule];
    saved.ShowCategories = FView->ShowCategoriesText();
    saved.SortFields = FView->SortFields().join(u',');
    saved.Fields = CalendarView::ViewTemplateFieldsText(columns);
    saved.DateMode = FView->DateMode();
    // With the filter unset the lines stay empty, which CustomizedLoadMIClick takes as a view
    // without a column filter.
    if (FColumnFilters)
        saved.FilterLines = *FColumnFilters;

    // The id of the stored view becomes the current one, so that the refill of the combo box below
    // can select it.
    FView->SetTemplateID(
        StoreSavedView(*FDB, FViewTemplates, ttToDosView, name, ToDos::ToDoSavedViewText(saved)));
    FView->Store();
    UpdateCustomizedPnl();
}

// ---- layout commands

void TToDosForm::SplitModeMIPopup()
{
    const QList<QAction *> entries = SplitModeMI->actions();
    // Ticks by position: with SplitVert on, entry 1 (right) is ticked, otherwise entry 0 (below).
    for (int i = 0; i < entries.size(); ++i)
        entries[i]->setChecked(i == (Settings::ToDos.SplitVert ? 1 : 0));
}

void TToDosForm::SplitModeClick(QAction *Entry)
{
    const int index = int(SplitModeMI->actions().indexOf(Entry));
    if (index < 0)
        return;
    // The second entry, at index 1, sets SplitVert. The handle is repainted below because its
    // painter draws an extra line when SplitVert is on.
    Settings::ToDos.SplitVert = index == 1;
    ApplyPreviewPosition();
    if (QSplitterHandle *handle = Splitter1->handle(1))
        handle->update();
}

namespace {

// The container of the columns shown: the focused list's, the all-lists view's (0) while that shows.
qint64 viewsFocusedContainer(const TToDosForm &Form)
{
    return Form.View().ViewMode() == ToDos::tvmAllLists ? 0 : Form.FocusedListID();
}

} // namespace

void TToDosForm::ApplyColumnsToSMIPopup()
{
    // actions() returns a list of its own, so entries can be removed while the loop runs. The
    // fixed entry for all lists stays; the others are made anew from the current lists.
    for (QAction *entry : ApplyColumnsToSMI->actions())
        if (entry != AllListsMI) {
            ApplyColumnsToSMI->removeAction(entry);
            entry->deleteLater();
        }
    QList<qint64> ids;
    for (int i = 0; i < FLists->Count(); ++i)
        ids << FLists->Items(i)->idTree();
    const QList<qint64> others = ToDos::ApplyColumnsMenuLists(viewsFocusedContainer(*this), ids);
    for (int i = 0; i < others.size(); ++i) {
        QString name;
        for (int l = 0; l < FLists->Count(); ++l)
            if (FLists->Items(l)->idTree() == others.at(i))
                name = FLists->Items(l)->Name();
        QAction *entry = ApplyColumnsToSMI->addAction(name);
        // The number is a place in the menu, not a list id: the second list offered gets 2.
        // ApplyColumnsClick turns it back into a list from the focused container and the ids, so
        // both methods must collect the ids in the same order.
        entry->setProperty(viewsApplyEntryProperty, i + 1);
        connect(entry, &QAction::triggered, this, [this, entry] { ApplyColumnsClick(entry); });
    }
    AllListsMI->setEnabled(!FColumnFields.empty());
}

void TToDosForm::ApplyColumnsClick(QAction *Entry)
{
    // Without columns in the header there is no layout to hand on.
    if (!Entry || FColumnFields.empty())
        return;
    QList<qint64> ids;
    for (int i = 0; i < FLists->Count(); ++i)
        ids << FLists->Items(i)->idTree();
    // The current view is the one source for all targets; each target gets a stored layout over a
    // new view of its own, so the view on screen is not switched to another container.
    const TViewHeaderLayout live(*FView);
    for (qint64 container : ToDos::ApplyColumnsTargets(Entry->property(viewsApplyEntryProperty).toInt(),
                                                       viewsFocusedContainer(*this), ids))
        StoreHeaderToView(ToDosVT->header(),
                          std::make_unique<TStoredViewHeaderLayout>(
                              std::make_unique<TToDoView>(FDB, TToDoView::ModuleView)),
                          &live, container);
}

void TToDosForm::QuickAddBarExecute()
{
    // The setting leads and the tick follows it, so both agree even when the command runs without
    // a click.
    Settings::ToDos.QuickAdd = !Settings::ToDos.QuickAdd;
    QuickAddBar->setChecked(Settings::ToDos.QuickAdd);
    RebuildTree(false, QString());
}

// ---- the top tool bar

void TToDosForm::CustToolbarPMPopup(QPoint Pos)
{
    // Clears what the last popup left, so that the remove entry cannot act on an item clicked
    // earlier.
    RemoveTBItemMI->setVisible(false);
    RemoveTBItemMI->setProperty(viewsRemoveItemProperty, QVariant());
    QAction *under = TopTB->actionAt(Pos);
    // A click beside the items gives -1. The rule then decides from the position, and from whether
    // it is a separator, if the item may be removed.
    const int index = under ? int(TopTB->actions().indexOf(under)) : -1;
    if (!ToDos::ToDosToolbarItemRemovable(index, index >= 0 && TToolbarActions(TopTB).isSeparator(index)))
        return;
    // Kept as a QObject pointer, the type that RemoveTBItemMIClick reads back and casts to
    // QAction.
    RemoveTBItemMI->setProperty(viewsRemoveItemProperty, QVariant::fromValue(static_cast<QObject *>(under)));
    RemoveTBItemMI->setVisible(true);
}

void TToDosForm::RemoveTBItemMIClick()
{
    auto *item =
        qobject_cast<QAction *>(RemoveTBItemMI->property(viewsRemoveItemProperty).value<QObject *>());
    // The settings and the main window hear of the change only if an item was really removed.
    if (!RemoveToolbarItem(TopTB, item))
        return;
    Settings::ToDos.MainToolbarOrder =
        ToolbarLayoutSetting(ToolbarLayoutText(TopTB), ToDos::ToDosToolbarDefaultLayout());
    viewsToolbarChanged(ToolbarChangedHook);
}

void TToDosForm::CustToolbarMIClick()
{
    // The customizer changes this copy, so cancelling leaves the setting as it was.
    bool hideText = Settings::ToDos.MainToolbarHideText;
    const QString defaultLayout = ToDos::ToDosToolbarDefaultLayout();
    const bool confirmed = CustomizeToolbarHook ? CustomizeToolbarHook(TopTB, defaultLayout, hideText)
                                                : ShowToolbarCustomizer(TopTB, defaultLayout, hideText);
    if (!confirmed)
        return;
    Settings::ToDos.MainToolbarHideText = hideText;
    TopTB->setToolButtonStyle(hideText ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    Settings::ToDos.MainToolbarOrder = ToolbarLayoutSetting(ToolbarLayoutText(TopTB), defaultLayout);
    viewsToolbarChanged(ToolbarChangedHook);
}

// ---- colours

void TToDosForm::UpdateColors()
{
    const bool dark = UseDarkTheme();
    const QColor lists = dark ? viewsListsDark : viewsListsLight;
    for (QWidget *w : {static_cast<QWidget *>(ListsVT), static_cast<QWidget *>(ListsVT->viewport())}) {
        // Starting from the widget's own palette keeps its other colours, such as the text. The
        // view and its viewport are both set, so neither keeps the colour of the former theme.
        QPalette palette = w->palette();
        palette.setColor(QPalette::Base, lists);
        palette.setColor(QPalette::Window, lists);
        w->setPalette(palette);
    }
    if (FilterPan) {
        QPalette palette = FilterPan->palette();
        palette.setColor(QPalette::Window, lists);
        palette.setColor(QPalette::Base, lists);
        FilterPan->setPalette(palette);
        // A plain widget does not paint its background by itself; without this the new window
        // colour would not show.
        FilterPan->setAutoFillBackground(true);
        if (FilterVT) {
            FilterVT->setPalette(palette);
            FilterVT->viewport()->setPalette(palette);
        }
    }
    if (CustomizedPnl)
        TCustomizedViewBar::Of(CustomizedPnl)->Refresh(palette());
    MainSplitter->update();
    // The handles take their colour from the lists pane when they paint, so after a change of
    // theme they need a repaint of their own.
    for (int i = 1; i < MainSplitter->count(); ++i)
        if (QSplitterHandle *handle = MainSplitter->handle(i))
            handle->update();
}
