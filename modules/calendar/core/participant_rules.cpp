/*
 * Holds the participant editor's decisions as plain functions: completing typed addresses, whom to
 * invite or cancel, which own replies to send and what to ask. The address book keeps entries and
 * record ids in two parallel lists, which ParticipantCompletions reads by the same index. Apart
 * from the book and the one warning flag, results depend on the arguments alone.
 */
#include "modules/calendar/core/participant_rules.h"

#include <algorithm>

namespace CalendarView {

namespace {

constexpr int participantListLimit = 40;

bool participantSkippedAtWordStart(QChar C)
{
    return C == u' ' || C == u'"' || C == u'\'' || C == u'(' || C == u')' || C == u'<' || C == u'>';
}

} // namespace

bool TParticipantAddressBook::Add(const QString &Text, qint64 idRecord)
{
    const auto less = [](const QString &A, const QString &B) {
        return QString::compare(A, B, Qt::CaseInsensitive) < 0;
    };
    // The search relies on the entries being sorted by this same case-blind order, so every insert
    // must go to the place found here. A text differing only in case counts as a duplicate, and
    // the id stored first stays.
    const auto at = std::lower_bound(FEntries.begin(), FEntries.end(), Text, less);
    if (at != FEntries.end() && QString::compare(*at, Text, Qt::CaseInsensitive) == 0)
        return false;
    // Taken before the insert, which invalidates the iterator; the id must go to the same index.
    const auto index = at - FEntries.begin();
    FEntries.insert(index, Text);
    FIDs.insert(FIDs.begin() + index, idRecord);
    return true;
}

// Unlike the duplicate test in Add, this one minds case.
bool TParticipantAddressBook::Mentions(const QString &Text) const
{
    return std::any_of(FEntries.begin(), FEntries.end(),
                       [&Text](const QString &Entry) { return Entry.contains(Text); });
}

QString ParticipantAddressEntry(const QString &Name, const QString &Address)
{
    // The outer trim drops the leading blank an empty name leaves.
    return QStringLiteral("%1 <%2>").arg(Name.trimmed(), Address.trimmed()).trimmed();
}

// Both texts must already be in upper case. In ANNA (SALES), SAL matches because the bracket is
// skipped, while LES does not; a match may run on across blanks.
bool FindInWordBegin(const QString &UpperEntry, const QString &UpperTyped)
{
    if (UpperTyped.isEmpty())
        return false;
    qsizetype start = 0;
    while (start < UpperEntry.size()) {
        qsizetype at = start;
        while (at < UpperEntry.size() && participantSkippedAtWordStart(UpperEntry[at]))
            ++at;
        if (QStringView(UpperEntry).mid(at).startsWith(UpperTyped))
            return true;
        const qsizetype blank = UpperEntry.indexOf(u' ', start);
        if (blank < 0)
            break;
        start = blank + 1;
    }
    return false;
}

TParticipantCompletion ParticipantCompletions(const TParticipantAddressBook &Book, const QString &Typed)
{
    TParticipantCompletion result;
    const QString upper = Typed.toUpper();
    if (upper.isEmpty())
        return result;
    const QStringList &entries = Book.Entries();
    // Matches at a word's start come first, matches anywhere second; the second pass finds the
    // first ones again, hence the duplicate check.
    for (int pass = 0; pass < 2; ++pass)
        for (qsizetype i = 0; i < entries.size() && result.Entries.size() <= participantListLimit; ++i) {
            const QString entryUpper = entries[i].toUpper();
            const bool matches = pass == 0 ? FindInWordBegin(entryUpper, upper) : entryUpper.contains(upper);
            if (matches && !result.Entries.contains(entries[i])) {
                result.Entries << entries[i];
                result.IDs.push_back(Book.IDs()[size_t(i)]);
            }
        }
    return result;
}

TParticipantInviteFlags InviteFlagsForStatus(int Status)
{
    const bool answered = Status != paNeedsAction;
    return {answered, answered};
}

bool ParticipantOfferedAgain(int Status, bool InviteSent)
{
    return InviteSent || Status == paNeedsAction;
}

// Someone who has not answered is told only if an invitation went out; someone who declined is not
// told at all.
bool ParticipantNeedsCancellation(bool EventStored, int Status, bool InviteSent)
{
    return EventStored &&
           ((Status == paNeedsAction && InviteSent) || Status == paAccepted || Status == paTentative);
}

TOwnReplies OwnRepliesToSend(const std::vector<TOwnParticipant> &Loaded,
                             const std::vector<TOwnParticipant> &Current, bool Silent)
{
    TOwnReplies result;
    const auto loadedStatus = [&Loaded](const QString &Address) -> const TOwnParticipant * {
        for (const TOwnParticipant &own : Loaded)
            if (own.Address == Address)
                return &own;
        return nullptr;
    };
    for (const TOwnParticipant &participant : Current) {
        // Only this side is lowered, so the loaded addresses must already be in lower case to be
        // found.
        const QString address = participant.Address.toLower();
        const TOwnParticipant *loaded = loadedStatus(address);
        if (!loaded)
            continue;
        if (participant.Status == paDeclined)
            ++result.Declined;
        if (Silent || (participant.Status != paNeedsAction && participant.Status != loaded->Status))
            result.Replies.push_back({address, participant.Status});
    }
    // The event goes only when every loaded own participant has declined: one of two is not
    // enough, and an empty list never deletes.
    result.DeleteEvent = result.Declined > 0 && result.Declined == int(Loaded.size());
    return result;
}

TInviteQuestion InviteQuestionAnswer(int Remembered, bool Offline)
{
    if (Remembered == -1)
        return iqNo;
    // A remembered yes does not hold offline, where the question is asked again; a remembered no
    // holds either way.
    if (Remembered == 1 && !Offline)
        return iqYes;
    return iqAsk;
}

int InviteQuestionPart(bool EventStored, bool EditorModified)
{
    // The meeting text's parts: 2 tells of a change, 3 invites.
    return EventStored && EditorModified ? 2 : 3;
}

bool &MissingMailAccountWarned()
{
    static bool warned = false;
    return warned;
}

} // namespace CalendarView
