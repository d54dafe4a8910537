// The message list's bar (the Group by and sort buttons), its context menu and the window's Message
// menu. Items whose command another window brings stay disabled until it is there.

#include "modules/mail/mail_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/tree_view.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/message_view.h"
#include "modules/mail/core/message_fields.h"
#include "modules/mail/message_list_model.h"
#include "ui/common/properties_dialog.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <iterator>

namespace {

constexpr int txtGroupByLabel = 6771;
constexpr int txtSortByLabel = 2310;
constexpr int txtMessageMenu = 6774;
// The module's own top menus carry (module + 1) × 256 + their place in the main menu bar; the
// Message menu comes after the main window's Go menu.
constexpr int MessageMenuGroupIndex = (5 + 1) * 256 + 4;
// Converting more messages at once would open too many editors.
constexpr int MaxConvertedMessages = 20;

// When an item of the message menus is shown and enabled.
enum class TListMenuRule {
    Focused,       // enabled with a focused message
    Selected,      // enabled with a selection
    ShownSelected, // shown with a selection
    MoveCopy,      // enabled with a selection outside a Templates folder
    Convert,       // shown with the calendar or to-do module, enabled for a few rows
    Properties,    // shown for exactly one focused and selected message
    Section,       // context menu only, shown on a section row
    Edit,          // as the window's editing action of the same name without "MI" says
    Separator,
};

enum class TListMenuAction {
    Command,
    Open,
    Edit,
    Properties,
    CollapseAll,
    ExpandAll,
    MoveToMenu,
    CopyToMenu,
    None
};

struct TListMenuItem
{
    const char *Name;
    int Text;
    TListMenuRule Rule;
    TListMenuAction Action;
    std::function<void()> TMailForm::TListCommands::*Command;
};

using ListCmd = TMailForm::TListCommands;
using ListRule = TListMenuRule;
using ListAct = TListMenuAction;
const TListMenuItem ListMenuItems[] = {
    {"OpenMI", 45, ListRule::Focused, ListAct::Open, nullptr},
    {"", 0, ListRule::Separator, ListAct::None, nullptr},
    {"ReplyMI", 6018, ListRule::Focused, ListAct::Command, &ListCmd::Reply},
    {"ReplyAllMI", 6019, ListRule::Focused, ListAct::Command, &ListCmd::ReplyAll},
    {"ForwardMI", 6020, ListRule::Selected, ListAct::Command, &ListCmd::Forward},
    {"ForwardAsAttachmentMI", 6021, ListRule::Edit, ListAct::Edit, nullptr},
    {"", 0, ListRule::Separator, ListAct::None, nullptr},
    {"MarkAsReadMI", 6775, ListRule::Edit, ListAct::Edit, nullptr},
    {"MarkAsUnreadMI", 6141, ListRule::Edit, ListAct::Edit, nullptr},
    {"CategoryMI", 1916, ListRule::ShownSelected, ListAct::Command, &ListCmd::Category},
    {"TagsMI", 225, ListRule::ShownSelected, ListAct::Command, &ListCmd::Tags},
    {"FollowUpCSMI", 4700, ListRule::ShownSelected, ListAct::Command, &ListCmd::FollowUp},
    {"", 0, ListRule::Separator, ListAct::None, nullptr},
    {"MoveToSMI", 6046, ListRule::MoveCopy, ListAct::MoveToMenu, nullptr},
    {"CopyToSMI", 6048, ListRule::MoveCopy, ListAct::CopyToMenu, nullptr},
    {"SaveAsSMI", 104, ListRule::Selected, ListAct::Command, &ListCmd::SaveAs},
    {"ConvertToSMI", 6776, ListRule::Convert, ListAct::Command, &ListCmd::ConvertTo},
    {"", 0, ListRule::Separator, ListAct::None, nullptr},
    {"MarkAsSpamMI", 6049, ListRule::Edit, ListAct::Edit, nullptr},
    {"MarkAsNotSpamMI", 6143, ListRule::Edit, ListAct::Edit, nullptr},
    {"ArchiveMI", 6165, ListRule::Edit, ListAct::Edit, nullptr},
    {"RuleFromMessageMI", 19674, ListRule::Edit, ListAct::Edit, nullptr},
    {"DeleteMI", 6039, ListRule::Edit, ListAct::Edit, nullptr},
    {"", 0, ListRule::Separator, ListAct::None, nullptr},
    {"CutMI", 113, ListRule::Edit, ListAct::Edit, nullptr},
    {"CopyMI", 114, ListRule::Edit, ListAct::Edit, nullptr},
    {"PasteMI", 115, ListRule::Edit, ListAct::Edit, nullptr},
    {"AddSenterToContMI", 6103, ListRule::Edit, ListAct::Edit, nullptr},
    {"", 0, ListRule::Separator, ListAct::None, nullptr},
    {"PropMI", 184, ListRule::Properties, ListAct::Properties, nullptr},
    {"GrCollapseMI", 6772, ListRule::Section, ListAct::CollapseAll, nullptr},
    {"GrExpandMI", 6773, ListRule::Section, ListAct::ExpandAll, nullptr},
};

} // namespace

namespace {

// A button whose menu opens on a click. Not Qt's instant pop-up mode: a button in that mode gives
// a screen reader no action that opens its menu.
void menuOnClick(QToolButton *Button)
{
    Button->setPopupMode(QToolButton::DelayedPopup);
    QObject::connect(Button, &QToolButton::clicked, Button, &QToolButton::showMenu);
}

} // namespace

