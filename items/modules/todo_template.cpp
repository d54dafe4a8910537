// A to-do template is a list of key=value lines; applying it goes through the to-do's setters so
// that its own time rules hold afterwards. Times are minutes from today's midnight.

#include "items/modules/base_task_list.h"
#include "items/modules/template_keys.h"
#include "items/modules/todo.h"

#include "items/core/templates.h"

#include <cmath>

void TToDo::Assign(const TTemplate &Template)
{
    const TTemplateKeys keys(Template.Text());
    const TDateTime today = ToDoToday();
    ApplyTemplateTexts(*this, keys);

    SetStartTime(0);
    SetEndTime(0);
    if (keys.present(QStringLiteral("StartTime"))) {
        SetStartTime(today + keys.integer(QStringLiteral("StartTime")) / TemplateMinutesPerDay);
        if (keys.present(QStringLiteral("Duration"))) {
            const TDateTime end =
                FStartTime + keys.integer(QStringLiteral("Duration")) / TemplateMinutesPerDay;
            // A whole-date end is exclusive: a duration to midnight means due that day.
            SetEndTime(end == std::floor(end) ? end - 1 : end);
        }
    } else if (keys.present(QStringLiteral("EndTime"))) {
        SetEndTime(today + keys.integer(QStringLiteral("EndTime")) / TemplateMinutesPerDay);
    }
    SetShowInSchedule(keys.boolean(QStringLiteral("ShowInCalendar")));
    SetFloating(keys.boolean(QStringLiteral("Floating")));

    // Without a start the reminders lead the due time.
    ApplyTemplateReminders(Reminders(), keys, FStartTime != 0 ? FStartTime : FEndTime);

    ApplyTemplateRule(RepeatInfo(), keys);

    if (keys.present(QStringLiteral("idList"))) {
        SetidParent(keys.integer(QStringLiteral("idParent")));
        const qint64 idList = keys.integer(QStringLiteral("idList"));
        if (idList > 0)
            SetidList(qint32(idList));
    }

    for (int i = 0;; ++i) {
        const QString prefix = QStringLiteral("Field%1.").arg(i, 3, 10, QLatin1Char('0'));
        if (!keys.present(prefix + QStringLiteral("ID")))
            break;
        SetFieldByIDHTML(qint32(keys.integer(prefix + QStringLiteral("ID"))),
                         keys.value(prefix + QStringLiteral("Value")));
    }
    SetTags(keys.value(QStringLiteral("Tags")));
}
