#pragma once

// What the to-do window decides for its small commands (properties, the convert-to submenu, save
// as note, the private toggle, floating, moving dates) and for files dragged over its tree. Plain
// values in and out; the window applies them. QtCore only.

#include <QList>
#include <QString>
#include <QUrl>

namespace ToDos {

// The local file of a drag that carries exactly one calendar file (.ics, .ical, .ifb or
// .icalendar, in any case); empty for anything else: two files, another type, a remote address.
QString CalendarDropFile(const QList<QUrl> &Urls);

struct TMoreCommandsInput
{
    bool SomethingSelected = false;
    int Selected = 0;
    bool HasFocused = false;
    bool FocusedReadOnly = false;
    bool FocusedPrivate = false;
    bool FocusedFloating = false;
    bool FocusedHasDue = false;
    bool CalendarEnabled = false;
    bool NotesEnabled = false;
    // The services the commands call are there.
    bool CanCreateNote = false;
    bool CanMoveDates = false;
};

struct TMoreCommandsState
{
    bool ConvertVisible = false;
    bool ConvertEnabled = false;
    bool SaveNoteVisible = false;
    bool SaveNoteEnabled = false;
    bool AccessToggleEnabled = false;
    bool AccessToggleChecked = false;
    bool FloatEnabled = false;
    bool FloatChecked = false;
    bool AdjustDatesEnabled = false;
};

TMoreCommandsState MoreCommandsState(const TMoreCommandsInput &In);

} // namespace ToDos
