// Follow-up flags of messages: to-dos whose follow-up id is the message, made, re-dated,
// completed, reopened and removed from the follow-up submenus, and the banner over the body.

#include "modules/mail/mail_form.h"

#include "app/widgets/menu_builders.h"
#include "app/widgets/tree_view.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/message_view.h"
#include "modules/mail/core/follow_up_logic.h"
#include "modules/mail/follow_dialog.h"
#include "modules/mail/follow_up_banner.h"
#include "modules/mail/message_flag_steps.h"
#include "modules/mail/message_list_model.h"
#include "modules/mail/message_preview_pane.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QToolBar>

#include <algorithm>
#include <cmath>

using namespace MailFollowUp;

namespace {

// Whatever ends the command, the list and the banner show what was stored.
struct TFollowUpRefresh
{
    // The destructor calls Run without testing it, so it must be set: an empty std::function
    // throws, and a throw out of a destructor ends the program.
    std::function<void()> Run;
    ~TFollowUpRefresh() { Run(); }
};

} // namespace

// Made once by createFollowUpControls. Each menu pointer stays null until FollowUpMenu first
// builds that menu, and is reused from then on.
struct TMailForm::TFollowUpState
{
    // The follow-up to-dos of the message the preview shows.
    std::unique_ptr<TToDoList> FFollowUps;
    QMenu *ToolbarMenu = nullptr;
    QMenu *ContextMenu = nullptr;

    // A set FollowUpToday takes the place of the system date. The floor drops the time of day, so
    // 45000.75 gives 45000.
    TDateTime today(const TMailForm &Form) const
    {
        return std::floor(Form.FollowUpToday ? Form.FollowUpToday()
                                             : qrvl::DateToDateTime(QDate::currentDate()));
    }
};

void TMailForm::createFollowUpControls()
{
    m_followUp = std::make_shared<TFollowUpState>();
    m_followUp->FFollowUps = std::make_unique<TToDoList>(FDB, false);
    FollowPan = new TFollowUpBanner(PreviewPane);
    FollowPan->hide();
    // FollowUpMenu keeps its menu in m_followUp, so the state has to exist before this call. The
    // banner gets the same menu object as the toolbar item.
    FollowPan->SetMenu(FollowUpMenu(false));
    PreviewPane->AddBanner(FollowPan, 2);
    // The toolbar's item: the submenu under its button, wherever the pointer is (a key may press it).
    ListCommands.FollowUp = [this] {
        // Looked up at each call, so a missing toolbar, item or button, or a hidden button, only
        // moves the menu to the mouse pointer.
        QAction *item = TopTB ? TopTB->findChild<QAction *>(QStringLiteral("FollowUpTBI")) : nullptr;
        QWidget *button = item ? TopTB->widgetForAction(item) : nullptr;
        FollowUpMenu(false)->popup(button && button->isVisible()
                                       ? button->mapToGlobal(QPoint(0, button->height()))
                                       : QCursor::pos());
    };
    // Connected after the menus' own fill, so that the item is there.
    for (QMenu *menu : {MessagesPM(), MessageMenu()})
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            for (QAction *action : menu->actions())
                if (action->objectName() == QLatin1String("FollowUpCSMI"))
                    action->setMenu(FollowUpMenu(true));
        });
    // A dialog function assigned before this call is kept; only an empty one gets the real dialog.
    if (!AskFollowUp)
        AskFollowUp = [this](QString &FlagText, TDateTime &Start, TDateTime &Due, TReminder &Reminder) {
            return EditFollowUp(this, FlagText, Start, Due, Reminder);
        };
}

void TMailForm::followUpLanguageChanged()
{
    for (QMenu *menu : {m_followUp->ToolbarMenu, m_followUp->ContextMenu})
        RetextFollowUpMenu(menu);
    FollowPan->LanguageChanged();
    UpdateFollowUpBanner();
}

QMenu *TMailForm::FollowUpMenu(bool Context)
{
    // A reference to the field in the state, so the assignment below is what caches the menu for
    // the next call.
    QMenu *&menu = Context ? m_followUp->ContextMenu : m_followUp->ToolbarMenu;
    if (menu)
        return menu;
    menu = MakeFollowUpMenu(this, Context, [this](int Tag) { FolTodayCMIClick(Tag); });
    QMenu *own = menu;
    connect(menu, &QMenu::aboutToShow, this, [this, own] { FollowUpSMIPopup(own); });
    return menu;
}

