/*
 * Checks the rules behind the field frame and the date reminder as plain functions on values, with
 * no window or database. The field rules take a list of rows, each with an id, a parent id that is
 * 0 for a top-level row, a caption and a shown flag, and they answer with indexes into that list
 * rather than ids. The date rules work on fixed dates, so their results do not depend on the day
 * the tests run.
 */
#include "modules/contacts/dialogs/field_frame_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Rows = std::vector<TFieldFrameRow>;

// Phones: two shown, one hidden; an address with two parts; a hidden second address with one.
const Rows fieldFrameRulesSample = {
    {1, 0, "Phone", true},     {2, 0, "Mobile", true},     {3, 0, "Fax", false},   {10, 0, "Home", true},
    {11, 10, QString(), true}, {12, 10, QString(), false}, {20, 0, "Work", false}, {21, 20, QString(), true},
};

TEST(FieldFrameRules, LaysOutShownRowsWithTheirShownSubRows)
{
    struct Case
    {
        const char *name;
        Rows rows;
        // Indexes into rows, top to bottom. A sub-row follows its parent wherever it stands in the
        // list, and is left out when the parent is hidden or missing.
        std::vector<int> order;
        int visible;
    };
    // In the sample, index 5 is hidden itself and index 7 is shown but belongs to the hidden Work
    // row, so 0, 1, 3 and 4 remain. The count is 3 because the sub-row at index 4 is not counted.
    const std::vector<Case> cases = {
        {"sample", fieldFrameRulesSample, {0, 1, 3, 4}, 3},
        {"sub-row listed before its parent", {{5, 1, QString(), true}, {1, 0, "A", true}}, {1, 0}, 1},
        {"sub-row of a missing parent", {{5, 9, QString(), true}, {1, 0, "A", true}}, {1}, 1},
        {"nothing shown", {{1, 0, "A", false}}, {}, 0},
        {"empty", {}, {}, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FieldFrameLayoutOrder(c.rows), c.order) << c.name;
        EXPECT_EQ(FieldFrameVisibleCount(c.rows), c.visible) << c.name;
        // Asking about one row must agree with the full order, for the rows left out as well.
        for (size_t i = 0; i < c.rows.size(); ++i) {
            const bool laidOut = std::find(c.order.begin(), c.order.end(), int(i)) != c.order.end();
            EXPECT_EQ(FieldFrameRowLaidOut(c.rows, int(i)), laidOut) << c.name << " row " << i;
        }
    }
}

TEST(FieldFrameRules, RemoveButtonsOnlyWhileAnotherTopLevelRowStays)
{
    const Rows one = {{1, 0, "Phone", true}, {2, 0, "Fax", false}};
    // The third row is a shown sub-row of the first; it neither counts as another row nor gets a
    // button of its own.
    const Rows two = {{1, 0, "Phone", true}, {2, 0, "Fax", true}, {3, 1, QString(), true}};
    EXPECT_FALSE(FieldFrameRemoveButtonShown(one, 0, false)) << "the last shown row";
    EXPECT_TRUE(FieldFrameRemoveButtonShown(two, 0, false));
    EXPECT_TRUE(FieldFrameRemoveButtonShown(two, 1, false));
    EXPECT_FALSE(FieldFrameRemoveButtonShown(two, 2, false)) << "a sub-row goes with its parent";
    EXPECT_FALSE(FieldFrameRemoveButtonShown(two, 0, true)) << "NoRemove";
}

TEST(FieldFrameRules, CaptionListOffersHiddenTopLevelRowsAndTheOwnOne)
{
    // Row 0 gets itself plus the hidden Fax and Work at 2 and 6. The sub-rows at 5 and 7 are never
    // offered, and the entries keep the order of the list.
    EXPECT_EQ(FieldFrameCaptionEntries(fieldFrameRulesSample, 0), (std::vector<int>{0, 2, 6}));
    EXPECT_EQ(FieldFrameCaptionEntries(fieldFrameRulesSample, 3), (std::vector<int>{2, 3, 6}));
    EXPECT_EQ(FieldFrameCaptionColumnWidth({1, 0, "Phone", true}, 150), 150);
    EXPECT_EQ(FieldFrameCaptionColumnWidth({11, 10, QString(), true}, 150), 150) << "lines up with parent";
    // A top-level row without a caption gives up the whole column, while a sub-row without one
    // keeps it.
    EXPECT_EQ(FieldFrameCaptionColumnWidth({30, 0, QString(), true}, 150), 0) << "the notes row";
}

