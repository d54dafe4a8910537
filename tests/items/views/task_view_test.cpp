// The event view against the schema database: cell texts of stored events, orderings by sort keys
// and tie-breaks, the category filter kept in the database, the links-frame column set, and the
// filters by category and calendar.

#include "items/views/task_view.h"

#include "tests/items/views/formatted_view_database.h"

#include "items/core/categories.h"
#include "items/core/database_params.h"
#include "items/modules/calendar_list.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"

#include "app/core/exception.h"
#include "db/database.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// Adds to the database fixture the means to store the calendars and categories that events refer
// to. Both helpers write through a short-lived list and hand back the new id, so a test sets up
// its references first and then gives the ids to its events.
class EventView : public FormattedViewDatabaseTest
{
protected:
    qint32 calendar(const QString &name, bool selected = true)
    {
        TCalendarList list(db.get());
        TCalendar *cal = list.AddNew();
        cal->SetName(name);
        cal->SetSelected(selected);
        list.Store(false);
        // The id is read while the list is still alive; just the number leaves the helper.
        return cal->idCalendar();
    }
    qint32 category(const QString &name)
    {
        // A local database's user may edit categories; the flag is set when one is opened.
        const bool readOnly = CategoriesReadOnly;
        // Cleared before the category is added and stored, then put back, because the flag
        // outlives this helper and a later test would otherwise run with the changed value.
        CategoriesReadOnly = false;
        TCategoryList list(db.get());
        TCategory *cat = list.AddNew();
        cat->SetName(name);
        list.Store(false);
        CategoriesReadOnly = readOnly;
        return cat->idCategory();
    }
    // The titles of the view's events in list order.
    static QStringList titles(TTaskView &view)
    {
        QStringList out;
        for (int i = 0; i < view.Tasks().Count(); ++i)
            out << view.Tasks().Get(i)->Title();
        return out;
    }
};

