/*
 * Builds the follow-up submenu, prepares the follow-up dialog and applies a follow-up command to
 * the to-do linked to a message, and also handles the message's tags. A menu click yields a
 * command number; for commands that need a dialog AskFollowUpAnswer fills a TFollowUpAnswer, which
 * ApplyFollowUpCommand then writes into the to-do. Both look the to-do up by the message's id, so
 * nothing is remembered between the calls. Tag changes stay in the message object until the caller
 * stores them.
 */
#include "modules/mail/message_flag_steps.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/tagtext/html_to_tag_text.h"
#include "app/utils/text_utils.h"
#include "app/widgets/language_form.h"
#include "app/widgets/menu_builders.h"
#include "items/core/categories.h"
#include "items/modules/reminders.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/message.h"
#include "modules/mail/follow_dialog.h"
#include "modules/mail/mail_module_hooks.h"

#include <QAction>
#include <QMenu>

#include <cmath>

using namespace MailFollowUp;

namespace {

constexpr int flagStepTxtSubmenu = 4700;

// The start first, so that the due date is never pushed past the new one by the old start.
void flagStepSetDates(TToDo &ToDo, TDateTime Start, TDateTime Due)
{
    ToDo.SetStartTime(Start);
    ToDo.SetDueDate(Due);
}

// The body as the to-do's text: an HTML body as the item markup, else the plain text.
void flagStepSetText(TToDo &ToDo, TMessage &Message)
{
    const QString html = Message.BodyHTML();
    if (!html.isEmpty())
        ToDo.SetTextHTML(HtmlDomToTagText(html));
    else
        ToDo.SetText(Message.BodyText());
}

} // namespace

QMenu *MakeFollowUpMenu(QWidget *Parent, bool Context, const std::function<void(int Tag)> &Click)
{
    auto *menu = new QMenu(Parent);
    menu->setObjectName(QLatin1String(Context ? "FollowUpCSMI" : "FollowUpSMI"));
    menu->setTitle(LangText(flagStepTxtSubmenu));
    SetTag(menu, -flagStepTxtSubmenu);
    for (const TFollowUpMenuItem &item : FollowUpMenuItems()) {
        if (item.SeparatorBefore)
            menu->addSeparator();
        QAction *action = menu->addAction(LangText(FollowUpCaptionText(item.Command)));
        action->setObjectName(QLatin1String(Context ? item.ContextName : item.Name));
        SetMenuItemTag(action, int(item.Command));
        action->setCheckable(item.Checkable);
        const int tag = int(item.Command);
        // The menu is the receiver, so the connections end with it. Each item keeps its own copy
        // of Click, whose captures must stay valid while the menu exists.
        QObject::connect(action, &QAction::triggered, menu, [Click, tag] { Click(tag); });
    }
    return menu;
}

void RetextFollowUpMenu(QMenu *Menu)
{
    if (!Menu)
        return;
    Menu->setTitle(LangText(flagStepTxtSubmenu));
    // MakeFollowUpMenu gives separators no command, and the tag read from one could still match an
    // item, so they are ruled out explicitly.
    for (QAction *action : Menu->actions())
        if (const TFollowUpMenuItem *item = FollowUpMenuItemOf(int(MenuItemTag(action)));
            item && !action->isSeparator())
            action->setText(LangText(FollowUpCaptionText(item->Command)));
}

// The reminder is created here and not on demand, which is why the functions below use it without
// a null test.
TFollowUpAnswer::TFollowUpAnswer() : Reminder(std::make_unique<TReminder>(nullptr))
{
}
// Defined here, where TReminder is a complete type; the header only declares it, and unique_ptr
// could not delete it there.
TFollowUpAnswer::~TFollowUpAnswer() = default;

bool AskFollowUpAnswer(TDB *DB, qint64 idMessage, TFollowUpCommand Command, TDateTime Today,
                       bool TitleWithoutLink, const TFollowUpAsk &Ask, TFollowUpAnswer &Answer)
{
    // The defaults come first, so that they remain when the message has no follow-up or more than
    // one.
    Answer.FlagText = FollowUpDefaultFlagText();
    Answer.Start = Today;
    Answer.Due = Today;
    Answer.Reminder->SetTime(0);
    if (idMessage != 0) {
        TToDoList followUps(DB, false);
        followUps.LoadFollowUpFor(idMessage);
        if (followUps.Count() == 1) {
            TToDo *toDo = followUps.Get(0);
            // On success the function writes the flag text through the reference. Only when it
            // finds none does TitleWithoutLink decide whether the whole title is taken.
            if (!FollowUpFlagTextOfTitle(toDo->TitleHTML(), Answer.FlagText) && TitleWithoutLink)
                Answer.FlagText = toDo->Title();
            // The whole part of a date value is the day and the fraction is the time, so 45000.75
            // becomes 45000.
            Answer.Start = std::floor(toDo->StartTime());
            Answer.Due = std::floor(toDo->DueDate());
            Answer.Reminder->Assign(toDo->Reminder(), false);
        }
    }
    // A reminder time of 0 means none is set. With a due date of 45010 and a default time of 0.75
    // the preset is 45010.75; without a due date Today takes its place.
    if (Command == fcSetReminder && Answer.Reminder->Time() == 0)
        Answer.Reminder->SetTime((Answer.Due != 0 ? Answer.Due : Today) + FollowUpDefaultReminderTime());
    // Answer is filled in even when the result is false, so a caller must test the result before
    // using it.
    return Ask && Ask(Answer.FlagText, Answer.Start, Answer.Due, *Answer.Reminder);
}