TEST(FieldFrameRules, AddStripAndTheRowItBringsBack)
{
    struct Case
    {
        const char *name;
        Rows rows;
        bool canAddNew;
        bool strip;
        // The index of the first hidden top-level row, or -1 when there is none. The strip can
        // still show with -1 if the owner can add new fields.
        int firstHidden;
    };
    const std::vector<Case> cases = {
        {"hidden phone", fieldFrameRulesSample, false, true, 2},
        {"all shown, no owner", {{1, 0, "A", true}, {2, 0, "B", true}}, false, false, -1},
        {"all shown, owner adds", {{1, 0, "A", true}}, true, true, -1},
        // A hidden part of a shown address is no row the add button could bring back.
        {"only a sub-row hidden", {{1, 0, "A", true}, {2, 1, QString(), false}}, false, false, -1},
        {"sub-rows all shown", {{1, 0, "A", true}, {2, 1, QString(), true}}, false, false, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FieldFrameAddStripShown(c.rows, c.canAddNew), c.strip) << c.name;
        EXPECT_EQ(FieldFrameFirstHiddenRow(c.rows), c.firstHidden) << c.name;
    }
}

TEST(DateFieldRules, DaysBeforeTheFirstAnniversaryNotBeforeTheShowTime)
{
    struct Case
    {
        const char *name;
        TDateTime date, time;
        int days;
    };
    // From 30 December 2025 the next 3 January is in 2026, which gives 4 days. In 2027 the 29
    // February date counts as the 28th, 7 days after the 21st. The time of day is dropped, so
    // 15:00 on 8 March still gives 7, and a date or show time of 0 gives 0.
    const std::vector<Case> cases = {
        {"7 days before this year's", qrvl::EncodeDate(1980, 3, 15), qrvl::EncodeDate(2026, 3, 8), 7},
        {"show time in the afternoon", qrvl::EncodeDate(1980, 3, 15),
         qrvl::EncodeDate(2026, 3, 8) + qrvl::EncodeTime(15, 0), 7},
        {"on the day", qrvl::EncodeDate(1980, 3, 15), qrvl::EncodeDate(2026, 3, 15), 0},
        {"across the new year", qrvl::EncodeDate(1975, 1, 3), qrvl::EncodeDate(2025, 12, 30), 4},
        {"no year", qrvl::EncodeDate(1900, 6, 1), qrvl::EncodeDate(2026, 5, 31), 1},
        {"29 February in a common year", qrvl::EncodeDate(1984, 2, 29), qrvl::EncodeDate(2027, 2, 21), 7},
        {"no reminder", qrvl::EncodeDate(1980, 3, 15), 0, 0},
        {"no date", 0, qrvl::EncodeDate(2026, 3, 8), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DateReminderDaysBefore(c.date, c.time), c.days) << c.name;
}

TEST(DateFieldRules, StoreStepRewritesOnlyWhatChanged)
{
    const TDateTime date = qrvl::EncodeDate(1980, 3, 15);
    const TDateTime other = qrvl::EncodeDate(1981, 3, 15);
    const TDateTime loaded = qrvl::EncodeDate(2026, 3, 8);
    struct Case
    {
        const char *name;
        bool on;
        TDateTime date;
        int days;
        TDateTime time;
        bool setTime;
        TDateTime newTime;
        bool onlyIfModified;
    };
    // A changed date or day count turns OnlyIfModified off, so the rows are written in any case. A
    // show time of 0 means no reminder was loaded, so switching the box on has to set the time
    // even though date and days are the same.
    const std::vector<Case> cases = {
        {"unchanged", true, date, 7, loaded, false, 0, true},
        {"days changed", true, date, 3, loaded, true, date, false},
        {"date changed", true, other, 7, loaded, true, other, false},
        {"box newly on", true, date, 7, 0, true, date, true},
        {"box off", false, date, 7, loaded, true, 0, true},
    };
    for (const Case &c : cases) {
        // The fourth and fifth arguments are the loaded state, always date and 7 days; the first
        // three are what the controls say now.
        const TDateReminderStore step = DateReminderStoreStep(c.on, c.date, c.days, date, 7, c.time);
        EXPECT_EQ(step.SetTime, c.setTime) << c.name;
        // NewTime has a meaning only when SetTime is on. It is then the contact's date, not a show
        // time, or 0 to drop the reminder.
        if (c.setTime)
            EXPECT_EQ(step.NewTime, c.newTime) << c.name;
        EXPECT_EQ(step.OnlyIfModified, c.onlyIfModified) << c.name;
    }
}

} // namespace
