// Follow-up flags of messages: to-dos whose follow-up id is the message, made, re-dated,
// completed, reopened and removed from the follow-up submenus, and the banner over the body.

#include "modules/mail/mail_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/tagtext/html_to_tag_text.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/tree_view.h"
#include "items/core/categories.h"
#include "items/modules/reminders.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/message_view.h"
#include "modules/mail/core/follow_up_logic.h"
#include "modules/mail/follow_dialog.h"
#include "modules/mail/follow_up_banner.h"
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

constexpr int followTxtSubmenu = 4700;

// Whatever ends the command, the list and the banner show what was stored.
struct TFollowUpRefresh
{
    std::function<void()> Run;
    ~TFollowUpRefresh() { Run(); }
};

// The to-do's dates set as a pair: the start first, so that the due date is never pushed past the
// new one by the old start.
void followSetDates(TToDo &ToDo, TDateTime Start, TDateTime Due)
{
    ToDo.SetStartTime(Start);
    ToDo.SetDueDate(Due);
}

// The body as the to-do's text: an HTML body as the item markup, else the plain text.
void followSetText(TToDo &ToDo, TMessage &Message)
{
    const QString html = Message.BodyHTML();
    if (!html.isEmpty())
        ToDo.SetTextHTML(HtmlDomToTagText(html));
    else
        ToDo.SetText(Message.BodyText());
}

} // namespace

struct TMailForm::TFollowUpState
{
    // The follow-up to-dos of the message the preview shows.
    std::unique_ptr<TToDoList> FFollowUps;
    QMenu *ToolbarMenu = nullptr;
    QMenu *ContextMenu = nullptr;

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
    FollowPan->SetMenu(FollowUpMenu(false));
    PreviewPane->AddBanner(FollowPan, 2);
    // The toolbar's item: the submenu under its button, wherever the pointer is (a key may press it).
    ListCommands.FollowUp = [this] {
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
    if (!AskFollowUp)
        AskFollowUp = [this](QString &FlagText, TDateTime &Start, TDateTime &Due, TReminder &Reminder) {
            return EditFollowUp(this, FlagText, Start, Due, Reminder);
        };
}

void TMailForm::followUpLanguageChanged()
{
    for (QMenu *menu : {m_followUp->ToolbarMenu, m_followUp->ContextMenu}) {
        if (!menu)
            continue;
        menu->setTitle(LangText(followTxtSubmenu));
        for (QAction *action : menu->actions())
            if (const TFollowUpMenuItem *item = FollowUpMenuItemOf(int(MenuItemTag(action)));
                item && !action->isSeparator())
                action->setText(LangText(FollowUpCaptionText(item->Command)));
    }
    FollowPan->LanguageChanged();
    UpdateFollowUpBanner();
}

QMenu *TMailForm::FollowUpMenu(bool Context)
{
    QMenu *&menu = Context ? m_followUp->ContextMenu : m_followUp->ToolbarMenu;
    if (menu)
        return menu;
    menu = new QMenu(this);
    menu->setObjectName(QLatin1String(Context ? "FollowUpCSMI" : "FollowUpSMI"));
    menu->setTitle(LangText(followTxtSubmenu));
    for (const TFollowUpMenuItem &item : FollowUpMenuItems()) {
        if (item.SeparatorBefore)
            menu->addSeparator();
        QAction *action = menu->addAction(LangText(FollowUpCaptionText(item.Command)));
        action->setObjectName(QLatin1String(Context ? item.ContextName : item.Name));
        SetMenuItemTag(action, int(item.Command));
        action->setCheckable(item.Checkable);
        const int tag = int(item.Command);
        connect(action, &QAction::triggered, this, [this, tag] { FolTodayCMIClick(tag); });
    }
    QMenu *own = menu;
    connect(menu, &QMenu::aboutToShow, this, [this, own] { FollowUpSMIPopup(own); });
    return menu;
}

void TMailForm::FollowUpSMIPopup(QMenu *Menu)
{
    if (!Menu)
        return;
    const std::vector<qint64> ids = selectedIds();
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
        if (item->Command == fcClearFlag)
            action->setEnabled(ids.size() > 1 || focusedHasOne);
    }
}

