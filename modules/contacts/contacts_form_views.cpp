// The contacts window's view commands: the View menu the main window merges into its own (the
// bars, the counts, the column filter, the split modes, the groups' sort, the column and toolbar
// customizing), the list header's column menu and the groups tree's sort menu.

#include "modules/contacts/contacts_form.h"

#include "modules/contacts/contact_tree_rows.h"
#include "modules/contacts/core/contact_view_rules.h"
#include "modules/contacts/groups_tree_rows.h"
#include "modules/contacts/core/groups_tree_rules.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "app/widgets/list_header.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/menu_shortcuts.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/core/accounts.h"
#include "items/modules/contacts.h"
#include "items/views/contact_views.h"
#include "items/views/tree_views.h"
#include "ui/common/column_chooser.h"
#include "ui/common/view_header_layout.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>

namespace {

// Numbers of the texts in the language files. Most menus and entries carry theirs negated in the
// tag, and viewsLanguageChanged turns the sign back to look the text up.
enum : int {
    vwsTxtView = 2306,
    vwsTxtHideGroups = 1511,
    vwsTxtShowCounts = 14891,
    vwsTxtQuickFilterBar = 2019,
    vwsTxtQuickAddRow = 1670,
    vwsTxtPreview = 2906,
    vwsTxtBelow = 14895,
    vwsTxtRight = 14896,
    vwsTxtRightCard = 14893,
    vwsTxtSortGroups = 14892,
    vwsTxtByName = 405,
    vwsTxtByChange = 406,
    vwsTxtByCreation = 2801,
    vwsTxtManualOrder = 533,
    vwsTxtCustomizeColumns = 350,
    vwsTxtCustomizeToolbar = 544,
    vwsTxtNoFitting = 355,
    vwsTxtResetColumns = 57,
    vwsTxtApplyColumns = 6689,
    vwsTxtAllGroups = 14894,
    vwsTxtContacts = 237,
    vwsTxtCollected = 207,
};

// The main window merges a module's menus by group: (module + 1) × 256 + the menu's position; the
// View menu stands at position 2.
constexpr int vwsViewMenuGroup = (4 + 1) * 256 + 2;
// The user's shortcut command of the hide-groups switch.
constexpr int vwsHideGroupShortcut = 601;
// The entries of "use these columns in" carry the parent id their columns go to.
const char vwsApplyTarget[] = "applyTarget";

// The position in this array is the entry's index in the split menu, so it must keep step with
// modeNames in setupViewMenu.
const int vwsSplitTexts[] = {vwsTxtBelow, vwsTxtRight, vwsTxtRightCard};
// In the order of entryNames in makeSortMenu; the same index reaches GroupSortClick.
const int vwsGroupSortTexts[] = {vwsTxtByName, vwsTxtByChange, vwsTxtByCreation, vwsTxtManualOrder};

// Gives the action the menu's own group before adding it, so the menu's groupIndex has to be set
// before the first call.
QAction *vwsViewEntry(QMenu *Menu, QAction *Action)
{
    Action->setProperty("groupIndex", Menu->menuAction()->property("groupIndex"));
    Menu->addAction(Action);
    return Action;
}

} // namespace

// The order matters: setupViewMenu puts FilterAction into its menu and makes CustToolbarMI, which
// setupToolbar then adds to the toolbar's menu. The last two calls bring the window and the checks
// in line with the stored settings.
void TContactsForm::setupViews()
{
    setupSearch();
    setupViewMenu();
    setupFieldsMenu();
    setupToolbar();
    // The states follow the refreshes and the focus once the events of a change have run.
    FViewCommandsTimer = new QTimer(this);
    // Starting a running timer restarts it, so several refreshes in a row end in one update.
    FViewCommandsTimer->setSingleShot(true);
    FViewCommandsTimer->setInterval(0);
    connect(FViewCommandsTimer, &QTimer::timeout, this, [this] { UpdateViewCommands(); });
    connect(this, &TContactsForm::contactsRefreshed, FViewCommandsTimer, qOverload<>(&QTimer::start));
    // False applies the stored setting without flipping it.
    HideGrSBClick(false);
    UpdateViewCommands();
}

