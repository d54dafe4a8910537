// An event template is a list of key=value lines; applying it goes through the event's setters so
// that its time and series rules hold afterwards. Times are minutes from today's midnight.

#include "items/modules/event.h"
#include "items/modules/event_series.h"
#include "items/modules/template_keys.h"
#include "items/modules/todo.h"

#include "items/core/templates.h"

#include <cmath>

namespace {

bool isMidnight(TDateTime Value)
{
    return Value == std::floor(Value);
}

} // namespace

void TTask::Assign(const TTemplate &Template)
{
    const TTemplateKeys keys(Template.Text());
    if (keys.present(QStringLiteral("StartTime"))) {
        // Whole minutes added before the division, so that a span to midnight ends on it exactly.
        const TDateTime today = ToDoToday();
        const qint64 start = keys.integer(QStringLiteral("StartTime"));
        SetStartTime(today + start / TemplateMinutesPerDay);
        if (keys.present(QStringLiteral("Duration")))
            SetEndTime(today + (start + keys.integer(QStringLiteral("Duration"))) / TemplateMinutesPerDay);
        // A span from midnight to midnight covers whole days; the all-day end stays the exclusive
        // midnight after the last day, so a template of two days gives two days.
        const QString allDay = keys.value(QStringLiteral("AllDay")).trimmed();
        if ((allDay.isEmpty() && isMidnight(FStartTime) && isMidnight(FEndTime)) || allDay == u'1')
            SetAllDay(true);
    }
    // The calendar before the status: every change of calendar takes over the calendar's access,
    // which would turn a private template into a public event. Without a calendar of its own the
    // template leaves the event's (a new event gets the list's default one here, not at storing).
    const qint32 idCalendar = qint32(keys.integer(QStringLiteral("Calendar")));
    if (idCalendar != 0)
        SetidCalendar(idCalendar);
    else
        TTask::idCalendar();
    ApplyTemplateTexts(*this, keys);
    SetExclusive(keys.boolean(QStringLiteral("Exclusive")));
    ApplyTemplateReminders(Reminders(), keys, FStartTime);
    ApplyTemplateRule(*FRepeatInfo, keys);
    SetTags(keys.value(QStringLiteral("Tags")));
}
