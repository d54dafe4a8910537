// The passwords window's view commands: the three layouts of list and details pane, the details
// pane's collapse, the new-entry line's switch, the list header's column menu (field toggles,
// reset, the column chooser, fitting, copying the columns to other groups), the notice shown
// while private entries are hidden, the colours, and the module toolbar with its customizing.

#include "modules/passwords/passwords_form.h"

#include "modules/passwords/core/pass_list_rules.h"
#include "modules/passwords/core/pass_view_rules.h"
#include "modules/passwords/pass_tree_rows.h"
#include "modules/passwords/passwords_services.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/language_form.h"
#include "app/widgets/list_header.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/toolbar_layout.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/modules/pass_groups.h"
#include "items/views/contact_views.h"
#include "items/views/tree_views.h"
#include "ui/common/column_chooser.h"
#include "ui/common/toolbar_customizer.h"
#include "ui/common/toolbar_customizer_logic.h"
#include "ui/common/view_header_layout.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Passwords;

namespace {

enum : int {
    layTxtLayouts = 120,
    layTxtCards = 2098,
    layTxtDetailsBelow = 1678,
    layTxtDetailsRight = 1676,
    layTxtQuickAdd = 1670,
    layTxtReset = 57,
    layTxtChooseColumns = 223,
    layTxtApplyColumns = 1991,
    layTxtAllGroups = 1993,
    layTxtNoFitting = 355,
    layTxtAllEntries = 6801,
    layTxtCustomized = 2004,
    layTxtPrivateHidden = 2006,
    layTxtShowPrivate = 64,
    layTxtRemoveFromToolbar = 567,
    layTxtCustomizeToolbar = 544,
    layTxtAdd = 6830,
    layTxtAddGroup = 213,
    layTxtLayout = 6042,
    layTxtEditTB = 6807,
    layTxtDeleteTB = 6808,
};
// Which layout an item of the layout menus stands for.
const char layLayoutItem[] = "layoutItem";
// The group an item of the apply-columns menu copies to (-1 all, 0 the all-entries row).
const char layApplyTarget[] = "applyTarget";
const QString layToolbarSection = QStringLiteral("Passwords");

// A toolbar button that carries a command of the window: its text, state and click.
void layFollow(QAction *Item, QAction *Command)
{
    const auto follow = [Item, Command] {
        Item->setEnabled(Command->isEnabled());
        Item->setToolTip(Command->text());
    };
    follow();
    QObject::connect(Command, &QAction::changed, Item, follow);
    QObject::connect(Item, &QAction::triggered, Command, [Command] {
        if (Command->isEnabled())
            Command->trigger();
    });
}

} // namespace