void TMailForm::FolTodayCMIClick(int Tag)
{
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
    const TDateTime today = m_followUp->today(*this);

    QString flagText = FollowUpDefaultFlagText();
    TDateTime start = today;
    TDateTime due = today;
    TReminder reminder(nullptr);
    const bool asks = FollowUpAsksFirst(command);
    if (asks) {
        if (ids.size() == 1) {
            TToDoList followUps(FDB, false);
            followUps.LoadFollowUpFor(ids.front());
            if (followUps.Count() == 1) {
                TToDo *toDo = followUps.Get(0);
                if (!FollowUpFlagTextOfTitle(toDo->TitleHTML(), flagText))
                    flagText = toDo->Title();
                start = std::floor(toDo->StartTime());
                due = std::floor(toDo->DueDate());
                reminder.Assign(toDo->Reminder(), false);
            }
        }
        if (command == fcSetReminder && reminder.Time() == 0)
            reminder.SetTime((due != 0 ? due : today) + FollowUpDefaultReminderTime());
        if (!AskFollowUp || !AskFollowUp(flagText, start, due, reminder))
            return;
    }

    TFollowUpRefresh refresh{[this] {
        FMessageView->Messages().UpdateFollowUp();
        MessagesVT->viewport()->update();
        UpdateFollowUpBanner();
    }};
    for (qint64 id : ids) {
        auto *message = static_cast<TMessage *>(FMessageView->Messages().FindItem(id));
        if (!message)
            continue;
        TToDoList followUps(FDB, false);
        followUps.LoadFollowUpFor(id);
        TToDo *toDo = nullptr;
        TDateTime previousDue = 0;
        if (followUps.Count() == 0) {
            if (command == fcClearFlag || command == fcReopen)
                continue;
            toDo = followUps.AddNew();
            toDo->SetFollowUpID(id);
            toDo->SetTitleHTML(FollowUpTitle(FollowUpDefaultFlagText(), message->Link(), message->Subject()));
            followSetText(*toDo, *message);
            toDo->Category().SetidCategory(message->Category().idCategory());
            followSetDates(*toDo, today, today);
            // After the dates: a to-do without any is never shown in the schedule.
            toDo->SetShowInSchedule(Settings::ToDos.ShowInSchedule);
        } else {
            toDo = followUps.Get(0);
            previousDue = std::floor(toDo->DueDate());
        }
        if (command == fcClearFlag) {
            // Gone for good: a flag cleared is no deleted to-do to restore.
            followUps.DeleteItem(toDo, false, false);
            continue;
        }
        const TFollowUpDates current{toDo->StartTime(), toDo->DueDate()};
        const TFollowUpDates dates = FollowUpCommandDates(command, today, current);
        if (!(dates == current))
            followSetDates(*toDo, dates.Start, dates.Due);
        if (asks) {
            toDo->SetTitleHTML(FollowUpTitle(flagText, message->Link(), message->Subject()));
            followSetDates(*toDo, start, due);
            toDo->Reminder().Assign(reminder, false);
        }
        if (command == fcComplete) {
            toDo->Reminder().SetTime(0);
            toDo->SetCompletion(100);
        } else if (toDo->Completion() == 100) {
            toDo->SetCompletion(0);
        }
        // The dialog's reminder was chosen for its dates; any other reminder keeps its distance to
        // the due date.
        if (!asks) {
            const TDateTime time = toDo->Reminder().Time();
            const TDateTime moved =
                FollowUpShiftedReminder(time, previousDue, toDo->EndTime(), std::floor(toDo->DueDate()));
            if (moved != time)
                toDo->Reminder().SetTime(moved);
        }
        toDo->Store(false);
    }
}

void TMailForm::UpdateFollowUpBanner()
{
    if (!m_followUp || !FollowPan)
        return;
    TToDoList &followUps = *m_followUp->FFollowUps;
    followUps.Clear();
    TMessage *message = FocusedMessage();
    if (message && PreviewPane->ShownMessageId() == message->idItem())
        followUps.LoadFollowUpFor(message->idItem());
    FollowPan->ShowFollowUps(followUps);
}
