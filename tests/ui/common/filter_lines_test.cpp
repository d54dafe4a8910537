#include "ui/common/filter_lines.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QHash>

namespace {

const QString Empty = QStringLiteral("(empty)");

TEST(FilterLines, ReadingAColumn)
{
    const QStringList lines = {"5=Berlin",    "5=",      "7=Red", "5=~INCLUDE~",
                               "7=~INCLUDE~", "7=~AND~", "x=1",   "no line"};
    EXPECT_EQ(FilterColumnState(lines, 5, Empty), (TFilterColumnState{{"Berlin", Empty}, true, false}));
    EXPECT_EQ(FilterColumnState(lines, 7, Empty), (TFilterColumnState{{"Red"}, true, true}));
    EXPECT_EQ(FilterColumnState(lines, 9, Empty), TFilterColumnState{});
    // Without "~INCLUDE~" the named values are the hidden ones.
    EXPECT_EQ(FilterColumnState({"5=Paris"}, 5, Empty), (TFilterColumnState{{"Paris"}, false, false}));
}

TEST(FilterLines, WritingAColumnReplacesOnlyItsLines)
{
    struct Case
    {
        QStringList before, chosen, after;
    };
    const Case cases[] = {
        {{"5=Berlin", "7=Red", "5=~INCLUDE~"},
         {"Paris", Empty, "~INCLUDE~"},
         {"7=Red", "5=Paris", "5=", "5=~INCLUDE~"}},
        // Everything chosen comes back empty: no lines for the column.
        {{"5=Berlin", "7=Red"}, {}, {"7=Red"}},
        {{}, {"a", "~INCLUDE~", "~AND~"}, {"5=a", "5=~INCLUDE~", "5=~AND~"}},
        // A line of field 50 is not one of field 5.
        {{"50=x"}, {"y"}, {"50=x", "5=y"}},
    };
    for (const Case &c : cases) {
        QStringList lines = c.before;
        SetFilterColumnLines(lines, 5, c.chosen, Empty);
        EXPECT_EQ(lines, c.after) << c.before.join(u';').toStdString();
    }
}

TEST(FilterLines, ApplyingTheLinesToItems)
{
    constexpr qint32 City = 5, Country = 6, Tags = 9, Status = 11;
    struct Case
    {
        QStringList lines;
        const char *city, *country, *tags;
        qint32 collected;
        bool passes;
    };
    const Case cases[] = {
        {{}, "Berlin", "DE", "", -1, true},
        // Exclude mode: the exact text hides.
        {{"5=Berlin"}, "Berlin", "DE", "", -1, false},
        {{"5=Berlin"}, "berlin", "DE", "", -1, true},
        {{"5="}, "", "DE", "", -1, false},
        // Include mode: a line must name the text, case aside.
        {{"5=Berlin", "5=~INCLUDE~"}, "BERLIN", "DE", "", -1, true},
        {{"5=Berlin", "5=~INCLUDE~"}, "Paris", "FR", "", -1, false},
        {{"5=", "5=~INCLUDE~"}, "", "FR", "", -1, true},
        // Every column must let the item pass.
        {{"5=Berlin", "5=~INCLUDE~", "6=DE"}, "Berlin", "DE", "", -1, false},
        // The collected column's own lines do not count.
        {{"5=Berlin"}, "Berlin", "DE", "", City, true},
        // Tags: the shared tag test, unless the tags column is being collected.
        {{"9=work", "9=~INCLUDE~"}, "Berlin", "DE", "home", -1, false},
        {{"9=work", "9=~INCLUDE~"}, "Berlin", "DE", "home", Tags, true},
        {{"9=work", "9=home", "9=~INCLUDE~", "9=~AND~"}, "Berlin", "DE", "work, home", -1, true},
        {{"9=work", "9=home", "9=~INCLUDE~", "9=~AND~"}, "Berlin", "DE", "work", -1, false},
        // A field compared by number is left to the module window.
        {{"11=3", "11=~INCLUDE~"}, "Berlin", "DE", "", -1, true},
    };
    for (const Case &c : cases) {
        int asked = 0;
        auto text = [&](qint32 field) {
            ++asked;
            return field == City      ? QString::fromUtf8(c.city)
                   : field == Country ? QString::fromUtf8(c.country)
                                      : QString();
        };
        EXPECT_EQ(
            ItemPassesFilterLines(c.lines, text, QString::fromUtf8(c.tags), Tags, c.collected, {Status}),
            c.passes)
            << c.lines.join(u';').toStdString() << " / " << c.city;
        EXPECT_LE(asked, 2);
    }
}

} // namespace

