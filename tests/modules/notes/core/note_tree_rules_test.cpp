// The note tree's decisions: row kinds, the date sections of the recent-notes filters with their
// captions, and the row order.

#include "modules/notes/core/note_tree_rules.h"

#include "app/core/datetime_format.h"
#include "app/core/language.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <iterator>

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

namespace {

// A small language file holding only the texts the tests name, so the expected captions do not
// depend on the shipped wording; and day and month names of our own.
class NoteSectionCaptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        const QString Path = Dir.filePath(QStringLiteral("NoteTreeTest.lng"));
        QFile File(Path);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write("[Info]\nLanguageName=NoteTreeTest\nLanguageID=0409\n\n[Texts]\n"
                   "6242=Now|Before|Week1|Week2|Week3|Month0|Month1|Ancient\n");
        File.close();
        ActivateLanguage(RegisterLanguageFile(Path));
        Saved = qrvl::GlobalFormatSettings();
        qrvl::GlobalFormatSettings().LongDayNames = {
            QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"), QStringLiteral("Thu"),
            QStringLiteral("Fri"), QStringLiteral("Sat"), QStringLiteral("Sun")};
        QStringList Months;
        for (int m = 1; m <= 12; ++m)
            Months << QStringLiteral("m%1").arg(m);
        qrvl::GlobalFormatSettings().LongMonthNames = Months;
    }
    void TearDown() override
    {
        qrvl::GlobalFormatSettings() = Saved;
        ResetLanguages();
    }
    QTemporaryDir Dir;
    qrvl::TFormatSettings Saved;
};

} // namespace

// Today Sunday 3 January 2027: the day sections name the days before it, the month sections
// reach back across the year's end.
TEST_F(NoteSectionCaptions, CaptionPerSection)
{
    const TDateTime Today = day(2027, 1, 3, 10);
    const QString Expected[] = {QStringLiteral("NOW"),   QStringLiteral("BEFORE"), QStringLiteral("FRI"),
                                QStringLiteral("THU"),   QStringLiteral("WED"),    QStringLiteral("TUE"),
                                QStringLiteral("MON"),   QStringLiteral("WEEK1"),  QStringLiteral("WEEK2"),
                                QStringLiteral("WEEK3"), QStringLiteral("MONTH0"), QStringLiteral("MONTH1"),
                                QStringLiteral("M11"),   QStringLiteral("M10"),    QStringLiteral("ANCIENT")};
    for (int s = 0; s < NoteSectionCount; ++s)
        EXPECT_EQ(NoteSectionCaption(s, Today, false, 3), Expected[s]) << s;
}

TEST_F(NoteSectionCaptions, AFoldedSectionCountsItsRows)
{
    EXPECT_EQ(NoteSectionCaption(0, day(2027, 1, 3), true, 4), QStringLiteral("NOW (4)"));
    EXPECT_EQ(NoteSectionCaption(14, day(2027, 1, 3), true, 0), QStringLiteral("ANCIENT (0)"));
    EXPECT_EQ(NoteSectionCaption(1, day(2027, 1, 3), false, 4), QStringLiteral("BEFORE"));
}

TEST(NoteTreeSections, RememberedFoldedSections)
{
    int Mask = 0;
    Mask = SetNoteSectionCollapsed(Mask, 0, true);
    Mask = SetNoteSectionCollapsed(Mask, 14, true);
    EXPECT_EQ(Mask, (1 << 0) | (1 << 14));
    EXPECT_TRUE(NoteSectionCollapsed(Mask, 14));
    EXPECT_FALSE(NoteSectionCollapsed(Mask, 13));
    Mask = SetNoteSectionCollapsed(Mask, 0, false);
    EXPECT_EQ(Mask, 1 << 14);
    Mask = SetNoteSectionCollapsed(Mask, 14, true); // setting twice keeps it set
    EXPECT_EQ(Mask, 1 << 14);
    EXPECT_FALSE(NoteSectionCollapsed(Mask, -1));
    EXPECT_EQ(SetNoteSectionCollapsed(Mask, 40, true), Mask);
}