void TPasswordsForm::setupLayout()
{
    const auto layoutMenu = [this](const char *Suffix) {
        auto *menu = new QMenu(LangText(layTxtLayouts), this);
        menu->setObjectName(QStringLiteral("TableView%1SMI").arg(QLatin1String(Suffix)));
        SetTag(menu->menuAction(), -layTxtLayouts);
        auto *group = new QActionGroup(menu);
        const struct
        {
            const char *Name;
            int Text;
            int Item;
        } items[] = {{"ListView", layTxtCards, 2},
                     {"DetBottom", layTxtDetailsBelow, 0},
                     {"DetRight", layTxtDetailsRight, 1}};
        for (const auto &item : items) {
            QAction *action = menu->addAction(LangText(item.Text));
            action->setObjectName(QLatin1String(item.Name) + QLatin1String(Suffix) + QLatin1String("MI"));
            SetTag(action, -item.Text);
            action->setCheckable(true);
            action->setProperty(layLayoutItem, item.Item);
            group->addAction(action);
            connect(action, &QAction::triggered, this, [this, Item = item.Item] { SplitModeClick(Item); });
        }
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { TableViewSMIPopup(menu); });
        return menu;
    };
    TableViewSMI = layoutMenu("");
    TableViewTBSMI = layoutMenu("TB");
    QuickAddBar = AddWindowCommand(this, "QuickAddBar", layTxtQuickAdd);
    QuickAddBar->setCheckable(true);
    QuickAddBar->setChecked(Settings::Passwords.QuickAdd);
    connect(QuickAddBar, &QAction::triggered, this, [this] { QuickAddBarExecute(); });
    CustToolbarMI = AddWindowCommand(this, "CustToolbarMI", layTxtCustomizeToolbar);
    connect(CustToolbarMI, &QAction::triggered, this, [this] { CustToolbarMIClick(); });

    // The View menu the main window merges into its own: its leading separator says the items go
    // after the main window's, so they come after it.
    if (QMenu *view = TBXToolbar1->findChild<QMenu *>(QStringLiteral("PassViewMI"))) {
        const QVariant group = view->menuAction()->property("groupIndex");
        QAction *first = view->actions().value(1);
        for (QAction *action :
             {TableViewSMI->menuAction(), FilterSMI->menuAction(), QuickAddBar, CustToolbarMI}) {
            view->insertAction(first, action);
            action->setProperty("groupIndex", group);
        }
    }

    // The details pane collapses when dragged too small; its pages show only while it has room.
    Splitter1->setCollapsible(Splitter1->indexOf(PreviewPnl), true);
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] { Splitter1Moved(); });

    FieldsPM = new QMenu(this);
    FieldsPM->setObjectName(QStringLiteral("FieldsPM"));
    FieldsPM->addSeparator();
    FieldsResetMI = FieldsPM->addAction(LangText(layTxtReset));
    FieldsResetMI->setObjectName(QStringLiteral("FieldsResetMI"));
    SetTag(FieldsResetMI, -layTxtReset);
    connect(FieldsResetMI, &QAction::triggered, this, [this] { FieldsResetMIClick(); });
    PassCustMI = FieldsPM->addAction(LangText(layTxtChooseColumns));
    PassCustMI->setObjectName(QStringLiteral("PassCustMI"));
    SetTag(PassCustMI, -layTxtChooseColumns);
    connect(PassCustMI, &QAction::triggered, this, [this] { PassCustMIClick(); });
    ApplyColumnsToSMI = FieldsPM->addMenu(LangText(layTxtApplyColumns));
    ApplyColumnsToSMI->setObjectName(QStringLiteral("ApplyColumnsToSMI"));
    SetTag(ApplyColumnsToSMI->menuAction(), -layTxtApplyColumns);
    AllGroupsMI = ApplyColumnsToSMI->addAction(LangText(layTxtAllGroups));
    AllGroupsMI->setObjectName(QStringLiteral("AllGroupsMI"));
    SetTag(AllGroupsMI, -layTxtAllGroups);
    connect(AllGroupsMI, &QAction::triggered, this, [this] { ApplyColumnsClick(-1); });
    ApplyColumnsToSMI->addSeparator();
    FieldsPreventMI = FieldsPM->addAction(LangText(layTxtNoFitting));
    FieldsPreventMI->setObjectName(QStringLiteral("FieldsPreventMI"));
    SetTag(FieldsPreventMI, -layTxtNoFitting);
    FieldsPreventMI->setCheckable(true);
    connect(FieldsPreventMI, &QAction::triggered, this, [this] { FieldsPreventMIClick(); });
    QHeaderView *header = PassEntriesVT->header();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QWidget::customContextMenuRequested, this, [this, header](QPoint Pos) {
        FieldsPMPopup();
        FieldsPM->popup(header->mapToGlobal(Pos));
    });

    // The notice over the lists while private entries are hidden.
    CustomizedPnl = new QWidget(this);
    CustomizedPnl->setObjectName(QStringLiteral("CustomizedPnl"));
    CustomizedPnl->setAutoFillBackground(true);
    auto *bar = new QHBoxLayout(CustomizedPnl);
    bar->setContentsMargins(6, 2, 2, 2);
    CustomizedLbl = new QLabel(CustomizedPnl);
    CustomizedLbl->setObjectName(QStringLiteral("CustomizedLbl"));
    CustomizedLbl->setTextFormat(Qt::RichText);
    bar->addWidget(CustomizedLbl, 1);
    CustHideBtn = new QToolButton(CustomizedPnl);
    CustHideBtn->setObjectName(QStringLiteral("CustHideBtn"));
    CustHideBtn->setAutoRaise(true);
    CustHideBtn->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    bar->addWidget(CustHideBtn);
    CustomizedPM = new QMenu(this);
    CustomizedPM->setObjectName(QStringLiteral("CustomizedPM"));
    QAction *showPrivate = CustomizedPM->addAction(LangText(layTxtShowPrivate));
    showPrivate->setObjectName(QStringLiteral("CustomizedShowMI"));
    SetTag(showPrivate, -layTxtShowPrivate);
    connect(showPrivate, &QAction::triggered, this, [this] { CustomizedShowMIClick(); });
    connect(CustomizedLbl, &QLabel::linkActivated, this, [this] { CustomizedPM->popup(QCursor::pos()); });
    connect(CustHideBtn, &QToolButton::clicked, this, [this] { CustHideBtnClick(); });
    CustomizedPnl->hide();
    // Directly below the top row.
    if (auto *layout = qobject_cast<QVBoxLayout *>(this->layout()))
        layout->insertWidget(layout->indexOf(TopPan) + 1, CustomizedPnl);
    UpdateColors();
}