#include "ui/common/filter_variants.h"

namespace {

const TFilterTexts Texts{QStringLiteral("(all)"), QStringLiteral("(found)"), QStringLiteral("(empty)")};

// Entries written as "text+" (ticked) or "text-".
QString shown(const TFilterEntries &entries)
{
    QStringList words;
    for (const TFilterEntry &e : entries)
        words << e.Text + (e.Checked ? u'+' : u'-');
    return words.join(u' ');
}

TFilterVariants variants(const QStringList &values, const QStringList &chosen, bool included)
{
    TFilterVariants v;
    for (const QString &value : values)
        v.AddValue(value);
    for (const QString &value : chosen)
        v.AddChosen(value);
    v.FIncluded = included;
    return v;
}

TEST(FilterVariants, FillingTicksTheChosenValues)
{
    struct Case
    {
        QStringList values, chosen;
        bool included;
        const char *search, *entries;
        QStringList chosenAfter;
    };
    const Case cases[] = {
        // Include lines: the named values ticked.
        {{"b", "a", "c", "a"}, {"b"}, true, "", "(all)- a- b+ c-", {"b"}},
        // Exclude lines open turned round: the named ones unticked, the rest ticked and chosen.
        {{"a", "b", "c"}, {"b"}, false, "", "(all)- a+ b- c+", {"a", "c"}},
        {{"a", "b"}, {}, false, "", "(all)+ a+ b+", {"a", "b"}},
        // The empty value comes last under its own text.
        {{"", "x"}, {"(empty)"}, true, "", "(all)- x- (empty)+", {"(empty)"}},
        // A search narrows the list, case aside.
        {{"Berlin", "Bern", "Paris"}, {"Paris"}, true, "ER", "(found)- Berlin- Bern-", {"Paris"}},
        {{"a"}, {}, true, "zzz", "", {}},
    };
    for (const Case &c : cases) {
        TFilterVariants v = variants(c.values, c.chosen, c.included);
        EXPECT_EQ(shown(v.FillVariants(QLatin1String(c.search), Texts)), QLatin1String(c.entries))
            << c.values.join(u',').toStdString();
        EXPECT_EQ(v.ChosenTexts(), c.chosenAfter) << c.values.join(u',').toStdString();
        EXPECT_TRUE(v.FIncluded);
    }
}

TEST(FilterVariants, TicksAndTheResultOfOk)
{
    // All ticked: no filter.
    TFilterVariants all = variants({"a", "b", "c"}, {}, false);
    TFilterEntries entries = all.FillVariants({}, Texts);
    EXPECT_EQ(all.ListResult(entries, false), QStringList());
    EXPECT_TRUE(all.Chosen().isEmpty());

    // Opened from exclude lines and confirmed unchanged: the same choice as an include list.
    TFilterVariants same = variants({"a", "b", "c"}, {"b"}, false);
    entries = same.FillVariants({}, Texts);
    EXPECT_EQ(same.ListResult(entries, false), QStringList({"a", "c", "~INCLUDE~"}));

    // The first entry ticks and unticks all; some ticked shows it mixed.
    TFilterVariants v = variants({"a", "b", "c"}, {}, true);
    entries = v.FillVariants({}, Texts);
    EXPECT_FALSE(v.OKEnabled());
    v.ClickCheck(entries, 0, true);
    EXPECT_EQ(shown(entries), "(all)+ a+ b+ c+");
    EXPECT_EQ(v.ChosenTexts(), QStringList({"a", "b", "c"}));
    v.ClickCheck(entries, 2, false);
    EXPECT_EQ(TFilterVariants::FirstEntryState(entries), 1);
    v.ClickCheck(entries, 0, false);
    EXPECT_EQ(TFilterVariants::FirstEntryState(entries), 0);
    EXPECT_FALSE(v.OKEnabled());

    // Ticked values that a search then hides are dropped.
    TFilterVariants search = variants({"Berlin", "Bern", "Paris", "Rome"}, {}, true);
    entries = search.FillVariants({}, Texts);
    search.ClickCheck(entries, 1, true);
    search.ClickCheck(entries, 3, true);
    entries = search.FillVariants(QStringLiteral("par"), Texts);
    EXPECT_EQ(shown(entries), "(found)+ Paris+");
    EXPECT_EQ(search.ListResult(entries, false), QStringList({"Paris", "~INCLUDE~"}));

    // Tags with all-of: both flags; without the tags column's choice no "~AND~".
    TFilterVariants tags = variants({"home", "work", "urgent"}, {}, true);
    tags.FShowLogic = true;
    entries = tags.FillVariants({}, Texts);
    tags.ClickCheck(entries, 1, true);
    tags.ClickCheck(entries, 3, true);
    EXPECT_EQ(tags.ListResult(entries, true), QStringList({"home", "work", "~INCLUDE~", "~AND~"}));
    TFilterVariants plain = variants({"a", "b"}, {"a"}, true);
    entries = plain.FillVariants({}, Texts);
    EXPECT_EQ(plain.ListResult(entries, true), QStringList({"a", "~INCLUDE~"}));

    // Compared by number: the same text twice is one value, the number decides.
    TFilterVariants numbers;
    numbers.FMatchByObject = true;
    numbers.FSortByObject = true;
    numbers.AddValue(QStringLiteral("Unread"), 2);
    numbers.AddValue(QStringLiteral("Read"), 1);
    numbers.AddChosen(QStringLiteral("renamed"), 2);
    numbers.FIncluded = true;
    EXPECT_EQ(shown(numbers.FillVariants({}, Texts)), "(all)- Read- Unread+");
}

TEST(FilterVariants, DatesGroupByDay)
{
    TFilterVariants v =
        variants({"2024-03-05", "2023-12-31", "", "not a date", "2024-03-06"}, {"2023-12-31"}, false);
    const QList<TFilterVariants::TDayGroup> groups = v.DayGroups();
    ASSERT_EQ(groups.size(), 4);
    EXPECT_EQ(groups[0].Day, 0);
    EXPECT_EQ(groups[0].Values.size(), 2);
    EXPECT_TRUE(groups[0].Checked);
    EXPECT_EQ(groups[1].Day, int(QDate(1899, 12, 30).daysTo(QDate(2023, 12, 31))));
    EXPECT_FALSE(groups[1].Checked);
    EXPECT_EQ(groups[2].Values.size(), 1);
    EXPECT_TRUE(groups[2].Checked);
    EXPECT_EQ(groups[3].Day, groups[2].Day + 1);

    // OK with the unticked day left out; everything ticked gives no filter.
    QStringList result = v.DateResult(groups);
    result.sort();
    EXPECT_EQ(result, QStringList({"", "2024-03-05", "2024-03-06", "not a date", "~INCLUDE~"}));
    QList<TFilterVariants::TDayGroup> allTicked = groups;
    for (auto &g : allTicked)
        g.Checked = true;
    EXPECT_EQ(v.DateResult(allTicked), QStringList());
}

TEST(FilterVariants, ResizingByTheEdges)
{
    const QSize size(201, 290), minimum(201, 290);
    struct EdgeCase
    {
        QPoint at;
        int edges;
    };
    for (const EdgeCase &c :
         {EdgeCase{{2, 100}, 1}, EdgeCase{{198, 100}, 4}, EdgeCase{{100, 287}, 8}, EdgeCase{{2, 287}, 9},
          EdgeCase{{198, 287}, 12}, EdgeCase{{100, 2}, 0}, EdgeCase{{100, 100}, 0}})
        EXPECT_EQ(FilterEdgesAt(c.at, size), c.edges) << c.at.x() << "," << c.at.y();

    const QRect start(400, 300, 201, 290);
    struct ResizeCase
    {
        int edges;
        QPoint mouse;
        QRect expected;
    };
    const ResizeCase cases[] = {
        {1, {350, 0}, QRect(350, 300, 251, 290)},
        // Past the minimum: unchanged.
        {1, {450, 0}, start},
        {4, {700, 0}, QRect(400, 300, 300, 290)},
        {8, {0, 700}, QRect(400, 300, 201, 400)},
        {12, {650, 650}, QRect(400, 300, 250, 350)},
        {4, {500, 0}, start},
    };
    for (const ResizeCase &c : cases)
        EXPECT_EQ(FilterResized(start, c.edges, c.mouse, minimum), c.expected) << c.edges;
}

} // namespace
