#include "controls/planner/planner_formats.h"

#include "app/utils/date_texts.h"

#include <QHash>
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
    // Every bar of a repaint writes its times again, and formatting goes through a local date
    // and time; the texts of recent moments are kept while the picture and the locale stay.
    struct Memo
    {
        QString picture, locale;
        QHash<double, QString> texts;
    };
    static Memo memo;
    const QString picture = ProgramShortTimeFormat();
    const QString locale = QLocale().name();
    if (picture != memo.picture || locale != memo.locale || memo.texts.size() > 8192) {
        memo.texts.clear();
        memo.picture = picture;
        memo.locale = locale;
    }
    const auto found = memo.texts.constFind(value);
    if (found != memo.texts.constEnd())
        return *found;
    const QString text = FormatDateTimePicture(picture, value);
    memo.texts.insert(value, text);
    return text;
}
