#pragma once

// What the event editor's options and commands decide without a display: the effective read-only
// state and what it locks, the online-meeting field, the privacy entries, the delete (or restore)
// button and the calendar combo's headings. QtCore only.

#include <QString>

#include <vector>

namespace CalendarView {

// ---- keys

// The character a caption's Alt shortcut types: the one after its first "&", upper-cased; null when
// there is none or the "&" ends the caption.
QChar AcceleratorChar(const QString &Caption);

// ---- read-only

// What the read-only state locks in the editor.
struct TEditorLockInput
{
    bool Stored = false;          // the event has a row already
    bool NetworkReadOnly = false; // this user may not write it (a stored version, or no write access)
    bool ReadOnlyTicked = false;  // the read-only box
    bool MultiUser = false;       // the database is shared through a server
    bool Deleted = false;         // opened from the trash
};
struct TEditorLock
{
    bool ReadOnly = false;            // the effective state: controls locked
    bool DeleteEnabled = false;       // nothing to delete before the first store
    bool ReadOnlyBoxEnabled = false;  // the user may change the box
    bool RemindersEnabled = false;    // reminder rows (never for a trashed event)
    bool ParticipantsEnabled = false; // participants panel (never for a trashed event)
};
// In multi-user mode the box is the owner's note to the others, so it locks nothing for the owner.
TEditorLock EditorLockOf(const TEditorLockInput &In);

// ---- online meeting

// The meeting field as loaded: a link ticks the box and is shown; no link or the failure marker
// shows a message instead.
struct TMeetingField
{
    bool Ticked = false;
    int Text = 0; // the message's text number; 0 shows the value itself
};
inline constexpr int MeetingNoLinkText = 976, MeetingFailedText = 977;
TMeetingField MeetingFieldOf(const QString &Value);
// Only a web address with a host is copied or opened: the field may hold a message, and opening
// any other scheme would hand an arbitrary stored string to the desktop.
bool MeetingLinkOpens(const QString &Text);

// ---- privacy

// Entries 0 public and 1 private set the status; from entry 2 on the remembered access of the
// shared database is given.
struct TPrivacyChange
{
    bool SetsAccess = false;
    int Status = 0;
};
TPrivacyChange PrivacyChangeOf(int Index);

// ---- delete and restore

inline constexpr int EditorDeleteText = 13, EditorRestoreText = 180, EditorRemoveCancelledText = 6195,
                     EditorCancelMeetingText = 949;
// The button's caption: restore for a trashed event; a loaded meeting its organizer cancelled is
// only removed; one with invitees who may still come is cancelled for them.
int EditorDeleteCaption(bool Deleted, bool Loaded, bool OrganizerCancelled, bool HasActiveInvitees);

struct TEditorDelete
{
    bool Restore = false;        // back from the trash instead
    bool ToTrash = true;         // Shift deletes for good
    bool WholeSeries = false;    // the series, when it is edited from an unchanged occurrence
    bool OccurrenceOnly = false; // the cancellation tells of this occurrence only
};
// Repeating: 0 single, 1 unchanged occurrence (or head), 2 changed occurrence (deleted alone).
TEditorDelete EditorDeleteOf(bool Deleted, bool ShiftHeld, bool EditSeries, int Repeating);

// ---- calendar combo

// The entry a choice lands on: a calendar entry itself; a heading gives the first calendar after
// it, else the last one before it; -1 when the combo has no calendar.
int CalendarChoiceEntry(const std::vector<bool> &IsCalendar, int Index);

// ---- event or to-do

inline constexpr int NewItemEventText = 2220, NewItemToDoText = 2221;
inline constexpr int NewItemEventEntry = 0, NewItemToDoEntry = 1;

} // namespace CalendarView
