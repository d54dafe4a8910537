#include "modules/calendar/core/birthday_lines.h"

#include "app/core/datetime_format.h"
#include "app/core/language.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace CalendarView {

namespace {

const int birthdayYearsText = 224;
// The current date and the two days after it.
const int birthdayDays = 3;
// Lines shown before the list scrolls.
const int birthdayVisibleLines = 3;

} // namespace

QList<TBirthdayLine> BirthdayLines(const QList<TBirthdayEntry> &Entries, TDateTime Current, bool HidePrivate)
{
    const TDateTime today = std::floor(Current);
    QDate days[birthdayDays];
    for (int offset = 0; offset < birthdayDays; ++offset)
        days[offset] = qrvl::DateOf(today + offset);
    // Each entry's date is read once (the line runs at every move of the current date); three
    // days in a row never share their day and month, so an entry falls on one of them at most.
    QList<int> onDay[birthdayDays];
    for (int i = 0; i < Entries.size(); ++i) {
        const TBirthdayEntry &e = Entries[i];
        if (!e.ShowAtBottom || (e.IsPrivate && HidePrivate))
            continue;
        const QDate date = qrvl::DateOf(e.Date);
        for (int offset = 0; offset < birthdayDays; ++offset)
            if (date.month() == days[offset].month() && date.day() == days[offset].day()) {
                // Never before the date itself.
                if (e.Date <= today + offset)
                    onDay[offset] << i;
                break;
            }
    }

    QList<TBirthdayLine> lines;
    qrvl::TFormatSettings dayMonth = qrvl::GlobalFormatSettings();
    dayMonth.ShortDateFormat = QStringLiteral("d MMMM");
    for (const QList<int> &day : onDay)
        for (int i : day) {
            const TBirthdayEntry &e = Entries[i];
            const QDate date = qrvl::DateOf(e.Date);
            QString text = QStringLiteral("%1:  %2 %3")
                               .arg(qrvl::FormatDateText(date, dayMonth), e.FullName, e.FieldName);
            // Whole days over 365 never end in a half: rounding has no tie to break.
            const long age = std::lround((today - std::floor(e.Date)) / 365);
            if (age > 0 && date.year() > 1900)
                text += QStringLiteral("  (%1 %2)").arg(age).arg(LangText(birthdayYearsText));
            lines.push_back({text, e.idContact});
        }
    return lines;
}

int BirthdayListHeight(int ItemHeight, int Lines)
{
    return Lines > 0 ? ItemHeight * std::min(Lines, birthdayVisibleLines) + 4 : 0;
}

} // namespace CalendarView