void ApplyFollowUpCommand(TDB *DB, TMessage &Message, TFollowUpCommand Command, TDateTime Today,
                          const TFollowUpAnswer *Answer)
{
    const qint64 id = Message.idItem();
    TToDoList followUps(DB, false);
    followUps.LoadFollowUpFor(id);
    TToDo *toDo = nullptr;
    TDateTime previousDue = 0;
    if (followUps.Count() == 0) {
        // Without a to-do there is nothing to clear or reopen, and making one just for that would
        // flag the message.
        if (Command == fcClearFlag || Command == fcReopen)
            return;
        toDo = followUps.AddNew();
        toDo->SetFollowUpID(id);
        toDo->SetTitleHTML(FollowUpTitle(FollowUpDefaultFlagText(), Message.Link(), Message.Subject()));
        flagStepSetText(*toDo, Message);
        toDo->Category().SetidCategory(Message.Category().idCategory());
        flagStepSetDates(*toDo, Today, Today);
        // After the dates: a to-do without any is never shown in the schedule.
        toDo->SetShowInSchedule(Settings::ToDos.ShowInSchedule);
    } else {
        toDo = followUps.Get(0);
        // Read before any date changes; the reminder shift near the end needs the old due day. A
        // to-do made just now keeps 0.
        previousDue = std::floor(toDo->DueDate());
    }
    if (Command == fcClearFlag) {
        // Gone for good: a flag cleared is no deleted to-do to restore.
        followUps.DeleteItem(toDo, false, false);
        // Must leave here, since the to-do is deleted and the Store at the end would touch it.
        return;
    }
    const TFollowUpDates current{toDo->StartTime(), toDo->DueDate()};
    const TFollowUpDates dates = FollowUpCommandDates(Command, Today, current);
    // The setters run only when the command really changes the dates.
    if (!(dates == current))
        flagStepSetDates(*toDo, dates.Start, dates.Due);
    if (Answer) {
        toDo->SetTitleHTML(FollowUpTitle(Answer->FlagText, Message.Link(), Message.Subject()));
        // The dates from the dialog come after those of the command and so override them.
        flagStepSetDates(*toDo, Answer->Start, Answer->Due);
        toDo->Reminder().Assign(*Answer->Reminder, false);
    }
    if (Command == fcComplete) {
        toDo->Reminder().SetTime(0);
        toDo->SetCompletion(100);
    } else if (toDo->Completion() == 100) {
        // Any other command on a completed to-do opens it again; fcReopen does its work through
        // this branch.
        toDo->SetCompletion(0);
    }
    // The dialog's reminder was chosen for its dates; any other reminder keeps its distance to the
    // due date.
    if (!Answer) {
        const TDateTime time = toDo->Reminder().Time();
        const TDateTime moved =
            FollowUpShiftedReminder(time, previousDue, toDo->EndTime(), std::floor(toDo->DueDate()));
        if (moved != time)
            toDo->Reminder().SetTime(moved);
    }
    // A single store writes all the changes above, so the steps before it need no order in the
    // database.
    toDo->Store(false);
}

QString MessageTagsForPicker(const TMessage &Message)
{
    // "work, home" becomes "work,home".
    return Message.Tags().replace(QLatin1String(", "), QLatin1String(","));
}

QStringList MessageTagChips(const TMessage *Message)
{
    QStringList tags;
    if (Message) {
        SplitCommaList(tags, Message->Tags());
        // Case is ignored, so "beta" and "Alpha" come out as "Alpha", "beta".
        if (Settings::Tags.Sort)
            tags.sort(Qt::CaseInsensitive);
    }
    return tags;
}

bool ChooseMessageTagsAt(QWidget *Parent, QPoint ScreenPoint, TMessage &Message)
{
    const auto &choose = MailModuleHooks().ChooseTags;
    if (!choose)
        return false;
    QString tags = MessageTagsForPicker(Message);
    // Both sides of the comparison come from Message.Tags(). The picker's text has other
    // separators and would make "a, b" and "a,b" look like a change.
    const QString before = Message.Tags();
    if (!choose(Parent, ScreenPoint, tags))
        return false;
    Message.SetTags(tags);
    return Message.Tags() != before;
}

void QueueMessageTagFlags(TMailAccount &Account, const TMessage &Message)
{
    // The flags are read from the message as it is now, so new tags must be set before this call.
    QueueIMAPChangeFlags(Account, Message.idFolder(), QString::number(Message.idItem()), Message.FlagsStr(),
                         true, true);
}