void TPasswordsForm::layoutLanguageChanged()
{
    searchLanguageChanged();
    if (AddBtn) {
        AddBtn->setText(LangText(layTxtAdd));
        AddBtn->setAccessibleName(AddBtn->text());
    }
    UpdateCustomizedPnl();
}

void TPasswordsForm::SplitModeClick(int Item)
{
    const TSplitChoice choice = SplitOfLayoutItem(Item);
    savePaneSizes();
    Settings::Passwords.VerticalSplit = choice.VerticalSplit;
    Settings::Passwords.VertEntryMode = choice.VertEntryMode;
    ShowDetailPage(AllNewTS);
    ApplySplitLayout();
    applyPaneSizes();
    PassFieldsChanged = true;
    ReloadEntries(SelectedEntryIDs(false), false);
}

void TPasswordsForm::TableViewSMIPopup(QMenu *Menu)
{
    const int checked =
        CheckedLayoutItem(Settings::Passwords.VerticalSplit, Settings::Passwords.VertEntryMode);
    for (QAction *item : Menu->actions())
        item->setChecked(item->property(layLayoutItem).toInt() == checked);
}

void TPasswordsForm::Splitter1Moved()
{
    const int pane = Splitter1->sizes().value(Splitter1->indexOf(PreviewPnl));
    PassEntryEditPC->setVisible(pane > 0 && FocusedEntry() != nullptr);
}

void TPasswordsForm::QuickAddBarExecute()
{
    Settings::Passwords.QuickAdd = !Settings::Passwords.QuickAdd;
    QuickAddBar->setChecked(Settings::Passwords.QuickAdd);
    ReloadEntries(SelectedEntryIDs(false), false);
    placeNewEntryLine();
}

// ---- the column menu

void TPasswordsForm::FieldsPMPopup()
{
    TViewHeaderLayout layout(*FEntryView);
    BuildColumnsPopup(
        FieldsPM, [this](QAction *Item) { PassEntryFieldsPMClick(int(MenuItemTag(Item))); }, layout);
    // The notes field is never a column.
    for (QAction *item : FieldsPM->actions()) {
        if (item->isSeparator())
            break;
        const int column = int(MenuItemTag(item));
        if (column >= 0 && column < FEntryView->Fields().Count() &&
            FEntryView->Fields().Get(column)->idField() == pfNotes)
            item->setVisible(false);
    }
    FieldsPreventMI->setChecked(!Settings::Options.AutoResizeColumns);
    ApplyColumnsToSMI->menuAction()->setVisible(GroupsModel->allNodes().size() > 1);
    const QList<QAction *> old = ApplyColumnsToSMI->actions();
    for (int i = 2; i < old.size(); ++i) {
        ApplyColumnsToSMI->removeAction(old[i]);
        old[i]->deleteLater();
    }
    const TTreeNode *focused = GroupsModel->nodeOf(GroupsVT->currentIndex());
    for (TTreeNode *node : GroupsModel->allNodes()) {
        if (node == focused || node == NewGroupLineNode())
            continue;
        QString caption;
        qint64 target = 0;
        if (node == AllEntriesNode()) {
            caption = LangText(layTxtAllEntries);
        } else if (TPassGroup *group = RowGroup(node)) {
            caption = group->Subject();
            target = group->idItem();
        } else {
            continue;
        }
        QAction *item = ApplyColumnsToSMI->addAction(caption);
        item->setProperty(layApplyTarget, target);
        connect(item, &QAction::triggered, this, [this, target] { ApplyColumnsClick(target); });
    }
}

void TPasswordsForm::PassEntryFieldsPMClick(int Column)
{
    if (Column >= int(FColumnFields.size()) ||
        !ToggleViewColumn(PassEntriesVT->header(), *FEntryView, Column))
        return;
    fitEntryColumns();
    copyColumnsToNewEntryLine();
    placeNewEntryLine();
}

void TPasswordsForm::fitEntryColumns()
{
    if (FColumnFields.empty() || !PassEntriesVT->isVisible())
        return;
    TViewHeaderLayout layout(*FEntryView);
    FitHeaderColumns(PassEntriesVT->header(), &layout, PassEntriesVT->viewport()->width(),
                     PassEntriesAddNewVT->header());
    if (layout.PersistentWidths)
        FEntryView->EnsurePersistentWidths() = *layout.PersistentWidths;
}