void TContactsForm::setupViewMenu()
{
    // Makes a checkable command whose handler flips a setting. Qt has already toggled the check by
    // the time triggered arrives; UpdateViewCommands then sets it from the settings, so the two
    // cannot drift apart. Setting a check from code does not emit triggered, so this does not
    // loop.
    const auto makeAction = [this](const char *Name, int Text, void (TContactsForm::*Handler)()) {
        QAction *action = AddWindowCommand(this, Name, Text);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, Handler] {
            (this->*Handler)();
            UpdateViewCommands();
        });
        return action;
    };
    // Made apart from the others because its handler takes an argument, which the lambda's handler
    // type does not allow.
    HideGroup = AddWindowCommand(this, "HideGroup", vwsTxtHideGroups);
    HideGroup->setCheckable(true);
    connect(HideGroup, &QAction::triggered, this, [this] { HideGrSBClick(true); });
    ShowNumber = makeAction("ShowNumber", vwsTxtShowCounts, &TContactsForm::ShowNumberExecute);
    QFBar = makeAction("QFBar", vwsTxtQuickFilterBar, &TContactsForm::QFBarExecute);
    QuickAddBar = makeAction("QuickAddBar", vwsTxtQuickAddRow, &TContactsForm::QuickAddBarExecute);

    ViewMI = ModuleMenuBar()->addMenu(QString());
    ViewMI->setObjectName(QStringLiteral("ViewMI"));
    SetTag(ViewMI, -vwsTxtView);
    // The value is (4 + 1) × 256 + 2 = 1282. It must stand before the first vwsViewEntry, which
    // copies it to the entries.
    ViewMI->menuAction()->setProperty("groupIndex", vwsViewMenuGroup);
    connect(ViewMI, &QMenu::aboutToShow, this, [this] { UpdateViewCommands(); });
    if (ViewLetters)
        vwsViewEntry(ViewMI, ViewLetters);
    for (QAction *action : {HideGroup, ShowNumber, QFBar, QuickAddBar, FilterAction})
        vwsViewEntry(ViewMI, action);
    vwsViewEntry(ViewMI, new QAction(ViewMI))->setSeparator(true);

    SplitModeMI = new QMenu(ViewMI);
    SplitModeMI->setObjectName(QStringLiteral("SplitModeMI"));
    SetTag(SplitModeMI, -vwsTxtPreview);
    // An action group is exclusive by default, so one mode at a time shows as checked.
    auto *modes = new QActionGroup(SplitModeMI);
    const char *modeNames[] = {"TBXItem22", "TBXItem23", "TBXItem8"};
    for (int i = 0; i < 3; ++i) {
        QAction *entry = SplitModeMI->addAction(QString());
        entry->setObjectName(QLatin1String(modeNames[i]));
        entry->setCheckable(true);
        SetTag(entry, -vwsSplitTexts[i]);
        modes->addAction(entry);
        // Passes the entry's index, not the stored mode; SplitModeClick translates it.
        connect(entry, &QAction::triggered, this, [this, i] { SplitModeClick(i); });
    }
    connect(SplitModeMI, &QMenu::aboutToShow, this, [this] { SplitModeMIPopup(); });
    vwsViewEntry(ViewMI, SplitModeMI->menuAction());

    // The groups' sort, here and in the groups tree's menu.
    const auto makeSortMenu = [this](QWidget *Parent, const char *Name) {
        auto *menu = new QMenu(Parent);
        menu->setObjectName(QLatin1String(Name));
        SetTag(menu, -vwsTxtSortGroups);
        auto *group = new QActionGroup(menu);
        const char *entryNames[] = {"SortNameMI", "SortModifMI", "SortCreatMI", "SortCustomMI"};
        for (int i = 0; i < 4; ++i) {
            QAction *entry = menu->addAction(QString());
            entry->setObjectName(QLatin1String(entryNames[i]));
            entry->setCheckable(true);
            group->addAction(entry);
            connect(entry, &QAction::triggered, this, [this, i] { GroupSortClick(i); });
        }
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { SortTBXMIPopup(menu); });
        return menu;
    };
    SortTBXMI = makeSortMenu(ViewMI, "SortTBXMI");
    vwsViewEntry(ViewMI, SortTBXMI->menuAction());
    // Without a groups menu GrSortMI is not made, which is why viewsLanguageChanged tests its
    // menus for null.
    if (GroupPM) {
        GrSortMI = makeSortMenu(GroupPM, "GrSortMI");
        GroupPM->addMenu(GrSortMI);
    }
    vwsViewEntry(ViewMI, new QAction(ViewMI))->setSeparator(true);

    ContCustMI = vwsViewEntry(ViewMI, new QAction(ViewMI));
    ContCustMI->setObjectName(QStringLiteral("ContCustMI"));
    SetTag(ContCustMI, -vwsTxtCustomizeColumns);
    connect(ContCustMI, &QAction::triggered, this, [this] { ContCustMIClick(); });
    // This same action also stands in the toolbar's context menu.
    CustToolbarMI = vwsViewEntry(ViewMI, new QAction(ViewMI));
    CustToolbarMI->setObjectName(QStringLiteral("CustToolbarMI"));
    SetTag(CustToolbarMI, -vwsTxtCustomizeToolbar);
    connect(CustToolbarMI, &QAction::triggered, this, [this] { CustToolbarMIClick(); });
}