// Both events are stored and then loaded into a separate view, so the expected texts come from
// what the database kept and not from the objects filled in here.
TEST_F(EventView, CellTextsOfStoredEvents)
{
    const qint32 work = calendar(QStringLiteral("Work"));
    const qint32 travel = category(QStringLiteral("Travel"));
    const TDateTime created = EncodeDate(2024, 1, 2);

    TTaskList list(db.get(), false);
    TTask *meeting = list.AddNew();
    meeting->SetidCalendar(work);
    meeting->SetTitle(QStringLiteral("Standup"));
    // 09:30 to 11:00 gives the 1:30 expected in column 212. The reminder at 09:15 appears in
    // column 216 without the day name that column 204 puts in front.
    meeting->SetStartTime(EncodeDate(2024, 3, 4) + EncodeTime(9, 30));
    meeting->SetEndTime(EncodeDate(2024, 3, 4) + EncodeTime(11, 0));
    meeting->SetLocation(QStringLiteral("Room 1"));
    meeting->SetPriority(2);
    meeting->SetCompletion(50);
    meeting->Category().SetidCategory(travel);
    meeting->SetStatus(isPrivate);
    meeting->Reminder().SetTime(EncodeDate(2024, 3, 4) + EncodeTime(9, 15));
    meeting->Participants().AddNew()->SetName(QStringLiteral("Ann"));
    meeting->Participants().AddNew()->SetName(QStringLiteral("Bob"));
    meeting->SetCreated(created);
    meeting->Store(false);

    TTask *holiday = list.AddNew();
    holiday->SetidCalendar(work);
    holiday->SetTitle(QStringLiteral("Holiday"));
    holiday->SetAllDay(true);
    holiday->SetStartTime(EncodeDate(2024, 3, 3));
    // Three whole days, 3 to 5 March: the end is midnight of the 6th, so column 205 has to show
    // the 5th.
    holiday->SetEndTime(EncodeDate(2024, 3, 6));
    holiday->Store(false);

    TTaskView view(db.get());
    view.Tasks().Load(list.GetID());
    ASSERT_EQ(view.Tasks().Count(), 2);
    // The view has loaded its own objects for the events, so they are looked up by id instead of
    // reusing the pointers from the storing list.
    void *m = view.Tasks().FindItem(meeting->idItem());
    void *h = view.Tasks().FindItem(holiday->idItem());
    ASSERT_TRUE(m && h);

    struct Case
    {
        void *item;
        qint32 column;
        bool exportFormat;
        const char *expected;
    };
    // Export drops the day name: column 204 gives "Mon, 03/04/2024 09:30" for display and
    // "03/04/2024 09:30" for export. Values the holiday was not given, such as priority,
    // completion and participants, must come out as empty text and not as 0.
    const Case cases[] = {
        {m, 201, false, ""},
        {m, 202, false, "2"},
        {m, 203, false, "Travel"},
        {m, 204, false, "Mon, 03/04/2024 09:30"},
        {m, 204, true, "03/04/2024 09:30"},
        {m, 205, false, "Mon, 03/04/2024 11:00"},
        {m, 206, false, "Standup"},
        {m, 207, false, "50%"},
        {m, 210, false, "1"},
        {m, 211, false, "Room 1"},
        {m, 212, true, "1:30"},
        // Midnight: the time is left out.
        {m, 213, false, "01/02/2024"},
        {m, 215, false, ""},
        {m, 216, false, "03/04/2024 09:15"},
        {m, 217, false, "0"},
        {m, 219, false, "Work"},
        {m, 220, false, "Ann, Bob"},
        {m, 250, false, ""},
        // The stored end of an all-day event is the start of the following day.
        {h, 204, false, "Sun, 03/03/2024"},
        {h, 205, false, "Tue, 03/05/2024"},
        {h, 205, true, "03/05/2024"},
        {h, 202, false, ""},
        {h, 203, false, ""},
        {h, 207, false, ""},
        {h, 210, false, ""},
        {h, 220, false, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(view.GetFieldText(c.item, c.column, c.exportFormat), QString::fromUtf8(c.expected))
            << "column " << c.column << (c.exportFormat ? " (export)" : "");

    // A short date format that names the day gets no second day name.
    DisplayFormats.ShortDateFormat = QStringLiteral("ddd MM/dd/yyyy");
    // If the day name were still put in front, this would read "Sun, Sun 03/03/2024".
    EXPECT_EQ(view.GetFieldText(h, 204, false), QStringLiteral("Sun 03/03/2024"));
    // A null item is a valid argument and yields an empty text.
    EXPECT_EQ(view.GetFieldText(nullptr, 206, false), QString());
}

// Captions are compared with the language texts by number, so no wording is fixed here. The check
// for a non-empty caption keeps the first comparison from passing on two empty strings. Column 208
// has no caption.
TEST_F(EventView, CaptionsComeFromTheLanguageTexts)
{
    TTaskView view(db.get());
    EXPECT_EQ(view.GetFieldName(204), LangText(1918));
    EXPECT_EQ(view.GetFieldName(219), LangText(121));
    EXPECT_EQ(view.GetFieldName(299), LangText(226));
    EXPECT_FALSE(view.GetFieldName(204).isEmpty());
    EXPECT_EQ(view.GetFieldName(208), QString());
}

// The events share starts, priorities and completions on purpose, so that each key leaves ties
// which the fixed tie-breaks must settle.
TEST_F(EventView, OrderingsBySortKeysAndTieBreaks)
{
    const qint32 home = calendar(QStringLiteral("Home"));
    const qint32 work = calendar(QStringLiteral("Work"));
    const TDateTime day = EncodeDate(2024, 5, 6);
    struct Event
    {
        const char *title;
        qint32 calendar;
        // Hours after midnight, fractions allowed; dividing by 24 turns them into the day
        // fractions a date value counts in.
        double startHour;
        double hours;
        int priority;
        int completion;
    };
    // Beta runs 10:00 to 11:00, alpha 9:00 to 12:00, Gamma 8:00 to 10:00, and both items 9:00 to
    // 9:30.
    const Event events[] = {
        {"Beta", work, 10, 1, 1, 10},     {"alpha", home, 9, 3, 1, 90},    {"Gamma", work, 8, 2, 0, 50},
        {"item 10", home, 9, 0.5, 2, 10}, {"item 9", home, 9, 0.5, 2, 10},
    };
    TTaskList list(db.get(), false);
    for (const Event &e : events) {
        TTask *event = list.AddNew();
        event->SetidCalendar(e.calendar);
        event->SetTitle(QString::fromLatin1(e.title));
        event->SetStartTime(day + e.startHour / 24);
        event->SetEndTime(day + (e.startHour + e.hours) / 24);
        event->SetPriority(e.priority);
        event->SetCompletion(e.completion);
        event->Store(false);
    }

    struct Case
    {
        QStringList keys;
        QStringList expected;
    };
    // A minus sign reverses its own key but not the tie-breaks: under "-204" the 9:00 events still
    // run item 9, item 10, alpha. With "-202" and "-207", alpha and Beta tie on priority 1, and
    // alpha's 90% puts it before Beta's 10%.
    const Case cases[] = {
        // Equal starts: the shorter first (the end is a tie-break), then the title.
        {{"204"}, {"Gamma", "item 9", "item 10", "alpha", "Beta"}},
        {{"-204"}, {"Beta", "item 9", "item 10", "alpha", "Gamma"}},
        // Titles compare without case and with numbers by value; 220 (participants) sorts by title.
        {{"206"}, {"alpha", "Beta", "Gamma", "item 9", "item 10"}},
        {{"220"}, {"alpha", "Beta", "Gamma", "item 9", "item 10"}},
        {{"-202", "-207"}, {"item 9", "item 10", "alpha", "Beta", "Gamma"}},
        {{"212"}, {"item 9", "item 10", "Beta", "Gamma", "alpha"}},
        // No keys: calendar name, start, end, position, title.
        {{}, {"item 9", "item 10", "alpha", "Gamma", "Beta"}},
    };
    TTaskView view(db.get());
    for (const Case &c : cases) {
        // Cleared and loaded again in every round, so a sort starts from the loaded order and not
        // from the result of the previous case.
        view.Tasks().Clear();
        view.Tasks().Load(list.GetID());
        view.SortFields() = c.keys;
        view.Sort();
        EXPECT_EQ(titles(view), c.expected) << c.keys.join(u',').toStdString();
    }

    // A key that is no number is reported by Sort and not when it is set.
    view.SortFields() = QStringList{QStringLiteral("x204")};
    EXPECT_THROW(view.Sort(), EConvertError);
    // The bad key is still in place here, yet a null item compares as equal without an exception.
    EXPECT_EQ(view.CompareItem(nullptr, view.Tasks().Get(0)), 0);
}

TEST_F(EventView, CategoryFilterIsKeptInTheDatabase)
{
    {
        TTaskView view(db.get());
        view.Load(0);
        // Blanks and duplicates are dropped and the ids put in order, so "7, 3,7" becomes 3 and 7
        // and is stored as "3,7".
        view.SetShowCategoriesText(QStringLiteral("7, 3,7"));
        EXPECT_EQ(view.ShowCategories(), (QStringList{"3", "7"}));
        EXPECT_TRUE(view.Modified());
        view.Store();
        EXPECT_FALSE(view.Modified());
    }
    EXPECT_EQ(ReadDatabaseParam(*db, QStringLiteral("TasksShowCategories"), 0), QStringLiteral("3,7"));
    {
        // Every container shares the filter of container 0.
        TTaskView view(db.get());
        view.Load(newContainer());
        EXPECT_EQ(view.ShowCategories(), (QStringList{"3", "7"}));
        EXPECT_FALSE(view.Modified());
        // An empty filter is stored as an empty text, which also leaves container 0 without a
        // filter for later tests.
        view.SetShowCategories({});
        view.Store();
    }
    EXPECT_EQ(ReadDatabaseParam(*db, QStringLiteral("TasksShowCategories"), 0), QString());
}

TEST_F(EventView, LinksFrameShowsStartEndAndTitle)
{
    for (const qint64 container : {LinksFrameLayout, DefaultShortLayout}) {
        TTaskView view(db.get());
        view.Load(container);
        // More columns than the three expected must exist, so that the result below really depends
        // on their visibility.
        ASSERT_GT(view.Fields().Count(), 3);
        QList<qint32> shown;
        for (int i = 0; i < view.Fields().Count(); ++i)
            if (view.Fields().Get(i)->Visible())
                shown << view.Fields().Get(i)->idField();
        // Sorted because this test is about which columns show, not where they stand.
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, (QList<qint32>{204, 205, 206})) << container;
    }
}

TEST_F(EventView, DefaultLayoutOfTheSchema)
{
    TTaskView view(db.get());
    view.Load(DefaultLayout);
    // Column order as loaded, hidden columns included; it differs from the numeric order, for
    // instance title (206) before start (204).
    const QList<qint32> order{201, 206, 204, 205, 207, 211, 202, 203, 209, 210,
                              212, 213, 214, 215, 216, 217, 218, 219, 220, 299};
    const QList<qint32> hidden{213, 214, 215, 218, 299};
    QList<qint32> ids;
    for (int i = 0; i < view.Fields().Count(); ++i) {
        const TField *field = view.Fields().Get(i);
        ids << field->idField();
        EXPECT_EQ(field->Visible(), !hidden.contains(field->idField())) << field->idField();
    }
    EXPECT_EQ(ids, order);
}

TEST_F(EventView, FiltersByCategoryAndCalendar)
{
    const qint32 shown = calendar(QStringLiteral("Shown"), true);
    const qint32 unselected = calendar(QStringLiteral("Unselected"), false);
    TTaskView view(db.get());
    struct Event
    {
        const char *title;
        qint32 calendar;
        qint32 category;
    };
    // These events stay in the view's memory and are not stored, so 3 and 7 serve as plain ids to
    // match. The calendars do have to be stored, as their selected flag decides the last step.
    for (const Event &e :
         {Event{"A", shown, 3}, Event{"B", shown, 7}, Event{"C", unselected, 3}, Event{"D", shown, 0}}) {
        TTask *event = view.Tasks().AddNew();
        event->SetidCalendar(e.calendar);
        event->SetTitle(QString::fromLatin1(e.title));
        event->Category().SetidCategory(e.category);
    }

    // An empty filter means no restriction, so nothing is removed.
    view.DeleteCategories();
    EXPECT_EQ(titles(view), (QStringList{"A", "B", "C", "D"}));
    view.SetShowCategories({QStringLiteral("3")});
    // With filter 3, B (category 7) goes and so does D, which has no category.
    view.DeleteCategories();
    EXPECT_EQ(titles(view), (QStringList{"A", "C"}));
    // The filters work on the same list one after the other: C passed the category filter and now
    // goes because its calendar is not selected.
    view.DeleteCalendars();
    EXPECT_EQ(titles(view), (QStringList{"A"}));
}

} // namespace
