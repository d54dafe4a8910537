/*
 * Checks the dated records drawn from contacts: their texts and ages, their order, the anniversary
 * test and the shared list that serves them. Contacts are stored through a TContactList, then read
 * back as records by a TContactDateList, either one loaded for a given day or the shared one from
 * ContactDatesOf. Dates go in as text in the current short date format, so that global setting has
 * to be in place before a contact is stored. The shared list is rebuilt on demand, which makes the
 * order of storing, marking it dirty and asking for it part of what is tested.
 */
#include "items/modules/contact_dates.h"

#include "items/core/item_types.h"
#include "items/modules/contacts.h"
#include "module_database.h"

#include <gtest/gtest.h>

namespace {

TDateTime D(int y, int m, int d)
{
    return qrvl::EncodeDate(y, m, d);
}

class ContactDatesTest : public ModuleDatabaseTest
{
protected:
    // Stores a contact with a first name and a birthday and returns its id; the contact itself
    // goes with the local list. The date is text and is read by the short date format in force at
    // the time of the call.
    qint64 storeBirthday(const QString &name, const QString &date)
    {
        TContactList list(db.get(), false, false, false);
        TContact *contact = list.AddNew();
        contact->SetFieldByID(ContactField::FirstName, name);
        contact->SetFieldByID(ContactField::Birthday, date);
        list.Store(false);
        return contact->idItem();
    }
    // Gives the first record of the contact, or null when it has none. The record is reached
    // through dates, so it must not be used after that list is reloaded.
    const TContactDate *recordOf(const TContactDateList &dates, qint64 id, int *index = nullptr)
    {
        for (int i = 0; i < dates.Count(); ++i)
            if (dates.Get(i)->idContact == id) {
                if (index)
                    *index = i;
                return dates.Get(i);
            }
        return nullptr;
    }
};

// The result is the difference of the years, less one while the day is still to come in today's
// year. For 5 May 2030 seen from 2 April 2026 that is -4 less 1, so -5. Someone born on 29
// February completes a year on 1 March in a common year: 46 on 28 February 2027, 47 the day after.
TEST(CompletedYearsTest, CountsOnlyYearsWhoseDayHasCome)
{
    struct Case
    {
        TDateTime date, today;
        int years;
    };
    const Case cases[] = {
        {D(1980, 4, 3), D(2026, 4, 2), 45}, // 46 by days / 365, still 45 on the day before
        {D(1980, 4, 3), D(2026, 4, 3), 46},   {D(1980, 12, 31), D(2026, 7, 1), 45},
        {D(1980, 2, 29), D(2027, 2, 28), 46}, {D(1980, 2, 29), D(2027, 3, 1), 47},
        {D(1980, 2, 29), D(2028, 2, 29), 48}, {D(2030, 5, 5), D(2026, 4, 2), -5},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CompletedYears(c.date, c.today), c.years)
            << qrvl::DateOf(c.date).toString(Qt::ISODate).toStdString();
}

TEST_F(ContactDatesTest, TextsAndAgesInDayFirstAndMonthFirstLocales)
{
    struct Case
    {
        const char *name;
        const char *format;
        const char *entered;
        TDateTime date;
        const char *text; // after "<day> <month>:  <name> Birthday"
        const char *age;
    };
    const TDateTime today = D(2026, 4, 2);
    // Rows come in pairs: the same date typed day first and month first must give the same record.
    // With today at 2 April 2026, a birthday on 3 April 1980 still counts 45 years and one on 1
    // April counts 46. An entry without a year is kept under 1900.
    const Case cases[] = {
        {"Dayfirst Before", "dd.MM.yyyy", "03.04.1980", D(1980, 4, 3), "3 April", "45 years"},
        {"Monthfirst Before", "MM/dd/yyyy", "04/03/1980", D(1980, 4, 3), "3 April", "45 years"},
        {"Dayfirst Passed", "dd.MM.yyyy", "01.04.1980", D(1980, 4, 1), "1 April", "46 years"},
        {"Monthfirst Passed", "MM/dd/yyyy", "04/01/1980", D(1980, 4, 1), "1 April", "46 years"},
        {"Dayfirst Noyear", "dd.MM.yyyy", "24.12", D(1900, 12, 24), "24 December", ""},
        {"Monthfirst Noyear", "MM/dd/yyyy", "12/24", D(1900, 12, 24), "24 December", ""},
        {"Dayfirst Future", "dd.MM.yyyy", "05.05.2030", D(2030, 5, 5), "5 May", ""},
        {"Monthfirst Thisyear", "MM/dd/yyyy", "01/02/2026", D(2026, 1, 2), "2 January", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Must precede storeBirthday, which has the date text read by this format: 04/03/1980 is 3
        // April only while the month comes first.
        qrvl::GlobalFormatSettings().ShortDateFormat = QString::fromUtf8(c.format);
        const qint64 id = storeBirthday(QString::fromUtf8(c.name), QString::fromUtf8(c.entered));
        TContactDateList dates;
        dates.LoadDates(*db, today);
        // Contacts of earlier rounds stay in the database, so the record is found by id and not by
        // position.
        const TContactDate *record = recordOf(dates, id);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->Date, c.date);
        EXPECT_EQ(record->FullName, QString::fromUtf8(c.name));
        EXPECT_EQ(record->FieldName, "Birthday");
        EXPECT_TRUE(record->ShowAtBottom);
        // For the first row the whole text is "3 April:  Dayfirst Before Birthday  (45 years)",
        // with two blanks after the colon and before the bracket.
        QString text =
            QStringLiteral("%1:  %2 Birthday").arg(QString::fromUtf8(c.text), QString::fromUtf8(c.name));
        if (*c.age)
            text += QStringLiteral("  (%1)").arg(QString::fromUtf8(c.age));
        EXPECT_EQ(record->Text, text);
        EXPECT_EQ(record->AgeText, QString::fromUtf8(c.age));
    }
}

TEST_F(ContactDatesTest, RecordsFollowTheFieldOrderAndAnniversariesTheCalendar)
{
    TContactList list(db.get(), false, false, false);
    TContact *contact = list.AddNew();
    contact->SetFieldByID(ContactField::FirstName, QStringLiteral("Leap"));
    contact->SetFieldByID(ContactField::Birthday, QStringLiteral("02/29/1980"));
    contact->SetFieldByID(ContactField::Anniversary, QStringLiteral("06/01/2026"));
    list.Store(false);

    TContactDateList dates;
    dates.LoadDates(*db, D(2026, 4, 2));
    int birthday = -1, anniversary = -1;
    // The conditional picks which variable receives the index. Anything not named Birthday lands
    // in anniversary, which is why its field name is checked further down.
    for (int i = 0; i < dates.Count(); ++i)
        if (dates.Get(i)->idContact == contact->idItem())
            (dates.Get(i)->FieldName == "Birthday" ? birthday : anniversary) = i;
    ASSERT_GE(birthday, 0);
    ASSERT_GE(anniversary, 0);
    EXPECT_LT(birthday, anniversary) << "all records of the first date field come first";
    EXPECT_EQ(dates.Get(anniversary)->FieldName, "Anniversary");

    struct Case
    {
        int record;
        TDateTime day;
        bool anniversary;
    };
    // The fractions are times of day (0.75 is 18:00) and must not matter. A 29 February birthday
    // has no anniversary in 2027, neither on 28 February nor on 1 March. The year of the date
    // itself counts, earlier years do not.
    const Case cases[] = {
        {birthday, D(2028, 2, 29) + 0.75, true},  {birthday, D(2027, 2, 28), false},
        {birthday, D(2027, 3, 1), false},         {birthday, D(1979, 2, 28), false},
        {anniversary, D(2026, 6, 1) + 0.5, true}, {anniversary, D(2025, 6, 1), false},
        {anniversary, D(2030, 6, 1), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dates.IsAnniversary(c.record, c.day), c.anniversary)
            << c.record << " " << qrvl::DateOf(c.day).toString(Qt::ISODate).toStdString();
}

TEST_F(ContactDatesTest, SharedListIsRebuiltOnChangeEventsAndOtherDatabases)
{
    // Forces a rebuild on the next request, so the starting count does not depend on what earlier
    // tests left in the shared list.
    SetContactDatesDirty(true);
    const int before = ContactDatesOf(*db).Count();
    const qint64 id = storeBirthday(QStringLiteral("Shared"), QStringLiteral("07/07/1977"));
    EXPECT_EQ(ContactDatesOf(*db).Count(), before) << "nothing told the list of the change";

    // A different database id makes the shared list rebuild although nobody marked it dirty; that
    // is when the contact stored above turns up.
    db->SetidDB(db->idDB() + 1);
    TContactDateList &rebuilt = ContactDatesOf(*db);
    EXPECT_EQ(rebuilt.Count(), before + 1);
    EXPECT_NE(recordOf(rebuilt, id), nullptr);

    storeBirthday(QStringLiteral("Shared Again"), QStringLiteral("08/08/1988"));
    // The event marks the list as out of date, the request after it rebuilds the list, and the
    // rebuild clears the dirty mark.
    HandleItemDBEvent(QStringLiteral("CONTACT"));
    EXPECT_EQ(ContactDatesOf(*db).Count(), before + 2);
    EXPECT_FALSE(ContactDatesDirty());

    // With the module off a request leaves the old list as it is. The dirty mark stays set, so the
    // change is not lost for the time when the module is on again.
    ContactDatesModuleEnabled() = [] { return false; };
    storeBirthday(QStringLiteral("Module Off"), QStringLiteral("09/09/1999"));
    SetContactDatesDirty(true);
    EXPECT_EQ(ContactDatesOf(*db).Count(), before + 2);
    EXPECT_TRUE(ContactDatesDirty());
    // The hook and the mark are shared by the whole process and are put back by hand. The checks
    // above are EXPECTs, so a failure there still reaches these lines.
    ContactDatesModuleEnabled() = [] { return true; };
    SetContactDatesDirty(false);
}

} // namespace