// Runs each time a follow-up submenu is about to open and sets its items from the selection and
// the stored to-dos.
void TMailForm::FollowUpSMIPopup(QMenu *Menu)
{
    if (!Menu)
        return;
    const std::vector<qint64> ids = selectedIds();
    // Stands for no known state: it stays when no message or several are selected, or when the
    // single one has no follow-up. Otherwise the first to-do found decides which item is checked.
    TFollowUpCommand checked = fcReopen;
    if (ids.size() == 1) {
        TToDoList followUps(FDB, false);
        followUps.LoadFollowUpFor(ids.front());
        if (followUps.Count() > 0) {
            const TToDo *toDo = followUps.Get(0);
            checked = FollowUpCheckedCommand(toDo->DueDate(), toDo->Completion(), m_followUp->today(*this));
        }
    }
    bool focusedHasOne = false;
    if (TMessage *focused = FocusedMessage()) {
        TToDoList followUps(FDB, false);
        followUps.LoadFollowUpFor(focused->idItem());
        focusedHasOne = followUps.Count() > 0;
    }
    for (QAction *action : Menu->actions()) {
        const TFollowUpMenuItem *item = FollowUpMenuItemOf(int(MenuItemTag(action)));
        if (!item || action->isSeparator())
            continue;
        action->setEnabled(!ids.empty());
        if (action->isCheckable())
            action->setChecked(item->Command == checked);
        // Overrides the general rule above. With three messages selected the item is enabled
        // without looking for flags; with one or none, it depends on whether the focused message
        // has a follow-up.
        if (item->Command == fcClearFlag)
            action->setEnabled(ids.size() > 1 || focusedHasOne);
    }
}

void TMailForm::FolTodayCMIClick(int Tag)
{
    // Reopen is let through even without a menu item of its own; other tags must belong to a known
    // item before the cast to the command type.
    if (Tag != fcReopen && !FollowUpMenuItemOf(Tag))
        return;
    const auto command = TFollowUpCommand(Tag);
    std::vector<qint64> ids = selectedIds();
    if (ids.empty())
        return;
    // The list's order, not the order the rows were picked in.
    std::stable_sort(ids.begin(), ids.end(), [this](qint64 a, qint64 b) {
        TMessageList &messages = FMessageView->Messages();
        return MessageModel->rowOf(static_cast<TMessage *>(messages.FindItem(a))) <
               MessageModel->rowOf(static_cast<TMessage *>(messages.FindItem(b)));
    });
    // Read once, so that all messages of one command get the same day even if midnight passes
    // while the dialog is open.
    const TDateTime today = m_followUp->today(*this);

    TFollowUpAnswer answer;
    // The question is asked once for the whole selection, before anything is stored. With several
    // messages the id passed is 0, as no single one can supply the starting values. A refused
    // answer leaves before the refresh object exists, so nothing is changed or redrawn.
    const bool asks = FollowUpAsksFirst(command);
    // The mail window offers a title without its link part as the flag text.
    if (asks &&
        !AskFollowUpAnswer(FDB, ids.size() == 1 ? ids.front() : 0, command, today, true, AskFollowUp, answer))
        return;

    // Runs at the end of the scope, also when ApplyFollowUpCommand throws after some messages were
    // already changed. The list's follow-up data is updated before the repaint that draws from it.
    TFollowUpRefresh refresh{[this] {
        FMessageView->Messages().UpdateFollowUp();
        MessagesVT->viewport()->update();
        UpdateFollowUpBanner();
    }};
    // Each id is looked up again here, so a message no longer in the list is skipped and the rest
    // still get the command.
    for (qint64 id : ids)
        if (auto *message = static_cast<TMessage *>(FMessageView->Messages().FindItem(id)))
            ApplyFollowUpCommand(FDB, *message, command, today, asks ? &answer : nullptr);
}

void TMailForm::UpdateFollowUpBanner()
{
    if (!m_followUp || !FollowPan)
        return;
    TToDoList &followUps = *m_followUp->FFollowUps;
    // Cleared first, so that when the preview shows no message, or another than the focused one,
    // the banner gets an empty list and not the previous message's to-dos.
    followUps.Clear();
    TMessage *message = FocusedMessage();
    if (message && PreviewPane->ShownMessageId() == message->idItem())
        followUps.LoadFollowUpFor(message->idItem());
    FollowPan->ShowFollowUps(followUps);
}
