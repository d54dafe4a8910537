/*
 * Checks how an event editor lays out its reminder rows and turns list choices into reminder
 * times. RebuildReminderRows takes the start, the times and the chosen entries and returns a plan
 * with new times and rows; smaller functions cover a single choice, the box for another time, the
 * drop-down width, deleting and adding. Times are day numbers with a fraction, and 0 stands for no
 * reminder. A lead is the distance back from the start, while an exact time is marked by seconds
 * that end in one. The plan is a plain value, so the tests need no window.
 */
#include "modules/calendar/core/reminder_rows.h"

#include "app/utils/date_texts.h"

#include "calendar_test_language.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTemporaryDir>

using namespace CalendarView;

namespace {

// The day is in May 2024. Date and time of day are added because a TDateTime counts days, with the
// time as the fraction.
TDateTime remRowsAt(int d, int h, int m, int s = 0)
{
    return qrvl::EncodeDate(2024, 5, d) + qrvl::EncodeTime(h, m, s);
}

// Comparing as text hides the tiny errors of day fractions and makes a failure readable. Time 0 is
// named on its own, as it means no reminder and not a date.
QString remRowsText(TDateTime t)
{
    return t == 0 ? QStringLiteral("none") : qrvl::DateTimeToQDateTime(t).toString(Qt::ISODate);
}

// The flag says that Seconds holds a lead. Entries such as "no reminder" or "another time" pass
// false, and their seconds do not count.
TReminderEntry remRowsLead(qint64 Seconds, int Index = 4)
{
    return {Index, true, Seconds};
}

TEST(ReminderRowsTest, RowsButtonsAndFocus)
{
    struct Case
    {
        const char *Name;
        int Reminders;
        bool Focus;
        bool AddReminder;
        int Rows;
        bool DeleteButtons;
        bool AddButton;
        int FocusRow;
    };
    // Zero reminders still need a row to choose in, so AddReminder is set and one row appears.
    // Delete buttons need at least two rows, and the add button goes away at five.
    const Case cases[] = {
        {"no reminder gets one empty row", 0, false, true, 1, false, true, -1},
        {"one reminder, no delete button", 1, false, false, 1, false, true, -1},
        {"two reminders both deletable", 2, false, false, 2, true, true, -1},
        {"added third takes the focus on the first", 3, true, false, 3, true, true, 2},
        {"five reminders hide the add button", 5, false, false, 5, true, false, -1},
    };
    const TDateTime start = remRowsAt(6, 10, 0);
    for (const Case &c : cases) {
        TReminderRowsInput input;
        input.Start = start;
        input.Focus = c.Focus;
        // Reminder 0 is one hour before the start, reminder 1 two hours, and so on; a day fraction
        // of 1/24 is one hour.
        for (int i = 0; i < c.Reminders; ++i)
            input.Times.push_back(start - (i + 1) / 24.0);
        const TReminderRowsPlan plan = RebuildReminderRows(input);
        EXPECT_EQ(plan.AddReminder, c.AddReminder) << c.Name;
        ASSERT_EQ(int(plan.Rows.size()), c.Rows) << c.Name;
        ASSERT_EQ(int(plan.Times.size()), c.Rows) << c.Name;
        for (int r = 0; r < c.Rows; ++r) {
            // Top to bottom: the last reminder first, the first lowest.
            EXPECT_EQ(plan.Rows[size_t(r)].Reminder, c.Rows - 1 - r) << c.Name;
            EXPECT_EQ(plan.Rows[size_t(r)].DeleteButton, c.DeleteButtons) << c.Name;
        }
        // The caption belongs to reminder 0, which is the lowest row. With three rows the
        // reminders run 2, 1, 0, so the caption row is 2.
        EXPECT_EQ(plan.Rows[size_t(plan.CaptionRow)].Reminder, 0) << c.Name;
        EXPECT_EQ(plan.AddButtonVisible, c.AddButton) << c.Name;
        EXPECT_EQ(plan.FocusRow, c.FocusRow) << c.Name;
        if (c.FocusRow >= 0) {
            EXPECT_EQ(plan.Rows[size_t(plan.FocusRow)].Reminder, 0) << c.Name;
        }
    }
    TReminderRowsInput empty;
    empty.Start = start;
    const TReminderRowsPlan plan = RebuildReminderRows(empty);
    // The row added for an empty list has no time yet. Its lead must be 0 as well, not the start
    // minus 0, which would be the whole day number of the date.
    EXPECT_EQ(plan.Times[0], 0.0);
    EXPECT_EQ(plan.Rows[0].LeadDays, 0.0);
}

TEST(ReminderRowsTest, WriteBackKeepsLeadsFromTheNewStart)
{
    struct Case
    {
        const char *Name;
        TDateTime Time;
        bool HasEntry;
        TReminderEntry Entry;
        TDateTime Expected;
    };
    // The start moved from 6 May 10:00 to 7 May 10:00.
    const TDateTime newStart = remRowsAt(7, 10, 0);
    // A lead is taken again from the new start: 10:00 less 900 seconds is 09:45 on 7 May. The
    // exact time has a lead of 7199 seconds, so it lands on 08:00:01 and the marking second
    // survives. Entry 26 carries no lead and is not an entry that clears, so the old time stays on
    // 6 May.
    const Case cases[] = {
        {"15 minutes", remRowsAt(6, 9, 45), true, remRowsLead(900), remRowsAt(7, 9, 45)},
        {"exact time moves, still marked", remRowsAt(6, 8, 0, 1), true, remRowsLead(7199, 25),
         remRowsAt(7, 8, 0, 1)},
        {"entry 0 clears", remRowsAt(6, 9, 0), true, {0, false, 0}, 0},
        {"no entry clears", remRowsAt(6, 9, 0), true, {-1, false, 0}, 0},
        {"another-time entry keeps the time", remRowsAt(6, 9, 0), true, {26, false, 0}, remRowsAt(6, 9, 0)},
        {"added without a row keeps time 0", 0, false, {}, 0},
    };
    TReminderRowsInput input;
    input.Start = newStart;
    input.WriteBack = true;
    // Entries are matched to times by position. The case without an entry must stay last, since a
    // gap in the middle would shift the entries after it to the wrong reminders.
    for (const Case &c : cases) {
        input.Times.push_back(c.Time);
        if (c.HasEntry)
            input.Entries.push_back(c.Entry);
    }
    const TReminderRowsPlan plan = RebuildReminderRows(input);
    ASSERT_EQ(plan.Times.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(remRowsText(plan.Times[i]), remRowsText(cases[i].Expected)) << cases[i].Name;
    EXPECT_TRUE(SecondsEndInOne(plan.Times[1]));
    EXPECT_FALSE(SecondsEndInOne(plan.Times[0]));
    // The rows show the leads counted from the new start.
    EXPECT_EQ(std::llround(plan.Rows.back().LeadDays * qrvl::SecondsPerDay), 900);
    // Without write-back the times stay.
    input.WriteBack = false;
    EXPECT_EQ(remRowsText(RebuildReminderRows(input).Times[0]), remRowsText(remRowsAt(6, 9, 45)));
}

TEST(ReminderRowsTest, AllDayKeepsTheFifteenMinuteLead)
{
    static QTemporaryDir dir;
    // One text holds the wordings for all-day reminders, split by | and with %s for the time.
    activateCalendarTestLanguage(dir, "959=on the day at %s|one day before at %s|two days before at %s|"
                                      "three days before at %s|one week before at %s\n");
    // The default locale and DisplayFormats are shared by the whole test program. They are fixed
    // here so that the time reads 23:45, and put back at the end. Keep to EXPECT in between,
    // because a failing ASSERT would return before they are restored.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    DisplayFormats = TDisplayFormats();
    DisplayFormats.TimeFormat = QStringLiteral("HH:mm");

    // A timed event at 10:00 with a reminder at 09:45 becomes all-day: its start is midnight.
    TReminderRowsInput input;
    input.Times = {remRowsAt(6, 9, 45)};
    input.WriteBack = true;
    input.Entries = {remRowsLead(900)};
    // A bare date is midnight, so 15 minutes earlier falls on the previous day, 5 May at 23:45.
    input.Start = qrvl::EncodeDate(2024, 5, 6);
    const TReminderRowsPlan plan = RebuildReminderRows(input);
    EXPECT_EQ(remRowsText(plan.Times[0]), remRowsText(remRowsAt(5, 23, 45)));
    EXPECT_EQ(std::llround(plan.Rows[0].LeadDays * qrvl::MinutesPerDay), 15);
    // The all-day list has no such entry: the row's own entry reads as the day before at 23:45.
    EXPECT_EQ(AllDayReminderText(plan.Rows[0].LeadDays), QStringLiteral("one day before at 23:45"));

    QLocale::setDefault(QLocale::c());
    DisplayFormats = TDisplayFormats();
}

TEST(ReminderRowsTest, ChoosingAnEntry)
{
    struct Case
    {
        const char *Name;
        TReminderEntry Entry;
        bool Updating;
        TDateTime Time;
        bool Modified;
        QString Usage; // empty: no usage event
    };
    const TDateTime start = remRowsAt(6, 10, 0);
    const TDateTime before = remRowsAt(6, 9, 0);
    // The usage value is the lead in minutes: 900 seconds give "15", and -36000 give "-600" with a
    // time ten hours after the start, 20:00. Choosing no reminder posts nothing. During Updating
    // the time is still computed, but no usage event goes out, as the user chose nothing.
    const Case cases[] = {
        {"no reminder", {0, false, 0}, false, 0, true, {}},
        {"15 minutes", remRowsLead(900), false, remRowsAt(6, 9, 45), true, "15"},
        {"a negative lead fires after the start", remRowsLead(-36000), false, remRowsAt(6, 20, 0), true,
         "-600"},
        {"while the editor sets itself", remRowsLead(3600), true, remRowsAt(6, 9, 0), true, {}},
        {"another time is left to its box", {25, false, 0}, false, before, false, {}},
    };
    for (const Case &c : cases) {
        const TReminderChoice choice = ReminderEntryChosen(start, before, c.Entry, c.Updating);
        EXPECT_EQ(remRowsText(choice.Time), remRowsText(c.Time)) << c.Name;
        EXPECT_EQ(choice.Modified, c.Modified) << c.Name;
        EXPECT_EQ(choice.PostUsage, !c.Usage.isEmpty()) << c.Name;
        EXPECT_EQ(choice.UsageValue, c.Usage) << c.Name;
    }
}

TEST(ReminderRowsTest, AnotherTimeBox)
{
    const TDateTime start = remRowsAt(6, 10, 0);
    const TDateTime pickerDate = qrvl::EncodeDate(2024, 5, 6);
    struct Case
    {
        const char *Name;
        TDateTime Time;
        qint64 LeadSeconds;
        TDateTime Exact;
        bool ExactChosen;
    };
    // From 5 May 08:00:01 to 6 May 10:00 is 26 hours less one second, so 93599. The box shows that
    // time without the marking second. A time without the mark counts as a lead, and the exact
    // field then offers the start.
    const Case cases[] = {
        {"no time yet", 0, 0, start, false},
        {"a lead time", remRowsAt(6, 9, 30), 1800, start, false},
        {"an exact time shows cut to tens", remRowsAt(5, 8, 0, 1), 93599, remRowsAt(5, 8, 0), true},
    };
    for (const Case &c : cases) {
        const TReminderAsk ask = ReminderAskValues(start, pickerDate, c.Time);
        EXPECT_EQ(std::llround(ask.LeadDays * qrvl::SecondsPerDay), c.LeadSeconds) << c.Name;
        EXPECT_EQ(remRowsText(ask.Exact), remRowsText(c.Exact)) << c.Name;
        EXPECT_EQ(ask.ExactChosen, c.ExactChosen) << c.Name;
    }

    // A lead counts back from the start; an exact time carries the mark, whatever its seconds were.
    EXPECT_EQ(remRowsText(ReminderTimeFromAnswer(start, 2 / 24.0, 0)), remRowsText(remRowsAt(6, 8, 0)));
    // The seconds are cut to tens and one is added: 37 becomes 30 and then 31. Shown again, the
    // one is cut off and 30 remains, so opening and confirming the box does not make the time
    // drift.
    const TDateTime exact = ReminderTimeFromAnswer(start, 0, remRowsAt(4, 7, 30, 37));
    EXPECT_EQ(remRowsText(exact), remRowsText(remRowsAt(4, 7, 30, 31)));
    EXPECT_TRUE(SecondsEndInOne(exact));
    // Shown again, the marked time opens the box on itself.
    const TReminderAsk again = ReminderAskValues(start, pickerDate, exact);
    EXPECT_TRUE(again.ExactChosen);
    EXPECT_EQ(remRowsText(again.Exact), remRowsText(remRowsAt(4, 7, 30, 30)));
}

TEST(ReminderRowsTest, DropDownWidth)
{
    struct Case
    {
        const char *Name;
        int Combo;
        QList<int> Texts;
        int Expected;
    };
    // A text fits if its width plus 15 is within the combo: 145 + 15 is 160 and stays, 146 + 15 is
    // not. The list then becomes the widest text plus 25, so 146 gives 171. For 400 that would be
    // 425, which the cap of twice the combo cuts to 320.
    const Case cases[] = {
        {"texts fit", 160, {50, 145}, 160},
        {"a text within 15 of the edge widens", 160, {146}, 171},
        {"the widest wins", 160, {200, 180}, 225},
        {"capped at twice the combo", 160, {400}, 320},
        {"no entries", 160, {}, 160},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReminderDropDownWidth(c.Combo, c.Texts), c.Expected) << c.Name;
}

TEST(ReminderRowsTest, DeletingAndAdding)
{
    struct Case
    {
        int Left;
        bool AddButton;
        bool DeleteButtons;
    };
    // Left is the number of reminders after the deletion. With a single one left the delete
    // buttons go, which matches the rows built for one reminder.
    const Case cases[] = {{4, true, true}, {2, true, true}, {1, true, false}};
    for (const Case &c : cases) {
        const TReminderDeletion deletion = ReminderDeleted(c.Left);
        EXPECT_EQ(deletion.AddButtonVisible, c.AddButton) << c.Left;
        EXPECT_EQ(deletion.DeleteButtons, c.DeleteButtons) << c.Left;
        // Closing without saving must ask, or the deletion would vanish unnoticed.
        EXPECT_TRUE(deletion.Modified) << c.Left;
    }
    // The limit agrees with the rows test above, where five reminders hide the add button. A count
    // already beyond five is refused too.
    EXPECT_TRUE(ReminderAddAllowed(4));
    EXPECT_FALSE(ReminderAddAllowed(5));
    EXPECT_FALSE(ReminderAddAllowed(6));
}

} // namespace
