/*
 * Decides whether invitees hear of a deleted or changed meeting and hands cancellations to the
 * mail hook. The Ask functions look at the participants first, then get a yes or no from one
 * shared question routine, which tries the remembered answer before it asks. For a cancellation a
 * yes sends the mail from here; for an invitation or update the answer goes back to the caller,
 * and InviteRecipientList builds the recipients separately. The hooks are one set shared by all
 * callers, so they must be filled before the calls that depend on them.
 */
#include "items/modules/meeting_notices.h"

#include "items/modules/base_task.h"
#include "items/modules/base_task_list.h"
#include "items/core/id_lists.h"
#include "items/modules/participants.h"

#include "app/core/language.h"

#include <algorithm>

namespace {

TMeetingNoticeHooks &hooks()
{
    static TMeetingNoticeHooks value;
    return value;
}

// Needs-action alone is not enough: someone entered as a participant but never sent an invitation
// has nothing to be called off.
bool isActiveInvitee(const TParticipant &Participant)
{
    return (Participant.Status() == tpsNeedsAction && Participant.InviteSent()) ||
           Participant.Status() == tpsAccepted || Participant.Status() == tpsTentative;
}

bool workOffline()
{
    return hooks().WorkOffline && hooks().WorkOffline();
}

bool canSendMail()
{
    return hooks().CanSendMail && hooks().CanSendMail();
}

bool isStored(TBaseTask *Item)
{
    return Item && Item->IsStored();
}

// The module whose remembered answer applies: to-dos have their own, everything else is an event.
TItemType noticeModule(qint64 ID)
{
    return ItemTypeOfID(ID) == itToDo ? itToDo : itTask;
}

// Remembered "always" (unless offline) or "never"; otherwise the user is asked, or, when Silent,
// the answer follows the offline state. Without a question hook nobody is asked and nothing is
// sent.
int noticeQuestion(TItemType Module, const QString &Text, bool Silent)
{
    const int remembered = hooks().RememberedAnswer ? hooks().RememberedAnswer(Module) : 0;
    // A remembered 1 does not count while offline: the code falls through, so a silent call gets
    // NoticeNo and any other call asks the user.
    if (remembered == 1 && !workOffline())
        return NoticeYes;
    if (remembered == -1)
        return NoticeNo;
    if (Silent)
        return workOffline() ? NoticeNo : NoticeYes;
    if (!hooks().AskYesNoCheck)
        return NoticeNo;
    bool dontAsk = false;
    const int answer = hooks().AskYesNoCheck(Text, dontAsk) ? NoticeYes : NoticeNo;
    // A no is remembered too: the values stored are 1 and -1, the ones tested at the top.
    if (dontAsk && hooks().RememberAnswer)
        hooks().RememberAnswer(Module, answer == NoticeYes ? 1 : -1);
    return answer;
}

QString questionText(TBaseTask &Item, int Part)
{
    return LangTextPart(948, Part).arg(Item.Title());
}

bool noticeHeaderControl(QChar C)
{
    return C.category() == QChar::Other_Control || C == QChar(0x2028) || C == QChar(0x2029);
}

QString noticeWithoutControls(const QString &Text)
{
    QString result;
    result.reserve(Text.size());
    // Each control becomes a blank instead of vanishing, so words on two lines stay apart: "Ann",
    // a line break and "Lee" give "Ann Lee" once simplified() has merged the blanks.
    for (QChar c : Text)
        result += noticeHeaderControl(c) ? u' ' : c;
    return result.simplified();
}

// Characters a display name may hold unquoted: atom text and the blanks between atoms.
bool noticePhraseChar(QChar C)
{
    // The dot is not in the set and letters count only in ASCII, so "J. Lee" and "Jörg" are both
    // written in quotes.
    static const QString atomSigns = QStringLiteral("!#$%&'*+-/=?^_`{|}~ ");
    return (C.unicode() < 0x80 && C.isLetterOrNumber()) || atomSigns.contains(C);
}

} // namespace

