#pragma once

// Date columns of CSV files: the formats offered per target field, the reading of one cell under
// a chosen format, and the guess of a column's format. Dates are the item model's date-times;
// -1 is a cell that does not read.

#include "app/core/datetime.h"

#include <QString>
#include <QStringList>

struct TCSVTable;

// The language text numbers of the nine date fields.
bool IsDateField(int TextNumber);
// 8553, 8554, 934 (date parts): the six date patterns; the other date fields: the 24 patterns of
// a date and a time in either order; others: none.
QStringList FillDateFormats(int TextNumber);
// Text read under Format (a pattern of FillDateFormats): the date in the pattern's order and
// separator with an optional time (hours:minutes[:seconds] with an optional AM/PM) on the side
// the pattern names; a time alone gives that time on day 0. A pattern without a time falls back
// to the free-form date reader. -1 when the text does not read.
TDateTime ParseCSVDateTime(const QString &Text, const QString &Format);
// The first of Formats under which every non-empty cell of the column reads (stopping at a
// column's first failing cell); empty when none does or the column has no value.
QString GuessColumnDateFormat(const TCSVTable &Table, int Column, const QStringList &Formats);
