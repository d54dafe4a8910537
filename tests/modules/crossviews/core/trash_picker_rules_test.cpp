// The pickers' decisions: the calendar list built from a real database's accounts and calendars,
// a click on a header, a typed name against a selected line, and the date range kept a day apart.

#include "modules/crossviews/core/trash_picker_rules.h"

#include "tests/modules/crossviews/core/picker_database.h"

#include "app/core/language.h"
#include "db/database.h"
#include "items/core/accounts.h"
#include "items/modules/calendar_list.h"
#include "items/modules/default_calendars.h"
#include "items/modules/item_containers.h"
#include "items/modules/notes.h"
#include "items/modules/todo_lists.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using TrashPick::TCalendarChoiceLine;

using TrashPickerRulesTest = PickerDatabaseTest;

TEST_F(TrashPickerRulesTest, CalendarChoicesHeadEachAccountAndOfferWritableOnes)
{
    // The accounts and calendars must be stored before Load and LoadAll below, which read them
    // from the database.
    EnsureAccount(*db, 5, QStringLiteral("Work"));
    const qint32 home = calendar(LocalCalendarAccount, QStringLiteral("Home"), false);
    const qint32 holidays = calendar(LocalCalendarAccount, QStringLiteral("Holidays"), true);
    const qint32 team = calendar(5, QStringLiteral("Team"), false);
    calendar(9, QStringLiteral("Orphan"), false);
    TAccountList accounts(db.get(), itTask);
    accounts.Load();
    TCalendarList calendars(db.get());
    calendars.LoadAll();
    const QString local = LangText(3950);

    struct Case
    {
        qint32 preselected;
        QList<TCalendarChoiceLine> lines;
        int selected;
    };
    // Header lines carry calendar id 0, and a calendar's text is indented by three spaces under
    // its account. With 0 as the pre-selected calendar no line is selected, not even a header that
    // has the same id.
    const Case cases[] = {
        // Read-only calendars are left out, and the one of an account nobody lists.
        {team, {{local, 0}, {"   Home", home}, {"Work", 0}, {"   Team", team}}, 3},
        // Unless it is the pre-selected one.
        {holidays,
         {{local, 0}, {"   Home", home}, {"   Holidays", holidays}, {"Work", 0}, {"   Team", team}},
         2},
        {0, {{local, 0}, {"   Home", home}, {"Work", 0}, {"   Team", team}}, -1},
    };
    for (const Case &c : cases) {
        const TrashPick::TCalendarChoices got =
            TrashPick::CalendarChoices(accounts, calendars, c.preselected);
        QList<TCalendarChoiceLine> ours;
        // The new database may hold built-in calendars of its own; the test looks at its own.
        for (const TCalendarChoiceLine &line : got.Lines)
            if (line.idCalendar == 0 || line.idCalendar == home || line.idCalendar == holidays ||
                line.idCalendar == team)
                ours.append(line);
        // This has to stop the test on a mismatch, because the loop below indexes both lists by
        // the same i.
        ASSERT_EQ(ours.size(), c.lines.size()) << c.preselected;
        for (int i = 0; i < ours.size(); ++i)
            EXPECT_EQ(ours[i].Text, c.lines[i].Text) << i;
        EXPECT_EQ(ours, c.lines) << c.preselected;
        // The selected line is compared by calendar id and not by position: got.Lines may also
        // contain built-in calendars, which shift its indexes against those of the expected list.
        if (c.selected < 0)
            EXPECT_EQ(got.Selected, -1);
        else
            EXPECT_EQ(got.Lines.value(got.Selected).idCalendar, c.lines[c.selected].idCalendar);
    }
}

TEST(TrashPickerRules, AClickOnAHeaderSelectsTheCalendarBelowIt)
{
    // The last header has no calendar below it, the one case where a click on a header stays where
    // it is.
    const QList<TCalendarChoiceLine> lines = {
        {"Local", 0}, {"   Home", 11}, {"Work", 0}, {"   Team", 12}, {"Last", 0}};
    struct Case
    {
        int clicked, selected;
    };
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 3}, Case{3, 3}, Case{4, 4}, Case{-1, -1}})
        EXPECT_EQ(TrashPick::CalendarLineAfterClick(lines, c.clicked), c.selected) << c.clicked;
}

