/*
 * Exercises the rule functions of the Agenda namespace by feeding them plain fact structs and
 * comparing the returned values. Table-driven tests run down one chain: settings become a range of
 * days, the range and the items become rows, and the rows then answer for keys, clicks, drops and
 * menus. Times are day counts with the time of day as the fraction, so adding 1 moves a date by a
 * day. A few builder functions and the constants from Monday 4 to Monday 11 March 2024 are shared,
 * and the expected offsets and weekday names depend on those dates. The caption tests additionally
 * need a language and a locale, which their fixture installs and partly resets.
 */
#include "modules/calendar/core/agenda_rules.h"

#include "app/utils/date_texts.h"

#include "calendar_test_language.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace Agenda;

namespace {

// Returns midnight at the start of the date, a value without a fraction, so results with the time
// stripped off can be compared to it exactly.
TDateTime day(int y, int m, int d)
{
    return qrvl::EncodeDate(y, m, d);
}

// Adds the time as a fraction of a day: at(2024, 3, 6, 12) equals Wed + 0.5. Leaving out the
// minutes means the full hour.
TDateTime at(int y, int m, int d, int h, int min = 0)
{
    return qrvl::EncodeDate(y, m, d) + qrvl::EncodeTime(h, min);
}

// 2024-03-04 is a Monday.
const TDateTime Mon = day(2024, 3, 4);
// 6 March. The tests treat it as "today" most of the time, because it has work days on both sides
// and the weekend starts at offset 3.
const TDateTime Wed = Mon + 2;
const TDateTime Fri = Mon + 4;
const TDateTime Sat = Mon + 5;
// 11 March, used where a range has to reach back over a weekend.
const TDateTime NextMon = Mon + 7;

// Gives a braced list a definite type inside the case tables; offsets({}) stands for a range that
// shows no day.
QList<int> offsets(std::initializer_list<int> list)
{
    return QList<int>(list);
}

// The mask has one bit per weekday with Monday as bit 0 and Sunday as bit 6. So 31 is Monday to
// Friday, 127 is the whole week and 0x41 is Monday plus Sunday. With the first argument false the
// work days have no influence on the result.
TEST(AgendaRulesTest, VisibleDayMask)
{
    struct Case
    {
        bool OnlyWorkDays;
        int WorkDays;
        int Expected;
    };
    const Case cases[] = {
        {false, 31, 127},  {true, 31, 31}, {true, 0x41, 0x41},
        {false, 0, 127},   {true, 0, 127}, // no work day at all counts as every day
        {true, 0x80, 127},                 // nor does a bit beyond Sunday
    };
    for (const Case &c : cases)
        EXPECT_EQ(AgendaVisibleDays(c.OnlyWorkDays, c.WorkDays), c.Expected)
            << c.OnlyWorkDays << " " << c.WorkDays;
}

TEST(AgendaRulesTest, DaysShownAndLoaded)
{
    struct Case
    {
        const char *Name;
        TAgendaRangeInput In;
        bool SideBar;
        TDateTime Base;
        // Offsets count calendar days from Base, so skipped weekend days leave gaps in the numbers
        // instead of closing them up.
        QList<int> Days;
        // The span to load is half-open: LoadFrom is the first shown day and LoadTo the midnight
        // after the last one. Days hidden in between still lie inside it.
        TDateTime LoadFrom, LoadTo;
    };
    // Leaves SideBarDate unset, which is what makes AgendaRange treat the input as the Today view.
    auto today = [](TDateTime t, int preview, int prior, bool onlyWork, int workDays = 31) {
        TAgendaRangeInput in;
        in.Today = t;
        in.TasksPreview = preview;
        in.TasksPreviewPrior = prior;
        in.ShowOnlyWorkDays = onlyWork;
        in.WorkDays = workDays;
        return in;
    };
    // Setting SideBarDate switches to the side bar. The preview of 3, the 2 prior days and the
    // work day limit are left in on purpose: the expected seven days from Friday, weekend
    // included, show that none of them counts there.
    TAgendaRangeInput sideBar = today(Wed, 3, 2, true);
    sideBar.SideBarDate = Fri;
    // The counts are of visible days, not calendar days. For Monday 11 March with 2 prior and 3
    // ahead, going back skips Sunday and Saturday and lands on Friday (-3) and Thursday (-4), so
    // loading runs from NextMon - 4 to NextMon + 3. On a Saturday with work days only, the base
    // stays Saturday but loading starts on Monday, at offset 2. An empty range has LoadFrom equal
    // to LoadTo.
    const Case cases[] = {
        {"three days, all visible", today(Wed, 3, 0, false), false, Wed, offsets({0, 1, 2}), Wed, Wed + 3},
        {"the time of day is ignored", today(Wed + 0.75, 3, 0, false), false, Wed, offsets({0, 1, 2}), Wed,
         Wed + 3},
        {"Friday, work days only", today(Fri, 3, 0, true), false, Fri, offsets({0, 3, 4}), Fri, Fri + 5},
        {"two days before a Monday, work days only", today(NextMon, 3, 2, true), false, NextMon,
         offsets({-4, -3, 0, 1, 2}), NextMon - 4, NextMon + 3},
        {"Saturday, work days only: Monday on", today(Sat, 2, 0, true), false, Sat, offsets({2, 3}), Sat + 2,
         Sat + 4},
        {"nothing ahead, nothing before", today(Wed, 0, 0, false), false, Wed, offsets({}), Wed, Wed},
        {"negative settings count as none", today(Wed, -2, -5, false), false, Wed, offsets({}), Wed, Wed},
        {"no work day set: every day", today(Fri, 3, 2, true, 0), false, Fri, offsets({-2, -1, 0, 1, 2}),
         Fri - 2, Fri + 3},
        {"side bar: seven days, weekend too", sideBar, true, Fri, offsets({0, 1, 2, 3, 4, 5, 6}), Fri,
         Fri + 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const TAgendaRange r = AgendaRange(c.In);
        EXPECT_EQ(r.SideBar, c.SideBar);
        EXPECT_EQ(r.BaseDate, c.Base);
        EXPECT_EQ(r.DayOffsets, c.Days);
        EXPECT_EQ(r.VisibleDaysCount(), c.Days.size());
        EXPECT_EQ(r.LoadFrom, c.LoadFrom);
        EXPECT_EQ(r.LoadTo, c.LoadTo);
    }
}

// Sets the id and the times and leaves the other facts at their defaults. The tests rely on those
// defaults letting an item through a plain filter, for example on its calendar counting as shown.
TAgendaItemFacts item(qint64 id, TDateTime start, TDateTime end)
{
    TAgendaItemFacts f;
    f.id = id;
    f.CalendarStartTime = start;
    f.CalendarEndTime = end;
    return f;
}

// An item belongs to a day when it overlaps the half-open span from that midnight to the next. An
// item of zero length overlaps nothing, so it needs a rule of its own: it belongs to the day in
// which it starts.
TEST(AgendaRulesTest, ItemsOfADay)
{
    const TDateTime now = at(2024, 3, 6, 12);
    TAgendaFilter plain;
    plain.Now = now;
    TAgendaFilter noPrivate = plain;
    noPrivate.HidePrivate = true;
    TAgendaFilter noCompleted = plain;
    noCompleted.HideCompleted = true;
    TAgendaFilter categories = plain;
    // Blanks, an empty entry and a word that is no number are mixed in. Parsing must still find 5
    // and must not let the odd entries admit category 6 or an item without a category.
    categories.ShowCategories = AgendaCategoryFilter(QStringLiteral("5, 7,,x"));
    TAgendaFilter sideBar = plain;
    sideBar.SideBar = true;

    const TAgendaItemFacts overnight = item(1, at(2024, 3, 6, 22), at(2024, 3, 7, 2));
    // Start and end are both 00:00 on Thursday. A plain "ends after the day begins" test would
    // lose this item on Thursday, since its end equals the beginning of that day.
    const TAgendaItemFacts zeroAtMidnight = item(2, Wed + 1, Wed + 1);
    const TAgendaItemFacts zeroAtTen = item(3, at(2024, 3, 6, 10), at(2024, 3, 6, 10));
    // The end is exclusive: this item touches Thursday's first moment but must not be listed
    // there.
    const TAgendaItemFacts endsAtMidnight = item(4, at(2024, 3, 6, 9), Wed + 1);
    const TAgendaItemFacts allDay = item(5, Wed, Wed + 1);
    TAgendaItemFacts privateItem = item(6, at(2024, 3, 6, 14), at(2024, 3, 6, 15));
    privateItem.Private = true;
    // From here each variant copies an earlier one and alters a fact or two, so that a result can
    // be put down to that fact. The copies build on one another, so changing done also changes
    // almostDone, cat5, cat6 and hiddenCalendar.
    TAgendaItemFacts done = privateItem;
    done.Private = false;
    done.Completion = 100;
    TAgendaItemFacts almostDone = done;
    almostDone.Completion = 99;
    TAgendaItemFacts cat5 = almostDone;
    cat5.idCategory = 5;
    TAgendaItemFacts cat6 = cat5;
    cat6.idCategory = 6;
    TAgendaItemFacts hiddenCalendar = almostDone;
    hiddenCalendar.CalendarShown = false;
    const TAgendaItemFacts ended = item(7, at(2024, 3, 6, 8), at(2024, 3, 6, 9));
    // The end equals the filter's Now exactly. The side bar counts that as ended, so its limit is
    // "ends later than now".
    const TAgendaItemFacts endsNow = item(8, at(2024, 3, 6, 11), now);

    struct Case
    {
        const char *Name;
        TAgendaItemFacts Item;
        TDateTime Day;
        TAgendaFilter Filter;
        bool Expected;
    };
    // Tracing the overnight item: on Wed + 1 it started before that day's end and its end at 2:00
    // lies after that midnight, so it is listed; on Wed + 2 its end lies before the day and it is
    // not. The Today view keeps items that have ended, while the side bar drops them.
    const Case cases[] = {
        {"22:00-02:00, first day", overnight, Wed, plain, true},
        {"22:00-02:00, second day", overnight, Wed + 1, plain, true},
        {"22:00-02:00, day after", overnight, Wed + 2, plain, false},
        {"22:00-02:00, day before", overnight, Wed - 1, plain, false},
        {"zero length at 00:00, its day", zeroAtMidnight, Wed + 1, plain, true},
        {"zero length at 00:00, day before", zeroAtMidnight, Wed, plain, false},
        {"zero length at 10:00", zeroAtTen, Wed, plain, true},
        {"ends at 00:00, its day", endsAtMidnight, Wed, plain, true},
        {"ends at 00:00, not the next day", endsAtMidnight, Wed + 1, plain, false},
        {"all day, its day", allDay, Wed, plain, true},
        {"all day, not the midnight after", allDay, Wed + 1, plain, false},
        {"private shown", privateItem, Wed, plain, true},
        {"private hidden", privateItem, Wed, noPrivate, false},
        {"completed shown", done, Wed, plain, true},
        {"completed hidden", done, Wed, noCompleted, false},
        {"99 % is not completed", almostDone, Wed, noCompleted, true},
        {"category in the filter", cat5, Wed, categories, true},
        {"category not in the filter", cat6, Wed, categories, false},
        {"no category with a filter", almostDone, Wed, categories, false},
        {"calendar switched off", hiddenCalendar, Wed, plain, false},
        {"ended, Today view", ended, Wed, plain, true},
        {"ended, side bar", ended, Wed, sideBar, false},
        {"ends right now, side bar", endsNow, Wed, sideBar, false},
        {"still running, side bar", overnight, Wed, sideBar, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AgendaItemOnDay(c.Item, c.Day, c.Filter), c.Expected) << c.Name;
}

// The part of a row that the grouping test compares in bulk. ItemIndex is not in it and is checked
// separately there.
struct RowShape
{
    TAgendaRowKind Kind;
    int Offset;
    qint64 id;
    bool Selected;
};

void expectRows(const TAgendaRows &rows, const QList<RowShape> &shape)
{
    // A differing row count ends this helper here, which keeps the loop below from indexing past
    // the end of the shorter list.
    ASSERT_EQ(rows.Rows.size(), shape.size());
    for (int i = 0; i < shape.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows.Rows[i].Kind, shape[i].Kind);
        EXPECT_EQ(rows.Rows[i].DayOffset, shape[i].Offset);
        EXPECT_EQ(rows.Rows[i].id, shape[i].id);
        EXPECT_EQ(rows.Rows[i].Selected, shape[i].Selected);
    }
}

// Builds a Today view range without a work day limit, so the offsets run without gaps from -prior
// to preview - 1.
TAgendaRange todayRange(TDateTime today, int preview, int prior = 0)
{
    TAgendaRangeInput in;
    in.Today = today;
    in.TasksPreview = preview;
    in.TasksPreviewPrior = prior;
    return AgendaRange(in);
}

// A shown day gives a day row, its items and a spacer, even when it has no items. An item that
// spans two days gets a row under both, with the same id and the same selection mark.
TEST(AgendaRulesTest, RowsGroupedByDay)
{
    const TAgendaRange range = todayRange(Wed, 3, 1);
    // Has the same times as item 30 and stands before it in the list, so filtering it out must
    // neither leave a row behind nor shift the index that item 30 reports.
    TAgendaItemFacts hidden = item(40, at(2024, 3, 8, 9), at(2024, 3, 8, 10));
    hidden.Private = true;
    const QList<TAgendaItemFacts> items = {
        item(10, at(2024, 3, 6, 9), at(2024, 3, 6, 10)),
        item(20, at(2024, 3, 6, 22), at(2024, 3, 7, 2)),
        hidden,
        item(30, at(2024, 3, 8, 9), at(2024, 3, 8, 10)),
    };
    TAgendaFilter filter;
    filter.HidePrivate = true;
    // The last argument is the selected id. Item 20 is chosen because it runs past midnight and so
    // has two selected rows, 4 and 7.
    const TAgendaRows rows = AgendaBuildRows(range, items, filter, 20);
    expectRows(rows, {
                         {arkDay, -1, 0, false},
                         {arkSpacer, -1, 0, false},
                         {arkDay, 0, 0, false},
                         {arkItem, 0, 10, false},
                         {arkItem, 0, 20, true},
                         {arkSpacer, 0, 0, false},
                         {arkDay, 1, 0, false},
                         {arkItem, 1, 20, true},
                         {arkSpacer, 1, 0, false},
                         {arkDay, 2, 0, false},
                         {arkItem, 2, 30, false},
                         {arkSpacer, 2, 0, false},
                     });
    // ItemIndex points into the list passed in, not into the items that survive the filter: the
    // hidden item keeps position 2, so item 30 is 3.
    EXPECT_EQ(rows.Rows[10].ItemIndex, 3);
    // Of the two selected rows the later one takes the focus.
    EXPECT_EQ(rows.FocusedRow, 7);
    // The anchor is the day row with offset 0. The prior day fills rows 0 and 1, so today's row is
    // 2.
    EXPECT_EQ(rows.AnchorRow, 2);
    EXPECT_TRUE(rows.HasItemRows());
    // Ids are collected without duplicates; otherwise a drop would move item 20 twice.
    EXPECT_EQ(AgendaDropItemIDs(rows), QList<qint64>({20}));

    // Nothing selected: no focus; today is not shown: no anchor.
    const TAgendaRows none = AgendaBuildRows(range, items, filter, 0);
    EXPECT_EQ(none.FocusedRow, -1);
    EXPECT_TRUE(AgendaDropItemIDs(none).isEmpty());
    // On this Saturday the shown days are Monday and Tuesday, offsets 2 and 3. No row has offset 0
    // for the anchor, and the items of 6 to 8 March lie outside both days.
    TAgendaRangeInput weekend;
    weekend.Today = Sat;
    weekend.TasksPreview = 2;
    weekend.ShowOnlyWorkDays = true;
    const TAgendaRows noToday = AgendaBuildRows(AgendaRange(weekend), items, filter, 0);
    EXPECT_EQ(noToday.AnchorRow, -1);
    EXPECT_FALSE(noToday.HasItemRows());
}

// A day offset is kept beside the row kind: days 100 and 156 away are still day rows (their kind
// would have been the spacer's and the item's had the offset gone into the kind byte).
TEST(AgendaRulesTest, FarDaysKeepTheirKind)
{
    const TAgendaRange range = todayRange(Wed, 200);
    ASSERT_EQ(range.DayOffsets.size(), 200);
    // One item covers all 200 days, so a day takes exactly three rows: day j has its day row at 3
    // * j, the item at 3 * j + 1 and the spacer at 3 * j + 2. The index arithmetic below depends
    // on this.
    const QList<TAgendaItemFacts> items = {item(7, Wed, Wed + 200)};
    const TAgendaRows rows = AgendaBuildRows(range, items, TAgendaFilter(), 7);
    ASSERT_EQ(rows.Rows.size(), 600);
    for (int j = 0; j < 200; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(rows.Rows[3 * j].Kind, arkDay);
        EXPECT_EQ(rows.Rows[3 * j].DayOffset, j);
        EXPECT_EQ(rows.Rows[3 * j + 1].Kind, arkItem);
        EXPECT_EQ(rows.Rows[3 * j + 2].Kind, arkSpacer);
        EXPECT_EQ(rows.Rows[3 * j + 2].DayOffset, j);
    }
    // Samples both sides of the offsets 100 and 156 and the last day, and runs them through the
    // functions that look up a row's day.
    for (const int j : {99, 100, 155, 156, 199}) {
        SCOPED_TRACE(j);
        const int dayRow = 3 * j, itemRow = 3 * j + 1, spacerRow = 3 * j + 2;
        EXPECT_EQ(AgendaDayRowOf(rows, itemRow), dayRow);
        EXPECT_EQ(AgendaDayRowOf(rows, spacerRow), dayRow);
        EXPECT_EQ(AgendaDateOfRow(rows, spacerRow, Wed, Wed), Wed + j);
        // The point lies clear of the margins and gaps, so the answer depends on the row alone.
        TAgendaDropPoint p;
        p.Row = dayRow;
        p.X = 50;
        p.YInRow = 5;
        p.ClientWidth = 300;
        EXPECT_EQ(AgendaDropTarget(rows, p), dayRow);
        p.Row = spacerRow;
        EXPECT_EQ(AgendaDropTarget(rows, p), dayRow);
        // The next day's item is three rows on. After day 199 there is none, so the key is still
        // taken over but the target is -1 and the focus stays.
        const TAgendaKeyMove down{true, j < 199 ? itemRow + 3 : -1};
        EXPECT_EQ(AgendaKeyMove(rows, itemRow, 1), down);
        EXPECT_EQ(AgendaKeyMove(rows, itemRow, -1), (TAgendaKeyMove{true, itemRow - 3}));
    }
    // The item spans every day and has a selected row under each: it moves once.
    EXPECT_EQ(AgendaDropItemIDs(rows), QList<qint64>({7}));
    // With a selected row under every day, the focus goes to the last of them, row 598.
    EXPECT_EQ(rows.FocusedRow, 3 * 199 + 1);
}

// An empty text keeps the current id, a single number replaces it, and several ids or an
// unreadable text give 0, meaning no selection.
TEST(AgendaRulesTest, SelectionAcrossRebuilds)
{
    struct Case
    {
        QString Text;
        qint64 Current;
        qint64 Expected;
    };
    const Case cases[] = {
        {QString(), 5, 5},           {QStringLiteral("7"), 5, 7},   {QStringLiteral("7,8"), 5, 0},
        {QStringLiteral("x"), 5, 0}, {QStringLiteral(" 9 "), 0, 9},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AgendaSelectedIDAfterRebuild(c.Text, c.Current), c.Expected) << c.Text.toStdString();
    // Seven days without items make 7 day rows and 7 spacers, 14 in all. The offset is worth
    // keeping from the fifteenth row on, as that one must be an item.
    EXPECT_FALSE(AgendaKeepScrollOffset(14, 7)); // only the days' own rows
    EXPECT_TRUE(AgendaKeepScrollOffset(15, 7));
}

// D0 a b S0 D1 S1 D2 c S2: day 1 has no items.
TAgendaRows smallRows()
{
    // The values are kind, day offset, item index, id and selection, with -1 and 0 for rows that
    // carry no item. The following tests use the positions as literals: items at 1, 2 and 7, day
    // rows at 0, 4 and 6, spacers at 3, 5 and 8. Adding or moving a row here means renumbering
    // their cases.
    TAgendaRows r;
    r.Rows = {
        {arkDay, 0, -1, 0, false},    {arkItem, 0, 0, 1, false}, {arkItem, 0, 1, 2, false},
        {arkSpacer, 0, -1, 0, false}, {arkDay, 1, -1, 0, false}, {arkSpacer, 1, -1, 0, false},
        {arkDay, 2, -1, 0, false},    {arkItem, 2, 2, 3, false}, {arkSpacer, 2, -1, 0, false},
    };
    return r;
}

// The first value of the result says whether the rule takes the key over, the second which row to
// go to. {true, -1} swallows the key without moving, which keeps the focus off the day row above
// the first item; {false, -1} leaves the key to the list. Going down from row 2 passes rows 3 to 6
// and lands on item row 7.
TEST(AgendaRulesTest, UpAndDownOverDayRows)
{
    const TAgendaRows rows = smallRows();
    struct Case
    {
        const char *Name;
        int Focused, Step;
        TAgendaKeyMove Expected;
    };
    const Case cases[] = {
        {"up on the first item stays", 1, -1, {true, -1}},
        {"down to the next item of the day: the list's own", 1, 1, {false, -1}},
        {"up to the item above: the list's own", 2, -1, {false, -1}},
        {"down over an empty day", 2, 1, {true, 7}},
        {"up over an empty day", 7, -1, {true, 2}},
        {"down on the last item stays", 7, 1, {true, -1}},
        {"no focused row", -1, 1, {false, -1}},
        {"a day row never holds the focus", 4, 1, {false, -1}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AgendaKeyMove(rows, c.Focused, c.Step), c.Expected) << c.Name;
}

TEST(AgendaRulesTest, DoubleClick)
{
    const TAgendaRows rows = smallRows();
    // Base and today differ so that the cases show which one was used: rows take their date from
    // the base, Friday plus the offset, while a click below the rows takes today.
    const TDateTime base = Fri, today = Wed; // a side bar showing a later week
    struct Case
    {
        const char *Name;
        int Row;
        bool OnCheckBox;
        qint64 MSecs;
        TAgendaDblClickResult Expected;
    };
    // The elapsed time is checked against one second: 1000 ms is still ignored and 1001 ms is
    // accepted. On an item row the check box is looked at before editing, so a double click there
    // opens nothing.
    const Case cases[] = {
        {"below the rows: today", -1, false, 5000, {adcAddOnDay, true, today}},
        {"a day row: its day", 4, false, 5000, {adcAddOnDay, true, base + 1}},
        {"a spacer row: its day", 8, false, 5000, {adcAddOnDay, true, base + 2}},
        {"an item row: open it", 7, false, 5000, {adcEdit, true, 0}},
        {"on the check box", 7, true, 5000, {adcNothing, true, 0}},
        {"a second after a tick", 7, false, 1000, {adcIgnore, false, 0}},
        {"just over a second", -1, false, 1001, {adcAddOnDay, true, today}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AgendaDblClick(rows, c.Row, c.OnCheckBox, c.MSecs, base, today), c.Expected) << c.Name;
}

// The answer is the row index of the day's heading, or -1 for no target. With a client width of
// 300 the columns 3 to 299 count. A day row starts accepting at y = 3, and a spacer belongs to the
// day above it down to y = 14.
TEST(AgendaRulesTest, DropTarget)
{
    const TAgendaRows rows = smallRows();
    struct Case
    {
        const char *Name;
        int Row, X, Y;
        int Expected;
    };
    const Case cases[] = {
        {"an item: its day", 2, 100, 4, 0},         {"a day row below its gap", 4, 100, 3, 4},
        {"the gap above a day box", 4, 100, 2, -1}, {"top of a spacer: the day above", 5, 100, 14, 4},
        {"low in a spacer", 5, 100, 15, -1},        {"left margin", 7, 2, 4, -1},
        {"first column inside", 7, 3, 4, 6},        {"last column inside", 7, 299, 4, 6},
        {"right of the client", 7, 300, 4, -1},     {"no row", -1, 100, 4, -1},
    };
    for (const Case &c : cases) {
        TAgendaDropPoint p;
        p.Row = c.Row;
        p.X = c.X;
        p.YInRow = c.Y;
        p.ClientWidth = 300;
        EXPECT_EQ(AgendaDropTarget(rows, p), c.Expected) << c.Name;
    }
}

// Works in two steps. AgendaDropTimes puts the old times of day on the new date, and
// AgendaMovedPeriod then uses the original start and end to restore what this loses: the day over
// midnight, the length of an all-day item and a missing start or end.
TEST(AgendaRulesTest, DroppedTimes)
{
    const TDateTime wed = Wed;
    struct Case
    {
        const char *Name;
        TDateTime Start, End;
        TAgendaPeriod Offered, Stored;
    };
    // For 22:00 to 02:00 the offered end is 02:00 on the same Wednesday, before its start; storing
    // moves it to Thursday. An all-day item is offered as midnight to midnight of one day and
    // stored one day long. A time of 0 means "not set": it is offered as plain Wednesday but
    // stored as 0 again, so the to-do does not gain a time by being moved.
    const Case cases[] = {
        {"keeps its times of day",
         at(2024, 3, 4, 9, 30),
         at(2024, 3, 4, 11),
         {wed + qrvl::EncodeTime(9, 30), wed + qrvl::EncodeTime(11, 0)},
         {wed + qrvl::EncodeTime(9, 30), wed + qrvl::EncodeTime(11, 0)}},
        {"over midnight keeps its length",
         at(2024, 3, 4, 22),
         at(2024, 3, 5, 2),
         {wed + qrvl::EncodeTime(22, 0), wed + qrvl::EncodeTime(2, 0)},
         {wed + qrvl::EncodeTime(22, 0), wed + 1 + qrvl::EncodeTime(2, 0)}},
        {"all day", Mon, Mon + 1, {wed, wed}, {wed, wed + 1}},
        {"a to-do without a start",
         0,
         at(2024, 3, 5, 17),
         {wed, wed + qrvl::EncodeTime(17, 0)},
         {0, wed + qrvl::EncodeTime(17, 0)}},
        {"a to-do without an end",
         at(2024, 3, 4, 9),
         0,
         {wed + qrvl::EncodeTime(9, 0), wed},
         {wed + qrvl::EncodeTime(9, 0), 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // The target carries a time of noon, which must not leak into the result: the cases expect
        // the item's own times on that date.
        const TAgendaPeriod offered = AgendaDropTimes(wed + 0.5, c.Start, c.End);
        // The times are sums of fractions, so they are compared with a tolerance. 1e-9 of a day is
        // less than a tenth of a millisecond.
        EXPECT_NEAR(offered.Start, c.Offered.Start, 1e-9);
        EXPECT_NEAR(offered.End, c.Offered.End, 1e-9);
        const TAgendaPeriod stored = AgendaMovedPeriod(offered, c.Start, c.End);
        EXPECT_NEAR(stored.Start, c.Stored.Start, 1e-9);
        EXPECT_NEAR(stored.End, c.Stored.End, 1e-9);
    }
}

TEST(AgendaRulesTest, MenuChoices)
{
    struct DeleteCase
    {
        int Count;
        bool Cancelled, Invitees;
        int Expected;
    };
    // The cancelled and invitee flags matter for exactly one item, and cancelled wins when both
    // are set. With two items or none the general text 802 is used whatever the flags say.
    const DeleteCase deletes[] = {
        {1, true, false, 6195}, {1, true, true, 6195}, {1, false, true, 949},
        {1, false, false, 802}, {2, true, true, 802},  {0, false, true, 802},
    };
    for (const DeleteCase &c : deletes)
        EXPECT_EQ(AgendaDeleteTextID(c.Count, c.Cancelled, c.Invitees), c.Expected)
            << c.Count << c.Cancelled << c.Invitees;
    // From 0 upwards the entry is the completion divided by 25, rounded down, plus 1: 74 gives 2 +
    // 1 = 3 and 75 gives 3 + 1 = 4. Negative values need their own branch to entry 0, because -7 /
    // 25 is 0 in integer division and would give entry 1.
    const std::pair<int, int> completions[] = {{-1, 0}, {0, 1},  {24, 1}, {25, 2},  {30, 2},
                                               {74, 3}, {75, 4}, {99, 4}, {100, 5}, {-7, 0}};
    for (const auto &[completion, entry] : completions)
        EXPECT_EQ(AgendaCompletionEntry(completion), entry) << completion;
}

TEST(AgendaRulesTest, NewItemsAndTicks)
{
    // The chosen date wins over today, and the time of day is cut off in both. A chosen date of 0
    // counts as none.
    EXPECT_EQ(AgendaNewItemDate(Wed + 0.4, Mon + 0.7), Wed);
    EXPECT_EQ(AgendaNewItemDate(0, Mon + 0.7), Mon) << "nothing chosen yet: today";
    // The seven entries run from the highest priority to the lowest, 3 down to -3, with 0 in the
    // middle at position 3.
    for (int position = 0; position < 7; ++position)
        EXPECT_EQ(AgendaPriorityOfEntry(position), 3 - position);
    EXPECT_EQ(AgendaPriorityOfEntry(2), 1) << "the third entry from the top";
    EXPECT_EQ(AgendaCheckedCompletion(true), 100);
    // Unticking goes back to -1, which the menu shows as entry 0, and not to 0 percent, which is
    // entry 1.
    EXPECT_EQ(AgendaCheckedCompletion(false), -1);
    struct Case
    {
        bool Checked, ToDo;
        int Days;
        bool Expected;
    };
    // An item is purged at once when it is ticked, is a to-do and the number of days is exactly 0.
    // Both 3 and -1 leave it in place.
    const Case purges[] = {{true, true, 0, true},
                           {true, true, 3, false},
                           {true, false, 0, false},
                           {false, true, 0, false},
                           {true, true, -1, false}};
    for (const Case &c : purges)
        EXPECT_EQ(AgendaPurgeAfterCheck(c.Checked, c.ToDo, c.Days), c.Expected)
            << c.Checked << c.ToDo << c.Days;
}

// The starting point for the menu and action tests, which copy it and change single facts.
// Altering a value here shifts the meaning of nearly all their cases.
TAgendaSelectionFacts oneWritableEvent()
{
    TAgendaSelectionFacts f;
    f.ListFocused = true;
    f.SelectedCount = 1;
    f.EditableCount = 1;
    f.HasFocused = true;
    return f;
}

TEST(AgendaRulesTest, RowMenu)
{
    TAgendaSelectionFacts cancelled = oneWritableEvent();
    cancelled.OrganizerCancelled = true;
    cancelled.HasActiveInvitees = true;
    TAgendaSelectionFacts meeting = oneWritableEvent();
    meeting.HasActiveInvitees = true;
    // Keeps the invitee flag of the meeting, so the expected 802 also shows that this flag is
    // disregarded for several rows.
    TAgendaSelectionFacts many = meeting;
    many.SelectedCount = 16;
    many.EditableCount = 16;
    TAgendaSelectionFacts readOnly = oneWritableEvent();
    readOnly.FocusedReadOnly = true;
    TAgendaSelectionFacts nothing;
    TAgendaSelectionFacts onlyNotes = oneWritableEvent();
    onlyNotes.ToDosEnabled = false;
    // Copied from onlyNotes, so to-dos are already off and this turns off both.
    TAgendaSelectionFacts neither = onlyNotes;
    neither.NotesEnabled = false;

    struct Case
    {
        const char *Name;
        TAgendaSelectionFacts F;
        TAgendaMenuState Expected;
    };
    // The first value is the text id that follows the same choice as AgendaDeleteTextID. Comparing
    // a line with the "one event" line shows what its fact changes: read-only, for example, clears
    // just the fourth value.
    const Case cases[] = {
        {"one event", oneWritableEvent(), {802, true, true, true, true, true, true, true}},
        {"cancelled by its organiser", cancelled, {6195, true, true, true, true, true, true, true}},
        {"meeting with invitees", meeting, {949, true, true, true, true, true, true, true}},
        {"sixteen rows", many, {802, true, false, true, false, false, true, true}},
        {"read-only", readOnly, {802, true, true, false, true, true, true, true}},
        {"nothing selected", nothing, {802, true, false, false, false, false, true, false}},
        {"to-dos off", onlyNotes, {802, false, true, true, true, true, true, true}},
        {"to-dos and notes off", neither, {802, false, true, true, true, true, false, false}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AgendaMenuState(c.F), c.Expected) << c.Name;
}

TEST(AgendaRulesTest, Actions)
{
    TAgendaSelectionFacts unfocused = oneWritableEvent();
    unfocused.ListFocused = false;
    TAgendaSelectionFacts mixedMultiUser = oneWritableEvent();
    // Two of three selected items are editable. With several users that is enough to disable
    // deleting; the single-user copy has the same counts and may delete.
    mixedMultiUser.SelectedCount = 3;
    mixedMultiUser.EditableCount = 2;
    mixedMultiUser.MultiUser = true;
    TAgendaSelectionFacts mixedSingleUser = mixedMultiUser;
    mixedSingleUser.MultiUser = false;
    TAgendaSelectionFacts toDo = oneWritableEvent();
    toDo.FocusedToDo = true;
    toDo.ClipboardHasItems = true;
    // Three read-only variants: by the item's own flag, by another user's rights, and by both.
    // They differ in the read-only action: its own flag leaves it enabled and checked, another
    // user's rights alone hide it, and both together show it checked but disabled.
    TAgendaSelectionFacts ownFlag = oneWritableEvent();
    ownFlag.FocusedReadOnly = true;
    ownFlag.FocusedStatusReadOnly = true;
    TAgendaSelectionFacts otherUser = oneWritableEvent();
    otherUser.FocusedReadOnly = true;
    otherUser.FocusedNetworkReadOnly = true;
    TAgendaSelectionFacts both = ownFlag;
    both.FocusedNetworkReadOnly = true;
    TAgendaSelectionFacts privateItem = oneWritableEvent();
    privateItem.FocusedPrivate = true;
    privateItem.ToDosEnabled = false;

    // Passes its thirteen flags on in the member order of TAgendaActionState. They are all bool,
    // so the compiler does not notice two swapped arguments; keep both lists in the same order.
    auto state = [](bool copy, bool del, bool paste, bool all, bool mail, bool sched, bool roVis, bool roEn,
                    bool roChk, bool accEn, bool accChk, bool todoVis, bool todoEn) {
        return TAgendaActionState{copy, del,   paste, all,    mail,    sched, roVis,
                                  roEn, roChk, accEn, accChk, todoVis, todoEn};
    };
    struct Case
    {
        const char *Name;
        TAgendaSelectionFacts F;
        TAgendaActionState Expected;
    };
    // Losing the list focus clears the first six flags and accEn, while the read-only and to-do
    // flags stay as they were. With no facts at all the to-do action remains visible but disabled.
    const Case cases[] = {
        {"one writable event", oneWritableEvent(),
         state(true, true, false, true, true, false, true, true, false, true, false, true, true)},
        {"list without the focus", unfocused,
         state(false, false, false, false, false, false, true, true, false, false, false, true, true)},
        {"multi-user, one read-only among three", mixedMultiUser,
         state(true, false, false, true, true, false, true, true, false, true, false, true, true)},
        {"single user, one read-only among three", mixedSingleUser,
         state(true, true, false, true, true, false, true, true, false, true, false, true, true)},
        {"a to-do, items on the clipboard", toDo,
         state(true, true, true, true, true, true, true, true, false, true, false, true, true)},
        {"read-only by its own flag", ownFlag,
         state(true, true, false, true, true, false, true, true, true, false, false, true, true)},
        {"read-only through another user's rights", otherUser,
         state(true, true, false, true, true, false, false, false, false, false, false, true, true)},
        {"both", both,
         state(true, true, false, true, true, false, true, false, true, false, false, true, true)},
        {"private, to-dos off", privateItem,
         state(true, true, false, true, true, false, true, true, false, true, true, false, false)},
        {"nothing", TAgendaSelectionFacts(),
         state(false, false, false, false, false, false, false, false, false, false, false, true, false)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AgendaActionState(c.F), c.Expected) << c.Name;
}

TEST(AgendaRulesTest, EditingAndClicks)
{
    const TAgendaRows rows = smallRows();
    EXPECT_TRUE(AgendaCheckAllowed(false, false));
    EXPECT_FALSE(AgendaCheckAllowed(false, true));
    EXPECT_TRUE(AgendaCheckAllowed(true, true)) << "a rebuild sets the boxes of read-only items too";

    struct RenameCase
    {
        int Row, Column;
        bool ReadOnly, Expected;
    };
    // Renaming needs an item row, column 1 and a writable item. Row 0 is a day, row 3 a spacer and
    // row -1 no row, and they are refused even with the right column.
    const RenameCase renames[] = {{1, 1, false, true},  {1, 0, false, false}, {1, 1, true, false},
                                  {0, 1, false, false}, {3, 1, false, false}, {-1, 1, false, false}};
    for (const RenameCase &c : renames)
        EXPECT_EQ(AgendaRenameAllowed(rows, c.Row, c.Column, c.ReadOnly), c.Expected)
            << c.Row << " " << c.Column;
    EXPECT_TRUE(AgendaTypingStartsRename(QLatin1Char('a'), true));
    // The exclamation mark directly follows the blank in the character table, so this pair pins
    // the lower limit: a blank does not start a rename, the next character does.
    EXPECT_TRUE(AgendaTypingStartsRename(QLatin1Char('!'), true));
    EXPECT_FALSE(AgendaTypingStartsRename(QLatin1Char(' '), true));
    EXPECT_FALSE(AgendaTypingStartsRename(QLatin1Char('a'), false));

    EXPECT_TRUE(AgendaPassSelection(false, 1, true));
    EXPECT_FALSE(AgendaPassSelection(true, 1, true));
    EXPECT_FALSE(AgendaPassSelection(false, 0, true));
    EXPECT_FALSE(AgendaPassSelection(false, 2, false));

    struct ClickCase
    {
        const char *Name;
        int Row;
        bool Alt, TitleLink, DayLink;
        TAgendaClick Expected;
    };
    // Alt is decided first, so it goes to the item even over a link and suppresses the caption
    // link on a day row. Without Alt the row kind picks the flag that counts, which is why a set
    // DayLink has no effect on a spacer or below the rows.
    const ClickCase clicks[] = {
        {"Alt on an item", 1, true, true, false, aclGoToItem},
        {"Alt on a day", 0, true, false, true, aclNone},
        {"a link in a title", 2, false, true, false, aclOpenLink},
        {"a title without a link", 2, false, false, false, aclNone},
        {"a day's caption", 4, false, false, true, aclOpenDay},
        {"a day row elsewhere", 4, false, false, false, aclNone},
        {"a spacer", 3, false, false, true, aclNone},
        {"below the rows", -1, false, false, true, aclNone},
    };
    for (const ClickCase &c : clicks)
        EXPECT_EQ(AgendaClick(rows, c.Row, c.Alt, c.TitleLink, c.DayLink), c.Expected) << c.Name;
}

// Compares the bounds loaded last with the LoadFrom and LoadTo of the new range, here Wed and Wed
// + 3. A difference in the end alone is enough to reload. Bounds of 0 mean that nothing was loaded
// yet and do not count as a move.
TEST(AgendaRulesTest, ReloadWhenTheRangeMoves)
{
    const TAgendaRange range = todayRange(Wed, 3);
    EXPECT_FALSE(AgendaRangeMoved(0, 0, range)) << "nothing merged yet";
    EXPECT_FALSE(AgendaRangeMoved(Wed, Wed + 3, range));
    EXPECT_TRUE(AgendaRangeMoved(Wed - 1, Wed + 2, range)) << "a new day";
    EXPECT_TRUE(AgendaRangeMoved(Wed, Wed + 4, range)) << "fewer days ahead";
}

// Supplies the texts and the locale that the caption functions draw on. The expected strings in
// these tests combine both, so a changed text or locale has to be followed there.
class AgendaTextsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Static, because a QTemporaryDir deletes its directory when it is destroyed; a plain
        // local would take it away as soon as this function returned, before the tests run.
        static QTemporaryDir dir;
        activateCalendarTestLanguage(dir,
                                     "803=Today\n887=&All day\n2203=All-day\n2204=yesterday\n"
                                     "3257=Nothing planned for %d days.\n1053=event|events\n1972=Stored.\n"
                                     "1973=Created:\n");
    }
    // The default locale applies to the whole process. English is needed for day names such as
    // "Thursday", and TearDown switches to the C locale so that other tests do not inherit this
    // one.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

// Times are clipped to the day shown: an item running past midnight ends at 23:59 on its first day
// and starts at 0:00 on its second. The side bar prints the start alone.
TEST_F(AgendaTextsTest, TimeColumn)
{
    const QString hm = QStringLiteral("H:mm");
    const TAgendaTimeFacts overnight{false, false, at(2024, 3, 6, 22), at(2024, 3, 7, 2)};
    const TAgendaTimeFacts allDay{true, false, Wed, Wed + 1};
    const TAgendaTimeFacts openToDo{false, true, at(2024, 3, 6, 9), 0};
    const TAgendaTimeFacts toDo{false, true, at(2024, 3, 6, 9), at(2024, 3, 6, 9, 45)};
    struct Case
    {
        const char *Name;
        TAgendaTimeFacts Item;
        TDateTime Day;
        bool SideBar;
        int ShowTimesType;
        QString Expected;
    };
    // ShowTimesType 1 leaves out the end and 2 the start; since the side bar has just the start,
    // type 2 leaves it empty. All-day items take a different text in the two views, and the side
    // bar's one loses its "&" marker. A to-do whose end is 0 gets no dash.
    const Case cases[] = {
        {"first day", overnight, Wed, false, 0, QStringLiteral("22:00–23:59")},
        {"second day", overnight, Wed + 1, false, 0, QStringLiteral("0:00–2:00")},
        {"side bar, first day", overnight, Wed, true, 0, QStringLiteral("22:00")},
        {"side bar, second day", overnight, Wed + 1, true, 0, QStringLiteral("0:00")},
        {"no end", overnight, Wed, false, 1, QStringLiteral("22:00")},
        {"no start", overnight, Wed, false, 2, QStringLiteral("–23:59")},
        {"no start, side bar", overnight, Wed, true, 2, QString()},
        {"all day", allDay, Wed, false, 0, QStringLiteral("All-day")},
        {"all day, side bar", allDay, Wed, true, 0, QStringLiteral("All day")},
        {"to-do without an end", openToDo, Wed, false, 0, QStringLiteral("9:00")},
        {"to-do with an end", toDo, Wed, false, 0, QStringLiteral("9:00–9:45")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AgendaTimeText(c.Item, c.Day, c.SideBar, c.ShowTimesType, hm), c.Expected) << c.Name;
}

TEST_F(AgendaTextsTest, Captions)
{
    const QString dmy = QStringLiteral("dd/MM/yyyy");
    // Both arguments may carry a time of day; whole dates are compared, so Wed + 0.9 is still
    // today.
    EXPECT_EQ(AgendaDayName(Wed - 1, Wed + 0.3), QStringLiteral("yesterday"));
    EXPECT_EQ(AgendaDayName(Wed + 0.9, Wed), QStringLiteral("Today"));
    EXPECT_EQ(AgendaDayName(Wed + 1, Wed), QStringLiteral("Thursday"));
    EXPECT_EQ(AgendaDayName(Wed - 2, Wed), QStringLiteral("Monday"));
    struct Case
    {
        TDateTime Day;
        QString Expected;
    };
    // Weekday names reach six days ahead. Wed + 7 would again be a Wednesday and could be mistaken
    // for today, so it gets a date, as do days before yesterday. The first letter is raised here:
    // the text "yesterday" becomes "Yesterday".
    const Case cases[] = {
        {Wed - 2, QStringLiteral("04/03/2024")}, {Wed - 1, QStringLiteral("Yesterday")},
        {Wed, QStringLiteral("Today")},          {Wed + 6, QStringLiteral("Tuesday")},
        {Wed + 7, QStringLiteral("13/03/2024")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AgendaSideBarCaption(c.Day, Wed, dmy), c.Expected) << c.Day;
    EXPECT_EQ(AgendaEmptyText(7), QStringLiteral("Nothing planned for 7 days."));
}

TEST_F(AgendaTextsTest, SavedAsNotesOrToDos)
{
    EXPECT_FALSE(AgendaSaveSilently(1)) << "one item opens its editor";
    EXPECT_TRUE(AgendaSaveSilently(3));
    EXPECT_EQ(AgendaSavedMessage(0), QString());
    EXPECT_EQ(AgendaSavedMessage(1), QString());
    // The message joins the two stored texts with a line break and adds the count with the plural
    // from "event|events". For one item it is empty, as that one opens its editor instead.
    EXPECT_EQ(AgendaSavedMessage(3), QStringLiteral("Stored.\nCreated: 3 events"));
}

TEST(AgendaRulesTest, FontAndTextOffset)
{
    // The smaller size needs both flags; with either one off, 10 stays 10.
    EXPECT_EQ(AgendaFontSize(true, true, 10), 8);
    EXPECT_EQ(AgendaFontSize(true, false, 10), 10);
    EXPECT_EQ(AgendaFontSize(false, true, 10), 10) << "the Today view keeps the UI's size";
    // Half of the height left over, rounded down: (21 - 14) / 2 gives 3, and (22 - 14) / 2 gives
    // 4.
    EXPECT_EQ(AgendaTopMargin(20, 14), 3);
    EXPECT_EQ(AgendaTopMargin(21, 14), 3);
    EXPECT_EQ(AgendaTopMargin(22, 14), 4);
}

TEST(AgendaRulesTest, NextAppointmentArrow)
{
    const TDateTime now = at(2024, 3, 6, 12);
    struct Case
    {
        const char *Name;
        bool AllDay;
        TDateTime End;
        int Completion;
        bool Expected;
    };
    // An item ending exactly now still qualifies, unlike in the side bar filter, where it already
    // counts as ended. Completion excludes it at 100, while -1, 0 and 50 do not.
    const Case cases[] = {
        {"coming", false, now + 0.1, -1, true},  {"ends now", false, now, 0, true},
        {"over", false, now - 0.01, -1, false},  {"completed", false, now + 0.1, 100, false},
        {"all day", true, now + 0.5, -1, false}, {"half done", false, now + 0.1, 50, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AgendaArrowEligible(c.AllDay, c.End, c.Completion, now), c.Expected) << c.Name;
}

} // namespace
