/*
 * Small decisions for the event editor, each computed from its arguments alone. Results are flags,
 * indexes or text numbers, so the caller does the lookup of texts and the changes to controls.
 */
#include "modules/calendar/core/editor_option_rules.h"

#include <QUrl>

namespace CalendarView {

QChar AcceleratorChar(const QString &Caption)
{
    const int at = Caption.indexOf(QLatin1Char('&'));
    // An "&" at the very end has no character after it. "Save &as" gives "A".
    if (at < 0 || at + 1 >= Caption.size())
        return QChar();
    return Caption[at + 1].toUpper();
}

TEditorLock EditorLockOf(const TEditorLockInput &In)
{
    TEditorLock lock;
    // A network lock holds in every mode, while the ticked box counts only outside multi-user
    // mode. The later flags build on this result, so it is set first.
    lock.ReadOnly = In.NetworkReadOnly || (In.ReadOnlyTicked && !In.MultiUser);
    lock.DeleteEnabled = In.Stored && !lock.ReadOnly;
    lock.ReadOnlyBoxEnabled = !In.NetworkReadOnly;
    lock.RemindersEnabled = !lock.ReadOnly && !In.Deleted;
    lock.ParticipantsEnabled = !lock.ReadOnly && !In.Deleted;
    return lock;
}

TMeetingField MeetingFieldOf(const QString &Value)
{
    if (Value.isEmpty())
        return {false, MeetingNoLinkText};
    if (Value == QLatin1String("error"))
        return {false, MeetingFailedText};
    return {true, 0};
}

bool MeetingLinkOpens(const QString &Text)
{
    const QString link = Text.trimmed();
    // Outer spaces are trimmed, but a space inside means the text is a message or several words,
    // not a link.
    if (link.isEmpty() || link.contains(QLatin1Char(' ')))
        return false;
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

TPrivacyChange PrivacyChangeOf(int Index)
{
    // The Status of 0 is only a filler here; SetsAccess tells the caller which of the two applies.
    if (Index >= 2)
        return {true, 0};
    return {false, Index < 0 ? 0 : Index};
}

int EditorDeleteCaption(bool Deleted, bool Loaded, bool OrganizerCancelled, bool HasActiveInvitees)
{
    if (Deleted)
        return EditorRestoreText;
    // Tested before the invitees, so a meeting cancelled by its organizer gets the remove caption
    // even if active invitees are left.
    if (Loaded && OrganizerCancelled)
        return EditorRemoveCancelledText;
    if (Loaded && HasActiveInvitees)
        return EditorCancelMeetingText;
    return EditorDeleteText;
}

TEditorDelete EditorDeleteOf(bool Deleted, bool ShiftHeld, bool EditSeries, int Repeating)
{
    TEditorDelete d;
    d.Restore = Deleted;
    // A restore ignores Shift, so a trashed event is never marked for final deletion here.
    d.ToTrash = !ShiftHeld || Deleted;
    d.WholeSeries = EditSeries && Repeating == 1;
    d.OccurrenceOnly = !EditSeries;
    return d;
}

int CalendarChoiceEntry(const std::vector<bool> &IsCalendar, int Index)
{
    const int count = int(IsCalendar.size());
    if (Index < 0 || Index >= count)
        return -1;
    for (int i = Index; i < count; ++i)
        if (IsCalendar[size_t(i)])
            return i;
    // Runs backwards to find the nearest earlier calendar. For heading, calendar, heading, index 2
    // gives 1.
    for (int i = Index - 1; i >= 0; --i)
        if (IsCalendar[size_t(i)])
            return i;
    return -1;
}

} // namespace CalendarView
