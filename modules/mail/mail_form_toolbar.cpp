// The mail window's top toolbar: New message, then the commands the user may order, hide and
// show again, each bound to the command of the part of the window (or the other window) that
// brings it, and disabled while nothing brings it.

#include "modules/mail/mail_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/toolbar_layout.h"
#include "app/widgets/tree_view.h"
#include "mail/model/mail_account.h"
#include "modules/mail/mail_module_hooks.h"
#include "ui/common/toolbar_customizer.h"
#include "ui/common/toolbar_customizer_logic.h"

#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr int txtRemoveFromToolbar = 567;
constexpr int txtCustomizeToolbar = 540;
constexpr int txtMailModule = 6000;
constexpr int tagNewMessage = -6200;
const char *const ToolbarSection = "Mail";

// Where an item's command comes from.
enum class ToolbarSource {
    NewMessage,  // the composer, through the module hooks
    ListCommand, // a command of the message menus (TListCommands) another window brings
    FormAction,  // an action another part of this window makes, found by its object name
    Later,       // nothing brings it yet: shown, disabled
};

struct ToolbarItemRow
{
    // Negative, and also the key to the item's words: toolbarLanguageChanged uses the negated tag
    // for the caption and 10000 more for the hint, so -6036 gives texts 6036 and 16036.
    int Tag;
    const char *Name;
    ToolbarSource Source;
    // Names a member of TListCommands and not a function, so the command is looked up at the
    // moment of use. It is set in the ListCommand rows and null in the others.
    std::function<void()> TMailForm::TListCommands::*Command;
    // Set only in the FormAction rows, where it must equal the object name of the action that does
    // the work.
    const char *ActionName;
    QStyle::StandardPixmap Icon;
};

// New message first; the others in the default order, then those the default leaves hidden.
const ToolbarItemRow ToolbarRows[] = {
    {tagNewMessage, "NewTBI", ToolbarSource::NewMessage, nullptr, nullptr, QStyle::SP_FileIcon},
    {-6036, "ReplyTBI", ToolbarSource::ListCommand, &TMailForm::TListCommands::Reply, nullptr,
     QStyle::SP_ArrowBack},
    {-6019, "ReplyToAllTBI", ToolbarSource::ListCommand, &TMailForm::TListCommands::ReplyAll, nullptr,
     QStyle::SP_MediaSeekBackward},
    {-6020, "ForwardTBI", ToolbarSource::ListCommand, &TMailForm::TListCommands::Forward, nullptr,
     QStyle::SP_ArrowForward},
    {-6054, "SendReceiveTBI", ToolbarSource::FormAction, nullptr, "SendReceive", QStyle::SP_BrowserReload},
    {-6067, "DeleteTBI", ToolbarSource::FormAction, nullptr, "Delete", QStyle::SP_TrashIcon},
    {-4700, "FollowUpTBI", ToolbarSource::ListCommand, &TMailForm::TListCommands::FollowUp, nullptr,
     QStyle::SP_DialogYesButton},
    {-6165, "ArchiveTBI", ToolbarSource::FormAction, nullptr, "Archive", QStyle::SP_DirClosedIcon},
    {-6142, "MarkAsSpamTBI", ToolbarSource::ListCommand, &TMailForm::TListCommands::MarkAsSpam, nullptr,
     QStyle::SP_MessageBoxWarning},
    {-1924, "FilterTBI", ToolbarSource::FormAction, nullptr, "Filter", QStyle::SP_FileDialogContentsView},
    {-6069, "IMAPFoldersTBI", ToolbarSource::FormAction, nullptr, "IMAPFolders", QStyle::SP_DriveNetIcon},
    {-1795, "CategoriesTBI", ToolbarSource::ListCommand, &TMailForm::TListCommands::Category, nullptr,
     QStyle::SP_FileDialogListView},
};

// Returns null for a null action and for one whose object name is not in the table, such as the
// separator. Callers skip those, and the names in the table must stay unique.
const ToolbarItemRow *toolbarRowOf(const QAction *Item)
{
    for (const ToolbarItemRow &row : ToolbarRows)
        if (Item && Item->objectName() == QLatin1String(row.Name))
            return &row;
    return nullptr;
}

QString defaultMailToolbarLayout()
{
    return DefaultToolbarLayout(QLatin1String(ToolbarSection));
}

} // namespace

