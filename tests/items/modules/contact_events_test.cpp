// The birthday events of contacts against the schema database: the event rows, their yearly rule
// and the birthdays calendar are what the daily views and the sync read.

#include "items/modules/contact_events.h"
#include "items/modules/contacts.h"
#include "items/modules/default_calendars.h"
#include "items/modules/recurrence.h"
#include "module_database.h"

#include "app/tagtext/text_tags.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

// Runs the contact classes with their event hooks connected, so that storing a contact really
// writes event rows, and reads those rows back by contact and date field.
class ContactEvents : public ModuleDatabaseTest
{
protected:
    // Without the installed hooks storing a contact would leave no event behind, and there would
    // be nothing to read.
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        InstallContactEventHooks();
    }
    void TearDown() override
    {
        // The hooks are global; emptied before the database is torn down, they cannot be called
        // for a later test that did not install them.
        ContactEventHooks() = {};
        ModuleDatabaseTest::TearDown();
    }
    // The -1 in repeatType and endType means that the event has no rule, which keeps that case
    // apart from a rule whose type is 0.
    struct EventRow
    {
        qint64 id = 0;
        TDateTime start = 0;
        TDateTime end = 0;
        qint32 calendar = 0;
        qint32 category = 0;
        QString title;
        int repeatType = -1;
        int endType = -1;
        int month = 0;
        int day = 0;
    };
    // Returns the live events of one date field of a contact, one row per series. The condition
    // idTask=idParent picks the head and skips its occurrences, and Status=0 leaves out trashed
    // events. The left join keeps an event that has lost its rule, so such a loss shows as -1
    // instead of as a missing event.
    std::vector<EventRow> events(qint64 idContact, qint32 idField)
    {
        std::vector<EventRow> rows;
        TSQL *sql = db->PrepareReadSQL(QStringLiteral(
            "select "
            "t.idTask,t.StartTime,t.EndTime,t.Calendar,t.Category,t.Title,r.RepeatType,r.RepeatEndType,"
            "r.NMonth,r.NDay from TaskEditView t left join RepeatInfo r on r.idTask=t.idTask "
            "where t.idContact=:P0 and t.idField=:P1 and t.Status=0 and t.idTask=t.idParent"));
        sql->Params()[0].SetAsInt64(idContact);
        sql->Params()[1].SetAsInteger(idField);
        sql->ExecQuery();
        while (!sql->Eof()) {
            EventRow r;
            r.id = sql->Fields(0).AsInt64();
            r.start = sql->Fields(1).AsDateTime();
            r.end = sql->Fields(2).AsDateTime();
            r.calendar = sql->Fields(3).AsInteger();
            r.category = sql->Fields(4).AsInteger();
            // The title is stored as tag text; the tests compare what a reader sees.
            r.title = TagTextToPlainText(sql->Fields(5).AsUTF8String());
            r.repeatType = sql->Fields(6).IsNull() ? -1 : sql->Fields(6).AsInteger();
            r.endType = sql->Fields(7).IsNull() ? -1 : sql->Fields(7).AsInteger();
            r.month = sql->Fields(8).AsInteger();
            r.day = sql->Fields(9).AsInteger();
            rows.push_back(r);
            sql->Next();
        }
        sql->Close();
        return rows;
    }
};

TEST_F(ContactEvents, BirthdayBecomesOneYearlyAllDaySeriesThatFollowsTheContact)
{
    TContactList list(db.get(), false, false, false);
    TContact *contact = list.AddNew();
    contact->SetFieldByID(ContactField::FirstName, QStringLiteral("Ann"));
    contact->SetFieldByID(ContactField::LastName, QStringLiteral("Lee"));
    contact->SetFieldByID(ContactField::Birthday, QStringLiteral("07/14/1985"));
    list.Store(false);

    // 15 is the id of the birthday field.
    std::vector<EventRow> rows = events(contact->idItem(), 15);
    ASSERT_EQ(rows.size(), 1u);
    const int year = QDate::currentDate().year();
    // The series starts in the current year and not in 1985, the year of birth.
    EXPECT_EQ(rows[0].start, qrvl::EncodeDate(year, 7, 14));
    // An all-day event ends at midnight of the following day, so one day from 14 July ends on 15
    // July.
    EXPECT_EQ(rows[0].end, qrvl::EncodeDate(year, 7, 15));
    EXPECT_EQ(rows[0].calendar, EnsureBirthdaysCalendar(*db, false));
    EXPECT_EQ(rows[0].category, 8) << "the built-in birthday category";
    EXPECT_EQ(rows[0].title, QStringLiteral("Ann Lee. Birthday"));
    EXPECT_EQ(rows[0].repeatType, int(rtYearly1));
    EXPECT_EQ(rows[0].endType, int(retNoEnd));
    EXPECT_EQ(rows[0].month, 7);
    EXPECT_EQ(rows[0].day, 14);
    // Kept to tell an event that was changed from one that was deleted and made anew.
    const qint64 first = rows[0].id;

    // A new name and date move the same event; no second one appears.
    contact->SetFieldByID(ContactField::LastName, QStringLiteral("Park"));
    contact->SetFieldByID(ContactField::Birthday, QStringLiteral("03/02/1985"));
    list.Store(false);
    rows = events(contact->idItem(), 15);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, first);
    EXPECT_EQ(rows[0].title, QStringLiteral("Ann Park. Birthday"));
    EXPECT_EQ(rows[0].start, qrvl::EncodeDate(year, 3, 2));
    EXPECT_EQ(rows[0].month, 3);
    EXPECT_EQ(rows[0].day, 2);

    // An emptied date takes its event with it.
    contact->SetFieldByID(ContactField::Birthday, QString());
    list.Store(false);
    // Trashed rows are filtered out by events(), so this holds whether the event went to the trash
    // or for good.
    EXPECT_TRUE(events(contact->idItem(), 15).empty());
}

TEST_F(ContactEvents, TheBirthdayYearComesFromTheModelsClock)
{
    // The clock is shared, and events are written during Store. It is put back right after that,
    // ahead of the ASSERTs, which would leave the test early and the replacement in place.
    const auto saved = RepeatEnvironment().Today;
    // 2041 is a common year, and 20 May lies between the two birthdays. Both events must start in
    // 2041, so a day already past is not moved on to 2042.
    RepeatEnvironment().Today = [] { return qrvl::EncodeDate(2041, 5, 20); };
    TContactList list(db.get(), false, false, false);
    TContact *leap = list.AddNew();
    leap->SetFieldByID(ContactField::FirstName, QStringLiteral("Leap"));
    leap->SetFieldByID(ContactField::Birthday, QStringLiteral("02/29/1996"));
    TContact *summer = list.AddNew();
    summer->SetFieldByID(ContactField::FirstName, QStringLiteral("Summer"));
    summer->SetFieldByID(ContactField::Birthday, QStringLiteral("08/01/1990"));
    list.Store(false);
    RepeatEnvironment().Today = saved;

    const std::vector<EventRow> leapRows = events(leap->idItem(), 15);
    const std::vector<EventRow> summerRows = events(summer->idItem(), 15);
    ASSERT_EQ(leapRows.size(), 1u);
    ASSERT_EQ(summerRows.size(), 1u);
    EXPECT_EQ(leapRows[0].start, qrvl::EncodeDate(2041, 2, 28)) << "29 February in a common year";
    EXPECT_EQ(summerRows[0].start, qrvl::EncodeDate(2041, 8, 1));
    EXPECT_EQ(summerRows[0].end, qrvl::EncodeDate(2041, 8, 2));
}

} // namespace
