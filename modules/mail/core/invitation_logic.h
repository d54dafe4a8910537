#pragma once

// What the invitation panel decides and does without a display: which calendar attachment of a
// message it answers for and in which state (an invitation, a received reply or cancellation),
// the texts and buttons that follow, the iCalendar reply written for the user's answer, the reply
// message queued in the account's Outbox, and a received answer applied to the stored meeting.
// The message window uses the same functions. UI thread (the database connection of the window).

#include "modules/mail/core/companion_hooks.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class TAttachment;
class TAttachmentList;
class TDB;
class TMailAccount;
class TMailAccountList;
class TMessage;

namespace MailInvitation {

// The state of a calendar attachment for the address: 0 an invitation, 1 accepted, 2 tentative,
// 3 declined (that attendee's answer), 4 cancelled; UID receives the meeting's key.
int ReadInviteReplyState(const QByteArray &Data, const QString &Address, QString &UID);

struct TPanelState
{
    // The attendee the panel answers for (the sender to start with) and the name an invitation to
    // any attendee is answered under.
    QString Address, Name;
    int State = 0;
    // The stored event or to-do a reply or cancellation refers to; 0 when none was found.
    qint64 idItem = 0;
    // A calendar attachment remains: the panel shows.
    bool Shown = false;
    // The attachment is a received reply or cancellation, not an invitation.
    bool Received = false;
    // A received answer that may not change the item (not sent by its attendee, a meeting that is
    // not the user's, a cancellation not from the organizer): the state is told, nothing offered.
    bool Refused = false;
    bool AnswerButtons = false; // accept and tentative
    bool RejectButton = false;  // decline, or apply the received answer
    QString Label, RejectCaption;
    // The attachment's bytes, for the meeting's details.
    QByteArray Calendar;
};

// The panel for the message. FolderHighType: the type of the message's folder in its account
// (Outbox, Sent, Deleted, Drafts, Templates and Spam never show the panel); Accounts: every
// account with its identities.
TPanelState ReadPanelState(TDB &DB, TMessage &Message, TMailAccountList &Accounts, int FolderHighType);

// The meeting as text for a message without a body: the state line, then summary, place, time,
// participants, organizer and description, each after its label.
QStringList MeetingTextLines(int State, const TInvitationMeeting &Meeting);

// Unfolded calendar lines with the user's answer (Status: ACCEPTED, TENTATIVE or DECLINED):
// METHOD:REPLY, and Address's attendee line carrying the status; an address not listed gets a
// line of its own (with Name when there is one) after the last event or to-do begins. Without
// AsReply the method stays (the invitation opened in the editor with the user's answer). Empty
// when the hooks are missing or the address cannot stand in a calendar line.
QStringList AnswerInvitationLines(const QStringList &Lines, const QString &Status, const QString &Address,
                                  const QString &Name, bool AsReply = true);
// The answered lines as a reply: every other attendee removed, folded to 75 octets.
QStringList ReplyLinesOnly(QStringList Lines, const QString &Address);
// Both in one.
QStringList WriteInvitationReply(const QStringList &Lines, const QString &Status, const QString &Address,
                                 const QString &Name);

// The message's files as stored (their bytes fetched on demand).
std::unique_ptr<TAttachmentList> LoadMessageFiles(TDB &DB, TMessage &Message);
// The invitation the panel answers: the one for Address, else one for any attendee.
TAttachment *InvitationAttachment(TAttachmentList &Files, const QString &Address);

// Writes the reply as a new unread message into the account's Outbox: From the address, To the
// invitation's sender, "Re: " and its subject, References its Message-ID, the calendar as UTF-8
// text/calendar with method REPLY. The new message's id; 0 without an Outbox or a sender.
qint64 StoreInvitationReply(TDB &DB, TMailAccount &Account, TMessage &Invitation, const QString &From,
                            const QStringList &Lines);

// The user's answer to the invitation (Status 1 accepted, 2 tentative, 3 declined): the answered
// calendar imported for 1 and 2 (a failing import passed over), the reply queued and the
// invitation marked processed and stored. The reply goes out through the account that has the
// answering address among its identities (the invitation's own first). That account's id; 0 when
// nothing was written.
qint32 AnswerInvitation(TDB &DB, TMailAccountList &Accounts, TMessage &Invitation, const TPanelState &Panel,
                        int Status);

enum class TReceivedResult { Nothing, Marked, Trashed, Recorded };
// A received reply or cancellation applied to the stored item, after checking its sender again:
// a cancellation marks the item, the second time sends it to the trash; a reply records the
// attendee's answer. The message is marked processed (not after the marking, so that the button
// stays for the deletion) and stored.
TReceivedResult ApplyReceivedAnswer(TDB &DB, TMailAccountList &Accounts, TMessage &Message,
                                    const TPanelState &Panel);

} // namespace MailInvitation