void TPasswordsForm::FieldsResetMIClick()
{
    // The global columns, else the program's defaults, become the group's own.
    ResetViewColumns(*FEntryView);
    PassFieldsChanged = true;
    ReloadEntries(SelectedEntryIDs(false), false);
}

void TPasswordsForm::PassCustMIClick()
{
    if (!ChooseViewColumns(this, FColumnFields.empty() ? nullptr : PassEntriesVT->header(), *FEntryView,
                           ChooseFieldsHook))
        return;
    PassFieldsChanged = true;
    ReloadEntries(SelectedEntryIDs(false), false);
}

void TPasswordsForm::FieldsPreventMIClick()
{
    Settings::Options.AutoResizeColumns = !Settings::Options.AutoResizeColumns;
    FieldsPreventMI->setChecked(!Settings::Options.AutoResizeColumns);
    if (!Settings::Options.AutoResizeColumns)
        return;
    if (QStringList *widths = FEntryView->PersistentWidths())
        widths->clear();
    fitEntryColumns();
}

void TPasswordsForm::ApplyColumnsClick(qint64 Target)
{
    if (FColumnFields.empty() || !FDB)
        return;
    QList<qint64> targets;
    if (Target < 0) {
        // Every row but the focused one, the all-entries row included.
        const TTreeNode *focused = GroupsModel->nodeOf(GroupsVT->currentIndex());
        if (focused != AllEntriesNode())
            targets << 0;
        for (TTreeNode *node : GroupsModel->allNodes())
            if (TPassGroup *group = RowGroup(node); group && node != focused)
                targets << group->idItem();
    } else {
        targets << Target;
    }
    const TViewHeaderLayout live(*FEntryView);
    for (qint64 target : targets)
        StoreHeaderToView(PassEntriesVT->header(),
                          std::make_unique<TStoredViewHeaderLayout>(std::make_unique<TPassEntryView>(FDB)),
                          &live, target);
}

// ---- the customized-view notice and the colours

bool TPasswordsForm::ViewIsCustomized()
{
    return PrivateHiddenInModule[PasswordsModule];
}

void TPasswordsForm::UpdateCustomizedPnl()
{
    if (!CustomizedPnl)
        return;
    const bool visible = !Settings::Options.HideCustomViewBar[PasswordsModule] && ViewIsCustomized();
    if (visible)
        CustomizedLbl->setText(LangText(layTxtCustomized) + QStringLiteral(":  <a href=\"private\">") +
                               LangText(layTxtPrivateHidden).toHtmlEscaped() + QStringLiteral("</a>"));
    CustomizedPnl->setVisible(visible);
}

void TPasswordsForm::UpdateColors()
{
    if (!CustomizedPnl)
        return;
    QPalette palette = CustomizedPnl->palette();
    palette.setColor(QPalette::Window,
                     UseDarkTheme() ? QColor(0xEE, 0xD0, 0x67) : palette.color(QPalette::ToolTipBase));
    if (UseDarkTheme())
        palette.setColor(QPalette::WindowText, Qt::black);
    CustomizedPnl->setPalette(palette);
}

void TPasswordsForm::CustomizedShowMIClick()
{
    if (PasswordsServices().ShowPrivateItems)
        PasswordsServices().ShowPrivateItems();
    UpdateCustomizedPnl();
}

void TPasswordsForm::CustHideBtnClick()
{
    Settings::Options.HideCustomViewBar[PasswordsModule] = true;
    CustomizedPnl->hide();
}

// ---- the toolbar

