/*
 * Checks the rules for editing events directly in the cells of a table. Field numbers choose the
 * editor and decide whether a cell may open, TableEditApply then stores the editor's value in a
 * copy of the item, and helpers convert between shown and stored end times. A second group covers
 * the row for adding an event, from idle to active to stored or dropped, and the last test covers
 * what a double click does. Items, rows and clock values are passed in, so no test depends on the
 * real time.
 */
#include "modules/calendar/core/table_edit_rules.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace CalendarView;

namespace {

// The time of day defaults to midnight, which in these rules stands for a day picked without a
// time.
TDateTime tableEditTestAt(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return qrvl::EncodeDate(y, m, d) + qrvl::EncodeTime(h, min, s);
}

// Equal to the millisecond: stored times are compared as the database keeps them.
void tableEditExpectTime(TDateTime Actual, TDateTime Expected, const char *Name)
{
    // A day has 86400000 milliseconds. Sums such as start plus duration differ in the last bits of
    // the day fraction, so a plain comparison could fail for equal times.
    EXPECT_EQ(std::llround(Actual * 86400000.0), std::llround(Expected * 86400000.0)) << Name;
}

TEST(TableEditRulesTest, EditorsAndWhereTheyOpen)
{
    const struct
    {
        // Field 210 has no editor and yet may be entered, as the next table shows. 201 and 299
        // stand for numbers outside the editable fields, below and above them.
        int Field;
        TTableEditor Editor;
    } editors[] = {{202, tedPriority}, {203, tedCategory},   {204, tedDateTime}, {205, tedDateTime},
                   {206, tedTagText},  {207, tedCompletion}, {210, tedNone},     {211, tedText},
                   {218, tedText},     {201, tedNone},       {299, tedNone}};
    for (const auto &e : editors)
        EXPECT_EQ(TableEditEditor(e.Field), e.Editor) << e.Field;

    const struct
    {
        const char *Name;
        int Field;
        int RowKind;
        bool ReadOnly;
        // The read-only flag protects existing events and is ignored on the add-new row, where
        // there is no event yet. Section and spacer rows refuse even a field that is editable
        // elsewhere.
        bool Allowed;
    } cases[] = {
        {"writable event title", 206, TableRowItem, false, true},
        {"read-only event title", 206, TableRowItem, true, false},
        {"status passes without an editor", 210, TableRowItem, false, true},
        {"field without editor", 299, TableRowItem, false, false},
        {"idle add-new row", 204, TableRowAddNewIdle, false, true},
        {"active add-new row over a read-only flag", 205, TableRowAddNewActive, true, true},
        {"first section row", 206, TableRowSectionFirst, false, false},
        {"last section row", 206, TableRowSectionLast, false, false},
        {"spacer row", 206, TableRowSpacer, false, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TableEditAllowed(c.Field, c.RowKind, c.ReadOnly), c.Allowed) << c.Name;

    // The two loops together cover the nine known fields. The question comes up for start, end,
    // title and location, and not for priority, category, completion, status and tags.
    for (int field : {202, 203, 207, 210, 218})
        EXPECT_FALSE(TableEditAsksInvite(field)) << field;
    for (int field : {204, 205, 206, 211})
        EXPECT_TRUE(TableEditAsksInvite(field)) << field;
}

TEST(TableEditRulesTest, NextTenMinutes)
{
    // The time goes up to the next full ten minutes, and one second past is enough: 10:00:01 gives
    // 10:10. A time already on a boundary has to stay, although its day fraction is not exact;
    // rounding up without a tolerance could turn 10:10 into 10:20.
    const struct
    {
        const char *Name;
        TDateTime Now;
        TDateTime Expected;
    } cases[] = {
        {"10:04 goes to 10:10", tableEditTestAt(2026, 5, 14, 10, 4), tableEditTestAt(2026, 5, 14, 10, 10)},
        {"10:05 goes to 10:10", tableEditTestAt(2026, 5, 14, 10, 5), tableEditTestAt(2026, 5, 14, 10, 10)},
        {"10:00:01 goes to 10:10", tableEditTestAt(2026, 5, 14, 10, 0, 1),
         tableEditTestAt(2026, 5, 14, 10, 10)},
        // Both boundaries on either parity stay: no halves-to-even jump of ten minutes.
        {"10:00 stays", tableEditTestAt(2026, 5, 14, 10, 0), tableEditTestAt(2026, 5, 14, 10, 0)},
        {"10:10 stays", tableEditTestAt(2026, 5, 14, 10, 10), tableEditTestAt(2026, 5, 14, 10, 10)},
        {"23:55 crosses midnight", tableEditTestAt(2026, 5, 14, 23, 55), tableEditTestAt(2026, 5, 15)},
    };
    for (const auto &c : cases)
        tableEditExpectTime(TableEditNextTenMinutes(c.Now), c.Expected, c.Name);
}

TEST(TableEditRulesTest, EndShownAndStored)
{
    // The stored end is exclusive. An event that lasts through 15 May ends at midnight of 16 May,
    // and the editor shows that as 15 May.
    const TDateTime may15 = tableEditTestAt(2026, 5, 15);
    const TDateTime may16 = tableEditTestAt(2026, 5, 16);
    const struct
    {
        const char *Name;
        TDateTime Picked;
        // Picked without a time, 15 May is stored as the following midnight. The offset of 1e-10
        // days is about 9 microseconds, so it is still taken as midnight, while a full second is
        // not. An end of 0 must stay 0 and not become day 1.
        TDateTime Stored;
    } stored[] = {
        {"a day without time includes the whole day", may15, may16},
        {"a time stays", tableEditTestAt(2026, 5, 15, 14, 30), tableEditTestAt(2026, 5, 15, 14, 30)},
        {"a hair off midnight counts as midnight", may15 + 1e-10, may16},
        {"one second after midnight is a time", tableEditTestAt(2026, 5, 15, 0, 0, 1),
         tableEditTestAt(2026, 5, 15, 0, 0, 1)},
        {"an empty end stays empty", 0, 0},
    };
    for (const auto &c : stored) {
        tableEditExpectTime(TableEditEndStored(c.Picked), c.Stored, c.Name);
        // What is stored shows again as what was picked.
        tableEditExpectTime(TableEditEndShown(TableEditEndStored(c.Picked)), c.Picked, c.Name);
    }
    tableEditExpectTime(TableEditEndShown(may16), may15, "an all-day end shows its last day");
    // The lowest end is the start's day at midnight and not 09:45. Otherwise the start day could
    // not be picked without a time, although that choice means the whole day.
    EXPECT_EQ(TableEditEndLowest(tableEditTestAt(2026, 5, 15, 9, 45)), may15);
}

TEST(TableEditRulesTest, ApplyStoresEachField)
{
    // The starting values differ from those set below, so a field that is not written, or is
    // written by mistake, shows up in the comparison.
    TTableEditItem item;
    item.Priority = 1;
    item.CategoryID = 7;
    item.Start = tableEditTestAt(2026, 5, 14, 9, 0);
    item.End = tableEditTestAt(2026, 5, 14, 10, 30);
    item.TitleHTML = QStringLiteral("Old");
    item.Completion = 100;
    item.Location = QStringLiteral("Here");
    item.Tags = QStringLiteral("a");
    // The length is measured before any edit and handed in, just as the editor takes it on
    // opening.
    const TDateTime duration = item.End - item.Start;

    struct Case
    {
        const char *Name;
        int Field;
        QVariant Value;
        TTableEditItem Expected;
        bool Changed;
    };
    // Returns a copy of the item with one change made to it. As whole items are compared, each
    // case also proves that the other fields stayed as they were.
    auto with = [&](auto Set) {
        TTableEditItem e = item;
        Set(e);
        return e;
    };
    // The value must have the type that the field expects. Text "2" is refused for the priority
    // although a QVariant could convert it, so a check for mere convertibility would let this case
    // through. Category -1 is the editor's answer for none and is stored as 0.
    const Case cases[] = {
        {"priority", 202, 2, with([](TTableEditItem &e) { e.Priority = 2; }), true},
        {"category chosen", 203, 12, with([](TTableEditItem &e) { e.CategoryID = 12; }), true},
        {"no category clears it", 203, -1, with([](TTableEditItem &e) { e.CategoryID = 0; }), true},
        {"title", 206, QStringLiteral("<b>New</b>"),
         with([](TTableEditItem &e) { e.TitleHTML = QStringLiteral("<b>New</b>"); }), true},
        {"location", 211, QStringLiteral("There"),
         with([](TTableEditItem &e) { e.Location = QStringLiteral("There"); }), true},
        {"tags", 218, QStringLiteral("a, b"),
         with([](TTableEditItem &e) { e.Tags = QStringLiteral("a, b"); }), true},
        {"completion", 207, 40, with([](TTableEditItem &e) { e.Completion = 40; }), true},
        {"end day without time", 205, tableEditTestAt(2026, 5, 15),
         with([](TTableEditItem &e) { e.End = tableEditTestAt(2026, 5, 16); }), true},
        {"text for the priority changes nothing", 202, QStringLiteral("2"), item, false},
        {"number for the title changes nothing", 206, 5, item, false},
        {"status field stores nothing", 210, 1, item, false},
    };
    for (const Case &c : cases) {
        // Each case starts from the same untouched item, so their order does not matter.
        const TTableEditResult r = TableEditApply(item, c.Field, c.Value, duration);
        EXPECT_EQ(r.Changed, c.Changed) << c.Name;
        EXPECT_EQ(r.Item, c.Expected) << c.Name;
    }

    // A start edit keeps the 1 h 30 min length taken when the editor opened.
    const TTableEditResult moved = TableEditApply(item, 204, tableEditTestAt(2026, 5, 20, 23, 0), duration);
    ASSERT_TRUE(moved.Changed);
    tableEditExpectTime(moved.Item.Start, tableEditTestAt(2026, 5, 20, 23, 0), "moved start");
    tableEditExpectTime(moved.Item.End, tableEditTestAt(2026, 5, 21, 0, 30), "moved end");
    EXPECT_EQ(std::llround((moved.Item.End - moved.Item.Start) * 1440.0), 90);

    // The row's check box follows a completion edit only.
    const struct
    {
        // Value comes from the editor and Completion is what gets stored. 250 is cut to 100, while
        // -1 passes through. The box is ticked at exactly 100, so 99 leaves it empty.
        int Value;
        int Completion;
        bool Checked;
    } checks[] = {{100, 100, true}, {99, 99, false}, {-1, -1, false}, {250, 100, true}};
    for (const auto &c : checks) {
        const TTableEditResult r = TableEditApply(item, 207, c.Value, duration);
        EXPECT_TRUE(r.CheckStateSet) << c.Value;
        EXPECT_EQ(r.Item.Completion, c.Completion) << c.Value;
        EXPECT_EQ(r.Checked, c.Checked) << c.Value;
    }
    // For other fields the flag stays off, which tells the caller to leave the row's check box
    // alone.
    EXPECT_FALSE(TableEditApply(item, 211, QStringLiteral("x"), duration).CheckStateSet);
}

TEST(TableEditRulesTest, AddNewRow)
{
    // With the clock at 10:04 the proposal starts at the next ten minutes, 10:10, and lasts one
    // hour.
    const TDateTime at1004 = tableEditTestAt(2026, 5, 14, 10, 4);
    const TDateTime templStart = tableEditTestAt(2026, 6, 1, 8, 0);
    const TDateTime templEnd = tableEditTestAt(2026, 6, 1, 9, 0);
    const struct
    {
        const char *Name;
        TTableAddNew Row;
        bool Templated;
        TTableAddNew Expected;
    } cases[] = {
        {"no start proposes 10:10 to 11:10",
         {TableRowAddNewIdle, 0, 0, false},
         false,
         {TableRowAddNewActive, tableEditTestAt(2026, 5, 14, 10, 10), tableEditTestAt(2026, 5, 14, 11, 10),
          false}},
        {"no end proposes too",
         {TableRowAddNewIdle, templStart, 0, false},
         false,
         {TableRowAddNewActive, tableEditTestAt(2026, 5, 14, 10, 10), tableEditTestAt(2026, 5, 14, 11, 10),
          false}},
        {"a template's period stays and counts as modified",
         {TableRowAddNewIdle, templStart, templEnd, false},
         true,
         {TableRowAddNewActive, templStart, templEnd, true}},
        {"an active row stays as typed",
         {TableRowAddNewActive, templStart, templEnd, true},
         false,
         {TableRowAddNewActive, templStart, templEnd, true}},
    };
    for (const auto &c : cases) {
        const TTableAddNew r = TableAddNewActivated(c.Row, at1004, c.Templated);
        EXPECT_EQ(r.RowKind, c.Expected.RowKind) << c.Name;
        EXPECT_EQ(r.Modified, c.Expected.Modified) << c.Name;
        tableEditExpectTime(r.Start, c.Expected.Start, c.Name);
        tableEditExpectTime(r.End, c.Expected.End, c.Name);
    }

    // Of the three combinations checked, only false followed by true holds the commit back.
    EXPECT_TRUE(TableAddNewCommitsAfterEdit(true, true));
    EXPECT_TRUE(TableAddNewCommitsAfterEdit(false, false));
    EXPECT_FALSE(TableAddNewCommitsAfterEdit(false, true));

    // The second argument decides first: if it is false the row just goes back to idle, whatever
    // the first one says. If it is true, the first one chooses between dropping and storing.
    EXPECT_EQ(TableAddNewCommitAction(false, true), tacStore);
    EXPECT_EQ(TableAddNewCommitAction(true, true), tacDrop);
    EXPECT_EQ(TableAddNewCommitAction(false, false), tacToIdle);
    EXPECT_EQ(TableAddNewCommitAction(true, false), tacToIdle);

    const struct
    {
        // Ticking sets 100 whatever was there. Clearing the tick takes back only a full 100, to 0;
        // a partial 40 or the -1 must survive, since the box was not ticked for them.
        bool Checked;
        int Before;
        int After;
    } checks[] = {{true, -1, 100}, {true, 40, 100}, {false, 100, 0}, {false, 40, 40}, {false, -1, -1}};
    for (const auto &c : checks)
        EXPECT_EQ(TableAddNewCompletion(c.Checked, c.Before), c.After) << c.Checked << " " << c.Before;
}

TEST(TableEditRulesTest, DoubleClick)
{
    const struct
    {
        const char *Name;
        int RowKind;
        // Both are millisecond ticks in 32 bits, which wrap round to 0. Last is the remembered
        // earlier click, with 0 for none.
        quint32 Now;
        quint32 Last;
        bool OnCheckBox;
        bool HasItem;
        TTableDblClick Action;
        // True where the double click opens or adds an event, and false for the other actions, so
        // an ignored click does not extend the waiting time.
        bool TakeTick;
    } cases[] = {
        {"event row opens", TableRowItem, 50000, 10000, false, true, tdcEdit, true},
        {"empty place adds", TableRowSpacer, 50000, 10000, false, false, tdcAdd, true},
        {"first double click ever", TableRowItem, 500, 0, false, true, tdcEdit, true},
        {"within a second of a check-box click", TableRowItem, 10900, 10000, false, true, tdcIgnored, false},
        {"exactly a second after", TableRowItem, 11000, 10000, false, true, tdcIgnored, false},
        {"just over a second after", TableRowItem, 11001, 10000, false, true, tdcEdit, true},
        {"across the tick wrap", TableRowItem, 200, 0xFFFFFF00u, false, true, tdcIgnored, false},
        {"on a check box", TableRowItem, 50000, 10000, true, true, tdcIgnored, false},
        {"add-new row starts its timer", TableRowAddNewIdle, 10100, 10000, false, true, tdcAddNewTimer,
         false},
        {"section row toggles", 104, 10100, 10000, false, false, tdcToggleSection, false},
    };
    for (const auto &c : cases) {
        const TTableDblClickResult r = TableDblClickAction(c.RowKind, c.Now, c.Last, c.OnCheckBox, c.HasItem);
        EXPECT_EQ(r.Action, c.Action) << c.Name;
        EXPECT_EQ(r.TakeTick, c.TakeTick) << c.Name;
    }
}

} // namespace