// The actions named in the FormAction rows must exist by now, because they are looked up and
// connected only here. MessagesVT must already have its final model, since Qt gives a view a new
// selection model with each setModel.
void TMailForm::createToolbar()
{
    TopTB->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    TopTB->setIconSize(QSize(16, 16));
    TopTB->setContextMenuPolicy(Qt::CustomContextMenu);
    for (const ToolbarItemRow &row : ToolbarRows) {
        auto *item = new QAction(style()->standardIcon(row.Icon), QString(), TopTB);
        item->setObjectName(QLatin1String(row.Name));
        SetMenuItemTag(item, row.Tag);
        TopTB->addAction(item);
        // This puts New message at index 0 and the separator at index 1. CustToolbarPMPopup and
        // RemoveToolbarItem rely on that when they treat only indexes from 2 up as movable.
        if (row.Tag == tagNewMessage)
            TopTB->addSeparator();
        switch (row.Source) {
        case ToolbarSource::NewMessage:
            connect(item, &QAction::triggered, this, [this] {
                if (!MailModuleHooks().NewMessage)
                    return;
                TMailAccount *account = CurrentAccount();
                // Without a current account the composer is opened with account id 0.
                MailModuleHooks().NewMessage(account ? account->idAccount() : 0);
            });
            break;
        case ToolbarSource::ListCommand: {
            // The click reads ListCommands afresh, so a command assigned after the toolbar was
            // built still works, and an empty one is ignored instead of being called.
            auto command = row.Command;
            connect(item, &QAction::triggered, this, [this, command] {
                if (ListCommands.*command)
                    (ListCommands.*command)();
            });
            break;
        }
        case ToolbarSource::FormAction:
            // The other part's action does the work; the button follows its state.
            if (QAction *source = findChild<QAction *>(QLatin1String(row.ActionName))) {
                item->setCheckable(source->isCheckable());
                // Clicking a checkable button flips the button first. The source then flips too,
                // and its changed signal leads to UpdateToolbarStates, which sets the button to
                // the source's real state. If no such action is found, nothing is connected and
                // the button stays disabled.
                connect(item, &QAction::triggered, source, [source] { source->trigger(); });
                connect(source, &QAction::changed, item, [this] { UpdateToolbarStates(); });
            }
            break;
        case ToolbarSource::Later:
            break;
        }
    }
    // An empty setting stands for the default layout. The layout is applied after the loop because
    // it arranges items that must already be on the toolbar.
    const QString order = Settings::Mail.MainToolbarOrder;
    ApplyToolbarLayout(TopTB, order.isEmpty() ? defaultMailToolbarLayout() : order, false);

    m_custToolbarMenu = new QMenu(this);
    m_custToolbarMenu->setObjectName(QStringLiteral("CustToolbarPM"));
    // Must remain the first entry of this menu: toolbarLanguageChanged finds the customize entry
    // by index 1.
    m_removeToolbarItem = m_custToolbarMenu->addAction(QString());
    m_removeToolbarItem->setObjectName(QStringLiteral("RemoveTBMI"));
    connect(m_removeToolbarItem, &QAction::triggered, this, [this] {
        if (m_toolbarItemToRemove)
            RemoveToolbarItem(m_toolbarItemToRemove);
    });
    QAction *customize = m_custToolbarMenu->addAction(QString());
    customize->setObjectName(QStringLiteral("CustToolbarMI"));
    connect(customize, &QAction::triggered, this, &TMailForm::CustToolbarMIClick);
    connect(TopTB, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { CustToolbarPMPopup(pos)->popup(TopTB->mapToGlobal(pos)); });

    // A function set beforehand is kept, so the customizer can be replaced by assigning
    // AskToolbarLayout before this runs.
    if (!AskToolbarLayout)
        AskToolbarLayout = [](QToolBar *toolbar, const QString &defaultLayout, bool &hideText) {
            return ShowToolbarCustomizer(toolbar, defaultLayout, hideText);
        };
    // A command's state follows the focused message and what the other windows bring.
    connect(MessagesVT->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TMailForm::UpdateToolbarStates);
    connect(this, &TMailForm::listLoaded, this, &TMailForm::UpdateToolbarStates);
    // The items and both menu entries were created without text, so this call gives them their
    // first captions. It has to follow the creation of m_custToolbarMenu, or the menu's entries
    // would stay blank.
    toolbarLanguageChanged();
    UpdateToolbarStates();
}

