/*
 * Checks the editing of recurrence rules at three depths: the logic functions, the modal dialog on
 * rules held in memory, and the dialog on a to-do that goes through a database. One contract runs
 * through it: edits take effect live inside the box, while the caller's rule and its owner change
 * only on confirmation. Dialog tests register their handler with onNextModal first, because
 * EditRecurrence returns only after the handler has clicked OK or Cancel. Each test pins the
 * model's today to the same date.
 */
#include "ui/common/repeat_task_dialog.h"
#include "ui/common/repeat_task_logic.h"

#include "app/core/language.h"
#include "items/modules/recurrence.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "modal_helper.h"
#include "tests/common/screenshot.h"
#include "tests/items/fresh_database.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>

namespace {

using qrvl::EncodeDate;
using qrvltest::onNextModal;

// This is a Monday, and dates are day numbers, so Today + 21 is the Monday three weeks later.
const TDateTime Today = EncodeDate(2034, 6, 12);

// The model's today fixed for a test, so that the date list and its end do not move with the clock.
class ScopedRuleToday
{
public:
    // RepeatEnvironment() gives access to one shared object, so all of it is copied before its
    // Today is replaced.
    ScopedRuleToday() : m_saved(RepeatEnvironment()) { RepeatEnvironment().Today = [] { return Today; }; }
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT.
    ~ScopedRuleToday() { RepeatEnvironment() = m_saved; }

private:
    TRepeatEnvironment m_saved;
};

// An owner that counts the change stamps its rule gives it.
struct CountingOwner : TRepeatInfoOwner
{
    qint64 RepeatOwnerId() const override { return 7; }
    TDateTime RepeatOwnerStartTime() const override { return Today; }
    TDateTime RepeatOwnerEndTime() const override { return Today; }
    // Tests read this counter to tell whether a rule reported a change to its owner.
    void RepeatOwnerChanged() override { ++stamps; }
    int stamps = 0;
};

// The count is applied only to rows that end after a number of occurrences, and the mask only to
// weekly rows; elsewhere the 0 is a filler.
struct RuleCase
{
    const char *name;
    TRepeatType type;
    TRepeatEndType end;
    int count;
    // One bit for each weekday, starting with Monday at bit 0: 1 is Monday and 1 << 2 is
    // Wednesday.
    quint8 weekMask;
    bool ok;
};

TEST(RepeatTaskLogic, OKNeedsWeekdaysAndMoreThanOneDay)
{
    ScopedRuleToday today;
    const RuleCase cases[] = {
        {"daily, 10 times", rtDaily, retOccurrence, 10, 0, true},
        {"weekly without days", rtWeekly, retOccurrence, 10, 0, false},
        {"weekly on Monday", rtWeekly, retOccurrence, 10, 1, true},
        {"a single occurrence ends on its start", rtDaily, retOccurrence, 1, 0, false},
        {"weekly without days and no end", rtWeekly, retNoEnd, 0, 0, false},
        {"monthly, no end", rtMonthly1, retNoEnd, 0, 0, true},
    };
    for (const RuleCase &c : cases) {
        TRepeatInfo rule(nullptr);
        rule.SetStartDate(Today);
        rule.SetRepeatType(c.type);
        rule.SetRepeatEndType(c.end);
        if (c.end == retOccurrence)
            rule.SetOccurCount(c.count);
        // The mask is written even when it is 0, so that the row decides and not a value
        // SetRepeatType may have left.
        if (c.type == rtWeekly)
            rule.SetWeekMask(c.weekMask);
        EXPECT_EQ(RecurrenceOKEnabled(rule), c.ok) << c.name;
    }
}

TEST(RepeatTaskLogic, TypedNumbersAndTheMonthDayNotice)
{
    struct Case
    {
        const char *text;
        int current, result;
    };
    // Blanks around a number are ignored, but the rest must be a number as a whole: "3a" keeps the
    // current 4 instead of giving 3. -1 and 300 are out of range and keep the current 2, while 0
    // is accepted and replaces it.
    for (const Case &c : {Case{"3", 1, 3}, Case{" 12 ", 1, 12}, Case{"x", 4, 4}, Case{"3a", 4, 4}, Case{"", 2, 2},
                          Case{"-1", 2, 2}, Case{"300", 2, 2}, Case{"0", 2, 0}})
        EXPECT_EQ(RuleNumberFromText(QString::fromLatin1(c.text), c.current), c.result) << c.text;

    ScopedRuleToday today;
    struct Notice
    {
        TRepeatType type;
        int day, shown;
    };
    // A result of 0 means no notice. Day 28 exists in every month, whereas 29 is already missing
    // from February in common years; the yearly type and the other monthly type give no notice
    // even with day 31.
    for (const Notice &n : {Notice{rtMonthly1, 31, 31}, Notice{rtMonthly1, 29, 29}, Notice{rtMonthly1, 28, 0},
                            Notice{rtYearly1, 31, 0}, Notice{rtMonthly2, 31, 0}}) {
        TRepeatInfo rule(nullptr);
        rule.SetStartDate(Today);
        rule.SetRepeatType(n.type);
        rule.SetDay(quint8(n.day));
        EXPECT_EQ(MonthDayNoticeDay(rule), n.shown) << n.type << " day " << n.day;
    }
}

TEST(RepeatTaskLogic, WorkingCopyStampsTheOwnerOnlyWhenCopiedBack)
{
    ScopedRuleToday today;
    CountingOwner owner;
    TToDoRepeatInfo rule(&owner);
    rule.SetStartDate(Today);
    rule.SetRepeatType(rtWeekly);
    // Setting up the rule may already have stamped the owner, so counting starts here.
    owner.stamps = 0;

    TRuleWorkingCopy work(rule);
    // The cast asks for the object's real type: a copy cut down to the base class would yield a
    // null pointer.
    EXPECT_NE(dynamic_cast<TToDoRepeatInfo *>(&work.Rule()), nullptr) << "a to-do rule stays a to-do rule";
    work.Rule().SetNumber(3);
    // Index 1 is the first date after the start: 3 weeks of 7 days give Today + 21, while the
    // original rule still has interval 1.
    EXPECT_EQ(work.Rule().Dates(1), Today + 21) << "the copy recomputes live";
    EXPECT_EQ(rule.Number(), 1);
    EXPECT_EQ(owner.stamps, 0);

    work.CopyInto(rule);
    EXPECT_EQ(rule.Number(), 3);
    EXPECT_EQ(rule.Dates(1), Today + 21);
    // Editing the copy left the count at 0; copying it back accounts for exactly one stamp.
    EXPECT_EQ(owner.stamps, 1);

    TRuleWorkingCopy regenerateOnly(rule);
    regenerateOnly.Rule().SetRegenerate(2);
    regenerateOnly.CopyInto(rule);
    EXPECT_EQ(rule.Regenerate(), 2);
    EXPECT_EQ(owner.stamps, 2) << "a new regenerate interval is a change of the item";

    // Copying back without an edit must not count as a change, so the counter stays at 2.
    TRuleWorkingCopy untouched(rule);
    untouched.CopyInto(rule);
    EXPECT_EQ(owner.stamps, 2);
}

// State of the box copied out while it is open. The page starts at -1, which is not the index of a
// page, so the page checks fail if the handler did not run.
struct DialogLook
{
    QString caption;
    bool label3 = false, weekEvery = false, regenerate = false;
    int page = -1;
    bool weekRB = false, weekRegRB = false;
    QString weekRegEd;
    bool ok = false;
};

DialogLook lookAt(TRepeatTaskDialog *d)
{
    DialogLook l;
    l.caption = d->windowTitle();
    // Pages not on top are hidden as a whole; what counts is whether the control itself is shown.
    l.label3 = !d->Label3->isHidden();
    l.weekEvery = !d->WeekEveryRB->isHidden();
    // True only if all three controls are shown, so a partly shown regenerate group counts as
    // absent.
    l.regenerate = !d->DayRegRB->isHidden() && !d->WeekRegEd->isHidden() && !d->Label15->isHidden();
    l.page = d->PageControl1->currentIndex();
    l.weekRB = d->WeekRB->isChecked();
    l.weekRegRB = d->WeekRegRB->isChecked();
    l.weekRegEd = d->WeekRegEd->text();
    l.ok = d->OKBtn->isEnabled();
    return l;
}

// Both rules are weekly and start on the same day; only their class differs, and that picks the
// caption and the controls offered.
TEST(RepeatTaskDialog, EventAndToDoForms)
{
    ScopedRuleToday today;
    CountingOwner owner;
    TRepeatInfo event(&owner);
    event.SetStartDate(Today);
    event.SetRepeatType(rtWeekly);
    DialogLook eventLook;
    onNextModal<TRepeatTaskDialog>([&](TRepeatTaskDialog *d) {
        eventLook = lookAt(d);
        qrvltest::saveScreenshot(d, QStringLiteral("repeat_task_event"));
        d->CancelBtn->click();
    });
    EXPECT_FALSE(EditRecurrence(nullptr, event));
    EXPECT_EQ(eventLook.caption, LangText(1800));
    EXPECT_TRUE(eventLook.label3);
    EXPECT_FALSE(eventLook.weekEvery);
    EXPECT_FALSE(eventLook.regenerate);
    EXPECT_EQ(eventLook.page, 1);

    TToDoRepeatInfo todo(&owner);
    todo.SetStartDate(Today);
    todo.SetRepeatType(rtWeekly);
    todo.SetRegenerate(3);
    DialogLook todoLook;
    onNextModal<TRepeatTaskDialog>([&](TRepeatTaskDialog *d) {
        todoLook = lookAt(d);
        qrvltest::saveScreenshot(d, QStringLiteral("repeat_task_todo"));
        d->CancelBtn->click();
    });
    EXPECT_FALSE(EditRecurrence(nullptr, todo));
    EXPECT_EQ(todoLook.caption, LangText(1828));
    EXPECT_FALSE(todoLook.label3);
    EXPECT_TRUE(todoLook.weekEvery);
    EXPECT_TRUE(todoLook.regenerate);
    EXPECT_EQ(todoLook.page, 1);
    // Both buttons can be checked at once: WeekRB picks the weekly page, and WeekRegRB picks
    // regeneration within it because the rule has a regenerate interval of 3.
    EXPECT_TRUE(todoLook.weekRB);
    EXPECT_TRUE(todoLook.weekRegRB);
    EXPECT_EQ(todoLook.weekRegEd, QStringLiteral("3"));
}

TEST(RepeatTaskDialog, LettersKeepTheIntervalAndNoWeekdayDisablesOK)
{
    ScopedRuleToday today;
    CountingOwner owner;
    TRepeatInfo rule(&owner);
    rule.SetStartDate(Today);
    rule.SetRepeatType(rtWeekly);
    rule.SetNumber(2);
    bool okWithoutDays = true, okWithDay = false;
    int numberAfterLetters = 0;
    onNextModal<TRepeatTaskDialog>([&](TRepeatTaskDialog *d) {
        d->WeekNumbEd->setText(QStringLiteral("ab"));
        // Read while the box is still open, to show that the letters never reached the edited rule
        // and its interval stayed 2.
        numberAfterLetters = d->EditedRule().Number();
        // Unchecking each day gives a weekly rule with an empty mask, the state in which OK must
        // be disabled.
        for (QCheckBox *box : d->WeekDayCB)
            box->setChecked(false);
        okWithoutDays = d->OKBtn->isEnabled();
        d->WeekDayCB[2]->setChecked(true); // Wednesday
        okWithDay = d->OKBtn->isEnabled();
        d->OKBtn->click();
    });
    ASSERT_TRUE(EditRecurrence(nullptr, rule));
    EXPECT_EQ(numberAfterLetters, 2);
    EXPECT_FALSE(okWithoutDays);
    EXPECT_TRUE(okWithDay);
    EXPECT_EQ(rule.Number(), 2);
    // Only index 2 was checked again, so the mask is exactly 1 << 2 = 4 and nothing of the former
    // days remains.
    EXPECT_EQ(rule.WeekMask(), 1 << 2);
    EXPECT_GE(owner.stamps, 1);
}

TEST(RepeatTaskDialog, DayThirtyOneIsNoticedAndStillAccepted)
{
    ScopedRuleToday today;
    TRepeatInfo rule(nullptr);
    rule.SetStartDate(Today);
    rule.SetRepeatType(rtMonthly1);
    QString notice;
    // Both handlers capture these by reference and run inside EditRecurrence, so they have to be
    // declared before that call and outlive it.
    int boxes = 0;
    onNextModal<TRepeatTaskDialog>([&](TRepeatTaskDialog *d) {
        d->MonthDayEd->setText(QStringLiteral("31"));
        // The inner handler must be in place before OK is clicked, since the click opens the
        // message box and does not return until the box is closed.
        onNextModal<QMessageBox>(
            [&](QMessageBox *box) {
                notice = box->text();
                box->accept();
            },
            &boxes);
        d->OKBtn->click();
    });
    ASSERT_TRUE(EditRecurrence(nullptr, rule));
    // The counter tells a missing notice, 0, from one shown twice, 2.
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(notice.contains(QStringLiteral("31"))) << notice.toStdString();
    // The day has to be filled into the text in place of its placeholder.
    EXPECT_FALSE(notice.contains(QStringLiteral("%d")));
    // The notice only informs: the day stays 31 and is not lowered to 28.
    EXPECT_EQ(rule.Day(), 31);
}

// A to-do stored with its rule, edited in the box and either cancelled or confirmed, then stored
// again and read back from the database.
class RepeatTaskDialogStore : public FreshDatabaseTest
{
protected:
    // Values instead of pointers, because the list that owns the loaded to-do is gone when
    // readBack returns.
    struct Stored
    {
        TRepeatType type;
        int number;
        TDateTime lastChanged;
    };
    // Loads the to-do into a new list, so the result comes from the database and not from the
    // object the test holds.
    Stored readBack(qint64 id)
    {
        TToDoList again(fresh.get(), false);
        again.Load(QString::number(id));
        // An ASSERT would not compile here, as it needs a function returning void.
        EXPECT_EQ(again.Count(), 1);
        TToDo *loaded = again.Get(0);
        // The rule is loaded by a call of its own, after the list has loaded the to-do.
        loaded->RepeatInfo().Load(*fresh);
        return {loaded->RepeatInfo().RepeatType(), loaded->RepeatInfo().Number(), loaded->LastChanged()};
    }
    // As a member it pins today before the test body starts and releases it when the fixture is
    // destroyed.
    ScopedRuleToday today;
};

TEST_F(RepeatTaskDialogStore, CancelLeavesTheStoredRuleAndOKStoresTheEdit)
{
    TToDoList list(fresh.get(), false);
    TToDo *todo = list.AddNew();
    todo->SetTitle(QStringLiteral("Water the plants"));
    todo->RepeatInfo().SetStartDate(Today);
    todo->RepeatInfo().SetRepeatType(rtWeekly);
    todo->Store(false);
    const Stored before = readBack(todo->idItem());
    ASSERT_EQ(before.type, rtWeekly);
    const TDateTime stampBefore = todo->LastChanged();

    // Cancel after changes that the box showed live.
    TDateTime shownEnd = 0, ruleEndBefore = todo->RepeatInfo().EndDate();
    onNextModal<TRepeatTaskDialog>([&](TRepeatTaskDialog *d) {
        d->DayRB->click();
        d->DayNumbEd->setText(QStringLiteral("2"));
        shownEnd = qrvl::DateToDateTime(d->EndDateDTP->date());
        d->CancelBtn->click();
    });
    EXPECT_FALSE(EditRecurrence(nullptr, todo->RepeatInfo()));
    // Going from every week to every 2 days must move the end shown in the box; if it did not, the
    // unchanged rule below would prove nothing.
    EXPECT_NE(shownEnd, ruleEndBefore) << "the box recomputed the end while editing";
    EXPECT_EQ(todo->RepeatInfo().RepeatType(), rtWeekly);
    EXPECT_EQ(todo->RepeatInfo().EndDate(), ruleEndBefore);
    EXPECT_EQ(todo->LastChanged(), stampBefore) << "a cancelled edit is no change of the to-do";
    // Storing again after Cancel shows that no part of the dropped edit was left in the to-do
    // waiting to be saved.
    todo->Store(false);
    const Stored afterCancel = readBack(todo->idItem());
    EXPECT_EQ(afterCancel.type, rtWeekly);
    EXPECT_EQ(afterCancel.number, 1);

    onNextModal<TRepeatTaskDialog>([&](TRepeatTaskDialog *d) {
        d->DayRB->click();
        d->DayNumbEd->setText(QStringLiteral("2"));
        d->OKBtn->click();
    });
    ASSERT_TRUE(EditRecurrence(nullptr, todo->RepeatInfo()));
    // Every 2 days from Today makes the next date Today + 2.
    EXPECT_EQ(todo->RepeatInfo().Dates(1), Today + 2);
    EXPECT_GT(todo->LastChanged(), stampBefore);
    todo->Store(false);
    const Stored afterOK = readBack(todo->idItem());
    EXPECT_EQ(afterOK.type, rtDaily);
    EXPECT_EQ(afterOK.number, 2);
}

} // namespace