TEST(NoteTreeSections, OnlyTheRecentFiltersHaveSections)
{
    EXPECT_FALSE(NoteFilterHasSections(nqfNotebooks));
    EXPECT_FALSE(NoteFilterHasSections(nqfAll));
    EXPECT_FALSE(NoteFilterHasSections(nqfFavorites));
    EXPECT_TRUE(NoteFilterHasSections(nqfViewed));
    EXPECT_TRUE(NoteFilterHasSections(nqfChanged));
}

// 30 notes viewed an hour apart going back from Thursday afternoon: the 25 most recent stay, in
// their sections, and the section that would be left empty is gone.
TEST(NoteTreeSections, RecentNotesKeepTheMostRecentTwentyFive)
{
    const TNoteSectionStarts Starts = NoteSectionStartDays(day(2026, 12, 17, 15), day(2026, 12, 14));
    std::vector<TDateTime> Dates;
    // Listed oldest first, so the order must come from the times, not from the list.
    for (int i = 29; i >= 0; --i)
        Dates.push_back(day(2026, 12, 17, 14) - i * (6.0 / 24)); // six hours apart
    const std::vector<TNoteSectionRows> Sections = RecentNoteSections(Dates, Starts);
    int Kept = 0;
    TDateTime Previous = 1e9;
    int PreviousSection = -1;
    for (const TNoteSectionRows &S : Sections) {
        EXPECT_GT(S.Section, PreviousSection);
        PreviousSection = S.Section;
        ASSERT_FALSE(S.Notes.empty()) << S.Section;
        for (int Note : S.Notes) {
            EXPECT_EQ(NoteDateSectionIndex(Dates[Note], Starts), S.Section);
            EXPECT_LT(Dates[Note], Previous);
            Previous = Dates[Note];
            ++Kept;
        }
    }
    EXPECT_EQ(Kept, RecentNotesLimit);
    // The most recent note (listed last) heads today's section; the 25th is six days back.
    ASSERT_FALSE(Sections.empty());
    EXPECT_EQ(Sections.front().Section, 0);
    EXPECT_EQ(Sections.front().Notes.front(), 29);
    EXPECT_EQ(Sections.back().Notes.back(), 5);
    // Six days back is last week's Friday: the week section, no day section.
    EXPECT_EQ(Sections.back().Section, 7);
}

TEST(NoteTreeSections, RecentNotesSmallCases)
{
    const TNoteSectionStarts Starts = NoteSectionStartDays(day(2026, 12, 17, 15), day(2026, 12, 14));
    struct Case
    {
        std::vector<TDateTime> Dates;
        int Limit;
        std::vector<TNoteSectionRows> Expected;
    };
    const Case Cases[] = {
        {{}, 25, {}},
        // Equal times keep the list order.
        {{day(2026, 12, 17, 9), day(2026, 12, 17, 9)}, 25, {{0, {0, 1}}}},
        // An older note listed first goes to its own section after the newer ones.
        {{day(2026, 8, 1), day(2026, 12, 16, 8), day(2026, 12, 17, 8)}, 25, {{0, {2}}, {1, {1}}, {14, {0}}}},
        // With the limit reached, the oldest section goes entirely.
        {{day(2026, 8, 1), day(2026, 12, 16, 8), day(2026, 12, 17, 8)}, 2, {{0, {2}}, {1, {1}}}},
        {{day(2026, 12, 17, 8)}, 0, {}},
    };
    for (size_t c = 0; c < std::size(Cases); ++c)
        EXPECT_EQ(RecentNoteSections(Cases[c].Dates, Starts, Cases[c].Limit), Cases[c].Expected) << c;
}

TEST(NoteTreeOrder, ParentsBeforeChildrenSiblingsByKey)
{
    // Filled in list order; keys from the view's order.
    const std::vector<TNoteRowFacts> Rows = {
        {-1, nrkAddNewIdle, 0}, // 0 quick-add row, first whatever its key
        {-1, nrkNote, 3},       // 1 A
        {-1, nrkNote, 1},       // 2 B
        {1, nrkNote, 5},        // 3 A2
        {1, nrkNote, 4},        // 4 A1
        {2, nrkNote, 0},        // 5 B1: the smallest key, but under B
        {-1, nrkNote, 1},       // 6 C: same key as B, filled later
    };
    EXPECT_EQ(NoteTreeOrder(Rows), (std::vector<int>{0, 2, 5, 6, 1, 4, 3}));
}

