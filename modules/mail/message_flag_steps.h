#pragma once

// What the mail window (for each selected message) and the message window (for its one message) do
// alike to a stored message's follow-up flag and tags: the follow-up submenu, the dialog's starting
// values, one command on one message's follow-up to-do, the tag chooser at a point and the flag
// change the server gets. UI thread only.

#include "app/core/datetime.h"
#include "modules/mail/core/follow_up_logic.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QMenu;
class QWidget;
class TDB;
class TMailAccount;
class TMessage;
class TReminder;

// ---- follow-up flags

// The follow-up submenu, items in menu order each tagged with its command (MenuItemTag); Context
// names the items as the list's menu does. Click runs an item's command.
QMenu *MakeFollowUpMenu(QWidget *Parent, bool Context, const std::function<void(int Tag)> &Click);
// The title and the items' captions in the language now active.
void RetextFollowUpMenu(QMenu *Menu);

using TFollowUpAsk =
    std::function<bool(QString &FlagText, TDateTime &Start, TDateTime &Due, TReminder &Reminder)>;

// What the follow-up dialog gave for a custom or set-reminder command.
struct TFollowUpAnswer
{
    TFollowUpAnswer();
    ~TFollowUpAnswer();
    QString FlagText;
    TDateTime Start = 0;
    TDateTime Due = 0;
    std::unique_ptr<TReminder> Reminder;
};

// Asks before a custom or set-reminder command. It starts from the default flag text, Today's dates
// and no reminder, or from the one follow-up to-do of idMessage (0: several messages, the defaults):
// its flag text, whole-day dates and reminder. A title without its link part gives the default flag
// text, or the whole title with TitleWithoutLink. Set reminder presets a reminder without a time to
// the due day (else Today) at the end of the working day. False on Cancel or without Ask.
bool AskFollowUpAnswer(TDB *DB, qint64 idMessage, MailFollowUp::TFollowUpCommand Command, TDateTime Today,
                       bool TitleWithoutLink, const TFollowUpAsk &Ask, TFollowUpAnswer &Answer);

// Runs the command on the message's first follow-up to-do, made first when there is none (not for
// clear and reopen): its dates, the dialog's Answer (custom, set reminder; null otherwise), complete
// or reopened, a reminder moved with the due date; clear deletes it for good. Stored at once.
void ApplyFollowUpCommand(TDB *DB, TMessage &Message, MailFollowUp::TFollowUpCommand Command, TDateTime Today,
                          const TFollowUpAnswer *Answer);

// ---- tags

// The message's tags as the tag windows take them: a comma list without blanks.
QString MessageTagsForPicker(const TMessage &Message);
// The message's tags as the chips show them: split, sorted when the tag settings say so.
QStringList MessageTagChips(const TMessage *Message);
// The tag chooser at ScreenPoint for the message; true when its tags changed (not yet stored). False
// without the chooser.
bool ChooseMessageTagsAt(QWidget *Parent, QPoint ScreenPoint, TMessage &Message);
// The message's whole flag list, tags included, replaces the server's.
void QueueMessageTagFlags(TMailAccount &Account, const TMessage &Message);
