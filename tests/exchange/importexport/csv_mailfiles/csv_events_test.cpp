/*
 * Runs small tables through ImportEventsFromCSVTable and reads the result back through a second
 * TTaskList on the same database. Captions come from LangText, so the columns are matched in
 * whatever language is active. The count returned by the import is compared with what was really
 * stored.
 */
#include "exchange/importexport/csv_mailfiles/csv_import.h"

#include "app/core/language.h"
#include "db/database.h"
#include "exchange/importexport/csv_mailfiles/csv_reader.h"
#include "items/core/categories.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "tests/exchange/importexport/contacts/contacts_fixture.h"

#include <gtest/gtest.h>

namespace {

class CSVEventImport : public ContactsTest
{
protected:
    // Loads the list and sorts by title, so that the tests can index events as a, b, c whatever
    // order the list has. The tests keep List alive while they use the pointers.
    std::vector<TTask *> stored(TTaskList &List)
    {
        List.LoadAll();
        std::vector<TTask *> out;
        for (int i = 0; i < List.Count(); ++i)
            out.push_back(List.Get(i));
        std::sort(out.begin(), out.end(),
                  [](TTask *a, TTask *b) { return a->TitleHTML() < b->TitleHTML(); });
        return out;
    }
};

TEST_F(CSVEventImport, DateAndTimeColumnsInEitherOrder)
{
    const TDateTime march5at1430 = qrvl::EncodeDate(2024, 3, 5) + qrvl::EncodeTime(14, 30);
    for (bool timeFirst : {false, true}) {
        SCOPED_TRACE(timeFirst);
        // Each order starts on a new database, otherwise the second pass would also find the
        // events of the first.
        TearDown();
        SetUp();
        const QString date = LangText(8553), time = LangText(1918), title = LangText(1902);
        TCSVTable table;
        table.Captions = timeFirst ? QStringList{time, date, title} : QStringList{date, time, title};
        auto row = [&](const char *d, const char *t, const char *name) {
            return timeFirst ? QStringList{t, d, name} : QStringList{d, t, name};
        };
        // Row c has a readable time but no readable date, so it is left out and the import reports
        // 2 of 3 rows.
        table.Rows = {row("2024-03-05", "14:30", "a"), row("2024-03-06", "0:00", "b"),
                      row("not a date", "10:00", "c")};
        const QHash<QString, QString> formats{{date, "yyyy-M-d"}, {time, "H:mm"}};
        TTaskList probe(fresh.get(), false);
        EXPECT_EQ(ImportEventsFromCSVTable(*fresh, table, formats, probe.DefaultidCalendar()), 2);
        TTaskList list(fresh.get(), false);
        const auto events = stored(list);
        ASSERT_EQ(events.size(), 2u);
        EXPECT_DOUBLE_EQ(events[0]->StartTime(), march5at1430);
        EXPECT_FALSE(events[0]->AllDay());
        // Midnight and no end: both at midnight, so an all-day event.
        EXPECT_TRUE(events[1]->AllDay());
    }
}

TEST_F(CSVEventImport, AllDayColumnPriorityAndCategory)
{
    // The user's rights normally decide this when the database opens.
    CategoriesReadOnly = false;
    TCSVTable table;
    table.Captions = {LangText(1902), LangText(2203), LangText(1915), LangText(1916)};
    // The lower-case "yes" is the one spelling here that sets the all-day flag. "high" is no
    // number and gives priority 0. Row b ends before the category cell and keeps category 0, while
    // a and c name the same category and must share one id.
    table.Rows = {{"a", "yes", "2", "Work"}, {"b", "Yes", "high"}, {"c", "TRUE", "", "Work"}};
    TTaskList probe(fresh.get(), false);
    ASSERT_EQ(ImportEventsFromCSVTable(*fresh, table, {}, probe.DefaultidCalendar()), 3);
    TTaskList list(fresh.get(), false);
    const auto events = stored(list);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_TRUE(events[0]->AllDay());
    EXPECT_FALSE(events[1]->AllDay());
    EXPECT_FALSE(events[2]->AllDay());
    EXPECT_EQ(events[0]->Priority(), 2);
    EXPECT_EQ(events[1]->Priority(), 0);
    EXPECT_NE(events[0]->Category().idCategory(), 0);
    EXPECT_EQ(events[0]->Category().idCategory(), events[2]->Category().idCategory());
    EXPECT_EQ(events[1]->Category().idCategory(), 0);
    CategoriesReadOnly = true;
}

} // namespace
