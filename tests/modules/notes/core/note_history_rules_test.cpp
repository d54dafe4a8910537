// The notes window's navigation history: showing, trimming, purging, clearing and the stored text.

#include "modules/notes/core/note_history_rules.h"

#include <gtest/gtest.h>

using namespace Notes;

namespace {

QStringList ids(int From, int To)
{
    QStringList list;
    for (int i = From; i <= To; ++i)
        list << QString::number(i);
    return list;
}

} // namespace

TEST(NoteHistoryRules, ShowingFortyNotesKeepsTheLastThirtyOne)
{
    TNavHistory history;
    for (int id = 1; id <= 40; ++id)
        EXPECT_TRUE(RecordNavHistory(history, QString::number(id)));
    EXPECT_EQ(history.Entries, ids(10, 40));
    EXPECT_EQ(history.Index, 30);
}

TEST(NoteHistoryRules, ShowingTheCurrentNoteAgainRecordsNothing)
{
    TNavHistory history{{"1", "2", "3"}, 1};
    EXPECT_FALSE(RecordNavHistory(history, "2"));
    EXPECT_EQ(history.Entries, QStringList({"1", "2", "3"}));
    EXPECT_EQ(history.Index, 1);
}

TEST(NoteHistoryRules, GoingBackThreeStepsThenShowingAnotherNoteDropsTheLaterEntries)
{
    TNavHistory history{ids(1, 6), 5};
    history.Index -= 3;
    EXPECT_TRUE(RecordNavHistory(history, "9"));
    EXPECT_EQ(history.Entries, QStringList({"1", "2", "3", "9"}));
    EXPECT_EQ(history.Index, 3);
}

TEST(NoteHistoryRules, TrimKeepsThirtyOnEachSideOfThePosition)
{
    TNavHistory history{ids(1, 100), 50};
    TrimNavHistory(history);
    EXPECT_EQ(history.Entries, ids(21, 81));
    EXPECT_EQ(history.Index, 30);
    EXPECT_EQ(history.Entries.at(history.Index), "51");
}

TEST(NoteHistoryRules, PurgeDropsGoneNotesAndMovesThePosition)
{
    struct Case
    {
        QStringList Entries;
        int Index;
        QStringList Gone;
        QStringList Left;
        int NewIndex;
    } cases[] = {
        // The current note deleted: the previous entry becomes current.
        {{"1", "2", "3"}, 2, {"3"}, {"1", "2"}, 1},
        {{"1", "2", "3"}, 1, {"2"}, {"1", "3"}, 0},
        // Entries after the position do not move it.
        {{"1", "2", "3", "4"}, 1, {"3", "4"}, {"1", "2"}, 1},
        // A note listed twice goes twice; both before the position.
        {{"5", "1", "5", "2"}, 3, {"5"}, {"1", "2"}, 1},
        // Everything gone.
        {{"1", "2"}, 1, {"1", "2"}, {}, -1},
    };
    for (const Case &c : cases) {
        TNavHistory history{c.Entries, c.Index};
        PurgeNavHistory(history, [&c](const QString &ID) { return !c.Gone.contains(ID); });
        EXPECT_EQ(history.Entries, c.Left) << c.Entries.join(u',').toStdString();
        EXPECT_EQ(history.Index, c.NewIndex) << c.Entries.join(u',').toStdString();
    }
}

TEST(NoteHistoryRules, ClearingKeepsTheFocusedNoteAlone)
{
    const TNavHistory withNote = ClearedNavHistory(42);
    EXPECT_EQ(withNote.Entries, QStringList({"42"}));
    EXPECT_EQ(withNote.Index, 0);
    const TNavHistory without = ClearedNavHistory(0);
    EXPECT_TRUE(without.Entries.isEmpty());
    EXPECT_EQ(without.Index, -1);
}

TEST(NoteHistoryRules, StoredTextRoundTripsAndOneEntryIsNotStored)
{
    const TNavHistory history{{"7", "8", "9"}, 1};
    const QString text = NavHistoryText(history);
    EXPECT_EQ(text, QStringLiteral("1\r\n7\r\n8\r\n9\r\n"));
    const TNavHistory back = ParseNavHistory(text);
    EXPECT_EQ(back.Entries, history.Entries);
    EXPECT_EQ(back.Index, 1);

    EXPECT_EQ(NavHistoryText({{"7"}, 0}), QString());
    EXPECT_EQ(ParseNavHistory(QString()).Index, -1);
    EXPECT_TRUE(ParseNavHistory(QString()).Entries.isEmpty());
}

TEST(NoteHistoryRules, AStoredHistoryIsReadStrictly)
{
    struct Case
    {
        const char *Stored;
        QStringList Entries;
        int Index;
    } cases[] = {
        // Line feeds alone, as earlier versions wrote.
        {"2\n7\n8\n9", {"7", "8", "9"}, 2},
        // A position past the entries is the last one; a negative one the first.
        {"12\r\n7\r\n8\r\n", {"7", "8"}, 1},
        {"-4\r\n7\r\n8\r\n", {"7", "8"}, 0},
        // Lines that are no note ids are dropped; the position keeps to its entry.
        {"3\r\n7\r\nx\r\n8\r\n9\r\n", {"7", "8", "9"}, 2},
        {"2\r\n7\r\n8\r\n-3\r\n9 9\r\n", {"7", "8"}, 1},
        {"1\r\n\r\n7\r\n8\r\n", {"7", "8"}, 0},
        // An unreadable position takes the last entry.
        {"top\r\n7\r\n8\r\n", {"7", "8"}, 1},
        // Nothing readable: no history.
        {"1\r\nfoo\r\nbar\r\n", {}, -1},
    };
    for (const Case &c : cases) {
        const TNavHistory history = ParseNavHistory(QString::fromLatin1(c.Stored));
        EXPECT_EQ(history.Entries, c.Entries) << c.Stored;
        EXPECT_EQ(history.Index, c.Index) << c.Stored;
    }
}

TEST(NoteHistoryRules, AnOverlongStoredHistoryIsTrimmed)
{
    const TNavHistory stored{ids(1, 90), 80};
    QString text = QString::number(stored.Index) + QStringLiteral("\r\n") + stored.Entries.join(QStringLiteral("\r\n"));
    const TNavHistory history = ParseNavHistory(text);
    EXPECT_EQ(history.Entries, ids(51, 90));
    EXPECT_EQ(history.Index, 30);
}
