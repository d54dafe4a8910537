#pragma once

// The date and time format settings the planners write their captions and times with: month
// names, short day names with Sunday first, and the short time picture. Names come from the
// default locale, the picture from the program's formats (app/utils/date_texts.h), so a change in
// the options shows at the next repaint. QtCore only.

#include "app/core/datetime.h"

#include <QString>
#include <QStringList>

struct TSPFormatSettings
{
    QStringList ShortMonthNames; // January first, 12 entries
    QStringList LongMonthNames;
    QStringList ShortDayNames; // Sunday first, 7 entries
    QString ShortTimeFormat;   // picture notation: h H m s tt
};

TSPFormatSettings PlannerFormatSettings();
// A time of day written with the short time picture.
QString PlannerTimeText(TDateTime value);
