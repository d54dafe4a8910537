// The note tree's decisions: row kinds and the date sections of the recent-notes filters.

#include "modules/notes/core/note_tree_rules.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace Notes;

namespace {

TDateTime day(int Year, int Month, int Day, int Hour = 0, int Minute = 0)
{
    return qrvl::EncodeDate(Year, Month, Day) + qrvl::EncodeTime(Hour, Minute);
}

int dayNumber(int Year, int Month, int Day)
{
    return static_cast<int>(qrvl::EncodeDate(Year, Month, Day));
}

} // namespace

TEST(NoteTreeRowKinds, SectionsAndQuickAddRows)
{
    struct Case
    {
        int Kind;
        bool Section;
        bool AddNew;
    };
    const Case Cases[] = {{0, false, false},   {1, false, true},   {2, false, true},    {3, false, false},
                          {99, false, false},  {100, true, false}, {114, true, false},  {115, false, false},
                          {199, false, false}, {200, true, false}, {201, false, false}, {222, true, false},
                          {223, false, false}, {-1, false, false}};
    for (const Case &C : Cases) {
        EXPECT_EQ(NoteRowIsSection(C.Kind), C.Section) << C.Kind;
        EXPECT_EQ(NoteRowIsAddNew(C.Kind), C.AddNew) << C.Kind;
    }
    EXPECT_EQ(NoteSectionRowKind(0), 100);
    EXPECT_EQ(NoteSectionRowKind(14), 114);
}

// Today Thursday 17 December 2026, the week starting on Monday 14 December.
TEST(NoteTreeSections, FirstDaysOfTheSections)
{
    const TNoteSectionStarts Starts = NoteSectionStartDays(day(2026, 12, 17, 15, 30), day(2026, 12, 14));
    const TNoteSectionStarts Expected = {
        dayNumber(2026, 12, 17), dayNumber(2026, 12, 16), dayNumber(2026, 12, 15), dayNumber(2026, 12, 14),
        NoteSectionNever,        NoteSectionNever,        NoteSectionNever,        dayNumber(2026, 12, 7),
        dayNumber(2026, 11, 30), dayNumber(2026, 11, 23), dayNumber(2026, 12, 1),  dayNumber(2026, 11, 1),
        dayNumber(2026, 10, 1),  dayNumber(2026, 9, 1)};
    EXPECT_EQ(Starts, Expected);
}

// On the first day of the week every day section but today and yesterday stays empty, and the
// months reach back across a year's end.
TEST(NoteTreeSections, FirstDaysOnAWeeksFirstDayInJanuary)
{
    const TNoteSectionStarts Starts = NoteSectionStartDays(day(2027, 1, 4, 9), day(2027, 1, 4));
    EXPECT_EQ(Starts[0], dayNumber(2027, 1, 4));
    EXPECT_EQ(Starts[1], dayNumber(2027, 1, 3));
    for (int i = 2; i <= 6; ++i)
        EXPECT_EQ(Starts[i], NoteSectionNever) << i;
    EXPECT_EQ(Starts[7], dayNumber(2026, 12, 28));
    EXPECT_EQ(Starts[10], dayNumber(2027, 1, 1));
    EXPECT_EQ(Starts[11], dayNumber(2026, 12, 1));
    EXPECT_EQ(Starts[13], dayNumber(2026, 10, 1));
}

TEST(NoteTreeSections, SectionOfADate)
{
    const TNoteSectionStarts Starts = NoteSectionStartDays(day(2026, 12, 17, 15, 30), day(2026, 12, 14));
    struct Case
    {
        TDateTime Date;
        int Section;
    };
    const Case Cases[] = {
        {day(2026, 12, 18, 8), 0}, // a clock ahead still counts as today
        {day(2026, 12, 17, 0), 0},  {day(2026, 12, 16, 23, 59), 1},
        {day(2026, 12, 15, 12), 2}, {day(2026, 12, 14, 0), 3},
        {day(2026, 12, 13, 22), 7}, // last week, before this week's first day: no day section
        {day(2026, 12, 7), 7},      {day(2026, 12, 6, 23, 59), 8},
        {day(2026, 12, 1), 8},      {day(2026, 11, 23), 9},
        {day(2026, 11, 22), 11},    {day(2026, 11, 1), 11},
        {day(2026, 10, 31), 12},    {day(2026, 9, 1), 13},
        {day(2026, 8, 31, 23), 14}, {0, 14},
    };
    for (const Case &C : Cases)
        EXPECT_EQ(NoteDateSectionIndex(C.Date, Starts), C.Section)
            << qrvl::DateOf(C.Date).toString(Qt::ISODate).toStdString();
}