// Can be called again whenever the language changes, and returns at once if there is no toolbar
// yet.
void TMailForm::toolbarLanguageChanged()
{
    if (!TopTB)
        return;
    // The role says toolbar; the name says whose.
    TopTB->setAccessibleName(LangTextPart(txtMailModule, 0));
    for (QAction *item : TopTB->actions()) {
        const ToolbarItemRow *row = toolbarRowOf(item);
        if (!row)
            continue;
        // An item bound to another part's action speaks with that action's words.
        const QAction *source =
            row->ActionName ? findChild<QAction *>(QLatin1String(row->ActionName)) : nullptr;
        // Caption and hint fall back separately: a source action with a text but no tooltip lends
        // its text, while the hint comes from the language table. If that is empty as well, the
        // caption doubles as the tooltip.
        const QString text = source && !source->text().isEmpty() ? source->text() : LangText(-row->Tag);
        const QString hint =
            source && !source->toolTip().isEmpty() ? source->toolTip() : LangText(10000 - row->Tag);
        item->setText(text);
        item->setToolTip(hint.isEmpty() ? text : hint);
        if (QWidget *button = TopTB->widgetForAction(item))
            button->setAccessibleName(text);
    }
    if (m_custToolbarMenu) {
        m_removeToolbarItem->setText(LangText(txtRemoveFromToolbar));
        m_custToolbarMenu->actions().at(1)->setText(LangText(txtCustomizeToolbar));
    }
}

// Takes each item's state from its source. A list command needs both a focused message and a
// function to call, while a form action copies its source and is disabled when there is none. Only
// the toolbar's items are changed, never the sources, so the changed signals connected in
// createToolbar do not loop back.
void TMailForm::UpdateToolbarStates()
{
    if (!TopTB)
        return;
    const bool focused = FocusedMessage() != nullptr;
    for (QAction *item : TopTB->actions()) {
        const ToolbarItemRow *row = toolbarRowOf(item);
        if (!row)
            continue;
        switch (row->Source) {
        case ToolbarSource::NewMessage:
            item->setEnabled(bool(MailModuleHooks().NewMessage));
            break;
        case ToolbarSource::ListCommand:
            item->setEnabled(focused && bool(ListCommands.*(row->Command)));
            break;
        case ToolbarSource::FormAction: {
            QAction *source = findChild<QAction *>(QLatin1String(row->ActionName));
            item->setEnabled(source && source->isEnabled());
            if (source && source->isCheckable())
                item->setChecked(source->isChecked());
            break;
        }
        case ToolbarSource::Later:
            item->setEnabled(false);
            break;
        }
    }
}

// Prepares the menu and returns it without showing it. Over empty space, a separator or the first
// two positions, the remove entry is hidden and only customizing is offered. The item is
// remembered here because the pointer will be over the menu by the time the entry is clicked.
QMenu *TMailForm::CustToolbarPMPopup(const QPoint &Pos)
{
    QAction *under = TopTB->actionAt(Pos);
    const QList<QAction *> items = TopTB->actions();
    // New message and the gap behind it stay where they are.
    const bool movable = under && !under->isSeparator() && items.indexOf(under) >= 2;
    m_toolbarItemToRemove = movable ? under : nullptr;
    m_removeToolbarItem->setVisible(movable);
    return m_custToolbarMenu;
}

void TMailForm::RemoveToolbarItem(QAction *Item)
{
    // An action that is not on the toolbar has index -1, so this one test rejects it along with
    // New message and the separator.
    if (!Item || TopTB->actions().indexOf(Item) < 2)
        return;
    // Keeps the sign of the group index and sets its size to 999: -2 becomes -999, and 3 becomes
    // 999.
    SetToolbarGroupIndex(Item, ToolbarGroupIndex(Item) < 0 ? -999 : 999);
    Item->setVisible(false);
    // Taking the action off and adding it again moves it to the end. It stays on the toolbar as a
    // hidden item, so it remains in the list that storeToolbarOrder reads next and can be shown
    // again.
    TopTB->removeAction(Item);
    TopTB->addAction(Item);
    storeToolbarOrder();
}

void TMailForm::CustToolbarMIClick()
{
    // The dialog works on a copy of the flag, so a cancelled dialog leaves the setting alone.
    bool hideText = Settings::Mail.MainToolbarHideText;
    if (!AskToolbarLayout || !AskToolbarLayout(TopTB, defaultMailToolbarLayout(), hideText))
        return;
    Settings::Mail.MainToolbarHideText = hideText;
    // The order is read back from TopTB, so AskToolbarLayout must have applied the new layout to
    // the toolbar before it returns true.
    storeToolbarOrder();
    UpdateToolbarStates();
}

// Call this after the toolbar's items have been changed, since the setting is derived from their
// present order and state.
void TMailForm::storeToolbarOrder()
{
    Settings::Mail.MainToolbarOrder =
        ToolbarLayoutSetting(ToolbarLayoutText(TopTB), defaultMailToolbarLayout());
    // The main window's strip fits its buttons again on the next layout pass.
    TopTB->updateGeometry();
    TopPan->updateGeometry();
}
