/*
 * Checks the rules behind a location field that offers both a stored history and suggestions
 * fetched for the typed text. Typing first decides whether to ask for suggestions, close the list
 * or do nothing; an answer is then used if the field still matches its query, and history matches
 * and suggestions are merged into one list. The history is parked as a single text meanwhile and
 * unpacked for the merge. The remaining tests cover the plain history list and the row heights,
 * where the last row can carry an extra band.
 */
#include "modules/calendar/core/location_rules.h"

#include <gtest/gtest.h>

using namespace CalendarView;

namespace {

// Liebermann has the query in its middle, and the last entry has blanks at both ends. Those blanks
// must survive the round trip through the parked text, so neither packing nor unpacking may trim.
const QStringList locationTestHistory{QStringLiteral("Berlin office"), QStringLiteral("Bern"),
                                      QStringLiteral("Liebermann"), QStringLiteral("  BERGEN harbour ")};

TEST(LocationRulesTest, ParkedHistoryRoundTrip)
{
    EXPECT_EQ(SavedLocationsText({}), QStringLiteral(" ")) << "parked empty history differs from none parked";
    EXPECT_EQ(SavedLocationsText({QStringLiteral("A"), QStringLiteral("B c")}), QStringLiteral("A\nB c"));
    // A single blank and a null string both unpack to an empty list. Code that needs to know
    // whether a history is parked has to look at the text, not at the entries.
    EXPECT_EQ(SavedLocationsEntries(QStringLiteral(" ")), QStringList());
    EXPECT_EQ(SavedLocationsEntries(QString()), QStringList());
    EXPECT_EQ(SavedLocationsEntries(SavedLocationsText(locationTestHistory)), locationTestHistory);
}

TEST(LocationRulesTest, TypingStep)
{
    struct Case
    {
        const char *Name;
        const char *Text;
        bool SuggestionMode;
        bool IsEntry;
        TLocationTyping Expected;
    };
    // Three inputs decide together. Text equal to an entry asks for nothing, even while
    // suggesting, so choosing Bern from the list does not start a new query. The list is closed
    // for text that is really empty; blanks leave it as it is.
    const Case cases[] = {
        {"first letter", "b", false, false, TLocationTyping::Suggest},
        {"further letter", "be", true, false, TLocationTyping::Suggest},
        {"emptied while suggesting", "", true, false, TLocationTyping::CloseList},
        {"emptied in history mode", "", false, false, TLocationTyping::Nothing},
        {"blanks while suggesting", "  ", true, false, TLocationTyping::Nothing},
        {"blanks", "   ", false, false, TLocationTyping::Nothing},
        {"chosen from the list", "Bern", true, true, TLocationTyping::Nothing},
        {"history entry typed out", "Bern", false, true, TLocationTyping::Nothing},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LocationTypingStep(QString::fromUtf8(c.Text), c.SuggestionMode, c.IsEntry), c.Expected)
            << c.Name;
}

TEST(LocationRulesTest, TypingEntriesKeepRoomForSuggestions)
{
    // The typed text comes first, followed by six empty entries that hold the place of suggestions
    // still to come.
    const QStringList entries = LocationTypingEntries(QStringLiteral("ber"));
    ASSERT_EQ(entries.size(), 7);
    EXPECT_EQ(entries.first(), QStringLiteral("ber"));
    for (int i = 1; i < entries.size(); ++i)
        EXPECT_TRUE(entries.at(i).isEmpty()) << i;
}

TEST(LocationRulesTest, ResultApplies)
{
    struct Case
    {
        const char *Name;
        const char *Query;
        const char *Text;
        bool SuggestionMode;
        bool Expected;
    };
    // An answer may arrive after the field has changed. It is dropped unless the text still equals
    // the query exactly, case included, is not empty, and the list is still in suggestion mode;
    // otherwise old suggestions would appear under newer text.
    const Case cases[] = {
        {"text unchanged", "ber", "ber", true, true},
        {"typed further", "ber", "berl", true, false},
        {"deleted back", "berl", "ber", true, false},
        {"case differs", "ber", "Ber", true, false},
        {"emptied", "", "", true, false},
        {"list closed meanwhile", "ber", "ber", false, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            LocationResultApplies(QString::fromUtf8(c.Query), QString::fromUtf8(c.Text), c.SuggestionMode),
            c.Expected)
            << c.Name;
}

TEST(LocationRulesTest, HistoryMatchesBeginWithTheQueryInAnyAsciiCase)
{
    EXPECT_EQ(LocationHistoryMatches(locationTestHistory, QStringLiteral("ber")),
              QStringList({QStringLiteral("Berlin office"), QStringLiteral("Bern")}))
        << "Liebermann holds ber elsewhere; an entry starting with blanks does not begin with it";
    // The query is not trimmed before matching: its two leading blanks match those of the stored
    // entry and rule out Berlin office and Bern. Trimming happens afterwards, on the result.
    EXPECT_EQ(LocationHistoryMatches(locationTestHistory, QStringLiteral("  BER")),
              QStringList({QStringLiteral("BERGEN harbour")}))
        << "matching entries are listed trimmed";
    EXPECT_EQ(LocationHistoryMatches(locationTestHistory, QStringLiteral("LIEB")),
              QStringList({QStringLiteral("Liebermann")}));
    // Only ASCII letters fold: an accented capital stays different.
    const QStringList accented{QStringLiteral("\u00C9cole"), QStringLiteral("\u00E9glise")};
    EXPECT_EQ(LocationHistoryMatches(accented, QStringLiteral("\u00E9")),
              QStringList({QStringLiteral("\u00E9glise")}));
    EXPECT_EQ(LocationHistoryMatches({}, QStringLiteral("b")), QStringList());
}

TEST(LocationRulesTest, SuggestionEntries)
{
    const QString saved = SavedLocationsText(locationTestHistory);
    struct Case
    {
        const char *Name;
        QString Saved;
        const char *Suggestions;
        QStringList Entries;
        bool Attribution;
    };
    // The query stays the first entry in every case, then history matches in their stored order,
    // then one entry per non-blank line of the answer. Attribution follows the suggestions that
    // are really listed, so an answer of blanks and a newline leaves it false, as does a list made
    // of history alone.
    const Case cases[] = {
        {"history first, then suggestions",
         saved,
         "Berliner Dom\nBerlin Hbf\n",
         {"ber", "Berlin office", "Bern", "Berliner Dom", "Berlin Hbf"},
         true},
        {"no history matches", QStringLiteral(" "), "Berliner Dom", {"ber", "Berliner Dom"}, true},
        {"service failed: history only", saved, "", {"ber", "Berlin office", "Bern"}, false},
        {"nothing at all", QStringLiteral(" "), "", {"ber"}, false},
        {"blank answer", QStringLiteral(" "), " \n ", {"ber"}, false},
    };
    for (const Case &c : cases) {
        const TLocationSuggestionList list =
            LocationSuggestionEntries(QStringLiteral("ber"), c.Saved, QString::fromUtf8(c.Suggestions));
        EXPECT_EQ(list.Entries, c.Entries) << c.Name;
        EXPECT_EQ(list.Attribution, c.Attribution) << c.Name;
    }
}

TEST(LocationRulesTest, HistoryListEntries)
{
    const QStringList history{QStringLiteral("Bern"), QStringLiteral("Hall 2")};
    struct Case
    {
        const char *Name;
        const char *Text;
        QStringList Entries;
        bool Inserted;
    };
    // The edit entry stays last. Comparison here is exact, unlike the history matching above, so
    // bern is put in front of an existing Bern; blank text is not inserted.
    const Case cases[] = {
        {"empty text", "", {"Bern", "Hall 2", "Edit"}, false},
        {"blanks", "  ", {"Bern", "Hall 2", "Edit"}, false},
        {"an entry", "Hall 2", {"Bern", "Hall 2", "Edit"}, false},
        {"a new text goes first", "Dock 9", {"Dock 9", "Bern", "Hall 2", "Edit"}, true},
        {"entries compare exactly", "bern", {"bern", "Bern", "Hall 2", "Edit"}, true},
    };
    for (const Case &c : cases) {
        // Starts as the opposite of the expected value, so the check fails if the function leaves
        // its output argument unset.
        bool inserted = !c.Inserted;
        EXPECT_EQ(
            LocationHistoryListEntries(history, QString::fromUtf8(c.Text), QStringLiteral("Edit"), inserted),
            c.Entries)
            << c.Name;
        EXPECT_EQ(inserted, c.Inserted) << c.Name;
    }
    bool inserted = true;
    EXPECT_EQ(LocationHistoryListEntries({}, QString(), QStringLiteral("Edit"), inserted),
              QStringList{"Edit"})
        << "an empty history lists only the edit entry";
    EXPECT_FALSE(inserted);
}

TEST(LocationRulesTest, ListWidthAndEntryHeights)
{
    EXPECT_EQ(LocationListWidth(150, true), 300);
    EXPECT_EQ(LocationListWidth(150, false), 150);

    struct Case
    {
        const char *Name;
        int Index;
        int Count;
        bool SuggestionMode;
        bool HasText;
        // A row for text 14 high is 18, and the band adds another 18, which gives 36. The band
        // goes to the last row while suggesting, provided that row has text: entry 5 of 6 gets 36,
        // but the empty entry 6 of 7 stays at 18.
        int Height;
    };
    // Text 14 high, band 18.
    const Case cases[] = {
        {"history entry", 0, 3, false, true, 18},
        {"last history entry has no band", 2, 3, false, true, 18},
        {"typing: the last entry is empty room", 6, 7, true, false, 18},
        {"last of six suggestions", 5, 6, true, true, 36},
        {"last of eight suggestions", 7, 8, true, true, 36},
        {"last of three: room for the band too", 2, 3, true, true, 36},
        {"not the last", 5, 8, true, true, 18},
        {"query alone", 0, 1, true, true, 36},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LocationEntryHeight(14, c.Index, c.Count, c.SuggestionMode, c.HasText, 18), c.Height)
            << c.Name;
        // The two functions must agree, since a row that draws a band without the height for it
        // would be cut off. A height of 36 therefore has to coincide with a band.
        EXPECT_EQ(LocationEntryHasBand(c.Index, c.Count, c.SuggestionMode, c.HasText), c.Height == 36)
            << c.Name;
    }
}

} // namespace