TEST(NoteTreeOrder, SectionsByKindNotesMostRecentFirst)
{
    const std::vector<TNoteRowFacts> Rows = {
        {-1, NoteSectionRowKind(7), 0},
        {0, nrkNote, NoteRecentKey(day(2026, 12, 8))},
        {-1, NoteSectionRowKind(0), 0},
        {2, nrkNote, NoteRecentKey(day(2026, 12, 17, 8))},
        {2, nrkNote, NoteRecentKey(day(2026, 12, 17, 11))},
        {0, nrkNote, NoteRecentKey(day(2026, 12, 9))},
        {-1, nrkAddNewIdle, 0},
    };
    EXPECT_EQ(NoteTreeOrder(Rows), (std::vector<int>{6, 2, 4, 3, 0, 5, 1}));
}

// A note whose parent row points back at it (broken data) does not hang the order.
TEST(NoteTreeOrder, ParentCycleEnds)
{
    const std::vector<TNoteRowFacts> Rows = {{-1, nrkNote, 0}, {2, nrkNote, 1}, {1, nrkNote, 2}};
    EXPECT_EQ(NoteTreeOrder(Rows), (std::vector<int>{0}));
}

TEST(NoteTreeFill, ParentRowsUnfoldingOnFill)
{
    const int Mask = 1 << 2;
    struct Case
    {
        int Kind;
        bool NoteExpanded, Search, Expected;
    };
    const Case Cases[] = {
        {NoteSectionRowKind(0), false, false, true},
        {NoteSectionRowKind(2), true, true, false},
        {NoteSectionRowKind(14), false, false, true},
        {nrkSectionOther1, false, false, true},
        {nrkNote, false, false, false},
        {nrkNote, true, false, true},
        {nrkNote, false, true, true},
    };
    for (const Case &C : Cases)
        EXPECT_EQ(NoteParentExpandsOnFill(C.Kind, Mask, C.NoteExpanded, C.Search), C.Expected) << C.Kind;
}

TEST(NoteTreeFill, FoldingAllSectionsAndSelecting)
{
    const std::vector<int> Top = {nrkAddNewIdle, NoteSectionRowKind(0), NoteSectionRowKind(3), nrkNote,
                                  NoteSectionRowKind(14)};
    EXPECT_EQ(NoteSectionsFoldOrder(Top, true), (std::vector<int>{4, 2, 1}));
    EXPECT_EQ(NoteSectionsFoldOrder(Top, false), (std::vector<int>{1, 2, 4}));
    EXPECT_FALSE(NoteRowSelectable(NoteSectionRowKind(0), true));
    EXPECT_TRUE(NoteRowSelectable(NoteSectionRowKind(0), false));
    EXPECT_TRUE(NoteRowSelectable(nrkNote, true));
}

TEST_F(NoteSectionCaptions, TitleOfANewNoteInTheEditor)
{
    // The language file of the fixture has no text 410; give it one.
    const QString Path = Dir.filePath(QStringLiteral("NoteTreeTitle.lng"));
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("[Info]\nLanguageName=NoteTreeTitle\nLanguageID=0409\n\n[Texts]\n410=Blank\n");
    File.close();
    ActivateLanguage(RegisterLanguageFile(Path));
    const QString Html = QStringLiteral("<b>Blank</b>");
    EXPECT_EQ(NoteRowTitle(QStringLiteral("Blank"), Html, true, QStringLiteral("First line")),
              QStringLiteral("First line"));
    EXPECT_EQ(NoteRowTitle(QStringLiteral("Blank"), Html, false, QStringLiteral("First line")), Html);
    EXPECT_EQ(NoteRowTitle(QStringLiteral("Blank"), Html, true, QString()), Html);
    EXPECT_EQ(NoteRowTitle(QStringLiteral("Plans"), Html, true, QStringLiteral("First line")), Html);
    EXPECT_EQ(NoteRowSubCount(true, 3), QStringLiteral("3"));
    EXPECT_EQ(NoteRowSubCount(true, 0), QString());
    EXPECT_EQ(NoteRowSubCount(false, 3), QString());
}