void TMailForm::createListInteraction()
{
    // The bar over the list: the order of a card list and the grouping of any list.
    auto *bar = new QWidget(MsgListPnl);
    bar->setObjectName(QStringLiteral("GroupByTB"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 2, 4, 2);
    QSortBtn = new QToolButton(bar);
    QSortBtn->setObjectName(QStringLiteral("QSortBtn"));
    QSortBtn->setMenu(QSortMenu());
    menuOnClick(QSortBtn);
    QSortBtn->setAutoRaise(true);
    QSortBtn->setAccessibleName(LangText(txtSortByLabel));
    auto *groupLabel = new QLabel(LangText(txtGroupByLabel), bar);
    GroupByBtn = new QToolButton(bar);
    GroupByBtn->setObjectName(QStringLiteral("GroupByBtn"));
    GroupByBtn->setMenu(GroupByMenu());
    menuOnClick(GroupByBtn);
    GroupByBtn->setAutoRaise(true);
    GroupByBtn->setAccessibleName(LangText(txtGroupByLabel));
    barLayout->addWidget(QSortBtn);
    barLayout->addStretch(1);
    barLayout->addWidget(groupLabel);
    barLayout->addWidget(GroupByBtn);
    static_cast<QBoxLayout *>(MsgListPnl->layout())->insertWidget(0, bar);
    connect(this, &TMailForm::listLoaded, this, &TMailForm::UpdateGroupByCaption);
    UpdateGroupByCaption();

    MessagesVT->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MessagesVT, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Pos) { MessagesPM()->popup(MessagesVT->viewport()->mapToGlobal(Pos)); });
    // The main window takes the Message menu into its own menu bar while the mail view is shown.
    auto *menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("MailMenuBar"));
    menuBar->hide();
    QMenu *message = MessageMenu();
    message->setTitle(LangText(txtMessageMenu));
    menuBar->addMenu(message);
    message->menuAction()->setProperty("groupIndex", MessageMenuGroupIndex);

    MessagesVT->CanEditCell = [this](const QModelIndex &Cell) { return CanEditMessageCell(Cell); };
    MessagesVT->OnCreateEditor = [this](const QModelIndex &Row, int Column) {
        return createListEditor(Row, Column);
    };
    installListPointerFilter();
}

QMenu *TMailForm::MessagesPM()
{
    return ownMenu(QStringLiteral("MessagesPM"), [this](QMenu &Menu) { fillListMenu(Menu, true); });
}

QMenu *TMailForm::MessageMenu()
{
    return ownMenu(QStringLiteral("MessageMI"), [this](QMenu &Menu) { fillListMenu(Menu, false); });
}

void TMailForm::fillListMenu(QMenu &Menu, bool ContextMenu)
{
    const int selected = int(selectedIds().size());
    TMessage *focused = FocusedMessage();
    const bool sectionFocused = MessageModel->isSection(MessagesVT->currentIndex());
    const bool convertModules = ModuleEnabled[1] || ModuleEnabled[2];
    UpdateEditActions();
    for (const TListMenuItem &item : ListMenuItems) {
        if (item.Rule == ListRule::Separator) {
            Menu.addSeparator();
            continue;
        }
        if (item.Rule == ListRule::Section && !ContextMenu)
            continue;
        bool visible = true;
        bool enabled = true;
        switch (item.Rule) {
        case ListRule::Focused:
            enabled = focused != nullptr;
            break;
        case ListRule::Selected:
            enabled = selected > 0;
            break;
        case ListRule::ShownSelected:
            visible = selected > 0;
            break;
        case ListRule::MoveCopy:
            enabled = selected > 0 && CurrentFolderType() != mftTemplates;
            break;
        case ListRule::Convert:
            visible = convertModules;
            enabled = selected >= 1 && selected <= MaxConvertedMessages;
            break;
        case ListRule::Properties:
            visible = selected == 1 && focused != nullptr;
            break;
        case ListRule::Section:
            visible = sectionFocused;
            break;
        case ListRule::Edit: {
            const QAction *own = EditAction(QByteArray(item.Name).chopped(2).constData());
            visible = own->isVisible();
            enabled = own->isEnabled();
            break;
        }
        case ListRule::Separator:
            break;
        }
        // A command another window brings is shown, but cannot be chosen before it is there.
        const std::function<void()> *command = item.Command ? &(ListCommands.*item.Command) : nullptr;
        if (command && !*command)
            enabled = false;
        QAction *action = Menu.addAction(LangText(item.Text));
        action->setObjectName(QLatin1String(item.Name));
        action->setVisible(visible);
        action->setEnabled(enabled);
        // The Message menu's submenus carry their own names: a folder item tells copy from move by them.
        if (item.Action == ListAct::MoveToMenu || item.Action == ListAct::CopyToMenu)
            action->setMenu(moveCopyMenu(&Menu, QLatin1String(item.Name).chopped(3) +
                                                    QLatin1String(ContextMenu ? "SMI" : "ASMI")));
        if (item.Command == &ListCmd::SaveAs)
            action->setMenu(SaveAsMenu(&Menu));
        connect(action, &QAction::triggered, this, [this, &item] {
            switch (item.Action) {
            case ListAct::Command:
                if (const std::function<void()> &run = ListCommands.*item.Command)
                    run();
                break;
            case ListAct::Open:
                MessagesVTDblClick(FocusedMessage());
                break;
            case ListAct::Edit:
                EditAction(QByteArray(item.Name).chopped(2).constData())->trigger();
                break;
            case ListAct::Properties:
                if (TMessage *message = FocusedMessage())
                    ShowItemProperties(this, message);
                break;
            case ListAct::CollapseAll:
                GrCollapseMIClick();
                break;
            case ListAct::ExpandAll:
                GrExpandMIClick();
                break;
            case ListAct::MoveToMenu:
            case ListAct::CopyToMenu:
            case ListAct::None:
                break;
            }
        });
    }
}
