#include "modules/todos/core/todo_more_rules.h"

#include <QFileInfo>

namespace ToDos {

namespace {

// The convert-to submenu offers at most this many to-dos at once.
constexpr int convertLimit = 20;

} // namespace

QString CalendarDropFile(const QList<QUrl> &Urls)
{
    if (Urls.size() != 1 || !Urls.first().isLocalFile())
        return {};
    const QString file = Urls.first().toLocalFile();
    const QString suffix = QFileInfo(file).suffix().toLower();
    for (const char *calendar : {"ics", "ical", "ifb", "icalendar"})
        if (suffix == QLatin1String(calendar))
            return file;
    return {};
}

TMoreCommandsState MoreCommandsState(const TMoreCommandsInput &In)
{
    TMoreCommandsState s;
    s.SaveNoteVisible = In.NotesEnabled && In.CanCreateNote;
    s.SaveNoteEnabled = s.SaveNoteVisible && In.SomethingSelected;
    // Without a calendar and a way to make notes the submenu would stand empty.
    s.ConvertVisible = In.CalendarEnabled || s.SaveNoteVisible;
    s.ConvertEnabled = s.ConvertVisible && In.Selected >= 1 && In.Selected <= convertLimit;
    s.AccessToggleEnabled = In.HasFocused && !In.FocusedReadOnly && In.SomethingSelected;
    s.AccessToggleChecked = s.AccessToggleEnabled && In.FocusedPrivate;
    // Only a to-do with a due date can float; a read-only one is not changed.
    s.FloatEnabled = In.HasFocused && In.FocusedHasDue && !In.FocusedReadOnly;
    s.FloatChecked = In.HasFocused && In.FocusedFloating;
    s.AdjustDatesEnabled = In.CanMoveDates && In.SomethingSelected;
    return s;
}

} // namespace ToDos
