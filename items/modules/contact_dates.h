#pragma once

// The dates stored in contacts (birthdays, anniversaries and any date field the user defined), as
// one flat list for the daily views: one record per contact and filled date field, with a display
// text that names the date, the contact and the field and, when the year is known, the age.
//
// One list serves the whole program. It is rebuilt on the first ContactDatesOf after a database
// change event on contacts or their date fields, or after another database was opened; it is used
// on the user-interface thread only.

#include "items/core/mem_list.h"

#include "app/core/datetime.h"

#include <QString>

#include <functional>

class TDB;

struct TContactDate
{
    qint64 idContact = 0;
    bool IsPrivate = false;
    QString FullName;
    QString FieldName;
    // Year 1900 stands for a date without a year.
    TDateTime Date = 0;
    bool ShowAtBottom = false;
    QString Text;
    // The completed years with their unit, or empty.
    QString AgeText;
};

class TContactDateList : public TMemList<TContactDate>
{
public:
    // Rebuilds the list from the ordinary, active contacts of the database; ages count up to
    // Today (the current date when 0).
    void LoadDates(TDB &Database, TDateTime Today = 0);
    // True on the day and month of the record's date, from that date on.
    bool IsAnniversary(int Index, TDateTime ADate) const;
};

// Whole years from Date to Today: a year counts once its day has come (29 February: on 1 March
// of a common year).
int CompletedYears(TDateTime Date, TDateTime Today);

// The program's list, rebuilt when needed.
TContactDateList &ContactDatesOf(TDB &Database);
// Whether the contacts module is enabled; while it is not, the list is not rebuilt. Installed at
// start-up by the layer that knows the enabled modules.
std::function<bool()> &ContactDatesModuleEnabled();
