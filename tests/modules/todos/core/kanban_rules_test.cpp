#include "modules/todos/core/kanban_rules.h"

#include <gtest/gtest.h>

using namespace ToDos;

namespace {

// 2026-03-10 14:00 as the board's now.
const TDateTime now = qrvl::EncodeDate(2026, 3, 10) + qrvl::EncodeTime(14, 0);
const TDateTime day = qrvl::EncodeDate(2026, 3, 10);

TEST(KanbanColumnTest, ColumnOfAToDo)
{
    const struct
    {
        int Completion;
        TDateTime Start, End;
        TBoardColumn Column;
    } cases[] = {
        {100, 0, 0, TBoardColumn::Completed},
        {100, day + 5, day + 6, TBoardColumn::Completed}, // completed wins over a future start
        {-1, 0, 0, TBoardColumn::ToDo},
        {-1, day + 1, day + 2, TBoardColumn::ToDo},       // not started yet
        {-1, day - 1, 0, TBoardColumn::InProgress},       // started
        {-1, 0, day - 1, TBoardColumn::InProgress},       // past due, never tracked
        {-1, 0, now, TBoardColumn::ToDo},                 // due this very moment: not yet past
        {-1, now, 0, TBoardColumn::ToDo},                 // starts this very moment
        {0, 0, 0, TBoardColumn::InProgress},              // tracked from 0, no dates
        {40, day + 3, day + 4, TBoardColumn::InProgress}, // tracked, future dates
    };
    for (const auto &c : cases) {
        TBoardFacts facts;
        facts.Completion = c.Completion;
        facts.StartTime = c.Start;
        facts.EndTime = c.End;
        EXPECT_EQ(BoardColumnOf(facts, now), c.Column) << c.Completion << " " << c.Start << " " << c.End;
    }
}

TEST(KanbanColumnTest, StateTakenInEachColumn)
{
    const TDateTime past = day - 2, future = day + 2, earlier = day - 3;
    const struct
    {
        TBoardFacts From;
        TBoardColumn To;
        TBoardFacts Result;
    } cases[] = {
        // To do forgets the completion and the dates already past, keeps those to come.
        {{0, past, future, 0}, TBoardColumn::ToDo, {-1, 0, future, 0}},
        {{40, earlier, past, 0}, TBoardColumn::ToDo, {-1, 0, 0, 0}},
        {{100, future, future + 1, past}, TBoardColumn::ToDo, {-1, future, future + 1, 0}},
        // In progress tracks from 0 unless it tracks an open value already.
        {{-1, 0, 0, 0}, TBoardColumn::InProgress, {0, 0, 0, 0}},
        {{100, past, 0, past}, TBoardColumn::InProgress, {0, past, 0, 0}},
        {{60, 0, past, 0}, TBoardColumn::InProgress, {60, 0, past, 0}},
        // Completed stamps now, unless it was completed already.
        {{-1, 0, 0, 0}, TBoardColumn::Completed, {100, 0, 0, now}},
        {{30, past, future, 0}, TBoardColumn::Completed, {100, past, future, now}},
        {{100, 0, 0, past}, TBoardColumn::Completed, {100, 0, 0, past}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BoardStateIn(c.From, c.To, now), c.Result)
            << c.From.Completion << " " << c.From.StartTime << " -> " << int(c.To);
}

TEST(KanbanColumnTest, RightAndLeftMoveOneColumnWithinTheBoard)
{
    const struct
    {
        TBoardColumn From;
        int Step;
        bool Moves;
        TBoardColumn To;
    } cases[] = {
        {TBoardColumn::ToDo, 1, true, TBoardColumn::InProgress},
        {TBoardColumn::InProgress, 1, true, TBoardColumn::Completed},
        {TBoardColumn::Completed, 1, false, TBoardColumn::Completed},
        {TBoardColumn::Completed, -1, true, TBoardColumn::InProgress},
        {TBoardColumn::InProgress, -1, true, TBoardColumn::ToDo},
        {TBoardColumn::ToDo, -1, false, TBoardColumn::ToDo},
    };
    for (const auto &c : cases) {
        TBoardColumn to = c.From;
        EXPECT_EQ(BoardNeighbour(c.From, c.Step, to), c.Moves) << int(c.From) << " " << c.Step;
        EXPECT_EQ(to, c.To) << int(c.From) << " " << c.Step;
    }
    // A move's new column places the to-do there again: Right from In progress completes it.
    TBoardFacts open{40, day - 1, 0, 0};
    const TBoardFacts moved = BoardStateIn(open, TBoardColumn::Completed, now);
    EXPECT_EQ(BoardColumnOf(moved, now), TBoardColumn::Completed);
    // Left from In progress with a past start lands in To do.
    EXPECT_EQ(BoardColumnOf(BoardStateIn(open, TBoardColumn::ToDo, now), now), TBoardColumn::ToDo);
}

TEST(KanbanCaptionTest, CountOnlyWhenNotEmpty)
{
    EXPECT_EQ(BoardCaption(QStringLiteral("To do"), 3), QStringLiteral("TO DO 3"));
    EXPECT_EQ(BoardCaption(QStringLiteral("In progress"), 0), QStringLiteral("IN PROGRESS"));
    EXPECT_EQ(BoardCaption(QStringLiteral("Done"), 12), QStringLiteral("DONE 12"));
}

TEST(KanbanCaptionTest, JoinedIDsDropEmptiesAndRepeatsOfTheFirst)
{
    const struct
    {
        QStringList Parts;
        QString Result;
    } cases[] = {
        {{"5,6", "", "7"}, "5,6,7"}, {{"", "3", ""}, "3"}, // nothing chosen in the first column
        {{"", "3,", ",5"}, "3,5"},   {{"", "", ""}, ""},
        {{"4", "4", "9"}, "4,9"},  // the focused id of a second column repeats the first
        {{"4,8", "", "4"}, "4,8"}, //
        {{"8", "9,8", ""}, "8,9"}, // any later copy of the first goes
        {{"1", "", "2,3"}, "1,2,3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(JoinBoardIDTexts(c.Parts), c.Result) << c.Parts.join(u'|').toStdString();
}

TEST(KanbanLayoutTest, ColumnsShareTheWidth)
{
    const std::vector<TBoardMargins> margins = {{6, 0}, {0, 0}, {0, 6}};
    const struct
    {
        int Width;
        std::vector<int> Widths;
    } cases[] = {
        // W / 3 less the margins for the first two; the last takes the rest of W - 3 + 1.
        {300, {94, 100, 92}},
        {301, {94, 100, 93}},
        {302, {94, 100, 94}},
        {30, {4, 10, 2}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BoardColumnWidths(c.Width, margins), c.Widths) << c.Width;
    EXPECT_TRUE(BoardColumnWidths(300, {}).empty());
}

TEST(KanbanLayoutTest, IndexRunsThroughTheColumns)
{
    const std::vector<std::vector<int>> expected = {{0, 1}, {}, {2, 3, 4}};
    EXPECT_EQ(BoardRunningIndexes({2, 0, 3}), expected);
    EXPECT_TRUE(BoardRunningIndexes({}).empty());
}

TEST(KanbanLayoutTest, CardHeight)
{
    const struct
    {
        int Title;
        bool Bottom;
        int Line, Dpi, Height;
    } cases[] = {
        {17, false, 15, 96, 50},   // 19 + 17 is under the least
        {40, false, 15, 96, 59},   // two title lines
        {17, true, 15, 96, 51},    // a bottom line lifts it over the least
        {60, true, 15, 96, 94},    //
        {17, false, 15, 192, 100}, // the least scales with the screen
    };
    for (const auto &c : cases)
        EXPECT_EQ(BoardCardHeight(c.Title, c.Bottom, c.Line, c.Dpi), c.Height) << c.Title << " " << c.Dpi;
}

TEST(KanbanLayoutTest, CardRectangles)
{
    const TBoardRect row{0, 100, 250, 160};
    EXPECT_EQ(BoardCardRect(row, 240, false), (TBoardRect{0, 105, 228, 151}));
    EXPECT_EQ(BoardCardRect(row, 240, true), (TBoardRect{0, 5, 228, 51}));
    EXPECT_EQ(BoardCardShape(row), (TBoardRect{5, 101, 245, 156}));
}

TEST(KanbanLayoutTest, BottomLineFacts)
{
    EXPECT_FALSE(BoardCardHasBottomLine({}));
    TBoardBottomFacts category;
    category.HasCategory = true;
    for (const int displCat : {0, 1, 2, 3}) {
        category.DisplCat = displCat;
        EXPECT_EQ(BoardCardHasBottomLine(category), displCat == 1 || displCat == 3) << displCat;
    }
    const auto one = [](bool TBoardBottomFacts::*Field) {
        TBoardBottomFacts facts;
        facts.*Field = true;
        return BoardCardHasBottomLine(facts);
    };
    for (bool TBoardBottomFacts::*field :
         {&TBoardBottomFacts::HasStart, &TBoardBottomFacts::HasEnd, &TBoardBottomFacts::ReadOnlyCategory,
          &TBoardBottomFacts::HasAccessPicture, &TBoardBottomFacts::Repeats, &TBoardBottomFacts::HasTags,
          &TBoardBottomFacts::ReminderHasTime, &TBoardBottomFacts::HasAttachments})
        EXPECT_TRUE(one(field));
}

// Dates as "d.M." and times as "h:mm" make the cases readable.
TBoardDateFormat testFormat()
{
    TBoardDateFormat format;
    format.Date = [](TDateTime Value) {
        const QDate date = qrvl::DateOf(Value);
        return QStringLiteral("%1.%2.").arg(date.day()).arg(date.month());
    };
    format.Time = [](TDateTime Value) { return qrvl::TimeOf(Value).toString(QStringLiteral("h:mm")); };
    return format;
}

TEST(KanbanDateTextTest, StartAndEndAsTheCardShowsThem)
{
    const TDateTime d = qrvl::EncodeDate(2026, 3, 10);
    const TDateTime nine = qrvl::EncodeTime(9, 0), five = qrvl::EncodeTime(17, 30);
    const QString dash = QStringLiteral(" \u2013 ");
    const struct
    {
        TDateTime Start, End;
        QString Text;
    } cases[] = {
        {0, 0, ""},
        {d, d + 1, "10.3."},                                 // a whole day due on its start day
        {d, d + 3, "10.3." + dash + "12.3."},                // whole days: the end is the day before
        {d + nine, d + five, "10.3. 9:00" + dash + "17:30"}, // timed, ending the same day
        {d + nine, d + 2 + five, "10.3. 9:00" + dash + "12.3. 17:30"},
        {d, d + 2 + five, "10.3. 0:00" + dash + "12.3. 17:30"}, // a timed end times the start
        {d + nine, 0, "10.3. 9:00"},                            // no end: the dash goes
        {d, 0, "10.3."},
        {0, d + 4, "13.3."}, // only a due date
        {0, d + 4 + five, "14.3. 17:30"},
        {d + nine, d + nine, "10.3. 9:00"}, // start and end alike
    };
    for (const auto &c : cases)
        EXPECT_EQ(BoardDateText(c.Start, c.End, testFormat()), c.Text) << c.Start << " " << c.End;
}

TEST(KanbanPaintTest, DurationCompletionAndMarks)
{
    EXPECT_DOUBLE_EQ(BoardCardDuration(0, day + 2, 0), 0);
    EXPECT_DOUBLE_EQ(BoardCardDuration(day, day + 2, 0), 2);
    EXPECT_DOUBLE_EQ(BoardCardDuration(day, day + 2, day + 0.5), 0.5); // completed early
    EXPECT_DOUBLE_EQ(BoardCardDuration(day, 0, day - 1), 0);           // completed before its start
    EXPECT_DOUBLE_EQ(BoardCardDuration(day, 0, 0), 0);

    EXPECT_EQ(BoardCompletionSuffix(-1), QString());
    EXPECT_EQ(BoardCompletionSuffix(0), QString());
    EXPECT_EQ(BoardCompletionSuffix(100), QString());
    EXPECT_EQ(BoardCompletionSuffix(35), QStringLiteral("  <font color=\"#888888\">35%</font>"));

    const struct
    {
        int FindField;
        qint32 MenuField;
        bool Board, Marks;
    } marks[] = {
        {tfTitle, 0, false, true}, {tfTitle, 0, true, true},    {0, 0, true, true},     {0, 0, false, false},
        {-3, tfTitle, true, true}, {-3, tfTitle, false, false}, {-3, 399, true, false}, {399, 0, true, false},
    };
    for (const auto &m : marks)
        EXPECT_EQ(BoardMarksSearch(m.FindField, m.MenuField, m.Board), m.Marks)
            << m.FindField << " " << m.MenuField << " " << m.Board;
}

TEST(KanbanPaintTest, TitleLook)
{
    const struct
    {
        TBoardTitleInput In;
        bool DontStrike;
        TToDoTextLook Look;
    } cases[] = {
        {{true, true, true}, false, {ttcFixed, 0x808080, true}}, // checked: grey even selected
        {{true}, true, {ttcFixed, 0x808080, false}},
        {{false, true, true}, false, {ttcHighlightText, clNone, false}},
        {{false, false, true, clDefault, false}, false, {ttcFixed, clRed, false}},
        {{false, false, true, clDefault, true}, false, {ttcFixed, 0x8E8EFF, false}},
        {{false, false, true, 0x00AA00}, false, {ttcFixed, 0x00AA00, false}},
        {{false, false, true, clNone}, false, {}},
        {{false, false, false, clDefault, false, true, 0.2f}, false, {ttcFixed, clWhite, false}},
        {{false, false, false, clDefault, true, true, 0.8f}, false, {ttcFixed, clBlack, false}},
        {{false, false, false, clDefault, false, true, 0.8f}, false, {}},
        {{false, false, false, clDefault, true, false, 0.8f}, false, {}}, // no fill: window text
    };
    for (const auto &c : cases)
        EXPECT_EQ(BoardTitleLook(c.In, c.DontStrike), c.Look)
            << c.In.Checked << c.In.Selected << c.In.Overdue << c.In.DarkTheme << c.In.CategoryFill;
}

} // namespace