// Builds the fixed part of the column menu. The columns and the target rows change with the view
// and the tree, so FieldsPMPopup fills them in at each opening.
void TContactsForm::setupFieldsMenu()
{
    FieldsPM = new QMenu(this);
    FieldsPM->setObjectName(QStringLiteral("FieldsPM"));
    FieldsPM->addSeparator();
    FieldsPreventMI = FieldsPM->addAction(QString());
    FieldsPreventMI->setObjectName(QStringLiteral("FieldsPreventMI"));
    FieldsPreventMI->setCheckable(true);
    SetTag(FieldsPreventMI, -vwsTxtNoFitting);
    connect(FieldsPreventMI, &QAction::triggered, this, [this] { FieldsPreventMIClick(); });
    FieldsResetMI = FieldsPM->addAction(QString());
    FieldsResetMI->setObjectName(QStringLiteral("FieldsResetMI"));
    SetTag(FieldsResetMI, -vwsTxtResetColumns);
    connect(FieldsResetMI, &QAction::triggered, this, [this] { FieldsResetMIClick(); });
    FieldsCustMI = FieldsPM->addAction(QString());
    FieldsCustMI->setObjectName(QStringLiteral("FieldsCustMI"));
    SetTag(FieldsCustMI, -vwsTxtCustomizeColumns);
    connect(FieldsCustMI, &QAction::triggered, this, [this] { ContCustMIClick(); });
    FieldsPM->addSeparator();
    ApplyColumnsToSMI = FieldsPM->addMenu(QString());
    ApplyColumnsToSMI->setObjectName(QStringLiteral("ApplyColumnsToSMI"));
    SetTag(ApplyColumnsToSMI, -vwsTxtApplyColumns);
    // This entry and the separator after it are the submenu's first two actions. FieldsPMPopup
    // deletes everything from index 2 on, so another fixed entry here means changing that index
    // too.
    AllGroupsMI = ApplyColumnsToSMI->addAction(QString());
    AllGroupsMI->setObjectName(QStringLiteral("AllGroupsMI"));
    SetTag(AllGroupsMI, -vwsTxtAllGroups);
    connect(AllGroupsMI, &QAction::triggered, this, [this] { ApplyColumnsClick(AllGroupsMI); });
    ApplyColumnsToSMI->addSeparator();
    connect(FieldsPM, &QMenu::aboutToShow, this, [this] { FieldsPMPopup(); });
    QHeaderView *header = ContactsVT->header();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the position in its viewport's coordinates, so the viewport does the
    // mapping.
    connect(header, &QHeaderView::customContextMenuRequested, this,
            [this, header](const QPoint &Pos) { FieldsPM->popup(header->viewport()->mapToGlobal(Pos)); });
}

