/*
 * Checks the rules that decide how a table row is painted: text colour and strike-out, cell fill,
 * marks, one-line texts, and the pixel geometry of rows, cells and columns. The rules are called
 * as plain functions that take facts and return a result, so no widget is needed. The search word
 * test also relies on the search rules, and the empty search message needs a language, which its
 * test activates itself.
 */
#include "modules/calendar/core/table_paint_rules.h"

#include "app/utils/date_texts.h"
#include "modules/calendar/core/table_search_rules.h"

#include "calendar_test_language.h"

#include <gtest/gtest.h>

using namespace CalendarView;

namespace {

TEST(TablePaintRulesTest, TextColourAndStrike)
{
    struct Case
    {
        const char *Name;
        TTableTextInput In;
        // The first switch affects events, the second to-dos; cases with the other kind's switch
        // set show that they do not mix.
        bool TasksDontStrike, ToDosDontStrike;
        TTableTextStyle Expected;
    };
    auto in = [](bool completed, bool addNew, bool toDo, bool highlighted, bool dark, bool grid, bool shown,
                 float luma) {
        TTableTextInput i;
        i.Completed = completed;
        i.AddNew = addNew;
        i.ToDo = toDo;
        i.Highlighted = highlighted;
        i.DarkTheme = dark;
        i.Grid = grid;
        i.ColorShown = shown;
        i.Luma = luma;
        return i;
    };
    // Selection decides the colour first, then completion (grey), then the shown item colour: luma
    // below 0.5 gives white, 0.5 and above gives black in a dark grid and the window text colour
    // elsewhere. Striking is decided apart from that, so a selected completed event is both
    // highlighted and struck. An add-new row ignores its completed flag.
    const Case cases[] = {
        {"plain row",
         in(false, false, false, false, false, true, false, 1),
         false,
         false,
         {ttcWindowText, false}},
        {"selected row",
         in(false, false, false, true, false, true, true, 0.2f),
         false,
         false,
         {ttcHighlightText, false}},
        {"dark colour",
         in(false, false, false, false, false, true, true, 0.3f),
         false,
         false,
         {ttcWhite, false}},
        {"light colour",
         in(false, false, false, false, false, true, true, 0.8f),
         false,
         false,
         {ttcWindowText, false}},
        {"light colour, dark look",
         in(false, false, false, false, true, true, true, 0.8f),
         false,
         false,
         {ttcBlack, false}},
        {"light colour, dark look, add-new tree",
         in(false, false, false, false, true, false, true, 0.8f),
         false,
         false,
         {ttcWindowText, false}},
        {"luma exactly half, dark look",
         in(false, false, false, false, true, true, true, 0.5f),
         false,
         false,
         {ttcBlack, false}},
        {"luma exactly half, light look",
         in(false, false, false, false, false, true, true, 0.5f),
         false,
         false,
         {ttcWindowText, false}},
        {"colour not shown: luma ignored",
         in(false, false, false, false, true, true, false, 0.1f),
         false,
         false,
         {ttcWindowText, false}},
        {"completed event",
         in(true, false, false, false, false, true, true, 0.1f),
         false,
         false,
         {ttcGrey, true}},
        {"completed event selected",
         in(true, false, false, true, false, true, true, 0.1f),
         false,
         false,
         {ttcHighlightText, true}},
        {"completed event, events not struck",
         in(true, false, false, false, false, true, false, 1),
         true,
         false,
         {ttcGrey, false}},
        {"completed event, only to-dos not struck",
         in(true, false, false, false, false, true, false, 1),
         false,
         true,
         {ttcGrey, true}},
        {"completed to-do, to-dos not struck",
         in(true, false, true, false, false, true, false, 1),
         false,
         true,
         {ttcGrey, false}},
        {"completed to-do, only events not struck",
         in(true, false, true, false, false, true, false, 1),
         true,
         false,
         {ttcGrey, true}},
        {"checked add-new row",
         in(true, true, false, false, false, false, false, 1),
         false,
         false,
         {ttcWindowText, false}},
    };
    for (const Case &c : cases) {
        const TTableTextStyle got = TableTextStyle(c.In, c.TasksDontStrike, c.ToDosDontStrike);
        EXPECT_EQ(got.Color, c.Expected.Color) << c.Name;
        EXPECT_EQ(got.StruckOut, c.Expected.StruckOut) << c.Name;
    }
}

TEST(TablePaintRulesTest, CellFill)
{
    const TColor red = ColorFromRGB(200, 40, 40);
    // The add-new row is settled first and ignores colour and selection. Otherwise clNone keeps
    // the fill, and so does a selected cell, except the title in an unfocused grid, which shows
    // its item colour. Black counts as a colour, so the check for none must be against clNone.
    const struct
    {
        const char *Name;
        bool AddNew;
        TColor Color;
        bool Highlighted, Title, GridFocused;
        TTableCellFill Expected;
    } cases[] = {
        {"add-new row", true, red, false, false, true, tcfWindow},
        {"add-new row without colour", true, clNone, true, true, true, tcfWindow},
        {"coloured row", false, red, false, false, true, tcfItemColor},
        {"no colour", false, clNone, false, false, true, tcfKeep},
        {"selected, focused grid", false, red, true, true, true, tcfKeep},
        {"selected cell, unfocused grid", false, red, true, false, false, tcfKeep},
        {"selected title, unfocused grid", false, red, true, true, false, tcfItemColor},
        {"black is a colour", false, clBlack, false, false, false, tcfItemColor},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TableCellFill(c.AddNew, c.Color, c.Highlighted, c.Title, c.GridFocused), c.Expected)
            << c.Name;
}

TEST(TablePaintRulesTest, ColumnMarks)
{
    // In the last two arguments 1 means marked by category and 0 by calendar, one setting for
    // events and one for to-dos.
    auto facts = [](bool toDo, bool addNew, qint32 category, bool attachments, bool reminder, int tasksDispl,
                    int toDosDispl) {
        TTableCellFacts f;
        f.ToDo = toDo;
        f.AddNew = addNew;
        f.idCategory = category;
        f.HasAttachments = attachments;
        f.HasReminder = reminder;
        f.TasksDisplCat = tasksDispl;
        f.ToDosDisplCat = toDosDispl;
        return f;
    };
    const TTableCellFacts plain = facts(false, false, 0, false, false, 1, 1);
    // Field 203 needs a nonzero category and the setting of the row's own kind at 1: with settings
    // 1 and 0 an event of category 7 gets the box, a to-do does not. The add-new row skips the
    // settings but still needs a category. Field 219 is the counterpart for events whose setting
    // is 0; a to-do gets no box there even then.
    const struct
    {
        const char *Name;
        int Field;
        TTableCellFacts Facts;
        TTableCellMark Expected;
    } cases[] = {
        {"kind", 201, plain, tcmIcon},
        {"priority", 202, plain, tcmIcon},
        {"access", 210, plain, tcmIcon},
        {"recurrence", 217, plain, tcmIcon},
        {"tags", 218, plain, tcmTagChips},
        {"no attachments", 209, plain, tcmNone},
        {"attachments", 209, facts(false, false, 0, true, false, 1, 1), tcmIcon},
        {"no reminder", 216, plain, tcmNone},
        {"reminder", 216, facts(false, false, 0, false, true, 1, 1), tcmIcon},
        {"no category", 203, plain, tcmNone},
        {"event by category", 203, facts(false, false, 7, false, false, 1, 0), tcmCategoryBox},
        {"event by calendar", 203, facts(false, false, 7, false, false, 0, 1), tcmNone},
        {"to-do by category", 203, facts(true, false, 7, false, false, 0, 1), tcmCategoryBox},
        {"to-do by calendar", 203, facts(true, false, 7, false, false, 1, 0), tcmNone},
        {"add-new row always by category", 203, facts(false, true, 7, false, false, 0, 0), tcmCategoryBox},
        {"add-new row without category", 203, facts(false, true, 0, false, false, 0, 0), tcmNone},
        {"calendar box, events by calendar", 219, facts(false, false, 0, false, false, 0, 1), tcmCalendarBox},
        {"calendar box, events by category", 219, facts(false, false, 0, false, false, 1, 0), tcmNone},
        {"calendar box never for to-dos", 219, facts(true, false, 0, false, false, 0, 0), tcmNone},
        {"title", 206, plain, tcmNone},
        {"location", 211, plain, tcmNone},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TableCellMark(c.Field, c.Facts), c.Expected) << c.Name;

    // Being able to show a mark does not make a field picture-only: 203, 216, 218 and 219 each got
    // one above and are expected to be false below.
    for (int field : {201, 202, 209, 210, 217})
        EXPECT_TRUE(TableFieldIsPictureOnly(field)) << field;
    for (int field : {203, 206, 216, 218, 219, 299})
        EXPECT_FALSE(TableFieldIsPictureOnly(field)) << field;
}

TEST(TablePaintRulesTest, SearchWordsOfACell)
{
    // A stored setting that names one field: found through the search-field menu's entries.
    int locationSetting = 0;
    bool found = false;
    // Starts after the first entry, which stands for all fields. Testing found in the loop
    // condition keeps the setting of the matching entry: by the search rules test, position 5
    // gives setting -3, and that gives field 211.
    for (int p = TableSearchFirstEntry + 1; p <= TableSearchLastEntry && !found; ++p) {
        locationSetting = TableSearchFindFieldOf(p);
        found = TableSearchField(locationSetting) == 211;
    }
    // Without a match the variable would hold the last setting tried and the cases below would
    // check another field, so the test stops here.
    ASSERT_TRUE(found);
    // Setting 0 hands the words to either cell; a named field hands them to its own cell and an
    // empty string to the others.
    const struct
    {
        int FindField, Cell;
        const char *Expected;
    } cases[] = {
        {0, 206, "lunch"},          {0, 211, "lunch"},          {locationSetting, 211, "lunch"},
        {locationSetting, 206, ""}, {locationSetting, 299, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TableCellSearchWords(QStringLiteral("lunch"), c.FindField, c.Cell),
                  QLatin1String(c.Expected))
            << c.FindField << " " << c.Cell;
}

TEST(TablePaintRulesTest, RemindersAndNotesOnOneLine)
{
    const TDateTime start = qrvl::EncodeDate(2026, 3, 18) + qrvl::EncodeTime(9, 0);
    const TDateTime quarter = start - qrvl::EncodeTime(0, 15);
    const TDateTime dayBefore = start - 1;
    EXPECT_EQ(TableReminderText({}, start), QString());
    EXPECT_EQ(TableReminderText({quarter}, start), IntervalToText(quarter, start, false));
    // Reminders are joined in the order given, not by time: the one a day before is earlier but
    // stays second.
    EXPECT_EQ(TableReminderText({quarter, dayBefore}, start), IntervalToText(quarter, start, false) +
                                                                  QStringLiteral(", ") +
                                                                  IntervalToText(dayBefore, start, false));
    // If both intervals read the same, the order check above would prove nothing.
    EXPECT_NE(IntervalToText(quarter, start, false), IntervalToText(dayBefore, start, false));

    // Each line break turns into one space, so the empty line after "two" leaves two spaces. The
    // text below, which starts with a tag, comes back unchanged, its line break included.
    EXPECT_EQ(TableNotesLine(QStringLiteral("one\r\ntwo\r\n\r\nthree")), QStringLiteral("one two  three"));
    EXPECT_EQ(TableNotesLine(QStringLiteral("<b>x</b>\ny")), QStringLiteral("<b>x</b>\ny"));
}

TEST(TablePaintRulesTest, EmptySearchText)
{
    QTemporaryDir dir;
    // A fatal failure inside a helper returns only from that helper, so the wrapper is needed to
    // end this test as well.
    ASSERT_NO_FATAL_FAILURE(activateCalendarTestLanguage(dir, "8840=No row holds \"%s\".\n"));
    // A search of blanks alone counts as none, yet blanks around a word stay in the message. The
    // %s in the last case must appear as typed, so the inserted text may not be formatted again.
    const struct
    {
        const char *Find;
        int Shown;
        const char *Expected;
    } cases[] = {
        {"zebra", 0, "No row holds \"zebra\"."},
        {" zebra ", 0, "No row holds \" zebra \"."},
        {"zebra", 1, ""},
        {"", 0, ""},
        {"   ", 0, ""},
        {"100%s", 0, "No row holds \"100%s\"."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TableEmptySearchText(QString::fromUtf8(c.Find), c.Shown), QString::fromUtf8(c.Expected))
            << c.Find << " " << c.Shown;

    // Margins are 10 at the sides and 20 at the top: 400 - 20 = 380 wide, 300 - 20 = 280 high. An
    // offset of 27 moves the top to 47 and comes off the height, so the bottom edge stays put.
    EXPECT_EQ(TableEmptySearchRect(QSize(400, 300), 0), QRect(10, 20, 380, 280));
    EXPECT_EQ(TableEmptySearchRect(QSize(400, 300), 27), QRect(10, 47, 380, 253));
}

TEST(TablePaintRulesTest, RowHeights)
{
    // The first row adds 2 pixels and the add-new row 5, independently: 22 + 2 + 5 = 29.
    const struct
    {
        bool First, AddNew;
        int Expected;
    } cases[] = {
        {false, false, 22},
        {true, false, 24},
        {false, true, 27},
        {true, true, 29},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TableRowHeight(22, c.First, c.AddNew), c.Expected) << c.First << c.AddNew;
    EXPECT_EQ(TableAddNewGap(), 5);
}

TEST(TablePaintRulesTest, CellRectangles)
{
    const QRect cell(100, 40, 80, 24); // right 179, bottom 63
    auto place = [](bool first, bool firstCol, bool lastCol, bool main, bool addNew) {
        TTableCellPlace p;
        p.FirstRow = first;
        p.FirstColumn = firstCol;
        p.LastColumn = lastCol;
        p.MainColumn = main;
        p.AddNew = addNew;
        return p;
    };
    // The first row loses 2 pixels at the top, an outer column 3 at its outer side, and the
    // add-new row 5 at the bottom: 24 - 2 - 5 = 17. When the first column is the title, the
    // background is inset but the content keeps the full cell.
    const struct
    {
        const char *Name;
        TTableCellPlace Place;
        QRect Background, Content;
    } cases[] = {
        {"inner cell", place(false, false, false, false, false), cell, cell},
        {"first row", place(true, false, false, false, false), QRect(100, 42, 80, 22),
         QRect(100, 42, 80, 22)},
        {"first column", place(false, true, false, false, false), QRect(103, 40, 77, 24),
         QRect(103, 40, 77, 24)},
        {"first column is the title", place(false, true, false, true, false), QRect(103, 40, 77, 24), cell},
        {"last column", place(false, false, true, false, false), QRect(100, 40, 77, 24),
         QRect(100, 40, 77, 24)},
        {"add-new row", place(true, false, false, false, true), QRect(100, 42, 80, 17),
         QRect(100, 42, 80, 17)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TableCellBackgroundRect(cell, c.Place), c.Background) << c.Name;
        EXPECT_EQ(TableCellContentRect(cell, c.Place), c.Content) << c.Name;
    }

    // The mark sits 4 pixels from the left and is centred in the plain row height, rounding down:
    // (22 - 13) / 2 = 4, so the second y is 40 + 4 = 44.
    EXPECT_EQ(TableMarkPosition(QRect(100, 42, 80, 22), 22, 16), QPoint(104, 45));
    EXPECT_EQ(TableMarkPosition(QRect(100, 40, 80, 22), 22, 13), QPoint(104, 44));
    // One plain row high whatever the add-new row's gap below.
    EXPECT_EQ(TableAddNewCellFrame(QRect(100, 0, 80, 29), true, false, 22), QRect(100, 2, 80, 22));
    EXPECT_EQ(TableAddNewCellFrame(QRect(100, 0, 80, 29), false, true, 22), QRect(100, 0, 77, 22));
    // The line lies 3 pixels above the row's bottom, inside the outer margins.
    EXPECT_EQ(TableAddNewLine(QRect(0, 0, 500, 29)), QRect(3, 26, 494, 1));
}

TEST(TablePaintRulesTest, AutoWidth)
{
    // Text columns get the text width plus 6, even for an empty text; fixed fields get 20 whatever
    // the text. NoWidth overrides both with 0.
    const struct
    {
        int Field, Text;
        bool NoWidth;
        int Expected;
    } cases[] = {
        {206, 120, false, 126}, {211, 0, false, 6},   {200, 80, false, 20}, {203, 80, false, 20},
        {209, 80, false, 20},   {210, 80, false, 20}, {216, 80, false, 20}, {217, 80, false, 20},
        {204, 80, false, 86},   {206, 120, true, 0},  {201, 10, true, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TableAutoWidth(c.Field, c.Text, c.NoWidth), c.Expected) << c.Field;
        // NoWidth cases are skipped because their 0 does not tell whether the field is fixed.
        // Comparing with 20 works as long as no text case adds up to 20, as a text width of 14
        // would.
        if (!c.NoWidth)
            EXPECT_EQ(TableFieldHasFixedWidth(c.Field), c.Expected == 20) << c.Field;
    }
}

} // namespace
