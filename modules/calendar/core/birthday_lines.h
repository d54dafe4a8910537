#pragma once

// The birthdays line under the calendar views: which contact dates fall on the current date or
// the two days after it, and the text of each. QtCore only; reads the language texts and the
// program's date formats, so UI thread.

#include "app/core/datetime.h"

#include <QList>
#include <QString>

namespace CalendarView {

// One filled date field of one contact (the contact dates list, in its order).
struct TBirthdayEntry
{
    qint64 idContact = 0;
    bool IsPrivate = false;
    QString FullName;
    QString FieldName;
    TDateTime Date = 0; // year 1900: entered without a year
    bool ShowAtBottom = false;
};

struct TBirthdayLine
{
    QString Text;
    qint64 idContact = 0;
    bool operator==(const TBirthdayLine &) const = default;
};

// The lines for Current (its time of day does not count): the anniversaries of Current, then of
// the next day, then of the day after, each day in list order. An anniversary has the date's day
// and month and is never before the date itself. Only fields shown at the bottom; private
// contacts not while HidePrivate. The age is the rounded years from the date to Current (not to
// the anniversary day), shown when above 0 and the year is known (after 1900).
QList<TBirthdayLine> BirthdayLines(const QList<TBirthdayEntry> &Entries, TDateTime Current, bool HidePrivate);

// The list's height: up to three lines without scrolling, 0 when there are none.
int BirthdayListHeight(int ItemHeight, int Lines);

} // namespace CalendarView