// Sets the texts that do not wait for a menu to open; the sort entries get theirs in
// SortTBXMIPopup. Does nothing before setupViewMenu has run.
void TContactsForm::viewsLanguageChanged()
{
    if (!ViewMI)
        return;
    ViewMI->setTitle(LangText(vwsTxtView));
    for (QMenu *menu : {SplitModeMI, SortTBXMI, GrSortMI, ApplyColumnsToSMI})
        if (menu)
            menu->setTitle(LangText(-Tag(menu)));
    for (QAction *action :
         {ContCustMI, CustToolbarMI, FieldsPreventMI, FieldsResetMI, FieldsCustMI, AllGroupsMI})
        action->setText(LangText(-Tag(action)));
    for (QAction *entry : SplitModeMI->actions())
        entry->setText(LangText(-Tag(entry)));
    // The shortcut is looked up again along with the texts.
    HideGroup->setShortcut(ShortCutToKeySequence(LookupShortcut(vwsHideGroupShortcut, true)));
}

// Copies the settings into the checks, never the other way round, so it can run at any time.
// Before the View menu exists it does nothing.
void TContactsForm::UpdateViewCommands()
{
    if (!ViewMI)
        return;
    const bool newCard = Settings::Contacts.VerticalSplit2 == 3;
    HideGroup->setChecked(Settings::Contacts.HideGroups);
    ShowNumber->setChecked(Settings::Contacts.ShowCount);
    // The quick filters show only over the two-line list of the new-style card.
    QFBar->setEnabled(newCard);
    // In the other modes the check is off but ShowQFBar keeps its value, so the user's choice is
    // back with the new card.
    QFBar->setChecked(newCard && Settings::Contacts.ShowQFBar);
    QuickAddBar->setChecked(Settings::Contacts.QuickAdd);
    FilterUpdate();
}

// True comes from the command and flips the setting first; false only shows what is stored.
void TContactsForm::HideGrSBClick(bool FromControl)
{
    if (FromControl)
        Settings::Contacts.HideGroups = !Settings::Contacts.HideGroups;
    HideGroup->setChecked(Settings::Contacts.HideGroups);
    GroupsVT->setVisible(!Settings::Contacts.HideGroups);
}

void TContactsForm::ShowNumberExecute()
{
    Settings::Contacts.ShowCount = !Settings::Contacts.ShowCount;
    // Drops the counts kept so far, so the repaint does not draw from them. The rows stay the
    // same, so no reload is needed.
    FGroupCounts.clear();
    GroupsVT->viewport()->update();
}

void TContactsForm::QFBarExecute()
{
    Settings::Contacts.ShowQFBar = !Settings::Contacts.ShowQFBar;
    ApplySplitMode();
    // Called directly, because a bar whose width stays the same gets no resize event to start the
    // fitting.
    QuickFilterTBResize();
}

void TContactsForm::QuickAddBarExecute()
{
    Settings::Contacts.QuickAdd = !Settings::Contacts.QuickAdd;
    // The selection is read before the refresh starts and handed to it.
    RefreshContacts(GetSelectionOrCurrent(false));
}

void TContactsForm::SplitModeMIPopup()
{
    const QList<QAction *> entries = SplitModeMI->actions();
    // The stored mode is not the entry's index, so it is translated before the comparison.
    const int checked = Contacts::SplitModeEntry(Settings::Contacts.VerticalSplit2);
    for (int i = 0; i < entries.size(); ++i)
        entries[i]->setChecked(i == checked);
}

