#pragma once

// The e-mail side of deleting and changing meetings: whether an event or to-do has participants
// who should hear of it, the question whether to tell them (with its remembered answer per
// module), the recipient list of invitations, and the hand-over of cancellations to the mail
// layer. The mail layer and the settings live above the item model and fill the hooks; until they
// do, nothing is asked and nothing is sent.

#include "items/core/item_types.h"

#include <QString>
#include <functional>

class TBaseTask;
class TBaseTaskList;
class TDB;
class TParticipantList;

// Answers of the notice question.
inline constexpr int NoticeYes = 6;
inline constexpr int NoticeNo = 7;

struct TMeetingNoticeHooks
{
    // Sends calendar mail about the items of IDs (comma list) to Recipients ("Name <address>",
    // ...): an invitation or update (an iCalendar request); with Participants, a cancellation for
    // them (Cancel is then true); OccurrenceOnly: of that occurrence.
    std::function<void(const QString &IDs, const QString &Recipients, bool Cancel,
                       const TParticipantList *Participants, bool OccurrenceOnly, bool Reply)>
        MailCalendarItems;
    // A yes/no question with a "do not ask again" box (unchecked at first); true for yes.
    std::function<bool(const QString &Text, bool &DontAskAgain)> AskYesNoCheck;
    // The remembered answer of the module of itTask or itToDo: 0 ask, 1 always send, -1 never.
    std::function<int(TItemType ItemType)> RememberedAnswer;
    std::function<void(TItemType ItemType, int Answer)> RememberAnswer;
    // The main window works offline.
    std::function<bool()> WorkOffline;
    // Some mail account can send.
    std::function<bool()> CanSendMail;
    // The item's organizer is someone other than the user.
    std::function<bool(TBaseTask &Item)> IsForeignOrganizer;
};

void SetMeetingNoticeHooks(TMeetingNoticeHooks Hooks);
const TMeetingNoticeHooks &MeetingNoticeHooks();

// A participant who was invited and has not declined: needs action with the invitation sent,
// accepted or tentative. AnyParticipant: any participant at all counts.
bool HasActiveInvitees(TBaseTask *Item, bool AnyParticipant);
// Someone was sent an invitation or still needs to act; false when no mail can be sent.
bool HasUnansweredInvitees(TBaseTask *Item);
// Asks (or takes the remembered answer) and hands a cancellation for the active invitees to the
// mail layer. Silent: no question; the answer is no while offline, else yes. Always true: the
// caller goes on deleting.
bool AskCancelMeeting(TBaseTask *Item, bool Silent, bool OccurrenceOnly);
bool AskCancelMeetings(TBaseTaskList &List);
// The live events and to-dos of a comma list of ids; run before deleting them.
bool CancelMeetingsByIDs(TDB &DB, const QString &IDs);
// NoticeYes or NoticeNo, or -1 when there is nobody to tell or no way to tell them.
int AskSendInviteUpdates(TBaseTask *Item, bool UpdateMode);
// One recipient of a mail header: "address", or "display name <address>" with the name quoted
// (backslash escapes) when it holds anything besides letters, digits and the plain atom signs.
// Names and addresses come from received invitations: control characters and line breaks are
// dropped, and an address loses what would end or split it (blanks, "<", ">", ",", ";", ":", quotes).
QString InviteRecipient(const QString &Name, const QString &Email);
// InviteRecipient entries joined by ","; UpdateMode takes only active invitees, otherwise every
// participant is taken and marked invited.
QString InviteRecipientList(TBaseTask *Item, bool UpdateMode);