QString InviteRecipient(const QString &Name, const QString &Email)
{
    QString address;
    for (QChar c : Email)
        if (!noticeHeaderControl(c) && !c.isSpace() && !QStringLiteral("<>,;:\"()").contains(c))
            address += c;
    const QString name = noticeWithoutControls(Name);
    if (name.isEmpty())
        return address;
    if (std::all_of(name.begin(), name.end(), noticePhraseChar))
        return name + QStringLiteral(" <") + address + u'>';
    QString quoted;
    quoted.reserve(name.size() + 2);
    // Without the backslashes a quote inside the name would end the quoted part early: Ann "A" Lee
    // becomes "Ann \"A\" Lee".
    for (QChar c : name) {
        if (c == u'"' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return u'"' + quoted + QStringLiteral("\" <") + address + u'>';
}

// Replaces the whole set, so a hook left empty in Hooks is unset afterwards; to change one, start
// from a copy of MeetingNoticeHooks().
void SetMeetingNoticeHooks(TMeetingNoticeHooks Hooks)
{
    hooks() = std::move(Hooks);
}

const TMeetingNoticeHooks &MeetingNoticeHooks()
{
    return hooks();
}

bool HasActiveInvitees(TBaseTask *Item, bool AnyParticipant)
{
    if (!isStored(Item))
        return false;
    TParticipantList &list = Item->Participants();
    for (int i = list.Count() - 1; i >= 0; --i)
        if (AnyParticipant || isActiveInvitee(*list.Items(i)))
            return true;
    return false;
}

bool HasUnansweredInvitees(TBaseTask *Item)
{
    if (!isStored(Item) || !canSendMail())
        return false;
    TParticipantList &list = Item->Participants();
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i)->InviteSent() || list.Items(i)->Status() == tpsNeedsAction)
            return true;
    return false;
}

bool AskCancelMeeting(TBaseTask *Item, bool Silent, bool OccurrenceOnly)
{
    if (!HasActiveInvitees(Item, false))
        return true;
    // Holds copies of the active invitees only, so the mail hook gets nobody whom isActiveInvitee
    // turns down.
    TParticipantList cancelled(nullptr);
    TParticipantList &list = Item->Participants();
    for (int i = 0; i < list.Count(); ++i)
        if (isActiveInvitee(*list.Items(i)))
            cancelled.AddNew()->Assign(*list.Items(i), false);
    if (cancelled.Count() == 0)
        return true;
    const int answer = noticeQuestion(noticeModule(Item->idItem()), questionText(*Item, 2), Silent);
    if (answer != NoticeYes || !hooks().MailCalendarItems)
        return true;
    QStringList recipients;
    for (int i = 0; i < cancelled.Count(); ++i)
        recipients << InviteRecipient(cancelled.Items(i)->Name(), cancelled.Items(i)->Email());
    // The participant list is a local of this function, so the hook must not keep the pointer
    // after it returns.
    hooks().MailCalendarItems(QString::number(Item->idItem()), recipients.join(u','), true, &cancelled,
                              OccurrenceOnly, false);
    return true;
}

// Asks per item, from the last to the first. An answer with the box ticked reaches RememberAnswer
// before the next item is looked at, so it can already decide for the rest of that module.
bool AskCancelMeetings(TBaseTaskList &List)
{
    for (int i = List.Count() - 1; i >= 0; --i) {
        TBaseTask *item = List.Get(i);
        if (!HasActiveInvitees(item, false))
            continue;
        if (noticeQuestion(noticeModule(item->idItem()), questionText(*item, 2), false) == NoticeYes)
            AskCancelMeeting(item, true, false);
    }
    return true;
}

bool CancelMeetingsByIDs(TDB &DB, const QString &IDs)
{
    const QString ids = ValidatedIDList(IDs);
    if (ids.isEmpty())
        return true;
    TBaseTaskList list(&DB, itTask);
    list.Load(ids, ScheduleItems);
    return AskCancelMeetings(list);
}

int AskSendInviteUpdates(TBaseTask *Item, bool UpdateMode)
{
    if (!isStored(Item) || !canSendMail())
        return -1;
    if (hooks().IsForeignOrganizer && hooks().IsForeignOrganizer(*Item))
        return -1;
    // An update concerns only active invitees; a first invitation also counts participants who
    // were never sent one.
    if (UpdateMode ? !HasActiveInvitees(Item, false) : !HasUnansweredInvitees(Item))
        return -1;
    return noticeQuestion(noticeModule(Item->idItem()), questionText(*Item, UpdateMode ? 2 : 3), false);
}

QString InviteRecipientList(TBaseTask *Item, bool UpdateMode)
{
    if (!Item)
        return QString();
    QString result;
    TParticipantList &list = Item->Participants();
    for (int i = 0; i < list.Count(); ++i) {
        TParticipant &participant = *list.Items(i);
        if (UpdateMode && !isActiveInvitee(participant))
            continue;
        if (!result.isEmpty())
            result += u',';
        result += InviteRecipient(participant.Name(), participant.Email());
        // Building the list for an invitation changes the participants, so do not call it that way
        // just to show the recipients. Nothing is stored here; that is left to the caller.
        if (!UpdateMode) {
            participant.SetInviteSent(true);
            participant.SetInviteAsked(true);
        }
    }
    return result;
}