TEST(TrashPickerRules, OkNeedsALineOrATypedName)
{
    // The first argument tells whether a line is selected. Without one the name decides, and a
    // name of blanks counts as no name.
    EXPECT_FALSE(TrashPick::PickerOKEnabled(false, QString()));
    EXPECT_FALSE(TrashPick::PickerOKEnabled(false, QStringLiteral("  ")));
    EXPECT_TRUE(TrashPick::PickerOKEnabled(false, QStringLiteral("Trips")));
    EXPECT_TRUE(TrashPick::PickerOKEnabled(true, QString()));
}

// A typed name wins over the selected line: a new container is stored at once with that name.
TEST_F(TrashPickerRulesTest, ATypedNameWinsOverTheSelectedLine)
{
    const qint32 existing = EnsureDefaultToDoList(db.get(), 0, false);
    TToDoListInfoList lists(db.get());
    lists.Load();
    const int before = lists.Count();
    // A blank name must not create anything: the selected id comes back and the number of lists
    // stays the same.
    EXPECT_EQ(TrashPick::ChosenOrNewContainer(lists, QStringLiteral("   "), existing), existing);
    EXPECT_EQ(lists.Count(), before);
    const qint64 made = TrashPick::ChosenOrNewContainer(lists, QStringLiteral(" Trips "), existing);
    EXPECT_NE(made, existing);
    // Read by SQL and not from the list object, which proves that the row is already stored. The
    // blanks around the typed name are gone.
    EXPECT_EQ(db->ReadFieldAsUTF8String("select Name from ToDoLists where idToDoList=:P0", made), "Trips");

    TCalendarList calendars(db.get());
    calendars.LoadAll();
    const qint32 cal = EnsureDefaultCalendar(*db, 0, false);
    const qint32 madeCal = TrashPick::ChosenOrNewCalendar(calendars, QStringLiteral("Travel"), cal);
    EXPECT_NE(madeCal, cal);
    EXPECT_EQ(db->ReadFieldAsUTF8String("select Name from Calendars where idCalendar=:P0", madeCal),
              "Travel");

    const qint32 tree = EnsureDefaultNoteTree(db.get(), 0, false);
    TNoteList notes(db.get());
    // A new note also needs a tree to live in, so the tree's id goes along with the name. The list
    // has not been loaded here, and making the note must work all the same.
    const qint64 note = TrashPick::ChosenOrNewNote(notes, QStringLiteral("Lost pages"), tree, 0);
    // With no id the two reads below would have no note to look at, so the test ends here.
    ASSERT_NE(note, 0);
    EXPECT_EQ(db->ReadFieldAsInt64("select idNoteTree from Notes where idNote=:P0", note), tree);
    EXPECT_EQ(db->ReadFieldAsInt64("select Status from Notes where idNote=:P0", note), 0);
}

TEST(TrashPickerRules, TheRangeKeepsItsDatesADayApart)
{
    using TrashPick::TDateRange;
    struct Case
    {
        bool fromMoved;
        // moved is the range just after the user changed one end, kept is what the rule makes of
        // it.
        TDateRange moved, kept;
    };
    // The end the user moved stays and the other one gives way, but only when less than a day is
    // left between them. From 109.5 with To 110 pushes To to 110.5; To 90 with From 100 pulls From
    // back to 89. A gap of exactly one day, 109 to 110, is left alone.
    const Case cases[] = {
        {true, {100, 110}, {100, 110}}, {true, {109, 110}, {109, 110}},  {true, {109.5, 110}, {109.5, 110.5}},
        {true, {120, 110}, {120, 121}}, {false, {100, 101}, {100, 101}}, {false, {100, 100.5}, {99.5, 100.5}},
        {false, {100, 90}, {89, 90}},
    };
    for (const Case &c : cases) {
        const TDateRange got =
            c.fromMoved ? TrashPick::RangeAfterFromChanged(c.moved) : TrashPick::RangeAfterToChanged(c.moved);
        EXPECT_EQ(got, c.kept) << c.moved.From << ".." << c.moved.To;
    }
    // Both ends lose their time of day and are not rounded: 100.75 becomes 100, not 101.
    EXPECT_EQ(TrashPick::WholeDays({100.75, 102.25}), (TDateRange{100, 102}));
}

} // namespace
