#include "modules/calendar/core/birthday_lines.h"

#include "app/core/datetime_format.h"
#include "app/core/language.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace CalendarView {

namespace {

const int birthdayYearsText = 224;
// Lines shown before the list scrolls.
const int birthdayVisibleLines = 3;

} // namespace

bool BirthdayIsAnniversary(TDateTime Date, TDateTime Day)
{
    const QDate stored = qrvl::DateOf(Date);
    const QDate day = qrvl::DateOf(Day);
    return stored.month() == day.month() && stored.day() == day.day() && Date <= std::floor(Day);
}

QList<TBirthdayLine> BirthdayLines(const QList<TBirthdayEntry> &Entries, TDateTime Current, bool HidePrivate)
{
    QList<TBirthdayLine> lines;
    const TDateTime today = std::floor(Current);
    qrvl::TFormatSettings dayMonth = qrvl::GlobalFormatSettings();
    dayMonth.ShortDateFormat = QStringLiteral("d MMMM");
    for (int offset = 0; offset < 3; ++offset) {
        for (const TBirthdayEntry &e : Entries) {
            if (!e.ShowAtBottom || (e.IsPrivate && HidePrivate) ||
                !BirthdayIsAnniversary(e.Date, today + offset))
                continue;
            const QDate date = qrvl::DateOf(e.Date);
            QString text = QStringLiteral("%1:  %2 %3")
                               .arg(qrvl::FormatDateText(date, dayMonth), e.FullName, e.FieldName);
            // Whole days over 365 never end in a half: rounding has no tie to break.
            const long age = std::lround((today - std::floor(e.Date)) / 365);
            if (age > 0 && date.year() > 1900)
                text += QStringLiteral("  (%1 %2)").arg(age).arg(LangText(birthdayYearsText));
            lines.push_back({text, e.idContact});
        }
    }
    return lines;
}

int BirthdayListHeight(int ItemHeight, int Lines)
{
    return Lines > 0 ? ItemHeight * std::min(Lines, birthdayVisibleLines) + 4 : 0;
}

} // namespace CalendarView
