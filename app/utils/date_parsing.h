#pragma once

// Reading dates that users type or foreign files carry. TextToDateDef is forgiving and never
// fails; ParseISO8601Date is strict and is meant for machine-written answers of web services.

#include "app/core/datetime.h"
#include "app/core/exception.h"

#include <QString>

namespace qrvl {

struct TFormatSettings;

// Malformed ISO 8601 text; the message names the part and the whole text.
class EDateTimeException : public Exception
{
public:
    using Exception::Exception;
};

// Reads a date in the form of settings' short date format, but with any separators, one-digit
// fields, two-digit years and month names found anywhere in the text; a text written exactly as
// the program-wide settings write dates, or a form the system reads (ISO dates, English month
// names), also works. A component missing from the format reads as day 1, month 1 or year 1900,
// and so does a year missing from the text. Any time of day in the text is ignored. Returns
// defaultValue for an empty text or one it cannot read.
TDateTime TextToDateDefFmt(const QString &text, TDateTime defaultValue, const TFormatSettings &settings);
// The same with the program-wide settings (GlobalFormatSettings).
TDateTime TextToDateDef(const QString &text, TDateTime defaultValue);

// Reads "yyyy-mm-dd[Thh[:mm[:ss[.fff]]]][offset]" and the basic forms without separators; the
// offset is "+hh:mm", "+hhmm" or "+hh" (or "-"), and a time without one (or with "Z") is UTC.
// Hour 24 is midnight of the next day and second 60 a leap second. Returns UTC when returnUTC is
// set, else local time. Throws EDateTimeException for malformed text and EConvertError for a
// well-formed but impossible date or time (month 13, day 00, 25:00).
TDateTime ParseISO8601Date(const QString &text, bool returnUTC);

} // namespace qrvl
