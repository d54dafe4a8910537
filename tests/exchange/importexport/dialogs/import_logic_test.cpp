// The decisions of the import and export dialogs, as tables.

#include "exchange/importexport/dialogs/import_logic.h"

#include <gtest/gtest.h>

namespace {

using qrvl::EncodeDate;

// Checks the pure decisions behind the import and export dialogs without opening a window or a
// database. Most tests walk a table of inputs and expected results, and the streamed source or
// setting names the row that failed.
TEST(ImportLogic, WebcalBecomesHttpsInAnyCase)
{
    const struct
    {
        const char *source;
        const char *fetched;
        bool web;
    } cases[] = {
        {"webcal://example.org/a.ics", "https://example.org/a.ics", true},
        {"WebCal://example.org/a.ics", "https://example.org/a.ics", true},
        {"WEBCAL://x/webcal://y", "https://x/webcal://y", true},
        {"http://127.0.0.1:8080/a.ics", "http://127.0.0.1:8080/a.ics", true},
        {"HTTPS://example.org", "HTTPS://example.org", true},
        {"/home/me/webcal.ics", "/home/me/webcal.ics", false},
    };
    for (const auto &c : cases) {
        const QString fetched = WebcalToHttps(QLatin1String(c.source));
        EXPECT_EQ(fetched, QLatin1String(c.fetched)) << c.source;
        // Asked about the converted address, as the scheme has to be replaced first. In the third
        // row only the leading webcal changes, not the one inside the path.
        EXPECT_EQ(IsWebSource(fetched), c.web) << c.source;
    }
}

TEST(ImportLogic, HistoryMovesAnEqualEntryToTheTop)
{
    QStringList history{QStringLiteral("/a.ics"), QStringLiteral("/B.ics"), QStringLiteral("/c.ics")};
    // Entries compare without regard to case, so /B.ics is removed and the new spelling goes on
    // top; the size stays 3.
    AddToHistory(history, QStringLiteral("/b.ICS"));
    EXPECT_EQ(history,
              (QStringList{QStringLiteral("/b.ICS"), QStringLiteral("/a.ics"), QStringLiteral("/c.ics")}));
    // An empty entry is ignored.
    AddToHistory(history, QString());
    EXPECT_EQ(history.size(), 3);
    AddToHistory(history, QStringLiteral("/d.ics"));
    EXPECT_EQ(history.first(), QLatin1String("/d.ics"));
}

TEST(ImportLogic, PickersWidenToTheDocumentsDates)
{
    // The last span has no start, given as 0. It must not pull the lower end back to day zero.
    const std::vector<std::pair<TDateTime, TDateTime>> spans{
        {EncodeDate(2031, 3, 1) + 0.4, EncodeDate(2031, 3, 1) + 0.5},
        {EncodeDate(2031, 4, 20) + 0.4, EncodeDate(2031, 4, 20) + 0.5},
        {0, EncodeDate(2031, 3, 5)},
    };
    // Today widens the range only when outside it: 10 March changes nothing, 1 May moves the end.
    // Times of day are cut off.
    const struct
    {
        TDateTime today, from, to;
    } cases[] = {
        {EncodeDate(2031, 3, 10) + 0.3, EncodeDate(2031, 3, 1), EncodeDate(2031, 4, 20)},
        {EncodeDate(2031, 5, 1) + 0.3, EncodeDate(2031, 3, 1), EncodeDate(2031, 5, 1)},
    };
    for (const auto &c : cases) {
        const auto [from, to] = PickerRange(c.today, spans);
        EXPECT_EQ(from, c.from);
        EXPECT_EQ(to, c.to);
    }
    // Without any spans both ends are today.
    const auto [from, to] = PickerRange(EncodeDate(2031, 5, 1) + 0.3, {});
    EXPECT_EQ(from, EncodeDate(2031, 5, 1));
    EXPECT_EQ(to, EncodeDate(2031, 5, 1));
}

TEST(ImportLogic, ScopeCodingsAndContactFlags)
{
    const struct
    {
        int setting;
        TNotesScopeChoice scope;
        int result;
    } cases[] = {{0, nscAllTrees, 2}, {1, nscCurrentTree, 1}, {2, nscSelected, 0}, {7, nscAllTrees, 2}};
    for (const auto &c : cases) {
        // An unknown setting such as 7 falls back to all trees. The setting and the result count
        // in opposite directions: 0 becomes 2, and 2 becomes 0.
        EXPECT_EQ(NotesScopeOfSetting(c.setting), c.scope) << c.setting;
        EXPECT_EQ(NotesResultOfScope(c.scope), c.result) << c.setting;
    }
    EXPECT_EQ(NotesSettingOfScope(nscSelected), 2);
    EXPECT_EQ(NotesSettingOfScope(nscAllTrees), 0);
    // The first argument chooses between 1 and 4, the second adds 8: 8 + 1 = 9, 4 alone, 8 + 4 =
    // 12.
    EXPECT_EQ(ContactExportFlags(false, true), 9);
    EXPECT_EQ(ContactExportFlags(true, false), 4);
    EXPECT_EQ(ContactExportFlags(true, true), 12);
}

} // namespace