void TContactsForm::SplitModeClick(int Entry)
{
    // The pane sizes belong to the mode being left, so they are saved before the setting changes.
    savePaneSizes();
    Settings::Contacts.VerticalSplit2 = Contacts::SplitModeOfEntry(Entry);
    // Holds the list's painting back through the new layout, the refresh and the row heights, so
    // no half-finished state shows. The heights come last because they are worked out for the
    // refreshed rows.
    ContactsVT->setUpdatesEnabled(false);
    ApplySplitMode();
    RefreshContacts(GetSelectionOrCurrent(false));
    RecalcNodeHeights(ContactsVT);
    ContactsVT->setUpdatesEnabled(true);
    UpdateViewCommands();
}

// Serves both sort menus, which is why the menu comes as a parameter. Captions are looked up at
// each opening and so follow the language.
void TContactsForm::SortTBXMIPopup(QMenu *Menu)
{
    QStringList captions;
    for (int text : vwsGroupSortTexts)
        captions << LangText(text);
    const QList<Contacts::TSortEntry> entries = Contacts::GroupSortEntries(FGroupView->SortField(), captions);
    const QList<QAction *> actions = Menu->actions();
    // Stops at the shorter of the two lists.
    for (int i = 0; i < actions.size() && i < entries.size(); ++i) {
        actions[i]->setText(entries.at(i).Caption);
        actions[i]->setChecked(entries.at(i).Checked);
    }
}

void TContactsForm::GroupSortClick(int Entry)
{
    // The result depends on the current sort as well as on the entry, so the old field has to be
    // read before the new one is set.
    FGroupView->SetSortField(Contacts::GroupSortFieldAfterClick(FGroupView->SortField(), Entry));
    GroupsModel->sortChildren(GroupsModel->root(), true);
}

// Brings the menu up to date just before it shows: the columns, the fitting switch and the rows
// whose columns can be set.
void TContactsForm::FieldsPMPopup()
{
    TViewHeaderLayout layout(*FContactView);
    BuildColumnsPopup(
        FieldsPM, [this](QAction *Entry) { ContactFieldsPMClick(int(MenuItemTag(Entry))); }, layout);
    // The entry prevents the fitting, so its check is the opposite of the setting.
    FieldsPreventMI->setChecked(!Settings::Options.AutoResizeColumns);
    // The stored columns of every other row of the groups tree, the focused one left out.
    const TTreeNode *root = GroupsModel->root();
    // The focused row is never a target, so a tree of one row has nothing to offer.
    ApplyColumnsToSMI->menuAction()->setVisible(GroupsModel->allNodes().size() > 1);
    const QList<QAction *> old = ApplyColumnsToSMI->actions();
    // Removes the last opening's targets and keeps the two fixed actions. The list is a copy, so
    // removing from the menu does not disturb the loop.
    for (int i = 2; i < old.size(); ++i) {
        ApplyColumnsToSMI->removeAction(old[i]);
        old[i]->deleteLater();
    }
    const TTreeNode *focused = GroupsModel->nodeOf(GroupsVT->currentIndex());
    for (TTreeNode *node : GroupsModel->allNodes()) {
        if (node == focused)
            continue;
        QString caption;
        qint64 target = 0;
        // The first top-level row stores its columns under parent id 0, the other top-level rows
        // under 1, a group under its own id. A group with id 15 thus gets target 15.
        if (node == root->child(0)) {
            caption = LangText(vwsTxtContacts);
        } else if (node->parent == root) {
            // Every other top-level row shares one stored layout.
            if (node->kind == Contacts::gkClosing)
                continue;
            // Without an account the row takes the collected contacts' caption.
            const TAccount *account = node->kind == Contacts::gkCollected ? nullptr : GroupsRowAccount(node);
            caption = account ? account->Name() : LangText(vwsTxtCollected);
            // Several entries may carry this target; picking any of them writes the same layout.
            target = 1;
        } else if (TContact *group = RowContact(node)) {
            caption = group->Subject();
            target = group->idItem();
        } else {
            continue;
        }
        QAction *entry = ApplyColumnsToSMI->addAction(caption);
        entry->setProperty(vwsApplyTarget, target);
        connect(entry, &QAction::triggered, this, [this, entry] { ApplyColumnsClick(entry); });
    }
}