void TPasswordsForm::setupToolbar()
{
    TopTB->setObjectName(QStringLiteral("TopTB"));
    // The add button and the gap after it stay first whatever the layout says.
    AddPM = new QMenu(this);
    AddPM->setObjectName(QStringLiteral("AddPM"));
    QAction *addGroup = AddPM->addAction(LangText(layTxtAddGroup));
    addGroup->setObjectName(QStringLiteral("AddGroupTBI"));
    SetTag(addGroup, -layTxtAddGroup);
    connect(addGroup, &QAction::triggered, this, [this] { AddGroupMIClick(); });
    AddBtn = new QToolButton(TopTB);
    AddBtn->setObjectName(QStringLiteral("AddBtn"));
    AddBtn->setText(LangText(layTxtAdd));
    AddBtn->setMenu(AddPM);
    AddBtn->setPopupMode(QToolButton::MenuButtonPopup);
    AddBtn->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(AddBtn, &QToolButton::clicked, this, [this] {
        if (Add->isEnabled())
            Add->trigger();
    });
    TopTB->addWidget(AddBtn);
    TopTB->addSeparator();

    const struct
    {
        const char *Name;
        int Tag;
        QAction *Command;
    } items[] = {
        {"EditTBI", layTxtEditTB, Edit},         {"DeleteTBI", layTxtDeleteTB, Delete},
        {"CopyUsernameTBI", 6809, CopyUsername}, {"CopyPasswordTBI", 6810, CopyPassword},
        {"AutoTypeTBI", 6831, AutoType},
    };
    for (const auto &row : items) {
        auto *item = new QAction(LangText(row.Tag), TopTB);
        item->setObjectName(QLatin1String(row.Name));
        SetTag(item, -row.Tag);
        layFollow(item, row.Command);
        TopTB->addAction(item);
    }
    FilterTBSMI->setTitle(LangText(1924));
    TopTB->addAction(FilterTBSMI->menuAction());
    auto *layout = new QMenu(LangText(layTxtLayout), this);
    layout->setObjectName(QStringLiteral("LayoutTBSMI"));
    SetTag(layout->menuAction(), -layTxtLayout);
    layout->addMenu(TableViewTBSMI);
    layout->addSeparator();
    for (QAction *action : {QuickAddBar, HideGroup, ShowNumber})
        if (action)
            layout->addAction(action);
    TopTB->addAction(layout->menuAction());
    const QString defaultLayout = DefaultToolbarLayout(layToolbarSection);
    const QString order = Settings::Passwords.MainToolbarOrder;
    ApplyToolbarLayout(TopTB, order.isEmpty() ? defaultLayout : order, false);
    TopTB->setToolButtonStyle(Settings::Passwords.MainToolbarHideText ? Qt::ToolButtonIconOnly
                                                                      : Qt::ToolButtonTextOnly);
    for (QAction *menu : {FilterTBSMI->menuAction(), layout->menuAction()})
        if (auto *button = qobject_cast<QToolButton *>(TopTB->widgetForAction(menu))) {
            button->setPopupMode(QToolButton::InstantPopup);
            button->setObjectName(menu->menu()->objectName() + QStringLiteral("Button"));
        }

    CustToolbarPM = new QMenu(this);
    CustToolbarPM->setObjectName(QStringLiteral("CustToolbarPM"));
    RemoveTBItemMI = CustToolbarPM->addAction(LangText(layTxtRemoveFromToolbar));
    RemoveTBItemMI->setObjectName(QStringLiteral("RemoveTBItemMI"));
    SetTag(RemoveTBItemMI, -layTxtRemoveFromToolbar);
    connect(RemoveTBItemMI, &QAction::triggered, this, [this] { RemoveToolbarButtonClick(); });
    CustToolbarPM->addAction(CustToolbarMI);
    TopTB->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TopTB, &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        CustToolbarPMPopup(Pos);
        CustToolbarPM->popup(TopTB->mapToGlobal(Pos));
    });
}

void TPasswordsForm::CustToolbarPMPopup(QPoint Pos)
{
    RemoveTBItemMI->setVisible(false);
    FRemoveToolbarItem = nullptr;
    QAction *under = TopTB->actionAt(Pos);
    const int index = under ? int(TopTB->actions().indexOf(under)) : -1;
    // The add button and the gap after it stay.
    if (index < 2 || under->isSeparator())
        return;
    FRemoveToolbarItem = under;
    RemoveTBItemMI->setVisible(true);
}

void TPasswordsForm::RemoveToolbarButtonClick()
{
    if (!FRemoveToolbarItem || !RemoveToolbarItem(TopTB, FRemoveToolbarItem))
        return;
    Settings::Passwords.MainToolbarOrder = ToolbarLayoutText(TopTB);
    if (PasswordsServices().ModuleToolbarChanged)
        PasswordsServices().ModuleToolbarChanged();
}

void TPasswordsForm::CustToolbarMIClick()
{
    bool hideText = Settings::Passwords.MainToolbarHideText;
    const QString defaultLayout = DefaultToolbarLayout(layToolbarSection);
    const bool confirmed = CustomizeToolbarHook ? CustomizeToolbarHook(TopTB, defaultLayout, hideText)
                                                : ShowToolbarCustomizer(TopTB, defaultLayout, hideText);
    if (!confirmed)
        return;
    Settings::Passwords.MainToolbarHideText = hideText;
    TopTB->setToolButtonStyle(hideText ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    Settings::Passwords.MainToolbarOrder = ToolbarLayoutSetting(ToolbarLayoutText(TopTB), defaultLayout);
    if (PasswordsServices().ModuleToolbarChanged)
        PasswordsServices().ModuleToolbarChanged();
}
