/*
 * Turns the filled date fields of contacts into display records and keeps one shared list of them.
 * ContactDatesOf hands out that list as it is while it is not marked dirty and belongs to the same
 * database; otherwise LoadDates rebuilds it and clears the mark. Records are grouped by field
 * first and by contact within a field.
 */
#include "items/modules/contact_dates.h"

#include "items/core/item_types.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"

#include "app/core/datetime_format.h"
#include "app/core/language.h"
#include "db/db_connection.h"

#include <QDate>

#include <cmath>
#include <memory>
#include <optional>

namespace {

constexpr int YearsUnitText = 224;

struct TSharedDates
{
    std::unique_ptr<TContactDateList> List;
    std::optional<int> idDB;
};

TSharedDates &shared()
{
    static TSharedDates dates;
    return dates;
}

} // namespace

int CompletedYears(TDateTime Date, TDateTime Today)
{
    const QDate from = qrvl::DateOf(Date);
    const QDate to = qrvl::DateOf(Today);
    int years = to.year() - from.year();
    // Takes off the year that is not complete yet: 15 May 1990 to 14 May 2020 gives 30 - 1 = 29, a
    // day later 30. A Date after Today gives a negative result.
    if (to.month() < from.month() || (to.month() == from.month() && to.day() < from.day()))
        --years;
    return years;
}

void TContactDateList::LoadDates(TDB &Database, TDateTime Today)
{
    Clear();
    if (Today == 0)
        Today = std::floor(NowDateTime());
    TContactList contacts(&Database, false, false, false);
    contacts.LoadAll();
    const TContactFieldList &fields = contacts.Fields();
    // A copy, so the day and month pattern does not change the program's own date format.
    qrvl::TFormatSettings dayMonth = qrvl::GlobalFormatSettings();
    dayMonth.ShortDateFormat = QStringLiteral("d MMMM");
    // Enabled fields stand at the front of the field list, so f serves as index both for the field
    // and for the contact's value.
    for (int f = 0; f < fields.EnabledCount(); ++f) {
        const TContactField *field = fields.Get(f);
        if (field->StoredType() != ftDate)
            continue;
        for (int c = 0; c < contacts.Count(); ++c) {
            TContact *contact = contacts.Get(c);
            const QString value = contact->GetField(f);
            if (value.isEmpty())
                continue;
            auto date = std::make_unique<TContactDate>();
            date->idContact = contact->idItem();
            date->IsPrivate = contact->Status() == isPrivate;
            date->FullName = contact->Subject();
            date->FieldName = field->Name();
            date->Date = TextToContactDate(value);
            date->ShowAtBottom = field->ShowAtBottom();
            date->Text = QStringLiteral("%1:  %2 %3")
                             .arg(qrvl::FormatDateText(qrvl::DateOf(date->Date), dayMonth), date->FullName,
                                  date->FieldName);
            const int years = CompletedYears(date->Date, Today);
            // No age is shown before the first full year, nor for 1900 and earlier.
            if (years > 0 && qrvl::DateOf(date->Date).year() > 1900) {
                date->AgeText = QStringLiteral("%1 %2").arg(years).arg(LangText(YearsUnitText));
                date->Text += QStringLiteral("  (%1)").arg(date->AgeText);
            }
            Add(std::move(date));
        }
    }
    // Cleared last, so that a load ended by an exception leaves the mark as it was.
    SetContactDatesDirty(false);
}

bool TContactDateList::IsAnniversary(int Index, TDateTime ADate) const
{
    const TContactDate *record = Get(Index);
    const QDate stored = qrvl::DateOf(record->Date);
    const QDate day = qrvl::DateOf(ADate);
    // The time of day is cut from ADate before the comparison. A stored 29 February matches in
    // leap years only.
    return stored.month() == day.month() && stored.day() == day.day() && record->Date <= std::floor(ADate);
}

std::function<bool()> &ContactDatesModuleEnabled()
{
    static std::function<bool()> enabled = [] { return true; };
    return enabled;
}

TContactDateList &ContactDatesOf(TDB &Database)
{
    TSharedDates &dates = shared();
    const int id = Database.idDB();
    if (dates.List && !ContactDatesDirty() && dates.idDB == id)
        return *dates.List;
    if (!dates.List)
        dates.List = std::make_unique<TContactDateList>();
    // While the module is disabled the list keeps what it held, and a dirty mark stays set for a
    // later call.
    if (ContactDatesModuleEnabled()())
        dates.List->LoadDates(Database);
    dates.idDB = id;
    return *dates.List;
}
