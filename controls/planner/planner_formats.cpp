#include "controls/planner/planner_formats.h"

#include "app/utils/date_texts.h"

#include <QLocale>

TSPFormatSettings PlannerFormatSettings()
{
    const QLocale locale;
    TSPFormatSettings settings;
    for (int month = 1; month <= 12; ++month) {
        settings.ShortMonthNames << locale.monthName(month, QLocale::ShortFormat);
        settings.LongMonthNames << locale.monthName(month, QLocale::LongFormat);
    }
    // Qt counts Monday as 1 and Sunday as 7; the planners' tables start on Sunday.
    settings.ShortDayNames << locale.dayName(7, QLocale::ShortFormat);
    for (int day = 1; day <= 6; ++day)
        settings.ShortDayNames << locale.dayName(day, QLocale::ShortFormat);
    settings.ShortTimeFormat = ProgramShortTimeFormat();
    return settings;
}

QString PlannerTimeText(TDateTime value)
{
    return FormatDateTimePicture(ProgramShortTimeFormat(), value);
}
