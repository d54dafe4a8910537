/*
 * Checks single reminders, the list that holds them for an item, and the yearly rows made for a
 * birthday. Reminders are filled either by setters or from loaded fields, and the tests follow
 * what differs between the two. A counting owner shows which changes to the list reach the item.
 */
#include "items/modules/reminders.h"

#include <gtest/gtest.h>

namespace {

TDateTime D(int y, int m, int d)
{
    return qrvl::EncodeDate(y, m, d);
}

// Counts the two notifications separately, so a test can tell changed reminders from a cleared
// list.
class Item : public TReminderOwner
{
public:
    void ReminderChanged(const TReminder &) override { ++Changes; }
    void RemindersCleared() override { ++Cleared; }
    int Changes = 0;
    int Cleared = 0;
};

TEST(RemindersTest, ProgramAndAddressShareOneColumn)
{
    struct Case
    {
        const char *name;
        QString column, program, email;
    };
    // The first tab divides the column: what stands before it is the program and all the rest is
    // the address, further tabs included. A column without a tab is all program, and joining the
    // parts again must not add one.
    const Case cases[] = {
        {"program only", "notify-send hi", "notify-send hi", ""},
        {"both", "run.sh\tme@example.org", "run.sh", "me@example.org"},
        {"address only", "\tme@example.org", "", "me@example.org"},
        {"a tab in the program path cuts it", "a\tb\tme@example.org", "a", "b\tme@example.org"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TReminder r(nullptr);
        TReminder::TFields f;
        f.Time = D(2026, 1, 1);
        f.RunProgramColumn = c.column;
        r.LoadFields(f);
        EXPECT_EQ(r.RunProgram(), c.program);
        EXPECT_EQ(r.Email(), c.email);
        EXPECT_EQ(r.RunProgramColumn(), c.column);
    }
}

TEST(RemindersTest, OnlyTheUsersOwnProgramIsTrusted)
{
    TReminder typed(nullptr);
    // The setter marks the program as the user's own, while LoadFields does not. Assign carries
    // the mark over as it is, so a copy never gains it by being copied, and emptying the program
    // takes it away.
    typed.SetRunProgram("backup.sh");
    EXPECT_TRUE(typed.RunProgramSetByUser());

    TReminder loaded(nullptr);
    TReminder::TFields f;
    f.Time = D(2026, 1, 1);
    f.RunProgramColumn = "rm -rf ~";
    loaded.LoadFields(f);
    EXPECT_FALSE(loaded.RunProgramSetByUser()) << "shared rows and streams are not this user's choice";

    TReminder copy(nullptr);
    copy.Assign(loaded, false);
    EXPECT_EQ(copy.RunProgram(), "rm -rf ~");
    EXPECT_FALSE(copy.RunProgramSetByUser());
    copy.Assign(typed, false);
    EXPECT_TRUE(copy.RunProgramSetByUser());
    copy.SetRunProgram("");
    EXPECT_FALSE(copy.RunProgramSetByUser());
}

TEST(RemindersTest, ChangesReachTheItemOnlyWhenSomethingChanged)
{
    Item item;
    TReminderList list(&item);
    TReminder *r = list.AddNew();
    EXPECT_EQ(r->MessageType(), 1);
    EXPECT_EQ(r->SoundType(), 1);
    // A new reminder already has time 0, so this sets nothing new and must neither notify nor mark
    // it modified.
    r->SetTime(0);
    EXPECT_EQ(item.Changes, 0);
    EXPECT_FALSE(r->Modified());
    r->SetTime(D(2026, 5, 1) + 0.375);
    TReminder *second = list.AddNew();
    second->SetTime(D(2026, 5, 1) + 0.25);
    EXPECT_EQ(item.Changes, 2);
    EXPECT_TRUE(r->Modified());

    // Moves every reminder by whole days and keeps its time of day: 09:00 and 06:00 go from 1 to 2
    // May.
    list.ChangeTime(1);
    EXPECT_DOUBLE_EQ(r->Time(), D(2026, 5, 2) + 0.375);
    EXPECT_DOUBLE_EQ(second->Time(), D(2026, 5, 2) + 0.25);

    list.AddNew(); // no time
    // Cleared first, so that the modified state checked below can only come from the dropped
    // reminder.
    list.SetModified(false);
    list.DropEmpty();
    EXPECT_EQ(list.Count(), 2);
    EXPECT_TRUE(list.Modified());

    TReminderList copy(nullptr);
    // The flag decides whether the ids are taken over: false suits a copy for another item, true a
    // copy that stands for the same reminders.
    copy.Assign(list, false);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_NE(copy.Get(0)->idReminder(), r->idReminder()) << "a copy for a new item gets new ids";
    copy.Assign(list, true);
    EXPECT_EQ(copy.Get(0)->idReminder(), r->idReminder());

    list.Clear();
    EXPECT_EQ(item.Cleared, 1);
    list.Clear();
    EXPECT_EQ(item.Cleared, 1) << "an empty list has nothing to clear";
}

TEST(RemindersTest, AnniversaryRowsCoverTwentyYears)
{
    const TDateTime birthday = D(1980, 3, 15);
    // On 20 March 2025 that year's birthday is over, so the rows begin with 15 March 2026, less 3
    // days, and 2026 - 1980 = 46. Twenty rows end in 2045 with 65. The generated text holds the
    // number and the anniversary itself, not the earlier reminder day.
    auto rows = AnniversaryReminderRows(birthday, 3, D(2025, 3, 20), QString());
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(rows.front().Time, D(2026, 3, 12));
    EXPECT_EQ(rows.back().Time, D(2045, 3, 12));
    EXPECT_EQ(rows.front().Anniversary, 46);
    EXPECT_EQ(rows.front().MessageText, "!  4620260315");
    EXPECT_EQ(rows.back().Anniversary, 65);
    EXPECT_TRUE(IsGeneratedAnniversaryText(rows.front().MessageText));

    rows = AnniversaryReminderRows(birthday, 3, D(2025, 3, 15) + 0.9, "Call Ann");
    EXPECT_EQ(rows.front().Anniversary, 45) << "the anniversary of that very day counts";
    for (const TAnniversaryRow &row : rows)
        EXPECT_EQ(row.MessageText, "Call Ann");

    // In common years 29 February falls on the 28th; the third row, for 2028, has the real day
    // again.
    rows = AnniversaryReminderRows(D(2000, 2, 29), 0, D(2026, 1, 1), "!  2620260228");
    EXPECT_EQ(rows.front().Time, D(2026, 2, 28));
    EXPECT_EQ(rows[2].Time, D(2028, 2, 29));
    EXPECT_EQ(rows.front().MessageText, "!  2620260228") << "an old generated text is generated anew";

    // A birthday of 0 means that there is no date, and then no rows are made.
    EXPECT_TRUE(AnniversaryReminderRows(0, 3, D(2026, 1, 1), QString()).empty());
}

} // namespace
