/*
 * Checks how calendar events are filtered and how the filters themselves are edited.
 * CalendarEventPassesFilters combines calendar choice, privacy, category, completion, tags, search
 * and column filters, and gets the search result and the column texts through callbacks. Column
 * filters are lines such as "201=Event"; they can be used as they are or be read once into a plan,
 * and both ways must decide alike. Further tests cover the hashes, cached verdicts and key sets
 * that go with a plan, then tag splitting, end days, tag clicks and whether there is anything to
 * clear.
 */
#include "modules/calendar/core/calendar_filters.h"

#include "app/core/datetime.h"

#include <gtest/gtest.h>

#include <QHash>

#include <limits>

using namespace CalendarView;

namespace {

// KeepSelected asks for events marked KeptSelected to be let past some of the filters, ExceptField
// names a column whose filter is skipped, and SearchFails is turned round to become the answer of
// the search callback.
struct FilterCase
{
    const char *Name;
    TCalendarFilterState State;
    TCalendarFilterEvent Event;
    bool KeepSelected;
    qint32 ExceptField;
    bool SearchFails;
    bool Expected;
};

// Everything but category and tags keeps its default, and a default event must pass a default
// state. A new member of the event therefore needs a default that lets events through, or "plain
// event passes" fails.
TCalendarFilterEvent filtersEvent(qint32 Category = 0, const QString &Tags = {})
{
    TCalendarFilterEvent e;
    e.CategoryID = Category;
    e.Tags = Tags;
    return e;
}

// E is a copy, so the event handed in stays as it was and variants can be stacked: keptTagged is
// made from keptUnticked, and that from unticked.
TCalendarFilterEvent filtersWith(TCalendarFilterEvent E,
                                 const std::function<void(TCalendarFilterEvent &)> &Change)
{
    Change(E);
    return E;
}

TCalendarFilterState filtersState(const std::function<void(TCalendarFilterState &)> &Change)
{
    TCalendarFilterState s;
    Change(s);
    return s;
}

TEST(CalendarFiltersTest, FilterTestTable)
{
    const auto unticked = filtersWith(filtersEvent(), [](auto &e) { e.CalendarSelected = false; });
    const auto noCalendar = filtersWith(filtersEvent(), [](auto &e) { e.HasCalendar = false; });
    const auto keptUnticked = filtersWith(unticked, [](auto &e) { e.KeptSelected = true; });
    const auto keptTagged = filtersWith(keptUnticked, [](auto &e) { e.Tags = QStringLiteral("Work"); });
    const auto privateKept = filtersWith(filtersEvent(), [](auto &e) {
        e.Private = true;
        e.KeptSelected = true;
    });
    // 100 is the value that counts as completed.
    const auto completed = filtersWith(filtersEvent(), [](auto &e) { e.Completion = 100; });
    const auto completedToDo = filtersWith(completed, [](auto &e) { e.ToDo = true; });
    const auto hidePrivate = filtersState([](auto &s) { s.HidePrivate = true; });
    const auto onlyHome = filtersState([](auto &s) { s.TagFilter = {QStringLiteral("home")}; });
    const auto onlyUntagged = filtersState([](auto &s) { s.TagFilter = {UntaggedTagKey}; });
    // Categories are listed as the text of their number, and "0" stands for events without a
    // category.
    const auto category5 = filtersState([](auto &s) { s.ShownCategories = {QStringLiteral("5")}; });
    const auto noCategory = filtersState([](auto &s) { s.ShownCategories = {QStringLiteral("0")}; });
    const auto hideCompleted = filtersState([](auto &s) { s.HideCompleted = true; });
    // Unlike HideCompleted this drops to-dos only, which is why the table needs a completed event
    // and a completed to-do.
    const auto dropToDos = filtersState([](auto &s) { s.HideCompletedToDos = true; });
    const auto kindFilter = filtersState([](auto &s) {
        // The line has no include marker, so it excludes: events whose field 201 reads "Event" are
        // dropped.
        s.ColumnFiltersOn = true;
        s.ColumnFilters = {QStringLiteral("201=Event")};
    });

    // Keeping excuses an event from the calendar choice and the search, but not from the tag
    // filter or from hidden private entries. It takes both sides: KeptSelected on the event and
    // KeepSelected in the call. Tags are compared without regard to case, so the filter WORK lets
    // Work through, and a quoted tag with a blank does not hide the tag after it.
    const FilterCase cases[] = {
        {"plain event passes", {}, filtersEvent(), false, 0, false, true},
        {"unchecked calendar", {}, unticked, false, 0, false, false},
        {"missing calendar", {}, noCalendar, false, 0, false, false},
        {"unchecked calendar, kept selected", {}, keptUnticked, true, 0, false, true},
        {"unchecked calendar, kept but not keeping", {}, keptUnticked, false, 0, false, false},
        {"kept selected, then the tag filter drops it", onlyHome, keptTagged, true, 0, false, false},
        {"kept selected, tag filter lets it on", filtersState([](auto &s) { s.TagFilter = {"WORK"}; }),
         keptTagged, true, 0, false, true},
        {"hidden private never passes, even kept", hidePrivate, privateKept, true, 0, false, false},
        {"private shown when not hidden", {}, privateKept, false, 0, false, true},
        {"category not shown", category5, filtersEvent(3), false, 0, false, false},
        {"category shown", category5, filtersEvent(5), false, 0, false, true},
        {"no-category entry", noCategory, filtersEvent(0), false, 0, false, true},
        {"hide completed", hideCompleted, completed, false, 0, false, false},
        {"completed event with to-dos deleted at once", dropToDos, completed, false, 0, false, true},
        {"completed to-do deleted at once", dropToDos, completedToDo, false, 0, false, false},
        {"search fails", {}, filtersEvent(), false, 0, true, false},
        {"search fails, kept selected",
         {},
         filtersWith(filtersEvent(), [](auto &e) { e.KeptSelected = true; }),
         true,
         0,
         true,
         true},
        {"column filter drops the value", kindFilter, filtersEvent(), false, 0, false, false},
        {"column filter left out for its own pop-up", kindFilter, filtersEvent(), false, 201, false, true},
        {"untagged entry: untagged event", onlyUntagged, filtersEvent(), false, 0, false, true},
        {"untagged entry: tagged event", onlyUntagged, filtersEvent(0, "home"), false, 0, false, false},
        {"tag filter: any tag, quoted with blank", onlyHome, filtersEvent(0, "\"my list\",Home"), false, 0,
         false, true},
    };
    for (const FilterCase &c : cases) {
        const std::function<bool()> search = [&c] { return !c.SearchFails; };
        const auto valueText = [](qint32 Field) {
            return Field == 201 ? QStringLiteral("Event") : QString();
        };
        EXPECT_EQ(
            CalendarEventPassesFilters(c.State, c.Event, c.KeepSelected, c.ExceptField, search, valueText),
            c.Expected)
            << c.Name;
    }
}

TEST(CalendarFiltersTest, NoSearchMeansTheSearchIsNotAsked)
{
    const TCalendarFilterState state;
    // Neither callback exists here. A null search has to mean that there is no search, and with
    // the column filters off no value text is needed.
    EXPECT_TRUE(CalendarEventPassesFilters(state, filtersEvent(), false, 0, nullptr, nullptr));
}

TEST(CalendarFiltersTest, ColumnFilterLines)
{
    struct Case
    {
        const char *Name;
        QStringList Lines;
        QString Tags;
        qint32 ExceptField;
        bool Expected;
    };
    // The event's value texts: kind "Event", status "Busy", end "" (none).
    const QHash<qint32, QString> values{{201, "Event"}, {210, "Busy"}, {205, ""}};
    const Case cases[] = {
        {"no lines", {}, "", 0, true},
        {"exclude another value", {"201=To-do"}, "", 0, true},
        {"exclude this value", {"201=Event"}, "", 0, false},
        {"exclude is exact about case", {"201=event"}, "", 0, true},
        {"include lists the value, any case", {"201=~INCLUDE~", "201=EVENT"}, "", 0, true},
        {"include without the value", {"201=~INCLUDE~", "201=To-do"}, "", 0, false},
        {"include of the empty value", {"205=~INCLUDE~", "205="}, "", 0, true},
        {"exclude of the empty value", {"205="}, "", 0, false},
        {"second field fails", {"201=To-do", "210=Busy"}, "", 0, false},
        {"except field left out", {"210=Busy"}, "", 210, true},
        {"tags: all-tags, one missing", {"218=~AND~", "218=~INCLUDE~", "218=a", "218=b"}, "a", 0, false},
        {"tags: all-tags, every one there",
         {"218=~AND~", "218=~INCLUDE~", "218=a", "218=b"},
         "b,a,c",
         0,
         true},
        {"tags: all-tags left out for the tags pop-up", {"218=~AND~", "218=a", "218=b"}, "a", 218, true},
        {"tags: never by the per-line rule", {"218=a,b"}, "a,b", 0, true},
        {"tags: include of any tag", {"218=~INCLUDE~", "218=b"}, "a,b", 0, true},
        {"tags: exclude hides only when every tag is listed", {"218=a"}, "a,b", 0, true},
        {"tags: exclude of the only tag", {"218=a"}, "a", 0, false},
        {"tags: empty value stands for untagged", {"218="}, "", 0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CalendarColumnFiltersPass(
                      c.Lines, c.ExceptField, [&](qint32 F) { return values.value(F); }, c.Tags),
                  c.Expected)
            << c.Name;
}

TEST(CalendarFiltersTest, APlanReadBeforehandDecidesLikeTheLines)
{
    // Field 201 must read "event" in any case, 210 must not read "Busy", and not all tags may be
    // a. The four checks below pass once and then break one of these rules at a time.
    const QStringList lines = {"201=~INCLUDE~", "201=event", "210=Busy", "218=a"};
    const TColumnFilterPlan plan = CalendarColumnFilterPlan(lines);
    EXPECT_TRUE(plan.HasTags);
    TCalendarFilterState state;
    state.ColumnFiltersOn = true;
    // The state holds only a pointer, so the plan must outlive the checks made with it.
    // ColumnFilters is not set here, so the refusals below come from the plan.
    state.ColumnPlan = &plan; // the lines themselves are not read again
    const auto text = [](const QString &Kind, const QString &Status) {
        // Captured by copy, because the returned function must not depend on how long the
        // arguments live.
        return [Kind, Status](qint32 F) { return F == 201 ? Kind : F == 210 ? Status : QString(); };
    };
    EXPECT_TRUE(
        CalendarEventPassesFilters(state, filtersEvent(0, "b"), false, 0, nullptr, text("Event", "Free")));
    EXPECT_FALSE(
        CalendarEventPassesFilters(state, filtersEvent(0, "b"), false, 0, nullptr, text("To-do", "Free")));
    EXPECT_FALSE(
        CalendarEventPassesFilters(state, filtersEvent(0, "b"), false, 0, nullptr, text("Event", "Busy")));
    EXPECT_FALSE(
        CalendarEventPassesFilters(state, filtersEvent(0, "a"), false, 0, nullptr, text("Event", "Free")));
}

// A value passes its field's lines as the lines say: the length and hash shortcuts of exclude
// lines must never let a listed value through nor drop another.
TEST(CalendarFiltersTest, OneValueAgainstItsFieldsLines)
{
    // The lengths aim at a shortcut that marks each listed length as one of 64 bits: 0 and 64 fall
    // on the same bit, and so do 1 and 65. For such pairs the length cannot decide and the text
    // has to.
    const QString long64(64, u'x'), long65(65, u'x');
    struct Case
    {
        const char *Name;
        QStringList Lines;
        QString Text;
        bool Expected;
    };
    // long64.left(0) is empty, so that case lists the empty value beside the long one, and the
    // empty text must be found.
    const Case cases[] = {
        {"listed value fails", {"206=Lunch"}, "Lunch", false},
        {"same length, other text", {"206=Lunch"}, "Lumch", true},
        {"other length", {"206=Lunch"}, "Lunches", true},
        {"exclude is exact about case", {"206=Lunch"}, "lunch", true},
        {"length 64 apart shares the shortcut's bit", {"206=" + long64.left(0), "206=" + long64}, "", false},
        {"a text 64 longer than a listed one passes", {"206=a"}, "a" + long64, true},
        {"the long listed one fails", {"206=" + long65}, long65, false},
        {"empty value listed", {"206="}, "", false},
        {"empty value not listed", {"206=a"}, "", true},
        {"include folds case", {"206=~INCLUDE~", "206=LUNCH"}, "lunch", true},
        {"include without the value", {"206=~INCLUDE~", "206=Lunch"}, "Lunches", false},
    };
    for (const Case &c : cases) {
        const TColumnFilterPlan plan = CalendarColumnFilterPlan(c.Lines);
        // Has to stop the test, since first() below needs a field. The lines of a case share field
        // 206, hence exactly one.
        ASSERT_EQ(plan.Fields.size(), 1) << c.Name;
        EXPECT_EQ(CalendarColumnValuePasses(plan.Fields.first(), c.Text), c.Expected) << c.Name;
        // The hash shortcut lets through what exclude lines let through and never a listed value;
        // include lines are always decided by the text.
        EXPECT_EQ(CalendarColumnHashPasses(plan.Fields.first(), CalendarColumnTextHash(c.Text)),
                  c.Expected && !plan.Fields.first().Include)
            << c.Name;
        // The same case taken through the lines themselves must end in the verdict the plan gave.
        EXPECT_EQ(CalendarColumnFiltersPass(
                      c.Lines, 0, [&](qint32) { return c.Text; }, QString()),
                  c.Expected)
            << c.Name;
    }
}

// Keyed verdicts: each key's text is made once, near and far keys (and the lowest number, which
// stands for an empty date) keep their own verdicts.
TEST(CalendarFiltersTest, KeyVerdictsMakeEachTextOnce)
{
    // These texts must equal what the callback below makes, "day " and the key, or nothing would
    // be excluded. The second is the lowest qint64 written out.
    const TColumnFilterPlan plan =
        CalendarColumnFilterPlan({"204=day 45000", "204=day -9223372036854775808"});
    // Refers into the plan, which has to stay alive and unchanged while the field is in use.
    const TColumnFilterPlan::Field &field = plan.Fields.first();
    TColumnKeyVerdicts verdicts;
    QHash<qint64, int> made;
    const auto passes = [&](qint64 Key) {
        return verdicts.Passes(field, Key, [&] {
            // A key not yet in the hash starts at 0, so the count is the number of texts made for
            // it.
            ++made[Key];
            return QStringLiteral("day %1").arg(Key);
        });
    };
    // 45001 stands here twice, so six lookups a round cover five keys, and 18 lookups in three
    // rounds may make only five texts. 45000 + 2^20 has the same low 20 bits as 45000; storage
    // that places keys by low bits must still compare the whole key, or one would get the other's
    // verdict.
    const qint64 keys[] = {45001, 45000, std::numeric_limits<qint64>::min(), 45000 + (1 << 20), -3, 45001};
    for (int round = 0; round < 3; ++round)
        for (const qint64 key : keys)
            EXPECT_EQ(passes(key), key != 45000 && key != std::numeric_limits<qint64>::min()) << key;
    for (const qint64 key : keys)
        EXPECT_EQ(made.value(key), 1) << key;
    // Known only looks up a stored verdict and gives null for a key that was not asked before,
    // such as 45002. The check must stop the test, as the pointer is followed next.
    ASSERT_NE(verdicts.Known(45000), nullptr);
    EXPECT_FALSE(*verdicts.Known(45000));
    EXPECT_EQ(verdicts.Known(45002), nullptr);
    verdicts.Clear();
    EXPECT_EQ(verdicts.Known(45000), nullptr);
    EXPECT_FALSE(passes(45000));
    EXPECT_EQ(made.value(45000), 2) << "a cleared verdict is made again";

    // Insert answers whether the key was new. The lowest number has to work like any other key, so
    // it cannot silently serve as the mark of an empty place.
    TColumnKeySet set;
    EXPECT_TRUE(set.Insert(45000));
    EXPECT_FALSE(set.Insert(45000));
    EXPECT_TRUE(set.Insert(std::numeric_limits<qint64>::min()));
    EXPECT_FALSE(set.Insert(std::numeric_limits<qint64>::min()));
    EXPECT_TRUE(set.Insert(45000 + (1 << 20)));
    EXPECT_FALSE(set.Insert(45000 + (1 << 20)));
    EXPECT_TRUE(set.Insert(45001));
}

TEST(CalendarFiltersTest, TagList)
{
    // Commas and blanks both separate, quotes hold a tag with a blank together, and empty pieces
    // between separators are dropped.
    EXPECT_EQ(CalendarTagList("a, b  c"), QStringList({"a", "b", "c"}));
    EXPECT_EQ(CalendarTagList("\"my list\",x"), QStringList({"my list", "x"}));
    EXPECT_TRUE(CalendarTagList("").isEmpty());
    EXPECT_TRUE(CalendarTagList(" , ").isEmpty());
}

TEST(CalendarFiltersTest, EndDayOfAllDayEvents)
{
    const TDateTime march11 = qrvl::EncodeDate(2024, 3, 11);
    const TDateTime march10 = qrvl::EncodeDate(2024, 3, 10);
    // The flags are all-day and to-do. An end at midnight counts for the day before when the event
    // is all-day or a to-do, while a timed event keeps the day its end names. An end of 0 stays 0
    // instead of stepping back to day -1.
    EXPECT_EQ(CalendarFilterEndDay(march11, true, false), march10) << "all-day ends at the midnight after";
    EXPECT_EQ(CalendarFilterEndDay(march11, false, true), march10) << "to-do end without time";
    EXPECT_EQ(CalendarFilterEndDay(march11 + 0.5, false, true), march11) << "to-do end with time";
    EXPECT_EQ(CalendarFilterEndDay(march11, false, false), march11) << "timed event ending at midnight";
    EXPECT_EQ(CalendarFilterEndDay(march11 + 0.75, false, false), march11);
    EXPECT_EQ(CalendarFilterEndDay(0, true, false), 0);
}

// Checked is the entry's state before the click. An empty filter shows everything, so unchecking
// an entry then has to start from OtherChecked: untagged, a and b without untagged leave a and b.
// Once the filter holds both tags and untagged, three entries for a tag count of 2, it becomes
// empty again. Removing "A" also takes out "a".
TEST(CalendarFiltersTest, TagEntryClicks)
{
    struct Case
    {
        const char *Name;
        QStringList Before;
        QString Key;
        bool Checked;
        QStringList OtherChecked;
        QStringList After;
    };
    // The program knows two tags: a and b.
    const Case cases[] = {
        {"uncheck untagged while all shown",
         {},
         UntaggedTagKey,
         true,
         {UntaggedTagKey, "a", "b"},
         {"a", "b"}},
        {"check untagged again: all shown", {"a", "b"}, UntaggedTagKey, false, {}, {}},
        {"uncheck a listed tag", {"a", "b"}, "A", true, {}, {"b"}},
        {"check one more, not all", {"a"}, "b", false, {}, {"a", "b"}},
    };
    for (const Case &c : cases) {
        QStringList filter = c.Before;
        CalendarTagFilterClick(filter, c.Key, c.Checked, c.OtherChecked, 2);
        QStringList expected = c.After;
        // Only the expected list is sorted, so the click itself must leave the filter in this
        // order.
        expected.sort(Qt::CaseInsensitive);
        EXPECT_EQ(filter, expected) << c.Name;
    }
}

TEST(CalendarFiltersTest, ClearableWhenSomethingIsFiltered)
{
    EXPECT_FALSE(CalendarFiltersClearable({}));
    EXPECT_FALSE(CalendarFiltersClearable(filtersState([](auto &s) { s.HidePrivate = true; })))
        << "private hiding is not cleared";
    // Column filters that are switched on but have no lines hide nothing, so there is nothing to
    // clear.
    EXPECT_FALSE(CalendarFiltersClearable(filtersState([](auto &s) { s.ColumnFiltersOn = true; })));
    EXPECT_TRUE(CalendarFiltersClearable(filtersState([](auto &s) {
        s.ColumnFiltersOn = true;
        s.ColumnFilters = {"201=x"};
    })));
    EXPECT_TRUE(CalendarFiltersClearable(filtersState([](auto &s) { s.TagFilter = {"a"}; })));
    EXPECT_TRUE(CalendarFiltersClearable(filtersState([](auto &s) { s.ShownCategories = {"0"}; })));
    EXPECT_TRUE(CalendarFiltersClearable(filtersState([](auto &s) { s.HideCompleted = true; })));
}

} // namespace
