#pragma once

// What the event editor decides about a meeting's participants without the window or the
// database: the completion entries offered while an address is typed and their order, who is
// asked again after a change, who gets a cancellation when removed, which own answers go to a
// foreign organizer, and how the invitation question is answered. QtCore only.

#include <QString>
#include <QStringList>

#include <vector>

namespace CalendarView {

// The completion source: "Name <address>" texts kept sorted without case, each text once, with
// the id of the record it was first built from.
class TParticipantAddressBook
{
public:
    // False when the text (in any case) is there already; the first record keeps it.
    bool Add(const QString &Text, qint64 idRecord);
    const QStringList &Entries() const { return FEntries; }
    const std::vector<qint64> &IDs() const { return FIDs; }
    // Whether Text occurs (case-sensitive) inside any entry collected so far.
    bool Mentions(const QString &Text) const;

private:
    QStringList FEntries;
    std::vector<qint64> FIDs;
};

// The entry a contact's address makes: "Name <address>", trimmed; a record without a name gives
// "<address>".
QString ParticipantAddressEntry(const QString &Name, const QString &Address);

// Whether a word of UpperEntry begins with UpperTyped: words begin at the start and after each
// blank, and at a word's start blanks, quotes, parentheses and angle brackets are passed over.
bool FindInWordBegin(const QString &UpperEntry, const QString &UpperTyped);

// The drop-down list for a typed text: first the entries with a word beginning with it, then those
// containing it elsewhere (case ignored), in book order, each once; a pass stops as soon as the
// list holds more than 40. IDs: the record id of each listed entry.
struct TParticipantCompletion
{
    QStringList Entries;
    std::vector<qint64> IDs;
};
TParticipantCompletion ParticipantCompletions(const TParticipantAddressBook &Book, const QString &Typed);

// Participant answer states, as the participant list numbers them.
enum TParticipantAnswer { paNeedsAction = 0, paAccepted, paDeclined, paTentative, paOrganizer, paCancelled };

// The invitation flags a status chosen from the status menu gives: status 0 offers the
// participant the invitation again, any other status counts as asked and invited.
struct TParticipantInviteFlags
{
    bool InviteAsked = false;
    bool InviteSent = false;
};
TParticipantInviteFlags InviteFlagsForStatus(int Status);

// A stored meeting that was edited offers itself again to everyone who was sent an invitation or
// has not answered.
bool ParticipantOfferedAgain(int Status, bool InviteSent);

// Whether removing the participant with its row's delete button owes it a cancellation: the event
// is stored and the participant was invited and has not answered, or accepted, or is tentative.
bool ParticipantNeedsCancellation(bool EventStored, int Status, bool InviteSent);

// One own participant of a meeting organised by someone else: its address and its status (at
// load, respectively now).
struct TOwnParticipant
{
    QString Address; // lower case
    int Status = 0;
};
// The answers to send to the organizer: Loaded are the own participants as the editor loaded them,
// Current the event's participants now (list order). Silent: every own participant's current
// status goes, else only a status that is set and differs from the loaded one. Replies are in
// list order; Declined counts the own participants now declined; DeleteEvent when at least one
// declined and every loaded own participant did.
struct TOwnReplies
{
    std::vector<TOwnParticipant> Replies;
    int Declined = 0;
    bool DeleteEvent = false;
};
TOwnReplies OwnRepliesToSend(const std::vector<TOwnParticipant> &Loaded,
                             const std::vector<TOwnParticipant> &Current, bool Silent);

// The invitation question: Remembered is the stored answer (1 always, -1 never, 0 ask).
enum TInviteQuestion { iqAsk, iqYes, iqNo };
TInviteQuestion InviteQuestionAnswer(int Remembered, bool Offline);
// Which part of the meeting question text asks it: the update of a stored, edited meeting, or
// first invitations.
int InviteQuestionPart(bool EventStored, bool EditorModified);

// The program-wide note that the missing-mail-account warning was shown (the event and the to-do
// editors share it); false at start.
bool &MissingMailAccountWarned();

} // namespace CalendarView
