/*
 * Checks how CSV import reads dates: the candidate formats for a caption, the parsing of one cell
 * against one format, and the guess for a whole column. The guess takes its candidates from
 * FillDateFormats, so the order of that list decides which format wins when several would fit.
 */
#include "exchange/importexport/csv_mailfiles/csv_dates.h"

#include "exchange/importexport/csv_mailfiles/csv_reader.h"

#include <gtest/gtest.h>

TEST(CSVDates, FormatLists)
{
    EXPECT_EQ(FillDateFormats(8553),
              (QStringList{"M/d/yyyy", "d/M/yyyy", "yyyy-M-d", "M-d-yyyy", "d-M-yyyy", "d.M.yyyy"}));
    // 24 is 6 date patterns times 2 clock forms times 2 orders. Date-first formats fill 0 to 11
    // and time-first ones 12 to 23, so index 23 is 12 + 5 * 2 + 1.
    const QStringList full = FillDateFormats(931);
    ASSERT_EQ(full.size(), 24);
    EXPECT_EQ(full[0], "M/d/yyyy h:mm tt");
    EXPECT_EQ(full[1], "M/d/yyyy H:mm");
    EXPECT_EQ(full[2], "d/M/yyyy h:mm tt");
    EXPECT_EQ(full[12], "h:mm tt M/d/yyyy");
    EXPECT_EQ(full[23], "H:mm d.M.yyyy");
    EXPECT_TRUE(FillDateFormats(1902).isEmpty());
    EXPECT_TRUE(IsDateField(935));
    EXPECT_FALSE(IsDateField(1938));
}

TEST(CSVDates, ReadingCells)
{
    // Date and time add up to one value; -1 stands for a cell that cannot be read.
    const TDateTime march5 = qrvl::EncodeDate(2024, 3, 5);
    const TDateTime t1430 = qrvl::EncodeTime(14, 30);
    const struct
    {
        const char *text;
        const char *format;
        TDateTime expected;
    } cases[] = {
        {"2024-03-05", "yyyy-M-d", march5},
        {"3/5/2024", "M/d/yyyy", march5},
        {"5/3/2024", "d/M/yyyy", march5},
        {"5.3.2024", "d.M.yyyy", march5},
        {"14:30", "yyyy-M-d", t1430},
        {"2:30 PM", "M/d/yyyy h:mm tt", t1430},
        {"3/5/2024 2:30 pm", "M/d/yyyy h:mm tt", march5 + t1430},
        {"5-3-2024 14:30", "d-M-yyyy H:mm", march5 + t1430},
        {"14:30 5.3.2024", "H:mm d.M.yyyy", march5 + t1430},
        {"31/2/2024", "d/M/yyyy", -1},
        {"3/5/2024 25:00", "M/d/yyyy H:mm", -1},
        {"13:00 PM", "M/d/yyyy h:mm tt", -1},
        {"soon", "M/d/yyyy H:mm", -1},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(ParseCSVDateTime(c.text, c.format), c.expected) << c.text << " " << c.format;
}

TEST(CSVDates, ColumnGuessStopsAtFirstFailingCell)
{
    TCSVTable table = ParseCSVLines({"2/2/2024 9:00;x", "13/1/2024 17:15;y", ";z"}, u';', false);
    // 13/1 is no month-first date: the day-first pattern is the first that reads every cell.
    EXPECT_EQ(GuessColumnDateFormat(table, 0, FillDateFormats(931)), "d/M/yyyy h:mm tt");
    EXPECT_EQ(GuessColumnDateFormat(table, 1, FillDateFormats(931)), QString());
}
