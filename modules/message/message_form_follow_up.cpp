// The follow-up submenu of the message window: on the buttons bar, in the Edit menu and behind the
// banner's button. Its commands work on the shown stored message's follow-up to-do.

#include "modules/message/message_form.h"

#include "app/core/language.h"
#include "app/widgets/language_form.h"
#include "app/widgets/menu_builders.h"
#include "items/modules/todo_lists.h"
#include "mail/model/message.h"
#include "modules/mail/core/follow_up_logic.h"
#include "modules/mail/follow_dialog.h"
#include "modules/mail/follow_up_banner.h"
#include "modules/mail/message_flag_steps.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QMenu>
#include <QToolBar>

#include <cmath>

using namespace MailFollowUp;

namespace {

// Hangs one follow-up menu on three places and runs the picked command against the shown message.
// createFollowUpControls goes first, because the other methods read the state it allocates.
// Opening the menu passes through FollowUpSMIPopup, which sets checks and enabling; a pick arrives
// in FolTodayCMIClick as a tag, which may put a question before the command is applied. An account
// of 0 or an empty registry key counts as not stored, and then the commands are off.
constexpr int msgFollowTxtSubmenu = 4700;

// Whatever ends the command, the banner shows what was stored.
struct TMsgFollowRefresh
{
    TMessageForm *Form;
    ~TMsgFollowRefresh() { Form->UpdateFollowUpBanner(); }
};

} // namespace

struct TMessageForm::TFollowUpState
{
    QMenu *Menu = nullptr;
    // Stays null when the window has no buttons bar, so it is tested before use.
    QAction *ButtonItem = nullptr;
};

void TMessageForm::createFollowUpControls()
{
    m_followUp = std::make_shared<TFollowUpState>();
    QMenu *menu = FollowUpMenu();
    if (ButtonsTB) {
        // After the star, before the category box; its click opens the menu under its button.
        auto *item = new QAction(LangText(msgFollowTxtSubmenu), ButtonsTB);
        item->setObjectName(QStringLiteral("FollowUpTBI"));
        SetTag(item, -msgFollowTxtSubmenu);
        // Left null if the category box is absent or not on the bar; insertAction then appends the
        // item at the end.
        QAction *before = nullptr;
        for (QAction *action : ButtonsTB->actions())
            if (CategoryCB && ButtonsTB->widgetForAction(action) == CategoryCB)
                before = action;
        ButtonsTB->insertAction(before, item);
        connect(item, &QAction::triggered, this, [this, item] {
            // A button that is missing or not visible gives no usable position, so the menu opens
            // at the mouse pointer instead.
            QWidget *button = ButtonsTB->widgetForAction(item);
            FollowUpMenu()->popup(button && button->isVisible()
                                      ? button->mapToGlobal(QPoint(0, button->height()))
                                      : QCursor::pos());
        });
        m_followUp->ButtonItem = item;
    }
    if (EditMenu) {
        QAction *before = nullptr;
        const QList<QAction *> items = EditMenu->actions();
        // The loop stops one short of the end so that i + 1 is a valid index. If the star item is
        // last or missing, the submenu goes to the end of the Edit menu.
        for (int i = 0; i + 1 < items.size(); ++i)
            if (items.at(i) == Action("MarkStar"))
                before = items.at(i + 1);
        EditMenu->insertMenu(before, menu);
    }
    FollowPan->SetMenu(menu);
    // A handler assigned earlier is kept; the dialog is just the default.
    if (!AskFollowUp)
        AskFollowUp = [this](QString &FlagText, TDateTime &Start, TDateTime &Due, TReminder &Reminder) {
            return EditFollowUp(this, FlagText, Start, Due, Reminder);
        };
    // Only a stored message has follow-ups.
    connect(this, &TMessageForm::messageLoaded, this, [this] {
        if (m_followUp->ButtonItem)
            m_followUp->ButtonItem->setEnabled(FidAccount != 0 && !FRegistryKey.isEmpty());
        m_followUp->Menu->menuAction()->setEnabled(FidAccount != 0 && !FRegistryKey.isEmpty());
    });
}

QMenu *TMessageForm::FollowUpMenu()
{
    if (!m_followUp->Menu) {
        // Built on the first call and then reused, so the bar, the Edit menu and the banner share
        // one set of check marks and a single aboutToShow connection.
        m_followUp->Menu = MakeFollowUpMenu(this, false, [this](int Tag) { FolTodayCMIClick(Tag); });
        connect(m_followUp->Menu, &QMenu::aboutToShow, this, &TMessageForm::FollowUpSMIPopup);
    }
    return m_followUp->Menu;
}

void TMessageForm::FollowUpSMIPopup()
{
    QMenu *menu = FollowUpMenu();
    // The to-do may have changed in another window since the banner was drawn.
    UpdateFollowUpBanner();
    UpdateFollowUpMenuChecks(menu);
    const bool stored = FMessage && FidAccount != 0 && !FRegistryKey.isEmpty();
    for (QAction *item : menu->actions()) {
        if (item->isSeparator())
            continue;
        item->setEnabled(stored);
        // Clearing needs an existing to-do as well as a stored message, so this narrows the state
        // set just above.
        if (MenuItemTag(item) == fcClearFlag)
            item->setEnabled(stored && FFollowUps->Count() > 0);
    }
}

void TMessageForm::FolTodayCMIClick(int Tag)
{
    // Declared ahead of the checks so that the early returns refresh the banner too.
    TMsgFollowRefresh refresh{this};
    // The tag is checked before it is cast to a command below.
    if (!FollowUpMenuItemOf(Tag) || !FMessage || FidAccount == 0 || FRegistryKey.isEmpty())
        return;
    const auto command = TFollowUpCommand(Tag);
    // Dates count in days with the time as a fraction, so floor leaves midnight: 45000.75 becomes
    // 45000.
    const TDateTime today =
        std::floor(Today ? Today() : qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()));
    TFollowUpAnswer answer;
    const bool asks = FollowUpAsksFirst(command);
    // An unanswered question ends here with nothing applied. Commands that don't ask skip the call
    // and later pass a null answer.
    if (asks && !AskFollowUpAnswer(FDB, FMessage->idItem(), command, today, false, AskFollowUp, answer))
        return;
    ApplyFollowUpCommand(FDB, *FMessage, command, today, asks ? &answer : nullptr);
}