// Does nothing for a column beyond the loaded fields or when the toggle is refused. The quick-add
// row takes over the columns before the fitting, which works on its header too.
void TContactsForm::ContactFieldsPMClick(int Column)
{
    if (Column >= int(FColumnFields.size()) || !ToggleViewColumn(ContactsVT->header(), *FContactView, Column))
        return;
    RecalcNodeHeights(ContactsVT);
    copyColumnsToQuickAdd();
    fitContactColumns();
}

// Needs loaded columns and a visible list, since the fitting goes by the list's current width.
void TContactsForm::fitContactColumns()
{
    if (FColumnFields.empty() || !ContactsVT->isVisible())
        return;
    TViewHeaderLayout layout(*FContactView);
    FitHeaderColumns(ContactsVT->header(), &layout, ContactsVT->width(), ContactsAddNewVT->header());
    // The fitting works on the layout object; its widths go back to the view only if it holds
    // some.
    if (layout.PersistentWidths)
        FContactView->EnsurePersistentWidths() = *layout.PersistentWidths;
}

void TContactsForm::FieldsResetMIClick()
{
    // The program's default columns, stored as the list's own.
    ResetViewColumns(*FContactView);
    // Both members are set before the refresh, so it already runs with the new state.
    FieldsChanged = true;
    FViewTemplateID = 0;
    RefreshContacts(GetSelectionOrCurrent(false));
}

void TContactsForm::ContCustMIClick()
{
    // With no fields loaded there is no header to pass, so the chooser gets null. Declining it
    // leaves columns and list as they are.
    if (!ChooseViewColumns(this, FColumnFields.empty() ? nullptr : ContactsVT->header(), *FContactView,
                           ChooseFieldsHook))
        return;
    FieldsChanged = true;
    RefreshContacts(GetSelectionOrCurrent(false));
}

void TContactsForm::FieldsPreventMIClick()
{
    Settings::Options.AutoResizeColumns = !Settings::Options.AutoResizeColumns;
    FieldsPreventMI->setChecked(!Settings::Options.AutoResizeColumns);
    // Switching the fitting off leaves the widths as they stand.
    if (!Settings::Options.AutoResizeColumns)
        return;
    // The kept widths are emptied before the fitting, which builds its layout from this view and
    // would otherwise start with them.
    if (QStringList *widths = FContactView->PersistentWidths())
        widths->clear();
    fitContactColumns();
}

// Stores the list's present columns for other rows. Without an entry, loaded fields or a database
// there is nothing to copy or nowhere to put it.
void TContactsForm::ApplyColumnsClick(QAction *Entry)
{
    if (!Entry || FColumnFields.empty() || !FDB)
        return;
    QList<qint64> targets;
    if (Entry == AllGroupsMI) {
        // The two shared layouts come first, then each group but the focused one. With groups 12,
        // 15 and 20 and the focus on 12, the targets are 0, 1, 15 and 20.
        targets << 0 << 1;
        const TTreeNode *focused = GroupsModel->nodeOf(GroupsVT->currentIndex());
        for (TTreeNode *node : GroupsModel->allNodes())
            if (TContact *group = RowContact(node); group && node != focused)
                targets << group->idItem();
    } else {
        // The id that FieldsPMPopup put on the entry.
        targets << Entry->property(vwsApplyTarget).toLongLong();
    }
    // One layout of the shown view serves as the source for all targets, while each target gets a
    // new view and layout of its own, because the call takes over the pointer it is given.
    const TViewHeaderLayout live(*FContactView);
    for (qint64 target : targets)
        StoreHeaderToView(
            ContactsVT->header(),
            std::make_unique<TStoredViewHeaderLayout>(std::make_unique<TContactView>(FDB, false, false)),
            &live, target);
}
